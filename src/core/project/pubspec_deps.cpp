/*
 * Reads and edits the three dependency sections of a pubspec text. readDeps parses the whole text
 * and turns each section entry into a PubDep through readEntry, going section by section in
 * allDepSections order. setDep and removeDep first look at the parsed tree to decide whether to
 * edit one entry or the whole section, then make that edit with YamlEditor and return the editor's
 * text. The two validators check typed input by pattern alone.
 */
#include "core/project/pubspec_deps.h"

#include "yaml/yaml_document.h"
#include "yaml/yaml_editor.h"
#include "yaml/yaml_exception.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pavlune::core {

using yaml::YamlDocument;
using yaml::YamlEditor;
using yaml::YamlException;
using yaml::YamlNode;
using yaml::YamlValue;

QString depSectionKey(DepSection section)
{
    switch (section) {
    case DepSection::dependencies:
        return u"dependencies"_s;
    case DepSection::dev:
        return u"dev_dependencies"_s;
    case DepSection::overrides:
        return u"dependency_overrides"_s;
    }
    return {};
}

QString depSectionLabel(DepSection section)
{
    switch (section) {
    case DepSection::dependencies:
        return u"Dependências"_s;
    case DepSection::dev:
        return u"Dependências de desenvolvimento"_s;
    case DepSection::overrides:
        return u"Substituições (dependency_overrides)"_s;
    }
    return {};
}

QList<DepSection> allDepSections()
{
    return {DepSection::dependencies, DepSection::dev, DepSection::overrides};
}

namespace {

// Tries the forms in a fixed order. Null means "any", and a string or number is the constraint
// itself. A map is checked for sdk, then git, then path, then version, and the first key found
// decides. A map with none of these, or a list, becomes other, with its whole text as detail.
PubDep readEntry(const QString &name, DepSection section, const YamlNode &value)
{
    PubDep dep{name, section, DepSource::hosted, std::nullopt, std::nullopt};
    if (value.isNull()) {
        dep.version = u"any"_s;
        return dep;
    }
    if (value.isString() || value.isNumber()) {
        dep.version = value.toText();
        return dep;
    }
    if (value.isMap()) {
        if (const YamlNode *sdk = value.value(u"sdk")) {
            dep.source = DepSource::sdk;
            dep.detail = u"sdk: "_s + sdk->toText();
            return dep;
        }
        // git may be a plain URL or a map: {git: {url: U, ref: R}} gives detail U, and a git map
        // without url gives "null".
        if (const YamlNode *git = value.value(u"git")) {
            dep.source = DepSource::git;
            if (git->isMap()) {
                const YamlNode *url = git->value(u"url");
                dep.detail = url ? url->toText() : u"null"_s;
            } else {
                dep.detail = git->toText();
            }
            return dep;
        }
        if (const YamlNode *path = value.value(u"path")) {
            dep.source = DepSource::path;
            dep.detail = u"path: "_s + path->toText();
            return dep;
        }
        // A map holding only version keeps source hosted and leaves detail empty, just as a plain
        // constraint would.
        if (const YamlNode *version = value.value(u"version")) {
            dep.version = version->toText();
            return dep;
        }
    }
    dep.source = DepSource::other;
    dep.detail = value.toText();
    return dep;
}

} // namespace

QList<PubDep> readDeps(const QString &pubspecText)
{
    QList<PubDep> deps;
    std::optional<YamlDocument> doc;
    // A text that does not parse gives an empty list rather than an exception.
    try {
        doc = YamlDocument::load(pubspecText);
    } catch (const YamlException &) {
        return deps;
    }
    const YamlNode &root = doc->root();
    if (!root.isMap()) {
        return deps;
    }
    for (DepSection section : allDepSections()) {
        const YamlNode *map = root.value(depSectionKey(section));
        if (!map || !map->isMap()) {
            continue;
        }
        for (const yaml::YamlMapEntry &entry : map->entries()) {
            deps.append(readEntry(entry.key.toText(), section, entry.value));
        }
    }
    return deps;
}

QString setDep(const QString &pubspecText, DepSection section, const QString &name,
               const QString &constraint)
{
    YamlEditor editor(pubspecText);
    const QString key = depSectionKey(section);
    const YamlNode &root = editor.root();
    // A root that is not a map counts as a missing section, so the else branch writes the whole
    // section anew.
    const YamlNode *map = root.isMap() ? root.value(key) : nullptr;
    if (map && map->isMap()) {
        // The key path replaces the entry's value whatever form it had, so a git or path map
        // becomes the plain constraint.
        editor.update({key, name}, YamlValue(constraint));
    } else {
        editor.update({key}, YamlValue::map({{name, YamlValue(constraint)}}));
    }
    return editor.text();
}

QString removeDep(const QString &pubspecText, DepSection section, const QString &name)
{
    // Loaded outside any try, so a YamlException reaches the caller. The tree is read first so
    // that a package that is not there returns the text without building an editor.
    const YamlDocument doc = YamlDocument::load(pubspecText);
    const QString key = depSectionKey(section);
    const YamlNode &root = doc.root();
    const YamlNode *map = root.isMap() ? root.value(key) : nullptr;
    if (!map || !map->isMap() || !map->containsKey(name)) {
        return pubspecText;
    }
    YamlEditor editor(pubspecText);
    // Emptying dev_dependencies or dependency_overrides removes the section key too, while
    // dependencies keeps its key with no entries.
    if (map->size() == 1 && section != DepSection::dependencies) {
        editor.remove({key});
    } else {
        editor.remove({key, name});
    }
    return editor.text();
}

bool isValidConstraint(const QString &text)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        uR"((\^|>=|<=|>|<)?\s*\d+(\.\d+){0,2}([-+][\w.\-+]*)?(\s+(<|<=)\s*\d+(\.\d+){0,2}([-+][\w.\-+]*)?)?)"_s));
    const QString trimmed = text.trimmed();
    return trimmed == u"any" || re.match(trimmed).hasMatch();
}

bool isValidPackageName(const QString &text)
{
    // Anchored to the whole text, so "my_pkg" passes while " my_pkg" and "MyPkg" fail.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(u"[a-z_][a-z0-9_]*"_s));
    return re.match(text).hasMatch();
}

} // namespace pavlune::core
