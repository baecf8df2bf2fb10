/*
 * Keeps the Supabase tokens and schema caches in the data folder. All tokens share one JSON object
 * that maps a project reference to a protected value. `storedValues` reads that object as it is
 * stored, `tokens` and `token` reveal the values through `SecretStore`, and `storeToken` and
 * `forgetToken` read the whole map, change it and write it back through `writeStored`. Each
 * reference's schema cache is its own file, written through `QSaveFile`, read back as strict
 * UTF-8, and dated by its modification time.
 */
#include "core/supabase/supabase_store.h"

#include "core/supabase/supabase_endpoints.h"
#include "platform/secret_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace pavlune::core {

using platform::SecretStore;

SupabaseStore::SupabaseStore(DataFolder folder) : m_folder(std::move(folder)) {}

// Any problem gives an empty map, including a file that cannot be opened, invalid JSON or a
// non-object document.
QMap<QString, QString> SupabaseStore::storedValues() const
{
    QFile file(m_folder.supabaseTokensFile());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return {};
    }
    QMap<QString, QString> stored;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A single non-text value discards the whole file, not just that entry.
        if (!it.value().isString()) {
            return {};
        }
        stored.insert(it.key(), it.value().toString());
    }
    return stored;
}

QMap<QString, QString> SupabaseStore::tokens() const
{
    QMap<QString, QString> result;
    const QMap<QString, QString> stored = storedValues();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        // A value that cannot be revealed is left out; the others are still returned.
        if (std::optional<QString> token = SecretStore::reveal(it.value())) {
            result.insert(it.key(), *token);
        }
    }
    return result;
}

std::optional<QString> SupabaseStore::token(const QString &ref) const
{
    // An invalid reference is refused before the file is read.
    if (!isValidProjectRef(ref)) {
        return std::nullopt;
    }
    const QMap<QString, QString> stored = storedValues();
    const auto found = stored.constFind(ref);
    if (found == stored.constEnd()) {
        return std::nullopt;
    }
    return SecretStore::reveal(*found);
}

bool SupabaseStore::writeStored(const QMap<QString, QString> &stored) const
{
    QJsonObject object;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        // Each value not yet sealed is protected before it is written. If protecting any value
        // fails, the method returns false before writing, and the old file stays.
        QString value = it.value();
        // A value left in the clear by an earlier version is protected on the way.
        if (!SecretStore::isSealed(value)) {
            const std::optional<QString> protectedValue = SecretStore::protect(value);
            if (!protectedValue) {
                return false;
            }
            value = *protectedValue;
        }
        object.insert(it.key(), value);
    }
    return SecretStore::writePrivateFile(m_folder.supabaseTokensFile(),
                                         QJsonDocument(object).toJson(QJsonDocument::Compact));
}

bool SupabaseStore::storeToken(const QString &ref, const QString &token) const
{
    if (!isValidProjectRef(ref)) {
        return false;
    }
    const std::optional<QString> protectedToken = SecretStore::protect(token);
    if (!protectedToken) {
        return false;
    }
    // This is a read-modify-write. When the existing file cannot be read as a map of texts,
    // `storedValues` is empty, and the file is rewritten with this token alone.
    QMap<QString, QString> stored = storedValues();
    stored.insert(ref, *protectedToken);
    return writeStored(stored);
}

bool SupabaseStore::forgetToken(const QString &ref) const
{
    // Removing a reference that is absent still rewrites the file with the remaining values.
    QMap<QString, QString> stored = storedValues();
    stored.remove(ref);
    return writeStored(stored);
}

bool SupabaseStore::writeSchema(const QString &ref, const QString &body) const
{
    if (!isValidProjectRef(ref)) {
        return false;
    }
    const QString path = m_folder.supabaseSchemaFile(ref);
    // Creates the parent folder first, since the save file cannot be opened without it.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the cache only on commit. A short write
    // cancels it, so the previous cache stays whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray bytes = body.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QString> SupabaseStore::readSchema(const QString &ref) const
{
    if (!isValidProjectRef(ref)) {
        return std::nullopt;
    }
    QFile file(m_folder.supabaseSchemaFile(ref));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Bytes that are not valid UTF-8 give no schema rather than a damaged text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

std::optional<QDateTime> SupabaseStore::schemaTime(const QString &ref) const
{
    if (!isValidProjectRef(ref)) {
        return std::nullopt;
    }
    const QFileInfo info(m_folder.supabaseSchemaFile(ref));
    // No cache file means no download time.
    if (!info.exists()) {
        return std::nullopt;
    }
    return info.lastModified();
}

} // namespace pavlune::core
