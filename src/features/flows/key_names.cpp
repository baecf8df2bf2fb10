/*
 * Maps Qt key codes to the Flutter logical key names a recorded shortcut is written with.
 * recordableKeys builds the name table once; logicalKeyName searches it after turning away keypad
 * keys and folding Backtab into Tab. recordedCombo ties the pieces together: when Shift is held it
 * first undoes Shift's effect on the digit row with shiftedDigitKey, then looks the key up and
 * packs the Ctrl, Shift, Alt and Meta flags into a KeyCombo. A key missing from the table yields
 * no combination.
 */
#include "features/flows/key_names.h"

#include <QKeyEvent>

namespace pavlune::flows {

using namespace Qt::StringLiterals;

const std::vector<std::pair<int, QString>> &recordableKeys()
{
    // A function-local static, so the table is built once on the first call; it holds 26 letters,
    // 10 digits, 12 function keys and 15 named keys, 63 entries in all.
    static const std::vector<std::pair<int, QString>> keys = [] {
        std::vector<std::pair<int, QString>> table;
        for (int c = 0; c < 26; ++c) {
            // Qt's letter codes are consecutive, so c = 10 gives Key_K with the name "keyK".
            table.emplace_back(Qt::Key_A + c, u"key"_s + QChar(u'A' + c));
        }
        for (int d = 0; d <= 9; ++d) {
            table.emplace_back(Qt::Key_0 + d, u"digit"_s + QString::number(d));
        }
        for (int f = 1; f <= 12; ++f) {
            // Key_F1 to Key_F12 are consecutive: f = 5 gives Key_F5 named "f5".
            table.emplace_back(Qt::Key_F1 + f - 1, u"f"_s + QString::number(f));
        }
        const std::pair<int, QString> named[] = {
            {Qt::Key_Return, u"enter"_s},
            {Qt::Key_Escape, u"escape"_s},
            {Qt::Key_Space, u"space"_s},
            {Qt::Key_Tab, u"tab"_s},
            {Qt::Key_Backspace, u"backspace"_s},
            {Qt::Key_Delete, u"delete"_s},
            {Qt::Key_Insert, u"insert"_s},
            {Qt::Key_Home, u"home"_s},
            {Qt::Key_End, u"end"_s},
            {Qt::Key_PageUp, u"pageUp"_s},
            {Qt::Key_PageDown, u"pageDown"_s},
            {Qt::Key_Up, u"arrowUp"_s},
            {Qt::Key_Down, u"arrowDown"_s},
            {Qt::Key_Left, u"arrowLeft"_s},
            {Qt::Key_Right, u"arrowRight"_s},
        };
        // The named keys go last, which keeps the table order the header promises.
        for (const auto &entry : named) {
            table.push_back(entry);
        }
        return table;
    }();
    return keys;
}

std::optional<QString> logicalKeyName(int key, Qt::KeyboardModifiers modifiers)
{
    // The numeric keypad's keys are keys of their own in Flutter (numpad1, numpadEnter).
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        // This check runs before the lookup, so keypad 1 does not match Key_1.
        return std::nullopt;
    }
    // Shift+Tab arrives as Backtab.
    if (key == Qt::Key_Backtab) {
        // The Shift flag still goes into the combination, so Shift+Tab records as "tab" with
        // Shift.
        key = Qt::Key_Tab;
    }
    // A linear scan; no Qt key appears twice, so the first match is the only one.
    for (const auto &[qtKey, name] : recordableKeys()) {
        if (qtKey == key) {
            return name;
        }
    }
    return std::nullopt;
}

int shiftedDigitKey(int key, quint32 scanCode, quint32 virtualKey)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // A key that already is a digit, as some layouts give with Shift, needs no mapping.
        return key;
    }
#ifdef Q_OS_WIN
    // Windows names the key itself, whatever Shift makes of it.
    if (virtualKey >= 0x30 && virtualKey <= 0x39) {
        // Windows virtual keys 0x30 to 0x39 are the characters '0' to '9', so 0x35 becomes Key_5.
        return Qt::Key_0 + int(virtualKey - 0x30);
    }
    Q_UNUSED(scanCode);
#else
    Q_UNUSED(virtualKey);
    // X11 key codes of the digit row: 10 to 18 are 1 to 9, 19 is 0, whatever the layout.
    if (scanCode >= 10 && scanCode <= 19) {
        // For example scan code 12 gives Key_1 + 2 = Key_3, and 19 gives Key_0.
        return scanCode == 19 ? Qt::Key_0 : Qt::Key_1 + int(scanCode - 10);
    }
#endif
    // Without the key's code, the symbols the digit row gives with Shift in the US layout.
    static const QString symbols = u")!@#$%^&*("_s;
    // A symbol's position in the string is its digit: '!' at 1 gives Key_1, ')' at 0 gives Key_0.
    // Codes from 0x10000 up are Qt's special keys, which cannot be a QChar and are left unchanged,
    // as is any symbol not found.
    const qsizetype at = key < 0x10000 ? symbols.indexOf(QChar(char16_t(key))) : -1;
    return at >= 0 ? Qt::Key_0 + int(at) : key;
}

std::optional<core::KeyCombo> recordedCombo(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    int key = event.key();
    // The mapping only runs with Shift held and never for keypad keys, which logicalKeyName turns
    // away anyway.
    if (modifiers.testFlag(Qt::ShiftModifier) && !modifiers.testFlag(Qt::KeypadModifier)) {
        key = shiftedDigitKey(key, event.nativeScanCode(), event.nativeVirtualKey());
    }
    const std::optional<QString> name = logicalKeyName(key, modifiers);
    if (!name) {
        return std::nullopt;
    }
    // The arguments are the name, then Ctrl, Shift, Alt and Meta, in that order.
    return core::KeyCombo(
        *name, modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier),
        modifiers.testFlag(Qt::AltModifier), modifiers.testFlag(Qt::MetaModifier));
}

} // namespace pavlune::flows
