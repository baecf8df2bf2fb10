/*
 * Tests AppScope, which makes one object per type on first request, from a factory defined for
 * that type. The factories in defineControllers fetch their dependencies through the scope, and
 * the logging types record each construction and destruction. The tests follow that log to check
 * several things: the order of making follows the order of asking, disposal runs newest first, and
 * definitions can be replaced only before first use. They also cover borrowed objects, dependency
 * cycles, failing factories and requests made during disposal.
 */
#include "base/app_scope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace pavlune;
using ::testing::HasSubstr;

namespace {

using Log = std::vector<std::string>;

// Objects that write their birth and death into a log, and hold what they were made with.
struct Settings
{
    // Each logging type holds the log by reference, so every log is declared before the scope that
    // makes them.
    Log &log;
    explicit Settings(Log &l) : log(l) { log.push_back("+settings"); }
    ~Settings() { log.push_back("-settings"); }
};

struct Console
{
    Log &log;
    explicit Console(Log &l) : log(l) { log.push_back("+console"); }
    ~Console() { log.push_back("-console"); }
};

struct Sdk
{
    Log &log;
    Settings &settings;
    // The Settings reference comes from the scope, so Settings is made before Sdk and destroyed
    // after it.
    Sdk(Log &l, Settings &s) : log(l), settings(s) { log.push_back("+sdk"); }
    ~Sdk() { log.push_back("-sdk"); }
};

struct Editor
{
    Log &log;
    Console &console;
    Sdk &sdk;
    Editor(Log &l, Console &c, Sdk &s) : log(l), console(c), sdk(s) { log.push_back("+editor"); }
    ~Editor() { log.push_back("-editor"); }
};

// The scope is asked for this base while the factories return derived types.
struct Service
{
    virtual ~Service() = default;
    virtual std::string name() const = 0;
};

struct RealService : Service
{
    std::string name() const override { return "real"; }
};

struct FakeService : Service
{
    std::string name() const override { return "fake"; }
    int calls = 0;
};

// Only registers factories; nothing is made until get is called.
void defineControllers(AppScope &scope, Log &log)
{
    scope.define<Settings>([&log](AppScope &) { return std::make_unique<Settings>(log); });
    scope.define<Console>([&log](AppScope &) { return std::make_unique<Console>(log); });
    scope.define<Sdk>(
        [&log](AppScope &s) { return std::make_unique<Sdk>(log, s.get<Settings>()); });
    scope.define<Editor>([&log](AppScope &s) {
        // Asks for the console before the SDK: the made order follows the asking.
        Console &console = s.get<Console>();
        return std::make_unique<Editor>(log, console, s.get<Sdk>());
    });
}

} // namespace

TEST(AppScope, MakesOnFirstUseDependenciesFirstAndDisposesNewestFirst)
{
    Log log;
    {
        AppScope scope;
        defineControllers(scope, log);
        EXPECT_TRUE(log.empty());
        EXPECT_FALSE(scope.isMade<Editor>());

        Editor &editor = scope.get<Editor>();
        EXPECT_EQ(&scope.get<Editor>(), &editor);
        EXPECT_EQ(&editor.sdk.settings, &scope.get<Settings>());
        // Editor's factory asks for Console first and then for Sdk, and Sdk's factory asks for
        // Settings; that gives this order.
        EXPECT_EQ(log, (Log{"+console", "+settings", "+sdk", "+editor"}));
        log.clear();
    }
    // Destruction runs in the exact reverse of construction.
    EXPECT_EQ(log, (Log{"-editor", "-sdk", "-settings", "-console"}));
}

TEST(AppScope, OnlyWhatIsAskedForIsMade)
{
    Log log;
    AppScope scope;
    defineControllers(scope, log);
    scope.get<Sdk>();
    // Asking for Sdk made only Settings and Sdk; Console and Editor were never requested.
    EXPECT_EQ(log, (Log{"+settings", "+sdk"}));
    EXPECT_FALSE(scope.isMade<Console>());
    scope.dispose();
    // dispose destroys only what was made, newest first.
    EXPECT_EQ(log, (Log{"+settings", "+sdk", "-sdk", "-settings"}));
}

TEST(AppScope, OverridesBeforeFirstUseAndRefusesThemAfter)
{
    AppScope scope;
    scope.define<Service>([](AppScope &) { return std::make_unique<RealService>(); });
    // A later define replaces the earlier one while Service is not yet made.
    scope.define<Service>([](AppScope &) { return std::make_unique<FakeService>(); });
    EXPECT_EQ(scope.get<Service>().name(), "fake");
    try {
        // Once the type is made, redefining it throws a logic_error naming the type.
        scope.define<Service>([](AppScope &) { return std::make_unique<RealService>(); });
        FAIL() << "redefined a made type";
    } catch (const std::logic_error &error) {
        EXPECT_THAT(error.what(), HasSubstr("Service is already made"));
    }

    AppScope other;
    other.define<Service>([](AppScope &) { return std::make_unique<RealService>(); });
    // provide installs a ready object in place of the definition and returns it as its own derived
    // type; a second provide for the same type throws.
    FakeService &fake = other.provide<Service>(std::make_unique<FakeService>());
    EXPECT_EQ(&other.get<Service>(), &fake);
    EXPECT_THROW(other.provide<Service>(std::make_unique<FakeService>()), std::logic_error);
}

TEST(AppScope, BorrowedObjectsAreServedButNotDestroyed)
{
    Log log;
    Console outside(log);
    {
        AppScope scope;
        // The factory returns a reference, so the scope serves this object without owning it.
        scope.defineBorrowed<Console>([&outside](AppScope &) -> Console & { return outside; });
        // A base seen through the scope's own object.
        scope.define<FakeService>([](AppScope &) { return std::make_unique<FakeService>(); });
        // The borrowed Service is the scope's own FakeService, so that object is destroyed only
        // once, as FakeService.
        scope.defineBorrowed<Service>(
            [](AppScope &s) -> Service & { return s.get<FakeService>(); });
        EXPECT_EQ(&scope.get<Console>(), &outside);
        EXPECT_EQ(&scope.get<Service>(), &scope.get<FakeService>());
    }
    // No "-console" appears: the scope did not destroy the borrowed object, which is destroyed
    // only when the test body ends.
    EXPECT_EQ(log, (Log{"+console"}));
}

TEST(AppScope, ReportsACycleWithItsChainAndStaysUsable)
{
    struct A
    {
    };
    struct B
    {
    };
    struct C
    {
    };
    AppScope scope;
    // A needs B, B needs C, and C needs B again, so the cycle closes at B.
    scope.define<A>([](AppScope &s) {
        s.get<B>();
        return std::make_unique<A>();
    });
    scope.define<B>([](AppScope &s) {
        s.get<C>();
        return std::make_unique<B>();
    });
    scope.define<C>([](AppScope &s) {
        s.get<B>();
        return std::make_unique<C>();
    });
    try {
        scope.get<A>();
        FAIL() << "no cycle reported";
    } catch (const std::logic_error &error) {
        // The chain starts where the cycle closes, not at A.
        EXPECT_THAT(error.what(), ::testing::ContainsRegex(
                                      "dependency cycle: [^ ]*::B -> [^ ]*::C -> [^ ]*::B$"));
        EXPECT_THAT(error.what(), ::testing::Not(HasSubstr("::A")));
    }
    // After the error, none of the types in the chain is left made.
    EXPECT_FALSE(scope.isMade<A>());
    EXPECT_FALSE(scope.isMade<B>());

    // C is not made, so it can be redefined without its dependency, which breaks the cycle.
    scope.define<C>([](AppScope &) { return std::make_unique<C>(); });
    scope.get<A>();
    EXPECT_TRUE(scope.isMade<B>());
}

TEST(AppScope, FactoryFailuresAndUnknownTypesLeaveNothingMade)
{
    AppScope scope;
    int attempts = 0;
    scope.define<Service>([&attempts](AppScope &) -> std::unique_ptr<Service> {
        // Fails on the first call and succeeds on the second, to show that a failure leaves the
        // type unmade and open to retry.
        if (++attempts == 1) {
            throw std::runtime_error("settings folder missing");
        }
        return std::make_unique<RealService>();
    });
    EXPECT_THROW(scope.get<Service>(), std::runtime_error);
    EXPECT_FALSE(scope.isMade<Service>());
    EXPECT_EQ(scope.get<Service>().name(), "real");

    try {
        scope.get<Console>();
        FAIL() << "made a type without definition";
    } catch (const std::logic_error &error) {
        EXPECT_THAT(error.what(), HasSubstr("no definition of"));
        EXPECT_THAT(error.what(), HasSubstr("Console"));
    }

    // A factory that returns a null pointer is refused with a logic_error.
    scope.define<Settings>([](AppScope &) { return std::unique_ptr<Settings>(); });
    EXPECT_THROW(scope.get<Settings>(), std::logic_error);
}

TEST(AppScope, ADestructorMayUseWhatWasMadeBeforeItButNothingNew)
{
    struct Uses
    {
        AppScope &scope;
        Log &log;
        ~Uses()
        {
            // Console was made before Uses, so it is still alive while Uses is destroyed.
            log.push_back(scope.isMade<Console>() ? "console alive" : "console gone");
            scope.get<Console>().log.push_back("used while disposing");
            try {
                // Settings was never made, and nothing new may be made during disposal.
                scope.get<Settings>();
            } catch (const std::logic_error &error) {
                log.push_back(std::string("refused: ") + error.what());
            }
        }
    };
    Log log;
    AppScope scope;
    defineControllers(scope, log);
    scope.define<Uses>([&log](AppScope &s) {
        // Asking for Console inside the factory makes it before Uses, so it is disposed after
        // Uses.
        s.get<Console>();
        return std::unique_ptr<Uses>(new Uses{s, log});
    });
    scope.get<Uses>();
    log.clear();
    scope.dispose();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "console alive");
    EXPECT_EQ(log[1], "used while disposing");
    EXPECT_THAT(log[2], HasSubstr("refused: AppScope: "));
    EXPECT_THAT(log[2], HasSubstr("Settings is asked for while the scope is disposed"));
    EXPECT_EQ(log[3], "-console");
    // After dispose, even a type that was made is refused.
    EXPECT_THROW(scope.get<Console>(), std::logic_error);
}
