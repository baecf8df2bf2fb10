#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <optional>

namespace pavlune::core {

/// One picture chosen by the user, decoded once, from which square PNG icons of any size are
/// rendered. Lives for one generation of icons.
class IconGenerator
{
public:
    /// The largest icon side that `png` renders (a 16384 × 16384 image takes 1 GiB).
    static constexpr int maxSize = 16384;

    /// Decodes a picture file's bytes (PNG, JPEG, GIF, BMP, WebP, ICO, SVG, ... as far as the
    /// image plug-ins go) and keeps its first frame. Throws `IconException` with
    /// `notAPictureText` when the bytes are not a picture.
    static IconGenerator fromBytes(const QByteArray &bytes);
    /// What the user reads when the chosen file is no picture.
    static QString notAPictureText();

    const QImage &image() const { return m_image; }

    /// A PNG image of `size` × `size` pixels (RGBA): the square filled with `background`, or
    /// transparent without one, and the picture scaled, keeping its aspect ratio, until its
    /// longer side equals `size` (a small picture is enlarged), drawn centred with smooth
    /// filtering. Throws `IconException` for a size below 1 or above `maxSize`.
    QByteArray png(int size, std::optional<QColor> background = std::nullopt) const;

private:
    explicit IconGenerator(QImage image) : m_image(std::move(image)) {}

    QImage m_image;
};

} // namespace pavlune::core
