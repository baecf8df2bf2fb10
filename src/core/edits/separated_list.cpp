/*
 * Builds SeparatedList values from parsed Dart argument lists and collection literals. It computes
 * single SourceEdits that insert, remove or replace one item while keeping the list's layout. The
 * constructor checks the bracket and item offsets once, so the other methods can read the text
 * around items by offset. Line breaks, indentation, line endings and trivia come from the list's
 * TextLayout. commaAfter finds the separator after an item, and insert and remove use it to decide
 * whether to add, keep or delete a comma.
 */
#include "core/edits/separated_list.h"

#include "dart/ast.h"

#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;

namespace pavlune::core {

// Items start after the open bracket, none starts before the previous one ends, and none ends past
// the close bracket; touching items pass. With brackets at 3 and 20, items (4,8) and then (10,2)
// throw, since 10 is less than 12.
SeparatedList::SeparatedList(int open, int close, std::vector<SourceSpan> items, TextLayout layout)
    : m_open(open), m_close(close), m_items(std::move(items)), m_layout(std::move(layout))
{
    const auto size = m_layout.text().size();
    if (m_open < 0 || m_open >= m_close || m_close >= size) {
        throw std::out_of_range("brackets " + std::to_string(m_open) + ", " +
                                std::to_string(m_close) + " outside a text of " +
                                std::to_string(size) + " code units");
    }
    int previousEnd = m_open + 1;
    for (const auto &span : m_items) {
        if (span.length < 0 || span.offset < previousEnd || span.end() > m_close) {
            throw std::out_of_range("item " + span.toString().toStdString() +
                                    " out of order or outside the brackets");
        }
        previousEnd = span.end();
    }
}

namespace {

template <class Elements>
SeparatedList fromTokens(const dart::Token *open, const dart::Token *close, Elements elements,
                         TextLayout layout)
{
    if (!open || !close) {
        throw std::invalid_argument("a separated list needs both of its brackets");
    }
    // Each element's span runs from its node's offset to its end.
    return SeparatedList::of(
        open->offset, close->offset, elements,
        [](const dart::Node *node) { return SourceSpan::fromRange(node->offset(), node->end()); },
        std::move(layout));
}

} // namespace

SeparatedList SeparatedList::ofArguments(const dart::ArgumentList &arguments, TextLayout layout)
{
    return fromTokens(arguments.leftParenthesis(), arguments.rightParenthesis(),
                      arguments.arguments(), std::move(layout));
}

SeparatedList SeparatedList::ofElements(const dart::ListLiteral &literal, TextLayout layout)
{
    return fromTokens(literal.leftBracket(), literal.rightBracket(), literal.elements(),
                      std::move(layout));
}

SeparatedList SeparatedList::ofElements(const dart::SetOrMapLiteral &literal, TextLayout layout)
{
    return fromTokens(literal.leftBracket(), literal.rightBracket(), literal.elements(),
                      std::move(layout));
}

const SourceSpan &SeparatedList::item(int index) const
{
    if (index < 0 || index >= size()) {
        throw std::out_of_range("item " + std::to_string(index) + " of a list of " +
                                std::to_string(size()));
    }
    return m_items[static_cast<size_t>(index)];
}

bool SeparatedList::isMultiline() const
{
    // Only the gap between the opening bracket and the first item decides, so "(a,\n b)" counts as
    // one line.
    return !m_items.empty() && m_layout.hasNewlineBetween(m_open, m_items.front().offset);
}

QString SeparatedList::itemIndent() const
{
    if (m_items.empty()) {
        return m_layout.indentAt(m_open) + u"  "_s;
    }
    return m_layout.indentAt(m_items.front().offset);
}

std::optional<int> SeparatedList::commaAfter(int index) const
{
    // Trivia between the item and the comma is skipped, so a comment before the comma does not
    // hide it.
    const int pos = m_layout.skipTrivia(item(index).end());
    if (pos < m_layout.text().size() && m_layout.text()[pos] == u',') {
        return pos + 1;
    }
    return std::nullopt;
}

SourceEdit SeparatedList::insert(int index, const QString &text,
                                 const std::optional<QString> &fromIndent) const
{
    if (index < 0) {
        throw std::out_of_range("insertion index " + std::to_string(index));
    }
    const QString indent = itemIndent();
    // In an empty list the text goes right after the open bracket, with no separator and no
    // re-indenting.
    if (m_items.empty()) {
        return {m_open + 1, 0, text};
    }
    const QString reindented = fromIndent ? TextLayout::reindent(text, *fromIndent, indent) : text;
    const QString &newline = m_layout.lineEnding();
    const bool multiline = isMultiline();
    // Before an existing item, the new text and its comma go at that item's start. In a multi-line
    // list where that item begins its line, a line break and the indentation follow, so the old
    // item keeps a line of its own.
    if (index < size()) {
        const int start = item(index).offset;
        if (multiline && m_layout.startsLine(start)) {
            return {start, 0, reindented + u',' + newline + indent};
        }
        return {start, 0, reindented + u", "_s};
    }
    // An append after a trailing comma gets its own comma, which keeps the trailing-comma style:
    // one-line "(a, b,)" becomes "(a, b, c,)". Without one, the comma goes after the last item:
    // "(a, b)" becomes "(a, b, c)".
    const int last = size() - 1;
    const std::optional<int> comma = commaAfter(last);
    if (multiline) {
        if (!comma) {
            return {item(last).end(), 0, u',' + newline + indent + reindented};
        }
        return {*comma, 0, newline + indent + reindented + u','};
    }
    if (!comma) {
        return {item(last).end(), 0, u", "_s + text};
    }
    return {*comma, 0, u' ' + text + u','};
}

SourceEdit SeparatedList::remove(int index) const
{
    const SourceSpan &target = item(index);
    if (size() == 1) {
        // A sole item takes everything between the brackets with it, comments and any trailing
        // comma included.
        return {m_open + 1, m_close - m_open - 1, QString()};
    }
    const QString &text = m_layout.text();
    if (index < size() - 1) {
        const int next = item(index + 1).offset;
        if (isMultiline() && m_layout.startsLine(target.offset)) {
            // The item's whole lines go, with a line comment behind its comma.
            const int start = m_layout.lineStart(target.offset);
            if (const auto comma = commaAfter(index)) {
                const int lineEnd = m_layout.lineEnd(*comma);
                const QStringView rest = QStringView(text).sliced(*comma, lineEnd - *comma);
                qsizetype lead = 0;
                while (lead < rest.size() && TextLayout::isTrimSpace(rest[lead])) {
                    ++lead;
                }
                // Whole lines go only when the comma is followed by nothing but spaces or a line
                // comment, and the next item starts on a later line. The deletion ends after the
                // "\r\n" or "\n" that closes the line.
                if ((lead == rest.size() || rest.sliced(lead).startsWith(u"//")) &&
                    next >= lineEnd) {
                    int end = lineEnd;
                    if (end < text.size() && text[end] == u'\r') {
                        ++end;
                    }
                    if (end < text.size() && text[end] == u'\n') {
                        ++end;
                    }
                    if (end <= next) {
                        return {start, end - start, QString()};
                    }
                }
            }
        }
        // Otherwise the deletion runs from the item to the next item's start, taking the comma and
        // the spacing after it.
        return {target.offset, next - target.offset, QString()};
    }
    // For the last item, the deletion starts after the previous item's comma. If the item has its
    // own comma too, that goes as well, so "(a, b,)" leaves "(a,)".
    const int previous = index - 1;
    const std::optional<int> previousComma = commaAfter(previous);
    const std::optional<int> ownComma = commaAfter(index);
    const int from = previousComma ? *previousComma : item(previous).end();
    const int to = previousComma && ownComma ? *ownComma : target.end();
    return {from, to - from, QString()};
}

SourceEdit SeparatedList::replace(int index, const QString &text) const
{
    const SourceSpan &target = item(index);
    return {target.offset, target.length, text};
}

} // namespace pavlune::core
