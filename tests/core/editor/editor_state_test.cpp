/*
 * Checks EditorState as a value: which paths count as design files, how pages, components and the
 * class index are derived from the parses and follow each change to them, how the current class
 * and selected node are looked up, and which files are dirty when buffers are compared with disk
 * texts, including answers kept about long texts across states. It also covers copyWith, the
 * project name, the grouping of code files, the shared empty state, the order of the editor views
 * and conflict identity. Most tests build a state through stateWith, whose buffers and disk texts
 * are equal, so nothing is dirty until a test changes one.
 */
#include "core/editor/deleted_marker.h"
#include "core/editor/editor_state.h"
#include "core/widget_tree/dart_file_parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace editor_state_test {

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// A page source: the root is a Scaffold whose body is a Column holding Text('a'), so in
// CurrentAndSelected the id HomePage/body reaches the Column and HomePage/appBar reaches nothing.
QString pageSource(const QString &name)
{
    return u"import 'package:flutter/material.dart';\n\nclass "_s + name +
           u" extends StatelessWidget {\n  const "_s + name +
           u"({super.key});\n\n  @override\n  Widget build(BuildContext context) {\n"
           u"    return Scaffold(body: Column(children: [Text('a')]));\n  }\n}\n"_s;
}

// A source whose root is a Container with one Text child and no body slot, so in
// LaterFileWinsForADuplicateClassName the id Dup/body finds nothing in it.
QString componentSource(const QString &name)
{
    return u"import 'package:flutter/material.dart';\n\nclass "_s + name +
           u" extends StatelessWidget {\n  const "_s + name +
           u"({super.key});\n\n  @override\n  Widget build(BuildContext context) {\n"
           u"    return Container(child: Text('b'));\n  }\n}\n"_s;
}

// A state whose buffers, disk texts and parses hold `files` (path, text), in order.
EditorState stateWith(const std::vector<std::pair<QString, QString>> &files)
{
    // Only the root is set; every other field keeps its default.
    EditorState state{.root = u"/p"_s};
    // The first pass fills buffers, disk texts and format flags with the same text and gathers
    // every class name before any file is parsed.
    for (const auto &[path, text] : files) {
        state.buffers.insert(path, text);
        state.disk.insert(path, text);
        state.formatted.insert(path, true);
        for (const QString &name : collectWidgetClassNames(text)) {
            state.widgetNames.insert(name);
        }
    }
    // The second pass parses each file with the names of all files, later ones included, so a
    // parse does not depend on the file's place in the list.
    for (const auto &[path, text] : files) {
        state.parsed.insert(path, parseDartFile(path, text, state.widgetNames));
    }
    return state;
}

// Keeps the order the list gives, so the tests compare order as well as names.
QStringList namesOf(const std::vector<const WidgetClassInfo *> &classes)
{
    QStringList names;
    for (const WidgetClassInfo *info : classes) {
        names.append(info->name);
    }
    return names;
}

EditorState sampleProject()
{
    // Covers each kind of path: a page and a non-page class in lib/main.dart, a page under pages,
    // two components, and a page and a component under support folders.
    return stateWith({
        {u"/p/lib/main.dart"_s, pageSource(u"MainPage"_s) + componentSource(u"MyApp"_s)},
        {u"/p/lib/pages/home.dart"_s, pageSource(u"HomePage"_s)},
        {u"/p/lib/components/card.dart"_s, componentSource(u"CardWidget"_s)},
        {u"/p/lib/components/avatar.dart"_s, componentSource(u"Avatar"_s)},
        {u"/p/lib/flutter_flow/nav/nav.dart"_s, pageSource(u"NavPage"_s)},
        {u"/p/lib/custom_code/widgets/fancy.dart"_s, componentSource(u"Fancy"_s)},
    });
}

} // namespace

TEST(EditorState, IsDesignFile)
{
    struct Case
    {
        QString path;
        bool design;
    };
    // Backslash and slash paths both appear, so the rule is expected to hold for either separator.
    const Case cases[] = {
        {u"C:\\apps\\loja\\lib\\main.dart"_s, false},
        {u"C:\\apps\\loja\\lib\\pages\\home.dart"_s, true},
        {u"C:\\apps\\loja\\lib\\flutter_flow\\nav\\nav.dart"_s, false},
        {u"/p/lib/pages/home/home_widget.dart"_s, true},
        {u"/p/lib/custom_code/actions/pay.dart"_s, false},
        {u"/p/lib/backend/supabase/db.dart"_s, false},
        {u"/p/lib/auth/auth_util.dart"_s, false},
        {u"/p/lib/app_state.dart"_s, false},
        {u"/p/lib/index.dart"_s, false},
        {u"/p/lib/app_constants.dart"_s, false},
        // Only lib's own index is support code; a page folder's index is a design file.
        {u"/p/lib/pages/index.dart"_s, true},
        {u"/p/lib/pages/main.dart"_s, true},
    };
    // Each failure names its path.
    for (const Case &c : cases) {
        EXPECT_EQ(EditorState::isDesignFile(c.path), c.design) << c.path.toStdString();
    }
}

TEST(EditorState, PagesAndComponents)
{
    const EditorState state = sampleProject();
    // A page in lib/main.dart is listed, its non-page neighbour is not a component, and
    // support code contributes neither.
    EXPECT_EQ(namesOf(state.pages()), (QStringList{u"HomePage"_s, u"MainPage"_s}));
    // Both lists come out in name order, not file order: main.dart comes first yet HomePage leads,
    // and card.dart precedes avatar.dart yet Avatar leads.
    EXPECT_EQ(namesOf(state.components()), (QStringList{u"Avatar"_s, u"CardWidget"_s}));
    // The class index keeps file order and, within lib/main.dart, declaration order, and it lists
    // support-code classes such as NavPage and Fancy that the page and component lists leave out.
    EXPECT_EQ(state.classes().keys(),
              (QStringList{u"MainPage"_s, u"MyApp"_s, u"HomePage"_s, u"CardWidget"_s, u"Avatar"_s,
                           u"NavPage"_s, u"Fancy"_s}));
}

TEST(EditorState, TheClassesFollowEveryChangeOfTheParsesAndACopyKeepsItsOwn)
{
    const QString home = u"/p/lib/pages/home.dart"_s;
    const QString card = u"/p/lib/components/card.dart"_s;
    const QString profile = u"/p/lib/pages/profile.dart"_s;
    // CardWidget is made current, so each step also checks which file current() resolves to; an
    // empty expected path means no class of that name is left.
    EditorState state =
        stateWith({{home, pageSource(u"HomePage"_s)}, {card, componentSource(u"CardWidget"_s)}});
    state.currentClass = u"CardWidget"_s;
    // Parses against the state's widget names as they stand at each call.
    const auto parse = [&](const QString &path, const QString &text) {
        return parseDartFile(path, text, state.widgetNames);
    };
    // Avatar's full source followed by CardWidget's class alone; slicing from the first "class"
    // drops the second import, leaving one file that declares two components.
    const QString twoComponents =
        componentSource(u"Avatar"_s) +
        componentSource(u"CardWidget"_s).sliced(componentSource(u"CardWidget"_s).indexOf(u"class"));
    struct Step
    {
        const char *what;
        std::function<void()> change;
        QStringList pages;
        QStringList components;
        QString current;
    };
    // The steps run in order on the one state, each changing its parses in place or replacing it
    // with a copy.
    const Step steps[] = {
        {"read", [] {}, {u"HomePage"_s}, {u"CardWidget"_s}, u"/p/lib/components/card.dart"_s},
        {"a file parsed again",
         [&] { state.parsed.insert(card, parse(card, componentSource(u"Avatar"_s))); },
         {u"HomePage"_s},
         {u"Avatar"_s},
         QString()},
        {"a file edited, its classes the same",
         [&] {
             // Same class names, different text: the component list must now point at the new
             // parse's class, which the live check below verifies.
             state.parsed.insert(
                 card, parse(card, componentSource(u"Avatar"_s).replace(u"'b'"_s, u"'c'"_s)));
         },
         {u"HomePage"_s},
         {u"Avatar"_s},
         QString()},
        {"a component become a page under the same name",
         [&] { state.parsed.insert(card, parse(card, pageSource(u"Avatar"_s))); },
         {u"Avatar"_s, u"HomePage"_s},
         {},
         QString()},
        {"a page become a component again",
         [&] { state.parsed.insert(card, parse(card, componentSource(u"Avatar"_s))); },
         {u"HomePage"_s},
         {u"Avatar"_s},
         QString()},
        {"a copy with a file more",
         [&] {
             // The copy gets a parse map with a profile file that holds a page and another
             // CardWidget, so CardWidget is current again, found in profile.dart.
             ParsedFiles parsed = state.parsed;
             parsed.insert(profile, parse(profile, pageSource(u"ProfilePage"_s) +
                                                       componentSource(u"CardWidget"_s)));
             // Assigning the copy replaces the state, so the remaining steps work on it.
             state = state.copyWith({.parsed = parsed});
         },
         {u"HomePage"_s, u"ProfilePage"_s},
         {u"Avatar"_s, u"CardWidget"_s},
         u"/p/lib/pages/profile.dart"_s},
        {"a file of two classes, one of them named again in a later file",
         [&] { state.parsed.insert(card, parse(card, twoComponents)); },
         {u"HomePage"_s, u"ProfilePage"_s},
         {u"Avatar"_s, u"CardWidget"_s},
         u"/p/lib/pages/profile.dart"_s},
        {"that file edited, its classes the same",
         [&] {
             // card.dart declares CardWidget too, yet profile.dart, later in the map, keeps
             // supplying it, so the current path stays profile.dart and CardWidget is listed once.
             state.parsed.insert(card,
                                 parse(card, QString(twoComponents).replace(u"'b'"_s, u"'c'"_s)));
         },
         {u"HomePage"_s, u"ProfilePage"_s},
         {u"Avatar"_s, u"CardWidget"_s},
         u"/p/lib/pages/profile.dart"_s},
        {"a file removed",
         [&] { state.parsed.remove(home); },
         {u"ProfilePage"_s},
         {u"Avatar"_s, u"CardWidget"_s},
         u"/p/lib/pages/profile.dart"_s},
    };
    // Each step's state is kept with its expected pages, to be checked again after every later
    // step has run.
    std::vector<std::pair<EditorState, QStringList>> copies;
    for (const Step &step : steps) {
        step.change();
        EXPECT_EQ(namesOf(state.pages()), step.pages) << step.what;
        EXPECT_EQ(namesOf(state.components()), step.components) << step.what;
        EXPECT_EQ(state.current() ? state.current()->path : QString(), step.current) << step.what;
        // Every class listed is one of the parses' own, none of a parse replaced.
        std::set<const WidgetClassInfo *> live;
        // Collects the address of every class held by the current parses; a listed pointer outside
        // this set would point into a parse that has been replaced or removed.
        for (const auto &[path, file] : state.parsed) {
            for (const WidgetClassInfo &info : file->classes) {
                live.insert(&info);
            }
        }
        for (const WidgetClassInfo *info : state.pages()) {
            EXPECT_TRUE(live.contains(info)) << step.what;
        }
        for (const WidgetClassInfo *info : state.components()) {
            EXPECT_TRUE(live.contains(info)) << step.what;
        }
        // Every key of the class index must name the class it points to.
        for (const auto &[name, info] : state.classes()) {
            EXPECT_TRUE(live.contains(info)) << step.what << " " << name.toStdString();
            EXPECT_EQ(info->name, name) << step.what;
        }
        // A copy taken now; later steps change the state, not this copy.
        copies.emplace_back(state, step.pages);
    }
    // Each copy still lists the pages of its own parses.
    for (const auto &[copy, pages] : copies) {
        // A copy that shared its derived lists with the state would show a later step's pages
        // instead of its own.
        EXPECT_EQ(namesOf(copy.pages()), pages);
    }
}

TEST(EditorState, LaterFileWinsForADuplicateClassName)
{
    // Dup is declared first in pages/dup.dart as a page and last in components/dup.dart as a
    // component.
    EditorState state = stateWith({
        {u"/p/lib/pages/dup.dart"_s, pageSource(u"Dup"_s)},
        {u"/p/lib/pages/home.dart"_s, pageSource(u"HomePage"_s)},
        {u"/p/lib/components/dup.dart"_s, componentSource(u"Dup"_s)},
    });
    state.currentClass = u"Dup"_s;
    state.selectedId = u"Dup/body"_s;

    const OrderedMap<const WidgetClassInfo *> classes = state.classes();
    // The key keeps the place of its first declaration, ahead of HomePage, while its value comes
    // from the later file.
    EXPECT_EQ(classes.keys(), (QStringList{u"Dup"_s, u"HomePage"_s}));
    EXPECT_EQ((*classes.find(u"Dup"_s))->path, u"/p/lib/components/dup.dart"_s);
    ASSERT_NE(state.current(), nullptr);
    EXPECT_EQ(state.current()->path, u"/p/lib/components/dup.dart"_s);
    ASSERT_NE(state.currentFile(), nullptr);
    EXPECT_EQ(state.currentFile(), *state.parsed.find(u"/p/lib/components/dup.dart"_s));
    // The page of the earlier file had a body; the later component has none.
    EXPECT_EQ(state.selected(), nullptr);
    // The earlier page is not listed at all: only the winning declaration counts, here as a
    // component.
    EXPECT_EQ(namesOf(state.pages()), QStringList{u"HomePage"_s});
    EXPECT_EQ(namesOf(state.components()), QStringList{u"Dup"_s});
}

TEST(EditorState, CurrentAndSelected)
{
    struct Case
    {
        const char *name;
        std::optional<QString> currentClass;
        std::optional<QString> selectedId;
        QString currentPath;  // empty: no current class
        QString selectedType; // empty: no selected node
    };
    // unknown_class selects the missing class's own name, which finds nothing since there is no
    // current file to search in.
    const Case cases[] = {
        {"nothing_chosen", std::nullopt, std::nullopt, QString(), QString()},
        {"unknown_class", u"Gone"_s, u"Gone"_s, QString(), QString()},
        {"class_without_selection", u"HomePage"_s, std::nullopt, u"/p/lib/pages/home.dart"_s,
         QString()},
        {"root_selected", u"HomePage"_s, u"HomePage"_s, u"/p/lib/pages/home.dart"_s, u"Scaffold"_s},
        {"child_selected", u"HomePage"_s, u"HomePage/body"_s, u"/p/lib/pages/home.dart"_s,
         u"Column"_s},
        {"vanished_node", u"HomePage"_s, u"HomePage/appBar"_s, u"/p/lib/pages/home.dart"_s,
         QString()},
        // The selection is looked up in the current class's file only.
        {"node_of_another_file", u"HomePage"_s, u"CardWidget"_s, u"/p/lib/pages/home.dart"_s,
         QString()},
        {"selection_without_class", std::nullopt, u"HomePage/body"_s, QString(), QString()},
    };
    // One state serves all cases; each case sets both fields, so nothing carries over from the
    // case before.
    EditorState state = sampleProject();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state.currentClass = c.currentClass;
        state.selectedId = c.selectedId;
        if (c.currentPath.isEmpty()) {
            EXPECT_EQ(state.current(), nullptr);
            EXPECT_EQ(state.currentFile(), nullptr);
        } else {
            // An ASSERT failing here ends the whole test, not only this case.
            ASSERT_NE(state.current(), nullptr);
            EXPECT_EQ(state.current()->name, *c.currentClass);
            ASSERT_NE(state.currentFile(), nullptr);
            EXPECT_EQ(state.currentFile()->path, c.currentPath);
        }
        if (c.selectedType.isEmpty()) {
            EXPECT_EQ(state.selected(), nullptr);
        } else {
            ASSERT_NE(state.selected(), nullptr);
            EXPECT_EQ(state.selected()->type(), c.selectedType);
        }
    }
}

TEST(EditorState, DirtyFiles)
{
    struct Case
    {
        const char *name;
        QString buffer;
        std::optional<QString> disk;
        bool dirty;
    };
    // deletedMarker as a buffer marks a file deleted in the editor, and as a disk text a file
    // deleted on disk; a file created and then deleted in the editor has nothing to save, while an
    // empty buffer with no disk text still counts as a new file.
    const Case cases[] = {
        {"same_text", u"a"_s, u"a"_s, false},
        {"edited", u"b"_s, u"a"_s, true},
        {"created_in_editor", u"a"_s, std::nullopt, true},
        {"created_and_deleted_in_editor", deletedMarker(), std::nullopt, false},
        {"deleted_in_editor", deletedMarker(), u"a"_s, true},
        {"kept_after_deletion_on_disk", u"a"_s, deletedMarker(), true},
        {"empty_file_created", QString(), std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditorState state;
        state.buffers.insert(u"/p/lib/x.dart"_s, c.buffer);
        // No disk entry at all stands for a file that was never on disk.
        if (c.disk) {
            state.disk.insert(u"/p/lib/x.dart"_s, *c.disk);
        }
        EXPECT_EQ(state.dirtyFiles(), c.dirty ? QStringList{u"/p/lib/x.dart"_s} : QStringList());
        EXPECT_EQ(state.isDirty(), c.dirty);
    }
}

TEST(EditorState, DirtyFilesFollowTheBufferOrder)
{
    EditorState state;
    state.buffers = {{u"/p/z.dart"_s, u"1"_s},
                     {u"/p/a.dart"_s, u"2"_s},
                     {u"/p/m.dart"_s, u"3"_s},
                     {u"/p/b.dart"_s, u"4"_s}};
    state.disk = {{u"/p/b.dart"_s, u"0"_s}, {u"/p/m.dart"_s, u"3"_s}, {u"/p/a.dart"_s, u"0"_s}};
    // z.dart has no disk text and a.dart and b.dart differ from theirs, so they are dirty while
    // the matching m.dart is left out; the result keeps the buffers' order z, a, b rather than the
    // disk's or alphabetical order.
    EXPECT_EQ(state.dirtyFiles(), (QStringList{u"/p/z.dart"_s, u"/p/a.dart"_s, u"/p/b.dart"_s}));
}

// A text longer than the ones whose comparisons with the disk are kept.
QString longFileText()
{
    // Lines of 43 characters, numbered with five zero-padded digits, are added until the text
    // reaches 40000: 930 lines give 39990, so the text ends with 931 lines and 40033 characters.
    QString text;
    for (int i = 0; text.size() < 40000; ++i) {
        text += u"class Item%1 extends StatelessWidget {}\n"_s.arg(i, 5, 10, QChar(u'0'));
    }
    return text;
}

// Whether a long file is dirty is answered from the last comparison of the same two texts:
// each step's answer is that of its own texts, whatever was asked before about the same file,
// the same buffer or the same disk text.
TEST(EditorState, DirtyFilesOfLongTextsFollowEachText)
{
    const QString original = longFileText();
    // Two edits that keep the length, in the middle, and texts equal to others in other memory.
    QString first = original;
    // The edits at indices 20000 and 20001 keep the length, so the texts differ only deep inside
    // and a comparison by length alone would call them equal.
    first[20000] = u'#';
    QString second = original;
    second[20001] = u'#';
    // Built from the characters rather than copied from the QString, so it owns new memory; the
    // ASSERT confirms it, and an answer found by data pointer would not match it.
    const QString originalAgain(original.constData(), original.size());
    const QString firstAgain(first.constData(), first.size());
    ASSERT_NE(originalAgain.constData(), original.constData());

    const QString a = u"/p/lib/a.dart"_s;
    const QString b = u"/p/lib/b.dart"_s;
    struct Step
    {
        const char *name;
        QString path;
        QString buffer;
        QString disk;
        bool dirty;
    };
    // Each step pairs its texts so that reusing the previous answer for the same file, the same
    // buffer or the same disk text would give the wrong result.
    const Step steps[] = {
        {"edited", a, first, original, true},
        {"asked_again", a, first, original, true},
        {"edited_again", a, second, original, true},
        {"undone_in_other_memory", a, originalAgain, original, false},
        {"saved_in_other_memory", a, first, firstAgain, false},
        {"same_buffer_other_disk", a, first, original, true},
        {"same_disk_other_buffer", a, originalAgain, original, false},
        {"other_file_same_texts", b, first, firstAgain, false},
        {"first_file_again", a, first, firstAgain, false},
        {"first_file_edited", a, second, firstAgain, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // A new state for each step, so any answer carried from step to step lives beyond a single
        // state.
        EditorState state;
        state.buffers.insert(step.path, step.buffer);
        state.disk.insert(step.path, step.disk);
        EXPECT_EQ(state.dirtyFiles(), step.dirty ? QStringList{step.path} : QStringList());
        EXPECT_EQ(state.isDirty(), step.dirty);
    }

    // More long files than the answers kept: each is still told by its own texts.
    EditorState many;
    QStringList dirty;
    // Even indices get the edited text and odd ones an equal copy of the original, so f0, f2, f4,
    // f6 and f8 are dirty; asking twice checks that the kept answers agree on the second call.
    for (int i = 0; i < 9; ++i) {
        const QString path = u"/p/lib/f%1.dart"_s.arg(i);
        many.buffers.insert(path, i % 2 == 0 ? first : originalAgain);
        many.disk.insert(path, original);
        if (i % 2 == 0) {
            dirty.append(path);
        }
    }
    EXPECT_EQ(many.dirtyFiles(), dirty);
    EXPECT_EQ(many.dirtyFiles(), dirty);
}

// An answer kept about a long file holds its two texts only while something else holds both:
// the texts of a closed project or of an older state are not kept alive by it.
TEST(EditorState, ALongFilesKeptAnswerLetsGoOfTextsNobodyElseHolds)
{
    const QString original = longFileText();
    QString edited = original;
    edited[20000] = u'#';
    // The state is gone once this returns, so whatever still shares the texts afterwards is the
    // kept answer.
    const auto dirtyFilesOf = [](const QString &path, const QString &buffer, const QString &disk) {
        EditorState state;
        state.buffers.insert(path, buffer);
        state.disk.insert(path, disk);
        return state.dirtyFiles();
    };
    // Fresh copies whose data nobody else shares, so isDetached tells whether anything beyond the
    // local variable holds them.
    QString buffer(edited.constData(), edited.size());
    QString disk(original.constData(), original.size());
    ASSERT_EQ(dirtyFilesOf(u"/p/lib/kept.dart"_s, buffer, disk),
              QStringList{u"/p/lib/kept.dart"_s});
    // Not detached: after the state is destroyed, the kept answer about kept.dart still shares the
    // buffer text.
    ASSERT_FALSE(buffer.isDetached());

    // Dropping the local disk text leaves the kept answer the only holder of it.
    disk = QString();
    // Asking about another file gives the kept answer the chance to let go; afterwards the local
    // buffer is its data's sole owner again.
    EXPECT_EQ(dirtyFilesOf(u"/p/lib/other.dart"_s, edited, original),
              QStringList{u"/p/lib/other.dart"_s});
    EXPECT_TRUE(buffer.isDetached());
}

TEST(EditorState, CopyWithSelection)
{
    struct Case
    {
        const char *name;
        EditorStateChanges changes;
        std::optional<QString> selectedId;
        std::optional<QString> currentClass;
    };
    // An empty change keeps the selection; clearSelection drops it even when a new id is passed
    // with it; a null currentClass means keep, not clear.
    const Case cases[] = {
        {"nothing_passed", {}, u"Home/body"_s, u"Home"_s},
        {"new_selection", {.selectedId = u"Home/body/child"_s}, u"Home/body/child"_s, u"Home"_s},
        {"clear_only", {.clearSelection = true}, std::nullopt, u"Home"_s},
        {"clear_wins_over_selection",
         {.selectedId = u"Other"_s, .clearSelection = true},
         std::nullopt,
         u"Home"_s},
        {"null_class_keeps_class", {.currentClass = std::nullopt}, u"Home/body"_s, u"Home"_s},
        {"new_class_and_selection",
         {.currentClass = u"Other"_s, .selectedId = u"Other"_s},
         u"Other"_s,
         u"Other"_s},
    };
    const EditorState state{
        .root = u"/p"_s, .currentClass = u"Home"_s, .selectedId = u"Home/body"_s};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const EditorState next = state.copyWith(c.changes);
        EXPECT_EQ(next.selectedId, c.selectedId);
        EXPECT_EQ(next.currentClass, c.currentClass);
        // Selection changes never touch the root.
        EXPECT_EQ(next.root, u"/p"_s);
    }
}

TEST(EditorState, CopyWithKeepsWhatIsNotPassed)
{
    const FileConflictPtr conflict = makeFileConflict(u"/p/lib/a.dart"_s, deletedMarker());
    const EditorState state{
        .root = u"/p"_s,
        .pubspec = PubspecInfo{.name = u"loja"_s},
        .loading = true,
        .loadError = u"falhou"_s,
        .buffers = {{u"/p/lib/a.dart"_s, u"a"_s}},
        .disk = {{u"/p/lib/a.dart"_s, u"b"_s}},
        .formatted = {{u"/p/lib/a.dart"_s, false}},
        .widgetNames = {u"Home"_s},
        .currentClass = u"Home"_s,
        .selectedId = u"Home"_s,
        .revision = 7,
        .canUndo = true,
        .canRedo = true,
        .showCode = true,
        .conflicts = {conflict},
        .lastEditMs = 2.5,
        .view = EditorView::theme,
        .codeFile = u"/p/lib/main.dart"_s,
        .previewVisibility = {{u"Home/body"_s, false}},
    };
    // Null arguments mean "keep" for every field but the selection.
    const EditorState kept = state.copyWith({.lastEditMs = std::nullopt, .codeFile = std::nullopt});
    EXPECT_EQ(kept.root, state.root);
    EXPECT_EQ(kept.pubspec, state.pubspec);
    EXPECT_TRUE(kept.loading);
    EXPECT_EQ(kept.loadError, state.loadError);
    EXPECT_EQ(kept.buffers, state.buffers);
    EXPECT_EQ(kept.disk, state.disk);
    EXPECT_EQ(kept.formatted, state.formatted);
    EXPECT_EQ(kept.widgetNames, state.widgetNames);
    EXPECT_EQ(kept.selectedId, state.selectedId);
    EXPECT_EQ(kept.revision, 7);
    EXPECT_TRUE(kept.canUndo && kept.canRedo && kept.showCode);
    ASSERT_EQ(kept.conflicts.size(), 1u);
    EXPECT_EQ(kept.conflicts.front(), conflict);
    EXPECT_EQ(kept.lastEditMs, 2.5);
    EXPECT_EQ(kept.view, EditorView::theme);
    EXPECT_EQ(kept.codeFile, state.codeFile);
    EXPECT_EQ(kept.previewVisibility, state.previewVisibility);

    // Only the passed fields change: canRedo and disk keep their values, and an empty conflicts
    // list replaces the one conflict.
    const EditorState changed = state.copyWith({
        .buffers = OrderedMap<QString>{{u"/p/lib/a.dart"_s, u"c"_s}},
        .revision = 8,
        .canUndo = false,
        .showCode = false,
        .conflicts = std::vector<FileConflictPtr>{},
        .lastEditMs = 0.0,
        .view = EditorView::code,
    });
    EXPECT_EQ(*changed.buffers.find(u"/p/lib/a.dart"_s), u"c"_s);
    EXPECT_EQ(changed.revision, 8);
    EXPECT_FALSE(changed.canUndo);
    EXPECT_TRUE(changed.canRedo);
    EXPECT_FALSE(changed.showCode);
    EXPECT_TRUE(changed.conflicts.empty());
    EXPECT_EQ(changed.lastEditMs, 0.0);
    EXPECT_EQ(changed.view, EditorView::code);
    EXPECT_EQ(changed.disk, state.disk);
    // The state copied from is left as it was.
    EXPECT_EQ(*state.buffers.find(u"/p/lib/a.dart"_s), u"a"_s);
    EXPECT_EQ(state.conflicts.size(), 1u);
}

TEST(EditorState, ProjectName)
{
    struct Case
    {
        const char *name;
        std::optional<PubspecInfo> pubspec;
        std::optional<QString> root;
        QString expected;
    };
    // The pubspec name comes first; without one the last folder of the root is used; with neither
    // the name is empty.
    const Case cases[] = {
        {"pubspec_name", PubspecInfo{.name = u"loja_app"_s}, u"/home/u/pasta"_s, u"loja_app"_s},
        {"folder_name", std::nullopt, u"/home/u/pasta"_s, u"pasta"_s},
        {"neither", std::nullopt, std::nullopt, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const EditorState state{.root = c.root, .pubspec = c.pubspec};
        EXPECT_EQ(state.projectName(), c.expected);
    }
}

TEST(EditorState, CodeFiles)
{
    EditorState state;
    // A mix of grouped and ungrouped files: the page, nav.dart, custom_code/helpers.dart and both
    // index.dart files belong to no group.
    for (const QString &path : {
             u"/p/lib/pages/home.dart"_s,
             u"/p/lib/custom_code/widgets/index.dart"_s,
             u"/p/lib/custom_code/widgets/fancy.dart"_s,
             u"/p/lib/main.dart"_s,
             u"/p/lib/custom_code/actions/index.dart"_s,
             u"/p/lib/custom_code/actions/pay.dart"_s,
             u"/p/lib/custom_code/actions/charge.dart"_s,
             u"/p/lib/custom_code/helpers.dart"_s,
             u"/p/lib/app_state.dart"_s,
             u"/p/lib/flutter_flow/custom_functions.dart"_s,
             u"/p/lib/flutter_flow/nav/nav.dart"_s,
             u"C:\\p\\lib\\app_constants.dart"_s,
         }) {
        state.buffers.insert(path, u"// x"_s);
    }
    // A deleted file is not listed.
    state.buffers.insert(u"/p/lib/custom_code/actions/old.dart"_s, deletedMarker());

    const OrderedMap<QStringList> groups = state.codeFiles();
    // Groups stand in the order of their first file in ordinal order ("/" sorts before "C"),
    // so "App" leads with lib/app_state.dart and the custom functions come last.
    EXPECT_EQ(groups.keys(), (QStringList{u"App"_s, u"Custom actions"_s, u"Custom widgets"_s,
                                          u"Custom functions"_s}));
    // Within a group files stand in ordinal order: app_state before main, and the Windows path
    // last.
    EXPECT_EQ(*groups.find(u"App"_s),
              (QStringList{u"/p/lib/app_state.dart"_s, u"/p/lib/main.dart"_s,
                           u"C:\\p\\lib\\app_constants.dart"_s}));
    // charge.dart precedes pay.dart, and the deleted old.dart is not among them.
    EXPECT_EQ(*groups.find(u"Custom actions"_s),
              (QStringList{u"/p/lib/custom_code/actions/charge.dart"_s,
                           u"/p/lib/custom_code/actions/pay.dart"_s}));
    EXPECT_EQ(*groups.find(u"Custom widgets"_s),
              QStringList{u"/p/lib/custom_code/widgets/fancy.dart"_s});
    EXPECT_EQ(*groups.find(u"Custom functions"_s),
              QStringList{u"/p/lib/flutter_flow/custom_functions.dart"_s});
}

TEST(EditorState, CodeFilesLeaveOutEmptyGroups)
{
    EditorState state;
    state.buffers.insert(u"/p/lib/pages/home.dart"_s, u"// x"_s);
    // A page alone gives no group at all, not a list of empty groups.
    EXPECT_TRUE(state.codeFiles().isEmpty());
    state.buffers.insert(u"/p/lib/custom_code/widgets/w.dart"_s, u"// x"_s);
    EXPECT_EQ(state.codeFiles().keys(), QStringList{u"Custom widgets"_s});
}

TEST(EditorState, EmptyStateHasNothing)
{
    // A shared instance: the same address comes back on each call, as the last check shows.
    const EditorState &state = EditorState::empty();
    EXPECT_FALSE(state.root);
    EXPECT_FALSE(state.pubspec);
    EXPECT_FALSE(state.loading);
    EXPECT_FALSE(state.loadError);
    EXPECT_TRUE(state.buffers.isEmpty() && state.disk.isEmpty() && state.parsed.isEmpty());
    EXPECT_TRUE(state.formatted.isEmpty() && state.widgetNames.isEmpty());
    EXPECT_TRUE(state.conflicts.empty() && state.previewVisibility.isEmpty());
    EXPECT_EQ(state.revision, 0);
    EXPECT_FALSE(state.canUndo || state.canRedo || state.showCode);
    EXPECT_FALSE(state.lastEditMs || state.codeFile || state.currentClass || state.selectedId);
    EXPECT_EQ(state.view, EditorView::build);

    // Every derived query also answers with nothing on the empty state.
    EXPECT_TRUE(state.classes().isEmpty());
    EXPECT_EQ(state.current(), nullptr);
    EXPECT_EQ(state.currentFile(), nullptr);
    EXPECT_EQ(state.selected(), nullptr);
    EXPECT_TRUE(state.pages().empty());
    EXPECT_TRUE(state.components().empty());
    EXPECT_TRUE(state.dirtyFiles().isEmpty());
    EXPECT_FALSE(state.isDirty());
    EXPECT_EQ(state.projectName(), QString());
    EXPECT_TRUE(state.codeFiles().isEmpty());
    EXPECT_EQ(&EditorState::empty(), &state);
}

TEST(EditorView, RailOrderAndLabels)
{
    // The labels follow editorViews() in rail order, from the build view first to the code view
    // last.
    const QStringList expected{
        u"Construir"_s, u"App State"_s, u"Tema"_s,    u"Assets"_s,
        u"Pacotes"_s,   u"Supabase"_s,  u"Versões"_s, u"Configurações do app"_s,
        u"Código"_s};
    QStringList labels;
    for (EditorView view : editorViews()) {
        labels.append(editorViewLabel(view));
    }
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(editorViews().front(), EditorView::build);
    EXPECT_EQ(editorViews().back(), EditorView::code);
}

TEST(FileConflict, ComparedByIdentity)
{
    const FileConflictPtr a = makeFileConflict(u"/p/lib/a.dart"_s, u"x"_s);
    const FileConflictPtr b = makeFileConflict(u"/p/lib/a.dart"_s, u"x"_s);
    const FileConflictPtr sameAsA = a;
    // Two conflicts with equal path and text compare unequal while a copy of a compares equal:
    // identity, not content, decides.
    EXPECT_NE(a, b);
    EXPECT_EQ(a, sameAsA);
    // A conflict found again in a later state is still the same one.
    const EditorState state{.conflicts = {a, b}};
    // copyWith keeps the same conflict objects in the same order, so a conflict is recognised
    // across states.
    const EditorState next = state.copyWith({.revision = 1});
    EXPECT_EQ(std::find(next.conflicts.begin(), next.conflicts.end(), a) - next.conflicts.begin(),
              0);
    EXPECT_EQ(std::find(next.conflicts.begin(), next.conflicts.end(), b) - next.conflicts.begin(),
              1);
}

} // namespace editor_state_test
