#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace pavlune::core {

/// One place of a setting in a platform file: the project-relative file and a pattern with
/// three groups (the text before the value, the value, the text after it).
struct ConfigSlot
{
    QString file;
    QRegularExpression pattern;
};

/// The places of the display name shown under the app's icon or in its title bar, in the order
/// in which they are read.
const QList<ConfigSlot> &displayNameSlots();

/// The places of the executable or product name, which follows the package name.
const QList<ConfigSlot> &binaryNameSlots();

/// The files in which every occurrence of the Android application id is replaced.
const QStringList &packageIdFiles();

/// `value` written so that it stands as plain content where a slot of `file` holds it:
/// entity-escaped in XML, property lists and HTML, a JSON string's content in JSON files, quotes
/// and backslashes doubled in the Windows resource script, and a C-like quoted string elsewhere
/// (the Windows runner's main.cpp also writes every character beyond ASCII as a universal character
/// name, since the compiler may read the file in another code page).
QString escapeForFile(const QString &file, const QString &value);

/// The value that the written `text` of a slot of `file` stands for: the inverse of
/// `escapeForFile`. Sequences that the format does not define stay as written.
QString unescapeFromFile(const QString &file, const QString &text);

} // namespace pavlune::core
