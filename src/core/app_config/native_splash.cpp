/*
 * Reads and writes the `flutter_native_splash` settings of a Flutter project. `read` takes the
 * text of the generator's own YAML file, or of the pubspec when that file is missing, and picks
 * `color` and `image` out of the section's map. `write` edits an existing map through the YAML
 * editor, which leaves the rest of the file as written, or else appends a new section as plain
 * text. `listsSplashPackage` checks the pubspec with a line pattern instead of parsing it.
 */
#include "core/app_config/native_splash.h"

#include "yaml/yaml_document.h"
#include "yaml/yaml_editor.h"
#include "yaml/yaml_scalar_writer.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

const QString kSection = u"flutter_native_splash"_s;
const QString kOwnFile = u"flutter_native_splash.yaml"_s;
const QString kPubspec = u"pubspec.yaml"_s;

// The section's map, or null when the root is not a map or the section is missing or is not a map;
// both `read` and `write` use this to decide whether there is a section to work with.
const yaml::YamlNode *splashMap(const yaml::YamlDocument &doc)
{
    if (!doc.root().isMap()) {
        return nullptr;
    }
    const yaml::YamlNode *section = doc.root().value(kSection);
    return section && section->isMap() ? section : nullptr;
}

std::optional<QString> textOf(const yaml::YamlNode &map, const char16_t *key)
{
    const yaml::YamlNode *node = map.value(QStringView(key));
    // A key written without a value (`color:`) reads as absent, just like a missing key.
    if (!node || node->isNull()) {
        return std::nullopt;
    }
    return node->toText();
}

QString trimmedEnd(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    return text.left(end);
}

} // namespace

std::optional<NativeSplash> NativeSplash::read(const ProjectTextReader &reader, bool hasPackage)
{
    bool fromPubspec = false;
    // The own file is used whenever it exists, even without the section; the pubspec is then not
    // read at all.
    std::optional<QString> text = reader(kOwnFile);
    if (!text) {
        text = reader(kPubspec);
        fromPubspec = true;
    }
    if (!text) {
        return std::nullopt;
    }
    NativeSplash splash;
    splash.hasPackage = hasPackage;
    // Preset so that when no section is found in either file, the settings point at a new own
    // file, as the header describes.
    splash.file = kOwnFile;
    const yaml::YamlDocument doc = yaml::YamlDocument::load(*text);
    if (const yaml::YamlNode *map = splashMap(doc)) {
        splash.color = textOf(*map, u"color");
        splash.image = textOf(*map, u"image");
        splash.file = fromPubspec ? kPubspec : kOwnFile;
    }
    return splash;
}

QString NativeSplash::write(const std::optional<QString> &current, const QString &colour,
                            const std::optional<QString> &image) const
{
    // Only a file that already has the map is edited in place; any other text gets a new section
    // appended below.
    if (current && splashMap(yaml::YamlDocument::load(*current))) {
        yaml::YamlEditor editor(*current);
        editor.update({kSection, u"color"_s}, yaml::YamlValue(colour));
        if (image) {
            editor.update({kSection, u"image"_s}, yaml::YamlValue(*image));
        } else if (editor.at({kSection, u"image"_s})) {
            editor.remove({kSection, u"image"_s});
        }
        // A nested `android_12` map gets the same colour and image; when the image is none, its
        // own `image` is left as it is.
        const yaml::YamlNode *android12 = editor.at({kSection, u"android_12"_s});
        if (android12 && android12->isMap()) {
            editor.update({kSection, u"android_12"_s, u"color"_s}, yaml::YamlValue(colour));
            if (image) {
                editor.update({kSection, u"android_12"_s, u"image"_s}, yaml::YamlValue(*image));
            }
        }
        return editor.text();
    }

    // A new section, whose lines end with a line feed whatever the file uses. The colour
    // stands in double quotes and the image plain, each escaped or quoted where YAML would
    // otherwise read the text differently.
    QString text = trimmedEnd(current.value_or(QString()));
    // Trailing blank space is trimmed first, so "a: 1\n\n" becomes "a: 1" followed by exactly one
    // empty line before the section.
    if (!text.isEmpty()) {
        text += u"\n\n"_s;
    }
    text += kSection + u":\n"_s;
    text += u"  color: "_s + yaml::YamlScalarWriter::doubleQuoted(colour) + u'\n';
    if (image) {
        text +=
            u"  image: "_s +
            yaml::YamlScalarWriter::writeString(*image, yaml::YamlScalarWriter::Context::Block) +
            u'\n';
    }
    return text;
}

bool listsSplashPackage(const QString &pubspec)
{
    // The key must be indented and followed on the same line by a non-space character, so neither
    // the top-level settings section (no indentation) nor a key whose map starts on the next line
    // matches.
    static const QRegularExpression pattern(uR"(^[ \t]+flutter_native_splash:[ \t]*\S)"_s,
                                            QRegularExpression::MultilineOption);
    return pattern.match(pubspec).hasMatch();
}

} // namespace pavlune::core
