// The edit operations that can write a call of the plain app state give a text that is wired
// to it: the `build` method that calls it watches it and the file imports the state, each once.

#include "core/actions/flow_model.h"
#include "core/actions/flow_writer.h"
#include "core/actions/page_load.h"
#include "core/actions/shortcuts.h"
#include "core/actions/widget_events.h"
#include "core/app_state/app_state_wiring.h"
#include "core/edits/widget_ops.h"
#include "core/widget_tree/dart_file_parser.h"
#include "support/edit_cases.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// The page sits in lib/pages and the state file in lib, and the wired result is expected to import
// the state by the relative path in kImport, one directory up from the page.
const QString kPagePath = u"/p/lib/pages/home.dart"_s;
const QString kStatePath = u"/p/lib/app_state.dart"_s;
// The exact statement expected at the top of `build`; the comparisons below strip it together with
// its four-space indent and its line break.
const QString kWatch = u"AppState.watch(context);"_s;
const QString kImport = u"import '../app_state.dart';"_s;

// A stateful page whose `build` returns a Column with one Text. Every operation below edits this
// page, so each one must change it.
const QString kPage = uR"(import 'package:flutter/material.dart';

import 'parts.dart';

class Home extends StatefulWidget {
  const Home({super.key});

  @override
  State<Home> createState() => _HomeState();
}

class _HomeState extends State<Home> {
  @override
  void initState() {
    super.initState();
  }

  @override
  Widget build(BuildContext context) {
    return Column(children: [Text('a')]);
  }
}
)"_s;

// The page as the wiring leaves it.
QString wiredPage()
{
    // Adds the import as the line right after the `parts.dart` import and the watch as the first
    // statement of `build`, indented four spaces, which is the layout the first test strips when
    // it compares.
    return QString(kPage)
        .replace(u"parts.dart';\n"_s, u"parts.dart';\n"_s + kImport + u"\n"_s)
        .replace(u"context) {\n"_s, u"context) {\n    "_s + kWatch + u"\n"_s);
}

// A flow with one app-state step that sets `nome` to `'x'` on class AppState. The action, shortcut
// and page load operations write code from it, so their output calls the state without any source
// text naming it.
ActionFlow appStateFlow()
{
    ActionFlow flow;
    flow.nodes.push_back(makeAction(ActionStep{.kind = StepKind::appState,
                                               .field = u"nome"_s,
                                               .value = u"'x'"_s,
                                               .stateClass = u"AppState"_s}));
    return flow;
}

// One edit under test, run once with a link and once without.
struct Operation
{
    const char *name;
    std::function<EditResult(const EditContext &)> run;
    // The watches the wired result holds: none when the call lands outside `build`.
    int watches;
};

const std::vector<Operation> &operations()
{
    // Built once on first use. Each entry writes code that calls `AppState()`, either directly in
    // the source it passes or through `appStateFlow`.
    static const std::vector<Operation> list = {
        {"setProp",
         [](const EditContext &ctx) {
             return WidgetOps::setProp(ctx, u"Home/children.0"_s, u"#0"_s, u"AppState().nome"_s);
         },
         1},
        {"insert",
         [](const EditContext &ctx) {
             return WidgetOps::insert(ctx, u"Home"_s, u"children"_s, u"Text(AppState().nome)"_s);
         },
         1},
        {"wrap",
         [](const EditContext &ctx) {
             return WidgetOps::wrap(ctx, u"Home/children.0"_s, u"Visibility"_s,
                                    u"visible: AppState().ativo"_s);
         },
         1},
        {"replaceSource",
         [](const EditContext &ctx) {
             return WidgetOps::replaceSource(ctx, u"Home/children.0"_s, u"Text(AppState().nome)"_s);
         },
         1},
        {"setActionFlow",
         [](const EditContext &ctx) {
             return ActionOps::setActionFlow(ctx, u"Home/children.0"_s, ActionTrigger::tap,
                                             appStateFlow());
         },
         1},
        {"setShortcut",
         [](const EditContext &ctx) {
             return ShortcutOps::setShortcut(ctx, u"Home"_s,
                                             KeyCombo(u"keyS"_s, true, false, false, false),
                                             buildFlowClosure(appStateFlow()));
         },
         1},
        {"page load",
         [](const EditContext &ctx) {
             // Page load goes through `ctx.appState()`, so it reaches the wiring only through the
             // link held by the context.
             return EditResult(PageLoad::parse(ctx.source(), u"Home"_s)
                                   .set(buildFlowClosure(appStateFlow()), ctx.appState()));
         },
         0},
    };
    return list;
}

EditContext contextFor(const QString &text, const std::optional<AppStateLink> &link)
{
    // The page is always parsed at kPagePath. A null `link` gives a context that never wires,
    // which yields the baseline each wired result is compared against.
    return EditContext(parseDartFile(kPagePath, text, {}), unusedFormatter(), text, false, link);
}

TEST(AppStateLinkOfEdits, CallsOfThePlainStateAreWiredOnce)
{
    // The link whose class and paths the wiring accepts; the variants below each change one field
    // so that wiring is expected not to happen.
    const AppStateLink plain{kPagePath, kStatePath, u"AppState"_s, u"loja"_s};
    AppStateLink flutterFlow = plain;
    flutterFlow.className = u"FFAppState"_s;
    AppStateLink ownFile = plain;
    ownFile.statePath = kPagePath;
    // `wires` tells whether the result must gain the watch and the import; otherwise it must equal
    // the unwired run.
    struct Link
    {
        const char *name;
        std::optional<AppStateLink> link;
        QString before;
        bool wires;
    } const links[] = {
        {"plain state", plain, kPage, true},
        {"no app-state file", std::nullopt, kPage, false},
        {"FlutterFlow's class", flutterFlow, kPage, false},
        {"the app-state file itself", ownFile, kPage, false},
        {"already wired", plain, wiredPage(), false},
    };
    for (const Operation &operation : operations()) {
        for (const Link &l : links) {
            SCOPED_TRACE(std::string(operation.name) + ", " + l.name);
            const QString text = operation.run(contextFor(l.before, l.link)).source;
            // The same operation with no link; this baseline holds the edit alone.
            const QString unwired = operation.run(contextFor(l.before, std::nullopt)).source;
            // Without a real edit the comparisons below would pass on untouched text, so this
            // stops the case early.
            ASSERT_NE(unwired, l.before) << "the operation changes the page";
            EXPECT_TRUE(parseDartFile(kPagePath, text, {})->problems.empty()) << text.toStdString();
            if (l.wires) {
                EXPECT_EQ(text.count(kWatch), operation.watches) << text.toStdString();
                EXPECT_EQ(text.count(kImport), 1) << text.toStdString();
                // Removing only the watch line and the import line from the wired text must give
                // the baseline, so the wiring adds those two lines and nothing else.
                EXPECT_EQ(
                    QString(text).remove(u"    "_s + kWatch + u"\n"_s).remove(kImport + u"\n"_s),
                    QString(unwired).remove(u"    "_s + kWatch + u"\n"_s))
                    << "nothing else changes";
            } else {
                // Not wiring means the output is exactly the baseline, and the counts stay as the
                // input had them: 0 for kPage and 1 for the already wired page, so no second watch
                // or import appears.
                EXPECT_EQ(text, unwired);
                const int held = l.before.count(kWatch);
                EXPECT_EQ(text.count(kWatch), held) << text.toStdString();
                EXPECT_EQ(text.count(kImport), held) << text.toStdString();
            }
        }
    }
}

TEST(AppStateLinkOfEdits, AnEditThatChangesNothingStaysUnchanged)
{
    // The page calls the state but is not wired; an edit that writes the same text is no
    // change, so it does not wire the page either.
    const QString before = QString(kPage).replace(u"Text('a')"_s, u"Text(AppState().nome)"_s);
    const EditContext ctx =
        contextFor(before, AppStateLink{kPagePath, kStatePath, u"AppState"_s, u"loja"_s});
    // The property already holds this value, so the edit returns the page text unchanged.
    EXPECT_EQ(WidgetOps::setProp(ctx, u"Home/children.0"_s, u"#0"_s, u"AppState().nome"_s).source,
              before);
    // Passing the context's own unchanged source straight to `withAppState` also returns it as it
    // is.
    EXPECT_EQ(ctx.withAppState(before), before);
}

} // namespace
