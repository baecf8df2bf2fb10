/*
 * Turns a project's pubspec.yaml into a PubspecInfo. read finds the file in the folder, refuses a
 * folder without one, reads the text and hands it to parse with the folder's own name as the
 * fallback name, rewrapping YAML errors as PubspecSyntaxException. parse loads the YAML and picks
 * out name, environment → sdk, the dependency keys and flutter → assets, skipping each one that is
 * absent or of another shape; only a non-text name or a non-text dependency key is an error.
 */
#include "core/project/project_pubspec_info.h"

#include "core/format/code_formatter.h"
#include "core/project/project_file_reader.h"
#include "platform/path_rules.h"
#include "yaml/yaml_document.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace paths = platform::paths;

// Worked out from sdk on each call; nothing is stored.
std::optional<QVersionNumber> PubspecInfo::languageVersion() const
{
    return CodeFormatter::languageVersionFromConstraint(sdk);
}

PubspecSyntaxException::PubspecSyntaxException(const yaml::YamlException &cause)
    : yaml::YamlException(u"O pubspec.yaml está danificado. "_s + cause.message())
{
}

PubspecInfo PubspecInfo::read(const QString &projectFolder)
{
    const platform::PathRules rules = platform::nativePathRules();
    const QString file = paths::join(projectFolder, u"pubspec.yaml"_s, rules);
    // Checked before reading, so a folder without the file gets a sentence saying it is no Flutter
    // project rather than a read error.
    if (!QFileInfo::exists(file)) {
        throw ProjectFileException(
            u"A pasta não tem pubspec.yaml e não parece ser um projeto Flutter"_s, file);
    }
    const QString text = readUtf8File(file);
    // Only YAML errors are rewrapped; exceptions of other types thrown by parse pass through
    // unchanged.
    try {
        // The name of the folder itself, also for a path written as "app/." or "app/sub/..".
        return parse(text, paths::basename(paths::normalize(projectFolder, rules), rules));
    } catch (const yaml::YamlException &e) {
        throw PubspecSyntaxException(e);
    }
}

PubspecInfo PubspecInfo::parse(const QString &text, const QString &folderName)
{
    const yaml::YamlDocument document = yaml::YamlDocument::load(text);
    const yaml::YamlNode &root = document.root();

    PubspecInfo info;
    info.name = folderName;
    // A root that is a scalar or a list is no error: the summary keeps the folder name and nothing
    // else.
    if (!root.isMap()) {
        return info;
    }

    // A null name, such as a bare "name:", keeps the folder name; any other value that is not text
    // is refused.
    if (const yaml::YamlNode *name = root.value(u"name"); name && !name->isNull()) {
        if (!name->isString()) {
            throw PubspecTypeException(u"O valor de \"name\" no pubspec.yaml não é um texto: "_s +
                                       name->toText());
        }
        info.name = name->scalarText();
    }

    if (const yaml::YamlNode *environment = root.value(u"environment");
        environment && environment->isMap()) {
        // Unlike name, any non-null sdk value is kept as its text, and judging it is left to
        // languageVersion.
        if (const yaml::YamlNode *sdk = environment->value(u"sdk"); sdk && !sdk->isNull()) {
            info.sdk = sdk->toText();
        }
    }

    if (const yaml::YamlNode *dependencies = root.value(u"dependencies");
        dependencies && dependencies->isMap()) {
        for (const yaml::YamlMapEntry &entry : dependencies->entries()) {
            if (!entry.key.isString()) {
                throw PubspecTypeException(
                    u"Uma dependência do pubspec.yaml não tem um nome de texto: "_s +
                    entry.key.toText());
            }
            // Only the keys are kept; the values are not looked at.
            info.dependencies.append(entry.key.scalarText());
        }
    }

    if (const yaml::YamlNode *flutter = root.value(u"flutter"); flutter && flutter->isMap()) {
        if (const yaml::YamlNode *assets = flutter->value(u"assets");
            assets && assets->isSequence()) {
            for (const yaml::YamlNode &asset : assets->items()) {
                info.assets.append(asset.toText());
            }
        }
    }
    return info;
}

} // namespace pavlune::core
