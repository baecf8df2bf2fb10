/*
 * Decodes a chosen picture once and renders it into square PNG icons. fromBytes reads the bytes
 * through a memory buffer and keeps the decoded image. png paints a canvas of the asked size, fits
 * the picture inside it with its aspect ratio kept, and encodes the result into a byte array.
 */
#include "core/assets/icon_generator.h"

#include "core/assets/icon_exception.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace pavlune::core {

QString IconGenerator::notAPictureText()
{
    return u"Não foi possível ler a imagem: o arquivo não é uma imagem ou está danificado. "
           u"Escolha um PNG ou JPEG."_s;
}

IconGenerator IconGenerator::fromBytes(const QByteArray &bytes)
{
    // QImageReader picks the format from the bytes themselves, since the buffer carries no file
    // name.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        // The decoder's own words are English: the user reads what to do instead.
        throw IconException(notAPictureText());
    }
    return IconGenerator(std::move(image));
}

QByteArray IconGenerator::png(int size, std::optional<QColor> background) const
{
    if (size < 1 || size > maxSize) {
        throw IconException(u"Tamanho de ícone inválido: "_s + QString::number(size) +
                            u" pixels."_s);
    }
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) {
        throw IconException(u"Não foi possível criar uma imagem de "_s + QString::number(size) +
                            u" pixels."_s);
    }
    canvas.fill(background ? *background : QColor(Qt::transparent));

    const double w = m_image.width();
    const double h = m_image.height();
    // f fits the longer side: a 200 × 100 picture at size 64 gives f = 0.32, drawn as 64 × 32 at
    // (0, 16).
    const double f = size / std::max(w, h);
    const QRectF target((size - w * f) / 2, (size - h * f) / 2, w * f, h * f);
    // Area-averaged scaling first: drawing a large picture straight into a small square with
    // bilinear filtering alone would alias.
    const QImage scaled =
        m_image.scaled(std::max(1, int(std::lround(w * f))), std::max(1, int(std::lround(h * f))),
                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    {
        // The painter ends with the block, before the canvas is converted and encoded.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, scaled);
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // The premultiplied canvas is turned back into straight ARGB before writing.
    if (!writer.write(canvas.convertToFormat(QImage::Format_ARGB32))) {
        throw IconException(u"Não foi possível gravar a imagem PNG: "_s + writer.errorString() +
                            u'.');
    }
    return bytes;
}

} // namespace pavlune::core
