/*
 * Loads one page whose Column mixes a plain child, a padded child, a collection if and a
 * collection for, then prints every node of its tree with its label, followed by the printed
 * layout pass.
 */
#include "preview_fixture.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pavlune::testing {
namespace {

class InterpreterTest : public PreviewTest
{};

TEST_F(InterpreterTest, Probe)
{
    load(page(u"Home"_s, u"Column(children: [Text('a'), Padding(padding: EdgeInsets.all(8), child: Text('b')), if (x) Text('c'), for (final i in items) Text(i)])"_s));
    const core::TeskNode &r = root(u"Home"_s);
    for (const core::TeskNode &n : r.descendants())
        std::cout << n.toString().toStdString() << " label=" << n.label().value_or(QString()).toStdString() << "\n";
    std::cout << show(pass(u"Home"_s)).toStdString();
}

} // namespace
} // namespace pavlune::testing
