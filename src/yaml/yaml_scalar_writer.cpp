/*
 * Turns scalar values into YAML text: non-strings get one fixed spelling each, and strings go
 * through a chain of checks that picks plain, single-quoted or double-quoted style. writeString
 * first honours a kept quoted style where it can. Otherwise it uses plain when isPlainSafe says
 * the text reads back unchanged, single quotes when isSingleQuotable allows, and double quotes for
 * everything else. isPlainSafe relies on resolvePlainScalar and isYaml11Boolean from the
 * resolution header, plus a local regular expression, so a plain string reads back as a string
 * under the core schema and YAML 1.1 alike. needsEscape is shared by the single-quote test and the
 * double-quote escaper, so both agree on which characters only an escape can write.
 */
#include "yaml/yaml_scalar_writer.h"

#include "yaml/yaml_scalar_resolution.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace pavlune::yaml {

namespace {

/// Characters that YAML only writes escaped: C0 and C1 controls (tab excepted), DEL, the byte
/// order mark, lone surrogates and the two non-characters at the end of the BMP.
bool needsEscape(QStringView text, qsizetype i)
{
    // Works on UTF-16 code units, so a character outside the BMP arrives as a surrogate pair and
    // each half is judged by its neighbour.
    const char16_t c = text.at(i).unicode();
    if (c == u'\t') {
        return false;
    }
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0xFEFF || c == 0xFFFE ||
        c == 0xFFFF) {
        return true;
    }
    // A high surrogate passes only when a low surrogate follows it; one at the last index counts
    // as lone.
    if (QChar::isHighSurrogate(c)) {
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    }
    // A low surrogate passes only right after a high one; one at index 0 is always lone.
    if (QChar::isLowSurrogate(c)) {
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    }
    return false;
}

/// Texts that YAML 1.1 readers take for numbers although the core schema does not: digits with
/// "_" separators, binary, and base-60 ("1:20").
bool looksLikeYaml11Number(QStringView text)
{
    // Compiled once on first use; ^ and $ make the whole text match. For example "1_000" and
    // "1:20" match, but "1.2.3" does not, because after "1.2" the first alternative expects the
    // end.
    static const QRegularExpression re(
        u"^[-+]?(?:[0-9][0-9_]*(?:\\.[0-9_]*)?(?:[eE][-+]?[0-9]+)?|0b[01_]+|"
        "[0-9][0-9_]*(?::[0-5]?[0-9])+(?:\\.[0-9_]*)?|\\.[0-9_]+)$"_s);
    return re.match(text).hasMatch();
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

// Besides the escape-only set, it refuses every line break (LF, CR, NEL, LS, PS) and the tab, so a
// string holding a tab is written double-quoted.
bool YamlScalarWriter::isSingleQuotable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x85) || c == QChar(0x2028) ||
            c == QChar(0x2029) || needsEscape(text, i)) {
            return false;
        }
    }
    return true;
}

bool YamlScalarWriter::isPlainSafe(QStringView text, Context context)
{
    // The empty string is never plain, because bare it would read back as null.
    if (text.isEmpty()) {
        return false;
    }
    // Rejects texts whose plain form resolves to another type, such as "null", "1.0" or "true",
    // and texts that only YAML 1.1 readers would retype, such as "yes" or "1_000".
    if (resolvePlainScalar(text).type != YamlValueType::String || isYaml11Boolean(text) ||
        looksLikeYaml11Number(text)) {
        return false;
    }
    if (!isSingleQuotable(text)) {
        return false;
    }
    // A reader strips leading and trailing blanks from a plain scalar, so either kind would change
    // the text.
    if (isBlank(text.front()) || isBlank(text.back())) {
        return false;
    }
    const QChar first = text.front();
    static const QString indicators = u"-?:,[]{}#&*!|>'\"%@`"_s;
    // "#ffffff" fails here because "#" is not one of the three allowed starters; "-x" passes,
    // while "- x" and a lone "-" fail.
    if (indicators.contains(first)) {
        // "-", "?" and ":" may start a plain scalar when a non-blank follows them.
        const bool followed = text.size() > 1 && !isBlank(text.at(1));
        if (!((first == u'-' || first == u'?' || first == u':') && followed)) {
            return false;
        }
        // In a flow collection a starter followed by a flow indicator, such as "-]", would close
        // or split the collection.
        if (context == Context::Flow && text.size() > 1 && u",[]{}"_s.contains(text.at(1))) {
            return false;
        }
    }
    // These would read as document start or end markers.
    if (text.startsWith(u"---") || text.startsWith(u"...")) {
        return false;
    }
    // ": " would start a mapping value, " #" a comment, and a trailing ":" would make the text a
    // key.
    if (text.contains(u": ") || text.contains(u" #") || text.endsWith(u':')) {
        return false;
    }
    // Inside a flow collection every flow indicator and every colon is refused, so "a:b" stays
    // plain in a block but is quoted in flow.
    if (context == Context::Flow) {
        for (QChar c : text) {
            if (c == u',' || c == u'[' || c == u']' || c == u'{' || c == u'}' || c == u':') {
                return false;
            }
        }
    }
    return true;
}

QString YamlScalarWriter::singleQuoted(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (QChar c : text) {
        // Single quotes are escaped by doubling: it's becomes 'it''s'. The reserve only covers the
        // two enclosing quotes, so the string grows further when quotes are doubled.
        if (c == u'\'') {
            out += u'\'';
        }
        out += c;
    }
    out += u'\'';
    return out;
}

QString YamlScalarWriter::doubleQuoted(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Characters with a short escape take it here; everything else falls through to the
        // generic escapes below.
        switch (c.unicode()) {
        case u'"':
            out += u"\\\""_s;
            continue;
        case u'\\':
            out += u"\\\\"_s;
            continue;
        case u'\n':
            out += u"\\n"_s;
            continue;
        case u'\r':
            out += u"\\r"_s;
            continue;
        case u'\t':
            out += u"\\t"_s;
            continue;
        // NUL gets \0 instead of the \x00 that the generic branch would produce.
        case 0:
            out += u"\\0"_s;
            continue;
        default:
            break;
        }
        if (needsEscape(text, i) || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029)) {
            if (c.unicode() <= 0xFF) {
                out += u"\\x"_s + QString::number(c.unicode(), 16).rightJustified(2, u'0');
            } else {
                out += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
            }
            continue;
        }
        out += c;
    }
    out += u'"';
    return out;
}

QString YamlScalarWriter::writeString(QStringView text, Context context,
                                      std::optional<YamlScalarStyle> keep)
{
    // A kept double-quoted style always wins, since double quotes can hold any text. A kept
    // single-quoted style wins only when the text fits in it; otherwise the normal choice follows.
    if (keep == YamlScalarStyle::DoubleQuoted) {
        return doubleQuoted(text);
    }
    if (keep == YamlScalarStyle::SingleQuoted && isSingleQuotable(text)) {
        return singleQuoted(text);
    }
    if (isPlainSafe(text, context)) {
        return text.toString();
    }
    if (isSingleQuotable(text)) {
        return singleQuoted(text);
    }
    return doubleQuoted(text);
}

QString YamlScalarWriter::write(const YamlValue &value, Context context,
                                std::optional<YamlScalarStyle> keep)
{
    switch (value.type()) {
    case YamlValue::Type::Null:
        return u"null"_s;
    case YamlValue::Type::Bool:
        return value.boolValue() ? u"true"_s : u"false"_s;
    case YamlValue::Type::Int:
        return QString::number(value.intValue());
    case YamlValue::Type::Double: {
        const double d = value.doubleValue();
        // NaN and the infinities get YAML's .nan/.inf forms, because dartDoubleToString would give
        // "NaN" or "Infinity", which the resolution header lists as strings.
        if (std::isnan(d)) {
            return u".nan"_s;
        }
        if (std::isinf(d)) {
            return d < 0 ? u"-.inf"_s : u".inf"_s;
        }
        return dartDoubleToString(d);
    }
    case YamlValue::Type::String:
        return writeString(value.text(), context, keep);
    case YamlValue::Type::Map:
        // A collection only gets text here when it is empty, as flow "{}" or "[]"; a non-empty one
        // yields an empty string.
        return value.entries().empty() ? u"{}"_s : QString();
    case YamlValue::Type::List:
        return value.items().empty() ? u"[]"_s : QString();
    }
    return {};
}

} // namespace pavlune::yaml
