/*
 * Carries a widget drag between the palette or outline and the drop sites. It also paints the chip
 * that follows the pointer. A payload travels as compact JSON under a dedicated MIME type:
 * `toMimeData` writes it and `payloadFrom` reads it back, ignoring fields that are not strings.
 * `makeWidgetDrag` joins that data with the chip's image, and `performDrop` turns a received
 * payload into one controller edit.
 */
#include "features/drag/drag_payload.h"

#include "core/editor/editor_controller.h"
#include "core/editor/widget_commands.h"
#include "core/model/tesk_node.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"

#include <QDrag>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace pavlune::drag {

namespace {

// The padding is shared by `sizeHint` and `paintEvent`, so the text rectangle always fits the
// chip's size.
constexpr int padX = 10;
constexpr int padY = 6;
constexpr double radius = 6;
constexpr double fontPixels = 12;

QFont chipFont()
{
    return ui::uiFont(fontPixels);
}

} // namespace

// Absent fields are left out, giving, for example, {"moveId":"a/b"}, or {} when neither is set.
// The returned object is new and goes to the caller; `QDrag::setMimeData` takes it over.
QMimeData *toMimeData(const DragPayload &payload)
{
    QJsonObject object;
    if (payload.source) {
        object[u"source"_s] = *payload.source;
    }
    if (payload.moveId) {
        object[u"moveId"_s] = *payload.moveId;
    }
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(dragPayloadMime),
                  QJsonDocument(object).toJson(QJsonDocument::Compact));
    return data;
}

std::optional<DragPayload> payloadFrom(const QMimeData *data)
{
    const QString mime = QString::fromLatin1(dragPayloadMime);
    if (data == nullptr || !data->hasFormat(mime)) {
        return std::nullopt;
    }
    // Malformed JSON yields a null document, which is not an object, so no payload results. An
    // object with neither field still gives an empty payload, which `performDrop` ignores.
    const QJsonDocument document = QJsonDocument::fromJson(data->data(mime));
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    DragPayload payload;
    if (object.value(u"source"_s).isString()) {
        payload.source = object.value(u"source"_s).toString();
    }
    if (object.value(u"moveId"_s).isString()) {
        payload.moveId = object.value(u"moveId"_s).toString();
    }
    return payload;
}

void performDrop(core::EditorController &controller, const DragPayload &payload,
                 const core::DropTarget &target)
{
    // `moveId` is tested first, so a payload carrying both fields moves the node.
    if (payload.moveId) {
        controller.widgets().moveTo(*payload.moveId, target);
    } else if (payload.source) {
        controller.widgets().insertAt(target, *payload.source);
    }
}

bool isInside(const QString &id, const std::optional<QString> &other)
{
    if (!other) {
        return false;
    }
    if (id == *other) {
        return true;
    }
    // The character after the prefix must be '/'. For other "a/b", id "a/b/c" has '/' at index 3
    // and is inside; "a/bc" has 'c' there and is not.
    return id.size() > other->size() && id.startsWith(*other) && id.at(other->size()) == u'/';
}

Qt::Orientation childAxis(const core::TeskNode &node)
{
    const QString &type = node.type();
    if (type == u"Row" || type == u"Wrap" || type == u"AppBar") {
        return Qt::Horizontal;
    }
    const core::TeskProp *axis = node.prop(u"scrollDirection");
    if (axis == nullptr) {
        axis = node.prop(u"direction");
    }
    // This is a substring test on the argument's source text, so "Axis.horizontal" counts.
    if (axis != nullptr && axis->source().contains(u"horizontal")) {
        return Qt::Horizontal;
    }
    return Qt::Vertical;
}

DragChip::DragChip(QString label, QWidget *parent) : QWidget(parent), m_label(std::move(label))
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(sizeHint());
}

QSize DragChip::sizeHint() const
{
    const QFontMetricsF metrics(chipFont());
    // Sizes are rounded up so the label is not clipped: its width plus 20 and its height plus 12.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_label))) + 2 * padX,
                 int(std::ceil(metrics.height())) + 2 * padY);
}

void DragChip::paintEvent(QPaintEvent *)
{
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel antialiased outline fully inside the widget's bounds.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colors.accent, 1));
    painter.setBrush(colors.raised);
    painter.drawRoundedRect(box, radius, radius);
    painter.setFont(chipFont());
    painter.setPen(colors.text);
    painter.drawText(rect().adjusted(padX, padY, -padX, -padY), Qt::AlignLeft | Qt::AlignVCenter,
                     m_label);
}

QPixmap DragChip::pixmap(const QString &label)
{
    // The chip is a temporary widget with no parent; it is sized explicitly before `grab` renders
    // it.
    DragChip chip(label);
    chip.resize(chip.sizeHint());
    return chip.grab();
}

QDrag *makeWidgetDrag(QWidget *source, const DragPayload &payload, const QString &label)
{
    auto *drag = new QDrag(source);
    drag->setMimeData(toMimeData(payload));
    drag->setPixmap(DragChip::pixmap(label));
    drag->setHotSpot(QPoint(0, 0));
    return drag;
}

} // namespace pavlune::drag
