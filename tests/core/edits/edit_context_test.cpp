/*
 * Checks EditContext and CallSite. An EditContext holds the source text, its TextLayout, a
 * CodeFormatter, an optional parsed page and a flag saying whether the original text was
 * formatter-clean. Its finish applies a batch of SourceEdits, repairs const around them, and
 * formats the result only when the flag is set and the formatter succeeds. A CallSite comes either
 * from a parsed call expression (ofExpr) or from a widget tree node (ofNode). It lists the call's
 * arguments with their spans and produces single set or remove edits, which applyEdits turns into
 * text. The last group parses a whole page and looks up nodes by slash-separated ids.
 */
#include "core/edits/edit_context.h"

#include "core/edits/edit_exception.h"
#include "core/model/expression_reader.h"
#include "core/model/tesk_node.h"
#include "core/widget_tree/dart_file_parser.h"
#include "dart/ast.h"
#include "dart/parser.h"
#include "dart/syntax_tree.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace edit_context_test {

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// A formatting engine for the tests: refuses a text that does not parse, squeezes runs of
// blanks inside lines (indentation stays) and ends every line with the requested line ending.
std::optional<QString> squeezeEngine(const QString &text, const FormatRequest &request)
{
    // Refusing text that does not parse works like a real formatter, so the cases can check that
    // finish keeps the repaired text when formatting gives nothing back.
    if (pavlune::dart::parseCompilationUnit(text)->hasErrors()) {
        return std::nullopt;
    }
    // CRLF is turned into LF before the split so that no "\r" stays at the end of a line; the
    // requested ending goes back in at the join. For example, "a\r\nb" splits into {"a", "b"}.
    QStringList lines = QString(text).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
    for (QString &line : lines) {
        qsizetype indent = 0;
        // Only leading spaces count as indentation. For "  return  x", indent is 2 and the rest
        // "return  x" becomes "return x", so the line reads "  return x".
        while (indent < line.size() && line[indent] == u' ') {
            ++indent;
        }
        QString rest = line.mid(indent);
        // A single replace pass turns four spaces into two, because matches do not overlap, so the
        // loop repeats until no double space is left.
        while (rest.contains(u"  "_s)) {
            rest.replace(u"  "_s, u" "_s);
        }
        line = line.left(indent) + rest;
    }
    // An empty lineEnding in the request falls back to LF.
    return lines.join(request.lineEnding.isEmpty() ? u"\n"_s : request.lineEnding);
}

CodeFormatter squeezeFormatter()
{
    return CodeFormatter(QVersionNumber(3, 5, 0), squeezeEngine);
}

// Returns nullopt for every text, so finish always has to fall back to the unformatted, repaired
// text.
CodeFormatter failingFormatter()
{
    return CodeFormatter(QVersionNumber(3, 5, 0),
                         [](const QString &, const FormatRequest &) -> std::optional<QString> {
                             return std::nullopt;
                         });
}

// Wraps an expression in a minimal function. file("A()") gives "Widget page() {\n  return
// A();\n}\n", and the edit cases anchor inside it.
QString file(const QString &expression)
{
    return u"Widget page() {\n  return "_s + expression + u";\n}\n"_s;
}

// Builds a zero-length insertion just past the first match of anchor. With anchor "[" in
// file("Column(children: [])"), the code lands between the two brackets. A missing anchor is
// reported through EXPECT_GE.
SourceEdit insertAfter(const QString &text, const QString &anchor, const QString &code)
{
    const auto at = static_cast<int>(text.indexOf(anchor));
    EXPECT_GE(at, 0) << anchor.toStdString();
    return SourceEdit(at + static_cast<int>(anchor.size()), 0, code);
}

// ---- finish ---------------------------------------------------------------------------------

struct FinishCase
{
    const char *name;
    QString before;
    // Inserted right after the first occurrence of `anchor`; no edit when `anchor` is empty.
    QString anchor;
    QString code;
    // Tells the context that the original text was formatter-clean, which is the condition for
    // finish to format at all.
    bool wasFormatted;
    // Picks between the squeezing formatter and the one that always fails.
    bool formatterWorks;
    QString expected;
};

class EditContextFinish : public ::testing::TestWithParam<FinishCase>
{
};

TEST_P(EditContextFinish, AppliesRepairsAndFormats)
{
    const FinishCase &c = GetParam();
    // No parsed page is passed, because finish in these cases works from the text alone.
    const EditContext context(nullptr, c.formatterWorks ? squeezeFormatter() : failingFormatter(),
                              c.before, c.wasFormatted);
    std::vector<SourceEdit> edits;
    if (!c.anchor.isEmpty()) {
        edits.push_back(insertAfter(c.before, c.anchor, c.code));
    }
    // When anchor is empty, finish gets an empty vector. The first two cases show that the text
    // then comes back unchanged, even when it is not formatter-clean.
    EXPECT_EQ(context.finish(edits), c.expected);
}

// The inserted Text( 'a') gains const inside the list, and the doubled blank in it shrinks only
// when the file was clean and the formatter works. In the Icon case, const is dropped because the
// new argument widget.color is not constant. The CRLF case keeps CRLF through formatting.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditContextFinish,
    ::testing::Values(FinishCase{"NoEditsFormatterCleanTextStays",
                                 file(u"Column(children: [])"_s),
                                 {},
                                 {},
                                 true,
                                 true,
                                 file(u"Column(children: [])"_s)},
                      FinishCase{"NoEditsUnformattedTextStaysWithoutFormatting",
                                 file(u"Column(children:  [])"_s),
                                 {},
                                 {},
                                 false,
                                 true,
                                 file(u"Column(children:  [])"_s)},
                      FinishCase{"FormatsAfterTheEditWhenTheFileWasClean",
                                 file(u"Column(children: [])"_s), u"["_s, u"Text(  'a')"_s, true,
                                 true, file(u"Column(children: [const Text( 'a')])"_s)},
                      FinishCase{"NeverFormatsWhenTheFileWasNotClean",
                                 file(u"Column(children: [])"_s), u"["_s, u"Text(  'a')"_s, false,
                                 true, file(u"Column(children: [const Text(  'a')])"_s)},
                      FinishCase{"KeepsTheRepairedTextWhenFormattingFails",
                                 file(u"Column(children: [])"_s), u"["_s, u"Text(  'a')"_s, true,
                                 false, file(u"Column(children: [const Text(  'a')])"_s)},
                      FinishCase{"RepairsConstAroundTheEdit", file(u"const Icon(Icons.star)"_s),
                                 u"Icons.star"_s, u", color: widget.color"_s, true, true,
                                 file(u"Icon(Icons.star, color: widget.color)"_s)},
                      FinishCase{"FormatsACrlfFileWithCrlf",
                                 u"Widget page() {\r\n  return Column(children: []);\r\n}\r\n"_s,
                                 u"["_s, u"Text(  'a')"_s, true, true,
                                 u"Widget page() {\r\n  return Column(children: [const Text( "
                                 u"'a')]);\r\n}\r\n"_s}),
    [](const ::testing::TestParamInfo<FinishCase> &p) { return std::string(p.param.name); });

TEST(EditContext, BuildsTheLayoutFromTheSource)
{
    // The mixed text "a\r\nb\n" is reported with a CRLF line ending, and the layout's text is the
    // source itself.
    const EditContext crlf(nullptr, squeezeFormatter(), u"a\r\nb\n"_s, true);
    EXPECT_EQ(crlf.layout().lineEnding(), u"\r\n"_s);
    EXPECT_EQ(crlf.layout().text(), crlf.source());
    EXPECT_TRUE(crlf.wasFormatted());
    const EditContext lf(nullptr, squeezeFormatter(), u"a\nb\n"_s, false);
    EXPECT_EQ(lf.layout().lineEnding(), u"\n"_s);
    EXPECT_FALSE(lf.wasFormatted());
}

// The edits cover [10,15) and [12,13); SourceEdit takes offset, length and text. Because the
// ranges overlap, finish throws OverlappingEditsError instead of applying either edit.
TEST(EditContext, OverlappingEditsAreTheOperationsFault)
{
    const QString text = file(u"Column(children: [])"_s);
    const EditContext context(nullptr, squeezeFormatter(), text, true);
    EXPECT_THROW(context.finish({SourceEdit(10, 5, u"x"_s), SourceEdit(12, 1, u"y"_s)}),
                 OverlappingEditsError);
}

// ---- CallSite over a call expression --------------------------------------------------------

// The call site of the call that initialises `w` in `text` ("final w = Call(...);").
CallSite callSiteIn(const QString &text)
{
    // Expects text shaped like "final w = Call(...);". It takes the first variable of the first
    // top-level declaration and turns its initializer into the model form before building the call
    // site.
    const auto tree = pavlune::dart::parseCompilationUnit(text);
    EXPECT_FALSE(tree->hasErrors());
    const auto *declaration = pavlune::dart::cast<pavlune::dart::TopLevelVariableDeclaration>(
        tree->unit()->declarations()[0]);
    const pavlune::dart::Expression *initializer =
        declaration->variables()->variables()[0]->initializer();
    // exprFromAst is given the full text so that the model's spans are offsets into it, which
    // applyEdits later needs.
    const ExprPtr model = exprFromAst(*initializer, text);
    const auto *call = model->as<ExprCall>();
    EXPECT_NE(call, nullptr);
    return CallSite::ofExpr(*call);
}

struct ArgEditCase
{
    const char *name;
    QString call;
    // Selects set with code, or remove, which ignores code.
    bool isSet;
    QString argName;
    QString code;
    // The call after the edit; nothing when no edit is expected.
    std::optional<QString> expected;
};

class CallSiteEdits : public ::testing::TestWithParam<ArgEditCase>
{
};

TEST_P(CallSiteEdits, SetAndRemoveOneArgument)
{
    const ArgEditCase &c = GetParam();
    // The call is wrapped in a top-level declaration so that callSiteIn can find it; the expected
    // call is wrapped the same way before comparing.
    const QString text = u"final w = "_s + c.call + u";\n"_s;
    const CallSite site = callSiteIn(text);
    const TextLayout layout(text);
    std::optional<SourceEdit> edit;
    if (c.isSet) {
        edit = site.set(layout, c.argName, c.code);
    } else {
        edit = site.remove(layout, c.argName);
    }
    // Stops the case when exactly one of the actual and expected results has an edit, so the
    // comparison below only runs when both have one.
    ASSERT_EQ(edit.has_value(), c.expected.has_value());
    if (edit) {
        EXPECT_EQ(applyEdits(text, {*edit}).text, u"final w = "_s + *c.expected + u";\n"_s);
    }
}

// Names "#0" and "#1" address positional arguments by index. A missing named argument goes before
// child or children, otherwise after the last argument. In multi-line calls it gets its own line
// with a trailing comma. Removal takes the argument's comma with it, and in multi-line calls the
// whole line including its trailing comment.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallSiteEdits,
    ::testing::Values(
        ArgEditCase{"SetReplacesOnlyTheValue",
                    u"Padding(padding: EdgeInsets.all(8), child: Text('a'))"_s, true, u"padding"_s,
                    u"EdgeInsets.zero"_s, u"Padding(padding: EdgeInsets.zero, child: Text('a'))"_s},
        ArgEditCase{"SetReplacesOnlyTheValueInAMultiLineCall",
                    u"Padding(\n  padding:\n      EdgeInsets.all(8), // inner\n  child: "
                    u"Text('a'),\n)"_s,
                    true, u"padding"_s, u"EdgeInsets.zero"_s,
                    u"Padding(\n  padding:\n      EdgeInsets.zero, // inner\n  child: "
                    u"Text('a'),\n)"_s},
        ArgEditCase{"SetPositionalReplacesIt", u"Text('a', maxLines: 1)"_s, true, u"#0"_s, u"'b'"_s,
                    u"Text('b', maxLines: 1)"_s},
        ArgEditCase{"SetMissingGoesBeforeChild", u"Center(key: k, child: Text('a'))"_s, true,
                    u"widthFactor"_s, u"2"_s,
                    u"Center(key: k, widthFactor: 2, child: Text('a'))"_s},
        ArgEditCase{"SetMissingGoesBeforeChildren",
                    u"Column(mainAxisSize: MainAxisSize.min, children: [])"_s, true, u"spacing"_s,
                    u"8"_s, u"Column(mainAxisSize: MainAxisSize.min, spacing: 8, children: [])"_s},
        ArgEditCase{"SetMissingGoesAfterTheLastArgument", u"Text('a', maxLines: 1)"_s, true,
                    u"softWrap"_s, u"true"_s, u"Text('a', maxLines: 1, softWrap: true)"_s},
        ArgEditCase{"SetOnEmptyArgumentsGoesBetweenTheParentheses", u"Divider()"_s, true,
                    u"height"_s, u"2"_s, u"Divider(height: 2)"_s},
        ArgEditCase{"SetMissingPositionalInsertsTheBareCode", u"Foo('a')"_s, true, u"#1"_s,
                    u"'b'"_s, u"Foo('a', 'b')"_s},
        ArgEditCase{"SetMissingInMultiLineCallTakesItsOwnLine",
                    u"Container(\n  width: 10,\n  child: Text('a'),\n)"_s, true, u"height"_s,
                    u"20"_s, u"Container(\n  width: 10,\n  height: 20,\n  child: Text('a'),\n)"_s},
        ArgEditCase{"SetMissingAppendsToMultiLineCallWithTrailingComma",
                    u"Container(\n  width: 10,\n  height: 10,\n)"_s, true, u"color"_s,
                    u"Colors.red"_s,
                    u"Container(\n  width: 10,\n  height: 10,\n  color: Colors.red,\n)"_s},
        ArgEditCase{"RemoveMissingGivesNoEdit",
                    u"Text('a', maxLines: 1)"_s,
                    false,
                    u"softWrap"_s,
                    {},
                    std::nullopt},
        ArgEditCase{"RemoveTheOnlyArgumentLeavesEmptyParentheses",
                    u"Divider(height: 2)"_s,
                    false,
                    u"height"_s,
                    {},
                    u"Divider()"_s},
        ArgEditCase{"RemoveAMiddleArgumentWithItsComma",
                    u"Padding(padding: p, key: k, child: c)"_s,
                    false,
                    u"key"_s,
                    {},
                    u"Padding(padding: p, child: c)"_s},
        ArgEditCase{"RemoveTakesTheWholeLineInAMultiLineCall",
                    u"Container(\n  width: 10, // wide\n  height: 10,\n)"_s,
                    false,
                    u"width"_s,
                    {},
                    u"Container(\n  height: 10,\n)"_s}),
    [](const ::testing::TestParamInfo<ArgEditCase> &p) { return std::string(p.param.name); });

TEST(CallSite, OfExprGivesValueSpansAndTheArgumentList)
{
    // The parenthesised value checks that valueSpan goes inside grouping parentheses while argSpan
    // keeps them.
    const QString text = u"final w = BoxDecoration(color: (Colors.red), border: b);\n"_s;
    const CallSite site = callSiteIn(text);
    // argsSpan includes the argument list's own parentheses.
    EXPECT_EQ(site.argsSpan().of(text), u"(color: (Colors.red), border: b)"_s);
    ASSERT_EQ(site.args().size(), 2u);
    const CallArg *color = site.arg(u"color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->argSpan.of(text), u"color: (Colors.red)"_s);
    EXPECT_EQ(color->valueSpan.of(text), u"Colors.red"_s) << "inside the parentheses";
    EXPECT_EQ(site.args()[1].name, u"border"_s);
    // arg returns nullptr for a name the call does not pass.
    EXPECT_EQ(site.arg(u"shape"), nullptr);
}

// ---- CallSite over a widget node ------------------------------------------------------------

SourceSpan spanOf(const QString &text, const QString &part)
{
    // Span of the first match of part. A missing part fails through EXPECT_GE.
    const auto at = static_cast<int>(text.indexOf(part));
    EXPECT_GE(at, 0) << part.toStdString();
    return SourceSpan(at, static_cast<int>(part.size()));
}

// Builds a property whose value span is the last match of value inside arg, shifted by where arg
// starts. With arg "key: k" at offset 8 and value "k", lastIndexOf gives 5 rather than the 0 of
// "key", so the span is (13, 1).
TeskProp propIn(const QString &text, const QString &name, const QString &arg, const QString &value)
{
    const SourceSpan argSpan = spanOf(text, arg);
    const SourceSpan valueSpan(argSpan.offset + static_cast<int>(arg.lastIndexOf(value)),
                               static_cast<int>(value.size()));
    // The property's expression is an ExprUnknown whose origin points at the same value span of
    // the text.
    return TeskProp{name, argSpan, valueSpan,
                    std::make_shared<ExprUnknown>(ExprOrigin{text, valueSpan, valueSpan.offset})};
}

// Properties and slots are stored in separate lists. ofNode merges them by position in the text,
// so the child slot comes out between key and padding.
TEST(CallSite, OfNodeListsPropertiesAndSlotArgumentsInTextOrder)
{
    const QString text = u"Padding(key: k, child: Text('a'), padding: p)"_s;
    // The child node only needs a span and an argument list; the parent's slot points at it.
    TeskNodeFields child;
    child.id = u"P/child"_s;
    child.kind = TeskNodeKind::widget;
    child.type = u"Text"_s;
    child.span = spanOf(text, u"Text('a')"_s);
    child.text = text;
    child.argListSpan = spanOf(text, u"('a')"_s);

    TeskNodeFields fields;
    fields.id = u"P"_s;
    fields.kind = TeskNodeKind::widget;
    fields.type = u"Padding"_s;
    fields.span = SourceSpan(0, static_cast<int>(text.size()));
    fields.text = text;
    fields.argListSpan = spanOf(text, u"(key: k, child: Text('a'), padding: p)"_s);
    fields.props.push_back(propIn(text, u"key"_s, u"key: k"_s, u"k"_s));
    fields.props.push_back(propIn(text, u"padding"_s, u"padding: p"_s, u"p"_s));
    TeskSlot slot;
    slot.name = u"child"_s;
    slot.argSpan = spanOf(text, u"child: Text('a')"_s);
    slot.valueSpan = spanOf(text, u"Text('a')"_s);
    slot.nodes.push_back(TeskNode::make(std::move(child)));
    fields.slots.push_back(std::move(slot));
    const auto node = TeskNode::make(std::move(fields));

    const CallSite site = CallSite::ofNode(*node);
    // argsSpan is taken from the node's argListSpan.
    EXPECT_EQ(site.argsSpan(), *node->argListSpan());
    ASSERT_EQ(site.args().size(), 3u);
    EXPECT_EQ(site.args()[0].name, u"key"_s);
    EXPECT_EQ(site.args()[1].name, u"child"_s);
    EXPECT_EQ(site.args()[1].valueSpan.of(text), u"Text('a')"_s);
    EXPECT_EQ(site.args()[2].name, u"padding"_s);

    const TextLayout layout(text);
    // set replaces only the padding value, and removing the slot argument drops "child: Text('a')"
    // together with its comma.
    EXPECT_EQ(applyEdits(text, {site.set(layout, u"padding"_s, u"q"_s)}).text,
              u"Padding(key: k, child: Text('a'), padding: q)"_s);
    EXPECT_EQ(applyEdits(text, {*site.remove(layout, u"child")}).text,
              u"Padding(key: k, padding: p)"_s);
}

TEST(CallSite, OfNodeRefusesANodeWithoutArgumentList)
{
    // A conditional node carries no argListSpan, which is why ofNode refuses it with an
    // EditException.
    const QString text = u"flag ? a : b"_s;
    TeskNodeFields fields;
    fields.id = u"P"_s;
    fields.kind = TeskNodeKind::conditional;
    fields.type = u"?:"_s;
    fields.span = SourceSpan(0, static_cast<int>(text.size()));
    fields.text = text;
    const auto node = TeskNode::make(std::move(fields));
    try {
        CallSite::ofNode(*node);
        FAIL() << "expected a refusal";
    } catch (const EditException &e) {
        EXPECT_EQ(e.message(), u"Este nó não é uma chamada de widget editável."_s);
    }
}

// ---- The context over a parsed page ----------------------------------------------------------

const QString kPage = u"import 'package:flutter/material.dart';\n"
                      u"\n"
                      u"class HomePage extends StatelessWidget {\n"
                      u"  const HomePage({super.key});\n"
                      u"\n"
                      u"  @override\n"
                      u"  Widget build(BuildContext context) {\n"
                      u"    return Scaffold(\n"
                      u"      body: Column(\n"
                      u"        children: [\n"
                      u"          Text('a'),\n"
                      u"        ],\n"
                      u"      ),\n"
                      u"    );\n"
                      u"  }\n"
                      u"}\n"_s;

// The page is parsed so that the context can resolve node ids. Formatting uses the squeezing
// engine, whose effect shows only when wasFormatted is true.
EditContext pageContext(bool wasFormatted)
{
    return EditContext(parseDartFile(u"lib/home_page.dart"_s, kPage, {}), squeezeFormatter(), kPage,
                       wasFormatted);
}

// The root id is the class name and gives the returned widget. Slot names follow after "/", and
// list items take ".index", counted from 0.
TEST(EditContextOverAPage, FindsNodesById)
{
    const EditContext context = pageContext(false);
    EXPECT_EQ(context.node(u"HomePage").type(), u"Scaffold"_s);
    EXPECT_EQ(context.node(u"HomePage/body").type(), u"Column"_s);
    EXPECT_EQ(context.node(u"HomePage/body/children.0").type(), u"Text"_s);
}

TEST(EditContextOverAPage, RefusesAnUnknownId)
{
    const EditContext context = pageContext(false);
    // Covers an index past the end of the list, an unknown class and an empty id. Each refusal
    // message embeds the id as given.
    for (const QString &id : {u"HomePage/body/children.1"_s, u"OtherPage"_s, QString()}) {
        try {
            context.node(id);
            ADD_FAILURE() << "expected a refusal for " << id.toStdString();
        } catch (const EditException &e) {
            EXPECT_EQ(e.message(), u"Widget não encontrado ("_s + id + u")."_s);
        }
    }
}

TEST(EditContextOverAPage, OfNodeListsTheSlotArgumentOfARecognisedChild)
{
    const EditContext context = pageContext(false);
    // Scaffold's only argument is its body slot, whose value span matches the body node's span.
    const CallSite scaffold = CallSite::ofNode(context.node(u"HomePage"));
    ASSERT_EQ(scaffold.args().size(), 1u);
    EXPECT_EQ(scaffold.args()[0].name, u"body"_s);
    EXPECT_EQ(scaffold.args()[0].valueSpan, context.node(u"HomePage/body").span());
    const CallSite text = CallSite::ofNode(context.node(u"HomePage/body/children.0"));
    ASSERT_EQ(text.args().size(), 1u);
    // Text's positional argument is listed under the name "#0", and its argsSpan is just "('a')".
    EXPECT_EQ(text.args()[0].name, u"#0"_s);
    EXPECT_EQ(text.argsSpan().of(kPage), u"('a')"_s);
}

TEST(EditContextOverAPage, SetThenFinishRepairsConst)
{
    const EditContext context = pageContext(false);
    const CallSite text = CallSite::ofNode(context.node(u"HomePage/body/children.0"));
    // The new value is constant, so finish adds const before TextStyle. wasFormatted is false, so
    // nothing else in the page changes.
    const QString result =
        context.finish({text.set(context.layout(), u"style"_s, u"TextStyle(fontSize: 20)"_s)});
    QString expected = kPage;
    expected.replace(u"Text('a')"_s, u"Text('a', style: const TextStyle(fontSize: 20))"_s);
    EXPECT_EQ(result, expected);
}

TEST(EditContextOverAPage, SetInAMultiLineCallTakesALineBeforeChildren)
{
    const EditContext context = pageContext(false);
    const CallSite column = CallSite::ofNode(context.node(u"HomePage/body"));
    // Column spans several lines, so the new argument takes its own line right after "Column(",
    // with the indentation of children and a trailing comma.
    const QString result =
        context.finish({column.set(context.layout(), u"mainAxisSize"_s, u"MainAxisSize.min"_s)});
    QString expected = kPage;
    expected.replace(u"      body: Column(\n"_s,
                     u"      body: Column(\n        mainAxisSize: MainAxisSize.min,\n"_s);
    EXPECT_EQ(result, expected);
}

TEST(EditResult, CarriesTheTextAndTheSelection)
{
    // Without a second argument, selectId stays empty; with one, it carries the id to select after
    // the edit.
    const EditResult plain(u"text"_s);
    EXPECT_EQ(plain.source, u"text"_s);
    EXPECT_FALSE(plain.selectId.has_value());
    const EditResult selecting(u"text"_s, u"Page/body"_s);
    EXPECT_EQ(selecting.selectId, std::optional<QString>(u"Page/body"_s));
}

} // namespace

} // namespace edit_context_test
