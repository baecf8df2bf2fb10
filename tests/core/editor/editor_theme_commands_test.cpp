/*
 * Tests the editor's theme commands. They add, change and remove named colours, either in an
 * AppColors class in lib/theme/app_colors.dart or, when the project holds a FlutterFlow theme file
 * that parses, in every mode of that theme. They also count a colour's usages and find and rewrite
 * the seed colour of the app's MaterialApp theme. The fixture writes a temporary project, installs
 * it into an EditorController that runs on a manual timer source, and collects every reported
 * message. Tests inspect buffers and the undo list. How far the manual timers are advanced between
 * edits decides whether consecutive edits merge into one undo step.
 */
#include "core/console/console_model.h"
#include "core/editor/deleted_marker.h"
#include "core/editor/editor_controller.h"
#include "core/editor/theme_commands.h"
#include "core/editor/view_commands.h"
#include "platform/manual_timer_source.h"
#include "support/files.h"
#include "support/qt_print.h"
#include "support/refusal_of.h"
#include "temporary_project.h"

#include <gtest/gtest.h>

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

using std::chrono::milliseconds;

// Colours of a FlutterFlow theme are listed and returned as expressions under this prefix, e.g.
// ffPrefix + "primary".
const QString ffPrefix = u"FlutterFlowTheme.of(context)."_s;

// The text of a new lib/theme/app_colors.dart with `fields` as its members.
QString appColorsText(const QString &fields)
{
    // Must match, byte for byte, the template the command writes for a new file, because tests
    // compare whole buffers against it.
    return u"import 'package:flutter/material.dart';\n\n"
           u"/// Cores personalizadas do projeto (editadas pelo Pavlune).\n"
           u"class AppColors {\n  AppColors._();\n"_s +
           fields + u"}\n"_s;
}

// A lib/main.dart whose app's theme is `theme`.
QString mainWithTheme(const QString &theme)
{
    // section(u'\n', 2) keeps widgetSource's text from its third line on. Its first two lines are
    // replaced by this import and main header.
    return u"import 'package:flutter/material.dart';\n\nvoid main() => runApp(const App());\n\n"_s +
           widgetSource(u"App"_s, u"MaterialApp(theme: "_s + theme + u", home: Home())"_s)
               .section(u'\n', 2);
}

// Fixture holding one temporary project, a controller driven by manual timers, and the list of
// messages the controller reported.
class ThemeCommandsTest : public ::testing::Test
{
protected:
    // Installs a project with a page, `main` as lib/main.dart and `files` (relative path →
    // text).
    void open(const QList<std::pair<QString, QString>> &files,
              const QString &main = mainWithTheme(u"ThemeData()"_s))
    {
        // main.dart and home.dart are written before `files`, so an entry in `files` with the same
        // path overwrites them.
        project.write(u"lib/main.dart"_s, main);
        project.write(u"lib/home.dart"_s, pageSource(u"Home"_s, u"Text('a')"_s));
        for (const auto &[relative, text] : files) {
            project.write(relative, text);
        }
        // The project is loaded and installed only after every file is on disk.
        controller.installProject(project.load());
    }

    void openFlutterFlow()
    {
        // Reads the theme file from a fixture, making the project a FlutterFlow one.
        open({{u"lib/flutter_flow/flutter_flow_theme.dart"_s,
               fixtureText(u"theme/flutter_flow_theme.dart")}});
    }

    const EditorState &state() const { return controller.state(); }
    QString path(const QString &relative) const { return project.path(relative); }
    QString buffer(const QString &relative) const
    {
        const QString *text = state().buffers.find(path(relative));
        return text ? *text : u"<none>"_s;
    }
    // Each entry is one undo step, so merged edits count once.
    size_t entries() const { return controller.undoStack().undoList().size(); }

    TemporaryProject project;
    // Declared before console and controller, which are built with it. Members are constructed in
    // declaration order.
    platform::ManualTimerSource timers;
    ConsoleModel console{timers};
    EditorController controller{timers, console};
    QStringList messages;
    // Declared after controller and messages, so both exist when the connection is made, and the
    // lambda only captures `this`.
    QMetaObject::Connection listening =
        QObject::connect(&controller, &EditorController::reported,
                         [this](const QString &text) { messages.append(text); });
};

TEST_F(ThemeCommandsTest, FirstColourCreatesTheColoursFileAndUndoTakesItBack)
{
    open({});
    // The path is known before the file exists.
    EXPECT_EQ(controller.theme().appColorsPath(), path(u"lib/theme/app_colors.dart"_s));
    EXPECT_FALSE(controller.theme().appColors());
    EXPECT_FALSE(controller.theme().isFlutterFlowProject());
    EXPECT_TRUE(controller.theme().projectColors().isEmpty());

    // The typed name becomes a camel-case identifier without accents, and the returned expression
    // is what code should use to refer to it.
    EXPECT_EQ(controller.theme().themeAddColor(u"Cor Primária"_s, 0xFF112233),
              u"AppColors.corPrimaria"_s);
    const QString created =
        appColorsText(u"  static const Color corPrimaria = Color(0xFF112233);\n"_s);
    EXPECT_EQ(buffer(u"lib/theme/app_colors.dart"_s), created);
    EXPECT_EQ(
        controller.theme().projectColors(),
        (OrderedMap<toolkit::Color>{{u"AppColors.corPrimaria"_s, toolkit::Color(0xFF112233)}}));
    ASSERT_EQ(entries(), 1u);
    // The snapshot taken before the step holds a deleted marker for the file, because the file did
    // not exist.
    EXPECT_TRUE(isDeletedMarker(*controller.undoStack().undoList().back().before.find(
        path(u"lib/theme/app_colors.dart"_s))))
        << "the file did not exist before";

    // Undone, the file is held as deleted: it counts as missing and the next colour recreates
    // it from the template.
    controller.undo();
    // After undo the buffer holds the deleted marker. It counts as a missing file, so appColors()
    // is empty and the next add writes the template again.
    EXPECT_TRUE(isDeletedMarker(buffer(u"lib/theme/app_colors.dart"_s)));
    EXPECT_FALSE(controller.theme().appColors());
    EXPECT_TRUE(controller.theme().projectColors().isEmpty());
    EXPECT_EQ(controller.theme().themeAddColor(u"fundo"_s, 0xFF000000), u"AppColors.fundo"_s);
    EXPECT_EQ(buffer(u"lib/theme/app_colors.dart"_s),
              appColorsText(u"  static const Color fundo = Color(0xFF000000);\n"_s));
    // None of these steps reported a message.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ThemeCommandsTest, TypedNamesBecomeIdentifiersOrAreRefused)
{
    open({{u"lib/theme/app_colors.dart"_s,
           appColorsText(u"  static const Color taken = Color(0xFF000000);\n"_s)}});
    // A case yields an expression, a refusal message, or neither. Neither means a silent no-op, as
    // for a name of only symbols or an empty name.
    struct Case
    {
        QString name;
        std::optional<QString> expression;
        std::optional<QString> message;
    } const cases[] = {
        {u"Cor Primária"_s, u"AppColors.corPrimaria"_s, {}},
        {u"  fundo   ESCURO-2 "_s, u"AppColors.fundoESCURO2"_s, {}},
        {u"Céu Ação"_s, u"AppColors.ceuAcao"_s, {}},
        // × and ÷ sit among the accented letters but are no letters.
        {u"a×b÷c"_s, u"AppColors.abc"_s, {}},
        {u"preço$"_s, u"AppColors.preco"_s, {}},
        {u"%%% ×÷ !"_s, {}, {}},
        {u""_s, {}, {}},
        {u"2 tons"_s, {}, u"O nome da cor não pode começar com um número."_s},
        {u"Default"_s, {}, u"O nome \"default\" é reservado pelo Dart."_s},
        {u"New"_s, {}, u"O nome \"new\" é reservado pelo Dart."_s},
        // Words Dart reserves only in some places can name a field.
        {u"Sync"_s, u"AppColors.sync"_s, {}},
        {u"Taken"_s, {}, u"Já existe a cor \"taken\"."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString before = buffer(u"lib/theme/app_colors.dart"_s);
        const size_t entriesBefore = entries();

        std::optional<QString> expression;
        EXPECT_EQ(
            refusalOf([&] { expression = controller.theme().themeAddColor(c.name, 0xFF445566); }),
            c.message);
        EXPECT_EQ(expression, c.expression);
        // Success adds exactly one step and appends the new key at the end of projectColors. Any
        // other outcome leaves the file and history unchanged.
        if (c.expression) {
            EXPECT_EQ(entries(), entriesBefore + 1);
            EXPECT_EQ(controller.theme().projectColors().keys().back(), *c.expression);
        } else {
            EXPECT_EQ(entries(), entriesBefore);
            EXPECT_EQ(buffer(u"lib/theme/app_colors.dart"_s), before);
        }
    }
}

TEST_F(ThemeCommandsTest, AFileOfTheColoursNameWithoutTheClassIsNotOverwritten)
{
    const QString own = u"// Minhas anotações.\nconst cores = 3;\n"_s;
    open({{u"lib/theme/app_colors.dart"_s, own}});
    // A file at the colours path without an AppColors class is refused rather than overwritten.
    // Neither the buffer nor the history changes.
    EXPECT_EQ(refusalOf([&] { controller.theme().themeAddColor(u"fundo"_s, 0xFF000000); }),
              u"O arquivo lib/theme/app_colors.dart já existe e não "
              u"declara a classe AppColors."_s);
    EXPECT_EQ(buffer(u"lib/theme/app_colors.dart"_s), own);
    EXPECT_EQ(entries(), 0u);
}

TEST_F(ThemeCommandsTest, ChangesOfOneColourMergeAndNoChangeRecordsNothing)
{
    // Fields "a$b" and "a" check that names are matched whole, so an edit to one never touches the
    // other.
    const QString fields = u"  static const Color brand = Color(0xFF123456);\n"
                           u"  static const Color a$b = Color(0xFF000001);\n"
                           u"  static const Color a = Color(0xFF000002);\n"_s;
    open({{u"lib/theme/app_colors.dart"_s, appColorsText(fields)}});

    controller.theme().themeSetColor(std::nullopt, u"brand"_s, 0xFF00FF00);
    // 1000 ms lies inside the 1.5 s merge window, so both edits share the step keyed
    // "theme:brand".
    timers.advance(milliseconds(1000));
    controller.theme().themeSetColor(std::nullopt, u"brand"_s, 0xFF0000FF);
    ASSERT_EQ(entries(), 1u) << "changes less than 1.5 s apart are one step";
    EXPECT_EQ(controller.undoStack().undoList().back().coalesceKey, u"theme:brand"_s);
    EXPECT_EQ(*controller.theme().projectColors().find(u"AppColors.brand"_s),
              toolkit::Color(0xFF0000FF));

    // 1600 ms is past the window, so editing another colour opens a second step.
    timers.advance(milliseconds(1600));
    controller.theme().themeSetColor(std::nullopt, u"a"_s, 0xFFABCDEF);
    EXPECT_EQ(entries(), 2u);
    EXPECT_EQ(*controller.theme().projectColors().find(u"AppColors.a$b"_s),
              toolkit::Color(0xFF000001));
    EXPECT_EQ(*controller.theme().projectColors().find(u"AppColors.a"_s),
              toolkit::Color(0xFFABCDEF));

    // Nothing to change: the same value, an unknown name, an unknown colour to remove.
    const QString text = buffer(u"lib/theme/app_colors.dart"_s);
    // Advancing past the window first ensures that a step not recorded here is really a no-op and
    // not a merge into an earlier step.
    timers.advance(milliseconds(1600));
    controller.theme().themeSetColor(std::nullopt, u"a"_s, 0xFFABCDEF);
    controller.theme().themeSetColor(std::nullopt, u"missing"_s, 0xFFABCDEF);
    controller.theme().themeRemoveColor(u"missing"_s);
    EXPECT_EQ(entries(), 2u);
    EXPECT_EQ(buffer(u"lib/theme/app_colors.dart"_s), text);

    // Removing `a` leaves `a$b`, a name of its own.
    controller.theme().themeRemoveColor(u"a"_s);
    EXPECT_EQ(entries(), 3u);
    EXPECT_EQ(controller.theme().projectColors().keys(),
              (QStringList{u"AppColors.brand"_s, u"AppColors.a$b"_s}));
    // Undoing the removal restores the whole file text, including the removed field.
    controller.undo();
    EXPECT_EQ(buffer(u"lib/theme/app_colors.dart"_s), text);
}

TEST_F(ThemeCommandsTest, FlutterFlowThemeOffersItsFirstModeAndEditsEveryMode)
{
    openFlutterFlow();
    const QString theme = path(u"lib/flutter_flow/flutter_flow_theme.dart"_s);
    EXPECT_EQ(controller.theme().flutterFlowThemePath(), theme);
    EXPECT_TRUE(controller.theme().isFlutterFlowProject());
    // The light mode comes first; `alternate` is a named colour, not a literal.
    const OrderedMap<toolkit::Color> light{
        {ffPrefix + u"primary"_s, toolkit::Color(0xFF3366CC)},
        {ffPrefix + u"primaryText"_s, toolkit::Color(0xFF101213)},
    };
    EXPECT_EQ(controller.theme().projectColors(), light);

    // Editing the dark mode records a step whose key includes the mode. The swatch, which shows
    // the light mode, stays unchanged.
    controller.theme().themeSetColor(u"Tema escuro"_s, u"primary"_s, 0xFF00FF00);
    ASSERT_EQ(entries(), 1u);
    EXPECT_EQ(controller.undoStack().undoList().back().coalesceKey, u"theme:Tema escuro:primary"_s);
    EXPECT_EQ(controller.theme().flutterFlowTheme()->colorsOf(u"Tema escuro")->front().value,
              std::int64_t{0xFF00FF00});
    EXPECT_EQ(controller.theme().projectColors(), light) << "the swatch shows the light mode";

    controller.theme().themeSetColor(u"Tema claro"_s, u"primary"_s, 0xFF0000FF);
    EXPECT_EQ(*controller.theme().projectColors().find(ffPrefix + u"primary"_s),
              toolkit::Color(0xFF0000FF));

    // A new colour is appended to every mode and returned under ffPrefix. No AppColors file is
    // created.
    EXPECT_EQ(controller.theme().themeAddColor(u"Destaque"_s, 0xFFFFAA00),
              ffPrefix + u"destaque"_s);
    for (const QString &mode : {u"Tema claro"_s, u"Tema escuro"_s}) {
        EXPECT_EQ(controller.theme().flutterFlowTheme()->colorsOf(mode)->back().name, u"destaque"_s)
            << mode.toStdString();
    }
    EXPECT_FALSE(controller.theme().appColors()) << "no AppColors file in a FlutterFlow project";
    EXPECT_EQ(refusalOf([&] { controller.theme().themeAddColor(u"primary"_s, 0xFF000000); }),
              u"Já existe a cor \"primary\"."_s);

    // Removing takes the colour out of every mode in one step. A second removal of the same colour
    // is a no-op.
    const size_t before = entries();
    controller.theme().themeRemoveColor(u"destaque"_s);
    EXPECT_EQ(entries(), before + 1);
    EXPECT_FALSE(controller.theme().flutterFlowTheme()->has(u"destaque"));
    controller.theme().themeRemoveColor(u"destaque"_s);
    EXPECT_EQ(entries(), before + 1) << "removing a missing colour records nothing";
}

TEST_F(ThemeCommandsTest, AFlutterFlowThemeThatNoLongerParsesFallsBackToAppColors)
{
    openFlutterFlow();
    const QString theme = path(u"lib/flutter_flow/flutter_flow_theme.dart"_s);
    // The file no longer declares any colours, so the theme no longer parses, but the file is
    // still held.
    controller.view().setFileText(theme, u"abstract class FlutterFlowTheme {}\n"_s);
    EXPECT_FALSE(controller.theme().flutterFlowTheme());
    EXPECT_TRUE(controller.theme().isFlutterFlowProject()) << "the file is still held";
    EXPECT_TRUE(controller.theme().projectColors().isEmpty());

    EXPECT_EQ(controller.theme().themeAddColor(u"fundo"_s, 0xFF000000), u"AppColors.fundo"_s);
    EXPECT_EQ(buffer(u"lib/theme/app_colors.dart"_s),
              appColorsText(u"  static const Color fundo = Color(0xFF000000);\n"_s));
    // A mode names a FlutterFlow colour set, which is gone: the colour of AppColors changes.
    controller.theme().themeSetColor(u"Tema claro"_s, u"fundo"_s, 0xFFFFFFFF);
    EXPECT_EQ(*controller.theme().projectColors().find(u"AppColors.fundo"_s),
              toolkit::Color(0xFFFFFFFF));
}

TEST_F(ThemeCommandsTest, UsagesCountReferencesToExactlyThatColour)
{
    // Spaces around the dot still count. MyAppColors.primary and AppColors.primaryDark do not
    // count as "primary". A reference split across a line break still counts for "cor$".
    open({{u"lib/a.dart"_s,
           u"final a = [AppColors.primary, FlutterFlowTheme.of(context) . primary,\n"
           u"  AppColors.primaryDark, MyAppColors.primary, AppColors\n    .cor$];\n"_s},
          {u"lib/b.dart"_s, u"final b = [AppColors.primary, AppColors.a$b, AppColors.a];\n"_s}});
    // Unsaved edits count, files deleted in the editor do not.
    controller.view().setFileText(path(u"lib/home.dart"_s),
                                  pageSource(u"Home"_s, u"Text('a', style: TextStyle(color: "
                                                        u"AppColors.primary))"_s));
    struct Case
    {
        QString name;
        int count;
    } const cases[] = {
        {u"primary"_s, 4}, {u"primaryDark"_s, 1}, {u"prim"_s, 0}, {u"cor$"_s, 1},
        {u"cor"_s, 0},     {u"a"_s, 1},           {u"a$b"_s, 1},  {u"primar."_s, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(controller.theme().colorUsages(c.name), c.count) << c.name.toStdString();
    }
    // A buffer holding the deleted marker is skipped, so b.dart's reference drops the count from 4
    // to 3.
    controller.commit({{path(u"lib/b.dart"_s), deletedMarker()}});
    EXPECT_EQ(controller.theme().colorUsages(u"primary"_s), 3);
}

TEST_F(ThemeCommandsTest, SeedColourIsFoundAndRewrittenInPlace)
{
    struct Case
    {
        const char *what;
        QString theme;
        std::optional<QString> seed;
    } const cases[] = {
        {"colour scheme from a seed",
         u"ThemeData(colorScheme: ColorScheme.fromSeed(seedColor: Colors.deepPurple), "
         u"useMaterial3: true)"_s,
         u"Colors.deepPurple"_s},
        {"seed of the theme data", u"ThemeData(colorSchemeSeed: Color(0xFF00AA00))"_s,
         u"Color(0xFF00AA00)"_s},
        {"no seed", u"ThemeData(primaryColor: Colors.red)"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case installs its own fresh project into the same controller.
        TemporaryProject fresh;
        fresh.write(u"lib/main.dart"_s, mainWithTheme(c.theme));
        controller.installProject(fresh.load());
        const QString main = fresh.path(u"lib/main.dart"_s);
        const QString text = *state().buffers.find(main);

        const std::optional<ThemeCommands::SeedColor> seed = controller.theme().seedColor();
        if (!c.seed) {
            EXPECT_FALSE(seed);
            // With no seed in the theme, setting one changes nothing and records no step.
            controller.theme().setSeedColor(0xFF112233);
            EXPECT_EQ(entries(), 0u);
            EXPECT_EQ(*state().buffers.find(main), text);
            continue;
        }
        ASSERT_TRUE(seed);
        EXPECT_EQ(seed->path, main);
        EXPECT_EQ(seed->source, *c.seed);
        // The span locates the seed's source text inside the main.dart buffer.
        EXPECT_EQ(text.mid(seed->span.offset, seed->span.length), *c.seed);

        // Quick changes are one step; a Material colour is written by its name.
        controller.theme().setSeedColor(0xFF112233);
        timers.advance(milliseconds(500));
        controller.theme().setSeedColor(0xFFF44336);
        ASSERT_EQ(entries(), 1u);
        EXPECT_EQ(controller.undoStack().undoList().back().coalesceKey, u"seed"_s);
        QString expected = text;
        expected.replace(seed->span.offset, seed->span.length, u"Colors.red"_s);
        EXPECT_EQ(*state().buffers.find(main), expected);
        EXPECT_EQ(controller.theme().seedColor()->source, u"Colors.red"_s);

        timers.advance(milliseconds(2000));
        // After 2000 ms the same colour still records nothing. The translucent 0x80112233 is
        // written as a Color literal and becomes a second step, so two undos restore the original
        // text.
        controller.theme().setSeedColor(0xFFF44336);
        EXPECT_EQ(entries(), 1u) << "the same colour records nothing";
        controller.theme().setSeedColor(0x80112233);
        EXPECT_EQ(controller.theme().seedColor()->source, u"Color(0x80112233)"_s);
        controller.undo();
        controller.undo();
        EXPECT_EQ(*state().buffers.find(main), text);
    }
}

TEST_F(ThemeCommandsTest, NothingWithoutAProject)
{
    // With no project, queries return nullopt and commands do nothing. Revision 0 shows no commit
    // happened.
    EXPECT_EQ(controller.theme().appColorsPath(), std::nullopt);
    EXPECT_EQ(controller.theme().themeAddColor(u"fundo"_s, 0xFF000000), std::nullopt);
    EXPECT_EQ(controller.theme().seedColor(), std::nullopt);
    controller.theme().setSeedColor(0xFF000000);
    controller.theme().themeSetColor(std::nullopt, u"fundo"_s, 0xFF000000);
    controller.theme().themeRemoveColor(u"fundo"_s);
    EXPECT_EQ(entries(), 0u);
    EXPECT_EQ(state().revision, 0);
}

} // namespace
