#pragma once

#include "toolkit/engine/paragraph.h"
#include "toolkit/engine/render_object.h"
#include "toolkit/engine/text_span.h"
#include "toolkit/engine/widget.h"

#include <memory>
#include <optional>

namespace pavlune::engine {

/// How a paragraph box lays out and shows its text (the arguments of Flutter's RichText).
struct ParagraphConfig
{
    TextSpan text;
    toolkit::TextAlign textAlign = toolkit::TextAlign::start;
    toolkit::TextDirection textDirection = toolkit::TextDirection::ltr;
    /// Lines break at spaces to fit the width; without it only at line breaks of the text.
    bool softWrap = true;
    toolkit::TextOverflow overflow = toolkit::TextOverflow::clip;
    std::optional<int> maxLines;

    friend bool operator==(const ParagraphConfig &, const ParagraphConfig &) = default;
};

/// A box that shows a paragraph (Flutter's RenderParagraph): as big as its text within the
/// constraints; text that does not fit is clipped, faded at its end, or left visible, as
/// `overflow` says (an ellipsis is part of the text's layout).
class RenderParagraph : public RenderBox
{
public:
    explicit RenderParagraph(ParagraphConfig config);
    ~RenderParagraph() override;

    const ParagraphConfig &config() const { return m_config; }
    /// Takes a new configuration; lays out again only when it differs.
    void setConfig(ParagraphConfig config);
    /// The text as laid out for the box's constraints (without a width limit until the box is
    /// laid out).
    const Paragraph &paragraph() const;
    /// Whether painting clips to the box, and fades the overflowing end.
    bool needsClipping() const { return m_needsClipping; }
    bool hasOverflowFade() const { return m_fade != Fade::none; }

    void paint(PaintingContext &context, Offset offset) override;
    QRectF paintExtent() const override;

protected:
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    bool hitTestSelf(Offset position) const override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;
    std::optional<double>
    computeDistanceToActualBaseline(toolkit::TextBaseline baseline) const override;

private:
    enum class Fade : std::uint8_t { none, horizontal, vertical };
    void layoutText(double minWidth, double maxWidth) const;
    void paintFaded(QPainter &canvas, Offset offset) const;

    ParagraphConfig m_config;
    // Shared with the boxes that show the same text at the same width; never laid out again.
    mutable std::shared_ptr<const Paragraph> m_paragraph;
    mutable double m_laidMin = -1;
    mutable double m_laidMax = -1;
    bool m_needsClipping = false;
    Fade m_fade = Fade::none;
    double m_fadeExtent = 0; // the ellipsis' width or half its height
};

/// Flutter's RichText: a paragraph of spans styled by their own styles only.
class RichText : public LeafRenderObjectWidget
{
public:
    explicit RichText(ParagraphConfig config) : config(std::move(config)) {}
    ParagraphConfig config;

    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

/// The text style and paragraph settings that Text widgets below use where they give none
/// (Flutter's DefaultTextStyle).
class DefaultTextStyle : public InheritedWidget
{
public:
    DefaultTextStyle(toolkit::TextStyle style, WidgetPtr child)
        : InheritedWidget(std::move(child)), style(std::move(style))
    {
    }

    toolkit::TextStyle style;
    std::optional<toolkit::TextAlign> textAlign;
    bool softWrap = true;
    toolkit::TextOverflow overflow = toolkit::TextOverflow::clip;
    std::optional<int> maxLines;

    /// The nearest enclosing default style (its changes rebuild `context`), or the fallback:
    /// an empty style, which draws black 14-pixel text in the default family.
    static const DefaultTextStyle &of(BuildContext &context);
    /// A default style for `child` made of the enclosing one (read from `context`) with
    /// `style` merged over it and the given settings replacing its own (Flutter's
    /// DefaultTextStyle.merge).
    static WidgetPtr merge(BuildContext &context, WidgetPtr child,
                           std::optional<toolkit::TextStyle> style,
                           std::optional<toolkit::TextAlign> textAlign = std::nullopt,
                           std::optional<toolkit::TextOverflow> overflow = std::nullopt,
                           std::optional<int> maxLines = std::nullopt);

    bool updateShouldNotify(const InheritedWidget &oldWidget) const override;
};

/// Flutter's Text and Text.rich: a RichText whose root style is the enclosing default style
/// with `style` merged over it (or `style` alone when it does not inherit); settings not given
/// come from the default style.
class Text : public StatelessWidget
{
public:
    explicit Text(QString data, std::optional<toolkit::TextStyle> style = std::nullopt)
        : data(std::move(data)), style(std::move(style))
    {
    }
    /// Text.rich: the span under the root style.
    static std::shared_ptr<Text> rich(TextSpan span,
                                      std::optional<toolkit::TextStyle> style = std::nullopt);

    QString data;
    std::optional<TextSpan> textSpan;
    std::optional<toolkit::TextStyle> style;
    std::optional<toolkit::TextAlign> textAlign;
    std::optional<bool> softWrap;
    std::optional<toolkit::TextOverflow> overflow;
    std::optional<int> maxLines;

    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
