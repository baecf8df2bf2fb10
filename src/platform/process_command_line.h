#pragma once

#include <QString>
#include <QStringList>

namespace pavlune::platform {

// Windows starts batch files (the SDK's `flutter.bat`, `dart.bat`) only through the command
// shell, which reads its command line with rules of its own: `cmd.exe` expands "%" and "!"
// and treats "&", "|", "<", ">", "^" and parentheses as operators, and the batch file parses
// its arguments once more. An argument taken from the user (a project name, a package) must
// reach the program as one argument, unchanged, whatever characters it holds.
//
// `shellCommandArguments` gives the complete argument text to pass to `cmd.exe` (verbatim, as
// CreateProcess receives it) so that `program` runs with exactly `arguments`:
//
//   /d /s /c "<program> <argument> <argument> ..."
//
// Every argument is quoted for the C runtime's parser (backslashes before a quote doubled,
// the quote escaped) and then every shell metacharacter is escaped with "^"; for a batch file
// (`batchFile` true) the escaping is applied twice, because the shell reads the line a second
// time when it calls the batch file. The program path only has its metacharacters escaped.
QString shellCommandArguments(const QString &program, const QStringList &arguments, bool batchFile);

// One argument quoted for the C runtime's command-line parser: always in double quotes,
// backslashes that precede a quote (or the closing quote) doubled, quotes escaped with "\".
QString quoteWindowsArgument(const QString &argument);

// Every character of `text` that the command shell treats specially preceded by "^".
QString escapeShellMetacharacters(const QString &text);

} // namespace pavlune::platform
