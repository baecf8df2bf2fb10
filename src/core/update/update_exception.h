#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace pavlune::core {

// A failed update download or verification; `message` is a Portuguese sentence shown to the
// user as it is.
class UpdateException : public std::exception
{
public:
    explicit UpdateException(QString message);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The installer could not be started; `message` names the reason (Portuguese, shown as it is).
class InstallerStartException : public std::exception
{
public:
    explicit InstallerStartException(QString message);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace pavlune::core
