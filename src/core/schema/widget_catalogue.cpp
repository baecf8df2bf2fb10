#include "core/schema/widget_catalogue.h"

#include <QHash>

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace pavlune::core {
namespace {

PropSpec named(QString name, PropType type, PropSection section, QString label)
{
    PropSpec widgetSpec;
    widgetSpec.name = std::move(name);
    widgetSpec.type = type;
    widgetSpec.label = std::move(label);
    widgetSpec.section = section;
    return widgetSpec;
}

PropSpec choice(QString name, PropSection section, QString label, QString enumType,
                QStringList options)
{
    PropSpec widgetSpec = named(std::move(name), PropType::enumeration, section, std::move(label));
    widgetSpec.enumType = std::move(enumType);
    widgetSpec.options = std::move(options);
    return widgetSpec;
}

PropSpec inDecoration(PropSpec widgetSpec)
{
    widgetSpec.inDecoration = true;
    return widgetSpec;
}

PropSpec required(PropSpec widgetSpec)
{
    widgetSpec.removable = false;
    return widgetSpec;
}

PropSpec positional0(PropSpec widgetSpec)
{
    widgetSpec.positionalIndex = 0;
    return widgetSpec;
}

SlotSpec single(QString name)
{
    return SlotSpec{std::move(name), false, false};
}
SlotSpec listOf(QString name)
{
    return SlotSpec{std::move(name), true, false};
}
SlotSpec builder(QString name)
{
    return SlotSpec{std::move(name), false, true};
}

QList<WidgetSpec> buildCatalogue()
{
    // The property rows, numbered from 1. Several entries share a row; an entry lists the numbers
    // of its rows in the order the inspector shows them.
    const PropSpec p[] = {
        named(u"width"_s, PropType::number, PropSection::layout, u"Largura"_s),            // 1
        named(u"height"_s, PropType::number, PropSection::layout, u"Altura"_s),            // 2
        named(u"padding"_s, PropType::edgeInsets, PropSection::layout, u"Padding"_s),      // 3
        named(u"margin"_s, PropType::edgeInsets, PropSection::layout, u"Margem"_s),        // 4
        named(u"alignment"_s, PropType::alignment, PropSection::layout, u"Alinhamento"_s), // 5
        inDecoration(named(u"color"_s, PropType::color, PropSection::style, u"Cor"_s)),    // 6
        inDecoration(named(u"borderRadius"_s, PropType::borderRadius, PropSection::style,
                           u"Raio da borda"_s)),                                            // 7
        inDecoration(named(u"border"_s, PropType::border, PropSection::style, u"Borda"_s)), // 8
        inDecoration(
            named(u"boxShadow"_s, PropType::boxShadow, PropSection::style, u"Sombra"_s)), // 9
        inDecoration(
            named(u"gradient"_s, PropType::gradient, PropSection::style, u"Gradiente"_s)), // 10
        choice(u"mainAxisAlignment"_s, PropSection::layout, u"Alinhamento principal"_s,
               u"MainAxisAlignment"_s,
               {u"start"_s, u"end"_s, u"center"_s, u"spaceBetween"_s, u"spaceAround"_s,
                u"spaceEvenly"_s}), // 11
        choice(u"crossAxisAlignment"_s, PropSection::layout, u"Alinhamento cruzado"_s,
               u"CrossAxisAlignment"_s,
               {u"start"_s, u"end"_s, u"center"_s, u"stretch"_s, u"baseline"_s}), // 12
        choice(u"mainAxisSize"_s, PropSection::layout, u"Tamanho no eixo"_s, u"MainAxisSize"_s,
               {u"min"_s, u"max"_s}),                                                 // 13
        named(u"spacing"_s, PropType::number, PropSection::layout, u"Espaçamento"_s), // 14
        choice(u"fit"_s, PropSection::layout, u"Ajuste"_s, u"StackFit"_s,
               {u"loose"_s, u"expand"_s, u"passthrough"_s}),                    // 15
        named(u"top"_s, PropType::number, PropSection::layout, u"Topo"_s),      // 16
        named(u"left"_s, PropType::number, PropSection::layout, u"Esquerda"_s), // 17
        named(u"right"_s, PropType::number, PropSection::layout, u"Direita"_s), // 18
        named(u"bottom"_s, PropType::number, PropSection::layout, u"Base"_s),   // 19
        required(
            named(u"padding"_s, PropType::edgeInsets, PropSection::layout, u"Padding"_s)), // 20
        named(u"flex"_s, PropType::integer, PropSection::layout, u"Flex"_s),               // 21
        choice(u"fit"_s, PropSection::layout, u"Ajuste"_s, u"FlexFit"_s,
               {u"loose"_s, u"tight"_s}), // 22
        named(u"runSpacing"_s, PropType::number, PropSection::layout,
              u"Espaçamento entre linhas"_s), // 23
        choice(u"scrollDirection"_s, PropSection::layout, u"Direção"_s, u"Axis"_s,
               {u"vertical"_s, u"horizontal"_s}),                                    // 24
        named(u"color"_s, PropType::color, PropSection::style, u"Cor"_s),            // 25
        named(u"elevation"_s, PropType::number, PropSection::style, u"Elevação"_s),  // 26
        named(u"thickness"_s, PropType::number, PropSection::style, u"Espessura"_s), // 27
        required(
            named(u"aspectRatio"_s, PropType::number, PropSection::layout, u"Proporção"_s)), // 28
        required(
            positional0(named(u"data"_s, PropType::text, PropSection::text, u"Texto"_s))), // 29
        named(u"style"_s, PropType::textStyle, PropSection::text, u"Estilo"_s),            // 30
        choice(u"textAlign"_s, PropSection::text, u"Alinhamento do texto"_s, u"TextAlign"_s,
               {u"left"_s, u"right"_s, u"center"_s, u"justify"_s, u"start"_s, u"end"_s}), // 31
        named(u"maxLines"_s, PropType::integer, PropSection::text, u"Máx. linhas"_s),     // 32
        choice(u"overflow"_s, PropSection::text, u"Overflow"_s, u"TextOverflow"_s,
               {u"clip"_s, u"fade"_s, u"ellipsis"_s, u"visible"_s}),                   // 33
        named(u"text"_s, PropType::expression, PropSection::text, u"TextSpan"_s),      // 34
        positional0(named(u"icon"_s, PropType::icon, PropSection::style, u"Ícone"_s)), // 35
        named(u"size"_s, PropType::number, PropSection::style, u"Tamanho"_s),          // 36
        positional0(named(u"src"_s, PropType::image, PropSection::style, u"URL"_s)),   // 37
        choice(u"fit"_s, PropSection::style, u"Ajuste"_s, u"BoxFit"_s,
               {u"contain"_s, u"cover"_s, u"fill"_s, u"fitWidth"_s, u"fitHeight"_s, u"none"_s,
                u"scaleDown"_s}),                                                            // 38
        positional0(named(u"name"_s, PropType::image, PropSection::style, u"Asset"_s)),      // 39
        named(u"radius"_s, PropType::number, PropSection::style, u"Raio"_s),                 // 40
        named(u"backgroundColor"_s, PropType::color, PropSection::style, u"Cor de fundo"_s), // 41
        named(u"fallbackHeight"_s, PropType::number, PropSection::layout, u"Altura"_s),      // 42
        named(u"style.backgroundColor"_s, PropType::color, PropSection::style,
              u"Cor de fundo"_s), // 43
        named(u"style.foregroundColor"_s, PropType::color, PropSection::style,
              u"Cor do conteúdo"_s), // 44
        named(u"style"_s, PropType::expression, PropSection::style,
              u"Estilo (ButtonStyle)"_s),                                         // 45
        named(u"iconSize"_s, PropType::number, PropSection::style, u"Tamanho"_s), // 46
        named(u"tooltip"_s, PropType::text, PropSection::text, u"Dica"_s),        // 47
        named(u"foregroundColor"_s, PropType::color, PropSection::style,
              u"Cor do conteúdo"_s),                                                        // 48
        named(u"decoration.labelText"_s, PropType::text, PropSection::text, u"Rótulo"_s),   // 49
        named(u"decoration.hintText"_s, PropType::text, PropSection::text, u"Dica"_s),      // 50
        named(u"obscureText"_s, PropType::boolean, PropSection::style, u"Ocultar texto"_s), // 51
        choice(u"keyboardType"_s, PropSection::style, u"Teclado"_s, u"TextInputType"_s,
               {u"text"_s, u"multiline"_s, u"number"_s, u"phone"_s, u"datetime"_s,
                u"emailAddress"_s, u"url"_s, u"visiblePassword"_s, u"name"_s}),          // 52
        named(u"value"_s, PropType::boolean, PropSection::style, u"Marcado"_s),          // 53
        named(u"value"_s, PropType::boolean, PropSection::style, u"Ligado"_s),           // 54
        named(u"value"_s, PropType::number, PropSection::style, u"Valor"_s),             // 55
        named(u"min"_s, PropType::number, PropSection::style, u"Mínimo"_s),              // 56
        named(u"max"_s, PropType::number, PropSection::style, u"Máximo"_s),              // 57
        named(u"shrinkWrap"_s, PropType::boolean, PropSection::style, u"Shrink wrap"_s), // 58
        named(u"itemCount"_s, PropType::integer, PropSection::layout,
              u"Quantidade de itens"_s), // 59
        required(
            named(u"crossAxisCount"_s, PropType::integer, PropSection::layout, u"Colunas"_s)), // 60
        named(u"mainAxisSpacing"_s, PropType::number, PropSection::layout,
              u"Espaçamento principal"_s), // 61
        named(u"crossAxisSpacing"_s, PropType::number, PropSection::layout,
              u"Espaçamento cruzado"_s), // 62
        named(u"childAspectRatio"_s, PropType::number, PropSection::layout,
              u"Proporção dos itens"_s),                                               // 63
        named(u"dense"_s, PropType::boolean, PropSection::style, u"Compacto"_s),       // 64
        named(u"tileColor"_s, PropType::color, PropSection::style, u"Cor de fundo"_s), // 65
        named(u"centerTitle"_s, PropType::boolean, PropSection::style,
              u"Centralizar título"_s),                                                     // 66
        named(u"currentIndex"_s, PropType::integer, PropSection::style, u"Índice atual"_s), // 67
        named(u"selectedItemColor"_s, PropType::color, PropSection::style,
              u"Cor selecionada"_s),                                                         // 68
        named(u"label"_s, PropType::text, PropSection::text, u"Rótulo"_s),                   // 69
        named(u"borderRadius"_s, PropType::borderRadius, PropSection::style, u"Raio"_s),     // 70
        named(u"visible"_s, PropType::boolean, PropSection::style, u"Visível"_s),            // 71
        required(named(u"opacity"_s, PropType::number, PropSection::style, u"Opacidade"_s)), // 72
        named(u"autofocus"_s, PropType::boolean, PropSection::style, u"Foco automático"_s),  // 73
    };

    QList<WidgetSpec> specs;
    specs.reserve(53);
    auto add = [&](QString name, WidgetCategory category, QString icon,
                   std::initializer_list<SlotSpec> slots, std::initializer_list<int> rows,
                   QStringList events, QString templateSource) {
        WidgetSpec widgetSpec;
        widgetSpec.name = std::move(name);
        widgetSpec.category = category;
        widgetSpec.templateSource = std::move(templateSource);
        widgetSpec.slots = QList<SlotSpec>(slots);
        for (int row : rows) {
            widgetSpec.props.append(p[row - 1]);
        }
        widgetSpec.events = std::move(events);
        widgetSpec.icon = std::move(icon);
        specs.append(std::move(widgetSpec));
    };

    add(/* 0 */ u"Container"_s, WidgetCategory::layout, u"crop_square"_s, {single(u"child"_s)},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {},
        u"Container(width: 100, height: 100, color: Colors.blue)"_s);
    add(/* 1 */ u"Row"_s, WidgetCategory::layout, u"view_column"_s, {listOf(u"children"_s)},
        {11, 12, 13, 14}, {}, u"Row(children: [])"_s);
    add(/* 2 */ u"Column"_s, WidgetCategory::layout, u"view_agenda"_s, {listOf(u"children"_s)},
        {11, 12, 13, 14}, {}, u"Column(children: [])"_s);
    add(/* 3 */ u"Stack"_s, WidgetCategory::layout, u"layers"_s, {listOf(u"children"_s)}, {5, 15},
        {}, u"Stack(children: [])"_s);
    add(/* 4 */ u"Positioned"_s, WidgetCategory::layout, u"open_with"_s, {single(u"child"_s)},
        {16, 17, 18, 19, 1, 2}, {}, u"Positioned(top: 0, left: 0, child: SizedBox())"_s);
    add(/* 5 */ u"Padding"_s, WidgetCategory::layout, u"padding"_s, {single(u"child"_s)}, {20}, {},
        u"Padding(padding: EdgeInsets.all(8))"_s);
    add(/* 6 */ u"Center"_s, WidgetCategory::layout, u"filter_center_focus"_s, {single(u"child"_s)},
        {}, {}, u"Center()"_s);
    add(/* 7 */ u"Align"_s, WidgetCategory::layout, u"format_align_center"_s, {single(u"child"_s)},
        {5}, {}, u"Align(alignment: Alignment.center)"_s);
    add(/* 8 */ u"SizedBox"_s, WidgetCategory::layout, u"aspect_ratio"_s, {single(u"child"_s)},
        {1, 2}, {}, u"SizedBox(width: 16, height: 16)"_s);
    add(/* 9 */ u"Expanded"_s, WidgetCategory::layout, u"unfold_more"_s, {single(u"child"_s)}, {21},
        {}, u"Expanded(child: SizedBox())"_s);
    add(/* 10 */ u"Flexible"_s, WidgetCategory::layout, u"unfold_less"_s, {single(u"child"_s)},
        {21, 22}, {}, u"Flexible(child: SizedBox())"_s);
    add(/* 11 */ u"Spacer"_s, WidgetCategory::layout, u"space_bar"_s, {}, {21}, {}, u"Spacer()"_s);
    add(/* 12 */ u"Wrap"_s, WidgetCategory::layout, u"wrap_text"_s, {listOf(u"children"_s)},
        {14, 23, 24}, {}, u"Wrap(spacing: 8, runSpacing: 8, children: [])"_s);
    add(/* 13 */ u"Card"_s, WidgetCategory::layout, u"credit_card"_s, {single(u"child"_s)},
        {25, 26, 4}, {},
        u"Card(child: Padding(padding: EdgeInsets.all(16), child: Text('Card')))"_s);
    add(/* 14 */ u"Divider"_s, WidgetCategory::layout, u"horizontal_rule"_s, {}, {2, 27, 25}, {},
        u"Divider()"_s);
    add(/* 15 */ u"AspectRatio"_s, WidgetCategory::layout, u"crop"_s, {single(u"child"_s)}, {28},
        {}, u"AspectRatio(aspectRatio: 16 / 9)"_s);
    add(/* 16 */ u"Text"_s, WidgetCategory::basic, u"text_fields"_s, {}, {29, 30, 31, 32, 33}, {},
        u"Text('Texto')"_s);
    add(/* 17 */ u"RichText"_s, WidgetCategory::basic, u"format_color_text"_s, {}, {34, 31}, {},
        u"RichText(text: TextSpan(text: 'Rich ', children: [TextSpan(text: 'text', style: TextStyle(fontWeight: FontWeight.bold))]))"_s);
    add(/* 18 */ u"Icon"_s, WidgetCategory::basic, u"star"_s, {}, {35, 36, 25}, {},
        u"Icon(Icons.star)"_s);
    add(/* 19 */ u"FaIcon"_s, WidgetCategory::basic, u"flag"_s, {}, {35, 36, 25}, {},
        u"FaIcon(FontAwesomeIcons.star)"_s);
    add(/* 20 */ u"Image.network"_s, WidgetCategory::basic, u"image"_s, {}, {37, 1, 2, 38}, {},
        u"Image.network('https://picsum.photos/400/300', fit: BoxFit.cover)"_s);
    add(/* 21 */ u"Image.asset"_s, WidgetCategory::basic, u"photo"_s, {}, {39, 1, 2, 38}, {},
        u"Image.asset('assets/images/image.png')"_s);
    add(/* 22 */ u"CircleAvatar"_s, WidgetCategory::basic, u"account_circle"_s,
        {single(u"child"_s)}, {40, 41}, {}, u"CircleAvatar(radius: 24, child: Text('A'))"_s);
    add(/* 23 */ u"Placeholder"_s, WidgetCategory::basic, u"crop_free"_s, {}, {42, 25}, {},
        u"Placeholder(fallbackHeight: 100)"_s);
    add(/* 24 */ u"ElevatedButton"_s, WidgetCategory::input, u"smart_button"_s,
        {single(u"child"_s)}, {43, 44, 45}, {u"onPressed"_s, u"onLongPress"_s},
        u"ElevatedButton(onPressed: () {}, child: Text('Botão'))"_s);
    add(/* 25 */ u"FilledButton"_s, WidgetCategory::input, u"smart_button"_s, {single(u"child"_s)},
        {43, 44, 45}, {u"onPressed"_s, u"onLongPress"_s},
        u"FilledButton(onPressed: () {}, child: Text('Botão'))"_s);
    add(/* 26 */ u"OutlinedButton"_s, WidgetCategory::input, u"check_box_outline_blank"_s,
        {single(u"child"_s)}, {43, 44, 45}, {u"onPressed"_s, u"onLongPress"_s},
        u"OutlinedButton(onPressed: () {}, child: Text('Botão'))"_s);
    add(/* 27 */ u"TextButton"_s, WidgetCategory::input, u"title"_s, {single(u"child"_s)},
        {43, 44, 45}, {u"onPressed"_s, u"onLongPress"_s},
        u"TextButton(onPressed: () {}, child: Text('Botão'))"_s);
    add(/* 28 */ u"IconButton"_s, WidgetCategory::input, u"touch_app"_s, {single(u"icon"_s)},
        {46, 25, 47}, {u"onPressed"_s},
        u"IconButton(onPressed: () {}, icon: Icon(Icons.favorite))"_s);
    add(/* 29 */ u"FloatingActionButton"_s, WidgetCategory::input, u"add_circle"_s,
        {single(u"child"_s)}, {41, 48, 47}, {u"onPressed"_s},
        u"FloatingActionButton(onPressed: () {}, child: Icon(Icons.add))"_s);
    add(/* 30 */ u"TextField"_s, WidgetCategory::input, u"edit"_s, {}, {49, 50, 51, 52, 32},
        {u"onChanged"_s, u"onSubmitted"_s},
        u"TextField(decoration: InputDecoration(labelText: 'Rótulo', hintText: 'Digite aqui'))"_s);
    add(/* 31 */ u"Checkbox"_s, WidgetCategory::input, u"check_box"_s, {}, {53}, {u"onChanged"_s},
        u"Checkbox(value: false, onChanged: (value) {})"_s);
    add(/* 32 */ u"Switch"_s, WidgetCategory::input, u"toggle_on"_s, {}, {54}, {u"onChanged"_s},
        u"Switch(value: true, onChanged: (value) {})"_s);
    add(/* 33 */ u"Slider"_s, WidgetCategory::input, u"tune"_s, {}, {55, 56, 57}, {u"onChanged"_s},
        u"Slider(value: 0.5, onChanged: (value) {})"_s);
    add(/* 34 */ u"DropdownButton"_s, WidgetCategory::input, u"arrow_drop_down_circle"_s,
        {listOf(u"items"_s)}, {}, {u"onChanged"_s},
        u"DropdownButton<String>(value: 'A', items: [DropdownMenuItem(value: 'A', child: Text('A')), DropdownMenuItem(value: 'B', child: Text('B'))], onChanged: (value) {})"_s);
    add(/* 35 */ u"SingleChildScrollView"_s, WidgetCategory::scroll, u"swap_vert"_s,
        {single(u"child"_s)}, {24, 3}, {}, u"SingleChildScrollView(child: Column(children: []))"_s);
    add(/* 36 */ u"ListView"_s, WidgetCategory::scroll, u"list"_s, {listOf(u"children"_s)},
        {24, 3, 58}, {}, u"ListView(children: [])"_s);
    add(/* 37 */ u"ListView.builder"_s, WidgetCategory::scroll, u"format_list_numbered"_s,
        {builder(u"itemBuilder"_s)}, {59, 24, 3, 58}, {},
        u"ListView.builder(itemCount: 5, itemBuilder: (context, index) => ListTile(title: Text('Item')))"_s);
    add(/* 38 */ u"GridView.count"_s, WidgetCategory::scroll, u"grid_view"_s,
        {listOf(u"children"_s)}, {60, 61, 62, 63, 24, 3, 58}, {},
        u"GridView.count(crossAxisCount: 2, children: [])"_s);
    add(/* 39 */ u"PageView"_s, WidgetCategory::scroll, u"view_carousel"_s, {listOf(u"children"_s)},
        {24}, {}, u"PageView(children: [])"_s);
    add(/* 40 */ u"ListTile"_s, WidgetCategory::scroll, u"view_list"_s,
        {single(u"title"_s), single(u"subtitle"_s), single(u"leading"_s), single(u"trailing"_s)},
        {64, 65}, {u"onTap"_s, u"onDoubleTap"_s, u"onLongPress"_s},
        u"ListTile(leading: Icon(Icons.person), title: Text('Título'), subtitle: Text('Subtítulo'))"_s);
    add(/* 41 */ u"Scaffold"_s, WidgetCategory::structure, u"web_asset"_s,
        {single(u"body"_s), single(u"appBar"_s), single(u"floatingActionButton"_s),
         single(u"bottomNavigationBar"_s), single(u"drawer"_s), single(u"endDrawer"_s)},
        {41}, {}, u"Scaffold(appBar: AppBar(title: Text('Página')), body: Center())"_s);
    add(/* 42 */ u"AppBar"_s, WidgetCategory::structure, u"web"_s,
        {single(u"title"_s), single(u"leading"_s), listOf(u"actions"_s)}, {41, 48, 66, 26}, {},
        u"AppBar(title: Text('Título'))"_s);
    add(/* 43 */ u"BottomNavigationBar"_s, WidgetCategory::structure, u"menu"_s,
        {listOf(u"items"_s)}, {67, 41, 68}, {u"onTap"_s},
        u"BottomNavigationBar(items: [BottomNavigationBarItem(icon: Icon(Icons.home), label: 'Início'), BottomNavigationBarItem(icon: Icon(Icons.settings), label: 'Ajustes')])"_s);
    add(/* 44 */ u"BottomNavigationBarItem"_s, WidgetCategory::structure, u"label"_s,
        {single(u"icon"_s)}, {69}, {},
        u"BottomNavigationBarItem(icon: Icon(Icons.circle), label: 'Item')"_s);
    add(/* 45 */ u"Drawer"_s, WidgetCategory::structure, u"menu_open"_s, {single(u"child"_s)}, {41},
        {}, u"Drawer(child: ListView(children: []))"_s);
    add(/* 46 */ u"SafeArea"_s, WidgetCategory::structure, u"security"_s, {single(u"child"_s)}, {},
        {}, u"SafeArea(child: SizedBox())"_s);
    add(/* 47 */ u"GestureDetector"_s, WidgetCategory::interaction, u"pan_tool"_s,
        {single(u"child"_s)}, {}, {u"onTap"_s, u"onDoubleTap"_s, u"onLongPress"_s},
        u"GestureDetector(onTap: () {})"_s);
    add(/* 48 */ u"InkWell"_s, WidgetCategory::interaction, u"ads_click"_s, {single(u"child"_s)},
        {70}, {u"onTap"_s, u"onDoubleTap"_s, u"onLongPress"_s}, u"InkWell(onTap: () {})"_s);
    add(/* 49 */ u"Visibility"_s, WidgetCategory::interaction, u"visibility"_s,
        {single(u"child"_s)}, {71}, {}, u"Visibility(visible: true, child: SizedBox())"_s);
    add(/* 50 */ u"Opacity"_s, WidgetCategory::interaction, u"opacity"_s, {single(u"child"_s)},
        {72}, {}, u"Opacity(opacity: 0.5, child: SizedBox())"_s);
    add(/* 51 */ u"CallbackShortcuts"_s, WidgetCategory::interaction, u"keyboard"_s,
        {single(u"child"_s)}, {}, {}, u"CallbackShortcuts(bindings: {}, child: SizedBox())"_s);
    add(/* 52 */ u"Focus"_s, WidgetCategory::interaction, u"center_focus_strong"_s,
        {single(u"child"_s)}, {73}, {}, u"Focus(autofocus: true, child: SizedBox())"_s);

    return specs;
}

} // namespace

const QList<WidgetSpec> &widgetSpecs()
{
    static const QList<WidgetSpec> specs = buildCatalogue();
    return specs;
}

const WidgetSpec *specFor(const QString &type)
{
    static const QHash<QString, const WidgetSpec *> byName = [] {
        QHash<QString, const WidgetSpec *> map;
        for (const WidgetSpec &widgetSpec : widgetSpecs()) {
            map.insert(widgetSpec.name, &widgetSpec);
        }
        return map;
    }();
    return byName.value(type, nullptr);
}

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
        if (!hidden.contains(widgetSpec.name)) {
            result.append(&widgetSpec);
        }
    }
    return result;
}

bool isDefaultListSlot(QStringView name)
{
    static const QStringList names = {u"children"_s,
                                      u"actions"_s,
                                      u"items"_s,
                                      u"destinations"_s,
                                      u"tabs"_s,
                                      u"slivers"_s,
                                      u"persistentFooterButtons"_s};
    return names.contains(name);
}

} // namespace pavlune::core
