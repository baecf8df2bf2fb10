#pragma once

// Shared set-up of the history tests: an application object for the event loop, a temporary
// folder, and a git environment of the test's own (a private global configuration, no system
// configuration, no identity or dates from the caller's environment), restored afterwards.

#include "support/event_loop.h"
#include "support/files.h"
#include "support/qt_print.h"
#include "support/run_task.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace history_test {

using namespace Qt::StringLiterals;
using pavlune::testing::fileBytes;
using pavlune::testing::runTask;
using pavlune::testing::writeFile;

inline bool gitInstalled()
{
    return !QStandardPaths::findExecutable(u"git"_s).isEmpty();
}

// Sets environment variables for the life of the object and puts the old values back after.
class EnvironmentGuard
{
public:
    EnvironmentGuard() = default;
    EnvironmentGuard(const EnvironmentGuard &) = delete;
    EnvironmentGuard &operator=(const EnvironmentGuard &) = delete;
    ~EnvironmentGuard()
    {
        for (const auto &[name, old] : m_saved) {
            if (old) {
                qputenv(name.constData(), *old);
            } else {
                qunsetenv(name.constData());
            }
        }
    }

    void set(const char *name, const QByteArray &value)
    {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        remember(name);
        qunsetenv(name);
    }

private:
    void remember(const char *name)
    {
        const QByteArray key(name);
        if (m_saved.count(key) == 0) {
            m_saved[key] = qEnvironmentVariableIsSet(name)
                               ? std::optional<QByteArray>(qgetenv(name))
                               : std::nullopt;
        }
    }

    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

class GitSandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!gitInstalled()) {
            GTEST_SKIP() << "git is not installed";
        }
        m_app.emplace();
        ASSERT_TRUE(m_temp.isValid());
        m_globalConfig = path(u"gitconfig-global"_s);
        writeGlobalConfig({});
        m_env.set("GIT_CONFIG_GLOBAL", QFile::encodeName(m_globalConfig));
        m_env.set("GIT_CONFIG_NOSYSTEM", "1");
        m_env.set("GIT_CEILING_DIRECTORIES", QFile::encodeName(m_temp.path()));
        for (const char *name :
             {"GIT_AUTHOR_NAME", "GIT_AUTHOR_EMAIL", "GIT_AUTHOR_DATE", "GIT_COMMITTER_NAME",
              "GIT_COMMITTER_EMAIL", "GIT_COMMITTER_DATE", "EMAIL", "GIT_DIR", "GIT_WORK_TREE"}) {
            m_env.unset(name);
        }
    }

    QString path(const QString &relative) const { return m_temp.filePath(relative); }

    // The user's global git configuration: an identity, unless `identity` is false, in which
    // case git must not guess one either; plus the given lines.
    void writeGlobalConfig(const QByteArray &extra, bool identity = true)
    {
        QByteArray text = identity ? "[user]\n\tname = Ana Teste\n\temail = ana@example.com\n"
                                   : "[user]\n\tuseConfigOnly = true\n";
        text += "[init]\n\tdefaultBranch = main\n";
        text += extra;
        writeFile(m_globalConfig, text);
    }

    // Runs git synchronously to arrange or inspect a repository; gives its standard output,
    // trimmed, and fails the test when git fails unless `mayFail`.
    QString git(const QStringList &arguments, const QString &cwd = {}, bool mayFail = false)
    {
        QProcess process;
        if (!cwd.isEmpty()) {
            process.setWorkingDirectory(cwd);
        }
        process.start(u"git"_s, arguments);
        process.closeWriteChannel();
        process.waitForFinished(-1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        if (!mayFail) {
            EXPECT_EQ(process.exitCode(), 0)
                << "git " << arguments.join(u' ').toStdString() << ": " << err.toStdString();
        }
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    EnvironmentGuard m_env;

private:
    std::optional<pavlune::testing::ApplicationScope> m_app;
    QTemporaryDir m_temp;
    QString m_globalConfig;
};

} // namespace history_test
