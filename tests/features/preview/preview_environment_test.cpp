/*
 * Tests how the preview fills in a page widget's variables. pageEnvironment and pageArguments look
 * for a call site of the page class in the parsed files and take argument values from it, falling
 * back to constructor defaults and static constants. The shared source has a Product page with
 * positional, named, defaulted and required parameters. A Shop page builds Product inside another
 * call's argument.
 */
#include "features/preview/preview_environment.h"

#include "core/widget_tree/dart_file_parser.h"
#include "support/qt_print.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pavlune::testing {
namespace {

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

// Parses one source as a single file, giving the parser every widget class name found in it, and
// makes Product the page. page is null when that class is not found.
preview::PageEnvironmentInputs inputsFor(const QString &source)
{
    preview::PageEnvironmentInputs inputs;
    QSet<QString> names;
    for (const QString &name : core::collectWidgetClassNames(source))
        names.insert(name);
    inputs.files.push_back(core::parseDartFile(u"/p/lib/a.dart"_s, source, names));
    inputs.page = inputs.files.front()->findClass(u"Product"_s);
    return inputs;
}

TEST(PreviewEnvironment, ArgumentsComeFromTheFirstCallSiteThenDefaults)
{
    preview::PageEnvironmentInputs inputs = inputsFor(kProject);
    ASSERT_NE(inputs.page, nullptr);
    inputs.screenSize = {820, 1180};
    // The screenSize set on the inputs is carried into the environment.
    const core::EvalEnv env = preview::pageEnvironment(inputs);
    // The call inside a call supplies price; title and stock take their defaults; the caller's
    // variable leaves code out (without its default either, it has none).
    EXPECT_EQ(env.lookup(u"price"), core::EvalValue(9.5));
    EXPECT_EQ(env.lookup(u"title"), core::EvalValue(u"Produto"_s)) << "the argument wins over the constant";
    EXPECT_EQ(env.lookup(u"stock"), core::EvalValue(3));
    // limit is no constructor parameter, so its value comes from the static constant.
    EXPECT_EQ(env.lookup(u"limit"), core::EvalValue(10));
    EXPECT_FALSE(env.has(u"code"));
    EXPECT_EQ(env.screenSize().width, 820);
}

TEST(PreviewEnvironment, APageBuiltOnlyInAClosureFallsBackToDefaults)
{
    QString source = kProject;
    // Moves the Product call into a closure. The expectations show that such a call is not used as
    // a call site: price, required with no default, is missing, while title still gets its
    // default.
    source.replace(u"key: wrap(Product(localCode, price: 9.5))"_s,
                   u"onTap: () => Product(localCode, price: 9.5)"_s);
    const preview::PageEnvironmentInputs inputs = inputsFor(source);
    const core::EvalVars args = preview::pageArguments(inputs, preview::fixedEnvironment({}));
    EXPECT_FALSE(args.contains(u"price"_s)) << "required, no default, no call site";
    EXPECT_TRUE(args.contains(u"title"_s));
}

} // namespace
} // namespace pavlune::testing
