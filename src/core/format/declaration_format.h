#pragma once

#include "core/format/code_formatter.h"
#include "core/model/source_span.h"

#include <QString>

#include <optional>
#include <vector>

namespace pavlune::core {

/// The top-level declarations of `text` that hold every difference between `text` and
/// `before`: from the first one's start to the last one's end, in `text`'s positions. None when
/// the texts differ outside declarations (or do not differ). `declarations` are those of `text`
/// (`ParsedFile::declarations`).
std::optional<SourceSpan> changedDeclarations(const QString &before, const QString &text,
                                              const std::vector<SourceSpan> &declarations);

/// `text` with the top-level declarations that fill `region` formatted on their own: the whole
/// text's format when the rest of `text` is formatted already, for a fraction of its cost. None
/// when that cannot be told from the region alone (a separator beside it other than one blank
/// line, "\r\n" line ends) or the region does not format.
std::optional<QString> formatDeclarations(const CodeFormatter &formatter, const QString &text,
                                          SourceSpan region);

} // namespace pavlune::core
