/*
 * Image widgets look up a network address or file in the shared image cache and rebuild when the
 * entry finishes, handing the decoded picture to a RawImage whose RenderImage sizes itself from
 * the requested width and height and the picture's logical size. Painting goes through
 * paintPicture. For boxes that are only translated and positively scaled, it draws the fitted
 * picture once into a device-pixel tile and copies that tile from a recently used cache on later
 * paints. ImagePlaceholder paints a filled box with a centred outlined image icon, laid out and
 * painted through an icon box it keeps as a member.
 */
#include "toolkit/engine/image_widgets.h"

#include "toolkit/engine/box_fit.h"
#include "toolkit/engine/painting_context.h"
#include "toolkit/material_icons.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pavlune::engine {

RenderImage::RenderImage(ImageConfig config) : m_config(std::move(config)) {}

void RenderImage::setConfig(ImageConfig config)
{
    if (config == m_config) {
        return;
    }
    // Layout depends only on the requested width and height and the picture's pixel size, so a new
    // picture of the same size only repaints.
    const bool sameLayout = config.width == m_config.width && config.height == m_config.height &&
                            config.image.size() == m_config.image.size();
    m_config = std::move(config);
    if (sameLayout) {
        markNeedsPaint();
    } else {
        markNeedsLayout();
    }
}

Size RenderImage::sizeFor(const BoxConstraints &constraints) const
{
    const BoxConstraints c =
        BoxConstraints::tightFor(m_config.width, m_config.height).enforce(constraints);
    // Without a picture the box takes the smallest size the requested dimensions and the incoming
    // constraints allow.
    if (m_config.image.isNull()) {
        return c.smallest();
    }
    // A ratio of 0 or less counts as 1; a 200 by 100 picture at ratio 2 is laid out as 100 by 50,
    // keeping that 2:1 shape as far as the constraints allow.
    const double ratio =
        m_config.image.devicePixelRatio() > 0 ? m_config.image.devicePixelRatio() : 1.0;
    return c.constrainSizeAndAttemptToPreserveAspectRatio(
        {m_config.image.width() / ratio, m_config.image.height() / ratio});
}

Size RenderImage::computeDryLayout(const BoxConstraints &constraints) const
{
    return sizeFor(constraints);
}

bool RenderImage::hitTestSelf(Offset) const
{
    return true;
}

double RenderImage::computeMinIntrinsicWidth(double height) const
{
    // With neither dimension requested the box may shrink to nothing, so its minimum is 0; with
    // either requested, minimum and maximum agree.
    if (!m_config.width && !m_config.height) {
        return 0;
    }
    return computeMaxIntrinsicWidth(height);
}

double RenderImage::computeMaxIntrinsicWidth(double height) const
{
    return sizeFor(BoxConstraints::tightForFinite(kInfinity, height)).width;
}

double RenderImage::computeMinIntrinsicHeight(double width) const
{
    if (!m_config.width && !m_config.height) {
        return 0;
    }
    return computeMaxIntrinsicHeight(width);
}

double RenderImage::computeMaxIntrinsicHeight(double width) const
{
    return sizeFor(BoxConstraints::tightForFinite(width, kInfinity)).height;
}

namespace {

// Draws `config`'s picture into a box of `size` at `offset` through the painter's transform.
void drawPicture(QPainter &canvas, const ImageConfig &config, Size size, Offset offset)
{
    const QImage &image = config.image;
    const double ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    // Without a fit, BoxFit::scaleDown applies; the picture's size goes in as logical units.
    const ImagePlacement placement =
        placeImage(config.fit.value_or(toolkit::BoxFit::scaleDown), config.alignment,
                   {image.width() / ratio, image.height() / ratio},
                   QRectF(offset.dx, offset.dy, size.width, size.height));
    if (placement.destination.isEmpty()) {
        return;
    }
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    // A fit that overflows the box (none, or a cover) is clipped to it.
    canvas.setClipRect(QRectF(offset.dx, offset.dy, size.width, size.height), Qt::IntersectClip);
    // The placement is in logical units; the source is scaled back to pixels, so a 50-wide logical
    // slice of a ratio-2 picture reads 100 pixels.
    const QRectF source(placement.source.x() * ratio, placement.source.y() * ratio,
                        placement.source.width() * ratio, placement.source.height() * ratio);
    canvas.drawImage(placement.destination, image, source);
    canvas.restore();
}

// The pictures of image boxes as drawn in device pixels, by picture, box, scale and the box's
// position within a pixel: a list or a grid shows one picture in boxes of one size again and
// again, and scaling it smoothly costs many times more than copying the pixels. Used on the UI
// thread only.
struct PictureTileKey
{
    // The picture's QImage cache key, shared by copies of the same pixel data and changed by any
    // modification.
    qint64 picture = 0;
    Size size;
    double scaleX = 1;
    double scaleY = 1;
    // The fractional part of the box's device position, from 0 up to but not including 1 on each
    // axis.
    QPointF subpixel;
    std::optional<toolkit::BoxFit> fit;
    toolkit::Alignment alignment;
    bool antialiased = false;

    friend bool operator==(const PictureTileKey &, const PictureTileKey &) = default;
};

struct PictureTile
{
    PictureTileKey key;
    QImage pixels;
};

// 48 MiB for all tiles together; a box needing more than 8 MiB of pixels is never tiled.
constexpr qsizetype kTileBytesKept = qsizetype{48} << 20;
constexpr qsizetype kLargestTileBytes = qsizetype{8} << 20;

std::vector<PictureTile> &pictureTiles()
{
    static std::vector<PictureTile> tiles;
    return tiles;
}

// The tile for `key`, drawn by `draw` on a miss; the most recently used come last.
const QImage &pictureTile(const PictureTileKey &key, QSize pixelSize,
                          const std::function<void(QPainter &)> &draw)
{
    std::vector<PictureTile> &tiles = pictureTiles();
    for (auto it = tiles.begin(); it != tiles.end(); ++it) {
        if (it->key == key) {
            // A hit is rotated to the back, so the front always holds the least recently used
            // tile.
            std::rotate(it, it + 1, tiles.end());
            return tiles.back().pixels;
        }
    }
    QImage pixels(pixelSize, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    {
        QPainter painter(&pixels);
        draw(painter);
    }
    qsizetype bytes = pixels.sizeInBytes();
    for (const PictureTile &tile : tiles) {
        bytes += tile.pixels.sizeInBytes();
    }
    // Evicts from the front, least recent first, counting the new tile too: with 45 MiB held and a
    // 6 MiB tile, the oldest tiles go until the total is at most 48 MiB.
    auto kept = tiles.begin();
    while (bytes > kTileBytesKept && kept != tiles.end()) {
        bytes -= (kept++)->pixels.sizeInBytes();
    }
    tiles.erase(tiles.begin(), kept);
    tiles.push_back({key, std::move(pixels)});
    // The reference stays valid only until the next call, which may reorder or erase tiles.
    return tiles.back().pixels;
}

} // namespace

void paintPicture(QPainter &canvas, const ImageConfig &config, Size size, Offset offset)
{
    const QImage &image = config.image;
    if (image.isNull() || size.width <= 0 || size.height <= 0) {
        return;
    }
    const QTransform world = canvas.worldTransform();
    const QRectF device = world.mapRect(QRectF(offset.dx, offset.dy, size.width, size.height));
    // The device rectangle is widened to whole pixels: a left edge of 10.3 and a right edge of
    // 50.6 give a tile from pixel 10, 41 pixels wide.
    const double left = std::floor(device.left());
    const double top = std::floor(device.top());
    const QSize pixelSize(static_cast<int>(std::ceil(device.right()) - left),
                          static_cast<int>(std::ceil(device.bottom()) - top));
    // Four bytes per premultiplied ARGB pixel: a 1000 by 1000 tile needs 4 MB and is cached, while
    // 2000 by 1100 needs 8.8 MB, over the 8 MiB limit, and is drawn directly.
    const qsizetype tileBytes = qsizetype{4} * pixelSize.width() * pixelSize.height();
    // Rotated, mirrored or huge boxes are drawn directly.
    if (world.type() > QTransform::TxScale || world.m11() <= 0 || world.m22() <= 0 ||
        pixelSize.isEmpty() || tileBytes > kLargestTileBytes) {
        drawPicture(canvas, config, size, offset);
        return;
    }
    // Every input that changes the tile's pixels is part of the key, so a hit can be copied as is.
    PictureTileKey key;
    key.picture = image.cacheKey();
    key.size = size;
    key.scaleX = world.m11();
    key.scaleY = world.m22();
    key.subpixel = {device.left() - left, device.top() - top};
    key.fit = config.fit;
    key.alignment = config.alignment;
    key.antialiased = canvas.testRenderHint(QPainter::Antialiasing);
    // The tile holds what drawing the box at the same place within a pixel would leave on a
    // transparent surface; copied at the whole pixel, it composes into the same pixels.
    const QImage &tile = pictureTile(key, pixelSize, [&](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing, key.antialiased);
        // Only the scale and the subpixel shift go into the tile; the box sits at the tile's
        // origin, hence the empty offset.
        painter.setTransform(
            QTransform(key.scaleX, 0, 0, key.scaleY, key.subpixel.x(), key.subpixel.y()));
        drawPicture(painter, config, size, {});
    });
    canvas.save();
    // The tile is already in device pixels, so it is copied unscaled at the snapped corner;
    // restore brings back the world transform.
    canvas.resetTransform();
    canvas.drawImage(QPointF(left, top), tile);
    canvas.restore();
}

void RenderImage::paint(PaintingContext &context, Offset offset)
{
    paintPicture(context.canvas(), m_config, size(), offset);
}

std::unique_ptr<RenderBox> RawImage::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderImage>(config);
}

void RawImage::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    static_cast<RenderImage &>(renderObject).setConfig(config);
}

namespace {

class ImageState : public State
{
public:
    void initState() override { resolve(); }

    void didUpdateWidget(const Widget &oldWidget) override
    {
        const auto &old = static_cast<const Image &>(oldWidget);
        // Only a different source kind or location needs a new entry; changes to size, fit or
        // alignment just rebuild.
        if (old.source != widget().source || old.location != widget().location) {
            resolve();
        }
    }

    void dispose() override { stopListening(); }

    WidgetPtr build(BuildContext &context) override
    {
        const Image &image = widget();
        // Without an errorBuilder, a failed image, like a loading one, builds a RawImage with no
        // picture, sized by the requested width and height and drawing nothing.
        if (m_entry && m_entry->state() == ImageEntry::State::failed && image.errorBuilder) {
            return image.errorBuilder(context);
        }
        ImageConfig config;
        if (m_entry && m_entry->state() == ImageEntry::State::ready) {
            config.image = m_entry->image();
        }
        config.width = image.width;
        config.height = image.height;
        config.fit = image.fit;
        config.alignment = image.alignment;
        return std::make_shared<RawImage>(std::move(config));
    }

private:
    const Image &widget() const { return static_cast<const Image &>(baseWidget()); }

    void resolve()
    {
        // The previous entry's listener is removed first, so only the current entry can rebuild
        // this state.
        stopListening();
        ImageCache &cache = ImageCache::shared();
        const Image &image = widget();
        m_entry = image.source == Image::Source::network ? cache.network(image.location)
                                                         : cache.file(image.location);
        if (m_entry->state() == ImageEntry::State::loading) {
            m_listenKey = m_entry->listen([this] {
                // The entry drops its listeners when it fires, so the key is cleared to keep
                // stopListening from unlistening it again; setState then rebuilds with the
                // finished entry.
                m_listenKey = -1;
                setState([] {});
            });
        }
    }

    void stopListening()
    {
        // A key of -1 means nothing is registered: never listened, or the listener already fired.
        if (m_entry && m_listenKey >= 0) {
            m_entry->unlisten(m_listenKey);
        }
        m_listenKey = -1;
    }

    std::shared_ptr<ImageEntry> m_entry;
    int m_listenKey = -1;
};

} // namespace

std::shared_ptr<Image> Image::network(QString url)
{
    return std::make_shared<Image>(Source::network, std::move(url));
}

std::shared_ptr<Image> Image::file(QString path)
{
    return std::make_shared<Image>(Source::file, std::move(path));
}

std::unique_ptr<State> Image::createState() const
{
    return std::make_unique<ImageState>();
}

WidgetPtr ImagePlaceholder::build(BuildContext &context) const
{
    const IconThemeData theme = IconTheme::of(context);
    PlaceholderConfig config;
    // Unset dimensions default to 120 by 90.
    config.size = {width.value_or(120.0), height.value_or(90.0)};
    config.icon.icon = toolkit::materialIcon(QStringLiteral("image_outlined"));
    config.icon.size = theme.size.value_or(24.0);
    // The colour is fixed; only the theme's opacity applies, scaling its alpha as Icon does.
    toolkit::Color color(0xFF94A3B8);
    const double opacity = theme.opacity.value_or(1.0);
    if (opacity != 1.0) {
        color = color.withOpacity(color.opacity() * opacity);
    }
    config.icon.color = color;
    return std::make_shared<RawImagePlaceholder>(std::move(config));
}

RenderImagePlaceholder::RenderImagePlaceholder(PlaceholderConfig config)
    : m_config(std::move(config)), m_icon(m_config.icon)
{
}

void RenderImagePlaceholder::setConfig(PlaceholderConfig config)
{
    if (config == m_config) {
        return;
    }
    const bool sameSize = config.size == m_config.size && config.icon.size == m_config.icon.size;
    m_config = std::move(config);
    m_icon.setConfig(m_config.icon);
    if (sameSize) {
        markNeedsPaint();
    } else {
        markNeedsLayout();
    }
}

Size RenderImagePlaceholder::computeDryLayout(const BoxConstraints &constraints) const
{
    // Unlike RenderImage, the placeholder takes the biggest size the constraints allow around its
    // requested size.
    return BoxConstraints::tightFor(m_config.size.width, m_config.size.height)
        .enforce(constraints)
        .biggest();
}

void RenderImagePlaceholder::performLayout()
{
    // The icon as a centred child: loose within this box.
    m_icon.layout(BoxConstraints::loose(size()), true);
}

bool RenderImagePlaceholder::hitTestSelf(Offset) const
{
    return true;
}

void RenderImagePlaceholder::paint(PaintingContext &context, Offset offset)
{
    const toolkit::Color &fill = m_config.fill;
    context.canvas().fillRect(
        QRectF(offset.dx, offset.dy, size().width, size().height),
        QColor::fromRgbF(static_cast<float>(fill.r()), static_cast<float>(fill.g()),
                         static_cast<float>(fill.b()), static_cast<float>(fill.a())));
    const Size icon = m_icon.size();
    // A 24 by 24 icon in a 120 by 90 box is painted 48 across and 33 down from the box's corner.
    m_icon.paint(context, {offset.dx + (size().width - icon.width) / 2,
                           offset.dy + (size().height - icon.height) / 2});
}

std::unique_ptr<RenderBox> RawImagePlaceholder::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderImagePlaceholder>(config);
}

void RawImagePlaceholder::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    static_cast<RenderImagePlaceholder &>(renderObject).setConfig(config);
}

} // namespace pavlune::engine
