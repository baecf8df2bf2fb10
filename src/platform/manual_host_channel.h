#pragma once

#include "platform/host_channel.h"

#include <QStringList>

#include <functional>

namespace pavlune::platform {

/// A host channel for tests: it records every method called and answers at once through
/// `answer`, which by default answers as the host does ("close" and "releaseInstance" are
/// `Done`, anything else `NotImplemented`). An answer function may throw, to play a call that
/// fails.
class ManualHostChannel final : public HostChannel
{
public:
    using Answer = std::function<HostReply(const QString &method)>;

    explicit ManualHostChannel(Answer answer = {});

    QCoro::Task<HostReply> invoke(QString method) override;

    /// Every method called, in order.
    const QStringList &calls() const { return m_calls; }
    void setAnswer(Answer answer);

    /// The host program's own answers.
    static HostReply hostAnswer(const QString &method);

private:
    Answer m_answer;
    QStringList m_calls;
};

} // namespace pavlune::platform
