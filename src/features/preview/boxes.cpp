// The placeholders of the preview: the dashed box around what has no builder, the code box of
// an expression that is no widget, and the error box of a node whose building failed.

#include "features/preview/interpreter.h"

#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace pavlune::preview {

namespace {

constexpr std::uint32_t kDashColor = 0xFF94A3B8;

// Draws the segment from a to b as 4-pixel dashes starting every 8 pixels, with the last dash
// clipped at b: a 10-long edge gives dashes 0–4 and 8–10. A zero-length segment draws nothing,
// which also avoids dividing by zero.
void paintDashes(QPainter &painter, QPointF a, QPointF b)
{
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    if (length <= 0)
        return;
    const QPointF unit = (b - a) / length;
    for (double c = 0; c < length; c += 8)
        painter.drawLine(a + unit * c, a + unit * std::min(c + 4, length));
}

// A CustomPaint whose painter outlines the child with dashes and writes the caption in the
// top-left corner. The caption is also kept as a member so that dashedCaption can read it back.
class Dashed : public engine::CustomPaint
{
public:
    Dashed(QString caption, WidgetPtr child)
        : engine::CustomPaint({}, std::move(child), {}, painterFor(caption)),
          caption(std::move(caption))
    {}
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
            // The caption line is at most 400 wide and never negative, whatever size layout gives.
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

// Adds nothing to Container; its own type is what lets isErrorBox tell an error box from other
// containers.
class ErrorBox : public engine::Container
{
public:
    using engine::Container::Container;
};

} // namespace

// Counts code points, taking a valid surrogate pair as one. cut is the unit offset where the code
// point after the first keep ones begins, and it stays -1 when the text has keep or fewer. With
// keep and limit both 80, 81 code points give the first 80 plus an ellipsis, and 80 code points
// give the text unchanged.
QString truncateText(QStringView text, int keep, int limit)
{
    qsizetype count = 0;
    qsizetype cut = -1;
    for (qsizetype at = 0; at < text.size();) {
        if (count == keep)
            cut = at;
        at += (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
                  ? 2
                  : 1;
        ++count;
    }
    if (count <= limit || cut < 0)
        return text.toString();
    return text.left(cut).toString() + u'…';
}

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
    // keep and limit are both 80, so source text of at most 80 code points stays whole.
    auto text = std::make_shared<engine::Text>(truncateText(source, 80, 80), style);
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
    // dynamic_cast picks out placeholders by their type, so any other widget, even another
    // CustomPaint, gives none.
    if (const auto *dashed = dynamic_cast<const Dashed *>(&widget))
        return dashed->caption;
    return std::nullopt;
}

bool isErrorBox(const engine::Widget &widget)
{
    return dynamic_cast<const ErrorBox *>(&widget) != nullptr;
}

} // namespace pavlune::preview
