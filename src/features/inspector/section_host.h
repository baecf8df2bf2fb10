#pragma once

// The sections of the properties panel that other features provide (the node's actions and
// animations, the page load and the page's shortcuts, a visual condition builder): the page
// that places the panel installs a factory per kind, and the panel calls it for each node that
// shows that section. A kind without a factory is left out (the condition falls back to an
// expression field).

#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace pavlune::core {
class EditorController;
class TeskNode;
} // namespace pavlune::core

namespace pavlune::inspector {

enum class HostedSection { condition, animations, actions, pageLoad, shortcuts };

/// What a factory is given: the controller and the selected node (valid during the call; the
/// widget keeps the node's id, not the node).
struct HostedSectionContext
{
    core::EditorController &editor;
    const core::TeskNode &node;
};

using SectionFactory = std::function<QWidget *(const HostedSectionContext &)>;
/// Brings a section's widget up to date for a new state of the same node; its own state (a
/// mode, a text being typed) stays.
using SectionRefresh = std::function<void(QWidget *, const HostedSectionContext &)>;

/// A section's factory and, when it can take a new state in place, its refresh. The panel keeps
/// a section's widget while the same node stays selected and the section has a refresh; it makes
/// the widget anew for another node or when there is no refresh.
struct HostedSectionKind
{
    SectionFactory make;
    SectionRefresh refresh;
};

class SectionHost
{
public:
    void install(HostedSection kind, SectionFactory factory, SectionRefresh refresh = {})
    {
        m_kinds[kind] = HostedSectionKind{std::move(factory), std::move(refresh)};
    }
    const HostedSectionKind *find(HostedSection kind) const
    {
        const auto found = m_kinds.find(kind);
        return found == m_kinds.end() ? nullptr : &found->second;
    }
    const SectionFactory *factory(HostedSection kind) const
    {
        const HostedSectionKind *found = find(kind);
        return found ? &found->make : nullptr;
    }

private:
    std::map<HostedSection, HostedSectionKind> m_kinds;
};

} // namespace pavlune::inspector
