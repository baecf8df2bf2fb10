#pragma once

#include <QObject>

#include <concepts>
#include <memory>
#include <utility>

namespace pavlune {

/// The signal of every notifier: `changed` after each replacement of the state. Notifiers are
/// templates, which cannot declare signals, so they all derive from this one QObject.
///
/// Notifiers live on the UI thread; listeners are called from within the replacement, in the
/// order they connected, and read the newest state (a listener that replaces the state again
/// makes the listeners after it see the newer one).
class NotifierBase : public QObject
{
    Q_OBJECT

public:
    explicit NotifierBase(QObject *parent = nullptr);
    ~NotifierBase() override;

Q_SIGNALS:
    void changed();
};

/// Holds one immutable state, replaced as a whole; the base of every controller with a state.
///
/// `set` always announces the replacement, also of a state equal to the old one: a controller
/// replaces its state when something happened, and listeners that care about one value select
/// it (`select`, base/select.h) and hear only its changes. `setIfChanged` skips an equal state
/// for types with `==`. Only the controller replaces its state (the setters are protected); a
/// plain holder re-exports them with `using Notifier<State>::set;`.
template <typename State> class Notifier : public NotifierBase
{
public:
    explicit Notifier(State initial = State{}, QObject *parent = nullptr)
        : NotifierBase(parent), m_state(std::make_shared<const State>(std::move(initial)))
    {
    }

    /// The current state; the reference holds until the next replacement.
    const State &state() const { return *m_state; }

    /// The current state as a shared snapshot, which outlives later replacements (for work that
    /// reads the state across an await).
    std::shared_ptr<const State> snapshot() const { return m_state; }

protected:
    /// Installs `next` and emits `changed`.
    void set(State next)
    {
        m_state = std::make_shared<const State>(std::move(next));
        Q_EMIT changed();
    }

    /// Installs `next` and emits `changed` only when it differs from the current state; gives
    /// whether it did.
    bool setIfChanged(State next)
        requires std::equality_comparable<State>
    {
        if (next == *m_state) {
            return false;
        }
        set(std::move(next));
        return true;
    }

    /// `set(change(state()))`.
    template <typename Change> void update(Change &&change)
    {
        set(std::forward<Change>(change)(state()));
    }

private:
    std::shared_ptr<const State> m_state;
};

/// A small value (a flag, a counter, the hovered node's id) that announces only real changes:
/// `set` emits `changed` when the new value differs (`==`) from the held one.
template <std::equality_comparable T> class ValueNotifier : public NotifierBase
{
public:
    explicit ValueNotifier(T initial = T{}, QObject *parent = nullptr)
        : NotifierBase(parent), m_value(std::move(initial))
    {
    }

    /// The held value; the reference holds until the next change.
    const T &value() const { return m_value; }
    /// The same as `value`, so that `select` serves both kinds of notifier.
    const T &state() const { return m_value; }

    /// Holds `value` and emits `changed` when it differs from the held one; gives whether it did.
    bool set(T value)
    {
        if (value == m_value) {
            return false;
        }
        m_value = std::move(value);
        Q_EMIT changed();
        return true;
    }

private:
    T m_value;
};

} // namespace pavlune
