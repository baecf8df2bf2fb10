#pragma once

#include "base/refusal.h"
#include "yaml/yaml_exception.h"

#include <QString>
#include <QStringList>
#include <QVersionNumber>

#include <optional>

namespace pavlune::core {

/// A value of `pubspec.yaml` has the wrong type: a `name` that is not a text, or a dependency
/// whose key is not a text. The message is the Portuguese sentence shown to the user.
class PubspecTypeException : public Refusal
{
public:
    using Refusal::Refusal;
};

/// A project's `pubspec.yaml` is not valid YAML. The message names the file and then says what
/// the YAML reader found and where.
class PubspecSyntaxException : public yaml::YamlException
{
public:
    explicit PubspecSyntaxException(const yaml::YamlException &cause);
};

/// The summary of a project's `pubspec.yaml` that opening the project needs.
struct PubspecInfo
{
    /// The document's `name`, or the project folder's name when it has none.
    QString name;
    /// `environment` → `sdk` as text; none without an `environment` map or an `sdk` value.
    std::optional<QString> sdk;
    /// The keys of the `dependencies` map, in document order.
    QStringList dependencies;
    /// The entries of `flutter` → `assets`, in document order, each as text.
    QStringList assets;

    /// The Dart language version of the project, from its SDK constraint; none when the
    /// constraint gives none.
    std::optional<QVersionNumber> languageVersion() const;

    /// Reads `<projectFolder>/pubspec.yaml` (strict UTF-8). Throws `ProjectFileException`
    /// when it is missing (the folder is then no Flutter project), unreadable or not UTF-8,
    /// `PubspecSyntaxException` when it is not valid YAML, and `PubspecTypeException` for a
    /// value of the wrong type.
    static PubspecInfo read(const QString &projectFolder);

    /// The summary of a pubspec text; `folderName` stands in for a missing `name`. Throws as
    /// `read` does for the text.
    static PubspecInfo parse(const QString &text, const QString &folderName);

    friend bool operator==(const PubspecInfo &, const PubspecInfo &) = default;
};

} // namespace pavlune::core
