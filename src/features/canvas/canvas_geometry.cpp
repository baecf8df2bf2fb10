/*
 * Computes canvas geometry and text from plain values, with no shared state. `fitFrame` gives the
 * first `FrameView` and `zoomAbout` derives later ones from it. For drag and drop, `bandSide`
 * decides before, after or inside; `dropLine` draws the before/after marker; `insertionIndex`
 * turns a pointer position into a slot among siblings. Labels pair `labelPill` with
 * `labelTextOrigin`, whose 7 and 3 padding match the pill's 14 and 6.
 */
#include "features/canvas/canvas_geometry.h"

#include <algorithm>
#include <cmath>

namespace pavlune::canvas {

namespace {

// Zoom is always kept within [0.1, 4]. Fitting is capped lower, at 1.5, and leaves a 40-unit
// margin on each side.
constexpr double minZoom = 0.1;
constexpr double maxZoom = 4.0;
constexpr double fitCeiling = 1.5;
constexpr double fitMargin = 40;

// The dashes of one edge from `from` to `to`.
void dashEdge(std::vector<QLineF> &out, QPointF from, QPointF to)
{
    const QLineF edge(from, to);
    const double length = edge.length();
    if (length <= 0) {
        return;
    }
    // Dashes are 4 on and 4 off. For example, a length of 10 gives dashes [0,4] and [8,10].
    for (double at = 0; at < length; at += 8) {
        const double end = std::min(at + 4, length);
        out.emplace_back(edge.pointAt(at / length), edge.pointAt(end / length));
    }
}

} // namespace

std::optional<FrameView> fitFrame(QSizeF viewport, QSizeF device)
{
    // Written as `!(x > 0)` so that NaN is rejected too.
    if (!(viewport.width() > 0) || !(viewport.height() > 0) || device.isEmpty()) {
        return std::nullopt;
    }
    // Example: a viewport of 480×900 and a device of 400×800 give min(400/400, 820/800) = 1.0. The
    // offset is then ((480−400)/2, 40): centred across, top at the margin.
    const double zoom = std::clamp(std::min((viewport.width() - 2 * fitMargin) / device.width(),
                                            (viewport.height() - 2 * fitMargin) / device.height()),
                                   minZoom, fitCeiling);
    return FrameView{{(viewport.width() - device.width() * zoom) / 2, fitMargin}, zoom};
}

FrameView zoomAbout(const FrameView &view, QPointF pointer, double factor)
{
    const double zoom = std::clamp(view.zoom * factor, minZoom, maxZoom);
    // Keeps the scene point under the pointer still. Offset (0,0), pointer (100,0) and zoom 1→2
    // give offset (−100,0), so scene x 100 still shows at 100.
    return {pointer - (pointer - view.offset) * (zoom / view.zoom), zoom};
}

QString statusText(QSizeF device, double zoom, std::optional<double> lastEditMs)
{
    QString text = QStringLiteral("%1 × %2 · %3%")
                       .arg(qint64(std::trunc(device.width())))
                       .arg(qint64(std::trunc(device.height())))
                       .arg(qint64(std::llround(zoom * 100)));
    if (lastEditMs) {
        text += QStringLiteral(" · edição %1 ms").arg(*lastEditMs, 0, 'f', 1);
    }
    return text;
}

std::vector<QLineF> dashedOutline(const QRectF &rect)
{
    std::vector<QLineF> dashes;
    dashEdge(dashes, rect.topLeft(), rect.topRight());
    dashEdge(dashes, rect.topRight(), rect.bottomRight());
    dashEdge(dashes, rect.bottomRight(), rect.bottomLeft());
    dashEdge(dashes, rect.bottomLeft(), rect.topLeft());
    return dashes;
}

QRectF labelPill(const QRectF &rect, QSizeF text)
{
    const double height = text.height() + 6;
    // The pill sits above the rect when that stays at or below the top of the canvas. Otherwise it
    // overlaps the rect's top edge.
    const double above = rect.top() - height;
    const double top = above >= 0 ? above : rect.top();
    return {rect.left() - 0.75, top, text.width() + 14, height};
}

QPointF labelTextOrigin(const QRectF &pill)
{
    return pill.topLeft() + QPointF(7, 3);
}

std::optional<bool> bandSide(double along, double start, double extent, bool takesChildren)
{
    // Example with start 0 and extent 100. A container gets bands of 12: along 5 → before, 95 →
    // after, 50 → nullopt (inside). A leaf splits at 50, yet exactly 50 still gives nullopt.
    const double band = takesChildren ? std::min(extent / 4, 12.0) : extent / 2;
    if (along < start + band || along > start + extent - band) {
        return along > start + extent / 2;
    }
    return std::nullopt;
}

QRectF dropLine(const QRectF &rect, bool vertical, bool after)
{
    if (vertical) {
        const double edge = after ? rect.bottom() : rect.top();
        // The marker is 3 units thick, running from edge−1 to edge+2.
        return {rect.left(), edge - 1, rect.width(), 3};
    }
    const double edge = after ? rect.right() : rect.left();
    return {edge - 1, rect.top(), 3, rect.height()};
}

int insertionIndex(const std::vector<std::optional<double>> &centres, double pointer)
{
    for (std::size_t at = 0; at < centres.size(); ++at) {
        // Entries without a centre are skipped. Centres {10, none, 50} with pointer 30 give 2.
        if (centres[at] && *centres[at] > pointer) {
            return int(at);
        }
    }
    return int(centres.size());
}

} // namespace pavlune::canvas
