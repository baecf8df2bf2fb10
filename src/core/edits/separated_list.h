#pragma once

#include "core/edits/source_edit.h"
#include "core/edits/text_layout.h"
#include "core/model/source_span.h"

#include <QString>

#include <optional>
#include <ranges>
#include <vector>

namespace pavlune::dart {
class ArgumentList;
class ListLiteral;
class SetOrMapLiteral;
} // namespace pavlune::dart

namespace pavlune::core {

/// A bracketed, comma-separated list (an argument list, a list or map literal) inside a text,
/// edited so that its one-line or multi-line layout, its trailing comma and its comments
/// survive. Whitespace and comments may stand between an item and its comma; a trailing comma
/// after the last item is allowed. The operations only compute edits; the caller applies them
/// together with `applyEdits`, and edits computed on one list must not overlap.
class SeparatedList
{
public:
    /// `open` and `close` are the offsets of the brackets, `items` the spans of the items in
    /// text order (for an argument list, each whole argument with its name). The brackets and
    /// items must lie within the text, items in order between the brackets, or the constructor
    /// throws std::out_of_range: such a list is the caller's mistake.
    SeparatedList(int open, int close, std::vector<SourceSpan> items, TextLayout layout);

    /// A list over parser nodes: `spanOf` gives each element's span.
    template <std::ranges::input_range Elements, class SpanOf>
    static SeparatedList of(int open, int close, Elements &&elements, SpanOf spanOf,
                            TextLayout layout)
    {
        std::vector<SourceSpan> items;
        for (auto &&element : elements) {
            items.push_back(spanOf(element));
        }
        return SeparatedList(open, close, std::move(items), std::move(layout));
    }

    /// The arguments of a call, each a whole argument (a named one with its name), over the text
    /// that `arguments` was parsed from.
    static SeparatedList ofArguments(const dart::ArgumentList &arguments, TextLayout layout);
    /// The elements of a list literal, between "[" and "]".
    static SeparatedList ofElements(const dart::ListLiteral &literal, TextLayout layout);
    /// The elements (entries) of a set or map literal, between "{" and "}".
    static SeparatedList ofElements(const dart::SetOrMapLiteral &literal, TextLayout layout);

    int open() const { return m_open; }
    int close() const { return m_close; }
    const std::vector<SourceSpan> &items() const { return m_items; }
    int size() const { return static_cast<int>(m_items.size()); }
    const TextLayout &layout() const { return m_layout; }

    /// True when the list has items and a line break stands between "(" and the first item.
    bool isMultiline() const;
    /// The indentation a new item's line gets: that of the first item's line, or for an empty
    /// list that of the opening bracket's line plus two spaces.
    QString itemIndent() const;

    /// The offset just after the comma that follows item `index`, when one follows it.
    std::optional<int> commaAfter(int index) const;

    /// An insertion that makes `text` item `index`; an index at or past the end appends.
    /// `fromIndent` is the indentation `text` was written at, when it is to be re-indented to
    /// the list's item indentation.
    SourceEdit insert(int index, const QString &text,
                      const std::optional<QString> &fromIndent = std::nullopt) const;

    /// A deletion of item `index` with its separator (and, in a multi-line list, its lines).
    SourceEdit remove(int index) const;

    /// A replacement of exactly item `index`'s span by `text`.
    SourceEdit replace(int index, const QString &text) const;

private:
    const SourceSpan &item(int index) const;

    int m_open;
    int m_close;
    std::vector<SourceSpan> m_items;
    TextLayout m_layout;
};

} // namespace pavlune::core
