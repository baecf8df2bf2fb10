#pragma once

#include "core/actions/action_step.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pavlune::core {

class FlowNode;
/// Flow nodes are shared: the flow editor edits the node lists of a flow in place, and a copy
/// of a flow refers to the same nodes.
using FlowNodePtr = std::shared_ptr<FlowNode>;
using FlowNodes = std::vector<FlowNodePtr>;

/// The four kinds of block of a flow, in declaration order.
enum class FlowNodeKind : std::uint8_t {
    action,
    condition,
    stop,
    periodic,
};

/// How a block read from code was written there, so that writing it back untouched gives the
/// same text, and a changed block keeps the comments around it.
struct BlockSource
{
    /// Blank and comment lines before the statement, each ending with a line feed, free of the
    /// statement's indentation.
    QString leading;
    /// The statement (or statements) as written, later lines free of the indentation of the
    /// first.
    QString text;
    /// What follows the statement on its last line: blanks and comments.
    QString trailing;
    /// The columns by which the statement stands deeper than the first statement of its block
    /// (negative: further out); none for a statement that does not start its line.
    int shift = 0;
    /// The statement as it stands in its file, later lines at their own columns, and the
    /// indentation of the line it starts on: a line shallower than the first keeps its place.
    QString raw;
    int width = 0;
    /// Blank lines between the step and the redraw mark after it.
    QString markLeading;
};

/// One block of an action flow. A closed family told apart by `kind()` or `as<T>()`; the
/// only common field is where a block read from code came from.
class FlowNode
{
public:
    /// Absent for a block the flow editor made.
    std::optional<BlockSource> source;

    virtual ~FlowNode() = default;
    FlowNode(const FlowNode &) = delete;
    FlowNode &operator=(const FlowNode &) = delete;

    FlowNodeKind kind() const { return m_kind; }

    template <class T> T *as()
    {
        return m_kind == T::staticKind ? static_cast<T *>(this) : nullptr;
    }
    template <class T> const T *as() const
    {
        return m_kind == T::staticKind ? static_cast<const T *>(this) : nullptr;
    }

protected:
    explicit FlowNode(FlowNodeKind kind) : m_kind(kind) {}

private:
    FlowNodeKind m_kind;
};

/// One action step.
class FlowAction final : public FlowNode
{
public:
    static constexpr FlowNodeKind staticKind = FlowNodeKind::action;
    explicit FlowAction(ActionStep step_) : FlowNode(staticKind), step(std::move(step_)) {}

    ActionStep step;
    /// Whether "_shouldSetState = true;" follows the step in a flow with the redraw protocol:
    /// true always, false never, absent only for a step whose result goes to the page model.
    std::optional<bool> marksShouldSetState;

    /// The step and its mark as read; the source text stands for them while they are equal.
    std::optional<ActionStep> readStep;
    std::optional<bool> readMarks;
};

/// An if statement with its two branches.
class FlowCondition final : public FlowNode
{
public:
    static constexpr FlowNodeKind staticKind = FlowNodeKind::condition;
    explicit FlowCondition(QString condition_, FlowNodes thenNodes_ = {}, FlowNodes elseNodes_ = {})
        : FlowNode(staticKind), condition(std::move(condition_)), thenNodes(std::move(thenNodes_)),
          elseNodes(std::move(elseNodes_))
    {
    }

    /// The Dart source of the condition.
    QString condition;
    FlowNodes thenNodes;
    FlowNodes elseNodes;
    /// Comment lines after the last statement of each branch, as `BlockSource::leading`.
    QString thenTrailing;
    QString elseTrailing;

    /// How the if statement was laid out, for a then branch in braces: the text up to its
    /// opening brace; that from its closing brace to the else branch's opening brace, or, for
    /// an `else if`, to the `if` that continues the chain; and the columns by which each
    /// branch's statements stand deeper than the if (none or fewer when the user wrote them so).
    struct Frame
    {
        QString header;
        QString middle;
        int thenDepth = 2;
        int elseDepth = 2;
        /// The columns by which the then branch's closing brace, and the if's last one, stand
        /// deeper than the if (negative: further out).
        int middleDepth = 0;
        int closeDepth = 0;
        /// The else branch is the next if statement of an `else if` chain.
        bool elseIf = false;
    };
    std::optional<Frame> frame;

    /// The condition and the branches' blocks as read.
    QString readCondition;
    FlowNodes readThen;
    FlowNodes readElse;
};

/// The statement "return;".
class FlowStop final : public FlowNode
{
public:
    static constexpr FlowNodeKind staticKind = FlowNodeKind::stop;
    FlowStop() : FlowNode(staticKind) {}

    /// Whether the guarded redraw of the protocol comes before the return; absent: only when
    /// "_shouldSetState = true;" was written earlier in the same closure.
    std::optional<bool> rebuildBeforeReturn;
};

/// A periodic timer and what runs on every tick.
class FlowPeriodic final : public FlowNode
{
public:
    static constexpr FlowNodeKind staticKind = FlowNodeKind::periodic;
    FlowPeriodic(QString ms_, bool startImmediately_, QString name_, bool flutterFlow_ = true,
                 FlowNodes body_ = {})
        : FlowNode(staticKind), name(std::move(name_)), ms(std::move(ms_)),
          startImmediately(startImmediately_), flutterFlow(flutterFlow_), body(std::move(body_))
    {
    }

    /// The variable that receives the timer, as Dart source; empty when it is not stored.
    QString name;
    /// The period in milliseconds, as Dart source.
    QString ms;
    bool startImmediately;
    /// FlutterFlow's `InstantTimer.periodic` when true, `Timer.periodic` otherwise.
    bool flutterFlow;
    FlowNodes body;
    /// Comment lines after the last statement of the body.
    QString bodyTrailing;

    /// The timer as read: `read` holds copies of the fields above; `readBody` the body's blocks.
    struct Read
    {
        QString name;
        QString ms;
        bool startImmediately = false;
        bool flutterFlow = true;
    };
    std::optional<Read> read;
    FlowNodes readBody;
};

/// How a whole callback was written, for a flow read from code.
struct FlowSource
{
    /// The closure as written, later lines free of the indentation of the line it starts on.
    QString closure;
    /// The closure exactly as it stands in its file.
    QString text;
    /// The blanks that `closure`'s later lines were made free of: those before a block body's
    /// closing brace, or those of the line an arrow callback starts on.
    QString indent;
    /// A block body's closure up to its opening brace, included; empty for an arrow body.
    QString header;
    /// An arrow body's closure up to its expression (after "=>" and its blanks); empty for a
    /// block body.
    QString arrow;
    /// The blanks by which the body's statements stand deeper than the closure's line.
    QString bodyIndent = QStringLiteral("  ");
    /// The flow as read.
    FlowNodes nodes;
    bool isAsync = false;
    std::vector<QString> params;
    bool usesShouldSetState = false;
    std::optional<bool> trailingRebuild;
    /// With the redraw protocol: the top-level block after which the flag was declared (one of
    /// `nodes`); null when it was declared first.
    const FlowNode *declaredAfter = nullptr;
    /// With the redraw protocol: the guarded redraw as the callback first wrote it, later lines
    /// free of the indentation of its first; empty when it wrote none.
    QString guard;
    /// The lines the callback wrote before its closing guarded redraw: the first lines of the
    /// flow's trailing text.
    QString beforeGuard;
};

/// The body of one callback closure (a widget event, a keyboard shortcut or the page-load
/// callback) as a tree of blocks.
struct ActionFlow
{
    FlowNodes nodes;
    /// The closure was, or must be written, `async`.
    bool isAsync = false;
    /// The closure's parameter names ("_" for an unnamed one), written back unchanged.
    std::vector<QString> params;
    /// FlutterFlow's redraw protocol (`_shouldSetState`) was met while reading.
    bool usesShouldSetState = false;
    /// With the protocol: whether the callback ended with the guarded redraw; absent without it.
    std::optional<bool> trailingRebuild;
    /// Comment lines after the last statement of the callback.
    QString trailing;
    /// Absent for a flow the flow editor made.
    std::optional<FlowSource> source;

    /// The number of blocks, counted through all branches and timer bodies.
    int actionCount() const;
};

/// The one-line text of a block in the flow editor ("Se x > 1", "A cada 500 ms", "Parar").
QString flowLabel(const FlowNode &node);

/// Every step of a node list in writing order, through both branches of conditions and through
/// timer bodies.
std::vector<ActionStep> flowSteps(const FlowNodes &nodes);

/// A new action block holding `step`.
inline FlowNodePtr makeAction(ActionStep step)
{
    return std::make_shared<FlowAction>(std::move(step));
}

} // namespace pavlune::core
