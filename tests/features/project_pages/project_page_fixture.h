#pragma once

// The project pages over a real controller: a QApplication under the dark look, project folders
// copied from the fixtures (or written by the test), a Flutter SDK whose tools are small
// scripts that really run, and the page's dialogs answered by clicking their buttons.

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/fake_flutter_tool.h"
#include "features/project_pages/page_kit.h"
#include "platform/clipboard.h"
#include "platform/manual_timer_source.h"
#include "support/event_loop.h"
#include "support/files.h"
#include "support/qt_print.h"
#include "support/run_task.h"
#include "support/widget_application.h"
#include "ui/look/editor_look.h"
#include "ui/widgets/snack_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

namespace pavlune::testing {

class ProjectPageTest : public WidgetApplicationTest
{
protected:
    ProjectPageTest() { ui::EditorLook::apply(true); }
    ~ProjectPageTest() override { QApplication::processEvents(); }

    /// Copies the fixture project `name` (tests/fixtures/projects) into the temporary folder;
    /// gives its canonical path.
    QString copyFixture(const QString &name, const QString &from = QStringLiteral("projects"))
    {
        const QString source = QStringLiteral(PAVLUNE_FIXTURES) + u'/' + from + u'/' + name;
        const QString target = temp.filePath(name);
        QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            writeFile(target + u'/' + QDir(source).relativeFilePath(file), fileBytes(file));
        }
        return QFileInfo(target).canonicalFilePath();
    }

    /// A project folder with `files` (path → text); gives its canonical path.
    QString makeProject(const QString &folder, const QList<std::pair<QString, QString>> &files)
    {
        const QString root = temp.filePath(folder);
        for (const auto &[path, text] : files) {
            writeFile(root + u'/' + path, text.toUtf8());
        }
        return QFileInfo(root).canonicalFilePath();
    }

    void open(const QString &root) { ASSERT_TRUE(runTask(editor.openProject(root))); }

    project_pages::PageServices services()
    {
        return project_pages::PageServices{
            .editor = editor,
            .console = console,
            .timers = timers,
            .run = nullptr,
            .clipboard = &clipboard,
            .openFiles = [this](QString title, bool, bool) -> QCoro::Task<QStringList> {
                fileDialogTitles.append(title);
                co_return nextFiles;
            },
            .pickColor = [this](QWidget *, std::optional<QColor> start,
                                bool offered) -> QCoro::Task<std::optional<QString>> {
                colorStarts.append(start);
                colorOffered.append(offered);
                co_return nextColor;
            },
        };
    }

    /// Shows `page` as a window of a usual size and lets it lay out.
    template <typename Page> Page *show(Page *page)
    {
        page->resize(1200, 800);
        page->show();
        QApplication::processEvents();
        return page;
    }

    static QString snackText(QWidget *page)
    {
        ui::SnackBar *bar = ui::SnackBar::current(page->window());
        return bar ? bar->text() : QString();
    }

    /// The visible button whose text is `text` below `root`; null when there is none.
    template <typename T = QAbstractButton>
    static T *buttonNamed(QWidget *root, const QString &text)
    {
        for (T *button : root->findChildren<T *>()) {
            if (button->text() == text && button->isVisibleTo(root->window())) {
                return button;
            }
        }
        return nullptr;
    }

    /// Waits for a dialog's button `text` over the window of `page` and clicks it.
    static void answer(QWidget *page, const QString &text)
    {
        QAbstractButton *button = nullptr;
        ASSERT_TRUE(
            spinUntil([&] { return (button = buttonNamed(page->window(), text)) != nullptr; },
                      std::chrono::seconds(10)))
            << "no button " << text.toStdString();
        button->click();
    }

    /// The texts of every label below `root`, in creation order.
    static QStringList labelTexts(QWidget *root)
    {
        QApplication::processEvents();
        QStringList texts;
        for (QLabel *label : root->findChildren<QLabel *>()) {
            if (label->isVisibleTo(root)) {
                texts.append(label->text());
            }
        }
        return texts;
    }

    QStringList consoleTexts() const
    {
        QStringList texts;
        for (const core::LogLine &line : console.lines()) {
            texts.append(line.text());
        }
        return texts;
    }

    QTemporaryDir temp;
    QTemporaryDir data;
    platform::ManualTimerSource timers;
    core::ConsoleModel console{timers};
    FakeFlutterTool tool;
    platform::MemoryClipboard clipboard;
    core::Settings settings = [] {
        core::Settings s;
        s.dailyVersion = false;
        s.formatOnSave = false;
        return s;
    }();
    core::EditorController editor{core::EditorServices{
        .timers = timers,
        .console = console,
        .settings = [this] { return settings; },
        .appDataDir = data.path(),
        .sdk = [this] { return tool.locate(); },
    }};
    QStringList nextFiles;
    QStringList fileDialogTitles;
    std::optional<QString> nextColor;
    QList<std::optional<QColor>> colorStarts;
    QList<bool> colorOffered;
};

} // namespace pavlune::testing
