#include "base/refusal.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <thread>

using pavlune::Refusal;
using namespace Qt::StringLiterals;

namespace {

// Letters outside ASCII, one outside the Basic Multilingual Plane (a surrogate pair in UTF-16).
const QString kMessage = u"Não foi possível gravar a configuração de ações 📁."_s;
const QByteArray kUtf8 = "N\xC3\xA3o foi poss\xC3\xADvel gravar a configura\xC3\xA7\xC3\xA3o de "
                         "a\xC3\xA7\xC3\xB5"
                         "es \xF0\x9F\x93\x81.";

} // namespace

TEST(Refusal, KeepsTheMessageAndGivesItsUtf8AsWhat)
{
    const Refusal refusal(kMessage);
    EXPECT_EQ(refusal.message(), kMessage);
    EXPECT_EQ(QByteArray(refusal.what()), kUtf8);
    // Seen as any exception (the fault log reads it so), the text is the same.
    const std::exception &any = refusal;
    EXPECT_EQ(QString::fromUtf8(any.what()), kMessage);
}

TEST(Refusal, ACopyOutlivesTheOriginalAndCrossesThreads)
{
    std::optional<Refusal> copy;
    {
        const Refusal original(kMessage);
        copy.emplace(original);
    }
    EXPECT_EQ(copy->message(), kMessage);
    EXPECT_EQ(QByteArray(copy->what()), kUtf8);

    // A worker's refusal reaches the caller as an exception_ptr, rethrown on another thread.
    std::exception_ptr failure;
    std::thread worker([&failure] {
        try {
            throw Refusal(kMessage);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    worker.join();
    ASSERT_TRUE(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const Refusal &refusal) {
        EXPECT_EQ(refusal.message(), kMessage);
        EXPECT_EQ(QByteArray(refusal.what()), kUtf8);
    }
}
