#pragma once

// The arithmetic of the canvas, apart from the widget: fitting the device frame, zooming about
// the pointer, the status line, the dashed outline, the label pill and the bands that decide
// where a dragged widget goes.

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace pavlune::canvas {

/// Where the device frame sits on the canvas and how large it is drawn.
struct FrameView
{
    QPointF offset;
    double zoom = 1;
    friend bool operator==(const FrameView &, const FrameView &) = default;
};

/// The frame fitted into `viewport`: as large as fits with 40 pixels around it (at most 1.5, at
/// least 0.1), centred across and 40 from the top. None while the viewport is empty.
std::optional<FrameView> fitFrame(QSizeF viewport, QSizeF device);

/// `view` zoomed by `factor` (the zoom kept within 0.1..4) about `pointer`, so that the point of
/// the page under the pointer stays under it.
FrameView zoomAbout(const FrameView &view, QPointF pointer, double factor);

/// "<w> × <h> · <z>%", with " · edição <t> ms" after a visual edit: the size cut to whole
/// numbers, the zoom in whole percent, the time with one decimal.
QString statusText(QSizeF device, double zoom, std::optional<double> lastEditMs);

/// The dashes of a dashed outline: along the top (left to right), the right side (downwards),
/// the bottom (right to left) and the left side (upwards), a dash of 4 starting every 8 from
/// each edge's start, the last one cut at the edge's end.
std::vector<QLineF> dashedOutline(const QRectF &rect);

/// The pill that carries the selected node's label, for a text of `text` size: above the
/// rectangle when it fits below the canvas's top edge, else inside it at its top.
QRectF labelPill(const QRectF &rect, QSizeF text);
/// Where the label's text starts inside its pill.
QPointF labelTextOrigin(const QRectF &pill);

/// Where a pointer at `along` (its coordinate on the parent's axis) falls on a list item that
/// starts at `start` and extends `extent`: before it (false), after it (true), or in its middle
/// (none). Items that take children have bands of a quarter of their extent, at most 12; others
/// split in halves.
std::optional<bool> bandSide(double along, double start, double extent, bool takesChildren);

/// The 3-pixel line drawn across `rect` before (or `after`) it on a `vertical` axis or not.
QRectF dropLine(const QRectF &rect, bool vertical, bool after);

/// The index at which a widget dropped inside a list goes: the first child whose centre on the
/// axis lies beyond `pointer` (children without a centre keep their places), else the count.
int insertionIndex(const std::vector<std::optional<double>> &centres, double pointer);

} // namespace pavlune::canvas
