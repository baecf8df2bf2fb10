#include "core/actions/flow_writer.h"

#include "core/actions/flow_text.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

constexpr QStringView kGuard = u"if (_shouldSetState) safeSetState(() {});";

bool storesInModel(const ActionStep &step)
{
    return (step.kind == StepKind::customAction || step.kind == StepKind::supabase) &&
           step.value.trimmed().startsWith(u"_model."_s);
}

bool hasOutput(const FlowNodes &nodes)
{
    for (const FlowNodePtr &node : nodes) {
        if (const auto *action = node->as<FlowAction>(); action && storesInModel(action->step)) {
            return true;
        }
        if (const auto *condition = node->as<FlowCondition>();
            condition && (hasOutput(condition->thenNodes) || hasOutput(condition->elseNodes))) {
            return true;
        }
    }
    return false;
}

class Writing
{
public:
    Writing(bool protocol, const ConstPagePredicate &isConstPage)
        : m_protocol(protocol), m_isConstPage(isConstPage)
    {
    }

    QString &body() { return m_body; }

    void line(const QString &indent, const QString &text) { line(indent, QStringView(text)); }
    void line(const QString &indent, QStringView text)
    {
        m_body += indent;
        m_body += text;
        m_body += u'\n';
    }

    void write(const FlowNodes &nodes, const QString &indent, bool inTimer)
    {
        for (const FlowNodePtr &node : nodes) {
            switch (node->kind()) {
            case FlowNodeKind::action:
                writeAction(*node->as<FlowAction>(), indent, inTimer);
                break;
            case FlowNodeKind::stop: {
                const auto &stop = *node->as<FlowStop>();
                if (m_protocol && !inTimer && stop.rebuildBeforeReturn.value_or(m_markWritten)) {
                    line(indent, kGuard);
                }
                line(indent, u"return;");
                break;
            }
            case FlowNodeKind::periodic:
                writePeriodic(*node->as<FlowPeriodic>(), indent);
                break;
            case FlowNodeKind::condition: {
                const auto &condition = *node->as<FlowCondition>();
                const QString test = condition.condition.trimmed();
                // A condition written over several lines keeps them, below the if.
                m_body += FlowText::indented(
                    u"if ("_s + (test.isEmpty() ? u"true"_s : test) + u") {"_s, indent);
                write(condition.thenNodes, indent + u"  "_s, inTimer);
                if (!condition.elseNodes.empty()) {
                    line(indent, u"} else {");
                    write(condition.elseNodes, indent + u"  "_s, inTimer);
                }
                line(indent, u"}");
                break;
            }
            }
        }
    }

private:
    void writeAction(const FlowAction &action, const QString &indent, bool inTimer)
    {
        const ActionStep &step = action.step;
        const bool constPage = !step.page || !m_isConstPage || m_isConstPage(*step.page);
        const QString code = step.toDart(constPage);
        if (code.isEmpty()) {
            return;
        }
        m_body += FlowText::indented(code, indent);
        if (m_protocol && !inTimer && action.marksShouldSetState.value_or(storesInModel(step))) {
            line(indent, u"_shouldSetState = true;");
            m_markWritten = true;
        }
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
            line(indent, u"  },");
            line(indent, timer.startImmediately ? u"  startImmediately: true,"
                                                : u"  startImmediately: false,");
            line(indent, u");");
            return;
        }
        line(indent, prefix + u"Timer.periodic(Duration(milliseconds: "_s + period +
                         u"), (timer) async {"_s);
        write(timer.body, indent + u"  "_s, true);
        line(indent, u"});");
    }

    bool m_protocol;
    const ConstPagePredicate &m_isConstPage;
    QString m_body;
    bool m_markWritten = false;
};

} // namespace

QString FlowWriter::buildFlowClosure(const ActionFlow &flow, const ConstPagePredicate &isConstPage)
{
    const bool protocol = flow.usesShouldSetState || hasOutput(flow.nodes);
    Writing writing(protocol, isConstPage);
    if (protocol) {
        writing.line(u"  "_s, u"var _shouldSetState = false;");
    }
    writing.write(flow.nodes, u"  "_s, false);
    if (protocol) {
        const bool endsWithStop = !flow.nodes.empty() && flow.nodes.back()->as<FlowStop>();
        if (flow.trailingRebuild.value_or(!endsWithStop)) {
            writing.line(u"  "_s, kGuard);
        }
    }
    static const QRegularExpression awaitWord(u"\\bawait\\b"_s);
    const bool isAsync = flow.isAsync || writing.body().contains(awaitWord);
    QStringList params;
    for (const QString &param : flow.params) {
        params.append(param);
    }
    return u"("_s + params.join(u", "_s) + u")"_s + (isAsync ? u" async"_s : QString()) +
           u" {\n"_s + writing.body() + u"}"_s;
}

} // namespace pavlune::core
