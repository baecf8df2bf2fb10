#include "core/settings/settings_store.h"

#include "core/settings/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace pavlune::core {

SettingsStore::SettingsStore(QString folder, const platform::Clock &clock,
                             platform::PathRules rules)
    : m_folder(std::move(folder)),
      m_file(platform::paths::join(m_folder, u"settings.json"_s, rules)), m_clock(clock),
      m_rules(rules)
{
}

SettingsStore::SettingsStore() : SettingsStore(DataFolder::locate().root()) {}

Settings SettingsStore::load() const
{
    m_keepUnreadable = false;
    // A link counts by what it leads to; a link that leads nowhere is a missing file.
    const QFileInfo info(m_file);
    if (!info.exists() || info.isDir()) {
        return Settings{};
    }
    // From here on, whatever does not give settings is kept for the user.
    m_keepUnreadable = true;
    // Opening a named pipe waits for a writer, and a device may never end: only a regular file
    // of a bounded size is opened.
    if (!info.isFile() || info.size() > maxFileBytes) {
        return Settings{};
    }
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly)) {
        return Settings{};
    }
    // The file may have grown since it was looked at.
    const QByteArray bytes = file.read(maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maxFileBytes) {
        return Settings{};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return Settings{};
    }
    try {
        Settings settings = Settings::fromJson(document.object(), m_clock, m_rules);
        m_keepUnreadable = false;
        return settings;
    } catch (const SettingsFormatException &) {
        return Settings{};
    }
}

bool SettingsStore::keepUnreadable() const
{
    if (!m_keepUnreadable) {
        return true;
    }
    const QString kept = m_file + QLatin1StringView(keptSuffix);
    // An older kept file gives way to this one. `QFile::remove` and `rename` act on a link
    // itself, not on what it leads to.
    if (QFileInfo(kept).isSymLink() || QFileInfo::exists(kept)) {
        QFile::remove(kept);
    }
    if (QFileInfo(m_file).isSymLink() || QFileInfo::exists(m_file)) {
        if (!QFile::rename(m_file, kept)) {
            return false;
        }
    }
    m_keepUnreadable = false;
    return true;
}

bool SettingsStore::save(const Settings &settings) const
{
    if (!QDir().mkpath(m_folder)) {
        return false;
    }
    if (!keepUnreadable()) {
        return false;
    }
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray bytes = settings.toJsonText().toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

} // namespace pavlune::core
