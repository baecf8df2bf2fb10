#pragma once

#include "platform/path_rules.h"

#include <QString>
#include <QStringView>

namespace pavlune::core {

// 32-bit FNV-1a over the UTF-16 code units of `text`: offset basis 2166136261, and for each
// unit an exclusive-or followed by a multiplication by the prime 16777619 modulo 2^32.
quint32 fnv1a32(QStringView text);

// `value` as eight lower-case hexadecimal digits.
QString hex8(quint32 value);

// The eight-digit project hash that names a project's folders under `backups` and `history`:
// FNV-1a of the project folder's path after normalising it by `rules` and lower-casing it
// (C:\Projetos\Loja is hashed as c:\projetos\loja).
QString projectHash(const QString &projectPath, platform::PathRules rules);

} // namespace pavlune::core
