#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pavlune::platform {

// Which file-system conventions a path follows.
//
//   Windows  "\" and "/" both separate segments and "\" is written; letter case does not
//            matter when paths are compared; roots are "C:\", "\\server\share" and "\".
//   Posix    only "/" separates (a "\" is an ordinary character); comparisons are exact.
//
// Every function below takes the rules explicitly, so that both sets are testable on any
// machine; `nativePathRules` gives the set of the machine the program runs on.
enum class PathRules { Windows, Posix };

PathRules nativePathRules();

namespace paths {

// The separator that the rules write: "\" or "/".
QChar separator(PathRules rules);

bool isSeparator(QChar c, PathRules rules);

// The root of `path` as written ("/", "C:\", "C:/", "\\server\share", "\"), or an empty text
// for a relative path. A drive letter without a separator ("C:foo") has no root.
QString root(const QString &path, PathRules rules);

// True when the path has a root. Under Windows rules a root-relative "\foo" counts as absolute,
// as it names the same place whatever the current folder is within a drive.
bool isAbsolute(const QString &path, PathRules rules);

// Redundant separators, "." segments and trailing separators removed, ".." resolved against
// the segment before it (a ".." directly under a root is dropped, leading ".." of a relative
// path stay), and under Windows rules every "/" written as "\". An empty result is ".".
QString normalize(const QString &path, PathRules rules);

// `base` and `part` joined with one separator. A `part` that has a root replaces `base`,
// except that a Windows root-relative part ("\x") keeps the drive or share of `base`.
// Empty parts are skipped. Nothing is normalised.
QString join(const QString &base, const QString &part, PathRules rules);
QString join(const QStringList &parts, PathRules rules);

// The root (when there is one) followed by each non-empty segment, as written.
QStringList split(const QString &path, PathRules rules);

// Everything before the last segment, without trailing separators: "a/b" gives "a", "a"
// gives ".", "/a" and "/" give "/".
QString dirname(const QString &path, PathRules rules);

// The last segment, ignoring trailing separators; the root itself for a bare root.
QString basename(const QString &path, PathRules rules);

// `path` written relative to the folder `from` ("." when they are the same place). Both are
// normalised first. There is no answer when one has a root and the other has not, when the
// roots differ, or when `from` climbs above its common part with ".." segments.
std::optional<QString> relative(const QString &path, const QString &from, PathRules rules);

// True when `child` lies strictly inside the folder `parent` (both normalised).
bool isWithin(const QString &parent, const QString &child, PathRules rules);

// Two paths name the same place after normalising; letter case counts only under Posix rules.
bool equal(const QString &a, const QString &b, PathRules rules);

// The normalised path, lower-cased under Windows rules: equal keys mean equal paths.
QString comparisonKey(const QString &path, PathRules rules);

// `path` made absolute against `base` when it has no root (without normalising).
QString absolute(const QString &path, const QString &base, PathRules rules);

// The one written form of a full path: `path` made absolute against the folder `base`, then
// normalised; under Windows rules a drive letter is upper-cased ("c:/p" gives "C:\p").
// Symbolic links are not resolved. Every file key of an open project (the loader's, the
// folder watcher's, the editor's) is in this form, so that one file never has two keys.
QString canonical(const QString &path, const QString &base, PathRules rules);

} // namespace paths

// `path` in the canonical form of this machine: made absolute against the current folder
// and normalised with the native rules (see `paths::canonical`).
QString canonicalPath(const QString &path);
} // namespace pavlune::platform
