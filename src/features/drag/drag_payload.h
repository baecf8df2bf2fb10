#pragma once
// What a drag of a widget carries, the chip that follows the pointer, and the pieces both drop
// sites (the canvas and the outline) share: the drop itself, the subtree test and the axis
// along which a node lays out its list children.
#include "core/editor/drop_target.h"

#include <QString>
#include <QWidget>

#include <optional>

class QMimeData;
class QDrag;

namespace pavlune::core {
class EditorController;
class TeskNode;
} // namespace pavlune::core

namespace pavlune::drag {

/// One drag: a palette tile sets `source` (the new widget's Dart source), an outline row sets
/// `moveId` (the node to move). With both set the drag moves.
struct DragPayload
{
    std::optional<QString> source;
    std::optional<QString> moveId;

    friend bool operator==(const DragPayload &, const DragPayload &) = default;
};

/// The MIME type under which a payload travels inside a QDrag.
inline constexpr char dragPayloadMime[] = "application/x-pavlune-widget-drag";

/// The payload as drag data.
QMimeData *toMimeData(const DragPayload &payload);
/// The payload of drag data made by `toMimeData`; none for any other data.
std::optional<DragPayload> payloadFrom(const QMimeData *data);

/// Moves the node (`moveId`) or inserts the source at `target`; nothing when the payload
/// carries neither. What the controller refuses it reports itself.
void performDrop(core::EditorController &controller, const DragPayload &payload,
                 const core::DropTarget &target);

/// True when node `id` is node `other` or lies below it; false for no `other`.
bool isInside(const QString &id, const std::optional<QString> &other);

/// Along which axis `node` lays out its list children: Qt::Horizontal for Row, Wrap and
/// AppBar, and for a node whose `scrollDirection` (or, without one, `direction`) argument
/// mentions "horizontal"; Qt::Vertical otherwise.
Qt::Orientation childAxis(const core::TeskNode &node);

/// The chip that follows the pointer during a drag: the palette entry's name or the moved
/// node's type on a raised rounded box outlined in the accent colour.
class DragChip : public QWidget
{
public:
    explicit DragChip(QString label, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    const QString &label() const { return m_label; }

    /// The chip as the image a QDrag shows.
    static QPixmap pixmap(const QString &label);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
};

/// A drag of `payload` from `source` with the chip of `label`, anchored at the pointer (the
/// chip's top-left corner under it), so that a drop site gets the pointer's position. Not
/// started yet: the caller runs `exec`.
QDrag *makeWidgetDrag(QWidget *source, const DragPayload &payload, const QString &label);

} // namespace pavlune::drag
