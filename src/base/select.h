#pragma once

#include "base/notifier.h"

#include <QObject>

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace pavlune {

/// A notifier whose state can be read: `Notifier<State>`, `ValueNotifier<T>` and the
/// controllers derived from them.
template <typename Source>
concept StateSource =
    std::derived_from<Source, NotifierBase> && requires(const Source &source) { source.state(); };

/// Listens to one value computed from a notifier's state: `callback` runs after a replacement
/// only when `projection` of the new state differs (`==`) from its value at the previous call
/// (at first, its value when `select` was called). It is not called for the present value.
///
/// `callback` takes the new value (`const Value &`) or nothing (a screen's rebuild request).
/// The connection ends when `context` or the notifier is destroyed, or when the returned
/// connection is disconnected; `context` is the screen or controller that the callback works
/// on, and must not be null.
///
///     select(editor, this, [](const EditorState &s) { return s.projectName(); },
///            [this](const QString &name) { setTitle(name); });
template <StateSource Source, typename Projection, typename Callback>
QMetaObject::Connection select(const Source &source, const QObject *context, Projection projection,
                               Callback callback)
{
    using State = std::remove_cvref_t<decltype(source.state())>;
    using Value = std::decay_t<std::invoke_result_t<Projection &, const State &>>;
    static_assert(std::equality_comparable<Value>, "a selected value needs ==");
    static_assert(std::is_invocable_v<Callback &, const Value &> || std::is_invocable_v<Callback &>,
                  "the callback takes the selected value or nothing");
    Q_ASSERT(context);

    Value initial = std::invoke(projection, source.state());
    return QObject::connect(&source, &NotifierBase::changed, context,
                            [&source, projection = std::move(projection),
                             callback = std::move(callback), last = std::move(initial)]() mutable {
                                Value next = std::invoke(projection, source.state());
                                if (next == last) {
                                    return;
                                }
                                // Kept before the call, so that a callback that replaces the state
                                // again compares the newer value with this one.
                                last = std::move(next);
                                if constexpr (std::is_invocable_v<Callback &, const Value &>) {
                                    const Value seen = last;
                                    callback(seen);
                                } else {
                                    callback();
                                }
                            });
}

} // namespace pavlune
