#pragma once

namespace pavlune::dart {

// Two sets of "space" characters that Dart tools use for different purposes. Neither one is
// the white space between tokens: the grammar allows only space, tab, line feed and carriage
// return there (the scanner tests those inline).

/// A space character outside ASCII that may stand in strings and comments but not between
/// tokens; the scanner reports it there, as the Dart front end does, with the same list of
/// characters (U+180E and the zero width space U+200B included).
constexpr bool isNonAsciiSpaceCharacter(char16_t c)
{
    return c == 0x00A0 || c == 0x1680 || c == 0x180E || (c >= 0x2000 && c <= 0x200B) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

/// What Dart's `String.trim()` removes: the Unicode 6.3 White_Space characters (U+0085 and the
/// ASCII controls U+0009..U+000D included, U+180E no longer) and the byte order mark. The
/// formatter trims comment text with it and compares its input and output ignoring it, as
/// the Dart formatter does.
constexpr bool isTrimmableWhitespace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

} // namespace pavlune::dart
