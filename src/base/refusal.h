#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace pavlune {

/// An operation that the program refuses, for a reason the user must read: `message` is a
/// complete Portuguese sentence shown as it is. Every named refusal of the program derives from
/// it, so the boundary between the event loop and an operation can catch this one type and show
/// its message. Faults (a bug, a broken invariant) are not refusals.
class Refusal : public std::exception
{
public:
    explicit Refusal(QString message);

    const QString &message() const noexcept { return m_message; }
    /// The message in UTF-8, for logs and test output.
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace pavlune
