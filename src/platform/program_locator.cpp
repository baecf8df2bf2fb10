/*
 * Locates command-line tools: it names an SDK tool's launcher file, splits a text listing of paths
 * into a list, and searches the PATH of a given process environment for a program. The search runs
 * as a coroutine task, but both branches finish without suspending and hand back the whole list at
 * once.
 */
#include "platform/program_locator.h"

#ifdef _WIN32
#include "platform/win/search_path.h"
#endif

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace pavlune::platform {

QString launcherFileName(const QString &tool, PathRules rules)
{
    // For example "flutter" gives "flutter.bat" under Windows rules and stays "flutter" under
    // Posix rules.
    return rules == PathRules::Windows ? tool + u".bat"_s : tool;
}

QStringList searchPathListing(QStringView text)
{
    QStringList paths;
    // Given "  /opt/a \n\n/opt/b", this yields "/opt/a" and "/opt/b"; a line of only spaces is
    // dropped after trimming.
    for (QStringView line : text.tokenize(u'\n')) {
        const QStringView path = line.trimmed();
        if (!path.isEmpty()) {
            paths.append(path.toString());
        }
    }
    return paths;
}

QCoro::Task<QStringList> findOnSearchPath(QString program, QProcessEnvironment environment)
{
#ifdef _WIN32
    QStringList found;
    // A missing PATH or PATHEXT reaches the Windows search as an empty string.
    const std::vector<std::wstring> files =
        win::findOnSearchPath(program.toStdWString(), environment.value(u"PATH"_s).toStdWString(),
                              environment.value(u"PATHEXT"_s).toStdWString());
    for (const std::wstring &file : files) {
        found.append(QString::fromStdWString(file));
    }
    co_return found;
#else
    QStringList found;
    const QString path = environment.value(u"PATH"_s);
    // With PATH "/usr/bin::/bin", only "/usr/bin" and "/bin" are searched.
    for (const QString &folder : path.split(u':', Qt::SkipEmptyParts)) {
        const QFileInfo candidate(paths::join(folder, program, PathRules::Posix));
        // A folder or a file without execute permission with the program's name is skipped.
        if (candidate.isFile() && candidate.isExecutable()) {
            found.append(candidate.filePath());
        }
    }
    co_return found;
#endif
}

} // namespace pavlune::platform
