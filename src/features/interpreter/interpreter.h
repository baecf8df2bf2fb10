#pragma once

// The preview interpreter: the node tree of one widget class becomes the engine's widgets,
// without compiling the project. Every node is drawn by a builder of the table, expanded from
// its project class, or shown as a dashed, code or error box, so a page always renders.

#include "core/editor/class_map.h"
#include "core/eval/eval_env.h"
#include "core/model/tesk_node.h"
#include "core/widget_tree/parsed_file.h"
#include "features/interpreter/node_marker.h"
#include "features/interpreter/preview_visibility.h"
#include "toolkit/engine/material/scroll_controller.h"
#include "toolkit/engine/widget.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace pavlune::interpreter {

using engine::WidgetPtr;

/// The widget classes of the open project, by name.
using ProjectClasses = core::ClassMap;
/// The scroll positions of the preview's scrolling nodes, by node id, held by the canvas.
using ScrollControllers = std::unordered_map<QString, engine::ScrollControllerPtr>;

/// The two generations of built widgets that the canvas keeps between passes. A pass reads
/// through `previous` into `current`; `advance` after the pass makes `current` the previous
/// generation, so an entry lives while passes read it.
struct WidgetCache
{
    std::unordered_map<QString, WidgetPtr> previous;
    std::unordered_map<QString, WidgetPtr> current;

    /// The widget under `key`, copied from the previous generation into the current one when
    /// only that one has it; null when neither has it.
    WidgetPtr read(const QString &key);
    void write(const QString &key, WidgetPtr widget) { current[key] = std::move(widget); }
    /// Ends a pass: this pass's entries become the previous generation.
    void advance();
    /// Forgets everything (the inputs that every node depends on changed).
    void clear();
};

/// What one pass computes once and shares between its scopes: the deep keys of nodes and
/// project classes and the fingerprint of the page's environment.
struct PassMemo
{
    std::unordered_map<const core::TeskNode *, std::uint64_t> nodeKeys;
    std::unordered_map<const core::WidgetClassInfo *, std::uint64_t> classKeys;
    std::unordered_set<const core::WidgetClassInfo *> classesInProgress;
    std::optional<std::uint64_t> envFingerprint;

    /// What the pass built afresh (cache hits are not counted): nodes, those drawn by a builder,
    /// and the placeholders with the errors' texts.
    struct Counts
    {
        int nodes = 0;
        int byBuilder = 0;
        int dashed = 0;
        int code = 0;
        std::vector<QString> errors;
        /// The caption of each dashed box and the source of each code box, in the order built.
        std::vector<QString> dashedCaptions;
        std::vector<QString> codeSources;
    } counts;
};

/// The environment of one pass; copies are cheap and made for nested expansions.
struct PreviewScope
{
    /// The widget cache; null for none (inside expansions, loop copies and builder items).
    WidgetCache *widgetCache = nullptr;
    const PreviewVisibility *previewVisibility = nullptr;
    const ProjectClasses *projectClasses = nullptr;
    MarkerRegistry *registry = nullptr;
    /// Where the scrolling nodes of the page register their controllers; null for none (as
    /// for the cache: every copy of a node built in another environment would share one).
    ScrollControllers *scrollControllers = nullptr;
    /// The project folder, from which images load; empty for none.
    QString projectDir;
    bool markIds = true;
    /// How many project widget expansions enclose this scope.
    int depth = 0;
    /// Where argument expressions are evaluated.
    std::shared_ptr<const core::EvalEnv> env = std::make_shared<core::EvalEnv>();
    /// What else decides how an unchanged node looks (theme source, device...), given by the
    /// owner; part of every cache key.
    QString environmentKey;
    std::shared_ptr<PassMemo> memo = std::make_shared<PassMemo>();
    /// The widget arguments of the enclosing project widget expansion, by parameter name.
    std::shared_ptr<const std::unordered_map<QString, WidgetPtr>> widgetArgs;

    /// A copy with the given fields replaced. A new environment drops the cache and the scroll
    /// controllers.
    PreviewScope child(std::shared_ptr<const core::EvalEnv> newEnv = {},
                       std::optional<bool> newMarkIds = std::nullopt,
                       std::optional<int> newDepth = std::nullopt) const;
};

class NodeContext;

/// Turns nodes into widgets; holds no state of its own.
class Interpreter
{
public:
    /// The widget of `node`, cached by everything it depends on. Never throws: a failure
    /// becomes the node's error box.
    WidgetPtr build(const core::TeskNode &node, const PreviewScope &scope) const;
    /// `widget` wrapped in the node's marker, or unchanged where no marker may stand.
    WidgetPtr mark(const core::TeskNode &node, WidgetPtr widget, const PreviewScope &scope) const;
    /// The widgets of one slot: hidden alternatives left out, loops spread, list operations
    /// applied.
    std::vector<WidgetPtr> children(const core::TeskSlot *slot, const PreviewScope &scope) const;
    /// The sample copies of a loop's body.
    std::vector<WidgetPtr> loopCopies(const core::TeskNode &loop, const PreviewScope &scope) const;

    /// The cache key of `node` in `scope`: its id, its text, the deep keys of the helper trees
    /// and project classes it reaches, and the environment's fingerprint.
    QString cacheKey(const core::TeskNode &node, const PreviewScope &scope) const;

private:
    WidgetPtr buildUncached(const core::TeskNode &node, const PreviewScope &scope) const;
    WidgetPtr custom(const core::TeskNode &node, const PreviewScope &scope) const;
    WidgetPtr unknown(const core::TeskNode &node, const PreviewScope &scope) const;
    WidgetPtr opaque(const core::TeskNode &node, const PreviewScope &scope) const;
};

/// The evaluated constants of a widget class, each able to use those before it.
core::EvalVars classConstants(const core::WidgetClassInfo &info, const core::EvalEnv &env);

/// The placeholder boxes.
WidgetPtr dashedBox(QString caption, WidgetPtr child);
WidgetPtr codeBox(QStringView source);
WidgetPtr errorBox(const QString &type, const QString &message);

/// The caption of a dashed box, for tests and tools that tell placeholders apart; none for
/// any other widget.
std::optional<QString> dashedCaption(const engine::Widget &widget);
/// Whether `widget` is an error box.
bool isErrorBox(const engine::Widget &widget);

} // namespace pavlune::interpreter
