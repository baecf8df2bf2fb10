/*
 * Shows the current class's source buffer as read-only, highlighted lines under a header, and
 * marks and scrolls to the selected node's lines. CodeView watches the editor state's revision,
 * selected id and current class, and rebuilds on any change. A rebuild takes the buffer for the
 * current class's path, gets highlighted lines from a cache keyed by the text and the dark flag,
 * and hands them to CodeLines with the node's line range. CodeLines paints only the visible rows
 * behind a line-number gutter, keeps a mouse selection that can be copied, and animates scrolling.
 * CodeView paints the header's icon, title and divider itself, behind the header's two buttons.
 */
#include "features/code/code_view.h"

#include "base/select.h"
#include "core/editor/editor_controller.h"
#include "platform/detached_task.h"
#include "ui/dialogs/editor_dialogs.h"
#include "ui/look/code_theme.h"
#include "ui/look/editor_icons.h"
#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEasingCurve>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace pavlune::code {

namespace {

using ui::TeskColors;

// The one code font: paintEvent and placeAt both measure with it, so a clicked column lines up
// with the plain-styled glyphs.
QFont codeFont()
{
    QFont font = ui::monoStyle(12.5).font;
    return font;
}

// A flat, hand-painted header button: a 28×28 square with a centred icon when it has no text, else
// a 14 px icon followed by the text, with a rounded fill while hovered.
class HeaderButton final : public QAbstractButton
{
public:
    HeaderButton(QString icon, QString text, std::function<void()> action)
        : m_icon(std::move(icon)), m_text(std::move(text))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        // With text, the width is an 8 px left pad, the 14 px icon, a 6 px gap, the text's advance
        // and a 10 px right pad; a 100 px label gives 138.
        const int width =
            m_text.isEmpty()
                ? 28
                : 8 + 14 + 6 + QFontMetrics(ui::uiFont(11.5)).horizontalAdvance(m_text) + 10;
        setFixedSize(width, 28);
        connect(this, &QAbstractButton::clicked, this, [action] { action(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const TeskColors &c = TeskColors::of(this);
        // underMouse only changes what is painted because enterEvent and leaveEvent below request
        // a repaint.
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.hover);
            p.drawRoundedRect(rect(), 6, 6);
        }
        const double size = m_text.isEmpty() ? 16 : 14;
        const double x = m_text.isEmpty() ? (width() - size) / 2 : 8;
        ui::paintIcon(p, ui::materialOrBlank(m_icon), QRectF(x, (height() - size) / 2, size, size),
                      c.icon);
        if (!m_text.isEmpty()) {
            p.setFont(ui::uiFont(11.5));
            p.setPen(c.icon);
            // The text starts at 28 = 8 + 14 + 6, the same sum the constructor used for the width.
            p.drawText(QRect(28, 0, width() - 28, height()), Qt::AlignVCenter, m_text);
        }
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    QString m_icon;
    QString m_text;
};

} // namespace

// Gives 8 px per digit of the line count plus 14; a count below 1 counts as 1. For example, 1234
// lines have 4 digits, so the gutter is 46.
int gutterWidth(int lines)
{
    return 8 * static_cast<int>(QString::number(std::max(1, lines)).size()) + 14;
}

// Zero-based lines: the first is the number of newlines before `offset`, and the last adds the
// newlines inside `source`. An offset after two newlines with a two-line source gives {2, 3}.
std::pair<int, int> lineRange(const QString &text, int offset, QStringView source)
{
    const int first = static_cast<int>(QStringView(text).left(offset).count(QLatin1Char('\n')));
    return {first, first + static_cast<int>(source.count(QLatin1Char('\n')))};
}

// The animation only drives the scroll bar, so painting follows from the scroll bar's value as
// with any other scroll.
CodeLines::CodeLines(QWidget *parent)
    : QAbstractScrollArea(parent), m_animation(new QVariantAnimation(this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::ClickFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // One wheel or arrow step moves three rows.
    verticalScrollBar()->setSingleStep(rowHeight * 3);
    m_animation->setDuration(180);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { verticalScrollBar()->setValue(value.toInt()); });
}

void CodeLines::setLines(std::shared_ptr<const HighlightedText> lines)
{
    // The same shared text keeps the selection. New text drops it, because its places may name
    // lines that no longer exist.
    if (lines == m_lines) {
        return;
    }
    m_lines = std::move(lines);
    m_anchor.reset();
    m_cursor.reset();
    updateRange();
    viewport()->update();
}

int CodeLines::lineCount() const
{
    // Without text, one numbered row is still shown.
    return m_lines ? static_cast<int>(m_lines->lines.size()) : 1;
}

void CodeLines::setMarked(int first, int last)
{
    // A first row of -1 means nothing is marked, as paintEvent tests m_first >= 0.
    if (first == m_first && last == m_last) {
        return;
    }
    m_first = first;
    m_last = last;
    viewport()->update();
}

int CodeLines::scrollOffset() const
{
    return verticalScrollBar()->value();
}

int CodeLines::maximumScroll() const
{
    return verticalScrollBar()->maximum();
}

void CodeLines::updateRange()
{
    // Content height is every row plus the padding above and below. The scroll maximum is that
    // minus the viewport height, never below 0.
    const int content = lineCount() * rowHeight + 2 * padding;
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void CodeLines::scrollToLine(int line)
{
    updateRange();
    m_target = std::clamp(line * rowHeight - 60, 0, maximumScroll());
    m_animation->stop();
    m_animation->setStartValue(scrollOffset());
    m_animation->setEndValue(m_target);
    m_animation->start();
}

int CodeLines::textLeft() const
{
    // The gutter, an 8 px gap, the 2 px mark bar drawn at gutter + 8, then another 8 px gap.
    return gutter() + 8 + 2 + 8;
}

void CodeLines::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const TeskColors &c = TeskColors::of(this);
    p.fillRect(viewport()->rect(), c.codeBackground);
    const int offset = scrollOffset();
    const int count = lineCount();
    // Only rows that meet the viewport are drawn. A row's top is padding + row × rowHeight −
    // offset, and the last row is clamped to the final line.
    const int first = std::max(0, (offset - padding) / rowHeight);
    const int last = std::min(count - 1, (offset - padding + viewport()->height()) / rowHeight);
    const int gutterW = gutter();
    const QFont numberFont = ui::monoStyle(11).font;
    const QFont font = codeFont();
    const QFontMetricsF metrics(font);
    QColor markBackground = c.accent;
    markBackground.setAlphaF(0.10);
    QColor selection = c.accent;
    selection.setAlphaF(0.28);
    // Anchor and cursor are put in order, so a selection dragged upwards paints the same as one
    // dragged downwards.
    const std::optional<Place> from =
        m_anchor && m_cursor ? std::min(*m_anchor, *m_cursor) : std::optional<Place>();
    const std::optional<Place> to =
        m_anchor && m_cursor ? std::max(*m_anchor, *m_cursor) : std::optional<Place>();
    m_painted = 0;
    const ui::CodeTheme theme = ui::teskCodeTheme(ui::EditorLook::isDark());
    // Text outside any format range, and ranges without a foreground, use the first scope's
    // colour.
    const QColor rootColor = theme.scopes.front().second.foreground().color();
    for (int row = first; row <= last; ++row) {
        const int y = padding + row * rowHeight - offset;
        const QRect rowRect(0, y, viewport()->width(), rowHeight);
        const bool marked = m_first >= 0 && row >= m_first && row <= m_last;
        if (marked) {
            p.fillRect(rowRect, markBackground);
            p.fillRect(QRect(gutterW + 8, y, 2, rowHeight), c.accent);
        }
        p.setFont(numberFont);
        p.setPen(c.textMuted);
        p.drawText(QRect(0, y, gutterW, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(row + 1));
        ++m_painted;
        // Rows past the highlighted lines get only their number.
        if (!m_lines || row >= static_cast<int>(m_lines->lines.size())) {
            continue;
        }
        const HighlightedLine &line = m_lines->lines[row];
        const double left = textLeft();
        // The clip keeps long lines out of the gutter; there is no horizontal scrolling.
        p.setClipRect(QRect(textLeft(), y, viewport()->width() - textLeft(), rowHeight));
        // The first and last selected rows are partial. A row that continues to the next one gets
        // 6 px more, so the line break shows as selected.
        if (from && row >= from->line && row <= to->line) {
            const int a = row == from->line ? from->column : 0;
            const int b = row == to->line ? to->column : static_cast<int>(line.text.size());
            const double x0 = left + metrics.horizontalAdvance(line.text.left(a));
            const double x1 =
                left + metrics.horizontalAdvance(line.text.left(b)) + (row != to->line ? 6 : 0);
            p.fillRect(QRectF(x0, y, x1 - x0, rowHeight), selection);
        }
        // Runs in order, the text between them in the root colour.
        double x = left;
        int at = 0;
        // Each piece advances x by its own font's width, so a bold or italic range pushes the text
        // after it. The baseline sits at y + (rowHeight + ascent − descent) / 2 to centre the
        // glyphs in the row.
        const auto drawPiece = [&](int start, int length, const QColor &color, const QFont &f) {
            if (length <= 0) {
                return;
            }
            const QString piece = line.text.mid(start, length);
            p.setFont(f);
            p.setPen(color);
            p.drawText(QPointF(x, y + (rowHeight + metrics.ascent() - metrics.descent()) / 2.0),
                       piece);
            x += QFontMetricsF(f).horizontalAdvance(piece);
        };
        // Ranges are walked in order, and the gap before each is drawn in the root colour. A range
        // overrides only the italic, weight and colour it sets.
        for (const QTextLayout::FormatRange &range : line.formats) {
            drawPiece(at, range.start - at, rootColor, font);
            QFont f = font;
            if (range.format.hasProperty(QTextFormat::FontItalic)) {
                f.setItalic(range.format.fontItalic());
            }
            if (range.format.hasProperty(QTextFormat::FontWeight)) {
                f.setWeight(QFont::Weight(range.format.fontWeight()));
            }
            const QColor color = range.format.hasProperty(QTextFormat::ForegroundBrush)
                                     ? range.format.foreground().color()
                                     : rootColor;
            drawPiece(range.start, range.length, color, f);
            at = range.start + range.length;
        }
        // The tail after the last range.
        drawPiece(at, static_cast<int>(line.text.size()) - at, rootColor, font);
        p.setClipping(false);
    }
}

void CodeLines::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

CodeLines::Place CodeLines::placeAt(QPoint point) const
{
    Place place;
    const int y = point.y() + scrollOffset() - padding;
    // The row comes from the y position, clamped to the lines. The column advances while the
    // midpoint of the next character lies left of x: with 7 px characters and x = 10, column 0
    // passes (7 − 3.5 < 10) and column 1 stops (14 − 3.5 ≥ 10), giving 1.
    place.line = std::clamp(y / rowHeight, 0, lineCount() - 1);
    if (!m_lines || place.line >= static_cast<int>(m_lines->lines.size())) {
        return place;
    }
    const QString &text = m_lines->lines[place.line].text;
    const QFontMetricsF metrics(codeFont());
    const double x = point.x() - textLeft();
    int column = 0;
    while (column < text.size() && metrics.horizontalAdvance(text.left(column + 1)) -
                                           metrics.horizontalAdvance(text.at(column)) / 2 <
                                       x) {
        ++column;
    }
    place.column = column;
    return place;
}

void CodeLines::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // A press sets anchor and cursor to one place, an empty selection. A move with the left
        // button held then extends the cursor, and the selection stays after release.
        m_anchor = placeAt(event->position().toPoint());
        m_cursor = m_anchor;
        viewport()->update();
    }
}

void CodeLines::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) && m_anchor) {
        m_cursor = placeAt(event->position().toPoint());
        viewport()->update();
    }
}

QString CodeLines::selectedText() const
{
    // There is nothing to copy when the selection is absent or collapsed, or there is no text.
    if (!m_anchor || !m_cursor || *m_anchor == *m_cursor || !m_lines) {
        return {};
    }
    const Place from = std::min(*m_anchor, *m_cursor);
    const Place to = std::max(*m_anchor, *m_cursor);
    QStringList parts;
    // Middle lines are taken whole, and the lines are joined with '\n'.
    for (int line = from.line; line <= to.line; ++line) {
        const QString &text = m_lines->lines[line].text;
        const int a = line == from.line ? from.column : 0;
        const int b = line == to.line ? to.column : static_cast<int>(text.size());
        parts << text.mid(a, b - a);
    }
    return parts.join(QLatin1Char('\n'));
}

void CodeLines::selectAll()
{
    // Selects from the start to the end of the last line, or to column 0 when there is no text.
    m_anchor = Place{0, 0};
    const int last = lineCount() - 1;
    m_cursor = Place{last, m_lines && last < static_cast<int>(m_lines->lines.size())
                               ? static_cast<int>(m_lines->lines[last].text.size())
                               : 0};
    viewport()->update();
}

void CodeLines::keyPressEvent(QKeyEvent *event)
{
    // Copy is accepted even when nothing is selected, so the clipboard is left as it was. Keys
    // other than copy and select-all go to the scroll area.
    if (event->matches(QKeySequence::Copy)) {
        if (const QString text = selectedText(); !text.isEmpty()) {
            QApplication::clipboard()->setText(text);
        }
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CodeLines::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu deletes itself once closed. Its copy entry is disabled while nothing is selected.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(QStringLiteral("Copiar"));
    copy->setEnabled(!selectedText().isEmpty());
    connect(copy, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(selectedText()); });
    connect(menu->addAction(QStringLiteral("Selecionar tudo")), &QAction::triggered, this,
            [this] { selectAll(); });
    menu->popup(event->globalPos());
}

// The header's left margin, 14 + 14 + 6, leaves room for the icon and title that paintEvent draws.
// The stretch pushes the buttons to the right.
CodeView::CodeView(core::EditorController &editor, QWidget *parent)
    : QWidget(parent), m_editor(editor)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new QWidget;
    m_header->setFixedHeight(40);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(14 + 14 + 6, 0, 8, 1);
    row->addStretch(1);
    m_edit = new HeaderButton(QStringLiteral("edit_note"),
                              QStringLiteral("Editar código deste widget"), [this] {
                                  // The dialog runs detached, and its result is ignored here.
                                  platform::runDetached(ui::showEditNodeCodeDialog(this, m_editor),
                                                        "node code", [](const QString &) {});
                              });
    row->addWidget(m_edit);
    m_close = new HeaderButton(QStringLiteral("close"), QString(),
                               [this] { m_editor.toggleCode(false); });
    m_close->setToolTip(QStringLiteral("Fechar"));
    row->addWidget(m_close);
    layout->addWidget(m_header);
    m_lines = new CodeLines;
    layout->addWidget(m_lines, 1);

    // rebuild runs whenever the revision, selected id or current class changes. It also runs once
    // now, for the initial state.
    select(
        editor, this,
        [](const core::EditorState &s) {
            return std::tuple(s.revision, s.selectedId, s.currentClass);
        },
        [this] { rebuild(); });
    rebuild();
}

void CodeView::rebuild()
{
    const core::EditorState &state = m_editor.state();
    // The dark flag is kept so that event and paintEvent can spot a theme switch.
    m_dark = ui::EditorLook::isDark();
    QString text;
    m_title = QStringLiteral("Código");
    if (const core::WidgetClassInfo *current = state.current()) {
        QString path = current->path;
        // The title is the last path component after backslashes become slashes: "a\\b\\c.txt"
        // gives "c.txt". A copy is edited, so the buffer lookup still uses the original path.
        m_title = path.replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
        if (const QString *buffer = state.buffers.find(current->path)) {
            text = *buffer;
        }
    }
    // The cache is keyed by text and dark flag, so unchanged input should give the same pointer,
    // and setLines then keeps the selection.
    m_lines->setLines(m_cache.get(text, m_dark));
    const core::TeskNode *node = state.selected();
    m_edit->setVisible(node != nullptr);
    if (node != nullptr) {
        const auto [first, last] = lineRange(text, node->span().offset, node->source());
        m_lines->setMarked(first, last);
        // Keying on node id and revision scrolls once per node per revision. A rebuild for a theme
        // change leaves the user's own scroll alone.
        const QString key = node->id() + QStringLiteral("@") + QString::number(state.revision);
        if (key != m_lastScrollKey) {
            m_lastScrollKey = key;
            QPointer<CodeLines> lines = m_lines;
            // The scroll is deferred to the event loop so layout has sized the viewport first. The
            // QPointer skips it if the lines widget is gone.
            QTimer::singleShot(0, this, [lines, first] {
                if (lines) {
                    lines->scrollToLine(first);
                }
            });
        }
    } else {
        m_lines->setMarked(-1, -1);
    }
    m_header->update();
}

bool CodeView::event(QEvent *event)
{
    // A theme switch rebuilds so the text is highlighted again for the new look.
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) &&
        ui::EditorLook::isDark() != m_dark) {
        rebuild();
    }
    return QWidget::event(event);
}

void CodeView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TeskColors &c = TeskColors::of(this);
    p.fillRect(rect(), c.codeBackground);
    // The rebuild is queued rather than run inside the paint.
    if (ui::EditorLook::isDark() != m_dark) {
        QTimer::singleShot(0, this, [this] { rebuild(); });
    }
    // The header: a code icon, the file's name, a divider line below.
    const QRect header = m_header->geometry();
    p.fillRect(QRect(header.left(), header.bottom(), header.width(), 1), c.divider);
    ui::paintIcon(p, ui::materialOrBlank(QStringLiteral("code")),
                  QRectF(14, header.center().y() - 7, 14, 14), c.icon);
    const QFont font = ui::uiFont(14, QFont::DemiBold, -0.14);
    p.setFont(font);
    p.setPen(c.text);
    int right = header.right() - 8;
    // The title ends at the leftmost visible button, so it gets more room when the edit button is
    // hidden with no selection.
    for (QWidget *child : {m_edit, m_close}) {
        if (child->isVisible()) {
            right = std::min(right, child->geometry().left());
        }
    }
    const int left = 14 + 14 + 6;
    // The title is elided on the right to fit the space minus a 6 px gap, never below zero.
    p.drawText(
        QRect(left, header.top(), std::max(0, right - left - 6), header.height() - 1),
        Qt::AlignVCenter,
        QFontMetrics(font).elidedText(m_title, Qt::ElideRight, std::max(0, right - left - 6)));
}

} // namespace pavlune::code
