/*
 * Checks how the preview interpreter turns button, checkbox, switch, slider, text field, dropdown
 * and list tile calls in page source into engine widgets. Each test loads a page named Home from a
 * source snippet, builds it with pass, strips the interpreter's NodeMarker wrappers with
 * unmarkedWidget and downcasts to the expected engine type to check its fields. Some tests then
 * show the built tree and look up marked render boxes in the registry by node path, such as
 * Home/children.2. The decoration test compares each slot's layout against an engine TextField
 * built by hand, using findDecorator and slotBox on the shown render tree.
 */
#include "preview_fixture.h"

#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/buttons.h"
#include "toolkit/engine/material/checkbox.h"
#include "toolkit/engine/material/list_tile.h"
#include "toolkit/engine/material/slider.h"
#include "toolkit/engine/material/switch.h"
#include "toolkit/engine/material/text_field.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"
#include "toolkit/material_icons.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace pavlune::testing {
namespace {

using ButtonBuildersTest = PreviewTest;

// Follows NodeMarker::child links until it reaches a widget that is not a marker, so a node
// wrapped by several markers still yields the built widget. A widget with no marker is returned as
// it is. The pointer must not be null and the chain must end in a widget, because the result is
// dereferenced.
const engine::Widget &unmarkedWidget(const engine::WidgetPtr &widget)
{
    const engine::Widget *at = widget.get();
    while (const auto *marker = dynamic_cast<const interpreter::NodeMarker *>(at)) {
        at = marker->child.get();
    }
    return *at;
}

// Each control alone in a page: the widget it becomes and whether it is drawn enabled.
TEST_F(ButtonBuildersTest, ButtonsAreEnabledUnlessTheirHandlerIsTheLiteralNull)
{
    // One row per source snippet: the button variant expected, whether it is drawn enabled, and
    // whether an icon widget is built.
    struct Case
    {
        QString source;
        engine::ButtonVariant variant;
        bool enabled;
        bool withIcon;
    };
    // Only a literal null handler disables a button. A lambda, a named function and a missing
    // onPressed all count as enabled. The named constructors map to their variant, so
    // FilledButton.tonal gives filled. TextButton.icon without an icon argument builds no icon,
    // while OutlinedButton.icon with one does.
    const Case cases[] = {
        {u"ElevatedButton(onPressed: null, child: Text('a'))"_s, engine::ButtonVariant::elevated,
         false, false},
        {u"ElevatedButton(onPressed: () {}, child: Text('a'))"_s, engine::ButtonVariant::elevated,
         true, false},
        {u"ElevatedButton(onPressed: _save, child: Text('a'))"_s, engine::ButtonVariant::elevated,
         true, false},
        {u"ElevatedButton(child: Text('a'))"_s, engine::ButtonVariant::elevated, true, false},
        {u"FilledButton.tonal(onPressed: () {}, child: Text('a'))"_s, engine::ButtonVariant::filled,
         true, false},
        {u"OutlinedButton.icon(onPressed: () {}, icon: Icon(Icons.add), label: Text('a'))"_s,
         engine::ButtonVariant::outlined, true, true},
        {u"TextButton.icon(onPressed: null, label: Text('a'))"_s, engine::ButtonVariant::text,
         false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        load(page(u"Home"_s, c.source));
        const engine::WidgetPtr built = pass(u"Home"_s);
        // Markers are stripped before the cast, because a direct cast on built fails whenever the
        // root arrives wrapped in a marker.
        const auto *button =
            dynamic_cast<const engine::ButtonStyleButton *>(&unmarkedWidget(built));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->variant, c.variant);
        EXPECT_EQ(button->enabled, c.enabled);
        // Only the presence of an icon is compared here, not which glyph it holds.
        EXPECT_EQ(button->icon != nullptr, c.withIcon);
        // The label is the built slot, still marked as its own node.
        const auto *label = dynamic_cast<const interpreter::NodeMarker *>(button->child.get());
        // The label must be a marker itself, so the child slot is registered as its own node. Its
        // content is checked as Text only after unwrapping.
        ASSERT_NE(label, nullptr);
        EXPECT_NE(dynamic_cast<const engine::Text *>(&unmarkedWidget(button->child)), nullptr);
    }
}

// An IconButton without onPressed is disabled, unlike ElevatedButton, which stays enabled when
// onPressed is missing. An IconButton without an icon gets the help_outline material icon.
// FloatingActionButton.extended gives the extended size, and no icon when none is passed.
TEST_F(ButtonBuildersTest, IconAndFloatingButtons)
{
    load(page(u"Home"_s, uR"(Column(children: [
        IconButton(icon: Icon(Icons.add), iconSize: 30),
        IconButton(onPressed: () {}),
        FloatingActionButton(onPressed: null, child: Icon(Icons.add)),
        FloatingActionButton.extended(onPressed: () {}),
      ]))"_s));
    const engine::WidgetPtr built = pass(u"Home"_s);
    // A reference dynamic_cast throws std::bad_cast on a type mismatch, and gtest reports that as
    // a failure of this test.
    const auto &column = dynamic_cast<const engine::Flex &>(unmarkedWidget(built));
    ASSERT_EQ(column.children.size(), 4u);
    const auto &noHandler =
        dynamic_cast<const engine::IconButton &>(unmarkedWidget(column.children[0]));
    EXPECT_FALSE(noHandler.enabled) << "an icon button without a handler is disabled";
    EXPECT_EQ(noHandler.iconSize, 30.0);
    const auto &noIcon =
        dynamic_cast<const engine::IconButton &>(unmarkedWidget(column.children[1]));
    EXPECT_TRUE(noIcon.enabled);
    const auto &help = dynamic_cast<const engine::Icon &>(*noIcon.icon);
    EXPECT_EQ(help.icon, toolkit::materialIcon(u"help_outline"));
    const auto &fab =
        dynamic_cast<const engine::FloatingActionButton &>(unmarkedWidget(column.children[2]));
    EXPECT_EQ(fab.size, engine::FloatingActionButton::Size::regular);
    const auto &extended =
        dynamic_cast<const engine::FloatingActionButton &>(unmarkedWidget(column.children[3]));
    EXPECT_EQ(extended.size, engine::FloatingActionButton::Size::extended);
    EXPECT_EQ(extended.icon, nullptr);

    // The registry holds render boxes only once the tree is shown and laid out. children.2 is the
    // regular FloatingActionButton, expected to be exactly 56 by 56.
    show(built);
    ASSERT_EQ(registry.boxesFor(u"Home/children.2"_s).size(), 1u);
    EXPECT_EQ(registry.boxesFor(u"Home/children.2"_s).front()->size(), (engine::Size{56, 56}));
}

// A control reads its value when it is a literal and falls back otherwise. Checkbox(value:
// someState) reads as false, and a Checkbox with onChanged: null is still enabled, as the message
// states.
TEST_F(ButtonBuildersTest, CheckboxSwitchAndSliderShowTheirValues)
{
    load(page(u"Home"_s, uR"(Column(children: [
        Checkbox(value: true, onChanged: null),
        Checkbox(value: someState),
        Switch.adaptive(value: true, onChanged: (v) {}),
        Slider(value: 5, onChanged: (v) {}),
        Slider(min: 2, max: 10, onChanged: (v) {}),
        Slider(value: 0.25, onChanged: (v) {}),
      ]))"_s));
    const engine::WidgetPtr built = pass(u"Home"_s);
    const auto &column = dynamic_cast<const engine::Flex &>(unmarkedWidget(built));
    ASSERT_EQ(column.children.size(), 6u);
    const auto &checked =
        dynamic_cast<const engine::Checkbox &>(unmarkedWidget(column.children[0]));
    EXPECT_EQ(checked.value, true);
    EXPECT_TRUE(checked.enabled) << "the preview never draws a control disabled by its handler";
    EXPECT_EQ(dynamic_cast<const engine::Checkbox &>(unmarkedWidget(column.children[1])).value,
              false);
    EXPECT_TRUE(dynamic_cast<const engine::Switch &>(unmarkedWidget(column.children[2])).value);
    struct SliderCase
    {
        std::size_t index;
        double value, min, max;
    };
    // Slider cases by child index. Index 3 has value 5 on the default 0 to 1 range and is expected
    // at 1, so the value is clamped to max. Index 4 has no value and takes its min, 2, on the
    // range 2 to 10. Index 5 keeps 0.25.
    for (const SliderCase &c :
         {SliderCase{3, 1, 0, 1}, SliderCase{4, 2, 2, 10}, SliderCase{5, 0.25, 0, 1}}) {
        SCOPED_TRACE(c.index);
        const auto &slider =
            dynamic_cast<const engine::Slider &>(unmarkedWidget(column.children[c.index]));
        EXPECT_EQ(slider.value, c.value);
        EXPECT_EQ(slider.min, c.min);
        EXPECT_EQ(slider.max, c.max);
    }
}

// There are four decoration forms. A literal InputDecoration keeps its texts. One with a
// non-literal hint keeps the label and drops the hint. A copyWith call keeps only its text
// arguments, inside the default outline border. A decoration read from elsewhere gives the default
// InputDecoration.
TEST_F(ButtonBuildersTest, TextFieldsKeepTheDecorationTextsTheyCanRead)
{
    load(page(u"Home"_s, uR"(Column(children: [
        TextField(decoration: InputDecoration(labelText: 'Nome', hintText: 'Seu nome'), obscureText: true),
        TextFormField(decoration: InputDecoration(labelText: 'E-mail', hintText: appState.hint)),
        TextField(decoration: baseDecoration.copyWith(labelText: 'Senha', hintText: appState.hint, helperText: 3)),
        TextField(decoration: theme.inputDecoration),
      ]))"_s));
    const engine::WidgetPtr built = pass(u"Home"_s);
    const auto &column = dynamic_cast<const engine::Flex &>(unmarkedWidget(built));
    ASSERT_EQ(column.children.size(), 4u);
    const auto &whole = dynamic_cast<const engine::TextField &>(unmarkedWidget(column.children[0]));
    EXPECT_EQ(whole.decoration.labelText, u"Nome"_s);
    EXPECT_EQ(whole.decoration.hintText, u"Seu nome"_s);
    EXPECT_FALSE(whole.decoration.border.has_value()) << "the theme's border applies";
    EXPECT_TRUE(whole.obscureText);
    // A decoration evaluated as a whole leaves out what cannot be computed.
    const auto &partial =
        dynamic_cast<const engine::TextField &>(unmarkedWidget(column.children[1]));
    EXPECT_EQ(partial.decoration.labelText, u"E-mail"_s);
    EXPECT_EQ(partial.decoration.hintText, std::nullopt);
    EXPECT_FALSE(partial.decoration.border.has_value());
    // One that cannot be evaluated keeps the texts of its call inside the default outline.
    const auto &copied =
        dynamic_cast<const engine::TextField &>(unmarkedWidget(column.children[2]));
    EXPECT_EQ(copied.decoration.labelText, u"Senha"_s);
    EXPECT_EQ(copied.decoration.hintText, std::nullopt);
    // helperText: 3 is dropped rather than converted to the string "3".
    EXPECT_EQ(copied.decoration.helperText, std::nullopt) << "a number is no text";
    EXPECT_EQ(copied.decoration.border, toolkit::InputBorder::outline());
    const auto &opaque =
        dynamic_cast<const engine::TextField &>(unmarkedWidget(column.children[3]));
    EXPECT_EQ(opaque.decoration, toolkit::InputDecoration());
    EXPECT_FALSE(opaque.obscureText);
}

// Depth-first search for the first RenderInputDecorator. A box is checked before its children, and
// children are checked in visitChildren order. Once a result is found, later siblings are still
// visited but not searched. Returns null when no decorator exists. root must not be null.
engine::RenderInputDecorator *findDecorator(engine::RenderBox *root)
{
    if (auto *found = dynamic_cast<engine::RenderInputDecorator *>(root)) {
        return found;
    }
    engine::RenderInputDecorator *result = nullptr;
    root->visitChildren([&](engine::RenderBox &child) {
        if (result == nullptr) {
            result = findDecorator(&child);
        }
    });
    return result;
}

// Returns the slot child's rectangle in the decorator's coordinates: its parent-data offset plus
// its laid-out size. An empty slot gives a default QRectF, which isEmpty reports as empty.
QRectF slotBox(const engine::RenderInputDecorator &decorator, engine::DecoratorSlot slot)
{
    const engine::RenderBox *box = decorator.child(slot);
    if (box == nullptr) {
        return {};
    }
    const engine::Offset at = box->parentData()->offset;
    return {at.dx, at.dy, box->size().width, box->size().height};
}

// The widgets of a field's decoration are drawn from the source: each one the preview can
// build lies where the engine's own field puts the same widget, and one it cannot read (a
// variable) leaves its place empty.
TEST_F(ButtonBuildersTest, DecorationWidgetsAreLaidOutInTheField)
{
    using engine::DecoratorSlot;
    // Builds an engine Icon from a material icon name, used to hand-build the widgets the
    // interpreter is expected to produce.
    const auto icon = [](const char *name) {
        return engine::make<engine::Icon>(toolkit::materialIcon(QString::fromLatin1(name)));
    };
    // decoration is the argument text spliced into InputDecoration(...). widgets builds the slot
    // widgets given to the reference field. shown lists slots that must sit where the reference
    // puts them. absent lists slots that must have no child.
    struct Case
    {
        QString decoration;
        std::function<engine::DecorationWidgets()> widgets;
        std::vector<DecoratorSlot> shown;
        std::vector<DecoratorSlot> absent;
    };
    // Case one has a counter slot even though its widgets set no counter, so counterText alone
    // fills that slot. Case two fills the counter from a Text widget. Case three's prefixIcon is a
    // variable, leadingIcon, so that slot stays empty.
    const Case cases[] = {
        {u"prefixIcon: Icon(Icons.email), suffixIcon: Icon(Icons.visibility), counterText: '0/10'"_s,
         [&] {
             engine::DecorationWidgets w;
             w.prefixIcon = icon("email");
             w.suffixIcon = icon("visibility");
             return w;
         },
         {DecoratorSlot::prefixIcon, DecoratorSlot::suffixIcon, DecoratorSlot::counter,
          DecoratorSlot::input},
         {DecoratorSlot::icon}},
        {u"icon: Icon(Icons.person), suffixIcon: IconButton(icon: Icon(Icons.clear), onPressed: () {}), counter: Text('7 de 10')"_s,
         [&] {
             engine::DecorationWidgets w;
             w.icon = icon("person");
             w.suffixIcon = engine::make<engine::IconButton>(icon("clear"), true);
             w.counter = engine::make<engine::Text>(u"7 de 10"_s);
             return w;
         },
         {DecoratorSlot::icon, DecoratorSlot::suffixIcon, DecoratorSlot::counter},
         {DecoratorSlot::prefixIcon}},
        {u"prefixIcon: leadingIcon, suffixIcon: Icon(Icons.search)"_s,
         [&] {
             engine::DecorationWidgets w;
             w.suffixIcon = icon("search");
             return w;
         },
         {DecoratorSlot::suffixIcon},
         {DecoratorSlot::prefixIcon, DecoratorSlot::counter}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decoration.toStdString());
        load(page(u"Home"_s, u"TextField(decoration: InputDecoration("_s + c.decoration + u"))"_s));
        const engine::WidgetPtr built = pass(u"Home"_s);
        const auto &field = dynamic_cast<const engine::TextField &>(unmarkedWidget(built));

        // The engine's field with the same decoration and widgets, laid out alike.
        auto expected = std::make_shared<engine::TextField>(field.decoration);
        expected->widgets = c.widgets();
        show(engine::make<engine::Align>(engine::Alignment::topLeft(), expected));
        engine::RenderInputDecorator *reference = findDecorator(view.renderView());
        ASSERT_NE(reference, nullptr);
        std::vector<QRectF> expectedBoxes;
        // Every slot is recorded, including empty ones, so expectedBoxes can be indexed by casting
        // a DecoratorSlot to size_t. The loop covers the values 0 to kDecoratorSlotCount - 1.
        for (std::size_t slot = 0; slot < engine::kDecoratorSlotCount; ++slot) {
            expectedBoxes.push_back(slotBox(*reference, DecoratorSlot(slot)));
        }

        // All reference rectangles are copied before this second show, which lays out the
        // interpreted field in the same top-left Align.
        show(engine::make<engine::Align>(engine::Alignment::topLeft(), built));
        engine::RenderInputDecorator *decorator = findDecorator(view.renderView());
        ASSERT_NE(decorator, nullptr);
        for (DecoratorSlot slot : c.shown) {
            SCOPED_TRACE(int(slot));
            const QRectF box = slotBox(*decorator, slot);
            EXPECT_FALSE(box.isEmpty());
            EXPECT_EQ(box, expectedBoxes[std::size_t(slot)]);
        }
        for (DecoratorSlot slot : c.absent) {
            EXPECT_EQ(decorator->child(slot), nullptr) << int(slot);
        }
        // The side icons sit at the ends of the bordered part.
        const QRectF container = decorator->containerRect();
        if (decorator->child(DecoratorSlot::prefixIcon) != nullptr) {
            EXPECT_DOUBLE_EQ(slotBox(*decorator, DecoratorSlot::prefixIcon).left(),
                             container.left());
        }
        // This check is unconditional because every case has a suffix icon. The prefix check above
        // runs only when that slot is filled.
        EXPECT_DOUBLE_EQ(slotBox(*decorator, DecoratorSlot::suffixIcon).right(), container.right());
        // Clears the view so no render tree from this case remains when the next case shows its
        // reference.
        view.setRoot(nullptr);
    }
}

// A dropdown becomes a min-size Row of a Text and an arrow_drop_down Icon. ListTile,
// SwitchListTile and CheckboxListTile keep their title and subtitle slots, their selected flag and
// their value.
TEST_F(ButtonBuildersTest, DropdownShowsItsFirstItemAndListTilesTheirSlots)
{
    load(page(u"Home"_s, uR"(Column(children: [
        DropdownButton(items: []),
        DropdownButton(value: 'b', items: [
          DropdownMenuItem(value: 'a', child: Text('Primeiro')),
          DropdownMenuItem(value: 'b', child: Text('Segundo')),
        ]),
        ListTile(title: Text('t'), selected: true),
        SwitchListTile(value: true, title: Text('s'), onChanged: null),
        CheckboxListTile(value: someState, subtitle: Text('c')),
      ]))"_s));
    const engine::WidgetPtr built = pass(u"Home"_s);
    const auto &column = dynamic_cast<const engine::Flex &>(unmarkedWidget(built));
    ASSERT_EQ(column.children.size(), 5u);
    struct DropCase
    {
        std::size_t index;
        QString shown;
    };
    // Index 0 has no items and shows an ellipsis. Index 1 shows its first item's text even though
    // its value is 'b'.
    for (const DropCase &c : {DropCase{0, u"…"_s}, DropCase{1, u"Primeiro"_s}}) {
        const auto &row =
            dynamic_cast<const engine::Flex &>(unmarkedWidget(column.children[c.index]));
        ASSERT_EQ(row.children.size(), 2u);
        EXPECT_EQ(row.configuration.mainAxisSize, toolkit::MainAxisSize::min);
        EXPECT_EQ(dynamic_cast<const engine::Text &>(*row.children[0]).data, c.shown)
            << "the item is drawn without a marker of its own";
        EXPECT_EQ(dynamic_cast<const engine::Icon &>(*row.children[1]).icon,
                  toolkit::materialIcon(u"arrow_drop_down"));
    }
    const auto &tile = dynamic_cast<const engine::ListTile &>(unmarkedWidget(column.children[2]));
    EXPECT_TRUE(tile.selected);
    ASSERT_NE(tile.title, nullptr);
    EXPECT_EQ(tile.subtitle, nullptr);
    const auto &switchTile =
        dynamic_cast<const engine::SwitchListTile &>(unmarkedWidget(column.children[3]));
    EXPECT_TRUE(switchTile.value);
    EXPECT_TRUE(switchTile.enabled);
    const auto &checkTile =
        dynamic_cast<const engine::CheckboxListTile &>(unmarkedWidget(column.children[4]));
    // value: someState cannot be read as a literal, so it gives false, as the plain Checkbox does.
    EXPECT_EQ(checkTile.value, false);
    EXPECT_EQ(checkTile.title, nullptr);
    EXPECT_NE(checkTile.subtitle, nullptr);

    show(built);
    // After layout, the tile's title is registered by its own path. The dropdown's items and their
    // children leave no entries, while the dropdown itself has one.
    EXPECT_EQ(registry.boxesFor(u"Home/children.2/title"_s).size(), 1u) << "slots stay marked";
    EXPECT_TRUE(registry.boxesFor(u"Home/children.1/items.0/child"_s).empty());
    EXPECT_TRUE(registry.boxesFor(u"Home/children.1/items.0"_s).empty());
    EXPECT_EQ(registry.boxesFor(u"Home/children.1"_s).size(), 1u);
}

} // namespace
} // namespace pavlune::testing
