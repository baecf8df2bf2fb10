/*
 * Checks widgetDisplayName against a table of class names and file paths. As the rows show, a
 * trailing Widget is dropped unless nothing would remain. The first letter is lowered when the
 * path ends in _widget.dart (with either separator) or the class already starts lower-case. So
 * HomePageWidget gives homePage in home_page_widget.dart but HomePage in home.dart. A name without
 * the suffix is kept as is.
 */
#include "core/model/widget_display_name.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

TEST(WidgetDisplayName, Table)
{
    struct Case
    {
        QString className;
        QString path;
        QString expected;
    } const cases[] = {
        {u"HomePageWidget"_s, u"lib/pages/home_page/home_page_widget.dart"_s, u"homePage"_s},
        {u"HomePageWidget"_s, u"lib/home.dart"_s, u"HomePage"_s},
        {u"HomePage"_s, u"lib/pages/home_page/home_page_widget.dart"_s, u"HomePage"_s},
        {u"LoginWidget"_s, u"lib/login_widget.dart"_s, u"login"_s},
        {u"Widget"_s, u"lib/widget.dart"_s, u"Widget"_s},
        {u"Widget"_s, u"_widget.dart"_s, u"Widget"_s},
        {u"XWidget"_s, u"_widget.dart"_s, u"x"_s},       // seven characters: shortened
        {u"CardWidget"_s, u"_widget.dart"_s, u"card"_s}, // the form for a name without file
        {u"CardWidgets"_s, u"lib/card_widget.dart"_s, u"CardWidgets"_s},
        {u"cardWidget"_s, u"lib/card.dart"_s, u"card"_s},
        {u"CardWidget"_s, u"lib\\card_widget.dart"_s, u"card"_s},
        {u"CardWidget"_s, u"lib/card_widget.dart.bak"_s, u"Card"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(widgetDisplayName(c.className, c.path), c.expected)
            << c.className.toStdString() << " in " << c.path.toStdString();
    }
}

} // namespace
