#include "ui/providers/sdk_provider.h"

#include "base/select.h"
#include "platform/detached_task.h"
#include "ui/providers/settings_controller.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace pavlune::ui {

QCoro::Task<std::optional<core::FlutterSdk>>
SdkProvider::locateWithVersion(std::optional<QString> configured)
{
    const std::optional<core::FlutterSdk> found =
        co_await core::locateFlutterSdk(std::move(configured));
    if (!found) {
        co_return std::nullopt;
    }
    co_return co_await core::withVersion(*found);
}

SdkProvider::SdkProvider(const SettingsController &settings, QObject *parent)
    : SdkProvider(settings, &SdkProvider::locateWithVersion, parent)
{
}

SdkProvider::SdkProvider(const SettingsController &settings, Lookup lookup, QObject *parent)
    : QObject(parent), m_lookup(std::move(lookup))
{
    select(
        settings, this, [](const core::Settings &s) { return s.flutterSdkPath; },
        [this](const std::optional<QString> &path) { start(path); });
    start(settings.state().flutterSdkPath);
}

// Suspends a reader until the next lookup settles or the provider goes.
struct SdkProvider::Settling
{
    SdkProvider *provider;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> reader) { provider->m_waiting.push_back(reader); }
    void await_resume() const noexcept {}
};

SdkProvider::~SdkProvider()
{
    *m_alive = false;
    for (const std::coroutine_handle<> reader : std::exchange(m_waiting, {})) {
        reader.resume();
    }
}

QCoro::Task<std::optional<core::FlutterSdk>> SdkProvider::current()
{
    const std::shared_ptr<const bool> alive = m_alive;
    while (*alive && !isSettled()) {
        co_await Settling{this};
    }
    if (!*alive) {
        co_return std::nullopt;
    }
    // A copy made here: QCoro's promise moves from a non-const lvalue given to co_return,
    // which would empty the member.
    std::optional<core::FlutterSdk> result = m_sdk;
    co_return result;
}

void SdkProvider::start(std::optional<QString> configured)
{
    const quint64 number = ++m_started;
    // lookUp catches its own failures; nothing is left to report.
    platform::runDetached(lookUp(number, std::move(configured)), "sdk lookup",
                          [](const QString &) {});
}

QCoro::Task<void> SdkProvider::lookUp(quint64 number, std::optional<QString> configured)
{
    QPointer<SdkProvider> self(this);
    // The frame keeps its own copy, so that the lookup's captures outlive the provider.
    const Lookup lookup = m_lookup;
    std::optional<core::FlutterSdk> sdk;
    try {
        sdk = co_await lookup(std::move(configured));
    } catch (const std::exception &) {
        // An SDK that cannot be read counts as none found.
        sdk.reset();
    }
    if (!self || number != m_started) {
        co_return; // the provider is gone, or a newer lookup has started
    }
    m_sdk = std::move(sdk);
    m_settled = number;
    const std::shared_ptr<const bool> alive = m_alive;
    // Readers that wait again (a new lookup started meanwhile) join the next batch. One that
    // destroys the provider leaves the rest to find it gone, which they check first.
    for (const std::coroutine_handle<> reader : std::exchange(m_waiting, {})) {
        reader.resume();
    }
    if (*alive) {
        Q_EMIT settled();
    }
}

} // namespace pavlune::ui
