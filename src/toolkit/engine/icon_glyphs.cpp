/*
 * Turns an icon's family name and code point into the font face and character that draw it.
 * Material icons go through the Material glyph table and the font of their style. The three Font
 * Awesome families map to fonts registered lazily under a mutex, and their families and weights
 * are cached until a different application object is running.
 */
#include "toolkit/engine/icon_glyphs.h"

#include "toolkit/engine/icon_fonts.h"
#include "toolkit/material_glyphs.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPointer>
#include <QStringList>

#include <array>
#include <mutex>

namespace pavlune::engine {

using namespace Qt::StringLiterals;

namespace {

struct FontFile
{
    const char16_t *path;
    int weight;
};

constexpr std::array fontAwesomeFiles = {
    FontFile{u":/pavlune/fonts/fontawesome/fa-solid-900.ttf", 900},
    FontFile{u":/pavlune/fonts/fontawesome/fa-regular-400.ttf", 400},
    FontFile{u":/pavlune/fonts/fontawesome/fa-brands-400.ttf", 400}};

} // namespace

FontFace fontAwesomeFace(FontAwesomeFont font)
{
    // Registered per application object, as the Material fonts are: a later application
    // starts with a font database without them.
    static std::mutex mutex;
    static std::array<FontFace, fontAwesomeFiles.size()> faces;
    static QPointer<QCoreApplication> registeredFor;
    static bool registered = false;
    const std::lock_guard lock(mutex);
    QCoreApplication *application = QCoreApplication::instance();
    // With no application running, an earlier registration is reused; a destroyed application
    // clears the QPointer, so the next one differs from it and triggers registration again.
    if (!registered || (application != nullptr && registeredFor != application)) {
        for (std::size_t i = 0; i < fontAwesomeFiles.size(); ++i) {
            const int id = addFontFromResource(QString::fromUtf16(fontAwesomeFiles[i].path));
            const QStringList names =
                id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            // A failed read or registration leaves the family empty but keeps the file's weight.
            faces[i] = {names.value(0), fontAwesomeFiles[i].weight};
        }
        registeredFor = application;
        registered = true;
    }
    // Indexing relies on the enum and the file table sharing one order: solid, regular, brands.
    return faces[static_cast<std::size_t>(font)];
}

std::optional<IconGlyph> iconGlyph(const toolkit::IconData &icon)
{
    const QString family = icon.fontFamily.value_or(QString());
    // No family counts as Material; a Material code point missing from the table yields no glyph
    // rather than a fallback character.
    if (family == u"MaterialIcons"_s || family.isEmpty()) {
        const auto glyph = toolkit::materialGlyph(icon.codePoint);
        if (!glyph) {
            return std::nullopt;
        }
        return IconGlyph{{materialIconFamily(glyph->style), 400}, glyph->fontCodePoint};
    }
    if (family == u"FontAwesomeSolid"_s) {
        return IconGlyph{fontAwesomeFace(FontAwesomeFont::solid),
                         static_cast<char32_t>(icon.codePoint)};
    }
    if (family == u"FontAwesomeRegular"_s) {
        return IconGlyph{fontAwesomeFace(FontAwesomeFont::regular),
                         static_cast<char32_t>(icon.codePoint)};
    }
    if (family == u"FontAwesomeBrands"_s) {
        return IconGlyph{fontAwesomeFace(FontAwesomeFont::brands),
                         static_cast<char32_t>(icon.codePoint)};
    }
    // Any other family is drawn as named, at weight 400, with the icon's own code point.
    return IconGlyph{{family, 400}, static_cast<char32_t>(icon.codePoint)};
}

} // namespace pavlune::engine
