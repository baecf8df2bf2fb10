#include "core/assets/pubspec_assets.h"

#include "yaml/yaml_editor.h"
#include "yaml/yaml_exception.h"
#include "yaml/yaml_scalar_writer.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

using yaml::YamlScalarWriter;

bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

QString leadingBlanks(const QString &line)
{
    qsizetype n = 0;
    while (n < line.size() && (line[n] == u' ' || line[n] == u'\t')) {
        ++n;
    }
    return line.left(n);
}

// A declared item's value: quotation marks and a trailing comment removed.
QString itemValue(const QString &rest)
{
    QString value = rest;
    const qsizetype comment = value.indexOf(u" #"_s);
    if (comment >= 0) {
        value.truncate(comment);
    }
    value.remove(u'"');
    value.remove(u'\'');
    value = value.trimmed();
    // An item written as a map names its folder with "path:".
    if (value.startsWith(u"path:"_s)) {
        value = value.mid(5).trimmed();
    }
    return value;
}

bool declares(const QString &value, const QString &folder)
{
    return value == folder || (value.endsWith(u'/') && folder.startsWith(value));
}

// The folder as a list item's value: plain when that reads back as the same text.
QString itemText(const QString &folder)
{
    return YamlScalarWriter::writeString(folder, YamlScalarWriter::Context::Block);
}

QString joinLines(const QStringList &lines, const QString &eol)
{
    return lines.join(eol);
}

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    return lines;
}

// For a `flutter:` or `assets:` key whose value stands on the key's own line (a flow map or list,
// an explicit null), which no line can be inserted under: the folder goes in through the YAML
// editor. Nothing when the document cannot be read or has another shape.
std::optional<QString> declareThroughEditor(const QString &text, const QString &folder,
                                            const QString &eol)
{
    try {
        yaml::YamlEditor editor(text);
        if (!editor.root().isMap()) {
            return std::nullopt;
        }
        const yaml::YamlNode *flutter = editor.root().value(u"flutter");
        if (flutter == nullptr || flutter->isNull()) {
            editor.update({u"flutter"},
                          yaml::YamlValue::map({{u"assets"_s, yaml::YamlValue::list({folder})}}));
        } else if (flutter->isMap()) {
            const yaml::YamlNode *assets = flutter->value(u"assets");
            if (assets != nullptr && assets->isSequence()) {
                for (const yaml::YamlNode &item : assets->items()) {
                    if (item.isString() && declares(item.scalarText(), folder)) {
                        return text;
                    }
                }
            } else if (assets != nullptr && !assets->isNull()) {
                return std::nullopt;
            }
            editor.appendToList({u"flutter", u"assets"}, yaml::YamlValue(folder));
        } else {
            return std::nullopt;
        }
        return joinLines(splitLines(editor.text()), eol);
    } catch (const yaml::YamlException &) {
        return std::nullopt;
    }
}

} // namespace

QString ensurePubspecAssetDir(const QString &text, const QString &folderArg)
{
    static const QRegularExpression flutterKey(u"^flutter:\\s*(#.*)?$"_s);
    static const QRegularExpression flutterWithValue(u"^flutter:\\s"_s);
    static const QRegularExpression assetsKey(u"^\\s+assets:\\s*(#.*)?$"_s);
    static const QRegularExpression assetsWithValue(u"^\\s+assets:\\s"_s);

    const QString folder = folderArg.endsWith(u'/') ? folderArg : folderArg + u'/';
    const QString eol = text.contains(u"\r\n"_s) ? u"\r\n"_s : u"\n"_s;
    QStringList lines = splitLines(text);

    qsizetype flutterLine = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (flutterKey.match(lines[i]).hasMatch()) {
            flutterLine = i;
            break;
        }
    }
    if (flutterLine < 0) {
        // "flutter: {…}" or "flutter: null" takes no lines below it; a second `flutter:` key
        // would make the document invalid.
        for (const QString &line : std::as_const(lines)) {
            if (flutterWithValue.match(line).hasMatch()) {
                if (const std::optional<QString> edited = declareThroughEditor(text, folder, eol)) {
                    return *edited;
                }
                break;
            }
        }
        QString head = joinLines(lines, eol);
        while (!head.isEmpty() && head.back().isSpace()) {
            head.chop(1);
        }
        return head + eol + eol + u"flutter:"_s + eol + u"  assets:"_s + eol + u"    - "_s +
               itemText(folder) + eol;
    }

    qsizetype blockEnd = lines.size();
    for (qsizetype i = flutterLine + 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (!isBlank(line) && !line.trimmed().startsWith(u'#') && !line.startsWith(u' ') &&
            !line.startsWith(u'\t')) {
            blockEnd = i;
            break;
        }
    }

    qsizetype assetsLine = -1;
    for (qsizetype i = flutterLine + 1; i < lines.size(); ++i) {
        if (assetsKey.match(lines[i]).hasMatch()) {
            assetsLine = i;
            break;
        }
    }
    if (assetsLine < 0 || assetsLine >= blockEnd) {
        for (qsizetype i = flutterLine + 1; i < blockEnd; ++i) {
            if (assetsWithValue.match(lines[i]).hasMatch()) {
                // "assets: [a/, b/]": a second `assets:` key would make the document invalid.
                if (const std::optional<QString> edited = declareThroughEditor(text, folder, eol)) {
                    return *edited;
                }
                break;
            }
        }
        // The block's keys keep the indentation its first key has (2 in an empty block).
        QString indent = u"  "_s;
        for (qsizetype i = flutterLine + 1; i < blockEnd; ++i) {
            if (!isBlank(lines[i]) && !lines[i].trimmed().startsWith(u'#')) {
                indent = leadingBlanks(lines[i]);
                break;
            }
        }
        lines.insert(flutterLine + 1, indent + u"assets:"_s);
        lines.insert(flutterLine + 2, indent + u"  - "_s + itemText(folder));
        return joinLines(lines, eol);
    }

    qsizetype lastItem = -1;
    qsizetype insertAt = assetsLine + 1;
    for (qsizetype i = assetsLine + 1; i < blockEnd; ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        if (lastItem >= 0 &&
            leadingBlanks(lines[i]).size() > leadingBlanks(lines[lastItem]).size()) {
            // A line further in than the item's dash belongs to the item (the "flavors:" list
            // of a "- path:" item): the new item goes after it.
            insertAt = i + 1;
        } else if (line.startsWith(u"- "_s)) {
            if (declares(itemValue(line.mid(2)), folder)) {
                return text;
            }
            lastItem = i;
            insertAt = i + 1;
        } else {
            break;
        }
    }
    const QString &assetsText = lines[assetsLine];
    // A new item stands where the list's items stand (under the key or further in).
    const QString itemIndent = lastItem >= 0
                                   ? leadingBlanks(lines[lastItem])
                                   : assetsText.left(assetsText.indexOf(u"assets:"_s)) + u"  "_s;
    lines.insert(insertAt, itemIndent + u"- "_s + itemText(folder));
    return joinLines(lines, eol);
}

} // namespace pavlune::core
