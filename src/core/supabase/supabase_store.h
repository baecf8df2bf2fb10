#pragma once

#include "core/settings/data_folder.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

namespace pavlune::core {

// The "supabase" folder of the data folder: the user's personal access tokens per project
// reference ("tokens.json", values protected with `platform::SecretStore`, file private to the
// user) and the last schema downloaded per project ("schema_<ref>.json").
//
// References that are not valid (`isValidProjectRef`) are never stored or looked up. Token
// values appear in no message of this class.
class SupabaseStore
{
public:
    explicit SupabaseStore(DataFolder folder);

    // Every readable token by project reference. A missing file, or one that is not a JSON
    // object of texts, holds none; a value that cannot be opened here is left out.
    QMap<QString, QString> tokens() const;
    std::optional<QString> token(const QString &ref) const;

    // Stores or replaces the token of `ref` and writes the whole file; false when the
    // reference is invalid, the token cannot be protected or the file cannot be written.
    bool storeToken(const QString &ref, const QString &token) const;
    // Removes the token of `ref` (the file is written even when it had none).
    bool forgetToken(const QString &ref) const;

    // The cached schema download of `ref`: written as a whole, read back as UTF-8.
    bool writeSchema(const QString &ref, const QString &body) const;
    std::optional<QString> readSchema(const QString &ref) const;
    // The time of the last download: the cache file's last change.
    std::optional<QDateTime> schemaTime(const QString &ref) const;

private:
    // The stored (protected) values of the file, by reference.
    QMap<QString, QString> storedValues() const;
    bool writeStored(const QMap<QString, QString> &stored) const;

    DataFolder m_folder;
};

} // namespace pavlune::core
