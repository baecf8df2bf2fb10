#pragma once

#include "core/edits/edit_context.h"
#include "core/edits/separated_list.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pavlune::core {

class ExprFunction;
class TeskExpr;
class TeskNode;

/// One key combination of a page shortcut: a `LogicalKeyboardKey` member (keyS, digit1, f5,
/// enter, arrowUp) with its modifiers.
class KeyCombo
{
public:
    KeyCombo(QString key, bool control, bool shift, bool alt, bool meta)
        : m_key(std::move(key)), m_control(control), m_shift(shift), m_alt(alt), m_meta(meta)
    {
    }

    const QString &key() const { return m_key; }
    bool control() const { return m_control; }
    bool shift() const { return m_shift; }
    bool alt() const { return m_alt; }
    bool meta() const { return m_meta; }

    /// `SingleActivator(LogicalKeyboardKey.key, control: true, ...)`; a modifier counts only
    /// when written as the literal true. Anything else gives nothing.
    static std::optional<KeyCombo> fromExpr(const TeskExpr *expression);
    /// "SingleActivator(LogicalKeyboardKey.keyS, control: true, shift: true)".
    QString toDart() const;
    /// "Ctrl+Shift+S": the modifiers Ctrl, Shift, Alt, Win, then the key's display name.
    QString label() const;

    friend bool operator==(const KeyCombo &, const KeyCombo &) = default;
    /// Combines the key and the four modifiers.
    friend size_t qHash(const KeyCombo &combo, size_t seed);

private:
    QString m_key;
    bool m_control;
    bool m_shift;
    bool m_alt;
    bool m_meta;
};

/// The display name of a `LogicalKeyboardKey` member ("keyS" → "S", "arrowUp" → "↑"); a key
/// without one shows its own name.
QString shortcutKeyName(const QString &key);

/// One element of a bindings map.
struct ShortcutBinding
{
    /// Absent when the entry's key is not a single activator of a logical key.
    std::optional<KeyCombo> combo;
    /// Absent when the entry's value is not a function literal.
    std::shared_ptr<const ExprFunction> callback;
    /// The position of the entry among all elements of the map, entries or not: edits address
    /// the binding's own element by it.
    int item = 0;
};

/// The bindings of a `CallbackShortcuts` node and the separated list over its map's elements;
/// no list when the bindings are not a map literal.
struct ShortcutBindings
{
    std::vector<ShortcutBinding> bindings;
    std::optional<SeparatedList> list;
};

/// The keyboard shortcuts of a page: a `CallbackShortcuts` around the page's widget (with a
/// `Focus` inside it) whose bindings map keys to callbacks.
class ShortcutOps
{
public:
    ShortcutOps() = delete;

    /// The `CallbackShortcuts` node among `root`, its child and that child's child.
    static const TeskNode *findShortcutsNode(const TeskNode &root);
    /// The bindings of a `CallbackShortcuts` node of `text`.
    static ShortcutBindings readBindings(const QString &text, const TeskNode &node);

    /// Binds `combo` to `closure` on the page whose root is `id`: replaces the binding of the
    /// same combination, or appends one, or wraps the root in a new `CallbackShortcuts`. Refuses
    /// bindings that are not a map literal.
    static EditResult setShortcut(const EditContext &ctx, const QString &id, const KeyCombo &combo,
                                  const QString &closure);
    /// Removes the binding of `combo`; the last one takes the `CallbackShortcuts` and its
    /// `Focus` away.
    static EditResult removeShortcut(const EditContext &ctx, const QString &id,
                                     const KeyCombo &combo);
};

} // namespace pavlune::core
