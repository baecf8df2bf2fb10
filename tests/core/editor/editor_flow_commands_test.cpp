/*
 * Drives the editor controller's flow commands against temporary projects and checks the Dart text
 * they leave in the buffers, the undo history, the selection and the console. Each test writes
 * source files into a TemporaryProject, installs it, opens a class, then sets or removes a
 * widget-event, shortcut or page-load flow. The fixture owns a fake SDK, a manual timer source and
 * a console that the controller shares, and it collects every reported message so that a test can
 * expect none. A derived fixture scripts the fake `flutter pub` output to follow the url_launcher
 * package run, which ends asynchronously after the edit that started it.
 */
#include "core/actions/flow_reader.h"
#include "core/actions/widget_events.h"
#include "core/app_state/app_state_wiring.h"
#include "core/backup/backup_service.h"
#include "core/console/console_model.h"
#include "core/editor/deleted_marker.h"
#include "core/editor/editor_controller.h"
#include "core/editor/flow_commands.h"
#include "core/editor/supabase_commands.h"
#include "core/editor/view_commands.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "core/flutter_cli/flutter_test_support.h"
#include "core/history/version_store.h"
#include "core/model/tesk_node.h"
#include "core/project/project_loader.h"
#include "core/supabase/supabase_config.h"
#include "platform/manual_timer_source.h"
#include "support/event_loop.h"
#include "support/qt_print.h"
#include "support/refusal_of.h"
#include "support/run_task.h"
#include "temporary_project.h"

#include <QCoro/QCoroTask>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// Wraps an already known SDK result in a coroutine task, because the controller expects an
// asynchronous lookup. It completes with exactly the value it was given, nullopt included, and
// searches for nothing.
QCoro::Task<std::optional<FlutterSdk>> located(std::optional<FlutterSdk> sdk)
{
    co_return sdk;
}

// Builds a flat flow with one top-level action node per step, in the given order. The steps are
// moved out of the by-value vector, so the caller's list is untouched, and an empty vector gives a
// flow with no nodes.
ActionFlow flowOf(std::vector<ActionStep> steps)
{
    ActionFlow flow;
    for (ActionStep &step : steps) {
        flow.nodes.push_back(makeAction(std::move(step)));
    }
    return flow;
}

ActionStep snackbar(const QString &text)
{
    // Only the text is set. The tests expect it to be written as SnackBar(content: Text('...')),
    // with the quotes supplied by the generated code.
    return ActionStep{.kind = StepKind::snackbar, .text = text};
}

ActionStep navigateTo(const QString &page)
{
    return ActionStep{.kind = StepKind::navigate, .page = page};
}

ActionStep openUrl()
{
    // The text is already a quoted Dart literal. A URL step is what makes the controller import
    // url_launcher and, while the pubspec does not list it, start `flutter pub add`.
    return ActionStep{.kind = StepKind::openUrl, .text = u"'https://example.com'"_s};
}

// The page widget of a FlutterFlow export: a stateful widget `name`Widget with a page model,
// a `title` parameter and `initState` holding `initBody` after the model is made.
QString flutterFlowPage(const QString &name, const QString &initBody = {})
{
    // For name HomePage this gives HomePageWidget, which is the class name that open() must be
    // given for these pages.
    const QString widget = name + u"Widget"_s;
    // The model file name comes from name: an underscore is put before each uppercase letter that
    // follows a lowercase one, and the result is lowercased. HomePage becomes
    // home_page_model.dart, which matches the model files that the tests write next to the page.
    return u"import '/flutter_flow/flutter_flow_util.dart';\n"
           u"import 'package:flutter/material.dart';\n"
           u"import '"_s +
           QString(name).replace(QRegularExpression(u"(?<=[a-z])([A-Z])"_s), u"_\\1"_s).toLower() +
           u"_model.dart';\n\nclass "_s + widget + u" extends StatefulWidget {\n  const "_s +
           widget +
           u"({super.key, this.title});\n\n  final String? title;\n\n  @override\n  State<"_s +
           widget + u"> createState() => _"_s + widget + u"State();\n}\n\nclass _"_s + widget +
           u"State extends State<"_s + widget + u"> {\n  late "_s + name +
           u"Model _model;\n\n  @override\n  void initState() {\n    super.initState();\n"
           u"    _model = createModel(context, () => "_s +
           name + u"Model());\n"_s + initBody +
           u"  }\n\n  @override\n  Widget build(BuildContext context) {\n"
           u"    return Scaffold(body: Text('a'));\n  }\n}\n"_s;
}

QString flutterFlowModel(const QString &name)
{
    // Model class nameModel with a nullable note, a counter that has an initializer, and empty
    // initState and dispose. The tests expect both fields in the page variable group, and the
    // timer test expects a field and a cancel call to be added to it.
    return u"import '/flutter_flow/flutter_flow_util.dart';\n\nclass "_s + name +
           u"Model extends FlutterFlowModel<"_s + name +
           u"Widget> {\n  String? note;\n  int counter = 0;\n\n  @override\n"
           u"  void initState(BuildContext context) {}\n\n  @override\n"
           u"  void dispose() {}\n}\n"_s;
}

// Two private fields, each with a getter. The variable picker is expected to list the getters
// visits and tags, read through FFAppState().
const QString ffAppState = u"import 'package:flutter/material.dart';\n\n"
                           u"class FFAppState extends ChangeNotifier {\n"
                           u"  int _visits = 0;\n  int get visits => _visits;\n"
                           u"  List<String> _tags = [];\n  List<String> get tags => _tags;\n}\n"_s;

// Members are initialised in declaration order, so timers and console exist before the controller
// that takes them, and listening connects last, to a controller that already exists. sdkFound is
// read on each lookup, so a test may change it after construction but before a package run starts.
class FlowCommandsTest : public ProcessTest
{
protected:
    // Installs the project as written so far and shows `page`.
    void open(const QString &page)
    {
        // project.load() reads the files written so far, so the tests write every source before
        // calling open.
        controller.installProject(project.load());
        controller.view().openClass(page);
        // Inside a void helper, a failed ASSERT_EQ returns only from open itself. The calling test
        // goes on unless it checks for a fatal failure.
        ASSERT_EQ(state().currentClass, page);
    }

    const EditorState &state() const { return controller.state(); }
    QString path(const QString &relative) const { return project.path(relative); }
    QString buffer(const QString &relative) const
    {
        const QString *text = state().buffers.find(path(relative));
        return text ? *text : u"<none>"_s;
    }
    // History means the undo list. Tests compare its size before and after a command to count how
    // many entries that command recorded.
    const std::vector<HistoryEntry> &history() const { return controller.undoStack().undoList(); }
    // The coalescing key of each history entry, "-" for none.
    QStringList historyKeys() const
    {
        // An entry without a key becomes "-". So QStringList{"-"} means exactly one uncoalesced
        // entry, the form that tests use to assert that a flow and its imports were recorded
        // together.
        QStringList keys;
        for (const HistoryEntry &entry : history()) {
            keys.append(entry.coalesceKey.value_or(u"-"_s));
        }
        return keys;
    }

    // Waits for a started url_launcher run to end.
    void waitForPackage()
    {
        // spinUntil runs the event loop until no package is being added. If it gives up and
        // returns false, the fatal assertion stops this helper, and the checks after it see a run
        // that never ended.
        ASSERT_TRUE(spinUntil([this] { return !controller.flows().addingPackage(); }));
    }

    TemporaryProject project;
    FakeSdk sdk;
    bool sdkFound = true;
    // Passed to both the console and the controller, so neither starts timers of its own.
    platform::ManualTimerSource timers;
    ConsoleModel console{timers};
    EditorController controller{EditorServices{
        .timers = timers,
        .console = console,
        .sdk =
            [this] {
                // The lookup resolves at once. With sdkFound false the controller sees no SDK and,
                // as WithoutAnSdkTheUserIsToldToAddItByHand expects, logs a warning instead of
                // running `flutter pub`.
                return located(sdkFound ? std::optional(FlutterSdk(sdk.root())) : std::nullopt);
            },
    }};
    // Every text the controller reports lands here. Tests that end by expecting it to be empty
    // fail on any unexpected report.
    QStringList messages;
    // Made as a member initialiser so that it is connected when the fixture is built. It must come
    // after controller in declaration order because it connects to it.
    QMetaObject::Connection listening =
        QObject::connect(&controller, &EditorController::reported,
                         [this](const QString &text) { messages.append(text); });
};

// ---- Widget events ------------------------------------------------------------------------------

TEST_F(FlowCommandsTest, WidgetFlowHangsOnTheEventOfItsTriggerAndComesOffAgain)
{
    // Each trigger is paired with the handler text it should produce inside the InkWell.
    struct Case
    {
        ActionTrigger trigger;
        const char *event;
    };
    project.write(u"lib/home.dart"_s, pageSource(u"Home"_s, u"Text('a')"_s));
    open(u"Home"_s);
    // All three cases run on the same page and history, so each one starts from the text that the
    // previous removal left. That is why entries is read again per case.
    for (const Case &c : {Case{ActionTrigger::tap, "onTap: () {"},
                          Case{ActionTrigger::doubleTap, "onDoubleTap: () {"},
                          Case{ActionTrigger::longPress, "onLongPress: () {"}}) {
        SCOPED_TRACE(c.event);
        const size_t entries = history().size();
        // Selecting Home/body first shows where the selection goes once that node is wrapped.
        controller.select(u"Home/body"_s);
        // The flow is set on Home/body, but wrapping puts an InkWell at that id and moves the old
        // widget to Home/body/child. That is why the repeat and the removal address the child id.
        ASSERT_NO_THROW(controller.flows().setActionFlow(u"Home/body"_s, c.trigger,
                                                         flowOf({snackbar(u"Olá"_s)})));
        const QString text = buffer(u"lib/home.dart"_s);
        EXPECT_TRUE(text.contains(u"body: InkWell("_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.event))) << text.toStdString();
        EXPECT_TRUE(text.contains(u"SnackBar(content: Text('Olá'))"_s)) << text.toStdString();
        EXPECT_EQ(history().size(), entries + 1) << "a flow without imports is one entry";
        EXPECT_EQ(state().selectedId, u"Home/body/child"_s) << "the wrapped node stays selected";

        // The same flow once more changes nothing and records nothing.
        ASSERT_NO_THROW(controller.flows().setActionFlow(u"Home/body/child"_s, c.trigger,
                                                         flowOf({snackbar(u"Olá"_s)})));
        EXPECT_EQ(history().size(), entries + 1);

        // Removing the only handler also removes the InkWell. The child returns as body: const
        // Text('a'), with const in the rewritten text.
        ASSERT_NO_THROW(controller.flows().removeAction(u"Home/body/child"_s, c.trigger));
        const QString removed = buffer(u"lib/home.dart"_s);
        EXPECT_FALSE(removed.contains(u"InkWell"_s)) << "the bare wrapper goes away";
        EXPECT_TRUE(removed.contains(u"body: const Text('a')"_s)) << removed.toStdString();
        // Two entries per case, one for setting and one for removal. The identical repeat adds
        // none.
        EXPECT_EQ(history().size(), entries + 2);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(FlowCommandsTest, AFlowWhoseCodeWouldNotParseChangesNothingAtAll)
{
    project.write(u"lib/pages/home_page.dart"_s, pageSource(u"HomePage"_s, u"Text('a')"_s));
    project.write(u"lib/pages/profile_page.dart"_s, pageSource(u"ProfilePage"_s, u"Text('p')"_s));
    open(u"HomePage"_s);
    // Snapshot taken before the refused edit. The buffer must afterwards equal it exactly.
    const QString before = buffer(u"lib/pages/home_page.dart"_s);

    // A navigation that would need an import, a URL that would need a package, and a
    // statement that breaks the closure.
    EXPECT_EQ(refusalOf([&] {
                  // The custom code print((; cannot parse, so the whole flow is refused. This
                  // happens even though its other steps would have needed a page import and the
                  // url_launcher package.
                  controller.flows().setActionFlow(
                      u"HomePage/body"_s, ActionTrigger::doubleTap,
                      flowOf({navigateTo(u"ProfilePage"_s), openUrl(),
                              ActionStep{.kind = StepKind::custom, .code = u"print((;"_s}}));
              }),
              u"Edição cancelada: ela geraria código inválido"_s);

    EXPECT_EQ(buffer(u"lib/pages/home_page.dart"_s), before);
    // Neither the flow nor the imports it would have needed reach the history.
    EXPECT_TRUE(history().empty());
    EXPECT_FALSE(controller.flows().addingPackage()) << "no pub add after a refused edit";
    // The refusal is logged once. The console line starts with the refusal message, followed by a
    // description of the flow and then the file name.
    ASSERT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(console.lines().front().text().startsWith(
        u"Edição cancelada: ela geraria código inválido: Fluxo Duplo clique — home_page.dart:"_s))
        << console.lines().front().text().toStdString();
}

// ---- Keyboard shortcuts -------------------------------------------------------------------------

TEST_F(FlowCommandsTest, ShortcutFlowsBindAndUnbindOnTheCurrentPage)
{
    project.write(u"lib/home.dart"_s, pageSource(u"Home"_s, u"Text('a')"_s));
    // The written activator shows this combo as control: true, so the first flag is the control
    // modifier.
    const KeyCombo save(u"keyS"_s, true, false, false, false);

    // Without a current class both are refused.
    controller.installProject(project.load());
    const QString noPage = u"Abra uma página para editar os fluxos dela."_s;
    EXPECT_EQ(
        refusalOf([&] { controller.flows().setShortcutFlow(save, flowOf({snackbar(u"x"_s)})); }),
        noPage);
    EXPECT_EQ(refusalOf([&] { controller.flows().removeShortcut(save); }), noPage);
    EXPECT_TRUE(history().empty());

    controller.view().openClass(u"Home"_s);
    // The first binding on a page wraps its tree in CallbackShortcuts. The test expects the
    // activator to carry the key and the control flag.
    ASSERT_NO_THROW(controller.flows().setShortcutFlow(save, flowOf({snackbar(u"Salvo"_s)})));
    const QString bound = buffer(u"lib/home.dart"_s);
    EXPECT_TRUE(bound.contains(u"CallbackShortcuts("_s)) << bound.toStdString();
    EXPECT_TRUE(bound.contains(u"SingleActivator(LogicalKeyboardKey.keyS, control: true): () {"_s))
        << bound.toStdString();
    EXPECT_TRUE(bound.contains(u"SnackBar(content: Text('Salvo'))"_s)) << bound.toStdString();

    ASSERT_NO_THROW(controller.flows().removeShortcut(save));
    const QString unbound = buffer(u"lib/home.dart"_s);
    EXPECT_FALSE(unbound.contains(u"CallbackShortcuts"_s) || unbound.contains(u"Focus("_s))
        << "the last binding takes the wrapper along: " << unbound.toStdString();
    // Two entries, for bind and unbind. The refused calls made before the page was open recorded
    // none.
    EXPECT_EQ(history().size(), 2u);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(FlowCommandsTest, ShortcutsWrittenAsAnExpressionAreRefused)
{
    // Here the bindings come from a call, bindingsOf(context), not from a map literal. There is no
    // entry list to add to, so the command is refused and leaves the text and history as they
    // were.
    const QString text = widgetSource(
        u"Home"_s, u"CallbackShortcuts(bindings: bindingsOf(context), child: Focus(autofocus: "
                   u"true, child: Scaffold(body: Text('a'))))"_s);
    project.write(u"lib/home.dart"_s, text);
    open(u"Home"_s);

    EXPECT_EQ(refusalOf([&] {
                  controller.flows().setShortcutFlow(KeyCombo(u"f5"_s, false, false, false, false),
                                                     flowOf({snackbar(u"x"_s)}));
              }),
              u"Os atalhos desta página são uma expressão; edite pelo código."_s);
    EXPECT_EQ(buffer(u"lib/home.dart"_s), text);
    EXPECT_TRUE(history().empty());
}

// ---- What the written code needs ---------------------------------------------------------------

TEST_F(FlowCommandsTest, NavigationImportsTheTargetPageOnce)
{
    project.write(u"lib/pages/home_page.dart"_s, pageSource(u"HomePage"_s, u"Text('a')"_s));
    project.write(u"lib/pages/profile_page.dart"_s, pageSource(u"ProfilePage"_s, u"Text('p')"_s));
    // The page sits in a different directory from home_page, so its import has to climb out of
    // pages.
    project.write(u"lib/settings/settings_page.dart"_s,
                  pageSource(u"SettingsPage"_s, u"Text('s')"_s));
    open(u"HomePage"_s);
    controller.select(u"HomePage/body"_s);
    const QString original = buffer(u"lib/pages/home_page.dart"_s);

    // Four targets: a file in the same directory, a file in another directory, the page itself,
    // and a class that no file declares. Only the first two give imports, profile_page.dart and
    // ../settings/settings_page.dart, both relative to lib/pages.
    const ActionFlow flow = flowOf({navigateTo(u"ProfilePage"_s), navigateTo(u"SettingsPage"_s),
                                    navigateTo(u"HomePage"_s), navigateTo(u"NowherePage"_s)});
    ASSERT_NO_THROW(controller.flows().setActionFlow(u"HomePage/body"_s, ActionTrigger::tap, flow));
    const QString text = buffer(u"lib/pages/home_page.dart"_s);
    EXPECT_EQ(text.count(u"import 'profile_page.dart';"_s), 1) << text.toStdString();
    EXPECT_EQ(text.count(u"import '../settings/settings_page.dart';"_s), 1) << text.toStdString();
    // Three imports in total: the page's own material import plus those two.
    EXPECT_EQ(text.count(u"import "_s), 3) << "the page's own file and an unknown page add none";
    // The flow edit and its imports are one entry, which keeps the selection.
    EXPECT_EQ(historyKeys(), QStringList{u"-"_s});
    // The entry records the wrapped child as its selection id, the same node that the editor now
    // shows as selected.
    EXPECT_EQ(history().back().selectId, u"HomePage/body/child"_s);
    EXPECT_EQ(state().selectedId, u"HomePage/body/child"_s);

    // Saving the same flow again adds nothing and records nothing.
    ASSERT_NO_THROW(
        controller.flows().setActionFlow(u"HomePage/body/child"_s, ActionTrigger::tap, flow));
    EXPECT_EQ(buffer(u"lib/pages/home_page.dart"_s), text);
    EXPECT_EQ(history().size(), 1u);

    // One undo takes back the flow with its imports.
    controller.undo();
    EXPECT_EQ(buffer(u"lib/pages/home_page.dart"_s), original);
}

TEST_F(FlowCommandsTest, SupabaseStepsImportWhereTheConfigurationLives)
{
    // Each case writes one configuration file or none, names the table class the step refers to,
    // and gives the one import that the page is expected to gain.
    struct Case
    {
        const char *name;
        // Project file (below lib) → text; none for no configuration.
        std::optional<std::pair<QString, QString>> config;
        std::optional<QString> tableClass;
        QString import;
    };
    // A SupaFlow class with url and key constants. Only with this configuration and a named table
    // class is the configuration file itself the import target.
    const QString ffConfig = u"class SupaFlow {\n"
                             u"  static const String _kSupabaseUrl = 'https://abc.supabase.co';\n"
                             u"  static const String _kSupabaseAnonKey = 'anon-key-123';\n}\n"_s;
    // A configuration as this program writes it, made by supabaseConfigSource.
    const QString ownConfig = supabaseConfigSource(u"https://abc.supabase.co"_s, u"anon"_s);
    // A direct Supabase.initialize call inside an arbitrary file.
    const QString inlineConfig = u"Future<void> start() async {\n  await Supabase.initialize(url: "
                                 u"'https://abc.supabase.co', anonKey: 'anon');\n}\n"_s;
    // The package import. It is expected in every case except the first.
    const QString package = u"import 'package:supabase_flutter/supabase_flutter.dart';"_s;
    for (const Case &c : {
             Case{"FlutterFlow configuration and a table class",
                  std::pair{u"lib/backend/supabase/supabase.dart"_s, ffConfig}, u"UsersTable"_s,
                  u"import '../backend/supabase/supabase.dart';"_s},
             Case{"FlutterFlow configuration without a table class",
                  std::pair{u"lib/backend/supabase/supabase.dart"_s, ffConfig}, std::nullopt,
                  package},
             Case{"this program's configuration file",
                  std::pair{u"lib/supabase_config.dart"_s, ownConfig}, u"UsersTable"_s, package},
             Case{"an inline initialisation", std::pair{u"lib/main_setup.dart"_s, inlineConfig},
                  u"UsersTable"_s, package},
             Case{"no configuration", std::nullopt, u"UsersTable"_s, package},
         }) {
        SCOPED_TRACE(c.name);
        // Each case uses a fresh project installed over the previous one, so no configuration
        // carries over between cases.
        TemporaryProject own;
        own.write(u"lib/pages/home_page.dart"_s, pageSource(u"HomePage"_s, u"Text('a')"_s));
        if (c.config) {
            own.write(c.config->first, c.config->second);
        }
        controller.installProject(own.load());
        controller.view().openClass(u"HomePage"_s);

        // The step's page field holds the optional table class. The operation and the table name
        // go in title and field.
        ASSERT_NO_THROW(
            controller.flows().setActionFlow(u"HomePage/body"_s, ActionTrigger::tap,
                                             flowOf({ActionStep{.kind = StepKind::supabase,
                                                                .page = c.tableClass,
                                                                .title = u"select"_s,
                                                                .field = u"users"_s}})));
        const QString *text = state().buffers.find(own.path(u"lib/pages/home_page.dart"_s));
        ASSERT_NE(text, nullptr);
        // For the first case the import is ../backend/supabase/supabase.dart, relative to
        // lib/pages. Counting exactly two imports ensures a case never adds both forms.
        EXPECT_EQ(text->count(c.import), 1) << text->toStdString();
        EXPECT_EQ(text->count(u"import "_s), 2) << "one import besides the material one";
    }
}

TEST_F(FlowCommandsTest, TimersImportTheirClassAndStoreFlutterFlowTimersInThePageModel)
{
    project.write(u"lib/pages/home_page/home_page_widget.dart"_s, flutterFlowPage(u"HomePage"_s));
    project.write(u"lib/pages/home_page/home_page_model.dart"_s, flutterFlowModel(u"HomePage"_s));
    open(u"HomePageWidget"_s);
    const QString page = path(u"lib/pages/home_page/home_page_widget.dart"_s);
    const QString model = path(u"lib/pages/home_page/home_page_model.dart"_s);
    const QString modelBefore = buffer(u"lib/pages/home_page/home_page_model.dart"_s);

    ActionFlow flow;
    // The target is _model.instantTimer, and the body is one snackbar. The test expects this
    // model-stored form to import instant_timer.dart and to add a nullable InstantTimer field plus
    // a cancel call to the model.
    flow.nodes.push_back(std::make_shared<FlowPeriodic>(
        u"500"_s, true, u"_model.instantTimer"_s, true, FlowNodes{makeAction(snackbar(u"t"_s))}));
    ASSERT_NO_THROW(
        controller.flows().setActionFlow(u"HomePageWidget/body"_s, ActionTrigger::tap, flow));

    const QString pageText = buffer(u"lib/pages/home_page/home_page_widget.dart"_s);
    EXPECT_EQ(pageText.count(u"import '/flutter_flow/instant_timer.dart';"_s), 1)
        << pageText.toStdString();
    // This kind of timer does not bring in dart:async.
    EXPECT_FALSE(pageText.contains(u"dart:async"_s));
    const QString modelText = buffer(u"lib/pages/home_page/home_page_model.dart"_s);
    EXPECT_TRUE(modelText.contains(u"InstantTimer? instantTimer;"_s)) << modelText.toStdString();
    EXPECT_TRUE(modelText.contains(u"instantTimer?.cancel();"_s)) << modelText.toStdString();
    // The flow, the timer's import and the model's field are one entry.
    ASSERT_EQ(historyKeys(), QStringList{u"-"_s});
    // after lists the page first and then the model, so the model change belongs to the same
    // entry. before keeps the model text as it was before the edit.
    EXPECT_EQ(history().back().after.keys(), (QStringList{page, model}));
    EXPECT_EQ(*history().back().before.find(model), modelBefore);

    // A plain timer (and one stored elsewhere) needs only dart:async.
    ASSERT_NO_THROW(controller.flows().setActionFlow(
        u"HomePageWidget/body/child"_s, ActionTrigger::longPress, [] {
            ActionFlow plain;
            plain.nodes.push_back(
                std::make_shared<FlowPeriodic>(u"1000"_s, false, u"_ticker"_s, false, FlowNodes{}));
            return plain;
        }()));
    EXPECT_EQ(
        buffer(u"lib/pages/home_page/home_page_widget.dart"_s).count(u"import 'dart:async';"_s), 1);
    EXPECT_EQ(buffer(u"lib/pages/home_page/home_page_model.dart"_s), modelText);
    // This second entry touches only the page file.
    EXPECT_EQ(history().back().after.keys(), QStringList{page});
}

// ---- Page load ----------------------------------------------------------------------------------

TEST_F(FlowCommandsTest, PageLoadFlowIsRegisteredAfterTheFirstFrameAndTakenOutAgain)
{
    project.write(u"lib/pages/home_page/home_page_widget.dart"_s, flutterFlowPage(u"HomePage"_s));
    project.write(u"lib/pages/home_page/home_page_model.dart"_s, flutterFlowModel(u"HomePage"_s));
    project.write(u"lib/pages/other_page.dart"_s, pageSource(u"OtherPage"_s, u"Text('o')"_s));
    open(u"HomePageWidget"_s);
    const QString original = buffer(u"lib/pages/home_page/home_page_widget.dart"_s);
    // A page with a State class has a pageLoad even before any registration exists. It has a
    // stateClass but no call.
    ASSERT_TRUE(controller.flows().pageLoad());
    EXPECT_TRUE(controller.flows().pageLoad()->stateClass());
    EXPECT_FALSE(controller.flows().pageLoad()->call());
    // Selecting a node first shows that the page-load edit leaves the selection where it was.
    controller.select(u"HomePageWidget/body"_s);

    controller.flows().setPageLoadFlow(
        flowOf({navigateTo(u"OtherPage"_s), snackbar(u"Bem-vindo"_s)}));
    const QString loaded = buffer(u"lib/pages/home_page/home_page_widget.dart"_s);
    EXPECT_TRUE(loaded.contains(u"import 'package:flutter/scheduler.dart';"_s))
        << loaded.toStdString();
    // The registration is written inside initState as a post-frame callback, preceded by a marker
    // comment.
    EXPECT_TRUE(
        loaded.contains(u"    // On page load action.\n"
                        u"    SchedulerBinding.instance.addPostFrameCallback((_) async {\n"_s))
        << loaded.toStdString();
    EXPECT_TRUE(loaded.contains(u"SnackBar(content: Text('Bem-vindo'))"_s));
    // These plain steps get no _shouldSetState bookkeeping. The redraw test below shows when the
    // bookkeeping does appear.
    EXPECT_FALSE(loaded.contains(u"_shouldSetState"_s));
    EXPECT_TRUE(loaded.contains(u"import '../other_page.dart';"_s)) << "the steps' imports follow";
    EXPECT_EQ(historyKeys(), QStringList{u"-"_s}) << "in the same entry";
    EXPECT_EQ(history().front().selectId, u"HomePageWidget/body"_s) << "the selection is kept";
    EXPECT_EQ(state().selectedId, u"HomePageWidget/body"_s);
    // After the edit, pageLoad reports the call that was just written.
    ASSERT_TRUE(controller.flows().pageLoad() && controller.flows().pageLoad()->call());

    controller.flows().removePageLoad();
    const QString removed = buffer(u"lib/pages/home_page/home_page_widget.dart"_s);
    EXPECT_FALSE(removed.contains(u"addPostFrameCallback"_s)) << removed.toStdString();
    EXPECT_FALSE(removed.contains(u"On page load action"_s)) << removed.toStdString();
    EXPECT_EQ(historyKeys(), (QStringList{u"-"_s, u"-"_s}));
    EXPECT_EQ(state().selectedId, u"HomePageWidget/body"_s);

    // With no registration left, a formatted file stays as it is and records nothing.
    controller.flows().removePageLoad();
    EXPECT_EQ(history().size(), 2u);

    // The undos walk back in order, first to the text with the registration and then to the
    // original.
    controller.undo();
    EXPECT_EQ(buffer(u"lib/pages/home_page/home_page_widget.dart"_s), loaded);
    controller.undo();
    EXPECT_EQ(buffer(u"lib/pages/home_page/home_page_widget.dart"_s), original);
}

TEST_F(FlowCommandsTest, FlowsThatWriteThePlainAppStateWireThePageOnce)
{
    project.write(u"lib/app_state.dart"_s, newAppStateText());
    project.write(u"lib/pages/home_page/home_page_widget.dart"_s, flutterFlowPage(u"HomePage"_s));
    project.write(u"lib/pages/home_page/home_page_model.dart"_s, flutterFlowModel(u"HomePage"_s));
    open(u"HomePageWidget"_s);
    const QString page = u"lib/pages/home_page/home_page_widget.dart"_s;
    // A flow of one step that assigns value to the field nome of AppState. value is a Dart
    // literal, so 'a' produces AppState().nome = 'a';.
    const auto setName = [](const QString &value) {
        return flowOf({ActionStep{.kind = StepKind::appState,
                                  .field = u"nome"_s,
                                  .value = value,
                                  .stateClass = u"AppState"_s}});
    };
    const auto count = [&](const QString &what) {
        return buffer(page).count(what);
    };
    const QString watch = u"AppState.watch(context);"_s;
    // The relative import from lib/pages/home_page up to lib/app_state.dart.
    const QString import = u"import '../../app_state.dart';"_s;

    // The page-load flow calls the state in initState: the page imports it, build does not
    // watch it.
    controller.flows().setPageLoadFlow(setName(u"'a'"_s));
    EXPECT_EQ(count(u"AppState().nome = 'a';"_s), 1) << buffer(page).toStdString();
    EXPECT_EQ(count(import), 1) << buffer(page).toStdString();
    EXPECT_EQ(count(watch), 0) << buffer(page).toStdString();

    // A tap flow calls it in build: the watch comes, the import is not repeated.
    controller.flows().setActionFlow(u"HomePageWidget/body"_s, ActionTrigger::tap,
                                     setName(u"'b'"_s));
    EXPECT_EQ(count(u"AppState().nome = 'b';"_s), 1) << buffer(page).toStdString();
    EXPECT_EQ(count(import), 1) << buffer(page).toStdString();
    EXPECT_EQ(count(watch), 1) << buffer(page).toStdString();

    // Writing the page-load flow again adds neither.
    controller.flows().setPageLoadFlow(setName(u"'c'"_s));
    EXPECT_EQ(count(u"AppState().nome = 'c';"_s), 1) << buffer(page).toStdString();
    EXPECT_EQ(count(import), 1) << buffer(page).toStdString();
    // The page-load flow was replaced in place: one 'c' assignment, and still one import and one
    // watch.
    EXPECT_EQ(count(watch), 1) << buffer(page).toStdString();
}

TEST_F(FlowCommandsTest, PageLoadNeedsAPageWithAStateClass)
{
    project.write(u"lib/home.dart"_s, pageSource(u"Home"_s, u"Text('a')"_s));
    // Installed without openClass, so there is no current class.
    controller.installProject(project.load());

    // No current class: no page load at all, and both commands are refused.
    EXPECT_FALSE(controller.flows().pageLoad());
    const QString noPage = u"Abra uma página para editar os fluxos dela."_s;
    EXPECT_EQ(refusalOf([&] { controller.flows().setPageLoadFlow(flowOf({snackbar(u"x"_s)})); }),
              noPage);
    EXPECT_EQ(refusalOf([&] { controller.flows().removePageLoad(); }), noPage);
    EXPECT_TRUE(history().empty());

    // A stateless page has no State class to write into.
    controller.view().openClass(u"Home"_s);
    ASSERT_TRUE(controller.flows().pageLoad());
    EXPECT_FALSE(controller.flows().pageLoad()->stateClass());
    // The refusal here uses a different message from the one given when no page is open, and it
    // records nothing.
    EXPECT_EQ(refusalOf([&] { controller.flows().setPageLoadFlow(flowOf({snackbar(u"x"_s)})); }),
              u"A ação ao carregar a página precisa de uma página com estado (StatefulWidget)."_s);
    EXPECT_TRUE(history().empty());
}

TEST_F(FlowCommandsTest, RemovingAMissingPageLoadOnlyFormatsTheFile)
{
    // Written unformatted: the removal formats it, and that is a change of its own.
    const QString page =
        flutterFlowPage(u"HomePage"_s).replace(u"super.initState();"_s, u"super.initState( );"_s);
    project.write(u"lib/pages/home_page/home_page_widget.dart"_s, page);
    open(u"HomePageWidget"_s);
    ASSERT_FALSE(controller.flows().pageLoad()->call());

    // There is no registration to remove, yet the file is rewritten formatted. That counts as one
    // uncoalesced entry.
    controller.flows().removePageLoad();
    const QString text = buffer(u"lib/pages/home_page/home_page_widget.dart"_s);
    EXPECT_TRUE(text.contains(u"super.initState();"_s)) << text.toStdString();
    EXPECT_EQ(history().size(), 1u);
    EXPECT_EQ(historyKeys(), QStringList{u"-"_s});
}

TEST_F(FlowCommandsTest, RedrawProtocolIsKeptByShortcutsAndWrittenForThePageLoadOnlyWhenNeeded)
{
    // A statement placed between the bookkeeping lines, and whether the rewritten page load must
    // keep the _shouldSetState bookkeeping.
    struct Case
    {
        const char *name;
        QString statement;
        bool pageLoadKeepsProtocol;
    };
    for (const Case &c : {
             // refresh assigns nothing, while fetch assigns into _model.result.
             Case{"a step that stores nothing", u"await actions.refresh(context);"_s, false},
             Case{"a step that stores into the page model",
                  u"_model.result = await actions.fetch(context);"_s, true},
         }) {
        SCOPED_TRACE(c.name);
        TemporaryProject own;
        // The page is built with an existing post-frame callback whose body already follows the
        // _shouldSetState pattern around the case's statement.
        own.write(
            u"lib/pages/home_page/home_page_widget.dart"_s,
            flutterFlowPage(u"HomePage"_s,
                            u"    SchedulerBinding.instance.addPostFrameCallback((_) async {\n"
                            u"      var _shouldSetState = false;\n      "_s +
                                c.statement +
                                u"\n      _shouldSetState = true;\n"
                                u"      if (_shouldSetState) safeSetState(() {});\n"
                                u"    });\n"_s));
        controller.installProject(own.load());
        controller.view().openClass(u"HomePageWidget"_s);
        const std::optional<PageLoad> load = controller.flows().pageLoad();
        ASSERT_TRUE(load && load->callback());
        // In both cases, parsing the existing callback must report that it uses the bookkeeping.
        const ActionFlow read = parseFlow(load->callback().get());
        ASSERT_TRUE(read.usesShouldSetState);

        // The flow read from the page load is bound to F5. The shortcut keeps the bookkeeping in
        // both cases, so the page counts two declarations: the shortcut's and the page load's,
        // which has not been touched yet.
        controller.flows().setShortcutFlow(KeyCombo(u"f5"_s, false, false, false, false), read);
        const QString withShortcut =
            *state().buffers.find(own.path(u"lib/pages/home_page/home_page_widget.dart"_s));
        // The shortcut's closure and the page load's own.
        EXPECT_EQ(withShortcut.count(u"var _shouldSetState = false;"_s), 2)
            << withShortcut.toStdString();

        // Writing the same flow back to the page load keeps the bookkeeping only when a step
        // stores into the page model. That gives 2 declarations for fetch and 1, the shortcut's,
        // for refresh.
        controller.flows().setPageLoadFlow(read);
        const QString written =
            *state().buffers.find(own.path(u"lib/pages/home_page/home_page_widget.dart"_s));
        EXPECT_EQ(written.count(u"var _shouldSetState = false;"_s), c.pageLoadKeepsProtocol ? 2 : 1)
            << written.toStdString();
        // Either way, the statement itself survives the rewrite.
        EXPECT_TRUE(written.contains(c.statement)) << written.toStdString();
    }
}

// ---- The url_launcher package -------------------------------------------------------------------

class UrlLauncherTest : public FlowCommandsTest
{
protected:
    UrlLauncherTest()
    {
        // Every test of this fixture works on lib/home.dart.
        project.write(u"lib/home.dart"_s, pageSource(u"Home"_s, u"Text('a')"_s));
        // By default the fake `flutter pub` prints a successful resolution. A test may replace
        // pub.out, pub.err or pub.code before it saves a URL flow.
        sdk.scenario(u"pub.out"_s, "Resolving dependencies...\n+ url_launcher 6.3.1\n"
                                   "Changed 1 dependency!\n");
    }

    bool saveUrlFlow(ActionTrigger trigger = ActionTrigger::tap)
    {
        // Targets Home/body the first time and Home/body/child once the text holds an InkWell,
        // because the first flow wraps the body.
        const QString id = state().buffers.find(path(u"lib/home.dart"_s))->contains(u"InkWell"_s)
                               ? u"Home/body/child"_s
                               : u"Home/body"_s;
        controller.flows().setActionFlow(id, trigger, flowOf({openUrl()}));
        // It never returns false. The value only lets calls sit inside ASSERT_TRUE.
        return true;
    }

    // What the tool writes into the pubspec when it adds the package.
    void pubspecGainsThePackage() const
    {
        // The state picks this up after a successful run only, as
        // AFailedRunLeavesThePubspecAsItWas shows. Tests therefore write it before they wait.
        project.write(u"pubspec.yaml"_s, u"name: demo\ndependencies:\n  url_launcher: ^6.3.1\n"_s);
    }

    QStringList lineTexts() const { return texts(console.lines()); }
};

TEST_F(UrlLauncherTest, AURLStepAddsThePackageOnceWithoutAHistoryEntry)
{
    open(u"Home"_s);
    // The first URL flow starts the run and writes the import at once, without waiting for the
    // package.
    ASSERT_TRUE(saveUrlFlow());
    EXPECT_TRUE(controller.flows().addingPackage());
    EXPECT_TRUE(
        buffer(u"lib/home.dart"_s).contains(u"import 'package:url_launcher/url_launcher.dart';"_s));
    // A second flow while the first run lasts starts no second run.
    ASSERT_TRUE(saveUrlFlow(ActionTrigger::longPress));
    // Snapshots taken after both flows. Installing the package afterwards must change neither of
    // them.
    const int revision = state().revision;
    const size_t entries = history().size();
    pubspecGainsThePackage();

    waitForPackage();
    // One command line, the three output lines, a completion line and a closing summary at success
    // level.
    EXPECT_EQ(lineTexts(), (QStringList{
                               u"> flutter pub add url_launcher"_s,
                               u"Resolving dependencies..."_s,
                               u"+ url_launcher 6.3.1"_s,
                               u"Changed 1 dependency!"_s,
                               u"✓ Concluído (flutter pub)"_s,
                               u"url_launcher adicionado ao pubspec.yaml (flutter pub add)."_s,
                           }));
    EXPECT_EQ(console.lines().back().level(), LogLevel::Success);
    ASSERT_TRUE(state().pubspec);
    EXPECT_EQ(state().pubspec->dependencies, QStringList{u"url_launcher"_s});
    // Picking up the new pubspec changes neither the revision nor the history, so adding the
    // package is not an undoable edit.
    EXPECT_EQ(state().revision, revision);
    EXPECT_EQ(history().size(), entries);

    // Listed now: the next URL flow runs nothing.
    console.clear();
    // The pubspec now lists the package, so this flow starts no run and the cleared console stays
    // empty.
    ASSERT_TRUE(saveUrlFlow(ActionTrigger::doubleTap));
    EXPECT_FALSE(controller.flows().addingPackage());
    EXPECT_TRUE(lineTexts().isEmpty()) << lineTexts().join(u'\n').toStdString();
}

TEST_F(UrlLauncherTest, AFailedRunLeavesThePubspecAsItWas)
{
    // Scripted to fail: empty output, one error line and exit code 69, which the console repeats
    // in its failure line.
    sdk.scenario(u"pub.out"_s, "");
    sdk.scenario(u"pub.err"_s, "Could not find package url_launcher.\n");
    sdk.scenario(u"pub.code"_s, "69");
    open(u"Home"_s);
    const PubspecInfo before = *state().pubspec;
    ASSERT_TRUE(saveUrlFlow());
    // The pubspec on disk gains the package anyway, and the state must ignore it after a failed
    // run.
    pubspecGainsThePackage();

    waitForPackage();
    EXPECT_EQ(lineTexts(), (QStringList{
                               u"> flutter pub add url_launcher"_s,
                               u"Could not find package url_launcher."_s,
                               u"✗ Falhou (código 69)"_s,
                           }));
    EXPECT_EQ(*state().pubspec, before);

    // The next URL flow tries again.
    ASSERT_TRUE(saveUrlFlow(ActionTrigger::longPress));
    EXPECT_TRUE(controller.flows().addingPackage());
    waitForPackage();
}

TEST_F(UrlLauncherTest, WithoutAnSdkTheUserIsToldToAddItByHand)
{
    // The lookup now yields nullopt, so no command runs and the console gets one warning.
    sdkFound = false;
    open(u"Home"_s);
    ASSERT_TRUE(saveUrlFlow());
    // The lookup is still asynchronous, so the test waits even though nothing is run.
    waitForPackage();
    EXPECT_EQ(
        lineTexts(),
        QStringList{u"Adicione \"url_launcher\" ao pubspec.yaml (Flutter SDK não encontrado)."_s});
    EXPECT_EQ(console.lines().back().level(), LogLevel::Warning);
}

TEST_F(UrlLauncherTest, ARunThatOutlivesItsProjectLeavesTheNextStateAlone)
{
    open(u"Home"_s);
    ASSERT_TRUE(saveUrlFlow());
    pubspecGainsThePackage();
    // The project is closed while the run lasts. When the run then ends, it must not bring a root
    // or pubspec back into the closed state.
    runTask(controller.closeProject());

    waitForPackage();
    EXPECT_EQ(state().root, std::nullopt);
    EXPECT_EQ(state().pubspec, std::nullopt);
}

// ---- What the pickers offer ---------------------------------------------------------------------

// "group name type code" per variable.
QStringList describe(const std::vector<FlowVar> &vars)
{
    // An empty type shows as two spaces between the bars, as the parameter lines expect.
    QStringList lines;
    for (const FlowVar &var : vars) {
        lines.append(label(var.group) + u" | "_s + var.name + u" | "_s + var.type + u" | "_s +
                     var.code);
    }
    return lines;
}

// Two public functions and one private one. Only the public ones are expected, each called with
// its own parameter names as arguments, such as functions.total(a, b).
const QString customFunctions = u"int total(int a, int b) => a + b;\n"
                                u"String _hidden() => '';\n"
                                u"bool isEven(int n) {\n  return n % 2 == 0;\n}\n"_s;

TEST_F(FlowCommandsTest, VariablesOfAPlainProjectWithoutAPageModel)
{
    // Only the getter userName is expected from this class. The private field is not.
    project.write(u"lib/app_state.dart"_s,
                  u"import 'package:flutter/material.dart';\n\n"
                  u"class AppState extends ChangeNotifier {\n"
                  u"  String _userName = '';\n  String get userName => _userName;\n}\n"_s);
    // A stateless page with two constructor parameters and no model file.
    project.write(u"lib/home.dart"_s,
                  u"import 'package:flutter/material.dart';\n\nclass Home extends "
                  u"StatelessWidget {\n  const Home({Key? key, required this.title, this.count = "
                  u"0}) : super(key: key);\n\n  final String title;\n  final int count;\n\n"
                  u"  @override\n  Widget build(BuildContext context) {\n"
                  u"    return Scaffold(body: Text(title));\n  }\n}\n"_s);
    project.write(u"lib/flutter_flow/custom_functions.dart"_s, customFunctions);
    open(u"Home"_s);

    // The groups come in the order app state, parameters, functions. Parameters have no type and
    // are read through widget.; there is no page group because no model exists.
    EXPECT_EQ(describe(controller.flows().flowVariables()),
              (QStringList{
                  label(VarGroup::appState) + u" | userName | String | AppState().userName"_s,
                  label(VarGroup::param) + u" | title |  | widget.title"_s,
                  label(VarGroup::param) + u" | count |  | widget.count"_s,
                  label(VarGroup::function) + u" | total | int | functions.total(a, b)"_s,
                  label(VarGroup::function) + u" | isEven | bool | functions.isEven(n)"_s,
              }));
}

TEST_F(FlowCommandsTest, VariablesOfAFlutterFlowPageComeFromItsModel)
{
    project.write(u"lib/app_state.dart"_s, ffAppState);
    project.write(u"lib/pages/home_page/home_page_widget.dart"_s, flutterFlowPage(u"HomePage"_s));
    project.write(u"lib/pages/home_page/home_page_model.dart"_s, flutterFlowModel(u"HomePage"_s));
    open(u"HomePageWidget"_s);
    const QStringList expected{
        label(VarGroup::appState) + u" | visits | int | FFAppState().visits"_s,
        label(VarGroup::appState) + u" | tags | List<String> | FFAppState().tags"_s,
        label(VarGroup::page) + u" | note | String? | _model.note"_s,
        label(VarGroup::page) + u" | counter | int | _model.counter"_s,
        label(VarGroup::param) + u" | title |  | widget!.title"_s,
    };
    EXPECT_EQ(describe(controller.flows().flowVariables()), expected);

    // The model's unsaved text counts; a model known only on disk is read from there.
    const QString model = path(u"lib/pages/home_page/home_page_model.dart"_s);
    // Only the model's buffer changes here, and the new field already appears in the page group.
    controller.view().setFileText(
        model,
        flutterFlowModel(u"HomePage"_s).replace(u"int counter = 0;"_s, u"double level = 0;"_s));
    EXPECT_TRUE(describe(controller.flows().flowVariables())
                    .contains(label(VarGroup::page) + u" | level | double | _model.level"_s));

    // This project has no model on disk when it is loaded and no app state file. The model is
    // written after the page is opened, and the picker still finds its fields.
    TemporaryProject late;
    late.write(u"lib/pages/home_page/home_page_widget.dart"_s, flutterFlowPage(u"HomePage"_s));
    late.write(u"lib/flutter_flow/flutter_flow_theme.dart"_s, u"class FlutterFlowTheme {}\n"_s);
    controller.installProject(late.load());
    controller.view().openClass(u"HomePageWidget"_s);
    late.write(u"lib/pages/home_page/home_page_model.dart"_s, flutterFlowModel(u"HomePage"_s));
    // There is no app state group, since this project has no app state file.
    EXPECT_EQ(describe(controller.flows().flowVariables()),
              (QStringList{label(VarGroup::page) + u" | note | String? | _model.note"_s,
                           label(VarGroup::page) + u" | counter | int | _model.counter"_s,
                           label(VarGroup::param) + u" | title |  | widget!.title"_s}))
        << "a FlutterFlow theme file marks the export too";
}

TEST_F(FlowCommandsTest, CustomActionsAndTheSupabaseConfigurationComeFromTheLiveBuffers)
{
    project.write(u"lib/home.dart"_s, pageSource(u"Home"_s, u"Text('a')"_s));
    // index.dart exports only b_actions, yet the expectation lists the action from a_actions too.
    // The private _helper is left out.
    project.write(u"lib/custom_code/actions/index.dart"_s, u"export 'b_actions.dart';\n"_s);
    project.write(u"lib/custom_code/actions/b_actions.dart"_s,
                  u"Future<void> syncAll(BuildContext context, {bool force = false}) async {}\n"_s);
    project.write(u"lib/custom_code/actions/a_actions.dart"_s,
                  u"Future<int> countItems(List<int> items) async => items.length;\n"
                  u"void _helper() {}\n"_s);
    project.write(u"lib/supabase_config.dart"_s,
                  supabaseConfigSource(u"https://abc.supabase.co"_s, u"anon-key"_s));
    open(u"Home"_s);

    // Each action is listed with its parameter names, named and optional ones included.
    EXPECT_EQ(controller.flows().customActions(),
              (std::vector<CustomActionInfo>{{u"countItems"_s, {u"items"_s}},
                                             {u"syncAll"_s, {u"context"_s, u"force"_s}}}));
    const std::optional<SupabaseConfig> config = controller.supabase().supabaseConfig();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->url, u"https://abc.supabase.co"_s);
    EXPECT_EQ(config->kind, SupabaseConfigKind::pavlune);

    // Files deleted in the editor count no more.
    controller.commit(
        FileTexts{{path(u"lib/supabase_config.dart"_s), deletedMarker()},
                  {path(u"lib/custom_code/actions/a_actions.dart"_s), deletedMarker()}});
    EXPECT_FALSE(controller.supabase().supabaseConfig());
    EXPECT_EQ(controller.flows().customActions(),
              (std::vector<CustomActionInfo>{{u"syncAll"_s, {u"context"_s, u"force"_s}}}));
}

// ---- Editing a flow that the user wrote ---------------------------------------------------------

// The body of a callback as a user writes it: comments, a layout of its own, and a statement that
// no step kind knows.
const QString userBody =
    u"    // Greets the user first.\n"
    u"    ScaffoldMessenger.of(context).showSnackBar(SnackBar(content: Text('Olá')));\n"
    u"    await Future.delayed(const Duration(milliseconds: 300)); // short pause\n"
    u"    if (mounted) {\n"
    u"      // only while shown\n"
    u"      audit( 'saved' ,  level: 2 );\n"
    u"    }\n"_s;

// One place where a flow can live, with a way to read it and a way to write it back.
struct UserFlowCase
{
    const char *name;
    QString file;
    QString page;
    // Reads the flow that the file holds.
    std::function<ActionFlow(EditorController &)> read;
    // Writes a flow in the same place.
    std::function<bool(EditorController &, const ActionFlow &)> write;
    // The unknown call after an edit of another step: verbatim, or formatted with the whole
    // file for the page load.
    QString keptCall = u"audit( 'saved' ,  level: 2 );"_s;
};

// Three pages, each holding userBody in a different callback: an InkWell onTap, a control+S
// shortcut binding, and a page-load registration in initState.
std::vector<UserFlowCase> userFlowCases()
{
    // The same combo as in the shortcut source, so reading and writing address that one binding.
    const KeyCombo combo(u"keyS"_s, true, false, false, false);
    return {
        {"widget event",
         widgetSource(u"Home"_s, u"Scaffold(body: InkWell(onTap: () async {\n"_s + userBody +
                                     u"  }, child: Text('a')))"_s),
         u"Home"_s,
         [](EditorController &controller) {
             const TeskNode *node = controller.state().currentFile()->findNode(u"Home/body"_s);
             // Takes the first handler on Home/body and parses its callback.
             return parseFlow(WidgetEvents::actionsOf(*node).front().second.get());
         },
         [](EditorController &controller, const ActionFlow &flow) {
             // A write reports success by a change of revision, so an edit that leaves the text as
             // it was returns false.
             const int revision = controller.state().revision;
             controller.flows().setActionFlow(u"Home/body"_s, ActionTrigger::tap, flow);
             return controller.state().revision != revision;
         }},
        {"keyboard shortcut",
         u"import 'package:flutter/material.dart';\nimport 'package:flutter/services.dart';\n\n"
         u"class Home extends StatelessWidget {\n  const Home({super.key});\n\n  @override\n"
         u"  Widget build(BuildContext context) {\n    return CallbackShortcuts(bindings: {\n"
         u"  const SingleActivator(LogicalKeyboardKey.keyS, control: true): () async {\n"_s +
             userBody +
             u"  },\n}, child: Focus(autofocus: true, child: Scaffold(body: Text('a'))));\n"
             u"  }\n}\n"_s,
         u"Home"_s,
         [combo](EditorController &controller) {
             const ParsedFile &file = *controller.state().currentFile();
             // The shortcuts node is looked for from the Home class node, and its bindings are
             // scanned for the combo.
             const TeskNode *shortcuts = ShortcutOps::findShortcutsNode(*file.findNode(u"Home"_s));
             for (const ShortcutBinding &binding :
                  ShortcutOps::readBindings(file.source, *shortcuts).bindings) {
                 if (binding.combo == combo) {
                     return parseFlow(binding.callback.get());
                 }
             }
             // No matching binding gives an empty flow, which the action count check then rejects.
             return ActionFlow{};
         },
         [combo](EditorController &controller, const ActionFlow &flow) {
             const int revision = controller.state().revision;
             controller.flows().setShortcutFlow(combo, flow);
             return controller.state().revision != revision;
         }},
        {"page load",
         flutterFlowPage(u"HomePage"_s,
                         u"    // On page load action.\n"
                         u"    SchedulerBinding.instance.addPostFrameCallback((_) async {\n"_s +
                             userBody + u"    });\n"_s),
         u"HomePageWidget"_s,
         [](EditorController &controller) {
             // Dereferenced unchecked: the page source always contains the registration.
             return parseFlow(controller.flows().pageLoad()->callback().get());
         },
         [](EditorController &controller, const ActionFlow &flow) {
             const int revision = controller.state().revision;
             controller.flows().setPageLoadFlow(flow);
             return controller.state().revision != revision;
         },
         u"audit('saved', level: 2);"_s},
    };
}

TEST_F(FlowCommandsTest, AnUnchangedUserFlowKeepsItsTextAndAnEditKeepsItsOtherStatements)
{
    for (const UserFlowCase &c : userFlowCases()) {
        SCOPED_TRACE(c.name);
        TemporaryProject own;
        // Every case uses lib/page.dart in a fresh project installed over the last one.
        own.write(u"lib/page.dart"_s, c.file);
        controller.installProject(own.load());
        controller.view().openClass(c.page);
        ASSERT_EQ(state().currentClass, c.page);
        const QString file = own.path(u"lib/page.dart"_s);

        // Saving the flow as it was read leaves the user's text alone: comments included.
        const ActionFlow read = c.read(controller);
        ASSERT_EQ(read.actionCount(), 4) << "snack bar, wait, condition and the unknown call";
        // The return value is ignored here. The buffer comparison and the empty history show that
        // nothing changed.
        c.write(controller, read);
        EXPECT_EQ(*state().buffers.find(file), c.file);
        EXPECT_TRUE(history().empty());

        // Changing one step rewrites the closure; the statements around it keep their meaning.
        read.nodes.front()->as<FlowAction>()->step.text = u"Oi"_s;
        // The revision changed, so this write reports true and records one entry.
        ASSERT_TRUE(c.write(controller, read));
        const QString text = *state().buffers.find(file);
        EXPECT_TRUE(text.contains(u"Text('Oi')"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"milliseconds: 300"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"if (mounted) {"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.keptCall)) << text.toStdString();
        EXPECT_EQ(history().size(), 1u);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    }
}

} // namespace
