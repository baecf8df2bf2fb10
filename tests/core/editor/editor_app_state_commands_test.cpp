/*
 * Checks the App State commands: enabling writes lib/app_state.dart from a fixed template and
 * wires main.dart in a single undo entry, and variables are then added, given defaults and removed
 * as separate undo steps. Variable names are checked against Dart identifier rules. Usages are
 * counted per file from the editor's held buffers, and a FlutterFlow state class is detected by
 * its class name. Each test opens a project through `open`, reads buffers through `state()`, and
 * reads variables through `var`, which parses the state file again on every call.
 */
#include "core/console/console_model.h"
#include "core/editor/app_state_commands.h"
#include "core/editor/deleted_marker.h"
#include "core/editor/editor_controller.h"
#include "core/editor/theme_commands.h"
#include "core/editor/view_commands.h"
#include "platform/manual_timer_source.h"
#include "support/files.h"
#include "support/qt_print.h"
#include "support/refusal_of.h"
#include "temporary_project.h"

#include <gtest/gtest.h>

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// A main.dart that calls runApp(const App()) directly. It keeps widgetSource's text from its third
// line on, after this file's own header.
const QString mainText = u"import 'package:flutter/material.dart';\n\n"
                         u"void main() {\n  runApp(const App());\n}\n\n"_s +
                         widgetSource(u"App"_s, u"MaterialApp(home: Home())"_s).section(u'\n', 2);

// The exact text that enabling must write, character for character.
const QString template_ =
    u"// ignore_for_file: unnecessary_getters_setters\n\nimport "
    u"'package:flutter/material.dart';\n\n/// Global variables of the app (App State).\n///\n/// "
    u"Read: `AppState().nome`. Change: `AppState().nome = 'x';` and then\n/// "
    u"`AppState().update(() {});` to redraw the pages that use it.\nclass AppState extends "
    u"ChangeNotifier {\n  static AppState _instance = AppState._internal();\n\n  factory "
    u"AppState() => _instance;\n\n  AppState._internal();\n\n  static void reset() => _instance "
    u"= AppState._internal();\n\n  /// Registers [context] to rebuild when the state "
    u"changes.\n  static AppState watch(BuildContext context) {\n    "
    u"context.dependOnInheritedWidgetOfExactType<AppStateScope>();\n    return _instance;\n  "
    u"}\n\n  void update(VoidCallback callback) {\n    callback();\n    notifyListeners();\n  "
    u"}\n}\n\n/// Put above the app (in main.dart) so `AppState.watch` works.\nclass "
    u"AppStateScope extends InheritedNotifier<AppState> {\n  AppStateScope({super.key, required "
    u"super.child}) : super(notifier: AppState());\n}\n"_s;

class AppStateCommandsTest : public ::testing::Test
{
protected:
    // Installs a project with a page, `main` as lib/main.dart and `files` (relative path →
    // text).
    void open(const QList<std::pair<QString, QString>> &files, const QString &main = mainText)
    {
        project.write(u"lib/main.dart"_s, main);
        project.write(u"lib/home.dart"_s, pageSource(u"Home"_s, u"Text('a')"_s));
        for (const auto &[relative, text] : files) {
            project.write(relative, text);
        }
        controller.installProject(project.load());
    }

    const EditorState &state() const { return controller.state(); }
    QString path(const QString &relative) const { return project.path(relative); }
    QString buffer(const QString &relative) const
    {
        const QString *text = state().buffers.find(path(relative));
        return text ? *text : u"<none>"_s;
    }
    size_t entries() const { return controller.undoStack().undoList().size(); }
    // The parsed file is kept in the mutable `held`, so the returned pointer stays valid after the
    // call. Each call replaces `held`, which makes pointers from earlier calls invalid.
    const AppStateVar *var(const QString &name) const
    {
        held = controller.appState().appState();
        return held ? held->byName(name) : nullptr;
    }

    TemporaryProject project;
    platform::ManualTimerSource timers;
    ConsoleModel console{timers};
    EditorController controller{timers, console};
    QStringList messages;
    // Collects every text the controller reports, so tests can check that nothing was said.
    QMetaObject::Connection listening =
        QObject::connect(&controller, &EditorController::reported,
                         [this](const QString &text) { messages.append(text); });
    mutable std::optional<AppStateFile> held;
};

TEST_F(AppStateCommandsTest, EnablingCreatesTheFileAndWiresMainInOneStep)
{
    open({});
    EXPECT_FALSE(controller.appStatePath());
    EXPECT_FALSE(controller.appState().appState());

    ASSERT_TRUE(controller.appState().enableAppState());
    const QString file = path(u"lib/app_state.dart"_s);
    EXPECT_EQ(controller.appStatePath(), file);
    EXPECT_EQ(buffer(u"lib/app_state.dart"_s), template_);
    // Checks the line count on its own, so a changed template fails with a clear count as well as
    // a text difference.
    EXPECT_EQ(template_.count(u'\n'), 33);
    EXPECT_EQ(controller.appStateClass(), u"AppState"_s);
    EXPECT_FALSE(controller.theme().isFlutterFlowProject());
    QString wired = mainText;
    // Wiring wraps the app in AppStateScope and adds the app_state.dart import right after the
    // material import.
    wired.replace(u"runApp(const App())"_s, u"runApp(AppStateScope(child: const App()))"_s);
    wired.replace(u"import 'package:flutter/material.dart';\n"_s,
                  u"import 'package:flutter/material.dart';\nimport 'app_state.dart';\n"_s);
    EXPECT_EQ(buffer(u"lib/main.dart"_s), wired);
    // Both files change in one undo entry, with the new state file listed before main.dart.
    ASSERT_EQ(entries(), 1u);
    EXPECT_EQ(controller.undoStack().undoList().back().after.keys(),
              (QStringList{file, path(u"lib/main.dart"_s)}));
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_EQ(console.lines().back().text(), u"App State ativado: lib/app_state.dart criado."_s);
    EXPECT_EQ(console.lines().back().level(), LogLevel::Success);

    // A second enable returns false and records nothing.
    EXPECT_FALSE(controller.appState().enableAppState()) << "enabling twice";
    EXPECT_EQ(entries(), 1u);

    // One undo takes both back; the file held as deleted is no app-state file, so enabling
    // creates it again.
    controller.undo();
    // After the undo the new file is held as deleted, which does not count as an app-state file,
    // so a later enable writes the template again.
    EXPECT_TRUE(isDeletedMarker(buffer(u"lib/app_state.dart"_s)));
    EXPECT_EQ(buffer(u"lib/main.dart"_s), mainText);
    EXPECT_FALSE(controller.appStatePath());
    ASSERT_TRUE(controller.appState().enableAppState());
    EXPECT_EQ(buffer(u"lib/app_state.dart"_s), template_);
}

TEST_F(AppStateCommandsTest, EnablingWithoutAMainToWireOrOverAFileWithoutTheClass)
{
    struct Case
    {
        const char *what;
        QString main;
        std::optional<QString> appStateDart;
        bool wiresMain;
    } const cases[] = {
        {"main without runApp", u"void main() {}\n"_s, {}, false},
        {"main already wired",
         u"void main() => runApp(AppStateScope(child: App()));\n"_s,
         {},
         false},
        {"an app_state.dart of another class is overwritten", mainText, u"class Something {}\n"_s,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryProject fresh;
        fresh.write(u"lib/main.dart"_s, c.main);
        if (c.appStateDart) {
            fresh.write(u"lib/app_state.dart"_s, *c.appStateDart);
        }
        controller.installProject(fresh.load());
        const QString main = fresh.path(u"lib/main.dart"_s);
        // Main's text before enabling, used to tell whether enabling rewired it.
        const QString before = *state().buffers.find(main);
        EXPECT_FALSE(controller.appStatePath());

        ASSERT_TRUE(controller.appState().enableAppState());
        EXPECT_EQ(*state().buffers.find(fresh.path(u"lib/app_state.dart"_s)), template_);
        ASSERT_EQ(entries(), 1u);
        const FileTexts &after = controller.undoStack().undoList().back().after;
        EXPECT_EQ(after.contains(main), c.wiresMain);
        EXPECT_EQ(*state().buffers.find(main) != before, c.wiresMain);
        // The overwritten file's old text is kept in the entry's `before`, so undo restores it.
        if (c.appStateDart) {
            EXPECT_EQ(*controller.undoStack().undoList().back().before.find(
                          fresh.path(u"lib/app_state.dart"_s)),
                      *c.appStateDart);
        }
    }
}

TEST_F(AppStateCommandsTest, NothingWithoutAProject)
{
    // With no project installed, every command does nothing and says nothing.
    EXPECT_FALSE(controller.appState().enableAppState());
    controller.appState().appStateAdd(u"x"_s, u"int"_s, u"0"_s, false);
    EXPECT_TRUE(controller.appState().appStateUsagesOf(u"x"_s).isEmpty());
    EXPECT_EQ(entries(), 0u);
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(AppStateCommandsTest, VariablesAreAddedChangedAndRemovedAsUndoableSteps)
{
    open({});
    ASSERT_TRUE(controller.appState().enableAppState());
    const size_t start = entries();
    const QString enabled = buffer(u"lib/app_state.dart"_s);

    controller.appState().appStateAdd(u"contador"_s, u"int"_s, u"0"_s, false);
    ASSERT_TRUE(var(u"contador"_s));
    EXPECT_EQ(var(u"contador"_s)->type, u"int"_s);
    EXPECT_EQ(var(u"contador"_s)->initializer, u"0"_s);
    // Persisting needs a storage object, which the template has not: a plain setter.
    controller.appState().appStateAdd(u"nome"_s, u"String"_s, u"'Ana'"_s, true);
    ASSERT_TRUE(var(u"nome"_s));
    EXPECT_FALSE(var(u"nome"_s)->persisted);
    EXPECT_FALSE(buffer(u"lib/app_state.dart"_s).contains(u"ff_nome"_s));
    EXPECT_EQ(entries(), start + 2);

    // A duplicate name is refused with a message, and the existing variable and the history stay
    // as they were.
    EXPECT_EQ(refusalOf([&] {
                  controller.appState().appStateAdd(u"contador"_s, u"double"_s, u"1.0"_s, false);
              }),
              u"Já existe uma variável \"contador\"."_s);
    EXPECT_EQ(var(u"contador"_s)->type, u"int"_s);
    EXPECT_EQ(entries(), start + 2);

    controller.appState().appStateSetDefault(u"contador"_s, u"5"_s);
    EXPECT_EQ(var(u"contador"_s)->initializer, u"5"_s);
    // A default change has no coalescing key.
    EXPECT_EQ(controller.undoStack().undoList().back().coalesceKey, std::nullopt);
    EXPECT_EQ(entries(), start + 3);

    // Nothing to change records nothing.
    controller.appState().appStateSetDefault(u"contador"_s, u"5"_s);
    controller.appState().appStateSetDefault(u"ausente"_s, u"1"_s);
    controller.appState().appStateRemove(u"ausente"_s);
    EXPECT_EQ(entries(), start + 3);

    controller.appState().appStateRemove(u"contador"_s);
    EXPECT_FALSE(var(u"contador"_s));
    EXPECT_TRUE(var(u"nome"_s));
    EXPECT_EQ(entries(), start + 4);

    // Four undos take back the two adds, the default change and the removal, in that order.
    for (int i = 0; i < 4; ++i) {
        controller.undo();
    }
    EXPECT_EQ(buffer(u"lib/app_state.dart"_s), enabled);
}

TEST_F(AppStateCommandsTest, VariableNamesMustBeDartIdentifiers)
{
    open({});
    ASSERT_TRUE(controller.appState().enableAppState());
    const QString enabled = buffer(u"lib/app_state.dart"_s);
    const QString hint =
        u"\" não é um nome de variável válido: use letras sem acento, números e _, sem começar "
        u"por número."_s;
    // Refused names: one starting with a digit, one with a space, one with an accented letter, the
    // keyword "class", and the empty name.
    for (const QString &name : {u"2x"_s, u"meu nome"_s, u"ação"_s, u"class"_s, u""_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(
            refusalOf([&] { controller.appState().appStateAdd(name, u"int"_s, u"0"_s, false); }),
            u"\""_s + name + hint);
        EXPECT_EQ(buffer(u"lib/app_state.dart"_s), enabled);
    }
    // Only the enabling entry exists, so none of the refused adds recorded anything.
    EXPECT_EQ(entries(), 1u);
    messages.clear();

    // "$" belongs to Dart names: such a variable is added, found, counted and removed.
    controller.appState().appStateAdd(u"total$"_s, u"int"_s, u"0"_s, false);
    ASSERT_TRUE(var(u"total$"_s));
    // The page reads both total$ and total; only the full name total$ must be counted.
    controller.view().setFileText(path(u"lib/home.dart"_s),
                                  pageSource(u"Home"_s, u"Text('${AppState().total$} "
                                                        u"${AppState().total}')"_s));
    EXPECT_EQ(controller.appState().appStateUsagesOf(u"total$"_s),
              (OrderedMap<int>{{u"lib/home.dart"_s, 1}}));
    controller.appState().appStateRemove(u"total$"_s);
    EXPECT_FALSE(var(u"total$"_s));
    // Removal takes out the whole declaration, so no "total" text is left.
    EXPECT_FALSE(buffer(u"lib/app_state.dart"_s).contains(u"total"_s));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AppStateCommandsTest, FlutterFlowStateIsFoundAndItsUsagesCountedPerFile)
{
    // a.dart reads count three times, once with spaces around the dot; it also has countdown,
    // AppState().count and total$, which are not usages of count. Usages are keyed by
    // project-relative path.
    open({{u"lib/app_state.dart"_s, fixtureText(u"app_state/ff_app_state.dart")},
          {u"lib/pages/a.dart"_s,
           u"f() => [FFAppState().count, FFAppState().count, FFAppState() . count,\n"
           u"  FFAppState().countdown, AppState().count, FFAppState().total$];\n"_s},
          {u"lib/pages/b.dart"_s, u"g() => FFAppState().count;\n"_s},
          {u"lib/pages/c.dart"_s, u"h() => FFAppState().total;\n"_s}});
    EXPECT_EQ(controller.appStatePath(), path(u"lib/app_state.dart"_s));
    EXPECT_EQ(controller.appStateClass(), u"FFAppState"_s);
    EXPECT_TRUE(controller.theme().isFlutterFlowProject());
    ASSERT_TRUE(controller.appState().appState());
    EXPECT_TRUE(var(u"userName"_s)->persisted);

    EXPECT_EQ(controller.appState().appStateUsagesOf(u"count"_s),
              (OrderedMap<int>{{u"lib/pages/a.dart"_s, 3}, {u"lib/pages/b.dart"_s, 1}}));
    EXPECT_EQ(controller.appState().appStateUsagesOf(u"total$"_s),
              (OrderedMap<int>{{u"lib/pages/a.dart"_s, 1}}));
    EXPECT_EQ(controller.appState().appStateUsagesOf(u"total"_s),
              (OrderedMap<int>{{u"lib/pages/c.dart"_s, 1}}));
    EXPECT_TRUE(controller.appState().appStateUsagesOf(u"nada"_s).isEmpty());

    // Unsaved edits count; a file deleted in the editor does not.
    controller.view().setFileText(path(u"lib/pages/b.dart"_s), u"g() => 0;\n"_s);
    controller.commit({{path(u"lib/pages/c.dart"_s), deletedMarker()}});
    EXPECT_EQ(controller.appState().appStateUsagesOf(u"count"_s),
              (OrderedMap<int>{{u"lib/pages/a.dart"_s, 3}}));
    EXPECT_TRUE(controller.appState().appStateUsagesOf(u"total"_s).isEmpty());

    // Enabling is refused: the project has its app state.
    EXPECT_FALSE(controller.appState().enableAppState());
}

TEST_F(AppStateCommandsTest, AStateClassRenamedInTheEditorNoLongerCounts)
{
    open({{u"lib/app_state.dart"_s, fixtureText(u"app_state/plain_app_state.dart")}});
    ASSERT_EQ(controller.appStateClass(), u"AppState"_s);
    QString renamed = buffer(u"lib/app_state.dart"_s);
    // Renaming the class in the buffer alone, without saving, is enough to stop the file being
    // seen as the state file.
    renamed.replace(u"class AppState "_s, u"class GlobalState "_s);
    controller.view().setFileText(path(u"lib/app_state.dart"_s), renamed);
    const size_t before = entries();

    EXPECT_FALSE(controller.appStatePath());
    EXPECT_FALSE(controller.appState().appState());
    EXPECT_FALSE(controller.appStateClass());
    // With no state file detected, these commands change nothing, record nothing and report
    // nothing.
    controller.appState().appStateAdd(u"x"_s, u"int"_s, u"0"_s, false);
    controller.appState().appStateSetDefault(u"title"_s, u"'x'"_s);
    controller.appState().appStateRemove(u"title"_s);
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(buffer(u"lib/app_state.dart"_s), renamed);
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
