/*
 * Keeps the registry of render-tree markers by node id and handles how markers are hit. A
 * RenderNodeMarker adds itself to its registry on attach and removes itself on detach or
 * destruction. It re-keys its entry when a widget update changes its id or registry, and
 * m_registered records whether it is counted. Hit testing reads a file-level rule that hitMarkers
 * sets for the length of one test and then restores, so any other hit test sees the painted rule.
 * layoutDump reads the registry to list each laid-out marker's position and size.
 */
#include "features/interpreter/node_marker.h"

#include "core/model/tesk_node.h"
#include "toolkit/engine/hit_test.h"

#include <algorithm>
#include <utility>

namespace pavlune::interpreter {

namespace {

// The rule of the hit test running now: hit tests run on the canvas's thread, one at a time.
MarkerHits currentHits = MarkerHits::painted;

} // namespace

std::vector<RenderNodeMarker *> MarkerRegistry::boxesFor(const QString &id) const
{
    std::vector<RenderNodeMarker *> boxes;
    const auto found = m_markers.find(id);
    if (found == m_markers.end()) {
        return boxes;
    }
    for (RenderNodeMarker *marker : found->second) {
        // Markers stay registered while attached but may not be laid out yet; those without a size
        // are skipped.
        if (marker->attached() && marker->hasSize()) {
            boxes.push_back(marker);
        }
    }
    return boxes;
}

std::vector<QString> MarkerRegistry::ids() const
{
    std::vector<QString> ids;
    ids.reserve(m_markers.size());
    for (const auto &[id, markers] : m_markers) {
        ids.push_back(id);
    }
    // Sorted so that dumps list ids in a fixed order, independent of the hash map's order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void MarkerRegistry::add(RenderNodeMarker &marker)
{
    std::vector<RenderNodeMarker *> &set = m_markers[marker.nodeId()];
    // A marker added twice under the same id is listed only once.
    if (std::find(set.begin(), set.end(), &marker) == set.end()) {
        set.push_back(&marker);
    }
}

void MarkerRegistry::remove(RenderNodeMarker &marker)
{
    const auto found = m_markers.find(marker.nodeId());
    if (found == m_markers.end()) {
        return;
    }
    std::erase(found->second, &marker);
    // An id whose last marker leaves is erased, so contains() and ids() report only ids that still
    // have markers.
    if (found->second.empty()) {
        m_markers.erase(found);
    }
}

RenderNodeMarker::~RenderNodeMarker()
{
    if (m_registered && m_registry != nullptr) {
        m_registry->remove(*this);
    }
}

void RenderNodeMarker::onAttach()
{
    if (m_registry != nullptr) {
        m_registry->add(*this);
    }
    // Set even with no registry, so that a registry given later through setRegistry adds the
    // marker at once.
    m_registered = true;
}

void RenderNodeMarker::onDetach()
{
    if (m_registry != nullptr) {
        m_registry->remove(*this);
    }
    m_registered = false;
}

void RenderNodeMarker::setNodeId(const QString &nodeId)
{
    if (nodeId == m_nodeId) {
        return;
    }
    // An attached marker moves from its old id's list to the new one. A detached marker just takes
    // the id and registers under it when it attaches.
    if (m_registered && m_registry != nullptr) {
        m_registry->remove(*this);
        m_nodeId = nodeId;
        m_registry->add(*this);
    } else {
        m_nodeId = nodeId;
    }
}

void RenderNodeMarker::setRegistry(MarkerRegistry *registry)
{
    if (registry == m_registry) {
        return;
    }
    if (m_registered) {
        if (m_registry != nullptr) {
            m_registry->remove(*this);
        }
        m_registry = registry;
        if (m_registry != nullptr) {
            m_registry->add(*this);
        }
    } else {
        m_registry = registry;
    }
}

bool RenderNodeMarker::hitTest(engine::HitTestResult &result, engine::Offset position)
{
    // Under the painted rule, the marker is hit exactly where the proxy box's usual test hits it,
    // that is, where its child is hit.
    if (currentHits == MarkerHits::painted) {
        return RenderProxyBox::hitTest(result, position);
    }
    const engine::Size box = size();
    if (!hasSize() || position.dx < 0 || position.dx >= box.width || position.dy < 0 ||
        position.dy >= box.height) {
        return false;
    }
    // Under the whole-box rule, the child is tested first whatever it returns. Inner markers
    // therefore enter the path before this one, and the innermost stays first.
    if (m_child != nullptr) {
        m_child->hitTest(result, position);
    }
    result.add(*this, position);
    return true;
}

std::unique_ptr<engine::RenderBox> NodeMarker::createRenderObject(engine::BuildContext &) const
{
    return std::make_unique<RenderNodeMarker>(nodeId, registry);
}

void NodeMarker::updateRenderObject(engine::BuildContext &, engine::RenderBox &box) const
{
    auto &marker = static_cast<RenderNodeMarker &>(box);
    marker.setNodeId(nodeId);
    marker.setRegistry(registry);
}

std::vector<RenderNodeMarker *> hitMarkers(engine::RenderBox &box, engine::Offset globalPosition,
                                           MarkerHits hits)
{
    engine::HitTestResult result;
    // The rule is swapped in for this single test and put back right after it.
    const MarkerHits before = std::exchange(currentHits, hits);
    box.hitTest(result, box.globalToLocal(globalPosition));
    currentHits = before;
    std::vector<RenderNodeMarker *> markers;
    for (const engine::HitTestEntry &entry : result.path()) {
        // Only markers are kept from the path, in its order, which puts the innermost first.
        if (auto *marker = dynamic_cast<RenderNodeMarker *>(entry.target)) {
            markers.push_back(marker);
        }
    }
    return markers;
}

RenderNodeMarker *hitMarker(engine::RenderBox &box, engine::Offset globalPosition, MarkerHits hits)
{
    const std::vector<RenderNodeMarker *> markers = hitMarkers(box, globalPosition, hits);
    return markers.empty() ? nullptr : markers.front();
}

} // namespace pavlune::interpreter

namespace pavlune::interpreter {

QString layoutDump(const MarkerRegistry &registry, const engine::RenderBox *root,
                   const core::TeskNode *tree)
{
    std::unordered_map<QString, QString> types;
    if (tree != nullptr) {
        for (const core::TeskNode &node : tree->descendants()) {
            // emplace keeps the first type met when an id occurs twice in the tree.
            types.emplace(node.id(), node.type());
        }
    }
    QString out;
    for (const QString &id : registry.ids()) {
        // Within one id, markers come in the registry's order, after the ids' sorted order.
        for (RenderNodeMarker *marker : registry.boxesFor(id)) {
            const engine::Offset at = marker->localToGlobal({0, 0}, root);
            const engine::Size size = marker->size();
            out += id + u' ';
            if (tree != nullptr) {
                const auto found = types.find(id);
                out += (found == types.end() ? QStringLiteral("?") : found->second) + u' ';
            }
            out += QString::number(at.dx) + u',' + QString::number(at.dy) + u' ' +
                   QString::number(size.width) + u'x' + QString::number(size.height) + u'\n';
        }
    }
    return out;
}

} // namespace pavlune::interpreter
