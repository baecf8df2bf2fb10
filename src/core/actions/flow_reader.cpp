#include "core/actions/flow_reader.h"

#include "core/actions/action_shapes.h"
#include "core/actions/flow_text.h"
#include "core/actions/statement_reader.h"
#include "core/model/tesk_expr.h"
#include "dart/ast.h"
#include "dart/depth_guard.h"
#include "dart/snippet.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

using namespace pavlune::dart;
using S = ActionShapes;

constexpr QStringView kShouldSetState = u"_shouldSetState";

std::vector<const Statement *> statementsOf(const Statement *statement)
{
    std::vector<const Statement *> out;
    if (const auto *block = dyn_cast<Block>(statement)) {
        for (const Statement *inner : block->statements()) {
            out.push_back(inner);
        }
    } else if (statement) {
        out.push_back(statement);
    }
    return out;
}

enum class Protocol { none, declaration, assignment, guard };

// Which statement of the redraw protocol `statement` is, if any.
Protocol protocolOf(const Statement *statement)
{
    if (const auto *declaration = dyn_cast<VariableDeclarationStatement>(statement)) {
        const VariableDeclarationList *list = declaration->variables();
        if (list && list->variables().size() == 1 &&
            list->lexeme(list->variables()[0]->name()) == kShouldSetState) {
            return Protocol::declaration;
        }
        return Protocol::none;
    }
    if (const auto *expression = dyn_cast<ExpressionStatement>(statement)) {
        const auto *assignment = dyn_cast<AssignmentExpression>(expression->expression());
        return assignment && S::source(assignment->leftHandSide()) == kShouldSetState
                   ? Protocol::assignment
                   : Protocol::none;
    }
    const auto *branch = dyn_cast<IfStatement>(statement);
    if (!branch || branch->elseStatement() || branch->caseClause() ||
        S::source(branch->expression()) != kShouldSetState) {
        return Protocol::none;
    }
    const std::vector<const Statement *> inner = statementsOf(branch->thenStatement());
    return inner.size() == 1 && StatementReader::isRebuildStatement(inner[0]) ? Protocol::guard
                                                                              : Protocol::none;
}

// The redraw call of a redraw statement: "update", "safe", "set" or "updatePage".
std::optional<QString> rebuildKind(const Statement *statement)
{
    if (!StatementReader::isRebuildStatement(statement)) {
        return std::nullopt;
    }
    const QString text = S::source(statement);
    if (text.startsWith(u"FFAppState()"_s) || text.startsWith(u"AppState()"_s)) {
        return u"update"_s;
    }
    if (text.startsWith(u"safeSetState"_s)) {
        return u"safe"_s;
    }
    if (text.startsWith(u"setState"_s)) {
        return u"set"_s;
    }
    if (text.startsWith(u"_model.updatePage"_s)) {
        return u"updatePage"_s;
    }
    return std::nullopt;
}

// The period of `Duration(milliseconds: x)`, with or without `const` or `new`.
std::optional<QString> periodOf(const Expression *duration)
{
    const ArgumentList *arguments = nullptr;
    if (const auto *creation = dyn_cast<InstanceCreationExpression>(duration)) {
        arguments = creation->argumentList();
    } else if (const auto *call = dyn_cast<MethodInvocation>(duration)) {
        if (!call->target() && !call->operator_() && call->methodName() &&
            call->methodName()->name() == u"Duration") {
            arguments = call->argumentList();
        }
    }
    if (!arguments || arguments->arguments().size() != 1) {
        return std::nullopt;
    }
    const auto *named = dyn_cast<NamedExpression>(arguments->arguments()[0]);
    if (!named || !named->name() || !named->name()->label() ||
        named->name()->label()->name() != u"milliseconds" || !named->expression()) {
        return std::nullopt;
    }
    return named->expression()->source().toString();
}

const Block *blockOfCallback(const Expression *callback)
{
    const auto *function = dyn_cast<FunctionExpression>(callback);
    const auto *body = function ? dyn_cast<BlockFunctionBody>(function->body()) : nullptr;
    return body ? body->block() : nullptr;
}

// One reading of one callback. The protocol flag is the reading's own.
class Reading
{
public:
    bool sawShouldSetState() const { return m_sawShouldSetState; }

    FlowNodes statements(const std::vector<const Statement *> &statements)
    {
        // Blocks nested past the limit are not read into steps: each statement there is kept
        // as written, in a custom step, as any other statement that no step kind knows.
        const DepthGuard guard(m_depth);
        const bool readBlocks = !guard.tooDeep();
        FlowNodes nodes;
        QStringList pending;
        const auto flushCustom = [&] {
            if (!pending.isEmpty()) {
                nodes.push_back(
                    makeAction(ActionStep{.kind = StepKind::custom, .code = pending.join(u'\n')}));
                pending.clear();
            }
        };
        std::size_t i = 0;
        while (true) {
            bool guarded = false;
            for (; i < statements.size(); ++i) {
                const Protocol protocol = protocolOf(statements[i]);
                if (protocol == Protocol::none) {
                    break;
                }
                m_sawShouldSetState = true;
                if (protocol == Protocol::guard) {
                    guarded = true;
                } else if (protocol == Protocol::assignment) {
                    flushCustom();
                    if (!nodes.empty()) {
                        if (auto *action = nodes.back()->as<FlowAction>()) {
                            action->marksShouldSetState = true;
                        }
                    }
                }
            }
            if (i == statements.size()) {
                break;
            }
            const Statement *statement = statements[i++];
            if (!readBlocks) {
                readOther(statement, nodes, pending, flushCustom);
                continue;
            }
            if (auto periodic = this->periodic(statement)) {
                flushCustom();
                nodes.push_back(std::move(periodic));
                continue;
            }
            if (const auto *branch = dyn_cast<IfStatement>(statement);
                branch && !branch->caseClause()) {
                flushCustom();
                auto condition = std::make_shared<FlowCondition>(
                    branch->expression()
                        ? FlowText::dedented(branch->expression()->source().toString(),
                                             indentWidth(statement))
                        : QString());
                condition->thenNodes = this->statements(statementsOf(branch->thenStatement()));
                if (branch->elseStatement()) {
                    condition->elseNodes = this->statements(statementsOf(branch->elseStatement()));
                }
                nodes.push_back(std::move(condition));
                continue;
            }
            if (const auto *exit = dyn_cast<ReturnStatement>(statement);
                exit && !exit->expression()) {
                flushCustom();
                auto stop = std::make_shared<FlowStop>();
                if (m_sawShouldSetState) {
                    stop->rebuildBeforeReturn = guarded;
                }
                nodes.push_back(std::move(stop));
                continue;
            }
            readOther(statement, nodes, pending, flushCustom);
        }
        flushCustom();
        return nodes;
    }

private:
    template <class Flush>
    void readOther(const Statement *statement, FlowNodes &nodes, QStringList &pending,
                   const Flush &flushCustom)
    {
        FlowAction *last = nodes.empty() ? nullptr : nodes.back()->as<FlowAction>();
        FlowAction *open = last &&
                                   (last->step.kind == StepKind::appState ||
                                    last->step.kind == StepKind::pageState) &&
                                   !last->step.rebuild
                               ? last
                               : nullptr;
        if (pending.isEmpty() && open) {
            if (const auto kind = rebuildKind(statement);
                kind && (*kind != u"update" || open->step.kind == StepKind::appState)) {
                open->step = open->step.copyWith({.rebuild = true, .rebuildCall = *kind});
                return;
            }
        }
        const std::optional<ActionStep> step = StatementReader::recognise(statement);
        if (pending.isEmpty() && open && step && step->kind == open->step.kind &&
            step->stateClass == open->step.stateClass) {
            std::vector<StateUpdate> updates = open->step.allUpdates();
            for (StateUpdate &update : step->allUpdates()) {
                updates.push_back(std::move(update));
            }
            open->step = open->step.copyWith({.updates = std::move(updates)});
            return;
        }
        if (step && step->kind == StepKind::unfocus && pending.isEmpty() && last &&
            last->step.kind == StepKind::unfocus) {
            return;
        }
        if (!step) {
            pending.append(statementText(statement));
            return;
        }
        flushCustom();
        nodes.push_back(makeAction(*step));
    }

    // The statement as written, its continuation lines made free of the indentation of the
    // line it starts on.
    static QString statementText(const Statement *statement)
    {
        return FlowText::dedented(statement->source().toString(), indentWidth(statement));
    }

    // The width of the blanks and tabs that start the line where `statement` starts.
    static int indentWidth(const Statement *statement)
    {
        const QStringView text = statement->tree().text();
        qsizetype lineStart = statement->offset();
        while (lineStart > 0 && text[lineStart - 1] != u'\n') {
            --lineStart;
        }
        int width = 0;
        while (lineStart + width < statement->offset() &&
               (text[lineStart + width] == u' ' || text[lineStart + width] == u'\t')) {
            ++width;
        }
        return width;
    }

    FlowNodePtr periodic(const Statement *statement)
    {
        const auto *expressionStatement = dyn_cast<ExpressionStatement>(statement);
        if (!expressionStatement) {
            return nullptr;
        }
        const Expression *examined = expressionStatement->expression();
        QString name;
        if (const auto *assignment = dyn_cast<AssignmentExpression>(examined)) {
            if (assignment->lexeme(assignment->operator_()) != u"=") {
                return nullptr;
            }
            name = assignment->leftHandSide()->source().toString();
            examined = assignment->rightHandSide();
        }
        const auto *call = dyn_cast<MethodInvocation>(examined);
        if (!call || !call->methodName() || call->methodName()->name() != u"periodic" ||
            !call->target() || !call->argumentList()) {
            return nullptr;
        }
        const QString target = S::source(call->target());
        const ArgumentList *arguments = call->argumentList();
        if (target == u"InstantTimer") {
            const std::optional<QString> period = periodOf(S::named(arguments, u"duration"));
            const Block *body = blockOfCallback(S::named(arguments, u"callback"));
            if (!period || !body) {
                return nullptr;
            }
            const Expression *start = S::named(arguments, u"startImmediately");
            const bool startImmediately = start && start->source() == u"true";
            return std::make_shared<FlowPeriodic>(*period, startImmediately, name, true,
                                                  statements(statementsOf(body)));
        }
        if (target == u"Timer" && arguments->arguments().size() == 2 &&
            !isa<NamedExpression>(arguments->arguments()[0])) {
            const std::optional<QString> period = periodOf(arguments->arguments()[0]);
            const Block *body = blockOfCallback(arguments->arguments()[1]);
            if (!period || !body) {
                return nullptr;
            }
            return std::make_shared<FlowPeriodic>(*period, false, name, false,
                                                  statements(statementsOf(body)));
        }
        return nullptr;
    }

    bool m_sawShouldSetState = false;
    WalkDepth m_depth;
};

} // namespace

ActionFlow FlowReader::parseFlow(const ExprFunction *fn)
{
    ActionFlow flow;
    if (!fn) {
        return flow;
    }
    flow.isAsync = fn->isAsync();
    flow.params = fn->params();
    const QString statementText = fn->isBlock() ? fn->body() : fn->body() + u';';
    const Snippet snippet = Snippet::functionBody(statementText);
    if (snippet.hasErrors() || !snippet.isWellFormed() || !snippet.block()) {
        // Kept whole; its later lines lose the indentation of its first line, so that it
        // is written back at any depth as it was.
        const QString &body = fn->body();
        qsizetype first = 0;
        while (first < body.size() && body[first].isSpace()) {
            ++first;
        }
        const auto width = static_cast<int>(first - (body.lastIndexOf(u'\n', first) + 1));
        flow.nodes.push_back(makeAction(ActionStep{
            .kind = StepKind::custom, .code = FlowText::dedented(body.trimmed(), width)}));
        return flow;
    }
    Reading reading;
    std::vector<const Statement *> statements;
    for (const Statement *statement : snippet.block()->statements()) {
        statements.push_back(statement);
    }
    flow.nodes = reading.statements(statements);
    flow.usesShouldSetState = reading.sawShouldSetState();
    if (flow.usesShouldSetState) {
        flow.trailingRebuild = !statements.empty() && isa<IfStatement>(statements.back()) &&
                               protocolOf(statements.back()) == Protocol::guard;
    }
    return flow;
}

} // namespace pavlune::core
