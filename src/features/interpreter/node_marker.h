#pragma once

// Node markers: invisible boxes that tie a part of the preview to the id of the node it stands
// for, registered by id while they are in the render tree.

#include "toolkit/engine/render_object.h"
#include "toolkit/engine/widget.h"

#include <QString>

#include <cstdint>

#include <unordered_map>
#include <vector>

namespace pavlune::core {
class TeskNode;
}

namespace pavlune::interpreter {

class RenderNodeMarker;

/// The markers in the render tree, by node id. One per canvas; markers add and remove
/// themselves as they attach and detach.
class MarkerRegistry
{
public:
    MarkerRegistry() = default;
    MarkerRegistry(const MarkerRegistry &) = delete;
    MarkerRegistry &operator=(const MarkerRegistry &) = delete;

    /// The markers under `id` that are attached and laid out, in the order they registered.
    std::vector<RenderNodeMarker *> boxesFor(const QString &id) const;
    /// Every id that has a marker.
    std::vector<QString> ids() const;
    bool contains(const QString &id) const { return m_markers.contains(id); }

private:
    friend class RenderNodeMarker;
    void add(RenderNodeMarker &marker);
    void remove(RenderNodeMarker &marker);

    std::unordered_map<QString, std::vector<RenderNodeMarker *>> m_markers;
};

/// A proxy box registered under its node id. It is hit where its child is, as a box is hit in
/// Flutter: through a child that is hit, or a box that hits itself (text, images, decorations,
/// materials). A layout box (Align, Padding, Center) lying over others takes no click where
/// nothing of its own is under the pointer, so the click reaches the widgets beneath it. For
/// drops (`MarkerHits::wholeBox`) every marker is hit over its whole box, so that an empty
/// Column or the gap of a Row still takes a dragged widget.
class RenderNodeMarker : public engine::RenderProxyBox
{
public:
    RenderNodeMarker(QString nodeId, MarkerRegistry *registry)
        : m_nodeId(std::move(nodeId)), m_registry(registry)
    {
    }
    ~RenderNodeMarker() override;

    const QString &nodeId() const { return m_nodeId; }
    MarkerRegistry *registry() const { return m_registry; }
    void setNodeId(const QString &nodeId);
    void setRegistry(MarkerRegistry *registry);

    bool hitTest(engine::HitTestResult &result, engine::Offset position) override;

protected:
    void onAttach() override;
    void onDetach() override;

private:
    QString m_nodeId;
    MarkerRegistry *m_registry;
    bool m_registered = false;
};

class NodeMarker : public engine::SingleChildRenderObjectWidget
{
public:
    NodeMarker(QString nodeId, MarkerRegistry *registry, engine::WidgetPtr child)
        : SingleChildRenderObjectWidget(std::move(child)), nodeId(std::move(nodeId)),
          registry(registry)
    {
    }
    QString nodeId;
    MarkerRegistry *registry;

    std::unique_ptr<engine::RenderBox> createRenderObject(engine::BuildContext &) const override;
    void updateRenderObject(engine::BuildContext &, engine::RenderBox &box) const override;
};

/// How markers are hit: as their widgets are (clicks, the wheel), or over their whole boxes
/// (drops).
enum class MarkerHits : std::uint8_t { painted, wholeBox };

/// The innermost marker under `globalPosition` in `box`'s tree, or null.
RenderNodeMarker *hitMarker(engine::RenderBox &box, engine::Offset globalPosition,
                            MarkerHits hits = MarkerHits::painted);
/// Every marker under `globalPosition`, innermost first.
std::vector<RenderNodeMarker *> hitMarkers(engine::RenderBox &box, engine::Offset globalPosition,
                                           MarkerHits hits = MarkerHits::painted);

} // namespace pavlune::interpreter

namespace pavlune::interpreter {

/// One line per laid-out marker, sorted by id then position: "id x,y w×h" in logical pixels of
/// `root`'s coordinates. Given the tree the ids come from, the node's type follows its id
/// ("?" for an id the tree does not hold): "id type x,y w×h".
QString layoutDump(const MarkerRegistry &registry, const engine::RenderBox *root = nullptr,
                   const core::TeskNode *tree = nullptr);

} // namespace pavlune::interpreter
