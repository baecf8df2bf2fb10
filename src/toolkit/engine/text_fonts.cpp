/*
 * Turns text styles into Qt fonts and measures how far a font reaches above and below its
 * baseline. resolveFontFamily maps a requested family to an installed one; fontForStyle builds the
 * font on that family. fontExtent reads the font's tables through extentOfTables. Both caches are
 * function-local statics guarded by the one shared lock.
 */
#include "toolkit/engine/text_fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRawFont>

// The resolution the font engines of this process convert point sizes with.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace pavlune::engine {

using namespace Qt::StringLiterals;

namespace {

// Fonts are resolved on the UI thread; the lock only keeps a stray second caller safe.
QMutex &cacheLock()
{
    static QMutex lock;
    return lock;
}

// Reads a big-endian signed 16-bit value, and answers 0 rather than reading past the end of the
// table.
qint16 readInt16(const QByteArray &table, int offset)
{
    if (offset + 2 > table.size()) {
        return 0;
    }
    const auto *bytes = reinterpret_cast<const uchar *>(table.constData()) + offset;
    return static_cast<qint16>((bytes[0] << 8) | bytes[1]);
}

FontExtent extentOfTables(const QRawFont &raw)
{
    FontExtent extent;
    const double unitsPerEm = raw.unitsPerEm();
    if (!raw.isValid() || unitsPerEm <= 0) {
        return extent;
    }
    // OS/2 fsSelection bit 7 (USE_TYPO_METRICS): the font's typographic ascender and descender
    // are the ones it wants lines measured with.
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() >= 72 && (readInt16(os2, 62) & 0x80)) {
        const int ascender = readInt16(os2, 68);
        const int descender = readInt16(os2, 70);
        if (ascender - descender > 0) {
            // Tables store the descender as a negative number, hence the negation: ascender 1900
            // and descender -500 at 2048 units per em give about 0.928 and 0.244.
            return {ascender / unitsPerEm, -descender / unitsPerEm};
        }
    }
    const QByteArray hhea = raw.fontTable("hhea");
    if (hhea.size() >= 8) {
        const int ascender = readInt16(hhea, 4);
        const int descender = readInt16(hhea, 6);
        if (ascender - descender > 0) {
            return {ascender / unitsPerEm, -descender / unitsPerEm};
        }
    }
    const double size = raw.pixelSize();
    if (size > 0) {
        return {raw.ascent() / size, raw.descent() / size};
    }
    return extent;
}

} // namespace

QString defaultFontFamily()
{
    return u"Segoe UI"_s;
}

QString resolveFontFamily(const QString &family)
{
    static QHash<QString, QString> resolved;
    QMutexLocker locker(&cacheLock());
    // An empty family is looked up as the default family, and each answer, fallbacks included, is
    // kept under the name that was asked for.
    const QString wanted = family.isEmpty() ? defaultFontFamily() : family;
    const auto found = resolved.constFind(wanted);
    if (found != resolved.constEnd()) {
        return *found;
    }
    QString result;
    if (QFontDatabase::hasFamily(wanted)) {
        result = wanted;
    } else if (QFontDatabase::hasFamily(defaultFontFamily())) {
        result = defaultFontFamily();
    } else {
        result = u"Roboto"_s;
    }
    resolved.insert(wanted, result);
    return result;
}

QFont fontForStyle(const toolkit::TextStyle &style)
{
    QFont font(resolveFontFamily(style.fontFamily.value_or(QString())));
    const double pixels = std::max(0.0, style.fontSize.value_or(defaultFontSize));
    // Styles give sizes in pixels and Qt fonts take points: 14 pixels at 96 dots per inch is 14 *
    // 72 / 96 = 10.5 points, and the floor keeps the point size positive.
    font.setPointSizeF(std::max(0.01, pixels * 72.0 / qt_defaultDpiY()));
    font.setWeight(static_cast<QFont::Weight>(
        style.fontWeight ? style.fontWeight->value() : toolkit::FontWeight::normal().value()));
    font.setItalic(style.fontStyle == toolkit::FontStyle::italic);
    if (style.letterSpacing) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, *style.letterSpacing);
    }
    if (style.wordSpacing) {
        font.setWordSpacing(*style.wordSpacing);
    }
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

FontExtent fontExtent(const QFont &font)
{
    static QHash<QString, FontExtent> extents;
    // The size is left out of the key because the extent is a fraction of the size.
    const QString key = font.family() + QLatin1Char('/') + QString::number(font.weight()) +
                        (font.italic() ? QLatin1String("/i") : QLatin1String(""));
    {
        QMutexLocker locker(&cacheLock());
        const auto found = extents.constFind(key);
        if (found != extents.constEnd()) {
            return *found;
        }
    }
    // The lock is released while the tables are read, so two callers with the same key may both
    // compute it; the later insert replaces the earlier.
    const FontExtent extent = extentOfTables(QRawFont::fromFont(font));
    QMutexLocker locker(&cacheLock());
    extents.insert(key, extent);
    return extent;
}

} // namespace pavlune::engine
