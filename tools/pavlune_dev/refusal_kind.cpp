/*
 * Reduces a refusal message to its kind by rewriting, in a fixed order, quoted texts and the
 * names, types and ids in known spots to an ellipsis, so messages differing only in those parts
 * compare equal.
 */
#include "refusal_kind.h"

#include <QRegularExpression>

namespace pavlune::dev {

using namespace Qt::StringLiterals;

QString refusalKind(const QString &message)
{
    QString kind = message;
    static const QRegularExpression quoted(u"\"[^\"]*\""_s);
    kind.replace(quoted, u"\"…\""_s);
    static const QRegularExpression typeFirst(u"^\\S+ não tem filhos"_s);
    kind.replace(typeFirst, u"… não tem filhos"_s);
    static const QRegularExpression idInside(u"\\([^()]*\\)\\.$"_s);
    kind.replace(idInside, u"(…)."_s);
    static const QRegularExpression ofType(u" de \\S+ já está ocupado"_s);
    kind.replace(ofType, u" de … já está ocupado"_s);
    static const QRegularExpression unwrapType(u"desembrulhar \\S+ com"_s);
    kind.replace(unwrapType, u"desembrulhar … com"_s);
    // Runs after the id step above, which must already have turned the call's trailing parentheses
    // into "(…).".
    static const QRegularExpression insideCall(u"dentro de \\S+\\(…\\)\\.$"_s);
    kind.replace(insideCall, u"dentro de …(…)."_s);
    return kind;
}

} // namespace pavlune::dev
