#include "core/actions/flow_reader.h"

#include "core/actions/action_shapes.h"
#include "core/actions/flow_text.h"
#include "core/actions/statement_reader.h"
#include "core/model/tesk_expr.h"
#include "dart/ast.h"
#include "dart/depth_guard.h"
#include "dart/snippet.h"

#include <QStringList>

#include <map>
#include <unordered_map>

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

// A stretch of the wrapped text whose statements make one list of blocks.
struct Region
{
    qsizetype from = 0;
    qsizetype to = 0;
};

// Where one statement stands in the wrapped text, with the lines around it that belong to it.
struct Piece
{
    // The blank and comment lines before it, free of its indentation.
    QString leading;
    // Where its text starts (its first token, or a comment on its line before it) and ends.
    qsizetype from = 0;
    qsizetype end = 0;
    // The indentation of the line it starts on.
    int width = 0;
    // Blanks and comments after it on its last line.
    QString trailing;
    // Where the next statement's lines start.
    qsizetype next = 0;
    // Whether it starts its line, and then by how many columns it stands deeper than the first
    // statement of its block.
    bool ownLine = false;
    int shift = 0;
};

// One reading of one callback. The protocol flag is the reading's own.
class Reading
{
public:
    explicit Reading(const SyntaxTree &tree) : m_text(tree.text())
    {
        for (const Comment &comment : tree.scan().comments) {
            m_comments.emplace(comment.offset, comment.offset + comment.length);
        }
    }

    bool sawShouldSetState() const { return m_sawShouldSetState; }
    /// The top-level block after which the callback declared the redraw flag; null when it
    /// did so first.
    const FlowNode *declaredAfter() const { return m_declaredAfter; }
    /// The first guarded redraw met, as written; empty when there was none.
    const QString &guard() const { return m_guard; }
    /// The blank and comment lines before the redraw protocol's statements that end the
    /// callback (the first lines of its trailing text).
    const QString &endCarried() const { return m_endCarried; }

    // The statements of `region` as blocks; the comment lines after the last one go to
    // `trailing`.
    FlowNodes statements(const std::vector<const Statement *> &statements, Region region,
                         QString &trailing)
    {
        // Blocks nested past the limit are not read into steps: each statement there is kept
        // as written, in a custom step, as any other statement that no step kind knows.
        const DepthGuard guard(m_depth);
        const bool readBlocks = !guard.tooDeep();
        FlowNodes nodes;
        Pending pending;
        QString carried;
        // The indentation of the block's first statement that starts its line.
        std::optional<int> base;
        const auto flushCustom = [&] {
            if (pending.active) {
                const QString text = slice(pending.from, pending.end, pending.width);
                auto node = makeAction(ActionStep{.kind = StepKind::custom, .code = text});
                node->source =
                    BlockSource{pending.leading,
                                text,
                                pending.trailing,
                                pending.shift,
                                m_text.mid(pending.from, pending.end - pending.from).toString(),
                                pending.width};
                nodes.push_back(std::move(node));
                pending = Pending();
            }
        };
        qsizetype cursor = region.from;
        if (const qsizetype end = lineEndAfter(cursor);
            end >= 0 && end < region.to && isBlank(cursor, end)) {
            cursor = end + 1;
        }
        std::size_t i = 0;
        while (true) {
            bool guarded = false;
            bool protocolSeen = false;
            for (; i < statements.size(); ++i) {
                const Protocol protocol = protocolOf(statements[i]);
                if (protocol == Protocol::none) {
                    break;
                }
                // Comments before a protocol statement go with the next block.
                const Piece piece = pieceOf(statements[i], cursor, region);
                if (piece.ownLine && !base) {
                    base = piece.width;
                }
                // Blank lines between a step and its redraw mark stay there.
                auto *marked = protocol == Protocol::assignment && !pending.active &&
                                       carried.isEmpty() && !nodes.empty() &&
                                       piece.leading.trimmed().isEmpty()
                                   ? nodes.back()->as<FlowAction>()
                                   : nullptr;
                if (marked && marked->source) {
                    marked->source->markLeading = piece.leading;
                } else {
                    carried += piece.leading;
                }
                cursor = piece.next;
                m_sawShouldSetState = true;
                protocolSeen = true;
                if (protocol == Protocol::declaration && m_depth.depth() == 1) {
                    // Where the callback declares the flag: after the block read last.
                    flushCustom();
                    m_declaredAfter = nodes.empty() ? nullptr : nodes.back().get();
                } else if (protocol == Protocol::guard) {
                    guarded = true;
                    if (m_guard.isEmpty()) {
                        m_guard = slice(piece.from, piece.end, piece.width);
                    }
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
            Piece piece = pieceOf(statement, cursor, region);
            if (piece.ownLine) {
                if (!base) {
                    base = piece.width;
                }
                piece.shift = piece.width - *base;
            }
            const bool gapHasComment = hasComment(cursor, statement->offset());
            cursor = piece.next;
            piece.leading = carried + piece.leading;
            carried.clear();
            if (!readBlocks) {
                readOther(statement, piece, gapHasComment, protocolSeen, nodes, pending,
                          flushCustom);
                continue;
            }
            if (auto periodic = this->periodic(statement)) {
                flushCustom();
                periodic->source = sourceOf(piece);
                nodes.push_back(std::move(periodic));
                continue;
            }
            if (const auto *branch = dyn_cast<IfStatement>(statement);
                branch && !branch->caseClause()) {
                flushCustom();
                auto condition = std::make_shared<FlowCondition>(
                    branch->expression()
                        ? FlowText::dedented(branch->expression()->source().toString(),
                                             indentWidth(statement->offset()))
                        : QString());
                condition->thenNodes =
                    this->statements(statementsOf(branch->thenStatement()),
                                     regionOf(branch->thenStatement()), condition->thenTrailing);
                if (branch->elseStatement()) {
                    condition->elseNodes = this->statements(statementsOf(branch->elseStatement()),
                                                            regionOf(branch->elseStatement()),
                                                            condition->elseTrailing);
                }
                condition->source = sourceOf(piece);
                condition->frame = frameOf(*branch, piece);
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
                stop->source = sourceOf(piece);
                nodes.push_back(std::move(stop));
                continue;
            }
            readOther(statement, piece, gapHasComment, protocolSeen, nodes, pending, flushCustom);
        }
        flushCustom();
        if (m_depth.depth() == 1) {
            m_endCarried = carried;
        }
        QString rest = carried;
        if (cursor < region.to) {
            qsizetype first = cursor;
            while (first < region.to && m_text[first].isSpace()) {
                ++first;
            }
            rest += dedentLines(m_text.mid(cursor, region.to - cursor).toString(),
                                first < region.to ? indentWidth(first) : 0);
        }
        trailing = rest;
        return nodes;
    }

    // The region of the statements of a function's block body, or of the callback's body.
    Region blockRegion(const Block *block, bool isCallbackBody) const
    {
        const qsizetype close = block->end() - 1;
        qsizetype to = lineStart(close);
        if (!isBlank(to, close)) {
            to = close;
        } else if (isCallbackBody && to > 0) {
            // The wrapper closes the body on a line of its own; the body's last line holds
            // only the indentation of the callback's own closing brace.
            const qsizetype last = lineStart(to - 1);
            if (last > block->offset() && isBlank(last, to - 1)) {
                to = last;
            }
        }
        // The wrapper's own line feed follows the brace of the callback's body.
        return {block->offset() + (isCallbackBody ? 2 : 1), to};
    }

private:
    struct Pending
    {
        bool active = false;
        QString leading;
        qsizetype from = 0;
        qsizetype end = 0;
        int width = 0;
        QString trailing;
        int shift = 0;
    };

    // Where a block read from one statement (or a run of them) stands.
    struct Span
    {
        qsizetype from = 0;
        qsizetype end = 0;
        int width = 0;
    };

    Region regionOf(const Statement *statement) const
    {
        if (const auto *block = dyn_cast<Block>(statement)) {
            return blockRegion(block, false);
        }
        return statement ? Region{statement->offset(), statement->end()} : Region{};
    }

    template <class Flush>
    void readOther(const Statement *statement, const Piece &piece, bool gapHasComment,
                   bool protocolBefore, FlowNodes &nodes, Pending &pending,
                   const Flush &flushCustom)
    {
        const bool cannotJoin = gapHasComment || protocolBefore;
        // A statement with a comment inside stays as written: a step made of it anew would
        // lose the comment.
        const bool commented = hasComment(statement->offset(), statement->end());
        FlowAction *last = nodes.empty() ? nullptr : nodes.back()->as<FlowAction>();
        // A statement joins the block before it only when nothing the user wrote stands
        // between them, so that the block's text is theirs.
        const bool canJoin = !pending.active && last && !cannotJoin && !commented &&
                             m_spans.contains(last) && last->source &&
                             !hasComment(m_spans[last].end, statement->offset());
        FlowAction *open = last &&
                                   (last->step.kind == StepKind::appState ||
                                    last->step.kind == StepKind::pageState) &&
                                   !last->step.rebuild
                               ? last
                               : nullptr;
        const auto join = [&] {
            Span &span = m_spans[last];
            span.end = piece.end;
            last->source->text = slice(span.from, span.end, span.width);
            last->source->raw = m_text.mid(span.from, span.end - span.from).toString();
            last->source->trailing = piece.trailing;
        };
        if (canJoin && open) {
            if (const auto kind = rebuildKind(statement);
                kind && (*kind != u"update" || open->step.kind == StepKind::appState)) {
                open->step = open->step.copyWith({.rebuild = true, .rebuildCall = *kind});
                join();
                return;
            }
        }
        const std::optional<ActionStep> step =
            commented ? std::nullopt : StatementReader::recognise(statement);
        if (canJoin && open && step && step->kind == open->step.kind &&
            step->stateClass == open->step.stateClass) {
            std::vector<StateUpdate> updates = open->step.allUpdates();
            for (StateUpdate &update : step->allUpdates()) {
                updates.push_back(std::move(update));
            }
            open->step = open->step.copyWith({.updates = std::move(updates)});
            join();
            return;
        }
        if (canJoin && step && step->kind == StepKind::unfocus &&
            last->step.kind == StepKind::unfocus) {
            join();
            return;
        }
        if (!step) {
            if (pending.active && !protocolBefore) {
                // Comments between two statements that no kind knows stay between them.
                pending.end = piece.end;
                pending.trailing = piece.trailing;
                return;
            }
            flushCustom();
            pending = Pending{true,        piece.leading,  piece.from, piece.end,
                              piece.width, piece.trailing, piece.shift};
            return;
        }
        flushCustom();
        auto node = makeAction(*step);
        node->source = sourceOf(piece);
        m_spans[node.get()] = Span{piece.from, piece.end, piece.width};
        nodes.push_back(std::move(node));
    }

    // The layout of an if statement whose then branch is in braces and whose else branch, if
    // any, is in braces or continues an `else if` chain.
    std::optional<FlowCondition::Frame> frameOf(const IfStatement &branch, const Piece &piece) const
    {
        const auto *thenBlock = dyn_cast<Block>(branch.thenStatement());
        const Statement *other = branch.elseStatement();
        const auto *elseBlock = dyn_cast<Block>(other);
        const auto *elseIf = dyn_cast<IfStatement>(other);
        if (!thenBlock || (other && !elseBlock && (!elseIf || elseIf->caseClause()))) {
            return std::nullopt;
        }
        FlowCondition::Frame frame;
        frame.header = slice(piece.from, thenBlock->offset() + 1, piece.width);
        frame.thenDepth = depthOf(*thenBlock, piece.width);
        frame.middleDepth = braceDepth(thenBlock->end() - 1, piece.width);
        frame.closeDepth = braceDepth((elseBlock ? elseBlock : thenBlock)->end() - 1, piece.width);
        if (elseBlock) {
            frame.middle = slice(thenBlock->end() - 1, elseBlock->offset() + 1, piece.width);
            frame.elseDepth = depthOf(*elseBlock, piece.width);
        } else if (elseIf) {
            frame.middle = slice(thenBlock->end() - 1, elseIf->offset(), piece.width);
            frame.elseIf = true;
        }
        return frame;
    }

    // The columns by which the brace at `at` stands deeper than `width` when it starts its
    // line; none otherwise.
    int braceDepth(qsizetype at, int width) const
    {
        const qsizetype line = lineStart(at);
        if (isBlank(line, at) && !m_text.mid(line, at - line).contains(u'\t')) {
            return indentWidth(at) - width;
        }
        return 0;
    }

    // The columns by which the first statement of `block` stands deeper than `width` (none or
    // fewer when it stands there or further out); two when it does not start its line.
    int depthOf(const Block &block, int width) const
    {
        if (!block.statements().empty()) {
            const qsizetype start = block.statements()[0]->offset();
            const qsizetype line = lineStart(start);
            if (isBlank(line, start) && !m_text.mid(line, start - line).contains(u'\t')) {
                return indentWidth(start) - width;
            }
        }
        return 2;
    }

    BlockSource sourceOf(const Piece &piece) const
    {
        return BlockSource{piece.leading,
                           slice(piece.from, piece.end, piece.width),
                           piece.trailing,
                           piece.shift,
                           m_text.mid(piece.from, piece.end - piece.from).toString(),
                           piece.width};
    }

    // The text from `from` to `end`, its later lines free of the indentation `width`.
    QString slice(qsizetype from, qsizetype end, int width) const
    {
        return FlowText::dedented(m_text.mid(from, end - from).toString(), width);
    }

    static QString dedentLines(const QString &lines, int width)
    {
        return FlowText::dedented(u"\n"_s + lines, width).mid(1);
    }

    Piece pieceOf(const Statement *statement, qsizetype cursor, Region region) const
    {
        Piece piece;
        const qsizetype start = statement->offset();
        const qsizetype line = lineStart(start);
        if (line >= cursor && isBlank(line, start)) {
            piece.from = start;
            piece.width = indentWidth(start);
            piece.ownLine = !m_text.mid(line, start - line).contains(u'\t');
            piece.leading = dedentLines(m_text.mid(cursor, line - cursor).toString(), piece.width);
        } else {
            // Something else stands on the statement's line before it: the text starts at
            // the first thing after the previous statement.
            qsizetype first = cursor;
            while (first < start && m_text[first].isSpace()) {
                ++first;
            }
            piece.from = first;
            piece.width = indentWidth(first);
        }
        piece.end = statement->end();
        const qsizetype lineEnd = lineEndAfter(piece.end);
        if (lineEnd >= 0 && lineEnd <= region.to) {
            piece.trailing = m_text.mid(piece.end, lineEnd - piece.end).toString();
            piece.next = lineEnd < m_text.size() ? lineEnd + 1 : lineEnd;
        } else {
            piece.next = piece.end;
        }
        return piece;
    }

    // Past the blanks and comments after `at` on its line: the line's end (a line feed or the
    // text's end), or -1 when something else follows on the line.
    qsizetype lineEndAfter(qsizetype at) const
    {
        qsizetype p = at;
        while (p < m_text.size()) {
            const QChar c = m_text[p];
            if (c == u' ' || c == u'\t' || c == u'\r') {
                ++p;
                continue;
            }
            if (const auto comment = m_comments.find(p); comment != m_comments.end()) {
                p = comment->second;
                continue;
            }
            break;
        }
        return p >= m_text.size() || m_text[p] == u'\n' ? p : -1;
    }

    bool hasComment(qsizetype from, qsizetype to) const
    {
        const auto comment = m_comments.lower_bound(from);
        return comment != m_comments.end() && comment->first < to;
    }

    bool isBlank(qsizetype from, qsizetype to) const
    {
        for (qsizetype p = from; p < to; ++p) {
            if (!m_text[p].isSpace()) {
                return false;
            }
        }
        return true;
    }

    qsizetype lineStart(qsizetype at) const
    {
        while (at > 0 && m_text[at - 1] != u'\n') {
            --at;
        }
        return at;
    }

    // The width of the blanks and tabs that start the line where `at` stands.
    int indentWidth(qsizetype at) const
    {
        const qsizetype start = lineStart(at);
        int width = 0;
        while (start + width < at &&
               (m_text[start + width] == u' ' || m_text[start + width] == u'\t')) {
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
            auto timer = std::make_shared<FlowPeriodic>(*period, startImmediately, name, true);
            timer->body =
                statements(statementsOf(body), blockRegion(body, false), timer->bodyTrailing);
            return timer;
        }
        if (target == u"Timer" && arguments->arguments().size() == 2 &&
            !isa<NamedExpression>(arguments->arguments()[0])) {
            const std::optional<QString> period = periodOf(arguments->arguments()[0]);
            const Block *body = blockOfCallback(arguments->arguments()[1]);
            if (!period || !body) {
                return nullptr;
            }
            auto timer = std::make_shared<FlowPeriodic>(*period, false, name, false);
            timer->body =
                statements(statementsOf(body), blockRegion(body, false), timer->bodyTrailing);
            return timer;
        }
        return nullptr;
    }

    QStringView m_text;
    // Comment offsets to their ends.
    std::map<qsizetype, qsizetype> m_comments;
    std::unordered_map<const FlowNode *, Span> m_spans;
    bool m_sawShouldSetState = false;
    WalkDepth m_depth;
    const FlowNode *m_declaredAfter = nullptr;
    QString m_guard;
    QString m_endCarried;
};

// Remembers every block as read, so that the writer can tell the blocks the flow editor left
// alone from those it changed.
void rememberRead(const FlowNodes &nodes)
{
    for (const FlowNodePtr &node : nodes) {
        if (auto *action = node->as<FlowAction>()) {
            action->readStep = action->step;
            action->readMarks = action->marksShouldSetState;
        } else if (auto *condition = node->as<FlowCondition>()) {
            condition->readCondition = condition->condition;
            condition->readThen = condition->thenNodes;
            condition->readElse = condition->elseNodes;
            rememberRead(condition->thenNodes);
            rememberRead(condition->elseNodes);
        } else if (auto *timer = node->as<FlowPeriodic>()) {
            timer->read = FlowPeriodic::Read{timer->name, timer->ms, timer->startImmediately,
                                             timer->flutterFlow};
            timer->readBody = timer->body;
            rememberRead(timer->body);
        }
    }
}

} // namespace

ActionFlow FlowReader::parseFlow(const ExprFunction *fn)
{
    ActionFlow flow;
    if (!fn) {
        return flow;
    }
    flow.isAsync = fn->isAsync();
    flow.params = fn->params();
    // The closure's lines after its first stand at the indentation of the line it starts on
    // (where the writer's closure is placed) or deeper. A block body's closing brace stands at
    // that indentation; an arrow body is measured against the line of its model.
    const QString closure = fn->sourceText();
    int width = 0;
    QString closureIndent;
    if (fn->isBlock()) {
        const QStringView lastLine = QStringView(closure).mid(closure.lastIndexOf(u'\n') + 1);
        while (width < lastLine.size() && (lastLine[width] == u' ' || lastLine[width] == u'\t')) {
            ++width;
        }
        closureIndent = lastLine.left(width).toString();
    } else {
        closureIndent = fn->lineIndent();
        width = static_cast<int>(closureIndent.size());
    }
    // An arrow body is one statement cut out of its line: its later lines are made free of
    // the closure's indentation here, as a block's statements are by the reading.
    QString statementText = fn->body();
    if (!fn->isBlock()) {
        statementText = FlowText::dedented(fn->body(), width);
        // A set or map literal cannot start a statement; in parentheses it is the same value.
        if (statementText.startsWith(u'{')) {
            statementText = u'(' + statementText + u')';
        }
        statementText += u';';
    }
    const Snippet snippet = Snippet::functionBody(statementText);
    QString bodyIndent = u"  "_s;
    const FlowNode *declaredAfter = nullptr;
    QString guard;
    QString beforeGuard;
    if (snippet.hasErrors() || !snippet.isWellFormed() || !snippet.block()) {
        // Kept whole; its later lines lose the indentation of its first line, so that it
        // is written back at any depth as it was.
        const QString &body = fn->body();
        qsizetype first = 0;
        while (first < body.size() && body[first].isSpace()) {
            ++first;
        }
        const auto bodyWidth = static_cast<int>(first - (body.lastIndexOf(u'\n', first) + 1));
        const QString code = FlowText::dedented(body.trimmed(), bodyWidth);
        auto node = makeAction(ActionStep{.kind = StepKind::custom, .code = code});
        node->source = BlockSource{QString(), code, QString()};
        flow.nodes.push_back(std::move(node));
    } else {
        Reading reading(snippet.tree());
        std::vector<const Statement *> statements;
        for (const Statement *statement : snippet.block()->statements()) {
            statements.push_back(statement);
        }
        flow.nodes = reading.statements(
            statements, reading.blockRegion(snippet.block(), fn->isBlock()), flow.trailing);
        if (fn->isBlock() && !statements.empty()) {
            // How deep the body stands below the closure's line: the writer keeps that depth.
            const QStringView text = snippet.tree().text();
            qsizetype start = statements.front()->offset();
            qsizetype lineStart = start;
            while (lineStart > 0 && text[lineStart - 1] != u'\n') {
                --lineStart;
            }
            const QStringView before = text.mid(lineStart, start - lineStart);
            if (!before.isEmpty() && before.trimmed().isEmpty() && before.size() > width &&
                !before.contains(u'\t')) {
                bodyIndent = QString(before.size() - width, u' ');
            }
        }
        flow.usesShouldSetState = reading.sawShouldSetState();
        declaredAfter = reading.declaredAfter();
        guard = reading.guard();
        if (flow.usesShouldSetState) {
            flow.trailingRebuild = !statements.empty() && isa<IfStatement>(statements.back()) &&
                                   protocolOf(statements.back()) == Protocol::guard;
        }
        if (flow.usesShouldSetState && flow.trailingRebuild == true) {
            beforeGuard = reading.endCarried();
        }
    }
    rememberRead(flow.nodes);
    FlowSource source;
    source.bodyIndent = bodyIndent;
    source.closure = FlowText::dedented(closure, width);
    source.text = closure;
    source.indent = closureIndent;
    if (fn->isBlock() && closure.endsWith(u'}') && closure.size() >= fn->body().size() + 2 &&
        closure[closure.size() - fn->body().size() - 2] == u'{') {
        // A parameter list over several lines keeps them, free of the closure's indentation
        // as the rest of it.
        source.header =
            FlowText::dedented(closure.left(closure.size() - fn->body().size() - 1), width);
    } else if (!fn->isBlock() && closure.endsWith(fn->body())) {
        source.arrow = FlowText::dedented(closure.left(closure.size() - fn->body().size()), width);
    }
    source.nodes = flow.nodes;
    source.isAsync = flow.isAsync;
    source.params = flow.params;
    source.usesShouldSetState = flow.usesShouldSetState;
    source.trailingRebuild = flow.trailingRebuild;
    source.declaredAfter = declaredAfter;
    source.guard = guard;
    source.beforeGuard = beforeGuard;
    flow.source = std::move(source);
    return flow;
}

} // namespace pavlune::core
