/*
 * Maps step kinds and update modes to their names by indexing fixed arrays with the enum's
 * underlying value, and builds the qualified "Type.name" form from those names.
 */
#include "core/actions/step_kind.h"

#include <array>

using namespace Qt::StringLiterals;

namespace pavlune::core {

QString stepKindName(StepKind kind)
{
    // Entries follow the declaration order of StepKind, so adding or moving a kind needs the same
    // change here; at() throws std::out_of_range for a value past the end.
    static const std::array<QString, kStepKindCount> names = {
        u"navigate"_s, u"back"_s,         u"appState"_s, u"pageState"_s,
        u"rebuild"_s,  u"bottomSheet"_s,  u"snackbar"_s, u"dialog"_s,
        u"unfocus"_s,  u"customAction"_s, u"supabase"_s, u"cancelTimer"_s,
        u"wait"_s,     u"openUrl"_s,      u"print"_s,    u"custom"_s,
    };
    return names.at(static_cast<std::size_t>(kind));
}

QString updateModeName(UpdateMode mode)
{
    static const std::array<QString, 4> names = {u"set"_s, u"increment"_s, u"decrement"_s,
                                                 u"toggle"_s};
    return names.at(static_cast<std::size_t>(mode));
}

QString toString(StepKind kind)
{
    return u"StepKind."_s + stepKindName(kind);
}

QString toString(UpdateMode mode)
{
    return u"UpdateMode."_s + updateModeName(mode);
}

} // namespace pavlune::core
