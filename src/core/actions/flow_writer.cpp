#include "core/actions/flow_writer.h"

#include "core/actions/flow_text.h"

#include "dart/scanner.h"
#include "dart/snippet.h"
#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

constexpr QStringView kGuard = u"if (_shouldSetState) safeSetState(() {});";

bool storesInModel(const ActionStep &step)
{
    return (step.kind == StepKind::customAction || step.kind == StepKind::supabase) &&
           step.value.trimmed().startsWith(u"_model."_s);
}

bool stepUntouched(const FlowAction &action);

// Whether a step stores its result in the page model. `changedOnly`: only steps the flow editor
// made or changed count, for a callback read without the redraw protocol, whose own steps did
// without it.
bool hasOutput(const FlowNodes &nodes, bool changedOnly)
{
    for (const FlowNodePtr &node : nodes) {
        if (const auto *action = node->as<FlowAction>();
            action && storesInModel(action->step) && !(changedOnly && stepUntouched(*action))) {
            return true;
        }
        if (const auto *condition = node->as<FlowCondition>();
            condition && (hasOutput(condition->thenNodes, changedOnly) ||
                          hasOutput(condition->elseNodes, changedOnly))) {
            return true;
        }
    }
    return false;
}

// Whether a block is as it was read, down to the blocks inside it.
bool untouched(const FlowNode &node);

bool untouched(const FlowNodes &nodes, const FlowNodes &read)
{
    if (nodes != read) {
        return false;
    }
    for (const FlowNodePtr &node : nodes) {
        if (!untouched(*node)) {
            return false;
        }
    }
    return true;
}

bool stepUntouched(const FlowAction &action)
{
    return action.source && action.readStep && action.step == *action.readStep;
}

bool untouched(const FlowNode &node)
{
    if (!node.source) {
        return false;
    }
    switch (node.kind()) {
    case FlowNodeKind::action: {
        const auto &action = *node.as<FlowAction>();
        return stepUntouched(action) && action.marksShouldSetState == action.readMarks;
    }
    case FlowNodeKind::stop:
        return true;
    case FlowNodeKind::condition: {
        const auto &condition = *node.as<FlowCondition>();
        return condition.condition == condition.readCondition &&
               untouched(condition.thenNodes, condition.readThen) &&
               untouched(condition.elseNodes, condition.readElse);
    }
    case FlowNodeKind::periodic: {
        const auto &timer = *node.as<FlowPeriodic>();
        return timer.read && timer.name == timer.read->name && timer.ms == timer.read->ms &&
               timer.startImmediately == timer.read->startImmediately &&
               timer.flutterFlow == timer.read->flutterFlow &&
               untouched(timer.body, timer.readBody);
    }
    }
    return false;
}

// The last line of `code` followed by what the user wrote after the statement (a comment).
QString withTrailing(QString code, const std::optional<BlockSource> &source)
{
    if (source && !source->trailing.trimmed().isEmpty()) {
        code += source->trailing;
    }
    return code;
}

class Writing
{
public:
    // `readProtocol`: whether the flow used the redraw protocol when it was read; the text of
    // a compound block holds the protocol's lines of that time.
    // `guard`: the guarded redraw as the callback wrote it, kept where one is written.
    Writing(bool protocol, bool readProtocol, const ConstPagePredicate &isConstPage,
            const QString &guard = {})
        : m_protocol(protocol), m_keepCompound(protocol == readProtocol),
          m_isConstPage(isConstPage), m_guard(guard.isEmpty() ? kGuard.toString() : guard)
    {
    }

    QString &body() { return m_body; }

    void line(const QString &indent, const QString &text) { line(indent, QStringView(text)); }

    void guard(const QString &indent) { m_body += FlowText::indented(m_guard, indent); }
    void line(const QString &indent, QStringView text)
    {
        m_body += indent;
        m_body += text;
        m_body += u'\n';
    }

    // Lines the user wrote (blank and comment lines), placed at `indent`.
    void verbatim(const QString &text, const QString &indent)
    {
        m_body += FlowText::placed(text, indent);
    }

    // A block as it was read, its first line at `indent` and its later lines moved with it.
    void verbatim(const BlockSource &source, const QString &indent)
    {
        if (source.raw.isEmpty()) {
            verbatim(source.text + source.trailing, indent);
        } else {
            m_body += FlowText::moved(source.raw + source.trailing, source.width, indent);
        }
    }

    // The blocks at `blockIndent`, each read from code at its own depth against the first.
    void write(const FlowNodes &nodes, const QString &blockIndent, bool inTimer)
    {
        for (const FlowNodePtr &node : nodes) {
            const QString indent =
                node->source ? deeper(blockIndent, node->source->shift) : blockIndent;
            if (node->source) {
                verbatim(node->source->leading, indent);
            }
            switch (node->kind()) {
            case FlowNodeKind::action:
                writeAction(*node->as<FlowAction>(), indent, inTimer);
                break;
            case FlowNodeKind::stop: {
                const auto &stop = *node->as<FlowStop>();
                if (m_protocol && !inTimer && stop.rebuildBeforeReturn.value_or(m_markWritten)) {
                    guard(indent);
                }
                if (stop.source) {
                    verbatim(*stop.source, indent);
                } else {
                    line(indent, u"return;");
                }
                break;
            }
            case FlowNodeKind::periodic:
                if (keepsItsText(*node)) {
                    verbatim(*node->source, indent);
                } else {
                    writePeriodic(*node->as<FlowPeriodic>(), indent);
                }
                break;
            case FlowNodeKind::condition: {
                if (keepsItsText(*node)) {
                    verbatim(*node->source, indent);
                    break;
                }
                const auto &condition = *node->as<FlowCondition>();
                if (condition.frame && condition.condition == condition.readCondition) {
                    writeFramed(condition, *condition.frame, indent, inTimer);
                    break;
                }
                const QString test = condition.condition.trimmed();
                // A condition written over several lines keeps them, below the if.
                m_body += FlowText::indented(
                    u"if ("_s + (test.isEmpty() ? u"true"_s : test) + u") {"_s, indent);
                const QString inner = indent + u"  "_s;
                write(condition.thenNodes, inner, inTimer);
                verbatim(condition.thenTrailing, inner);
                if (!condition.elseNodes.empty() || !condition.elseTrailing.isEmpty()) {
                    line(indent, u"} else {");
                    write(condition.elseNodes, inner, inTimer);
                    verbatim(condition.elseTrailing, inner);
                }
                m_body += FlowText::indented(withTrailing(u"}"_s, condition.source), indent);
                break;
            }
            }
        }
    }

private:
    // A compound block the flow editor left alone is written as it was read, when the
    // protocol lines inside it are still those the writer would write.
    bool keepsItsText(const FlowNode &node) const { return m_keepCompound && untouched(node); }

    void writeAction(const FlowAction &action, const QString &indent, bool inTimer)
    {
        const ActionStep &step = action.step;
        if (stepUntouched(action)) {
            verbatim(*action.source, indent);
        } else {
            const bool constPage = !step.page || !m_isConstPage || m_isConstPage(*step.page);
            QString code = step.toDart(constPage, !action.source);
            if (code.isEmpty()) {
                return;
            }
            // A step read from an awaited statement is still awaited.
            if (action.source && action.source->text.startsWith(u"await"_s) &&
                !code.startsWith(u"await"_s)) {
                code.prepend(u"await "_s);
            }
            m_body += FlowText::indented(withTrailing(code, action.source), indent);
        }
        if (action.source) {
            verbatim(action.source->markLeading, indent);
        }
        if (m_protocol && !inTimer && action.marksShouldSetState.value_or(storesInModel(step))) {
            line(indent, u"_shouldSetState = true;");
            m_markWritten = true;
        }
    }

    // A condition whose test the user left alone keeps the layout of its if statement.
    void writeFramed(const FlowCondition &condition, const FlowCondition::Frame &frame,
                     const QString &indent, bool inTimer)
    {
        verbatim(frame.header + u'\n', indent);
        const QString thenIndent = deeper(indent, frame.thenDepth);
        write(condition.thenNodes, thenIndent, inTimer);
        verbatim(condition.thenTrailing, thenIndent);
        const QString middleIndent = deeper(indent, frame.middleDepth);
        if (condition.elseNodes.empty() && condition.elseTrailing.isEmpty()) {
            m_body += FlowText::indented(withTrailing(u"}"_s, condition.source), middleIndent);
            return;
        }
        const FlowNode *next =
            condition.elseNodes.size() == 1 ? condition.elseNodes[0].get() : nullptr;
        if (frame.elseIf && next && next->as<FlowCondition>() && condition.elseTrailing.isEmpty() &&
            (!next->source || next->source->leading.isEmpty())) {
            // The chain goes on: "} else " and the next if, whose closing brace ends both.
            const QString saved = std::exchange(m_body, QString());
            write(condition.elseNodes, indent, inTimer);
            QString chain = std::exchange(m_body, saved);
            m_body += middleIndent + frame.middle + QStringView(chain).mid(indent.size());
            if (condition.source && !condition.source->trailing.trimmed().isEmpty()) {
                m_body.chop(1);
                m_body += condition.source->trailing + u'\n';
            }
            return;
        }
        const bool hadElse = !frame.middle.isEmpty() && !frame.elseIf;
        verbatim((hadElse ? frame.middle : u"} else {"_s) + u'\n', middleIndent);
        const QString inner = hadElse ? deeper(indent, frame.elseDepth) : indent + u"  "_s;
        write(condition.elseNodes, inner, inTimer);
        verbatim(condition.elseTrailing, inner);
        m_body += FlowText::indented(withTrailing(u"}"_s, condition.source),
                                     hadElse ? deeper(indent, frame.closeDepth) : indent);
    }

    // `indent` made `depth` columns deeper, or shallower for a negative depth.
    static QString deeper(const QString &indent, int depth)
    {
        if (depth >= 0) {
            return indent + QString(depth, u' ');
        }
        return indent.left(std::max<qsizetype>(0, indent.size() + depth));
    }

    void writePeriodic(const FlowPeriodic &timer, const QString &indent)
    {
        const QString ms = timer.ms.trimmed();
        const QString period = ms.isEmpty() ? u"1000"_s : ms;
        const QString name = timer.name.trimmed();
        const QString prefix = name.isEmpty() ? QString() : name + u" = "_s;
        if (timer.flutterFlow) {
            line(indent, prefix + u"InstantTimer.periodic("_s);
            line(indent, u"  duration: Duration(milliseconds: "_s + period + u"),"_s);
            line(indent, u"  callback: (timer) async {");
            write(timer.body, indent + u"    "_s, true);
            verbatim(timer.bodyTrailing, indent + u"    "_s);
            line(indent, u"  },");
            line(indent, timer.startImmediately ? u"  startImmediately: true,"
                                                : u"  startImmediately: false,");
            m_body += FlowText::indented(withTrailing(u");"_s, timer.source), indent);
            return;
        }
        line(indent, prefix + u"Timer.periodic(Duration(milliseconds: "_s + period +
                         u"), (timer) async {"_s);
        write(timer.body, indent + u"  "_s, true);
        verbatim(timer.bodyTrailing, indent + u"  "_s);
        m_body += FlowText::indented(withTrailing(u"});"_s, timer.source), indent);
    }

    bool m_protocol;
    bool m_keepCompound;
    const ConstPagePredicate &m_isConstPage;
    QString m_body;
    bool m_markWritten = false;
    QString m_guard;
};

bool awaitsAtTopLevel(const QString &body);

// The expression of an arrow body that writes `flow`: its one block must be a step whose code
// is one expression statement (without an await of the closure's own, unless it was async).
std::optional<QString> arrowBody(const ActionFlow &flow, const ConstPagePredicate &isConstPage)
{
    if (flow.nodes.size() != 1) {
        return std::nullopt;
    }
    const auto *action = flow.nodes.front()->as<FlowAction>();
    if (!action || (action->source && !action->source->leading.isEmpty())) {
        return std::nullopt;
    }
    Writing writing(false, false, isConstPage);
    writing.write(flow.nodes, QString(), false);
    const QString code = writing.body().trimmed();
    if (!flow.isAsync && awaitsAtTopLevel(code)) {
        return std::nullopt;
    }
    const dart::Snippet snippet = dart::Snippet::functionBody(code);
    if (snippet.hasErrors() || !snippet.isWellFormed() || !snippet.block() ||
        snippet.block()->statements().size() != 1 ||
        !dart::isa<dart::ExpressionStatement>(snippet.block()->statements()[0]) ||
        !code.endsWith(u';')) {
        return std::nullopt;
    }
    return code.chopped(1);
}

// Whether `body` awaits in the closure itself: an `await` outside every nested closure that is
// async of its own (a block after `async`, or an arrow body after `async =>`). An "await" in a
// string or a comment is no await.
bool awaitsAtTopLevel(const QString &body)
{
    const dart::Scan scan = dart::scan(body);
    // For each open bracket: whether it opens the body of an async closure.
    std::vector<bool> opened;
    // The bracket depths at which an async arrow body runs, innermost last.
    std::vector<std::size_t> arrows;
    const auto nestedAsync = [&] {
        if (!arrows.empty()) {
            return true;
        }
        for (const bool isAsync : opened) {
            if (isAsync) {
                return true;
            }
        }
        return false;
    };
    const std::vector<dart::Token> &tokens = scan.tokens;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const dart::Token &token = tokens[i];
        const bool afterAsync = i > 0 && (tokens[i - 1].is(dart::TokenKind::KwAsync) ||
                                          (i > 1 && tokens[i - 1].is(dart::TokenKind::Star) &&
                                           tokens[i - 2].is(dart::TokenKind::KwAsync)));
        switch (token.kind) {
        case dart::TokenKind::KwAwait:
            if (!nestedAsync()) {
                return true;
            }
            break;
        case dart::TokenKind::FunctionArrow:
            if (afterAsync) {
                arrows.push_back(opened.size());
            }
            break;
        case dart::TokenKind::OpenCurly:
        case dart::TokenKind::OpenParen:
        case dart::TokenKind::OpenSquare:
            opened.push_back(token.is(dart::TokenKind::OpenCurly) && afterAsync);
            break;
        case dart::TokenKind::CloseCurly:
        case dart::TokenKind::CloseParen:
        case dart::TokenKind::CloseSquare:
            if (!opened.empty()) {
                opened.pop_back();
            }
            while (!arrows.empty() && arrows.back() > opened.size()) {
                arrows.pop_back();
            }
            break;
        case dart::TokenKind::Comma:
        case dart::TokenKind::Semicolon:
            while (!arrows.empty() && arrows.back() >= opened.size()) {
                arrows.pop_back();
            }
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace

QString FlowWriter::buildFlowClosure(const ActionFlow &flow, const ConstPagePredicate &isConstPage)
{
    const std::optional<FlowSource> &source = flow.source;
    if (source && flow.params == source->params && flow.isAsync == source->isAsync &&
        flow.usesShouldSetState == source->usesShouldSetState &&
        flow.trailingRebuild == source->trailingRebuild && untouched(flow.nodes, source->nodes)) {
        // Nothing was changed: the callback as the user wrote it.
        return source->closure;
    }
    const bool protocol =
        flow.usesShouldSetState || hasOutput(flow.nodes, source && !source->usesShouldSetState);
    if (source && !source->arrow.isEmpty() && !protocol && flow.params == source->params &&
        flow.trailing.isEmpty()) {
        // A callback written as an arrow stays one while it is one expression.
        if (const std::optional<QString> expression = arrowBody(flow, isConstPage)) {
            return source->arrow + *expression;
        }
    }
    Writing writing(protocol, source ? source->usesShouldSetState : flow.usesShouldSetState,
                    isConstPage, source ? source->guard : QString());
    // A callback read from code keeps the depth of its body.
    const QString body = source ? source->bodyIndent : u"  "_s;
    // The flag is declared where the callback declared it, while nothing before that place
    // uses it; else first.
    std::size_t declareAt = 0;
    if (protocol && source && source->usesShouldSetState && source->declaredAfter) {
        for (std::size_t i = 0; i < flow.nodes.size(); ++i) {
            const auto *action = flow.nodes[i]->as<FlowAction>();
            if (!action || action->marksShouldSetState.value_or(storesInModel(action->step))) {
                break;
            }
            if (flow.nodes[i].get() == source->declaredAfter) {
                declareAt = i + 1;
                break;
            }
        }
    }
    const auto split = flow.nodes.begin() + static_cast<std::ptrdiff_t>(declareAt);
    writing.write(FlowNodes(flow.nodes.begin(), split), body, false);
    if (protocol) {
        writing.line(body, u"var _shouldSetState = false;");
    }
    writing.write(FlowNodes(split, flow.nodes.end()), body, false);
    QString trailing = flow.trailing;
    if (protocol) {
        const bool endsWithStop = !flow.nodes.empty() && flow.nodes.back()->as<FlowStop>();
        if (flow.trailingRebuild.value_or(!endsWithStop)) {
            // The lines the callback had before its closing redraw stay before it.
            if (source && !source->beforeGuard.isEmpty() &&
                trailing.startsWith(source->beforeGuard)) {
                writing.verbatim(source->beforeGuard, body);
                trailing.remove(0, source->beforeGuard.size());
            }
            writing.guard(body);
        }
    }
    writing.verbatim(trailing, body);
    const bool isAsync = flow.isAsync || awaitsAtTopLevel(writing.body());
    QStringList params;
    for (const QString &param : flow.params) {
        params.append(param);
    }
    // A callback read from code keeps its own parameter list (types and all) while its
    // parameters and its async mark stay.
    const QString header = source && !source->header.isEmpty() && flow.params == source->params &&
                                   isAsync == source->isAsync
                               ? source->header
                               : u"("_s + params.join(u", "_s) + u")"_s +
                                     (isAsync ? u" async"_s : QString()) + u" {"_s;
    return header + u"\n"_s + writing.body() + u"}"_s;
}

QString FlowWriter::placedClosure(const ActionFlow &flow, QStringView indent, QStringView current,
                                  const ConstPagePredicate &isConstPage)
{
    const QString built = buildFlowClosure(flow, isConstPage);
    const std::optional<FlowSource> &source = flow.source;
    if (!source || current != source->text) {
        return FlowText::shifted(built, indent);
    }
    if (built == source->closure) {
        return source->text;
    }
    return FlowText::shifted(built, source->indent);
}

} // namespace pavlune::core
