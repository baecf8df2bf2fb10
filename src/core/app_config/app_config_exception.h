#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace pavlune::core {

/// A change of the app's configuration that cannot be made: a value refused before it reaches
/// the project's files, a file that cannot be written, moved or copied. `message` is the
/// Portuguese sentence shown to the user as it is.
class AppConfigException : public std::exception
{
public:
    explicit AppConfigException(QString message);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace pavlune::core
