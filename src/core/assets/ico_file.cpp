/*
 * Packs PNG images into a Windows icon file: a header, one directory entry per image, then the
 * image bytes in the same order.
 */
#include "core/assets/ico_file.h"

#include <QtEndian>

#include <stdexcept>

namespace pavlune::core {

namespace {

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray buildIco(const QList<int> &sizes, const QList<QByteArray> &images)
{
    if (sizes.size() != images.size()) {
        throw std::invalid_argument("buildIco: as listas de tamanhos e imagens diferem");
    }
    const auto count = quint16(images.size());
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, count);
    // The first image begins after the header and all entries: three images start at 6 + 48 = 54.
    quint32 offset = 6 + 16 * quint32(count);
    for (qsizetype i = 0; i < images.size(); ++i) {
        // The side byte cannot hold 256, so sides of 256 or more are written as 0.
        const char side = sizes[i] >= 256 ? 0 : char(sizes[i]);
        out.append(side);
        out.append(side);
        out.append(char(0));
        out.append(char(0));
        put16(out, 1);
        put16(out, 32);
        put32(out, quint32(images[i].size()));
        put32(out, offset);
        // Each following image starts where the previous one's bytes end, matching the append
        // order below.
        offset += quint32(images[i].size());
    }
    for (const QByteArray &image : images) {
        out.append(image);
    }
    return out;
}

} // namespace pavlune::core
