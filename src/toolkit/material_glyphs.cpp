#include "toolkit/material_glyphs.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <array>
#include <iterator>
#include <mutex>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

namespace {

struct GlyphRow
{
    int flutterCodePoint;
    int style;
    int fontCodePoint;
};

// Sorted by Flutter code point; a code point shared by two constants (an alias such as
// `copy` of `content_copy`) appears once per constant with the same glyph.
constexpr GlyphRow kGlyphs[] = {
#include "toolkit/material_glyphs_data.inc"
};

constexpr std::array kFontFiles = {u":/pavlune/fonts/material-icons.ttf",
                                   u":/pavlune/fonts/material-icons-outlined.ttf",
                                   u":/pavlune/fonts/material-icons-round.ttf",
                                   u":/pavlune/fonts/material-icons-sharp.ttf"};

} // namespace

std::optional<MaterialGlyph> materialGlyph(int flutterCodePoint)
{
    const auto *found = std::lower_bound(
        std::begin(kGlyphs), std::end(kGlyphs), flutterCodePoint,
        [](const GlyphRow &row, int code) { return row.flutterCodePoint < code; });
    if (found == std::end(kGlyphs) || found->flutterCodePoint != flutterCodePoint)
        return std::nullopt;
    return MaterialGlyph{static_cast<MaterialIconStyle>(found->style),
                         static_cast<char32_t>(found->fontCodePoint)};
}

QString materialIconFamily(MaterialIconStyle style)
{
    // The fonts belong to the application object that was running when they were registered: a
    // later one (the tests make one per suite) starts with a font database without them, so
    // they are registered again for it.
    static std::mutex mutex;
    static std::array<QString, kFontFiles.size()> families;
    static QPointer<QCoreApplication> registeredFor;
    static bool registered = false;
    const std::lock_guard lock(mutex);
    QCoreApplication *application = QCoreApplication::instance();
    if (!registered || (application != nullptr && registeredFor != application)) {
        for (std::size_t i = 0; i < kFontFiles.size(); ++i) {
            const int id = QFontDatabase::addApplicationFont(QString::fromUtf16(kFontFiles[i]));
            const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            families[i] = names.value(0);
        }
        registeredFor = application;
        registered = true;
    }
    return families[static_cast<std::size_t>(style)];
}

} // namespace pavlune::toolkit
