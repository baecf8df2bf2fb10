#pragma once

#include <QStringView>

namespace pavlune {

/// Where two texts differ: the lengths of their common start and common end. The end never
/// reaches into the start, so `head + tail` is at most the shorter text's length.
struct TextDifference
{
    qsizetype head = 0;
    qsizetype tail = 0;
};

/// The difference of `before` and `after`, compared a block at a time where they agree.
TextDifference textDifference(QStringView before, QStringView after);

/// Whether two texts are equal; a text compared with a copy of itself (the same characters in
/// memory) is told at once, without reading the characters.
inline bool sameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && (a.data() == b.data() || a == b);
}

} // namespace pavlune
