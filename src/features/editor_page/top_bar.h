#pragma once

// The first row of the editor page, which is also the window's title bar (48 high, window
// buttons at its right end). Left to right: back to the projects, the project's name, the page
// menu, undo and redo; the device segments and the zoom; the save state, the problems, the run
// device, the build menu, the run controls and the shortcut list, one row drawn smaller as a
// whole when its slot is too narrow for it. It keeps no state: it shows the editor, run and
// canvas states and calls their controllers.

#include "features/editor_page/editor_page_services.h"
#include "toolkit/size.h"

#include <QWidget>

#include <optional>

class QMenu;

namespace pavlune::ui {
class ScaleDownBox;
class ScaledRow;
class TitleBar;
} // namespace pavlune::ui

namespace pavlune::editor_page {

class Label;
class PaintedButton;

/// The custom device size typed into the prompt: the first "W x H" (x or ×, blanks allowed)
/// whose sides are both 1 … 20000; none otherwise.
std::optional<toolkit::Size> parseCustomSize(const QString &text);

/// The zoom as the label shows it: the zoom × 100 to the nearest whole number (halves away
/// from zero) and "%".
QString zoomLabel(double zoom);

class TopBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int narrowWidth = 560;
    static constexpr int labelledRunWidth = 470;

    explicit TopBar(const EditorPageServices &services, QWidget *parent = nullptr);
    ~TopBar() override;

    /// Back to the projects: asks about unsaved edits (cancel stays; a save that fails stays
    /// too, with the edits), stops the run and closes the project.
    QCoro::Task<void> backToProjects();
    /// The custom-size prompt of the "Livre" segment.
    QCoro::Task<void> promptCustomSize();

    /// The menus as they are built when opened (for their rows and enabled flags).
    QMenu *makePageMenu();
    QMenu *makeDeviceMenu();
    QMenu *makeBuildMenu();

    /// The parts, for the page's tests and layout.
    ui::TitleBar *titleBar() const { return m_titleBar; }
    ui::ScaleDownBox *rightGroup() const { return m_right; }
    /// The row of the right group, at the right end of its slot.
    ui::ScaledRow *rightRow() const { return m_row; }
    /// The scale the row is drawn at: 1 when it fits, else its slot's width over its own.
    double rightScale() const;
    PaintedButton *undoButton() const { return m_undo; }
    PaintedButton *redoButton() const { return m_redo; }
    PaintedButton *saveButton() const { return m_save; }
    Label *saveText() const { return m_saveText; }
    Label *zoomText() const { return m_zoom; }
    Label *pageLabel() const { return m_pageLabel; }
    PaintedButton *deviceChip() const { return m_deviceChip; }
    PaintedButton *buildChip() const { return m_buildChip; }
    PaintedButton *runButton() const { return m_runButton; }
    PaintedButton *reloadButton() const { return m_reload; }
    PaintedButton *stopButton() const { return m_stop; }
    PaintedButton *shortcutsButton() const { return m_shortcuts; }
    /// The device chip's text and its maximum width now.
    QString deviceChipText() const;
    int deviceChipMaxWidth() const { return m_chipMax; }
    /// The run button shows its label ("Executar" or "Reiniciar").
    bool runLabelShown() const { return m_runLabel; }
    QString runButtonText() const;

    /// Lays out the right group for its available width.
    void layoutRight(int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void refreshRun();
    void refreshCanvas();
    void run(const char *where, const std::function<void()> &body);
    void runTask(QCoro::Task<void> task, const char *where);

    EditorPageServices m_services;
    ui::TitleBar *m_titleBar = nullptr;
    Label *m_name = nullptr;
    PaintedButton *m_pageButton = nullptr;
    Label *m_pageLabel = nullptr;
    PaintedButton *m_undo = nullptr;
    PaintedButton *m_redo = nullptr;
    QWidget *m_segments = nullptr;
    Label *m_zoom = nullptr;
    ui::ScaleDownBox *m_right = nullptr;
    ui::ScaledRow *m_row = nullptr;
    PaintedButton *m_save = nullptr;
    Label *m_saveText = nullptr;
    QWidget *m_saveDot = nullptr;
    PaintedButton *m_deviceChip = nullptr;
    PaintedButton *m_buildChip = nullptr;
    PaintedButton *m_reload = nullptr;
    PaintedButton *m_stop = nullptr;
    PaintedButton *m_runButton = nullptr;
    PaintedButton *m_shortcuts = nullptr;
    QWidget *m_issues = nullptr;
    int m_chipMax = 180;
    bool m_narrow = false;
    bool m_runLabel = true;
};

} // namespace pavlune::editor_page
