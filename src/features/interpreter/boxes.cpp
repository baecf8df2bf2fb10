// The placeholders of the preview: the dashed box around what has no builder, the code box of
// an expression that is no widget, and the error box of a node whose building failed.

#include "core/model/widget_display_name.h"
#include "features/interpreter/interpreter.h"

#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace pavlune::interpreter {

namespace {

constexpr std::uint32_t kDashColor = 0xFF94A3B8;

/// The part [from, to] of the line a + unit × c (c in [0, length]) inside `box`; none when it
/// misses the box.
std::optional<std::pair<double, double>> visiblePart(QPointF a, QPointF unit, double length,
                                                     const QRectF &box)
{
    double from = 0;
    double to = length;
    const auto clip = [&](double start, double step, double low, double high) {
        if (step == 0) {
            return start >= low && start <= high;
        }
        double t0 = (low - start) / step;
        double t1 = (high - start) / step;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        from = std::max(from, t0);
        to = std::min(to, t1);
        return from <= to;
    };
    if (!clip(a.x(), unit.x(), box.left(), box.right()) ||
        !clip(a.y(), unit.y(), box.top(), box.bottom())) {
        return std::nullopt;
    }
    return std::pair(from, to);
}

void paintDashes(QPainter &painter, QPointF a, QPointF b)
{
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    if (!(length > 0) || !std::isfinite(length)) {
        return;
    }
    const QPointF unit = (b - a) / length;
    // Only the dashes that can reach the image: a box laid out far larger than the page (an
    // unbounded fallback) would otherwise draw millions of them.
    QRectF visible = painter.transform().inverted().mapRect(QRectF(painter.viewport()));
    if (painter.hasClipping()) {
        visible &= painter.clipBoundingRect();
    }
    const auto part = visiblePart(a, unit, length, visible.adjusted(-1, -1, 1, 1));
    if (!part) {
        return;
    }
    for (double c = std::floor(part->first / 8) * 8; c < part->second; c += 8) {
        painter.drawLine(a + unit * c, a + unit * std::min(c + 4, length));
    }
}

class Dashed : public engine::CustomPaint
{
public:
    Dashed(QString caption, WidgetPtr child)
        : engine::CustomPaint({}, std::move(child), {}, painterFor(caption)),
          caption(std::move(caption))
    {
        reach = [](engine::Size size) {
            // The dashes along the edges and the caption's line (a 9 pixel font in 12 pixels),
            // with a pixel for smoothing.
            const double width = std::clamp(size.width, 0.0, 400.0);
            return QRectF(0, 0, size.width, size.height)
                .united(QRectF(2, 1, width, 12))
                .adjusted(-1, -1, 1, 1);
        };
    }
    QString caption;

private:
    static engine::BoxPainter painterFor(QString caption)
    {
        return [caption = std::move(caption)](QPainter &painter, engine::Size size) {
            painter.save();
            const QColor colour = QColor::fromRgba(kDashColor);
            QFont font = painter.font();
            font.setPixelSize(9);
            painter.setFont(font);
            painter.setPen(colour);
            const double width = std::clamp(size.width, 0.0, 400.0);
            // Qt elides whole characters, so a cut caption never ends inside a surrogate pair.
            const QString shown = QFontMetricsF(font).elidedText(caption, Qt::ElideRight, width);
            painter.drawText(QRectF(2, 1, width, 12), Qt::AlignLeft | Qt::AlignTop, shown);
            painter.setPen(QPen(colour, 1));
            const QPointF topLeft(0, 0), topRight(size.width, 0),
                bottomRight(size.width, size.height), bottomLeft(0, size.height);
            paintDashes(painter, topLeft, topRight);
            paintDashes(painter, topRight, bottomRight);
            paintDashes(painter, bottomRight, bottomLeft);
            paintDashes(painter, bottomLeft, topLeft);
            painter.restore();
        };
    }
};

class ErrorBox : public engine::Container
{
public:
    using engine::Container::Container;
};

} // namespace

WidgetPtr dashedBox(QString caption, WidgetPtr child)
{
    return engine::make<Dashed>(std::move(caption), std::move(child));
}

WidgetPtr codeBox(QStringView source)
{
    toolkit::TextStyle style;
    style.color = toolkit::Color(0xFF64748B);
    style.fontFamily = QStringLiteral("Consolas");
    style.fontSize = 11;
    auto text = std::make_shared<engine::Text>(core::truncateText(source, 80, 80), style);
    text->overflow = toolkit::TextOverflow::ellipsis;
    text->maxLines = 3;
    return dashedBox(QStringLiteral("</>"),
                     engine::make<engine::Padding>(toolkit::EdgeInsets::all(6), text));
}

WidgetPtr errorBox(const QString &type, const QString &message)
{
    toolkit::TextStyle style;
    style.color = toolkit::Color(0xFFF87171);
    style.fontSize = 10;
    auto text = std::make_shared<engine::Text>(type + u": " + message, style);
    text->overflow = toolkit::TextOverflow::ellipsis;
    text->maxLines = 3;
    auto box = std::make_shared<ErrorBox>(text);
    box->padding = toolkit::EdgeInsets::all(6);
    box->color = toolkit::Color(0x22F87171);
    return box;
}

std::optional<QString> dashedCaption(const engine::Widget &widget)
{
    if (const auto *dashed = dynamic_cast<const Dashed *>(&widget)) {
        return dashed->caption;
    }
    return std::nullopt;
}

bool isErrorBox(const engine::Widget &widget)
{
    return dynamic_cast<const ErrorBox *>(&widget) != nullptr;
}

} // namespace pavlune::interpreter
