#include "project_copy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace pavlune::dev {

bool copyProject(const QString &source, const QString &target, QString &error)
{
    const QDir from(source);
    QDirIterator it(source, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = from.relativeFilePath(path);
        const QStringList parts = relative.split(u'/');
        bool generated = false;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            generated = generated || parts[i].startsWith(u'.') || parts[i] == u"build"_s;
        }
        if (generated) {
            continue;
        }
        const QString copy = target + u'/' + relative;
        QDir().mkpath(QFileInfo(copy).absolutePath());
        if (!QFile::copy(QFileInfo(path).canonicalFilePath(), copy)) {
            error = u"não foi possível copiar "_s + relative;
            return false;
        }
    }
    return true;
}

QStringList differences(const core::OrderedMap<QString> &a, const core::OrderedMap<QString> &b)
{
    QStringList paths;
    for (const auto &[path, text] : a) {
        const QString *other = b.find(path);
        if (!other || *other != text) {
            paths.append(path);
        }
    }
    for (const auto &[path, text] : b) {
        if (!a.find(path)) {
            paths.append(path);
        }
    }
    return paths;
}

} // namespace pavlune::dev
