#pragma once

#include "toolkit/alignment.h"
#include "toolkit/color.h"
#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/image_cache.h"
#include "toolkit/engine/render_object.h"
#include "toolkit/engine/widget.h"
#include "toolkit/enum_value.h"

#include <QImage>

class QPainter;

#include <functional>
#include <memory>
#include <optional>

namespace pavlune::engine {

/// What an image box shows and how (the arguments of Flutter's RawImage).
struct ImageConfig
{
    /// The picture; a null image draws nothing and takes the smallest size allowed.
    QImage image;
    std::optional<double> width;
    std::optional<double> height;
    /// None: scale down to fit.
    std::optional<toolkit::BoxFit> fit;
    toolkit::Alignment alignment = toolkit::Alignment::center();

    friend bool operator==(const ImageConfig &, const ImageConfig &) = default;
};

/// A box that draws a picture (Flutter's RenderImage): its size is the width and height given
/// (within the constraints), else the picture's own size fitted into the constraints keeping
/// its aspect ratio; the picture is placed in it by the fit and the alignment, smoothly scaled.
class RenderImage : public RenderBox
{
public:
    explicit RenderImage(ImageConfig config);
    const ImageConfig &config() const { return m_config; }
    void setConfig(ImageConfig config);

    void paint(PaintingContext &context, Offset offset) override;

protected:
    bool sizedByParent() const override { return true; }
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override {}
    bool hitTestSelf(Offset position) const override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;

private:
    Size sizeFor(const BoxConstraints &constraints) const;

    ImageConfig m_config;
};

/// Paints `config`'s picture into a box of `size` at `offset` as RenderImage does (placed by the
/// fit and alignment, clipped to the box), through a kept tile of device pixels where the
/// painter's transform only moves and scales.
void paintPicture(QPainter &canvas, const ImageConfig &config, Size size, Offset offset);

class RawImage : public LeafRenderObjectWidget
{
public:
    explicit RawImage(ImageConfig config) : config(std::move(config)) {}
    ImageConfig config;

    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

/// Flutter's Image.network and Image.file: the picture comes from the process-wide image
/// cache; while it loads the box is empty (as large as the width and height given), when it
/// arrives the box lays out again with it, and when it fails `errorBuilder` replaces it (an
/// empty box without one).
class Image : public StatefulWidget
{
public:
    enum class Source : std::uint8_t { network, file };

    Image(Source source, QString location) : source(source), location(std::move(location)) {}
    static std::shared_ptr<Image> network(QString url);
    static std::shared_ptr<Image> file(QString path);

    Source source;
    /// The address or the file path.
    QString location;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<toolkit::BoxFit> fit;
    toolkit::Alignment alignment = toolkit::Alignment::center();
    std::function<WidgetPtr(BuildContext &)> errorBuilder;

    std::unique_ptr<State> createState() const override;
};

/// The box the preview shows for an image it cannot show: 120 × 90 unless a width or height
/// is given, filled with a faint slate (ARGB 0x1194A3B8), an outlined image icon (Material
/// `Icons.image_outlined`) in slate (0xFF94A3B8) centred in it at the icon theme's size, as a
/// Container with a colour and a centred Icon lays them out.
class ImagePlaceholder : public StatelessWidget
{
public:
    explicit ImagePlaceholder(std::optional<double> width = std::nullopt,
                              std::optional<double> height = std::nullopt)
        : width(width), height(height)
    {
    }
    std::optional<double> width;
    std::optional<double> height;

    WidgetPtr build(BuildContext &context) const override;
};

/// The box of an ImagePlaceholder: `size` (within the constraints) filled with `fill`, the
/// icon centred in it.
struct PlaceholderConfig
{
    Size size{120, 90};
    toolkit::Color fill = toolkit::Color(0x1194A3B8);
    IconConfig icon;

    friend bool operator==(const PlaceholderConfig &, const PlaceholderConfig &) = default;
};

class RenderImagePlaceholder : public RenderBox
{
public:
    explicit RenderImagePlaceholder(PlaceholderConfig config);
    const PlaceholderConfig &config() const { return m_config; }
    void setConfig(PlaceholderConfig config);

    void paint(PaintingContext &context, Offset offset) override;

protected:
    bool sizedByParent() const override { return true; }
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    bool hitTestSelf(Offset position) const override;

private:
    PlaceholderConfig m_config;
    RenderIcon m_icon;
};

class RawImagePlaceholder : public LeafRenderObjectWidget
{
public:
    explicit RawImagePlaceholder(PlaceholderConfig config) : config(std::move(config)) {}
    PlaceholderConfig config;

    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

} // namespace pavlune::engine
