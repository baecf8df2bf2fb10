// Pathologically deep code against the walkers of the core that read user code: the widget
// file reader, the expression reader, the evaluator, the const repair of edits and the action
// readers. Each runs on a thread with the 1 MB stack of the Windows main thread; at the nesting
// limit it answers an unknown value (an unknown model, an opaque node, a custom step) or a
// refusal with a Portuguese message, never a crash.

#include "core/actions/animation_map.h"
#include "core/actions/condition.h"
#include "core/actions/flow_reader.h"
#include "core/app_state/app_state_wiring.h"
#include "core/edits/const_repair.h"
#include "core/edits/edit_exception.h"
#include "core/edits/widget_ops.h"
#include "core/eval/eval_env.h"
#include "core/eval/expression_evaluator.h"
#include "core/format/code_formatter.h"
#include "core/model/expression_reader.h"
#include "core/widget_tree/dart_file_parser.h"
#include "dart/depth_guard.h"
#include "support/small_stack.h"

#include <gtest/gtest.h>

#include <QString>
#include <QVersionNumber>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using namespace pavlune::core;
using namespace Qt::StringLiterals;
using pavlune::dart::kLevelsPerNestedExpression;
using pavlune::dart::kMaxNestingDepth;
using pavlune::testing::onSmallStack;

namespace {

/// The most levels of its own a model walker (reader, evaluator, tree builder) goes down.
constexpr int kModelLevels = kMaxNestingDepth / kLevelsPerNestedExpression;
constexpr int kChainLength = 10000;

QString chained(int n, const QString &first, const QString &step)
{
    return first + step.repeated(n);
}

QString nested(int n, const QString &open, const QString &middle, const QString &close)
{
    return open.repeated(n) + middle + close.repeated(n);
}

/// A page whose build returns `expression`, then `members`; its root id is "P".
QString page(const QString &expression, const QString &members = {})
{
    return u"class P extends StatelessWidget {\n  @override\n  Widget build(BuildContext context) "
           u"{\n    return "_s +
           expression + u";\n  }\n"_s + members + u"}\n"_s;
}

// ---- Looking at models and trees without recursion ------------------------------------------

std::vector<const TeskExpr *> childrenOf(const TeskExpr &e)
{
    std::vector<const TeskExpr *> out;
    if (const auto *call = e.as<ExprCall>()) {
        out.push_back(call->receiver().get());
        for (const ExprPtr &arg : call->args()) {
            out.push_back(arg.get());
        }
        for (const auto &[name, value] : call->named()) {
            out.push_back(value.get());
        }
    } else if (const auto *property = e.as<ExprProperty>()) {
        out.push_back(&property->target());
    } else if (const auto *index = e.as<ExprIndex>()) {
        out = {&index->target(), &index->index()};
    } else if (const auto *list = e.as<ExprList>()) {
        for (const ExprPtr &item : list->items()) {
            out.push_back(item.get());
        }
    } else if (const auto *arithmetic = e.as<ExprArithmetic>()) {
        out = {arithmetic->left(), &arithmetic->right()};
    } else if (const auto *conditional = e.as<ExprConditional>()) {
        out = {&conditional->condition(), &conditional->then(), &conditional->otherwise()};
    }
    std::erase(out, nullptr);
    return out;
}

struct ModelShape
{
    int depth = 0;
    int unknowns = 0;
};

ModelShape shapeOf(const ExprPtr &root)
{
    ModelShape shape;
    std::vector<std::pair<const TeskExpr *, int>> pending{{root.get(), 1}};
    while (!pending.empty()) {
        const auto [expr, depth] = pending.back();
        pending.pop_back();
        shape.depth = std::max(shape.depth, depth);
        if (expr->is<ExprUnknown>()) {
            ++shape.unknowns;
        }
        for (const TeskExpr *child : childrenOf(*expr)) {
            pending.emplace_back(child, depth + 1);
        }
    }
    return shape;
}

/// The deepest node of a tree (the first of that depth in pre-order) and its depth, the root
/// counted as 1.
std::pair<const TeskNode *, int> deepestNode(const TeskNode &root)
{
    std::pair<const TeskNode *, int> deepest{&root, 1};
    for (const TeskNode &node : root.descendants()) {
        int depth = 1;
        for (const TeskNode *up = node.parent(); up; up = up->parent()) {
            ++depth;
        }
        if (depth > deepest.second) {
            deepest = {&node, depth};
        }
    }
    return deepest;
}

// ---- The expression reader and the evaluator ------------------------------------------------

struct ExpressionShape
{
    const char *name;
    std::function<QString(int)> make;
};

void PrintTo(const ExpressionShape &shape, std::ostream *out)
{
    *out << shape.name;
}

const ExpressionShape kChains[] = {
    {"numbers",
     [](int n) {
         return chained(n, u"1"_s, u" + 1"_s);
     }},
    {"strings",
     [](int n) {
         return chained(n, u"'a'"_s, u" + 'a'"_s);
     }},
    {"differences",
     [](int n) {
         return chained(n, u"1.5"_s, u" - 0.5"_s);
     }},
    {"methodCalls",
     [](int n) {
         return chained(n, u"a"_s, u".b()"_s);
     }},
    {"properties",
     [](int n) {
         return chained(n, u"a"_s, u".b"_s);
     }},
    {"indexes",
     [](int n) {
         return chained(n, u"a"_s, u"[0]"_s);
     }},
};

class ReaderChains : public testing::TestWithParam<ExpressionShape>
{
};

// The reader follows a chain down to the limit and models the rest as unknown; the model is
// then shallow enough for every walk over it, and its value is unknown.
TEST_P(ReaderChains, DeepPartIsUnknownAndSoIsTheValue)
{
    const QString text = GetParam().make(kChainLength);
    onSmallStack([&] {
        const ExprPtr model = parseExpression(text);
        ASSERT_TRUE(model);
        EXPECT_FALSE(model->is<ExprUnknown>());
        EXPECT_EQ(model->sourceText(), text);
        const ModelShape shape = shapeOf(model);
        EXPECT_GE(shape.unknowns, 1);
        EXPECT_LE(shape.depth, kModelLevels + 1);
        EXPECT_TRUE(evalExpr(model, EvalEnv::defaults()).isUnknown());
    });
}

// Within the limit the same chain is read whole.
TEST_P(ReaderChains, ChainsWithinTheLimitAreReadWhole)
{
    const QString text = GetParam().make(kModelLevels / 2);
    const ExprPtr model = onSmallStack([&] { return parseExpression(text); });
    ASSERT_TRUE(model);
    EXPECT_EQ(shapeOf(model).unknowns, 0);
}

INSTANTIATE_TEST_SUITE_P(Chains, ReaderChains, testing::ValuesIn(kChains),
                         [](const testing::TestParamInfo<ExpressionShape> &param) {
                             return std::string(param.param.name);
                         });

TEST(ReaderNesting, TheDeepestNestingTheParserAcceptsIsReadWhole)
{
    const struct
    {
        const char *what;
        std::function<QString(int)> make;
    } shapes[] = {
        {"widgets",
         [](int n) {
             return nested(n, u"Padding(child: "_s, u"1"_s, u")"_s);
         }},
        {"lists",
         [](int n) {
             return nested(n, u"["_s, u"1"_s, u"]"_s);
         }},
        {"parentheses",
         [](int n) {
             return nested(n, u"("_s, u"1"_s, u")"_s);
         }},
        {"indexes",
         [](int n) {
             return nested(n, u"a["_s, u"0"_s, u"]"_s);
         }},
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.what);
        int deepest = 1;
        while (parseExpression(shape.make(deepest + 1))) {
            ++deepest;
        }
        EXPECT_LT(deepest, kMaxNestingDepth);
        const ExprPtr model = onSmallStack([&] { return parseExpression(shape.make(deepest)); });
        ASSERT_TRUE(model);
        EXPECT_EQ(shapeOf(model).unknowns, 0);
        // One level more and the parser refuses the text: no model at all.
        EXPECT_FALSE(onSmallStack([&] { return parseExpression(shape.make(deepest + 1)); }));
    }
}

// The parser counts one level for each branch of a conditional (and each prefix operator), a
// model walker two for each of its levels: a chain of those that the parser accepts may end in
// an unknown model.
TEST(ReaderNesting, ConditionalChainsPastTheModelLimitEndInAnUnknown)
{
    const QString text = nested(kMaxNestingDepth * 3 / 4, u"a ? 1 : "_s, u"2"_s, QString());
    const ExprPtr model = onSmallStack([&] { return parseExpression(text); });
    ASSERT_TRUE(model);
    ASSERT_TRUE(model->is<ExprConditional>());
    const ModelShape shape = shapeOf(model);
    EXPECT_EQ(shape.depth, kModelLevels + 1);
    EXPECT_GE(shape.unknowns, 1);
}

TEST(EvaluatorLimit, SumsWithinTheLimitHaveAValueDeeperOnesAreUnknown)
{
    const auto sum = [](int terms) {
        return parseExpression(chained(terms - 1, u"1"_s, u" + 1"_s));
    };
    const ExprPtr shallow = sum(kModelLevels / 2);
    const ExprPtr deep = sum(kChainLength);
    onSmallStack([&] {
        const EvalValue value = evalExpr(shallow, EvalEnv::defaults());
        ASSERT_NE(value.as<qint64>(), nullptr);
        EXPECT_EQ(*value.as<qint64>(), kModelLevels / 2);
        EXPECT_TRUE(evalExpr(deep, EvalEnv::defaults()).isUnknown());
    });
}

// A placeholder is read and evaluated where the evaluation stands: deep inside a sum at the
// edge of the limit, a placeholder holding a long chain costs no more stack than the limit
// allows, and only that placeholder is unknown.
TEST(EvaluatorLimit, APlaceholderAtTheEdgeOfTheLimitIsUnknownAlone)
{
    const int terms = kModelLevels - 10;
    const QString placeholder = u"'${"_s + chained(kChainLength, u"x"_s, u" + x"_s) + u"}'"_s;
    const ExprPtr model = parseExpression(chained(terms - 1, placeholder, u" + 'a'"_s));
    ASSERT_TRUE(model);
    ASSERT_EQ(shapeOf(model).unknowns, 0);
    const EvalEnv scope({.vars = {{u"x"_s, EvalValue(u"b"_s)}}});
    const EvalValue value = onSmallStack([&] { return evalExpr(model, scope); });
    ASSERT_NE(value.as<QString>(), nullptr);
    EXPECT_EQ(*value.as<QString>(), QString(QChar(0x2026)) + u"a"_s.repeated(terms - 1));
}

// A model that no reader made (the reader never goes this deep) still stops the evaluator.
TEST(EvaluatorLimit, StopsOnAModelDeeperThanTheReaderMakes)
{
    const auto one = [] {
        return std::make_shared<ExprLiteral>(ExprOrigin::standalone(u"1"_s), qint64(1));
    };
    const auto sumOf = [&](int terms) {
        ExprPtr model = one();
        for (int i = 1; i < terms; ++i) {
            model = std::make_shared<ExprArithmetic>(ExprOrigin::standalone(u"1 + 1"_s), u"+"_s,
                                                     model, one());
        }
        return model;
    };
    const ExprPtr within = sumOf(kModelLevels);
    const ExprPtr past = sumOf(4 * kModelLevels);
    onSmallStack([&] {
        const EvalValue value = evalExpr(within, EvalEnv::defaults());
        ASSERT_NE(value.as<qint64>(), nullptr);
        EXPECT_EQ(*value.as<qint64>(), kModelLevels);
        EXPECT_TRUE(evalExpr(past, EvalEnv::defaults()).isUnknown());
    });
}

// ---- The widget file reader -------------------------------------------------------------------

/// A chain of `n` helper methods, each wrapping the next in a Padding, the last a Text.
QString helperChain(int n, const QString &padding = u"EdgeInsets.zero"_s)
{
    QString members;
    for (int i = 0; i < n; ++i) {
        members +=
            u"  Widget h%1() => Padding(padding: %3, child: h%2());\n"_s.arg(i).arg(i + 1).arg(
                padding);
    }
    members += u"  Widget h%1() => Text('end');\n"_s.arg(n);
    return page(u"h0()"_s, members);
}

struct FileCase
{
    const char *name;
    QString text;
    /// The parser reports the nesting as an error.
    bool nestedTooDeeply;
    /// The builder stops at its limit: the deepest node is opaque and that deep.
    bool stopsAtTheLimit;
};

void PrintTo(const FileCase &c, std::ostream *out)
{
    *out << c.name;
}

class WidgetFiles : public testing::TestWithParam<FileCase>
{
};

// The file is read, problems and all; the tree goes down to the limit at most, and every walk
// over it (finding a node by id, the page test, freeing it) works on a small stack.
TEST_P(WidgetFiles, TreeStopsAtTheLimit)
{
    const FileCase &c = GetParam();
    onSmallStack([&] {
        std::shared_ptr<const ParsedFile> parsed = parseDartFile(u"lib/p.dart"_s, c.text, {});
        bool reported = false;
        for (const SyntaxProblem &problem : parsed->problems) {
            reported = reported || problem.message == u"The code is nested too deeply.";
        }
        EXPECT_EQ(reported, c.nestedTooDeeply);
        ASSERT_EQ(parsed->classes.size(), 1u);
        const TeskNode *root = parsed->classes[0].root.get();
        ASSERT_NE(root, nullptr);
        const auto [deepest, depth] = deepestNode(*root);
        EXPECT_LE(depth, kModelLevels + 1);
        if (c.stopsAtTheLimit) {
            EXPECT_EQ(depth, kModelLevels + 1);
            EXPECT_EQ(deepest->kind(), TeskNodeKind::opaque);
        }
        EXPECT_EQ(parsed->findNode(deepest->id()), deepest);
        EXPECT_FALSE(parsed->classes[0].isPage());
        parsed.reset();
    });
}

INSTANTIATE_TEST_SUITE_P(
    DeepFiles, WidgetFiles,
    testing::Values(
        FileCase{"widgetsPastTheParser",
                 page(nested(5000, u"Padding(child: "_s, u"Text('x')"_s, u")"_s)), true, false},
        FileCase{"helperChain", helperChain(1000), false, true},
        FileCase{"helperChainWithDeepProperties",
                 helperChain(kModelLevels, chained(3 * kModelLevels, u"EdgeInsets.zero"_s,
                                                   u" + EdgeInsets.zero"_s)),
                 false, true},
        FileCase{"conditionalChain",
                 page(nested(5000, u"a ? Text('x') : "_s, u"Text('y')"_s, QString())), true,
                 false}),
    [](const testing::TestParamInfo<FileCase> &param) { return std::string(param.param.name); });

TEST(WidgetFileNesting, TheDeepestWidgetNestingTheParserAcceptsIsReadWhole)
{
    const auto text = [](int n) {
        return page(nested(n, u"Padding(child: "_s, u"Text('x')"_s, u")"_s));
    };
    int deepest = 1;
    while (parseDartFile(u"lib/p.dart"_s, text(deepest + 1), {})->problems.empty()) {
        ++deepest;
    }
    onSmallStack([&] {
        const auto parsed = parseDartFile(u"lib/p.dart"_s, text(deepest), {});
        const TeskNode &root = *parsed->classes.at(0).root;
        const auto [leaf, depth] = deepestNode(root);
        EXPECT_EQ(depth, deepest + 1);
        EXPECT_EQ(leaf->type(), u"Text");
        for (const TeskNode &node : root.descendants()) {
            EXPECT_NE(node.kind(), TeskNodeKind::opaque) << node.id().toStdString();
        }
    });
}

TEST(WidgetFileNesting, APropertyWithALongChainIsAnUnknownModel)
{
    const QString text = page(u"Text("_s + chained(kChainLength, u"'a'"_s, u" + 'a'"_s) + u")"_s);
    onSmallStack([&] {
        const auto parsed = parseDartFile(u"lib/p.dart"_s, text, {});
        ASSERT_TRUE(parsed->problems.empty());
        const TeskProp *prop = parsed->classes.at(0).root->prop(u"#0");
        ASSERT_NE(prop, nullptr);
        ASSERT_TRUE(prop->expr->is<ExprArithmetic>());
        EXPECT_GE(shapeOf(prop->expr).unknowns, 1);
        EXPECT_TRUE(evalExpr(prop->expr, EvalEnv::defaults()).isUnknown());
    });
}

// ---- Edits ------------------------------------------------------------------------------------

CodeFormatter unusedFormatter()
{
    return CodeFormatter(QVersionNumber(3, 5, 0),
                         [](const QString &, const FormatRequest &) -> std::optional<QString> {
                             return std::nullopt;
                         });
}

// Repairing `const` around new code reads into it; in code nested past the limit the repair
// refuses, since one stopped half-way could leave `const` over code that is not constant.
TEST(ConstRepair, RefusesAroundCodeNestedPastTheLimit)
{
    const auto inConstList = [](int terms) {
        const QString chain = chained(terms, u"x"_s, u" + x"_s);
        return std::pair(QString(u"const list = ["_s + chain + u"];\n"_s),
                         SourceSpan(14, static_cast<int>(chain.size())));
    };
    onSmallStack([&] {
        const auto [shallow, shallowSpan] = inConstList(kMaxNestingDepth / 2);
        EXPECT_EQ(fixConst(shallow, {shallowSpan}), u"final list = ["_s + shallow.mid(14));
        const auto [deep, deepSpan] = inConstList(kChainLength);
        try {
            fixConst(deep, {deepSpan});
            ADD_FAILURE() << "repaired code nested past the limit";
        } catch (const EditException &refusal) {
            EXPECT_TRUE(refusal.message().startsWith(u"O código em volta desta alteração"_s));
        }
    });
}

TEST(ConstRepair, AnEditThatPutsALongChainInAConstantIsRefused)
{
    const QString text = page(u"const Text('x')"_s);
    const EditContext context(parseDartFile(u"lib/p.dart"_s, text, {}), unusedFormatter(), text,
                              false);
    onSmallStack([&] {
        const EditResult shortChain =
            WidgetOps::setProp(context, u"P"_s, u"#0"_s, chained(3, u"'a'"_s, u" + 'a'"_s));
        EXPECT_TRUE(shortChain.source.contains(u"const Text('a' + 'a' + 'a' + 'a')"_s));
        EXPECT_THROW(WidgetOps::setProp(context, u"P"_s, u"#0"_s,
                                        chained(kChainLength, u"name"_s, u" + name"_s)),
                     EditException);
    });
}

// ---- Action readers ---------------------------------------------------------------------------

TEST(ActionReaders, ALongConditionIsSplitIntoAllItsClauses)
{
    const QString text = chained(kChainLength, u"a"_s, u" && a"_s);
    const auto model = onSmallStack([&] { return parseCondition(text); });
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->clauses.size(), std::size_t(kChainLength + 1));
    EXPECT_FALSE(model->any);
}

TEST(ActionReaders, AnimationsAreFoundPastADeepChain)
{
    const QString text =
        u"var x = "_s + chained(kChainLength, u"a"_s, u".b()"_s) +
        u";\nfinal animationsMap = {\n  'fade': AnimationInfo(\n    trigger: "
        u"AnimationTrigger.onPageLoad,\n    effectsBuilder: () => [FadeEffect(duration: "
        u"600.ms)],\n  ),\n};\n"_s;
    const AnimationMap map = onSmallStack([&] { return readAnimations(text); });
    ASSERT_EQ(map.entries.size(), 1u);
    EXPECT_EQ(map.entries[0].key, u"fade");
}

TEST(ActionReaders, RunAppIsFoundPastADeepChain)
{
    const QString text = u"void main() {\n  final x = "_s +
                         chained(kChainLength, u"a"_s, u".b()"_s) + u";\n  runApp(MyApp());\n}\n"_s;
    const auto wired = onSmallStack([&] { return wireAppStateInMain(text); });
    ASSERT_TRUE(wired.has_value());
    EXPECT_TRUE(wired->contains(u"runApp(AppStateScope(child: MyApp()));"_s));
}

/// The depth of nested conditions of a flow, counted without recursion.
int conditionDepth(const FlowNodes &nodes)
{
    int deepest = 0;
    std::vector<std::pair<const FlowNodes *, int>> pending{{&nodes, 0}};
    while (!pending.empty()) {
        const auto [list, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const FlowNodePtr &node : *list) {
            if (const auto *condition = node->as<FlowCondition>()) {
                pending.emplace_back(&condition->thenNodes, depth + 1);
                pending.emplace_back(&condition->elseNodes, depth + 1);
            }
        }
    }
    return deepest;
}

TEST(ActionReaders, FlowsReadNestedConditionsAsDeepAsTheParserGoes)
{
    const auto closure = [](int n) -> QString {
        return u"() {\n"_s + nested(n, u"if (a) {\n"_s, u"print(1);\n"_s, u"}\n"_s) + u"}"_s;
    };
    int deepest = 1;
    while (parseExpression(closure(deepest + 1))) {
        ++deepest;
    }
    onSmallStack([&] {
        const ExprPtr within = parseExpression(closure(deepest));
        ASSERT_TRUE(within && within->is<ExprFunction>());
        const ActionFlow flow = parseFlow(within->as<ExprFunction>());
        EXPECT_EQ(conditionDepth(flow.nodes), deepest);
    });
}

} // namespace
