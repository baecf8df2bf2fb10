/*
 * Reads a theme file's colour fields into an ordered list of names and colours using one shared
 * regular expression. It then adds three alias names, and colour lookups scan the list linearly.
 */
#include "core/codec/flutter_flow_palette.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

const QRegularExpression &colorField()
{
    // Built once, on the first call; the pattern captures the field name and a 0x literal of six
    // to eight hex digits.
    static const QRegularExpression pattern = [] {
        QRegularExpression compiled(
            u"late Color (\\w+) = (?:const )?Color\\((0x[0-9A-Fa-f]{6,8})\\)"_s);
        compiled.optimize(); // compiled here, so that threads only ever read it
        return compiled;
    }();
    return pattern;
}

} // namespace

std::optional<FlutterFlowPalette> FlutterFlowPalette::fromSource(const QString &text)
{
    std::vector<Entry> colors;
    const auto has = [&colors](QStringView name) {
        for (const auto &entry : colors) {
            if (entry.first == name) {
                return true;
            }
        }
        return false;
    };
    auto matches = colorField().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const QString name = match.captured(1);
        if (has(name)) {
            continue;
        }
        // At most eight hexadecimal digits: always fits in 32 bits.
        const auto argb = match.capturedView(2).mid(2).toUInt(nullptr, 16);
        colors.emplace_back(name, toolkit::Color(argb));
    }
    // Returning here means a text with no colour field gets no aliases either.
    if (colors.empty()) {
        return std::nullopt;
    }
    // Aliases are resolved against this copy of the colours read from the text, so an alias never
    // resolves to another alias.
    const FlutterFlowPalette found(colors);
    const auto addAlias = [&](const QString &alias, QStringView source) {
        if (!has(alias)) {
            colors.emplace_back(alias, found.color(source).value_or(toolkit::Color(0xFF000000u)));
        }
    };
    addAlias(u"primaryColor"_s, u"primary");
    addAlias(u"secondaryColor"_s, u"secondary");
    addAlias(u"tertiaryColor"_s, u"tertiary");
    return FlutterFlowPalette(std::move(colors));
}

std::optional<toolkit::Color> FlutterFlowPalette::color(QStringView name) const
{
    for (const auto &[entryName, entryColor] : m_colors) {
        if (entryName == name) {
            return entryColor;
        }
    }
    return std::nullopt;
}

} // namespace pavlune::core
