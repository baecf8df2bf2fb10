/*
 * Tests Notifier, ValueNotifier and select, which hold a state and announce changes to it through
 * the changed signal. Notifier<Project> has set, which announces every replacement, and
 * setIfChanged, which announces only when the new state differs. ValueNotifier does the same for a
 * single value. select watches one projection of the state and calls back only when that
 * projection changes. Connections end with their context object or when disconnected.
 */
#include "base/notifier.h"
#include "base/select.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

struct Project
{
    QString name;
    int revision = 0;
    bool loading = false;

    // The defaulted equality is what setIfChanged compares with.
    bool operator==(const Project &) const = default;
};

// A plain holder: the controller's setters made public.
class ProjectNotifier : public Notifier<Project>
{
public:
    using Notifier<Project>::Notifier;
    using Notifier<Project>::set;
    using Notifier<Project>::setIfChanged;
    using Notifier<Project>::update;
};

// The counter's connection lasts only as long as context does.
void countChanges(const NotifierBase &notifier, QObject &context, int &count)
{
    QObject::connect(&notifier, &NotifierBase::changed, &context, [&count] { ++count; });
}

} // namespace

TEST(Notifier, SetAnnouncesEveryReplacementAndSetIfChangedOnlyRealOnes)
{
    ProjectNotifier project(Project{u"a"_s, 1});
    QObject context;
    int changes = 0;
    countChanges(project, context, changes);

    project.set(Project{u"a"_s, 1}); // equal, still a replacement
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(project.setIfChanged(Project{u"a"_s, 1}));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(project.setIfChanged(Project{u"a"_s, 2}));
    EXPECT_EQ(changes, 2);
    // update builds the new state from the current one, so "a", revision 2 becomes "ab", revision
    // 3.
    project.update([](const Project &p) { return Project{p.name + u"b"_s, p.revision + 1}; });
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(project.state(), (Project{u"ab"_s, 3}));
}

TEST(Notifier, SnapshotOutlivesLaterReplacementsAndListenersReadTheNewState)
{
    ProjectNotifier project(Project{u"old"_s});
    // The snapshot's shared pointer keeps the old state alive after set replaces it.
    const std::shared_ptr<const Project> before = project.snapshot();
    QObject context;
    QString seen;
    QObject::connect(&project, &NotifierBase::changed, &context,
                     [&] { seen = project.state().name; });
    project.set(Project{u"new"_s});
    EXPECT_EQ(seen, u"new"_s);
    EXPECT_EQ(before->name, u"old"_s);
    EXPECT_NE(project.snapshot(), before);
}

TEST(ValueNotifier, AnnouncesOnlyChanges)
{
    struct Case
    {
        std::optional<QString> value;
        bool changes;
    };
    const std::vector<Case> cases = {
        {std::nullopt, false}, {u"a/b"_s, true},     {u"a/b"_s, false},
        {u"a"_s, true},        {std::nullopt, true}, {std::nullopt, false},
    };
    ValueNotifier<std::optional<QString>> hovered;
    QObject context;
    int changes = 0;
    countChanges(hovered, context, changes);
    int expected = 0;
    for (const Case &c : cases) {
        EXPECT_EQ(hovered.set(c.value), c.changes) << c.value.value_or(u"(none)"_s).toStdString();
        expected += c.changes ? 1 : 0;
        EXPECT_EQ(changes, expected);
        EXPECT_EQ(hovered.value(), c.value);
    }
}

TEST(Select, CallsBackOnlyWhenTheProjectionChanges)
{
    ProjectNotifier project(Project{u"a"_s, 0});
    QObject context;
    std::vector<QString> names;
    std::vector<int> revisions;
    int loadingCalls = 0;
    select(
        project, &context, [](const Project &p) { return p.name; },
        [&](const QString &name) { names.push_back(name); });
    // A member pointer works as the projection too, and the callback may take the projected value
    // or no arguments.
    select(project, &context, &Project::revision,
           [&](int revision) { revisions.push_back(revision); });
    select(
        project, &context, [](const Project &p) { return p.loading; }, [&] { ++loadingCalls; });

    // The revision changes at the second and fifth states, giving {1, 2}; the name changes to "b"
    // and back to "a"; loading turns on and then off, giving two calls.
    const std::vector<Project> states = {
        {u"a"_s, 0}, // nothing selected changed
        {u"a"_s, 1}, {u"b"_s, 1}, {u"b"_s, 1, true}, {u"b"_s, 2, true}, {u"a"_s, 2, false},
    };
    for (const Project &state : states) {
        project.set(state);
    }

    EXPECT_EQ(names, (std::vector<QString>{u"b"_s, u"a"_s}));
    EXPECT_EQ(revisions, (std::vector<int>{1, 2}));
    EXPECT_EQ(loadingCalls, 2);
}

TEST(Select, EndsWithItsContextAndItsConnection)
{
    ProjectNotifier project;
    auto context = std::make_unique<QObject>();
    QObject other;
    int byContext = 0;
    int byConnection = 0;
    // The first connection ends when its context is destroyed, the second through disconnect, so
    // both counters stop at one.
    select(project, context.get(), &Project::revision, [&] { ++byContext; });
    const QMetaObject::Connection connection =
        select(project, &other, &Project::revision, [&] { ++byConnection; });

    project.set(Project{{}, 1});
    context.reset();
    QObject::disconnect(connection);
    project.set(Project{{}, 2});
    EXPECT_EQ(byContext, 1);
    EXPECT_EQ(byConnection, 1);
}

TEST(Select, ACallbackThatReplacesTheStateIsSeenOnceByEveryone)
{
    // The first listener turns every odd revision into the next even one, from within the
    // announcement; the second must see each distinct revision once, in order.
    ProjectNotifier project;
    QObject context;
    std::vector<int> first;
    std::vector<int> second;
    select(project, &context, &Project::revision, [&](int revision) {
        first.push_back(revision);
        if (revision % 2 == 1) {
            // Setting from inside the announcement nests another one; the first listener sees 2
            // before the outer call returns.
            project.set(Project{{}, revision + 1});
        }
    });
    select(project, &context, &Project::revision,
           [&](int revision) { second.push_back(revision); });

    project.set(Project{{}, 1});
    project.set(Project{{}, 2}); // already there: nobody hears it
    project.set(Project{{}, 4});

    EXPECT_EQ(first, (std::vector<int>{1, 2, 4}));
    // By the time the second listener runs, the state is already 2, so it never sees 1. Setting 2
    // again changes no projection, so neither listener hears it.
    EXPECT_EQ(second, (std::vector<int>{2, 4}));
}
