/*
 * Finds and rewrites a page's on-load action, which is a post-frame callback registered in the
 * initState of the page's State class. parse records three nodes of the parsed tree: the last
 * class extending State of the page, that class's last method named initState, and the first
 * registration statement in its block body. callback, withClosure, set and remove work from those
 * nodes and from the kept source, and each returns new text without changing the load.
 * withoutState gives a load with no State class, so withClosure throws PageWithoutStateError on
 * it.
 */
#include "core/actions/page_load.h"

#include "core/actions/flow_text.h"
#include "core/edits/source_edit.h"
#include "core/edits/text_layout.h"
#include "core/edits/widget_ops.h"
#include "core/model/expression_reader.h"
#include "core/model/tesk_expr.h"
#include "dart/ast.h"
#include "dart/parser.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

using namespace pavlune::dart;

constexpr QStringView kMarker = u"// On page load action.";

// Only an unprefixed "State" whose first type argument's source equals pageClass counts, so
// "State<HomePage>" matches "HomePage" while a prefixed superclass does not.
bool extendsStateOf(const ClassDeclaration &declaration, const QString &pageClass)
{
    const ExtendsClause *extends = declaration.extendsClause();
    const NamedType *superclass = extends ? extends->superclass() : nullptr;
    if (!superclass || superclass->importPrefix() ||
        superclass->lexeme(superclass->name()) != u"State" || !superclass->typeArguments() ||
        superclass->typeArguments()->arguments().empty()) {
        return false;
    }
    const auto *argument = dyn_cast<NamedType>(superclass->typeArguments()->arguments()[0]);
    return argument && argument->source() == pageClass;
}

// Only a direct expression statement counts, and its target's text must be exactly one of the two
// bindings, so a binding held in a variable is not found.
const ExpressionStatement *registrationIn(const Statement *statement)
{
    const auto *expression = dyn_cast<ExpressionStatement>(statement);
    const auto *call = expression ? dyn_cast<MethodInvocation>(expression->expression()) : nullptr;
    if (!call || !call->methodName() || call->methodName()->name() != u"addPostFrameCallback" ||
        !call->target()) {
        return nullptr;
    }
    const QStringView target = call->target()->source();
    return target == u"SchedulerBinding.instance" || target == u"WidgetsBinding.instance"
               ? expression
               : nullptr;
}

// Null for a null statement, for a non-call, and for a call without arguments.
const Expression *firstArgument(const ExpressionStatement *statement)
{
    const auto *call = statement ? dyn_cast<MethodInvocation>(statement->expression()) : nullptr;
    const ArgumentList *arguments = call ? call->argumentList() : nullptr;
    return arguments && !arguments->arguments().empty() ? arguments->arguments()[0] : nullptr;
}

bool isBlankOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

PageWithoutStateError::PageWithoutStateError() : std::logic_error("Página sem State") {}

PageLoad PageLoad::withoutState(const QString &source)
{
    PageLoad load;
    load.m_source = source;
    return load;
}

PageLoad PageLoad::parse(const QString &source, const QString &pageClass)
{
    PageLoad load;
    load.m_source = source;
    load.m_tree = parseCompilationUnit(source);
    const CompilationUnit *unit = load.m_tree->unit();
    // With no unit the load has no State class, so it behaves like withoutState.
    if (!unit) {
        return load;
    }
    for (const CompilationUnitMember *member : unit->declarations()) {
        const auto *declaration = dyn_cast<ClassDeclaration>(member);
        if (declaration && extendsStateOf(*declaration, pageClass)) {
            load.m_stateClass = declaration;
        }
    }
    if (!load.m_stateClass) {
        return load;
    }
    for (const ClassMember *member : load.m_stateClass->members()) {
        const auto *method = dyn_cast<MethodDeclaration>(member);
        if (method && method->lexeme(method->name()) == u"initState") {
            load.m_initState = method;
        }
    }
    // An arrow-bodied initState is not searched, so m_call stays null and withClosure turns the
    // arrow into a block.
    const auto *body =
        load.m_initState ? dyn_cast<BlockFunctionBody>(load.m_initState->body()) : nullptr;
    if (body && body->block()) {
        for (const Statement *statement : body->block()->statements()) {
            if (const ExpressionStatement *call = registrationIn(statement)) {
                load.m_call = call;
                break;
            }
        }
    }
    return load;
}

std::shared_ptr<const ExprFunction> PageLoad::callback() const
{
    const auto *function = dyn_cast<FunctionExpression>(firstArgument(m_call));
    // Only a closure literal as the first argument yields a callback; a tear-off such as "_onLoad"
    // gives null.
    if (!function) {
        return nullptr;
    }
    // Read in the file, so that the callback knows the line it stands on.
    const ExprPtr model = exprFromAst(*function, m_source);
    return model && model->is<ExprFunction>() ? std::static_pointer_cast<const ExprFunction>(model)
                                              : nullptr;
}

QString PageLoad::set(const QString &closure, const std::optional<AppStateLink> &appState) const
{
    const QString text = withClosure(closure);
    // A closure that leaves the text unchanged gets no app-state wiring.
    if (!appState || text == m_source) {
        return text;
    }
    return wireAppStateUse(text, *appState);
}

QString PageLoad::withClosure(const QString &closure) const
{
    if (!m_stateClass) {
        // Thrown before any text is built.
        throw PageWithoutStateError();
    }
    const TextLayout layout(m_source);
    const QString &nl = layout.lineEnding();
    if (m_call) {
        // The closure shifted to the call's own indentation, used only when the registration has
        // no argument.
        const QString text = FlowText::withLineEnding(
            FlowText::shifted(closure, layout.indentAt(m_call->offset())), nl);
        if (const Expression *argument = firstArgument(m_call)) {
            // The closure takes the place of the argument. Its later lines stand against the
            // line where the argument's block body closes (a closure is read against that
            // line), or else against the line it starts on.
            const auto *function = dyn_cast<FunctionExpression>(argument);
            // For "addPostFrameCallback((_) {…\n    });" the anchor is the closing brace at end -
            // 1, so that line's indent governs the later lines. An arrow argument anchors at its
            // start instead.
            const qsizetype anchor = function && dyn_cast<BlockFunctionBody>(function->body())
                                         ? argument->end() - 1
                                         : argument->offset();
            return applyEdits(
                       m_source,
                       {SourceEdit(argument->offset(), argument->length(),
                                   FlowText::withLineEnding(
                                       FlowText::shifted(closure, layout.indentAt(anchor)), nl))})
                .text;
        }
        // A registration without arguments gets the closure as its argument.
        const auto *call = dyn_cast<MethodInvocation>(m_call->expression());
        // Never null here, because registrationIn only returns statements whose expression is a
        // MethodInvocation.
        const ArgumentList *arguments = call->argumentList();
        if (arguments && arguments->leftParenthesis()) {
            // The closure goes directly after the opening parenthesis.
            return applyEdits(m_source, {SourceEdit(arguments->leftParenthesis()->end(), 0, text)})
                .text;
        }
    }
    // The new registration starts with a line ending, then puts the marker and the call at four
    // blanks on lines of their own.
    const QString registration =
        nl + u"    "_s + kMarker + nl + u"    SchedulerBinding.instance.addPostFrameCallback("_s +
        FlowText::withLineEnding(FlowText::shifted(closure, u"    "), nl) + u");"_s;
    SourceEdit edit;
    const auto *block = m_initState ? dyn_cast<BlockFunctionBody>(m_initState->body()) : nullptr;
    const auto *arrow =
        m_initState ? dyn_cast<ExpressionFunctionBody>(m_initState->body()) : nullptr;
    if (block && block->block() && block->block()->rightBracket()) {
        // Inserted before initState's closing brace; the trailing line ending and two blanks keep
        // that brace on its own line at class-member depth.
        edit = SourceEdit(block->block()->rightBracket()->offset, 0, registration + nl + u"  "_s);
    } else if (arrow && arrow->expression()) {
        // An arrow body becomes a block that keeps its expression as the first statement.
        edit = SourceEdit(arrow->offset(), arrow->length(),
                          u"{"_s + nl + u"    "_s + arrow->expression()->source() + u";"_s +
                              registration + nl + u"  }"_s);
    } else if (!m_initState && m_stateClass->leftBracket()) {
        // Without an initState, one is added right after the class's opening brace, calling
        // super.initState() before the registration.
        edit = SourceEdit(m_stateClass->leftBracket()->end(), 0,
                          nl + u"  @override"_s + nl + u"  void initState() {"_s + nl +
                              u"    super.initState();"_s + registration + nl + u"  }"_s + nl);
    } else {
        // An initState without a body of either kind cannot take a statement.
        return m_source;
    }
    // Only new registrations reach this point and they name SchedulerBinding, so its import is
    // ensured; replacing an existing argument returned earlier without it.
    return ensureImport(applyEdits(m_source, {edit}).text, u"package:flutter/scheduler.dart"_s);
}

// Removes whole lines: blanks before the statement, the statement, and its line ending, plus a
// marker-only line directly above. For "    // On page load action.\n    SchedulerBinding…;\n",
// both lines go.
QString PageLoad::remove() const
{
    if (!m_call) {
        return m_source;
    }
    const QString &text = m_source;
    int start = m_call->offset();
    // The marker comment right above the statement goes with it.
    int lineStart = start;
    while (lineStart > 0 && isBlankOrTab(text[lineStart - 1])) {
        --lineStart;
    }
    if (lineStart > 0 && text[lineStart - 1] == u'\n') {
        int previousEnd = lineStart - 1;
        // A CRLF ending is stepped over as a unit, so the marker line is read without its "\r".
        if (previousEnd > 0 && text[previousEnd - 1] == u'\r') {
            --previousEnd;
        }
        int previousStart = previousEnd;
        while (previousStart > 0 && text[previousStart - 1] != u'\n') {
            --previousStart;
        }
        const QString previous = text.mid(previousStart, previousEnd - previousStart);
        if (previous.trimmed() == kMarker) {
            int commentStart = previousStart;
            while (commentStart < previousEnd && isBlankOrTab(text[commentStart])) {
                ++commentStart;
            }
            bool onlyBlanks = true;
            for (int i = commentStart + static_cast<int>(kMarker.size()); i < previousEnd; ++i) {
                onlyBlanks = onlyBlanks && isBlankOrTab(text[i]);
            }
            // Text after the marker must be blanks only, so a marker followed by more words on its
            // line is kept.
            if (onlyBlanks && text.mid(commentStart, kMarker.size()) == kMarker) {
                start = previousStart;
            }
        }
    }
    while (start > 0 && isBlankOrTab(text[start - 1])) {
        --start;
    }
    int end = m_call->end();
    // Only the line ending right after the semicolon is taken; a comment after the statement on
    // the same line stays.
    if (end < text.size() && text[end] == u'\r') {
        ++end;
    }
    if (end < text.size() && text[end] == u'\n') {
        ++end;
    }
    return applyEdits(text, {SourceEdit(start, end - start, QString())}).text;
}

} // namespace pavlune::core
