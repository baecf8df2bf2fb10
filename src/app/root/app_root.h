#pragma once

// The top of the editor's widget tree. There are no routes: the root switches between the
// welcome, home and editor pages by the settings' welcomeDone and whether a project is open,
// lays the project-loading overlay over them, keeps the window title, does the once-only work
// after the first frame (the start-up time in the console, the start-up probe) and answers every
// request to close the window.

#include "core/editor/editor_view.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace pavlune::core {
class ConsoleModel;
class EditorController;
class RunController;
} // namespace pavlune::core

namespace pavlune::canvas {
class CanvasController;
}

namespace pavlune::editor_page {
class ProjectLoadingView;
}

namespace pavlune::platform {
class TimerSource;
class WindowManager;
} // namespace pavlune::platform

namespace pavlune::ui {
class SdkProvider;
class SettingsController;
} // namespace pavlune::ui

namespace pavlune::app {

/// The title every window of the editor carries: "Pavlune", and with a project open " — " and
/// the project's name. The host program recognises the editor by its beginning.
QString windowTitleFor(const std::optional<QString> &projectName);

/// Shows the unsaved-changes dialog over the window of `opener`: true to save, false to
/// discard, none to cancel (also when the dialog is dismissed).
QCoro::Task<std::optional<bool>> confirmUnsaved(QWidget *opener);

/// The window's former look laid over the new one and faded out, so that a change between dark
/// and light eases in rather than jumping.
class LookFade final : public QWidget
{
    Q_OBJECT

public:
    LookFade(QPixmap former, std::chrono::milliseconds duration, QWidget *parent);

    /// The fade's progress; tests drive it by hand.
    QVariantAnimation *animation() const { return m_animation; }
    /// How much of the former look shows now: 1 at the start, 0 at the end.
    double formerOpacity() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_former;
    QVariantAnimation *m_animation;
};

/// The application root. Everything it is given must outlive it.
class AppRoot final : public QWidget
{
    Q_OBJECT

public:
    enum class Page { Welcome, Home, Editor, None };

    struct Services
    {
        ui::SettingsController &settings;
        core::EditorController &editor;
        core::ConsoleModel &console;
        platform::WindowManager &windows;
        /// Ends the SDK commands still running before the window closes; none: nothing runs.
        std::function<QCoro::Task<void>()> shutdownChildren;
        /// Runs once after the first frame, after the console line (the start-up probe).
        std::function<void()> afterFirstFrame;
        /// Offers a newer release, over the given window content; started without waiting,
        /// `updateOfferDelay` after the first frame, when the welcome had been completed
        /// before this start. None: nothing is offered.
        std::function<QCoro::Task<void>(QWidget *)> offerUpdate;
        /// Times the update offer and the notices; none: the program's event loop does.
        platform::TimerSource *timers = nullptr;
        /// What the editor page works with besides the editor; none: the root makes its own
        /// canvas state and run controller (without an SDK).
        canvas::CanvasController *canvas = nullptr;
        core::RunController *run = nullptr;
        ui::SdkProvider *sdk = nullptr;
        /// The screens of other folders that the editor page places; none: stand-ins.
        std::function<QWidget *()> makeInspector;
        std::function<QWidget *(core::EditorView)> makeProjectPage;
        std::function<void(QWidget *opener)> openSettings;
        /// The welcome and home pages (given the kind and the root); none: stand-ins.
        std::function<QWidget *(Page kind, QWidget *parent)> makeStartPage;
    };

    static constexpr std::chrono::milliseconds updateOfferDelay{3000};
    /// How long the look's change is faded in.
    static constexpr std::chrono::milliseconds lookFadeDuration{200};

    explicit AppRoot(Services services, QWidget *parent = nullptr);
    ~AppRoot() override;

    Page page() const { return m_pageKind; }
    /// The page widget shown underneath; null while a project is being read.
    QWidget *pageWidget() const { return m_page; }
    editor_page::ProjectLoadingView *overlay() const { return m_overlay; }
    /// The fade from the former look to the new one while it runs; null otherwise.
    LookFade *lookFade() const { return m_fade; }
    bool isClosing() const { return m_closing; }

    /// Answers a request to close the window: asks about unsaved edits (cancel leaves the
    /// window open; a save that fails leaves it open too, the save tells why), ends the child
    /// processes, lifts prevent-close and closes.
    QCoro::Task<void> onWindowClose();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    /// Tells the user of a refusal: a snack bar over the window and an error line of the
    /// console. The refusals of the controller's own background work come here.
    void reportRefusal(const QString &text);

private:
    void rebuild();
    void updateOverlay();
    void applyLook();
    void changeLook();
    void firstFrame();
    void offerUpdate();
    QWidget *makeEditorPage();

    Services m_services;
    Page m_pageKind = Page::None;
    bool m_pageKnown = false;
    QPointer<QWidget> m_page;
    editor_page::ProjectLoadingView *m_overlay;
    std::unique_ptr<canvas::CanvasController> m_ownCanvas;
    std::unique_ptr<platform::TimerSource> m_ownTimers;
    std::unique_ptr<core::RunController> m_ownRun;
    QPointer<LookFade> m_fade;
    bool m_firstFrameSeen = false;
    bool m_closing = false;
    quint64 m_updateTimer = 0;
};

} // namespace pavlune::app
