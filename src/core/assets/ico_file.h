#pragma once

#include <QByteArray>
#include <QList>

namespace pavlune::core {

/// A Windows icon file holding the PNG `images`, whose sides are `sizes` (same length and
/// order): a 6-byte header (0, 1, count), one 16-byte directory entry per image (width and
/// height bytes, 0 for 256 or more; 0 colours; 1 plane; 32 bits per pixel; length; offset),
/// then the images back to back. All numbers little-endian.
QByteArray buildIco(const QList<int> &sizes, const QList<QByteArray> &images);

} // namespace pavlune::core
