#pragma once

#include <QString>

#include <stdexcept>

namespace pavlune::core {

/// Generating the app's icons failed: a picture that cannot be decoded, an icon set description
/// that cannot be read, a file that cannot be written. The message is the Portuguese sentence
/// shown to the user unchanged.
class IconException : public std::runtime_error
{
public:
    explicit IconException(const QString &message);

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace pavlune::core
