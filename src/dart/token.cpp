/*
 * Builds one constant table from the token list macro that also defines `TokenKind`, so row N
 * describes the enumerator whose value is N. The name, spelling and keyword-group lookups index
 * that table directly, while binary precedence comes from a switch instead. Plain tokens are
 * expanded with group `None`, which is what makes `isKeyword` false for them.
 */
#include "dart/token.h"

#include <array>

namespace pavlune::dart {
namespace {

struct KindInfo
{
    std::string_view name;
    std::string_view spelling;
    KeywordGroup group;
};

// Both this table and the enum expand `PAVLUNE_DART_TOKENS` in the same order. Changing the order
// of either expansion alone would shift every lookup by a row. `#name` turns `KwClass` into the
// string "KwClass".
constexpr std::array kKindInfo = {
#define PAVLUNE_TOKEN_INFO(name, spelling) KindInfo{#name, spelling, KeywordGroup::None},
#define PAVLUNE_KEYWORD_INFO(name, spelling, group) KindInfo{#name, spelling, KeywordGroup::group},
    PAVLUNE_DART_TOKENS(PAVLUNE_TOKEN_INFO, PAVLUNE_KEYWORD_INFO)
#undef PAVLUNE_TOKEN_INFO
#undef PAVLUNE_KEYWORD_INFO
};

} // namespace

std::string_view tokenKindName(TokenKind kind)
{
    // There is no bounds check, so `kind` must be one of the enumerators.
    return kKindInfo[static_cast<size_t>(kind)].name;
}

std::string_view tokenSpelling(TokenKind kind)
{
    return kKindInfo[static_cast<size_t>(kind)].spelling;
}

KeywordGroup keywordGroup(TokenKind kind)
{
    return kKindInfo[static_cast<size_t>(kind)].group;
}

Precedence binaryPrecedence(TokenKind kind)
{
    switch (kind) {
    case TokenKind::QuestionQuestion:
        return Precedence::IfNull;
    case TokenKind::BarBar:
        return Precedence::LogicalOr;
    case TokenKind::AmpAmp:
        return Precedence::LogicalAnd;
    case TokenKind::EqEq:
    case TokenKind::BangEq:
        return Precedence::Equality;
    case TokenKind::Lt:
    case TokenKind::Gt:
    case TokenKind::LtEq:
    case TokenKind::GtEq:
    // `as` and `is` rank with the comparisons. Every kind not listed, assignments and `?`
    // included, gives `None`.
    case TokenKind::KwAs:
    case TokenKind::KwIs:
        return Precedence::Relational;
    case TokenKind::Bar:
        return Precedence::BitwiseOr;
    case TokenKind::Caret:
        return Precedence::BitwiseXor;
    case TokenKind::Amp:
        return Precedence::BitwiseAnd;
    case TokenKind::LtLt:
    case TokenKind::GtGt:
    case TokenKind::GtGtGt:
        return Precedence::Shift;
    case TokenKind::Plus:
    case TokenKind::Minus:
        return Precedence::Additive;
    case TokenKind::Star:
    case TokenKind::Slash:
    case TokenKind::Percent:
    case TokenKind::TildeSlash:
        return Precedence::Multiplicative;
    default:
        return Precedence::None;
    }
}

} // namespace pavlune::dart
