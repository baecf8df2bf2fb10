// The theme page over a real controller: FlutterFlow's colour groups per mode, the plain form
// with the MaterialApp's seed and scheme, and adding, changing and removing colours.

#include "features/project_pages/theme_page.h"
#include "project_page_fixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace pavlune::project_pages {
namespace {

using namespace Qt::StringLiterals;
using testing::fileBytes;
using testing::runTask;
using testing::spinUntil;
using testing::writeFile;

// Two modes with the same six names; primaryText differs between light and dark, so a write to one
// mode can be told apart from the other, and minhaCor is not opaque.
const QString kFlutterFlowTheme =
    u"import 'package:flutter/material.dart';\n\n"
    u"abstract class FlutterFlowTheme {\n"
    u"  late Color primary;\n  late Color secondary;\n  late Color tertiary;\n"
    u"  late Color primaryText;\n  late Color success;\n  late Color minhaCor;\n}\n\n"
    u"class LightModeTheme extends FlutterFlowTheme {\n"
    u"  late Color primary = const Color(0xFF4B39EF);\n"
    u"  late Color secondary = const Color(0xFF39D2C0);\n"
    u"  late Color tertiary = const Color(0xFFEE8B60);\n"
    u"  late Color primaryText = const Color(0xFF14181B);\n"
    u"  late Color success = const Color(0xFF249689);\n"
    u"  late Color minhaCor = const Color(0x80FF0000);\n}\n\n"
    u"class DarkModeTheme extends FlutterFlowTheme {\n"
    u"  late Color primary = const Color(0xFF4B39EF);\n"
    u"  late Color secondary = const Color(0xFF39D2C0);\n"
    u"  late Color tertiary = const Color(0xFFEE8B60);\n"
    u"  late Color primaryText = const Color(0xFFFFFFFF);\n"
    u"  late Color success = const Color(0xFF249689);\n"
    u"  late Color minhaCor = const Color(0x80FF0000);\n}\n"_s;

// main.dart whose MaterialApp gets `theme` lines just before `home`; an empty string leaves the
// app without a theme argument.
QString mainWithTheme(const QString &theme)
{
    return u"import 'package:flutter/material.dart';\n\nvoid main() {\n  runApp(const "
           u"MyApp());\n}\n\n"
           u"class MyApp extends StatelessWidget {\n  const MyApp({super.key});\n\n"
           u"  @override\n  Widget build(BuildContext context) {\n    return MaterialApp(\n"_s +
           theme + u"      home: const Scaffold(),\n    );\n  }\n}\n"_s;
}

// Input is ARGB; the alpha percentage appears only when alpha is below 0xFF. 0x80 is 128/255,
// about 50.2%, shown as 50%; 0x01 is about 0.4%, shown as 0%.
TEST(ColorCode, SixLowerCaseDigitsAndTheAlphaWhenNotOpaque)
{
    EXPECT_EQ(colorCode(0xFFAABBCCu), u"#aabbcc");
    EXPECT_EQ(colorCode(0x80FF0000u), u"#ff0000 · 50%");
    EXPECT_EQ(colorCode(0x00000000u), u"#000000 · 0%");
    EXPECT_EQ(colorCode(0x01020304u), u"#020304 · 0%");
}

class ThemePageTest : public testing::ProjectPageTest
{
protected:
    // pubspec.yaml comes first and declares no flutter dependency; the caller's files follow it.
    void openProject(const QList<std::pair<QString, QString>> &files)
    {
        QList<std::pair<QString, QString>> all{
            {u"pubspec.yaml"_s, u"name: demo\nenvironment:\n  sdk: ^3.4.0\n"_s}};
        all.append(files);
        root = makeProject(u"app"_s, all);
        open(root);
        page = std::make_unique<ThemePage>(services());
        show(page.get());
    }
    // The `nth` card named `name` in page order; names repeat across the light and dark groups, so
    // nth = 1 picks the dark one.
    ColorCard *card(const QString &name, int nth = 0)
    {
        int seen = 0;
        for (ColorCard *each : page->cards()) {
            // seen is bumped only for matching names, so nth counts only cards with that name.
            if (each->name() == name && seen++ == nth) {
                return each;
            }
        }
        return nullptr;
    }
    // Reads the editor's buffer, not the disk, so edits show as soon as the controller makes them;
    // empty when there is no buffer for that path.
    QString fileText(const QString &relative) const
    {
        const QString *text = editor.state().buffers.find(root + u'/' + relative);
        return text ? *text : QString();
    }

    QString root;
    std::unique_ptr<ThemePage> page;
};

TEST_F(ThemePageTest, FlutterFlowColoursAreGroupedPerMode)
{
    openProject({{u"lib/main.dart"_s, mainWithTheme({})},
                 {u"lib/flutter_flow/flutter_flow_theme.dart"_s, kFlutterFlowTheme}});
    // Each "#" title heads a mode and is followed by its four groups; the same four repeat for the
    // dark mode.
    EXPECT_EQ(page->titles(),
              (QStringList{u"# Tema claro"_s, u"Cores da marca"_s, u"Cores utilitárias"_s,
                           u"Cores semânticas"_s, u"Cores personalizadas"_s, u"# Tema escuro"_s,
                           u"Cores da marca"_s, u"Cores utilitárias"_s, u"Cores semânticas"_s,
                           u"Cores personalizadas"_s}));
    QStringList light;
    // The first six cards are the light mode's colours, in the order the theme class declares
    // them.
    for (ColorCard *each : page->cards().mid(0, 6)) {
        light.append(each->name());
    }
    EXPECT_EQ(light, (QStringList{u"primary"_s, u"secondary"_s, u"tertiary"_s, u"primaryText"_s,
                                  u"success"_s, u"minhaCor"_s}));
    // primary is not removable while minhaCor is, as the two checks here expect.
    EXPECT_FALSE(card(u"primary"_s)->removable());
    EXPECT_TRUE(card(u"minhaCor"_s)->removable());

    // A picked colour goes to that mode only.
    nextColor = u"Color(0xFF000080)"_s;
    // nth = 1 is the dark primaryText; the fake picker answers with nextColor.
    card(u"primaryText"_s, 1)->tap();
    ASSERT_TRUE(spinUntil([&] {
        return fileText(u"lib/flutter_flow/flutter_flow_theme.dart"_s).contains(u"0xFF000080"_s);
    }));
    const QString text = fileText(u"lib/flutter_flow/flutter_flow_theme.dart"_s);
    // The light primaryText keeps its value, so only the dark mode changed.
    EXPECT_TRUE(text.contains(u"primaryText = const Color(0xFF14181B)"_s));
    // The picker started from the tapped card's dark value, opaque white.
    EXPECT_EQ(colorStarts.value(0), QColor::fromRgba(0xFFFFFFFFu));
    // A colour-scheme role needs a theme: nothing changes.
    nextColor = u"Theme.of(context).colorScheme.primary"_s;
    // The revision counts edits; keeping it unchanged after the tap shows that the colour-scheme
    // answer was not written.
    const int revision = editor.state().revision;
    card(u"primary"_s)->tap();
    QApplication::processEvents();
    EXPECT_EQ(editor.state().revision, revision);
}

TEST_F(ThemePageTest, RemovingAColourSaysHowOftenItIsUsed)
{
    openProject({{u"lib/main.dart"_s, mainWithTheme({})},
                 {u"lib/flutter_flow/flutter_flow_theme.dart"_s, kFlutterFlowTheme},
                 {u"lib/home.dart"_s,
                  u"import 'package:flutter/material.dart';\nvoid f(BuildContext context) {\n"
                  u"  print(FlutterFlowTheme.of(context).minhaCor);\n"
                  u"  print(FlutterFlowTheme.of(context).minhaCor);\n}\n"_s}});
    // Removal asks first; the dialog text counts the uses found in the project.
    card(u"minhaCor"_s)->removeTapped();
    ASSERT_TRUE(spinUntil([&] { return buttonNamed(page->window(), u"OK"_s) != nullptr; }));
    // The count of 2 comes from the two minhaCor reads in lib/home.dart.
    EXPECT_TRUE(labelTexts(page->window())
                    .contains(u"Ela é usada 2 vez(es); esses usos vão deixar de compilar."_s));
    answer(page.get(), u"OK"_s);
    // Answering OK removes the card and the member from the theme file.
    ASSERT_TRUE(spinUntil([&] { return card(u"minhaCor"_s) == nullptr; }));
    EXPECT_FALSE(fileText(u"lib/flutter_flow/flutter_flow_theme.dart"_s).contains(u"minhaCor"_s));
}

TEST_F(ThemePageTest, WithoutMaterialAppThePlainFormShowsTheDefaultScheme)
{
    // No main.dart and no MaterialApp, so the page falls back to the plain form.
    openProject({{u"lib/home.dart"_s, u"void main() {}\n"_s}});
    EXPECT_EQ(page->titles(),
              (QStringList{u"# Tema do MaterialApp"_s, u"Esquema resultante (somente leitura)"_s,
                           u"# Cores personalizadas (lib/theme/app_colors.dart)"_s}));
    QStringList names;
    for (ColorCard *each : page->cards()) {
        names.append(each->name());
    }
    // The read-only scheme shows these five roles as cards.
    EXPECT_EQ(names,
              (QStringList{u"primary"_s, u"secondary"_s, u"tertiary"_s, u"surface"_s, u"error"_s}));
    EXPECT_TRUE(
        labelTexts(page.get())
            .contains(
                u"O tema deste projeto não usa cor-semente (colorSchemeSeed / ColorScheme.fromSeed); edite-o pela aba Código."_s));
}

TEST_F(ThemePageTest, TheSeedCardWritesTheSeed)
{
    openProject({{u"lib/main.dart"_s,
                  mainWithTheme(u"      theme: ThemeData(colorSchemeSeed: Colors.teal),\n"_s)}});
    // The seed card is named by the seed's own expression in main.dart.
    ColorCard *seed = card(u"Colors.teal"_s);
    ASSERT_NE(seed, nullptr);
    nextColor = u"Color(0xFF112233)"_s;
    seed->tap();
    ASSERT_TRUE(spinUntil([&] { return fileText(u"lib/main.dart"_s).contains(u"0xFF112233"_s); }));
    // After the write the card is named by the new expression.
    EXPECT_NE(card(u"Color(0xFF112233)"_s), nullptr);
}

TEST_F(ThemePageTest, AddingANamedColourCreatesTheColoursFile)
{
    openProject({{u"lib/main.dart"_s, mainWithTheme({})}});
    nextColor = u"Color(0xFF22D3EE)"_s;
    // The task is held, not awaited, so the name dialog can be answered while it is still running.
    const auto task = page->addColor();
    QLineEdit *name = nullptr;
    // The first line edit in the window is taken as the dialog's name field.
    ASSERT_TRUE(
        spinUntil([&] { return (name = page->window()->findChild<QLineEdit *>()) != nullptr; }));
    name->setText(u"minha cor"_s);
    answer(page.get(), u"Criar"_s);
    // "minha cor" becomes the member name minhaCor.
    ASSERT_TRUE(spinUntil([&] { return card(u"minhaCor"_s) != nullptr; }));
    EXPECT_TRUE(fileText(u"lib/theme/app_colors.dart"_s).contains(u"minhaCor"_s));
    EXPECT_EQ(colorStarts.value(0), QColor::fromRgba(0xFF22D3EEu));
}

} // namespace
} // namespace pavlune::project_pages
