/*
 * Stores small secrets. On Windows a value is sealed by the platform and saved as the mark plus
 * the sealed bytes in Base64, and reveal undoes those steps. A text without the mark passes
 * through both ways unchanged. writePrivateFile writes a whole file through QSaveFile; on Posix it
 * makes a new folder owner-only and sets the file to 0600 before writing. On Posix seal and unseal
 * always fail, so a marked value cannot be revealed there.
 */
#include "platform/secret_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace pavlune::platform {

namespace {

QString sealMark()
{
    // Six characters long; reveal strips exactly this many before decoding.
    return u"dpapi:"_s;
}

#ifndef _WIN32
constexpr QFileDevice::Permissions kOwnerFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                  QFileDevice::WriteUser | QFileDevice::ExeUser;
#endif

} // namespace

std::optional<QString> SecretStore::protect(const QString &secret)
{
#ifdef _WIN32
    // An empty secret is stored as empty text, which reveal returns as itself, since it has no
    // mark.
    if (secret.isEmpty()) {
        return secret; // nothing to hide, and not every system seals empty data
    }
    const std::optional<QByteArray> sealed = seal(secret.toUtf8());
    if (!sealed) {
        return std::nullopt;
    }
    return sealMark() + QString::fromLatin1(sealed->toBase64());
#else
    // Guarded by the file's owner-only permissions (see `writePrivateFile`).
    return secret;
#endif
}

std::optional<QString> SecretStore::reveal(const QString &stored)
{
    // A value without the mark is returned as it stands, on every platform.
    if (!isSealed(stored)) {
        return stored;
    }
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(sealMark().size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    const std::optional<QByteArray> plain = unseal(*decoded);
    if (!plain) {
        return std::nullopt;
    }
    return QString::fromUtf8(*plain);
}

bool SecretStore::isSealed(const QString &stored)
{
    return stored.startsWith(sealMark());
}

bool SecretStore::writePrivateFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // Reports the reason through error only when the caller passed one, and always returns false.
    const auto fail = [error](const QString &why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder)) {
        // mkpath also creates any missing parent folders.
        if (!QDir().mkpath(folder)) {
            return fail(u"não foi possível criar a pasta "_s + folder);
        }
#ifndef _WIN32
        // Only a folder created here gets owner-only access; an existing folder keeps its
        // permissions.
        QFile::setPermissions(folder, kOwnerFolder);
#endif
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(file.errorString());
    }
#ifndef _WIN32
    // Before any byte is written: the temporary file may have been created with the
    // permissions of the file it replaces or of the process's umask.
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        // Cancelling discards the temporary file, so the old file at path is left as it was.
        file.cancelWriting();
        return fail(u"não foi possível proteger o arquivo "_s + path);
    }
#endif
    // A short write counts as a failure, and the partial temporary file is discarded.
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    // The commit renames the temporary file over path; before that, path is untouched.
    if (!file.commit()) {
        return fail(file.errorString());
    }
    return true;
}

#ifndef _WIN32

std::optional<QByteArray> SecretStore::seal(const QByteArray &)
{
    return std::nullopt;
}

std::optional<QByteArray> SecretStore::unseal(const QByteArray &)
{
    return std::nullopt;
}

#endif

} // namespace pavlune::platform
