#pragma once

#include "base/notifier.h"
#include "core/settings/settings.h"
#include "core/settings/settings_store.h"

#include <QString>

#include <functional>
#include <memory>

namespace pavlune::ui {

/// The editor's data folder (`core::DataFolder::locate`), computed on the first call and kept
/// for the rest of the run; that first call also renames a data folder of the older name.
const QString &appDataDir();

/// The user's settings for the whole application: loaded from the store when constructed (a
/// missing or broken file gives the defaults, and nothing is written then), replaced as a whole
/// by `update`, and written back after every update.
///
/// An update publishes the new settings at once; the file is written from the event loop right
/// after, without the caller waiting. Quick updates in a row are written as one save of the
/// newest settings, so the file always ends up with the state of the latest update. A failed
/// write is ignored: the settings in memory stay in force.
class SettingsController : public Notifier<core::Settings>
{
public:
    explicit SettingsController(core::SettingsStore store, QObject *parent = nullptr);
    /// Writes a save that is still waiting for the event loop.
    ~SettingsController() override;

    /// The one way the settings change: `change` maps the current settings to the new ones.
    void update(const std::function<core::Settings(const core::Settings &)> &change);

    /// Writes the newest settings now when a save is still waiting; nothing otherwise.
    void flush();

    const core::SettingsStore &store() const { return m_store; }

private:
    void savePending();

    core::SettingsStore m_store;
    /// The settings of the newest update not yet written; none when every update is written.
    std::shared_ptr<const core::Settings> m_pending;
};

} // namespace pavlune::ui
