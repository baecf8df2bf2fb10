#include "platform/host_entry_channel.h"

#include <cstddef>

namespace pavlune::platform {

HostEntryChannel::HostEntryChannel(const PavluneHost *host) : m_host(host) {}

QCoro::Task<HostReply> HostEntryChannel::invoke(QString method)
{
    // A host that knows fewer members than this one has no usable `invoke`.
    const bool usable = m_host &&
                        m_host->size >= offsetof(PavluneHost, invoke) + sizeof m_host->invoke &&
                        m_host->invoke;
    if (!usable) {
        co_return HostReply::NotImplemented;
    }
    const QByteArray name = method.toUtf8();
    co_return m_host->invoke(m_host->context, name.constData()) == PAVLUNE_HOST_DONE
        ? HostReply::Done
        : HostReply::NotImplemented;
}

} // namespace pavlune::platform
