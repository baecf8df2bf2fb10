/*
 * Finds the top-level declarations that hold an edit and reformats only those, splicing the
 * formatter's output back between the untouched text. A region is formatted alone only when
 * exactly one blank line separates it from its neighbours, so that its own format can stand in for
 * formatting the whole text.
 */
#include "core/format/declaration_format.h"

#include "base/text_difference.h"

#include <QStringView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::core {
namespace {

bool isBlankLineBefore(QStringView text, qsizetype at)
{
    // "...x\n\n" right before `at`, `x` no whitespace: the separator every rule between two
    // declarations keeps as it is.
    return at >= 3 && text[at - 1] == u'\n' && text[at - 2] == u'\n' && !text[at - 3].isSpace();
}

} // namespace

std::optional<SourceSpan> changedDeclarations(const QString &before, const QString &text,
                                              const std::vector<SourceSpan> &declarations)
{
    // head and tail bound the changed stretch of `text`, which runs from head to text.size() -
    // tail. Equal sizes with head reaching the end mean the texts are the same.
    const auto [head, tail] = textDifference(before, text);
    if (before.size() == text.size() && head == text.size()) {
        return std::nullopt;
    }
    const auto changeBegin = static_cast<int>(head);
    const auto changeEnd = static_cast<int>(text.size() - tail);
    // Assumes the declarations are in text order. Example: with spans [0,10) and [12,30) and a
    // change over 15..20, the first span ending after 15 starts at 12 and the last one ends at 30,
    // which is at least 20, giving [12,30). A change at 11 finds a first span starting at 12 and
    // gives none.
    const auto first = std::find_if(declarations.begin(), declarations.end(),
                                    [&](SourceSpan d) { return d.end() > changeBegin; });
    if (first == declarations.end() || first->offset > changeBegin) {
        return std::nullopt;
    }
    const auto last =
        std::find_if(first, declarations.end(), [&](SourceSpan d) { return d.end() >= changeEnd; });
    if (last == declarations.end()) {
        return std::nullopt;
    }
    return SourceSpan::fromRange(first->offset, last->end());
}

std::optional<QString> formatDeclarations(const CodeFormatter &formatter, const QString &text,
                                          SourceSpan region)
{
    // A "// @dart=X.Y" comment at the top picks the file's style, which a part alone lacks.
    if (!region.fitsIn(text.size()) || region.length == 0 || text.contains(u'\r') ||
        QStringView(text).left(region.offset).contains(u"@dart"_s)) {
        return std::nullopt;
    }
    const QStringView after = QStringView(text).mid(region.end());
    const bool endsFile = after == u"\n"_s;
    const bool blankLineAfter =
        after.size() >= 3 && after[0] == u'\n' && after[1] == u'\n' && !after[2].isSpace();
    // A region at offset 0 never passes, as no blank line can precede it.
    if (!isBlankLineBefore(text, region.offset) || !(endsFile || blankLineAfter)) {
        return std::nullopt;
    }
    std::optional<QString> formatted = formatter.tryFormat(text.mid(region.offset, region.length));
    if (!formatted || !formatted->endsWith(u'\n') || formatted->startsWith(u'\n')) {
        return std::nullopt;
    }
    // Drops the final newline because the region ends just before the "\n" that `after` begins
    // with.
    formatted->chop(1);
    if (QStringView(*formatted) == QStringView(text).mid(region.offset, region.length)) {
        return text; // formatted already: the text is shared, not copied
    }
    QString result;
    result.reserve(text.size() - region.length + formatted->size());
    result.append(QStringView(text).left(region.offset));
    result.append(*formatted);
    result.append(after);
    return result;
}

} // namespace pavlune::core
