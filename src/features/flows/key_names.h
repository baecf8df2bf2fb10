#pragma once

// The keys a page shortcut can be recorded with, by the name of the Flutter logical key that
// the shortcut writer puts into the user's code.

#include "core/actions/shortcuts.h"

#include <QString>

#include <optional>

class QKeyEvent;

namespace pavlune::flows {

/// The logical key name of a Qt key ("keyK", "digit1", "f5", "enter", "arrowUp"); none for a
/// key outside the table: a modifier alone, F13 and beyond, a key of the numeric keypad.
std::optional<QString> logicalKeyName(int key, Qt::KeyboardModifiers modifiers);

/// Every Qt key of the table with its name, in table order (letters, digits, function keys,
/// the named keys, the arrows).
const std::vector<std::pair<int, QString>> &recordableKeys();

/// The digit key under a key pressed with Shift (Shift+1 arrives as "!"): by the key's own code
/// where the platform gives it, else by the US layout's symbols; other keys stay as they are.
int shiftedDigitKey(int key, quint32 scanCode, quint32 virtualKey);

/// The combination a key press records: its key's name and the modifiers held; none when the
/// key is not in the table.
std::optional<core::KeyCombo> recordedCombo(const QKeyEvent &event);

} // namespace pavlune::flows
