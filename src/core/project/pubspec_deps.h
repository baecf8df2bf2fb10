#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace pavlune::core {

/// A dependency section of pubspec.yaml, in page order.
enum class DepSection : std::uint8_t { dependencies, dev, overrides };

/// Where a declared package comes from.
enum class DepSource : std::uint8_t { hosted, sdk, git, path, other };

/// The section's YAML key: "dependencies", "dev_dependencies", "dependency_overrides".
QString depSectionKey(DepSection section);
/// The section's title on the dependencies page.
QString depSectionLabel(DepSection section);
/// The three sections in order.
QList<DepSection> allDepSections();

/// One package declared in pubspec.yaml.
struct PubDep
{
    QString name;
    DepSection section = DepSection::dependencies;
    DepSource source = DepSource::hosted;
    /// The constraint of a hosted package ("any" when the entry has no value); none otherwise.
    std::optional<QString> version;
    /// "sdk: flutter", a git URL, "path: ../pkg", or the value as text for an unknown form;
    /// none for a hosted package.
    std::optional<QString> detail;

    friend bool operator==(const PubDep &, const PubDep &) = default;
};

/// The packages of the three sections, section by section, each in document order. A text that
/// is not valid YAML, is empty or is not a map at the top gives an empty list.
QList<PubDep> readDeps(const QString &pubspecText);

/// The text with the package in `section` set to `constraint`: an existing entry of any form is
/// replaced by the constraint, a new one is added, and a missing section (or one that is not a
/// map) becomes a map holding the one entry. Everything else stays as written. Throws
/// pavlune::yaml::YamlException for a text that is not valid YAML or an edit the YAML editor
/// cannot make.
QString setDep(const QString &pubspecText, DepSection section, const QString &name,
               const QString &constraint);

/// The text without the package. The last entry of dev_dependencies or dependency_overrides
/// takes its section along; dependencies stays, empty. A package that is not there gives the
/// text unchanged. Throws pavlune::yaml::YamlException like setDep.
QString removeDep(const QString &pubspecText, DepSection section, const QString &name);

/// "any", or an optional operator (^, >=, <=, >, <), a version of one to three numbers with an
/// optional pre-release or build suffix, and optionally an upper bound with < or <=; blanks
/// around the whole text are ignored.
bool isValidConstraint(const QString &text);

/// A pub package name: lower-case letters, digits and "_", not starting with a digit; blanks are
/// not removed.
bool isValidPackageName(const QString &text);

} // namespace pavlune::core
