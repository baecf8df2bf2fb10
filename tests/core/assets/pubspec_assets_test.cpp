/*
 * Tests ensurePubspecAssetDir, which edits pubspec text so that flutter → assets declares a
 * folder, inserting lines and leaving the rest of the text as written. One table of cases drives
 * two tests. The first compares the exact result, parses it with YamlDocument to see the folder or
 * an enclosing one declared, and checks that a second call changes nothing. The second replays
 * every case with CRLF line endings. A last test chains several folders through one text.
 */
#include "core/assets/pubspec_assets.h"

#include "yaml/yaml_document.h"

#include <gtest/gtest.h>

namespace pubspec_assets_test {

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// The folder may be given with or without a trailing slash; in every case the item that gets
// written ends with one.
struct DeclareCase
{
    const char *name;
    const char *before;
    const char16_t *folder;
    const char *after; // nullptr: the text comes back unchanged
};

// A missing assets key goes first in the flutter block, at the block's own indentation, with its
// items two spaces deeper. A new item follows the last item, after comments and continuation
// lines, and before the next key or blank line. Quotes and comments are ignored when deciding
// whether the folder is declared. The folder counts as declared when an item equals it or names an
// enclosing folder; a file inside it or a sibling with the same start (assets/img) does not count.
// With no top-level flutter block, trailing blank lines are trimmed and the new block follows one
// empty line.
const DeclareCase kCases[] = {
    {"new assets key above the block's other keys",
     "name: loja\nflutter:\n  uses-material-design: true\n", u"assets/images",
     "name: loja\nflutter:\n  assets:\n    - assets/images/\n  uses-material-design: true\n"},
    {"empty flutter block at the end without final line break", "name: loja\nflutter:",
     u"assets/images/", "name: loja\nflutter:\n  assets:\n    - assets/images/"},
    {"flutter key with a comment", "flutter: # app\n  uses-material-design: true\n",
     u"assets/fonts",
     "flutter: # app\n  assets:\n    - assets/fonts/\n  uses-material-design: true\n"},
    {"new item after the last item",
     "flutter:\n  assets:\n    - assets/fonts/\n  uses-material-design: true\n", u"assets/images",
     "flutter:\n  assets:\n    - assets/fonts/\n    - assets/images/\n"
     "  uses-material-design: true\n"},
    {"a comment between items does not end the list",
     "flutter:\n  assets: # pastas\n    - assets/fonts/\n    # animações\n"
     "    - assets/animations/\n\n  fonts:\n    - family: Roboto\n",
     u"assets/images",
     "flutter:\n  assets: # pastas\n    - assets/fonts/\n    # animações\n"
     "    - assets/animations/\n    - assets/images/\n\n  fonts:\n    - family: Roboto\n"},
    {"a following key ends the list",
     "flutter:\n  assets:\n    - assets/fonts/\n  fonts:\n    - family: Roboto\n"
     "      fonts:\n        - asset: assets/fonts/Roboto.ttf\n",
     u"assets/images",
     "flutter:\n  assets:\n    - assets/fonts/\n    - assets/images/\n  fonts:\n"
     "    - family: Roboto\n      fonts:\n        - asset: assets/fonts/Roboto.ttf\n"},
    {"an empty assets key gets its first item",
     "flutter:\n  assets:\n  uses-material-design: true\n", u"assets/images",
     "flutter:\n  assets:\n    - assets/images/\n  uses-material-design: true\n"},
    {"enclosing folder declared", "flutter:\n  assets:\n    - assets/\n", u"assets/images",
     nullptr},
    {"same folder single-quoted", "flutter:\n  assets:\n    - 'assets/images/'\n", u"assets/images",
     nullptr},
    {"same folder double-quoted with a comment",
     "flutter:\n  assets:\n    - \"assets/images/\" # logos\n", u"assets/images/", nullptr},
    {"a file of the folder does not declare it",
     "flutter:\n  assets:\n    - assets/images/logo.png\n", u"assets/images",
     "flutter:\n  assets:\n    - assets/images/logo.png\n    - assets/images/\n"},
    {"a sibling folder with the same beginning does not declare it",
     "flutter:\n  assets:\n    - assets/img\n", u"assets/images",
     "flutter:\n  assets:\n    - assets/img\n    - assets/images/\n"},
    {"no flutter block: one empty line, then the block",
     "name: loja\ndependencies:\n  http: ^1.2.0\n\n\n  \n", u"assets/images",
     "name: loja\ndependencies:\n  http: ^1.2.0\n\nflutter:\n  assets:\n    - assets/images/\n"},
    {"an indented flutter key is not the top-level one",
     "dependencies:\n  flutter:\n    sdk: flutter\n", u"assets/images",
     "dependencies:\n  flutter:\n    sdk: flutter\n\nflutter:\n  assets:\n"
     "    - assets/images/\n"},
    {"an assets key after the block belongs to another key",
     "flutter:\n  uses-material-design: true\nflutter_icons:\n  assets:\n    - x/\n",
     u"assets/images",
     "flutter:\n  assets:\n    - assets/images/\n  uses-material-design: true\n"
     "flutter_icons:\n  assets:\n    - x/\n"},
    {"comments and blank lines stay inside the block",
     "# topo\nflutter:\n\n  # material\n  uses-material-design: true\n# fim\n", u"assets/files",
     "# topo\nflutter:\n  assets:\n    - assets/files/\n\n  # material\n"
     "  uses-material-design: true\n# fim\n"},
    {"a block indented by four keeps its indentation", "flutter:\n    uses-material-design: true\n",
     u"assets/images",
     "flutter:\n    assets:\n      - assets/images/\n    uses-material-design: true\n"},
    {"items written under the key keep that place",
     "flutter:\n  assets:\n  - assets/fonts/\n  uses-material-design: true\n", u"assets/images",
     "flutter:\n  assets:\n  - assets/fonts/\n  - assets/images/\n  uses-material-design: true\n"},
    {"an item with flavors keeps its lines",
     "flutter:\n  assets:\n    - path: assets/premium/\n      flavors:\n        - premium\n"
     "  uses-material-design: true\n",
     u"assets/images",
     "flutter:\n  assets:\n    - path: assets/premium/\n      flavors:\n        - premium\n"
     "    - assets/images/\n  uses-material-design: true\n"},
    {"an item with a path declares it",
     "flutter:\n  assets:\n    - path: assets/\n      flavors:\n        - premium\n",
     u"assets/images", nullptr},
    {"spaces and accents stay plain", "flutter:\n", u"assets/minhas imagens/ção",
     "flutter:\n  assets:\n    - assets/minhas imagens/ção/\n"},
    {"a name that would read as a map is quoted", "flutter:\n", u"assets/a: b",
     "flutter:\n  assets:\n    - 'assets/a: b/'\n"},
    {"mixed line endings become the detected one",
     "name: loja\r\nflutter:\n  uses-material-design: true\r\n", u"assets/images",
     "name: loja\r\nflutter:\r\n  assets:\r\n    - assets/images/\r\n"
     "  uses-material-design: true\r\n"},
    {"a flow list gains the folder", "flutter:\n  assets: [assets/fonts/]\n", u"assets/images",
     "flutter:\n  assets: [assets/fonts/, assets/images/]\n"},
    {"a flow list that declares the folder", "flutter:\n  assets: [\"assets/\"]\n",
     u"assets/images", nullptr},
    {"an explicit null under flutter", "flutter: null\nname: loja\n", u"assets/images",
     "flutter:\n  assets:\n    - assets/images/\nname: loja\n"},
    {"an empty flow map under flutter", "name: loja\nflutter: {}\n", u"assets/images",
     "name: loja\nflutter: {assets: [assets/images/]}\n"},
};

// Turns every line break into CRLF. Collapsing the existing CRLF pairs to LF first keeps them from
// becoming CR CR LF, so mixed input comes out uniform.
QString crlf(QString text)
{
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u"\n"_s, u"\r\n"_s);
    return text;
}

// The folders that the document declares under flutter → assets.
QStringList declared(const QString &text)
{
    QStringList out;
    const pavlune::yaml::YamlDocument doc = pavlune::yaml::YamlDocument::load(text);
    // If at() finds no flutter → assets node, the list stays empty.
    const pavlune::yaml::YamlNode *assets = doc.root().at({u"flutter", u"assets"});
    if (assets != nullptr) {
        for (const pavlune::yaml::YamlNode &item : assets->items()) {
            // An item written as a map (the flavors form) is read through its path key; a plain
            // item is read as its scalar.
            out << (item.isMap() ? item.value(u"path")->scalarText() : item.scalarText());
        }
    }
    return out;
}

} // namespace

TEST(EnsurePubspecAssetDir, DeclaresTheFolderAsInsertedLines)
{
    for (const DeclareCase &c : kCases) {
        SCOPED_TRACE(c.name);
        const QString before = QString::fromUtf8(c.before);
        const QString folder = QString::fromUtf16(c.folder);
        // A null after means the text must come back unchanged.
        const QString expected = c.after != nullptr ? QString::fromUtf8(c.after) : before;
        const QString after = ensurePubspecAssetDir(before, folder);
        EXPECT_EQ(after, expected);

        // The result is valid YAML that declares the folder (or an enclosing one), and
        // declaring it again changes nothing.
        const QString withSlash = folder.endsWith(u'/') ? folder : folder + u'/';
        const QStringList folders = declared(after);
        // An enclosing folder counts only if it ends with a slash, so assets/img does not cover
        // assets/images/.
        EXPECT_TRUE(std::any_of(folders.begin(), folders.end(), [&](const QString &f) {
            return f == withSlash || (f.endsWith(u'/') && withSlash.startsWith(f));
        })) << folders.join(u", "_s).toStdString();
        EXPECT_EQ(ensurePubspecAssetDir(after, folder), after);
    }
}

TEST(EnsurePubspecAssetDir, CrlfTextsKeepCrlfOnEveryLine)
{
    for (const DeclareCase &c : kCases) {
        SCOPED_TRACE(c.name);
        const QString before = crlf(QString::fromUtf8(c.before));
        // crlf is applied to both sides, so the mixed-endings case expects all CRLF here, just as
        // it does in the first test.
        const QString expected = c.after != nullptr ? crlf(QString::fromUtf8(c.after)) : before;
        EXPECT_EQ(ensurePubspecAssetDir(before, QString::fromUtf16(c.folder)), expected);
    }
}

TEST(EnsurePubspecAssetDir, SeveralFoldersInTurn)
{
    QString text = u"name: loja\nflutter:\n  uses-material-design: true\n"_s;
    for (const QString &folder : {u"assets/images"_s, u"assets/fonts"_s, u"assets/images"_s,
                                  u"assets/images/icones"_s, u"assets/animations/"_s}) {
        // assets/images is added only once. assets/images/icones adds nothing, because
        // assets/images/ already covers it. assets/animations/ keeps a single slash. Each new item
        // goes at the end of the list.
        text = ensurePubspecAssetDir(text, folder);
    }
    EXPECT_EQ(text, u"name: loja\nflutter:\n  assets:\n    - assets/images/\n    - assets/fonts/\n"
                    u"    - assets/animations/\n  uses-material-design: true\n"_s);
}

} // namespace pubspec_assets_test
