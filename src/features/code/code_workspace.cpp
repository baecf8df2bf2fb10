/*
 * Shows the project's code files in a fixed-width column and an editor for one of them beside it.
 * The column lists the files by group and has two buttons that ask for a name and create a custom
 * action or function. FileEditor wraps a QPlainTextEdit. Each edit is sent to the controller as
 * the file's text, and the field is refilled from the state's buffer when the state changes, but
 * only while it does not have focus. DartDocumentHighlighter colours the field's document from
 * spans computed over the whole text, not block by block. CodeWorkspace rebuilds the list whenever
 * the file groups, the chosen file or the root change, and keeps the open FileEditor when the
 * shown path stays the same.
 */
#include "features/code/code_workspace.h"

#include "base/fault_report.h"
#include "base/select.h"
#include "core/editor/editor_controller.h"
#include "core/editor/page_commands.h"
#include "core/editor/view_commands.h"
#include "platform/detached_task.h"
#include "ui/dialogs/editor_dialogs.h"
#include "ui/look/code_theme.h"
#include "ui/look/editor_icons.h"
#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/panel_header.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace pavlune::code {

namespace {

using ui::TeskColors;

// Colour for the syntax-problem note in a file's header; the next one colours the file icons in
// the list.
constexpr QRgb red = 0xFFE5675F;
constexpr QRgb grey = 0xFF6B7079;

// Cuts `root` off the front of `path`, then any slashes or backslashes left at the start, and
// writes every backslash as a slash. For example, root "C:\proj" and path "C:\proj\lib\a.dart"
// give "\lib\a.dart", then "lib\a.dart", then "lib/a.dart". With no root, or a path that does not
// start with it, only the separators are changed.
QString relativeTo(const std::optional<QString> &root, const QString &path)
{
    QString shown = path;
    if (root && shown.startsWith(*root)) {
        shown = shown.mid(root->size());
        while (shown.startsWith(QLatin1Char('/')) || shown.startsWith(QLatin1Char('\\'))) {
            shown.remove(0, 1);
        }
    }
    return shown.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

/// A row drawn by a function; a click runs its action.
class Row final : public QAbstractButton
{
public:
    using Paint = std::function<void(QPainter &, const QRect &, const TeskColors &, bool hover)>;
    // Without an action the row has no hand cursor and no click connection, so it only paints;
    // section titles and the empty-area message use it this way.
    Row(int height, Paint paint, std::function<void()> action) : m_paint(std::move(paint))
    {
        setFixedHeight(height);
        setFocusPolicy(Qt::NoFocus);
        if (action) {
            setCursor(Qt::PointingHandCursor);
            connect(this, &QAbstractButton::clicked, this, [action] { action(); });
        }
    }
    // The width is only a nominal value; the layouts stretch the row to the column's width.
    QSize sizeHint() const override { return {100, height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // `underMouse()` gives the hover flag, so a paint function can shade the row while the
        // pointer is over it.
        m_paint(p, rect(), TeskColors::of(this), underMouse());
    }
    // Enter and leave trigger a repaint so the hover shading follows the pointer; without these
    // the row would keep its old look until something else repainted it.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    Paint m_paint;
};

// Matches the exact English group names; any other group, including one with the same name in
// another case, gets the generic document icon.
QString groupIcon(const QString &group)
{
    if (group == u"Custom functions") {
        return QStringLiteral("functions");
    }
    if (group == u"Custom actions") {
        return QStringLiteral("bolt");
    }
    if (group == u"Custom widgets") {
        return QStringLiteral("extension");
    }
    return QStringLiteral("description_outlined");
}

} // namespace

// The highlighter is built with no parent and attached to the document only at the end, so the
// span connection below comes first.
DartDocumentHighlighter::DartDocumentHighlighter(QTextDocument *document, bool dark)
    : QSyntaxHighlighter(static_cast<QObject *>(nullptr)), m_dark(dark)
{
    // Connected before the highlighter takes the document, so the spans are new when the
    // changed blocks are coloured.
    connect(document, &QTextDocument::contentsChange, this, [this] { refreshSpans(); });
    // Making the document the parent deletes the highlighter with it, and lets the
    // `refreshSpans()` call just below find the document through `parent()` while `document()` is
    // still null.
    setParent(document);
    refreshSpans();
    setDocument(document);
}

// Returns when the value is unchanged, because `rehighlight()` recolours every block. The same
// applies to `setComposing`.
void DartDocumentHighlighter::setDark(bool dark)
{
    if (dark == m_dark) {
        return;
    }
    m_dark = dark;
    rehighlight();
}

void DartDocumentHighlighter::setComposing(bool composing)
{
    if (composing == m_composing) {
        return;
    }
    m_composing = composing;
    rehighlight();
}

// Recomputes the spans for the whole text with `highlightDart`, and only when the plain text
// differs from the last pass. `m_passes` makes the first call run even if the text matches the
// initial `m_text`. The binary search in `highlightBlock` relies on `m_spans` being ordered by
// offset.
void DartDocumentHighlighter::refreshSpans()
{
    QTextDocument *doc =
        document() != nullptr ? document() : qobject_cast<QTextDocument *>(parent());
    if (doc == nullptr) {
        return;
    }
    QString text = doc->toPlainText();
    if (text == m_text && m_passes > 0) {
        return;
    }
    m_text = std::move(text);
    m_spans = highlightDart(m_text);
    ++m_passes;
}

// Colours one block from the document-wide spans. The block covers absolute positions [start,
// end), where end is start plus the block's length without its newline.
void DartDocumentHighlighter::highlightBlock(const QString &text)
{
    // While a composition is running, the block is left uncoloured and hands on state 0.
    // `setComposing(false)` recolours everything once the composition ends.
    if (m_composing) {
        setCurrentBlockState(0);
        return;
    }
    const ui::CodeTheme theme = ui::teskCodeTheme(m_dark);
    const QTextBlock block = currentBlock();
    const int start = block.position();
    const int end = start + static_cast<int>(text.size());
    // Finds the first span that ends after the block starts; spans that end earlier cannot touch
    // the block.
    auto it = std::lower_bound(
        m_spans.begin(), m_spans.end(), start,
        [](const HighlightSpan &span, int at) { return span.offset + span.length <= at; });
    int crossing = 0;
    // `end + 1` also takes in a span that starts on the block's newline. Example: a block at 100
    // with 20 characters has end 120. A span at offset 95 with length 10 is clipped to 100–105 and
    // formats columns 0–5 of the block. A span at offset 110 with length 30 ends at 140, which is
    // past 121, so it crosses into the next block.
    for (; it != m_spans.end() && it->offset < end + 1; ++it) {
        const int from = std::max(start, static_cast<int>(it->offset));
        const int to = std::min(end, static_cast<int>(it->offset + it->length));
        if (to > from) {
            setFormat(from - start, to - from, theme.scopes[it->scope].second);
        }
        if (it->offset + it->length > end + 1) {
            // The scope is stored plus one so that scope 0 still differs from 0, which means
            // nothing crosses into the next block.
            crossing = it->scope + 1;
        }
    }
    // The state is what this block hands to the next: the scope of a string or comment that
    // runs on past its end. When it changes, the next block is coloured again.
    setCurrentBlockState(crossing);
}

// Edits one project file in place. The field's text comes from the state's buffer for `m_path`,
// and each change goes back through `setFileText`.
FileEditor::FileEditor(core::EditorController &editor, QString path, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_path(std::move(path))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new QWidget;
    m_header->setFixedHeight(40);
    layout->addWidget(m_header);
    m_edit = new QPlainTextEdit;
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setCursorWidth(2);
    m_edit->setTabChangesFocus(false);
    QFont font = ui::monoStyle(13).font;
    m_edit->setFont(font);
    // One rule for the font and the bare field: declarations without a selector beside a rule
    // make Qt drop the whole sheet, and the look's framed field, focus frame included, showed.
    m_edit->setStyleSheet(
        QStringLiteral("QPlainTextEdit, QPlainTextEdit:focus { font-family: \"%1\"; "
                       "font-size: %2pt; background: transparent; border: none; "
                       "padding: 8px 12px 40px 12px; }")
            .arg(font.families().value(0, font.family()))
            .arg(font.pointSizeF()));
    const QString *text = editor.state().buffers.find(m_path);
    // `m_applying` makes the `textChanged` handler ignore this programmatic fill, so loading the
    // buffer is not sent back as an edit.
    m_applying = true;
    m_edit->setPlainText(text ? *text : QString());
    m_applying = false;
    // Created after the text is in place, so the highlighter's constructor computes spans for the
    // loaded file.
    m_highlighter = new DartDocumentHighlighter(m_edit->document(), ui::EditorLook::isDark());
    layout->addWidget(m_edit, 1);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        if (m_applying) {
            return;
        }
        const QString text = m_edit->toPlainText();
        // If `setFileText` fails, its message is emitted through the controller's `reported`
        // signal and is not passed on to Qt's signal dispatch.
        runGuarded(
            "code edit", [this, &text] { m_editor.view().setFileText(m_path, text); },
            [this](const QString &message) { Q_EMIT m_editor.reported(message); });
    });
    // The filter watches the field for focus loss, which applies held-back outside changes, and
    // for input-method events, which switch the highlighter's composing mode.
    m_edit->installEventFilter(this);
    // The disk copy and the revision are watched as well as the buffer. A save changes only the
    // disk copy, yet the header's unsaved mark still has to be repainted, and `sync` does that.
    select(
        editor, this,
        [path = m_path](const core::EditorState &s) {
            const QString *buffer = s.buffers.find(path);
            const QString *disk = s.disk.find(path);
            return std::tuple(buffer ? *buffer : QString(), disk ? *disk : QString(), s.revision);
        },
        [this] { sync(); });
}

// Takes the name after the last separator, so "lib\a.dart" gives "a.dart". It adds a dot mark when
// the buffer exists and differs from the disk copy, or when there is no disk copy.
QString FileEditor::title() const
{
    const core::EditorState &state = m_editor.state();
    QString name =
        QString(m_path).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    const QString *buffer = state.buffers.find(m_path);
    const QString *disk = state.disk.find(m_path);
    if (buffer && (!disk || *disk != *buffer)) {
        name += QStringLiteral("  •");
    }
    return name;
}

// Returns empty when the file has no parse entry, a null one, or no problems. Otherwise it gives
// the problem count and the first problem's line and message.
QString FileEditor::problemText() const
{
    const auto *parsed = m_editor.state().parsed.find(m_path);
    if (parsed == nullptr || !*parsed || (*parsed)->problems.empty()) {
        return {};
    }
    const auto &problems = (*parsed)->problems;
    return QStringLiteral("%1 erro(s) de sintaxe — linha %2: %3")
        .arg(problems.size())
        .arg(problems.front().line)
        .arg(problems.front().message);
}

// Brings the field and the header up to date with the state. It runs whenever the watched state
// changes, after focus leaves the field, and from `CodeWorkspace::rebuild`.
void FileEditor::sync()
{
    m_highlighter->setDark(ui::EditorLook::isDark());
    const QString *text = m_editor.state().buffers.find(m_path);
    const QString wanted = text ? *text : QString();
    // While the user types, outside changes wait until the field lets the focus go.
    if (!m_edit->hasFocus() && wanted != m_edit->toPlainText()) {
        m_applying = true;
        m_edit->setPlainText(wanted);
        m_applying = false;
    }
    m_header->update();
    update();
}

bool FileEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        // Deferred with a zero-delay timer, so `sync` runs after the focus-out event has been
        // delivered.
        QTimer::singleShot(0, this, [this] { sync(); });
    }
    if (watched == m_edit && event->type() == QEvent::InputMethod && m_highlighter != nullptr) {
        // A composition in progress shows as preedit text inside a block: plain until it ends.
        const auto *input = static_cast<const QInputMethodEvent *>(event);
        m_highlighter->setComposing(!input->preeditString().isEmpty());
    }
    // Events are only observed and passed on; the field still receives all of them.
    return QWidget::eventFilter(watched, event);
}

bool FileEditor::event(QEvent *event)
{
    // A style or palette change can switch between the light and dark looks, so the highlighter's
    // theme is checked again.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) {
        if (m_highlighter != nullptr) {
            m_highlighter->setDark(ui::EditorLook::isDark());
        }
    }
    return QWidget::event(event);
}

// Lays out the header from right to left: the save hint at 14 px from the right edge, then the
// problem note, then the title from x 34. For example, with width 600 and a hint 70 px wide,
// `right` goes to 508. A title 100 px wide leaves room = 508 − 146 = 362 for the note, after which
// `right` is 138 and the title gets 104 px.
void FileEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TeskColors &c = TeskColors::of(this);
    p.fillRect(rect(), c.codeBackground);
    const QRect header = m_header->geometry();
    // A one-pixel divider drawn along the bottom row of the header.
    p.fillRect(QRect(0, header.bottom(), width(), 1), c.divider);
    ui::paintIcon(p, ui::materialOrBlank(QStringLiteral("code")),
                  QRectF(14, header.center().y() - 7, 14, 14), c.icon);
    int right = width() - 14;
    const QFont small = ui::uiFont(11);
    p.setFont(small);
    p.setPen(c.textMuted);
    const QString hint = QStringLiteral("Ctrl+S salva");
    const int hintWidth = QFontMetrics(small).horizontalAdvance(hint);
    p.drawText(QRect(right - hintWidth, header.top(), hintWidth + 1, header.height()),
               Qt::AlignVCenter, hint);
    right -= hintWidth + 8;
    const QString problem = problemText();
    const QFont titleFont = ui::uiFont(14, QFont::DemiBold, -0.14);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title()) + 1;
    if (!problem.isEmpty()) {
        const int room = std::max(0, right - (34 + titleWidth + 12));
        p.setPen(QColor::fromRgba(red));
        p.drawText(QRect(right - room, header.top(), room, header.height()),
                   Qt::AlignVCenter | Qt::AlignRight,
                   QFontMetrics(small).elidedText(problem, Qt::ElideRight, room));
        right -= room + 8;
    }
    p.setFont(titleFont);
    p.setPen(c.text);
    p.drawText(
        QRect(34, header.top(), std::max(0, right - 34), header.height()), Qt::AlignVCenter,
        QFontMetrics(titleFont).elidedText(title(), Qt::ElideRight, std::max(0, right - 34)));
}

// Builds the file column (panel header, the two create buttons, a scrolled list), a one-pixel
// divider widget and the editor area. The list and the area are filled by `rebuild`.
CodeWorkspace::CodeWorkspace(core::EditorController &editor, QWidget *parent)
    : QWidget(parent), m_editor(editor)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *column = new QWidget;
    column->setFixedWidth(fileColumnWidth);
    column->setObjectName(QStringLiteral("codeFiles"));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(new ui::PanelHeader(QStringLiteral("Código do projeto"), {}));
    auto *buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(8, 8, 8, 8);
    buttonRow->setSpacing(6);
    // `action` chooses which custom item the button creates. A click starts `newCustom` as a
    // detached task, and its failures are emitted through `reported`.
    const auto outlined = [this](const QString &icon, const QString &text, bool action) {
        auto *button = new Row(
            30,
            [icon, text](QPainter &p, const QRect &r, const TeskColors &c, bool hover) {
                p.setPen(QPen(c.border, 1));
                p.setBrush(hover ? c.hover : Qt::transparent);
                p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
                const QFont font = ui::uiFont(12);
                const int textWidth = QFontMetrics(font).horizontalAdvance(text);
                // Centres the icon, a 6 px gap and the text as one group: x = (width − (14 + 6 +
                // textWidth)) / 2, and the text starts 20 px after x.
                const int x = (r.width() - (14 + 6 + textWidth)) / 2;
                ui::paintIcon(p, ui::materialOrBlank(icon), QRectF(x, r.center().y() - 7, 14, 14),
                              c.text);
                p.setFont(font);
                p.setPen(c.text);
                p.drawText(QRect(x + 20, 0, textWidth + 2, r.height()), Qt::AlignVCenter, text);
            },
            [this, action] {
                platform::runDetached(newCustom(action), "new custom code",
                                      [this](const QString &t) { Q_EMIT m_editor.reported(t); });
            });
        return button;
    };
    buttonRow->addWidget(outlined(QStringLiteral("bolt"), QStringLiteral("Action"), true), 1);
    buttonRow->addWidget(outlined(QStringLiteral("functions"), QStringLiteral("Function"), false),
                         1);
    columnLayout->addWidget(buttons);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *listWidget = new QWidget;
    m_list = new QVBoxLayout(listWidget);
    m_list->setContentsMargins(0, 0, 0, 8);
    m_list->setSpacing(0);
    scroll->setWidget(listWidget);
    scroll->viewport()->setAutoFillBackground(false);
    listWidget->setAutoFillBackground(false);
    columnLayout->addWidget(scroll, 1);
    row->addWidget(column);
    auto *line = new QWidget;
    line->setFixedWidth(1);
    line->setObjectName(QStringLiteral("codeDivider"));
    row->addWidget(line);
    m_area = new QWidget;
    m_areaLayout = new QVBoxLayout(m_area);
    m_areaLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_area, 1);

    // The list depends only on the file groups, the chosen file and the root, so other state
    // changes do not rebuild it.
    select(
        editor, this,
        [](const core::EditorState &s) { return std::tuple(s.codeFiles(), s.codeFile, s.root); },
        [this] { rebuild(); });
    rebuild();
}

// Uses the explicitly chosen code file when there is one, otherwise the first path of the first
// non-empty group. Returns nothing when no group has any files.
std::optional<QString> CodeWorkspace::shownFile() const
{
    const core::EditorState &state = m_editor.state();
    if (state.codeFile) {
        return state.codeFile;
    }
    const auto groups = state.codeFiles();
    for (const auto &[group, paths] : groups) {
        if (!paths.isEmpty()) {
            return paths.front();
        }
    }
    return std::nullopt;
}

// Throws away every list row and builds the list again. `m_rows` is rebuilt in the same order as
// the layout rows: (group, empty) for a section title and (group, path) for each file.
void CodeWorkspace::rebuild()
{
    const core::EditorState &state = m_editor.state();
    while (QLayoutItem *item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_rows.clear();
    const std::optional<QString> shown = shownFile();
    const auto groups = state.codeFiles();
    for (const auto &[group, paths] : groups) {
        m_rows.append({group, QString()});
        const QString title = group.toUpper();
        // The section title's height is the sum 10 + 12 + 4 + 6 = 32 px. Its text is drawn 12 px
        // from the top.
        m_list->addWidget(new Row(10 + 12 + 4 + 6,
                                  [title](QPainter &p, const QRect &r, const TeskColors &c, bool) {
                                      QFont font = ui::uiFont(10, QFont::Bold, 0.6);
                                      p.setFont(font);
                                      p.setPen(c.textMuted);
                                      p.drawText(QRect(10, 12, r.width() - 20, r.height() - 16),
                                                 Qt::AlignVCenter, title);
                                  },
                                  {}));
        const QString icon = groupIcon(group);
        for (const QString &path : paths) {
            m_rows.append({group, path});
            // Only the row of the shown file gets the selected fill; the others are shaded only on
            // hover.
            const bool current = shown && *shown == path;
            const QString name = QFileInfo(path).completeBaseName();
            const QString relative = relativeTo(state.root, path);
            m_list->addWidget(new Row(
                44,
                [icon, name, relative, current](QPainter &p, const QRect &r, const TeskColors &c,
                                                bool hover) {
                    const QRect box = r.adjusted(6, 2, -6, -2);
                    if (current || hover) {
                        p.setPen(Qt::NoPen);
                        p.setBrush(current ? c.selected : c.hover);
                        p.drawRoundedRect(box, 7, 7);
                    }
                    ui::paintIcon(p, ui::materialOrBlank(icon),
                                  QRectF(12, r.center().y() - 7, 14, 14), QColor::fromRgba(grey));
                    const int x = 12 + 14 + 8;
                    const int width = r.width() - x - 12;
                    const QFont nameFont = ui::uiFont(12.5);
                    p.setFont(nameFont);
                    p.setPen(c.text);
                    p.drawText(QRect(x, r.y() + 5, width, 18), Qt::AlignVCenter,
                               QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, width));
                    const QFont pathFont = ui::uiFont(10);
                    p.setFont(pathFont);
                    p.setPen(c.textMuted);
                    p.drawText(QRect(x, r.y() + 23, width, 15), Qt::AlignVCenter,
                               QFontMetrics(pathFont).elidedText(relative, Qt::ElideRight, width));
                },
                [this, path] { m_editor.view().openCodeFile(path); }));
        }
    }
    // The trailing stretch keeps the rows packed at the top when the list is shorter than the
    // column.
    m_list->addStretch(1);

    // When the same file is still shown, its FileEditor is kept, together with its cursor, undo
    // history and any held-back edits, and is only synced.
    if (shown && m_fileEditor && m_fileEditor->path() == *shown) {
        m_fileEditor->sync();
        return;
    }
    // Otherwise both the old editor and the empty message are removed, so at most one of them is
    // ever in the area.
    delete m_fileEditor;
    m_fileEditor = nullptr;
    delete m_empty;
    m_empty = nullptr;
    if (shown) {
        m_fileEditor = new FileEditor(m_editor, *shown);
        m_areaLayout->addWidget(m_fileEditor);
    } else {
        auto *empty =
            new Row(40,
                    [](QPainter &p, const QRect &r, const TeskColors &c, bool) {
                        p.setFont(ui::uiFont(13));
                        p.setPen(c.textMuted);
                        p.drawText(r, Qt::AlignCenter,
                                   QStringLiteral("Nenhum arquivo de código encontrado."));
                    },
                    {});
        empty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_empty = empty;
        m_areaLayout->addWidget(empty);
    }
}

// Paints the column background, the one-pixel divider at `fileColumnWidth` and the code background
// to the right, lined up with the fixed-width column and the divider widget.
void CodeWorkspace::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TeskColors &c = TeskColors::of(this);
    p.fillRect(QRect(0, 0, fileColumnWidth, height()), c.surface);
    p.fillRect(QRect(fileColumnWidth, 0, 1, height()), c.divider);
    p.fillRect(QRect(fileColumnWidth + 1, 0, width() - fileColumnWidth - 1, height()),
               c.codeBackground);
}

QCoro::Task<void> CodeWorkspace::newCustom(bool action)
{
    // The name dialog is awaited, and the workspace may be deleted in the meantime. `self` turns
    // null in that case, and the coroutine stops before touching members.
    QPointer<CodeWorkspace> self(this);
    const std::optional<QString> name = co_await ui::showTextInput(
        this,
        action ? QStringLiteral("Nova custom action") : QStringLiteral("Nova custom function"),
        QString(),
        action ? QStringLiteral("ex.: enviarRelatorio") : QStringLiteral("ex.: formatarCpf"),
        QStringLiteral("Criar"));
    // Cancelling, or giving an empty or whitespace-only name, creates nothing. Any other name is
    // passed on exactly as typed, without trimming.
    if (!self || !name || name->trimmed().isEmpty()) {
        co_return;
    }
    if (action) {
        m_editor.pages().createCustomAction(*name);
    } else {
        m_editor.pages().createCustomFunction(*name);
    }
}

} // namespace pavlune::code
