// Builders of the page's outer frame (the app widget, navigation bars, PreferredSize) and of the
// widgets that FlutterFlow exports carry in their own library folder. Those are not toolkit
// widgets: the simple ones (button, icon button, drop-down, radio and checkbox groups, timer)
// are imitated with toolkit widgets from their arguments, without any callback; the complex ones
// (data table, calendars, choice chips, players, viewers and maps) stand as a panel with an icon
// and a title.

#include "features/interpreter/builders_flutterflow.h"

#include "core/eval/expression_evaluator.h"
#include "core/model/expression_reader.h"
#include "core/model/tesk_expr.h"
#include "features/interpreter/preferred_size.h"
#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/app_bar.h"
#include "toolkit/engine/material/checkbox.h"
#include "toolkit/engine/material/material.h"
#include "toolkit/engine/material/navigation_bar.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"
#include "toolkit/material_icons.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pavlune::interpreter {

namespace {

using namespace engine;
using core::EvalValue;
using toolkit::Axis;

// Builds preview widgets for the app frame and for FlutterFlow library widgets by reading each
// node's arguments through NodeContext and composing toolkit widgets. addFlutterFlowBuilders
// registers every builder under its type name in the shared builder table. The simple controls are
// imitated from their arguments alone, with colours, sizes and starting values read once and no
// callback attached. A table of type, icon and title turns the richer widgets into placeholder
// panels. The app widget, the navigation bars and the auth stream recurse through
// ctx.interpreter.build, and materialApp inlines a project page by binding its parameters into a
// new environment, one scope level deeper each time.
const toolkit::Color kTransparent(0x00000000u);

// The zero-size widget used where a slot or argument yields nothing, so these builders return a
// widget instead of null in those cases.
WidgetPtr emptyBox()
{
    return SizedBox::shrink();
}

// The name is looked up with toolkit::materialIcon, and the optional size and colour pass through
// unchanged, staying empty when the caller gives none.
WidgetPtr materialIconWidget(QStringView name, std::optional<double> size = std::nullopt,
                             std::optional<toolkit::Color> color = std::nullopt)
{
    return make<Icon>(toolkit::materialIcon(name), size, color);
}

// The colour scheme of the localized theme in the node's scope. It supplies the defaults, such as
// the button fill (primary) and the inactive radio colour (onSurfaceVariant).
const toolkit::ColorScheme &scopeScheme(const NodeContext &ctx)
{
    return ctx.scope.env->localizedTheme()->colorScheme;
}

// Returns the concrete Flex so callers can set its configuration, such as mainAxisSize, before
// handing it on as a WidgetPtr.
std::shared_ptr<Flex> flexOf(Axis direction, std::vector<WidgetPtr> children)
{
    return std::make_shared<Flex>(direction, std::move(children));
}

// The drawing of a FlutterFlow widget the preview does not render: an outlined panel with the
// icon above the title, in the palette's secondary text colour.
WidgetPtr panel(const NodeContext &ctx, QStringView iconName, const QString &title)
{
    // An icon name the lookup does not know falls back to a default-constructed IconData, so the
    // panel still draws.
    return placeholderPanel(ctx, toolkit::materialIcon(iconName).value_or(toolkit::IconData{}),
                            title);
}

// --- FFButtonWidget ---------------------------------------------------------------------------

// The named arguments of the node's `options` call, evaluated one by one.
class ButtonOptions
{
public:
    // Only an `options` argument written as a call is kept. Any other expression leaves m_call
    // null, so every lookup yields none and the button keeps its defaults.
    explicit ButtonOptions(const NodeContext &ctx) : m_ctx(ctx)
    {
        if (const core::TeskProp *prop = ctx.node.prop(u"options")) {
            m_call = prop->expr->as<core::ExprCall>();
        }
    }

    /// The argument's value; none when it is absent or not computable.
    std::optional<EvalValue> opt(QStringView name, QStringView type = {}) const
    {
        if (m_call == nullptr) {
            return std::nullopt;
        }
        // Only the first named argument matching `name` is evaluated. The expected type handed to
        // evalExpr is `type` when given, otherwise what core::expectedTypeFor reports for
        // FFButtonOptions, or an empty string.
        for (const auto &[argument, expr] : m_call->named()) {
            if (argument != name) {
                continue;
            }
            const QString expected =
                type.isEmpty() ? core::expectedTypeFor(u"FFButtonOptions", name).value_or(QString())
                               : type.toString();
            EvalValue value = core::evalExpr(expr, *m_ctx.scope.env, expected);
            // An unknown result counts as absent, so callers fall back to their defaults instead
            // of drawing a value that could not be computed.
            if (value.isUnknown()) {
                return std::nullopt;
            }
            return value;
        }
        return std::nullopt;
    }

    // None when the option is absent, unknown, or has no numeric reading, since
    // EvalValue::number() itself returns an optional.
    std::optional<double> number(QStringView name) const
    {
        const std::optional<EvalValue> value = opt(name);
        return value ? value->number() : std::nullopt;
    }

    /// A value that must be a `T` when it is given: another kind fails the builder.
    template <class T>
    std::optional<T> strict(QStringView name, QStringView type, const char *kind) const
    {
        const std::optional<EvalValue> value = opt(name, type);
        // A value that is none is treated like an absent one and does not throw.
        if (!value || value->isNone()) {
            return std::nullopt;
        }
        if (const T *held = value->as<T>()) {
            return *held;
        }
        // The message names the option, the expected kind and the value's text, so a failed
        // builder points at the offending argument.
        throw std::invalid_argument("FFButtonOptions." + name.toString().toStdString() + " não é " +
                                    kind + ": " + value->toString().toStdString());
    }

    /// A value used only when it is a `T`.
    template <class T> std::optional<T> loose(QStringView name, QStringView type = {}) const
    {
        const std::optional<EvalValue> value = opt(name, type);
        // Unlike strict, a value of another kind is dropped silently and the caller's default
        // applies.
        if (const T *held = value ? value->as<T>() : nullptr) {
            return *held;
        }
        return std::nullopt;
    }

private:
    // Held by reference: a ButtonOptions must not outlive the NodeContext it was built from.
    const NodeContext &m_ctx;
    // Points into the node's expression tree; null when `options` is missing or is not a call.
    const core::ExprCall *m_call = nullptr;
};

WidgetPtr ffButton(NodeContext &ctx)
{
    const ButtonOptions options(ctx);
    // Border options are read loosely, so a value of the wrong kind falls back to circular corners
    // of 8 and no side.
    const toolkit::BorderRadius corners = options.loose<toolkit::BorderRadius>(u"borderRadius")
                                              .value_or(toolkit::BorderRadius::circular(8.0));
    const toolkit::BorderSide side =
        options.loose<toolkit::BorderSide>(u"borderSide", u"BorderSide")
            .value_or(toolkit::BorderSide::none());
    // These three go through strict. A style, colour or padding of the wrong kind fails the whole
    // button instead of being ignored like the border options above.
    const std::optional<toolkit::TextStyle> textStyle =
        options.strict<toolkit::TextStyle>(u"textStyle", u"TextStyle", "um TextStyle");
    const std::optional<toolkit::Color> color =
        options.strict<toolkit::Color>(u"color", u"Color", "uma cor");
    const std::optional<toolkit::EdgeInsets> padding =
        options.strict<toolkit::EdgeInsets>(u"padding", u"EdgeInsets", "um EdgeInsets");

    auto label = std::make_shared<Text>(ctx.text(u"text"), textStyle);
    label->maxLines = 1;
    label->overflow = toolkit::TextOverflow::ellipsis;
    WidgetPtr content = label;
    // With an icon the content becomes icon, 8-wide gap, label. The row is sized to its content
    // (min) so Center centres the pair rather than stretching it.
    if (WidgetPtr icon = ctx.child(u"icon")) {
        auto row = flexOf(Axis::horizontal,
                          {std::move(icon), make<SizedBox>(8.0, std::nullopt), std::move(content)});
        row->configuration.mainAxisSize = toolkit::MainAxisSize::min;
        content = row;
    }
    auto face = std::make_shared<Material>(
        make<Padding>(padding.value_or(toolkit::EdgeInsets::zero()), make<Center>(content)));
    face->type = MaterialType::button;
    // Elevation defaults to 2 and the fill to the scheme's primary colour when the options give
    // none.
    face->elevation = options.number(u"elevation").value_or(2.0);
    face->color = color.value_or(scopeScheme(ctx).primary());
    face->shape = MaterialShape{MaterialShape::Kind::rectangle, corners, side};
    // Width stays unset when the options give none. Height defaults to 40.
    return make<SizedBox>(options.number(u"width"), options.number(u"height").value_or(40.0), face);
}

// --- Icon button and drop-down ----------------------------------------------------------------

toolkit::BoxDecoration outlinedFill(std::optional<toolkit::Color> fill, toolkit::Color border,
                                    double borderWidth, double radius)
{
    // The fill may be empty, which leaves only the border. The radius is applied as a circle to
    // all four corners.
    toolkit::BoxDecoration decoration;
    decoration.color = fill;
    decoration.border = toolkit::Border::all(border, borderWidth);
    decoration.borderRadius = toolkit::BorderRadius::circular(radius);
    return decoration;
}

WidgetPtr ffIconButton(NodeContext &ctx)
{
    // The button is a square of buttonSize, default 40. The default radius of size / 2 makes it a
    // circle: 40 gives 20. The border defaults to transparent and 0 wide.
    const double size = ctx.d(u"buttonSize").value_or(40.0);
    auto box = std::make_shared<Container>(ctx.child(u"icon"));
    box->width = size;
    box->height = size;
    box->alignment = Alignment::center();
    box->decoration = outlinedFill(
        ctx.color(u"fillColor"), ctx.color(u"borderColor").value_or(kTransparent),
        ctx.d(u"borderWidth").value_or(0.0), ctx.d(u"borderRadius").value_or(size / 2.0));
    return box;
}

// The closed drop-down: the hint and the arrow; its options and chosen value are not shown.
WidgetPtr ffDropDown(NodeContext &ctx)
{
    // The text style also tints the arrow: its colour, or none when there is no style, is passed
    // to the icon.
    const std::optional<toolkit::TextStyle> style = ctx.style(u"textStyle");
    auto hint = std::make_shared<Text>(
        ctx.has(u"hintText") ? ctx.text(u"hintText") : u"Selecione…"_s, style);
    hint->maxLines = 1;
    hint->overflow = toolkit::TextOverflow::ellipsis;
    auto row =
        flexOf(Axis::horizontal, {make<Expanded>(hint, 1),
                                  materialIconWidget(u"keyboard_arrow_down_rounded", std::nullopt,
                                                     style ? style->color : std::nullopt)});
    auto box = std::make_shared<Container>(row);
    // Width stays unset when absent and height defaults to 48. The `margin` argument becomes the
    // container's inner padding.
    box->width = ctx.d(u"width");
    box->height = ctx.d(u"height").value_or(48.0);
    box->padding = ctx.edge(u"margin").value_or(toolkit::EdgeInsets::symmetric(12.0, 0.0));
    box->decoration =
        outlinedFill(ctx.color(u"fillColor"), ctx.color(u"borderColor").value_or(kTransparent),
                     ctx.d(u"borderWidth").value_or(0.0), ctx.d(u"borderRadius").value_or(8.0));
    return box;
}

// --- Radio and checkbox groups ----------------------------------------------------------------

// The texts of the `options` argument: a list of strings, also when written as a list literal
// with `.toList()` after it. None when they cannot be read.
std::optional<QStringList> optionTexts(const NodeContext &ctx)
{
    const core::TeskProp *prop = ctx.node.prop(u"options");
    if (prop == nullptr) {
        return std::nullopt;
    }
    core::ExprPtr expr = prop->expr;
    // A call `.toList()` with no arguments is unwrapped to its receiver, so `['A', 'B'].toList()`
    // is evaluated as the list literal and yields A, B.
    if (const auto *call = expr->as<core::ExprCall>();
        call && call->method() == u"toList" && call->receiver() && call->args().empty()) {
        expr = call->receiver();
    }
    const EvalValue value = core::evalExpr(expr, *ctx.scope.env);
    const core::EvalList *items = value.as<core::EvalList>();
    if (items == nullptr) {
        return std::nullopt;
    }
    QStringList texts;
    // One item that is not a string makes the whole result none, so callers fall back instead of
    // showing a partial list.
    for (const EvalValue &item : *items) {
        const QString *text = item.as<QString>();
        if (text == nullptr) {
            return std::nullopt;
        }
        texts.push_back(*text);
    }
    return texts;
}

// The string literals a `FormFieldController(...)` in the argument starts with: the value a
// radio group starts on, or the options a checkbox group starts checked.
QStringList controllerStart(const NodeContext &ctx, QStringView name)
{
    const core::TeskProp *prop = ctx.node.prop(name);
    if (prop == nullptr) {
        return {};
    }
    // Works on the argument's source text, not on evaluated values, so only literals written
    // inside the call are found.
    const QStringView source = prop->source();
    const qsizetype at = source.indexOf(u"FormFieldController");
    if (at < 0) {
        return {};
    }
    const qsizetype open = source.indexOf(u'(', at);
    if (open < 0) {
        return {};
    }
    // Scans from the opening parenthesis while counting nesting, so an inner call's `)` does not
    // end the scan. For "FormFieldController('x')", open is 19 and close stops at 23, giving the
    // slice "('x'". Unbalanced text runs to the end of the source.
    int depth = 0;
    qsizetype close = open;
    for (; close < source.size(); ++close) {
        if (source[close] == u'(') {
            ++depth;
        } else if (source[close] == u')' && --depth == 0) {
            break;
        }
    }
    // Matches single- or double-quoted literals that hold no quote of their kind and no backslash.
    // Each match takes whichever group captured.
    static const QRegularExpression literal(uR"re('([^'\\]*)'|"([^"\\]*)")re"_s);
    QStringList values;
    auto matches = literal.globalMatch(source.sliced(open, close - open));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        values.push_back(match.hasCaptured(1) ? match.captured(1) : match.captured(2));
    }
    return values;
}

// Flutter's radio mark: a ring of radius 8 with a stroke of 2, and for the chosen option a dot
// of radius 4.5 inside, centred in a box 40 wide.
WidgetPtr radioMark(bool selected, toolkit::Color color)
{
    toolkit::BoxDecoration ring;
    ring.shape = toolkit::BoxShape::circle;
    ring.border = toolkit::Border::all(color, 2.0);
    // The dot stays null when the option is not chosen, so the ring is drawn empty.
    WidgetPtr dot;
    if (selected) {
        toolkit::BoxDecoration fill;
        fill.shape = toolkit::BoxShape::circle;
        fill.color = color;
        auto inner = std::make_shared<Container>();
        inner->width = 9.0;
        inner->height = 9.0;
        inner->decoration = fill;
        dot = inner;
    }
    auto outer = std::make_shared<Container>(dot);
    // 18 = 2 × (8 + 2 / 2), the outer edge of a 2-wide stroke centred on radius 8. The 9-wide dot
    // gives the radius 4.5.
    outer->width = 18.0;
    outer->height = 18.0;
    outer->alignment = Alignment::center();
    outer->decoration = ring;
    return make<SizedBox>(40.0, 40.0, make<Center>(outer));
}

WidgetPtr ffRadioButton(NodeContext &ctx)
{
    // When the options cannot be read, the group shows one option holding the argument's text. The
    // chosen value is the controller's first literal, or a null string when there is none.
    const QStringList options = optionTexts(ctx).value_or(QStringList{ctx.text(u"options")});
    const QStringList start = controllerStart(ctx, u"controller");
    const QString chosen = start.isEmpty() ? QString() : start.front();
    const std::optional<toolkit::TextStyle> style = ctx.style(u"textStyle");
    const std::optional<toolkit::TextStyle> selectedStyle = ctx.style(u"selectedTextStyle");
    const toolkit::ColorScheme &scheme = scopeScheme(ctx);
    const toolkit::Color active = ctx.color(u"radioButtonColor").value_or(scheme.primary());
    const toolkit::Color inactive =
        ctx.color(u"inactiveRadioButtonColor").value_or(scheme.onSurfaceVariant());
    // The mark goes after the label only when buttonPosition's source text ends with "right". Any
    // other value keeps it first.
    const bool markAtEnd = ctx.node.prop(u"buttonPosition") &&
                           ctx.node.prop(u"buttonPosition")->source().endsWith(u"right");
    const toolkit::EdgeInsets textPadding =
        ctx.edge(u"textPadding").value_or(toolkit::EdgeInsets::zero());
    std::vector<WidgetPtr> items;
    for (const QString &option : options) {
        // The isNull test stops a missing start value from matching an option that is an empty
        // string, since a null QString compares equal to "".
        const bool selected = !chosen.isNull() && option == chosen;
        WidgetPtr mark = radioMark(selected, selected ? active : inactive);
        WidgetPtr label = make<Padding>(
            textPadding, make<Text>(option, selected && selectedStyle ? selectedStyle : style));
        auto row = flexOf(Axis::horizontal, markAtEnd ? std::vector<WidgetPtr>{label, mark}
                                                      : std::vector<WidgetPtr>{mark, label});
        row->configuration.mainAxisSize = toolkit::MainAxisSize::min;
        // optionWidth and optionHeight stay unset when absent, leaving each item its natural size.
        items.push_back(make<SizedBox>(ctx.d(u"optionWidth"), ctx.d(u"optionHeight"), row));
    }
    auto group = std::make_shared<Wrap>(std::move(items));
    // The Wrap runs vertically and aligns to the start unless the direction and
    // horizontalAlignment arguments say otherwise.
    group->configuration.direction = ctx.enumValue<Axis>(u"direction").value_or(Axis::vertical);
    group->configuration.alignment = ctx.enumValue<toolkit::WrapAlignment>(u"horizontalAlignment")
                                         .value_or(toolkit::WrapAlignment::start);
    return group;
}

WidgetPtr ffCheckboxGroup(NodeContext &ctx)
{
    const QStringList options = optionTexts(ctx).value_or(QStringList{ctx.text(u"options")});
    // The checked set joins the controller's literals with the string items of initiallySelected.
    // Items that are not strings are skipped. Duplicates do no harm, since only contains() is
    // asked.
    QStringList checked = controllerStart(ctx, u"controller");
    if (const std::optional<EvalValue> initial = ctx.v(u"initiallySelected")) {
        if (const core::EvalList *list = initial->as<core::EvalList>()) {
            for (const EvalValue &item : *list) {
                if (const QString *text = item.as<QString>()) {
                    checked.push_back(*text);
                }
            }
        }
    }
    const std::optional<toolkit::TextStyle> style = ctx.style(u"textStyle");
    std::vector<WidgetPtr> rows;
    for (const QString &option : options) {
        auto box = std::make_shared<Checkbox>(checked.contains(option));
        // Colours are set on each box and stay unset when the arguments are absent.
        box->activeColor = ctx.color(u"activeColor");
        box->checkColor = ctx.color(u"checkColor");
        auto row = flexOf(Axis::horizontal, {box, make<Text>(option, style)});
        row->configuration.mainAxisSize = toolkit::MainAxisSize::min;
        rows.push_back(
            make<Padding>(ctx.edge(u"itemPadding").value_or(toolkit::EdgeInsets()), row));
    }
    auto column = flexOf(Axis::vertical, std::move(rows));
    column->configuration.mainAxisSize = toolkit::MainAxisSize::min;
    // The column hugs its rows and aligns them to the start edge.
    column->configuration.crossAxisAlignment = toolkit::CrossAxisAlignment::start;
    return column;
}

// --- Page structure ---------------------------------------------------------------------------

// `PreferredSize(preferredSize: ...)`: a `Size` value or `Size.fromHeight(h)`; an app bar
// inside fills the height it asks for, as its column does in Flutter.
WidgetPtr preferredSize(NodeContext &ctx)
{
    // Tries the argument as a Size value first. Otherwise it reads a one-argument Size call:
    // fromHeight(56) gives (∞, 56), fromWidth(w) gives (w, ∞), square(s) gives (s, s). Any other
    // constructor leaves no size.
    std::optional<toolkit::Size> size = ctx.as<toolkit::Size>(u"preferredSize");
    if (!size) {
        const core::TeskProp *prop = ctx.node.prop(u"preferredSize");
        const auto *call = prop ? prop->expr->as<core::ExprCall>() : nullptr;
        if (call && call->type() == u"Size" && call->args().size() == 1) {
            const std::optional<double> height =
                core::evalExpr(call->args().front(), *ctx.scope.env).number();
            if (height && call->ctor() == u"fromHeight") {
                size = toolkit::Size{kInfinity, *height};
            } else if (height && call->ctor() == u"fromWidth") {
                size = toolkit::Size{*height, kInfinity};
            } else if (height && call->ctor() == u"square") {
                size = toolkit::Size{*height, *height};
            }
        }
    }
    // With no readable size, the widget prefers infinite width and the toolbar height.
    const Size preferred = size ? Size{size->width, size->height} : Size{kInfinity, kToolbarHeight};
    WidgetPtr child = ctx.child();
    if (!child) {
        child = emptyBox();
    } else if (preferredSizeOf(*child) && std::isfinite(preferred.height)) {
        child = make<SizedBox>(std::nullopt, preferred.height, child);
    }
    return make<PreferredSize>(preferred, child);
}

// The app widget contributes its home page only; the preview's theme is the project's. The
// page tree holds `home` as an argument, not as a child: a call of a project page is drawn as
// that page (its arguments evaluated as a project widget's are, without markers of its own);
// any other home shows its source.
WidgetPtr materialApp(NodeContext &ctx)
{
    // A home built from a child slot wins over reading the argument by hand.
    if (WidgetPtr home = ctx.child(u"home")) {
        return home;
    }
    const core::TeskProp *prop = ctx.node.prop(u"home");
    if (prop == nullptr) {
        return emptyBox();
    }
    const auto *call = prop->expr->as<core::ExprCall>();
    const core::WidgetClassInfo *info = nullptr;
    // Only a plain constructor call, with no receiver, of a type found among the project's classes
    // is inlined.
    if (call && call->type() && !call->receiver() && ctx.scope.projectClasses != nullptr) {
        if (const core::WidgetClassInfo *const *found =
                ctx.scope.projectClasses->find(*call->type())) {
            info = *found;
        }
    }
    // An unknown class, a class without a widget tree, or scope depth 5 shows the source instead.
    // Each inlined page builds one level deeper, so a page that creates itself stops there.
    if (info == nullptr || !info->root || ctx.scope.depth >= 5) {
        return codeBox(prop->source());
    }
    // Starts from the class's constants, then binds each parameter. A named one is matched by
    // name, and the last match wins because the loop does not break. Positional ones are taken in
    // order.
    core::EvalVars vars = classConstants(*info, *ctx.scope.env);
    int position = 0;
    for (const core::WidgetParam &param : info->params) {
        core::ExprPtr given;
        if (param.isNamed) {
            for (const auto &[name, expr] : call->named()) {
                if (name == param.name) {
                    given = expr;
                }
            }
        } else if (position < int(call->args().size())) {
            given = call->args()[std::size_t(position++)];
        }
        EvalValue value;
        if (given) {
            value = core::evalExpr(given, *ctx.scope.env);
        } else if (param.defaultSource) {
            // A missing argument takes its default source, parsed and evaluated in the caller's
            // environment. With neither, the parameter is bound to an empty EvalValue.
            value = core::evalExpr(core::parseExpression(*param.defaultSource), *ctx.scope.env);
        }
        vars.insert_or_assign(param.name, std::move(value));
    }
    // The page's root is built in an environment made by fresh from these bindings, one scope
    // depth deeper than the caller.
    auto env = std::make_shared<const core::EvalEnv>(ctx.scope.env->fresh(std::move(vars)));
    return ctx.interpreter.build(*info->root, ctx.scope.child(env, false, ctx.scope.depth + 1));
}

WidgetPtr bottomNavigationBar(NodeContext &ctx)
{
    std::vector<BottomNavigationBarItem> items;
    if (const core::TeskSlot *slot = ctx.node.slot(u"items")) {
        // Item icons are built through this child scope of the node's scope rather than through
        // ctx.child.
        const PreviewScope unmarked = ctx.scope.child({}, false);
        for (const auto &node : slot->nodes) {
            if (node->type() != u"BottomNavigationBarItem") {
                continue;
            }
            const core::TeskSlot *iconSlot = node->slot(u"icon");
            // The first node of the icon slot, or a circle icon, serves as both the plain and the
            // active icon of the item.
            WidgetPtr icon = iconSlot && !iconSlot->nodes.empty()
                                 ? ctx.interpreter.build(*iconSlot->nodes.front(), unmarked)
                                 : materialIconWidget(u"circle");
            // The label is read through a context on the item node that shares the bar's scope.
            const NodeContext itemCtx(ctx.interpreter, *node, ctx.scope);
            items.push_back({icon, icon, itemCtx.text(u"label"), std::nullopt});
        }
    }
    // The navigation bar is only built with two or more items. Fewer gives a 56-high band holding
    // the type name.
    if (items.size() < 2) {
        auto bar = std::make_shared<Container>(make<Center>(make<Text>(u"BottomNavigationBar"_s)));
        bar->height = 56.0;
        return bar;
    }
    const int last = int(items.size()) - 1;
    auto bar = std::make_shared<BottomNavigationBar>(std::move(items));
    // currentIndex is kept within the items: 7 with three items gives 2, and a negative index
    // gives 0.
    bar->currentIndex = std::clamp(ctx.i(u"currentIndex").value_or(0), 0, last);
    bar->backgroundColor = ctx.color(u"backgroundColor");
    bar->selectedItemColor = ctx.color(u"selectedItemColor");
    return bar;
}

WidgetPtr navigationBar(NodeContext &ctx)
{
    std::vector<WidgetPtr> destinations;
    if (const core::TeskSlot *slot = ctx.node.slot(u"destinations")) {
        for (const auto &node : slot->nodes) {
            // Each destination is built in the bar's own scope and spread evenly by spaceAround,
            // with no height or background of its own.
            destinations.push_back(ctx.interpreter.build(*node, ctx.scope));
        }
    }
    auto row = flexOf(Axis::horizontal, std::move(destinations));
    row->configuration.mainAxisAlignment = toolkit::MainAxisAlignment::spaceAround;
    return row;
}

WidgetPtr navigationDestination(NodeContext &ctx)
{
    // A destination without an icon shows a circle icon above its 12-point label.
    WidgetPtr icon = ctx.child(u"icon");
    if (!icon) {
        icon = materialIconWidget(u"circle");
    }
    toolkit::TextStyle labelStyle;
    labelStyle.fontSize = 12.0;
    auto column = flexOf(Axis::vertical, {icon, make<Text>(ctx.text(u"label"), labelStyle)});
    column->configuration.mainAxisSize = toolkit::MainAxisSize::min;
    return column;
}

} // namespace

void addFlutterFlowBuilders(std::unordered_map<QStringView, Builder> &t)
{
    // operator[] replaces any builder already registered under the same key.
    t[u"MaterialApp"] = materialApp;
    t[u"PreferredSize"] = preferredSize;
    t[u"BottomNavigationBar"] = bottomNavigationBar;
    t[u"NavigationBar"] = navigationBar;
    t[u"NavigationDestination"] = navigationDestination;
    t[u"FFButtonWidget"] = ffButton;
    t[u"FlutterFlowIconButton"] = ffIconButton;
    t[u"FlutterFlowDropDown"] = ffDropDown;
    t[u"FlutterFlowRadioButton"] = ffRadioButton;
    t[u"FlutterFlowCheckboxGroup"] = ffCheckboxGroup;
    // The timer always shows 00:00 in its `style` argument.
    t[u"FlutterFlowTimer"] = [](NodeContext &ctx) -> WidgetPtr {
        return make<Text>(u"00:00"_s, ctx.style(u"style"));
    };
    // Tables, calendars and chips, and the players, viewers and maps whose content the preview
    // does not load: a panel with the widget's icon and name.
    const struct
    {
        // The builder-table key, the Material icon name and the panel title of each placeholder
        // widget.
        QStringView type;
        QStringView icon;
        QString title;
    } panels[] = {
        {u"FlutterFlowDataTable", u"table_rows_outlined", u"Tabela de dados"_s},
        {u"FlutterFlowCalendar", u"calendar_month", u"Calendário"_s},
        {u"TableCalendar", u"calendar_month", u"Calendário"_s},
        {u"FlutterFlowChoiceChips", u"label_outline", u"Choice chips"_s},
        {u"FlutterFlowVideoPlayer", u"play_circle_outline", u"Vídeo"_s},
        {u"FlutterFlowYoutubePlayer", u"play_circle_outline", u"Vídeo"_s},
        {u"FlutterFlowMediaDisplay", u"perm_media_outlined", u"Mídia"_s},
        {u"FlutterFlowPdfViewer", u"picture_as_pdf_outlined", u"PDF"_s},
        {u"FlutterFlowGoogleMap", u"map_outlined", u"Mapa"_s},
        {u"FlutterFlowStaticMap", u"map_outlined", u"Mapa"_s},
        {u"FlutterFlowWebView", u"public", u"Página web"_s},
    };
    for (const auto &entry : panels) {
        // icon views a string literal and title is a copied QString, so the lambdas do not depend
        // on the local array after the function returns.
        t[entry.type] = [icon = entry.icon, title = entry.title](NodeContext &ctx) {
            return panel(ctx, icon, title);
        };
    }
    // The signed-in user's stream: what its builder function returns.
    t[u"AuthUserStreamWidget"] = [](NodeContext &ctx) -> WidgetPtr {
        // Builds only the first node of the builder slot in the current scope. With no slot or no
        // node, it shows an empty box.
        const core::TeskSlot *slot = ctx.node.slot(u"builder");
        if (slot == nullptr || slot->nodes.empty()) {
            return emptyBox();
        }
        return ctx.interpreter.build(*slot->nodes.front(), ctx.scope);
    };
}

} // namespace pavlune::interpreter
