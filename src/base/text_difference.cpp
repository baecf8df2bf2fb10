/*
 * Measures the common start and common end of two texts. Each scan skips 2048-character blocks
 * with memcmp where the texts agree, then finishes one character at a time.
 */
#include "base/text_difference.h"

#include <algorithm>
#include <cstring>

namespace pavlune {

TextDifference textDifference(QStringView before, QStringView after)
{
    const qsizetype limit = std::min(before.size(), after.size());
    constexpr qsizetype block = 2048;
    qsizetype head = 0;
    while (head + block <= limit &&
           std::memcmp(before.data() + head, after.data() + head, block * sizeof(QChar)) == 0) {
        head += block;
    }
    while (head < limit && before[head] == after[head]) {
        ++head;
    }
    // The tail search is bounded by what the head left, so the two never overlap: before "aa" and
    // after "aaa" give head 2, tail 0.
    const qsizetype tailLimit = limit - head;
    qsizetype tail = 0;
    while (tail + block <= tailLimit &&
           std::memcmp(before.data() + before.size() - tail - block,
                       after.data() + after.size() - tail - block, block * sizeof(QChar)) == 0) {
        tail += block;
    }
    while (tail < tailLimit && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    return {head, tail};
}

} // namespace pavlune
