#pragma once

// The read-only code column beside the canvas: the whole Dart file of the shown page or
// component with syntax colours and line numbers, the lines of the selected widget marked and
// scrolled into view whenever the selection or the text changes. Its header opens the node-code
// dialog for the selected widget and closes the view. It changes nothing itself.

#include "features/code/dart_highlighter.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace pavlune::core {
class EditorController;
}

namespace pavlune::code {

/// The width of the line-number gutter for a file of `lines` lines: 8 per digit and 14.
int gutterWidth(int lines);

/// The lines that the node at `offset` with source `source` covers in `text` (0-based, both
/// included).
std::pair<int, int> lineRange(const QString &text, int offset, QStringView source);

/// The rows of highlighted lines, 17 high, of which only those in sight are drawn; drag to
/// select text, Ctrl+C or the context menu to copy it.
class CodeLines final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 17;
    static constexpr int padding = 6;

    explicit CodeLines(QWidget *parent = nullptr);

    void setLines(std::shared_ptr<const HighlightedText> lines);
    const HighlightedText *lines() const { return m_lines.get(); }
    int lineCount() const;
    /// The marked lines (-1, -1 for none).
    void setMarked(int first, int last);
    std::pair<int, int> marked() const { return {m_first, m_last}; }
    int gutter() const { return gutterWidth(lineCount()); }
    /// Animates to `line` × 17 − 60, clamped to the list's range, over 180 ms.
    void scrollToLine(int line);
    /// Where the running or last scroll goes.
    int scrollTarget() const { return m_target; }
    QVariantAnimation *scrollAnimation() const { return m_animation; }
    int scrollOffset() const;
    int maximumScroll() const;
    /// The selected text (empty without a selection).
    QString selectedText() const;
    void selectAll();
    /// The rows drawn by the last paint.
    int paintedRows() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct Place
    {
        int line = 0;
        int column = 0;
        friend auto operator<=>(const Place &, const Place &) = default;
    };
    Place placeAt(QPoint point) const;
    int textLeft() const;
    void updateRange();

    std::shared_ptr<const HighlightedText> m_lines;
    int m_first = -1;
    int m_last = -1;
    int m_target = 0;
    int m_painted = 0;
    QVariantAnimation *m_animation;
    std::optional<Place> m_anchor;
    std::optional<Place> m_cursor;
};

class CodeView final : public QWidget
{
    Q_OBJECT

public:
    explicit CodeView(core::EditorController &editor, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    /// The "Editar código deste widget" button (shown only with a selection).
    QWidget *editButton() const { return m_edit; }
    QWidget *closeButton() const { return m_close; }
    CodeLines *codeLines() const { return m_lines; }
    /// How many times the file was highlighted.
    int renders() const { return m_cache.renders(); }
    /// Builds again from the editor state (runs by itself when the state changes).
    void rebuild();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    core::EditorController &m_editor;
    HighlightCache m_cache;
    QString m_title;
    QWidget *m_header = nullptr;
    QWidget *m_edit = nullptr;
    QWidget *m_close = nullptr;
    CodeLines *m_lines = nullptr;
    std::optional<QString> m_lastScrollKey;
    bool m_dark = true;
};

} // namespace pavlune::code
