// The rules behind the project pages that need no window: colour texts, the details' dirty and
// error states, the loading screen's duration, asset sizes, the app-state value sources and the
// names a new app-state variable may take.

#include "core/editor/ordered_map.h"
#include "features/project_pages/app_details_section.h"
#include "features/project_pages/app_settings_page.h"
#include "features/project_pages/app_state_page.h"
#include "features/project_pages/app_state_value_editors.h"
#include "features/project_pages/assets_page.h"
#include "features/project_pages/platforms_section.h"
#include "features/project_pages/splash_section.h"

#include "support/qt_print.h"
#include "support/widget_application.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pavlune::project_pages {
namespace {

using namespace Qt::StringLiterals;

// Each case pairs a text with the ARGB value colorOf must give, or none. No text gives nothing.
// Blanks around a project colour name or a hash are ignored. A six-digit hash gets full alpha
// 0xFF. Three-digit and eight-digit hashes and named Flutter colours are refused.
TEST(ColorOf, ReadsProjectColoursArgbAnywhereAndSixDigitHashes)
{
    // The project holds one named colour, so the table can test both a hit and a miss.
    core::OrderedMap<toolkit::Color> project;
    project.insert(u"FlutterFlowTheme.of(context).primary"_s, toolkit::Color(0xFF4B39EFu));
    struct Case
    {
        std::optional<QString> text;
        std::optional<QRgb> expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt},
        {u"  FlutterFlowTheme.of(context).primary "_s, 0xFF4B39EFu},
        // A project colour the project lacks stands for nothing.
        {u"FlutterFlowTheme.of(context).secondary"_s, std::nullopt},
        // The ARGB constant is found inside a constructor call, with its own alpha.
        {u"const Color(0x80112233)"_s, 0x80112233u},
        {u"0xff00ff00"_s, 0xFF00FF00u},
        {u" #a1B2c3 "_s, 0xFFA1B2C3u},
        {u"#abc"_s, std::nullopt},
        {u"#A1B2C3D4"_s, std::nullopt},
        {u"Colors.red"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<QColor> color = colorOf(c.text, project);
        SCOPED_TRACE(c.text.value_or(u"<none>"_s).toStdString());
        ASSERT_EQ(color.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(color->rgba(), *c.expected);
        }
    }
}

// The alpha byte has no effect: 0x80 and 0xFF both give #0A0B0C. Each channel takes two digits
// with a leading zero, so 0x0A is written as "0A".
TEST(HexOf, DropsTheAlphaAndWritesSixUpperCaseDigits)
{
    EXPECT_EQ(hexOf(QColor::fromRgba(0x800A0B0Cu)), u"#0A0B0C");
    EXPECT_EQ(hexOf(QColor::fromRgba(0xFF0A0B0Cu)), u"#0A0B0C");
    EXPECT_EQ(hexOf(QColor::fromRgba(0xFFFFFFFFu)), u"#FFFFFF");
    EXPECT_EQ(hexOf(QColor::fromRgba(0x00000000u)), u"#000000");
}

// Builds a config with every identity field set. With withPackageId false, packageId stays unset,
// which stands for a project without an Android id.
core::AppConfig identity(bool withPackageId = true)
{
    core::AppConfig config;
    config.name = u"loja"_s;
    config.description = u"Uma loja"_s;
    config.versionName = u"1.2.3"_s;
    config.buildNumber = u"7"_s;
    config.displayName = u"Loja"_s;
    if (withPackageId) {
        config.packageId = u"com.exemplo.loja"_s;
    }
    return config;
}

// Gives the form fields as they stand before any edit, with unset optional fields as empty
// strings. The braced list follows DetailsFields' member order: name, description, package,
// display name, version, build.
DetailsFields fieldsOf(const core::AppConfig &config)
{
    return {config.name,
            config.description,
            config.packageId.value_or(QString()),
            config.displayName.value_or(QString()),
            config.versionName,
            config.buildNumber};
}

// Each case applies one edit to the unedited fields. Differences only in surrounding blanks, or a
// display name cleared to empty, must not count as a change.
TEST(DetailsDirty, FollowsEveryFieldExceptAnEmptiedDisplayNameOrAnIdWithoutAndroid)
{
    const core::AppConfig config = identity();
    struct Case
    {
        const char *what;
        std::function<void(DetailsFields &)> change;
        bool dirty;
    };
    const std::vector<Case> cases{
        {"unchanged", [](DetailsFields &) {}, false},
        {"blanks around are trimmed", [](DetailsFields &f) { f.name = u" loja "_s; }, false},
        {"name", [](DetailsFields &f) { f.name = u"loja2"_s; }, true},
        {"description", [](DetailsFields &f) { f.description = u"Outra"_s; }, true},
        {"display name", [](DetailsFields &f) { f.displayName = u"Minha Loja"_s; }, true},
        {"emptied display name", [](DetailsFields &f) { f.displayName.clear(); }, false},
        {"package id", [](DetailsFields &f) { f.packageId = u"com.outra.loja"_s; }, true},
        {"version", [](DetailsFields &f) { f.version = u"1.2.4"_s; }, true},
        {"build", [](DetailsFields &f) { f.build = u"8"_s; }, true},
    };
    for (const Case &c : cases) {
        // Fields are rebuilt for each case, so edits never carry over from one case to the next.
        DetailsFields fields = fieldsOf(config);
        c.change(fields);
        EXPECT_EQ(detailsDirty(fields, config), c.dirty) << c.what;
    }
    // Without an Android id the package field never makes the details dirty.
    const core::AppConfig noId = identity(false);
    // Here the package field starts empty, and typing any id into it still leaves the details
    // clean.
    DetailsFields typed = fieldsOf(noId);
    typed.packageId = u"com.qualquer.coisa"_s;
    EXPECT_FALSE(detailsDirty(typed, noId));
}

// detailsError gives one message, or none when every field passes. The project-name and package
// messages carry the field's label before the rule.
TEST(DetailsError, NamesTheFirstRefusedField)
{
    const core::AppConfig config = identity();
    struct Case
    {
        std::function<void(DetailsFields &)> change;
        std::optional<QString> error;
    };
    const std::vector<Case> cases{
        {[](DetailsFields &) {}, std::nullopt},
        {[](DetailsFields &f) { f.name = u"flutter"_s; },
         u"Nome do projeto: \"flutter\" é uma palavra reservada."_s},
        {[](DetailsFields &f) { f.name = u"Loja"_s; },
         u"Nome do projeto: Use só letras minúsculas, números e _ (sem começar com número)."_s},
        {[](DetailsFields &f) { f.packageId = u"loja"_s; },
         u"Pacote: Use o formato com.empresa.app (letras, números e _)."_s},
        {[](DetailsFields &f) { f.version = u"1.2"_s; }, u"Versão no formato 1.0.0."_s},
        {[](DetailsFields &f) { f.build = u"7a"_s; }, u"Build é um número inteiro."_s},
        // The name is checked before the version.
        {[](DetailsFields &f) {
             // The version is broken first in the lambda, but the expected message is still the
             // name's. The order of checks, not the order of edits, decides which error is
             // reported.
             f.version = u"x"_s;
             f.name = u"9loja"_s;
         },
         u"Nome do projeto: Use só letras minúsculas, números e _ (sem começar com número)."_s},
    };
    for (const Case &c : cases) {
        DetailsFields fields = fieldsOf(config);
        c.change(fields);
        EXPECT_EQ(detailsError(fields, config), c.error)
            << c.error.value_or(u"none"_s).toStdString();
    }
    // A name already on disk is not checked again, even when the validator would refuse it.
    core::AppConfig invalidOnDisk = identity();
    // "Minha-Loja" fails the lowercase rule, yet it equals the stored name, so no error is
    // reported.
    invalidOnDisk.name = u"Minha-Loja"_s;
    EXPECT_EQ(detailsError(fieldsOf(invalidOnDisk), invalidOnDisk), std::nullopt);
}

TEST(DetailsConfirmation, HasOneParagraphPerChangeAndTheVersionNote)
{
    // Paragraphs are separated by a blank line. With both changes there are three, and the last is
    // the note that a version is saved first.
    const QString both =
        detailsConfirmBody(u"loja"_s, u"mercado"_s, true, u"com.x.mercado"_s, true);
    const QStringList paragraphs = both.split(u"\n\n"_s);
    ASSERT_EQ(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs[0],
              u"O projeto passa a se chamar \"mercado\": o pubspec, todos os imports "
              u"\"package:loja/\" e os arquivos das plataformas que usam o nome são "
              u"atualizados.");
    EXPECT_TRUE(paragraphs[1].startsWith(u"O pacote passa a ser \"com.x.mercado\" (Android"));
    EXPECT_EQ(paragraphs[2], u"Antes disso uma versão é salva em Versões, então dá para voltar.");
    // With one of the two changes flagged false, its paragraph is dropped, leaving that change's
    // paragraph and the version note.
    EXPECT_EQ(detailsConfirmBody(u"a"_s, u"a"_s, false, u"com.a.b"_s, true).split(u"\n\n"_s).size(),
              2);
}

// The text is trimmed and read as a whole number, then one is added. Empty or non-numeric text
// restarts the count at "1".
TEST(NextBuild, AddsOneToAWholeNumberElseStartsAtOne)
{
    EXPECT_EQ(nextBuild(u"7"_s), u"8");
    EXPECT_EQ(nextBuild(u" 41 "_s), u"42");
    EXPECT_EQ(nextBuild(QString()), u"1");
    EXPECT_EQ(nextBuild(u"abc"_s), u"1");
}

// The two functions differ. "-100" is refused as a duration, yet it still gets a label, so the
// label needs only an integer text. The label shows seconds with trailing ".0" dropped (2000 gives
// "2 s", 2500 gives "2.5 s"). At most one decimal is kept, so qint64's maximum,
// 9223372036854775.807 s, shows as "…775.8 s".
TEST(SplashDuration, AcceptsWholeNonNegativeMillisecondsThatFitInSixtyFourBits)
{
    struct Case
    {
        QString text;
        std::optional<qint64> ms;
        QString label;
    };
    const std::vector<Case> cases{
        {u"2000"_s, 2000, u"2 s"_s},
        {u"2500"_s, 2500, u"2.5 s"_s},
        {u"1500"_s, 1500, u"1.5 s"_s},
        {u"3000"_s, 3000, u"3 s"_s},
        {u" 0 "_s, 0, u"0 s"_s},
        {u"abc"_s, std::nullopt, QString()},
        {QString(), std::nullopt, QString()},
        {u"1.5"_s, std::nullopt, QString()},
        {u"-100"_s, std::nullopt, u"-0.1 s"_s},
        {u"9223372036854775807"_s, std::numeric_limits<qint64>::max(), u"9223372036854775.8 s"_s},
        // Beyond a 64-bit integer: refused, never wrapped around.
        {u"9223372036854775808"_s, std::nullopt, QString()},
        {u"99999999999999999999999"_s, std::nullopt, QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parseDurationMs(c.text), c.ms) << c.text.toStdString();
        EXPECT_EQ(durationLabel(c.text), c.label) << c.text.toStdString();
    }
}

// Web and linux do not count. The platforms that count appear in a fixed order (Android, iOS,
// macOS, Windows), whatever order they are given in.
TEST(IconCaption, ListsNativePlatformsInTheirOwnOrder)
{
    EXPECT_EQ(iconCaption({u"windows"_s, u"web"_s, u"android"_s}), u"Gera para: Android, Windows.");
    EXPECT_EQ(iconCaption({u"web"_s, u"linux"_s}), u"Nenhuma plataforma nativa no projeto.");
    EXPECT_EQ(iconCaption({u"macos"_s, u"ios"_s}), u"Gera para: iOS, macOS.");
}

// Below 1024 the size is whole bytes. From 1024 it is kilobytes with one decimal. 1048575 bytes is
// still shown as "1024.0 KB", because the switch to MB happens only at 1048576. The last case is 5
// MB plus half a megabyte, which gives "5.5 MB".
TEST(AssetSize, WritesBytesKilobytesAndMegabytes)
{
    EXPECT_EQ(assetSizeText(0), u"0 B");
    EXPECT_EQ(assetSizeText(1023), u"1023 B");
    EXPECT_EQ(assetSizeText(1024), u"1.0 KB");
    EXPECT_EQ(assetSizeText(1536), u"1.5 KB");
    EXPECT_EQ(assetSizeText(1048575), u"1024.0 KB");
    EXPECT_EQ(assetSizeText(1048576), u"1.0 MB");
    EXPECT_EQ(assetSizeText(5 * 1048576 + 524288), u"5.5 MB");
}

TEST(AssetKinds, SvgIsAnImageWithoutPreviewOrCanvasEntry)
{
    // All three items share the size 10, so only path and kind set them apart.
    const core::AssetItem png{u"/p/assets/images/a.png"_s, u"assets/images/a.png"_s,
                              core::AssetKind::image, 10};
    const core::AssetItem svg{u"/p/assets/images/b.SVG"_s, u"assets/images/b.SVG"_s,
                              core::AssetKind::image, 10};
    const core::AssetItem font{u"/p/assets/fonts/c.ttf"_s, u"assets/fonts/c.ttf"_s,
                               core::AssetKind::font, 10};
    EXPECT_TRUE(isPreviewable(png));
    // The upper-case ".SVG" is still treated as SVG, so the extension check ignores case.
    EXPECT_FALSE(isPreviewable(svg));
    EXPECT_FALSE(isPreviewable(font));
    EXPECT_EQ(assetMenu(png),
              (QStringList{u"Usar no canvas"_s, u"Copiar caminho"_s, u"Remover"_s}));
    // An SVG loses only the canvas entry. Copying the path and removing stay available.
    EXPECT_EQ(assetMenu(svg), (QStringList{u"Copiar caminho"_s, u"Remover"_s}));
    const QList<core::AssetItem> all{png, svg, font};
    // With no kind, the query "fonts" matches only the font's path. The image kind with no query
    // keeps both images. "b.svg" matches "b.SVG", so the text filter ignores case.
    EXPECT_EQ(shownAssets(all, std::nullopt, u"fonts"_s).size(), 1);
    EXPECT_EQ(shownAssets(all, core::AssetKind::image, QString()).size(), 2);
    EXPECT_EQ(shownAssets(all, core::AssetKind::image, u"b.svg"_s).size(), 1);
}

TEST(AssetGridLayout, ColumnsAtMost190WideWithGapsAndTheCardRatio)
{
    // 600 px: four columns of (600 - 36) / 4 = 141 px, 172 px high.
    const QList<QRect> cards = AssetGrid::layoutCards(5, 600);
    ASSERT_EQ(cards.size(), 5);
    EXPECT_EQ(cards[0], QRect(0, 0, 141, 172));
    // The fourth card starts at 3 × (141 + 12) = 459 and ends at 459 + 141 − 1 = 599, so the
    // columns fill the width exactly, with 12 px gaps.
    EXPECT_EQ(cards[3].right(), 599);
    // The fifth card wraps to a second row, one card height plus a 12 px gap below the first.
    EXPECT_EQ(cards[4].topLeft(), QPoint(0, 172 + 12));
    // These widths include 190 and 392 (2 × 190 + 12), where columns of exactly 190 fit, and the
    // pixel just past each. No width may push a card past 190.
    for (int width : {190, 191, 392, 393, 1100}) {
        for (const QRect &card : AssetGrid::layoutCards(12, width)) {
            EXPECT_LE(card.width(), 190) << width;
        }
    }
    EXPECT_EQ(AssetGrid::layoutCards(3, 190).front().width(), 190);
}

TEST(AppStateSources, NumbersListsAndInfinity)
{
    // Only String and double lists have an element type here. A List<Color>, a nullable list and a
    // non-list type all give none.
    EXPECT_EQ(listElementType(u"List<String>"_s), u"String");
    EXPECT_EQ(listElementType(u"List<double>"_s), u"double");
    EXPECT_EQ(listElementType(u"List<Color>"_s), std::nullopt);
    EXPECT_EQ(listElementType(u"List<int>?"_s), std::nullopt);
    EXPECT_EQ(listElementType(u"Color"_s), std::nullopt);

    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        QString type;
        double value;
        std::optional<QString> source;
    };
    // A double always keeps a decimal point or an exponent: 2 gives "2.0". An int drops the
    // fraction toward zero: −7.9 gives "−7". 1e19 exceeds qint64's maximum of about 9.22e18, so
    // nothing is written for it.
    const std::vector<Case> numbers{
        {u"double"_s, 2, u"2.0"_s},
        {u"double"_s, 2.55, u"2.55"_s},
        {u"double"_s, 1e21, u"1e+21"_s},
        {u"double"_s, 0.000001, u"0.000001"_s},
        // Infinity is written as Dart spells it; "Infinity" would not compile.
        {u"double"_s, infinity, u"double.infinity"_s},
        {u"int"_s, 7.9, u"7"_s},
        {u"int"_s, -7.9, u"-7"_s},
        // An int cannot hold infinity, nor a number beyond 64 bits: nothing is written.
        {u"int"_s, infinity, std::nullopt},
        {u"int"_s, 1e19, std::nullopt},
    };
    for (const Case &c : numbers) {
        EXPECT_EQ(numberSource(c.type, c.value), c.source)
            << c.type.toStdString() << " " << c.value;
    }
    // A default item writes its type's zero: 0.0, 0 or false. In strings, the quote and the dollar
    // sign are escaped with a backslash, since Dart reads $ as the start of interpolation inside a
    // single-quoted literal.
    EXPECT_EQ(itemSource(u"double"_s, ListItem{infinity}), u"double.infinity");
    EXPECT_EQ(itemSource(u"double"_s, ListItem{}), u"0.0");
    EXPECT_EQ(itemSource(u"int"_s, ListItem{}), u"0");
    EXPECT_EQ(itemSource(u"String"_s, ListItem{u"it's $5"_s}), u"'it\\'s \\$5'");
    EXPECT_EQ(itemSource(u"bool"_s, ListItem{}), u"false");

    // An empty list and a single item stay on one line. Three items are written one per line,
    // indented four spaces, with the closing bracket indented two.
    EXPECT_EQ(listSource(u"int"_s, {}), u"[]");
    EXPECT_EQ(listSource(u"String"_s, {ListItem{QString()}}), u"['']");
    EXPECT_EQ(listSource(u"int"_s, {ListItem{qint64(1)}, ListItem{qint64(2)}, ListItem{qint64(3)}}),
              u"[\n    1,\n    2,\n    3\n  ]");
}

TEST(AppStateEditorChoice, ByTypeAndInitializerShape)
{
    using K = ValueEditorChoice::Kind;
    struct Case
    {
        QString type;
        QString initializer;
        K kind;
    };
    // A quoted string without $ gets the text editor. Interpolation or a bare name falls back to
    // code. A bool always gets the checkbox, whatever its initializer. A number editor needs a
    // numeric literal. Color has no editor of its own.
    const std::vector<Case> cases{
        {u"String"_s, u"'olá'"_s, K::text},
        {u"String"_s, u"'oi $nome'"_s, K::code},
        {u"String"_s, u"nome"_s, K::code},
        {u"bool"_s, u"true"_s, K::check},
        {u"bool"_s, u"carregar()"_s, K::check},
        {u"int"_s, u"3"_s, K::number},
        {u"double"_s, u"2"_s, K::number},
        {u"double"_s, u"limite"_s, K::code},
        {u"Color"_s, u"Color(0xFF000000)"_s, K::code},
        {u"List<String>"_s, QString(), K::list},
        {u"List<String>"_s, u"['a', 'b']"_s, K::list},
        {u"List<int>"_s, u"[1, 2, 3]"_s, K::list},
        {u"List<double>"_s, u"[1, 2.5]"_s, K::list},
        // Items that are not plain literals of the element type stay source text.
        {u"List<int>"_s, u"['a']"_s, K::code},
        {u"List<String>"_s, u"[nome]"_s, K::code},
        {u"List<String>"_s, u"lista()"_s, K::code},
        {u"List<Color>"_s, u"[]"_s, K::code},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(chooseValueEditor(c.type, c.initializer).kind, c.kind)
            << c.type.toStdString() << " = " << c.initializer.toStdString();
    }
    const ValueEditorChoice text = chooseValueEditor(u"String"_s, u"'olá'"_s);
    // The text editor receives the literal with its quotes removed.
    EXPECT_EQ(text.text, u"olá");
    // An initializer that is not the literal true leaves the box unchecked.
    EXPECT_FALSE(chooseValueEditor(u"bool"_s, u"carregar()"_s).checked);
    // Item "1" in a double list is read as 1.0.
    EXPECT_EQ(chooseValueEditor(u"List<double>"_s, u"[1, 2.5]"_s).items,
              (ListItems{ListItem{1.0}, ListItem{2.5}}));
}

TEST(AppStateNames, RefusesWhatCannotNameAVariableOfTheClass)
{
    const QString refusal = u"Nome inválido: use letras e números, começando por letra."_s;
    // Names may use only ASCII letters and digits and must start with a letter. Underscores,
    // spaces, accented letters and the empty name are refused. So are Dart reserved words and
    // member names the state class already uses.
    for (const QString &bad :
         {u"9lives"_s, u"meu_nome"_s, u"meu nome"_s, u"ação"_s, QString(),
          // Reserved words and the class's own members do not compile.
          u"class"_s, u"new"_s, u"true"_s, u"update"_s, u"reset"_s, u"watch"_s, u"dispose"_s,
          u"notifyListeners"_s, u"hashCode"_s, u"initializePersistedState"_s}) {
        EXPECT_EQ(appStateNameError(bad), refusal) << bad.toStdString();
    }
    // The member check compares whole names and is case-sensitive, so "Update" and "resetar" pass.
    for (const QString &good : {u"usuarioLogado"_s, u"carrinho2"_s, u"Update"_s, u"resetar"_s}) {
        EXPECT_EQ(appStateNameError(good), std::nullopt) << good.toStdString();
    }
}

TEST(AppStateRemoval, NamesTheFilesAndTheTotal)
{
    // The total is the sum of the per-file counts: seven files with one use each give 7. With
    // seven files, only the first six are named, in insertion order, followed by an ellipsis.
    EXPECT_EQ(appStateRemovalBody({}), u"A variável não é usada em nenhum arquivo.");
    EXPECT_EQ(appStateRemovalBody({{u"lib/home.dart"_s, 3}}),
              u"Ela é usada 3 vez(es) em: lib/home.dart.\nEsses usos vão deixar de compilar.");
    core::OrderedMap<int> seven;
    for (int i = 1; i <= 7; ++i) {
        seven.insert(u"lib/p"_s + QString::number(i) + u".dart"_s, 1);
    }
    EXPECT_EQ(appStateRemovalBody(seven),
              u"Ela é usada 7 vez(es) em: lib/p1.dart, lib/p2.dart, lib/p3.dart, lib/p4.dart, "
              u"lib/p5.dart, lib/p6.dart….\nEsses usos vão deixar de compilar.");
}

// Adds nothing to its base. It exists so the widget test below runs under that fixture.
class TwoFieldsTest : public testing::WidgetApplicationTest
{
};

TEST_F(TwoFieldsTest, StacksBelow520Pixels)
{
    // 520 px is the first width laid out side by side, and 519 is the last width that stacks.
    for (const auto &[width, sideBySide] : {std::pair{519, false}, std::pair{520, true}}) {
        auto *first = new QLabel(u"um"_s);
        auto *second = new QLabel(u"dois"_s);
        TwoFields fields(first, second);
        // The first resize and processEvents let the layout pick an arrangement at this width. The
        // second pass then checks it at the height that arrangement requests.
        fields.resize(width, 10);
        fields.show();
        QApplication::processEvents();
        // Then as tall as the arrangement asks.
        fields.resize(width, fields.sizeHint().height());
        QApplication::processEvents();
        EXPECT_EQ(fields.sideBySide(), sideBySide) << width;
        if (sideBySide) {
            EXPECT_EQ(first->y(), second->y());
            EXPECT_EQ(first->width(), second->width());
            // QRect::right() is x + width − 1, hence the extra − 1. The value left is the empty
            // span between the fields: 16 px side by side and, below, 12 px when stacked.
            EXPECT_EQ(second->x() - first->geometry().right() - 1, 16);
        } else {
            EXPECT_EQ(first->x(), second->x());
            EXPECT_EQ(second->y() - first->geometry().bottom() - 1, 12);
        }
    }
}

} // namespace
} // namespace pavlune::project_pages
