/*
 * GoogleTest uses these overloads to show QString and QStringView values as quoted UTF-8 text.
 */
#pragma once

// Readable GoogleTest output for Qt strings.

#include <QString>
#include <QStringView>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(QStringView text, std::ostream *os)
{
    *os << '"' << text.toString().toStdString() << '"';
}
