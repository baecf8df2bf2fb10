// The image box sized as Flutter's RenderImage tests assert, pictures painted by fit, and the
// Image widget that loads through the cache, lays out again when the picture arrives and shows
// its error builder when it cannot.

#include "toolkit/engine/box_fit.h"
#include "toolkit/engine/image_widgets.h"
#include "toolkit/engine/painting_context.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/view.h"
#include "toolkit/engine/widgets.h"
#include "toolkit/material_icons.h"

#include "support/event_loop.h"
#include "support/files.h"
#include "support/gui_application.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace pavlune::engine {
namespace {

using toolkit::Alignment;
using toolkit::BoxFit;

QImage filled(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::gray);
    return image;
}

// Red on the left half, blue on the right.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    return image;
}

class ImageWidgetsTest : public testing::GuiApplicationTest
{
};

TEST_F(ImageWidgetsTest, TheBoxKeepsThePicturesAspectWithinTheConstraints)
{
    struct Case
    {
        Size image;
        BoxConstraints constraints;
        Size expected;
    };
    const Size square{10, 10}, wide{20, 10}, tall{10, 20};
    const Case cases[] = {
        {square, {25, 100, 25, 100}, {25, 25}}, {wide, {5, 100, 30, 100}, {60, 30}},
        {tall, {50, 75, 5, 75}, {50, 75}},      {wide, {5, 100, 5, 100}, {20, 10}},
        {wide, {5, 16, 5, 16}, {16, 8}},        {tall, {5, 16, 5, 16}, {8, 16}},
        {square, {4, 8, 4, 8}, {8, 8}},         {wide, {20, 30, 20, 30}, {30, 20}},
        {tall, {20, 30, 20, 30}, {20, 30}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.constraints.toString().toStdString());
        ImageConfig config;
        config.image = filled(static_cast<int>(c.image.width), static_cast<int>(c.image.height));
        RenderImage image(config);
        image.layout(c.constraints, true);
        EXPECT_EQ(image.size(), c.expected);
    }

    // Without a picture: the smallest size, or the width and height given.
    RenderImage empty{ImageConfig{}};
    empty.layout({25, 100, 25, 100}, true);
    EXPECT_EQ(empty.size(), (Size{25, 25}));
    ImageConfig sized;
    sized.width = 50;
    sized.height = 75;
    RenderImage placeholder(sized);
    placeholder.layout({25, 100, 25, 100}, true);
    EXPECT_EQ(placeholder.size(), (Size{50, 75}));
    // A width alone keeps the picture's aspect.
    ImageConfig widthOnly;
    widthOnly.image = filled(20, 10);
    widthOnly.width = 40;
    RenderImage byWidth(widthOnly);
    byWidth.layout(BoxConstraints::loose({100, 100}), true);
    EXPECT_EQ(byWidth.size(), (Size{40, 20}));
    EXPECT_EQ(byWidth.getMaxIntrinsicHeight(kInfinity), 20);
}

TEST_F(ImageWidgetsTest, ThePictureIsPaintedByItsFit)
{
    struct Case
    {
        std::optional<BoxFit> fit;
        Alignment alignment;
        // Expected colours at the left edge, right edge and top middle of a 40 × 40 box.
        QColor left, right, top;
    };
    const QColor none(Qt::white);
    const Case cases[] = {
        // The middle of the picture: red meets blue in the middle.
        {BoxFit::cover, Alignment::center(), Qt::red, Qt::blue, Qt::red},
        // The left end of the picture only.
        {BoxFit::cover, Alignment::centerLeft(), Qt::red, Qt::red, Qt::red},
        {BoxFit::cover, Alignment::centerRight(), Qt::blue, Qt::blue, Qt::blue},
        // The whole picture with bands above and below.
        {BoxFit::contain, Alignment::center(), Qt::red, Qt::blue, none},
        {BoxFit::fill, Alignment::center(), Qt::red, Qt::blue, Qt::red},
        // Scaled down by default: the picture is larger than the box.
        {std::nullopt, Alignment::center(), Qt::red, Qt::blue, none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "fit " << int(c.fit.value_or(BoxFit::scaleDown))
                                          << " alignment " << c.alignment.x);
        ImageConfig config;
        config.image = halves(80, 20);
        config.fit = c.fit;
        config.alignment = c.alignment;
        config.width = 40;
        config.height = 40;
        RenderImage box(config);
        box.layout(BoxConstraints::loose({100, 100}), true);
        QImage canvas(60, 60, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            PaintingContext context(painter);
            box.paint(context, {10, 10});
        }
        EXPECT_EQ(canvas.pixelColor(12, 30), c.left);
        EXPECT_EQ(canvas.pixelColor(47, 30), c.right);
        EXPECT_EQ(canvas.pixelColor(20, 11), c.top);
        // Never outside the box.
        EXPECT_EQ(canvas.pixelColor(5, 30), QColor(Qt::white));
        EXPECT_EQ(canvas.pixelColor(55, 30), QColor(Qt::white));
    }
}

// A picture with detail in both directions, so that a shift or a stretch shows.
QImage gradientPicture(int width, int height, int hue)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixelColor(x, y,
                                QColor::fromHsv((hue + x * 3) % 360, 55 + y * 200 / height,
                                                255 - (x * 7 + y * 5) % 128));
        }
    }
    return image;
}

int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

TEST_F(ImageWidgetsTest, APictureShownAgainLeavesThePixelsOfDrawingItDirectly)
{
    // Boxes of one size show one picture many times; whatever the box keeps between paints,
    // each paint must leave what drawing the picture there (by its fit, clipped to the box)
    // leaves, at whole and fractional positions and under a scale.
    struct Case
    {
        Offset offset;
        double scale;
        BoxFit fit;
        Alignment alignment;
    };
    const Case cases[] = {
        {{10, 10}, 1, BoxFit::cover, Alignment::center()},
        {{10.5, 10.25}, 1, BoxFit::cover, Alignment::center()},
        {{3.3, 7.7}, 1, BoxFit::contain, Alignment::bottomRight()},
        {{10, 10}, 2, BoxFit::fill, Alignment::center()},
        {{6.25, 4.5}, 1.5, BoxFit::cover, Alignment::topLeft()},
        {{10.5, 10.25}, 1, BoxFit::none, Alignment::centerLeft()},
    };
    const QImage first = gradientPicture(90, 50, 0);
    const QImage second = gradientPicture(90, 50, 180);
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.offset.dx << ", " << c.offset.dy
                                          << " scale " << c.scale << " fit " << int(c.fit));
        const auto paintBoth = [&](const QImage &picture, bool direct) {
            QImage canvas(130, 130, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(c.scale, c.scale);
            ImageConfig config;
            config.image = picture;
            config.fit = c.fit;
            config.alignment = c.alignment;
            config.width = 40;
            config.height = 30;
            if (direct) {
                const ImagePlacement placement = placeImage(
                    c.fit, c.alignment, {90, 50}, QRectF(c.offset.dx, c.offset.dy, 40, 30));
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.setClipRect(QRectF(c.offset.dx, c.offset.dy, 40, 30));
                painter.drawImage(placement.destination, picture, placement.source);
            } else {
                RenderImage box(config);
                box.layout(BoxConstraints::loose({100, 100}), true);
                PaintingContext context(painter);
                box.paint(context, c.offset);
            }
            painter.end();
            return canvas;
        };
        const QImage expected = paintBoth(first, true);
        // The first paint, the same again, and a box of the same size with another picture.
        EXPECT_LE(largestDifference(paintBoth(first, false), expected), 2);
        EXPECT_LE(largestDifference(paintBoth(first, false), expected), 2);
        EXPECT_LE(largestDifference(paintBoth(second, false), paintBoth(second, true)), 2);
        // A picture changed in place is a new picture.
        QImage changed = first;
        changed.fill(Qt::darkGreen);
        EXPECT_LE(largestDifference(paintBoth(changed, false), paintBoth(changed, true)), 2);
    }
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

RenderBox *shown(View &view)
{
    return view.renderView()->child();
}

TEST_F(ImageWidgetsTest, TheImageWidgetLaysOutAgainWhenItsPictureArrives)
{
    ImageCache::shared().clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("assets/images/banner.png"));
    testing::writeFile(path, pngOf(halves(64, 32)));

    auto image = Image::file(path);
    image->fit = BoxFit::cover;
    View view(Size{200, 100});
    view.setRoot(image);
    view.drawFrame();
    auto *box = dynamic_cast<RenderImage *>(shown(view));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->config().image.isNull());
    EXPECT_EQ(box->config().fit, BoxFit::cover);

    ASSERT_TRUE(testing::spinUntil([&] { return view.needsFrame(); }, std::chrono::seconds(20)));
    view.drawFrame();
    ASSERT_EQ(shown(view), box); // the same box, now with the picture
    EXPECT_EQ(box->config().image.size(), QSize(64, 32));
    EXPECT_EQ(view.image().pixelColor(10, 50), QColor(Qt::red));
    EXPECT_EQ(view.image().pixelColor(190, 50), QColor(Qt::blue));

    // A second image of the same file is there at once.
    View again(Size{200, 100});
    again.setRoot(Image::file(path));
    again.drawFrame();
    auto *cached = dynamic_cast<RenderImage *>(shown(again));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->config().image.size(), QSize(64, 32));
}

TEST_F(ImageWidgetsTest, ADecorationsPictureIsPaintedOverItsColourWithinItsShape)
{
    ImageCache::shared().clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("assets/images/back.png"));
    testing::writeFile(path, pngOf(halves(64, 32)));
    using Source = toolkit::DecorationImage::Source;
    const auto decorated = [](toolkit::DecorationImage image) {
        toolkit::BoxDecoration decoration;
        decoration.color = toolkit::Color(0xFF00FF00u);
        decoration.borderRadius = toolkit::BorderRadius::circular(30);
        decoration.border = toolkit::Border::all(toolkit::Color(0xFF000000u), 2);
        decoration.image = std::move(image);
        return std::make_shared<DecoratedBox>(decoration, SizedBox::expand());
    };

    View view(Size{200, 100});
    view.setRoot(decorated({Source::asset, path, BoxFit::cover}));
    view.drawFrame();
    EXPECT_EQ(view.image().pixelColor(10, 50), QColor(Qt::green)) << "the colour while it loads";
    ASSERT_TRUE(testing::spinUntil([&] { return view.needsFrame(); }, std::chrono::seconds(20)));
    view.drawFrame();
    // Covering the box, over the colour, under the border, inside the rounded corners.
    EXPECT_EQ(view.image().pixelColor(10, 50), QColor(Qt::red));
    EXPECT_EQ(view.image().pixelColor(190, 50), QColor(Qt::blue));
    EXPECT_EQ(view.image().pixelColor(100, 0), QColor(Qt::black));
    EXPECT_EQ(view.image().pixelColor(2, 2).alpha(), 0);

    // An address not loaded: the image placeholder's faint slate over the colour, its icon in
    // the middle.
    View placeholder(Size{200, 100});
    placeholder.setRoot(decorated({Source::network, {}}));
    placeholder.drawFrame();
    const QColor slate = placeholder.image().pixelColor(10, 50);
    EXPECT_NEAR(slate.red(), 10, 1);
    EXPECT_NEAR(slate.green(), 249, 1);
    EXPECT_NEAR(slate.blue(), 12, 1);
    int iconPixels = 0;
    for (int y = 38; y < 62; ++y) {
        for (int x = 88; x < 112; ++x) {
            iconPixels += placeholder.image().pixelColor(x, y).green() < 200 ? 1 : 0;
        }
    }
    EXPECT_GT(iconPixels, 20);
}

TEST_F(ImageWidgetsTest, AnImageThatCannotLoadShowsItsErrorBuilder)
{
    ImageCache::shared().clear();
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    testing::writeFile(broken, "not a picture");
    auto errorBuilder = [](BuildContext &) -> WidgetPtr {
        return std::make_shared<Text>(QStringLiteral("sem imagem"));
    };

    // A missing file fails at once.
    auto missing = Image::file(dir.filePath(QStringLiteral("absent.png")));
    missing->errorBuilder = errorBuilder;
    View view(Size{200, 100});
    view.setRoot(missing);
    view.drawFrame();
    auto *text = dynamic_cast<RenderParagraph *>(shown(view));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->paragraph().text(), QStringLiteral("sem imagem"));

    // Bytes that are not a picture fail after decoding.
    auto bad = Image::file(broken);
    bad->errorBuilder = errorBuilder;
    View second(Size{200, 100});
    second.setRoot(bad);
    second.drawFrame();
    EXPECT_NE(dynamic_cast<RenderImage *>(shown(second)), nullptr);
    ASSERT_TRUE(testing::spinUntil([&] { return second.needsFrame(); }, std::chrono::seconds(20)));
    second.drawFrame();
    EXPECT_NE(dynamic_cast<RenderParagraph *>(shown(second)), nullptr);

    // Without an error builder the box stays empty at its given size.
    auto plain = Image::file(dir.filePath(QStringLiteral("absent.png")));
    plain->width = 120;
    plain->height = 90;
    View third(Size{200, 100});
    third.setRoot(plain);
    third.drawFrame();
    auto *empty = dynamic_cast<RenderImage *>(shown(third));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->config().image.isNull());
    EXPECT_EQ(empty->config().width, 120);
}

} // namespace
} // namespace pavlune::engine

namespace pavlune::engine {
namespace {

TEST_F(ImageWidgetsTest, ThePlaceholderIsAFaintBoxWithAnImageIcon)
{
    struct Case
    {
        std::optional<double> width, height;
        Size expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, {120, 90}},
        {200, std::nullopt, {200, 90}},
        {std::nullopt, 40, {120, 40}},
        {60, 30, {60, 30}},
    };
    for (const auto &c : cases) {
        View view(Size{390, 844});
        view.setRoot(std::make_shared<ImagePlaceholder>(c.width, c.height));
        view.drawFrame();
        auto *box = dynamic_cast<RenderImagePlaceholder *>(shown(view));
        ASSERT_NE(box, nullptr);
        // Under loose constraints, as inside a column (the view forces its own size).
        RenderImagePlaceholder alone(box->config());
        alone.layout(BoxConstraints::loose({390, 844}), true);
        EXPECT_EQ(alone.size(), c.expected);
        ASSERT_TRUE(box->config().icon.icon);
        EXPECT_EQ(box->config().icon.icon, toolkit::materialIcon(u"image_outlined"));
        EXPECT_EQ(box->config().icon.color, toolkit::Color(0xFF94A3B8));
        EXPECT_EQ(box->config().icon.size, 24);
    }

    PlaceholderConfig config;
    config.icon = {toolkit::materialIcon(u"image_outlined"), 24, toolkit::Color(0xFF94A3B8)};
    RenderImagePlaceholder box(config);
    box.layout(BoxConstraints::loose({300, 300}), true);
    QImage canvas(140, 110, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        PaintingContext context(painter);
        box.paint(context, {10, 10});
    }
    // The faint fill in a corner, the icon's slate in the middle, nothing outside.
    const QColor corner = canvas.pixelColor(14, 14);
    EXPECT_LT(corner.blue(), 255);
    EXPECT_GT(corner.red(), 230);
    int slate = 0;
    for (int y = 55 - 12; y < 55 + 12; ++y) {
        for (int x = 70 - 12; x < 70 + 12; ++x) {
            const QColor c = canvas.pixelColor(x, y);
            if (std::abs(c.red() - 0x94) < 20 && std::abs(c.blue() - 0xB8) < 20) {
                ++slate;
            }
        }
    }
    EXPECT_GT(slate, 30);
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(135, 105), QColor(Qt::white));
}

} // namespace
} // namespace pavlune::engine
