#pragma once

#include "core/model/source_span.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace pavlune::core {

/// One named argument of an animation effect: the exact source text of its value and where
/// that text stands in the file.
struct AnimArg
{
    QString source;
    SourceSpan span;

    bool operator==(const AnimArg &) const = default;
};

/// One effect of an animation (FadeEffect, MoveEffect, ...; any class name is accepted) with its
/// named arguments in source order.
struct AnimEffect
{
    QString name;
    std::vector<std::pair<QString, AnimArg>> args;

    /// The argument of that name, or null.
    const AnimArg *arg(QStringView argName) const;

    bool operator==(const AnimEffect &) const = default;
};

/// One entry of a page's `animationsMap`: its key, its trigger and its effects.
struct AnimInfo
{
    QString key;
    /// The last dotted segment of the trigger argument ("onPageLoad"); empty without one.
    QString trigger;
    std::vector<AnimEffect> effects;

    /// "Ao carregar a página" for onPageLoad, "Por gatilho de ação" for onActionTrigger, else the
    /// trigger itself.
    QString triggerLabel() const;

    bool operator==(const AnimInfo &) const = default;
};

/// The entries of a file's animation maps by key, in order of first appearance.
struct AnimationMap
{
    std::vector<AnimInfo> entries;

    /// The entry of that key, or null.
    const AnimInfo *find(QStringView key) const;
    bool empty() const { return entries.empty(); }
};

/// Reads every entry of the map literals that initialise a variable named `animationsMap` or
/// are passed to `animationsMap.addAll`, in the order they are met. Entries keyed by anything
/// but a plain string, or whose value is not an `AnimationInfo(...)`-like call, are skipped; a
/// key met again replaces the earlier entry in its place. Spans are valid only for `text`.
AnimationMap readAnimations(const QString &text);

/// The text with the value of one effect argument replaced by `value`: the argument `name` of
/// effect `index` of the entry `key`. The text comes back unchanged when there is no such
/// entry, effect or argument: a missing argument is never inserted. The result is neither
/// parsed nor formatted.
QString setAnimationArg(const QString &text, QStringView key, int index, QStringView name,
                        const QString &value);

/// The milliseconds of a duration text such as "600.0.ms" or " 600 .ms ", or nothing for any
/// other text (no sign, no exponent, nothing around it).
std::optional<double> msOf(QStringView text);

/// The duration text of a number of milliseconds: its shortest decimal form, with ".0" for a
/// whole value, followed by ".ms" (600 gives "600.0.ms", 1.5 gives "1.5.ms").
QString msSource(double milliseconds);

} // namespace pavlune::core
