/*
 * Tests how a preview page's environment is assembled. pageEnvironment and pageArguments take a
 * page class's constructor arguments from the first call of it found in the project's parsed
 * files, fill the rest from the constructor's defaults, and the environment also holds the class's
 * static constants. projectEnvironmentInputs gathers the parsed files, the FlutterFlow palette and
 * the app colours from the editor state, so buffer contents count rather than disk. Widget class
 * names are collected before each parse so the parser knows which calls are widgets.
 */
#include "features/interpreter/preview_environment.h"

#include "core/editor/view_commands.h"
#include "core/widget_tree/dart_file_parser.h"
#include "support/editor_widget_fixture.h"
#include "support/files.h"
#include "support/qt_print.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pavlune::testing {
namespace {

// Product has a positional code, a defaulted title that a static constant also names, a required
// price and stock defaulting to 3. Shop calls it inside wrap(...) within a key property, with a
// variable for code.
const QString kProject = uR"(import 'package:flutter/material.dart';
class Product extends StatelessWidget {
  const Product(this.code, {super.key, this.title = 'Produto', required this.price, this.stock = 3});
  static const String title = 'constante';
  static const int limit = 10;
  final String code;
  final String title;
  final double price;
  final int stock;
  @override
  Widget build(BuildContext context) => Text(title);
}
class Shop extends StatelessWidget {
  const Shop({super.key});
  @override
  Widget build(BuildContext context) => Padding(
        padding: EdgeInsets.all(8),
        child: Center(child: Text('x', key: wrap(Product(localCode, price: 9.5)))),
      );
}
)"_s;

// Parses the single source as /p/lib/a.dart and points page at Product; page is null when the
// class is not found, which callers assert against.
interpreter::PageEnvironmentInputs inputsFor(const QString &source)
{
    interpreter::PageEnvironmentInputs inputs;
    QSet<QString> names;
    // The names must be known before parsing, so parseDartFile can tell widget classes from other
    // calls.
    for (const QString &name : core::collectWidgetClassNames(source)) {
        names.insert(name);
    }
    inputs.files.push_back(core::parseDartFile(u"/p/lib/a.dart"_s, source, names));
    inputs.page = inputs.files.front()->findClass(u"Product"_s);
    return inputs;
}

TEST(PreviewEnvironment, ArgumentsComeFromTheFirstCallSiteThenDefaults)
{
    interpreter::PageEnvironmentInputs inputs = inputsFor(kProject);
    ASSERT_NE(inputs.page, nullptr);
    // The screen size passes through unchanged to env.screenSize().
    inputs.screenSize = {820, 1180};
    const core::EvalEnv env = interpreter::pageEnvironment(inputs);
    // The call inside a call supplies price; title and stock take their defaults; the caller's
    // variable leaves code out (without its default either, it has none).
    EXPECT_EQ(env.lookup(u"price"), core::EvalValue(9.5));
    // Both the constructor default and a static constant are named title; the default 'Produto' is
    // the one expected, not 'constante'.
    EXPECT_EQ(env.lookup(u"title"), core::EvalValue(u"Produto"_s))
        << "the argument wins over the constant";
    EXPECT_EQ(env.lookup(u"stock"), core::EvalValue(3));
    EXPECT_EQ(env.lookup(u"limit"), core::EvalValue(10));
    // code is left out entirely rather than set to None, because localCode cannot be evaluated and
    // code has no default.
    EXPECT_FALSE(env.has(u"code"));
    EXPECT_EQ(env.screenSize().width, 820);
}

TEST(PreviewEnvironment, APageBuiltOnlyInAClosureFallsBackToDefaults)
{
    QString source = kProject;
    // The same call moved into a closure body no longer counts as a call site.
    source.replace(u"key: wrap(Product(localCode, price: 9.5))"_s,
                   u"onTap: () => Product(localCode, price: 9.5)"_s);
    const interpreter::PageEnvironmentInputs inputs = inputsFor(source);
    // Takes only the arguments, evaluated against an environment fixed from no inputs.
    const core::EvalVars args =
        interpreter::pageArguments(inputs, interpreter::fixedEnvironment({}));
    EXPECT_FALSE(args.contains(u"price"_s)) << "required, no default, no call site";
    EXPECT_TRUE(args.contains(u"title"_s));
}

// The page's arguments follow the project's files as they are now: each step replaces the files
// that call the page (a new parse, as after an edit) and the page takes the price of the first
// call in the files' order, or none when no file calls it.
TEST(PreviewEnvironment, ArgumentsFollowTheCallersAcrossEdits)
{
    // price is required with no default, so it can appear in the arguments only through a caller.
    const QString page = uR"(import 'package:flutter/material.dart';
class Product extends StatelessWidget {
  const Product({super.key, required this.price});
  final double price;
  @override
  Widget build(BuildContext context) => Text('p');
}
)"_s;
    // Builds a caller class whose build puts the given text into a Text's named arguments.
    const auto caller = [](const QString &name, const QString &call) -> QString {
        return u"import 'package:flutter/material.dart';\nclass "_s + name +
               u" extends StatelessWidget {\n  @override\n  Widget build(BuildContext context) "
               u"=> Text('x', "_s +
               call + u");\n}\n"_s;
    };
    // Fixed names let every file recognise Product, Shop and Cart as widgets without a collection
    // pass.
    const auto parse = [](const QString &path, const QString &source) {
        return core::parseDartFile(path, source, {u"Product"_s, u"Shop"_s, u"Cart"_s});
    };
    // Parsed once and shared by all steps; only the two caller files are parsed again per step.
    const auto pageFile = parse(u"/p/lib/product.dart"_s, page);
    struct Step
    {
        const char *name;
        QString shop;
        QString cart;
        std::optional<double> price;
    };
    // The calls sit in a property (a widget argument is a child node, not a property).
    const Step steps[] = {
        {"the first file's call", u"key: wrap(Product(price: 9.5))"_s,
         u"key: wrap(Product(price: 2.5))"_s, 9.5},
        {"the same file with its argument edited", u"key: wrap(Product(price: 4.5))"_s,
         u"key: wrap(Product(price: 2.5))"_s, 4.5},
        {"the first file no longer calls it: the next one's call", u"key: wrap(0)"_s,
         u"key: wrap(Product(price: 2.5))"_s, 2.5},
        {"a named constructor is not the call", u"key: wrap(0)"_s,
         u"key: wrap(Product.small(price: 7))"_s, std::nullopt},
        {"a call again after none, inside calls", u"key: wrap(f(Product(price: 1.5)))"_s,
         u"key: wrap(Product(price: 3.5))"_s, 1.5},
    };
    // Files are ordered page, shop, cart, and the first matching call in that order supplies
    // price.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        interpreter::PageEnvironmentInputs inputs;
        inputs.files = {pageFile, parse(u"/p/lib/shop.dart"_s, caller(u"Shop"_s, step.shop)),
                        parse(u"/p/lib/cart.dart"_s, caller(u"Cart"_s, step.cart))};
        inputs.page = pageFile->findClass(u"Product"_s);
        ASSERT_NE(inputs.page, nullptr);
        const core::EvalVars args =
            interpreter::pageArguments(inputs, interpreter::fixedEnvironment({}));
        // A step with no expected price asserts that no call supplied one.
        if (step.price) {
            ASSERT_TRUE(args.contains(u"price"_s));
            EXPECT_EQ(args.at(u"price"_s), core::EvalValue(*step.price));
        } else {
            EXPECT_FALSE(args.contains(u"price"_s));
        }
    }
}

// Uses the editor fixture's temporary folder, page opening and editor state.
class ProjectEnvironmentTest : public EditorWidgetTest
{
};

// The inputs the canvas and the command-line preview share come from the editor's buffers: the
// FlutterFlow palette and the app colours of their files, an unsaved edit included.
TEST_F(ProjectEnvironmentTest, PaletteAndAppColoursComeFromTheHeldFiles)
{
    // A FlutterFlowTheme subclass whose primary is a const Color built from the given literal.
    const auto ffTheme = [](const QString &primary) -> QString {
        return u"import 'package:flutter/material.dart';\n"
               "abstract class FlutterFlowTheme {\n  late Color primary;\n}\n"
               "class LightModeTheme extends FlutterFlowTheme {\n"
               "  late Color primary = const Color("_s +
               primary + u");\n}\n"_s;
    };
    const QString appColors = u"import 'package:flutter/material.dart';\n"
                              "class AppColors {\n  AppColors._();\n"
                              "  static const Color brand = Color(0xFF123456);\n}\n"_s;
    // nullopt in primary or brand means that colour is expected to be absent from the inputs.
    const struct
    {
        const char *name;
        bool themeFiles;
        std::optional<QString> editedPrimary;
        std::optional<std::uint32_t> primary;
        std::optional<std::uint32_t> brand;
    } cases[] = {
        // In this order: each case opens the project folder again, the files the case before
        // wrote included.
        {"no theme files", false, std::nullopt, std::nullopt, std::nullopt},
        {"both files", true, std::nullopt, 0xFF112233u, 0xFF123456u},
        {"an unsaved edit of the palette", true, u"0xFF445566"_s, 0xFF445566u, 0xFF123456u},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The files one case writes stay on disk for the cases after it.
        const QString project = temp.filePath(u"project"_s);
        if (c.themeFiles) {
            writeFile(project + u"/lib/flutter_flow/flutter_flow_theme.dart"_s,
                      ffTheme(u"0xFF112233"_s).toUtf8());
            writeFile(project + u"/lib/theme/app_colors.dart"_s, appColors.toUtf8());
        }
        openPage(pageClassSource(u"HomePage"_s, u"Text('a')"_s));
        if (c.editedPrimary) {
            // The buffer is addressed by its canonical path, with symlinks resolved.
            const QString themePath = QFileInfo(project).canonicalFilePath() +
                                      u"/lib/flutter_flow/flutter_flow_theme.dart"_s;
            // Only the buffer changes; the expected 0xFF445566 instead of the file's 0xFF112233
            // shows the buffer is what gets read.
            editor.view().setFileText(themePath, ffTheme(*c.editedPrimary));
        }

        const interpreter::PageEnvironmentInputs inputs =
            interpreter::projectEnvironmentInputs(editor.state());
        // One input file for each file the editor has parsed.
        EXPECT_EQ(inputs.files.size(), std::size_t(editor.state().parsed.size()));
        EXPECT_EQ(inputs.page, nullptr) << "the page is the caller's";
        // Without a palette, primary is compared as nullopt.
        const std::optional<toolkit::Color> primary =
            inputs.palette ? inputs.palette->color(u"primary") : std::nullopt;
        EXPECT_EQ(primary, c.primary ? std::optional(toolkit::Color(*c.primary)) : std::nullopt);
        const auto brand = inputs.appColors.find(u"brand"_s);
        EXPECT_EQ(brand != inputs.appColors.end(), c.brand.has_value());
        // The colour is compared only when it is both expected and found; the line before already
        // reports a mismatch in presence.
        if (c.brand && brand != inputs.appColors.end()) {
            EXPECT_EQ(brand->second, toolkit::Color(*c.brand));
        }
    }
}

} // namespace
} // namespace pavlune::testing
