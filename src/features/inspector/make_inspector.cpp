/*
 * Builds the inspector's properties panel and, when an SDK provider is given, keeps its Row/Column
 * "spacing" setting in step with the located SDK. It checks once at creation and again each time
 * the provider settles.
 */
#include "features/inspector/make_inspector.h"

#include "core/editor/editor_controller.h"
#include "features/inspector/properties_panel.h"
#include "platform/detached_task.h"
#include "ui/providers/sdk_provider.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace pavlune::inspector {

namespace {

// Asks the provider for the current SDK. The panel may be deleted while this waits, so the guarded
// pointer is checked first. No SDK found counts as supporting spacing.
QCoro::Task<void> followSdk(QPointer<PropertiesPanel> panel, ui::SdkProvider *sdk)
{
    const std::optional<core::FlutterSdk> found = co_await sdk->current();
    if (panel) {
        panel->setFlexSpacing(!found || found->supportsFlexSpacing());
    }
}

} // namespace

PropertiesPanel *makeInspector(core::EditorController &editor, platform::TimerSource &timers,
                               ui::SdkProvider *sdk)
{
    auto *panel = new PropertiesPanel(editor, timers);
    if (sdk != nullptr) {
        const QPointer<PropertiesPanel> guard(panel);
        const auto follow = [guard, sdk] {
            platform::runDetached(followSdk(guard, sdk), "inspector sdk", [](const QString &) {});
        };
        // The panel is the connection's context, so later re-checks stop once the panel is
        // destroyed.
        QObject::connect(sdk, &ui::SdkProvider::settled, panel, follow);
        // Runs one check right away so the panel also reflects an SDK that settled before the
        // connection was made.
        follow();
    }
    return panel;
}

} // namespace pavlune::inspector
