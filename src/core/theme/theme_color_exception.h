#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace pavlune::core {

/// An edit of a theme colour file refused because of its argument (a colour name that is
/// already taken). `message` is the Portuguese sentence the user sees, unchanged.
class ThemeColorException : public std::invalid_argument
{
public:
    explicit ThemeColorException(const QString &message)
        : std::invalid_argument(message.toUtf8().toStdString()), m_message(message)
    {
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace pavlune::core
