/*
 * Installs the editor's look on the application. `apply` builds the theme for a mode, records the
 * mode, installs `LookStyle` once and sets the palette, font and style sheet. `isDark` and
 * `colors` report the mode applied last. `LookStyle` overrides three hooks of the platform style
 * and passes every other request on.
 */
#include "ui/look/editor_look.h"

#include "ui/look/tesk_theme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOption>

namespace pavlune::ui {

namespace {

// Only the UI thread reads or sets it.
bool appliedDark = true;

/// What the style sheet cannot say, over the platform's style: the tooltip delays, menus that
/// scroll, and the checkbox (outline `hint`; checked, filled with `text` and ticked in
/// `background`).
class LookStyle final : public QProxyStyle
{
public:
    // The object name marks the style, so `apply` can tell whether it is already installed.
    LookStyle() { setObjectName(QStringLiteral("pavluneLook")); }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // A widget's own delay property wins when it reads as an int; otherwise the editor's
        // default delay applies.
        if (hint == SH_ToolTip_WakeUpDelay) {
            if (widget != nullptr) {
                bool ok = false;
                const int own = widget->property(EditorLook::toolTipDelayProperty).toInt(&ok);
                if (ok) {
                    return own;
                }
            }
            return static_cast<int>(EditorLook::toolTipDelay.count());
        }
        // A menu taller than its room scrolls instead of being cut or split into columns.
        if (hint == SH_Menu_Scrollable) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        // Both indicator dimensions get the same size, keeping the box square.
        if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight) {
            return EditorLook::checkBoxSize;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_IndicatorCheckBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // Without a widget, the colours of the mode applied last are used.
        const TeskColors &colors = widget ? TeskColors::of(widget) : EditorLook::colors();
        const bool checked = (option->state & State_On) != 0;
        const bool enabled = (option->state & State_Enabled) != 0;
        // Insets by half the outline width so that the stroke, centred on the path, stays inside
        // the option rect: an outline of 2 shrinks the box by 1 on each side.
        const double inset = EditorLook::checkBoxOutline / 2;
        const QRectF box = QRectF(option->rect).adjusted(inset, inset, -inset, -inset);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A box that is checked but disabled is outlined and filled with `hint`.
        const QColor ink = checked && enabled ? colors.text : colors.hint;
        painter->setPen(QPen(ink, EditorLook::checkBoxOutline));
        painter->setBrush(checked ? QBrush(ink) : QBrush(Qt::NoBrush));
        painter->drawRoundedRect(box, 2, 2);
        if (checked) {
            QPainterPath tick;
            // The tick's three points are fractions of the box, so the tick scales with the
            // indicator size.
            tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
            tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
            // Drawn in the background colour so it stands out against the filled box.
            painter->setPen(
                QPen(colors.background, 1.75, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(tick);
        }
        painter->restore();
    }
};

} // namespace

void EditorLook::apply(bool dark)
{
    const TeskTheme theme = buildTeskTheme(dark);
    appliedDark = dark;
    // Only a missing or foreign style is replaced, so repeated calls keep a single `LookStyle`.
    if (QApplication::style()->objectName() != QStringLiteral("pavluneLook")) {
        // The application owns the style from here on.
        QApplication::setStyle(new LookStyle);
    }
    QApplication::setPalette(theme.palette);
    QApplication::setFont(theme.font);
    qApp->setStyleSheet(theme.styleSheet);
}

bool EditorLook::isDark()
{
    return appliedDark;
}

const TeskColors &EditorLook::colors()
{
    // Follows the mode recorded by `apply`; before any call this is the dark set.
    return appliedDark ? TeskColors::dark() : TeskColors::light();
}

} // namespace pavlune::ui
