/*
 * Holds the fixed catalogue of widget types the editor knows, each described by a WidgetSpec with
 * its category, palette icon, child slots, property rows, event names and a Dart snippet used as
 * its template. Small helpers build PropSpec and SlotSpec values, PropRows gathers every property
 * row once so entries can share them, and buildCatalogue assembles the 53 entries in order.
 * widgetSpecs builds that list on its first call and keeps it for the program's life. specFor and
 * paletteSpecs hand out pointers into that list, which stay valid because it is never changed
 * afterwards. isDefaultListSlot answers from a fixed name list of its own.
 */
#include "core/schema/widget_catalogue.h"

#include <QHash>

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace pavlune::core {
namespace {

// Fills only name, type, label and section; every other PropSpec field keeps its default, and the
// wrappers below each change one field of the result.
PropSpec named(QString name, PropType type, PropSection section, QString label)
{
    PropSpec widgetSpec;
    widgetSpec.name = std::move(name);
    widgetSpec.type = type;
    widgetSpec.label = std::move(label);
    widgetSpec.section = section;
    return widgetSpec;
}

// Builds an enumeration row: enumType is the Dart enum type the values belong to, as in
// "MainAxisAlignment", and options are its value names in the order given here.
PropSpec choice(QString name, PropSection section, QString label, QString enumType,
                QStringList options)
{
    PropSpec widgetSpec = named(std::move(name), PropType::enumeration, section, std::move(label));
    widgetSpec.enumType = std::move(enumType);
    widgetSpec.options = std::move(options);
    return widgetSpec;
}

// Takes the spec by value and returns the changed copy, as the other wrappers do, so they nest as
// in required(positional0(named(...))). Each sets a different field, so nesting order does not
// matter.
PropSpec inDecoration(PropSpec widgetSpec)
{
    widgetSpec.inDecoration = true;
    return widgetSpec;
}

// Sets removable to false. Every row wrapped here is also given in its entry's template, for
// example Padding's padding, AspectRatio's aspectRatio, Text's data and Checkbox's value.
PropSpec required(PropSpec widgetSpec)
{
    widgetSpec.removable = false;
    return widgetSpec;
}

// positionalIndex 0 marks the row whose value is the first unnamed argument, matching templates
// such as Text('Texto') and Icon(Icons.star), where data and icon carry no name.
PropSpec positional0(PropSpec widgetSpec)
{
    widgetSpec.positionalIndex = 0;
    return widgetSpec;
}

// SlotSpec is built positionally as a name followed by two flags: single leaves both false, listOf
// sets the first, builder sets the second, and no helper sets both.
SlotSpec single(QString name)
{
    return SlotSpec{std::move(name), false, false};
}
// Used for slots such as Row's children and AppBar's actions.
SlotSpec listOf(QString name)
{
    return SlotSpec{std::move(name), true, false};
}
// In this catalogue only ListView.builder's itemBuilder slot uses this helper.
SlotSpec builder(QString name)
{
    return SlotSpec{std::move(name), false, true};
}

/// The property rows an entry can list, by name. Several entries share a row; an entry lists
/// its rows in the order the inspector shows them. A new row is a new member here.
struct PropRows
{
    // Rows are built once per buildCatalogue call and copied into each entry that lists them, so
    // two entries listing row.width hold separate, equal PropSpec values.
    PropSpec width = named(u"width"_s, PropType::number, PropSection::layout, u"Largura"_s);
    PropSpec height = named(u"height"_s, PropType::number, PropSection::layout, u"Altura"_s);
    // This padding is removable, while requiredPadding has the same name and label but is not.
    // Container, SingleChildScrollView and the scroll lists use this one; Padding uses the other.
    PropSpec padding = named(u"padding"_s, PropType::edgeInsets, PropSection::layout, u"Padding"_s);
    PropSpec margin = named(u"margin"_s, PropType::edgeInsets, PropSection::layout, u"Margem"_s);
    PropSpec alignment =
        named(u"alignment"_s, PropType::alignment, PropSection::layout, u"Alinhamento"_s);
    // The five decoration rows sit in the style section and carry the inDecoration flag, and only
    // Container lists them.
    PropSpec decorationColor =
        inDecoration(named(u"color"_s, PropType::color, PropSection::style, u"Cor"_s));
    PropSpec decorationBorderRadius = inDecoration(
        named(u"borderRadius"_s, PropType::borderRadius, PropSection::style, u"Raio da borda"_s));
    PropSpec decorationBorder =
        inDecoration(named(u"border"_s, PropType::border, PropSection::style, u"Borda"_s));
    PropSpec decorationBoxShadow =
        inDecoration(named(u"boxShadow"_s, PropType::boxShadow, PropSection::style, u"Sombra"_s));
    PropSpec decorationGradient =
        inDecoration(named(u"gradient"_s, PropType::gradient, PropSection::style, u"Gradiente"_s));
    // Row and Column share these three choices and spacing, listed in the same order.
    PropSpec mainAxisAlignment = choice(
        u"mainAxisAlignment"_s, PropSection::layout, u"Alinhamento principal"_s,
        u"MainAxisAlignment"_s,
        {u"start"_s, u"end"_s, u"center"_s, u"spaceBetween"_s, u"spaceAround"_s, u"spaceEvenly"_s});
    PropSpec crossAxisAlignment = choice(
        u"crossAxisAlignment"_s, PropSection::layout, u"Alinhamento cruzado"_s,
        u"CrossAxisAlignment"_s, {u"start"_s, u"end"_s, u"center"_s, u"stretch"_s, u"baseline"_s});
    PropSpec mainAxisSize = choice(u"mainAxisSize"_s, PropSection::layout, u"Tamanho no eixo"_s,
                                   u"MainAxisSize"_s, {u"min"_s, u"max"_s});
    PropSpec spacing = named(u"spacing"_s, PropType::number, PropSection::layout, u"Espaçamento"_s);
    // Three rows use the name "fit" with different enum types: stackFit for Stack (StackFit),
    // flexFit for Flexible (FlexFit), and boxFit for the two images (BoxFit, in the style
    // section).
    PropSpec stackFit = choice(u"fit"_s, PropSection::layout, u"Ajuste"_s, u"StackFit"_s,
                               {u"loose"_s, u"expand"_s, u"passthrough"_s});
    PropSpec top = named(u"top"_s, PropType::number, PropSection::layout, u"Topo"_s);
    PropSpec left = named(u"left"_s, PropType::number, PropSection::layout, u"Esquerda"_s);
    PropSpec right = named(u"right"_s, PropType::number, PropSection::layout, u"Direita"_s);
    PropSpec bottom = named(u"bottom"_s, PropType::number, PropSection::layout, u"Base"_s);
    PropSpec requiredPadding =
        required(named(u"padding"_s, PropType::edgeInsets, PropSection::layout, u"Padding"_s));
    PropSpec flex = named(u"flex"_s, PropType::integer, PropSection::layout, u"Flex"_s);
    PropSpec flexFit =
        choice(u"fit"_s, PropSection::layout, u"Ajuste"_s, u"FlexFit"_s, {u"loose"_s, u"tight"_s});
    PropSpec runSpacing = named(u"runSpacing"_s, PropType::number, PropSection::layout,
                                u"Espaçamento entre linhas"_s);
    PropSpec scrollDirection = choice(u"scrollDirection"_s, PropSection::layout, u"Direção"_s,
                                      u"Axis"_s, {u"vertical"_s, u"horizontal"_s});
    // Shares the name "color" with decorationColor but lacks the decoration flag. Card, Divider,
    // Icon, FaIcon, Placeholder and IconButton use this one.
    PropSpec color = named(u"color"_s, PropType::color, PropSection::style, u"Cor"_s);
    PropSpec elevation = named(u"elevation"_s, PropType::number, PropSection::style, u"Elevação"_s);
    PropSpec thickness =
        named(u"thickness"_s, PropType::number, PropSection::style, u"Espessura"_s);
    PropSpec aspectRatio =
        required(named(u"aspectRatio"_s, PropType::number, PropSection::layout, u"Proporção"_s));
    // data is a text row that is both required and positional, so Text's string is its first
    // unnamed argument.
    PropSpec textData =
        required(positional0(named(u"data"_s, PropType::text, PropSection::text, u"Texto"_s)));
    PropSpec textStyle = named(u"style"_s, PropType::textStyle, PropSection::text, u"Estilo"_s);
    PropSpec textAlign =
        choice(u"textAlign"_s, PropSection::text, u"Alinhamento do texto"_s, u"TextAlign"_s,
               {u"left"_s, u"right"_s, u"center"_s, u"justify"_s, u"start"_s, u"end"_s});
    PropSpec maxLines =
        named(u"maxLines"_s, PropType::integer, PropSection::text, u"Máx. linhas"_s);
    PropSpec overflow = choice(u"overflow"_s, PropSection::text, u"Overflow"_s, u"TextOverflow"_s,
                               {u"clip"_s, u"fade"_s, u"ellipsis"_s, u"visible"_s});
    // Typed expression, so its value is a whole Dart expression, such as the TextSpan(...) in
    // RichText's template, rather than plain text.
    PropSpec textSpan = named(u"text"_s, PropType::expression, PropSection::text, u"TextSpan"_s);
    PropSpec icon =
        required(positional0(named(u"icon"_s, PropType::icon, PropSection::style, u"Ícone"_s)));
    PropSpec size = named(u"size"_s, PropType::number, PropSection::style, u"Tamanho"_s);
    PropSpec imageUrl =
        required(positional0(named(u"src"_s, PropType::image, PropSection::style, u"URL"_s)));
    PropSpec boxFit = choice(u"fit"_s, PropSection::style, u"Ajuste"_s, u"BoxFit"_s,
                             {u"contain"_s, u"cover"_s, u"fill"_s, u"fitWidth"_s, u"fitHeight"_s,
                              u"none"_s, u"scaleDown"_s});
    PropSpec assetName =
        required(positional0(named(u"name"_s, PropType::image, PropSection::style, u"Asset"_s)));
    PropSpec radius = named(u"radius"_s, PropType::number, PropSection::style, u"Raio"_s);
    PropSpec backgroundColor =
        named(u"backgroundColor"_s, PropType::color, PropSection::style, u"Cor de fundo"_s);
    // Labelled "Altura" like height, but under the name fallbackHeight that Placeholder takes.
    PropSpec fallbackHeight =
        named(u"fallbackHeight"_s, PropType::number, PropSection::layout, u"Altura"_s);
    // Names with a dot, like "style.backgroundColor" and "decoration.labelText", name a field
    // inside an argument, as labelText sits inside decoration in TextField's template. The four
    // text buttons list these two next to the whole-value "style" row.
    PropSpec buttonBackgroundColor =
        named(u"style.backgroundColor"_s, PropType::color, PropSection::style, u"Cor de fundo"_s);
    PropSpec buttonForegroundColor = named(u"style.foregroundColor"_s, PropType::color,
                                           PropSection::style, u"Cor do conteúdo"_s);
    PropSpec buttonStyle =
        named(u"style"_s, PropType::expression, PropSection::style, u"Estilo (ButtonStyle)"_s);
    PropSpec iconSize = named(u"iconSize"_s, PropType::number, PropSection::style, u"Tamanho"_s);
    PropSpec tooltip = named(u"tooltip"_s, PropType::text, PropSection::text, u"Dica"_s);
    PropSpec foregroundColor =
        named(u"foregroundColor"_s, PropType::color, PropSection::style, u"Cor do conteúdo"_s);
    PropSpec labelText =
        named(u"decoration.labelText"_s, PropType::text, PropSection::text, u"Rótulo"_s);
    PropSpec hintText =
        named(u"decoration.hintText"_s, PropType::text, PropSection::text, u"Dica"_s);
    PropSpec obscureText =
        named(u"obscureText"_s, PropType::boolean, PropSection::style, u"Ocultar texto"_s);
    PropSpec keyboardType =
        choice(u"keyboardType"_s, PropSection::style, u"Teclado"_s, u"TextInputType"_s,
               {u"text"_s, u"multiline"_s, u"number"_s, u"phone"_s, u"datetime"_s,
                u"emailAddress"_s, u"url"_s, u"visiblePassword"_s, u"name"_s});
    // Checkbox, Switch and Slider each have their own required "value" row: boolean for the first
    // two, with different labels, and number for the slider.
    PropSpec checkboxValue =
        required(named(u"value"_s, PropType::boolean, PropSection::style, u"Marcado"_s));
    PropSpec switchValue =
        required(named(u"value"_s, PropType::boolean, PropSection::style, u"Ligado"_s));
    PropSpec sliderValue =
        required(named(u"value"_s, PropType::number, PropSection::style, u"Valor"_s));
    PropSpec min = named(u"min"_s, PropType::number, PropSection::style, u"Mínimo"_s);
    PropSpec max = named(u"max"_s, PropType::number, PropSection::style, u"Máximo"_s);
    PropSpec shrinkWrap =
        named(u"shrinkWrap"_s, PropType::boolean, PropSection::style, u"Shrink wrap"_s);
    PropSpec itemCount =
        named(u"itemCount"_s, PropType::integer, PropSection::layout, u"Quantidade de itens"_s);
    // Required, matching the crossAxisCount: 2 given in GridView.count's template.
    PropSpec crossAxisCount =
        required(named(u"crossAxisCount"_s, PropType::integer, PropSection::layout, u"Colunas"_s));
    PropSpec mainAxisSpacing = named(u"mainAxisSpacing"_s, PropType::number, PropSection::layout,
                                     u"Espaçamento principal"_s);
    PropSpec crossAxisSpacing = named(u"crossAxisSpacing"_s, PropType::number, PropSection::layout,
                                      u"Espaçamento cruzado"_s);
    PropSpec childAspectRatio = named(u"childAspectRatio"_s, PropType::number, PropSection::layout,
                                      u"Proporção dos itens"_s);
    PropSpec dense = named(u"dense"_s, PropType::boolean, PropSection::style, u"Compacto"_s);
    PropSpec tileColor =
        named(u"tileColor"_s, PropType::color, PropSection::style, u"Cor de fundo"_s);
    PropSpec centerTitle =
        named(u"centerTitle"_s, PropType::boolean, PropSection::style, u"Centralizar título"_s);
    PropSpec currentIndex =
        named(u"currentIndex"_s, PropType::integer, PropSection::style, u"Índice atual"_s);
    PropSpec selectedItemColor =
        named(u"selectedItemColor"_s, PropType::color, PropSection::style, u"Cor selecionada"_s);
    PropSpec label = named(u"label"_s, PropType::text, PropSection::text, u"Rótulo"_s);
    // Has the same name as decorationBorderRadius but no decoration flag, and only InkWell lists
    // it.
    PropSpec inkBorderRadius =
        named(u"borderRadius"_s, PropType::borderRadius, PropSection::style, u"Raio"_s);
    PropSpec visible = named(u"visible"_s, PropType::boolean, PropSection::style, u"Visível"_s);
    // Required, matching Opacity's template, which passes opacity: 0.5.
    PropSpec opacity =
        required(named(u"opacity"_s, PropType::number, PropSection::style, u"Opacidade"_s));
    PropSpec autofocus =
        named(u"autofocus"_s, PropType::boolean, PropSection::style, u"Foco automático"_s);
};

// Appends entries in a fixed order that widgetSpecs and paletteSpecs keep. Categories come in
// runs: layout, basic, input, scroll, structure, then interaction.
QList<WidgetSpec> buildCatalogue()
{
    const PropRows row;

    QList<WidgetSpec> specs;
    // 53 is the number of add calls below, so the list fills without reallocating; an entry beyond
    // that would still be appended, only with a reallocation.
    specs.reserve(53);
    // Copies the slot and row initializer lists into QLists and moves the other arguments into a
    // new WidgetSpec appended at the end. An empty {} gives no slots, rows or events.
    auto add = [&](QString name, WidgetCategory category, QString icon,
                   std::initializer_list<SlotSpec> slots, std::initializer_list<PropSpec> rows,
                   QStringList events, QString templateSource) {
        WidgetSpec widgetSpec;
        widgetSpec.name = std::move(name);
        widgetSpec.category = category;
        widgetSpec.templateSource = std::move(templateSource);
        widgetSpec.slots = QList<SlotSpec>(slots);
        widgetSpec.props = QList<PropSpec>(rows);
        widgetSpec.events = std::move(events);
        widgetSpec.icon = std::move(icon);
        specs.append(std::move(widgetSpec));
    };

    // Container is the only entry with decoration rows, which follow its five layout rows.
    add(u"Container"_s, WidgetCategory::layout, u"crop_square"_s, {single(u"child"_s)},
        {row.width, row.height, row.padding, row.margin, row.alignment, row.decorationColor,
         row.decorationBorderRadius, row.decorationBorder, row.decorationBoxShadow,
         row.decorationGradient},
        {}, u"Container(width: 100, height: 100, color: Colors.blue)"_s);
    add(u"Row"_s, WidgetCategory::layout, u"view_column"_s, {listOf(u"children"_s)},
        {row.mainAxisAlignment, row.crossAxisAlignment, row.mainAxisSize, row.spacing}, {},
        u"Row(children: [])"_s);
    add(u"Column"_s, WidgetCategory::layout, u"view_agenda"_s, {listOf(u"children"_s)},
        {row.mainAxisAlignment, row.crossAxisAlignment, row.mainAxisSize, row.spacing}, {},
        u"Column(children: [])"_s);
    add(u"Stack"_s, WidgetCategory::layout, u"layers"_s, {listOf(u"children"_s)},
        {row.alignment, row.stackFit}, {}, u"Stack(children: [])"_s);
    add(u"Positioned"_s, WidgetCategory::layout, u"open_with"_s, {single(u"child"_s)},
        {row.top, row.left, row.right, row.bottom, row.width, row.height}, {},
        u"Positioned(top: 0, left: 0, child: SizedBox())"_s);
    add(u"Padding"_s, WidgetCategory::layout, u"padding"_s, {single(u"child"_s)},
        {row.requiredPadding}, {}, u"Padding(padding: EdgeInsets.all(8))"_s);
    // Center lists only its child slot, with no rows and no events; SafeArea, GestureDetector and
    // CallbackShortcuts also list no rows.
    add(u"Center"_s, WidgetCategory::layout, u"filter_center_focus"_s, {single(u"child"_s)}, {}, {},
        u"Center()"_s);
    add(u"Align"_s, WidgetCategory::layout, u"format_align_center"_s, {single(u"child"_s)},
        {row.alignment}, {}, u"Align(alignment: Alignment.center)"_s);
    add(u"SizedBox"_s, WidgetCategory::layout, u"aspect_ratio"_s, {single(u"child"_s)},
        {row.width, row.height}, {}, u"SizedBox(width: 16, height: 16)"_s);
    add(u"Expanded"_s, WidgetCategory::layout, u"unfold_more"_s, {single(u"child"_s)}, {row.flex},
        {}, u"Expanded(child: SizedBox())"_s);
    add(u"Flexible"_s, WidgetCategory::layout, u"unfold_less"_s, {single(u"child"_s)},
        {row.flex, row.flexFit}, {}, u"Flexible(child: SizedBox())"_s);
    // Spacer has no slot, so it takes no child and only the flex row.
    add(u"Spacer"_s, WidgetCategory::layout, u"space_bar"_s, {}, {row.flex}, {}, u"Spacer()"_s);
    add(u"Wrap"_s, WidgetCategory::layout, u"wrap_text"_s, {listOf(u"children"_s)},
        {row.spacing, row.runSpacing, row.scrollDirection}, {},
        u"Wrap(spacing: 8, runSpacing: 8, children: [])"_s);
    add(u"Card"_s, WidgetCategory::layout, u"credit_card"_s, {single(u"child"_s)},
        {row.color, row.elevation, row.margin}, {},
        u"Card(child: Padding(padding: EdgeInsets.all(16), child: Text('Card')))"_s);
    add(u"Divider"_s, WidgetCategory::layout, u"horizontal_rule"_s, {},
        {row.height, row.thickness, row.color}, {}, u"Divider()"_s);
    add(u"AspectRatio"_s, WidgetCategory::layout, u"crop"_s, {single(u"child"_s)},
        {row.aspectRatio}, {}, u"AspectRatio(aspectRatio: 16 / 9)"_s);
    // Every basic entry except CircleAvatar has no slot; its content comes from rows such as data,
    // icon or src.
    add(u"Text"_s, WidgetCategory::basic, u"text_fields"_s, {},
        {row.textData, row.textStyle, row.textAlign, row.maxLines, row.overflow}, {},
        u"Text('Texto')"_s);
    add(u"RichText"_s, WidgetCategory::basic, u"format_color_text"_s, {},
        {row.textSpan, row.textAlign}, {},
        u"RichText(text: TextSpan(text: 'Rich ', children: [TextSpan(text: 'text', style: TextStyle(fontWeight: FontWeight.bold))]))"_s);
    add(u"Icon"_s, WidgetCategory::basic, u"star"_s, {}, {row.icon, row.size, row.color}, {},
        u"Icon(Icons.star)"_s);
    add(u"FaIcon"_s, WidgetCategory::basic, u"flag"_s, {}, {row.icon, row.size, row.color}, {},
        u"FaIcon(FontAwesomeIcons.star)"_s);
    add(u"Image.network"_s, WidgetCategory::basic, u"image"_s, {},
        {row.imageUrl, row.width, row.height, row.boxFit}, {},
        u"Image.network('https://picsum.photos/400/300', fit: BoxFit.cover)"_s);
    add(u"Image.asset"_s, WidgetCategory::basic, u"photo"_s, {},
        {row.assetName, row.width, row.height, row.boxFit}, {},
        u"Image.asset('assets/images/image.png')"_s);
    add(u"CircleAvatar"_s, WidgetCategory::basic, u"account_circle"_s, {single(u"child"_s)},
        {row.radius, row.backgroundColor}, {}, u"CircleAvatar(radius: 24, child: Text('A'))"_s);
    add(u"Placeholder"_s, WidgetCategory::basic, u"crop_free"_s, {},
        {row.fallbackHeight, row.color}, {}, u"Placeholder(fallbackHeight: 100)"_s);
    // The four text buttons share the same three rows and the events onPressed and onLongPress,
    // while IconButton and FloatingActionButton list only onPressed.
    add(u"ElevatedButton"_s, WidgetCategory::input, u"smart_button"_s, {single(u"child"_s)},
        {row.buttonBackgroundColor, row.buttonForegroundColor, row.buttonStyle},
        {u"onPressed"_s, u"onLongPress"_s},
        u"ElevatedButton(onPressed: () {}, child: Text('Botão'))"_s);
    add(u"FilledButton"_s, WidgetCategory::input, u"smart_button"_s, {single(u"child"_s)},
        {row.buttonBackgroundColor, row.buttonForegroundColor, row.buttonStyle},
        {u"onPressed"_s, u"onLongPress"_s},
        u"FilledButton(onPressed: () {}, child: Text('Botão'))"_s);
    add(u"OutlinedButton"_s, WidgetCategory::input, u"check_box_outline_blank"_s,
        {single(u"child"_s)},
        {row.buttonBackgroundColor, row.buttonForegroundColor, row.buttonStyle},
        {u"onPressed"_s, u"onLongPress"_s},
        u"OutlinedButton(onPressed: () {}, child: Text('Botão'))"_s);
    add(u"TextButton"_s, WidgetCategory::input, u"title"_s, {single(u"child"_s)},
        {row.buttonBackgroundColor, row.buttonForegroundColor, row.buttonStyle},
        {u"onPressed"_s, u"onLongPress"_s},
        u"TextButton(onPressed: () {}, child: Text('Botão'))"_s);
    // IconButton's single slot is named "icon", matching the icon: argument in its template, and
    // holds a widget; Icon's icon row instead holds an icon value.
    add(u"IconButton"_s, WidgetCategory::input, u"touch_app"_s, {single(u"icon"_s)},
        {row.iconSize, row.color, row.tooltip}, {u"onPressed"_s},
        u"IconButton(onPressed: () {}, icon: Icon(Icons.favorite))"_s);
    add(u"FloatingActionButton"_s, WidgetCategory::input, u"add_circle"_s, {single(u"child"_s)},
        {row.backgroundColor, row.foregroundColor, row.tooltip}, {u"onPressed"_s},
        u"FloatingActionButton(onPressed: () {}, child: Icon(Icons.add))"_s);
    add(u"TextField"_s, WidgetCategory::input, u"edit"_s, {},
        {row.labelText, row.hintText, row.obscureText, row.keyboardType, row.maxLines},
        {u"onChanged"_s, u"onSubmitted"_s},
        u"TextField(decoration: InputDecoration(labelText: 'Rótulo', hintText: 'Digite aqui'))"_s);
    add(u"Checkbox"_s, WidgetCategory::input, u"check_box"_s, {}, {row.checkboxValue},
        {u"onChanged"_s}, u"Checkbox(value: false, onChanged: (value) {})"_s);
    add(u"Switch"_s, WidgetCategory::input, u"toggle_on"_s, {}, {row.switchValue}, {u"onChanged"_s},
        u"Switch(value: true, onChanged: (value) {})"_s);
    add(u"Slider"_s, WidgetCategory::input, u"tune"_s, {}, {row.sliderValue, row.min, row.max},
        {u"onChanged"_s}, u"Slider(value: 0.5, onChanged: (value) {})"_s);
    // DropdownButton lists no rows; its choices come through the "items" list slot, and the
    // template gives the String type argument and two DropdownMenuItem entries.
    add(u"DropdownButton"_s, WidgetCategory::input, u"arrow_drop_down_circle"_s,
        {listOf(u"items"_s)}, {}, {u"onChanged"_s},
        u"DropdownButton<String>(value: 'A', items: [DropdownMenuItem(value: 'A', child: Text('A')), DropdownMenuItem(value: 'B', child: Text('B'))], onChanged: (value) {})"_s);
    add(u"SingleChildScrollView"_s, WidgetCategory::scroll, u"swap_vert"_s, {single(u"child"_s)},
        {row.scrollDirection, row.padding}, {},
        u"SingleChildScrollView(child: Column(children: []))"_s);
    add(u"ListView"_s, WidgetCategory::scroll, u"list"_s, {listOf(u"children"_s)},
        {row.scrollDirection, row.padding, row.shrinkWrap}, {}, u"ListView(children: [])"_s);
    // Has the only builder slot in the catalogue, with itemCount listed as its first row.
    add(u"ListView.builder"_s, WidgetCategory::scroll, u"format_list_numbered"_s,
        {builder(u"itemBuilder"_s)},
        {row.itemCount, row.scrollDirection, row.padding, row.shrinkWrap}, {},
        u"ListView.builder(itemCount: 5, itemBuilder: (context, index) => ListTile(title: Text('Item')))"_s);
    add(u"GridView.count"_s, WidgetCategory::scroll, u"grid_view"_s, {listOf(u"children"_s)},
        {row.crossAxisCount, row.mainAxisSpacing, row.crossAxisSpacing, row.childAspectRatio,
         row.scrollDirection, row.padding, row.shrinkWrap},
        {}, u"GridView.count(crossAxisCount: 2, children: [])"_s);
    add(u"PageView"_s, WidgetCategory::scroll, u"view_carousel"_s, {listOf(u"children"_s)},
        {row.scrollDirection}, {}, u"PageView(children: [])"_s);
    // ListTile has four single slots, each a separate named child, plus three tap events.
    add(u"ListTile"_s, WidgetCategory::scroll, u"view_list"_s,
        {single(u"title"_s), single(u"subtitle"_s), single(u"leading"_s), single(u"trailing"_s)},
        {row.dense, row.tileColor}, {u"onTap"_s, u"onDoubleTap"_s, u"onLongPress"_s},
        u"ListTile(leading: Icon(Icons.person), title: Text('Título'), subtitle: Text('Subtítulo'))"_s);
    // Scaffold has six single slots, with body listed first, and only backgroundColor as a row.
    add(u"Scaffold"_s, WidgetCategory::structure, u"web_asset"_s,
        {single(u"body"_s), single(u"appBar"_s), single(u"floatingActionButton"_s),
         single(u"bottomNavigationBar"_s), single(u"drawer"_s), single(u"endDrawer"_s)},
        {row.backgroundColor}, {},
        u"Scaffold(appBar: AppBar(title: Text('Página')), body: Center())"_s);
    add(u"AppBar"_s, WidgetCategory::structure, u"web"_s,
        {single(u"title"_s), single(u"leading"_s), listOf(u"actions"_s)},
        {row.backgroundColor, row.foregroundColor, row.centerTitle, row.elevation}, {},
        u"AppBar(title: Text('Título'))"_s);
    // BottomNavigationBar's items are a list slot; BottomNavigationBarItem is its own entry
    // further down, and paletteSpecs hides it.
    add(u"BottomNavigationBar"_s, WidgetCategory::structure, u"menu"_s, {listOf(u"items"_s)},
        {row.currentIndex, row.backgroundColor, row.selectedItemColor}, {u"onTap"_s},
        u"BottomNavigationBar(items: [BottomNavigationBarItem(icon: Icon(Icons.home), label: 'Início'), BottomNavigationBarItem(icon: Icon(Icons.settings), label: 'Ajustes')])"_s);
    add(u"BottomNavigationBarItem"_s, WidgetCategory::structure, u"label"_s, {single(u"icon"_s)},
        {row.label}, {}, u"BottomNavigationBarItem(icon: Icon(Icons.circle), label: 'Item')"_s);
    add(u"Drawer"_s, WidgetCategory::structure, u"menu_open"_s, {single(u"child"_s)},
        {row.backgroundColor}, {}, u"Drawer(child: ListView(children: []))"_s);
    add(u"SafeArea"_s, WidgetCategory::structure, u"security"_s, {single(u"child"_s)}, {}, {},
        u"SafeArea(child: SizedBox())"_s);
    add(u"GestureDetector"_s, WidgetCategory::interaction, u"pan_tool"_s, {single(u"child"_s)}, {},
        {u"onTap"_s, u"onDoubleTap"_s, u"onLongPress"_s}, u"GestureDetector(onTap: () {})"_s);
    add(u"InkWell"_s, WidgetCategory::interaction, u"ads_click"_s, {single(u"child"_s)},
        {row.inkBorderRadius}, {u"onTap"_s, u"onDoubleTap"_s, u"onLongPress"_s},
        u"InkWell(onTap: () {})"_s);
    add(u"Visibility"_s, WidgetCategory::interaction, u"visibility"_s, {single(u"child"_s)},
        {row.visible}, {}, u"Visibility(visible: true, child: SizedBox())"_s);
    add(u"Opacity"_s, WidgetCategory::interaction, u"opacity"_s, {single(u"child"_s)},
        {row.opacity}, {}, u"Opacity(opacity: 0.5, child: SizedBox())"_s);
    add(u"CallbackShortcuts"_s, WidgetCategory::interaction, u"keyboard"_s, {single(u"child"_s)},
        {}, {}, u"CallbackShortcuts(bindings: {}, child: SizedBox())"_s);
    // Last entry; with it the number of add calls reaches the 53 reserved above.
    add(u"Focus"_s, WidgetCategory::interaction, u"center_focus_strong"_s, {single(u"child"_s)},
        {row.autofocus}, {}, u"Focus(autofocus: true, child: SizedBox())"_s);

    return specs;
}

} // namespace

// Built on the first call and kept until the program ends; C++ initialises a function-local static
// once, even when several threads make that first call.
const QList<WidgetSpec> &widgetSpecs()
{
    static const QList<WidgetSpec> specs = buildCatalogue();
    return specs;
}

// Looks up an entry by exact, case-sensitive name such as "ListView.builder"; an unknown name
// gives nullptr.
const WidgetSpec *specFor(const QString &type)
{
    // Built once, on the first call, from pointers into widgetSpecs' static list, so no entry is
    // copied. Every catalogue name is distinct, so each insert adds a new key.
    static const QHash<QString, const WidgetSpec *> byName = [] {
        QHash<QString, const WidgetSpec *> map;
        for (const WidgetSpec &widgetSpec : widgetSpecs()) {
            map.insert(widgetSpec.name, &widgetSpec);
        }
        return map;
    }();
    // value with a nullptr default returns null for a missing key rather than inserting it.
    return byName.value(type, nullptr);
}

// Gives the catalogue in order with six names left out; those entries stay reachable through
// specFor and widgetSpecs.
QList<const WidgetSpec *> paletteSpecs()
{
    static const QStringList hidden = {u"BottomNavigationBarItem"_s,
                                       u"FaIcon"_s,
                                       u"CallbackShortcuts"_s,
                                       u"Focus"_s,
                                       u"Opacity"_s,
                                       u"Visibility"_s};
    QList<const WidgetSpec *> result;
    for (const WidgetSpec &widgetSpec : widgetSpecs()) {
        // contains compares whole names, so "Focus" hides only that entry and no other name that
        // contains it.
        if (!hidden.contains(widgetSpec.name)) {
            result.append(&widgetSpec);
        }
    }
    return result;
}

// Answers from its own fixed name list without consulting the catalogue: "children", "actions" or
// "items" give true, while "child" or "body" give false.
bool isDefaultListSlot(QStringView name)
{
    static const QStringList names = {u"children"_s,
                                      u"actions"_s,
                                      u"items"_s,
                                      u"destinations"_s,
                                      u"tabs"_s,
                                      u"slivers"_s,
                                      u"persistentFooterButtons"_s};
    // Matches the whole name exactly, with case.
    return names.contains(name);
}

} // namespace pavlune::core
