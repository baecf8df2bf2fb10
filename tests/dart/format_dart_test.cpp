// The formatter's entry point: line endings, failures, statements, language versions and the
// selection. The layout rules themselves are covered by format_expectations_test.cpp.

#include "dart/formatter.h"
#include "support/corpus.h"
#include "support/files.h"
#include "support/qt_print.h"

#include "dart/ast_visitor.h"
#include "dart/format_short_visitor.h"
#include "dart/parser.h"
#include "dart/syntax_tree.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using pavlune::dart::formatDart;
using pavlune::dart::formatDartSource;
using pavlune::dart::formatKeptTheCode;
using pavlune::dart::FormatOptions;

namespace {

struct Case
{
    const char *name;
    const char *input;
    /// Empty when the text must not format.
    const char *expected;
};

class FormatDartSource : public testing::TestWithParam<Case>
{
};

TEST_P(FormatDartSource, FormatsOrRefuses)
{
    const Case &c = GetParam();
    const auto result = formatDartSource(QString::fromUtf8(c.input));
    if (*c.expected == '\0') {
        EXPECT_FALSE(result.has_value()) << result->toStdString();
        return;
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QString::fromUtf8(c.expected));
}

// The cheap check answers what formatting and comparing would: for the input, and for the
// output (a fixed point).
TEST_P(FormatDartSource, IsFormattedAnswersAsFormattingWould)
{
    const Case &c = GetParam();
    for (const QString &text : {QString::fromUtf8(c.input), QString::fromUtf8(c.expected)}) {
        SCOPED_TRACE(text.toStdString());
        const auto formatted = formatDartSource(text);
        EXPECT_EQ(pavlune::dart::isFormattedDart(text), formatted && *formatted == text);
    }
    if (*c.expected != '\0') {
        EXPECT_TRUE(pavlune::dart::isFormattedDart(QString::fromUtf8(c.expected)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Units, FormatDartSource,
    testing::Values(
        Case{"spacing", "class  A{int x=1 ;}", "class A {\n  int x = 1;\n}\n"},
        Case{"crlfInputGivesCrlfOutput", "void main() {\r\n  print(1);\r\n}\r\n",
             "void main() {\r\n  print(1);\r\n}\r\n"},
        Case{"firstLineEndingDecides", "var a = 1;\r\nvar b = 2;\nvar c = 3;\n",
             "var a = 1;\r\nvar b = 2;\r\nvar c = 3;\r\n"},
        // In 3.7 the type arguments of a lone call on a variable split like a block, the chain
        // staying whole.
        Case{
            "tallLoneCallTypeArgumentsSplitLikeBlockIn37",
            "// @dart=3.7\nvoid f() {\n  final createFile = kernel32.lookupFunction<IntPtr Funct"
            "ion(Pointer<Utf16>, Uint32, Uint32, Pointer, Uint32, Uint32, IntPtr), int Function(Poi"
            "nter<Utf16>, int, int, Pointer, int, int, int)>('CreateFileW');\n}\n",
            "// @dart=3.7\nvoid f() {\n  final createFile = kernel32.lookupFunction<\n"
            "    IntPtr Function(\n      Pointer<Utf16>,\n      Uint32,\n      Uint32,\n"
            "      Pointer,\n      Uint32,\n      Uint32,\n      IntPtr,\n    ),\n"
            "    int Function(Pointer<Utf16>, int, int, Pointer, int, int, int)\n"
            "  >('CreateFileW');\n}\n"},
        // The operators of a binary whose operand holds a multi-line string split.
        Case{"tallBinaryOperandHoldingMultilineStringSplits",
             "// @dart=3.10\nvoid f() {\n  check(\n    predicate(\n      (e) => e is FormatExcep"
             "tion && e.message.contains(\"\"\"\nNo value was provided.\"\"\"),\n    ),\n  );\n}\n",
             "// @dart=3.10\nvoid f() {\n  check(\n    predicate(\n      (e) =>\n"
             "          e is FormatException &&\n          e.message.contains(\"\"\"\n"
             "No value was provided.\"\"\"),\n    ),\n  );\n}\n"},
        // A call target's arguments indent with the chain when its calls split, properties
        // between them or not.
        Case{"tallCallTargetArgumentsIndentWithChainAfterProperty",
             "// @dart=3.9\nEnumCase parse() {\n  return EnumCase(\n    params: parseFunctionInf"
             "o(context, symbol.json['declarationFragments'], symbolgraph, isEnumCase: true).params"
             ".map((param) => EnumCaseParam(name: param.name, type: param.type)).toList(),\n  "
             ");\n}\n",
             "// @dart=3.9\nEnumCase parse() {\n  return EnumCase(\n    params:\n"
             "        parseFunctionInfo(\n              context,\n"
             "              symbol.json['declarationFragments'],\n              symbolgraph,\n"
             "              isEnumCase: true,\n            ).params\n"
             "            .map((param) => EnumCaseParam(name: param.name, type: param.type))\n"
             "            .toList(),\n  );\n}\n"},
        // A function literal's `=>` body that is a chain whose target call and last call both
        // split moves below the arrow (from 3.8).
        Case{"tallLiteralArrowChainTargetAndBlockCallMoveBelowArrow",
             "// @dart=3.9\nAt? genderClause(int at) {\n  return oneOrMore(\n    (s1) => and([(s)"
             " => trimAt(s), (s) => genderKeyword(s), (s) => openCurly(s), (s) => interiorText(s), "
             "(s) => closeCurly(s)], s1)?.mapResult((compMsg) {\n"
             "      return PairMessage(compMsg.pieces[1], compMsg.pieces[3]);\n    }),\n"
             "    at,\n  );\n}\n",
             "// @dart=3.9\nAt? genderClause(int at) {\n  return oneOrMore(\n    (s1) =>\n"
             "        and([\n          (s) => trimAt(s),\n          (s) => genderKeyword(s),\n"
             "          (s) => openCurly(s),\n          (s) => interiorText(s),\n"
             "          (s) => closeCurly(s),\n        ], s1)?.mapResult((compMsg) {\n"
             "          return PairMessage(compMsg.pieces[1], compMsg.pieces[3]);\n"
             "        }),\n    at,\n  );\n}\n"},
        // A line comment on its own line before the lone call of a chain leaves the chain
        // unsplit: the comment and the call start where the chain did.
        Case{"tallCommentBeforeLoneCallKeepsChainUnsplit",
             "// @dart=3.9\nvoid f() {\n  if (emit) {\n    Supabase.instance.client.auth\n"
             "        // ignore: invalid_use_of_internal_member\n"
             "        .notifyAllSubscribers(AuthChangeEvent.initialSession);\n  }\n}\n",
             "// @dart=3.9\nvoid f() {\n  if (emit) {\n    Supabase.instance.client.auth\n"
             "    // ignore: invalid_use_of_internal_member\n"
             "    .notifyAllSubscribers(AuthChangeEvent.initialSession);\n  }\n}\n"},
        // A for-in iterable that is a chain of several calls on a target that cannot split like
        // a block splits before `in` when it splits before its calls; after `in` the chain
        // stays whole, its last call's arguments splitting.
        Case{"tallForInChainOnWholeTargetSplitsBeforeIn",
             "// @dart=3.9\nStream<String?> f(Map map) async* {\n  for (var packageName in (map['p"
             "ackages'] as List).cast<Map<String, dynamic>>().map((e) => e['package'] as String?)) "
             "{\n    yield packageName;\n  }\n}\n",
             "// @dart=3.9\nStream<String?> f(Map map) async* {\n  for (var packageName\n"
             "      in (map['packages'] as List).cast<Map<String, dynamic>>().map(\n"
             "        (e) => e['package'] as String?,\n      )) {\n    yield packageName;\n"
             "  }\n}\n"},
        // Doc comments between the names of a declaration keep no blank lines; the names and
        // their comments indent past the type's line.
        Case{"tallDocCommentsBetweenDeclaredNames",
             "// @dart=3.9\nclass C {\n  List<String>\n  /// The first.\n  a,\n\n"
             "  /// The second,\n  /// on two lines.\n  b;\n  int c;\n}\n",
             "// @dart=3.9\nclass C {\n  List<String>\n      /// The first.\n      a,\n"
             "      /// The second,\n      /// on two lines.\n      b;\n  int c;\n}\n"},
        // From 3.8 a chain followed by an index, or with `!` between its selectors, splits
        // with its target on the `=` line rather than moving below the `=`.
        Case{"tallChainEndingInIndexOrBangSplitsOnAssignmentLine",
             "// @dart=3.12\nvoid f() {\n  final box = tester.widget<Stack>(flying(tester, "
             "find.byType(Stack))).children[boxIndex];\n  final value = context.dependOnInheri"
             "tedWidgetOfExactType<Notifier>()!.notifier!.value;\n}\n",
             "// @dart=3.12\nvoid f() {\n  final box = tester\n      .widget<Stack>(flying(te"
             "ster, find.byType(Stack)))\n      .children[boxIndex];\n  final value = context\n"
             "      .dependOnInheritedWidgetOfExactType<Notifier>()!\n      .notifier!\n"
             "      .value;\n}\n"},
        // From 3.8 a chain on a nested assignment in parentheses after `=` stays on the `=`
        // line, the assignment splitting like its value.
        Case{"tallChainOnParenthesizedAssignmentSplitsLikeItsValue",
             "// @dart=3.12\nvoid f() {\n  _animation = (_curve = CurvedAnimation(parent: widg"
             "et.primaryRouteAnimation, curve: Curves.linearToEaseOut)).drive(_tween);\n}\n",
             "// @dart=3.12\nvoid f() {\n  _animation = (_curve = CurvedAnimation(\n    parent:"
             " widget.primaryRouteAnimation,\n    curve: Curves.linearToEaseOut,\n  )).drive(_tw"
             "een);\n}\n"},
        // A chain on a collection after `=` whose block call with a function is followed by a
        // call without arguments splits with the collection whole on the `=` line (from 3.8).
        Case{"tallChainOnCollectionWithHangingCallAfterBlockCallSplits",
             "// @dart=3.12\nvoid f() {\n  final itemsWithDuplicates = <String>['a', 'b', 'c', "
             "'d', 'e', 'f'].map<Item<String>>((String value) {\n    return Item<String>(value:"
             " value);\n  }).toList();\n}\n",
             "// @dart=3.12\nvoid f() {\n  final itemsWithDuplicates = <String>['a', 'b', 'c', "
             "'d', 'e', 'f']\n      .map<Item<String>>((String value) {\n        return Item<St"
             "ring>(value: value);\n      })\n      .toList();\n}\n"},
        // Behind `})` the initializers' lines start one column further in, the operands of a
        // conditional's branch too.
        Case{"tallInitializerBranchOperandsBehindNamedParameters",
             "// @dart=3.12\nclass A {\n  A({required this.valueColor, required this.value, requ"
             "ired this.headValue, this.tail}) : arcStart = value != null ? _startAngle : _startA"
             "ngle + tailValue * 3 / 2 * math.pi + rotationValue * math.pi * 2.0, b = 1;\n}\n",
             "// @dart=3.12\nclass A {\n  A({\n    required this.valueColor,\n    required this."
             "value,\n    required this.headValue,\n    this.tail,\n  }) : arcStart = value != n"
             "ull\n           ? _startAngle\n           : _startAngle +\n                 tailVa"
             "lue * 3 / 2 * math.pi +\n                 rotationValue * math.pi * 2.0,\n       b "
             "= 1;\n}\n"},
        // A record pattern before a switch expression rather splits than the scrutinee's chain.
        Case{"tallRecordPatternBeforeSwitchSplitsBeforeScrutinee",
             "// @dart=3.12\nvoid f() {\n  final (Color color1, Color color2, Color color3) = sw"
             "itch (colorScheme.brightness) {\n    Brightness.light => (a, b, c),\n    Brightnes"
             "s.dark => (d, e, f),\n  };\n}\n",
             "// @dart=3.12\nvoid f() {\n  final (\n    Color color1,\n    Color color2,\n    Co"
             "lor color3,\n  ) = switch (colorScheme.brightness) {\n    Brightness.light => (a, "
             "b, c),\n    Brightness.dark => (d, e, f),\n  };\n}\n"},
        // After a split before `in` the iterable collection's elements indent from the `in`
        // line.
        Case{"tallForInIterableBlockIndentsFromInLine",
             "// @dart=3.12\nvar x = [\n  for (final (int? startOffset, String labelText) in <(in"
             "t? startOffset, String labelText)>[(notifier.registered ? notifier.selection.range?."
             "startOffset : null, 'StartOffset'), (notifier.registered ? notifier.selection.range"
             "?.endOffset : null, 'EndOffset')])\n    Text('$labelText: $startOffset'),\n];\n",
             "// @dart=3.12\nvar x = [\n  for (final (int? startOffset, String labelText)\n     "
             " in <(int? startOffset, String labelText)>[\n        (\n          notifier.registe"
             "red ? notifier.selection.range?.startOffset : null,\n          'StartOffset',\n   "
             "     ),\n        (\n          notifier.registered ? notifier.selection.range?.endOf"
             "fset : null,\n          'EndOffset',\n        ),\n      ])\n    Text('$labelText:"
             " $startOffset'),\n];\n"},
        // From 3.8 a case's body that is a chain on a block-like target splits its target on
        // the `=>` line; a chain on another target splits before its calls only below it.
        Case{"tallCaseBodyChainOnBlockTargetSplitsOnArrowLine",
             "// @dart=3.12\nvar x = switch (phase) {\n  Phase.commit => Tween<double>(begin: 0"
             ".0, end: _lastValue).animate(_curvedAnimation!),\n  _ => ReverseAnimation(animation"
             "),\n};\n",
             "// @dart=3.12\nvar x = switch (phase) {\n  Phase.commit => Tween<double>(\n    beg"
             "in: 0.0,\n    end: _lastValue,\n  ).animate(_curvedAnimation!),\n  _ => ReverseAnim"
             "ation(animation),\n};\n"},
        Case{"tallCaseBodyChainOnVariableMovesBelowArrow",
             "// @dart=3.9\nvar x = switch (suffix) {\n  null => fs.directory(fs.path.fromUri(com"
             "parator.basedir)).childDirectory('goldens'),\n  _ => fs.systemTempDirectory.createT"
             "empSync(suffix),\n};\n",
             "// @dart=3.9\nvar x = switch (suffix) {\n  null =>\n    fs.directory(fs.path.fromU"
             "ri(comparator.basedir)).childDirectory('goldens'),\n  _ => fs.systemTempDirectory.c"
             "reateTempSync(suffix),\n};\n"},
        // A chain whose target may split alone splits before its leading properties and its
        // call rather than splitting the target and a collection in the call.
        Case{
            "tallChainFullSplitBeatsTargetAndCollectionSplit",
            "// @dart=3.11\nvoid f() {\n  group('x', () {\n    test('y', () {\n      check((Subject"
            "<Map<String, Object>> it) => it['some\\nlong\\nkey']).description.deepEquals([\"  "
            "contains a value for 'some\", '  long', \"  key'\"]);\n    });\n  });\n}\n",
            "// @dart=3.11\nvoid f() {\n  group('x', () {\n    test('y', () {\n      check((Subject"
            "<Map<String, Object>> it) => it['some\\nlong\\nkey'])\n          .description\n     "
            "     .deepEquals([\"  contains a value for 'some\", '  long', \"  key'\"]);\n    });\n"
            "  });\n}\n"},
        // A line comment after a condition that is a chain of properties or a type test splits
        // the condition before its last selector or its `is`.
        Case{"tallCommentAfterPropertyConditionSplitsIt",
             "// @dart=3.11\nvoid f() {\n  final signals = Platform.isWindows\n      ? "
             "ProcessSignal.sigint.watch()\n      : Platform.isFuchsia // Signals don't exist on "
             "Fuchsia.\n      ? const Stream<Never>.empty()\n      : merge();\n}\n",
             "// @dart=3.11\nvoid f() {\n  final signals = Platform.isWindows\n      ? "
             "ProcessSignal.sigint.watch()\n      : Platform\n            .isFuchsia // Signals "
             "don't exist on Fuchsia.\n      ? const Stream<Never>.empty()\n      : merge();\n}\n"},
        Case{"tallCommentAfterTypeTestConditionSplitsIt",
             "// @dart=3.10\nclass TestNativePlatform {\n  factory "
             "TestNativePlatform.from(NativePlatform "
             "platform) =>\n      platform is TestNativePlatform // Values may be unset.\n      ? "
             "platform.copyWith()\n      : TestNativePlatform(environment: "
             "platform.environment);\n}\n",
             "// @dart=3.10\nclass TestNativePlatform {\n  factory "
             "TestNativePlatform.from(NativePlatform "
             "platform) =>\n      platform\n          is TestNativePlatform // Values may be "
             "unset.\n"
             "      ? platform.copyWith()\n      : TestNativePlatform(environment: "
             "platform.environment);\n}\n"},
        // A comment on its own line before the last `||` operand of a case's pattern splits
        // the operands, not the line after `=>`.
        Case{"tallCommentBeforeLastOrOperandKeepsCaseBody",
             "// @dart=3.11\nbool get canUseSpecialChars => switch (Platform.environment) {\n  "
             "{'NO_COLOR': _} ||\n  {'TERM': 'dumb'} ||\n  // Respect CLICOLOR=0.\n  "
             "{'CLICOLOR': '0'} => false,\n  _ => true,\n};\n",
             "// @dart=3.11\nbool get canUseSpecialChars => switch (Platform.environment) {\n  "
             "{'NO_COLOR': _} ||\n  {'TERM': 'dumb'} ||\n  // Respect CLICOLOR=0.\n  "
             "{'CLICOLOR': '0'} => false,\n  _ => true,\n};\n"},
        // A chain's target in parentheses holding a chain of its own splits on the `=` line
        // only like a block: else the value moves below the `=` (from 3.8).
        Case{"tallParenthesizedChainTargetSplitsOnlyLikeBlock",
             "// @dart=3.13\nvoid f() async {\n  final transitiveDependencies = (await "
             "rootModuleOfTheBuild.computeTransitiveDependencies(buildStep)).map((m) => "
             "m.primarySource).toList();\n}\n",
             "// @dart=3.13\nvoid f() async {\n  final transitiveDependencies =\n      (await "
             "rootModuleOfTheBuild.computeTransitiveDependencies(buildStep))\n          .map((m) "
             "=> m.primarySource)\n          .toList();\n}\n"},
        // A negated chain after `=` splits as the chain does, its target's arguments on the
        // `=` line (from 3.8).
        Case{"tallNegatedChainSplitsOnAssignmentLine",
             "// @dart=3.9\nvoid f() {\n  if (isFrom) {\n    final hasDefaultValue = "
             "!jsonKeyAnnotation(element).read('defaultValue').isNull;\n  }\n}\n",
             "// @dart=3.9\nvoid f() {\n  if (isFrom) {\n    final hasDefaultValue = "
             "!jsonKeyAnnotation(\n      element,\n    ).read('defaultValue').isNull;\n  }\n}\n"},
        // A line comment after a binary operand of another binary expression splits the
        // operand at its own operator, the outer operator lining up with its right side.
        Case{"tallCommentAfterBinaryOperandSplitsIt",
             "// @dart=3.10\nbool matches(List<int> bytes) {\n  return bytes.length > 28 &&\n      "
             "bytes[0] == 0x52 // R\n      &&\n      bytes[11] == 0x50; // P\n}\n",
             "// @dart=3.10\nbool matches(List<int> bytes) {\n  return bytes.length > 28 &&\n      "
             "bytes[0] ==\n          0x52 // R\n          &&\n      bytes[11] == 0x50; // P\n}\n"},
        // A split in a chain inside parentheses that is another chain's target splits the
        // outer chain too (from 3.8).
        Case{"tallInnerChainSplitSplitsOuterChain",
             "// @dart=3.10\nFuture f(TestRunner testRunner) async {\n  final output = (await "
             "process.stdoutStream().map((line) => line.trimRight()).join('\\n')).trim();\n}\n",
             "// @dart=3.10\nFuture f(TestRunner testRunner) async {\n  final output =\n      "
             "(await "
             "process.stdoutStream().map((line) => line.trimRight()).join('\\n'))\n          "
             ".trim();\n}\n"},
        // A lone call whose arguments hold a multi-line string splits its arguments rather than
        // its target.
        Case{"tallLoneCallWithMultilineStringSplitsArgumentsNotTarget",
             "// @dart=3.11\nString f() {\n  if (x) {\n    return DartFormatter(languageVersion: "
             "_lastShortFormatDartVersion).format('''\n// "
             "@dart=${_lastShortFormatDartVersion.major}\n''');\n  }\n}\n",
             "// @dart=3.11\nString f() {\n  if (x) {\n    return DartFormatter(languageVersion: "
             "_lastShortFormatDartVersion).format(\n      '''\n// "
             "@dart=${_lastShortFormatDartVersion.major}\n''',\n    );\n  }\n}\n"},
        // From 3.13 a lone call after a target with one argument splits from it rather than
        // splitting its own arguments.
        Case{"tallLoneCallAfterSingleArgumentTargetSplitsChainFrom3_13",
             "// @dart=3.13\nvoid f() {\n  g(() {\n    test('x', () async {\n      "
             "File(entrypoint.toFilePath()).writeAsStringSync(\"import 'dep.dart'; void main() "
             "{}\");\n    });\n  });\n}\n",
             "// @dart=3.13\nvoid f() {\n  g(() {\n    test('x', () async {\n      "
             "File(entrypoint.toFilePath())\n          .writeAsStringSync(\"import 'dep.dart'; "
             "void main() {}\");\n    });\n  });\n}\n"},
        // An awaited chain in parentheses whose calls after a constructor take no arguments
        // splits like the constructor's call, the chain after it staying on its last line.
        Case{"tallAwaitedChainOfEmptyCallsInParenthesesSplitsLikeItsCall",
             "// @dart=3.11\nvoid f() {\n  expect((await Daemon(workspace, daemonSharedPath: "
             "daemonSharedPath).currentOptions()).contains('foo'), isTrue);\n}\n",
             "// @dart=3.11\nvoid f() {\n  expect(\n    (await Daemon(\n      workspace,\n      "
             "daemonSharedPath: daemonSharedPath,\n    ).currentOptions()).contains('foo'),\n    "
             "isTrue,\n  );\n}\n"},
        // A function literal in parentheses invoked where it stands is no block argument: the
        // arguments split one a line.
        Case{"tallInvokedFunctionLiteralArgumentIsNoBlock",
             "// @dart=3.11\nvoid f(Stream<String> stream, String expected) {\n  expect((() async "
             "{\n    var lines = await stream.toList();\n    expect(lines.join('\\n'), "
             "equals(expected));\n  })(), completes);\n}\n",
             "// @dart=3.11\nvoid f(Stream<String> stream, String expected) {\n  expect(\n    (() "
             "async {\n      var lines = await stream.toList();\n      expect(lines.join('\\n'), "
             "equals(expected));\n    })(),\n    completes,\n  );\n}\n"},
        // From 3.8 a chain's one call on a variable whose last argument is a collection too
        // long for any line splits before the call, the collection beside `(`, rather than
        // splitting every argument.
        Case{"tallLoneChainCallKeepsLongCollectionBesideParenthesis",
             "// @dart=3.12\nvoid f() {\n  fakeVideoPlayerPlatform.setVideoTracksForPlayer(cont"
             "roller.playerId, <VideoTrack>[VideoTrack(id: '0_0', label: '1080p', bitrate: 5000"
             "000), VideoTrack(id: '0_1', label: '720p', bitrate: 2500000)]);\n}\n",
             "// @dart=3.12\nvoid f() {\n  fakeVideoPlayerPlatform\n      .setVideoTracksForPla"
             "yer(controller.playerId, <VideoTrack>[\n        VideoTrack(id: '0_0', label: '1080"
             "p', bitrate: 5000000),\n        VideoTrack(id: '0_1', label: '720p', bitrate: 2500"
             "000),\n      ]);\n}\n"},
        // An assert initializer whose message is a string in triple quotes on one line splits
        // its arguments as any other assert.
        Case{"tallAssertInitializerOneLineTripleQuotedMessageSplits",
             "// @dart=3.10\nclass A {\n  A(String? mapId, String? cloudMapId) : assert(mapId "
             "== null || cloudMapId == null, '''Either mapId or cloudMapId, not both.'''), "
             "mapId = mapId ?? cloudMapId;\n}\n",
             "// @dart=3.10\nclass A {\n  A(String? mapId, String? cloudMapId)\n    : assert(\n"
             "        mapId == null || cloudMapId == null,\n        '''Either mapId or cloudMa"
             "pId, not both.''',\n      ),\n      mapId = mapId ?? cloudMapId;\n}\n"},
        // A function literal in parentheses whose `=>` body is a call splits inside on the
        // line of the `=` before it (from 3.8).
        Case{"tallParenthesizedArrowCallSplitsOnAssignmentLine",
             "// @dart=3.10\nvoid f() {\n  final logFile = _FakeFile('log.txt')\n"
             "    .._deleteSyncImpl = (() => fail('called logFile.deleteSync() when file was less "
             "than ' 'kMaxLogFileSize'))\n    .._createSyncImpl = () {};\n"
             "}\n",
             "// @dart=3.10\nvoid f() {\n  final logFile = _FakeFile('log.txt')\n"
             "    .._deleteSyncImpl = (() => fail(\n      'called logFile.deleteSync() when file w"
             "as less than '\n      'kMaxLogFileSize',\n"
             "    ))\n    .._createSyncImpl = () {};\n}\n"},
        // A declaration's `=>` body that is a string in plain quotes spanning lines through a
        // multi-line string in its interpolation starts on its own line (from 3.8).
        Case{"tallArrowBodyStringSpanningLinesThroughInterpolation",
             "// @dart=3.9\nclass C {\n  String write() => '[${_results.entries.map((entry) => \""
             "\"\"{\n  \"name\": \"${entry.key}\"\n}\"\"\").join(',')}]';\n"
             "}\n",
             "// @dart=3.9\nclass C {\n  String write() =>\n"
             "      '[${_results.entries.map((entry) => \"\"\"{\n"
             "  \"name\": \"${entry.key}\"\n}\"\"\").join(',')}]';\n"
             "}\n"},
        // A switch expression case's body that is a one-section cascade on a call splits the
        // call's arguments rather than moving the section to its own line (from 3.8).
        Case{"tallCaseBodyCascadeOnCallSplitsTarget",
             "// @dart=3.8\nvoid f() {\n  final x = switch (key) {\n"
             "    'sdk' => sdk(data),\n    'hosted' => _$HostedDependencyFromJson(data)..hosted?._"
             "nameOfPackage = nameOfThePackage,\n  };\n"
             "}\n",
             "// @dart=3.8\nvoid f() {\n  final x = switch (key) {\n"
             "    'sdk' => sdk(data),\n    'hosted' => _$HostedDependencyFromJson(\n"
             "      data,\n    )..hosted?._nameOfPackage = nameOfThePackage,\n"
             "  };\n}\n"},
        // A one-section cascade on a chain on a collection after `=>` stays on the arrow's line,
        // the collection splitting like a block.
        Case{"tallCascadeOnChainOnCollectionStaysOnArrowLine",
             "// @dart=3.10\nclass C {\n  List<String> get requiredProperties => <String>{for (fin"
             "al schema in _schemas) ...schema.requiredProperties ?? []}.toList()..sort();\n"
             "}\n",
             "// @dart=3.10\nclass C {\n  List<String> get requiredProperties => <String>{\n"
             "    for (final schema in _schemas) ...schema.requiredProperties ?? [],\n"
             "  }.toList()..sort();\n}\n"},
        // A multi-line string in a constructor's initializers splits them from the
        // signature's line.
        Case{"tallInitializerWithMultilineStringSplitsBeforeColon",
             "// @dart=3.9\nclass SymbolIdCollisionError extends ArgumentError {\n"
             "  SymbolIdCollisionError(ParsedSymbol symbol) : super('''\n"
             "Two different symbols have the same ID:\n"
             "${symbol.json}''');\n}\n",
             "// @dart=3.9\nclass SymbolIdCollisionError extends ArgumentError {\n"
             "  SymbolIdCollisionError(ParsedSymbol symbol)\n"
             "    : super('''\nTwo different symbols have the same ID:\n"
             "${symbol.json}''');\n}\n"},
        // A chain after `=` whose target's arguments split and whose last call takes a block
        // function literal moves below the `=` (from 3.8); one whose target stays whole does not.
        Case{"tallChainTargetAndBlockFunctionCallMoveBelowAssignment",
             "// @dart=3.10\nFuture<void> f() async {\n"
             "  final process = await Process.start(executable, arguments, runInShell: true, worki"
             "ngDirectory: directory).then((process) {\n"
             "    return process;\n  });\n  final other = await Process.start(executable, argument"
             "s).then((process) {\n    return process;\n"
             "  });\n}\n",
             "// @dart=3.10\nFuture<void> f() async {\n"
             "  final process =\n      await Process.start(\n"
             "        executable,\n        arguments,\n"
             "        runInShell: true,\n        workingDirectory: directory,\n"
             "      ).then((process) {\n        return process;\n"
             "      });\n  final other = await Process.start(executable, arguments).then((process)"
             " {\n    return process;\n  });\n}\n"},
        // A declaration's `=>` body that is one call without a block argument rather splits at
        // the arrow, its arguments splitting below it, than in parameters that fit (from 3.8);
        // so does a factory constructor's.
        Case{"tallArrowBodyCallSplitsAtArrowBeforeParameters",
             "// @dart=3.10\nclass C {\n  Reference canonicalizeChildren(CanonicalizationContext c"
             "ontext) => CallTearoff(loadingUnit: context.canonicalizeLoadingUnit(loadingUnit), re"
             "ceiver: receiver != null ? context.canonicalizeConstant(receiver!) : null);\n"
             "  factory ApiFunctionType.fromJson(Map<String, dynamic> json) => ApiFunctionType(ret"
             "urnType: ApiType.fromJson(json['returnType'] as Map<String, dynamic>), isNullable: j"
             "son['isNullable'] as bool? ?? false);\n}\n",
             "// @dart=3.10\nclass C {\n  Reference canonicalizeChildren(CanonicalizationContext c"
             "ontext) =>\n      CallTearoff(\n        loadingUnit: context.canonicalizeLoadingUnit"
             "(loadingUnit),\n        receiver: receiver != null\n"
             "            ? context.canonicalizeConstant(receiver!)\n"
             "            : null,\n      );\n  factory ApiFunctionType.fromJson(Map<String, dynami"
             "c> json) =>\n      ApiFunctionType(\n        returnType: ApiType.fromJson(\n"
             "          json['returnType'] as Map<String, dynamic>,\n"
             "        ),\n        isNullable: json['isNullable'] as bool? ?? false,\n"
             "      );\n}\n"},
        Case{"atMostOneBlankLineBetweenMembers", "class A {\n  int a = 1;\n\n\n\n  int b = 2;\n}\n",
             "class A {\n  int a = 1;\n\n  int b = 2;\n}\n"},
        Case{"commentsKept", "// head\nvar a = 1; // tail\n/* block */ var b = 2;\n",
             "// head\nvar a = 1; // tail\n/* block */ var b = 2;\n"},
        Case{"longCallSplits",
             "void f() { someFunction(argumentNumberOne, argumentNumberTwo, argumentNumberThree, "
             "argumentNumberFour); }",
             "void f() {\n  someFunction(argumentNumberOne, argumentNumberTwo, "
             "argumentNumberThree,\n"
             "      argumentNumberFour);\n}\n"},
        Case{"trailingCommaSplitsWidgetStyle",
             "Widget build() => Column(children: [Text('a'), Text('b'),],);",
             "Widget build() => Column(\n      children: [\n        Text('a'),\n"
             "        Text('b'),\n      ],\n    );\n"},
        Case{"formatOffIsNotAShortStyleFeature", "// dart format off\nvar  a = 1;\n",
             "// dart format off\nvar a = 1;\n"},
        Case{"annotationKeepsItsSpaceBeforeARecordType",
             "void f(@a (int,int) p){}\nclass A{@override (int,int) get pair=>(1,2);}",
             "void f(@a (int, int) p) {}\n\nclass A {\n  @override\n"
             "  (int, int) get pair => (1, 2);\n}\n"},
        Case{"syntaxErrorGivesNothing", "class A { void f( }", ""},
        Case{"unterminatedStringGivesNothing", "var s = 'abc;\n", ""},
        Case{"newerLanguageVersionCommentPicksTheTallStyle", "// @dart=3.7\nvar a = f(b,c,);\n",
             "// @dart=3.7\nvar a = f(b, c);\n"},
        Case{"formatOffRegionKeptInTheTallStyle",
             "// @dart=3.7\nvar  a = f(b,);\n// dart format off\nvar  c = f(d,);\n"
             "// dart format on\nvar  e = 1;\n",
             "// @dart=3.7\nvar a = f(b);\n// dart format off\nvar  c = f(d,);\n"
             "// dart format on\nvar e = 1;\n"},
        Case{"olderLanguageVersionCommentFormats", "// @dart=2.19\nvar  a = 1;\n",
             "// @dart=2.19\nvar a = 1;\n"},
        // Layouts met in real projects kept formatted with the tall style.
        Case{"tallCommentBeforeFunctionArgumentKeepsItsParameters",
             "// @dart=3.12\nvar p = Provider(\n  // note\n  (ref) => 0,\n  name: 'p',\n);\n",
             "// @dart=3.12\nvar p = Provider(\n  // note\n  (ref) => 0,\n  name: 'p',\n);\n"},
        Case{"tallChainWithSplittableCallsSplitsAtEveryDot",
             "// @dart=3.12\nf() {\n  return ref.watch(repositoryProvider).getPackages(page: "
             "page, cancelToken: cancelToken);\n}\n",
             "// @dart=3.12\nf() {\n  return ref\n      .watch(repositoryProvider)\n"
             "      .getPackages(page: page, cancelToken: cancelToken);\n}\n"},
        Case{"tallTestDescriptionInAdjacentStringsKeepsTheBlockArgument",
             "// @dart=3.12\nvoid main() {\n  test('a long description that goes on '\n"
             "      'and on', () {\n    expect(1, 1);\n  });\n}\n",
             "// @dart=3.12\nvoid main() {\n  test('a long description that goes on '\n"
             "      'and on', () {\n    expect(1, 1);\n  });\n}\n"},
        // Splitting the arguments would move the body to the right and push its lines further
        // past the page than the description already is.
        Case{"tallOverflowingTestDescriptionKeepsTheBlockArgument",
             "// @dart=3.11\nvoid main() {\n  test('a description that runs two characters past "
             "the width of this page', () {\n    // a comment that fills this line of the test "
             "body right up to the page edge\n    expect(1, 1);\n  });\n}\n",
             "// @dart=3.11\nvoid main() {\n  test('a description that runs two characters past "
             "the width of this page', () {\n    // a comment that fills this line of the test "
             "body right up to the page edge\n    expect(1, 1);\n  });\n}\n"},
        // The lines of a block comment after its first stay where they are: only its first line
        // moves with the body.
        Case{"tallBlockCommentInABodyCountsLineByLine",
             "// @dart=3.12\nvoid main() {\n  test(\n"
             "    'a description that runs one character past the width of this page.',\n"
             "    () {\n      /* a block comment\n       * over several lines\n"
             "       * that all together hold\n       * more than a page of text\n       */\n"
             "      expect(1, 1);\n    },\n  );\n}\n",
             "// @dart=3.12\nvoid main() {\n  test(\n"
             "    'a description that runs one character past the width of this page.',\n"
             "    () {\n      /* a block comment\n       * over several lines\n"
             "       * that all together hold\n       * more than a page of text\n       */\n"
             "      expect(1, 1);\n    },\n  );\n}\n"},
        // A call on a multi-line string starts its own line below the string's end.
        Case{"tallCallOnAMultilineStringSplitsBeforeItsDot",
             "// @dart=3.10\nvoid main() {\n  print(f(x, '''\nb\n'''.trim()));\n}\n",
             "// @dart=3.10\nvoid main() {\n  print(\n    f(\n      x,\n      '''\nb\n'''\n"
             "          .trim(),\n    ),\n  );\n}\n"},
        Case{"tallCollectionAfterACommentedNamedArgumentColonKeepsTheArgumentsIndentation",
             "// @dart=3.10\nvar m = f(\n  a: //\n      <int>{\n        1,\n      },\n);\n",
             "// @dart=3.10\nvar m = f(\n  a: //\n  <int>{1},\n);\n"},
        Case{"tallConditionalAfterARecordPatternSplitsAtItsOperatorsFrom3_8",
             "// @dart=3.8\nvoid f() {\n  final (double? width, double? height) = scaled ? "
             "currentMarkerSize() : (null, null);\n}\n",
             "// @dart=3.8\nvoid f() {\n  final (double? width, double? height) = scaled\n"
             "      ? currentMarkerSize()\n      : (null, null);\n}\n"},
        Case{"tallConditionalAfterARecordPatternMovesBelowTheEqualsUpTo3_7",
             "// @dart=3.7\nvoid f() {\n  final (double? width, double? height) = scaled ? "
             "currentMarkerSize() : (null, null);\n}\n",
             "// @dart=3.7\nvoid f() {\n  final (double? width, double? height) =\n"
             "      scaled ? currentMarkerSize() : (null, null);\n}\n"},
        Case{"tallDocCommentAfterAnAnnotationFollowsIt",
             "// @dart=3.9\n@TestOn('browser')\n/// Tests.\nlibrary;\n\n@A()\n/// Doc.\n@B()\n"
             "class C {}\n",
             "// @dart=3.9\n@TestOn('browser')\n/// Tests.\nlibrary;\n\n@A()\n/// Doc.\n@B()\n"
             "class C {}\n"},
        Case{"tallCastOfACallOnAMultilineStringSplitsBeforeAsUpTo3_12",
             "// @dart=3.10\nvar m = decode('''\n{}\n''') as Map;\n",
             "// @dart=3.10\nvar m =\n    decode('''\n{}\n''')\n        as Map;\n"},
        Case{"tallCastOfACallOnAMultilineStringStaysFrom3_13",
             "// @dart=3.13\nvar m = decode('''\n{}\n''') as Map;\n",
             "// @dart=3.13\nvar m = decode('''\n{}\n''') as Map;\n"},
        Case{"tallInitializersAfterAFunctionTypedParameterSplitTogether",
             "// @dart=3.8\nclass C {\n  C(K Function(T) keyOf, Comparator<K> compare) : _keyOf = "
             "keyOf, _compare = compare;\n}\n",
             "// @dart=3.8\nclass C {\n  C(K Function(T) keyOf, Comparator<K> compare)\n"
             "    : _keyOf = keyOf,\n      _compare = compare;\n}\n"},
        Case{"tallAnnotatedParameterSplitsAfterItsMetadataBeforeItsDefaultValue",
             "// @dart=3.10\nclass C {\n  const C({\n    @Deprecated('Only for internal use.') "
             "this.generateForPackageObjectiveC = false,\n  });\n}\n",
             "// @dart=3.10\nclass C {\n  const C({\n    @Deprecated('Only for internal use.')\n"
             "    this.generateForPackageObjectiveC = false,\n  });\n}\n"},
        Case{"tallMultilineStringBodyOfAFunctionLiteralMovesBelowTheArrowFrom3_8",
             "// @dart=3.8\nvar f = g('a', (yaml) => '''\n$yaml\n''');\n",
             "// @dart=3.8\nvar f = g(\n  'a',\n  (yaml) =>\n      '''\n$yaml\n''',\n);\n"},
        Case{"tallMultilineStringBodyOfAFunctionLiteralStaysWithTextOnItsFirstLine",
             "// @dart=3.8\nvar f = g('a', (yaml) => '''$yaml\nx\n''');\n",
             "// @dart=3.8\nvar f = g(\n  'a',\n  (yaml) => '''$yaml\nx\n''',\n);\n"},
        Case{
            "tallCommentAfterAParenthesisInAConditionalBranchLinesUpWithIt",
            "// @dart=3.10\nvar w = c\n    ? (\n      // A comment.\n      a ? b : d)\n    : e;\n",
            "// @dart=3.10\nvar w = c\n    ? (\n      // A comment.\n      a ? b : d)\n    : e;\n"},
        Case{"tallCommentOnItsOwnLineBeforeTheQuestionKeepsTheConditionAfterTheEquals",
             "// @dart=3.12\nvoid f() {\n  final TextScaler textScaler = theme.useMaterial3\n"
             "      // A comment.\n      ? a\n      : b;\n}\n",
             "// @dart=3.12\nvoid f() {\n  final TextScaler textScaler = theme.useMaterial3\n"
             "      // A comment.\n      ? a\n      : b;\n}\n"},
        Case{"tallBlankLineBetweenParametersStays",
             "// @dart=3.12\nclass A {\n  A(\n    this._a,\n\n    this._b, {\n    /// Doc.\n"
             "    String? c,\n  });\n}\n",
             "// @dart=3.12\nclass A {\n  A(\n    this._a,\n\n    this._b, {\n    /// Doc.\n"
             "    String? c,\n  });\n}\n"},
        Case{"tallMultilineStringWithInterpolationsOnItsLastLineStaysAfterTheEquals",
             "// @dart=3.12\nvoid f() {\n  keyString = '''\n# pubspec.yaml\n  $name: "
             "$value''';\n}\n",
             "// @dart=3.12\nvoid f() {\n  keyString = '''\n# pubspec.yaml\n  $name: "
             "$value''';\n}\n"},
        Case{"tallConditionAfterACommentBelowTheColonKeepsItsIndentation",
             "// @dart=3.11\nvar x = f(\n  queryParameters:\n      // Avoid it.\n"
             "      a ? b : c,\n);\n",
             "// @dart=3.11\nvar x = f(\n  queryParameters:\n      // Avoid it.\n"
             "      a ? b : c,\n);\n"},
        Case{"tallBlankLineBetweenInitializersStays",
             "// @dart=3.12\nclass A {\n  A(this.aaaaaaaaaaaaaaa, this.bbbbbbbbbbbbbbbbbbbbb)\n"
             "    : _eeeeeeeeeeeeeeeeeeeeeee = 1,\n\n      super(2);\n}\n",
             "// @dart=3.12\nclass A {\n  A(this.aaaaaaaaaaaaaaa, this.bbbbbbbbbbbbbbbbbbbbb)\n"
             "    : _eeeeeeeeeeeeeeeeeeeeeee = 1,\n\n      super(2);\n}\n"},
        Case{"tallBlankLineBeforeACommentAfterTheOptionalSectionBracketStays",
             "// @dart=3.12\nclass A {\n  A(\n    this._a,\n    this._b, {\n\n    /// Doc.\n"
             "    String? c,\n  });\n}\n",
             "// @dart=3.12\nclass A {\n  A(\n    this._a,\n    this._b, {\n\n    /// Doc.\n"
             "    String? c,\n  });\n}\n"},
        // A line comment on the line of a comma the tall style moves stays out of the line
        // comment before that comma.
        Case{"tallCommentAfterMovedCommaKeepsItsLine",
             "// @dart=3.7\nvar x = [\n  a // 1\n  , // 2\n];\n",
             "// @dart=3.7\nvar x = [\n  a, // 1\n  // 2\n];\n"},
        Case{"tallCommentAfterCommaMovedBeforeALineCommentKeepsItsLine",
             "// @dart=3.7\nvar x = [\n  a // 1\n  , /* 2 */ b,\n];\n",
             "// @dart=3.7\nvar x = [\n  a, // 1\n  /* 2 */ b,\n];\n"},
        Case{"tallLineCommentAfterAParameterSplitsTheList",
             "// @dart=3.7\nvoid f(a, // c\n  b) {}\n",
             "// @dart=3.7\nvoid f(\n  a, // c\n  b,\n) {}\n"},
        // A statement without braces stays on its condition's line after other statements
        // (the line break before it once counted as a split of the condition).
        Case{"tallUnbracedBodiesAfterAStatementStayOnTheirLine",
             "// @dart=3.7\nvoid f() {\n  a();\n  if (a) b(c);\n  while (b) c();\n}\n",
             "// @dart=3.7\nvoid f() {\n  a();\n  if (a) b(c);\n  while (b) c();\n}\n"},
        // A chain or cascade stays on the line of `=` or `=>` only while its target stays
        // whole.
        Case{"tallParenthesizedTargetMovesBelowTheEquals",
             "// @dart=3.9\nfinal Serializers serializers = (_$serializers.toBuilder()"
             "..addPlugin(StandardJsonPlugin())).build();\n"
             "final List<Destination> destinations = (json.decode(File(Assets._destinations)"
             ".readAsStringSync()) as List).map((e) => Destination.fromJson(e)).toList();\n",
             "// @dart=3.9\nfinal Serializers serializers =\n"
             "    (_$serializers.toBuilder()..addPlugin(StandardJsonPlugin())).build();\n"
             "final List<Destination> destinations =\n"
             "    (json.decode(File(Assets._destinations).readAsStringSync()) as List)\n"
             "        .map((e) => Destination.fromJson(e))\n        .toList();\n"},
        Case{"tallCascadeOnASplitChainMovesBelowTheArrow",
             "// @dart=3.9\nList<Event> sorted(Period period) => _events.where((e) => "
             "switch (period) {Period.past => e.isPast, Period.future => e.isDistant})"
             ".toList()..sort((e1, e2) => e1.date.compareTo(e2.date));\n",
             "// @dart=3.9\nList<Event> sorted(Period period) =>\n    _events\n"
             "        .where(\n          (e) => switch (period) {\n"
             "            Period.past => e.isPast,\n            Period.future => e.isDistant,\n"
             "          },\n        )\n        .toList()\n"
             "      ..sort((e1, e2) => e1.date.compareTo(e2.date));\n"},
        // A split after `=>` before a collection costs no more than one in the parameters,
        // which come first.
        Case{"tallCollectionAfterArrowMovesBelowItBeforeTheParametersSplit",
             "// @dart=3.9\nMap<String, dynamic> _$OfficeLocationsToJson(Locations instance) "
             "=> <String, dynamic>{'offices': instance.offices, 'regions': instance.regions, "
             "'updated': instance.updated};\n",
             "// @dart=3.9\nMap<String, dynamic> _$OfficeLocationsToJson(Locations instance) =>"
             "\n    <String, dynamic>{\n      'offices': instance.offices,\n"
             "      'regions': instance.regions,\n      'updated': instance.updated,\n    };\n"},
        Case{"tallCollectionAfterArrowMovesBelowItBeforeTheParametersSplitIn3_7",
             "// @dart=3.7\nMap<String, dynamic> _$AnalyzerOptionsToJson(AnalyzerOptions "
             "instance) => <String, dynamic>{'exclude': instance.exclude};\n",
             "// @dart=3.7\nMap<String, dynamic> _$AnalyzerOptionsToJson(AnalyzerOptions "
             "instance) =>\n    <String, dynamic>{'exclude': instance.exclude};\n"},
        // Split type arguments do not keep a value on the line of `=`.
        Case{"tallValueWhoseTypeArgumentsSplitMovesBelowTheEquals",
             "// @dart=3.12\nvoid main() {\n  test(() {\n    final provider = StateNotifierProvider"
             ".autoDispose<StateController<int>, int>((ref) => result);\n  });\n}\n"
             "final refMethodsThatDependOnProviderOrFamilies = <String, void Function(Ref ref, "
             "ProviderOrFamily)>{'invalidate': (ref, p) => ref.invalidate(p)};\n",
             "// @dart=3.12\nvoid main() {\n  test(() {\n    final provider =\n"
             "        StateNotifierProvider.autoDispose<StateController<int>, int>(\n"
             "          (ref) => result,\n        );\n  });\n}\n\n"
             "final refMethodsThatDependOnProviderOrFamilies =\n"
             "    <String, void Function(Ref ref, ProviderOrFamily)>{\n"
             "      'invalidate': (ref, p) => ref.invalidate(p),\n    };\n"},
        // A declaration's multi-line string body starts on its own line after `=>` (3.8).
        // Only when a line break follows an interpolation below the string's first line.
        Case{"tallMultilineStringBodyOfADeclarationMovesBelowTheArrow",
             "// @dart=3.12\nclass A {\n  String typeCode() => \"\"\"\nA($a,\n)\n\"\"\";\n}\n"
             "String prologue(String locale) => '''\n/** $locale\n''';\n",
             "// @dart=3.12\nclass A {\n  String typeCode() =>\n      "
             "\"\"\"\nA($a,\n)\n\"\"\";\n}\n\n"
             "String prologue(String locale) =>\n    '''\n/** $locale\n''';\n"},
        Case{"tallMultilineStringBodyWithoutInterpolationsBelowItsFirstLineStaysAfterTheArrow",
             "// @dart=3.9\nString get closing => '''${super.closing}\n/// Text.\n''';\n"
             "String get mainPrologue => '''\n// DO NOT EDIT.\n''';\n",
             "// @dart=3.9\nString get closing => '''${super.closing}\n/// Text.\n''';\n"
             "String get mainPrologue => '''\n// DO NOT EDIT.\n''';\n"},
        Case{"tallMultilineStringBodyStaysAfterTheArrowIn3_7",
             "// @dart=3.7\nString prologue(String locale) => '''\n/**\n''';\n",
             "// @dart=3.7\nString prologue(String locale) => '''\n/**\n''';\n"},
        // A line comment after a chain's target or a conditional's condition splits the line
        // after `=` or `:`.
        Case{"tallLineCommentAfterTheHeadSplitsAfterTheEquals",
             "// @dart=3.12\nvoid f() {\n  scope = context //\n"
             "      .dependOnInheritedWidgetOfExactType<_UncontrolledProviderScope>();\n"
             "  theme(data: isFocused //\n      ? ThemeData.light() : ThemeData.dark());\n}\n",
             "// @dart=3.12\nvoid f() {\n  scope =\n      context //\n"
             "          .dependOnInheritedWidgetOfExactType<_UncontrolledProviderScope>();\n"
             "  theme(\n    data:\n        isFocused //\n        ? ThemeData.light()\n"
             "        : ThemeData.dark(),\n  );\n}\n"},
        // An assignment after `=>` stays on its line while its target does, splitting at its
        // own `=`.
        Case{
            "tallAssignmentAfterArrowSplitsAtItsEquals",
            "// @dart=3.12\nvoid f() {\n  TextButton(onPressed: () => ref.read(todoListFilter"
            ".notifier).state = TodoListFilter.completedAndArchived);\n}\n",
            "// @dart=3.12\nvoid f() {\n  TextButton(\n    onPressed: () => ref.read(todoListFilter"
            ".notifier).state =\n        TodoListFilter.completedAndArchived,\n  );\n}\n"},
        // Up to 3.12 an expression-bodied function literal after `=` keeps its parameters whole
        // on the line of `=`; from 3.13 they may split like a block.
        Case{"tallArrowFunctionLiteralMovesBelowTheEqualsUpTo3_12",
             "// @dart=3.12\nvoid f() {\n  FutureOr<int> Function(Ref ref, $AsyncNotifier<int> "
             "self) build = (ref, self) => 0;\n}\n",
             "// @dart=3.12\nvoid f() {\n  FutureOr<int> Function(Ref ref, $AsyncNotifier<int> "
             "self) build =\n      (ref, self) => 0;\n}\n"},
        Case{"tallEmptyBodiedFunctionLiteralMovesBelowTheColonUpTo3_12",
             "// @dart=3.12\nvoid f() {\n  verify(returnValue: (DownloadListener pigeonInstance, "
             "String url, String userAgent) {});\n}\n",
             "// @dart=3.12\nvoid f() {\n  verify(\n    returnValue:\n        (DownloadListener "
             "pigeonInstance, String url, String userAgent) {},\n  );\n}\n"},
        Case{"tallMapValueStaysAfterAKeyThatSplitsLikeABlock",
             "// @dart=3.12\nconst x = {\n  (TimePrecision.hour, DateTimeLength.long, "
             "DateTimeAlignment.auto, YearStyle.withEra): 8,\n};\n",
             "// @dart=3.12\nconst x = {\n  (\n    TimePrecision.hour,\n    DateTimeLength.long,\n"
             "    DateTimeAlignment.auto,\n    YearStyle.withEra,\n  ): 8,\n};\n"},
        // A call whose one argument is a collection longer than a line moves below the `=`
        // to keep the collection beside its `(`.
        Case{"tallCallHuggingALongCollectionMovesBelowTheEquals",
             "// @dart=3.12\nfinal TweenSequence<double> fadeIn = "
             "TweenSequence<double>(<TweenSequenceItem<double>>[\n  "
             "TweenSequenceItem<double>(tween: ConstantTween<double>(0.0), weight: 0.3),\n  "
             "TweenSequenceItem<double>(tween: Tween<double>(begin: 0.0, end: 1.0), weight: "
             "0.7),\n]);\n",
             "// @dart=3.12\nfinal TweenSequence<double> fadeIn =\n    "
             "TweenSequence<double>(<TweenSequenceItem<double>>[\n      "
             "TweenSequenceItem<double>(tween: ConstantTween<double>(0.0), weight: 0.3),\n      "
             "TweenSequenceItem<double>(\n        tween: Tween<double>(begin: 0.0, end: 1.0),\n"
             "        weight: 0.7,\n      ),\n    ]);\n"},
        // A call followed by properties or an index, also an awaited one in parentheses, splits
        // like the call rather than moving below the `=`.
        Case{"tallCallFollowedByPropertiesOrAnIndexSplitsLikeTheCall",
             "// @dart=3.12\nvoid f() async {\n"
             "  final Color darkColor = (await testIconTheme(tester, data.copyWith(b: "
             "dark))).color!;\n"
             "  final result = (await "
             "SecTrust.getTrustResult(serverTrustxxxxxxxxxxxxxxxxx)).result;\n"
             "  final List<Object> channels = verifyInOrder(<Object>[controller.removeAll(), "
             "controller.removeHandler('a')]).captured[2];\n"
             "}\n",
             "// @dart=3.12\nvoid f() async {\n"
             "  final Color darkColor = (await testIconTheme(\n    tester,\n"
             "    data.copyWith(b: dark),\n  )).color!;\n"
             "  final result = (await SecTrust.getTrustResult(\n"
             "    serverTrustxxxxxxxxxxxxxxxxx,\n  )).result;\n"
             "  final List<Object> channels = verifyInOrder(<Object>[\n"
             "    controller.removeAll(),\n    controller.removeHandler('a'),\n"
             "  ]).captured[2];\n}\n"},
        Case{"tallArrowFunctionLiteralHoldingAMultilineStringMovesBelowTheColonIn3_7",
             "// @dart=3.7\nvar dummies = {\n  ProcessResult: (parent, invocation) => "
             "ProcessResult(0, '''\ndummy'''),\n};\n",
             "// @dart=3.7\nvar dummies = {\n  ProcessResult:\n      (parent, invocation) => "
             "ProcessResult(0, '''\ndummy'''),\n};\n"},
        Case{"tallCollectionFollowedByAnIndexSplitsLikeTheCollection",
             "// @dart=3.12\nvar w = Scaffold(\n  body: <Widget>[Card(color: Colors.transparent, "
             "margin: all), Card(color: Colors.white, margin: none)][currentPageIndex],\n);\n",
             "// @dart=3.12\nvar w = Scaffold(\n  body: <Widget>[\n    Card(color: "
             "Colors.transparent, margin: all),\n    Card(color: Colors.white, margin: none),\n"
             "  ][currentPageIndex],\n);\n"},
        Case{"tallInvokedFunctionLiteralInParenthesesStaysAfterTheEquals",
             "// @dart=3.11\nfinal OperatingSystem currentOSGuess = (() {\n  if (p.style == "
             "p.Style.url) return OperatingSystem.none;\n  return OperatingSystem.linux;\n})();\n",
             "// @dart=3.11\nfinal OperatingSystem currentOSGuess = (() {\n  if (p.style == "
             "p.Style.url) return OperatingSystem.none;\n  return OperatingSystem.linux;\n})();\n"},
        Case{"tallCallOnAMultilineStringMovesBelowTheEquals",
             "// @dart=3.9\nvoid f() {\n  final lines = '''\nfinal str = "
             "'';\n'''.split('\\n');\n}\n",
             "// @dart=3.9\nvoid f() {\n  final lines =\n      '''\nfinal str = '';\n'''\n"
             "          .split('\\n');\n}\n"},
        Case{"tallArrowFunctionLiteralSplitsItsParametersFrom3_13",
             "// @dart=3.13\nvoid f() {\n  FutureOr<int> Function(Ref ref, $AsyncNotifier<int> "
             "self) build = (ref, self) => 0;\n}\n",
             "// @dart=3.13\nvoid f() {\n  FutureOr<int> Function(Ref ref, $AsyncNotifier<int> "
             "self) build = (\n    ref,\n    self,\n  ) => 0;\n}\n"},
        // A call's arguments in a conditional's branch indent from the branch: from 3.8 past
        // its operator, before 3.8 with the closing bracket under the operator.
        Case{"tallCallInConditionalBranchIndentsFromTheBranch",
             "// @dart=3.12\nUri f(Uri url) => url.scheme == 'package' ? url.replace(scheme: "
             "'asset', pathSegments: <String>[url.pathSegments.first, 'lib', "
             "...url.pathSegments.skip(1)]) : url;\n",
             "// @dart=3.12\nUri f(Uri url) => url.scheme == 'package'\n"
             "    ? url.replace(\n        scheme: 'asset',\n        pathSegments: <String>[\n"
             "          url.pathSegments.first,\n          'lib',\n"
             "          ...url.pathSegments.skip(1),\n        ],\n      )\n    : url;\n"},
        Case{"tallCallInConditionalBranchBefore38ClosesUnderTheOperator",
             "// @dart=3.7\nvoid f() {\n  for (final include in includes) {\n"
             "    final parsedOptions = isPackageInclude ? AnalysisOptions.tryInclude(include, "
             "cwd: root) : AnalysisOptions.tryParse(File(p.normalize(p.join(options.file.parent"
             ".path, include))));\n  }\n}\n",
             "// @dart=3.7\nvoid f() {\n  for (final include in includes) {\n"
             "    final parsedOptions =\n        isPackageInclude\n"
             "            ? AnalysisOptions.tryInclude(include, cwd: root)\n"
             "            : AnalysisOptions.tryParse(\n"
             "              File(p.normalize(p.join(options.file.parent.path, include))),\n"
             "            );\n  }\n}\n"},
        Case{"tallFunctionLiteralInConditionalBranchIndentsItsCallFromTheBranch",
             "// @dart=3.12\nvoid f() {\n  x = ElevatedButton(onPressed: _name.isNotEmpty ? "
             "() => context.read<ProfileWizardBloc>().add(ProfileWizardNameSubmitted(_name)) : "
             "null);\n}\n",
             "// @dart=3.12\nvoid f() {\n  x = ElevatedButton(\n"
             "    onPressed: _name.isNotEmpty\n"
             "        ? () => context.read<ProfileWizardBloc>().add(\n"
             "            ProfileWizardNameSubmitted(_name),\n          )\n"
             "        : null,\n  );\n}\n"},
        // A static call's split type arguments split the chain after it; the class and the
        // method stay together.
        Case{"tallStaticCallWithSplitTypeArgumentsSplitsTheChain",
             "// @dart=3.12\nf() {\n  g(() {\n    return StreamNotifierProvider.family<"
             "StreamNotifier<ValueT>, ValueT, Object?>((arg) => create() as "
             "StreamNotifier<ValueT>).call(42);\n  });\n}\n",
             "// @dart=3.12\nf() {\n  g(() {\n    return StreamNotifierProvider.family<\n"
             "          StreamNotifier<ValueT>,\n          ValueT,\n          Object?\n"
             "        >((arg) => create() as StreamNotifier<ValueT>)\n        .call(42);\n"
             "  });\n}\n"},
        // A split chain puts the call after its block call on its own line; an unsplit one
        // keeps it after the block.
        Case{"tallSplitChainPutsTheCallAfterABlockCallOnItsOwnLine",
             "// @dart=3.12\nvoid f() {\n  final v = body.block.statements\n"
             "      .whereType<VariableDeclarationStatement>()\n      .where((e) {\n"
             "        return e != null;\n      }).firstOrNull;\n"
             "  var x = things.map((element) {\n    return element;\n  })\n  .toList();\n}\n",
             "// @dart=3.12\nvoid f() {\n  final v = body.block.statements\n"
             "      .whereType<VariableDeclarationStatement>()\n      .where((e) {\n"
             "        return e != null;\n      })\n      .firstOrNull;\n"
             "  var x = things.map((element) {\n    return element;\n  }).toList();\n}\n"},
        // The conditional body of a function literal that is a declaration's `=>` body on
        // its own line lines its `?` and `:` up with the literal.
        Case{"tallConditionalOfCurriedArrowLinesUpWithTheLiteral",
             "// @dart=3.11\nHandler checkToken(Handler innerHandler) => (request) => request.u"
             "rl.queryParameters['token'] == token ? innerHandler(request) : forbidden('');\n",
             "// @dart=3.11\nHandler checkToken(Handler innerHandler) =>\n"
             "    (request) => request.url.queryParameters['token'] == token\n"
             "    ? innerHandler(request)\n    : forbidden('');\n"},
        // Adjacent strings as a field initializer's value line up, as a variable's do.
        Case{"tallAdjacentStringsOfFieldInitializerLineUp",
             "// @dart=3.10\nclass C {\n  C(this.prefix) : path = '$prefix.' '${suffix(langua"
             "geVersionComment, enabledExperiments)}', super();\n}\n",
             "// @dart=3.10\nclass C {\n  C(this.prefix)\n    : path =\n          '$prefix.'\n"
             "          '${suffix(languageVersionComment, enabledExperiments)}',\n"
             "      super();\n}\n"},
        // An awaited method call on a variable in parentheses, followed by selectors with a
        // `!` among them, splits its arguments on the `=` line like a block.
        Case{"tallAwaitedMethodCallInParenthesesSplitsLikeABlock",
             "// @dart=3.11\nvoid f() async {\n  final etag = (await serve.fetch('a.txt')).hea"
             "ders[HttpHeaders.etagHeader]!.single;\n}\n",
             "// @dart=3.11\nvoid f() async {\n  final etag = (await serve.fetch(\n"
             "    'a.txt',\n  )).headers[HttpHeaders.etagHeader]!.single;\n}\n"},
        // From 3.13 a one-argument target rather keeps together than splits, but splits
        // alone when the chain's split would still leave it too long.
        Case{"tallOneArgumentTargetTooLongForItsLineSplitsAlone",
             "// @dart=3.13\nvoid f() async {\n  final libraries = (await Future.wait(sources.w"
             "here((s) => s.package != r'$sdk').map(readLibrary))).where((l) => l.isImportable)"
             ";\n}\n",
             "// @dart=3.13\nvoid f() async {\n  final libraries = (await Future.wait(\n"
             "    sources.where((s) => s.package != r'$sdk').map(readLibrary),\n"
             "  )).where((l) => l.isImportable);\n}\n"},
        // A chain's target that may split alone splits rather than a collection in the last
        // call splits like a block.
        Case{"tallTargetSplitsBeforeCollectionOfLastCall",
             "// @dart=3.11\nvoid f() {\n  check(deepCollectionEquals(l, l)).isNotNull().deep"
             "Equals(['exceeds the depth limit of 1000']);\n}\n",
             "// @dart=3.11\nvoid f() {\n  check(\n    deepCollectionEquals(l, l),\n"
             "  ).isNotNull().deepEquals(['exceeds the depth limit of 1000']);\n}\n"},
        // A chain on a cascade of several sections in parentheses, which always splits,
        // moves below `=`.
        Case{"tallChainOnSplitCascadeMovesBelowAssignment",
             "// @dart=3.9\nvoid f() {\n  var errString = (StringBuffer()..writeAll(['Error ', "
             "e, '>'])..write(extraction.reportErrorLocation(node))).toString();\n}\n",
             "// @dart=3.9\nvoid f() {\n  var errString =\n      (StringBuffer()\n"
             "            ..writeAll(['Error ', e, '>'])\n"
             "            ..write(extraction.reportErrorLocation(node)))\n"
             "          .toString();\n}\n"},
        // A function literal's `=>` body that is a cascade of one section on a call moves
        // below the arrow when the section goes on its own line.
        Case{"tallArrowCascadeOfOneSectionMovesBelowTheArrow",
             "// @dart=3.11\nvoid f() {\n  g(literal, () => PlatformSelector.parse(literal.str"
             "ingValue!)..validate(_platformVariables));\n}\n",
             "// @dart=3.11\nvoid f() {\n  g(\n    literal,\n    () =>\n"
             "        PlatformSelector.parse(literal.stringValue!)\n"
             "          ..validate(_platformVariables),\n  );\n}\n"},
        // The spread collection branch of a collection `if` that splits splits too.
        Case{"tallSpreadBranchOfSplitIfSplits",
             "// @dart=3.11\nvoid f() {\n  var lines = [if (which == null) failedxxxxxxxxxxxxxx"
             "xxxxxxxxxxxxxxxx else ...['$failed because it:', ...indent(which)]];\n}\n",
             "// @dart=3.11\nvoid f() {\n  var lines = [\n    if (which == null)\n"
             "      failedxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n    else ...[\n"
             "      '$failed because it:',\n      ...indent(which),\n    ],\n  ];\n}\n"},
        // A chain on a collection after `=` whose collection and last call's block function
        // both split moves below the `=`.
        Case{"tallChainOnSplitCollectionWithBlockCallMovesBelowAssignment",
             "// @dart=3.11\nvoid f() {\n  var excludeTags = {..._readMulti('exclude-tags'), .."
             "._readMulti('exclude-tag')}.fold<BooleanSelector>(none, (selector, tag) {\n"
             "    return selector.union(tag);\n  });\n}\n",
             "// @dart=3.11\nvoid f() {\n  var excludeTags =\n      {\n"
             "        ..._readMulti('exclude-tags'),\n        ..._readMulti('exclude-tag'),\n"
             "      }.fold<BooleanSelector>(none, (selector, tag) {\n"
             "        return selector.union(tag);\n      });\n}\n"},
        // A declaration's `=>` body that is one call on a variable splits before the call on
        // the arrow's line rather than below the arrow and inside the arguments.
        Case{"tallArrowBodyCallOnVariableSplitsBeforeTheCall",
             "// @dart=3.12\nclass A {\n  Future<LibraryRef?> get flutterWidgetInspectorLibrar"
             "y => libraryHelper.libraryRefFor('package:flutter/src/widgets/widget_inspector.da"
             "rt');\n}\n",
             "// @dart=3.12\nclass A {\n  Future<LibraryRef?> get flutterWidgetInspectorLibrar"
             "y => libraryHelper\n"
             "      .libraryRefFor('package:flutter/src/widgets/widget_inspector.dart');\n}\n"},
        // A for-in iterable that is a cascade of one section on a collection splits the
        // collection like a block rather than moving the section to its own line.
        Case{"tallLoopCollectionCascadeSplitsLikeABlock",
             "// @dart=3.12\nvoid f() {\n  for (final alignment in [...DateTimeAlignment.value"
             "s, null]) {\n    for (final yearStyle in [...YearStyle.values, null]..removeWhere"
             "((element) => element == YearStyle.withEra)) {\n      g();\n    }\n  }\n}\n",
             "// @dart=3.12\nvoid f() {\n  for (final alignment in [...DateTimeAlignment.value"
             "s, null]) {\n    for (final yearStyle in [\n      ...YearStyle.values,\n"
             "      null,\n    ]..removeWhere((element) => element == YearStyle.withEra)) {\n"
             "      g();\n    }\n  }\n}\n"},
        // A named constructor of a generic class is one call, not a chain.
        Case{"tallGenericNamedConstructorIsNoChain",
             "// @dart=3.7\nvoid f() {\n  g(\n    contentChanges: [\n      lsp.Either2<"
             "TextDocumentContentChangeEvent1, TextDocumentContentChangeEvent2>.t2("
             "TextDocumentContentChangeEvent2(text: 'void main() => print(\"hello\");')),\n"
             "    ],\n  );\n}\n",
             "// @dart=3.7\nvoid f() {\n  g(\n    contentChanges: [\n      lsp.Either2<\n"
             "        TextDocumentContentChangeEvent1,\n        TextDocumentContentChangeEvent2\n"
             "      >.t2(\n        TextDocumentContentChangeEvent2(text: 'void main() => "
             "print(\"hello\");'),\n      ),\n    ],\n  );\n}\n"},
        // A function's name starts its own line when its return type splits.
        Case{"tallFunctionNameBelowASplitReturnType",
             "// @dart=3.7\nlsp.Either2<lsp.TextDocumentContentChangeEvent1, "
             "lsp.TextDocumentContentChangeEvent2> updateFull(String text) {\n"
             "  return f(text);\n}\n",
             "// @dart=3.7\nlsp.Either2<\n  lsp.TextDocumentContentChangeEvent1,\n"
             "  lsp.TextDocumentContentChangeEvent2\n>\nupdateFull(String text) {\n"
             "  return f(text);\n}\n"},
        Case{"tallFunctionNameBelowASplitRecordReturnType",
             "// @dart=3.12\n({Iterable<Element> missing, Iterable<SimpleIdentifier> extra, "
             "List<Element> toExport})? _computeExportDiff(ExportDirective export) {\n"
             "  return null;\n}\n",
             "// @dart=3.12\n({\n  Iterable<Element> missing,\n"
             "  Iterable<SimpleIdentifier> extra,\n  List<Element> toExport,\n})?\n"
             "_computeExportDiff(ExportDirective export) {\n  return null;\n}\n"},
        Case{"tallDocCommentAfterMetadataStaysBelowIt",
             "// @dart=3.7\n@JsonEnum(valueField: 'value')\n/// The state of a rule.\n"
             "enum LinterRuleState {\n  /// On.\n  enabled,\n}\n\n@a\n/// Doc.\nclass B {}\n",
             "// @dart=3.7\n@JsonEnum(valueField: 'value')\n/// The state of a rule.\n"
             "enum LinterRuleState {\n  /// On.\n  enabled,\n}\n\n@a\n/// Doc.\nclass B {}\n"},
        // A line comment that ends the line before a clause leaves the clause whole.
        Case{"tallLineCommentBeforeAClauseKeepsItsTypeBesideTheKeyword",
             "// @dart=3.12\nfinal class P<\n  //\n  N extends S<V>,\n  V\n> //\n"
             "extends $P<N, V> with L<A<V>> {\n  int a = 0;\n}\n\n"
             "class Q extends $C<\n//\nN, V> //\nwith $F<V> {}\n",
             "// @dart=3.12\nfinal class P<\n  //\n  N extends S<V>,\n  V\n> //\n"
             "    extends $P<N, V>\n    with L<A<V>> {\n  int a = 0;\n}\n\n"
             "class Q\n    extends\n        $C<\n          //\n          N,\n          V\n"
             "        > //\n    with $F<V> {}\n"},
        // That line comment needs only the later clauses split; `extends` stays on the header's
        // line.
        Case{"tallLineCommentBeforeALaterClauseKeepsTheLeadingOne",
             "// @dart=3.12\nclass A extends B //\nwith C {}\n",
             "// @dart=3.12\nclass A extends B //\n    with C {}\n"},
        Case{"tallClassTypeParametersAfterALineCommentStartUnindented",
             "// @dart=3.12\nabstract base class Foo //\n<NotifierT extends Notifier<StateT>, "
             "StateT> extends ClassProvider<NotifierT, StateT, StateT, StateT> {\n"
             "  int a = 0;\n}\n",
             "// @dart=3.12\nabstract base class Foo //\n<NotifierT extends Notifier<StateT>, "
             "StateT>\n    extends ClassProvider<NotifierT, StateT, StateT, StateT> {\n"
             "  int a = 0;\n}\n"},
        Case{"tallSuperParameterBelowASplitTypeIsNotIndented",
             "// @dart=3.12\nclass P {\n  P._({required (int, {String? second, double third, "
             "bool fourth, List<String>? fifth}) super.argument});\n}\n",
             "// @dart=3.12\nclass P {\n  P._({\n    required (\n      int, {\n"
             "      String? second,\n      double third,\n      bool fourth,\n"
             "      List<String>? fifth,\n    })\n    super.argument,\n  });\n}\n"},
        Case{"tallEnumWithoutMembersLosesItsSemicolon", "// @dart=3.7\nenum E { a, b; /* c */ }\n",
             "// @dart=3.7\nenum E { a, b /* c */ }\n"},
        // An extension type's header: a comment before `extension` takes its own line, one
        // that starts the line of the `(` keeps it there, and one after a comma of the
        // clause stays on the comma's line.
        Case{"tallExtensionTypeHeaderComments",
             "// @dart=3.13\n/*a*/ extension type A\n/*d*/ (int a) implements "
             "FirstLongInterfaceName /*l*/ , /*m*/ SecondLongInterfaceName, Third {}\n",
             "// @dart=3.13\n/*a*/\nextension type A\n/*d*/ (int a)\n    implements\n"
             "        FirstLongInterfaceName /*l*/, /*m*/\n        SecondLongInterfaceName,\n"
             "        Third {}\n"},
        // Before 3.8 a split representation keeps its one clause on the `)` line, with a
        // comment there, while the clause's types split; from 3.8 the clause moves below.
        Case{"tallExtensionTypeClauseAfterSplitRepresentation37",
             "// @dart=3.7\nextension type ExtremelyLongExtensionTypeName("
             "ExtremelyLongRepresentationTypeName value) /* c */\nimplements "
             "FirstInterfaceName, SecondInterfaceName, ThirdInterfaceName {}\n",
             "// @dart=3.7\nextension type ExtremelyLongExtensionTypeName(\n"
             "  ExtremelyLongRepresentationTypeName value\n) /* c */ implements\n"
             "    FirstInterfaceName,\n    SecondInterfaceName,\n    ThirdInterfaceName {}\n"},
        Case{"tallExtensionTypeClauseAfterSplitRepresentation38",
             "// @dart=3.8\nextension type ExtremelyLongExtensionTypeName("
             "ExtremelyLongRepresentationTypeName value) /* c */\nimplements "
             "FirstInterfaceName, SecondInterfaceName, ThirdInterfaceName {}\n",
             "// @dart=3.8\nextension type ExtremelyLongExtensionTypeName(\n"
             "  ExtremelyLongRepresentationTypeName value\n) /* c */\n"
             "    implements FirstInterfaceName, SecondInterfaceName, ThirdInterfaceName {}\n"},
        // An annotated local function keeps its annotation (dart-lang/core, crypto's md5), in
        // both styles.
        Case{
            "annotatedLocalFunctionShort",
            "// @dart=3.4\nvoid f() {\n  @pragma('vm:prefer-inline')\n  void round( int i ){}\n}\n",
            "// @dart=3.4\nvoid f() {\n  @pragma('vm:prefer-inline')\n  void round(int i) {}\n}\n"},
        Case{
            "annotatedLocalFunctionTall",
            "// @dart=3.8\nvoid f() {\n  @pragma('vm:prefer-inline')\n  void round( int i ){}\n}\n",
            "// @dart=3.8\nvoid f() {\n  @pragma('vm:prefer-inline')\n  void round(int i) {}\n}\n"},
        // After `as` and `is`, a `?` before a function type makes the return type nullable
        // (dart-lang/core, logging's logger); before anything else that starts an expression it
        // is a conditional's.
        Case{"nullableReturnTypeOfFunctionTypeAfterAs",
             "// @dart=3.4\nvoid f(Object? m) {\n  m = (m as Object?   Function())();\n"
             "  var t = m is int? Function<T>(T) ;\n  var c = m is bool ? Function : null;\n}\n",
             "// @dart=3.4\nvoid f(Object? m) {\n  m = (m as Object? Function())();\n"
             "  var t = m is int? Function<T>(T);\n  var c = m is bool ? Function : null;\n}\n"},
        // In the tall style a directive's configurations, prefix and combinators all stay on
        // the URI's line or each start their own (dart-lang/core, platform); the short style
        // keeps the prefix after the last configuration.
        Case{"tallDirectiveClausesSplitTogether",
             "// @dart=3.10\nimport 'unknown_platform.dart' if (dart.library.io) "
             "'io_platform.dart' if (dart.library.js_interop) 'web_platform.dart' as impl show "
             "platformInstance;\nimport 'package:some_long_package_name/some_long_library.dart' as "
             "prefix show first;\nexport 'a.dart' if (b) 'c.dart' show d;\n",
             "// @dart=3.10\nimport 'unknown_platform.dart'\n    if (dart.library.io) "
             "'io_platform.dart'\n    if (dart.library.js_interop) 'web_platform.dart'\n"
             "    as impl\n    show platformInstance;\n"
             "import 'package:some_long_package_name/some_long_library.dart'\n    as prefix\n"
             "    show first;\nexport 'a.dart' if (b) 'c.dart' show d;\n"},
        Case{"shortDirectiveKeepsPrefixAfterConfigurations",
             "// @dart=3.6\nimport 'unknown_platform.dart' if (dart.library.io) "
             "'io_platform.dart' if (dart.library.js_interop) 'web_platform.dart' as impl "
             "show platformInstance;\n",
             "// @dart=3.6\nimport 'unknown_platform.dart'\n    if (dart.library.io) "
             "'io_platform.dart'\n    if (dart.library.js_interop) 'web_platform.dart' as impl\n"
             "    show platformInstance;\n"},
        // From 3.8 an assigned conditional that does not fit on the `=` line splits before its
        // `?` and `:` rather than moving below the `=` whole (dart-lang/core, platform).
        Case{"tallAssignedConditionalMovesBelowTheEqualsUpTo3_7",
             "// @dart=3.7\nconst String? operatingSystem = bool.hasEnvironment(_osKey) ? "
             "String.fromEnvironment(_osKey) : null;\n",
             "// @dart=3.7\nconst String? operatingSystem =\n    bool.hasEnvironment(_osKey) ? "
             "String.fromEnvironment(_osKey) : null;\n"},
        Case{"tallAssignedConditionalSplitsAtItsOperatorsFrom3_8",
             "// @dart=3.8\nconst String? operatingSystem = bool.hasEnvironment(_osKey) ? "
             "String.fromEnvironment(_osKey) : null;\n",
             "// @dart=3.8\nconst String? operatingSystem = bool.hasEnvironment(_osKey)\n"
             "    ? String.fromEnvironment(_osKey)\n    : null;\n"},
        // From 3.8 a switch expression case's call, or thrown call, splits inside rather than
        // moving below the `=>` (dart-lang/dart_style's own code); before, a thrown one moves.
        Case{"tallSwitchCaseThrowMovesBelowTheArrowUpTo3_7",
             "// @dart=3.7\nclass A {\n  Piece f(int i) => switch (i) {\n    0 => throw "
             "ArgumentError('$version is the latest supported version of them.'),\n    _ => a,\n"
             "  };\n}\n",
             "// @dart=3.7\nclass A {\n  Piece f(int i) => switch (i) {\n    0 =>\n      throw "
             "ArgumentError('$version is the latest supported version of them.'),\n    _ => a,\n"
             "  };\n}\n"},
        Case{"tallSwitchCaseBodySplitsInsideFrom3_8",
             "// @dart=3.8\nclass A {\n  Piece f(int i) => switch (i) {\n    0 => throw "
             "ArgumentError('$version is the latest supported version of them.'),\n    _ => "
             "CommentPiece(trailingWhitespace, soft: _visitor.style.useSoftOverflowX),\n  };\n}\n",
             "// @dart=3.8\nclass A {\n  Piece f(int i) => switch (i) {\n    0 => throw "
             "ArgumentError(\n      '$version is the latest supported version of them.',\n    ),\n"
             "    _ => CommentPiece(\n      trailingWhitespace,\n"
             "      soft: _visitor.style.useSoftOverflowX,\n    ),\n  };\n}\n"},
        // A case whose `||` operands, split one a line, leave its body whole splits there; a
        // body that splits anyway keeps the operands on one line.
        Case{"tallSwitchCaseOrPatternSplitsBeforeItsBody",
             "// @dart=3.12\nf(x) => switch (x) {\n  TargetPlatform.android || "
             "TargetPlatform.fuchsia "
             "=> (black ?? mountainView, white ?? mountainView),\n  null || MarkerType.marker => "
             "LegacyMarkersController(stream: stream, clusterManagers: clusterManagers!),\n};\n",
             "// @dart=3.12\nf(x) => switch (x) {\n  TargetPlatform.android ||\n  "
             "TargetPlatform.fuchsia => (black ?? mountainView, white ?? mountainView),\n  null || "
             "MarkerType.marker => LegacyMarkersController(\n    stream: stream,\n    "
             "clusterManagers: clusterManagers!,\n  ),\n};\n"},
        Case{"tallSwitchCaseChainOnACollectionSplitsInsideFrom3_8",
             "// @dart=3.9\nString f(Object type) => switch (type) {\n  InterfaceType() => "
             "[type.element.name, if (type.typeArguments.isNotEmpty) '<${type.typeArguments}>', "
             "'?'].join(),\n  _ => '',\n};\n",
             "// @dart=3.9\nString f(Object type) => switch (type) {\n  InterfaceType() => [\n"
             "    type.element.name,\n    if (type.typeArguments.isNotEmpty) "
             "'<${type.typeArguments}>',\n    '?',\n  ].join(),\n  _ => '',\n};\n"},
        // A script tag's comments start after one blank line, also when a blank line parts
        // them from the first declaration (dart-lang/core, platform's tool scripts).
        Case{"scriptTagCommentsAfterOneBlankLineShort",
             "#! /bin/env dart\n\n\n// @dart=3.6\n\nvoid main() {}\n",
             "#! /bin/env dart\n\n// @dart=3.6\n\nvoid main() {}\n"},
        Case{"scriptTagCommentsAfterOneBlankLineTall",
             "#! /bin/env dart\n// @dart=3.10\n\nvoid main() {}\n",
             "#! /bin/env dart\n\n// @dart=3.10\n\nvoid main() {}\n"},
        // An `else if` condition that splits at its `&&` does not split its `==` too when the
        // first condition split (dart-lang/shelf, message.dart).
        Case{"tallElseIfConditionSplitsOnlyAtItsOperator",
             "// @dart=3.9\nvoid f() {\n  if (sameEncoding) {\n    if (body.contentLength == "
             "null || findHeader(headers, 'content-length') == '${body.contentLength}') {\n"
             "      return headers ?? Headers.empty();\n    } else if (body.contentLength == 0 && "
             "(headers == null || headers.isEmpty)) {\n      return _defaultHeaders;\n    }\n"
             "  }\n}\n",
             "// @dart=3.9\nvoid f() {\n  if (sameEncoding) {\n    if (body.contentLength == null "
             "||\n        findHeader(headers, 'content-length') == '${body.contentLength}') {\n"
             "      return headers ?? Headers.empty();\n    } else if (body.contentLength == 0 "
             "&&\n        (headers == null || headers.isEmpty)) {\n"
             "      return _defaultHeaders;\n    }\n  }\n}\n"},
        // From 3.8 a cascade after `=` whose section takes a function literal puts the section
        // on its own line, though it would fit on the target's (dart-lang/http, cupertino_http's
        // tests).
        Case{"tallAssignedCascadeSectionWithFunctionOnItsOwnLine",
             "// @dart=3.10\nvoid f() {\n  setUp(() async {\n    server = (await "
             "HttpServer.bind('localhost', 0))..listen((request) async {\n"
             "      await request.drain<void>();\n    });\n  });\n}\n",
             "// @dart=3.10\nvoid f() {\n  setUp(() async {\n    server = (await "
             "HttpServer.bind('localhost', 0))\n      ..listen((request) async {\n"
             "        await request.drain<void>();\n      });\n  });\n}\n"},
        // From 3.8 a function literal with an arrow body, as an arrow body itself, starts on the
        // line after the first `=>`, though it would fit (dart-lang/shelf, middleware_extensions
        // and the pipeline benchmark).
        Case{"tallCurriedFunctionBodyOnItsOwnLine",
             "// @dart=3.9\nextension MiddlewareExtensions on Middleware {\n"
             "  Middleware addMiddleware(Middleware other) => (Handler handler) => "
             "this(other(handler));\n}\n\nfinal handler = const Pipeline().addMiddleware("
             "(innerHandler) => (request) => innerHandler(request)).addHandler((request) => "
             "Response.ok('hello world'));\n",
             "// @dart=3.9\nextension MiddlewareExtensions on Middleware {\n"
             "  Middleware addMiddleware(Middleware other) =>\n"
             "      (Handler handler) => this(other(handler));\n}\n\n"
             "final handler = const Pipeline()\n    .addMiddleware(\n      (innerHandler) =>\n"
             "          (request) => innerHandler(request),\n    )\n"
             "    .addHandler((request) => Response.ok('hello world'));\n"},
        // From 3.8 a multi-line string with interpolations after `=` or a named argument's `:`
        // starts on the next line (google/json_serializable.dart's helpers, dart-lang/shelf's
        // web socket handler); one written on one line stays.
        Case{
            "tallMultilineStringAfterOperatorsOnItsOwnLine",
            "// @dart=3.9\nconst _fromJsonHelper = '''\nT? $_fromJsonHelperName<T>() => null;\n''';"
            "\nvoid f() {\n  todo = '''\nTo support the type `${element ?? error.type}` you can:"
            "\n$converterOrKeyInstructions''';\n  return Response(statusCode, body: '''\n"
            "      <p>$message</p>\n    ''', headers: {'content-type': 'text/html'});\n"
            "  var short = '''one line''';\n}\n",
            "// @dart=3.9\nconst _fromJsonHelper =\n    '''\nT? $_fromJsonHelperName<T>() => null;"
            "\n''';\nvoid f() {\n  todo =\n      '''\nTo support the type `${element ?? "
            "error.type}` you can:\n$converterOrKeyInstructions''';\n  return Response(\n"
            "    statusCode,\n    body:\n        '''\n      <p>$message</p>\n    ''',\n"
            "    headers: {'content-type': 'text/html'},\n  );\n"
            "  var short = '''one line''';\n}\n"},
        // Without interpolations it stays after the `=` (rrousselGit/riverpod, core/element.dart).
        Case{"tallPlainMultilineStringStaysAfterTheOperator",
             "// @dart=3.12\nvoid f() {\n  const uninitializedError = '''\nTried to read the state"
             " of an uninitialized provider.\n''';\n}\n",
             "// @dart=3.12\nvoid f() {\n  const uninitializedError = '''\nTried to read the state"
             " of an uninitialized provider.\n''';\n}\n"},
        Case{"tallMultilineStringAfterOperatorsUpTo3_7",
             "// @dart=3.7\nvoid f() {\n  todo = '''\nTo support the type you can:\n''';\n}\n",
             "// @dart=3.7\nvoid f() {\n  todo = '''\nTo support the type you can:\n''';\n}\n"},
        // From 3.8 a section of a cascade after `=` whose arguments split, or hold a multi-line
        // string, goes on its own line (dart-lang/shelf's web socket handler,
        // google/json_serializable.dart's decode helper).
        Case{"tallAssignedCascadeSectionSplitsOnItsOwnLine",
             "// @dart=3.9\nvoid f() {\n  final sink = utf8.encoder.startChunkedConversion("
             "channel.sink)..add('HTTP/1.1 101 Switching Protocols\\r\\n' 'Upgrade: "
             "websocket\\r\\n');\n  final sectionBuffer = StringBuffer()..write('''\n"
             "  ${data.content}''');\n}\n",
             "// @dart=3.9\nvoid f() {\n  final sink = utf8.encoder.startChunkedConversion("
             "channel.sink)\n    ..add(\n      'HTTP/1.1 101 Switching Protocols\\r\\n'\n"
             "      'Upgrade: websocket\\r\\n',\n    );\n  final sectionBuffer = StringBuffer()\n"
             "    ..write('''\n  ${data.content}''');\n}\n"},
        // Type arguments holding function types that split split what starts with them: from
        // 3.8 the line after `=` (dart-lang/http, cupertino_http's generated bindings), and a
        // chain before their call (flutter/samples, pedometer).
        Case{
            "tallSplitTypeArgumentsSplitAfterTheOperatorAndTheChain",
            "// @dart=3.10\nclass A {\n  static ffi.Pointer<ffi.Void> _fnPtrCallable = "
            "ffi.Pointer.fromFunction<ffi.Bool Function(ffi.Pointer<objc.ObjCBlockImpl>, "
            "ffi.Pointer<ffi.Void>,)>(_fnPtrTrampoline, false).cast();\n}\n\nvoid f() {\n"
            "  final initializeApi = dylib.lookupFunction<ffi.IntPtr Function(ffi.Pointer<"
            "ffi.Void>), int Function(ffi.Pointer<ffi.Void>)>('Dart_InitializeApiDL');\n}\n",
            "// @dart=3.10\nclass A {\n  static ffi.Pointer<ffi.Void> _fnPtrCallable =\n"
            "      ffi.Pointer.fromFunction<\n            ffi.Bool Function(\n"
            "              ffi.Pointer<objc.ObjCBlockImpl>,\n              ffi.Pointer<ffi.Void>,\n"
            "            )\n          >(_fnPtrTrampoline, false)\n          .cast();\n}\n\n"
            "void f() {\n  final initializeApi = dylib\n      .lookupFunction<\n"
            "        ffi.IntPtr Function(ffi.Pointer<ffi.Void>),\n"
            "        int Function(ffi.Pointer<ffi.Void>)\n      >('Dart_InitializeApiDL');\n}\n"},
        // A call followed by `!` after `=` splits inside like the call rather than moving below
        // the `=` (rrousselGit/riverpod's tests, google/json_serializable.dart's record helper).
        Case{"tallCallWithBangSplitsLikeTheCall",
             "// @dart=3.12\nvoid f() {\n  final container = runZonedGuarded(ProviderContainer"
             ".test, (err, stack) => errors.add(err))!;\n}\n",
             "// @dart=3.12\nvoid f() {\n  final container = runZonedGuarded(\n"
             "    ProviderContainer.test,\n    (err, stack) => errors.add(err),\n  )!;\n}\n"},
        // From 3.8 so does a call followed by properties (rrousselGit/riverpod's notifier
        // tests); before, it moves below the `=` (dart-lang/http, http2's tests).
        Case{"tallCallWithPropertiesSplitsLikeTheCallFrom3_8",
             "// @dart=3.12\nvoid f() {\n  final capture = verifyOnly(listener, listener("
             "captureAny, captureAny)).captured;\n}\n",
             "// @dart=3.12\nvoid f() {\n  final capture = verifyOnly(\n    listener,\n"
             "    listener(captureAny, captureAny),\n  ).captured;\n}\n"},
        Case{"tallCallWithPropertiesMovesBelowTheEqualsUpTo3_7",
             "// @dart=3.7\nvoid f() {\n  final capture = verifyOnly(listener, listener("
             "captureAny, captureAny)).captured;\n}\n",
             "// @dart=3.7\nvoid f() {\n  final capture =\n      verifyOnly(listener, "
             "listener(captureAny, captureAny)).captured;\n}\n"},
        // A cascade of several sections whose target splits moves below `=` or `=>`, and from
        // 3.8 the target's arguments indent with the sections (dart-lang/http, cupertino_http's
        // tests; google/json_serializable.dart's generated code).
        Case{"tallCascadeTargetIndentsWithItsSectionsFrom3_8",
             "// @dart=3.9\nvoid f() {\n  final task = session.dataTaskWithRequest(URLRequest"
             ".fromUrl(Uri.parse('http://localhost:${server.port}')))..priority = 0.2..resume();\n"
             "}\n\nPerson _$PersonFromJson(Map<String, dynamic> json) => Person(json['firstName'] "
             "as String, middleName: json['middleName'] as String?)..order = json['order']"
             "..count = json['count'];\n",
             "// @dart=3.9\nvoid f() {\n  final task =\n      session.dataTaskWithRequest(\n"
             "          URLRequest.fromUrl(Uri.parse('http://localhost:${server.port}')),\n"
             "        )\n        ..priority = 0.2\n        ..resume();\n}\n\n"
             "Person _$PersonFromJson(Map<String, dynamic> json) =>\n    Person(\n"
             "        json['firstName'] as String,\n"
             "        middleName: json['middleName'] as String?,\n      )\n"
             "      ..order = json['order']\n      ..count = json['count'];\n"},
        // A comment before the target leaves the target at the start of the comment's line
        // (google/json_serializable.dart's generic tests).
        Case{"tallCascadeTargetAfterACommentStartsItsLine",
             "// @dart=3.9\nvoid f() {\n  roundTrip(\n    // ignore: inference_failure\n"
             "    GenericClass()\n      ..fieldDynamic = 1\n      ..fieldInt = 2,\n  );\n}\n",
             "// @dart=3.9\nvoid f() {\n  roundTrip(\n    // ignore: inference_failure\n"
             "    GenericClass()\n      ..fieldDynamic = 1\n      ..fieldInt = 2,\n  );\n}\n"},
        Case{"tallCascadeTargetKeepsItsIndentUpTo3_7",
             "// @dart=3.7\nvoid f() {\n  final task = session.dataTaskWithRequest(URLRequest"
             ".fromUrl(Uri.parse('http://localhost:${server.port}')))..priority = 0.2..resume();\n"
             "}\n",
             "// @dart=3.7\nvoid f() {\n  final task =\n      session.dataTaskWithRequest(\n"
             "        URLRequest.fromUrl(Uri.parse('http://localhost:${server.port}')),\n"
             "      )\n        ..priority = 0.2\n        ..resume();\n}\n"},
        // From 3.8 a thrown call after `=>` splits inside like the call; before, it moves below
        // the `=>` (dart-lang/core, platform's legacy members).
        Case{"tallThrownCallBodySplitsInsideFrom3_8",
             "// @dart=3.10\nclass P {\n  String get localeName => throw UnimplementedError("
             "'Use NativePlatform.current!.localeName instead, it is newer');\n}\n",
             "// @dart=3.10\nclass P {\n  String get localeName => throw UnimplementedError(\n"
             "    'Use NativePlatform.current!.localeName instead, it is newer',\n  );\n}\n"},
        Case{"tallThrownCallBodyMovesBelowTheArrowUpTo3_7",
             "// @dart=3.7\nclass P {\n  String get localeName => throw UnimplementedError("
             "'Use NativePlatform.current!.localeName instead, it is newer');\n}\n",
             "// @dart=3.7\nclass P {\n  String get localeName =>\n      throw "
             "UnimplementedError(\n        'Use NativePlatform.current!.localeName instead, it is "
             "newer',\n      );\n}\n"},
        // From 3.8 a conditional in parentheses after `=` or a map key's `:` splits at its
        // `?` and `:` there, as one without parentheses does (rrousselGit/riverpod's analyzer
        // utilities, dart-lang/core's test platforms).
        Case{"tallParenthesizedConditionalSplitsAfterTheOperatorFrom3_8",
             "// @dart=3.12\nvoid f() {\n  final prefix = (isFamily ? options."
             "providerFamilyNamePrefix : options.providerNamePrefix);\n  var m = {\n"
             "    for (var e in entries)\n      key: (value is String ? value : _failJsonParse<"
             "String>('environment[$key]', value, jsonText)),\n  };\n}\n",
             "// @dart=3.12\nvoid f() {\n  final prefix = (isFamily\n"
             "      ? options.providerFamilyNamePrefix\n      : options.providerNamePrefix);\n"
             "  var m = {\n    for (var e in entries)\n      key: (value is String\n"
             "          ? value\n"
             "          : _failJsonParse<String>('environment[$key]', value, jsonText)),\n"
             "  };\n}\n"},
        Case{"tallParenthesizedConditionalMovesBelowTheEqualsUpTo3_7",
             "// @dart=3.7\nvoid f() {\n  final prefix = (isFamily ? options."
             "providerFamilyNamePrefix : options.providerNamePrefix);\n}\n",
             "// @dart=3.7\nvoid f() {\n  final prefix =\n      (isFamily\n"
             "          ? options.providerFamilyNamePrefix\n"
             "          : options.providerNamePrefix);\n}\n"},
        // So does an awaited one, from 3.8 (dart-lang/shelf, shelf_io.dart).
        Case{"tallAwaitedParenthesizedConditionalSplitsAfterTheOperatorFrom3_8",
             "// @dart=3.9\nvoid f() async {\n  var server = await (secure == null ? HttpServer."
             "bind(address, port, backlog: backlog) : HttpServer.bindSecure(address, port, "
             "secure));\n}\n",
             "// @dart=3.9\nvoid f() async {\n  var server = await (secure == null\n"
             "      ? HttpServer.bind(address, port, backlog: backlog)\n"
             "      : HttpServer.bindSecure(address, port, secure));\n}\n"},
        Case{"tallAwaitedParenthesizedConditionalMovesBelowTheEqualsUpTo3_7",
             "// @dart=3.7\nvoid f() async {\n  var server = await (secure == null ? HttpServer."
             "bind(address, port, backlog: backlog) : HttpServer.bindSecure(address, port, "
             "secure));\n}\n",
             "// @dart=3.7\nvoid f() async {\n  var server =\n      await (secure == null\n"
             "          ? HttpServer.bind(address, port, backlog: backlog)\n"
             "          : HttpServer.bindSecure(address, port, secure));\n}\n"},
        // From 3.8 a conditional below `=>` keeps its `?` and `:` at the condition's
        // indentation; before, they indent from it (flutter/samples, pedometer's bindings;
        // google/json_serializable.dart, lambda_result.dart).
        Case{"tallConditionalBelowTheArrowKeepsItsBranchesAtItsIndentationFrom3_8",
             "// @dart=3.9\nclass C {\n  HealthConnectCompanion? fromReference(JReference "
             "reference) => reference.isNull ? null : HealthConnectClientCompanion."
             "fromReference(reference);\n}\n",
             "// @dart=3.9\nclass C {\n  HealthConnectCompanion? fromReference(JReference "
             "reference) =>\n      reference.isNull\n      ? null\n"
             "      : HealthConnectClientCompanion.fromReference(reference);\n}\n"},
        Case{"tallConditionalBelowTheArrowIndentsItsBranchesUpTo3_7",
             "// @dart=3.7\nclass C {\n  HealthConnectCompanion? fromReference(JReference "
             "reference) => reference.isNull ? null : HealthConnectClientCompanion."
             "fromReference(reference);\n}\n",
             "// @dart=3.7\nclass C {\n  HealthConnectCompanion? fromReference(JReference "
             "reference) =>\n      reference.isNull\n          ? null\n"
             "          : HealthConnectClientCompanion.fromReference(reference);\n}\n"},
        // A pattern before `=` splits last: after the value's arguments or chain and after a
        // split after `=`; when it must split, a call's arguments split with it
        // (dart-lang/dart_style's delimited list builder, rrousselGit/riverpod's providers and
        // mutations).
        Case{"tallPatternBeforeAValueSplitsLast",
             "// @dart=3.11\nvoid f() {\n  final (createdType, supportedCreatedType) = "
             "_computeCreatedType(buildReturnValue, unit, valueType: valueType);\n"
             "  var (inlineComments, remainingCommentsBeforeComma) = _commentsBeforeComma.splitAt("
             "inlineCommentCount);\n  var (hangingComments, separateCommentsBeforeComma) = "
             "remainingCommentsBeforeComma.splitAt(hangingCommentCount);\n  var (hanging: "
             "hangingComments, separate: separateComments, leading: leadingComments) = "
             "_splitCommaComments(comments, hasElementAfter: hasElementAfter);\n}\n",
             "// @dart=3.11\nvoid f() {\n  final (createdType, supportedCreatedType) = "
             "_computeCreatedType(\n    buildReturnValue,\n    unit,\n    valueType: valueType,\n"
             "  );\n  var (inlineComments, remainingCommentsBeforeComma) = _commentsBeforeComma\n"
             "      .splitAt(inlineCommentCount);\n"
             "  var (hangingComments, separateCommentsBeforeComma) =\n"
             "      remainingCommentsBeforeComma.splitAt(hangingCommentCount);\n  var (\n"
             "    hanging: hangingComments,\n    separate: separateComments,\n"
             "    leading: leadingComments,\n  ) = _splitCommaComments(\n    comments,\n"
             "    hasElementAfter: hasElementAfter,\n  );\n}\n"},
        Case{"tallPatternBeforeAChainSplitsAfterTheChain",
             "// @dart=3.12\nvoid f() {\n  final _MutationNotifier(:state, :setState, :setRef) = "
             "sub.readSafe().valueOrRawException;\n}\n",
             "// @dart=3.12\nvoid f() {\n  final _MutationNotifier(:state, :setState, :setRef) = "
             "sub\n      .readSafe()\n      .valueOrRawException;\n}\n"},
        // A comment on its own line among constructor initializers keeps them after the split
        // parameter list's `})` (dart-lang/dart_style, piece/chain.dart).
        Case{"tallCommentAmongInitializersAfterSplitParameters",
             "// @dart=3.11\nclass ChainPiece {\n  ChainPiece._(this._target, this._calls, "
             "{required bool cascade, int leadingProperties = 0}) : _leadingProperties = "
             "leadingProperties, _isCascade = cascade,\n       // If there are no calls, we "
             "shouldn't have created a chain.\n       assert(_calls.isNotEmpty);\n}\n",
             "// @dart=3.11\nclass ChainPiece {\n  ChainPiece._(\n    this._target,\n"
             "    this._calls, {\n    required bool cascade,\n    int leadingProperties = 0,\n"
             "  }) : _leadingProperties = leadingProperties,\n       _isCascade = cascade,\n"
             "       // If there are no calls, we shouldn't have created a chain.\n"
             "       assert(_calls.isNotEmpty);\n}\n"},
        // From 3.8 a call after a map key that splits splits its arguments too; up to 3.7 it
        // stays whole on the key's last line.
        Case{"tallCallAfterASplitMapKeySplitsTooFrom3_8",
             "// @dart=3.10\nfinal fonts = <StyleOption, AssetRef>{\n  const StyleOption("
             "fontWeight: FontWeight.w100, fontStyle: FontStyle.normalItalic): AssetRef("
             "'0f1e2d3c4b5a69788796a5b4c3d2e1f0011223', 97596),\n};\n",
             "// @dart=3.10\nfinal fonts = <StyleOption, AssetRef>{\n  const StyleOption(\n"
             "    fontWeight: FontWeight.w100,\n    fontStyle: FontStyle.normalItalic,\n"
             "  ): AssetRef(\n    '0f1e2d3c4b5a69788796a5b4c3d2e1f0011223',\n    97596,\n"
             "  ),\n};\n"},
        Case{"tallCallAfterASplitMapKeyStaysWholeUpTo3_7",
             "// @dart=3.7\nfinal fonts = <StyleOption, AssetRef>{\n  const StyleOption("
             "fontWeight: FontWeight.w100, fontStyle: FontStyle.normalItalic): AssetRef("
             "'0f1e2d3c4b5a69788796a5b4c3d2e1f0011223', 97596),\n};\n",
             "// @dart=3.7\nfinal fonts = <StyleOption, AssetRef>{\n  const StyleOption(\n"
             "    fontWeight: FontWeight.w100,\n    fontStyle: FontStyle.normalItalic,\n"
             "  ): AssetRef('0f1e2d3c4b5a69788796a5b4c3d2e1f0011223', 97596),\n};\n"},
        // From 3.8 a for-in loop's iterable that can split like a block splits so on the `in`
        // line; up to 3.7 it moves below the loop variable. A chain of several calls on a
        // target that cannot split like a block moves below at every version.
        Case{"tallForInBlockIterableStaysOnTheInLineFrom3_8",
             "// @dart=3.9\nvoid f() async {\n  await for (final ModuleRecord module1 in "
             "findSourceModules(withoutIgnored: withoutIgnored)) {\n    yield module1;\n  }\n"
             "  for (final File manifestDoc in (await root.list(recursive: true, followLinks: "
             "false).toList()).whereType<File>().where((File entity) => isCatalog(entity))) {}\n"
             "}\n",
             "// @dart=3.9\nvoid f() async {\n  await for (final ModuleRecord module1 in "
             "findSourceModules(\n    withoutIgnored: withoutIgnored,\n  )) {\n"
             "    yield module1;\n  }\n  for (final File manifestDoc\n"
             "      in (await root.list(recursive: true, followLinks: false).toList())\n"
             "          .whereType<File>()\n"
             "          .where((File entity) => isCatalog(entity))) {}\n}\n"},
        Case{"tallForInBlockIterableMovesBelowTheVariableUpTo3_7",
             "// @dart=3.7\nvoid f() async {\n  await for (final ModuleRecord module1 in "
             "findSourceModules(withoutIgnored: withoutIgnored)) {\n    yield module1;\n  }\n"
             "}\n",
             "// @dart=3.7\nvoid f() async {\n  await for (final ModuleRecord module1\n"
             "      in findSourceModules(withoutIgnored: withoutIgnored)) {\n"
             "    yield module1;\n  }\n}\n"},
        // From 3.8 an awaited chain after `=` splits inside its call target as the chain
        // without `await` does; up to 3.7 it moves below the `=`. A line comment after the
        // target moves it below at every version.
        Case{"tallAwaitedChainSplitsInsideItsTargetFrom3_8",
             "// @dart=3.10\nvoid f() async {\n  final List<AvailableSoundTrackSummaries> "
             "trackItems = await _sessionFor(id: clientId).loadSoundItems();\n"
             "  final file = await File.fromUri(Uri.file('application_1.json')) //\n"
             "      .readAsString();\n}\n",
             "// @dart=3.10\nvoid f() async {\n  final List<AvailableSoundTrackSummaries> "
             "trackItems = await _sessionFor(\n    id: clientId,\n  ).loadSoundItems();\n"
             "  final file =\n      await File.fromUri(Uri.file('application_1.json')) //\n"
             "          .readAsString();\n}\n"},
        Case{"tallAwaitedChainMovesBelowTheEqualsUpTo3_7",
             "// @dart=3.7\nvoid f() async {\n  final List<AvailableSoundTrackSummaries> "
             "trackItems = await _sessionFor(id: clientId).loadSoundItems();\n}\n",
             "// @dart=3.7\nvoid f() async {\n  final List<AvailableSoundTrackSummaries> "
             "trackItems =\n      await _sessionFor(id: clientId).loadSoundItems();\n}\n"},
        // From 3.8 an awaited call in parentheses followed by `!` splits inside like the call;
        // up to 3.7 it moves below the `=`.
        Case{"tallAwaitedCallInParenthesesWithBangSplitsInsideFrom3_8",
             "// @dart=3.10\nvoid f() async {\n  final LayerRecord layerRecordInfo1 = (await "
             "monitorer.getLayerRecordInfo(layerRecord1.itemId, rowId: rowId))!;\n}\n",
             "// @dart=3.10\nvoid f() async {\n  final LayerRecord layerRecordInfo1 = (await "
             "monitorer.getLayerRecordInfo(\n    layerRecord1.itemId,\n    rowId: rowId,\n"
             "  ))!;\n}\n"},
        Case{"tallAwaitedCallInParenthesesWithBangMovesBelowTheEqualsUpTo3_7",
             "// @dart=3.7\nvoid f() async {\n  final LayerRecord layerRecordInfo1 = (await "
             "monitorer.getLayerRecordInfo(layerRecord1.itemId, rowId: rowId))!;\n}\n",
             "// @dart=3.7\nvoid f() async {\n  final LayerRecord layerRecordInfo1 =\n"
             "      (await monitorer.getLayerRecordInfo(layerRecord1.itemId, rowId: rowId))!;\n"
             "}\n"},
        // From 3.8 a chain with calls followed by `!` after `=` splits before its calls as the
        // chain without `!` does; up to 3.7 it moves below the `=`.
        Case{"tallChainWithBangSplitsBeforeItsCallsFrom3_8",
             "// @dart=3.12\nvoid f() {\n  final TextStyle selectedStyle = tester.renderObject<"
             "RenderParagraph>(find.text(label)).text.style!;\n  final provider = context."
             "dependOnInheritedWidgetOfExactType<SimpleDependencyProvider>()!;\n}\n",
             "// @dart=3.12\nvoid f() {\n  final TextStyle selectedStyle = tester\n"
             "      .renderObject<RenderParagraph>(find.text(label))\n      .text\n"
             "      .style!;\n  final provider = context\n"
             "      .dependOnInheritedWidgetOfExactType<SimpleDependencyProvider>()!;\n}\n"},
        Case{"tallChainWithBangMovesBelowTheEqualsUpTo3_7",
             "// @dart=3.7\nvoid f() {\n  final TextStyle selectedStyle = tester.renderObject<"
             "RenderParagraph>(find.text(label)).text.style!;\n}\n",
             "// @dart=3.7\nvoid f() {\n  final TextStyle selectedStyle =\n"
             "      tester.renderObject<RenderParagraph>(find.text(label)).text.style!;\n}\n"},
        // From 3.8 the `:` of a conditional nested in a branch indents as its `?` does, after a
        // call too.
        Case{"tallNestedConditionalColonAfterACallIndentsAsItsQuestionMark",
             "// @dart=3.12\nvoid f() {\n  final DividerThemeData? defaults = context != null ? "
             "Theme.of(context).useMaterial3 ? _DividerDefaultsM3(context) : "
             "_DividerDefaultsM2(context) : null;\n}\n",
             "// @dart=3.12\nvoid f() {\n  final DividerThemeData? defaults = context != null\n"
             "      ? Theme.of(context).useMaterial3\n            ? _DividerDefaultsM3(context)\n"
             "            : _DividerDefaultsM2(context)\n      : null;\n}\n"},
        // From 3.8 every call of a chain split in a conditional branch indents past the branch's
        // operator, the calls after one with arguments too.
        Case{"tallSplitChainInAConditionalBranchIndentsEveryCall",
             "// @dart=3.11\nvoid f() {\n  final indentationToRemove = lines.isEmpty ? 0 : lines"
             ".where((String line) => line.trim().isNotEmpty).map((String line) => line.length - "
             "line.trimLeft().length).reduce(min);\n}\n",
             "// @dart=3.11\nvoid f() {\n  final indentationToRemove = lines.isEmpty\n"
             "      ? 0\n      : lines\n            .where((String line) => "
             "line.trim().isNotEmpty)\n"
             "            .map((String line) => line.length - line.trimLeft().length)\n"
             "            .reduce(min);\n}\n"},
        // From 3.8 a chain after `=` or `:` whose target's arguments and last call's arguments
        // both split moves below the operator; the target's alone splits on its line. In 3.7
        // the chain stays on the operator's line.
        Case{"tallChainWithSplitTargetAndLastCallMovesBelowTheOperatorFrom3_8",
             "// @dart=3.10\nvoid f() {\n  var merged = configuration(presets: {'bang': "
             "configuration(pauseAfterLoad: true), 'qux': configuration(color: "
             "true)}).merge(configuration(presets: {'qux': configuration(color: false), "
             "'zap': configuration(help: true)}));\n  f(style: "
             "OutlinedButton.styleFrom(shape: const RoundedRectangleBorder(), minimumSize: "
             "const Size(64, 36)).copyWith(side: "
             "WidgetStateProperty.resolveWith<BorderSide>(resolveTheSide)));\n"
             "  x = TestCaseSelector(dimensions: aaaaaaaaaaaaaaaaaa, interactionGroups: "
             "bbbbbbbbbbbbbbbbbbbb).selectAndValidate(tableUri: uri);\n"
             "}\n",
             "// @dart=3.10\nvoid f() {\n  var merged =\n      configuration(\n"
             "        presets: {\n          'bang': configuration(pauseAfterLoad: true),\n"
             "          'qux': configuration(color: true),\n        },\n"
             "      ).merge(\n        configuration(\n          presets: {\n"
             "            'qux': configuration(color: false),\n"
             "            'zap': configuration(help: true),\n          },\n"
             "        ),\n      );\n  f(\n    style:\n        OutlinedButton.styleFrom(\n"
             "          shape: const RoundedRectangleBorder(),\n"
             "          minimumSize: const Size(64, 36),\n        ).copyWith(\n"
             "          side: WidgetStateProperty.resolveWith<BorderSide>(resolveTheSide),\n"
             "        ),\n  );\n  x = TestCaseSelector(\n    dimensions: aaaaaaaaaaaaaaaaaa,\n"
             "    interactionGroups: bbbbbbbbbbbbbbbbbbbb,\n  ).selectAndValidate(tableUri: "
             "uri);\n}\n"},
        Case{"tallChainWithSplitTargetAndLastCallStaysAfterTheOperatorIn3_7",
             "// @dart=3.7\nvoid f() {\n  var merged = configuration(presets: {'bang': "
             "configuration(pauseAfterLoad: true), 'qux': configuration(color: "
             "true)}).merge(configuration(presets: {'qux': configuration(color: false), "
             "'zap': configuration(help: true)}));\n}\n",
             "// @dart=3.7\nvoid f() {\n  var merged = configuration(\n"
             "    presets: {\n      'bang': configuration(pauseAfterLoad: true),\n"
             "      'qux': configuration(color: true),\n    },\n"
             "  ).merge(\n    configuration(\n      presets: {\n"
             "        'qux': configuration(color: false),\n        'zap': configuration(help: "
             "true),\n      },\n    ),\n  );\n}\n"},
        // Up to 3.7 a declaration's `=>` body that is a chain of one call moves below the arrow
        // rather than splits the call's arguments; a function literal argument that splits like
        // a block keeps it on the arrow's line, and so does a function literal's own `=>`.
        Case{"tallArrowBodyChainOfOneCallMovesBelowTheArrowIn3_7",
             "// @dart=3.7\nclass A {\n  bool _matchesInvocation(RealCall realCall) => "
             "_invocationMatcher.matches(realCall.invocation);\n"
             "  Iterable<String> _namedArgs(Invocation invocation) => "
             "invocation.namedArguments.keys.map((name) => '${_symbolToString(name)}: "
             "${invocation.namedArguments[name]}');\n  Future close({bool force = false}) => "
             "_serverSocket.close().whenComplete(() => "
             "Future.wait([_http11Server.close(force: force), _http2Server.close(force: "
             "force)]));\n}\nvoid f() {\n  verify(() => linter.analyze(uri: any(named: "
             "'uri'), content: any(named: 'content')));\n}\n",
             "// @dart=3.7\nclass A {\n  bool _matchesInvocation(RealCall realCall) =>\n"
             "      _invocationMatcher.matches(realCall.invocation);\n"
             "  Iterable<String> _namedArgs(Invocation invocation) =>\n"
             "      invocation.namedArguments.keys.map(\n        (name) =>\n"
             "            '${_symbolToString(name)}: ${invocation.namedArguments[name]}',\n"
             "      );\n  Future close({bool force = false}) => "
             "_serverSocket.close().whenComplete(\n    () => Future.wait([\n"
             "      _http11Server.close(force: force),\n      _http2Server.close(force: "
             "force),\n    ]),\n  );\n}\n\nvoid f() {\n  verify(\n"
             "    () => linter.analyze(\n      uri: any(named: 'uri'),\n"
             "      content: any(named: 'content'),\n    ),\n  );\n"
             "}\n"},
        // From 3.8 a chain after `=` whose target in parentheses cannot split like a block moves
        // below the operator with its target whole, its last call splitting like a block.
        Case{"tallChainOnAParenthesizedTargetMovesBelowTheEqualsWhole",
             "// @dart=3.10\nvoid f() {\n  final OutlinedBorder resolvedShape = "
             "(timePickerTheme.dayPeriodShape ?? defaultTheme.dayPeriodShape).copyWith(side: "
             "resolvedSide);\n  final shortcodeToEmoji = (await "
             "downloadJson(_emojisJsonRawUrl) as Map<String, dynamic>).map((String alias, "
             "dynamic filename) => MapEntry(alias, "
             "parseGitHubFilenameIntoUnicodeString(filename as String)));\n"
             "}\n",
             "// @dart=3.10\nvoid f() {\n  final OutlinedBorder resolvedShape =\n"
             "      (timePickerTheme.dayPeriodShape ?? "
             "defaultTheme.dayPeriodShape).copyWith(\n        side: resolvedSide,\n"
             "      );\n  final shortcodeToEmoji =\n      (await "
             "downloadJson(_emojisJsonRawUrl) as Map<String, dynamic>).map(\n"
             "        (String alias, dynamic filename) => MapEntry(\n"
             "          alias,\n          parseGitHubFilenameIntoUnicodeString(filename as "
             "String),\n        ),\n      );\n}\n"},
        // A cascade section after a chain of calls on a collection stays on the collection's
        // last line, after `=` too; a split in the chain splits before the section and after
        // the `=`.
        Case{"tallCascadeAfterAChainOnACollectionStaysOnItsLastLine",
             "// @dart=3.10\nList<String> f() {\n  final all = {for (final property in "
             "properties) property.name, if (superclass != null) "
             "superclass.name}.toList()..sort();\n  final buildDirs = "
             "Directory.fromUri(buildDirectory).listSync().whereType<Directory>().map((e) => "
             "e.uri.pathSegments.last).toList()..sort();\n  return {for (final property in "
             "properties) property.name, if (superclass != null) "
             "superclass.name}.toList()..sort();\n}\n",
             "// @dart=3.10\nList<String> f() {\n  final all = {\n"
             "    for (final property in properties) property.name,\n"
             "    if (superclass != null) superclass.name,\n  }.toList()..sort();\n"
             "  final buildDirs =\n      Directory.fromUri(buildDirectory)\n"
             "          .listSync()\n          .whereType<Directory>()\n"
             "          .map((e) => e.uri.pathSegments.last)\n          .toList()\n"
             "        ..sort();\n  return {\n    for (final property in properties) "
             "property.name,\n    if (superclass != null) superclass.name,\n"
             "  }.toList()..sort();\n}\n"},
        // From 3.8 an assignment's target of properties alone stays whole: the line splits after
        // the `=` instead, before a function literal too.
        Case{"tallAssignmentTargetOfPropertiesStaysWhole",
             "// @dart=3.12\nvoid f() {\n  ima.Overrides.progressUpdate_new = ({required int "
             "currentTimeMs, required int durationMs}) {\n    return "
             "MockVideoProgressUpdate();\n  };\n  "
             "tester.binding.platformDispatcher.accessibilityFeaturesTestValue = const "
             "FakeFeatures(motion: true);\n}\n",
             "// @dart=3.12\nvoid f() {\n  ima.Overrides.progressUpdate_new =\n"
             "      ({required int currentTimeMs, required int durationMs}) {\n"
             "        return MockVideoProgressUpdate();\n      };\n"
             "  tester.binding.platformDispatcher.accessibilityFeaturesTestValue =\n"
             "      const FakeFeatures(motion: true);\n}\n"},
        // A lone call after properties on a target that may split alone leaves its arguments
        // whole, the target splitting instead.
        Case{"tallLoneCallAfterPropertiesKeepsItsArgumentsWhole",
             "// @dart=3.12\nWidget f() {\n  return Text(\n    'Value',\n"
             "    style: CupertinoTheme.of(context).textTheme.textStyle.copyWith(fontSize: "
             "12),\n  );\n}\n",
             "// @dart=3.12\nWidget f() {\n  return Text(\n    'Value',\n"
             "    style: CupertinoTheme.of(\n      context,\n    "
             ").textTheme.textStyle.copyWith(fontSize: 12),\n  );\n"
             "}\n"},
        // From 3.8 a chain after `=` whose call target would split and whose calls split moves
        // below the `=`, its target whole.
        Case{"tallSplitChainOnACallTargetMovesBelowTheEquals",
             "// @dart=3.12\nvoid f() {\n  final Color defaultFocusColor = "
             "HSLColor.fromColor(CupertinoColors.activeBlue.withOpacity(kOpacity)).withLightness("
             "kCupertinoFocusColorBrightness).withSaturation(kCupertinoFocusColorSaturation)."
             "toColor();\n"
             "}\n",
             "// @dart=3.12\nvoid f() {\n  final Color defaultFocusColor =\n"
             "      HSLColor.fromColor(CupertinoColors.activeBlue.withOpacity(kOpacity))\n"
             "          .withLightness(kCupertinoFocusColorBrightness)\n"
             "          .withSaturation(kCupertinoFocusColorSaturation)\n"
             "          .toColor();\n}\n"},
        // From 3.8 an assignment's index target stays whole, the arguments of a call in the index
        // too: the line splits after the `=` instead.
        Case{"tallAssignmentIndexTargetStaysWhole",
             "// @dart=3.8\nvoid f() {\n  "
             "processRunner.mockProcessesForExecutable[getFlutterCommand(mockPlatform)] = "
             "<FakeProcessInfo>[FakeProcessInfo(MockProcess(exitCode: 1))];\n"
             "}\n",
             "// @dart=3.8\nvoid f() {\n  "
             "processRunner.mockProcessesForExecutable[getFlutterCommand(mockPlatform)] =\n"
             "      <FakeProcessInfo>[FakeProcessInfo(MockProcess(exitCode: 1))];\n"
             "}\n"},
        // From 3.8 a negated call after `=` or `:` splits like the call, on the operator's line.
        Case{"tallNegatedCallAfterTheOperatorSplitsLikeTheCall",
             "// @dart=3.12\nvoid f() {\n  final double rightBottomNeckCenterY = "
             "-math.sqrt(math.pow(bottomNeckTriangleHypotenuse, 2) - math.pow(rightX, 2));\n"
             "  g(hideOutput: "
             "!visibleOutputPostProcessBuilderFactories.contains(postProcessBuilderFactory));\n"
             "}\n",
             "// @dart=3.12\nvoid f() {\n  final double rightBottomNeckCenterY = -math.sqrt(\n"
             "    math.pow(bottomNeckTriangleHypotenuse, 2) - math.pow(rightX, 2),\n"
             "  );\n  g(\n    hideOutput: "
             "!visibleOutputPostProcessBuilderFactories.contains(\n"
             "      postProcessBuilderFactory,\n    ),\n  );\n}\n"},
        // Behind `})` an initializer's binary value below its `=` keeps every operand at the
        // first one's column.
        Case{"tallInitializerBinaryOperandsBehindSplitParametersLineUp",
             "// @dart=3.10\nclass A {\n  A({\n    this.useIncrementalCompiler = true,\n"
             "    this.generateFullDill = false,\n    this.emitDebugSymbols = false,\n"
             "    String? librariesPath,\n  }) : platformSdk = platformSdk ?? sdkDir, "
             "librariesPath = librariesPath ?? p.join(platformSdk ?? sdkDir, 'lib', "
             "'libraries.json'), other = 1;\n}\n",
             "// @dart=3.10\nclass A {\n  A({\n    this.useIncrementalCompiler = true,\n"
             "    this.generateFullDill = false,\n    this.emitDebugSymbols = false,\n"
             "    String? librariesPath,\n  }) : platformSdk = platformSdk ?? sdkDir,\n"
             "       librariesPath =\n           librariesPath ??\n"
             "           p.join(platformSdk ?? sdkDir, 'lib', 'libraries.json'),\n"
             "       other = 1;\n}\n"},
        // Up to 3.12 a typedef's type with type arguments moves below the `=` as a function
        // type does, and splits there; a record type splits like a block after it.
        Case{"tallTypedefOfGenericTypeMovesBelowTheEqualsUpTo3_12",
             "// @dart=3.10\ntypedef NamedFunctionProto = ffi.Pointer<ffi.NativeFunction<"
             "NamedFunctionProtoFunction>>;\ntypedef PairOfNames = ({String firstName, String "
             "secondName, int count, bool valid});\n",
             "// @dart=3.10\ntypedef NamedFunctionProto =\n"
             "    ffi.Pointer<ffi.NativeFunction<NamedFunctionProtoFunction>>;\n"
             "typedef PairOfNames = ({\n  String firstName,\n  String secondName,\n"
             "  int count,\n  bool valid,\n});\n"},
        // An interpolation written on one line stays on it past the width, its function
        // literals' parameters and its collections whole; one written over several lines
        // keeps its blocks split.
        Case{"tallInterpolationOnOneLineKeepsItsBlocksWhole",
             "// @dart=3.10\nvoid f() {\n  debugPrint(\n    'requesting permissions for "
             "${request.types.map((WebViewPermissionResourceType type) => type.name)}',\n  );\n"
             "  print('Looking for: ${<String>[for (final filter in filters) filter.name, "
             "'all'].join(', ')}');\n}\n",
             "// @dart=3.10\nvoid f() {\n  debugPrint(\n    'requesting permissions for "
             "${request.types.map((WebViewPermissionResourceType type) => type.name)}',\n  );\n"
             "  print(\n    'Looking for: ${<String>[for (final filter in filters) filter.name, "
             "'all'].join(', ')}',\n  );\n}\n"},
        Case{"tallInterpolationOverSeveralLinesKeepsItsBlocksSplit",
             "// @dart=3.10\nvoid f() {\n  print(\n    '${[\n"
             "      for (var j = 0; j < names.length; j++)\n        switch (counts[j]) {\n"
             "          0 => '',\n          var v => v.toString(),\n        },\n"
             "    ].join('  ')}',\n  );\n}\n",
             "// @dart=3.10\nvoid f() {\n  print(\n    '${[\n"
             "      for (var j = 0; j < names.length; j++)\n        switch (counts[j]) {\n"
             "          0 => '',\n          var v => v.toString(),\n        },\n"
             "    ].join('  ')}',\n  );\n}\n"},
        // A pattern assigned a value that splits like a block splits last, as in a declaration.
        Case{"tallPatternAssignmentBeforeABlockValueSplitsLast",
             "// @dart=3.11\nvoid f() async {\n  if (ok) {\n    (:config, :file) = await "
             "findPackageConfigAndUri(directoryxxxxxxxxxx, loader: loader);\n  }\n}\n",
             "// @dart=3.11\nvoid f() async {\n  if (ok) {\n    (:config, :file) = await "
             "findPackageConfigAndUri(\n      directoryxxxxxxxxxx,\n      loader: loader,\n"
             "    );\n  }\n}\n"},
        // From 3.8 a cascade of several sections after `=` stays on the `=` line when comments
        // stand on their own lines between its sections.
        Case{"tallCascadeWithCommentsBetweenSectionsStaysAfterTheEquals",
             "// @dart=3.10\nvoid f() {\n  final selectorSet = Set<String>.from(directive."
             "split('-'))\n    // Drop the empty parts\n    ..removeWhere((String s) => "
             "s.isEmpty)\n    // Add the marker\n    ..addAll(<String>['c']);\n}\n",
             "// @dart=3.10\nvoid f() {\n  final selectorSet = Set<String>.from(directive."
             "split('-'))\n    // Drop the empty parts\n    ..removeWhere((String s) => "
             "s.isEmpty)\n    // Add the marker\n    ..addAll(<String>['c']);\n}\n"},
        // From 3.8 the operands of a binary value below a named argument's `:` line up after
        // comments on their own lines too; up to 3.7 those after a comment indent.
        Case{"tallBinaryOperandsAfterCommentsLineUpFrom3_8",
             "// @dart=3.10\nvoid f() {\n  run(\n    skip:\n        isLinux ||\n"
             "        // Not yet on macOS.\n        isMacOS,\n  );\n}\n",
             "// @dart=3.10\nvoid f() {\n  run(\n    skip:\n        isLinux ||\n"
             "        // Not yet on macOS.\n        isMacOS,\n  );\n}\n"},
        Case{"tallBinaryOperandsAfterCommentsIndentUpTo3_7",
             "// @dart=3.7\nvoid f() {\n  run(\n    skip:\n        isLinux ||\n"
             "        // Not yet on macOS.\n        isMacOS,\n  );\n}\n",
             "// @dart=3.7\nvoid f() {\n  run(\n    skip:\n        isLinux ||\n"
             "            // Not yet on macOS.\n            isMacOS,\n  );\n}\n"},
        // From 3.8 a cascade after `=` whose target splits like a block keeps its one section
        // after the target's last line, the `=` line splitting, when the section takes a
        // function or splits inside; a target that fits keeps the section on its own line.
        Case{"tallCascadeAfterEqualsWithSplitTargetMovesBelowTheEquals",
             "// @dart=3.10\nvoid f() {\n"
             "  controller = AnimationController(duration: const Duration(seconds: 2), vsync: "
             "this)..addListener(() { setState(() {}); });\n"
             "  animation = CurvedAnimation(parent: controller, curve: Curves.fastOutSlowIn, r"
             "everseCurve: curve)..addListener(() => setState(() { /* changed */ }));\n"
             "  controller = AnimationController(duration: duration, vsync: this)..addListener"
             "(() { setState(() {}); });\n}\n",
             "// @dart=3.10\nvoid f() {\n  controller =\n      AnimationController(\n"
             "        duration: const Duration(seconds: 2),\n        vsync: this,\n"
             "      )..addListener(() {\n        setState(() {});\n      });\n  animation =\n"
             "      CurvedAnimation(\n        parent: controller,\n"
             "        curve: Curves.fastOutSlowIn,\n        reverseCurve: curve,\n"
             "      )..addListener(\n        () => setState(() {\n          /* changed */\n"
             "        }),\n      );\n"
             "  controller = AnimationController(duration: duration, vsync: this)\n"
             "    ..addListener(() {\n      setState(() {});\n    });\n}\n"},
        // A call target before a lone block call whose function takes parameters rather keeps
        // its arguments whole, the parameters splitting, while the line up to them fits.
        Case{"tallChainTargetStaysWholeBeforeBlockCallParameters",
             "// @dart=3.10\nvoid f() {\n"
             "  when(git.runCommand(any, throwOnError: anyNamed('throwOnError'))).thenAnswer(("
             "Invocation invocation) { return null; });\n"
             "  when(git.runCommand(any, throwOnError: anyNamed('throwOnError'), extra: true))"
             ".thenAnswer((Invocation invocation) { return null; });\n}\n",
             "// @dart=3.10\nvoid f() {\n"
             "  when(git.runCommand(any, throwOnError: anyNamed('throwOnError'))).thenAnswer(("
             "\n    Invocation invocation,\n  ) {\n    return null;\n  });\n  when(\n"
             "    git.runCommand(any, throwOnError: anyNamed('throwOnError'), extra: true),\n"
             "  ).thenAnswer((Invocation invocation) {\n    return null;\n  });\n}\n"},
        // From 3.8 a cascade of several sections in parentheses in a conditional's branch
        // indents its sections past the branch's operator.
        Case{"tallParenthesizedCascadeInBranchIndentsPastTheOperator",
             "// @dart=3.10\nvoid f() {\n"
             "  expect(kIsWeb ? (paints..rrect()..circle(color: hoverColor)) : (paints..circle"
             "(color: hoverColor)));\n}\n",
             "// @dart=3.10\nvoid f() {\n  expect(\n    kIsWeb\n        ? (paints\n"
             "            ..rrect()\n            ..circle(color: hoverColor))\n"
             "        : (paints..circle(color: hoverColor)),\n  );\n}\n"},
        // From 3.8 a cascade of one section on a call, in parentheses before a chain, splits
        // inside the call's arguments, the section and the chain after the closing bracket.
        Case{"tallParenthesizedCascadeBeforeChainSplitsItsTargetCall",
             "// @dart=3.10\nString f() {\n"
             "  return (newBuiltValueToStringHelper(r'BuildTargetRequest')..add('target', targ"
             "et)).toString();\n}\n",
             "// @dart=3.10\nString f() {\n  return (newBuiltValueToStringHelper(\n"
             "    r'BuildTargetRequest',\n  )..add('target', target)).toString();\n}\n"},
        // From 3.8 a declaration's `=>` body that is a chain on a variable with leading
        // properties stays on the arrow's line, splitting before the properties too, rather than
        // moving below the arrow and splitting there; a variable that does not fit there moves
        // below, the parameters staying whole.
        Case{"tallArrowChainWithLeadingPropertiesSplitsOnTheArrowLine",
             "// @dart=3.10\n"
             "Future<AuthChangeEvent> _nextEvent(AuthClient client) => client.onAuthStateChang"
             "e.firstWhere((state) => state.event != initialSession).then((state) => state.eve"
             "nt);\n"
             "Stream<AssetId> _listIdsSafe(Glob glob, {required String package}) => _readerWri"
             "ter.assetFinder.find(glob, package: package).handleError((void _) {}, test: (e) "
             "=> e is FileSystemException);\n",
             "// @dart=3.10\nFuture<AuthChangeEvent> _nextEvent(AuthClient client) => client\n"
             "    .onAuthStateChange\n"
             "    .firstWhere((state) => state.event != initialSession)\n"
             "    .then((state) => state.event);\n"
             "Stream<AssetId> _listIdsSafe(Glob glob, {required String package}) =>\n"
             "    _readerWriter.assetFinder\n        .find(glob, package: package)\n"
             "        .handleError((void _) {}, test: (e) => e is FileSystemException);\n"},
        // From 3.8 the lines of a cascade's target in parentheses indent with its one section
        // when the section goes on its own line.
        Case{"tallParenthesizedCascadeTargetIndentsWithItsSection",
             "// @dart=3.10\nvoid f() {\n"
             "  final AnimationController controller = (transitionAnimationController ?? Botto"
             "mSheet.createAnimationController(this))..forward();\n"
             "  expect(material, (paints..rrect()..rrect())..circle(color: inactivePressedOver"
             "layColor, radius: splashRadius));\n}\n",
             "// @dart=3.10\nvoid f() {\n  final AnimationController controller =\n"
             "      (transitionAnimationController ??\n"
             "            BottomSheet.createAnimationController(this))\n        ..forward();\n"
             "  expect(\n    material,\n    (paints\n        ..rrect()\n        ..rrect())\n"
             "      ..circle(color: inactivePressedOverlayColor, radius: splashRadius),\n"
             "  );\n}\n"},
        // A doc comment before a call of a chain stays right below the call before it: it
        // documents no member, so no blank line comes before it.
        Case{"tallDocCommentBeforeChainCallKeepsNoBlankLine",
             "// @dart=3.10\nvoid f() {\n  final devices = all\n"
             "      .where((device) => device.kind == videoInput)\n"
             "      /// Not supported on Internet Explorer.\n"
             "      .where((device) => device.deviceId.isNotEmpty);\n}\n",
             "// @dart=3.10\nvoid f() {\n  final devices = all\n"
             "      .where((device) => device.kind == videoInput)\n"
             "      /// Not supported on Internet Explorer.\n"
             "      .where((device) => device.deviceId.isNotEmpty);\n}\n"},
        // In a conditional's branch, a block inside an operand (of an operator, `as`, a chain
        // of calls, a nested conditional) indents with the branch's lines.
        Case{"tallBlockInConditionalBranchOperandIndentsWithBranch",
             "// @dart=3.12\n"
             "void f() {\n"
             "  height = isPortrait\n"
             "      ? extension *\n"
             "            scale(\n"
             "              textScaler.scale(extensionHeight),\n"
             "              extensionHeight,\n"
             "              dampingRatio,\n"
             "            )\n"
             "      : 0.0;\n"
             "  tint = tintColor != null\n"
             "      ? visitor(\n"
             "              tint,\n"
             "              widget.surfaceTintColor,\n"
             "              (dynamic value) => ColorTween(begin: value),\n"
             "            )\n"
             "            as ColorTween?\n"
             "      : null;\n"
             "  final platforms = isPlugin\n"
             "      ? requested\n"
             "            .where(\n"
             "              (platform) => supportsPlatform(platform.pluginPlatform, package),\n"
             "            )\n"
             "            .toSet()\n"
             "      : requested.toSet();\n"
             "  child = kIsWeb\n"
             "      ? network(path)\n"
             "      : (mime == null\n"
             "            ? Image.file(\n"
             "                File(path),\n"
             "                errorBuilder: (context, error, stackTrace) => const Text('no'),\n"
             "              )\n"
             "            : video(index));\n"
             "}\n",
             "// @dart=3.12\n"
             "void f() {\n"
             "  height = isPortrait\n"
             "      ? extension *\n"
             "            scale(\n"
             "              textScaler.scale(extensionHeight),\n"
             "              extensionHeight,\n"
             "              dampingRatio,\n"
             "            )\n"
             "      : 0.0;\n"
             "  tint = tintColor != null\n"
             "      ? visitor(\n"
             "              tint,\n"
             "              widget.surfaceTintColor,\n"
             "              (dynamic value) => ColorTween(begin: value),\n"
             "            )\n"
             "            as ColorTween?\n"
             "      : null;\n"
             "  final platforms = isPlugin\n"
             "      ? requested\n"
             "            .where(\n"
             "              (platform) => supportsPlatform(platform.pluginPlatform, package),\n"
             "            )\n"
             "            .toSet()\n"
             "      : requested.toSet();\n"
             "  child = kIsWeb\n"
             "      ? network(path)\n"
             "      : (mime == null\n"
             "            ? Image.file(\n"
             "                File(path),\n"
             "                errorBuilder: (context, error, stackTrace) => const Text('no'),\n"
             "              )\n"
             "            : video(index));\n"
             "}\n"},
        // A call whose function literal argument cannot stay on the call's line splits every
        // argument; below `=` or `:` its `)` lines up with the value's line.
        Case{"tallSplitBlockArgumentListBelowOperatorClosesAtValueLine",
             "// @dart=3.10\n"
             "void f() {\n"
             "  var m = {\n"
             "    VerticalDragGestureRecognizer:\n"
             "        GestureRecognizerFactoryWithHandlers<VerticalDragGestureRecognizer>(\n"
             "          () => VerticalDragGestureRecognizer(debugOwner: this),\n"
             "          (VerticalDragGestureRecognizer instance) {\n"
             "            instance.onStart = onVerticalDragStart;\n"
             "          },\n"
             "        ),\n"
             "  };\n"
             "  g(\n"
             "    gesture:\n"
             "        GestureRecognizerFactoryWithHandlers<VerticalDragGestureRecognizer1>(\n"
             "          () => VerticalDragGestureRecognizer(debugOwner: this),\n"
             "          (VerticalDragGestureRecognizer instance) {\n"
             "            instance.onStart = onVerticalDragStart;\n"
             "          },\n"
             "        ),\n"
             "  );\n"
             "  final gesture =\n"
             "      GestureRecognizerFactoryWithHandlers<VerticalDragGestureRecognizer1234>(\n"
             "        () => VerticalDragGestureRecognizer(debugOwner: this),\n"
             "        (VerticalDragGestureRecognizer instance) {\n"
             "          instance.onStart = onVerticalDragStart;\n"
             "        },\n"
             "      );\n"
             "}\n",
             "// @dart=3.10\n"
             "void f() {\n"
             "  var m = {\n"
             "    VerticalDragGestureRecognizer:\n"
             "        GestureRecognizerFactoryWithHandlers<VerticalDragGestureRecognizer>(\n"
             "          () => VerticalDragGestureRecognizer(debugOwner: this),\n"
             "          (VerticalDragGestureRecognizer instance) {\n"
             "            instance.onStart = onVerticalDragStart;\n"
             "          },\n"
             "        ),\n"
             "  };\n"
             "  g(\n"
             "    gesture:\n"
             "        GestureRecognizerFactoryWithHandlers<VerticalDragGestureRecognizer1>(\n"
             "          () => VerticalDragGestureRecognizer(debugOwner: this),\n"
             "          (VerticalDragGestureRecognizer instance) {\n"
             "            instance.onStart = onVerticalDragStart;\n"
             "          },\n"
             "        ),\n"
             "  );\n"
             "  final gesture =\n"
             "      GestureRecognizerFactoryWithHandlers<VerticalDragGestureRecognizer1234>(\n"
             "        () => VerticalDragGestureRecognizer(debugOwner: this),\n"
             "        (VerticalDragGestureRecognizer instance) {\n"
             "          instance.onStart = onVerticalDragStart;\n"
             "        },\n"
             "      );\n"
             "}\n"},
        // A call of a callee in parentheses after `=>` splits at the arrow when the callee
        // splits: the callee is no block.
        Case{"tallArrowBodyCallOfParenthesizedCastSplitsAtArrow",
             "// @dart=3.10\nclass C {\n  static void trampoline(ffi.Pointer<objc.ObjCBlockImpl> b"
             "lock, ffi.Pointer<objc.ObjCObjectImpl> arg0) => (objc.getBlockClosure(block) as void"
             " Function(ffi.Pointer<objc.ObjCObjectImpl>))(arg0);\n"
             "}\n",
             "// @dart=3.10\nclass C {\n  static void trampoline(\n"
             "    ffi.Pointer<objc.ObjCBlockImpl> block,\n"
             "    ffi.Pointer<objc.ObjCObjectImpl> arg0,\n"
             "  ) =>\n      (objc.getBlockClosure(block)\n"
             "          as void Function(ffi.Pointer<objc.ObjCObjectImpl>))(arg0);\n"
             "}\n"},
        // An assignment as a conditional's branch: its value's blocks indent from the
        // branch's line.
        Case{"tallAssignmentBranchBlocksIndentFromTheBranch",
             "// @dart=3.10\nvoid f() {\n  useVariants ? sendStret(pointer, someLongSelectorName, "
             "argument) : pointer.ref = send(someLongSelectorName, argument, anotherArgument, more"
             ");\n}\n",
             "// @dart=3.10\nvoid f() {\n  useVariants\n"
             "      ? sendStret(pointer, someLongSelectorName, argument)\n"
             "      : pointer.ref = send(\n          someLongSelectorName,\n"
             "          argument,\n          anotherArgument,\n"
             "          more,\n        );\n}\n"},
        // A call whose last argument is a collection too long for any line keeps it beside its
        // `(` and moves below the `=`, after other arguments too, rather than splitting them all.
        Case{"tallLongCollectionAfterOtherArgumentsStaysBesideTheCallBelowOperator",
             "// @dart=3.12\n"
             "class Colors {\n"
             "  static const MaterialAccentColor pinkAccent =\n"
             "      MaterialAccentColor(_pinkAccentPrimaryValue, <int, Color>{\n"
             "        100: Color(0xFFFF80AB),\n"
             "        200: Color(_pinkAccentPrimaryValue),\n"
             "        400: Color(0xFFF50057),\n"
             "        700: Color(0xFFC51162),\n"
             "      });\n"
             "}\n",
             "// @dart=3.12\n"
             "class Colors {\n"
             "  static const MaterialAccentColor pinkAccent =\n"
             "      MaterialAccentColor(_pinkAccentPrimaryValue, <int, Color>{\n"
             "        100: Color(0xFFFF80AB),\n"
             "        200: Color(_pinkAccentPrimaryValue),\n"
             "        400: Color(0xFFF50057),\n"
             "        700: Color(0xFFC51162),\n"
             "      });\n"
             "}\n"},
        // Initializers after a line comment keep the column of those before it, however long a
        // string among them, and one after a comment behind the `:` starts below the comment.
        Case{"tallInitializerLinesAfterLineCommentKeepTheirColumn",
             "// @dart=3.12\n"
             "class A {\n"
             "  A({super.key, required this.data})\n"
             "    : // See `get child` override below.\n"
             "      super(child: const _NullWidget());\n"
             "\n"
             "  A.c({\n"
             "    super.key,\n"
             "    required this.data,\n"
             "    required this.childrenOfTheWidgetTreeBelow,\n"
             "  }) : assert(!obscureText || maxLines == 1, 'Obscured fields are one line.'),\n"
             "       // Assert the following instead of setting it directly.\n"
             "       assert(\n"
             "         !identical(textInputAction, TextInputAction.newline) || maxLines == 1,\n"
             "         'Use keyboardType TextInputType.multiline when using "
             "TextInputAction.newline.',\n"
             "       ),\n"
             "       enable = enable ?? (!readOnly || !obscureText);\n"
             "}\n",
             "// @dart=3.12\n"
             "class A {\n"
             "  A({super.key, required this.data})\n"
             "    : // See `get child` override below.\n"
             "      super(child: const _NullWidget());\n"
             "\n"
             "  A.c({\n"
             "    super.key,\n"
             "    required this.data,\n"
             "    required this.childrenOfTheWidgetTreeBelow,\n"
             "  }) : assert(!obscureText || maxLines == 1, 'Obscured fields are one line.'),\n"
             "       // Assert the following instead of setting it directly.\n"
             "       assert(\n"
             "         !identical(textInputAction, TextInputAction.newline) || maxLines == 1,\n"
             "         'Use keyboardType TextInputType.multiline when using "
             "TextInputAction.newline.',\n"
             "       ),\n"
             "       enable = enable ?? (!readOnly || !obscureText);\n"
             "}\n"},
        // A chain on a variable with leading properties whose result is called splits on
        // the arrow's line like one that is not called; the parameters rather split than
        // the return type.
        Case{"tallArrowBodyCalledChainOnVariableKeepsArrowLine",
             "// @dart=3.10\nclass C {\n  static void trampoline(ffi.Pointer<objc.ObjCBlockImpl> b"
             "lock) => block.ref.target.cast<ffi.NativeFunction<ffi.Void Function()>>().asFunction"
             "<void Function()>()();\n  static ffi.Pointer<objc.ObjCObjectImpl> trampoline2(ffi.Po"
             "inter<objc.ObjCBlockImpl> block) => block.ref.target.cast<ffi.NativeFunction<ffi.Poi"
             "nter<objc.ObjCObjectImpl> Function()>>().asFunction<ffi.Pointer<objc.ObjCObjectImpl>"
             " Function()>()();\n}\n",
             "// @dart=3.10\nclass C {\n  static void trampoline(ffi.Pointer<objc.ObjCBlockImpl> b"
             "lock) => block\n      .ref\n      .target\n"
             "      .cast<ffi.NativeFunction<ffi.Void Function()>>()\n"
             "      .asFunction<void Function()>()();\n"
             "  static ffi.Pointer<objc.ObjCObjectImpl> trampoline2(\n"
             "    ffi.Pointer<objc.ObjCBlockImpl> block,\n"
             "  ) => block.ref.target\n      .cast<ffi.NativeFunction<ffi.Pointer<objc.ObjCObjectI"
             "mpl> Function()>>()\n      .asFunction<ffi.Pointer<objc.ObjCObjectImpl> Function()>("
             ")();\n}\n"},
        // The arguments of such a called chain split only below the arrow: on the arrow's
        // line the type arguments before them split instead.
        Case{"tallArrowBodyCalledChainArgumentsSplitOnlyBelowArrow",
             "// @dart=3.10\nclass C {\n  static int trampoline(ffi.Pointer<objc.ObjCBlockImpl> bl"
             "ock, ffi.Pointer<ffi.Void> arg0, int arg1, int arg2, int arg3, int arg4) => block.re"
             "f.target.cast<ffi.NativeFunction<ffi.Int32 Function(ffi.Pointer<ffi.Void> arg0, ffi."
             "Int32 arg1, ffi.Int32 arg2, ffi.Int32 arg3, ffi.Int32 arg4)>>().asFunction<int Funct"
             "ion(ffi.Pointer<ffi.Void>, int, int, int, int)>()(arg0, arg1, arg2, arg3, arg4);\n"
             "  static int trampoline(ffi.Pointer<objc.ObjCBlockImpl> block, ffi.Pointer<ffi.Void>"
             " arg0, SomeStruct arg1) => block.ref.target.cast<ffi.NativeFunction<ffi.Int32 Functi"
             "on(ffi.Pointer<ffi.Void> arg0, SomeStruct arg1)>>().asFunction<int Function(ffi.Poin"
             "ter<ffi.Void>, SomeStruct)>()(arg0, arg1);\n"
             "}\n",
             "// @dart=3.10\nclass C {\n  static int trampoline(\n"
             "    ffi.Pointer<objc.ObjCBlockImpl> block,\n"
             "    ffi.Pointer<ffi.Void> arg0,\n    int arg1,\n"
             "    int arg2,\n    int arg3,\n    int arg4,\n"
             "  ) => block.ref.target\n      .cast<\n        ffi.NativeFunction<\n"
             "          ffi.Int32 Function(\n            ffi.Pointer<ffi.Void> arg0,\n"
             "            ffi.Int32 arg1,\n            ffi.Int32 arg2,\n"
             "            ffi.Int32 arg3,\n            ffi.Int32 arg4,\n"
             "          )\n        >\n      >()\n      .asFunction<\n"
             "        int Function(ffi.Pointer<ffi.Void>, int, int, int, int)\n"
             "      >()(arg0, arg1, arg2, arg3, arg4);\n"
             "  static int trampoline(\n    ffi.Pointer<objc.ObjCBlockImpl> block,\n"
             "    ffi.Pointer<ffi.Void> arg0,\n    SomeStruct arg1,\n"
             "  ) =>\n      block.ref.target\n          .cast<\n"
             "            ffi.NativeFunction<\n              ffi.Int32 Function(ffi.Pointer<ffi.Vo"
             "id> arg0, SomeStruct arg1)\n            >\n"
             "          >()\n          .asFunction<int Function(ffi.Pointer<ffi.Void>, SomeStruct)"
             ">()(\n        arg0,\n        arg1,\n      );\n"
             "}\n"},
        // A for-in loop's collection followed by a property splits like a block on the
        // loop variable's line (from 3.8).
        Case{"tallForInCollectionWithPropertySplitsLikeBlock",
             "// @dart=3.8\nvoid f() {\n  for (var item in {'git@github.com:google/grinder.dart.gi"
             "t': 'ssh://git@github.com/google/grinder.dart.git', './foo:bar': 'foo%3Abar'}.entrie"
             "s) {\n    print(item);\n  }\n}\n",
             "// @dart=3.8\nvoid f() {\n  for (var item in {\n"
             "    'git@github.com:google/grinder.dart.git':\n"
             "        'ssh://git@github.com/google/grinder.dart.git',\n"
             "    './foo:bar': 'foo%3Abar',\n  }.entries) {\n"
             "    print(item);\n  }\n}\n"},
        // The operands of a binary value below `=` line up with its first one; so do the lines of a
        // conditional nested in a branch of one of them, by as much.
        Case{"tallNestedConditionalInOperandBranchLinesUpBelowOperator",
             "// @dart=3.12\n"
             "void f() {\n"
             "  final EdgeInsetsGeometry padding =\n"
             "      contentPadding ??\n"
             "      (useMaterial3\n"
             "          ? isDense\n"
             "                ? const EdgeInsetsDirectional.fromSTEB(12.0, 4.0, 12.0, 4.0)\n"
             "                : const EdgeInsetsDirectional.fromSTEB(12.0, 8.0, 12.0, 8.0)\n"
             "          : const EdgeInsetsDirectional.fromSTEB(12.0, 12.0, 12.0, 12.0));\n"
             "}\n",
             "// @dart=3.12\n"
             "void f() {\n"
             "  final EdgeInsetsGeometry padding =\n"
             "      contentPadding ??\n"
             "      (useMaterial3\n"
             "          ? isDense\n"
             "                ? const EdgeInsetsDirectional.fromSTEB(12.0, 4.0, 12.0, 4.0)\n"
             "                : const EdgeInsetsDirectional.fromSTEB(12.0, 8.0, 12.0, 8.0)\n"
             "          : const EdgeInsetsDirectional.fromSTEB(12.0, 12.0, 12.0, 12.0));\n"
             "}\n"},
        // The last call of a split chain, whose arguments split around a function literal, closes
        // its parentheses at its own line's column.
        Case{"tallSplitChainBlockCallClosesAtItsLine",
             "// @dart=3.12\n"
             "void f() {\n"
             "  expect(\n"
             "    page,\n"
             "    isA<IterablePage>()\n"
             "        .having(\n"
             "          (IterablePage page) => page.intIterableField,\n"
             "          'intIterableField',\n"
             "          const <int>[0],\n"
             "        )\n"
             "        .having(\n"
             "          (IterablePage page) => page.enumSetField,\n"
             "          'enumSetField',\n"
             "          const <SportDetails>{SportDetails.hockey},\n"
             "        ),\n"
             "  );\n"
             "}\n",
             "// @dart=3.12\n"
             "void f() {\n"
             "  expect(\n"
             "    page,\n"
             "    isA<IterablePage>()\n"
             "        .having(\n"
             "          (IterablePage page) => page.intIterableField,\n"
             "          'intIterableField',\n"
             "          const <int>[0],\n"
             "        )\n"
             "        .having(\n"
             "          (IterablePage page) => page.enumSetField,\n"
             "          'enumSetField',\n"
             "          const <SportDetails>{SportDetails.hockey},\n"
             "        ),\n"
             "  );\n"
             "}\n"},
        // Up to 3.12 a parameter of a function type whose parameters split, before a default
        // value, indents whole and splits after its `=`; from 3.13 it splits like a block.
        Case{"tallFunctionTypeParameterDefaultValueIndentsUpTo312",
             "// @dart=3.12\n"
             "void writeFlutterMethod({\n"
             "  String Function(\n"
             "        String methodName,\n"
             "        Iterable<Parameter> parameters,\n"
             "        Iterable<String> safeArgumentNames,\n"
             "      )\n"
             "      onCreateApiCall =\n"
             "      _createFlutterApiMethodCall,\n"
             "}) {}\n",
             "// @dart=3.12\n"
             "void writeFlutterMethod({\n"
             "  String Function(\n"
             "        String methodName,\n"
             "        Iterable<Parameter> parameters,\n"
             "        Iterable<String> safeArgumentNames,\n"
             "      )\n"
             "      onCreateApiCall =\n"
             "      _createFlutterApiMethodCall,\n"
             "}) {}\n"},
        Case{"tallFunctionTypeParameterDefaultValueSplitsLikeBlockFrom313",
             "// @dart=3.13\n"
             "void writeFlutterMethod({\n"
             "  String Function(\n"
             "    String methodName,\n"
             "    Iterable<Parameter> parameters,\n"
             "    Iterable<String> safeArgumentNames,\n"
             "  )\n"
             "  onCreateApiCall = _createFlutterApiMethodCall,\n"
             "}) {}\n",
             "// @dart=3.13\n"
             "void writeFlutterMethod({\n"
             "  String Function(\n"
             "    String methodName,\n"
             "    Iterable<Parameter> parameters,\n"
             "    Iterable<String> safeArgumentNames,\n"
             "  )\n"
             "  onCreateApiCall = _createFlutterApiMethodCall,\n"
             "}) {}\n"},
        // From 3.8 a cascade whose one section goes on its own line (a call on a cascaded call,
        // taking a function literal) moves below `=` when its target splits, the target's lines
        // indenting with the section.
        Case{"tallCascadeSectionOnOwnLineMovesSplitTargetBelowOperator",
             "// @dart=3.10\n"
             "void f() {\n"
             "  _controller =\n"
             "      VideoPlayerController.networkUrl(\n"
             "          Uri.parse(videoAddress),\n"
             "          videoPlayerOptions: VideoPlayerOptions(mixWithOthers: true),\n"
             "        )\n"
             "        ..initialize().then((_) {\n"
             "          setState(() {});\n"
             "        });\n"
             "}\n",
             "// @dart=3.10\n"
             "void f() {\n"
             "  _controller =\n"
             "      VideoPlayerController.networkUrl(\n"
             "          Uri.parse(videoAddress),\n"
             "          videoPlayerOptions: VideoPlayerOptions(mixWithOthers: true),\n"
             "        )\n"
             "        ..initialize().then((_) {\n"
             "          setState(() {});\n"
             "        });\n"
             "}\n"},
        // From 3.8 a chain on adjacent strings is no block: the strings always split, so the chain
        // moves below `=`.
        Case{"tallChainOnAdjacentStringsMovesBelowOperator",
             "// @dart=3.10\n"
             "void f() {\n"
             "  final List<String> commonInvalidChars =\n"
             "      r'`~!@#$%^&*()-=+[]{}\\|\"'\n"
             "              ':;/?<>,. '\n"
             "          .split('');\n"
             "}\n"
             "\n"
             "final String _legacySyntax =\n"
             "    '' // string alignment\n"
             "            r'(?<commaRed>%DIGIT%)\\s*,\\s*'\n"
             "            r'(?<commaGreen>%DIGIT%)\\s*,\\s*'\n"
             "        .replaceAll('%DIGIT%', _cssDigit);\n",
             "// @dart=3.10\n"
             "void f() {\n"
             "  final List<String> commonInvalidChars =\n"
             "      r'`~!@#$%^&*()-=+[]{}\\|\"'\n"
             "              ':;/?<>,. '\n"
             "          .split('');\n"
             "}\n"
             "\n"
             "final String _legacySyntax =\n"
             "    '' // string alignment\n"
             "            r'(?<commaRed>%DIGIT%)\\s*,\\s*'\n"
             "            r'(?<commaGreen>%DIGIT%)\\s*,\\s*'\n"
             "        .replaceAll('%DIGIT%', _cssDigit);\n"},
        // From 3.8 a negated call after `=>` splits inside like the call, on the arrow's line.
        Case{"tallNegatedCallAfterArrowSplitsLikeTheCall",
             "// @dart=3.9\n"
             "void f() {\n"
             "  currentPresences = currentPresences\n"
             "      .where(\n"
             "        (presence) => !presenceReferencesToRemove.contains(\n"
             "          presence.presenceReference.someVeryLongPropertyNameThatIsLong,\n"
             "        ),\n"
             "      )\n"
             "      .toList();\n"
             "}\n",
             "// @dart=3.9\n"
             "void f() {\n"
             "  currentPresences = currentPresences\n"
             "      .where(\n"
             "        (presence) => !presenceReferencesToRemove.contains(\n"
             "          presence.presenceReference.someVeryLongPropertyNameThatIsLong,\n"
             "        ),\n"
             "      )\n"
             "      .toList();\n"
             "}\n"},
        // From 3.8 a cascade of one section on a chain of several selectors is no block after `=`:
        // the chain stays whole below the `=`, and a split in it splits before the section.
        Case{"tallCascadeOnChainTargetAfterOperatorKeepsChainWhole",
             "// @dart=3.10\n"
             "void f() {\n"
             "  final File pendingChangelog =\n"
             "      package.directory.childDirectory('pending').childFile(name)\n"
             "        ..createSync(recursive: true);\n"
             "}\n",
             "// @dart=3.10\n"
             "void f() {\n"
             "  final File pendingChangelog =\n"
             "      package.directory.childDirectory('pending').childFile(name)\n"
             "        ..createSync(recursive: true);\n"
             "}\n"},
        // The lines of a chain that is the target of a cascade of several sections indent as the
        // chain's own, not with the sections.
        Case{"tallCascadeOnSplitChainTargetIndentsAsChain",
             "// @dart=3.10\n"
             "void f() {\n"
             "  package\n"
             "      .platformDirectory(FlutterPlatform.android)\n"
             "      .childDirectory('app')\n"
             "      .childFile('build.gradle')\n"
             "    ..createSync(recursive: true)\n"
             "    ..writeAsStringSync(contents);\n"
             "}\n",
             "// @dart=3.10\n"
             "void f() {\n"
             "  package\n"
             "      .platformDirectory(FlutterPlatform.android)\n"
             "      .childDirectory('app')\n"
             "      .childFile('build.gradle')\n"
             "    ..createSync(recursive: true)\n"
             "    ..writeAsStringSync(contents);\n"
             "}\n"},
        // A call inside an index target rather splits than the line at `=` when the value is a
        // collection too long for any line.
        Case{"tallIndexTargetSplitsBeforeLongCollectionValue",
             "// @dart=3.10\n"
             "void f() {\n"
             "  processRunner.mockProcessesForExecutable[getFlutterCommand(\n"
             "    mockPlatform,\n"
             "  )] = <FakeProcessInfo>[\n"
             "    FakeProcessInfo(MockProcess(), <String>['precache']),\n"
             "    FakeProcessInfo(MockProcess(exitCode: 1), <String>['build', 'ios']),\n"
             "  ];\n"
             "}\n",
             "// @dart=3.10\n"
             "void f() {\n"
             "  processRunner.mockProcessesForExecutable[getFlutterCommand(\n"
             "    mockPlatform,\n"
             "  )] = <FakeProcessInfo>[\n"
             "    FakeProcessInfo(MockProcess(), <String>['precache']),\n"
             "    FakeProcessInfo(MockProcess(exitCode: 1), <String>['build', 'ios']),\n"
             "  ];\n"
             "}\n"},
        // From 3.8 the operands of a binary value after `:` that starts with a line comment line
        // up too, those after later comments as well.
        Case{"tallBinaryValueAfterLeadingCommentOperandsLineUp",
             "// @dart=3.10\n"
             "void f() {\n"
             "  testWidgets(\n"
             "    'plays',\n"
             "    (WidgetTester tester) async {},\n"
             "    skip:\n"
             "        // Fails on the web, see the issue.\n"
             "        kIsWeb ||\n"
             "        // Hangs on Android, see the other issue.\n"
             "        defaultTargetPlatform == TargetPlatform.android,\n"
             "  );\n"
             "}\n",
             "// @dart=3.10\n"
             "void f() {\n"
             "  testWidgets(\n"
             "    'plays',\n"
             "    (WidgetTester tester) async {},\n"
             "    skip:\n"
             "        // Fails on the web, see the issue.\n"
             "        kIsWeb ||\n"
             "        // Hangs on Android, see the other issue.\n"
             "        defaultTargetPlatform == TargetPlatform.android,\n"
             "  );\n"
             "}\n"},
        // The newest declaration forms: a primary constructor's enum values split and lose the
        // `;` that no members follow; the `this` body and `;` bodies keep their places.
        Case{"tallPrimaryConstructorForms",
             "// @dart=3.13\nenum const Level(final int v) { low(1), high(2); }\n"
             "class  Point(var int x) { this : assert(x>0); new  origin() : this(0); }\n"
             "mixin  M ;",
             "// @dart=3.13\nenum const Level(final int v) {\n  low(1),\n  high(2),\n}\n\n"
             "class Point(var int x) {\n  this : assert(x > 0);\n"
             "  new origin() : this(0);\n}\n\nmixin M;\n"}),
    [](const testing::TestParamInfo<Case> &p) { return std::string(p.param.name); });

TEST(FormatDart, FormattedOutputIsAFixedPoint)
{
    const QString input = u"import 'a.dart';\nclass  Foo extends Bar{\n@override Widget "
                          u"build(BuildContext context){return Container(width:100,height:"
                          u"200,child:Text('hello world, this is a long text'),);}}\n"_s;
    const auto once = formatDartSource(input);
    ASSERT_TRUE(once.has_value());
    const auto twice = formatDartSource(*once);
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(*twice, *once);
}

TEST(FormatDart, StatementsAndWidthsAndIndent)
{
    FormatOptions options;
    options.statement = true;
    options.pageWidth = 20;
    EXPECT_EQ(formatDartSource(u"callIt(first, second, third);"_s, options),
              u"callIt(first,\n    second, third);"_s);
    options.indent = 4;
    options.pageWidth = 80;
    EXPECT_EQ(formatDartSource(u"if(a){b();}"_s, options), u"    if (a) {\n      b();\n    }"_s);
    // Two statements are not one statement.
    EXPECT_FALSE(formatDartSource(u"a(); b();"_s, options).has_value());
}

TEST(FormatDart, LayoutThatWouldHideCodeBehindALineCommentIsRefused)
{
    // Laying this record type out on one line would put `String label) x;` inside the comment;
    // the formatter must give nothing rather than change what the code says.
    FormatOptions options;
    options.statement = true;
    const auto result = formatDartSource(u"(int value, // comment\nString label) x;"_s, options);
    if (result) {
        EXPECT_TRUE(result->contains(u"// comment\n"_s)) << result->toStdString();
    }
}

TEST(FormatDart, LanguageVersionPicksTheStyle)
{
    // The short style keeps a list split by its trailing comma; the tall style owns the comma:
    // it drops it when the list fits and adds one when the list splits.
    const QString shortInput = u"var a = f(b, c,);\n"_s;
    const QString longInput = u"var a = someFunction(argumentNumberOne, argumentNumberTwo, "
                              u"argumentNumberThree, four);\n"_s;
    struct VersionCase
    {
        int major;
        int minor;
        QString input;
        QString expected;
    };
    const VersionCase cases[] = {
        {2, 19, shortInput, u"var a = f(\n  b,\n  c,\n);\n"_s},
        {3, 6, shortInput, u"var a = f(\n  b,\n  c,\n);\n"_s},
        {3, 7, shortInput, u"var a = f(b, c);\n"_s},
        {3, 13, shortInput, u"var a = f(b, c);\n"_s},
        {3, 6, longInput,
         u"var a = someFunction(\n    argumentNumberOne, argumentNumberTwo, argumentNumberThree, "
         u"four);\n"_s},
        {3, 7, longInput,
         u"var a = someFunction(\n  argumentNumberOne,\n  argumentNumberTwo,\n"
         u"  argumentNumberThree,\n  four,\n);\n"_s},
    };
    for (const VersionCase &c : cases) {
        FormatOptions options;
        options.languageMajor = c.major;
        options.languageMinor = c.minor;
        EXPECT_EQ(formatDartSource(c.input, options), c.expected)
            << c.major << '.' << c.minor << ": " << c.input.toStdString();
    }
}

TEST(FormatDart, TallFunctionLiteralAfterAssignmentSplitsOnlyForItsParameters)
{
    // From 3.8 a block-bodied function literal after `=` or a named argument's `:` moves to
    // the next line when its parameters would split; without parameters it stays a block.
    struct Case
    {
        int minor;
        QString input;
        QString expected;
    };
    const Case cases[] = {
        {8, u"var handler = () { body(); };\n"_s, u"var handler = () {\n  body();\n};\n"_s},
        {13, u"var handler = () { body(); };\n"_s, u"var handler = () {\n  body();\n};\n"_s},
        {8,
         u"var handler = (parameterNumberOne, parameterNumberTwo, parameterNumberThree, four) "
         u"{ body(); };\n"_s,
         u"var handler =\n"
         u"    (parameterNumberOne, parameterNumberTwo, parameterNumberThree, four) {\n"
         u"      body();\n"
         u"    };\n"_s},
        {8,
         u"var w = f(onTapOfTheButton: () { someLongFunctionName(argumentNumberOne, two); });\n"_s,
         u"var w = f(\n"
         u"  onTapOfTheButton: () {\n"
         u"    someLongFunctionName(argumentNumberOne, two);\n"
         u"  },\n"
         u");\n"_s},
    };
    for (const Case &c : cases) {
        FormatOptions options;
        options.languageMajor = 3;
        options.languageMinor = c.minor;
        EXPECT_EQ(formatDartSource(c.input, options), c.expected)
            << "3." << c.minor << ": " << c.input.toStdString();
    }
}

TEST(FormatDart, ExplicitLineEndingWins)
{
    FormatOptions options;
    options.lineEnding = u"\r\n"_s;
    EXPECT_EQ(formatDartSource(u"var a = 1;\nvar b = 2;\n"_s, options),
              u"var a = 1;\r\nvar b = 2;\r\n"_s);
}

TEST(FormatDart, SelectionFollowsTheCode)
{
    FormatOptions options;
    options.statement = true;
    const QString input = u"a+first;"_s;
    options.selectionStart = int(input.indexOf(u"first"_s));
    options.selectionLength = 5;
    const auto result = formatDart(input, options);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, u"a + first;"_s);
    EXPECT_EQ(result->selectionStart, 4);
    EXPECT_EQ(result->selectionLength, 5);
}

// A unit's top-level declarations are laid out and written one after another as the walk
// passes them, each run freed once written: the text between them (blank lines, comments
// trailing a declaration or before the next), a selection and a region left unformatted that
// cross them come out as in one layout of the whole unit. `‹` and `›` mark the selection in the
// input and where it must land in the output.
TEST(FormatDart, DeclarationsWrittenOneAfterAnotherKeepWhatCrossesThem)
{
    struct UnitCase
    {
        const char *what;
        int minor;
        QString input;
        QString expected;
    };
    const UnitCase cases[] = {
        {"comments and blank lines between declarations", 6,
         u"class A{int a=1;} // after A\n/* before B */ class B{}\n\n\n\nint x=1;\nint y=2;\n\n"
         u"/// Doc of f.\nvoid f(){g( 1,2);} void h() {}"_s,
         u"class A {\n  int a = 1;\n} // after A\n\n/* before B */ class B {}\n\nint x = 1;\n"
         u"int y = 2;\n\n/// Doc of f.\nvoid f() {\n  g(1, 2);\n}\n\nvoid h() {}\n"_s},
        {"a selection in the third declaration", 6,
         u"class A{}\nclass B{int b=2;}\nvoid f(){return g(‹one,two›);}\n"_s,
         u"class A {}\n\nclass B {\n  int b = 2;\n}\n\nvoid f() {\n  return g(‹one, two›);\n}\n"_s},
        {"a selection from the first declaration to the last", 6,
         u"class A{int ‹a=1;}\nclass B{}\nvar c=[1,2]›;\n"_s,
         u"class A {\n  int ‹a = 1;\n}\n\nclass B {}\n\nvar c = [1, 2]›;\n"_s},
        {"formatting off from the first declaration to the third", 8,
         u"class A{int a=1;\n// dart format off\nint   b =  2;}\nclass   B {  }\n"
         u"void f( ){ // dart format on\nreturn;}\nvar   z=3;\n"_s,
         u"class A {\n  int a = 1;\n  // dart format off\nint   b =  2;}\nclass   B {  }\n"
         u"void f( ){ // dart format on\n  return;\n}\n\nvar z = 3;\n"_s},
        {"a long line in a later declaration split in the tall style", 8,
         u"class A{}\nvoid f(){someFunction(argumentNumberOne, argumentNumberTwo, "
         u"argumentNumberThree, fourth);}\nclass B{}\n"_s,
         u"class A {}\n\nvoid f() {\n  someFunction(\n    argumentNumberOne,\n"
         u"    argumentNumberTwo,\n    argumentNumberThree,\n    fourth,\n  );\n}\n\n"
         u"class B {}\n"_s},
    };
    // The text without the marks, and the marked offsets once each "\n" is `ending`.
    const auto unmarked = [](QString text, const QString &ending, int &start, int &length) {
        int begin = int(text.indexOf(u'‹'));
        text.remove(u'‹');
        int end = int(text.indexOf(u'›'));
        text.remove(u'›');
        const auto moved = [&](int offset) {
            return offset +
                   int(QStringView(text).left(offset).count(u'\n')) * int(ending.size() - 1);
        };
        start = begin < 0 ? -1 : moved(begin);
        length = begin < 0 ? -1 : moved(end) - start;
        return text.replace(u"\n"_s, ending);
    };
    for (const UnitCase &c : cases) {
        for (const QString ending : {u"\n"_s, u"\r\n"_s}) {
            SCOPED_TRACE(std::string(c.what) + (ending.size() > 1 ? ", CRLF" : ""));
            int inputStart = -1;
            int inputLength = -1;
            int expectedStart = -1;
            int expectedLength = -1;
            const QString input = unmarked(c.input, ending, inputStart, inputLength);
            const QString expected = unmarked(c.expected, ending, expectedStart, expectedLength);
            FormatOptions options;
            options.languageMinor = c.minor;
            options.selectionStart = inputStart;
            options.selectionLength = inputLength;
            const auto result = formatDart(input, options);
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(result->text.toStdString(), expected.toStdString());
            EXPECT_EQ(result->selectionStart, expectedStart);
            EXPECT_EQ(result->selectionLength, expectedLength);
        }
    }
}

} // namespace

// The walk reaches a clause of a switch case only through its statement, which writes the
// clause's parts itself. Handed such a node directly, the formatter has no rule for it and must
// say so rather than drop its text.
TEST(FormatDart, NodeKindWithoutRuleIsReported)
{
    using namespace pavlune::dart;
    struct FindKind final : RecursiveAstVisitor
    {
        NodeKind kind;
        const Node *found = nullptr;
        explicit FindKind(NodeKind k) : kind(k) {}
        void visitNode(const Node &node) override
        {
            if (!found && node.kind() == kind) {
                found = &node;
            }
            RecursiveAstVisitor::visitNode(node);
        }
    };
    const auto tree =
        parseCompilationUnit(u"void f(x) {\n  switch (x) {\n    case 1:\n      break;\n  }\n}\n"_s);
    ASSERT_TRUE(tree && !tree->hasErrors());
    FindKind find(NodeKind::SwitchPatternCase);
    tree->unit()->accept(find);
    ASSERT_TRUE(find.found);

    try {
        fmt::formatShortStyle(*tree, *find.found, {});
        ADD_FAILURE() << "a node kind without a rule was formatted";
    } catch (const fmt::MissingFormatRule &e) {
        EXPECT_STREQ(e.what(), "no formatting rule for SwitchPatternCase");
    }
    // The same tree from its root has a rule at every node it reaches.
    EXPECT_NO_THROW(fmt::formatShortStyle(*tree, *tree->unit(), {}));
}

// The formatter's own check lets layout change and nothing else: a lost semicolon or brace is
// caught even though punctuation may move.
TEST(FormatDart, OwnCheckAllowsLayoutOnly)
{
    const struct
    {
        const char *what;
        QString before;
        QString after;
        bool kept;
        /// Offsets in `before` of the tokens the engine says it left out.
        std::vector<int> dropped = {};
    } cases[] = {
        {"whitespace", u"f( 1 );\n"_s, u"f(1);\n"_s, true},
        {"a trailing comma", u"f(1,);\n"_s, u"f(1);\n"_s, true},
        {"an enum's comma before its `;`", u"enum E { a,; }\n"_s, u"enum E { a; }\n"_s, true},
        {"a comma turned into a `;`", u"enum E { a, b; }\n"_s, u"enum E { a; b; }\n"_s, false},
        {"an enum's `;` after its trailing comma",
         u"enum E() { a,; }\n"_s,
         u"enum E() {\n  a,\n}\n"_s,
         true,
         {13}},
        {"a statement's `;` before a brace", u"void f() { a; }\n"_s, u"void f() { a }\n"_s, false},
        {"an enum's `;` after its last value",
         u"enum E { a, b; }\n"_s,
         u"enum E { a, b }\n"_s,
         true,
         {13}},
        {"a member's `;` before a brace", u"class A { int x; }\n"_s, u"class A { int x }\n"_s,
         false},
        {"tokens joined", u"var a = <int>[ ];\n"_s, u"var a = <int>[];\n"_s, true},
        {"blank line after the quotes of a multi-line string", u"var s = '''  \nx''';\n"_s,
         u"var s = '''\nx''';\n"_s, true},
        {"a lost semicolon", u"a();\nb();\n"_s, u"a()\nb();\n"_s, false},
        {"a lost brace pair", u"void f() {\n  if (a) {}\n}\n"_s, u"void f() {\n  if (a) \n}\n"_s,
         false},
        {"a changed string", u"var s = 'a  b';\n"_s, u"var s = 'a b';\n"_s, false},
        {"code moved into a comment", u"a(); // x\nb();\n"_s, u"a(); // x b();\n"_s, false},
        {"an enum's `;` left out", u"enum E { a; }\n"_s, u"enum E { a }\n"_s, true, {10}},
        {"a `;` left out unannounced", u"enum E { a; }\n"_s, u"enum E { a }\n"_s, false},
        {"another `;` than the announced one",
         u"void f() { a; b; }\n"_s,
         u"void f() { a; b }\n"_s,
         false,
         {12}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatKeptTheCode(c.before, c.after, c.dropped), c.kept) << c.what;
    }
}

// Over real code, the cheap check answers exactly as formatting and comparing, in both line
// endings.
TEST(FormatDartCorpus, IsFormattedAnswersAsFormattingWould)
{
    PAVLUNE_CORPUS_ROOT_OR_SKIP(root);
    pavlune::corpus::Tally tally("Dart files");
    for (const QString &path : pavlune::corpus::files(root, {u"*.dart"_s})) {
        const QString text = pavlune::testing::fileText(path);
        QString crlf = text;
        crlf.replace(u"\n"_s, u"\r\n"_s);
        FormatOptions withCrlf;
        withCrlf.lineEnding = u"\r\n"_s;
        for (const auto &[input, options] :
             {std::pair{text, FormatOptions{}}, std::pair{crlf, withCrlf}}) {
            const auto formatted = formatDartSource(input, options);
            EXPECT_EQ(pavlune::dart::isFormattedDart(input, options),
                      formatted && *formatted == input)
                << path.toStdString();
        }
        tally.checked();
    }
    PAVLUNE_CORPUS_FINISH(tally);
}
