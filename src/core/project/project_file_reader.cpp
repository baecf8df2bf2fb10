#include "core/project/project_file_reader.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace pavlune::core {

ProjectFileException::ProjectFileException(const QString &detail, const QString &path)
    : Refusal(detail + u": "_s + path), m_detail(detail), m_path(path)
{
}

QString utf8DecodeFailureMessage()
{
    return u"O arquivo não está codificado em UTF-8"_s;
}

QString readUtf8File(const QString &path)
{
    if (QFileInfo(path).isDir()) {
        throw ProjectFileException(u"Não foi possível abrir o arquivo: é uma pasta"_s, path);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt's own descriptions are English: the reason is told from what the file is.
        const QFileInfo info(path);
        if (!info.exists()) {
            throw ProjectFileException(u"O arquivo não existe"_s, path);
        }
        if (!info.isReadable()) {
            throw ProjectFileException(u"Sem permissão para ler o arquivo"_s, path);
        }
        throw ProjectFileException(u"Não foi possível abrir o arquivo"_s, path);
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw ProjectFileException(u"Não foi possível ler o arquivo"_s, path);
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
