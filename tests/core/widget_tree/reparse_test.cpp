#include "core/widget_tree/dart_file_parser.h"

#include "support/parse_description.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// A file of widget classes of every shape the reader knows: a stateful widget beside its State
// class, one whose State class lies two classes further on, helpers, list operations,
// animations, conditionals, builders, constants and a top-level function.
const QString file = uR"(import 'package:flutter/material.dart';
import '/components/item_widget.dart';

double spacing(double factor) => factor * 8.0;

/// The first card.
class First extends StatelessWidget {
  const First({super.key, this.title = 'Primeiro', required this.count});

  final String title;
  final int count;
  static const double size = 24.0;

  @override
  Widget build(BuildContext context) {
    return Padding(
      padding: const EdgeInsets.all(8.0),
      child: Text('Item A', style: TextStyle(fontSize: size)),
    );
  }
}

class Counter extends StatefulWidget {
  const Counter({super.key});

  @override
  State<Counter> createState() => _CounterState();
}

class _CounterState extends State<Counter> {
  int value = 0;

  @override
  Widget build(BuildContext context) {
    return Column(
      children: [
        Text('Valor $value'),
        if (value > 2) const Icon(Icons.add) else const SizedBox(),
        ...List.generate(3, (i) => Text('$i')),
        ItemWidget(label: 'x'),
      ].divide(SizedBox(height: spacing(1.0))),
    ).animateOnPageLoad(animationsMap['columnOnPageLoadAnimation']!);
  }
}

class Far extends StatefulWidget {
  const Far({super.key});

  @override
  State<Far> createState() => _FarState();
}

enum Mode { one, two }

class Middle extends StatelessWidget {
  const Middle({super.key});

  Widget _header() => Text('Cabeçalho', style: TextStyle(color: Colors.red));

  @override
  Widget build(BuildContext context) {
    return ListView.builder(
      itemCount: 4,
      itemBuilder: (context, index) => index == 0 ? _header() : Text('Linha $index'),
    );
  }
}

class _FarState extends State<Far> {
  static const label = 'Longe';

  @override
  Widget build(BuildContext context) {
    return Center(child: Text(label, textAlign: TextAlign.center));
  }
}

class Last extends StatelessWidget {
  const Last({super.key});

  @override
  Widget build(BuildContext context) {
    return Container(
      width: 100.0 + 20.0,
      color: Theme.of(context).primaryColor,
      child: const Text('Fim'),
    );
  }
}
)"_s;

const QSet<QString> projectNames{u"ItemWidget"_s};

struct ReparseCase
{
    const char *name;
    // The first occurrence of `find` is replaced by `replacement`.
    QString find;
    QString replacement;
    // The classes whose trees the parse after the edit shares with the one before (those before
    // the declarations read again); none when the file must be read again whole.
    QStringList shared;
};

void PrintTo(const ReparseCase &c, std::ostream *os)
{
    *os << c.name;
}

class Reparse : public ::testing::TestWithParam<ReparseCase>
{
};

TEST_P(Reparse, GivesWhatAWholeParseGives)
{
    const ReparseCase &c = GetParam();
    const auto at = file.indexOf(c.find);
    ASSERT_GE(at, 0) << "the case finds its text";
    QString edited = file;
    edited.replace(at, c.find.size(), c.replacement);

    const auto before = parseDartFile(u"lib/f.dart"_s, file, projectNames);
    ASSERT_TRUE(before->problems.empty());
    const auto after = reparseDartFile(*before, edited, projectNames);
    const auto whole = parseDartFile(u"lib/f.dart"_s, edited, projectNames);

    EXPECT_EQ(pavlune::testing::describeParse(*after).join(u'\n'),
              pavlune::testing::describeParse(*whole).join(u'\n'));
    for (const WidgetClassInfo &info : after->classes) {
        const WidgetClassInfo *old = before->findClass(info.name);
        const bool same = old && old->root && old->root == info.root;
        EXPECT_EQ(same, c.shared.contains(info.name)) << info.name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reparse,
    ::testing::Values(
        // Read again: the edited class; shared: the classes before it; moved: those after.
        ReparseCase{"TextOfTheFirstClass", u"'Item A'"_s, u"'Item A, maior'"_s, {}},
        ReparseCase{"TextOfAStateClass", u"'Valor $value'"_s, u"'Total: $value'"_s, {u"First"_s}},
        ReparseCase{
            "ShorterTextInTheMiddle", u"'Cabeçalho'"_s, u"'C'"_s, {u"First"_s, u"Counter"_s}},
        ReparseCase{"StateClassFarFromItsWidget",
                    u"'Longe'"_s,
                    u"'Muito longe'"_s,
                    {u"First"_s, u"Counter"_s}},
        ReparseCase{"WidgetClassFarFromItsState",
                    u"const Far({super.key});"_s,
                    u"const Far({super.key, this.n = 2});\n  final int n;"_s,
                    {u"First"_s, u"Counter"_s}},
        ReparseCase{"LastClass",
                    u"'Fim'"_s,
                    u"'O fim'"_s,
                    {u"First"_s, u"Counter"_s, u"Far"_s, u"Middle"_s}},
        ReparseCase{
            "AnEnumBetween", u"one, two"_s, u"one, two, three"_s, {u"First"_s, u"Counter"_s}},
        ReparseCase{"TheFunctionBeforeTheClasses", u"factor * 8.0"_s, u"factor * 16.0"_s, {}},
        ReparseCase{"ANodeAdded",
                    u"ItemWidget(label: 'x'),"_s,
                    u"ItemWidget(label: 'x'),\n        Text('Novo'),"_s,
                    {u"First"_s}},
        ReparseCase{"AStatefulWidgetWithoutItsState",
                    u"class Last extends StatelessWidget"_s,
                    u"class Last extends StatefulWidget"_s,
                    {u"First"_s, u"Counter"_s, u"Far"_s, u"Middle"_s}},
        // Read whole.
        ReparseCase{"AnImport", u"item_widget.dart"_s, u"item.dart"_s, {}},
        ReparseCase{"AClassRenamed", u"class Middle extends"_s, u"class Centre extends"_s, {}},
        ReparseCase{"AStateClassForAWidgetElsewhere",
                    u"int value = 0;"_s,
                    u"int value = 0;\n}\n\nclass _Other extends State<Last> {"_s,
                    {}},
        ReparseCase{
            "ADocumentationCommentEnded", u"/// The first card."_s, u"// The first card."_s, {}},
        ReparseCase{"TextBetweenDeclarations", u"}\n\nenum"_s, u"}\n\n// Modos.\nenum"_s, {}},
        ReparseCase{"ASyntaxError", u"'Cabeçalho'"_s, u"'Cabeçalho"_s, {}},
        ReparseCase{"AClassSplitInTwo",
                    u"  static const label = 'Longe';"_s,
                    u"}\n\nclass Extra extends StatelessWidget {"_s,
                    {}}));

// Each tree keeps the lines of its own class (from the start of the class's first line to its
// end), as they stand in `text`, and no other text: trees shared or moved through edits keep no
// older text of the file alive. Moved trees are not read by this.
void expectTreesKeepTheirOwnLines(const ParsedFile &parse, const QString &text, int step)
{
    for (const WidgetClassInfo &info : parse.classes) {
        ASSERT_TRUE(info.root) << info.name.toStdString();
        const SourceSpan own = info.stateSpan ? *info.stateSpan : info.span;
        const QString &held = info.root.heldText();
        const int at = info.root.heldTextOffset();
        EXPECT_TRUE(at <= own.offset && at + held.size() == own.end() &&
                    (at == 0 || text[at - 1] == u'\n') &&
                    !text.mid(at, own.offset - at).contains(u'\n'))
            << info.name.toStdString() << " after edit " << step << " keeps " << at << "+"
            << held.size() << " for " << own.offset << "+" << own.length;
        EXPECT_EQ(QStringView(text).mid(at, held.size()), held)
            << info.name.toStdString() << " after edit " << step;
    }
}

QString classesFile(int count, const std::function<QString(int)> &shown)
{
    QString text = u"import 'package:flutter/material.dart';\n"_s;
    for (int i = 0; i < count; ++i) {
        text += u"\nclass C%1 extends StatelessWidget {\n  const C%1({super.key});\n\n"
                u"  @override\n  Widget build(BuildContext context) {\n"
                u"    return %2;\n  }\n}\n"_s.arg(i)
                    .arg(shown(i));
    }
    return text;
}

TEST(Reparse, AChainOfEditsKeepsNoOlderText)
{
    // Edits that walk down the file, each reading one class again: the classes before it
    // keep the trees of older parses, the classes after it move them.
    QString text = classesFile(12, [](int i) { return u"Text('t%1')"_s.arg(i); });
    std::shared_ptr<const ParsedFile> parse = parseDartFile(u"lib/c.dart"_s, text, {});
    for (int i = 0; i < 12; ++i) {
        const std::shared_ptr<const ParsedFile> before = parse;
        text.replace(u"'t%1'"_s.arg(i), u"'novo %1'"_s.arg(i));
        parse = reparseDartFile(*parse, text, {});
        expectTreesKeepTheirOwnLines(*parse, text, i);
        for (size_t c = 0; c < size_t(i); ++c) {
            EXPECT_TRUE(parse->classes[c].root == before->classes[c].root)
                << "C" << c << " is shared after edit " << i;
        }
        EXPECT_EQ(pavlune::testing::describeParse(*parse),
                  pavlune::testing::describeParse(*parseDartFile(u"lib/c.dart"_s, text, {})));
    }
}

TEST(Reparse, EditsOneAfterAnotherWithNothingReadBetween)
{
    // The classes after each edit are moved from trees that earlier edits moved and nobody
    // read since; they keep only their own lines, and the trees, read at the end, are a whole
    // parse's. One class holds the app, every third one is a page.
    QString text = classesFile(12, [](int i) {
        return i == 4       ? u"MaterialApp(home: Text('t%1'))"_s.arg(i)
               : i % 3 == 0 ? u"Scaffold(body: Text('t%1'))"_s.arg(i)
                            : u"Text('t%1')"_s.arg(i);
    });
    std::shared_ptr<const ParsedFile> parse = parseDartFile(u"lib/c.dart"_s, text, {});
    int step = 0;
    for (const int i : {5, 1, 9, 3, 11, 0, 7, 2, 10, 4, 8, 6, 5, 0}) {
        const QString find = u"'t%1"_s.arg(i);
        text.replace(text.indexOf(find), find.size(), u"\n        't%1 %2"_s.arg(i).arg(++step));
        parse = reparseDartFile(*parse, text, {});
        expectTreesKeepTheirOwnLines(*parse, text, step);
    }
    EXPECT_EQ(pavlune::testing::describeParse(*parse),
              pavlune::testing::describeParse(*parseDartFile(u"lib/c.dart"_s, text, {})));
}

TEST(Reparse, AClassThatStartsOnTheLineOfTheChange)
{
    // B starts on the line where A ends: its tree would keep a part of the line that the edit
    // of A changed, so the file is read again whole.
    const QString text = uR"(import 'package:flutter/material.dart';

class A extends StatelessWidget {
  @override
  Widget build(BuildContext context) => Text('a'); } class B extends StatelessWidget {
  @override
  Widget build(BuildContext context) => Text('b', textAlign: TextAlign.center);
}
)"_s;
    const std::shared_ptr<const ParsedFile> before = parseDartFile(u"lib/ab.dart"_s, text, {});
    QString edited = text;
    edited.replace(u"Text('a')"_s, u"Text(\n      'um a')"_s);
    const std::shared_ptr<const ParsedFile> after = reparseDartFile(*before, edited, {});
    expectTreesKeepTheirOwnLines(*after, edited, 1);
    EXPECT_EQ(pavlune::testing::describeParse(*after),
              pavlune::testing::describeParse(*parseDartFile(u"lib/ab.dart"_s, edited, {})));
}

TEST(Reparse, FindsTheFirstClassOfANameInAFileOfManyClasses)
{
    // Past a few classes, a file's classes are found by name through an index: the first of a
    // name wins, and every parse after an edit, read in part or whole, finds its own.
    QString text = u"import 'package:flutter/material.dart';\n"_s;
    const auto addClass = [&text](const QString &name, const QString &shown) {
        text += u"\nclass %1 extends StatelessWidget {\n  const %1({super.key});\n\n"
                u"  @override\n  Widget build(BuildContext context) {\n"
                u"    return Text('%2');\n  }\n}\n"_s.arg(name, shown);
    };
    for (int i = 0; i < 40; ++i) {
        addClass(u"C%1"_s.arg(i), u"t%1"_s.arg(i));
    }
    addClass(u"C20"_s, u"repetida"_s);
    ASSERT_GT(size_t(41), ParsedFile::indexedClasses);

    struct Step
    {
        const char *what;
        QString find;
        QString replacement;
    };
    const Step steps[] = {
        {"a text in one class", u"'t30'"_s, u"'trinta'"_s},
        {"a class renamed", u"class C5 extends"_s, u"class Cinco extends"_s},
        {"a text after the rename", u"'t7'"_s, u"'sete'"_s},
        {"a class added", u"class C9 extends"_s,
         u"class Nova extends StatelessWidget {\n  const Nova({super.key});\n}\n\n"
         u"class C9 extends"_s},
    };
    std::shared_ptr<const ParsedFile> parse = parseDartFile(u"lib/c.dart"_s, text, {});
    for (const Step &step : steps) {
        text.replace(text.indexOf(step.find), step.find.size(), step.replacement);
        parse = reparseDartFile(*parse, text, {});
        for (const QString &name :
             {u"C0"_s, u"C5"_s, u"C7"_s, u"C20"_s, u"C30"_s, u"C39"_s, u"Cinco"_s, u"Nova"_s}) {
            const WidgetClassInfo *first = nullptr;
            for (const WidgetClassInfo &info : parse->classes) {
                if (info.name == name) {
                    first = &info;
                    break;
                }
            }
            EXPECT_EQ(parse->findClass(name), first) << step.what << ": " << name.toStdString();
        }
        ASSERT_NE(parse->findNode(u"C20"_s), nullptr) << step.what;
        EXPECT_EQ(parse->findNode(u"C20"_s)->source().toString(), u"Text('t20')"_s) << step.what;
    }
}

} // namespace
