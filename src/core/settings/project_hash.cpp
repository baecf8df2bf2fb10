/*
 * FNV-1a hashing and its eight-digit hex form, used to name project folders. projectHash
 * lower-cases the normalised path under any rules, so paths that differ only in case share a hash.
 */
#include "core/settings/project_hash.h"

namespace pavlune::core {

quint32 fnv1a32(QStringView text)
{
    quint32 hash = 2166136261u;
    for (const QChar unit : text) {
        hash ^= unit.unicode();
        hash *= 16777619u; // unsigned arithmetic wraps modulo 2^32
    }
    return hash;
}

QString hex8(quint32 value)
{
    return QString::number(value, 16).rightJustified(8, u'0');
}

QString projectHash(const QString &projectPath, platform::PathRules rules)
{
    return hex8(fnv1a32(platform::paths::normalize(projectPath, rules).toLower()));
}

} // namespace pavlune::core
