// Writing action steps as Dart statements: `ActionStep::toDart`, `ActionStep::rebuildDart` and
// `importsFor`. Every shape written here is one that the statement reader reads back as the
// same step.

#include "core/actions/action_step.h"

#include "core/actions/supabase_query.h"
#include "core/codec/dart_writer.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// The page to write: the step's page, or a placeholder widget while none is chosen.
QString pageOf(const ActionStep &step)
{
    // An absent page and an empty page name both fall back to the placeholder, so the written call
    // always names a class: a plain navigate step without a page gives `Navigator.push(context,
    // MaterialPageRoute(builder: (_) => Placeholder()));`.
    return step.page && !step.page->isEmpty() ? *step.page : u"Placeholder"_s;
}

QString navigateDart(const ActionStep &step, bool constPage)
{
    QString code;
    // In the FlutterFlow idiom the route is named: `goNamed` replaces and `pushNamed` pushes, and
    // `constPage` is ignored. With page "HomePage", replace false and extra "extra: {}", the
    // result is `context.pushNamed(HomePage.routeName, extra: {});`.
    if (step.flutterFlow) {
        code = u"context."_s;
        code += step.replace ? u"goNamed("_s : u"pushNamed("_s;
        code += pageOf(step);
        code += u".routeName"_s;
        const QString extra = step.extra.trimmed();
        if (!extra.isEmpty()) {
            code += u", "_s;
            code += extra;
        }
        code += u");"_s;
        return code;
    }
    // Plain Flutter builds a MaterialPageRoute whose builder constructs the page with no
    // arguments; `pushReplacement` swaps out the current route.
    code = u"Navigator."_s;
    code += step.replace ? u"pushReplacement"_s : u"push"_s;
    code += u"(context, MaterialPageRoute(builder: (_) => "_s;
    if (constPage) {
        code += u"const "_s;
    }
    code += pageOf(step);
    code += u"()));"_s;
    return code;
}

// One line per assignment with a field; the redraw follows when the step asks for it. No
// assignment means no code at all.
QString stateDart(const ActionStep &step)
{
    QStringList lines;
    // allUpdates yields `updates` when there are any, else the single field/mode/value form, so
    // both shapes are written the same way.
    for (const StateUpdate &update : step.allUpdates()) {
        // An update without a field is skipped instead of being written as an assignment with no
        // target.
        if (update.field.isEmpty()) {
            continue;
        }
        // appState writes through an instance of stateClass ("FFAppState().count"); pageState
        // writes through "_model." ("_model.count").
        const QString target =
            (step.kind == StepKind::appState ? step.stateClass + u"()."_s : u"_model."_s) +
            update.field;
        QString value = update.value.trimmed();
        // An empty value means null for set and a step of 1 for the other modes. An empty
        // increment of "count" gives "FFAppState().count = FFAppState().count + 1;". Toggle never
        // reads the value.
        if (value.isEmpty()) {
            value = update.mode == UpdateMode::set ? u"null"_s : u"1"_s;
        }
        switch (update.mode) {
        case UpdateMode::set:
            lines.append(target + u" = "_s + value + u';');
            break;
        case UpdateMode::increment:
            lines.append(target + u" = "_s + target + u" + "_s + value + u';');
            break;
        case UpdateMode::decrement:
            lines.append(target + u" = "_s + target + u" - "_s + value + u';');
            break;
        case UpdateMode::toggle:
            lines.append(target + u" = !"_s + target + u';');
            break;
        }
    }
    // This check runs before the redraw is added, so a step whose updates all lack a field writes
    // nothing, not a lone redraw.
    if (lines.isEmpty()) {
        return {};
    }
    if (step.rebuild) {
        lines.append(step.rebuildDart());
    }
    return lines.join(u'\n');
}

// The sheet call of a bottom-sheet step, on one line.
QString bottomSheetDart(const ActionStep &step, bool newStep)
{
    // The defaults apply only to a new step with no options. A step read from source without
    // options keeps none, so writing it again adds no arguments the source lacked.
    static const StepOptions defaultOptions = {
        {u"isScrollControlled"_s, u"true"_s},
        {u"backgroundColor"_s, u"Colors.transparent"_s},
        {u"enableDrag"_s, u"false"_s},
    };
    const StepOptions &options = step.options.empty() && newStep ? defaultOptions : step.options;

    // The component sits inside Padding by the keyboard insets, and `code` becomes its constructor
    // arguments verbatim.
    QString content = u"Padding(padding: MediaQuery.viewInsetsOf(context), child: "_s +
                      pageOf(step) + u'(' + step.code.trimmed() + u"),)"_s;
    const QString extra = step.extra.trimmed();
    // A non-empty extra wraps the padded component in a GestureDetector, with extra as its
    // arguments ahead of child.
    if (!extra.isEmpty()) {
        content = u"GestureDetector("_s + extra + u", child: "_s + content + u')';
    }

    QString code = u"await showModalBottomSheet("_s;
    // The options come first, in their stored order, followed by context and builder.
    for (const auto &[name, value] : options) {
        code += name + u": "_s + value + u", "_s;
    }
    code += u"context: context, builder: (context) { return "_s + content + u"; },)"_s;
    // The redraw hangs on the future that the sheet call returns, so it runs when the sheet
    // closes. FlutterFlow steps use safeSetState.
    if (step.rebuild) {
        code += u".then((value) => "_s + (step.flutterFlow ? u"safeSetState"_s : u"setState"_s) +
                u"(() {}))"_s;
    }
    return code + u';';
}

QString waitDart(const ActionStep &step)
{
    // An empty unit means milliseconds and an empty amount means 0, so a blank step still writes a
    // valid Duration. The statement spans five lines. Title "seconds", value "2" and extra "const"
    // give `await Future.delayed(` / `  const Duration(` / `    seconds: 2,` / `  ),` / `);`.
    const QString unit = step.title.isEmpty() ? u"milliseconds"_s : step.title;
    QString amount = step.value.trimmed();
    if (amount.isEmpty()) {
        amount = u"0"_s;
    }
    return u"await Future.delayed(\n"_s + u"  "_s +
           (step.extra == u"const" ? u"const "_s : QString()) + u"Duration(\n"_s + u"    "_s +
           unit + u": "_s + amount + u",\n"_s + u"  ),\n"_s + u");"_s;
}

QString customDart(const ActionStep &step)
{
    const QString code = step.code.trimmed();
    // Text already ending in ";" or "}" is kept as it is. Anything else gets a closing semicolon,
    // so "foo()" becomes "foo();".
    if (code.isEmpty() || code.endsWith(u';') || code.endsWith(u'}')) {
        return code;
    }
    return code + u';';
}

} // namespace

QString ActionStep::toDart(bool constPage, bool newStep) const
{
    switch (kind) {
    case StepKind::navigate:
        return navigateDart(*this, constPage);
    case StepKind::back:
        return flutterFlow ? u"context.safePop();"_s : u"Navigator.pop(context);"_s;
    case StepKind::appState:
    case StepKind::pageState:
        return stateDart(*this);
    case StepKind::rebuild:
        // For a rebuild step only "updatePage" changes the call. Any other rebuildCall falls back
        // to the choice made by flutterFlow.
        if (rebuildCall == u"updatePage") {
            return u"_model.updatePage(() {});"_s;
        }
        return flutterFlow ? u"safeSetState(() {});"_s : u"setState(() {});"_s;
    case StepKind::bottomSheet:
        return bottomSheetDart(*this, newStep);
    case StepKind::snackbar:
        return u"ScaffoldMessenger.of(context).showSnackBar(const SnackBar(content: Text("_s +
               DartWriter::string(text) + u")));"_s;
    case StepKind::dialog:
        return u"showDialog<void>(context: context, builder: (context) => AlertDialog(title: "
               u"const Text("_s +
               DartWriter::string(title) + u"), content: const Text("_s + DartWriter::string(text) +
               u"), actions: [TextButton(onPressed: () => Navigator.pop(context), child: const "
               u"Text('OK'))]));"_s;
    case StepKind::unfocus:
        // Two statements separated by a line feed: one unfocuses the scope of the context, the
        // other unfocuses the primary focus.
        return u"FocusScope.of(context).unfocus();\n"
               u"FocusManager.instance.primaryFocus?.unfocus();"_s;
    case StepKind::customAction: {
        // Without an action name nothing is written. Field "fetch", code "a, b" and value "result"
        // give `result = await actions.fetch(a, b);`.
        if (field.isEmpty()) {
            return {};
        }
        const QString target = value.trimmed();
        return (target.isEmpty() ? QString() : target + u" = "_s) + u"await actions."_s + field +
               u'(' + code.trimmed() + u");"_s;
    }
    case StepKind::supabase:
        return supabaseDart(*this);
    case StepKind::cancelTimer:
        // The timer expression gets a null-aware cancel; an empty field writes nothing.
        return field.isEmpty() ? QString() : field + u"?.cancel();"_s;
    case StepKind::wait:
        return waitDart(*this);
    case StepKind::openUrl:
        return u"launchUrl(Uri.parse("_s + DartWriter::string(text) + u"));"_s;
    case StepKind::print:
        return u"debugPrint("_s + DartWriter::string(text) + u");"_s;
    case StepKind::custom:
        return customDart(*this);
    }
    return {};
}

// An explicit rebuildCall wins. Otherwise appState defaults to "update" and every other kind to
// "safe". Any call not matched below, "safe" included, writes safeSetState.
QString ActionStep::rebuildDart() const
{
    const QString call = !rebuildCall.isEmpty()       ? rebuildCall
                         : kind == StepKind::appState ? u"update"_s
                                                      : u"safe"_s;
    if (call == u"update") {
        return stateClass + u"().update(() {});"_s;
    }
    if (call == u"set") {
        return u"setState(() {});"_s;
    }
    if (call == u"updatePage") {
        return u"_model.updatePage(() {});"_s;
    }
    return u"safeSetState(() {});"_s;
}

// Only openUrl steps need an import. The first one found returns the url_launcher URI, so the list
// never holds more than one entry.
std::vector<QString> importsFor(const std::vector<ActionStep> &steps)
{
    for (const ActionStep &step : steps) {
        if (step.kind == StepKind::openUrl) {
            return {u"package:url_launcher/url_launcher.dart"_s};
        }
    }
    return {};
}

} // namespace pavlune::core
