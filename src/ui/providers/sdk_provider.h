#pragma once

#include "core/flutter_cli/flutter_sdk.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pavlune::ui {

class SettingsController;

/// The located Flutter SDK with its version, for everything in the application that runs or
/// analyses Flutter code. It looks the SDK up when constructed and again whenever the
/// configured SDK folder (`Settings::flutterSdkPath`) changes; a change of any other setting
/// keeps the SDK it has. When a lookup is overtaken by a newer one, its result is dropped.
class SdkProvider : public QObject
{
    Q_OBJECT

public:
    /// Finds the SDK for a configured folder (none: look for it); nothing when none is found.
    using Lookup = std::function<QCoro::Task<std::optional<core::FlutterSdk>>(
        std::optional<QString> configured)>;

    /// `locateFlutterSdk` with this machine's environment, then `withVersion` of what it found.
    static QCoro::Task<std::optional<core::FlutterSdk>>
    locateWithVersion(std::optional<QString> configured);

    explicit SdkProvider(const SettingsController &settings, QObject *parent = nullptr);
    SdkProvider(const SettingsController &settings, Lookup lookup, QObject *parent = nullptr);
    /// Readers still waiting in `current` get nothing.
    ~SdkProvider() override;

    /// The SDK of the newest lookup, once it has ended; nothing when no SDK was found or the
    /// lookup failed. Awaits the lookup in progress, also one that starts while waiting.
    QCoro::Task<std::optional<core::FlutterSdk>> current();

    /// The SDK of the last lookup that ended (while a newer one runs, the one before it).
    const std::optional<core::FlutterSdk> &last() const { return m_sdk; }
    /// Whether the newest lookup has ended.
    bool isSettled() const { return m_settled == m_started; }
    /// How many lookups were started so far.
    quint64 lookupCount() const { return m_started; }

Q_SIGNALS:
    /// The newest lookup has ended.
    void settled();

private:
    struct Settling;

    void start(std::optional<QString> configured);
    QCoro::Task<void> lookUp(quint64 number, std::optional<QString> configured);

    Lookup m_lookup;
    quint64 m_started = 0;
    quint64 m_settled = 0;
    std::optional<core::FlutterSdk> m_sdk;
    /// Readers suspended in `current`, resumed directly when a lookup settles (not through a
    /// queued signal, whose late deliveries could resume a reader that has moved on).
    std::vector<std::coroutine_handle<>> m_waiting;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace pavlune::ui
