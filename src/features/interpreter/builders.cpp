// The builder table: type names of the user's widgets to the engine widgets that draw them.
// Builders read their arguments through the node context (absent or not computable gives the
// default) and build their child slots through the interpreter, so child nodes stay marked.

#include "features/interpreter/builders_buttons.h"
#include "features/interpreter/builders_flutterflow.h"
#include "features/interpreter/builders_structure.h"
#include "features/interpreter/node_context.h"

#include "core/eval/expression_evaluator.h"
#include "core/model/tesk_expr.h"
#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/image_widgets.h"
#include "toolkit/engine/material/badge.h"
#include "toolkit/engine/material/chip.h"
#include "toolkit/engine/material/circle_avatar.h"
#include "toolkit/engine/material/material.h"
#include "toolkit/engine/material/placeholder.h"
#include "toolkit/engine/material/progress_indicator.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"
#include "toolkit/icon_data.h"
#include "toolkit/material_icons.h"

#include <QDir>

#include <algorithm>

#include <unordered_map>

namespace pavlune::interpreter {

namespace {

using namespace engine;
using toolkit::Axis;

// Every builder that has nothing to draw for a missing slot returns this zero-size box, so the
// parent still gets a widget and not a null.
WidgetPtr emptyBox()
{
    return SizedBox::shrink();
}

// `ctx.child()` gives null when the child slot is absent or empty. Wrappers such as Expanded,
// Positioned or the pass-through types need a non-null child, so they take the empty box in that
// case.
WidgetPtr childOrEmpty(const NodeContext &ctx)
{
    WidgetPtr child = ctx.child();
    return child ? child : emptyBox();
}

// Shared by Row, Column and Flex, which differ only in direction. The children come from
// `ctx.kids()`. Each layout argument that is absent or cannot be computed takes the default on its
// line: spacing 0, start, center and max.
WidgetPtr flex(NodeContext &ctx, Axis direction)
{
    auto widget = std::make_shared<Flex>(direction, ctx.kids());
    RenderFlex::Configuration &config = widget->configuration;
    config.spacing = ctx.d(u"spacing").value_or(0);
    config.mainAxisAlignment = ctx.enumValue<toolkit::MainAxisAlignment>(u"mainAxisAlignment")
                                   .value_or(toolkit::MainAxisAlignment::start);
    config.crossAxisAlignment = ctx.enumValue<toolkit::CrossAxisAlignment>(u"crossAxisAlignment")
                                    .value_or(toolkit::CrossAxisAlignment::center);
    config.mainAxisSize =
        ctx.enumValue<toolkit::MainAxisSize>(u"mainAxisSize").value_or(toolkit::MainAxisSize::max);
    return widget;
}

// Expanded, Flexible and Spacer all end here. The flex factor defaults to 1. Spacer passes an
// empty box as `inner`, so `Spacer(flex: 2)` becomes an Expanded with factor 2 around a zero-size
// box.
WidgetPtr flexible(NodeContext &ctx, toolkit::FlexFit fit, WidgetPtr inner)
{
    const int factor = ctx.i(u"flex").value_or(1);
    WidgetPtr marked = ctx.markInner(std::move(inner));
    // A tight fit always becomes an Expanded. That includes `Flexible(fit: FlexFit.tight)`, which
    // therefore draws the same as Expanded with the same factor.
    if (fit == toolkit::FlexFit::tight) {
        return make<Expanded>(std::move(marked), factor);
    }
    return make<Flexible>(std::move(marked), factor, fit);
}

// The six values stay optional. An argument that is absent or unreadable leaves its field empty
// rather than zero, so the widget constrains only the sides and sizes the source gives.
WidgetPtr positioned(NodeContext &ctx)
{
    auto widget = std::make_shared<Positioned>(ctx.markInner(childOrEmpty(ctx)));
    widget->top = ctx.d(u"top");
    widget->left = ctx.d(u"left");
    widget->right = ctx.d(u"right");
    widget->bottom = ctx.d(u"bottom");
    widget->width = ctx.d(u"width");
    widget->height = ctx.d(u"height");
    return widget;
}

// The decoration of the argument `name`, its image's asset path made a path in the project
// folder (an asset without a project folder shows nothing).
std::optional<toolkit::BoxDecoration> decoration(NodeContext &ctx, QStringView name)
{
    // Only an asset image is rewritten; network and other sources pass through untouched. For
    // example, with a project folder `/p` and an asset `assets/a.png`, the location becomes
    // `/p/assets/a.png`.
    std::optional<toolkit::BoxDecoration> decoration = ctx.as<toolkit::BoxDecoration>(name);
    if (decoration && decoration->image &&
        decoration->image->source == toolkit::DecorationImage::Source::asset) {
        if (ctx.scope.projectDir.isEmpty()) {
            // Only the image is dropped. The rest of the decoration, such as its colour or border,
            // is still drawn.
            decoration->image.reset();
        } else {
            decoration->image->location =
                QDir(ctx.scope.projectDir).filePath(decoration->image->location);
        }
    }
    return decoration;
}

// Shared by Container and AnimatedContainer. The animation arguments are never read, so both draw
// the end state the source describes.
WidgetPtr container(NodeContext &ctx)
{
    auto widget = std::make_shared<Container>(ctx.child());
    widget->alignment = ctx.align();
    widget->padding = ctx.edge(u"padding");
    widget->margin = ctx.edge(u"margin");
    widget->color = ctx.color(u"color");
    widget->decoration = decoration(ctx, u"decoration");
    widget->width = ctx.d(u"width");
    widget->height = ctx.d(u"height");
    if (widget->decoration && widget->color) {
        widget->color.reset(); // Flutter refuses both; the decoration's colour wins here
    }
    // A decorated container clips whenever the source asks for any clip at all.
    if (widget->decoration && ctx.has(u"clipBehavior")) {
        widget->clipBehavior = toolkit::Clip::antiAlias;
    }
    return widget;
}

// Elevation defaults to 0 when absent. A shape is used only when it can be read as a
// RoundedRectangleBorder.
WidgetPtr material(NodeContext &ctx)
{
    auto widget = std::make_shared<engine::Material>(ctx.child());
    widget->color = ctx.color(u"color");
    widget->elevation = ctx.d(u"elevation").value_or(0);
    if (const auto shape = ctx.as<toolkit::RoundedRectangleBorder>(u"shape")) {
        widget->shape = MaterialShape::from(*shape);
    }
    // The test is on whether `shape` is present, not on whether it could be read. So any written
    // shape, even an unreadable one, makes `borderRadius` ignored.
    if (!ctx.has(u"shape")) {
        widget->borderRadius = ctx.as<toolkit::BorderRadius>(u"borderRadius");
    }
    // `has` checks only that the argument is present. Any written `clipBehavior`, `Clip.none`
    // included, turns on anti-aliased clipping.
    if (ctx.has(u"clipBehavior")) {
        widget->clipBehavior = toolkit::Clip::antiAlias;
    }
    return widget;
}

// Radius and colours stay unset when absent or unreadable, which leaves them to the engine
// widget's own defaults.
WidgetPtr circleAvatar(NodeContext &ctx)
{
    auto widget = std::make_shared<CircleAvatar>(ctx.child());
    widget->radius = ctx.d(u"radius");
    widget->backgroundColor = ctx.color(u"backgroundColor");
    widget->foregroundColor = ctx.color(u"foregroundColor");
    return widget;
}

// Without readable arguments the placeholder is 400 by 400 in its fixed default colour.
WidgetPtr placeholder(NodeContext &ctx)
{
    auto widget = std::make_shared<Placeholder>();
    widget->fallbackWidth = ctx.d(u"fallbackWidth").value_or(400);
    widget->fallbackHeight = ctx.d(u"fallbackHeight").value_or(400);
    widget->color = ctx.color(u"color").value_or(toolkit::Color(0xFF455A64u));
    return widget;
}

// The engine Chip is always given a label. A missing or empty label slot becomes an empty Text.
WidgetPtr chip(NodeContext &ctx)
{
    WidgetPtr label = ctx.child(u"label");
    auto widget = std::make_shared<Chip>(label ? label : make<Text>(QString()));
    widget->avatar = ctx.child(u"avatar");
    return widget;
}

// The text comes from the first positional argument, addressed as `#0`. The alignment, overflow,
// line and wrap options stay unset when absent, so the Text keeps its own defaults.
WidgetPtr text(NodeContext &ctx)
{
    auto widget = std::make_shared<Text>(ctx.text(u"#0"), ctx.style(u"style"));
    widget->textAlign = ctx.enumValue<toolkit::TextAlign>(u"textAlign");
    widget->overflow = ctx.enumValue<toolkit::TextOverflow>(u"overflow");
    widget->maxLines = ctx.i(u"maxLines");
    widget->softWrap = ctx.b(u"softWrap");
    return widget;
}

// The same builder serves Icon and FaIcon. A value that reads as FaIconData replaces a plain
// IconData read. When neither reads, the help_outline icon is shown, so an unknown icon still
// takes up space.
WidgetPtr icon(NodeContext &ctx)
{
    std::optional<toolkit::IconData> data = ctx.as<toolkit::IconData>(u"#0");
    if (const auto fa = ctx.as<core::FaIconData>(u"#0")) {
        data = fa->data;
    }
    if (!data) {
        data = toolkit::materialIcon(u"help_outline");
    }
    return make<Icon>(data, ctx.d(u"size"), ctx.color(u"color"));
}

// The span a `TextSpan(...)` call describes: its text when that is a string, its style when
// that is a text style, and the spans of its `children` list that are `TextSpan` calls
// themselves. Anything else (a WidgetSpan, a variable, a method call) is none.
std::optional<TextSpan> span(const core::ExprPtr &expr, const core::EvalEnv &env)
{
    // Only an unqualified call of the type TextSpan is read. A call with `ctor()` or `receiver()`
    // set gives none.
    const auto *call = expr ? expr->as<core::ExprCall>() : nullptr;
    if (call == nullptr || call->type() != u"TextSpan" || call->ctor() || call->receiver()) {
        return std::nullopt;
    }
    TextSpan result;
    for (const auto &[name, argument] : call->named()) {
        if (name == u"text") {
            // The text is evaluated with no expected type. A value that is not a string leaves the
            // span's text empty rather than failing the whole span.
            const core::EvalValue value = core::evalExpr(argument, env);
            if (const QString *string = value.as<QString>()) {
                result.text = *string;
            }
        } else if (name == u"style") {
            // The style is evaluated with the type the evaluator expects for `TextSpan.style`, or
            // an empty type name when none is known. A value that is not a TextStyle leaves the
            // default style.
            const core::EvalValue value = core::evalExpr(
                argument, env, core::expectedTypeFor(u"TextSpan", u"style").value_or(QString()));
            if (const auto *style = value.as<toolkit::TextStyle>()) {
                result.style = *style;
            }
        } else if (name == u"children") {
            // `children` is read only when it is a list written in place. Each item goes through
            // `span` recursively and unreadable items are skipped. For example, `[TextSpan(text:
            // 'a'), WidgetSpan(...)]` gives one child.
            if (const auto *list = argument->as<core::ExprList>()) {
                for (const core::ExprPtr &item : list->items()) {
                    if (std::optional<TextSpan> inner = span(item, env)) {
                        result.children.push_back(std::move(*inner));
                    }
                }
            }
        }
    }
    return result;
}

// Text.rich of the span in `argument`; a span that cannot be read shows `fallback`.
std::shared_ptr<Text> richText(NodeContext &ctx, QStringView argument, QStringView fallback)
{
    // A missing argument or an unreadable span falls back to a plain span with the fallback text.
    // The callers pass the widget's own type name, so the preview still shows which widget it is.
    const core::TeskProp *prop = ctx.node.prop(argument);
    std::optional<TextSpan> root = prop ? span(prop->expr, *ctx.scope.env) : std::nullopt;
    if (!root) {
        root = TextSpan{fallback.toString(), {}, {}};
    }
    return Text::rich(std::move(*root));
}

// Image.asset from the project folder, Image.network from its address; whatever cannot be
// loaded (no project folder, an address that is no string or not http, a failed load) is the image
// placeholder of the given size.
WidgetPtr image(NodeContext &ctx, engine::Image::Source source)
{
    // The size is read first so that every placeholder below, including the one used after a
    // failed load, has the size the source asks for.
    const std::optional<double> width = ctx.d(u"width");
    const std::optional<double> height = ctx.d(u"height");
    const std::optional<QString> location = ctx.as<QString>(u"#0");
    // The prefix test also accepts `https`. For example, `Image.network('assets/a.png')` fails it
    // and shows a placeholder, while `Image.asset` without a project folder always does.
    if (!location || (source == engine::Image::Source::file && ctx.scope.projectDir.isEmpty()) ||
        (source == engine::Image::Source::network && !location->startsWith(u"http"))) {
        return make<ImagePlaceholder>(width, height);
    }
    // An asset's path is resolved against the project folder, and a network address is used as
    // written.
    const QString where = source == engine::Image::Source::file
                              ? QDir(ctx.scope.projectDir).filePath(*location)
                              : *location;
    auto widget = std::make_shared<engine::Image>(source, where);
    widget->width = width;
    widget->height = height;
    widget->fit = ctx.enumValue<toolkit::BoxFit>(u"fit");
    widget->alignment = ctx.align().value_or(Alignment::center());
    // Width and height are captured by value. The builder therefore outlives this call and gives a
    // placeholder of the same size when loading fails later.
    widget->errorBuilder = [width, height](engine::BuildContext &) -> WidgetPtr {
        return make<ImagePlaceholder>(width, height);
    };
    return widget;
}

// Wrappers that only add behaviour the preview has no use for: their child alone.
WidgetPtr childOnly(NodeContext &ctx)
{
    // Used for the wrapper types listed in the table, whose extra behaviour is dropped. A missing
    // child gives the empty box.
    return childOrEmpty(ctx);
}

// The map is built once, on the first call; C++ makes that static initialisation run only once
// even across threads. Its keys are QStringView, so each key must view text that lives as long as
// the map, as the string literals here do.
const std::unordered_map<QStringView, Builder> &table()
{
    static const std::unordered_map<QStringView, Builder> builders = [] {
        std::unordered_map<QStringView, Builder> t;
        t[u"Row"] = [](NodeContext &ctx) {
            return flex(ctx, Axis::horizontal);
        };
        t[u"Column"] = [](NodeContext &ctx) {
            return flex(ctx, Axis::vertical);
        };
        t[u"Flex"] = [](NodeContext &ctx) {
            // Flex reads its axis from `direction`, and horizontal is used when that cannot be
            // read.
            return flex(ctx, ctx.enumValue<Axis>(u"direction").value_or(Axis::horizontal));
        };
        t[u"Expanded"] = [](NodeContext &ctx) {
            return flexible(ctx, toolkit::FlexFit::tight, childOrEmpty(ctx));
        };
        t[u"Flexible"] = [](NodeContext &ctx) {
            return flexible(
                ctx, ctx.enumValue<toolkit::FlexFit>(u"fit").value_or(toolkit::FlexFit::loose),
                childOrEmpty(ctx));
        };
        // A Spacer is an Expanded around an empty box, so it takes the free space of its Flex and
        // draws nothing.
        t[u"Spacer"] = [](NodeContext &ctx) {
            return flexible(ctx, toolkit::FlexFit::tight, emptyBox());
        };
        // The defaults are top-left alignment and a loose fit.
        t[u"Stack"] = [](NodeContext &ctx) {
            return make<Stack>(
                ctx.kids(), ctx.align().value_or(Alignment::topLeft()),
                ctx.enumValue<toolkit::StackFit>(u"fit").value_or(toolkit::StackFit::loose));
        };
        t[u"Positioned"] = positioned;
        t[u"Positioned.fill"] = [](NodeContext &ctx) -> WidgetPtr {
            return Positioned::fill(ctx.markInner(childOrEmpty(ctx)));
        };
        t[u"Wrap"] = [](NodeContext &ctx) {
            auto widget = std::make_shared<Wrap>(ctx.kids());
            widget->configuration.spacing = ctx.d(u"spacing").value_or(0);
            widget->configuration.runSpacing = ctx.d(u"runSpacing").value_or(0);
            widget->configuration.direction =
                ctx.enumValue<Axis>(u"direction").value_or(Axis::horizontal);
            widget->configuration.alignment = ctx.enumValue<toolkit::WrapAlignment>(u"alignment")
                                                  .value_or(toolkit::WrapAlignment::start);
            return widget;
        };
        // One builder serves both names. The animated variant's duration and curve are ignored and
        // its end padding is drawn.
        const Builder padding = [](NodeContext &ctx) {
            return make<Padding>(ctx.edge(u"padding").value_or(toolkit::EdgeInsets()), ctx.child());
        };
        t[u"Padding"] = padding;
        t[u"AnimatedPadding"] = padding;
        t[u"Center"] = [](NodeContext &ctx) {
            return make<Center>(ctx.child(), ctx.d(u"widthFactor"), ctx.d(u"heightFactor"));
        };
        const Builder align = [](NodeContext &ctx) {
            return make<Align>(ctx.align().value_or(Alignment::center()), ctx.child());
        };
        t[u"Align"] = align;
        t[u"AnimatedAlign"] = align;
        t[u"SizedBox"] = [](NodeContext &ctx) {
            return make<SizedBox>(ctx.d(u"width"), ctx.d(u"height"), ctx.child());
        };
        t[u"SizedBox.shrink"] = [](NodeContext &ctx) {
            return SizedBox::shrink(ctx.child());
        };
        t[u"SizedBox.expand"] = [](NodeContext &ctx) {
            return SizedBox::expand(ctx.child());
        };
        t[u"SizedBox.square"] = [](NodeContext &ctx) {
            return SizedBox::square(ctx.d(u"dimension"), ctx.child());
        };
        t[u"AspectRatio"] = [](NodeContext &ctx) {
            // An unreadable ratio defaults to 1, so the child is drawn square.
            return make<AspectRatio>(ctx.d(u"aspectRatio").value_or(1), ctx.child());
        };
        t[u"FractionallySizedBox"] = [](NodeContext &ctx) {
            return make<FractionallySizedBox>(ctx.d(u"widthFactor"), ctx.d(u"heightFactor"),
                                              ctx.child());
        };
        t[u"FittedBox"] = [](NodeContext &ctx) {
            return make<FittedBox>(ctx.child(), ctx.enumValue<toolkit::BoxFit>(u"fit").value_or(
                                                    toolkit::BoxFit::contain));
        };
        t[u"Container"] = container;
        t[u"AnimatedContainer"] = container;
        t[u"ColoredBox"] = [](NodeContext &ctx) {
            return make<ColoredBox>(ctx.color(u"color").value_or(toolkit::Color(0)), ctx.child());
        };
        const Builder opacity = [](NodeContext &ctx) {
            // The value is clamped into [0, 1] before use. For example, 1.5 draws fully opaque and
            // -0.2 draws invisible.
            return make<Opacity>(std::clamp(ctx.d(u"opacity").value_or(1), 0.0, 1.0), ctx.child());
        };
        t[u"Opacity"] = opacity;
        t[u"AnimatedOpacity"] = opacity;
        t[u"DecoratedBox"] = [](NodeContext &ctx) {
            return make<DecoratedBox>(
                decoration(ctx, u"decoration").value_or(toolkit::BoxDecoration()), ctx.child());
        };
        t[u"ClipOval"] = [](NodeContext &ctx) {
            return make<ClipOval>(ctx.child());
        };
        t[u"Material"] = material;
        // Without a readable filter the blur is left out and only the child is drawn, so the tree
        // below still shows.
        t[u"BackdropFilter"] = [](NodeContext &ctx) -> WidgetPtr {
            const std::optional<toolkit::ImageFilter> filter =
                ctx.as<toolkit::ImageFilter>(u"filter");
            if (!filter) {
                return childOrEmpty(ctx);
            }
            return make<BackdropFilter>(*filter, childOrEmpty(ctx));
        };
        // The widget the builder function returns: the tree of the slot "builder".
        const Builder built = [](NodeContext &ctx) {
            // An empty slot gives the empty box, so a builder function whose tree cannot be read
            // draws nothing.
            WidgetPtr returned = ctx.child(u"builder");
            return returned ? returned : emptyBox();
        };
        t[u"Builder"] = built;
        t[u"LayoutBuilder"] = built;
        t[u"CircleAvatar"] = circleAvatar;
        t[u"Placeholder"] = placeholder;
        // A missing value, which means an indeterminate bar, is drawn as a still bar filled to
        // 0.4. The circular indicator below does the same at 0.7.
        t[u"LinearProgressIndicator"] = [](NodeContext &ctx) {
            return make<LinearProgressIndicator>(ctx.d(u"value").value_or(0.4));
        };
        t[u"CircularProgressIndicator"] = [](NodeContext &ctx) {
            return make<CircularProgressIndicator>(ctx.d(u"value").value_or(0.7));
        };
        t[u"Chip"] = chip;
        t[u"Badge"] = [](NodeContext &ctx) {
            return make<engine::Badge>(ctx.child(), ctx.child(u"label"));
        };
        t[u"ClipRRect"] = [](NodeContext &ctx) {
            return make<ClipRRect>(
                ctx.as<toolkit::BorderRadius>(u"borderRadius").value_or(toolkit::BorderRadius()),
                ctx.child());
        };
        // The `visible` argument, defaulting to true, can be overridden per node. An entry for
        // this node's id in the preview's visibility map wins. For example, `visible: false` with
        // an entry of true still shows the child. A hidden node shows its `replacement` slot or
        // nothing.
        t[u"Visibility"] = [](NodeContext &ctx) -> WidgetPtr {
            bool shown = ctx.b(u"visible").value_or(true);
            if (ctx.scope.previewVisibility != nullptr) {
                const auto found = ctx.scope.previewVisibility->find(ctx.node.id());
                if (found != ctx.scope.previewVisibility->end()) {
                    shown = found->second;
                }
            }
            if (shown) {
                return childOrEmpty(ctx);
            }
            WidgetPtr replacement = ctx.child(u"replacement");
            return replacement ? replacement : emptyBox();
        };
        // These types are drawn as their child alone. Their gestures, focus, shortcuts, tooltips
        // and insets have no effect in the preview.
        for (QStringView name : {u"GestureDetector", u"InkWell", u"ConstrainedBox", u"Form",
                                 u"Hero", u"Tooltip", u"Shortcuts", u"Focus", u"SafeArea",
                                 u"CallbackShortcuts", u"DropdownButtonHideUnderline"}) {
            t[name] = childOnly;
        }
        // The function is converted to a Builder once and shared by the three text types.
        // AutoSizeText is drawn at its given style, with no resizing.
        const Builder textBuilder = text;
        t[u"Text"] = textBuilder;
        t[u"SelectableText"] = textBuilder;
        t[u"AutoSizeText"] = textBuilder;
        t[u"Text.rich"] = [](NodeContext &ctx) -> WidgetPtr {
            return richText(ctx, u"#0", u"Text.rich");
        };
        // RichText takes its span from the named `text` argument rather than the first positional
        // one. Of its own options only the alignment is read.
        t[u"RichText"] = [](NodeContext &ctx) {
            std::shared_ptr<Text> widget = richText(ctx, u"text", u"RichText");
            widget->textAlign = ctx.enumValue<toolkit::TextAlign>(u"textAlign");
            return WidgetPtr(widget);
        };
        t[u"Icon"] = icon;
        t[u"FaIcon"] = icon;
        t[u"Image.asset"] = [](NodeContext &ctx) {
            return image(ctx, engine::Image::Source::file);
        };
        t[u"Image.network"] = [](NodeContext &ctx) {
            return image(ctx, engine::Image::Source::network);
        };
        // A file from the device cannot be read by the preview, so it is always the placeholder of
        // the given size.
        t[u"Image.file"] = [](NodeContext &ctx) {
            return make<ImagePlaceholder>(ctx.d(u"width"), ctx.d(u"height"));
        };
        // These are added after the entries above. A name these functions also set with `t[...]`
        // replaces the entry written here.
        addStructureBuilders(t);
        addButtonBuilders(t);
        addFlutterFlowBuilders(t);
        return t;
    }();
    return builders;
}

} // namespace

// Returns null for a type with no builder. The pointer refers into the static map, which is never
// changed after it is built, so the pointer stays valid for the rest of the program.
const Builder *findBuilder(QStringView type)
{
    const auto &builders = table();
    const auto found = builders.find(type);
    return found == builders.end() ? nullptr : &found->second;
}

} // namespace pavlune::interpreter
