#include "dart/token.h"

#include <array>

namespace pavlune::dart {
namespace {

struct KindInfo {
    std::string_view name;
    std::string_view spelling;
    KeywordGroup group;
};

constexpr std::array kKindInfo = {
#define PAVLUNE_TOKEN_INFO(name, spelling) KindInfo{#name, spelling, KeywordGroup::None},
#define PAVLUNE_KEYWORD_INFO(name, spelling, group) KindInfo{#name, spelling, KeywordGroup::group},
    PAVLUNE_DART_TOKENS(PAVLUNE_TOKEN_INFO, PAVLUNE_KEYWORD_INFO)
#undef PAVLUNE_TOKEN_INFO
#undef PAVLUNE_KEYWORD_INFO
};

} // namespace

std::string_view tokenKindName(TokenKind kind) { return kKindInfo[static_cast<size_t>(kind)].name; }

std::string_view tokenSpelling(TokenKind kind)
{
    return kKindInfo[static_cast<size_t>(kind)].spelling;
}

KeywordGroup keywordGroup(TokenKind kind) { return kKindInfo[static_cast<size_t>(kind)].group; }

} // namespace pavlune::dart
