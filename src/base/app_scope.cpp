/*
 * Implements the scope's type-erased registry. Each type maps to an entry holding its factory, its
 * made object and a making flag. m_making holds the chain currently under construction, and m_made
 * records finished objects in completion order. getErased makes objects on demand and detects
 * cycles; dispose destroys them in reverse completion order.
 */
#include "base/app_scope.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace pavlune {

namespace {

// The type's name as written in the source, where the compiler can tell it.
std::string readableName(const char *mangled)
{
#if defined(__GNUG__)
    // Under GCC-compatible compilers type names are mangled; the demangled buffer is freed with
    // std::free, and when demangling fails the mangled name is returned.
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    if (status == 0 && readable) {
        return readable.get();
    }
#endif
    return mangled;
}

std::string nameOf(const std::type_info &type)
{
    return readableName(type.name());
}

std::string nameOf(std::type_index type)
{
    return readableName(type.name());
}

[[noreturn]] void fault(const std::string &what)
{
    throw std::logic_error("AppScope: " + what);
}

} // namespace

AppScope::AppScope() = default;

AppScope::~AppScope()
{
    dispose();
}

void AppScope::defineErased(const std::type_info &type, ErasedFactory factory)
{
    if (m_disposing) {
        fault(nameOf(type) + " is defined while the scope is disposed");
    }
    Entry &entry = m_entries[std::type_index(type)];
    // An entry still being made also counts, so a factory cannot redefine its own type while it
    // runs.
    if (entry.object || entry.making) {
        fault(nameOf(type) + " is already made; define it before its first use");
    }
    entry.factory = std::move(factory);
}

void AppScope::throwEmptyFactory(const std::type_info &type)
{
    fault("the factory of " + nameOf(type) + " gave no object");
}

void *AppScope::getErased(const std::type_info &type)
{
    const std::type_index key(type);
    const auto found = m_entries.find(key);
    if (found != m_entries.end() && found->second.object) {
        return found->second.object;
    }
    if (m_disposing) {
        fault(nameOf(type) + " is asked for while the scope is disposed");
    }
    if (found == m_entries.end() || !found->second.factory) {
        fault("no definition of " + nameOf(type));
    }

    // Element references of an unordered_map survive insertions, so a factory may define more.
    Entry &entry = found->second;
    // The report starts at this type's first place in the chain; example: A making B making A
    // gives "A -> B -> A".
    if (entry.making) {
        std::string chain;
        bool inCycle = false;
        for (const std::type_index &making : m_making) {
            inCycle = inCycle || making == key;
            if (inCycle) {
                chain += nameOf(making) + " -> ";
            }
        }
        fault("dependency cycle: " + chain + nameOf(type));
    }

    entry.making = true;
    m_making.push_back(key);
    // The guard clears the flag and pops the chain whether the factory returns or throws, so a
    // failed make leaves the entry ready for another try.
    struct Unwind
    {
        Entry &entry;
        std::vector<std::type_index> &making;
        ~Unwind()
        {
            entry.making = false;
            making.pop_back();
        }
    } unwind{entry, m_making};

    Made made = entry.factory(*this);
    entry.object = made.object;
    // Recorded only after the factory returns, so any dependency it got already sits earlier in
    // m_made and is destroyed later.
    m_made.emplace_back(key, std::move(made.owner));
    return entry.object;
}

bool AppScope::isMadeErased(const std::type_info &type) const
{
    const auto found = m_entries.find(std::type_index(type));
    return found != m_entries.end() && found->second.object;
}

void AppScope::dispose()
{
    // Set first, so that during destruction any get of an unmade type, and any define, faults
    // instead of making something new.
    m_disposing = true;
    while (!m_made.empty()) {
        auto [key, owner] = std::move(m_made.back());
        m_made.pop_back();
        // Forgotten before it dies: only the objects made before it can still be asked for.
        m_entries[key].object = nullptr;
        owner.reset();
    }
}

} // namespace pavlune
