#pragma once

// The screen of an open project: the top bar across the whole width, the warning banners (no
// SDK; one per file changed outside the editor), the navigation rail and the main area, which
// shows the build view (left panel with pages, tree and palette; the canvas; the code view when
// open; the inspector) or one of the project pages. The key map covers all of it. The page
// keeps only the widths of its three resizable panels, stored in the settings at the end of
// each drag.

#include "features/editor_page/editor_page_services.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QStackedLayout;
class QVBoxLayout;

namespace pavlune::core {
struct FileConflict;
}

namespace pavlune::canvas {
class CanvasView;
}

namespace pavlune::code {
class CodeView;
}

namespace pavlune::inspector {
class PropertiesPanel;
}

namespace pavlune::editor_page {

class EditorKeyMap;
class TopBar;

/// One resizable panel's width: its settings key, its width without a stored one, and the range
/// a drag keeps it in.
struct PanelRange
{
    const char *key;
    double fallback;
    double min;
    double max;

    /// The stored width clamped into the range (a hand-edited settings file may hold anything);
    /// the fallback when none is stored or the stored one is not a number.
    double fromStored(const std::optional<double> &stored) const;
};

class EditorPage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr PanelRange leftRange{"left", 270, 200, 480};
    static constexpr PanelRange codeRange{"code", 460, 280, 900};
    static constexpr PanelRange rightRange{"right", 320, 260, 560};
    static constexpr int railWidth = 56;
    static constexpr QRgb bannerColor = 0xFFE3B341;

    explicit EditorPage(EditorPageServices services, QWidget *parent = nullptr);
    ~EditorPage() override;

    /// The widths now.
    double leftWidth() const { return m_left; }
    double rightWidth() const { return m_right; }
    double codeWidth();
    /// A drag step on each handle (by dx pixels), and the end of a drag.
    void dragLeft(double dx);
    void dragCode(double dx);
    void dragRight(double dx);
    void saveSizes();

    /// Runs one command of the key map by name.
    void runCommand(const QString &command);
    EditorKeyMap *keyMap() const { return m_keyMap; }

    TopBar *topBar() const { return m_topBar; }
    /// The banners shown now, top to bottom: their texts.
    QStringList bannerTexts() const;
    /// The buttons of the banner at `index`.
    QList<QWidget *> bannerButtons(int index) const;
    /// The main area's widget now (the build view or a project page).
    QWidget *mainWidget() const { return m_main; }
    QWidget *navRail() const { return m_rail; }
    /// The build view's parts; null while a project page is shown (or the code view is closed).
    QWidget *leftPanel() const { return m_leftPanel; }
    canvas::CanvasView *canvasView() const;
    code::CodeView *codeView() const;
    QWidget *inspector() const { return m_inspector; }
    /// The left panel's tab shown ("Páginas", "Árvore", "Adicionar"), and a switch of tab.
    QString leftTab() const;
    void showLeftTab(const QString &tab);
    /// The SDK lookup said that no SDK was found.
    bool sdkMissing() const { return m_sdkMissing; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildBanners();
    void rebuildMain();
    void rebuildBuildView();
    void applyWidths();
    void watchSdk();
    QWidget *makeBuildView();
    QWidget *makeLeftPanel();
    QWidget *makeProjectPage(core::EditorView view);
    platform::TimerSource &timers();
    /// The inspector's sections that the flow editor provides: the node's actions and
    /// animations, the page load, the page's shortcuts and the visual condition.
    void installFlowSections(inspector::PropertiesPanel &panel);
    void guard(const char *where, const std::function<void()> &body);
    void guardTask(QCoro::Task<void> task, const char *where);
    QCoro::Task<void> newPage();

    EditorPageServices m_services;
    double m_left;
    double m_right;
    std::optional<double> m_code;
    bool m_sdkMissing = false;
    bool m_shownOnce = false;

    TopBar *m_topBar = nullptr;
    QVBoxLayout *m_banners = nullptr;
    QWidget *m_rail = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    QPointer<QWidget> m_main;
    std::optional<core::EditorView> m_mainView;

    QPointer<QWidget> m_leftPanel;
    QPointer<QWidget> m_leftTabs;
    canvas::CanvasView *m_canvas = nullptr;
    QPointer<QWidget> m_canvasAlive;
    QPointer<QWidget> m_codeHandle;
    code::CodeView *m_codeView = nullptr;
    QPointer<QWidget> m_codeAlive;
    QPointer<QWidget> m_inspector;
    QPointer<QHBoxLayout> m_canvasColumn;
    EditorKeyMap *m_keyMap = nullptr;
    std::unique_ptr<platform::TimerSource> m_ownTimers;
};

} // namespace pavlune::editor_page
