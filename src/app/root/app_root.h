#pragma once

// The top of the editor's widget tree. There are no routes: the root switches between the
// welcome, home and editor pages by the settings' welcomeDone and whether a project is open,
// lays the project-loading overlay over them, keeps the window title, does the once-only work
// after the first frame (the start-up time in the console, the start-up probe) and answers every
// request to close the window.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;

namespace pavlune::core {
class ConsoleModel;
class EditorController;
} // namespace pavlune::core

namespace pavlune::platform {
class WindowManager;
}

namespace pavlune::app {

class SettingsController;

/// The title every window of the editor carries: "Pavlune", and with a project open " — " and
/// the project's name. The host program recognises the editor by its beginning.
QString windowTitleFor(const std::optional<QString> &projectName);

/// Shows the unsaved-changes dialog over the window of `opener`: true to save, false to
/// discard, none to cancel (also when the dialog is dismissed).
QCoro::Task<std::optional<bool>> confirmUnsaved(QWidget *opener);

/// The scrim with a progress bar and a stage text that covers the window while a project is
/// read. Without a fraction the bar runs indeterminately.
class LoadingOverlay final : public QWidget
{
    Q_OBJECT

public:
    explicit LoadingOverlay(QWidget *parent = nullptr);

    void showProgress(std::optional<double> fraction, const QString &text);
    QProgressBar *bar() const { return m_bar; }
    QLabel *textLabel() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QProgressBar *m_bar;
    QLabel *m_text;
};

/// The application root. Everything it is given must outlive it.
class AppRoot final : public QWidget
{
    Q_OBJECT

public:
    enum class Page { Welcome, Home, Editor, None };

    struct Services
    {
        SettingsController &settings;
        core::EditorController &editor;
        core::ConsoleModel &console;
        platform::WindowManager &windows;
        /// Ends the SDK commands still running before the window closes; none: nothing runs.
        std::function<QCoro::Task<void>()> shutdownChildren;
        /// Runs once after the first frame, after the console line (the start-up probe).
        std::function<void()> afterFirstFrame;
    };

    explicit AppRoot(Services services, QWidget *parent = nullptr);

    Page page() const { return m_pageKind; }
    /// The page widget shown underneath; null while a project is being read.
    QWidget *pageWidget() const { return m_page; }
    LoadingOverlay *overlay() const { return m_overlay; }
    bool isClosing() const { return m_closing; }

    /// Answers a request to close the window: asks about unsaved edits (cancel leaves the
    /// window open; a save that fails leaves it open too, the save tells why), ends the child
    /// processes, lifts prevent-close and closes.
    QCoro::Task<void> onWindowClose();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void updateOverlay();
    void applyLook();
    void firstFrame();

    Services m_services;
    Page m_pageKind = Page::None;
    bool m_pageKnown = false;
    QPointer<QWidget> m_page;
    LoadingOverlay *m_overlay;
    bool m_firstFrameSeen = false;
    bool m_closing = false;
};

} // namespace pavlune::app
