/*
 * Validates asset file names, picks a name not yet taken in a folder and copies a chosen file into
 * the project. importAsset checks the source and its name, maps the name's kind to a project
 * folder and creates that folder. It then asks freeName for a free name, which checks the name
 * again, copies the file under it and answers the project-relative path.
 */
#include "core/assets/asset_files.h"

#include "core/assets/asset_exception.h"
#include "core/assets/asset_kind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace pavlune::core {

void checkAssetFileName(const QString &name)
{
    bool refused = name.isEmpty() || name == u"."_s || name == u".."_s;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f) {
            refused = true;
        }
    }
    if (refused) {
        throw AssetException(u"Nome de arquivo inválido: \""_s + name + u"\"."_s);
    }
}

QString freeName(const QString &folder, const QString &wanted)
{
    checkAssetFileName(wanted);
    // Only the last dot splits the name: "archive.tar.gz" tries "archive.tar_1.gz", and a name
    // without a dot such as "README" tries "README_1".
    const qsizetype dot = wanted.lastIndexOf(u'.');
    const QString stem = dot < 0 ? wanted : wanted.left(dot);
    const QString extension = dot < 0 ? QString() : wanted.mid(dot);
    QString candidate = wanted;
    for (int n = 1; QFileInfo(QDir(folder).filePath(candidate)).isFile(); ++n) {
        candidate = stem + u'_' + QString::number(n) + extension;
    }
    return candidate;
}

QString importAsset(const QString &projectFolder, const QString &source)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile()) {
        throw AssetException(u"O arquivo \""_s + source + u"\" não existe."_s);
    }
    const QString fileName = sourceInfo.fileName();
    checkAssetFileName(fileName);
    const QString relativeFolder = assetFolder(assetKindOf(fileName));
    const QString folder = QDir(projectFolder).filePath(relativeFolder);
    // mkpath also succeeds when the folder already exists, so a second import of the same kind
    // reuses it.
    if (!QDir().mkpath(folder)) {
        throw AssetException(u"Não foi possível criar a pasta \""_s + folder + u"\"."_s);
    }
    const QString name = freeName(folder, fileName);
    const QString target = QDir(folder).filePath(name);
    // QFile::copy never replaces an existing file: a name taken meanwhile fails the copy.
    if (!QFile::copy(source, target)) {
        throw AssetException(u"Não foi possível copiar \""_s + source + u"\" para \""_s + target +
                             u"\"."_s);
    }
    // relativeFolder is "/"-separated, so a PNG comes back as "assets/images/logo.png" on every
    // platform.
    return relativeFolder + u'/' + name;
}

} // namespace pavlune::core
