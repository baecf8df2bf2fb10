/*
 * Keeps what a Dart file's read yields: widget classes with their constants and trees. A ClassTree
 * shares one Held among its copies. A moved tree keeps the tree it shifts plus a total delta, and
 * builds its shifted copy only on first read. ParsedFile finds a class through its name index when
 * one exists, else by scanning, and finds a node through the class its id names.
 */
#include "core/widget_tree/parsed_file.h"

#include "core/model/node_id.h"
#include "core/widget_tree/tree_mover.h"

#include <algorithm>
#include <mutex>

using namespace Qt::StringLiterals;

namespace pavlune::core {

std::optional<QString> WidgetClassInfo::constant(QStringView constantName) const
{
    // The first entry with that name wins; an empty list gives nullopt.
    for (const auto &[field, initializer] : constants) {
        if (field == constantName) {
            return initializer;
        }
    }
    return std::nullopt;
}

struct ClassTree::Held
{
    /// A tree read or copied: the tree itself.
    std::shared_ptr<const TeskNode> tree;
    /// A moved tree: the tree it moves (one read or copied, never a moved one) and by how much;
    /// copied once, when first read.
    std::shared_ptr<const Held> from;
    int delta = 0;
    mutable std::once_flag once;
    mutable std::shared_ptr<const TeskNode> copy;
    TreeSummary summary;

    const std::shared_ptr<const TeskNode> &root() const
    {
        if (!from) {
            return tree;
        }
        // call_once builds the shifted copy exactly once, even when several threads read the same
        // moved tree at the same time.
        std::call_once(once, [this] { copy = TreeMover(delta).tree(*from->tree); });
        return copy;
    }
};

ClassTree::ClassTree(std::shared_ptr<const TeskNode> tree)
{
    if (tree) {
        auto held = std::make_shared<Held>();
        held->summary = summarizeTree(*tree);
        held->tree = std::move(tree);
        m_held = std::move(held);
    }
}

ClassTree::ClassTree(std::unique_ptr<TeskNode> tree)
    : ClassTree(std::shared_ptr<const TeskNode>(std::move(tree)))
{
}

ClassTree ClassTree::moved(const ClassTree &tree, int delta)
{
    if (!tree.m_held) {
        return {};
    }
    const Held &before = *tree.m_held;
    auto held = std::make_shared<Held>();
    // Moving a moved tree points back at the unmoved one and adds the deltas, so a copy never
    // chains: +5 then -2 gives one shift of 3.
    held->from = before.from ? before.from : tree.m_held;
    held->delta = before.delta + delta;
    // The summary is reused from the source rather than computed again from a shifted copy.
    held->summary = before.summary;
    ClassTree moved;
    moved.m_held = std::move(held);
    return moved;
}

const TeskNode *ClassTree::get() const
{
    return m_held ? m_held->root().get() : nullptr;
}

ClassTree::operator std::shared_ptr<const TeskNode>() const
{
    return m_held ? m_held->root() : nullptr;
}

bool ClassTree::holdsScaffold() const
{
    return m_held && m_held->summary.scaffold;
}

bool ClassTree::holdsMaterialApp() const
{
    return m_held && m_held->summary.app;
}

const QString &ClassTree::heldText() const
{
    // A static empty string lets a reference be returned when nothing is held.
    static const QString none;
    if (!m_held) {
        return none;
    }
    return m_held->from ? m_held->from->tree->text() : m_held->tree->text();
}

int ClassTree::heldTextOffset() const
{
    if (!m_held) {
        return 0;
    }
    // Known without reading a moved tree: the tree it moves starts `delta` earlier.
    return m_held->from ? m_held->from->tree->textOffset() + m_held->delta
                        : m_held->tree->textOffset();
}

bool WidgetClassInfo::isPage() const
{
    return root.holdsScaffold();
}

const WidgetClassInfo *ParsedFile::findClass(QStringView name) const
{
    if (classPlaces) {
        // -1 marks an absent name; the index, like the scan, yields the first class of a name.
        const qsizetype at = classPlaces->value(name.toString(), -1);
        return at < 0 ? nullptr : &classes[size_t(at)];
    }
    for (const WidgetClassInfo &info : classes) {
        if (info.name == name) {
            return &info;
        }
    }
    return nullptr;
}

const TeskNode *ParsedFile::findNode(QStringView id) const
{
    const WidgetClassInfo *info = findClass(node_id::className(id));
    // No class, or a class read without a tree, gives null.
    if (!info || !info->root) {
        return nullptr;
    }
    return info->root->find(id);
}

} // namespace pavlune::core
