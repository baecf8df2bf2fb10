#pragma once

// Helpers for the app configuration tests: a copy of the fixture project in a temporary
// folder, file access below it and a reader over texts held in memory.

#include "core/app_config/app_config_plan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include "support/files.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace pavlune::core::app_config_tests {

inline QString fixtureProject()
{
    return pavlune::testing::fixturePath(u"app_config/project");
}

/// Copies every file below `from` into `to`, keeping the relative layout.
inline void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

using pavlune::testing::fileBytes;
using pavlune::testing::writeFile;

/// The fixture project copied into a temporary folder of its own.
class TempProject
{
public:
    TempProject() { copyTree(fixtureProject(), path()); }

    QString path() const { return m_dir.path() + QStringLiteral("/my_app"); }
    QString file(const QString &relative) const { return QDir(path()).filePath(relative); }
    QString text(const QString &relative) const
    {
        return QString::fromUtf8(fileBytes(file(relative)));
    }
    ProjectTextReader reader() const { return diskTextReader(path()); }

private:
    QTemporaryDir m_dir;
};

/// A reader over texts held in memory; a path without a text is a missing file.
inline ProjectTextReader memoryReader(QHash<QString, QString> files)
{
    return [files = std::move(files)](const QString &path) -> std::optional<QString> {
        const auto it = files.constFind(path);
        return it == files.constEnd() ? std::nullopt : std::optional<QString>(*it);
    };
}

/// `original` with each (before, after) fragment replaced; every fragment must occur exactly
/// `count` times, so that an expectation built this way cannot pass by missing its target.
struct Fragment
{
    QString before;
    QString after;
    int count = 1;
};

inline QString withFragments(const QString &original, const QList<Fragment> &fragments)
{
    QString result = original;
    for (const Fragment &f : fragments) {
        EXPECT_EQ(original.count(f.before), f.count) << f.before.toStdString();
        result.replace(f.before, f.after);
    }
    return result;
}

} // namespace pavlune::core::app_config_tests
