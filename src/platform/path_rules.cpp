/*
 * Works on path text alone under either set of rules; the file system is touched only through the
 * current folder read by `canonicalPath`. `rootLength` finds the root and `rawSegments` splits the
 * rest at separators. `parse` turns those into a root plus a list with "." and ".." resolved, and
 * `assemble` writes that back with the rules' separator. Normalising, relative paths, containment,
 * equality and canonical forms are all built on `parse` and `assemble`. `join`, `split`, `dirname`
 * and `basename` instead work on the text as written.
 */
#include "platform/path_rules.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace pavlune::platform {

PathRules nativePathRules()
{
#ifdef Q_OS_WIN
    return PathRules::Windows;
#else
    return PathRules::Posix;
#endif
}

namespace paths {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Length of the root at the start of `path` (0 for a relative path).
qsizetype rootLength(const QString &path, PathRules rules)
{
    const qsizetype n = path.size();
    if (n == 0) {
        return 0;
    }
    if (rules == PathRules::Posix) {
        return path[0] == u'/' ? 1 : 0;
    }
    if (isSeparator(path[0], rules)) {
        if (n < 2 || !isSeparator(path[1], rules)) {
            return 1; // root-relative "\foo"
        }
        // "\\server\share": the root runs to the end of the share name.
        qsizetype i = 2;
        while (i < n && !isSeparator(path[i], rules)) {
            ++i;
        }
        // A server with no share, such as "\\srv", is root from start to end.
        if (i >= n) {
            return n;
        }
        ++i;
        while (i < n && !isSeparator(path[i], rules)) {
            ++i;
        }
        return i;
    }
    // Only a letter, a colon and a separator make a drive root; "C:" and "C:foo" count as
    // relative.
    if (n >= 3 && isAsciiLetter(path[0]) && path[1] == u':' && isSeparator(path[2], rules)) {
        return 3;
    }
    return 0;
}

bool sameSegment(const QString &a, const QString &b, PathRules rules)
{
    // Windows segments match regardless of letter case, Posix segments only exactly.
    return QString::compare(
               a, b, rules == PathRules::Windows ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

// A path taken apart: its root with the separators of the rules, and its segments with "."
// removed and ".." resolved.
struct ParsedPath
{
    QString root;
    QStringList segments;
};

QString writtenRoot(const QString &root, PathRules rules)
{
    if (rules != PathRules::Windows) {
        return root;
    }
    QString out = root;
    // Only Windows rules rewrite "/" in the root; under Posix a "\" is an ordinary character and
    // stays.
    out.replace(u'/', u'\\');
    return out;
}

QStringList rawSegments(const QString &path, qsizetype from, PathRules rules)
{
    QStringList out;
    qsizetype start = from;
    // Running `i` one past the end closes the last segment. Empty pieces from doubled or trailing
    // separators are skipped, so "a//b/" gives "a" and "b".
    for (qsizetype i = from; i <= path.size(); ++i) {
        if (i == path.size() || isSeparator(path[i], rules)) {
            if (i > start) {
                out.append(path.mid(start, i - start));
            }
            start = i + 1;
        }
    }
    return out;
}

ParsedPath parse(const QString &path, PathRules rules)
{
    const qsizetype rl = rootLength(path, rules);
    ParsedPath parsed;
    parsed.root = writtenRoot(path.left(rl), rules);
    for (const QString &segment : rawSegments(path, rl, rules)) {
        if (segment == u"."_s) {
            continue;
        }
        if (segment == u".."_s) {
            // A ".." removes the segment before it. Under a root, a ".." with nothing to remove is
            // dropped. In a relative path it is kept, which also keeps a run of leading "..":
            // "../a/../.." gives ".." then "..".
            if (!parsed.segments.isEmpty() && parsed.segments.last() != u".."_s) {
                parsed.segments.removeLast();
            } else if (parsed.root.isEmpty()) {
                parsed.segments.append(segment);
            }
            continue;
        }
        parsed.segments.append(segment);
    }
    return parsed;
}

QString assemble(const QString &root, const QStringList &segments, PathRules rules)
{
    // A bare root stays as it is, and an empty relative path becomes ".".
    if (segments.isEmpty()) {
        return root.isEmpty() ? u"."_s : root;
    }
    const QString sep(separator(rules));
    // Roots such as "/" and "C:\" already end in a separator; "\\srv\share" and the empty root of
    // a relative path do not, and only the former gets one added.
    const bool needsSeparator = !root.isEmpty() && !isSeparator(root.back(), rules);
    return root + (needsSeparator ? sep : QString()) + segments.join(sep);
}

} // namespace

QChar separator(PathRules rules)
{
    return rules == PathRules::Windows ? u'\\' : u'/';
}

bool isSeparator(QChar c, PathRules rules)
{
    return c == u'/' || (rules == PathRules::Windows && c == u'\\');
}

QString root(const QString &path, PathRules rules)
{
    return path.left(rootLength(path, rules));
}

bool isAbsolute(const QString &path, PathRules rules)
{
    return rootLength(path, rules) > 0;
}

QString normalize(const QString &path, PathRules rules)
{
    const ParsedPath parsed = parse(path, rules);
    return assemble(parsed.root, parsed.segments, rules);
}

QString join(const QString &base, const QString &part, PathRules rules)
{
    if (part.isEmpty()) {
        return base;
    }
    if (base.isEmpty()) {
        return part;
    }
    const qsizetype partRoot = rootLength(part, rules);
    if (partRoot > 0) {
        const qsizetype baseRoot = rootLength(base, rules);
        // Only the one-character root "\" is root-relative, and it borrows a longer drive or share
        // root from the base. `join("C:\a", "\x")` trims "C:\" to "C:" and gives "C:\x", with no
        // doubled separator.
        const bool rootRelative = rules == PathRules::Windows && partRoot == 1;
        if (rootRelative && baseRoot > 1) {
            // "\x" on the drive or share of the base.
            QString drive = base.left(baseRoot);
            while (!drive.isEmpty() && isSeparator(drive.back(), rules)) {
                drive.chop(1);
            }
            return drive + part;
        }
        return part;
    }
    // No separator is added after a base that already ends in one.
    if (isSeparator(base.back(), rules)) {
        return base + part;
    }
    return base + separator(rules) + part;
}

QString join(const QStringList &parts, PathRules rules)
{
    QString out;
    for (const QString &part : parts) {
        // Folding through the two-argument `join` lets a rooted part reset everything before it,
        // while empty parts change nothing.
        out = join(out, part, rules);
    }
    return out;
}

QStringList split(const QString &path, PathRules rules)
{
    const qsizetype rl = rootLength(path, rules);
    QStringList out;
    if (rl > 0) {
        out.append(path.left(rl));
    }
    out.append(rawSegments(path, rl, rules));
    return out;
}

QString dirname(const QString &path, PathRules rules)
{
    const qsizetype rl = rootLength(path, rules);
    const QString rootText = path.left(rl);
    qsizetype end = path.size();
    // Trailing separators are ignored first, so "a/b/" is treated as "a/b".
    while (end > rl && isSeparator(path[end - 1], rules)) {
        --end;
    }
    qsizetype lastSeparator = -1;
    for (qsizetype i = end - 1; i >= rl; --i) {
        if (isSeparator(path[i], rules)) {
            lastSeparator = i;
            break;
        }
    }
    if (lastSeparator < 0) {
        return rootText.isEmpty() ? u"."_s : rootText;
    }
    qsizetype cut = lastSeparator;
    // Separators before the last segment go too, so "a//b" gives "a"; when only the root is left,
    // the root is returned: "//a" under Posix gives "/".
    while (cut > rl && isSeparator(path[cut - 1], rules)) {
        --cut;
    }
    if (cut <= rl) {
        return rootText.isEmpty() ? u"."_s : rootText;
    }
    return path.left(cut);
}

QString basename(const QString &path, PathRules rules)
{
    const qsizetype rl = rootLength(path, rules);
    qsizetype end = path.size();
    while (end > rl && isSeparator(path[end - 1], rules)) {
        --end;
    }
    // The path is nothing but its root (or empty): the root is the name, and an empty path gives
    // an empty text.
    if (end == rl) {
        return path.left(rl);
    }
    qsizetype start = end;
    while (start > rl && !isSeparator(path[start - 1], rules)) {
        --start;
    }
    return path.mid(start, end - start);
}

std::optional<QString> relative(const QString &path, const QString &from, PathRules rules)
{
    const ParsedPath target = parse(path, rules);
    const ParsedPath base = parse(from, rules);
    // `parse` has already rewritten Windows separators in both roots and the comparison ignores
    // case, so "c:/" and "C:\" match.
    if (target.root.isEmpty() != base.root.isEmpty() ||
        !sameSegment(target.root, base.root, rules)) {
        return std::nullopt;
    }
    qsizetype common = 0;
    while (common < target.segments.size() && common < base.segments.size() &&
           sameSegment(target.segments[common], base.segments[common], rules)) {
        ++common;
    }
    QStringList out;
    // Each segment of `from` past the common part is climbed with one "..". For path "/a/c" from
    // "/a/b/d", one segment is common, giving "../../c".
    for (qsizetype i = common; i < base.segments.size(); ++i) {
        if (base.segments[i] == u".."_s) {
            return std::nullopt; // the folder above `from` has no known name
        }
        out.append(u".."_s);
    }
    out.append(target.segments.mid(common));
    return out.isEmpty() ? u"."_s : out.join(separator(rules));
}

bool isWithin(const QString &parent, const QString &child, PathRules rules)
{
    const std::optional<QString> rel = relative(child, parent, rules);
    // A path outside `parent`, or under a different root, gives no answer or one starting with
    // ".."; the same place gives ".". All three count as not within.
    if (!rel || *rel == u"."_s) {
        return false;
    }
    const QStringList segments = rawSegments(*rel, 0, rules);
    return !segments.isEmpty() && segments.first() != u".."_s;
}

bool equal(const QString &a, const QString &b, PathRules rules)
{
    return sameSegment(normalize(a, rules), normalize(b, rules), rules);
}

QString comparisonKey(const QString &path, PathRules rules)
{
    const QString normal = normalize(path, rules);
    // Lower-casing makes paths that differ only in letter case share one key under Windows rules.
    return rules == PathRules::Windows ? normal.toLower() : normal;
}

QString absolute(const QString &path, const QString &base, PathRules rules)
{
    if (path.isEmpty()) {
        return base;
    }
    // A rooted `path` replaces `base` inside `join`.
    return join(base, path, rules);
}

QString canonical(const QString &path, const QString &base, PathRules rules)
{
    // `join` keeps the drive of `base` for a root-relative "\\x" under Windows rules.
    QString result = normalize(path.isEmpty() ? base : join(base, path, rules), rules);
    // The test runs after normalising, so only the drive letter of a result starting "c:" changes
    // case; the rest keeps its written case.
    if (rules == PathRules::Windows && result.size() >= 2 && result[1] == u':' &&
        isAsciiLetter(result[0])) {
        result[0] = result[0].toUpper();
    }
    return result;
}

} // namespace paths

QString canonicalPath(const QString &path)
{
    // The result depends on the process's current folder, so one relative path can give different
    // keys if that folder changes.
    return paths::canonical(path, QDir::currentPath(), nativePathRules());
}
} // namespace pavlune::platform
