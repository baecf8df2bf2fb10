#pragma once

#include <QString>

#include <stdexcept>

namespace pavlune::core {

// A failed update download or verification; the message is a Portuguese sentence shown to the
// user as it is.
class UpdateException : public std::runtime_error
{
public:
    explicit UpdateException(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace pavlune::core
