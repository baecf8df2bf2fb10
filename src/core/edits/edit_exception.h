#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace pavlune::core {

/// The refusal of an edit operation: `message` is a complete Portuguese sentence shown to the
/// user unchanged. Any other exception during an edit is a programming error.
class EditException : public std::exception
{
public:
    explicit EditException(QString message);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace pavlune::core
