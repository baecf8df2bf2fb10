#include "platform/program_locator.h"

#include "platform/child_process.h"
#include "platform/process_output.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace pavlune::platform {

QString launcherFileName(const QString &tool, PathRules rules)
{
    return rules == PathRules::Windows ? tool + u".bat"_s : tool;
}

QStringList searchPathListing(QStringView text)
{
    QStringList paths;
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
    ProcessSpec invocation;
    invocation.program = u"where"_s;
    invocation.arguments = {program};
    invocation.environment = environment;
    invocation.throughShell = true;
    invocation.encoding = OutputEncoding::SystemCodePage;
    try {
        const ProcessResult result = co_await ChildProcess::run(std::move(invocation));
        if (result.exitCode != 0) {
            co_return QStringList();
        }
        co_return searchPathListing(
            decodeOutput(result.standardOutput, OutputEncoding::SystemCodePage));
    } catch (const ProcessStartException &) {
        co_return QStringList();
    }
#else
    QStringList found;
    const QString path = environment.value(u"PATH"_s);
    for (const QString &folder : path.split(u':', Qt::SkipEmptyParts)) {
        const QFileInfo candidate(paths::join(folder, program, PathRules::Posix));
        if (candidate.isFile() && candidate.isExecutable()) {
            found.append(candidate.filePath());
        }
    }
    co_return found;
#endif
}

} // namespace pavlune::platform
