/*
 * Supplies the pieces that project pages share. Its widgets paint themselves and look up their
 * colours through Ink at paint time, so a change of look needs only a repaint. Small factories
 * build buttons, icons, labels, scroll pages, busy indicators and dialog bodies. Work a page runs
 * goes through guarded when synchronous, or through start when it is a detached coroutine; both
 * end in reportCaught, which must be called inside a catch block because it rethrows the current
 * exception. The colour and file pickers use the functions in PageServices when they are set, and
 * otherwise fall back to built-in dialogs.
 */
#include "features/project_pages/page_kit.h"

#include "base/fault_log.h"
#include "base/fault_report.h"
#include "base/refusal.h"
#include "core/console/console_model.h"
#include "features/pickers/color_picker.h"
#include "platform/detached_task.h"
#include "toolkit/color.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <qcoro/qcorotask.h>

#include <exception>

namespace pavlune::project_pages {

using namespace Qt::StringLiterals;

// A fixed colour wins when set. Otherwise the role member pointer picks a field of the look's
// colours for this widget, so one Ink follows whatever look is applied at paint time.
QColor Ink::resolve(const QWidget *widget) const
{
    return fixed ? *fixed : ui::TeskColors::of(widget).*role;
}

// The size is converted from logical pixels to points, so callers work in pixels. The order of the
// family list is the order in which fonts are tried.
QFont pageFont(double pixels, int weight, bool mono)
{
    QFont font;
    if (mono) {
        font.setFamilies({u"Cascadia Mono"_s, u"Consolas"_s, u"monospace"_s});
        font.setStyleHint(QFont::Monospace);
    } else {
        font.setFamilies({u"Segoe UI"_s});
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPointSizeF(ui::pointsOfLogicalPixels(pixels));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// The plain text format stops the label from interpreting markup. The font is computed once into
// m_font, and painting and every size hint use it instead of QLabel's own font.
Text::Text(const QString &text, double pixels, Ink ink, int weight, bool mono, QWidget *parent)
    : QLabel(text, parent), m_ink(ink), m_pixels(pixels), m_weight(weight), m_mono(mono)
{
    setTextFormat(Qt::PlainText);
    m_font = pageFont(pixels, weight, mono);
}

void Text::setInk(Ink ink)
{
    m_ink = ink;
    update();
}

// Only the cached m_font changes, so the geometry is recomputed and the label repainted; QLabel's
// font stays untouched.
void Text::setLetterSpacing(double pixels)
{
    m_font.setLetterSpacing(QFont::AbsoluteSpacing, pixels);
    updateGeometry();
    update();
}

// Combines the alignment with word wrap into one flag set, so measuring and drawing use the same
// rules.
int Text::flags() const
{
    return int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
}

// Wrapped text is measured in a 400 px wide box, while single-line text uses its natural width.
// The extra pixel of width and the height floored at one line keep an empty label one line tall.
// For example, text 80 px wide with 2 px margins on each side gives a width of 85.
QSize Text::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QFontMetrics metrics(m_font);
    const QSize text =
        wordWrap() ? metrics.boundingRect(QRect(0, 0, 400, 100000), flags(), this->text()).size()
                   : metrics.size(Qt::TextSingleLine, this->text());
    return {text.width() + margins.left() + margins.right() + 1,
            std::max(text.height(), metrics.height()) + margins.top() + margins.bottom()};
}

// A wrapped label can shrink to about eight average characters wide and one line high; layouts
// then ask heightForWidth for the real height.
QSize Text::minimumSizeHint() const
{
    if (wordWrap()) {
        const QMargins margins = contentsMargins();
        return {QFontMetrics(m_font).averageCharWidth() * 8 + margins.left() + margins.right(),
                QFontMetrics(m_font).height() + margins.top() + margins.bottom()};
    }
    return sizeHint();
}

// The margins are subtracted from the width, and the result is clamped to at least 1 so that a
// zero or negative width still measures. The height is never less than one line plus the margins.
int Text::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = std::max(1, width - margins.left() - margins.right());
    const QFontMetrics metrics(m_font);
    return std::max(metrics.boundingRect(QRect(0, 0, inner, 100000), flags(), text()).height(),
                    metrics.height()) +
           margins.top() + margins.bottom();
}

// Text that is not wrapped is elided at the right edge when it does not fit, and is centred
// vertically; wrapped text uses the same flags as heightForWidth.
void Text::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_ink.resolve(this));
    const QRect box = contentsRect();
    if (wordWrap()) {
        painter.drawText(box, flags(), text());
    } else {
        const QString shown = QFontMetrics(m_font).elidedText(text(), Qt::ElideRight, box.width());
        painter.drawText(box, int(alignment()) | Qt::AlignVCenter, shown);
    }
}

// The box owns its vertical layout. The padding becomes the layout's margins, and children stack
// with no spacing unless the caller sets some.
Box::Box(Ink fill, int radius, std::optional<Ink> border, QMargins padding, QWidget *parent)
    : QWidget(parent), m_fill(fill), m_border(border), m_radius(radius),
      m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(padding);
    m_column->setSpacing(0);
}

void Box::setFill(Ink fill)
{
    m_fill = fill;
    update();
}

void Box::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px antialiased border inside the widget's bounds.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, m_radius, m_radius);
    painter.fillPath(path, m_fill.resolve(this));
    // The border is drawn only when one was given; both fill and border are resolved on each
    // paint.
    if (m_border) {
        painter.setPen(QPen(m_border->resolve(this), 1));
        painter.drawPath(path);
    }
}

Surface::Surface(QColor ui::TeskColors::*fill, QWidget *parent) : QWidget(parent), m_fill(fill) {}

void Surface::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ui::TeskColors::of(this).*m_fill);
}

Switch::Switch(QWidget *parent) : QCheckBox(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The track is always drawn at the size hint, 34 × 20, and centred vertically whatever the
// widget's height. The thumb is 6 px smaller than the track: a 19 px track gives a 13 px thumb,
// inset 3 px, at the right end while checked. A disabled switch is drawn at 45% opacity.
void Switch::paintEvent(QPaintEvent *)
{
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    const QSize size = sizeHint();
    const QRectF track(0.5, (height() - size.height()) / 2.0 + 0.5, size.width() - 1,
                       size.height() - 1);
    const double radius = track.height() / 2;
    const bool on = isChecked();
    painter.setPen(on ? Qt::NoPen : QPen(colors.border, 1));
    painter.setBrush(on ? colors.text : colors.raised);
    painter.drawRoundedRect(track, radius, radius);
    const double thumb = track.height() - 6;
    const double x = on ? track.right() - 3 - thumb : track.left() + 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? colors.background : colors.hint);
    painter.drawEllipse(QRectF(x, track.top() + 3, thumb, thumb));
    // The focus ring lies 1 px outside the track, in the accent colour.
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colors.accent, 1));
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
}

SuffixField::SuffixField(const QString &text, QString suffix, QWidget *parent)
    : QLineEdit(text, parent), m_suffix(std::move(suffix))
{
    // Room for the suffix after the text.
    setTextMargins(0, 0, QFontMetrics(pageFont(12)).horizontalAdvance(m_suffix) + 4, 0);
}

// The suffix is drawn after the field's own painting, 10 px from the right edge. It uses the same
// 12 px font whose width set the right text margin in the constructor; if the two fonts differ,
// the typed text can run under the suffix.
void SuffixField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setFont(pageFont(12));
    painter.setPen(ui::TeskColors::of(this).textMuted);
    painter.drawText(rect().adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, m_suffix);
}

// The variant is stored as a dynamic property so that style sheets can select on it. The icon
// colour is taken once, at creation, from TeskColors::of(nullptr): filled buttons get the
// background colour, the others the icon colour.
QPushButton *button(const QString &text, const char *variant, const QString &iconName,
                    std::function<void()> onClick)
{
    auto *result = new QPushButton(text);
    result->setProperty("variant", QString::fromLatin1(variant));
    result->setCursor(Qt::PointingHandCursor);
    if (!iconName.isEmpty()) {
        const ui::TeskColors &colors = ui::TeskColors::of(nullptr);
        const QColor ink = QByteArray(variant) == "filled" ? colors.background : colors.icon;
        result->setIcon(ui::glyphIcon(ui::materialOrBlank(iconName), ink));
        result->setIconSize(QSize(16, 16));
    }
    // The connection has the button as its context, so it ends when the button is destroyed; the
    // checked argument of clicked is dropped.
    if (onClick) {
        QObject::connect(result, &QPushButton::clicked, result, [onClick] { onClick(); });
    }
    return result;
}

namespace {

// A fixed square that paints its icon across the whole rect, in the ink resolved at paint time.
class IconWidget : public QWidget
{
public:
    IconWidget(toolkit::IconData icon, int size, Ink ink) : m_icon(icon), m_ink(ink)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        ui::paintIcon(painter, m_icon, QRectF(rect()), m_ink.resolve(this));
    }

private:
    toolkit::IconData m_icon;
    Ink m_ink;
};

} // namespace

QWidget *icon(const QString &name, int size, Ink ink)
{
    return new IconWidget(ui::materialOrBlank(name), size, ink);
}

Text *headline(const QString &text)
{
    return new Text(text, 22, role(&ui::TeskColors::text), 600);
}

Text *fieldLabel(const QString &text)
{
    return new Text(text, 12, role(&ui::TeskColors::textSecondary));
}

// The object name lets a form find this line. It starts empty and explicitly hidden, so
// revealChildren leaves it hidden until a caller sets text and shows it.
Text *errorLine()
{
    auto *error = new Text(QString(), 12, fixedInk(errorRed));
    error->setObjectName(u"error"_s);
    error->setWordWrap(true);
    error->hide();
    return error;
}

// The content sits on a Surface so that the page background shows around it. Its stretch of 1000
// against stretches of 1 gives it nearly all the width up to maxWidth, and the side stretches
// share what is left. Without centring only the right stretch exists, so the content sits against
// the left edge. The viewport is not filled, so the Surface colour is what shows.
QScrollArea *scrollPage(QWidget *content, int maxWidth, bool centred)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *holder = new Surface;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    content->setMaximumWidth(maxWidth);
    if (centred) {
        row->addStretch(1);
    }
    row->addWidget(content, 1000, Qt::AlignTop);
    row->addStretch(1);
    area->setWidget(holder);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

// The animation goes from 0 to 360 degrees in one second and loops forever (-1). Each value change
// triggers a repaint, and it runs only between show and hide.
BusyRing::BusyRing(int size, double stroke, QWidget *parent)
    : QWidget(parent), m_size(size), m_stroke(stroke), m_turn(new QVariantAnimation(this))
{
    setFixedSize(size, size);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(1000);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

bool BusyRing::turning() const
{
    return m_turn->state() == QAbstractAnimation::Running;
}

void BusyRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void BusyRing::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_turn->stop();
}

// Qt arc angles are in sixteenths of a degree and run counter-clockwise, so negating the current
// angle turns the 270° arc clockwise. For example, at 90° the start is -1440. The half-stroke
// inset keeps the pen inside the widget.
void BusyRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ui::TeskColors::of(this).accent, m_stroke, Qt::SolidLine, Qt::RoundCap));
    const double inset = m_stroke / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const double angle = m_turn->currentValue().toDouble();
    painter.drawArc(box, int(-angle * 16), 270 * 16);
}

// A range of 0..0 puts QProgressBar into its indeterminate, moving state.
QWidget *busyBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(2);
    bar->setStyleSheet(u"QProgressBar { max-height: 2px; border-radius: 0px; }"_s);
    return bar;
}

// Windows are skipped, and so are widgets with the explicit show/hide attribute, so a widget
// hidden on purpose, such as an errorLine, stays hidden.
void revealChildren(QWidget *root)
{
    for (QWidget *child : root->findChildren<QWidget *>()) {
        if (child->isHidden() && !child->isWindow() &&
            !child->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            child->show();
        }
    }
}

// Items are taken from the front until the layout is empty. Widgets are hidden at once but deleted
// later, so a widget whose handler is still running is not destroyed under it. Nested layouts are
// emptied recursively, and every layout item, spacers included, is deleted.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

// A null page does nothing. The snack bar goes to the page's top-level window and uses the
// services' timer source.
void snack(QWidget *page, PageServices &services, const QString &text)
{
    if (page == nullptr) {
        return;
    }
    ui::SnackBar::show(page->window(), text, ui::SnackBar::defaultDuration, &services.timers);
}

// Valid only while an exception is being handled, because the bare throw rethrows it so the catch
// clauses can sort it. A Refusal's message is shown as it is and is not written to the fault log.
// Any other exception shows the generic text, while its details go to the console and the fault
// log under where.
void reportCaught(QWidget *page, PageServices &services, const char *where)
{
    try {
        throw;
    } catch (const Refusal &refusal) {
        services.console.error(refusal.message());
        snack(page, services, refusal.message());
    } catch (const std::exception &fault) {
        services.console.error(QString::fromLatin1(where) + u": "_s +
                               QString::fromUtf8(fault.what()));
        logCaughtFault(where);
        snack(page, services, unexpectedFaultText());
    } catch (...) {
        services.console.error(QString::fromLatin1(where) + u": erro desconhecido"_s);
        logCaughtFault(where);
        snack(page, services, unexpectedFaultText());
    }
}

namespace {

// The page is held as a QPointer and the services by value, so the coroutine still has both after
// start returns. If the page is deleted in the meantime, a null page reaches reportCaught: the
// console still gets the error, and snack shows nothing.
QCoro::Task<void> guardedTask(QPointer<QWidget> page, PageServices services, QCoro::Task<void> task,
                              const char *where)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportCaught(page.data(), services, where);
    }
}

} // namespace

// The task runs detached: the caller does not wait, and failures surface only through
// reportCaught.
void start(QWidget *page, PageServices &services, QCoro::Task<void> task, const char *where)
{
    platform::runDetached(guardedTask(QPointer<QWidget>(page), services, std::move(task), where),
                          where, {});
}

void guarded(QWidget *page, PageServices &services, const char *where,
             const std::function<void()> &body)
{
    try {
        body();
    } catch (...) {
        reportCaught(page, services, where);
    }
}

// When the service function is set, it takes over entirely. Otherwise the start colour is passed
// on as its ARGB value, and the editor is handed to the picker only when project colours are
// offered.
QCoro::Task<std::optional<QString>> pickColor(PageServices &services, QWidget *opener,
                                              std::optional<QColor> start, bool offerProjectColors)
{
    if (services.pickColor) {
        co_return co_await services.pickColor(opener, start, offerProjectColors);
    }
    std::optional<toolkit::Color> from;
    if (start) {
        from = toolkit::Color(std::uint32_t(start->rgba()));
    }
    pickers::ColorPickerOptions options;
    options.showProjectColors = offerProjectColors;
    options.editor = offerProjectColors ? &services.editor : nullptr;
    co_return co_await pickers::pickColor(opener, from, options);
}

// Without a service function, the Qt static dialogs are used. A cancelled single pick returns an
// empty string, which is turned into an empty list here so that both modes report a cancel the
// same way.
QCoro::Task<QStringList> openFiles(PageServices &services, QWidget *opener, QString title,
                                   bool imagesOnly, bool many)
{
    if (services.openFiles) {
        co_return co_await services.openFiles(title, imagesOnly, many);
    }
    const QString filter =
        imagesOnly ? u"Imagens (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"_s : QString();
    if (many) {
        co_return QFileDialog::getOpenFileNames(opener, title, QString(), filter);
    }
    const QString one = QFileDialog::getOpenFileName(opener, title, QString(), filter);
    co_return one.isEmpty() ? QStringList() : QStringList{one};
}

} // namespace pavlune::project_pages

#include "ui/dialogs/modal_layer.h"

namespace pavlune::project_pages {

// Builds into the layer's existing column: the title, a 16 px gap, the content, a 20 px gap, then
// a row whose leading stretch pushes the actions to the right in the order given. The content and
// the row are shown explicitly, so they appear even when added to a layer that is already on
// screen.
void fillDialog(ui::ModalLayer *layer, const QString &title, QWidget *content,
                const QList<QPushButton *> &actions)
{
    QVBoxLayout *column = layer->content();
    column->setSpacing(0);
    auto *heading = new Text(title, 20, role(&ui::TeskColors::text), 600);
    heading->setObjectName(u"dialogTitle"_s);
    column->addWidget(heading);
    column->addSpacing(16);
    column->addWidget(content);
    column->addSpacing(20);
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    for (QPushButton *action : actions) {
        row->addWidget(action);
    }
    column->addWidget(holder);
    content->show();
    holder->show();
}

} // namespace pavlune::project_pages
