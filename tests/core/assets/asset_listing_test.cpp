/*
 * Checks the asset helpers against real files in temporary folders: how a file name maps to an
 * asset kind and its folder under assets, how listAssets walks a project's assets folder into
 * sorted AssetItem records, how freeName picks a name that no file in a folder holds, and how
 * importAsset copies an outside file into its kind's folder under such a name. Each test builds
 * its own tree with writeFile, so the tests share no state. importAsset is run as a chain of calls
 * because each copy changes which name is free next.
 */
#include "core/assets/asset_exception.h"
#include "core/assets/asset_files.h"
#include "core/assets/asset_item.h"
#include "support/files.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace pavlune::testing;
using namespace pavlune::platform;
using namespace Qt::StringLiterals;

namespace {

// One file name and the kind that assetKindOf must return for it.
struct KindCase
{
    const char16_t *name;
    AssetKind kind;
};

} // namespace

TEST(AssetKind, FollowsTheLowerCasedLastExtension)
{
    // Only the text after the last dot decides, whatever its case: "arquivo.png.txt" is other
    // while "pacote.txt.png" is an image, ".png" still counts as an image, "ponto." has an empty
    // extension and so is other, and ".json" is filed as an animation.
    const KindCase cases[] = {
        {u"logo.png", AssetKind::image},
        {u"Logo.PNG", AssetKind::image},
        {u"foto.JPeG", AssetKind::image},
        {u"favicon.ico", AssetKind::image},
        {u"desenho.svg", AssetKind::image},
        {u"Roboto.TTF", AssetKind::font},
        {u"fonte.otf", AssetKind::font},
        {u"config.json", AssetKind::animation},
        {u"bola.riv", AssetKind::animation},
        {u"voo.lottie", AssetKind::animation},
        {u"readme", AssetKind::other},
        {u"dados.csv", AssetKind::other},
        {u"arquivo.png.txt", AssetKind::other},
        {u"pacote.txt.png", AssetKind::image},
        {u".png", AssetKind::image},
        {u"ponto.", AssetKind::other},
    };
    for (const KindCase &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        // The name is streamed so that a failure shows which case broke.
        EXPECT_EQ(assetKindOf(name), c.kind) << name.toStdString();
    }
    // Each kind has one fixed folder below assets, written with forward slashes.
    EXPECT_EQ(assetFolder(AssetKind::image), u"assets/images"_s);
    EXPECT_EQ(assetFolder(AssetKind::font), u"assets/fonts"_s);
    EXPECT_EQ(assetFolder(AssetKind::animation), u"assets/animations"_s);
    EXPECT_EQ(assetFolder(AssetKind::other), u"assets/files"_s);
}

TEST(ListAssets, NothingWithoutAnAssetsFolder)
{
    QTemporaryDir project;
    // A fresh temporary folder has no assets entry at all, and the result is an empty list rather
    // than an exception.
    EXPECT_TRUE(listAssets(project.path(), PathRules::Posix).isEmpty());
    // A file named "assets" is no folder.
    writeFile(project.filePath(u"assets"_s), "x");
    EXPECT_TRUE(listAssets(project.path(), PathRules::Posix).isEmpty());
}

TEST(ListAssets, EveryFileSortedWithKindAndSize)
{
    QTemporaryDir temp;
    // The space in the project folder name checks that such paths come back unchanged in each
    // item's full path.
    const QString project = temp.filePath(u"minha loja"_s);
    const struct
    {
        const char16_t *relative;
        QByteArray bytes;
    } files[] = {
        {u"assets/.gitkeep", ""},
        {u"assets/Logo.PNG", "12345"},
        {u"assets/data/config.json", "{}"},
        {u"assets/readme", "leia"},
        {u"assets/B.png", "bb"},
        {u"assets/a2.png", "a"},
        {u"assets/.cache/miniatura.png", "mini"},
        {u"assets/images/café com leite.jpg", "jpeg!"},
        {u"assets/fonts/.DS_Store", "x"},
        {u"lib/main.dart", "void main() {}"},
    };
    // Hidden files (.gitkeep, .DS_Store) and a file outside assets are written next to the real
    // assets to show what listing leaves out. A file inside the hidden folder .cache is still
    // listed.
    for (const auto &f : files) {
        writeFile(project + u'/' + QString::fromUtf16(f.relative), f.bytes);
    }
    // An empty subfolder adds no item, because only files are listed.
    ASSERT_TRUE(QDir().mkpath(project + u"/assets/empty"_s));

    const QList<AssetItem> items = listAssets(project, PathRules::Posix);
    // The order ignores case: ".cache" sorts first, then a2, B, data, images, Logo, readme, so
    // "B.png" follows "a2.png" even though 'B' comes before 'a' in code-point order. Size is the
    // number of bytes written above, e.g. 5 for "12345".
    const struct
    {
        const char16_t *relative;
        AssetKind kind;
        qint64 size;
        const char16_t *name;
    } expected[] = {
        {u"assets/.cache/miniatura.png", AssetKind::image, 4, u"miniatura.png"},
        {u"assets/a2.png", AssetKind::image, 1, u"a2.png"},
        {u"assets/B.png", AssetKind::image, 2, u"B.png"},
        {u"assets/data/config.json", AssetKind::animation, 2, u"config.json"},
        {u"assets/images/café com leite.jpg", AssetKind::image, 5, u"café com leite.jpg"},
        {u"assets/Logo.PNG", AssetKind::image, 5, u"Logo.PNG"},
        {u"assets/readme", AssetKind::other, 4, u"readme"},
    };
    // ASSERT stops the test on a count mismatch, so the loop below never indexes past the end of
    // either list.
    ASSERT_EQ(items.size(), std::size(expected));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString relative = QString::fromUtf16(expected[i].relative);
        EXPECT_EQ(items[i].relativePath, relative) << i;
        // path is the project folder joined to relativePath, and name() is the last segment of the
        // path.
        EXPECT_EQ(items[i].path, project + u'/' + relative) << i;
        EXPECT_EQ(items[i].kind, expected[i].kind) << i;
        EXPECT_EQ(items[i].size, expected[i].size) << i;
        EXPECT_EQ(items[i].name(), QString::fromUtf16(expected[i].name)) << i;
    }
}

TEST(ListAssets, WindowsRulesWriteBackslashesInTheFullPathOnly)
{
    QTemporaryDir project;
    writeFile(project.filePath(u"assets/images/logo.png"_s), "png");
    const QList<AssetItem> items = listAssets(project.path(), PathRules::Windows);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].relativePath, u"assets/images/logo.png"_s);
    // Only the part after the project path switches to backslashes; the project path is kept as
    // given, and relativePath keeps forward slashes.
    EXPECT_EQ(items[0].path, project.path() + u"\\assets\\images\\logo.png"_s);
    EXPECT_EQ(items[0].name(), u"logo.png"_s);
}

TEST(FreeName, FirstNumberedVariantThatNoFileHas)
{
    QTemporaryDir folder;
    for (const QString &name : {u"logo.png"_s, u"logo_1.png"_s, u"README"_s, u"foto.tar.gz"_s,
                                u"ação.jpg"_s, u"meu logo.png"_s}) {
        writeFile(folder.filePath(name), "x");
    }
    // Folders do not take a name.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"pasta.png"_s));
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"novo_1.png"_s));

    // Trace for logo.png: logo.png and logo_1.png exist as files, so the counter reaches 2. The
    // number goes before the last extension only, so foto.tar.gz gives foto.tar_1.gz. README has
    // no dot and just gets _1. Logo.png comes back as is, because the existing logo.png differs
    // from it in case.
    const struct
    {
        const char16_t *wanted;
        const char16_t *expected;
    } cases[] = {
        {u"logo.png", u"logo_2.png"}, {u"README", u"README_1"},
        {u"novo.png", u"novo.png"},   {u"foto.tar.gz", u"foto.tar_1.gz"},
        {u"ação.jpg", u"ação_1.jpg"}, {u"meu logo.png", u"meu logo_1.png"},
        {u"pasta.png", u"pasta.png"}, {u"Logo.png", u"Logo.png"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(freeName(folder.path(), QString::fromUtf16(c.wanted)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.wanted).toStdString();
    }
    // A missing folder has every name free.
    EXPECT_EQ(freeName(folder.filePath(u"nada"_s), u"logo.png"_s), u"logo.png"_s);
}

TEST(FreeName, RefusesNamesThatLeaveTheFolder)
{
    QTemporaryDir folder;
    // Each refused name names the folder itself or its parent, holds a separator of either
    // platform, starts with a drive letter, is absolute or empty, or holds a line break. All of
    // them give the same message, quoting the name as it was passed.
    const char16_t *refused[] = {u"../logo.png", u"..",        u".",          u"",
                                 u"a/b.png",     u"a\\b.png",  u"C:logo.png", u"C:\\x.png",
                                 u"/etc/passwd", u"nome\n.png"};
    for (const char16_t *name : refused) {
        const QString wanted = QString::fromUtf16(name);
        try {
            freeName(folder.path(), wanted);
            // This line is reached only if freeName returned normally, and that counts as a
            // failure.
            ADD_FAILURE() << "accepted " << wanted.toStdString();
        } catch (const AssetException &e) {
            EXPECT_EQ(e.message(), u"Nome de arquivo inválido: \""_s + wanted + u"\"."_s);
        }
    }
    // Dots inside a name are fine.
    EXPECT_EQ(freeName(folder.path(), u"a..b.png"_s), u"a..b.png"_s);
}

TEST(ImportAsset, CopiesIntoTheKindsFolderUnderAFreeName)
{
    QTemporaryDir temp;
    const QString project = temp.filePath(u"projeto"_s);
    const QString outside = temp.filePath(u"downloads"_s);
    // An older logo.png already sits in the images folder, so the first imported logo has to be
    // renamed.
    writeFile(project + u"/assets/images/logo.png"_s, "antigo");
    writeFile(outside + u"/logo.png"_s, "novo");
    writeFile(outside + u"/Roboto Médio.ttf"_s, "fonte");
    writeFile(outside + u"/voo.json"_s, "{}");
    writeFile(outside + u"/tabela.csv"_s, "a;b");

    // The cases run in order on one project: the second logo.png import sees logo_1.png from the
    // first and so gets logo_2.png. The kind comes from the source's extension, so .json lands in
    // animations and .csv in files.
    const struct
    {
        const char16_t *source;
        const char16_t *expected;
        QByteArray bytes;
    } cases[] = {
        {u"logo.png", u"assets/images/logo_1.png", "novo"},
        {u"logo.png", u"assets/images/logo_2.png", "novo"},
        {u"Roboto Médio.ttf", u"assets/fonts/Roboto Médio.ttf", "fonte"},
        {u"voo.json", u"assets/animations/voo.json", "{}"},
        {u"tabela.csv", u"assets/files/tabela.csv", "a;b"},
    };
    for (const auto &c : cases) {
        // importAsset returns the new file's path relative to the project with forward slashes,
        // and that path is joined back to the project to read the copy.
        const QString relative =
            importAsset(project, outside + u'/' + QString::fromUtf16(c.source));
        EXPECT_EQ(relative, QString::fromUtf16(c.expected));
        EXPECT_EQ(fileBytes(project + u'/' + relative), c.bytes);
    }
    // The existing logo.png still holds its old bytes, so no import overwrote it.
    EXPECT_EQ(fileBytes(project + u"/assets/images/logo.png"_s), "antigo");

    // Nothing landed outside the project's assets folder.
    QStringList written;
    // Walks every file under the temporary root, covering both trees. A stray copy would change
    // this list, and so would a moved source; the sources are still in downloads, which shows they
    // were copied.
    QDirIterator it(temp.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        written << QDir(temp.path()).relativeFilePath(it.next());
    }
    written.sort();
    EXPECT_EQ(written,
              QStringList(
                  {u"downloads/Roboto Médio.ttf"_s, u"downloads/logo.png"_s,
                   u"downloads/tabela.csv"_s, u"downloads/voo.json"_s,
                   u"projeto/assets/animations/voo.json"_s, u"projeto/assets/files/tabela.csv"_s,
                   u"projeto/assets/fonts/Roboto Médio.ttf"_s, u"projeto/assets/images/logo.png"_s,
                   u"projeto/assets/images/logo_1.png"_s, u"projeto/assets/images/logo_2.png"_s}));
}

TEST(ImportAsset, MissingSourceIsRefused)
{
    QTemporaryDir temp;
    const QString missing = temp.filePath(u"sumiu.png"_s);
    try {
        importAsset(temp.filePath(u"projeto"_s), missing);
        ADD_FAILURE() << "copied a missing file";
    } catch (const AssetException &e) {
        EXPECT_EQ(e.message(), u"O arquivo \""_s + missing + u"\" não existe."_s);
    }
    // The project folder was not created, so the missing source is refused before any folder is
    // made.
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(u"projeto"_s)));
}
