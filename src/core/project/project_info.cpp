/*
 * Serialises a ProjectInfo in two ways: as a sequence of writer calls with a fixed key order, and
 * as a QJsonObject. Both format lastModified with the same local ISO helper, so the two outputs
 * agree.
 */
#include "core/project/project_info.h"

#include "core/settings/json_text_writer.h"
#include "core/settings/recent_project.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace pavlune::core {

const QStringList &ProjectInfo::platformOrder()
{
    // Function-local static: built once, on the first call.
    static const QStringList order = {u"android"_s, u"ios"_s,   u"web"_s,
                                      u"windows"_s, u"macos"_s, u"linux"_s};
    return order;
}

void ProjectInfo::writeJson(JsonTextWriter &writer) const
{
    writer.beginObject();
    writer.key(u"name"_s);
    writer.value(name);
    writer.key(u"path"_s);
    writer.value(path);
    writer.key(u"lastModified"_s);
    writer.value(formatLocalIsoDateTime(lastModified));
    writer.key(u"platforms"_s);
    writer.beginArray();
    // Written in the list's own order; nothing here re-sorts it by platformOrder.
    for (const QString &platform : platforms) {
        writer.value(platform);
    }
    writer.endArray();
    writer.endObject();
}

QJsonObject ProjectInfo::toJson() const
{
    return QJsonObject{
        {u"name"_s, name},
        {u"path"_s, path},
        {u"lastModified"_s, formatLocalIsoDateTime(lastModified)},
        {u"platforms"_s, QJsonArray::fromStringList(platforms)},
    };
}

} // namespace pavlune::core
