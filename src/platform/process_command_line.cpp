/*
 * Builds `cmd.exe` command lines. Each argument is first quoted for the C runtime's parser, then
 * caret-escaped for the shell, once more for a batch file, and the whole line is wrapped after `/d
 * /s /c`.
 */
#include "platform/process_command_line.h"

using namespace Qt::StringLiterals;

namespace pavlune::platform {

namespace {

bool isShellMetacharacter(QChar c)
{
    // A space, comma, `*` and `?` are escaped as well, even though they sit inside quotes.
    switch (c.unicode()) {
    case u'(':
    case u')':
    case u'[':
    case u']':
    case u'%':
    case u'!':
    case u'^':
    case u'"':
    case u'`':
    case u'<':
    case u'>':
    case u'&':
    case u'|':
    case u';':
    case u',':
    case u' ':
    case u'*':
    case u'?':
        return true;
    default:
        return false;
    }
}

} // namespace

QString quoteWindowsArgument(const QString &argument)
{
    QString quoted;
    quoted.reserve(argument.size() + 2);
    quoted.append(u'"');
    qsizetype backslashes = 0;
    // Backslashes are only counted here: whether they are doubled depends on the character that
    // follows them.
    for (const QChar c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            // 2n backslashes and an escaped quote give n backslashes and a quote.
            quoted.append(QString(backslashes * 2 + 1, u'\\'));
            quoted.append(u'"');
        } else {
            // Backslashes not followed by a quote stay as they are: `a\b` gives `"a\b"`.
            quoted.append(QString(backslashes, u'\\'));
            quoted.append(c);
        }
        backslashes = 0;
    }
    // Backslashes before the closing quote must not escape it.
    quoted.append(QString(backslashes * 2, u'\\'));
    quoted.append(u'"');
    return quoted;
}

QString escapeShellMetacharacters(const QString &text)
{
    QString escaped;
    // The worst case is that every character gets a caret.
    escaped.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (isShellMetacharacter(c)) {
            escaped.append(u'^');
        }
        escaped.append(c);
    }
    return escaped;
}

QString shellCommandArguments(const QString &program, const QStringList &arguments, bool batchFile)
{
    QString line = escapeShellMetacharacters(program);
    for (const QString &argument : arguments) {
        QString escaped = escapeShellMetacharacters(quoteWindowsArgument(argument));
        if (batchFile) {
            // For example, `a&b` is quoted to `"a&b"`, escaped once to `^"a^&b^"`, then escaped
            // again to `^^^"a^^^&b^^^"`, because `^` is itself a metacharacter.
            escaped = escapeShellMetacharacters(escaped);
        }
        line.append(u' ');
        line.append(escaped);
    }
    // With `/s`, cmd strips only the first and last quote and keeps the text between them
    // unchanged; `/d` skips the AutoRun commands.
    return u"/d /s /c \""_s + line + u'"';
}

} // namespace pavlune::platform
