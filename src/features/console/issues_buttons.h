#pragma once

// The problems and output of the editor: `IssuesButtons` in the top bar (the running SDK
// command, a chip with the number of errors and warnings, the output button) and the floating
// `IssuesPopover` with its three tabs (errors, warnings, output). A click on a problem, or on an
// output line that names a source place, closes the panel and goes there.

#include "ui/widgets/scaled_row.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace pavlune::core {
class ConsoleModel;
class EditorController;
class RunController;
} // namespace pavlune::core

namespace pavlune::console {

struct IssuesServices
{
    core::EditorController &editor;
    core::RunController &run;
    core::ConsoleModel &console;
};

/// A list of rows of one fixed height that draws only the rows in sight, whatever their number.
class RowList final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using PaintRow = std::function<void(QPainter &, int row, const QRect &rect, bool hover)>;

    RowList(int rowHeight, int margin, PaintRow paint, std::function<void(int row)> onClick,
            QWidget *parent = nullptr);

    void setRowCount(int count);
    int rowCount() const { return m_count; }
    int rowHeight() const { return m_rowHeight; }
    /// Whether `row` can be clicked (a pointing hand over it); every row by default.
    void setClickable(std::function<bool(int row)> clickable);
    /// The row at a point of the viewport; -1 for none.
    int rowAt(QPoint point) const;
    void scrollToEnd();
    /// The rows drawn by the last paint.
    int paintedRows() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updateRange();

    int m_rowHeight;
    int m_margin;
    int m_count = 0;
    int m_hover = -1;
    int m_painted = 0;
    PaintRow m_paint;
    std::function<void(int)> m_onClick;
    std::function<bool(int)> m_clickable;
};

/// The floating panel: header, tab bar, the undo offer of a failing edit, and the tab's list.
class IssuesPopover final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 520;
    static constexpr int panelHeight = 460;
    static constexpr int outputRowHeight = 17;

    /// `close` ends the dialog that holds the panel.
    IssuesPopover(IssuesServices services, int tab, std::function<void()> close,
                  QWidget *parent = nullptr);

    int tab() const { return m_tab; }
    void setTab(int tab);
    /// The header's total, " (n no total)".
    QString totalText() const;
    /// The counts the errors and warnings tabs show.
    int errorCount() const;
    int warningCount() const;
    /// The list of the shown tab (problems or output); null on an empty tab.
    RowList *list() const { return m_list; }
    /// The undo offer, shown on the errors tab after an edit whose analysis found errors.
    QWidget *undoOffer() const { return m_undo; }
    /// The centred text of an empty tab ("Nenhum erro encontrado", ...); empty when a list shows.
    QString emptyTitle() const { return m_emptyTitle; }
    /// Opens the row's place (a problem, or an output line naming a file).
    void activate(int row);

    QSize sizeHint() const override { return {panelWidth, panelHeight}; }

private:
    void rebuild();

    IssuesServices m_services;
    int m_tab;
    std::function<void()> m_close;
    QWidget *m_tabBar = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_undo = nullptr;
    RowList *m_list = nullptr;
    QString m_emptyTitle;
};

/// Opens the panel on `tab` (0 errors, 1 warnings, 2 output) over the window of `opener`;
/// completes when it closes.
QCoro::Task<void> showIssues(QWidget *opener, IssuesServices services, int tab);

/// The running command, the problems chip and the output button, in a row that can be drawn
/// at a scale.
class IssuesButtons final : public ui::ScaledRow
{
    Q_OBJECT

public:
    explicit IssuesButtons(IssuesServices services, QWidget *parent = nullptr);

    /// What the chip shows now: the count (errors + warnings), the colour, and whether the
    /// analysis spinner with "Verificando…" stands in for them.
    int chipCount() const;
    QColor chipColor() const;
    bool chipChecking() const;
    QString chipTooltip() const;
    /// The tab a click on the chip opens.
    int chipTab() const;
    /// The red dot on the output button: the last console line is an error.
    bool outputDot() const;
    QWidget *chip() const { return m_chip; }
    QWidget *outputButton() const { return m_output; }
    QWidget *busyLabel() const { return m_busy; }

private:
    void refresh();

    IssuesServices m_services;
    QWidget *m_busy = nullptr;
    QWidget *m_chip = nullptr;
    QWidget *m_output = nullptr;
};

} // namespace pavlune::console
