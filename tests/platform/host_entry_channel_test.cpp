/*
 * Tests HostEntryChannel, which forwards a method name to a host described by a PavluneHost record
 * (size, context, function) and maps the host's integer answer to a HostReply. It checks the UTF-8
 * conversion of the name and that a missing record, a missing function or a record too short to
 * hold the function all answer NotImplemented without calling the host.
 */
#include "platform/host_entry_channel.h"

#include "support/run_task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pavlune;
using namespace pavlune::platform;
using namespace Qt::StringLiterals;

namespace {

// A host's side as the host program gives it: answers done to "close" only, and keeps what it
// was called with.
struct RecordingHost
{
    // Method names in the order the host received them, as raw bytes.
    std::vector<std::string> calls;

    // Static, so it fits the record's plain function pointer; the record's context pointer carries
    // the instance.
    static int invoke(void *context, const char *method)
    {
        auto *self = static_cast<RecordingHost *>(context);
        self->calls.emplace_back(method);
        return std::string(method) == "close" ? PAVLUNE_HOST_DONE : PAVLUNE_HOST_NOT_IMPLEMENTED;
    }
};

} // namespace

TEST(HostEntryChannel, PassesTheMethodAsUtf8AndMapsTheAnswer)
{
    RecordingHost recorder;
    // The first field is the record's own size, which lets the channel tell which members the host
    // filled in.
    const PavluneHost host{sizeof(PavluneHost), &recorder, &RecordingHost::invoke};
    HostEntryChannel channel(&host);
    EXPECT_EQ(pavlune::testing::runTask(channel.invoke(u"close"_s)), HostReply::Done);
    EXPECT_EQ(pavlune::testing::runTask(channel.invoke(u"releaseInstance"_s)),
              HostReply::NotImplemented);
    // "ç" reaches the host as the two UTF-8 bytes shown in the expected list below, not as UTF-16.
    EXPECT_EQ(pavlune::testing::runTask(channel.invoke(u"fechar-\u00e7"_s)),
              HostReply::NotImplemented);
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"close", "releaseInstance", "fechar-\xc3\xa7"}));
}

TEST(HostEntryChannel, WithoutAUsableHostEveryCallIsNotImplemented)
{
    RecordingHost recorder;
    const PavluneHost noFunction{sizeof(PavluneHost), &recorder, nullptr};
    // A host that knows only the members before `invoke`.
    const PavluneHost older{unsigned(offsetof(PavluneHost, invoke)), &recorder,
                            &RecordingHost::invoke};
    for (const PavluneHost *host :
         {static_cast<const PavluneHost *>(nullptr), &noFunction, &older}) {
        HostEntryChannel channel(host);
        EXPECT_EQ(pavlune::testing::runTask(channel.invoke(u"close"_s)), HostReply::NotImplemented);
    }
    // None of the three records led to a call on the recorder.
    EXPECT_TRUE(recorder.calls.empty());
}
