/*
 * Tests reading the animation map out of Dart page text, rewriting one effect argument inside that
 * text, and converting millisecond duration texts. Reading is checked through `describe`, which
 * flattens `AnimationMap` entries into key and trigger lines followed by effect and argument
 * lines, so each expected list shows the reader's output order directly. The editing cases build
 * their expected text by replacing one substring of `kPage` themselves, then compare that with
 * `setAnimationArg`'s whole result. The duration tests also check that text written by `msSource`
 * reads back through `msOf` as the same number.
 */
#include "core/actions/animation_map.h"

#include "support/qt_print.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// An animation map as lines: "key [trigger]" followed by each effect as "  Name a=src b=src".
QStringList describe(const AnimationMap &map)
{
    // Gives one line per entry and one indented line per effect, in the order the map and each
    // effect list hold them, so a reader that reordered entries or effects fails the comparison.
    QStringList lines;
    for (const AnimInfo &info : map.entries) {
        lines << info.key + u" ["_s + info.trigger + u']';
        for (const AnimEffect &effect : info.effects) {
            QString line = u"  "_s + effect.name;
            for (const auto &[name, arg] : effect.args) {
                // Only `arg.source` is printed, the argument's text as written, so an expression
                // such as `const Offset(0.0, 30.0)` appears verbatim, inner blanks and `const`
                // included.
                line += u' ' + name + u'=' + arg.source;
            }
            lines << line;
        }
    }
    return lines;
}

// One page holding the shapes the reader must handle: a field initialiser with two entries, one
// carrying an extra `applyInitialState` argument and a single-line effect list, plus a third entry
// added later through `animationsMap.addAll` inside `initState`. The editing cases also find their
// expected replacements in this text.
const QString kPage = uR"(class _HomePageWidgetState extends State<HomePageWidget>
    with TickerProviderStateMixin {
  final animationsMap = <String, AnimationInfo>{
    'containerOnPageLoadAnimation': AnimationInfo(
      trigger: AnimationTrigger.onPageLoad,
      effectsBuilder: () => [
        FadeEffect(
          curve: Curves.easeInOut,
          delay: 0.0.ms,
          duration: 600.0.ms,
          begin: 0.0,
          end: 1.0,
        ),
        MoveEffect(
          curve: Curves.easeInOut,
          duration: 600.0.ms,
          begin: const Offset(0.0, 30.0),
          end: const Offset(0.0, 0.0),
        ),
      ],
    ),
    'textOnActionTriggerAnimation': AnimationInfo(
      trigger: AnimationTrigger.onActionTrigger,
      applyInitialState: true,
      effectsBuilder: () => [ScaleEffect(duration: 300.ms, begin: Offset(1, 1))],
    ),
  };

  @override
  void initState() {
    super.initState();
    animationsMap.addAll({
      'iconOnPageLoadAnimation': AnimationInfo(
        trigger: AnimationTrigger.onPageLoad,
        effectsBuilder: () => [
          ShakeEffect(hz: 10, offset: Offset(0, 0), rotation: 0.087),
        ],
      ),
    });
  }
}
)"_s;

TEST(ReadAnimations, ReadsTheDeclarationAndLaterAdditionsInOrder)
{
    const AnimationMap map = readAnimations(kPage);
    // The two declared entries come first and the `addAll` entry last, as in the text;
    // `applyInitialState` is absent because `describe` prints only the trigger and the effects.
    EXPECT_EQ(describe(map),
              (QStringList{
                  u"containerOnPageLoadAnimation [onPageLoad]"_s,
                  u"  FadeEffect curve=Curves.easeInOut delay=0.0.ms duration=600.0.ms begin=0.0 "
                  u"end=1.0"_s,
                  u"  MoveEffect curve=Curves.easeInOut duration=600.0.ms begin=const Offset(0.0, "
                  u"30.0) end=const Offset(0.0, 0.0)"_s,
                  u"textOnActionTriggerAnimation [onActionTrigger]"_s,
                  u"  ScaleEffect duration=300.ms begin=Offset(1, 1)"_s,
                  u"iconOnPageLoadAnimation [onPageLoad]"_s,
                  u"  ShakeEffect hz=10 offset=Offset(0, 0) rotation=0.087"_s,
              }));
    // Every span covers its source in the file.
    for (const AnimInfo &info : map.entries) {
        for (const AnimEffect &effect : info.effects) {
            for (const auto &[name, arg] : effect.args) {
                // The span, applied to the whole page, must give exactly the argument's source, so
                // spans are offsets into the full text given to `readAnimations`, not into the
                // entry; the argument name is streamed so a failure says which span is off.
                EXPECT_EQ(arg.span.view(kPage), arg.source) << name.toStdString();
            }
        }
    }
    ASSERT_NE(map.find(u"textOnActionTriggerAnimation"), nullptr);
    // `triggerLabel` turns the trigger name into a fixed display label; both trigger kinds in
    // `kPage` are checked.
    EXPECT_EQ(map.find(u"textOnActionTriggerAnimation")->triggerLabel(), u"Por gatilho de ação"_s);
    EXPECT_EQ(map.find(u"iconOnPageLoadAnimation")->triggerLabel(), u"Ao carregar a página"_s);
    // A key that is not in the map gives a null pointer rather than an empty entry.
    EXPECT_EQ(map.find(u"missing"), nullptr);
}

// One reading case: the input text and the `describe` lines expected from it.
struct ReadCase
{
    const char *name;
    QString text;
    QStringList entries;
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadAnimationCases : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadAnimationCases, GivesTheEntries)
{
    EXPECT_EQ(describe(readAnimations(GetParam().text)), GetParam().entries);
}

// Each case isolates one reading rule. In SkippedKeysAndValues only `'kept'` survives: an
// interpolated key, adjacent string literals, a bare identifier key, a value that is not a
// constructor call and a call to another function are all skipped, while `const AnimationInfo()`
// is accepted with an empty trigger. Triggers keep only their last name part, as `x.two` gives
// `two`. A repeated key takes the later contents but keeps its first place. Only a plain
// `animationsMap.addAll` call adds entries; index assignment, `this.` and other maps are ignored.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ReadAnimationCases,
    testing::Values(
        ReadCase{"NoMap", u"class A {\n  final other = {'a': AnimationInfo()};\n}\n"_s, {}},
        ReadCase{"SkippedKeysAndValues",
                 u"final k = 'x';\nfinal animationsMap = {\n  '$k': AnimationInfo(trigger: "
                 u"AnimationTrigger.onPageLoad),\n  'a' 'b': AnimationInfo(),\n  k: "
                 u"AnimationInfo(),\n  'plain': info,\n  'call': build(),\n  'kept': "
                 u"const AnimationInfo(),\n};\n"_s,
                 {u"kept []"_s}},
        ReadCase{"WithoutEffectsOrTrigger",
                 u"final animationsMap = {'a': AnimationInfo(trigger: onPageLoad)};\n"_s,
                 {u"a [onPageLoad]"_s}},
        ReadCase{"BuilderNotAnArrowList",
                 u"final animationsMap = {\n  'block': AnimationInfo(effectsBuilder: () {\n    "
                 u"return [FadeEffect()];\n  }),\n  'notList': AnimationInfo(effectsBuilder: () "
                 u"=> effects),\n};\n"_s,
                 {u"block []"_s, u"notList []"_s}},
        ReadCase{"OtherElementsAndPositionalArgumentsSkipped",
                 u"final animationsMap = {\n  'a': AnimationInfo(effectsBuilder: () => [\n    "
                 u"fade,\n    if (x) FadeEffect(),\n    e.then(delay: 1.ms),\n    "
                 u"TintEffect(Colors.red, color: Colors.blue, color: Colors.green),\n  ]),\n};\n"_s,
                 {u"a []"_s, u"  then delay=1.ms"_s, u"  TintEffect color=Colors.green"_s}},
        ReadCase{"RepeatedKeyKeepsItsPlace",
                 u"void f() {\n  final animationsMap = {'a': AnimationInfo(trigger: x.one), 'b': "
                 u"AnimationInfo()};\n  animationsMap.addAll({'a': AnimationInfo(trigger: "
                 u"x.two)});\n}\n"_s,
                 {u"a [two]"_s, u"b []"_s}},
        ReadCase{"OtherTargetsNotRead",
                 u"void f() {\n  other.addAll({'a': AnimationInfo()});\n  animationsMap['b'] = "
                 u"AnimationInfo();\n  this.animationsMap.addAll({'c': AnimationInfo()});\n}\n"_s,
                 {}}),
    [](const testing::TestParamInfo<ReadCase> &p) { return std::string(p.param.name); });

// ---- Editing an argument ---------------------------------------------------------------------

struct SetCase
{
    const char *name;
    // The entry key, whether declared in the initialiser or added through `addAll`.
    QString key;
    // Position of the effect within the entry's effect list, counted from zero; the cases also
    // pass 2, one past the two effects, and -1.
    int index;
    // Argument to change; it has to be present already, since MissingArgumentNotInserted expects
    // no insertion.
    QString arg;
    QString value;
    /// The text that is replaced in kPage (its first occurrence after `after`), or empty when
    /// the text stays as it was.
    QString after;
    QString replaced;
};

void PrintTo(const SetCase &c, std::ostream *os)
{
    *os << c.name;
}

class SetAnimationArg : public testing::TestWithParam<SetCase>
{
};

TEST_P(SetAnimationArg, ReplacesOnlyThatValue)
{
    const SetCase &c = GetParam();
    QString expected = kPage;
    if (!c.replaced.isEmpty()) {
        // Searching from the first occurrence of `after` picks the right copy of a repeated value:
        // `600.0.ms` is in both FadeEffect and MoveEffect, so the Duration case starts at
        // `MoveEffect` to hit the second one.
        const auto at = kPage.indexOf(c.replaced, kPage.indexOf(c.after));
        // A negative position means the case's own data does not match `kPage`; the test stops
        // before `replace` would be called with it.
        ASSERT_GE(at, 0);
        expected.replace(at, c.replaced.size(), c.value);
    }
    // The whole returned text is compared, so any change outside the replaced value fails the
    // case.
    EXPECT_EQ(setAnimationArg(kPage, c.key, c.index, c.arg, c.value), expected);
}

// Index 1 selects MoveEffect within containerOnPageLoadAnimation; WholeExpression shows that the
// entire argument expression, `const` included, is replaced by the new text. An index past the
// end, a negative index, a missing argument and an unknown key all return the page unchanged.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SetAnimationArg,
    testing::Values(SetCase{"Duration", u"containerOnPageLoadAnimation"_s, 1, u"duration"_s,
                            u"900.0.ms"_s, u"MoveEffect"_s, u"600.0.ms"_s},
                    SetCase{"WholeExpression", u"containerOnPageLoadAnimation"_s, 1, u"begin"_s,
                            u"Offset(0, 10)"_s, u"MoveEffect"_s, u"const Offset(0.0, 30.0)"_s},
                    SetCase{"InAddAll", u"iconOnPageLoadAnimation"_s, 0, u"hz"_s, u"4"_s,
                            u"ShakeEffect"_s, u"10"_s},
                    SetCase{"IndexPastTheEffects",
                            u"containerOnPageLoadAnimation"_s,
                            2,
                            u"duration"_s,
                            u"1.ms"_s,
                            {},
                            {}},
                    SetCase{"NegativeIndex",
                            u"containerOnPageLoadAnimation"_s,
                            -1,
                            u"duration"_s,
                            u"1.ms"_s,
                            {},
                            {}},
                    SetCase{"MissingArgumentNotInserted",
                            u"containerOnPageLoadAnimation"_s,
                            1,
                            u"delay"_s,
                            u"1.ms"_s,
                            {},
                            {}},
                    SetCase{"UnknownKey", u"nope"_s, 0, u"duration"_s, u"1.ms"_s, {}, {}}),
    [](const testing::TestParamInfo<SetCase> &p) { return std::string(p.param.name); });

// ---- Duration texts --------------------------------------------------------------------------

TEST(AnimationDurations, MsOf)
{
    // `msOf` accepts only a non-negative decimal literal followed by `.ms`, with blanks around and
    // before the `.ms` allowed, so ` 600.0 .ms ` gives 600. A bare number, trailing arithmetic, a
    // sign, an exponent, a leading or doubled dot, a call or an empty string all give no value.
    const std::vector<std::pair<QString, std::optional<double>>> cases = {
        {u"600.ms"_s, 600.0},       {u" 600.0 .ms "_s, 600.0},   {u"1.5.ms"_s, 1.5},
        {u"0.ms"_s, 0.0},           {u"600"_s, std::nullopt},    {u"600.ms + 1"_s, std::nullopt},
        {u"-5.ms"_s, std::nullopt}, {u"1e3.ms"_s, std::nullopt}, {u".5.ms"_s, std::nullopt},
        {u"5..ms"_s, std::nullopt}, {u"5.ms()"_s, std::nullopt}, {QString(), std::nullopt},
    };
    for (const auto &[text, ms] : cases) {
        EXPECT_EQ(msOf(text), ms) << text.toStdString();
    }
}

TEST(AnimationDurations, MsSourceReadsBack)
{
    // Whole numbers are written with one decimal place, so 250 becomes `250.0.ms`, and fractions
    // keep the places they need, as 12.125 does.
    const std::vector<std::pair<double, QString>> cases = {
        {0, u"0.0.ms"_s},   {250, u"250.0.ms"_s}, {600, u"600.0.ms"_s},
        {1.5, u"1.5.ms"_s}, {0.1, u"0.1.ms"_s},   {12.125, u"12.125.ms"_s},
    };
    for (const auto &[ms, text] : cases) {
        EXPECT_EQ(msSource(ms), text) << ms;
        // Reading the written text back has to give the exact double, so these round trips lose no
        // precision.
        EXPECT_EQ(msOf(text), ms) << ms;
    }
}

} // namespace
