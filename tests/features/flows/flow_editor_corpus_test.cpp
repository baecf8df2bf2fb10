// Opens, in the flow editor, every flow that the action panels list in the FlutterFlow exports
// below $PAVLUNE_DART_CORPUS (the widget events of every node, the page loads and the keyboard
// shortcuts of every class) and saves each one untouched through its entry: no file may change
// by a single byte. Projects that are not FlutterFlow exports are skipped.

#include "features/flows/action_panels.h"
#include "features/flows/flow_editor.h"

#include "core/actions/widget_events.h"
#include "core/editor/deleted_marker.h"
#include "core/editor/editor_state.h"
#include "core/model/tesk_node.h"
#include "support/corpus.h"
#include "support/editor_widget_fixture.h"
#include "support/qt_print.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace pavlune::flows {
namespace {

using namespace Qt::StringLiterals;

void collect(const core::TeskNode &node, QStringList &ids)
{
    ids << node.id();
    for (const core::TeskNode &child : node.children()) {
        collect(child, ids);
    }
}

class FlowEditorCorpus : public testing::EditorWidgetTest
{
protected:
    /// Saves `entries` untouched in a flow editor; adds to `changed` every file that differs
    /// from its disk text afterwards.
    void saveUntouched(const std::vector<FlowEntryPtr> &entries, const QString &where, int &saved,
                       QStringList &problems)
    {
        for (const FlowEntryPtr &entry : entries) {
            FlowEditor flowEditor(editor, where, {entry}, 0, {});
            flowEditor.changed();
            flowEditor.save();
            if (!flowEditor.error().isEmpty()) {
                problems << where + u": "_s + entry->title + u": "_s + flowEditor.error();
            }
            ++saved;
            for (const auto &[path, text] : editor.state().buffers) {
                const QString *disk = editor.state().disk.find(path);
                if (!disk || *disk != text) {
                    problems << where + u": "_s + entry->title + u" changed "_s + path;
                    editor.setFileText(path, disk ? *disk : text);
                }
            }
        }
    }
};

TEST_F(FlowEditorCorpus, UntouchedFlowsSaveWithoutChangingAByte)
{
    const QString root = corpus::root();
    if (root.isEmpty()) {
        GTEST_SKIP() << corpus::kVariable << " is not set";
    }
    corpus::Tally tally("FlutterFlow projects");
    int saved = 0;
    QStringList problems;
    for (const QString &project : corpus::projects(root)) {
        if (!QFileInfo::exists(project + u"/lib/flutter_flow/flutter_flow_theme.dart"_s)) {
            tally.skipped(project, "not a FlutterFlow export");
            continue;
        }
        if (!testing::runTask(editor.openProject(project))) {
            tally.skipped(project, "did not open");
            continue;
        }
        tally.checked();
        QStringList classes;
        for (const auto &[name, info] : editor.state().classes()) {
            classes << name;
        }
        for (const QString &name : classes) {
            editor.openClass(name);
            const core::WidgetClassInfo *info = editor.state().current();
            if (!info || !info->root) {
                continue;
            }
            QStringList ids;
            collect(*info->root, ids);
            for (const QString &id : ids) {
                const auto file = editor.state().currentFile();
                const core::TeskNode *node = file ? file->findNode(id) : nullptr;
                if (!node || core::WidgetEvents::isGestureWrapper(*node)) {
                    continue;
                }
                editor.select(id);
                const QString selected = editor.state().selectedId.value_or(id);
                ActionsPanel panel(editor, selected);
                saveUntouched(panel.entries(), name + u" "_s + id, saved, problems);
            }
            PageLoadPanel pageLoad(editor);
            const std::optional<core::PageLoad> load = editor.pageLoad();
            if (load && load->stateClass() && load->callback()) {
                saveUntouched({pageLoad.entry(false)}, name + u" page load"_s, saved, problems);
            }
            ShortcutsPanel shortcuts(editor);
            saveUntouched(shortcuts.entries(), name + u" shortcuts"_s, saved, problems);
        }
    }
    tally.print();
    std::cout << "[ corpus   ] flows saved untouched: " << saved << "\n";
    EXPECT_TRUE(problems.isEmpty()) << problems.mid(0, 20).join(u'\n').toStdString();
}

} // namespace
} // namespace pavlune::flows
