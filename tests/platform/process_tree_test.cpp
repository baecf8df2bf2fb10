/*
 * Tests ProcessTable, which parses a listing of "<id> <parent id>" lines and walks parent links,
 * and the system ProcessTree against a real fixture script that starts a child and a grandchild
 * and prints their ids. The real-process tests need the event loop from ProcessTest: the script's
 * output and exit arrive through it, and spinUntil waits for conditions that come later.
 */
#include "platform/child_process.h"
#include "platform/process_tree.h"
#include "support/event_loop.h"
#include "support/files.h"
#include "support/qt_print.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace pavlune::platform;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

TEST(ProcessTable, ReadsTheListingOfProcessesAndParents)
{
    // As the CIM query prints it on Windows: "<id> <parent id>", CRLF line ends, noise lines.
    const QString listing = u"0 0\r\n4 0\r\n100 4\r\n  200 100  \r\n300 100\r\n"
                            u"ProcessId ParentProcessId\r\n400  100\r\n500 100 7\r\n"
                            u"600 300\r\nx 100\r\n700 -\r\n\r\n"_s;
    const ProcessTable table = ProcessTable::fromListing(listing);
    // Lines with a single space between two numbers count after trimming; the header, "400  100"
    // with two spaces, "500 100 7" with a third field and non-numeric lines are skipped.
    EXPECT_EQ(table.children(100), (QList<qint64>{200, 300}));
    EXPECT_EQ(table.children(4), (QList<qint64>{100}));
    EXPECT_EQ(table.children(0), (QList<qint64>{4})); // "0 0" names no child of itself
    EXPECT_TRUE(table.children(999).isEmpty());
}

TEST(ProcessTable, DescendantsComeDepthFirstEachBeforeItsOwn)
{
    const struct
    {
        const char *name;
        QString listing;
        qint64 root;
        QList<qint64> expected;
    } cases[] = {
        {"no children", u"1 0\n2 1\n"_s, 2, {}},
        {"grandchild after its parent, before the next child",
         u"10 1\n11 10\n12 10\n13 11\n14 13\n"_s,
         10,
         {11, 13, 14, 12}},
        {"children in the order of the listing", u"5 1\n9 5\n7 5\n8 5\n"_s, 5, {9, 7, 8}},
        {"a cycle ends the walk", u"20 21\n21 20\n22 21\n"_s, 20, {21, 22}},
        {"a child listed twice counts once", u"30 1\n31 30\n32 31\n32 30\n"_s, 30, {31, 32}},
        {"unknown root", u"40 1\n"_s, 41, {}},
    };
    for (const auto &c : cases) {
        // Depth-first, each process before its own children, siblings in listing order; a cycle
        // stops the walk, a child listed twice appears once, and an unknown root has no
        // descendants.
        EXPECT_EQ(ProcessTable::fromListing(c.listing).descendants(c.root), c.expected) << c.name;
    }
}

TEST(ProcessTable, ProcessListShowsTheIdBetweenSpaces)
{
    const QString found = u"flutter.exe                 4242 Console                    1    "
                          u"45.120 K\r\n"_s;
    const QString none = u"INFO: No tasks are running which match the specified criteria.\r\n"_s;
    // The id must stand as a whole word: 424 and 42420 do not match 4242.
    EXPECT_TRUE(processListShows(found, 4242));
    EXPECT_FALSE(processListShows(found, 424)); // part of another number
    EXPECT_FALSE(processListShows(found, 42420));
    EXPECT_FALSE(processListShows(none, 4242));
    EXPECT_FALSE(processListShows(u""_s, 1));
}

namespace {

// The spawn_tree fixture: a script, its child and its grandchild.
struct SpawnedTree
{
    // The script itself; the two ids are filled in from its output lines.
    std::shared_ptr<ChildProcess> root;
    qint64 child = 0;
    qint64 grandchild = 0;
};

SpawnedTree spawnTree()
{
    SpawnedTree tree;
    ProcessSpec invocation;
    invocation.program = fixturePath(u"flutter_sdk/tools/spawn_tree");
    tree.root =
        runTask(ChildProcess::start(invocation, [&tree](const QString &line, ProcessChannel) {
            // Output lines "child <id>" and "grandchild <id>" give the two ids; other lines are
            // ignored.
            const QStringList words = line.split(u' ');
            if (words.size() == 2 && words[0] == u"child"_s) {
                tree.child = words[1].toLongLong();
            } else if (words.size() == 2 && words[0] == u"grandchild"_s) {
                tree.grandchild = words[1].toLongLong();
            }
        }));
    // The ids arrive asynchronously, so the loop spins until both have been printed.
    EXPECT_TRUE(spinUntil([&] { return tree.child != 0 && tree.grandchild != 0; }));
    return tree;
}

} // namespace

using ProcessTreeTest = ProcessTest;

TEST_F(ProcessTreeTest, ListsTheDescendantsOfARealProcess)
{
    ProcessTree &processes = systemProcessTree();
    SpawnedTree tree = spawnTree();
    // The grandchild comes after the child, as in the depth-first walk.
    EXPECT_EQ(runTask(processes.descendantPids(tree.root->pid())),
              (QList<qint64>{tree.child, tree.grandchild}));
    EXPECT_EQ(runTask(processes.descendantPids(tree.child)), QList<qint64>{tree.grandchild});
    EXPECT_TRUE(runTask(processes.descendantPids(tree.grandchild)).isEmpty());
    // After its input is closed the script is expected to end with code 0; the child is then
    // killed so no process is left over.
    tree.root->closeInput();
    EXPECT_EQ(runTask(tree.root->waitForExit()), 0);
    runTask(processes.killTree(tree.child)); // leaves nothing behind
}

TEST_F(ProcessTreeTest, KillTreeEndsTheProcessAndEveryDescendant)
{
    ProcessTree &processes = systemProcessTree();
    SpawnedTree tree = spawnTree();
    for (const qint64 pid : {tree.root->pid(), tree.child, tree.grandchild}) {
        EXPECT_TRUE(processes.isAlive(pid)) << pid;
    }
    runTask(processes.killTree(tree.root->pid()));
    // A root ended by killTree reports -9 as its exit code.
    EXPECT_EQ(runTask(tree.root->waitForExit()), -9);
    for (const qint64 pid : {tree.root->pid(), tree.child, tree.grandchild}) {
        // Descendants may end after killTree returns, so each one is awaited with a time limit.
        EXPECT_TRUE(spinUntil([&] { return !processes.isAlive(pid); })) << pid;
    }
}

TEST_F(ProcessTreeTest, FailuresAreIgnored)
{
    ProcessTree &processes = systemProcessTree();
    // An id that no process has: nothing to end, nothing to list, not alive.
    const qint64 unused = 0x7ffffff0;
    runTask(processes.killTree(unused));
    EXPECT_TRUE(runTask(processes.descendantPids(unused)).isEmpty());
    EXPECT_FALSE(processes.isAlive(unused));
    // Zero and negative ids count as not alive.
    EXPECT_FALSE(processes.isAlive(0));
    EXPECT_FALSE(processes.isAlive(-1));
}
