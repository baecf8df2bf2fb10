#include "core/settings/settings_store.h"

#include "core/settings/data_folder.h"

#include <QDir>
#include <QFile>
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
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly)) {
        return Settings{};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return Settings{};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return Settings{};
    }
    try {
        return Settings::fromJson(document.object(), m_clock, m_rules);
    } catch (const SettingsFormatException &) {
        return Settings{};
    }
}

bool SettingsStore::save(const Settings &settings) const
{
    if (!QDir().mkpath(m_folder)) {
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
