/*
 * Keeps test folder watches as shared slots: `watch` makes a slot holding the canonical root and
 * the listener, gives the watch object an owning pointer and keeps only a weak one. `report` and
 * `activeRoots` walk those weak pointers and skip any slot whose watch is gone or inactive. A
 * watch that is stopped or destroyed clears its slot's active flag. Slots whose watch was
 * destroyed are swept out at the next accepted `watch` call.
 */
#include "platform/manual_folder_watcher.h"

#include "platform/path_rules.h"

namespace pavlune::platform {

// What a watch and its watcher share: the watch may outlive the watcher and the other way
// round.
struct ManualFolderWatcher::Slot
{
    QString root;
    FolderListener listener;
    // Only ever goes from true to false: through the watch's `stop` or destructor, or through
    // `report` for a `Removed` event of the root.
    bool active = true;
};

namespace {

class ManualFolderWatch final : public FolderWatch
{
public:
    explicit ManualFolderWatch(std::shared_ptr<ManualFolderWatcher::Slot> slot)
        : m_slot(std::move(slot))
    {
    }

    // This matters while `report` holds the slot in its receiver list: a listener that destroys
    // this watch keeps its own listener from being called later in that same report.
    ~ManualFolderWatch() override { m_slot->active = false; }

    const QString &root() const override { return m_slot->root; }
    bool isActive() const override { return m_slot->active; }
    void stop() override { m_slot->active = false; }

private:
    std::shared_ptr<ManualFolderWatcher::Slot> m_slot;
};

} // namespace

ManualFolderWatcher::ManualFolderWatcher() = default;

ManualFolderWatcher::~ManualFolderWatcher() = default;

std::unique_ptr<FolderWatch> ManualFolderWatcher::watch(const QString &folder,
                                                        FolderListener listener)
{
    ++m_watchCalls;
    if (m_refusing || folder.isEmpty()) {
        return nullptr;
    }
    // Refused and empty-path calls return before this sweep, so only accepted calls trim the list.
    std::erase_if(m_slots, [](const std::weak_ptr<Slot> &slot) { return slot.expired(); });
    auto slot = std::make_shared<Slot>(Slot{canonicalPath(folder), std::move(listener)});
    m_slots.push_back(slot);
    return std::make_unique<ManualFolderWatch>(std::move(slot));
}

int ManualFolderWatcher::report(const FolderEvent &event)
{
    const PathRules rules = nativePathRules();
    // The receivers are chosen before any listener runs; a listener may start or end watches.
    std::vector<std::shared_ptr<Slot>> receivers;
    for (const std::weak_ptr<Slot> &weak : m_slots) {
        const std::shared_ptr<Slot> slot = weak.lock();
        if (slot && slot->active &&
            (paths::equal(slot->root, event.path, rules) ||
             paths::isWithin(slot->root, event.path, rules))) {
            receivers.push_back(slot);
        }
    }
    int called = 0;
    for (const std::shared_ptr<Slot> &slot : receivers) {
        if (!slot->active) {
            continue; // stopped by an earlier listener
        }
        if (event.kind == FolderEventKind::Removed && paths::equal(slot->root, event.path, rules)) {
            slot->active = false;
        }
        const FolderListener listener = slot->listener;
        listener(event);
        ++called;
    }
    return called;
}

QStringList ManualFolderWatcher::activeRoots() const
{
    QStringList roots;
    for (const std::weak_ptr<Slot> &weak : m_slots) {
        if (const std::shared_ptr<Slot> slot = weak.lock(); slot && slot->active) {
            roots.append(slot->root);
        }
    }
    return roots;
}

} // namespace pavlune::platform
