/*
 * Turns animation data into the panel's texts and decides what its fields may write. Known effect
 * names map to fixed labels, and a curve's source becomes spaced words. Begin and end texts are
 * accepted only as one expression, and millisecond numbers only when finite and not negative.
 */
#include "features/flows/animation_rules.h"

#include "core/actions/animation_map.h"
#include "features/flows/condition_logic.h"

#include <QHash>

#include <cmath>

namespace pavlune::flows {

using namespace Qt::StringLiterals;

QString effectLabel(const QString &effect)
{
    static const QHash<QString, QString> labels{
        {u"FadeEffect"_s, u"Fade (opacidade)"_s},
        {u"MoveEffect"_s, u"Mover"_s},
        {u"ScaleEffect"_s, u"Escala"_s},
        {u"ShimmerEffect"_s, u"Brilho (shimmer)"_s},
        {u"BlurEffect"_s, u"Desfoque"_s},
        {u"RotateEffect"_s, u"Girar"_s},
        {u"VisibilityEffect"_s, u"Visibilidade"_s},
        {u"SaturateEffect"_s, u"Saturação"_s},
        {u"TintEffect"_s, u"Tingir"_s},
        {u"ShakeEffect"_s, u"Tremer"_s},
        {u"FlipEffect"_s, u"Virar"_s},
    };
    const auto found = labels.constFind(effect);
    if (found != labels.cend()) {
        return *found;
    }
    // An unknown effect loses every "Effect" it contains, so "CustomEffect" reads "Custom".
    return QString(effect).remove(u"Effect"_s);
}

QString curveName(const QString &source)
{
    // Only the part after the last dot counts: "Curves.fastOutSlowIn" gives "fastOutSlowIn", then
    // "Fast Out Slow In". A text without a dot is taken whole.
    QString last = source.section(u'.', -1);
    if (last.isEmpty()) {
        return last;
    }
    last[0] = last[0].toUpper();
    QString name;
    for (int i = 0; i < last.size(); ++i) {
        // A space goes only where a capital follows a lower-case letter, so a run of capitals
        // stays joined.
        if (i > 0 && last[i].isUpper() && last[i - 1].isLower()) {
            name += u' ';
        }
        name += last[i];
    }
    return name;
}

std::optional<QString> beginEndSource(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !isOneExpression(trimmed)) {
        return std::nullopt;
    }
    return trimmed;
}

std::optional<QString> durationSource(std::optional<double> milliseconds)
{
    // Zero passes, so 0 ms can be written; NaN, infinities and negatives give none.
    if (!milliseconds || !std::isfinite(*milliseconds) || *milliseconds < 0) {
        return std::nullopt;
    }
    return core::msSource(*milliseconds);
}

} // namespace pavlune::flows
