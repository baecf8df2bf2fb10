#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace pavlune::core {

/// A semantic version as pub writes it: major.minor.patch, optionally followed by a pre-release
/// ("-dev.1") and build ("+42") part.
struct PubVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    QString preRelease;
    QString build;

    /// Parses exactly one version ("3.5.0", "1.0.0-beta.2+7"); surrounding blanks are not allowed.
    static std::optional<PubVersion> parse(QStringView text);

    QString toString() const;
    /// Orders by precedence: numbers, then a pre-release sorts before its release; the build part
    /// is ignored.
    int compare(const PubVersion &other) const;
    friend bool operator==(const PubVersion &a, const PubVersion &b)
    {
        return a.major == b.major && a.minor == b.minor && a.patch == b.patch &&
               a.preRelease == b.preRelease && a.build == b.build;
    }
};

/// A version constraint in pubspec syntax, reduced to one range: "any", "^1.2.3", an exact
/// version, or comparisons (">=1.0.0 <2.0.0", with or without blanks between them), which
/// intersect.
struct PubVersionRange
{
    std::optional<PubVersion> min;
    std::optional<PubVersion> max;
    bool includeMin = false;
    bool includeMax = false;

    /// Nothing for a text that is not a constraint.
    static std::optional<PubVersionRange> parse(QStringView text);

    bool isAny() const { return !min && !max; }
    /// True when the range admits no version at all (">=2.0.0 <1.0.0").
    bool isEmpty() const;
    /// True when the range holds exactly one version.
    bool isExact() const { return min && max && includeMin && includeMax && *min == *max; }
};

} // namespace pavlune::core
