/*
 * Checks PageLoad, which finds the State class of a named page in a Dart file and the post-frame
 * callback registered directly in its initState, then rewrites the text to set or remove that
 * callback. Each test parses a whole file with PageLoad::parse under the page name "HomePage". It
 * then compares the full text returned by set or remove, or the callback read. The set cases cover
 * a missing initState, an arrow initState, an existing registration and two State classes. Further
 * tests cover CRLF files, removal, a page without State, and a read-and-rewrite of the flow that
 * must leave the file unchanged.
 */
#include "core/actions/page_load.h"

#include "core/actions/flow_reader.h"
#include "core/actions/flow_writer.h"
#include "core/model/tesk_expr.h"

#include "dart/ast.h"

#include <gtest/gtest.h>

namespace page_load_test {

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// The page's widget half with only the material import. Every test text starts with it and appends
// a State class, whose State<HomePage> matches the name given to parse.
const QString kHeader = u"import 'package:flutter/material.dart';\n\n"
                        u"class HomePage extends StatefulWidget {\n"
                        u"  const HomePage({super.key});\n\n"
                        u"  @override\n"
                        u"  State<HomePage> createState() => _HomePageState();\n}\n\n"_s;

// Expected after the material import wherever set inserts a new registration. Where set only
// replaces the closure of an existing one, as in ExistingWidgetsBindingKeepsItsTarget and
// TearOffIsReplacedByTheClosure, the expected text keeps plain kHeader.
const QString kSchedulerImport = u"import 'package:flutter/scheduler.dart';\n"_s;

// The header with the scheduler import added after the material one.
QString withScheduler(const QString &rest)
{
    // mid(indexOf('\n') + 1) drops kHeader's material line, which is written again ahead of the
    // scheduler import. The result is the material import, the scheduler import, a blank line, the
    // HomePage class, then `rest`.
    return u"import 'package:flutter/material.dart';\n"_s + kSchedulerImport +
           kHeader.mid(kHeader.indexOf(u'\n') + 1) + rest;
}

// A one-line build, so the no-initState case shows where set puts the new method: before the
// existing members, with a blank line after it.
const QString kBuild = u"  @override\n  Widget build(BuildContext context) => Text('a');\n"_s;

// One set case: `before` is parsed, `closure` is the text passed to set, and `expected` is the
// whole file set must return.
struct SetCase
{
    const char *name;
    QString before;
    QString closure;
    QString expected;
};

// Lets gtest name a failing case by `name` instead of printing the long strings.
void PrintTo(const SetCase &c, std::ostream *os)
{
    *os << c.name;
}

class PageLoadSet : public ::testing::TestWithParam<SetCase>
{
};

TEST_P(PageLoadSet, GivesTheText)
{
    const SetCase &c = GetParam();
    const PageLoad load = PageLoad::parse(c.before, u"HomePage"_s);
    EXPECT_EQ(load.set(c.closure).toStdString(), c.expected.toStdString());
}

// The closure is re-indented into the method: "(_) async {\n  go();\n}" comes out with go(); at
// six spaces and "});" at four, under the registration. Where initState ends in "  }", the comment
// and registration are inserted before that brace, so the brace's two spaces stay on a line of
// their own. A registration nested in an if is not found, so a second one is added at top level.
// With two State<HomePage> classes, the last gets the new initState.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageLoadSet,
    ::testing::Values(
        SetCase{"NoInitStateGetsTheWholeMethod",
                kHeader + u"class _HomePageState extends State<HomePage> {\n"_s + kBuild + u"}\n"_s,
                u"(_) async {\n  go();\n}"_s,
                withScheduler(u"class _HomePageState extends State<HomePage> {\n"
                              u"  @override\n  void initState() {\n    super.initState();\n"
                              u"    // On page load action.\n"
                              u"    SchedulerBinding.instance.addPostFrameCallback((_) async {\n"
                              u"      go();\n    });\n  }\n\n"_s +
                              kBuild + u"}\n"_s)},
        SetCase{"InitStateWithSuperCallGetsTheRegistrationAtItsEnd",
                kHeader + u"class _HomePageState extends State<HomePage> {\n  @override\n"
                          u"  void initState() {\n    super.initState();\n  }\n}\n"_s,
                u"(_) {}"_s,
                withScheduler(u"class _HomePageState extends State<HomePage> {\n  @override\n"
                              u"  void initState() {\n    super.initState();\n  \n"
                              u"    // On page load action.\n"
                              u"    SchedulerBinding.instance.addPostFrameCallback((_) {});\n"
                              u"  }\n}\n"_s)},
        SetCase{"ExistingWidgetsBindingKeepsItsTarget",
                kHeader + u"class _HomePageState extends State<HomePage> {\n  @override\n"
                          u"  void initState() {\n    super.initState();\n"
                          u"    WidgetsBinding.instance.addPostFrameCallback((_) => old());\n"
                          u"  }\n}\n"_s,
                u"(_) {\n  fresh();\n}"_s,
                kHeader + u"class _HomePageState extends State<HomePage> {\n  @override\n"
                          u"  void initState() {\n    super.initState();\n"
                          u"    WidgetsBinding.instance.addPostFrameCallback((_) {\n"
                          u"      fresh();\n    });\n  }\n}\n"_s},
        SetCase{"TearOffIsReplacedByTheClosure",
                kHeader + u"class _HomePageState extends State<HomePage> {\n"
                          u"  void initState() {\n"
                          u"    SchedulerBinding.instance.addPostFrameCallback(_load);\n"
                          u"  }\n}\n"_s,
                u"(_) {}"_s,
                kHeader + u"class _HomePageState extends State<HomePage> {\n"
                          u"  void initState() {\n"
                          u"    SchedulerBinding.instance.addPostFrameCallback((_) {});\n"
                          u"  }\n}\n"_s},
        SetCase{"NestedRegistrationIsNotRecognised",
                kHeader + u"class _HomePageState extends State<HomePage> {\n"
                          u"  void initState() {\n    if (a) {\n"
                          u"      SchedulerBinding.instance.addPostFrameCallback((_) {});\n"
                          u"    }\n  }\n}\n"_s,
                u"(_) {}"_s,
                withScheduler(u"class _HomePageState extends State<HomePage> {\n"
                              u"  void initState() {\n    if (a) {\n"
                              u"      SchedulerBinding.instance.addPostFrameCallback((_) {});\n"
                              u"    }\n  \n    // On page load action.\n"
                              u"    SchedulerBinding.instance.addPostFrameCallback((_) {});\n"
                              u"  }\n}\n"_s)},
        SetCase{"ArrowInitStateBecomesABlock",
                kHeader + u"class _HomePageState extends State<HomePage> {\n"
                          u"  void initState() => super.initState();\n}\n"_s,
                u"(_) {}"_s,
                withScheduler(u"class _HomePageState extends State<HomePage> {\n"
                              u"  void initState() {\n    super.initState();\n"
                              u"    // On page load action.\n"
                              u"    SchedulerBinding.instance.addPostFrameCallback((_) {});\n"
                              u"  }\n}\n"_s)},
        SetCase{"LastOfTwoStateClassesIsUsed",
                kHeader + u"class _A extends State<HomePage> {}\n"
                          u"class _B extends State<HomePage> {}\n"_s,
                u"(_) {}"_s,
                withScheduler(u"class _A extends State<HomePage> {}\n"
                              u"class _B extends State<HomePage> {\n  @override\n"
                              u"  void initState() {\n    super.initState();\n"
                              u"    // On page load action.\n"
                              u"    SchedulerBinding.instance.addPostFrameCallback((_) {});\n"
                              u"  }\n}\n"_s)}));

// Every break is CRLF here, so set must write CRLF in the lines it adds and in the closure, which
// is passed with bare "\n". The class body is empty, so the new initState is followed by a blank
// line before the class's brace.
TEST(PageLoad, CrlfFileGetsCrlfInEveryInsertedBreak)
{
    QString before = kHeader + u"class _HomePageState extends State<HomePage> {\n}\n"_s;
    before.replace(u"\n"_s, u"\r\n"_s);
    QString expected =
        withScheduler(u"class _HomePageState extends State<HomePage> {\n  @override\n"
                      u"  void initState() {\n    super.initState();\n"
                      u"    // On page load action.\n"
                      u"    SchedulerBinding.instance.addPostFrameCallback((_) {\n"
                      u"      go();\n    });\n  }\n\n}\n"_s);
    // Converted the same way, so a bare "\n" left anywhere in set's output fails the comparison.
    expected.replace(u"\n"_s, u"\r\n"_s);
    const QString after = PageLoad::parse(before, u"HomePage"_s).set(u"(_) {\n  go();\n}"_s);
    EXPECT_EQ(after.toStdString(), expected.toStdString());
    // Removed again, the method stays without the two lines.
    QString removed = withScheduler(u"class _HomePageState extends State<HomePage> {\n"
                                    u"  @override\n  void initState() {\n"
                                    u"    super.initState();\n  }\n\n}\n"_s);
    removed.replace(u"\n"_s, u"\r\n"_s);
    // Removing from set's own output drops the comment line and the registration line. The
    // initState method and the blank line before the class's brace stay.
    EXPECT_EQ(PageLoad::parse(after, u"HomePage"_s).remove().toStdString(), removed.toStdString());
}

// After set on a method ending in super.initState(), remove keeps both the method and the
// scheduler import. It also keeps the whitespace-only "  " line that set left before the brace.
TEST(PageLoad, RemoveAfterSetLeavesTheMethod)
{
    const QString before = kHeader + u"class _HomePageState extends State<HomePage> {\n"
                                     u"  @override\n  void initState() {\n"
                                     u"    super.initState();\n  }\n}\n"_s;
    const QString withFlow = PageLoad::parse(before, u"HomePage"_s).set(u"(_) {}"_s);
    EXPECT_EQ(PageLoad::parse(withFlow, u"HomePage"_s).remove().toStdString(),
              withScheduler(u"class _HomePageState extends State<HomePage> {\n"
                            u"  @override\n  void initState() {\n"
                            u"    super.initState();\n  \n  }\n}\n"_s)
                  .toStdString());
}

// The marker comment is separated from the registration by a blank line, so remove takes only the
// registration's line and keeps the comment and the blank line.
TEST(PageLoad, RemoveKeepsACommentThatIsNotDirectlyAbove)
{
    const QString before = kHeader +
                           u"class _HomePageState extends State<HomePage> {\n"
                           u"  void initState() {\n    // On page load action.\n\n"
                           u"    SchedulerBinding.instance.addPostFrameCallback((_) {});\n"
                           u"  }\n}\n"_s;
    EXPECT_EQ(PageLoad::parse(before, u"HomePage"_s).remove().toStdString(),
              QString(kHeader + u"class _HomePageState extends State<HomePage> {\n"
                                u"  void initState() {\n    // On page load action.\n\n  }\n}\n"_s)
                  .toStdString());
}

// The only State class here is for Elsewhere, so none is found for HomePage. Both readers give
// null, remove returns the text unchanged, and set throws PageWithoutStateError; FAIL is reached
// only if it returns instead.
TEST(PageLoad, PageWithoutStateClass)
{
    const QString text = kHeader + u"class Other extends State<Elsewhere> {}\n"_s;
    const PageLoad load = PageLoad::parse(text, u"HomePage"_s);
    EXPECT_EQ(load.stateClass(), nullptr);
    EXPECT_EQ(load.callback(), nullptr);
    EXPECT_EQ(load.remove().toStdString(), text.toStdString());
    try {
        load.set(u"(_) {}"_s);
        FAIL() << "not refused";
    } catch (const PageWithoutStateError &error) {
        EXPECT_EQ(error.message().toStdString(), "Página sem State");
    }
}

// `initStateBody` goes between "void initState() {\n" and the method's "  }" in a State<HomePage>
// class named _S.
struct CallbackCase
{
    const char *name;
    QString initStateBody;
    // The callback's body, or "null" when there is none.
    QString body;
};

void PrintTo(const CallbackCase &c, std::ostream *os)
{
    *os << c.name;
}

class PageLoadCallback : public ::testing::TestWithParam<CallbackCase>
{
};

// body() of a block closure is the text between its braces, newline and indentation included; of
// an arrow closure, it is the expression after "=>". A null callback is compared as the text
// "null".
TEST_P(PageLoadCallback, IsReadWhenAClosure)
{
    const CallbackCase &c = GetParam();
    const QString text = kHeader + u"class _S extends State<HomePage> {\n  void initState() {\n"_s +
                         c.initStateBody + u"  }\n}\n"_s;
    const auto callback = PageLoad::parse(text, u"HomePage"_s).callback();
    EXPECT_EQ(callback ? callback->body().toStdString() : std::string("null"),
              c.body.toStdString());
}

// Only a target written exactly SchedulerBinding.instance or WidgetsBinding.instance counts;
// "instance!" or a local holding the instance reads as null. A tear-off such as _load is not a
// closure and also reads as null. Of two registrations, the first is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageLoadCallback,
    ::testing::Values(
        CallbackCase{
            "Scheduler",
            u"    SchedulerBinding.instance.addPostFrameCallback((_) async {\n      a();\n    });\n"_s,
            u"\n      a();\n    "_s},
        CallbackCase{"WidgetsBinding",
                     u"    WidgetsBinding.instance.addPostFrameCallback((_) => b());\n"_s,
                     u"b()"_s},
        CallbackCase{"NullCheckedInstanceDoesNotCount",
                     u"    WidgetsBinding.instance!.addPostFrameCallback((_) => b());\n"_s,
                     u"null"_s},
        CallbackCase{"LocalTargetDoesNotCount",
                     u"    final binding = WidgetsBinding.instance;\n"
                     u"    binding.addPostFrameCallback((_) => b());\n"_s,
                     u"null"_s},
        CallbackCase{"TearOff", u"    SchedulerBinding.instance.addPostFrameCallback(_load);\n"_s,
                     u"null"_s},
        CallbackCase{"FirstRegistrationCounts",
                     u"    SchedulerBinding.instance.addPostFrameCallback((_) => one());\n"
                     u"    SchedulerBinding.instance.addPostFrameCallback((_) => two());\n"_s,
                     u"one()"_s}));

// The page-load flow read, written and set again leaves the file as it was, wherever the
// registration's lines stand.
struct RoundTripCase
{
    const char *name;
    QString registration;
};

void PrintTo(const RoundTripCase &c, std::ostream *os)
{
    *os << c.name;
}

class PageLoadRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

// ASSERT_NE stops the test before a missing callback is used. parseFlow turns the closure into an
// ActionFlow and buildFlowClosure writes it back as closure text. set must then return the file
// exactly, so the closure has to be fitted to the registration's own layout and indentation.
TEST_P(PageLoadRoundTrip, KeepsTheFile)
{
    const QString text = kHeader +
                         u"class _S extends State<HomePage> {\n  @override\n  void initState() {\n"
                         u"    super.initState();\n"_s +
                         GetParam().registration + u"  }\n}\n"_s;
    const PageLoad load = PageLoad::parse(text, u"HomePage"_s);
    const auto callback = load.callback();
    ASSERT_NE(callback, nullptr);
    const ActionFlow flow = parseFlow(callback.get());
    EXPECT_EQ(load.set(buildFlowClosure(flow)).toStdString(), text.toStdString());
}

// The first layout mixes a guard that returns, an awaited call whose arguments span lines with a
// trailing comma, an increment of a model field and a redraw. All of it must come back with the
// same text and breaks.
INSTANTIATE_TEST_SUITE_P(Cases, PageLoadRoundTrip,
                         ::testing::Values(
                             RoundTripCase{
                                 "OnTheRegistrationLine",
                                 u"    SchedulerBinding.instance.addPostFrameCallback((_) async {\n"
                                 u"      if (widget.id == null) {\n        return;\n      }\n"
                                 u"      await loadItems(\n        context,\n      );\n"
                                 u"      _model.count = _model.count + 1;\n"
                                 u"      safeSetState(() {});\n    });\n"_s},
                             // The formatter's layout of a long registration: the call on a line of
                             // its own, deeper than the body and the closing brace.
                             RoundTripCase{"CallOnTheLineAfterItsTarget",
                                           u"    SchedulerBinding.instance\n"
                                           u"        .addPostFrameCallback((_) async {\n"
                                           u"      await loadItems(\n        context,\n      );\n"
                                           u"      safeSetState(() {});\n    });\n"_s},
                             RoundTripCase{"ClosureOnTheLineAfterTheCall",
                                           u"    WidgetsBinding.instance.addPostFrameCallback(\n"
                                           u"        (_) {\n      go();\n    });\n"_s}));

} // namespace

} // namespace page_load_test
