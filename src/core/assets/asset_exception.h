#pragma once

#include <QString>

#include <stdexcept>

namespace pavlune::core {

/// A file of the project's assets that cannot be named, read or copied as asked: a refused file
/// name, a folder that cannot be listed, a copy that fails. The message is the Portuguese
/// sentence shown to the user unchanged.
class AssetException : public std::runtime_error
{
public:
    explicit AssetException(const QString &message);

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace pavlune::core
