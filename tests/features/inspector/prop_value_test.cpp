/*
 * Checks how the inspector reads a widget property into an editable value. isDynamicSource
 * decides, for each source and property type, whether an expression depends on runtime context.
 * readProp resolves a catalogue PropSpec against a node and returns the argument's expression,
 * plus a value when a typed editor can show it. fieldSource gives the text of an expression for a
 * code field. The table-driven test opens one page per case, takes its root node and looks the
 * property up through specFor, the way the catalogue is consulted for the panel.
 */
#include "core/model/tesk_node.h"
#include "core/schema/widget_catalogue.h"
#include "features/inspector/prop_value.h"
#include "support/editor_widget_fixture.h"
#include "toolkit/material_colors.h"
#include "toolkit/theme_data.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace pavlune;
using inspector::isDynamicSource;
using inspector::readProp;

namespace {

using PropValueTest = pavlune::testing::EditorWidgetTest;

TEST(DynamicSource, Table)
{
    using core::PropType;
    // A scheme role on its own is static only for a colour. Chained calls, other theme members,
    // text themes, MediaQuery and widget fields are dynamic. Named constants and string literals
    // are not.
    const struct
    {
        const char *source;
        PropType type;
        bool dynamic;
    } cases[] = {
        {"Theme.of(context).colorScheme.primary", PropType::color, false},
        {"Theme.of(context).colorScheme.primary", PropType::text, true}, // only colours
        {"Theme.of(context).colorScheme.primary.withOpacity(0.5)", PropType::color, true},
        {"Theme.of(context).primaryColor", PropType::color, true},
        {"Theme.of(context).textTheme.bodyLarge", PropType::textStyle, true},
        {"MediaQuery.sizeOf(context).width", PropType::number, true},
        {"widget.title", PropType::text, true},
        {"Colors.red", PropType::color, false},
        {"AppColors.primary", PropType::color, false},
        {"'Theme'", PropType::text, false},
    };
    for (const auto &c : cases) {
        // SCOPED_TRACE tags any failure with the source of its case.
        SCOPED_TRACE(c.source);
        EXPECT_EQ(isDynamicSource(QString::fromUtf8(c.source), c.type), c.dynamic);
    }
}

// Each case is a widget expression whose node (the page's root) has the property `prop`.
TEST_F(PropValueTest, ReadsWhatATypedEditorCanShow)
{
    // A case with a source but no value keeps the expression without a readable value, as for an
    // interpolation, a dynamic source or a colour class outside the material ones. An empty source
    // means the argument, or the nested path to it, could not be found.
    const struct
    {
        const char *widget;
        const char *prop;
        // Expected source; empty for an absent argument.
        const char *source;
        // Whether a value was kept, and its text form when it was.
        bool hasValue;
    } cases[] = {
        {"Text('Oi')", "#0", "'Oi'", true},
        {"Text('Oi ${1 + 1}')", "#0", "'Oi ${1 + 1}'", false},            // interpolation
        {"Text('Oi', textAlign: .center)", "textAlign", ".center", true}, // dot shorthand
        {"Container(color: Colors.red)", "color", "Colors.red", true},
        // The colour lives in the decoration when there is one.
        {"Container(decoration: BoxDecoration(color: Colors.blue))", "color", "Colors.blue", true},
        {"Container(decoration: BoxDecoration(color: Colors.blue))", "borderRadius", "", false},
        {"Container(decoration: myDecoration)", "color", "", false},
        {"Container(color: Theme.of(context).colorScheme.primary)", "color",
         "Theme.of(context).colorScheme.primary", true},
        {"Container(color: Theme.of(context).primaryColor)", "color",
         "Theme.of(context).primaryColor", false},
        {"Container(color: AppColors.primary)", "color", "AppColors.primary", false},
        {"Container(width: MediaQuery.sizeOf(context).width)", "width",
         "MediaQuery.sizeOf(context).width", false},
        {"Container(padding: EdgeInsets.all(8))", "padding", "EdgeInsets.all(8)", true},
        {"ElevatedButton(onPressed: null, style: ElevatedButton.styleFrom(backgroundColor: "
         "Colors.red), child: Text('a'))",
         "style.backgroundColor", "Colors.red", true},
        {"ElevatedButton(onPressed: null, style: myStyle, child: Text('a'))",
         "style.backgroundColor", "", false},
        {"Text('a')", "maxLines", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.widget);
        // Each case opens a fresh page, which replaces the page of the case before.
        openPage(pavlune::testing::pageClassSource(u"HomePage"_s, QString::fromUtf8(c.widget)));
        const core::TeskNode *node = editor.state().current()->root.get();
        ASSERT_NE(node, nullptr);
        // specFor gives null for a type outside the catalogue, and the ASSERT then ends the test.
        const core::WidgetSpec *entry = core::specFor(node->type());
        ASSERT_NE(entry, nullptr);
        const core::PropSpec *prop = entry->prop(QString::fromUtf8(c.prop));
        ASSERT_NE(prop, nullptr);
        const auto value =
            readProp(*node, *prop, inspector::inspectorEnv(toolkit::ThemeData::make({})));
        // An absent expression compares as an empty QString, matching the empty sources of the
        // table.
        EXPECT_EQ(value.expr ? value.expr->sourceText() : QString(), QString::fromUtf8(c.source));
        // The failure message prints the value's text form.
        EXPECT_EQ(value.hasValue(), c.hasValue) << value.value.toString().toStdString();
    }
}

TEST_F(PropValueTest, SchemeRoleColourIsTheProjectThemesColour)
{
    openPage(pavlune::testing::pageClassSource(
        u"HomePage"_s, u"Container(color: Theme.of(context).colorScheme.primary)"_s));
    const core::TeskNode *node = editor.state().current()->root.get();
    const core::PropSpec *prop = core::specFor(u"Container"_s)->prop(u"color"_s);
    // The same theme feeds both the environment and the expected colour, so the check shows the
    // colour is looked up in the theme that was passed.
    toolkit::ThemeData theme = toolkit::ThemeData::make({});
    const auto value = readProp(*node, *prop, inspector::inspectorEnv(theme));
    // as gives null when the value read is not a Color.
    const auto *color = value.value.as<toolkit::Color>();
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->value(), theme.colorScheme.primary().value());
}

} // namespace

namespace {

// The argument is cut from an indented file, and fieldSource removes the indent shared by the
// lines after the first. Here the closing brace at 6 spaces and go() at 8 become 0 and 2.
TEST_F(PropValueTest, FieldSourceLinesUpCodeCutFromAnIndentedFile)
{
    openPage(pavlune::testing::pageClassSource(
        u"HomePage"_s,
        u"MyTile(\n      onTap: () {\n        go();\n      },\n      label: 'x')"_s));
    const core::TeskNode *node = editor.state().current()->root.get();
    const core::TeskProp *label = node->prop(u"label");
    const core::TeskProp *onTap = node->prop(u"onTap");
    ASSERT_TRUE(label && onTap);
    EXPECT_EQ(inspector::fieldSource(label->expr), u"'x'"_s);
    EXPECT_EQ(inspector::fieldSource(onTap->expr), u"() {\n  go();\n}"_s);
    // A null expression gives an empty string.
    EXPECT_EQ(inspector::fieldSource(nullptr), QString());
}

} // namespace
