/*
 * Answers every call with NotImplemented, whatever the method name.
 */
#include "platform/host_channel.h"

namespace pavlune::platform {

QCoro::Task<HostReply> NoHostChannel::invoke(QString method)
{
    Q_UNUSED(method);
    co_return HostReply::NotImplemented;
}

} // namespace pavlune::platform
