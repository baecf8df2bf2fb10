#include "ui/providers/settings_controller.h"

#include "core/settings/data_folder.h"

#include <QMetaObject>

namespace pavlune::ui {

const QString &appDataDir()
{
    static const QString folder = core::DataFolder::locate().root();
    return folder;
}

SettingsController::SettingsController(core::SettingsStore store, QObject *parent)
    : Notifier<core::Settings>(store.load(), parent), m_store(std::move(store))
{
}

SettingsController::~SettingsController()
{
    flush();
}

void SettingsController::update(const std::function<core::Settings(const core::Settings &)> &change)
{
    set(change(state()));
    // One queued save serves every update until it runs: it writes the newest snapshot, so
    // saves never overlap and the last update always reaches the file.
    const bool queued = m_pending != nullptr;
    m_pending = snapshot();
    if (!queued) {
        QMetaObject::invokeMethod(
            this, [this] { savePending(); }, Qt::QueuedConnection);
    }
}

void SettingsController::flush()
{
    savePending();
}

void SettingsController::savePending()
{
    if (!m_pending) {
        return;
    }
    const std::shared_ptr<const core::Settings> settings = std::move(m_pending);
    m_pending.reset();
    m_store.save(*settings);
}

} // namespace pavlune::ui
