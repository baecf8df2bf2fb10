#pragma once

// Readable GoogleTest output for the YAML tests: Qt strings as text, line breaks visible.

#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    QString shown = text;
    shown.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n\n"));
    *os << "\n\"" << shown.toStdString() << '"';
}
