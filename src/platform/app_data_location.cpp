#include "platform/app_data_location.h"

#include <QDir>

#ifdef _WIN32
#include "platform/win/known_folders.h"
#endif

using namespace Qt::StringLiterals;

namespace pavlune::platform {

QString applicationDataBase(const QProcessEnvironment &environment, PathRules rules,
                            const QString &temporaryFolder)
{
    const auto variable = [&](const QString &name) {
        return environment.value(name);
    };
    if (rules == PathRules::Windows) {
        for (const QString &name : {u"APPDATA"_s, u"HOME"_s}) {
            const QString value = variable(name);
            if (!value.isEmpty()) {
                return value;
            }
        }
        return temporaryFolder;
    }
    const QString xdg = variable(u"XDG_DATA_HOME"_s);
    if (!xdg.isEmpty() && paths::isAbsolute(xdg, rules)) {
        return xdg;
    }
    const QString home = variable(u"HOME"_s);
    if (!home.isEmpty()) {
        return paths::join({home, u".local"_s, u"share"_s}, rules);
    }
    return temporaryFolder;
}

QString applicationDataBase()
{
#ifdef _WIN32
    // The folder the system keeps for the user, also when %APPDATA% is missing from the
    // environment (a program started by a service or with a cleared environment).
    const std::wstring known = win::roamingAppDataFolder();
    if (!known.empty()) {
        return QString::fromStdWString(known);
    }
#endif
    return applicationDataBase(QProcessEnvironment::systemEnvironment(), nativePathRules(),
                               QDir::toNativeSeparators(QDir::tempPath()));
}

} // namespace pavlune::platform
