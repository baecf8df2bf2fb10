/*
 * Records each method name, then answers it at once through a replaceable function.
 */
#include "platform/manual_host_channel.h"

namespace pavlune::platform {

ManualHostChannel::ManualHostChannel(Answer answer)
{
    setAnswer(std::move(answer));
}

void ManualHostChannel::setAnswer(Answer answer)
{
    // An empty function is replaced by `hostAnswer`, so `invoke` never calls an empty one.
    m_answer = answer ? std::move(answer) : Answer(&ManualHostChannel::hostAnswer);
}

HostReply ManualHostChannel::hostAnswer(const QString &method)
{
    return method == closeMethod || method == releaseInstanceMethod ? HostReply::Done
                                                                    : HostReply::NotImplemented;
}

QCoro::Task<HostReply> ManualHostChannel::invoke(QString method)
{
    m_calls.append(method);
    // Recording comes first, so a throwing answer still shows in `calls`.
    co_return m_answer(method);
}

} // namespace pavlune::platform
