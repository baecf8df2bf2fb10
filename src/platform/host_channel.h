#pragma once

#include <QString>
#include <QStringView>

#include <qcoro/qcorotask.h>

namespace pavlune::platform {

/// How the host program answered a call.
enum class HostReply {
    /// Done; the host sends no value back.
    Done,
    /// Nobody on the host's side handles the call: no host program (Linux, tests), no handler
    /// for the channel, or a method the host does not know. Callers ignore it.
    NotImplemented,
};

/// The channel "pavlune/splash" from the program to the Windows host program that created its
/// window: `close` removes the host's splash, `releaseInstance` releases the host's
/// single-instance lock before an installer starts. The host answers both with `Done`, also
/// when there is nothing left to do, and any other method with `NotImplemented`. A call that
/// fails otherwise throws.
class HostChannel
{
public:
    static constexpr QStringView name = u"pavlune/splash";
    static constexpr QStringView closeMethod = u"close";
    static constexpr QStringView releaseInstanceMethod = u"releaseInstance";

    virtual ~HostChannel() = default;

    /// Calls `method` (compared exactly, case included) without arguments.
    virtual QCoro::Task<HostReply> invoke(QString method) = 0;
};

/// The channel of a program started without the host: every call answers `NotImplemented`.
class NoHostChannel final : public HostChannel
{
public:
    QCoro::Task<HostReply> invoke(QString method) override;
};

} // namespace pavlune::platform
