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

/// What a factory is given: the controller and the selected node (valid while the section's
/// widget lives; the panel makes the section anew for every change of the project's texts).
struct HostedSectionContext
{
    core::EditorController &editor;
    const core::TeskNode &node;
};

using SectionFactory = std::function<QWidget *(const HostedSectionContext &)>;

class SectionHost
{
public:
    void install(HostedSection kind, SectionFactory factory)
    {
        m_factories[kind] = std::move(factory);
    }
    const SectionFactory *factory(HostedSection kind) const
    {
        const auto found = m_factories.find(kind);
        return found == m_factories.end() ? nullptr : &found->second;
    }

private:
    std::map<HostedSection, SectionFactory> m_factories;
};

} // namespace pavlune::inspector
