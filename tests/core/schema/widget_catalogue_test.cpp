/*
 * Checks the widget catalogue: the full list from widgetSpecs(), the palette subset from
 * paletteSpecs(), and the lookups specFor, WidgetSpec::prop and WidgetSpec::slot. Helpers flatten
 * an entry's slots and properties into space-separated summaries, and a property into a tuple, so
 * tables of expected data can be compared by value. The tests pin sizes and order, and check the
 * structural rules every entry must keep. They also parse each template to confirm it is a call of
 * the entry's own type. Finally, they check that specFor hands out pointers into the one catalogue
 * list, including when several threads call it at once.
 */
#include "core/schema/widget_catalogue.h"

#include "core/model/expression_reader.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// "child", "children[]" or "itemBuilder()" for a single, list or builder slot.
QString slotSummary(const WidgetSpec &widgetSpec)
{
    QStringList parts;
    for (const SlotSpec &slot : widgetSpec.slots) {
        // A list slot is marked "[]" before the builder check is made. DataIntegrity forbids a
        // slot from being both, so the order of the checks never changes the result. AppBar, for
        // example, gives "title leading actions[]".
        parts << slot.name + (slot.isList ? u"[]"_s : slot.isBuilder ? u"()"_s : QString());
    }
    return parts.join(u' ');
}

// Joins key() rather than name, so a positional property appears as "#0". Text, for example, gives
// "#0 style textAlign maxLines overflow".
QString propSummary(const WidgetSpec &widgetSpec)
{
    QStringList parts;
    for (const PropSpec &prop : widgetSpec.props) {
        parts << prop.key();
    }
    return parts.join(u' ');
}

// Everything a property row holds, as one comparable value.
using PropRow = std::tuple<QString, int, QString, int, QString, QStringList, bool, int, bool>;

// Enums become ints and a missing positional index becomes -1, so every field has an ordering and
// std::set can merge rows that are the same across entries.
PropRow rowOf(const PropSpec &p)
{
    return {p.name,     int(p.type), p.label,        int(p.section),
            p.enumType, p.options,   p.inDecoration, p.positionalIndex.value_or(-1),
            p.removable};
}

} // namespace

TEST(WidgetCatalogue, CountsAndPaletteOrder)
{
    const QList<WidgetSpec> &specs = widgetSpecs();
    // ASSERT rather than EXPECT, so first() and last() are never called on an empty list.
    ASSERT_EQ(specs.size(), 53);
    EXPECT_EQ(specs.first().name, u"Container"_s);
    EXPECT_EQ(specs.last().name, u"Focus"_s);

    const QList<const WidgetSpec *> palette = paletteSpecs();
    ASSERT_EQ(palette.size(), 47);
    EXPECT_EQ(palette.first()->name, u"Container"_s);
    EXPECT_EQ(palette.last()->name, u"InkWell"_s);

    // Catalogue order, minus the six entries the palette does not offer.
    const QSet<QString> hidden = {u"BottomNavigationBarItem"_s,
                                  u"FaIcon"_s,
                                  u"CallbackShortcuts"_s,
                                  u"Focus"_s,
                                  u"Opacity"_s,
                                  u"Visibility"_s};
    // Built from the addresses of the catalogue's own elements. The comparison below therefore
    // checks pointer identity: the palette must point into widgetSpecs() in the same order, with
    // 53 - 6 = 47 entries.
    QList<const WidgetSpec *> expected;
    for (const WidgetSpec &widgetSpec : specs) {
        if (!hidden.contains(widgetSpec.name)) {
            expected << &widgetSpec;
        }
    }
    EXPECT_EQ(palette, expected);

    // Focus is also in the interaction category, but it is hidden, so the palette yields only
    // these two.
    QStringList interaction;
    for (const WidgetSpec *widgetSpec : palette) {
        if (widgetSpec->category == WidgetCategory::interaction) {
            interaction << widgetSpec->name;
        }
    }
    EXPECT_EQ(interaction, (QStringList{u"GestureDetector"_s, u"InkWell"_s}));

    // A new list on every call: changing one leaves the next untouched.
    QList<const WidgetSpec *> changed = paletteSpecs();
    // Only the caller's copy shrinks. The next call must still return all 47.
    changed.removeFirst();
    EXPECT_EQ(paletteSpecs().size(), 47);
}

TEST(WidgetCatalogue, DataIntegrity)
{
    // Collects names seen so far, so a repeated name is reported at its second entry.
    QSet<QString> names;
    std::set<PropRow> rows;
    for (const WidgetSpec &widgetSpec : widgetSpecs()) {
        SCOPED_TRACE(widgetSpec.name.toStdString());
        EXPECT_FALSE(widgetSpec.name.isEmpty());
        EXPECT_FALSE(names.contains(widgetSpec.name)) << "name repeats";
        names.insert(widgetSpec.name);
        EXPECT_FALSE(widgetSpec.icon.isEmpty());
        // The category's integer value must lie between layout and interaction, inclusive.
        EXPECT_GE(int(widgetSpec.category), int(WidgetCategory::layout));
        EXPECT_LE(int(widgetSpec.category), int(WidgetCategory::interaction));

        // The template is a call of the entry's own type (type arguments allowed).
        EXPECT_FALSE(widgetSpec.templateSource.isEmpty());
        // The text after the type name: "(" for a plain call, "<" when type arguments follow. When
        // the template is shorter than the name, mid gives an empty string and the check below
        // fails.
        const QString afterName = widgetSpec.templateSource.mid(widgetSpec.name.size());
        EXPECT_TRUE(widgetSpec.templateSource.startsWith(widgetSpec.name) &&
                    (afterName.startsWith(u'(') || afterName.startsWith(u'<')))
            << widgetSpec.templateSource.toStdString();
        EXPECT_TRUE(widgetSpec.templateSource.endsWith(u')'));

        // Slot names, property keys and events are unique within the entry and apart from each
        // other, so that an argument is never both a slot and a property.
        QSet<QString> keys;
        for (const SlotSpec &slot : widgetSpec.slots) {
            EXPECT_FALSE(slot.name.isEmpty());
            // A slot is at most one kind. A slot that is neither kind is single.
            EXPECT_FALSE(slot.isList && slot.isBuilder) << slot.name.toStdString();
            EXPECT_FALSE(keys.contains(slot.name)) << slot.name.toStdString();
            keys.insert(slot.name);
        }
        for (const PropSpec &prop : widgetSpec.props) {
            SCOPED_TRACE(prop.key().toStdString());
            EXPECT_FALSE(keys.contains(prop.key()));
            keys.insert(prop.key());
            // For a positional property the key ("#0") differs from the name ("data"), so both
            // spellings are reserved.
            if (prop.key() != prop.name) {
                EXPECT_FALSE(keys.contains(prop.name));
                keys.insert(prop.name);
            }
            EXPECT_GE(int(prop.type), int(PropType::text));
            EXPECT_LE(int(prop.type), int(PropType::expression));
            // No property row is placed in the actions section.
            EXPECT_NE(prop.section, PropSection::actions);
            EXPECT_FALSE(prop.label.isEmpty());
            if (prop.type == PropType::enumeration) {
                EXPECT_FALSE(prop.enumType.isEmpty());
                EXPECT_FALSE(prop.options.isEmpty());
                // No option repeats: the set of options is as large as the list.
                EXPECT_EQ(QSet<QString>(prop.options.begin(), prop.options.end()).size(),
                          prop.options.size());
            } else {
                EXPECT_TRUE(prop.enumType.isEmpty());
                EXPECT_TRUE(prop.options.isEmpty());
            }
            // The only positional index in use is 0, and a positional property never has a dotted
            // name.
            if (prop.positionalIndex) {
                EXPECT_EQ(*prop.positionalIndex, 0);
                EXPECT_FALSE(prop.name.contains(u'.'));
            }
            // Only Container has properties flagged inDecoration.
            if (prop.inDecoration) {
                EXPECT_EQ(widgetSpec.name, u"Container"_s);
            }
            // Rows that are the same on several widgets collapse into one element here.
            rows.insert(rowOf(prop));
        }
        for (const QString &event : widgetSpec.events) {
            // Events start with "on" and share no name with slots or properties.
            EXPECT_TRUE(event.startsWith(u"on"_s)) << event.toStdString();
            EXPECT_FALSE(keys.contains(event)) << event.toStdString();
            keys.insert(event);
        }
    }
    // Entries share property rows; there are 73 distinct ones.
    EXPECT_EQ(rows.size(), 73u);
}

// Every template must parse to an ExprCall whose qualified name, constructor suffix included as in
// "Image.network", equals the entry name.
TEST(WidgetCatalogue, TemplatesAreCallsOfTheirOwnType)
{
    for (const WidgetSpec &widgetSpec : widgetSpecs()) {
        SCOPED_TRACE(widgetSpec.templateSource.toStdString());
        const ExprPtr expr = parseExpression(widgetSpec.templateSource);
        ASSERT_NE(expr, nullptr);
        const auto *call = expr->as<ExprCall>();
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->qualifiedName(), widgetSpec.name);
        // The parsed expression's source must span the whole template, so no text is left outside
        // it.
        EXPECT_EQ(expr->source(), widgetSpec.templateSource);
    }
}

// specFor matches the exact, case-sensitive name. A named constructor absent from the catalogue
// ("ListView.separated") misses, a base name ("Image") misses even when a named variant exists,
// and an empty string finds nothing.
TEST(WidgetCatalogue, SpecForMatchesExactNamesOnly)
{
    const struct
    {
        QString type;
        bool found;
    } cases[] = {
        {u"Container"_s, true},
        {u"Image.network"_s, true},
        {u"ListView.builder"_s, true},
        {u"GridView.count"_s, true},
        {u"ListView"_s, true},
        {u"Image"_s, false},
        {u"ListView.separated"_s, false},
        {u"HomePageWidget"_s, false},
        {u"container"_s, false},
        {QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        const WidgetSpec *widgetSpec = specFor(c.type);
        EXPECT_EQ(widgetSpec != nullptr, c.found);
        if (widgetSpec) {
            EXPECT_EQ(widgetSpec->name, c.type);
            const QList<WidgetSpec> &all = widgetSpecs();
            // The pointer must be an element of the catalogue list itself, not a copy.
            EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                                    [&](const WidgetSpec &s) { return &s == widgetSpec; }));
        }
    }
}

// Eight threads look up Scaffold at the same time. Each writes only its own slot of found, and all
// are joined before the results are read.
TEST(WidgetCatalogue, SpecForIsSafeFromSeveralThreads)
{
    std::vector<std::thread> threads;
    std::vector<const WidgetSpec *> found(8, nullptr);
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&found, i] { found[i] = specFor(u"Scaffold"_s); });
    }
    for (std::thread &t : threads) {
        t.join();
    }
    for (const WidgetSpec *widgetSpec : found) {
        // Index 41 is where this test expects Scaffold in the catalogue order.
        EXPECT_EQ(widgetSpec, &widgetSpecs().at(41));
    }
}

// Slots and properties are compared as joined summaries, so declaration order matters as well as
// content. An empty QString means the entry has no slots or no properties.
TEST(WidgetCatalogue, SelectedEntries)
{
    const struct
    {
        QString name;
        WidgetCategory category;
        QString icon;
        QString slots;
        QString props;
        QStringList events;
    } cases[] = {
        {u"Container"_s,
         WidgetCategory::layout,
         u"crop_square"_s,
         u"child"_s,
         u"width height padding margin alignment color borderRadius border boxShadow gradient"_s,
         {}},
        {u"Positioned"_s,
         WidgetCategory::layout,
         u"open_with"_s,
         u"child"_s,
         u"top left right bottom width height"_s,
         {}},
        {u"Spacer"_s, WidgetCategory::layout, u"space_bar"_s, QString(), u"flex"_s, {}},
        {u"Text"_s,
         WidgetCategory::basic,
         u"text_fields"_s,
         QString(),
         u"#0 style textAlign maxLines overflow"_s,
         {}},
        {u"Image.asset"_s,
         WidgetCategory::basic,
         u"photo"_s,
         QString(),
         u"#0 width height fit"_s,
         {}},
        {u"ElevatedButton"_s,
         WidgetCategory::input,
         u"smart_button"_s,
         u"child"_s,
         u"style.backgroundColor style.foregroundColor style"_s,
         {u"onPressed"_s, u"onLongPress"_s}},
        {u"TextField"_s,
         WidgetCategory::input,
         u"edit"_s,
         QString(),
         u"decoration.labelText decoration.hintText obscureText keyboardType maxLines"_s,
         {u"onChanged"_s, u"onSubmitted"_s}},
        {u"DropdownButton"_s,
         WidgetCategory::input,
         u"arrow_drop_down_circle"_s,
         u"items[]"_s,
         QString(),
         {u"onChanged"_s}},
        {u"ListView.builder"_s,
         WidgetCategory::scroll,
         u"format_list_numbered"_s,
         u"itemBuilder()"_s,
         u"itemCount scrollDirection padding shrinkWrap"_s,
         {}},
        {u"GridView.count"_s,
         WidgetCategory::scroll,
         u"grid_view"_s,
         u"children[]"_s,
         u"crossAxisCount mainAxisSpacing crossAxisSpacing childAspectRatio scrollDirection "
         u"padding shrinkWrap"_s,
         {}},
        {u"ListTile"_s,
         WidgetCategory::scroll,
         u"view_list"_s,
         u"title subtitle leading trailing"_s,
         u"dense tileColor"_s,
         {u"onTap"_s, u"onDoubleTap"_s, u"onLongPress"_s}},
        {u"Scaffold"_s,
         WidgetCategory::structure,
         u"web_asset"_s,
         u"body appBar floatingActionButton bottomNavigationBar drawer endDrawer"_s,
         u"backgroundColor"_s,
         {}},
        {u"AppBar"_s,
         WidgetCategory::structure,
         u"web"_s,
         u"title leading actions[]"_s,
         u"backgroundColor foregroundColor centerTitle elevation"_s,
         {}},
        {u"BottomNavigationBar"_s,
         WidgetCategory::structure,
         u"menu"_s,
         u"items[]"_s,
         u"currentIndex backgroundColor selectedItemColor"_s,
         {u"onTap"_s}},
        {u"InkWell"_s,
         WidgetCategory::interaction,
         u"ads_click"_s,
         u"child"_s,
         u"borderRadius"_s,
         {u"onTap"_s, u"onDoubleTap"_s, u"onLongPress"_s}},
        {u"Focus"_s,
         WidgetCategory::interaction,
         u"center_focus_strong"_s,
         u"child"_s,
         u"autofocus"_s,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const WidgetSpec *widgetSpec = specFor(c.name);
        ASSERT_NE(widgetSpec, nullptr);
        EXPECT_EQ(widgetSpec->category, c.category);
        EXPECT_EQ(widgetSpec->icon, c.icon);
        EXPECT_EQ(slotSummary(*widgetSpec), c.slots);
        EXPECT_EQ(propSummary(*widgetSpec), c.props);
        EXPECT_EQ(widgetSpec->events, c.events);
    }
}

// The same key can differ per widget. "fit" is StackFit with 3 options on Stack, FlexFit with 2 on
// Flexible and BoxFit with 7 on Image.network, so each row is checked on its own widget.
TEST(WidgetCatalogue, PropertyRows)
{
    const struct
    {
        QString widget;
        QString key;
        PropType type;
        PropSection section;
        QString label;
        QString enumType;
        int optionCount;
        bool inDecoration;
        bool removable;
    } cases[] = {
        {u"Container"_s,
         u"color"_s,
         PropType::color,
         PropSection::style,
         u"Cor"_s,
         {},
         0,
         true,
         true},
        {u"Container"_s,
         u"gradient"_s,
         PropType::gradient,
         PropSection::style,
         u"Gradiente"_s,
         {},
         0,
         true,
         true},
        {u"Card"_s, u"color"_s, PropType::color, PropSection::style, u"Cor"_s, {}, 0, false, true},
        {u"Column"_s, u"mainAxisAlignment"_s, PropType::enumeration, PropSection::layout,
         u"Alinhamento principal"_s, u"MainAxisAlignment"_s, 6, false, true},
        {u"Row"_s,
         u"spacing"_s,
         PropType::number,
         PropSection::layout,
         u"Espaçamento"_s,
         {},
         0,
         false,
         true},
        {u"Stack"_s, u"fit"_s, PropType::enumeration, PropSection::layout, u"Ajuste"_s,
         u"StackFit"_s, 3, false, true},
        {u"Flexible"_s, u"fit"_s, PropType::enumeration, PropSection::layout, u"Ajuste"_s,
         u"FlexFit"_s, 2, false, true},
        {u"Image.network"_s, u"fit"_s, PropType::enumeration, PropSection::style, u"Ajuste"_s,
         u"BoxFit"_s, 7, false, true},
        {u"Padding"_s,
         u"padding"_s,
         PropType::edgeInsets,
         PropSection::layout,
         u"Padding"_s,
         {},
         0,
         false,
         false},
        {u"ListView"_s,
         u"padding"_s,
         PropType::edgeInsets,
         PropSection::layout,
         u"Padding"_s,
         {},
         0,
         false,
         true},
        {u"Text"_s, u"#0"_s, PropType::text, PropSection::text, u"Texto"_s, {}, 0, false, false},
        {u"Text"_s,
         u"maxLines"_s,
         PropType::integer,
         PropSection::text,
         u"Máx. linhas"_s,
         {},
         0,
         false,
         true},
        {u"Icon"_s, u"#0"_s, PropType::icon, PropSection::style, u"Ícone"_s, {}, 0, false, false},
        {u"Card"_s,
         u"elevation"_s,
         PropType::number,
         PropSection::style,
         u"Elevação"_s,
         {},
         0,
         false,
         true},
        {u"Wrap"_s, u"scrollDirection"_s, PropType::enumeration, PropSection::layout, u"Direção"_s,
         u"Axis"_s, 2, false, true},
        {u"TextField"_s, u"keyboardType"_s, PropType::enumeration, PropSection::style, u"Teclado"_s,
         u"TextInputType"_s, 9, false, true},
        {u"Checkbox"_s,
         u"value"_s,
         PropType::boolean,
         PropSection::style,
         u"Marcado"_s,
         {},
         0,
         false,
         false},
        {u"Switch"_s,
         u"value"_s,
         PropType::boolean,
         PropSection::style,
         u"Ligado"_s,
         {},
         0,
         false,
         false},
        {u"Slider"_s,
         u"min"_s,
         PropType::number,
         PropSection::style,
         u"Mínimo"_s,
         {},
         0,
         false,
         true},
        {u"GridView.count"_s,
         u"crossAxisCount"_s,
         PropType::integer,
         PropSection::layout,
         u"Colunas"_s,
         {},
         0,
         false,
         false},
        {u"AppBar"_s,
         u"centerTitle"_s,
         PropType::boolean,
         PropSection::style,
         u"Centralizar título"_s,
         {},
         0,
         false,
         true},
        {u"BottomNavigationBar"_s,
         u"currentIndex"_s,
         PropType::integer,
         PropSection::style,
         u"Índice atual"_s,
         {},
         0,
         false,
         true},
        {u"ElevatedButton"_s,
         u"style"_s,
         PropType::expression,
         PropSection::style,
         u"Estilo (ButtonStyle)"_s,
         {},
         0,
         false,
         true},
        {u"Visibility"_s,
         u"visible"_s,
         PropType::boolean,
         PropSection::style,
         u"Visível"_s,
         {},
         0,
         false,
         true},
        {u"Opacity"_s,
         u"opacity"_s,
         PropType::number,
         PropSection::style,
         u"Opacidade"_s,
         {},
         0,
         false,
         false},
        {u"Focus"_s,
         u"autofocus"_s,
         PropType::boolean,
         PropSection::style,
         u"Foco automático"_s,
         {},
         0,
         false,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.widget + u' ' + c.key).toStdString());
        const WidgetSpec *widgetSpec = specFor(c.widget);
        ASSERT_NE(widgetSpec, nullptr);
        const PropSpec *prop = widgetSpec->prop(c.key);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->type, c.type);
        EXPECT_EQ(prop->section, c.section);
        EXPECT_EQ(prop->label, c.label);
        EXPECT_EQ(prop->enumType, c.enumType);
        // Only the number of options is pinned, not their text.
        EXPECT_EQ(prop->options.size(), c.optionCount);
        EXPECT_EQ(prop->inDecoration, c.inDecoration);
        EXPECT_EQ(prop->removable, c.removable);
    }
}

// prop() accepts either the key or the name. "#0" and "data" both find Text's data. A dotted key
// is only found whole, so "backgroundColor" alone misses on ElevatedButton. A slot name such as
// "child" is never a property.
TEST(WidgetCatalogue, PropLookupByKeyOrName)
{
    const struct
    {
        QString widget;
        QString key;
        QString foundName; // empty: nothing found
    } cases[] = {
        {u"Text"_s, u"#0"_s, u"data"_s},
        {u"Text"_s, u"data"_s, u"data"_s},
        {u"Text"_s, u"#1"_s, {}},
        {u"Icon"_s, u"icon"_s, u"icon"_s},
        {u"Image.network"_s, u"src"_s, u"src"_s},
        {u"Image.asset"_s, u"#0"_s, u"name"_s},
        {u"ElevatedButton"_s, u"style.backgroundColor"_s, u"style.backgroundColor"_s},
        {u"ElevatedButton"_s, u"backgroundColor"_s, {}},
        {u"ElevatedButton"_s, u"style"_s, u"style"_s},
        {u"TextField"_s, u"decoration.labelText"_s, u"decoration.labelText"_s},
        {u"Container"_s, u"child"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.widget + u' ' + c.key).toStdString());
        // Each widget here is present in the catalogue, so the result of specFor is used without a
        // null check.
        const PropSpec *prop = specFor(c.widget)->prop(c.key);
        if (c.foundName.isEmpty()) {
            EXPECT_EQ(prop, nullptr);
        } else {
            ASSERT_NE(prop, nullptr);
            EXPECT_EQ(prop->name, c.foundName);
        }
    }
    // Found by name, the property still reports "#0" as its key because its positional index is 0.
    // The non-positional style keeps its name as its key.
    const PropSpec *data = specFor(u"Text"_s)->prop(u"data"_s);
    EXPECT_EQ(data->key(), u"#0"_s);
    EXPECT_EQ(data->positionalIndex, 0);
    EXPECT_EQ(specFor(u"Text"_s)->prop(u"style"_s)->key(), u"style"_s);
}

TEST(WidgetCatalogue, SlotLookup)
{
    const struct
    {
        QString widget;
        QString slot;
        bool found;
        bool isList;
        bool isBuilder;
    } cases[] = {
        {u"ListTile"_s, u"title"_s, true, false, false},
        {u"ListTile"_s, u"subtitle"_s, true, false, false},
        {u"ListTile"_s, u"leading"_s, true, false, false},
        {u"ListTile"_s, u"trailing"_s, true, false, false},
        {u"ListView.builder"_s, u"itemBuilder"_s, true, false, true},
        {u"AppBar"_s, u"actions"_s, true, true, false},
        {u"IconButton"_s, u"icon"_s, true, false, false},
        {u"Text"_s, u"child"_s, false, false, false},
        {u"Container"_s, u"children"_s, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.widget + u' ' + c.slot).toStdString());
        const SlotSpec *slot = specFor(c.widget)->slot(c.slot);
        // ASSERT, so a missing slot stops the case before it is dereferenced.
        ASSERT_EQ(slot != nullptr, c.found);
        if (slot) {
            EXPECT_EQ(slot->name, c.slot);
            EXPECT_EQ(slot->isList, c.isList);
            EXPECT_EQ(slot->isBuilder, c.isBuilder);
            // isSingle holds exactly when the slot is neither a list nor a builder.
            EXPECT_EQ(slot->isSingle(), !c.isList && !c.isBuilder);
        }
    }
    EXPECT_TRUE(specFor(u"Text"_s)->slots.isEmpty());
}
