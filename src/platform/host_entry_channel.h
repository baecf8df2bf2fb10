#pragma once

#include "platform/host_channel.h"
#include "platform/host_entry.h"

namespace pavlune::platform {

/// The channel to the Windows host program, over the plain C channel that the host hands to the
/// application library's entry point (host_entry.h). A missing channel answers every call with
/// `NotImplemented`, as a program started without the host does.
class HostEntryChannel final : public HostChannel
{
public:
    /// `host` stays the host's and must outlive this object; null for none.
    explicit HostEntryChannel(const PavluneHost *host);

    QCoro::Task<HostReply> invoke(QString method) override;

private:
    const PavluneHost *m_host;
};

} // namespace pavlune::platform
