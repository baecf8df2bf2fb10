#include "core/assets/asset_item.h"

#include "core/assets/asset_exception.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace paths = platform::paths;

QString AssetItem::name() const
{
    // The separator of either rule set: the path was written with one of them.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

namespace {

// Adds the files below `folder` (a path on disk) to `out`; `below` is the folder's path under
// "assets", "/"-separated and empty for "assets" itself.
// `assetsPath` is the folder as the result names it, written with `rules`.
void collect(const QString &folder, const QString &below, const QString &assetsPath,
             platform::PathRules rules, QList<AssetItem> &out)
{
    const QDir dir(folder);
    if (!dir.isReadable()) {
        throw AssetException(u"Não foi possível ler a pasta \""_s + folder + u"\"."_s);
    }
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const QString relativeBelow = below.isEmpty() ? name : below + u'/' + name;
        if (entry.isDir()) {
            // Linked folders are not followed: a link back up would never end.
            if (!entry.isSymLink()) {
                collect(entry.filePath(), relativeBelow, assetsPath, rules, out);
            }
            continue;
        }
        if (!entry.isFile() || name.startsWith(u'.')) {
            continue;
        }
        QString native = relativeBelow;
        native.replace(u'/', paths::separator(rules));
        AssetItem item;
        item.path = paths::join(assetsPath, native, rules);
        item.relativePath = u"assets/"_s + relativeBelow;
        item.kind = assetKindOf(name);
        const QFileInfo fresh(entry.filePath());
        if (!fresh.exists()) {
            throw AssetException(u"Não foi possível ler o tamanho de \""_s + item.path + u"\"."_s);
        }
        item.size = fresh.size();
        out.append(item);
    }
}

} // namespace

QList<AssetItem> listAssets(const QString &projectFolder, platform::PathRules rules)
{
    // The disk is read through Qt's own paths, which take "/" on every platform.
    const QString diskPath = QDir(projectFolder).filePath(u"assets"_s);
    QList<AssetItem> items;
    if (!QFileInfo(diskPath).isDir()) {
        return items;
    }
    collect(diskPath, QString(), paths::join(projectFolder, u"assets"_s, rules), rules, items);
    std::stable_sort(items.begin(), items.end(), [](const AssetItem &a, const AssetItem &b) {
        const QString ka = a.relativePath.toLower();
        const QString kb = b.relativePath.toLower();
        if (ka != kb) {
            return ka < kb;
        }
        return a.relativePath < b.relativePath;
    });
    return items;
}

} // namespace pavlune::core
