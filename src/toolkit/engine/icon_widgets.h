#pragma once

#include "toolkit/color.h"
#include "toolkit/engine/paragraph.h"
#include "toolkit/engine/render_object.h"
#include "toolkit/engine/widget.h"
#include "toolkit/icon_data.h"

#include <memory>
#include <optional>

namespace pavlune::engine {

/// The size, colour and opacity of icons (Flutter's IconThemeData); unset members come from
/// the enclosing theme.
struct IconThemeData
{
    std::optional<double> size;
    std::optional<toolkit::Color> color;
    std::optional<double> opacity;

    /// Flutter's fallback: size 24, black, fully opaque.
    static IconThemeData fallback();
    /// This theme with the members `other` sets replaced.
    IconThemeData merge(const IconThemeData &other) const;

    friend bool operator==(const IconThemeData &, const IconThemeData &) = default;
};

/// The icon theme of the widgets below (Flutter's IconTheme).
class IconTheme : public InheritedWidget
{
public:
    IconTheme(IconThemeData data, WidgetPtr child)
        : InheritedWidget(std::move(child)), data(std::move(data))
    {
    }
    IconThemeData data;

    /// The enclosing theme merged over the fallback, so every member is set (its changes
    /// rebuild `context`).
    static IconThemeData of(BuildContext &context);

    bool updateShouldNotify(const InheritedWidget &oldWidget) const override;
};

/// What an icon box draws: a glyph of an icon font, or nothing.
struct IconConfig
{
    std::optional<toolkit::IconData> icon;
    double size = 24;
    toolkit::Color color = toolkit::Color(0xFF000000);

    friend bool operator==(const IconConfig &, const IconConfig &) = default;
};

/// A box of size × size (as the constraints allow) with the icon's glyph centred in it, drawn
/// as Flutter's Icon draws it: one character of the icon's font at the icon's size, its line
/// exactly that tall for Material icons, the font's own for Font Awesome (as its package does).
/// A glyph wider than the box overflows it evenly on both sides.
class RenderIcon : public RenderBox
{
public:
    explicit RenderIcon(IconConfig config);
    ~RenderIcon() override;

    const IconConfig &config() const { return m_config; }
    void setConfig(IconConfig config);
    /// The laid-out glyph; none for an icon without one.
    const Paragraph *glyph() const { return m_glyph.get(); }

    void paint(PaintingContext &context, Offset offset) override;

protected:
    bool sizedByParent() const override { return true; }
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    /// The glyph is text: hit over its whole box.
    bool hitTestSelf(Offset position) const override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;

private:
    IconConfig m_config;
    std::unique_ptr<Paragraph> m_glyph;
};

/// Flutter's Icon (and the Font Awesome package's FaIcon): the size and colour not given come
/// from the icon theme; the theme's opacity scales the colour's alpha.
class Icon : public StatelessWidget
{
public:
    explicit Icon(std::optional<toolkit::IconData> icon, std::optional<double> size = std::nullopt,
                  std::optional<toolkit::Color> color = std::nullopt)
        : icon(std::move(icon)), size(size), color(std::move(color))
    {
    }
    std::optional<toolkit::IconData> icon;
    std::optional<double> size;
    std::optional<toolkit::Color> color;

    WidgetPtr build(BuildContext &context) const override;
};

/// The leaf widget of an icon box.
class RawIcon : public LeafRenderObjectWidget
{
public:
    explicit RawIcon(IconConfig config) : config(std::move(config)) {}
    IconConfig config;

    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

} // namespace pavlune::engine
