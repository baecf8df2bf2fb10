#pragma once

// A Flutter project in a temporary folder, for the editor tests that touch the disk (the watch,
// the analysis, the file listing): its files are written by the test and read back by the
// project loader as opening the project would.

#include "core/project/project_loader.h"
#include "platform/path_rules.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pavlune::testing {

/// `class <name> extends StatelessWidget` whose build returns `expression`.
inline QString widgetSource(const QString &name, const QString &expression)
{
    return QStringLiteral("import 'package:flutter/material.dart';\n\nclass ") + name +
           QStringLiteral(" extends StatelessWidget {\n  const ") + name +
           QStringLiteral("({super.key});\n\n  @override\n  Widget build(BuildContext context) "
                          "{\n    return ") +
           expression + QStringLiteral(";\n  }\n}\n");
}

/// A page: a widget whose build returns a Scaffold with `body`.
inline QString pageSource(const QString &name, const QString &body)
{
    return widgetSource(name, QStringLiteral("Scaffold(body: ") + body + u')');
}

class TemporaryProject
{
public:
    TemporaryProject() { write(QStringLiteral("pubspec.yaml"), QStringLiteral("name: demo\n")); }

    /// The project folder in canonical form, as the loader keys it.
    QString root() const { return platform::canonicalPath(m_dir.path()); }

    /// The canonical path of `relative` ("lib/home.dart"), as the loader keys it.
    QString path(const QString &relative) const
    {
        return platform::canonicalPath(root() + u'/' + relative);
    }

    void write(const QString &relative, const QString &text) const
    {
        writeFile(path(relative), text.toUtf8());
    }

    void writeBytes(const QString &relative, const QByteArray &bytes) const
    {
        writeFile(path(relative), bytes);
    }

    void remove(const QString &relative) const
    {
        ASSERT_TRUE(QFile::remove(path(relative))) << relative.toStdString();
    }

    void removeFolder(const QString &relative) const
    {
        ASSERT_TRUE(QDir(path(relative)).removeRecursively()) << relative.toStdString();
    }

    void rename(const QString &from, const QString &to) const
    {
        ASSERT_TRUE(QDir().rename(path(from), path(to)))
            << from.toStdString() << " -> " << to.toStdString();
    }

    /// The project as the loader reads it.
    core::ProjectSnapshot load() const { return core::loadProjectSync(root()); }

private:
    QTemporaryDir m_dir;
};

} // namespace pavlune::testing
