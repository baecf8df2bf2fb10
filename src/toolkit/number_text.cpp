#include "toolkit/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

QString doubleText(double value)
{
    if (std::isnan(value)) {
        return u"NaN"_s;
    }
    if (std::isinf(value)) {
        return value > 0 ? u"Infinity"_s : u"-Infinity"_s;
    }
    if (value == 0) {
        return std::signbit(value) ? u"-0.0"_s : u"0.0"_s;
    }

    // Shortest round-trip digits in scientific form, "d.ddde±x", then laid out the way Dart (and
    // ECMAScript's Number::toString) places the decimal point.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
    const std::string text(buffer.data(), result.ptr);
    const bool negative = text.front() == '-';
    const auto ePos = text.find('e');
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (text[i] != '.') {
            digits.push_back(text[i]);
        }
    }
    const int exponent = std::stoi(text.substr(ePos + 1));
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1; // position of the decimal point after the first n digits

    std::string out = negative ? "-" : "";
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<size_t>(n));
        out += '.';
        out += digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString fixedText(double value, int digits)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e21) {
        return doubleText(value);
    }
    digits = std::clamp(digits, 0, 20);
    // printf rounds ties to even; Dart rounds them away from zero. So take the exact decimal
    // expansion of the double and round it here: up exactly when the first dropped digit is 5
    // or more. A double is M * 2^(exponent - 53) with an integer M, so its expansion ends within
    // 53 - exponent fractional digits (1074 at most, for the smallest subnormal).
    int exponent = 0;
    std::frexp(value, &exponent);
    const int precision = std::clamp(53 - exponent, digits + 1, 1100);
    std::array<char, 1200> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.*f", precision, value);
    std::string text(buffer.data(), static_cast<size_t>(length));
    const bool negative = text.front() == '-';
    if (negative) {
        text.erase(0, 1);
    }
    const auto point = text.find('.');
    std::string kept = text.substr(0, point) + text.substr(point + 1, static_cast<size_t>(digits));
    if (text[point + 1 + static_cast<size_t>(digits)] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0 && kept[static_cast<size_t>(i)] == '9'; --i) {
            kept[static_cast<size_t>(i)] = '0';
        }
        if (i >= 0) {
            ++kept[static_cast<size_t>(i)];
        } else {
            kept.insert(kept.begin(), '1');
        }
    }
    const size_t integerDigits = kept.size() - static_cast<size_t>(digits);
    std::string out = negative ? "-" : "";
    out += kept.substr(0, integerDigits);
    if (digits > 0) {
        out += '.';
        out += kept.substr(integerDigits);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace pavlune::toolkit
