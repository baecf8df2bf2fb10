#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string_view>

namespace pavlune::dart {

// Every token kind of the scanner, with its fixed spelling where it has one.
//
// Keywords come in three groups, as in the Dart grammar:
//   RESERVED  can never be an identifier (`class`, `if`, `this`, ...);
//   BUILTIN   built-in identifiers, usable as identifiers except as type names (`abstract`,
//             `import`, `dynamic`, ...);
//   PSEUDO    contextual words that are ordinary identifiers elsewhere (`async`, `on`, `show`,
//             `sealed`, `base`, `when`, ...).
// The scanner always gives a word its keyword kind; the parser decides from context whether a
// built-in or pseudo keyword stands for an identifier (see `isIdentifierLike`).
//
// Strings: a string literal is one `String` token when it has no interpolation. With
// interpolation it is split the way the analyzer splits it: `'a${b}c'` is
//   String `'a`, InterpolationExpression `${`, Identifier `b`, CloseCurly `}`, String `c'`
// and `'a$b c'` is
//   String `'a`, InterpolationIdentifier `$`, Identifier `b`, String ` c'`.
// The first part holds the opening quote(s) and any `r`, the last part the closing quote(s).
//
// `>>`, `>>>`, `>=`, `>>=` and `>>>=` are scanned whole; the parser splits them where a `>`
// closes type arguments.
#define PAVLUNE_DART_TOKENS(TOKEN, KEYWORD)                                                        \
    TOKEN(Eof, "")                                                                                 \
    TOKEN(Identifier, "")                                                                          \
    TOKEN(Integer, "")                                                                             \
    TOKEN(HexInteger, "")                                                                          \
    TOKEN(Double, "")                                                                              \
    TOKEN(String, "")                                                                              \
    TOKEN(InterpolationExpression, "${")                                                           \
    TOKEN(InterpolationIdentifier, "$")                                                            \
    TOKEN(ScriptTag, "")                                                                           \
    TOKEN(Unknown, "")                                                                             \
    /* separators */                                                                               \
    TOKEN(OpenParen, "(")                                                                          \
    TOKEN(CloseParen, ")")                                                                         \
    TOKEN(OpenSquare, "[")                                                                         \
    TOKEN(CloseSquare, "]")                                                                        \
    TOKEN(OpenCurly, "{")                                                                          \
    TOKEN(CloseCurly, "}")                                                                         \
    TOKEN(Semicolon, ";")                                                                          \
    TOKEN(Comma, ",")                                                                              \
    TOKEN(Colon, ":")                                                                              \
    TOKEN(Hash, "#")                                                                               \
    TOKEN(At, "@")                                                                                 \
    TOKEN(Backslash, "\\")                                                                         \
    /* operators */                                                                                \
    TOKEN(Period, ".")                                                                             \
    TOKEN(PeriodPeriod, "..")                                                                      \
    TOKEN(PeriodPeriodPeriod, "...")                                                               \
    TOKEN(PeriodPeriodPeriodQuestion, "...?")                                                      \
    TOKEN(Question, "?")                                                                           \
    TOKEN(QuestionPeriod, "?.")                                                                    \
    TOKEN(QuestionPeriodPeriod, "?..")                                                             \
    TOKEN(QuestionQuestion, "??")                                                                  \
    TOKEN(QuestionQuestionEq, "?\?=")                                                              \
    TOKEN(Eq, "=")                                                                                 \
    TOKEN(EqEq, "==")                                                                              \
    TOKEN(FunctionArrow, "=>")                                                                     \
    TOKEN(Bang, "!")                                                                               \
    TOKEN(BangEq, "!=")                                                                            \
    TOKEN(Lt, "<")                                                                                 \
    TOKEN(LtEq, "<=")                                                                              \
    TOKEN(LtLt, "<<")                                                                              \
    TOKEN(LtLtEq, "<<=")                                                                           \
    TOKEN(Gt, ">")                                                                                 \
    TOKEN(GtEq, ">=")                                                                              \
    TOKEN(GtGt, ">>")                                                                              \
    TOKEN(GtGtEq, ">>=")                                                                           \
    TOKEN(GtGtGt, ">>>")                                                                           \
    TOKEN(GtGtGtEq, ">>>=")                                                                        \
    TOKEN(Plus, "+")                                                                               \
    TOKEN(PlusEq, "+=")                                                                            \
    TOKEN(PlusPlus, "++")                                                                          \
    TOKEN(Minus, "-")                                                                              \
    TOKEN(MinusEq, "-=")                                                                           \
    TOKEN(MinusMinus, "--")                                                                        \
    TOKEN(Star, "*")                                                                               \
    TOKEN(StarEq, "*=")                                                                            \
    TOKEN(Slash, "/")                                                                              \
    TOKEN(SlashEq, "/=")                                                                           \
    TOKEN(Percent, "%")                                                                            \
    TOKEN(PercentEq, "%=")                                                                         \
    TOKEN(TildeSlash, "~/")                                                                        \
    TOKEN(TildeSlashEq, "~/=")                                                                     \
    TOKEN(Tilde, "~")                                                                              \
    TOKEN(Amp, "&")                                                                                \
    TOKEN(AmpEq, "&=")                                                                             \
    TOKEN(AmpAmp, "&&")                                                                            \
    TOKEN(AmpAmpEq, "&&=")                                                                         \
    TOKEN(Bar, "|")                                                                                \
    TOKEN(BarEq, "|=")                                                                             \
    TOKEN(BarBar, "||")                                                                            \
    TOKEN(BarBarEq, "||=")                                                                         \
    TOKEN(Caret, "^")                                                                              \
    TOKEN(CaretEq, "^=")                                                                           \
    TOKEN(Index, "[]")                                                                             \
    TOKEN(IndexEq, "[]=")                                                                          \
    /* reserved words */                                                                           \
    KEYWORD(KwAssert, "assert", Reserved)                                                          \
    KEYWORD(KwBreak, "break", Reserved)                                                            \
    KEYWORD(KwCase, "case", Reserved)                                                              \
    KEYWORD(KwCatch, "catch", Reserved)                                                            \
    KEYWORD(KwClass, "class", Reserved)                                                            \
    KEYWORD(KwConst, "const", Reserved)                                                            \
    KEYWORD(KwContinue, "continue", Reserved)                                                      \
    KEYWORD(KwDefault, "default", Reserved)                                                        \
    KEYWORD(KwDo, "do", Reserved)                                                                  \
    KEYWORD(KwElse, "else", Reserved)                                                              \
    KEYWORD(KwEnum, "enum", Reserved)                                                              \
    KEYWORD(KwExtends, "extends", Reserved)                                                        \
    KEYWORD(KwFalse, "false", Reserved)                                                            \
    KEYWORD(KwFinal, "final", Reserved)                                                            \
    KEYWORD(KwFinally, "finally", Reserved)                                                        \
    KEYWORD(KwFor, "for", Reserved)                                                                \
    KEYWORD(KwIf, "if", Reserved)                                                                  \
    KEYWORD(KwIn, "in", Reserved)                                                                  \
    KEYWORD(KwIs, "is", Reserved)                                                                  \
    KEYWORD(KwNew, "new", Reserved)                                                                \
    KEYWORD(KwNull, "null", Reserved)                                                              \
    KEYWORD(KwRethrow, "rethrow", Reserved)                                                        \
    KEYWORD(KwReturn, "return", Reserved)                                                          \
    KEYWORD(KwSuper, "super", Reserved)                                                            \
    KEYWORD(KwSwitch, "switch", Reserved)                                                          \
    KEYWORD(KwThis, "this", Reserved)                                                              \
    KEYWORD(KwThrow, "throw", Reserved)                                                            \
    KEYWORD(KwTrue, "true", Reserved)                                                              \
    KEYWORD(KwTry, "try", Reserved)                                                                \
    KEYWORD(KwVar, "var", Reserved)                                                                \
    KEYWORD(KwVoid, "void", Reserved)                                                              \
    KEYWORD(KwWhile, "while", Reserved)                                                            \
    KEYWORD(KwWith, "with", Reserved)                                                              \
    /* built-in identifiers */                                                                     \
    KEYWORD(KwAbstract, "abstract", BuiltIn)                                                       \
    KEYWORD(KwAs, "as", BuiltIn)                                                                   \
    KEYWORD(KwCovariant, "covariant", BuiltIn)                                                     \
    KEYWORD(KwDeferred, "deferred", BuiltIn)                                                       \
    KEYWORD(KwDynamic, "dynamic", BuiltIn)                                                         \
    KEYWORD(KwExport, "export", BuiltIn)                                                           \
    KEYWORD(KwExtension, "extension", BuiltIn)                                                     \
    KEYWORD(KwExternal, "external", BuiltIn)                                                       \
    KEYWORD(KwFactory, "factory", BuiltIn)                                                         \
    KEYWORD(KwFunction, "Function", BuiltIn)                                                       \
    KEYWORD(KwGet, "get", BuiltIn)                                                                 \
    KEYWORD(KwImplements, "implements", BuiltIn)                                                   \
    KEYWORD(KwImport, "import", BuiltIn)                                                           \
    KEYWORD(KwInterface, "interface", BuiltIn)                                                     \
    KEYWORD(KwLate, "late", BuiltIn)                                                               \
    KEYWORD(KwLibrary, "library", BuiltIn)                                                         \
    KEYWORD(KwMixin, "mixin", BuiltIn)                                                             \
    KEYWORD(KwOperator, "operator", BuiltIn)                                                       \
    KEYWORD(KwPart, "part", BuiltIn)                                                               \
    KEYWORD(KwRequired, "required", BuiltIn)                                                       \
    KEYWORD(KwSet, "set", BuiltIn)                                                                 \
    KEYWORD(KwStatic, "static", BuiltIn)                                                           \
    KEYWORD(KwTypedef, "typedef", BuiltIn)                                                         \
    /* pseudo keywords */                                                                          \
    KEYWORD(KwAsync, "async", Pseudo)                                                              \
    KEYWORD(KwAwait, "await", Pseudo)                                                              \
    KEYWORD(KwBase, "base", Pseudo)                                                                \
    KEYWORD(KwHide, "hide", Pseudo)                                                                \
    KEYWORD(KwOf, "of", Pseudo)                                                                    \
    KEYWORD(KwOn, "on", Pseudo)                                                                    \
    KEYWORD(KwSealed, "sealed", Pseudo)                                                            \
    KEYWORD(KwShow, "show", Pseudo)                                                                \
    KEYWORD(KwSync, "sync", Pseudo)                                                                \
    KEYWORD(KwType, "type", Pseudo)                                                                \
    KEYWORD(KwWhen, "when", Pseudo)                                                                \
    KEYWORD(KwYield, "yield", Pseudo)

enum class TokenKind : std::uint8_t {
#define PAVLUNE_TOKEN_ENUM(name, spelling) name,
#define PAVLUNE_KEYWORD_ENUM(name, spelling, group) name,
    PAVLUNE_DART_TOKENS(PAVLUNE_TOKEN_ENUM, PAVLUNE_KEYWORD_ENUM)
#undef PAVLUNE_TOKEN_ENUM
#undef PAVLUNE_KEYWORD_ENUM
};

enum class KeywordGroup : std::uint8_t { None, Reserved, BuiltIn, Pseudo };

/// The enumerator's name, for dumps and tests ("Identifier", "KwClass", "GtGtGt").
std::string_view tokenKindName(TokenKind kind);
/// The fixed spelling of an operator, separator or keyword; empty for the other kinds.
std::string_view tokenSpelling(TokenKind kind);
KeywordGroup keywordGroup(TokenKind kind);
inline bool isKeyword(TokenKind kind)
{
    return keywordGroup(kind) != KeywordGroup::None;
}
/// An identifier, or a built-in or pseudo keyword (which may stand for an identifier).
inline bool isIdentifierLike(TokenKind kind)
{
    return kind == TokenKind::Identifier || keywordGroup(kind) == KeywordGroup::BuiltIn ||
           keywordGroup(kind) == KeywordGroup::Pseudo;
}

/// Binding strength of expressions, loosest first, as the analyzer ranks them. The parser
/// climbs binary operators by it, the source printer parenthesises an operand that binds
/// more loosely than its operator, and the formatter keeps a run of one strength together.
enum class Precedence : std::uint8_t {
    None = 0,
    Assignment,
    Cascade,
    Conditional,
    IfNull,
    LogicalOr,
    LogicalAnd,
    Equality,
    Relational,
    BitwiseOr,
    BitwiseXor,
    BitwiseAnd,
    Shift,
    Additive,
    Multiplicative,
    Prefix,
    Postfix,
    Primary,
};

/// The strength of a binary operator, `as` and `is` included (both rank as relational);
/// `Precedence::None` for every other kind.
Precedence binaryPrecedence(TokenKind kind);

enum class CommentKind : std::uint8_t {
    Line,     // `// ...`
    DocLine,  // `/// ...`
    Block,    // `/* ... */`, nested ones included
    DocBlock, // `/** ... */`
};

/// One comment, kept as trivia of the token that follows it.
struct Comment
{
    enum Flag : std::uint8_t {
        /// A line break stands between the previous token or comment and this comment (for the
        /// first thing in the text: between the start of the text and this comment).
        NewlineBefore = 1 << 0,
        /// A block comment that runs into the end of the text.
        Unterminated = 1 << 1,
    };

    std::int32_t offset = 0;
    std::int32_t length = 0;
    CommentKind kind = CommentKind::Line;
    std::uint8_t flags = 0;

    std::int32_t end() const { return offset + length; }
    bool has(Flag f) const { return (flags & f) != 0; }
};

/// A flat token: where it stands in the text and what it is. The lexeme is a view of the
/// scanned text (`Scan::lexeme`), never a copy. Offsets and lengths count UTF-16 code units.
struct Token
{
    enum Flag : std::uint8_t {
        /// A line break stands somewhere between the end of the previous token and this token,
        /// comments included (for the first token: between the start of the text and it).
        /// Whether the break is after the last comment shows in the text between them.
        NewlineBefore = 1 << 0,
        /// The literal is not closed (string or block comment ran into the end of the text).
        Unterminated = 1 << 1,
        /// String literal part of a raw string (`r'...'`).
        Raw = 1 << 2,
        /// String literal part of a triple-quoted string.
        Triple = 1 << 3,
    };

    std::int32_t offset = 0;
    std::int32_t length = 0;
    /// The comments before this token: `Scan::comments[firstComment, firstComment + commentCount)`.
    /// The count stops at 65535; further comments before the same token stay in
    /// `Scan::comments` without being counted.
    std::int32_t firstComment = 0;
    std::uint16_t commentCount = 0;
    TokenKind kind = TokenKind::Eof;
    std::uint8_t flags = 0;

    std::int32_t end() const { return offset + length; }
    bool is(TokenKind k) const { return kind == k; }
    bool isNot(TokenKind k) const { return kind != k; }
    template <typename... Kinds> bool isOneOf(Kinds... ks) const { return ((kind == ks) || ...); }
    bool has(Flag f) const { return (flags & f) != 0; }
};

} // namespace pavlune::dart
