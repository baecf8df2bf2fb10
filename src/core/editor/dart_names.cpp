/*
 * Checks Dart names by running the project's Dart scanner on a single word and matching an ASCII
 * identifier pattern, which is applied before any reserved-word test.
 */
#include "core/editor/dart_names.h"

#include "dart/scanner.h"

#include <QRegularExpression>

namespace pavlune::core {

using namespace Qt::StringLiterals;

bool isReservedDartWord(const QString &word)
{
    const dart::Scan scan = dart::scan(word);
    // The size check accepts only a word that scans to exactly two tokens, so text splitting into
    // several tokens is false; only the first token's keyword group is tested.
    return scan.tokens.size() == 2 &&
           dart::keywordGroup(scan.tokens.front().kind) == dart::KeywordGroup::Reserved;
}

bool isDartFieldName(const QString &name)
{
    static const QRegularExpression identifier(u"^[A-Za-z_$][A-Za-z0-9_$]*$"_s);
    return identifier.match(name).hasMatch() && !isReservedDartWord(name);
}

} // namespace pavlune::core
