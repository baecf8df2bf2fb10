#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace pavlune::core {

/// An edit of the app-state file refused because of its argument (a variable name that is
/// already taken). `message` is the Portuguese sentence the user sees, unchanged.
class AppStateException : public std::invalid_argument
{
public:
    explicit AppStateException(const QString &message)
        : std::invalid_argument(message.toUtf8().toStdString()), m_message(message)
    {
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace pavlune::core
