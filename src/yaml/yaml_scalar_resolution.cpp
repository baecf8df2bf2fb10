/*
 * Resolves plain YAML scalars to null, booleans, integers and doubles, and prints doubles the way
 * Dart does. resolvePlainScalar dispatches on the first character and sends digits, signs and dots
 * to resolveNumber. resolveNumber tries hex and octal first, then a decimal integer, then a
 * decimal double checked by isDecimalFloat and read with from_chars.
 */
#include "yaml/yaml_scalar_resolution.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

using namespace Qt::StringLiterals;

namespace pavlune::yaml {
namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

YamlResolvedScalar stringResult()
{
    return {};
}

YamlResolvedScalar doubleResult(double value)
{
    YamlResolvedScalar r;
    r.type = YamlValueType::Double;
    r.doubleValue = value;
    return r;
}

YamlResolvedScalar intResult(qint64 value)
{
    YamlResolvedScalar r;
    r.type = YamlValueType::Int;
    r.intValue = value;
    return r;
}

bool parseRadixInt(QStringView digits, int base, qint64 *out)
{
    if (digits.isEmpty()) {
        return false;
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, base);
    // toLongLong accepts a sign and surrounding blanks; the digits alone must make the number.
    for (QChar c : digits) {
        const bool valid =
            base == 16 ? (isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))
                       : (c >= u'0' && c < QChar(u'0' + base));
        // Example: "1F" passes in base 16, "19" fails in base 8 at '9', and "-1" fails at '-'.
        if (!valid) {
            return false;
        }
    }
    // Once every digit is valid, ok is false only for a value beyond qint64, such as
    // 0xFFFFFFFFFFFFFFFF, and the text then stays a string.
    if (!ok) {
        return false;
    }
    *out = value;
    return true;
}

/// `[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?`, scanned by hand (this runs for every
/// number of every document read).
bool isDecimalFloat(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        ++i;
    }
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // Digits before and after the point count together, so "5.", ".5" and "1.5" pass, while "." or
    // "+" alone do not.
    if (digits == 0) {
        return false;
    }
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            ++i;
        }
        qsizetype exponentDigits = 0;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return false;
        }
    }
    return i == n;
}

bool isDecimalInt(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        ++i;
    }
    // A sign alone is not an integer; without this check the empty loop below would accept "+".
    if (i == text.size()) {
        return false;
    }
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) {
            return false;
        }
    }
    return true;
}

bool parseDecimalDouble(QStringView text, double *out)
{
    if (!isDecimalFloat(text)) {
        return false;
    }
    // from_chars reads the C notation whatever the process locale is.
    const QByteArray latin = text.toLatin1();
    const char *begin = latin.constData();
    const char *end = begin + latin.size();
    const bool negative = *begin == '-';
    // from_chars accepts a leading '-' but not '+', so "+2.5" is read from "2.5".
    if (*begin == '+') {
        ++begin;
    }
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the range of a double Dart reads infinity, below it zero.
        const bool tiny = latin.contains("e-") || latin.contains("E-");
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        if (negative) {
            value = -value;
        }
    }
    *out = value;
    return true;
}

YamlResolvedScalar resolveNumber(QStringView text)
{
    const QChar first = text.at(0);
    // A single character is a number only when it is a digit: "7" gives 7, while ".", "+" or "-"
    // stay strings.
    if (text.size() == 1) {
        if (isDigit(first)) {
            return intResult(first.unicode() - u'0');
        }
        return stringResult();
    }
    const QChar second = text.at(1);
    // Hex and octal need a lower-case prefix. "0x1F" gives 31, "0o17" gives 15, and "0x" alone
    // stays a string. "0X1F" falls through and also stays a string.
    if (first == u'0') {
        qint64 value = 0;
        if (second == u'x') {
            return parseRadixInt(text.mid(2), 16, &value) ? intResult(value) : stringResult();
        }
        if (second == u'o') {
            return parseRadixInt(text.mid(2), 8, &value) ? intResult(value) : stringResult();
        }
    }
    if (isDigit(first) || ((first == u'+' || first == u'-') && isDigit(second))) {
        if (isDecimalInt(text)) {
            bool ok = false;
            // A decimal integer beyond qint64, such as twenty nines, fails here and is then read
            // as a double below.
            const qint64 value = text.toLongLong(&ok, 10);
            if (ok) {
                return intResult(value);
            }
        }
        double d = 0;
        if (parseDecimalDouble(text, &d)) {
            return doubleResult(d);
        }
        return stringResult();
    }
    // A leading dot means .inf or .nan in one of three spellings, or a fraction such as ".5".
    if (first == u'.') {
        if (text == u".inf" || text == u".Inf" || text == u".INF") {
            return doubleResult(std::numeric_limits<double>::infinity());
        }
        if (text == u".nan" || text == u".NaN" || text == u".NAN") {
            return doubleResult(std::numeric_limits<double>::quiet_NaN());
        }
        double d = 0;
        if (parseDecimalDouble(text, &d)) {
            return doubleResult(d);
        }
        return stringResult();
    }
    if (text.size() == 5 && (first == u'+' || first == u'-')) {
        const QStringView rest = text.mid(1);
        if (rest == u".inf" || rest == u".Inf" || rest == u".INF") {
            return doubleResult(first == u'-' ? -std::numeric_limits<double>::infinity()
                                              : std::numeric_limits<double>::infinity());
        }
    }
    return stringResult();
}

} // namespace

YamlResolvedScalar resolvePlainScalar(QStringView text)
{
    YamlResolvedScalar r;
    if (text.isEmpty()) {
        r.type = YamlValueType::Null;
        return r;
    }
    const QChar first = text.at(0);
    switch (first.unicode()) {
    case u'.':
    case u'+':
    case u'-':
        return resolveNumber(text);
    case u'n':
    case u'N':
        // Only these three spellings are null; "nULL" or "nothing" return r unchanged.
        if (text == u"null" || text == u"Null" || text == u"NULL") {
            r.type = YamlValueType::Null;
        }
        return r;
    case u't':
    case u'T':
        if (text == u"true" || text == u"True" || text == u"TRUE") {
            r.type = YamlValueType::Bool;
            r.boolValue = true;
        }
        return r;
    case u'f':
    case u'F':
        if (text == u"false" || text == u"False" || text == u"FALSE") {
            r.type = YamlValueType::Bool;
            r.boolValue = false;
        }
        return r;
    case u'~':
        if (text.size() == 1) {
            r.type = YamlValueType::Null;
        }
        return r;
    default:
        if (isDigit(first)) {
            return resolveNumber(text);
        }
        return r;
    }
}

bool isYaml11Boolean(QStringView text)
{
    static const QStringList words = {u"y"_s,  u"n"_s,   u"yes"_s,  u"no"_s,
                                      u"on"_s, u"off"_s, u"true"_s, u"false"_s};
    for (const QString &w : words) {
        // Case is ignored, so "Yes", "OFF" and "N" all match.
        if (text.compare(w, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QString dartDoubleToString(double value)
{
    if (std::isnan(value)) {
        return u"NaN"_s;
    }
    if (std::isinf(value)) {
        return value < 0 ? u"-Infinity"_s : u"Infinity"_s;
    }
    // Zero is handled before to_chars so that its sign survives: -0.0 prints "-0.0".
    if (value == 0) {
        return std::signbit(value) ? u"-0.0"_s : u"0.0"_s;
    }

    char buffer[64];
    // to_chars with a format and no precision gives the shortest digits that read back to the same
    // double, in the form d.ddde±xx.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific);
    const std::string sci(buffer, result.ptr);
    // "d.ddde±xx": the shortest digits and the decimal exponent.
    const auto ePos = sci.find('e');
    std::string digits;
    for (size_t i = 0; i < ePos; ++i) {
        if (sci[i] != '.') {
            digits += sci[i];
        }
    }
    const int exponent = std::stoi(sci.substr(ePos + 1));
    const int k = int(digits.size());
    // Example: 1.1 gives digits "11" and exponent 0, so k = 2 and n = 1, which leads to "1.1" in
    // the second branch.
    const int n = exponent + 1; // value = 0.digits × 10^n

    std::string out;
    // Whole numbers up to 21 digits get padding zeros and ".0": 100 has digits "1" and n = 3,
    // giving "100.0".
    if (k <= n && n <= 21) {
        out = digits + std::string(size_t(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        out = digits.substr(0, size_t(n)) + '.' + digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        out = "0." + std::string(size_t(-n), '0') + digits;
    } else {
        // Everything else takes exponent form: 1e-7 gives "1e-7", and 1.5e21 gives "1.5e+21".
        const int e = n - 1;
        out = digits.substr(0, 1);
        if (k > 1) {
            out += '.' + digits.substr(1);
        }
        out += 'e';
        out += e < 0 ? '-' : '+';
        out += std::to_string(std::abs(e));
    }
    // The sign was dropped by formatting fabs(value), so it is added back here.
    if (value < 0) {
        out.insert(out.begin(), '-');
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace pavlune::yaml
