/*
 * Sums the lengths of an entry's whole before-texts and after-texts over every file it names,
 * giving its size in characters.
 */
#include "core/editor/history_entry.h"

namespace pavlune::core {

namespace {

qint64 textLength(const FileTexts &texts)
{
    qint64 total = 0;
    for (const auto &[path, text] : texts) {
        total += text.size();
    }
    return total;
}

} // namespace

qint64 HistoryEntry::size() const
{
    return textLength(before) + textLength(after);
}

} // namespace pavlune::core
