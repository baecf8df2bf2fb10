#pragma once

#include "core/edits/edit_context.h"

#include <QString>

#include <optional>

namespace pavlune::core {

/// The structural edits of the visual editor on one page, and the property edit of the
/// inspector. Every operation finds its nodes in the context's parse, computes text
/// replacements from their spans, hands them to `EditContext::finish` and returns the new text
/// with the id of the node to select. Nothing is rebuilt from the tree: text outside the
/// replaced spans, comments included, stays as written (apart from the `const` keywords the
/// repair adjusts and the formatting of a formatter-clean file). A refusal is an
/// `EditException` with a Portuguese message, and then nothing is computed or applied. The
/// results are not parsed here; the caller rejects a result that does not parse.
class WidgetOps
{
public:
    WidgetOps() = delete;

    /// Inserts `code` into slot `slot` of node `parentId`, at `index` of a list slot (clamped;
    /// absent appends). Selects the new node: parent "/" slot, and "." position for a list.
    static EditResult insert(const EditContext &ctx, const QString &parentId, const QString &slot,
                             const QString &code, std::optional<int> index = std::nullopt);

    /// Removes node `id` (its list item, its argument, or, where the argument must stay, puts
    /// `const SizedBox()` in its place). Selects the parent.
    static EditResult remove(const EditContext &ctx, const QString &id);

    /// Moves node `id` into slot `slot` of `targetParentId` at `index` (absent appends).
    /// Selects the moved node at its new place; a move onto its own place changes nothing.
    static EditResult move(const EditContext &ctx, const QString &id, const QString &targetParentId,
                           const QString &slot, std::optional<int> index = std::nullopt);

    /// Inserts a copy of list item `id` right after it and selects the copy.
    static EditResult duplicate(const EditContext &ctx, const QString &id);

    /// Wraps node `id` in a call of `wrapper`; `args` is the wrapper's argument text (such as
    /// "onTap: () {}"), absent or empty for the wrapper's default arguments. Selects `id`, which
    /// now names the wrapper.
    static EditResult wrap(const EditContext &ctx, const QString &id, const QString &wrapper,
                           const std::optional<QString> &args = std::nullopt);

    /// Puts the children of node `id` in its place (several only inside a list). Selects `id`,
    /// which now names the first former child. A lone child that is an `if`, `for` or spread
    /// element is refused unless `id` itself stands in a list, where such an element may stand.
    static EditResult unwrap(const EditContext &ctx, const QString &id);

    /// Replaces the whole code of node `id` by `code`, which must be one Dart expression.
    static EditResult replaceSource(const EditContext &ctx, const QString &id, const QString &code);

    /// Sets property `key` of node `id` to the source `value`, or removes it when `value` is
    /// absent. `key` is an argument name, "#" and a position, or a dotted name for an argument
    /// of a nested call (style.backgroundColor); a Container's decoration properties go into
    /// its BoxDecoration. Clearing a property the node does not have returns the text
    /// unchanged. Selects `id`.
    static EditResult setProp(const EditContext &ctx, const QString &id, const QString &key,
                              const std::optional<QString> &value);
};

/// `source` with an import directive of `uri` added, written with single quotes, unless a real
/// import of it is already there (one inside a comment or a string does not count). A package
/// or platform uri goes after the leading run of package and platform imports, any other after
/// the last import; a file without imports gets it at the top (after a library directive),
/// followed by an empty line. Inserted lines take the file's line ending.
QString ensureImport(const QString &source, const QString &uri);

} // namespace pavlune::core
