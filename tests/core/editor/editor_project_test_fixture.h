#pragma once

// A controller with every service it takes, over real project folders on disk: the opening and
// saving tests share it.

#include "core/backup/backup_service.h"
#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "core/history/version_store.h"
#include "core/project/project_loader.h"
#include "platform/manual_folder_watcher.h"
#include "platform/manual_frame_scheduler.h"
#include "platform/manual_timer_source.h"
#include "support/files.h"
#include "support/qt_print.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pavlune::testing {

using namespace Qt::StringLiterals;

// A Dart file with the material import and `body`.
inline QString dartFile(const QString &body)
{
    return u"import 'package:flutter/material.dart';\n\n"_s % body;
}

// A widget class `name` whose build returns `expression`; a Scaffold makes it a page.
inline QString widgetClass(const QString &name, const QString &expression)
{
    return u"class "_s % name % u" extends StatelessWidget {\n  const "_s % name %
           u"({super.key});\n\n  @override\n  Widget build(BuildContext context) {\n"_s %
           u"    return "_s % expression % u";\n  }\n}\n"_s;
}

inline QString pageSource(const QString &name)
{
    return dartFile(widgetClass(name, u"Scaffold(body: Text('"_s % name % u"'))"_s));
}

// A lib/main.dart whose MaterialApp shows `home`.
inline QString mainSource(const QString &home)
{
    return dartFile(u"void main() {\n  runApp(const MyApp());\n}\n\n"_s %
                    widgetClass(u"MyApp"_s, u"MaterialApp(home: "_s % home % u"())"_s));
}

// Counts the announcements of one notifier from the moment it is made on.
class Announcements
{
public:
    explicit Announcements(const NotifierBase &notifier)
        : m_connection(QObject::connect(&notifier, &NotifierBase::changed, [this] { ++m_count; }))
    {
    }
    ~Announcements() { QObject::disconnect(m_connection); }
    Announcements(const Announcements &) = delete;
    Announcements &operator=(const Announcements &) = delete;

    int count() const { return m_count; }

private:
    int m_count = 0;
    QMetaObject::Connection m_connection;
};

class EditorProjectTest : public ::testing::Test
{
protected:
    using SdkService = std::function<QCoro::Task<std::optional<core::FlutterSdk>>()>;

    EditorProjectTest() : EditorProjectTest(SdkService()) {}
    // `sdk` locates the Flutter SDK for the controller; none: the controller has no SDK service.
    explicit EditorProjectTest(SdkService sdk) : sdkService(std::move(sdk))
    {
        // The daily version runs git in the background; the tests that want it turn it on.
        current.dailyVersion = false;
        current.formatOnSave = false;
    }

    // A project folder below the temporary folder: a pubspec naming `name` and `files`
    // (path below the project → text). Gives the folder's canonical path.
    QString makeProject(const QString &folder, const QList<std::pair<QString, QString>> &files,
                        const QString &name = u"demo"_s)
    {
        const QString root = temp.filePath(folder);
        writeFile(root + u"/pubspec.yaml"_s,
                  (u"name: "_s % name % u"\nenvironment:\n  sdk: ^3.4.0\n"_s).toUtf8());
        for (const auto &[path, text] : files) {
            writeFile(root + u'/' + path, text.toUtf8());
        }
        return QFileInfo(root).canonicalFilePath();
    }

    bool open(const QString &path) { return runTask(controller.openProject(path)); }
    bool save() { return runTask(controller.save()); }

    const core::EditorState &state() const { return controller.state(); }
    QString buffer(const QString &path) const
    {
        const QString *text = state().buffers.find(path);
        return text ? *text : u"<none>"_s;
    }

    QStringList consoleTexts() const
    {
        QStringList texts;
        for (const core::LogLine &line : console.lines()) {
            texts.append(line.text());
        }
        return texts;
    }
    QString lastConsoleText() const
    {
        return console.lines().isEmpty() ? QString() : console.lines().back().text();
    }

    static QString diskText(const QString &path) { return QString::fromUtf8(fileBytes(path)); }

    int argc = 0;
    QCoreApplication app{argc, nullptr};
    QTemporaryDir temp;
    QTemporaryDir data;
    platform::ManualTimerSource timers;
    core::ConsoleModel console{timers};
    platform::ManualFrameScheduler frames;
    platform::ManualFolderWatcher watcher;
    core::Settings current;
    QList<core::Settings> stored;
    SdkService sdkService;
    core::EditorController controller{core::EditorServices{
        .timers = timers,
        .console = console,
        .folderWatcher = &watcher,
        .frames = &frames,
        .settings = [this] { return current; },
        .updateSettings =
            [this](const core::Settings &settings) {
                stored.append(settings);
                current = settings;
            },
        .appDataDir = data.path(),
        .sdk = sdkService,
    }};
    QStringList messages;
    QMetaObject::Connection listening =
        QObject::connect(&controller, &core::EditorController::reported,
                         [this](const QString &text) { messages.append(text); });
};

} // namespace pavlune::testing
