#include "core/project/project_file_reader.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace pavlune::core {

ProjectFileException::ProjectFileException(const QString &detail, const QString &path)
    : Refusal(detail + u", path = '"_s + path + u'\''), m_detail(detail), m_path(path)
{
}

QString utf8DecodeFailureMessage()
{
    return u"Failed to decode data using encoding 'utf-8'"_s;
}

QString readUtf8File(const QString &path)
{
    if (QFileInfo(path).isDir()) {
        throw ProjectFileException(u"Não foi possível abrir o arquivo: é uma pasta"_s, path);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ProjectFileException(
            u"Não foi possível abrir o arquivo ("_s + file.errorString() + u')', path);
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw ProjectFileException(
            u"Não foi possível ler o arquivo ("_s + file.errorString() + u')', path);
    }
    // Stateless: a sequence cut off at the end of the file is an error, not kept for later.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw ProjectFileException(utf8DecodeFailureMessage(), path);
    }
    return text;
}

QStringList listFilesFollowingLinks(const QString &folder)
{
    QStringList files;
    // QDirIterator remembers the folders it entered through links, so a link cycle ends.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isFile()) {
            files.append(path);
        }
    }
    return files;
}

} // namespace pavlune::core
