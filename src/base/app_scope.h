#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace pavlune {

/// Owns the program's shared objects, one per type: the controllers (settings, SDK, console,
/// editor, run, canvas) and the platform services they use.
///
/// Each type is defined by a factory and made on its first `get`; a factory gets what its
/// object needs from the scope, so dependencies are made first. Disposal destroys the made
/// objects newest first, so each object outlives everything that was made with it. Tests
/// replace a definition (or `provide` a fake) before the first `get` of its type.
///
/// Faults of use (a type without definition, a dependency cycle, redefining a made type, making
/// something while the scope is disposed) throw `std::logic_error` naming the types. UI thread
/// only.
class AppScope
{
public:
    template <typename T> using Factory = std::function<std::unique_ptr<T>(AppScope &scope)>;

    AppScope();
    /// Disposes (see `dispose`).
    ~AppScope();
    AppScope(const AppScope &) = delete;
    AppScope &operator=(const AppScope &) = delete;

    /// Defines how the scope makes its `T`. Defining a `T` again before it is made replaces the
    /// definition (how tests override one).
    template <typename T> void define(Factory<T> factory)
    {
        defineErased(typeid(T), [factory = std::move(factory)](AppScope &scope) {
            std::unique_ptr<T> made = factory(scope);
            T *object = made.get();
            if (!object) {
                throwEmptyFactory(typeid(T));
            }
            return Made{object, Owner(made.release(), [](void *p) { delete static_cast<T *>(p); })};
        });
    }

    /// Defines a `T` that the scope serves but does not own: a process-wide service, or another
    /// of the scope's objects seen through one of its bases
    /// (`[](AppScope &s) -> Clock & { return s.get<TimerSource>(); }`). Disposal forgets it.
    template <typename T> void defineBorrowed(std::function<T &(AppScope &scope)> lookup)
    {
        defineErased(typeid(T), [lookup = std::move(lookup)](AppScope &scope) {
            T &object = lookup(scope);
            return Made{&object, Owner(nullptr, [](void *) {})};
        });
    }

    /// Makes `instance` the scope's `T` at once (a test's fake) and gives it back with its own
    /// type. Like `define`, only before a `T` was made.
    template <typename T, typename Impl>
        requires std::derived_from<Impl, T>
    Impl &provide(std::unique_ptr<Impl> instance)
    {
        Impl *object = instance.get();
        define<T>([held = std::make_shared<std::unique_ptr<Impl>>(std::move(instance))](
                      AppScope &) -> std::unique_ptr<T> { return std::move(*held); });
        get<T>();
        return *object;
    }

    /// The scope's `T`, made now when it was not made yet.
    template <typename T> T &get() { return *static_cast<T *>(getErased(typeid(T))); }

    /// Whether the scope has made its `T`.
    template <typename T> bool isMade() const { return isMadeErased(typeid(T)); }

    /// Destroys the made objects, newest first. A destructor may still `get` an object made
    /// before its own (it is alive until its turn); making anything from here on is refused.
    void dispose();

private:
    using Owner = std::unique_ptr<void, void (*)(void *)>;
    struct Made
    {
        void *object;
        Owner owner;
    };
    using ErasedFactory = std::function<Made(AppScope &)>;
    struct Entry
    {
        ErasedFactory factory;
        void *object = nullptr;
        bool making = false;
    };

    void defineErased(const std::type_info &type, ErasedFactory factory);
    [[noreturn]] static void throwEmptyFactory(const std::type_info &type);
    void *getErased(const std::type_info &type);
    bool isMadeErased(const std::type_info &type) const;

    std::unordered_map<std::type_index, Entry> m_entries;
    // The types being made, outermost first: the chain a cycle report names.
    std::vector<std::type_index> m_making;
    // The made objects in order of completion; owner is empty for borrowed ones.
    std::vector<std::pair<std::type_index, Owner>> m_made;
    bool m_disposing = false;
};

} // namespace pavlune
