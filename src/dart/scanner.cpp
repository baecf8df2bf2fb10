/*
 * Splits a QString, or a clamped span of it, into Dart tokens, comments and error diagnostics, all
 * stored in a Scan with offsets measured from the start of the whole text. scan() fills the Scan,
 * and Scanner::run alternates two steps: skipTrivia gathers blanks, line breaks and comments, then
 * scanToken dispatches on the next code unit to operators, numbers, identifiers or strings.
 * Identifiers become keywords through a hashed KeywordTable keyed by letters packed five bits
 * each. A string with `${` is cut into parts, and a stack of Interpolation records lets closeCurly
 * resume the right string after the matching `}`. Each token claims the comments added since the
 * token before it, so comments must be recorded before the next push.
 */
#include "dart/scanner.h"

#include "dart/char_class.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace pavlune::dart {
namespace {

// Character classes of the ASCII range; anything from 0x80 up is none of these.
enum CharClass : std::uint8_t {
    IdStart = 1 << 0,    // a-z A-Z _ $
    IdPart = 1 << 1,     // IdStart and 0-9
    Digit = 1 << 2,      // 0-9
    HexDigit = 1 << 3,   // 0-9 a-f A-F
    Blank = 1 << 4,      // space, tab
    LineBreak = 1 << 5,  // \n \r
    NoDollarId = 1 << 6, // identifier characters of `$name` interpolation (no `$`)
};

// Built at compile time. For example 'a' gets IdStart, IdPart, NoDollarId and HexDigit, while '$'
// gets IdStart and IdPart but not NoDollarId.
constexpr std::array<std::uint8_t, 128> makeCharClasses()
{
    std::array<std::uint8_t, 128> table{};
    for (int c = 0; c < 128; ++c) {
        std::uint8_t f = 0;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (letter || c == '_' || c == '$') {
            f |= IdStart | IdPart;
        }
        if (digit) {
            f |= IdPart | Digit | HexDigit;
        }
        if (letter || digit || c == '_') {
            f |= NoDollarId;
        }
        if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) {
            f |= HexDigit;
        }
        if (c == ' ' || c == '\t') {
            f |= Blank;
        }
        if (c == '\n' || c == '\r') {
            f |= LineBreak;
        }
        table[static_cast<size_t>(c)] = f;
    }
    return table;
}

constexpr std::array<std::uint8_t, 128> kCharClasses = makeCharClasses();

// The `c < 128` test comes first so the table is never indexed past its 128 entries.
inline bool hasClass(char16_t c, std::uint8_t cls)
{
    return c < 128 && (kCharClasses[c] & cls);
}

// Keywords are looked up by a key packing up to ten letters, five bits each: a-z are 1..26 and
// the `F` of `Function` is 27. Other characters rule a keyword out. No key is 0.
constexpr int kMaxKeywordLength = 10;

// Every character other than a-z and 'F' keeps code 0, and a 0 code marks an identifier as not a
// keyword.
constexpr std::array<std::uint8_t, 128> makeKeywordCodes()
{
    std::array<std::uint8_t, 128> table{};
    for (int c = 'a'; c <= 'z'; ++c) {
        table[static_cast<size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 1);
    }
    table['F'] = 27;
    return table;
}

constexpr std::array<std::uint8_t, 128> kKeywordCodes = makeKeywordCodes();

class KeywordTable
{
public:
    // The token list macro runs once per entry: plain tokens expand to nothing and keywords expand
    // to add calls, so only keywords land in the table.
    KeywordTable()
    {
#define PAVLUNE_TOKEN_IGNORE(name, spelling)
#define PAVLUNE_KEYWORD_ADD(name, spelling, group) add(spelling, TokenKind::name);
        PAVLUNE_DART_TOKENS(PAVLUNE_TOKEN_IGNORE, PAVLUNE_KEYWORD_ADD)
#undef PAVLUNE_TOKEN_IGNORE
#undef PAVLUNE_KEYWORD_ADD
    }

    // Linear probing from the hashed slot. An empty slot (key 0) ends the search with Identifier,
    // so the loop ends only while at least one slot stays empty.
    TokenKind find(std::uint64_t key) const
    {
        for (size_t i = slotOf(key);; i = (i + 1) % kSlots) {
            if (m_slots[i].key == key) {
                return m_slots[i].kind;
            }
            if (m_slots[i].key == 0) {
                return TokenKind::Identifier;
            }
        }
    }

private:
    static constexpr size_t kSlots = 256;
    struct Slot
    {
        std::uint64_t key = 0;
        TokenKind kind = TokenKind::Identifier;
    };

    // Multiplies the key and keeps the top 8 bits of the 64-bit product, giving a slot from 0 to
    // 255 to match kSlots.
    static size_t slotOf(std::uint64_t key) { return (key * 0x9E3779B97F4A7C15ull) >> 56; }

    // Packs the spelling the same way identifier() does. For "if", 'i' is 9 and 'f' is 6, so the
    // key is (9 << 5) | 6 = 294. It then takes the first free slot from slotOf onward.
    void add(std::string_view spelling, TokenKind kind)
    {
        std::uint64_t key = 0;
        for (char c : spelling) {
            key = (key << 5) | kKeywordCodes[static_cast<size_t>(c)];
        }
        size_t i = slotOf(key);
        while (m_slots[i].key != 0) {
            i = (i + 1) % kSlots;
        }
        m_slots[i] = {key, kind};
    }

    std::array<Slot, kSlots> m_slots{};
};

// The function-local static builds the table once, on first use, and every Scanner shares it.
const KeywordTable &keywordTable()
{
    static const KeywordTable table;
    return table;
}

// Formats as upper-case hex padded to at least four digits: 0x7 gives "U+0007" and 0x1F600 gives
// "U+1F600".
QString codePointName(char32_t codePoint)
{
    return u"U+"_s +
           QString::number(static_cast<uint>(codePoint), 16).toUpper().rightJustified(4, u'0');
}

// An open `${` of a string: where to go on when its `}` comes.
struct Interpolation
{
    // Offset of the string's opening quote (or `r`), used by the "Unterminated string literal."
    // diagnostics.
    std::int32_t stringStart = 0;
    // Count of `{` opened inside this `${` and not yet closed; a `}` ends the interpolation only
    // when it is 0.
    std::int32_t braceDepth = 0;
    char16_t quote = u'\'';
    bool triple = false;
};

// The scanner walks the text of a QString, whose `utf16()` always ends with a 0 code unit. Loops
// over identifier, digit and blank characters rely on that 0 to stop at the end of the text, as
// 0 belongs to none of those classes; the other loops compare with the end.
class Scanner
{
public:
    /// Scans [begin, end) of `out.text`.
    Scanner(Scan &out, qsizetype begin, qsizetype end)
        : m_out(out), m_keywords(keywordTable()),
          m_begin(reinterpret_cast<const char16_t *>(out.text.utf16())), m_p(m_begin + begin),
          m_end(m_begin + end)
    {
        // Reserves room in proportion to the span's length so pushes rarely reallocate; the sizes
        // are estimates, not limits.
        const auto size = static_cast<size_t>(end - begin);
        m_out.tokens.reserve(size / 4 + 16);
        m_out.comments.reserve(size / 64 + 4);
    }

    void run()
    {
        // A byte-order mark and a script tag open a text, never a part of it.
        const bool atStart = m_p == m_begin;
        // Only a scan starting at offset 0 can see a byte-order mark or a script tag.
        if (atStart && m_p < m_end && *m_p == 0xFEFF) {
            m_out.hasByteOrderMark = true;
            ++m_p;
        }
        if (atStart && m_end - m_p >= 2 && m_p[0] == u'#' && m_p[1] == u'!') {
            const char16_t *start = m_p;
            // The script tag stops before the line break, so skipTrivia still sees the break and
            // sets NewlineBefore on the next token.
            while (m_p < m_end && !hasClass(*m_p, LineBreak)) {
                ++m_p;
            }
            push(TokenKind::ScriptTag, start);
        }
        for (;;) {
            skipTrivia();
            if (m_p >= m_end) {
                break;
            }
            scanToken();
        }
        // `${` left open: each enclosing string misses its end.
        for (auto it = m_interpolations.rbegin(); it != m_interpolations.rend(); ++it) {
            // Runs innermost first, so each string still open at the end gets one diagnostic
            // spanning from its quote to the end.
            diagnose(u"Unterminated string literal."_s, it->stringStart,
                     offsetOf(m_end) - it->stringStart);
        }
        // Eof has zero length at the end, so any comments after the last real token get attached
        // to it.
        push(TokenKind::Eof, m_end);
    }

private:
    std::int32_t offsetOf(const char16_t *p) const
    {
        return static_cast<std::int32_t>(p - m_begin);
    }

    /// Appends the token [start, m_p) with the trivia gathered since the previous token.
    void push(TokenKind kind, const char16_t *start, std::uint8_t flags = 0)
    {
        // Length is m_p - start, so callers must advance m_p over the token before calling push.
        Token token;
        token.offset = offsetOf(start);
        token.length = static_cast<std::int32_t>(m_p - start);
        token.kind = kind;
        token.flags = flags;
        if (m_newlineSinceToken) {
            token.flags |= Token::NewlineBefore;
        }
        // The comments added since the previous push belong to this token. The count is clamped to
        // the 16-bit field, so past 65535 some comments stay unclaimed.
        const auto commentCount = static_cast<std::int32_t>(m_out.comments.size()) - m_firstComment;
        token.firstComment = m_firstComment;
        token.commentCount =
            static_cast<std::uint16_t>(commentCount > 0xFFFF ? 0xFFFF : commentCount);
        m_out.tokens.push_back(token);
        // The next token's comments start after the ones just claimed.
        m_firstComment = static_cast<std::int32_t>(m_out.comments.size());
        m_newlineSinceToken = false;
        m_newlineSinceItem = false;
    }

    void diagnose(QString message, std::int32_t offset, std::int32_t length)
    {
        m_out.diagnostics.push_back({Severity::Error, std::move(message), offset, length});
    }

    void sawLineBreak()
    {
        m_newlineSinceToken = true;
        m_newlineSinceItem = true;
    }

    void skipTrivia()
    {
        while (m_p < m_end) {
            const char16_t c = *m_p;
            if (c == u' ' || c == u'\t') {
                ++m_p;
                // The unchecked inner loop stops at the 0 code unit that ends the QString data,
                // since 0 is not a space.
                while (*m_p == u' ') {
                    ++m_p;
                }
            } else if (c == u'\n' || c == u'\r') {
                sawLineBreak();
                ++m_p;
            } else if (c == u'/' && m_p + 1 < m_end && (m_p[1] == u'/' || m_p[1] == u'*')) {
                if (m_p[1] == u'/') {
                    lineComment();
                } else {
                    blockComment();
                }
            } else if (c >= 0x80 && isNonAsciiSpaceCharacter(c)) {
                diagnose(u"The non-ASCII space character "_s + codePointName(c) +
                             u" can only be used in strings and comments."_s,
                         offsetOf(m_p), 1);
                ++m_p;
            } else {
                return;
            }
        }
    }

    void addComment(const char16_t *start, CommentKind kind, std::uint8_t flags)
    {
        // NewlineBefore on a comment means a line break since the previous token or comment, not
        // just since the previous token.
        if (m_newlineSinceItem) {
            flags |= Comment::NewlineBefore;
        }
        m_out.comments.push_back(
            {offsetOf(start), static_cast<std::int32_t>(m_p - start), kind, flags});
        m_newlineSinceItem = false;
    }

    void lineComment()
    {
        const char16_t *start = m_p;
        m_p += 2;
        // Exactly three slashes make a doc comment; "////" and longer runs stay plain line
        // comments.
        const bool doc = m_p < m_end && *m_p == u'/' && !(m_p + 1 < m_end && m_p[1] == u'/');
        // Stops before the line break so skipTrivia records it.
        while (m_p < m_end && *m_p != u'\n' && *m_p != u'\r') {
            ++m_p;
        }
        addComment(start, doc ? CommentKind::DocLine : CommentKind::Line, 0);
    }

    void blockComment()
    {
        const char16_t *start = m_p;
        m_p += 2;
        const bool doc = m_p < m_end && *m_p == u'*' && !(m_p + 1 < m_end && m_p[1] == u'/');
        int depth = 1;
        bool lineBreak = false;
        while (m_p < m_end) {
            const char16_t c = *m_p;
            if (c == u'*' && m_p + 1 < m_end && m_p[1] == u'/') {
                m_p += 2;
                if (--depth == 0) {
                    break;
                }
            } else if (c == u'/' && m_p + 1 < m_end && m_p[1] == u'*') {
                m_p += 2;
                ++depth;
            } else {
                if (c == u'\n' || c == u'\r') {
                    lineBreak = true;
                }
                ++m_p;
            }
        }
        std::uint8_t flags = 0;
        // Depth above 0 means the text ended first; the comment still covers everything to the end
        // and gets the Unterminated flag.
        if (depth > 0) {
            flags |= Comment::Unterminated;
            diagnose(u"Unterminated multi-line comment."_s, offsetOf(start),
                     static_cast<std::int32_t>(m_p - start));
        }
        addComment(start, doc ? CommentKind::DocBlock : CommentKind::Block, flags);
        // A break inside the comment counts as a newline before the next token, but is set after
        // addComment, so it is not a newline before a following comment.
        if (lineBreak) {
            m_newlineSinceToken = true;
        }
    }

    bool at(std::ptrdiff_t ahead, char16_t c) const
    {
        // Bounds-checked peek: false when fewer than `ahead` + 1 code units remain before the end.
        return m_end - m_p > ahead && m_p[ahead] == c;
    }

    /// One operator of `length` code units.
    void op(TokenKind kind, int length)
    {
        const char16_t *start = m_p;
        m_p += length;
        push(kind, start);
    }

    void scanToken()
    {
        const char16_t c = *m_p;
        switch (c) {
        case u'\'':
        case u'"':
            // `string` gets the start at the quote itself, so the first string part covers the
            // opening quote.
            string(m_p, 0);
            return;
        case u'0':
        case u'1':
        case u'2':
        case u'3':
        case u'4':
        case u'5':
        case u'6':
        case u'7':
        case u'8':
        case u'9':
            number();
            return;
        case u'r':
            // `r` followed by a quote starts a raw string; otherwise it is an ordinary identifier
            // start.
            if (at(1, u'\'') || at(1, u'"')) {
                string(m_p, Token::Raw);
                return;
            }
            identifier();
            return;
        case u'(':
            return op(TokenKind::OpenParen, 1);
        case u')':
            return op(TokenKind::CloseParen, 1);
        case u'[':
            if (at(1, u']')) {
                return at(2, u'=') ? op(TokenKind::IndexEq, 3) : op(TokenKind::Index, 2);
            }
            return op(TokenKind::OpenSquare, 1);
        case u']':
            return op(TokenKind::CloseSquare, 1);
        case u'{':
            // Inside an interpolation, a nested `{` raises the depth so its `}` closes the block
            // and not the `${`.
            if (!m_interpolations.empty()) {
                ++m_interpolations.back().braceDepth;
            }
            return op(TokenKind::OpenCurly, 1);
        case u'}':
            closeCurly();
            return;
        case u';':
            return op(TokenKind::Semicolon, 1);
        case u',':
            return op(TokenKind::Comma, 1);
        case u':':
            return op(TokenKind::Colon, 1);
        case u'#':
            return op(TokenKind::Hash, 1);
        case u'@':
            return op(TokenKind::At, 1);
        case u'\\':
            return op(TokenKind::Backslash, 1);
        case u'.':
            // ".5" is a double, so it goes to number() and not to the Period case.
            if (m_p + 1 < m_end && hasClass(m_p[1], Digit)) {
                number();
                return;
            }
            if (at(1, u'.')) {
                if (at(2, u'.')) {
                    return at(3, u'?') ? op(TokenKind::PeriodPeriodPeriodQuestion, 4)
                                       : op(TokenKind::PeriodPeriodPeriod, 3);
                }
                return op(TokenKind::PeriodPeriod, 2);
            }
            return op(TokenKind::Period, 1);
        case u'?':
            if (at(1, u'?')) {
                return at(2, u'=') ? op(TokenKind::QuestionQuestionEq, 3)
                                   : op(TokenKind::QuestionQuestion, 2);
            }
            if (at(1, u'.')) {
                if (at(2, u'.')) {
                    return op(TokenKind::QuestionPeriodPeriod, 3);
                }
                // `c ?.5 : 1` is a conditional with a double, not a null-aware access.
                if (!(m_p + 2 < m_end && hasClass(m_p[2], Digit))) {
                    return op(TokenKind::QuestionPeriod, 2);
                }
            }
            return op(TokenKind::Question, 1);
        case u'=':
            if (at(1, u'=')) {
                return op(TokenKind::EqEq, 2);
            }
            if (at(1, u'>')) {
                return op(TokenKind::FunctionArrow, 2);
            }
            return op(TokenKind::Eq, 1);
        case u'!':
            return at(1, u'=') ? op(TokenKind::BangEq, 2) : op(TokenKind::Bang, 1);
        case u'<':
            if (at(1, u'<')) {
                return at(2, u'=') ? op(TokenKind::LtLtEq, 3) : op(TokenKind::LtLt, 2);
            }
            return at(1, u'=') ? op(TokenKind::LtEq, 2) : op(TokenKind::Lt, 1);
        case u'>':
            if (at(1, u'>')) {
                if (at(2, u'>')) {
                    return at(3, u'=') ? op(TokenKind::GtGtGtEq, 4) : op(TokenKind::GtGtGt, 3);
                }
                return at(2, u'=') ? op(TokenKind::GtGtEq, 3) : op(TokenKind::GtGt, 2);
            }
            return at(1, u'=') ? op(TokenKind::GtEq, 2) : op(TokenKind::Gt, 1);
        case u'+':
            if (at(1, u'+')) {
                return op(TokenKind::PlusPlus, 2);
            }
            return at(1, u'=') ? op(TokenKind::PlusEq, 2) : op(TokenKind::Plus, 1);
        case u'-':
            if (at(1, u'-')) {
                return op(TokenKind::MinusMinus, 2);
            }
            return at(1, u'=') ? op(TokenKind::MinusEq, 2) : op(TokenKind::Minus, 1);
        case u'*':
            return at(1, u'=') ? op(TokenKind::StarEq, 2) : op(TokenKind::Star, 1);
        case u'/':
            return at(1, u'=') ? op(TokenKind::SlashEq, 2) : op(TokenKind::Slash, 1);
        case u'%':
            return at(1, u'=') ? op(TokenKind::PercentEq, 2) : op(TokenKind::Percent, 1);
        case u'~':
            if (at(1, u'/')) {
                return at(2, u'=') ? op(TokenKind::TildeSlashEq, 3) : op(TokenKind::TildeSlash, 2);
            }
            return op(TokenKind::Tilde, 1);
        case u'&':
            if (at(1, u'&')) {
                return at(2, u'=') ? op(TokenKind::AmpAmpEq, 3) : op(TokenKind::AmpAmp, 2);
            }
            return at(1, u'=') ? op(TokenKind::AmpEq, 2) : op(TokenKind::Amp, 1);
        case u'|':
            if (at(1, u'|')) {
                return at(2, u'=') ? op(TokenKind::BarBarEq, 3) : op(TokenKind::BarBar, 2);
            }
            return at(1, u'=') ? op(TokenKind::BarEq, 2) : op(TokenKind::Bar, 1);
        case u'^':
            return at(1, u'=') ? op(TokenKind::CaretEq, 2) : op(TokenKind::Caret, 1);
        default:
            break;
        }
        // Identifiers that start with 'r' were handled in the switch; other letters, `_` and `$`
        // come here.
        if (hasClass(c, IdStart)) {
            identifier();
            return;
        }
        illegalCharacter();
    }

    void closeCurly()
    {
        // With no open `${`, or with nested braces still open inside it, `}` is a plain token.
        if (m_interpolations.empty() || m_interpolations.back().braceDepth > 0) {
            if (!m_interpolations.empty()) {
                --m_interpolations.back().braceDepth;
            }
            op(TokenKind::CloseCurly, 1);
            return;
        }
        const Interpolation open = m_interpolations.back();
        m_interpolations.pop_back();
        op(TokenKind::CloseCurly, 1);
        // The `}` ends the interpolation. The next string part starts right after it, and flags
        // are 0 because raw strings never open a `${`. stringContent adds Triple back when needed.
        stringContent(m_p, open.stringStart, open.quote, open.triple, 0);
    }

    void illegalCharacter()
    {
        const char16_t *start = m_p;
        char32_t codePoint = *m_p++;
        // A surrogate pair is reported as one character of length 2 with its full code point.
        if (QChar::isHighSurrogate(codePoint) && m_p < m_end && QChar::isLowSurrogate(*m_p)) {
            codePoint = QChar::surrogateToUcs4(static_cast<char16_t>(codePoint), *m_p++);
        }
        const auto length = static_cast<std::int32_t>(m_p - start);
        const QString character = QString(reinterpret_cast<const QChar *>(start), length);
        // Non-ASCII characters are shown as they are and with their code point. Control characters
        // (below 0x20, and 0x7F) are shown only as a code point, and other ASCII is shown as it
        // is.
        if (codePoint >= 0x80) {
            diagnose(u"The non-ASCII character '"_s + character + u"' ("_s +
                         codePointName(codePoint) +
                         u") can't be used in identifiers, only in strings and comments."_s,
                     offsetOf(start), length);
        } else if (codePoint < 0x20 || codePoint == 0x7F) {
            diagnose(u"Illegal character '"_s + codePointName(codePoint) + u"'."_s, offsetOf(start),
                     length);
        } else {
            diagnose(u"Illegal character '"_s + character + u"'."_s, offsetOf(start), length);
        }
        // The character still becomes an Unknown token, so every code unit ends up in some token
        // or trivia.
        push(TokenKind::Unknown, start);
    }

    /// An identifier or keyword of the characters of class `part` (IdPart in code, NoDollarId
    /// after the `$` of an interpolation).
    void identifier(std::uint8_t part = IdPart)
    {
        const char16_t *start = m_p;
        std::uint64_t key = 0;
        bool keywordPossible = true;
        for (;;) {
            const char16_t c = *m_p;
            // The upper-case letters other than 'F', digits, `_` and `$` belong to the class but
            // have keyword code 0, which rules out a keyword.
            if (c >= 128 || !(kCharClasses[c] & part)) {
                break;
            }
            const std::uint8_t code = kKeywordCodes[c];
            if (code == 0) {
                keywordPossible = false;
            }
            // Shifting by 5 for each character fits ten characters in 50 bits. Longer identifiers
            // shift bits out, but the length check below keeps them out of the lookup.
            key = (key << 5) | code;
            ++m_p;
        }
        const auto length = m_p - start;
        TokenKind kind = TokenKind::Identifier;
        // One-character names are never looked up. Names longer than kMaxKeywordLength are not
        // looked up either, as their key no longer holds every letter.
        if (keywordPossible && length >= 2 && length <= kMaxKeywordLength) {
            kind = m_keywords.find(key);
        }
        push(kind, start);
    }

    /// Digits (hex digits when `hex`) with `_` separators between them.
    void digits(bool hex)
    {
        const std::uint8_t cls = hex ? HexDigit : Digit;
        for (;;) {
            while (hasClass(*m_p, cls)) {
                ++m_p;
            }
            if (*m_p != u'_') {
                return;
            }
            // A run of underscores is fine only when a digit follows it. "1__000" is accepted,
            // while "1_" reports the single trailing `_`.
            const char16_t *separators = m_p;
            while (*m_p == u'_') {
                ++m_p;
            }
            if (hasClass(*m_p, cls)) {
                continue;
            }
            diagnose(u"Digit separators ('_') in a number literal can only be placed between "
                     "two digits."_s,
                     offsetOf(separators), static_cast<std::int32_t>(m_p - separators));
            return;
        }
    }

    void number()
    {
        const char16_t *start = m_p;
        // "0x" without hex digits reports those two code units but still becomes a HexInteger
        // token of length 2.
        if (*m_p == u'0' && (at(1, u'x') || at(1, u'X'))) {
            m_p += 2;
            if (m_p < m_end && hasClass(*m_p, HexDigit)) {
                digits(true);
            } else {
                diagnose(u"Hexadecimal digit expected."_s, offsetOf(start), 2);
            }
            push(TokenKind::HexInteger, start);
            return;
        }
        TokenKind kind = TokenKind::Integer;
        // A number reached from ".5" has no integer digits, so it goes straight to the fraction.
        if (*m_p != u'.') {
            digits(false);
        }
        // A '.' counts only when a digit follows, so "1.foo" stays an Integer followed by a
        // Period.
        if (m_p + 1 < m_end && *m_p == u'.' && hasClass(m_p[1], Digit)) {
            ++m_p;
            digits(false);
            kind = TokenKind::Double;
        }
        // An exponent makes the number a Double even without a fraction. "1.5e-3" takes the '+' or
        // '-' sign. A bare "1e" reports a zero-length error where a digit should be.
        if (m_p < m_end && (*m_p == u'e' || *m_p == u'E')) {
            const char16_t *exponent = m_p + 1;
            if (exponent < m_end && (*exponent == u'+' || *exponent == u'-')) {
                ++exponent;
            }
            m_p = exponent;
            if (m_p < m_end && hasClass(*m_p, Digit)) {
                digits(false);
            } else {
                diagnose(u"Decimal digit expected."_s, offsetOf(m_p), 0);
            }
            kind = TokenKind::Double;
        }
        push(kind, start);
    }

    /// A string literal from its opening quote (or `r`).
    void string(const char16_t *start, std::uint8_t flags)
    {
        if (flags & Token::Raw) {
            // Steps over the `r`; Token::Raw is already in flags.
            ++m_p;
        }
        const char16_t quote = *m_p;
        // For the empty string '' the second quote matches but the third does not, so it is a
        // one-quote string that closes at once.
        bool triple = at(1, quote) && at(2, quote);
        m_p += triple ? 3 : 1;
        if (triple) {
            flags |= Token::Triple;
        }
        stringContent(start, offsetOf(start), quote, triple, flags);
    }

    /// Scans string content from m_p; the current part began at `partStart`. Ends after the
    /// closing quote, or after a `${`, whose `}` resumes the string (see closeCurly).
    void stringContent(const char16_t *partStart, std::int32_t stringStart, char16_t quote,
                       bool triple, std::uint8_t flags)
    {
        if (triple) {
            flags |= Token::Triple;
        }
        const bool raw = flags & Token::Raw;
        for (;;) {
            // Plain content first: everything but the quote, `\\`, `$` and control characters.
            char16_t c = *m_p;
            // The fast loop also stops at every code unit up to '\r', which covers tab, line
            // breaks and the 0 ending the text data. The end check below then sorts them out.
            while (c != quote && c != u'\\' && c != u'$' && c > u'\r') {
                ++m_p;
                c = *m_p;
            }
            // Reaching the end of the span means no closing quote was found.
            if (m_p >= m_end) {
                break;
            }
            if (c == quote) {
                if (!triple) {
                    ++m_p;
                    push(TokenKind::String, partStart, flags);
                    return;
                }
                if (at(1, quote) && at(2, quote)) {
                    m_p += 3;
                    push(TokenKind::String, partStart, flags);
                    return;
                }
                // Inside a triple-quoted string, one or two quotes are ordinary content.
                ++m_p;
            } else if (c == u'\\' && !raw) {
                // In a single-line string, stepping over the backslash leaves the line break next.
                // That break ends the string as unterminated, not as an escape.
                if (m_p + 1 < m_end && !triple && hasClass(m_p[1], LineBreak)) {
                    ++m_p; // the line break ends the string below
                    continue;
                }
                escape();
            } else if (c == u'$' && !raw) {
                if (m_p + 1 < m_end && m_p[1] == u'{') {
                    // The part before `${` is pushed first; it can be empty, for example between
                    // "}" and "${" in '${a}${b}'. The "${" then becomes its own token, and the
                    // string is left for closeCurly to resume.
                    push(TokenKind::String, partStart, flags);
                    const char16_t *dollar = m_p;
                    m_p += 2;
                    push(TokenKind::InterpolationExpression, dollar);
                    m_interpolations.push_back({stringStart, 0, quote, triple});
                    return;
                }
                // `$` must be followed by a letter or `_`, as "$1" is reported. The name stops at
                // a `$`, so "$a$b" is two interpolations.
                if (m_p + 1 < m_end && hasClass(m_p[1], NoDollarId) && !hasClass(m_p[1], Digit)) {
                    push(TokenKind::String, partStart, flags);
                    const char16_t *dollar = m_p;
                    ++m_p;
                    push(TokenKind::InterpolationIdentifier, dollar);
                    identifier(NoDollarId);
                    // The next string part starts right after the interpolated name.
                    partStart = m_p;
                    continue;
                }
                // A lone `$` is reported and kept as string content.
                diagnose(u"A '$' has special meaning inside a string, and must be followed by an "
                         "identifier or an expression in curly braces ({})."_s,
                         offsetOf(m_p), 1);
                ++m_p;
            } else if ((c == u'\n' || c == u'\r') && !triple) {
                break;
            } else {
                ++m_p;
            }
        }
        diagnose(u"Unterminated string literal."_s, stringStart, offsetOf(m_p) - stringStart);
        // The last part carries Unterminated; the diagnostic spans from the string's opening
        // quote, even when that quote is in an earlier part.
        push(TokenKind::String, partStart, flags | Token::Unterminated);
    }

    /// Checks the escape sequence at m_p (a backslash) and steps over it.
    void escape()
    {
        const char16_t *start = m_p;
        ++m_p;
        // A backslash at the very end only moves past itself, and the caller then finds the string
        // unterminated.
        if (m_p >= m_end) {
            return;
        }
        const char16_t kind = *m_p++;
        // Reads up to `max` hex digits and returns how many were read and their value. For example
        // "1F" gives {2, 31}.
        auto hexRun = [this](int max) {
            int count = 0;
            char32_t value = 0;
            while (count < max && m_p < m_end && hasClass(*m_p, HexDigit)) {
                const char16_t d = *m_p++;
                value = value * 16 + static_cast<char32_t>(d <= u'9'   ? d - u'0'
                                                           : d >= u'a' ? d - u'a' + 10
                                                                       : d - u'A' + 10);
                ++count;
            }
            return std::pair{count, value};
        };
        if (kind == u'x') {
            if (hexRun(2).first != 2) {
                diagnose(u"An escape sequence starting with '\\x' must be followed by 2 "
                         "hexadecimal digits."_s,
                         offsetOf(start), static_cast<std::int32_t>(m_p - start));
            }
        } else if (kind == u'u') {
            if (m_p < m_end && *m_p == u'{') {
                ++m_p;
                const auto [count, value] = hexRun(6);
                if (count == 0 || m_p >= m_end || *m_p != u'}') {
                    diagnose(u"An escape sequence starting with '\\u{' must be followed by 1 to "
                             "6 hexadecimal digits followed by a '}'."_s,
                             offsetOf(start), static_cast<std::int32_t>(m_p - start));
                    return;
                }
                ++m_p;
                if (value > 0x10FFFF) {
                    const auto length = static_cast<std::int32_t>(m_p - start);
                    diagnose(u"The escape sequence '"_s +
                                 QString(reinterpret_cast<const QChar *>(start), length) +
                                 u"' isn't a valid code point."_s,
                             offsetOf(start), length);
                }
            } else if (m_p < m_end && hasClass(*m_p, HexDigit)) {
                if (hexRun(4).first != 4) {
                    diagnose(u"An escape sequence starting with '\\u' must be followed by 4 "
                             "hexadecimal digits."_s,
                             offsetOf(start), static_cast<std::int32_t>(m_p - start));
                }
            } else {
                diagnose(u"An escape sequence starting with '\\u' must be followed by 4 "
                         "hexadecimal digits or from 1 to 6 digits between '{' and '}'."_s,
                         offsetOf(start), static_cast<std::int32_t>(m_p - start));
            }
        } else if (QChar::isHighSurrogate(kind) && m_p < m_end && QChar::isLowSurrogate(*m_p)) {
            ++m_p;
        }
    }

    Scan &m_out;
    // Shared table from keywordTable(); it lives for the whole program.
    const KeywordTable &m_keywords;
    // Points at the start of the whole text, not the scanned span, so every offset counts from the
    // text's first code unit.
    const char16_t *const m_begin;
    const char16_t *m_p;
    const char16_t *const m_end;
    // Stack of open `${` interpolations, innermost last.
    std::vector<Interpolation> m_interpolations;
    // Index in m_out.comments of the first comment not yet claimed by a token.
    std::int32_t m_firstComment = 0;
    bool m_newlineSinceToken = false; // since the previous token
    bool m_newlineSinceItem = false;  // since the previous token or comment
};

} // namespace

Scan scan(const QString &text)
{
    // Scans the whole text.
    return scan(text, 0, static_cast<int>(text.size()));
}

Scan scan(const QString &text, int begin, int end)
{
    Scan result;
    result.text = text;
    // Out-of-range bounds are clamped, not rejected. With a text of size 40, begin -5 becomes 0
    // and end 100 becomes 40, and an end below begin becomes begin.
    begin = std::clamp(begin, 0, static_cast<int>(text.size()));
    end = std::clamp(end, begin, static_cast<int>(text.size()));
    // The Scanner reads the code units of result.text, so result.text is assigned first and must
    // not change during the run.
    Scanner(result, begin, end).run();
    result.end = end;
    return result;
}

} // namespace pavlune::dart
