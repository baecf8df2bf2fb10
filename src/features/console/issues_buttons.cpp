/*
 * Draws the run and problem controls of a toolbar row and the problems popover they open.
 * IssuesButtons holds three Painted buttons: a spinner with the run's busy text, a chip with the
 * error and warning count (or a checking spinner), and an output button. Each change of console,
 * run, editor or analysis state calls refresh, which sizes and repaints them. A click runs
 * showIssues as a detached coroutine, which puts an IssuesPopover in a modal dialog on the Errors,
 * Warnings or Output tab. The popover rebuilds its body on every tab switch and console change,
 * and lists rows through RowList, which paints only the rows in view and reports clicks by row
 * index.
 */
#include "features/console/issues_buttons.h"

#include "base/fault_report.h"
#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/run_controller.h"
#include "features/console/reveal_location.h"
#include "platform/detached_task.h"
#include "ui/dialogs/modal_layer.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace pavlune::console {

namespace {

using ui::TeskColors;

constexpr QRgb red = 0xFFE5675F;
constexpr QRgb amber = 0xFFE3B341;
constexpr QRgb green = 0xFF61D19A;
constexpr QRgb grey = 0xFF6B7079;

void drawIcon(QPainter &p, const QString &name, const QRectF &box, double size, const QColor &color)
{
    // Centres a size-by-size square in box and draws the named icon into it, so box only sets the
    // position.
    const QRectF square(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
    ui::paintIcon(p, ui::materialOrBlank(name), square, color);
}

/// A spinner arc that turns while it is shown.
void drawSpinner(QPainter &p, const QRectF &box, double stroke, const QColor &color)
{
    // The angle comes from the wall clock, one full turn every 1080 ms; the arc moves only when
    // something repaints it, which the 50 ms timer in IssuesButtons does.
    const int angle = static_cast<int>((QDateTime::currentMSecsSinceEpoch() / 3) % 360);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const double inset = stroke / 2;
    // drawArc takes sixteenths of a degree; the negative start turns the 270-degree arc clockwise
    // as time passes, and the inset keeps the stroke inside box.
    p.drawArc(box.adjusted(inset, inset, -inset, -inset), -angle * 16, 270 * 16);
    p.restore();
}

/// A clickable area drawn by a function. Given a natural size it can also be drawn at a scale
/// (in a scaled row): `paint` then draws into the natural rectangle through a scaled painter.
class Painted final : public QAbstractButton, public ui::Scalable
{
public:
    using Paint = std::function<void(QPainter &, const QRect &, bool hover)>;

    // onClick may be empty; then clicks reach only the setClickAt callback, if one is set.
    Painted(Paint paint, std::function<void()> onClick, QWidget *parent = nullptr)
        : QAbstractButton(parent), m_paint(std::move(paint))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        if (onClick) {
            connect(this, &QAbstractButton::clicked, this, [onClick] { onClick(); });
        }
    }
    // The hint is the current size, so layouts keep whatever fixed size setNaturalSize, setScale
    // or setFixedSize gave.
    QSize sizeHint() const override { return size(); }
    /// Also told where a click landed.
    void setClickAt(std::function<void(QPoint)> at) { m_at = std::move(at); }

    void setNaturalSize(QSize size)
    {
        m_natural = size;
        // Applies the current scale at once, so a natural size set after setScale still comes out
        // scaled.
        setFixedSize(scaled(size, m_scale));
    }
    QSize naturalSize() const override { return m_natural; }
    void setScale(double scale) override
    {
        m_scale = scale;
        setFixedSize(scaled(m_natural, scale));
        update();
    }
    double scale() const override { return m_scale; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The point is in widget coordinates, not natural ones, and is reported only for a left
        // release inside the widget; the base handler then emits clicked.
        if (m_at && event->button() == Qt::LeftButton &&
            rect().contains(event->position().toPoint())) {
            m_at(event->position().toPoint());
        }
        QAbstractButton::mouseReleaseEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QRect face = rect();
        // A natural width of 30 shown 45 wide scales the painter by 1.5, so paint still draws into
        // a 30-wide rectangle; with no natural size, or at scale 1, paint gets the real rectangle
        // unscaled.
        if (m_scale != 1 && !m_natural.isEmpty()) {
            face = QRect(QPoint(), m_natural);
            p.scale(width() / double(m_natural.width()), height() / double(m_natural.height()));
        }
        m_paint(p, face, m_hover);
    }
    void enterEvent(QEnterEvent *) override
    {
        m_hover = true;
        update();
    }
    void leaveEvent(QEvent *) override
    {
        m_hover = false;
        update();
    }

private:
    Paint m_paint;
    std::function<void(QPoint)> m_at;
    QSize m_natural{0, 0};
    double m_scale = 1;
    bool m_hover = false;
};

QColor levelColor(core::LogLevel level, const TeskColors &c)
{
    switch (level) {
    case core::LogLevel::Warning:
        return QColor::fromRgba(amber);
    case core::LogLevel::Error:
        return QColor::fromRgba(red);
    case core::LogLevel::Success:
        return QColor::fromRgba(green);
    case core::LogLevel::Command:
        return QColor::fromRgba(grey);
    case core::LogLevel::Info:
        break;
    }
    // Info uses the theme's text colour; the other levels use the fixed colours above.
    return c.text;
}

void runQuiet(const char *where, const std::function<void()> &body, core::ConsoleModel &console)
{
    // The failure text that runGuarded hands to the callback is logged as a console error line.
    runGuarded(where, body, [&console](const QString &text) { console.error(text); });
}

} // namespace

RowList::RowList(int rowHeight, int margin, PaintRow paint, std::function<void(int)> onClick,
                 QWidget *parent)
    : QAbstractScrollArea(parent), m_rowHeight(rowHeight), m_margin(margin),
      m_paint(std::move(paint)), m_onClick(std::move(onClick))
{
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One wheel or arrow step scrolls exactly one row.
    verticalScrollBar()->setSingleStep(rowHeight);
}

void RowList::setRowCount(int count)
{
    m_count = count;
    // The range is recomputed before repainting, so the scroll bar clamps its value when the list
    // gets shorter.
    updateRange();
    viewport()->update();
}

void RowList::setClickable(std::function<bool(int)> clickable)
{
    m_clickable = std::move(clickable);
}

void RowList::updateRange()
{
    // Content height is all rows plus a margin above and below: 10 rows of 40 with margin 8 is
    // 416, so a 300-high viewport scrolls up to 116.
    const int content = m_count * m_rowHeight + 2 * m_margin;
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

int RowList::rowAt(QPoint point) const
{
    // Converts to content coordinates below the top margin; points in the top margin or past the
    // last row give -1.
    const int y = point.y() + verticalScrollBar()->value() - m_margin;
    if (y < 0) {
        return -1;
    }
    const int row = y / m_rowHeight;
    return row < m_count ? row : -1;
}

void RowList::scrollToEnd()
{
    updateRange();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void RowList::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const int offset = verticalScrollBar()->value();
    // First and last rows that touch the viewport: with offset 100, margin 8, rows of 40 and a
    // 300-high viewport, rows 2 to 9 are painted (capped at the last row), and row 2 starts at y =
    // 8 + 80 - 100 = -12.
    const int first = std::max(0, (offset - m_margin) / m_rowHeight);
    const int last =
        std::min(m_count - 1, (offset - m_margin + viewport()->height()) / m_rowHeight);
    // m_painted counts the rows drawn in this pass.
    m_painted = 0;
    for (int row = first; row <= last; ++row) {
        const QRect rect(m_margin, m_margin + row * m_rowHeight - offset,
                         viewport()->width() - 2 * m_margin, m_rowHeight);
        m_paint(p, row, rect, row == m_hover);
        ++m_painted;
    }
}

void RowList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Page size and range depend on the viewport height, so they are recomputed on every resize.
    updateRange();
}

void RowList::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    // Without a clickable predicate every row counts as clickable; the hover highlight follows any
    // row, and only the cursor depends on clickability.
    const bool clickable = row >= 0 && (!m_clickable || m_clickable(row));
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Repaints only when the hovered row changes, not on every move.
    if (row != m_hover) {
        m_hover = row;
        viewport()->update();
    }
}

void RowList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const int row = rowAt(event->position().toPoint());
    // Acts on the release alone, with no matching press required, and only for clickable rows.
    if (row >= 0 && (!m_clickable || m_clickable(row)) && m_onClick) {
        m_onClick(row);
    }
}

void RowList::leaveEvent(QEvent *)
{
    // -1 means no row is hovered, so no row paints its hover state.
    m_hover = -1;
    viewport()->update();
}

IssuesPopover::IssuesPopover(IssuesServices services, int tab, std::function<void()> close,
                             QWidget *parent)
    : QWidget(parent), m_services(services), m_tab(tab), m_close(std::move(close))
{
    setFixedSize(panelWidth, panelHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header.
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 12, 8, 8);
    auto *title = new Painted(
        [this](QPainter &p, const QRect &r, bool) {
            const TeskColors &c = TeskColors::of(this);
            drawIcon(p, QStringLiteral("bug_report_outlined"), QRectF(0, 0, 18, r.height()), 18,
                     c.text);
            QFont bold = ui::uiFont(15, QFont::Bold);
            p.setFont(bold);
            p.setPen(c.text);
            const QString label = QStringLiteral("Problemas");
            p.drawText(QRect(26, 0, r.width(), r.height()), Qt::AlignVCenter, label);
            // The total is drawn right after the bold label, measured with the bold font, plus a 6
            // px gap.
            const int x = 26 + QFontMetrics(bold).horizontalAdvance(label) + 6;
            p.setFont(ui::uiFont(13));
            p.setPen(c.textMuted);
            p.drawText(QRect(x, 0, r.width() - x, r.height()), Qt::AlignVCenter, totalText());
        },
        {});
    // The title has no click action; the arrow cursor replaces the pointing hand that Painted's
    // constructor sets.
    title->setCursor(Qt::ArrowCursor);
    title->setFixedHeight(28);
    headerRow->addWidget(title, 1);
    auto *closeButton = new Painted(
        [this](QPainter &p, const QRect &r, bool hover) {
            const TeskColors &c = TeskColors::of(this);
            if (hover) {
                p.setPen(Qt::NoPen);
                p.setBrush(c.hover);
                p.drawRoundedRect(r, 6, 6);
            }
            drawIcon(p, QStringLiteral("close"), r, 18, c.icon);
        },
        [this] {
            if (m_close) {
                m_close();
            }
        });
    closeButton->setFixedSize(28, 28);
    headerRow->addWidget(closeButton);
    layout->addWidget(header);

    // Tab bar.
    m_tabBar = new QWidget;
    auto *tabWrap = new QHBoxLayout(m_tabBar);
    tabWrap->setContentsMargins(12, 0, 12, 0);
    auto *strip = new Painted(
        [this](QPainter &p, const QRect &r, bool) {
            const TeskColors &c = TeskColors::of(this);
            p.setPen(Qt::NoPen);
            p.setBrush(c.background);
            p.drawRoundedRect(r, 8, 8);
            // Three equal tabs inside a 3 px inset; the Output tab has count -1, so it gets no
            // pill.
            const int width = (r.width() - 6) / 3;
            const QString labels[] = {QStringLiteral("Erros"), QStringLiteral("Avisos"),
                                      QStringLiteral("Saída")};
            // Each count calls splitProblems again, so every paint of the strip shows the current
            // problems.
            const int counts[] = {errorCount(), warningCount(), -1};
            const QRgb colours[] = {red, amber, grey};
            for (int i = 0; i < 3; ++i) {
                const QRect tabRect(3 + i * width, 3, width, 32);
                const bool shown = i == m_tab;
                if (shown) {
                    p.setBrush(c.raised);
                    p.drawRoundedRect(tabRect, 6, 6);
                }
                const QFont font = ui::uiFont(12.5, shown ? QFont::Bold : QFont::Normal);
                const QFontMetrics metrics(font);
                const int labelWidth = metrics.horizontalAdvance(labels[i]);
                QString pill;
                int pillWidth = 0;
                const QFont pillFont = ui::uiFont(11, QFont::Bold);
                if (counts[i] >= 0) {
                    pill = QString::number(counts[i]);
                    pillWidth = QFontMetrics(pillFont).horizontalAdvance(pill) + 14;
                }
                const int total = labelWidth + (pillWidth > 0 ? 8 + pillWidth : 0);
                // Label and pill are centred together in the tab.
                int x = tabRect.center().x() - total / 2;
                p.setFont(font);
                p.setPen(shown ? c.text : c.textMuted);
                p.drawText(QRect(x, tabRect.y(), labelWidth + 2, tabRect.height()),
                           Qt::AlignVCenter, labels[i]);
                if (pillWidth > 0) {
                    x += labelWidth + 8;
                    const QRect pillRect(x, tabRect.center().y() - 9, pillWidth, 18);
                    p.setPen(Qt::NoPen);
                    // A pill with a non-zero count takes its tab's colour; a zero count is drawn
                    // muted on the divider colour.
                    p.setBrush(counts[i] > 0 ? QColor::fromRgba(colours[i]) : c.divider);
                    p.drawRoundedRect(pillRect, 9, 9);
                    p.setFont(pillFont);
                    p.setPen(counts[i] > 0 ? c.background : c.textMuted);
                    p.drawText(pillRect, Qt::AlignCenter, pill);
                }
                p.setPen(Qt::NoPen);
            }
        },
        {});
    strip->setFixedHeight(38);
    strip->setObjectName(QStringLiteral("tabStrip"));
    strip->setClickAt([this, strip](QPoint at) {
        // Maps a click back to the tab drawn under it, and max(1, ...) avoids a division by zero
        // before the strip has a width. A 300-wide strip gives tabs of 98, so a click at x 150
        // picks (150 - 3) / 98 = 1, Warnings.
        const int width = std::max(1, (strip->width() - 6) / 3);
        setTab(std::clamp((at.x() - 3) / width, 0, 2));
    });
    tabWrap->addWidget(strip);
    layout->addWidget(m_tabBar);

    m_body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    layout->addWidget(m_body, 1);

    // Only console changes rebuild the body from here; tab switches rebuild through setTab.
    connect(&m_services.console, &core::ConsoleModel::changed, this, [this] { rebuild(); });
    rebuild();
}

int IssuesPopover::errorCount() const
{
    return static_cast<int>(splitProblems(m_services.editor, m_services.console).first.size());
}

int IssuesPopover::warningCount() const
{
    return static_cast<int>(splitProblems(m_services.editor, m_services.console).second.size());
}

QString IssuesPopover::totalText() const
{
    const auto [errors, warnings] = splitProblems(m_services.editor, m_services.console);
    return QStringLiteral("(%1 no total)").arg(errors.size() + warnings.size());
}

void IssuesPopover::setTab(int tab)
{
    // Selecting the tab already shown does nothing.
    if (tab == m_tab) {
        return;
    }
    m_tab = tab;
    rebuild();
}

void IssuesPopover::activate(int row)
{
    std::optional<std::pair<QString, int>> place;
    // For Errors and Warnings the row indexes a freshly computed split of the current tab; rows
    // outside it are ignored.
    if (m_tab < 2) {
        const auto split = splitProblems(m_services.editor, m_services.console);
        const auto &problems = m_tab == 0 ? split.first : split.second;
        if (row >= 0 && row < static_cast<int>(problems.size())) {
            place = std::pair(problems[row].file, problems[row].line);
        }
    } else {
        const auto &lines = m_services.console.lines();
        if (row >= 0 && row < lines.size() && lines[row].file()) {
            place = std::pair(*lines[row].file(), lines[row].line().value_or(1));
        }
    }
    if (!place) {
        return;
    }
    // The popover is closed before the location is revealed.
    if (m_close) {
        m_close();
    }
    // Failures while revealing are logged to the console instead of propagating.
    runQuiet(
        "reveal location",
        [this, place] { revealLocation(m_services.editor, place->first, place->second); },
        m_services.console);
}

void IssuesPopover::rebuild()
{
    // The tab strip is repainted so its counts follow the new problems.
    for (QWidget *child : m_tabBar->findChildren<QWidget *>()) {
        child->update();
    }
    update();
    auto *layout = static_cast<QVBoxLayout *>(m_body->layout());
    // Every body widget is deleted, so m_list and m_undo, which pointed at them, are cleared next.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_list = nullptr;
    m_undo = nullptr;
    m_emptyTitle.clear();
    const TeskColors &c = TeskColors::of(this);

    // The undo banner appears only on the Errors tab, and only when the console reports that the
    // problems came from the last edit; clicking it undoes that edit and clears the analyzer
    // problems.
    if (m_tab == 0 && m_services.console.problemsCausedByEdit()) {
        auto *undo = new Painted(
            [this](QPainter &p, const QRect &r, bool hover) {
                const TeskColors &cc = TeskColors::of(this);
                p.setPen(QPen(cc.border, 1));
                p.setBrush(hover ? cc.hover : Qt::transparent);
                p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
                drawIcon(p, QStringLiteral("undo"), QRectF(10, 0, 15, r.height()), 15,
                         QColor::fromRgba(red));
                p.setFont(ui::uiFont(12));
                p.setPen(QColor::fromRgba(red));
                p.drawText(QRect(32, 0, r.width() - 36, r.height()), Qt::AlignVCenter,
                           QStringLiteral("A última edição gerou erros de compilação. Desfazer"));
            },
            [this] {
                runQuiet(
                    "undo failing edit",
                    [this] {
                        m_services.editor.undo();
                        m_services.console.setAnalyzerProblems({});
                    },
                    m_services.console);
            });
        undo->setFixedHeight(32);
        auto *wrap = new QWidget;
        auto *wrapLayout = new QHBoxLayout(wrap);
        wrapLayout->setContentsMargins(12, 8, 12, 0);
        wrapLayout->addWidget(undo);
        layout->addWidget(wrap);
        m_undo = undo;
    }

    if (m_tab < 2) {
        const auto split = splitProblems(m_services.editor, m_services.console);
        // The list paints from this copy, captured by value, so its rows match its row count until
        // the next rebuild.
        const std::vector<core::Problem> problems = m_tab == 0 ? split.first : split.second;
        if (problems.empty()) {
            m_emptyTitle = m_tab == 0 ? QStringLiteral("Nenhum erro encontrado")
                                      : QStringLiteral("Nenhum aviso");
            const QString line = m_tab == 0
                                     ? QStringLiteral("Seu app não tem erros que impeçam de rodar.")
                                     : QStringLiteral("Tudo certo por aqui.");
            auto *empty = new Painted(
                [this, title = m_emptyTitle, line](QPainter &p, const QRect &r, bool) {
                    const TeskColors &cc = TeskColors::of(this);
                    const int top = r.center().y() - 50;
                    drawIcon(p, QStringLiteral("check_circle_outline"),
                             QRectF(0, top, r.width(), 52), 52, cc.textMuted);
                    p.setFont(ui::uiFont(15, QFont::Bold));
                    p.setPen(cc.text);
                    p.drawText(QRect(0, top + 62, r.width(), 22), Qt::AlignCenter, title);
                    p.setFont(ui::uiFont(12.5));
                    p.setPen(cc.textMuted);
                    p.drawText(QRect(0, top + 88, r.width(), 20), Qt::AlignCenter, line);
                },
                {});
            empty->setCursor(Qt::ArrowCursor);
            layout->addWidget(empty, 1);
            // The empty state takes the whole body and no list is made.
            return;
        }
        m_list = new RowList(
            40, 8,
            [this, problems](QPainter &p, int row, const QRect &r, bool hover) {
                const TeskColors &cc = TeskColors::of(this);
                const core::Problem &problem = problems[row];
                if (hover) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(cc.hover);
                    p.drawRoundedRect(r, 6, 6);
                }
                // Any severity other than "error" draws as a warning.
                const bool error = problem.severity == u"error";
                drawIcon(p,
                         error ? QStringLiteral("error_outline") : QStringLiteral("warning_amber"),
                         QRectF(r.x() + 8, r.y() + 7, 16, 16), 16,
                         QColor::fromRgba(error ? red : amber));
                const int x = r.x() + 8 + 16 + 10;
                const int width = r.right() - 8 - x;
                const QFont messageFont = ui::uiFont(12.5);
                p.setFont(messageFont);
                p.setPen(cc.text);
                p.drawText(
                    QRect(x, r.y() + 5, width, 17), Qt::AlignVCenter,
                    QFontMetrics(messageFont).elidedText(problem.message, Qt::ElideRight, width));
                p.setFont(ui::uiFont(11));
                p.setPen(cc.textMuted);
                p.drawText(
                    QRect(x, r.y() + 22, width, 14), Qt::AlignVCenter,
                    QFileInfo(QString(problem.file).replace(QLatin1Char('\\'), QLatin1Char('/')))
                            .fileName() +
                        QStringLiteral(":") + QString::number(problem.line));
            },
            [this](int row) { activate(row); });
        m_list->setRowCount(static_cast<int>(problems.size()));
        layout->addWidget(m_list, 1);
        return;
    }

    // Output.
    auto *tools = new QWidget;
    auto *toolsRow = new QHBoxLayout(tools);
    toolsRow->setContentsMargins(12, 8, 8, 0);
    const auto textButton = [this](const QString &icon, const QString &text,
                                   std::function<void()> action) {
        // Each text button is as wide as its text plus 40 px for the icon and padding.
        const int width = QFontMetrics(ui::uiFont(12)).horizontalAdvance(text) + 40;
        auto *button = new Painted(
            [this, icon, text](QPainter &p, const QRect &r, bool hover) {
                const TeskColors &cc = TeskColors::of(this);
                if (hover) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(cc.hover);
                    p.drawRoundedRect(r, 6, 6);
                }
                drawIcon(p, icon, QRectF(8, 0, 14, r.height()), 14, cc.icon);
                p.setFont(ui::uiFont(12));
                p.setPen(cc.icon);
                p.drawText(QRect(28, 0, r.width() - 28, r.height()), Qt::AlignVCenter, text);
            },
            std::move(action));
        button->setFixedSize(width, 28);
        return button;
    };
    // The build-folder button appears only after a build has left a folder.
    if (m_services.run.state().lastBuildDir) {
        toolsRow->addWidget(textButton(
            QStringLiteral("folder_open"), QStringLiteral("Abrir pasta do build"), [this] {
                // The task from openBuildFolder runs detached, and its errors go to the console.
                platform::runDetached(
                    m_services.run.openBuildFolder(), "build folder",
                    [console = &m_services.console](const QString &t) { console->error(t); });
            }));
    }
    toolsRow->addStretch(1);
    toolsRow->addWidget(textButton(QStringLiteral("cleaning_services"), QStringLiteral("Limpar"),
                                   [this] { m_services.console.clear(); }));
    layout->addWidget(tools);

    auto *box = new Painted(
        [this](QPainter &p, const QRect &r, bool) {
            const TeskColors &cc = TeskColors::of(this);
            p.setPen(Qt::NoPen);
            p.setBrush(cc.background);
            p.drawRoundedRect(r, 8, 8);
            // The box paints its own placeholder when there are no lines, and in that case no list
            // is made.
            if (m_services.console.lines().isEmpty()) {
                p.setFont(ui::uiFont(12.5));
                p.setPen(cc.textMuted);
                p.drawText(r, Qt::AlignCenter,
                           QStringLiteral("Logs de execução e build aparecem aqui."));
            }
        },
        {});
    box->setCursor(Qt::ArrowCursor);
    auto *boxWrap = new QWidget;
    auto *boxLayout = new QVBoxLayout(boxWrap);
    boxLayout->setContentsMargins(8, 8, 8, 8);
    boxLayout->addWidget(box);
    auto *inside = new QVBoxLayout(box);
    inside->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(boxWrap, 1);
    if (m_services.console.lines().isEmpty()) {
        return;
    }
    const QFont mono = ui::monoStyle(11.5).font;
    m_list = new RowList(
        outputRowHeight, 8,
        [this, mono](QPainter &p, int row, const QRect &r, bool) {
            const TeskColors &cc = TeskColors::of(this);
            const auto &lines = m_services.console.lines();
            // Output rows read the console live, not a copy, so this check guards against a
            // console shorter than the row count.
            if (row >= lines.size()) {
                return;
            }
            const core::LogLine &line = lines[row];
            QFont font = mono;
            // Underlined lines carry a file, and they are the only clickable ones.
            font.setUnderline(line.file().has_value());
            p.setFont(font);
            p.setPen(levelColor(line.level(), cc));
            p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetrics(font).elidedText(line.text(), Qt::ElideRight, r.width()));
        },
        [this](int row) { activate(row); });
    m_list->setClickable([this](int row) {
        const auto &lines = m_services.console.lines();
        return row < lines.size() && lines[row].file().has_value();
    });
    m_list->viewport()->setAutoFillBackground(false);
    // Transparent so the rounded box behind it shows through.
    m_list->setStyleSheet(QStringLiteral("background: transparent;"));
    m_list->setRowCount(static_cast<int>(m_services.console.lines().size()));
    inside->addWidget(m_list);
    // The newest line in view, once the list has its size.
    QPointer<RowList> list = m_list;
    // Scrolls to the end now, and once more after the event loop has laid the list out at its real
    // height; the QPointer skips the second call if a rebuild has deleted the list in the
    // meantime.
    QTimer::singleShot(0, this, [list] {
        if (list) {
            list->scrollToEnd();
        }
    });
    m_list->scrollToEnd();
    (void)c;
}

QCoro::Task<void> showIssues(QWidget *opener, IssuesServices services, int tab)
{
    ui::Dialog<bool> dialog(opener);
    dialog.layer()->setPanelAlignment(QPointF(0.75, -0.82));
    dialog.content()->setContentsMargins(0, 0, 0, 0);
    // The close callback rejects the dialog, which lives in this coroutine frame until result()
    // completes, so the reference stays valid while the popover can be clicked.
    auto *popover = new IssuesPopover(services, tab, [&dialog] { dialog.reject(); });
    dialog.content()->addWidget(popover);
    dialog.layer()->focusContent();
    // Suspends until the dialog closes; the result value is not used.
    co_await dialog.result();
}

IssuesButtons::IssuesButtons(IssuesServices services, QWidget *parent)
    : ui::ScaledRow(parent), m_services(services)
{
    // The busy indicator shows a spinner and the run's busy text; refresh hides it when there is
    // no such text.
    auto *busy = new Painted(
        [this](QPainter &p, const QRect &r, bool) {
            const TeskColors &c = TeskColors::of(this);
            drawSpinner(p, QRectF(0, r.center().y() - 6, 12, 12), 2, c.accent);
            p.setFont(ui::uiFont(11.5));
            p.setPen(c.textMuted);
            p.drawText(QRect(18, 0, r.width() - 18, r.height()), Qt::AlignVCenter,
                       m_services.run.state().busy.value_or(QString()));
        },
        {});
    m_busy = busy;
    m_busy->setCursor(Qt::ArrowCursor);
    addControl(m_busy);
    auto *chip = new Painted(
        [this](QPainter &p, const QRect &r, bool hover) {
            const TeskColors &c = TeskColors::of(this);
            p.setPen(QPen(c.border, 1));
            p.setBrush(hover ? c.hover : Qt::transparent);
            p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
            const QColor colour = chipColor();
            // While analysis runs and no problem is known yet, the chip shows a spinner and a
            // label instead of the count.
            if (chipChecking()) {
                drawSpinner(p, QRectF(8, r.center().y() - 6.5, 13, 13), 1.8, c.accent);
                p.setFont(ui::uiFont(11.5));
                p.setPen(c.textMuted);
                p.drawText(QRect(27, 0, r.width() - 27, r.height()), Qt::AlignVCenter,
                           QStringLiteral("Verificando…"));
                return;
            }
            // A count above zero shows the bug icon and the number in the chip colour; zero shows
            // only the check icon, in green.
            const int count = chipCount();
            drawIcon(p,
                     count > 0 ? QStringLiteral("bug_report_outlined")
                               : QStringLiteral("check_circle_outline"),
                     QRectF(8, 0, 15, r.height()), 15, colour);
            if (count > 0) {
                p.setFont(ui::uiFont(12, QFont::Bold));
                p.setPen(colour);
                p.drawText(QRect(28, 0, r.width() - 28, r.height()), Qt::AlignVCenter,
                           QString::number(count));
            }
        },
        [this] {
            // Opens on Errors if there are any, otherwise on Warnings.
            const int tab = chipTab();
            platform::runDetached(
                showIssues(this, m_services, tab), "issues",
                [console = &m_services.console](const QString &t) { console->error(t); });
        });
    m_chip = chip;
    addControl(m_chip);
    auto *output = new Painted(
        [this](QPainter &p, const QRect &r, bool hover) {
            const TeskColors &c = TeskColors::of(this);
            if (hover) {
                p.setPen(Qt::NoPen);
                p.setBrush(c.hover);
                p.drawRoundedRect(r, 7, 7);
            }
            drawIcon(p, QStringLiteral("terminal"), r, 17, c.icon);
            // A red dot marks an error as the last console line.
            if (outputDot()) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromRgba(red));
                p.drawEllipse(QRectF(r.right() - 9, 4, 7, 7));
            }
        },
        [this] {
            platform::runDetached(
                showIssues(this, m_services, 2), "issues",
                [console = &m_services.console](const QString &t) { console->error(t); });
        });
    // The output button has a fixed natural size; refresh sizes the other two.
    output->setNaturalSize(QSize(30, 30));
    output->setToolTip(QStringLiteral("Saída"));
    m_output = output;
    addControl(m_output, 4);

    // Any change to console, run, editor or analysis state recomputes the sizes and repaints.
    connect(&services.console, &core::ConsoleModel::changed, this, [this] { refresh(); });
    connect(&services.run, &NotifierBase::changed, this, [this] { refresh(); });
    connect(&services.editor, &NotifierBase::changed, this, [this] { refresh(); });
    connect(&services.editor.analyzing, &NotifierBase::changed, this, [this] { refresh(); });
    auto *spin = new QTimer(this);
    spin->setInterval(50);
    // Every 50 ms the spinners are repainted so the clock angle in drawSpinner advances, but only
    // the visible busy indicator and a chip that is checking.
    connect(spin, &QTimer::timeout, this, [this] {
        if (m_busy->isVisible()) {
            m_busy->update();
        }
        if (chipChecking()) {
            m_chip->update();
        }
    });
    spin->start();
    // Sizes and shows the controls once before the first change arrives.
    refresh();
}

int IssuesButtons::chipCount() const
{
    const auto [errors, warnings] = splitProblems(m_services.editor, m_services.console);
    return static_cast<int>(errors.size() + warnings.size());
}

QColor IssuesButtons::chipColor() const
{
    const auto [errors, warnings] = splitProblems(m_services.editor, m_services.console);
    // Red when there are errors, amber for warnings only, green when there are neither.
    return QColor::fromRgba(!errors.empty() ? red : !warnings.empty() ? amber : green);
}

bool IssuesButtons::chipChecking() const
{
    // Once any problem is known, the chip shows it even while analysis is still running.
    return m_services.editor.analyzing.value() && chipCount() == 0;
}

QString IssuesButtons::chipTooltip() const
{
    return m_services.editor.analyzing.value()
               ? QStringLiteral("Verificando o projeto (dart analyze)…")
               : QStringLiteral("Problemas");
}

int IssuesButtons::chipTab() const
{
    return splitProblems(m_services.editor, m_services.console).first.empty() ? 1 : 0;
}

bool IssuesButtons::outputDot() const
{
    const auto &lines = m_services.console.lines();
    // Only the newest line decides the dot, so an error followed by any other line clears it.
    return !lines.isEmpty() && lines.last().level() == core::LogLevel::Error;
}

void IssuesButtons::refresh()
{
    const std::optional<QString> &busy = m_services.run.state().busy;
    // The busy indicator shows only while the run state has busy text, and it is resized to that
    // text.
    m_busy->setVisible(busy.has_value());
    if (busy) {
        // Width is the 18 px text start, the text advance, and 9 px after the text.
        static_cast<Painted *>(m_busy)->setNaturalSize(
            QSize(18 + QFontMetrics(ui::uiFont(11.5)).horizontalAdvance(*busy) + 1 + 8, 28));
    }
    // The chip width follows its paint. It is 16 px of padding plus the spinner, gap and checking
    // label, or the icon and, with a count, a 5 px gap and the number. Count 3 with a 7 px digit
    // gives 16 + 15 + 5 + 7 = 43.
    int width = 16;
    if (chipChecking()) {
        width += 13 + 6 +
                 QFontMetrics(ui::uiFont(11.5)).horizontalAdvance(QStringLiteral("Verificando…"));
    } else {
        width += 15;
        const int count = chipCount();
        if (count > 0) {
            width +=
                5 +
                QFontMetrics(ui::uiFont(12, QFont::Bold)).horizontalAdvance(QString::number(count));
        }
    }
    static_cast<Painted *>(m_chip)->setNaturalSize(QSize(width, 28));
    m_chip->setToolTip(chipTooltip());
    m_chip->update();
    m_output->update();
    // Called after every natural size is set, so the row is laid out with the new sizes.
    relayout();
}

} // namespace pavlune::console
