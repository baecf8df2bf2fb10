/*
 * Recognises one Dart statement as an ActionStep by matching its syntax tree against a fixed set
 * of assignment and call shapes. recogniseExpression tries these shapes in a fixed priority order,
 * and some branches return as soon as the method name matches, so later shapes are never tried for
 * those calls. Values that a step writes back are taken with written(), keeping the user's spacing
 * and line breaks. readStatement parses raw text and falls back to a custom step carrying the
 * text, while isRebuildStatement answers separately whether a statement only redraws.
 */
#include "core/actions/statement_reader.h"

#include "core/actions/action_shapes.h"
#include "core/actions/flow_text.h"
#include "core/actions/supabase_query.h"
#include "dart/ast.h"
#include "dart/snippet.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

using namespace pavlune::dart;
using S = ActionShapes;

bool isIdentifier(const Expression *expression, QStringView name)
{
    // True only for a bare simple identifier of that exact name; a prefixed identifier or a
    // property access does not match.
    const auto *identifier = dyn_cast<SimpleIdentifier>(expression);
    return identifier && identifier->name() == name;
}

QStringView operatorText(const Node *node, const Token *token)
{
    // The operator as written in the source, compared with plain strings such as "=", "!" or "+".
    return node->lexeme(token);
}

// An invocation named `name` on the simple identifier `target` (`FocusScope.of(...)`).
bool isCallOn(const Expression *expression, QStringView target, QStringView name)
{
    const auto *invocation = dyn_cast<MethodInvocation>(expression);
    // Matches only when the target is a bare identifier, so for example FocusScope.of(context)
    // matches while a.FocusScope.of(context) does not.
    return invocation && S::methodName(invocation) == name &&
           isIdentifier(invocation->target(), target);
}

std::vector<const Expression *> argumentsOf(const ArgumentList *arguments)
{
    // Named and positional arguments come in written order; a missing argument list gives an empty
    // vector.
    std::vector<const Expression *> out;
    if (arguments) {
        for (const Expression *argument : arguments->arguments()) {
            out.push_back(argument);
        }
    }
    return out;
}

// The text of `node` as the user wrote it, its later lines free of the indentation of the line
// on which its statement starts: a value that a rebuilt step writes back keeps its spacing and
// its line breaks.
QString written(const Node *node)
{
    if (!node) {
        return {};
    }
    // The indentation to strip is that of the line where the enclosing statement starts, not where
    // the node starts; the walk stops at the root when no statement encloses it.
    const Node *statement = node;
    while (statement->parent() && !isa<Statement>(statement)) {
        statement = statement->parent();
    }
    const QString &text = node->tree().text();
    qsizetype line = statement->offset();
    // Walks back to just after the previous line break, or to the start of the text.
    while (line > 0 && text[line - 1] != u'\n') {
        --line;
    }
    int width = 0;
    // Spaces and tabs count one each, so with a statement indented 4 spaces, a width of 4 is
    // removed from the value's later lines.
    while (line + width < text.size() &&
           (text[line + width] == u' ' || text[line + width] == u'\t')) {
        ++width;
    }
    return FlowText::dedented(node->source().toString(), width);
}

// The arguments as written, joined with ", ".
QString joinedSources(const std::vector<const Expression *> &arguments, std::size_t from = 0)
{
    QStringList texts;
    // Arguments before from are skipped; the named-route shape passes 1 to leave out the route.
    for (std::size_t i = from; i < arguments.size(); ++i) {
        texts.append(written(arguments[i]));
    }
    return texts.join(u", "_s);
}

// ---- Assignments ----------------------------------------------------------------------------

// `value = await actions.name(args)`.
std::optional<ActionStep> customActionResult(const AssignmentExpression &assignment)
{
    // The caller has already checked for a plain "=", and only an awaited call on the bare
    // identifier actions qualifies.
    const auto *awaited = dyn_cast<AwaitExpression>(assignment.rightHandSide());
    const auto *call = awaited ? dyn_cast<MethodInvocation>(awaited->expression()) : nullptr;
    if (!call || !isIdentifier(call->target(), u"actions") || !call->methodName()) {
        return std::nullopt;
    }
    // The arguments become code, the action name becomes field and the assigned target's source
    // becomes value, e.g. x = await actions.load(a, b) gives field "load", code "a, b", value "x".
    return ActionStep{.kind = StepKind::customAction,
                      .code = joinedSources(argumentsOf(call->argumentList())),
                      .field = S::methodName(call).toString(),
                      .value = S::source(assignment.leftHandSide())};
}

// `FFAppState().x = v`, `AppState().x = v` and `_model.x = v`, with the mode read from the
// right side.
std::optional<ActionStep> stateAssignment(const AssignmentExpression &assignment)
{
    const Expression *left = assignment.leftHandSide();
    // The step starts as a page-state assignment; only the app-state branch changes the kind.
    ActionStep step{.kind = StepKind::pageState, .rebuild = false};
    if (const auto *access = dyn_cast<PropertyAccess>(left)) {
        const auto *owner = dyn_cast<MethodInvocation>(access->target());
        // The owner must be a bare call with no arguments, FFAppState() or AppState(); any
        // argument, target or cascade refuses the statement.
        const bool stateCall =
            owner && !owner->target() && !owner->operator_() &&
            (S::methodName(owner) == u"FFAppState" || S::methodName(owner) == u"AppState") &&
            owner->argumentList() && owner->argumentList()->arguments().empty();
        if (!stateCall || access->isCascaded() || !access->propertyName()) {
            return std::nullopt;
        }
        step.kind = StepKind::appState;
        step.stateClass = S::methodName(owner).toString();
        step.field = access->propertyName()->name().toString();
    } else if (const auto *prefixed = dyn_cast<PrefixedIdentifier>(left)) {
        if (!prefixed->prefix() || prefixed->prefix()->name() != u"_model" ||
            !prefixed->identifier()) {
            return std::nullopt;
        }
        step.field = prefixed->identifier()->name().toString();
    } else {
        return std::nullopt;
    }

    // Modes are found by comparing source texts, so the operand must be written like the target.
    // For example, _model.count = _model.count + 1 gives increment with value "1", while
    // _model.count = 1 + _model.count sets the value "1 + _model.count".
    const QString target = S::source(left);
    const Expression *right = assignment.rightHandSide();
    const auto *prefix = dyn_cast<PrefixExpression>(right);
    const auto *binary = dyn_cast<BinaryExpression>(right);
    if (prefix && operatorText(prefix, prefix->operator_()) == u"!" &&
        S::source(prefix->operand()) == target) {
        // A toggle has no value; x = !x only flips the field.
        step.mode = UpdateMode::toggle;
    } else if (binary &&
               (operatorText(binary, binary->operator_()) == u"+" ||
                operatorText(binary, binary->operator_()) == u"-") &&
               S::source(binary->leftOperand()) == target) {
        // Only + and - on the target itself count; another binary operator falls through to a
        // plain set of the whole right side.
        step.mode = operatorText(binary, binary->operator_()) == u"+" ? UpdateMode::increment
                                                                      : UpdateMode::decrement;
        step.value = written(binary->rightOperand());
    } else {
        step.value = written(right);
    }
    return step;
}

// ---- Shapes of calls ------------------------------------------------------------------------

// The argument of `Future.delayed`: a Duration of exactly one named unit.
std::optional<ActionStep> waitShape(const Expression *duration)
{
    const ArgumentList *arguments = S::argsOf(duration);
    // Exactly one argument, so Duration(seconds: 1, milliseconds: 500) is refused.
    if (S::typeOf(duration) != u"Duration" || !arguments || arguments->arguments().size() != 1) {
        return std::nullopt;
    }
    const auto *unit = dyn_cast<NamedExpression>(arguments->arguments()[0]);
    if (!unit || !unit->name() || !unit->name()->label()) {
        return std::nullopt;
    }
    const QStringView name = unit->name()->label()->name();
    if (name != u"milliseconds" && name != u"seconds" && name != u"minutes") {
        return std::nullopt;
    }
    const auto *creation = dyn_cast<InstanceCreationExpression>(duration);
    // Duration(seconds: 2) gives title "seconds" and value "2"; extra records a const creation so
    // that rebuilding can write it back.
    return ActionStep{.kind = StepKind::wait,
                      .title = name.toString(),
                      .value = S::source(unit->expression()),
                      .extra = creation && creation->isConst() ? u"const"_s : QString()};
}

// `showModalBottomSheet(..., builder: (context) => <component>)`, optionally followed by a
// `then` that redraws, with the component inside a Padding of the view insets and optionally a
// GestureDetector around that.
std::optional<ActionStep> bottomSheetShape(const MethodInvocation &invocation)
{
    const MethodInvocation *sheet = &invocation;
    bool rebuild = false;
    bool flutterFlow = true;
    // A trailing then is accepted only with a redraw callback; spaces are removed before the
    // comparison, so (value) => setState(() {}) matches too.
    if (S::methodName(&invocation) == u"then" && isa<MethodInvocation>(invocation.target())) {
        const auto arguments = argumentsOf(invocation.argumentList());
        if (arguments.size() != 1) {
            return std::nullopt;
        }
        QString text = S::source(arguments[0]);
        text.remove(u' ');
        if (text != u"(value)=>safeSetState((){})" && text != u"(value)=>setState((){})") {
            return std::nullopt;
        }
        sheet = cast<MethodInvocation>(invocation.target());
        rebuild = true;
        // Only a safeSetState callback keeps the flutterFlow flag; with no then it stays true and
        // rebuild stays false.
        flutterFlow = text.contains(u"safeSetState");
    }
    // The sheet must be a bare call, neither a method on a target nor a cascade.
    if (sheet->target() || sheet->operator_() || S::methodName(sheet) != u"showModalBottomSheet") {
        return std::nullopt;
    }
    const auto *builder = dyn_cast<FunctionExpression>(S::named(sheet->argumentList(), u"builder"));
    if (!builder) {
        return std::nullopt;
    }
    const Expression *built = nullptr;
    // The builder may be an arrow or a block whose only statement is a return; any other block
    // body is refused.
    if (const auto *arrow = dyn_cast<ExpressionFunctionBody>(builder->body())) {
        built = arrow->expression();
    } else if (const auto *block = dyn_cast<BlockFunctionBody>(builder->body())) {
        const auto statements =
            block->block() ? block->block()->statements() : NodeList<Statement>();
        const auto *ret =
            statements.size() == 1 ? dyn_cast<ReturnStatement>(statements[0]) : nullptr;
        built = ret ? ret->expression() : nullptr;
    }
    if (!built) {
        return std::nullopt;
    }

    QString extra;
    // An optional GestureDetector around the Padding: its arguments other than child are kept in
    // extra, and its child must be a Padding or the sheet is refused.
    if (S::typeOf(built) == u"GestureDetector") {
        const Expression *child = S::named(S::argsOf(built), u"child");
        if (S::typeOf(child) != u"Padding") {
            return std::nullopt;
        }
        QStringList others;
        for (const Expression *argument : argumentsOf(S::argsOf(built))) {
            const auto *namedArgument = dyn_cast<NamedExpression>(argument);
            if (namedArgument && namedArgument->name() && namedArgument->name()->label() &&
                namedArgument->name()->label()->name() == u"child") {
                continue;
            }
            others.append(S::source(argument));
        }
        extra = others.join(u", "_s);
        built = child;
    }
    if (S::typeOf(built) == u"Padding") {
        const ArgumentList *padding = S::argsOf(built);
        // The padding must be the view-insets kind, checked only by the text viewInsets appearing
        // in its source.
        if (!S::source(S::named(padding, u"padding")).contains(u"viewInsets")) {
            return std::nullopt;
        }
        built = S::named(padding, u"child");
    }
    // What is left must be a widget with its own argument list, which the step stores as page and
    // code. When there is no wrapper at all, the builder's result is taken as the component
    // itself.
    const std::optional<QString> page = S::typeOf(built);
    const ArgumentList *componentArguments = S::argsOf(built);
    if (!page || !componentArguments) {
        return std::nullopt;
    }

    StepOptions options;
    for (const Expression *argument : argumentsOf(sheet->argumentList())) {
        const auto *namedArgument = dyn_cast<NamedExpression>(argument);
        if (!namedArgument || !namedArgument->name() || !namedArgument->name()->label()) {
            continue;
        }
        const QString name = namedArgument->name()->label()->name().toString();
        // Every named sheet argument except context and builder becomes an option, kept as
        // written; positional arguments are dropped.
        if (name != u"context" && name != u"builder") {
            options.emplace_back(name, written(namedArgument->expression()));
        }
    }
    return ActionStep{.kind = StepKind::bottomSheet,
                      .page = *page,
                      .code = joinedSources(argumentsOf(componentArguments)),
                      .rebuild = rebuild,
                      .flutterFlow = flutterFlow,
                      .extra = extra,
                      .options = std::move(options)};
}

// `Navigator.pop(context)`, `Navigator.push(context, MaterialPageRoute(builder: (_) => P()))`
// and the same on `Navigator.of(context)`.
std::optional<ActionStep> navigatorShape(QStringView method,
                                         const std::vector<const Expression *> &arguments)
{
    std::vector<const Expression *> positional;
    for (const Expression *argument : arguments) {
        // Named arguments are ignored when counting, so only positional ones decide the shape.
        if (!isa<NamedExpression>(argument)) {
            positional.push_back(argument);
        }
    }
    if (method == u"pop") {
        // pop with a result, Navigator.pop(context, value), is refused; only plain pop is a back
        // step.
        if (positional.size() > 1) {
            return std::nullopt;
        }
        return ActionStep{.kind = StepKind::back, .flutterFlow = false};
    }
    if ((method != u"push" && method != u"pushReplacement") || positional.empty()) {
        return std::nullopt;
    }
    // The route is the last positional argument, after the context.
    const Expression *route = positional.back();
    if (S::typeOf(route) != u"MaterialPageRoute" || !S::argsOf(route)) {
        return std::nullopt;
    }
    const auto *builder = dyn_cast<FunctionExpression>(S::named(S::argsOf(route), u"builder"));
    const auto *arrow = builder ? dyn_cast<ExpressionFunctionBody>(builder->body()) : nullptr;
    const Expression *page = arrow ? arrow->expression() : nullptr;
    const std::optional<QString> type = S::typeOf(page);
    const ArgumentList *pageArguments = S::argsOf(page);
    // Only a page built with no arguments by an arrow builder is recognised, since the step keeps
    // just the page type.
    if (!type || !pageArguments || !pageArguments->arguments().empty()) {
        return std::nullopt;
    }
    return ActionStep{.kind = StepKind::navigate,
                      .page = *type,
                      .replace = method == u"pushReplacement",
                      .flutterFlow = false};
}

// `showDialog(..., builder: (context) => AlertDialog(title: Text('t'), content: Text('m')))`.
std::optional<ActionStep> dialogShape(const MethodInvocation &invocation)
{
    const auto *builder =
        dyn_cast<FunctionExpression>(S::named(invocation.argumentList(), u"builder"));
    // Only an arrow builder counts here, unlike bottom sheets; the dialog's other arguments are
    // not read.
    const auto *arrow = builder ? dyn_cast<ExpressionFunctionBody>(builder->body()) : nullptr;
    const Expression *dialog = arrow ? arrow->expression() : nullptr;
    if (S::typeOf(dialog) != u"AlertDialog" || !S::argsOf(dialog)) {
        return std::nullopt;
    }
    const std::optional<QString> title = S::textWidget(S::named(S::argsOf(dialog), u"title"));
    const std::optional<QString> content = S::textWidget(S::named(S::argsOf(dialog), u"content"));
    if (!title || !content) {
        return std::nullopt;
    }
    return ActionStep{.kind = StepKind::dialog, .text = *content, .title = *title};
}

std::optional<ActionStep> recogniseExpression(const Expression *expression)
{
    const auto *awaitExpression = dyn_cast<AwaitExpression>(expression);
    const bool awaited = awaitExpression != nullptr;
    // One await is taken off the outside; awaited tells later shapes that require one whether it
    // was there.
    const Expression *x = awaited ? awaitExpression->expression() : expression;

    // 1. Assignments: a stored Supabase result or custom action result, or a state
    // assignment; nothing else.
    if (const auto *assignment = dyn_cast<AssignmentExpression>(x)) {
        // Compound assignments such as += are refused outright instead of trying other shapes.
        if (operatorText(assignment, assignment->operator_()) != u"=") {
            return std::nullopt;
        }
        // Supabase is tried before custom actions, and the left side is kept as the variable that
        // receives the result.
        if (const auto *query = dyn_cast<AwaitExpression>(assignment->rightHandSide())) {
            if (auto step = recogniseSupabase(query->expression())) {
                step->value = S::source(assignment->leftHandSide());
                return step;
            }
        }
        if (auto step = customActionResult(*assignment)) {
            return step;
        }
        // The last assignment shape, whose result is final: an assignment never reaches the call
        // shapes below.
        return stateAssignment(*assignment);
    }

    // 2. An awaited Supabase query whose result is not kept.
    if (awaited) {
        if (auto step = recogniseSupabase(x)) {
            return step;
        }
    }
    // 3. Everything else is a method invocation.
    const auto *invocation = dyn_cast<MethodInvocation>(x);
    if (!invocation || !invocation->methodName()) {
        return std::nullopt;
    }
    const Expression *target = invocation->target();
    // A cascade has an operator but no target; it also counts as targeted, so ..setState(() {}) is
    // not taken as a redraw.
    const bool hasTarget = target || invocation->operator_();
    const QStringView method = S::methodName(invocation);
    const std::vector<const Expression *> arguments = argumentsOf(invocation->argumentList());

    // 4-6. Redraws.
    if (!hasTarget && S::isEmptyCallback(invocation, u"safeSetState")) {
        return ActionStep{.kind = StepKind::rebuild, .flutterFlow = true};
    }
    if (!hasTarget && S::isEmptyCallback(invocation, u"setState")) {
        return ActionStep{.kind = StepKind::rebuild, .flutterFlow = false};
    }
    if (target && S::source(target) == u"_model" && S::isEmptyCallback(invocation, u"updatePage")) {
        return ActionStep{
            .kind = StepKind::rebuild, .flutterFlow = true, .rebuildCall = u"updatePage"_s};
    }
    // 7. Cancelling a timer.
    if (method == u"cancel" && arguments.empty() && target) {
        const QString timer = S::source(target);
        // Any target whose text ends in "timer", in any case, counts; for example,
        // _model.searchTimer.cancel() gives field "_model.searchTimer".
        if (timer.toLower().endsWith(u"timer")) {
            return ActionStep{.kind = StepKind::cancelTimer, .field = timer};
        }
    }
    // 8. Waiting.
    if (awaited && method == u"delayed" && isIdentifier(target, u"Future") &&
        arguments.size() == 1) {
        if (auto step = waitShape(arguments[0])) {
            return step;
        }
    }
    // 9-10. Closing the keyboard.
    if (method == u"unfocus" && arguments.empty()) {
        // Either FocusScope.of(...).unfocus() or any call whose text begins with
        // FocusManager.instance.primaryFocus, which covers primaryFocus?.unfocus().
        if (isCallOn(target, u"FocusScope", u"of") ||
            S::source(x).startsWith(u"FocusManager.instance.primaryFocus")) {
            return ActionStep{.kind = StepKind::unfocus};
        }
    }
    // 11. FlutterFlow's back.
    if (method == u"safePop" && arguments.empty() && isIdentifier(target, u"context")) {
        return ActionStep{.kind = StepKind::back, .flutterFlow = true};
    }
    // 12. A custom action whose result is not kept.
    if (awaited && isIdentifier(target, u"actions")) {
        return ActionStep{.kind = StepKind::customAction,
                          .code = joinedSources(arguments),
                          .field = method.toString()};
    }
    // 13. FlutterFlow's named routes.
    if (isIdentifier(target, u"context") && (method == u"pushNamed" || method == u"goNamed") &&
        !arguments.empty() && !isa<NamedExpression>(arguments[0])) {
        // The first argument must be Page.routeName; any other first argument ends the search with
        // nothing, without trying later shapes.
        const auto *route = dyn_cast<PrefixedIdentifier>(arguments[0]);
        if (!route || !route->identifier() || route->identifier()->name() != u"routeName" ||
            !route->prefix()) {
            return std::nullopt;
        }
        // goNamed counts as replacing the page; the arguments after the route are kept in extra as
        // written.
        return ActionStep{.kind = StepKind::navigate,
                          .page = route->prefix()->name().toString(),
                          .replace = method == u"goNamed",
                          .flutterFlow = true,
                          .extra = joinedSources(arguments, 1)};
    }
    // 14. Bottom sheets.
    if (auto step = bottomSheetShape(*invocation)) {
        return step;
    }
    // 15. Navigator.
    if (isIdentifier(target, u"Navigator") || isCallOn(target, u"Navigator", u"of")) {
        // The result is returned even when empty, so a Navigator call never reaches the later
        // shapes.
        return navigatorShape(method, arguments);
    }
    // 16. Snack bars.
    if (method == u"showSnackBar" && arguments.size() == 1) {
        // The receiver of showSnackBar is not checked; the bar must be a SnackBar whose only
        // argument is content holding a text widget.
        const ArgumentList *bar = S::argsOf(arguments[0]);
        if (S::typeOf(arguments[0]) == u"SnackBar" && bar && bar->arguments().size() == 1) {
            if (auto text = S::textWidget(S::named(bar, u"content"))) {
                return ActionStep{.kind = StepKind::snackbar, .text = *text};
            }
        }
        return std::nullopt;
    }
    // 17. Dialogs.
    if (!hasTarget && method == u"showDialog") {
        // A bare showDialog call is decided by dialogShape alone.
        return dialogShape(*invocation);
    }
    // 18. URLs.
    if (!hasTarget && method == u"launchUrl" && arguments.size() == 1) {
        const auto *parse = dyn_cast<MethodInvocation>(arguments[0]);
        // Only launchUrl(Uri.parse(...)) whose first parse argument is a string that stringArg
        // reads gives a step; anything else ends the search with nothing.
        if (parse && isCallOn(parse, u"Uri", u"parse") && parse->argumentList() &&
            !parse->argumentList()->arguments().empty()) {
            if (auto url = S::stringArg(parse->argumentList()->arguments()[0])) {
                return ActionStep{.kind = StepKind::openUrl, .text = *url};
            }
        }
        return std::nullopt;
    }
    // 19. Printing.
    if (!hasTarget && (method == u"debugPrint" || method == u"print") && arguments.size() == 1) {
        // A print of anything that stringArg does not read is not a step.
        if (auto text = S::stringArg(arguments[0])) {
            return ActionStep{.kind = StepKind::print, .text = *text};
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<ActionStep> StatementReader::recognise(const Statement *statement)
{
    // Only expression statements are recognised; declarations, ifs and loops give nothing.
    const auto *expressionStatement = dyn_cast<ExpressionStatement>(statement);
    if (!expressionStatement || !expressionStatement->expression()) {
        return std::nullopt;
    }
    return recogniseExpression(expressionStatement->expression());
}

bool StatementReader::isRebuildStatement(const Statement *statement)
{
    const auto *expressionStatement = dyn_cast<ExpressionStatement>(statement);
    const auto *invocation = expressionStatement
                                 ? dyn_cast<MethodInvocation>(expressionStatement->expression())
                                 : nullptr;
    if (!invocation) {
        return false;
    }
    const Expression *target = invocation->target();
    // Bare setState or safeSetState with an empty callback; unlike recognise, the app-state update
    // below also counts as a redraw here.
    if (!target && !invocation->operator_()) {
        return S::isEmptyCallback(invocation, u"safeSetState") ||
               S::isEmptyCallback(invocation, u"setState");
    }
    const auto *owner = dyn_cast<MethodInvocation>(target);
    // FFAppState().update(() {}) and AppState().update(() {}) count as redraws.
    if (owner && (S::methodName(owner) == u"FFAppState" || S::methodName(owner) == u"AppState")) {
        return S::isEmptyCallback(invocation, u"update");
    }
    return target && S::source(target) == u"_model" &&
           S::isEmptyCallback(invocation, u"updatePage");
}

ActionStep StatementReader::readStatement(const QString &text)
{
    // The text is parsed as a function body; malformed text, or text with anything but exactly one
    // statement, becomes a custom step.
    const Snippet snippet = Snippet::functionBody(text);
    const Block *block = snippet.isWellFormed() ? snippet.block() : nullptr;
    if (block && block->statements().size() == 1) {
        if (auto step = recognise(block->statements()[0])) {
            return *step;
        }
    }
    // The custom step keeps the whole text, trimmed, so any unrecognised code survives as written.
    return ActionStep{.kind = StepKind::custom, .code = text.trimmed()};
}

} // namespace pavlune::core
