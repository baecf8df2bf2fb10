/*
 * Tests IconGenerator and buildIco. Pictures are built in memory with Qt's encoders, decoded by
 * IconGenerator::fromBytes, rendered by png() into square PNGs of a given size, and read back
 * pixel by pixel. The rendering cases check scaling, centring, the transparent or filled bands and
 * the PNG header. Other cases cover each input format, the inputs and sizes that are refused, and
 * the exact bytes buildIco produces from a list of sizes and image data.
 */
#include "core/assets/ico_file.h"
#include "core/assets/icon_exception.h"
#include "core/assets/icon_generator.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

#include <optional>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// Encodes the image in the named Qt format into memory. A failed save marks the test as failed but
// still returns whatever was written.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// Makes a picture of one solid colour, so every pixel inside the drawn area must equal that
// colour.
QByteArray picture(int width, int height, QColor color, const char *format = "png")
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return encoded(image, format);
}

// A pixel position in the rendered icon and the colour expected there.
struct Sample
{
    int x;
    int y;
    QRgb argb;
};

// An empty background means the bands around the picture stay transparent.
struct PngCase
{
    const char *name;
    int width;
    int height;
    QRgb color;
    int size;
    std::optional<QColor> background;
    std::vector<Sample> samples;
};

constexpr QRgb kRed = 0xffd03020;
constexpr QRgb kBlue = 0xff2040c0;
constexpr QRgb kClear = 0x00000000;
constexpr QRgb kWhite = 0xffffffff;

} // namespace

TEST(IconGenerator, RendersThePictureCentredInASquare)
{
    // The picture is scaled to fit the square and centred. 200×100 into 48 becomes 48×24, leaving
    // (48 − 24) / 2 = 12 rows above (0–11) and 12 below (36–47). 50×100 into 20 becomes 10×20,
    // with five columns on each side (0–4 and 15–19). The samples sit on both sides of each band
    // edge.
    const PngCase cases[] = {
        {"wide picture: transparent bands above and below",
         200,
         100,
         kRed,
         48,
         std::nullopt,
         {{24, 0, kClear},
          {24, 11, kClear},
          {24, 12, kRed},
          {0, 24, kRed},
          {47, 35, kRed},
          {24, 36, kClear},
          {24, 47, kClear}}},
        {"wide picture on white",
         200,
         100,
         kRed,
         48,
         QColor(Qt::white),
         {{24, 0, kWhite}, {24, 11, kWhite}, {24, 12, kRed}, {24, 35, kRed}, {24, 47, kWhite}}},
        {"tall picture: bands left and right",
         50,
         100,
         kBlue,
         20,
         std::nullopt,
         {{0, 10, kClear}, {4, 10, kClear}, {5, 10, kBlue}, {14, 0, kBlue}, {15, 19, kClear}}},
        {"small picture is enlarged",
         10,
         10,
         kBlue,
         64,
         std::nullopt,
         {{0, 0, kBlue}, {63, 63, kBlue}, {31, 40, kBlue}}},
        {"large picture is reduced",
         1000,
         1000,
         kRed,
         16,
         QColor(Qt::black),
         {{0, 0, kRed}, {15, 15, kRed}}},
    };
    for (const PngCase &c : cases) {
        SCOPED_TRACE(c.name);
        const IconGenerator icons =
            IconGenerator::fromBytes(picture(c.width, c.height, QColor::fromRgba(c.color)));
        // image() keeps the decoded picture at its own size; only png() scales.
        EXPECT_EQ(icons.image().size(), QSize(c.width, c.height));
        const QByteArray png = icons.png(c.size, c.background);
        // An RGBA PNG: the signature, then IHDR with colour type 6.
        ASSERT_GE(png.size(), 26);
        EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        // Offset 16 is the IHDR width: it follows the 8 signature bytes and the chunk's 4-byte
        // length and 4-byte type. Byte 25 is the colour type, which comes after the width, the
        // height and the bit depth.
        EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + 16), quint32(c.size));
        EXPECT_EQ(int(png[25]), 6);
        const QImage image = QImage::fromData(png, "png");
        ASSERT_EQ(image.size(), QSize(c.size, c.size));
        for (const Sample &s : c.samples) {
            const QRgb pixel = image.pixel(s.x, s.y);
            // Fully transparent samples are checked by alpha alone, since the colour channels of a
            // pixel with zero alpha carry no meaning.
            if (qAlpha(s.argb) == 0) {
                EXPECT_EQ(qAlpha(pixel), 0) << s.x << "," << s.y;
            } else {
                EXPECT_EQ(pixel, s.argb) << s.x << "," << s.y << " " << std::hex << pixel;
            }
        }
    }
}

TEST(IconGenerator, DecodesTheCommonFormats)
{
    // Qt writes no GIF: a 1 × 1 one by hand, its one colour first in the global table.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00"
                         "\x00\x80\xff\xff\xff\xff"
                         ",\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                         "\x02\x02\x44\x01\x00;",
                         35);
    const QByteArray svg("<svg xmlns='http://www.w3.org/2000/svg' width='30' height='20'>"
                         "<rect width='30' height='20' fill='#0080ff'/></svg>");
    const QColor colour(0, 128, 255);
    const struct
    {
        const char *format;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        {"png", picture(30, 20, colour, "png"), {30, 20}},
        {"bmp", picture(30, 20, colour, "bmp"), {30, 20}},
        {"jpg", picture(30, 20, colour, "jpg"), {30, 20}},
        {"ico", picture(30, 20, colour, "ico"), {30, 20}},
        {"gif", gif, {1, 1}},
        {"svg", svg, {30, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        const IconGenerator icons = IconGenerator::fromBytes(c.bytes);
        EXPECT_EQ(icons.image().size(), c.size);
        // The centre pixel (15, 15) falls inside the picture: 30×20 in a square of 30 leaves bands
        // of five rows, 0–4 and 25–29. The 1×1 GIF fills the whole square.
        const QImage image = QImage::fromData(icons.png(30));
        ASSERT_EQ(image.size(), QSize(30, 30));
        const QColor centre = image.pixelColor(15, 15);
        // Each channel may be off by up to 8, because JPEG is a lossy format.
        EXPECT_NEAR(centre.red(), 0, 8);
        EXPECT_NEAR(centre.green(), 128, 8);
        EXPECT_NEAR(centre.blue(), 255, 8);
    }
}

TEST(IconGenerator, RefusesBytesThatAreNoPicture)
{
    const QByteArray png = picture(8, 8, Qt::red);
    // Empty bytes, plain text and a PNG cut off after 30 bytes must all be refused with the same
    // message.
    const QByteArray cases[] = {QByteArray(), "nao sou uma imagem", png.left(30)};
    for (const QByteArray &bytes : cases) {
        // In Portuguese throughout: nothing of the decoder's English message.
        try {
            IconGenerator::fromBytes(bytes);
            ADD_FAILURE() << "decoded " << bytes.size() << " bytes as a picture";
        } catch (const IconException &e) {
            EXPECT_EQ(e.message(), IconGenerator::notAPictureText()) << e.message().toStdString();
        }
    }
}

TEST(IconGenerator, RefusesSizesItCannotRender)
{
    const IconGenerator icons = IconGenerator::fromBytes(picture(8, 8, Qt::red));
    // Zero, a negative size and a size one above maxSize are each refused with a message naming
    // the size.
    for (const int size : {0, -16, IconGenerator::maxSize + 1}) {
        try {
            icons.png(size);
            ADD_FAILURE() << size;
        } catch (const IconException &e) {
            EXPECT_EQ(e.message(),
                      u"Tamanho de ícone inválido: "_s + QString::number(size) + u" pixels."_s);
        }
    }
    // One pixel is accepted, so the valid range starts at 1.
    EXPECT_EQ(QImage::fromData(icons.png(1)).size(), QSize(1, 1));
}

TEST(BuildIco, HeaderDirectoryAndImages)
{
    // Four images of 4, 2, 1 and 0 bytes. Following the comment below, each later offset is the
    // previous offset plus that image's length: 70 + 4 = 74, then 76, then 77. The image data
    // follows the directory in the same order.
    const QByteArray ico = buildIco({16, 255, 256, 300}, {"aaaa", "bb", "c", ""});
    QByteArray expected;
    expected.append("\0\0\1\0\4\0", 6);
    // 16 px: 4 bytes at 6 + 4 * 16 = 70.
    expected.append("\x10\x10\0\0\1\0\x20\0\4\0\0\0\x46\0\0\0", 16);
    expected.append("\xff\xff\0\0\1\0\x20\0\2\0\0\0\x4a\0\0\0", 16);
    expected.append("\0\0\0\0\1\0\x20\0\1\0\0\0\x4c\0\0\0", 16);
    expected.append("\0\0\0\0\1\0\x20\0\0\0\0\0\x4d\0\0\0", 16);
    expected.append("aaaabbc");
    EXPECT_EQ(ico, expected);

    // With no images, only the six-byte header is left. When the number of sizes and the number of
    // images differ, buildIco throws std::invalid_argument.
    EXPECT_EQ(buildIco({}, {}), QByteArray("\0\0\1\0\0\0", 6));
    EXPECT_THROW(buildIco({16}, {}), std::invalid_argument);
}
