#pragma once

#include <QString>

namespace pavlune::dev {

/// A refusal's message without the names, types and ids it quotes, so that the developer tools
/// count refusals by kind.
QString refusalKind(const QString &message);

} // namespace pavlune::dev
