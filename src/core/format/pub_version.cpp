/*
 * Parses pub-style semantic versions (major.minor.patch with optional -pre-release and +build
 * identifiers) and version constraints, and orders versions the way semantic versioning does. The
 * readers share a position that each one advances past what it consumed, and they give nothing on
 * any text they cannot read. A constraint is a blank-separated list of terms (caret, comparison or
 * bare version) whose bounds are intersected into one range.
 */
#include "core/format/pub_version.h"

#include <QStringList>

#include <limits>

using namespace Qt::StringLiterals;

namespace pavlune::core {
namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isIdentifierChar(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-';
}

/// Reads a run of digits at `pos` into `value`; false when there is none or it overflows.
bool readNumber(QStringView text, qsizetype &pos, int &value)
{
    const qsizetype start = pos;
    qint64 v = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        v = v * 10 + (text[pos].unicode() - u'0');
        // Checked after each digit, so "2147483648" fails rather than wrapping. Leading zeros are
        // accepted, so "007" reads as 7.
        if (v > std::numeric_limits<int>::max()) {
            return false;
        }
        ++pos;
    }
    value = static_cast<int>(v);
    return pos > start;
}

/// Reads dot-separated identifiers ("beta.2") after a '-' or '+'.
bool readIdentifiers(QStringView text, qsizetype &pos, QString &out)
{
    const qsizetype start = pos;
    while (true) {
        const qsizetype part = pos;
        while (pos < text.size() && isIdentifierChar(text[pos])) {
            ++pos;
        }
        if (pos == part) {
            return false;
        }
        // A dot continues the list only when an identifier character follows it. So in
        // "1.0.0-beta." the dot is left unread, and PubVersion::parse then fails on it.
        if (pos < text.size() && text[pos] == u'.' && pos + 1 < text.size() &&
            isIdentifierChar(text[pos + 1])) {
            ++pos;
            continue;
        }
        break;
    }
    out = text.mid(start, pos - start).toString();
    return true;
}

/// Reads one version starting at `pos`, leaving `pos` after it.
std::optional<PubVersion> readVersion(QStringView text, qsizetype &pos)
{
    PubVersion v;
    // All three numbers are required: "1.2" and "1.2.x" both fail.
    if (!readNumber(text, pos, v.major) || pos >= text.size() || text[pos] != u'.') {
        return std::nullopt;
    }
    ++pos;
    if (!readNumber(text, pos, v.minor) || pos >= text.size() || text[pos] != u'.') {
        return std::nullopt;
    }
    ++pos;
    if (!readNumber(text, pos, v.patch)) {
        return std::nullopt;
    }
    if (pos < text.size() && text[pos] == u'-') {
        ++pos;
        if (!readIdentifiers(text, pos, v.preRelease)) {
            return std::nullopt;
        }
    }
    if (pos < text.size() && text[pos] == u'+') {
        ++pos;
        if (!readIdentifiers(text, pos, v.build)) {
            return std::nullopt;
        }
    }
    return v;
}

void skipBlanks(QStringView text, qsizetype &pos)
{
    while (pos < text.size() && text[pos].isSpace()) {
        ++pos;
    }
}

/// Compares one dot-separated pre-release identifier list the way semantic versioning does.
int comparePreRelease(const QString &a, const QString &b)
{
    if (a == b) {
        return 0;
    }
    if (a.isEmpty()) {
        return 1; // a release sorts after its pre-releases
    }
    if (b.isEmpty()) {
        return -1;
    }
    const QStringList pa = a.split(u'.');
    const QStringList pb = b.split(u'.');
    // Example: comparing "beta.2" with "beta.11", the "beta" parts are equal, then 2 < 11
    // numerically gives -1, where plain string order would say the opposite. Comparing "alpha"
    // with "beta" falls through to string comparison.
    for (qsizetype i = 0; i < std::min(pa.size(), pb.size()); ++i) {
        bool na = false, nb = false;
        const qlonglong ia = pa[i].toLongLong(&na);
        const qlonglong ib = pb[i].toLongLong(&nb);
        if (na && nb) {
            if (ia != ib) {
                return ia < ib ? -1 : 1;
            }
        } else if (na != nb) {
            return na ? -1 : 1; // numeric identifiers sort first
        } else if (const int c = pa[i].compare(pb[i]); c != 0) {
            return c < 0 ? -1 : 1;
        }
    }
    // When one list is a prefix of the other, the shorter one sorts first: "beta" comes before
    // "beta.1".
    return pa.size() == pb.size() ? 0 : (pa.size() < pb.size() ? -1 : 1);
}

} // namespace

std::optional<PubVersion> PubVersion::parse(QStringView text)
{
    qsizetype pos = 0;
    auto v = readVersion(text, pos);
    // The whole text must be one version with no surrounding blanks, so "1.2.3 " fails.
    if (!v || pos != text.size()) {
        return std::nullopt;
    }
    return v;
}

QString PubVersion::toString() const
{
    QString s = u"%1.%2.%3"_s.arg(major).arg(minor).arg(patch);
    if (!preRelease.isEmpty()) {
        s += u'-' + preRelease;
    }
    if (!build.isEmpty()) {
        s += u'+' + build;
    }
    return s;
}

int PubVersion::compare(const PubVersion &other) const
{
    if (major != other.major) {
        return major < other.major ? -1 : 1;
    }
    if (minor != other.minor) {
        return minor < other.minor ? -1 : 1;
    }
    if (patch != other.patch) {
        return patch < other.patch ? -1 : 1;
    }
    // Build identifiers take no part, so 1.0.0+a and 1.0.0+b compare equal.
    return comparePreRelease(preRelease, other.preRelease);
}

bool PubVersionRange::isEmpty() const
{
    // A missing bound leaves the range open on that side, so the range is never empty.
    if (!min || !max) {
        return false;
    }
    const int c = min->compare(*max);
    // Equal bounds make the range empty unless both ends include them: ">=1.0.0 <1.0.0" is empty,
    // but the exact "1.0.0" is not.
    return c > 0 || (c == 0 && !(includeMin && includeMax));
}

std::optional<PubVersionRange> PubVersionRange::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // "any" must be the whole constraint. Mixed with other terms, it fails when the version reader
    // meets the 'a'.
    if (text == u"any") {
        return PubVersionRange{};
    }

    PubVersionRange range;
    // Tightens the lower bound to `v` when `v` is above it.
    auto raiseMin = [&range](const PubVersion &v, bool inclusive) {
        // At the same version an exclusive bound is tighter than an inclusive one, so ">=1.0.0
        // >1.0.0" keeps the exclusive >1.0.0.
        if (!range.min || v.compare(*range.min) > 0 || (v.compare(*range.min) == 0 && !inclusive)) {
            range.min = v;
            range.includeMin = inclusive;
        }
    };
    auto lowerMax = [&range](const PubVersion &v, bool inclusive) {
        // Mirrors raiseMin: a lower version, or the same version made exclusive, replaces the
        // upper bound.
        if (!range.max || v.compare(*range.max) < 0 || (v.compare(*range.max) == 0 && !inclusive)) {
            range.max = v;
            range.includeMax = inclusive;
        }
    };

    qsizetype pos = 0;
    bool any = false;
    while (pos < text.size()) {
        skipBlanks(text, pos);
        if (pos >= text.size()) {
            break;
        }
        if (text[pos] == u'^') {
            ++pos;
            auto v = readVersion(text, pos);
            if (!v) {
                return std::nullopt;
            }
            // ^1.2.3 means >=1.2.3 <2.0.0; below 1.0.0 the minor number is the breaking one.
            PubVersion next;
            // Raises the first nonzero field of major, minor and patch by one for the exclusive
            // upper bound: ^0.2.3 gets an upper bound with minor 3, and ^0.0.3 one with patch 4.
            if (v->major > 0) {
                next.major = v->major + 1;
            } else if (v->minor > 0) {
                next.minor = v->minor + 1;
            } else {
                next.patch = v->patch + 1;
            }
            raiseMin(*v, true);
            lowerMax(next, false);
            any = true;
            continue;
        }
        QStringView op;
        // ">=" and "<=" are tried before ">" and "<", so a two-character operator is not read as
        // its one-character prefix.
        for (QStringView candidate : {u">=", u"<=", u">", u"<"}) {
            if (text.mid(pos).startsWith(candidate)) {
                op = candidate;
                break;
            }
        }
        // With no operator, op stays empty, pos does not move, and the term is a bare version
        // taken as both bounds, inclusive.
        pos += op.size();
        auto v = readVersion(text, pos);
        if (!v) {
            return std::nullopt;
        }
        if (op == u">=") {
            raiseMin(*v, true);
        } else if (op == u">") {
            raiseMin(*v, false);
        } else if (op == u"<=") {
            lowerMax(*v, true);
        } else if (op == u"<") {
            lowerMax(*v, false);
        } else {
            raiseMin(*v, true);
            lowerMax(*v, true);
        }
        // Terms intersect: ">=1.0.0 >=1.5.0 <2.0.0 <=1.8.0" ends with min 1.5.0 inclusive and max
        // 1.8.0 inclusive.
        any = true;
    }
    if (!any) {
        return std::nullopt;
    }
    return range;
}

} // namespace pavlune::core
