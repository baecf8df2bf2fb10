/*
 * Parses the JSON that `flutter devices --machine` prints into FlutterDevice values. readDevices
 * returns nothing for output that is malformed in any way, and an empty list when no array begins.
 * listFromMachineOutput turns nothing into an empty list and always appends the web server.
 */
#include "core/flutter_cli/flutter_device.h"

#include "platform/process_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

std::optional<QList<FlutterDevice>> readDevices(const QByteArray &output)
{
    const std::optional<QString> text = platform::decodeStrictUtf8(output);
    if (!text) {
        return std::nullopt;
    }
    // Text before the first "[" is skipped. With no "[" at all the result is an empty list rather
    // than a failure; both end as the web server alone.
    const qsizetype bracket = text->indexOf(u'[');
    if (bracket < 0) {
        return QList<FlutterDevice>();
    }
    QJsonParseError error;
    // The rest of the text must be one JSON array; any text after the array makes the parse fail.
    const QJsonDocument document = QJsonDocument::fromJson(text->mid(bracket).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return std::nullopt;
    }
    QList<FlutterDevice> devices;
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject object = element.toObject();
        const QJsonValue id = object.value(u"id"_s);
        const QJsonValue name = object.value(u"name"_s);
        const QJsonValue target = object.value(u"targetPlatform"_s);
        // One device without a string id or name discards the whole list, not only that element.
        if (!id.isString() || !name.isString()) {
            return std::nullopt;
        }
        QString targetPlatform;
        if (target.isString()) {
            targetPlatform = target.toString();
        } else if (!target.isUndefined() && !target.isNull()) {
            return std::nullopt;
        }
        devices.append(FlutterDevice{id.toString(), name.toString(), targetPlatform});
    }
    return devices;
}

} // namespace

FlutterDevice FlutterDevice::webServer()
{
    return FlutterDevice{u"web-server"_s, u"Web Server"_s, u"web-javascript"_s};
}

QList<FlutterDevice> FlutterDevice::listFromMachineOutput(const QByteArray &output)
{
    QList<FlutterDevice> devices = readDevices(output).value_or(QList<FlutterDevice>());
    devices.append(webServer());
    return devices;
}

} // namespace pavlune::core
