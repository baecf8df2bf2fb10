/*
 * Drives NativeFolderPicker against a real QFileDialog opened over a shown window, once choosing a
 * temporary folder and once cancelling. The pick task starts before the dialog exists; the test
 * waits for the dialog to become visible, answers it, and only then runs the task to its result,
 * which is the folder in native separators or nothing.
 */
#include "features/start/folder_picker.h"

#include "support/event_loop.h"
#include "support/run_task.h"
#include "support/widget_application.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pavlune::start {
namespace {

using namespace Qt::StringLiterals;
using pavlune::testing::runTask;
using pavlune::testing::spinUntil;

class FolderPickerTest : public pavlune::testing::WidgetApplicationTest
{
};

TEST_F(FolderPickerTest, TheToolkitsDialogGivesTheChosenFolderOrNothing)
{
    QTemporaryDir chosen;
    const struct
    {
        const char *name;
        bool accept;
        std::optional<QString> expected;
    } cases[] = {
        {"chosen", true, QDir::toNativeSeparators(chosen.path())},
        {"cancelled", false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(800, 600);
        window.show();
        NativeFolderPicker picker;
        // The task is created before the dialog is answered and finishes only once the dialog
        // closes.
        QCoro::Task<std::optional<QString>> picked = picker.pickFolder(&window, u"Pasta"_s);
        QFileDialog *dialog = nullptr;
        // The dialog is looked up as a child of the window and must be visible before it is
        // answered.
        ASSERT_TRUE(spinUntil([&] {
            dialog = window.findChild<QFileDialog *>();
            return dialog && dialog->isVisible();
        }));
        EXPECT_EQ(dialog->windowTitle(), u"Pasta"_s);
        if (c.accept) {
            // Both the directory and the selection point at the folder, so accepting returns it.
            dialog->setDirectory(chosen.path());
            dialog->selectFile(chosen.path());
            // QFileDialog::accept, through the public slot of QDialog.
            static_cast<QDialog *>(dialog)->accept();
        } else {
            dialog->reject();
        }
        // A chosen folder comes back with native separators; cancelling gives std::nullopt.
        EXPECT_EQ(runTask(std::move(picked)), c.expected);
    }
}

} // namespace
} // namespace pavlune::start
