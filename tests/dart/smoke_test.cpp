/*
 * Spot-checks the token table: the keyword group of a reserved, a built-in and a pseudo keyword
 * and of an operator, which keywords may stand as identifiers, and one spelling and one kind name.
 */
#include "dart/token.h"

#include <gtest/gtest.h>

using namespace pavlune::dart;

TEST(TokenTable, KeywordGroups)
{
    EXPECT_EQ(keywordGroup(TokenKind::KwClass), KeywordGroup::Reserved);
    EXPECT_EQ(keywordGroup(TokenKind::KwAbstract), KeywordGroup::BuiltIn);
    EXPECT_EQ(keywordGroup(TokenKind::KwWhen), KeywordGroup::Pseudo);
    EXPECT_EQ(keywordGroup(TokenKind::GtGtGt), KeywordGroup::None);
    EXPECT_TRUE(isIdentifierLike(TokenKind::KwAsync));
    EXPECT_FALSE(isIdentifierLike(TokenKind::KwIf));
    EXPECT_EQ(tokenSpelling(TokenKind::QuestionPeriodPeriod), "?..");
    EXPECT_EQ(tokenKindName(TokenKind::GtGtGtEq), "GtGtGtEq");
}
