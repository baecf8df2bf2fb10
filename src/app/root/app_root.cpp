/*
 * Builds and runs the editor's top widget. It supplies a canvas, a timer source and a run
 * controller when the services lack them, then watches the settings and the editor state so that
 * the relevant changes rerun rebuild. rebuild picks the page from welcomeDone, loading and whether
 * a root is open. The loading overlay follows the editor's loading progress and sits above the
 * page, and a theme switch while visible fades a grab of the old window over the new look. The
 * first paint schedules the once-only start-up work, and onWindowClose answers close requests,
 * guarded by m_closing and a QPointer to the root.
 */
#include "app/root/app_root.h"

#include "base/fault_report.h"
#include "base/refusal.h"
#include "base/select.h"
#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/run_controller.h"
#include "features/canvas/canvas_state.h"
#include "features/editor_page/editor_page.h"
#include "features/editor_page/project_loading_view.h"
#include "platform/detached_task.h"
#include "platform/qt_timer_source.h"
#include "platform/timer_source.h"
#include "platform/window_manager.h"
#include "ui/dialogs/editor_dialogs.h"
#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"
#include "ui/providers/settings_controller.h"
#include "ui/widgets/brand.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/startup_watch.h"
#include "ui/widgets/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pavlune::app {

// The root composes the shared screen pieces.
using namespace pavlune::ui;

QString windowTitleFor(const std::optional<QString> &projectName)
{
    // Example: with no project the title is just the base name; with a project named X it is the
    // base name, a spaced em dash, then X.
    QString title = QStringLiteral("Pavlune");
    if (projectName) {
        title += QStringLiteral(" — ") + *projectName;
    }
    return title;
}

QCoro::Task<std::optional<bool>> confirmUnsaved(QWidget *opener)
{
    return askUnsaved(opener, QStringLiteral("Salvar as alterações antes de sair do projeto?"));
}

LookFade::LookFade(QPixmap former, std::chrono::milliseconds duration, QWidget *parent)
    : QWidget(parent), m_former(std::move(former)), m_animation(new QVariantAnimation(this))
{
    // The fade only paints over the window; clicks pass through to the page underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The animated value is the former look's opacity, going from fully shown to gone at an even
    // rate over the duration.
    m_animation->setStartValue(1.0);
    m_animation->setEndValue(0.0);
    m_animation->setDuration(static_cast<int>(duration.count()));
    m_animation->setEasingCurve(QEasingCurve::Linear);
    // Each step repaints so paintEvent reads the new value; at the end the widget deletes itself,
    // which turns AppRoot's QPointer m_fade null.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(m_animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
    // Covers the whole parent and stacks above its siblings, so parent must not be null; AppRoot
    // keeps the geometry in step on resize.
    setGeometry(parent->rect());
    show();
    raise();
    m_animation->start();
}

double LookFade::formerOpacity() const
{
    // Read straight from the animation, so tests that move its current time see the matching
    // opacity.
    return m_animation->currentValue().toDouble();
}

void LookFade::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(formerOpacity());
    painter.drawPixmap(rect(), m_former);
}

namespace {

/// A page stand-in: a title bar with the page's name and a line of text below.
QWidget *makePage(AppRoot::Page kind, platform::WindowManager &windows, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The editor kind gets the taller editor title bar and the others get the page height; rebuild
    // never passes None here, since None yields no page.
    const bool editor = kind == AppRoot::Page::Editor;
    auto *bar = new TitleBar(windows, editor ? TitleBar::editorHeight : TitleBar::pageHeight);
    QString name;
    switch (kind) {
    case AppRoot::Page::Welcome:
        name = QStringLiteral("Boas-vindas");
        break;
    case AppRoot::Page::Home:
        name = QStringLiteral("Início");
        break;
    case AppRoot::Page::Editor:
        name = QStringLiteral("Editor");
        break;
    case AppRoot::Page::None:
        break;
    }
    auto *title = new QLabel(name);
    title->setObjectName(QStringLiteral("pageTitle"));
    bar->contentLayout()->addWidget(new TeskLogo(22));
    bar->contentLayout()->addSpacing(10);
    bar->contentLayout()->addWidget(title);
    bar->contentLayout()->addStretch(1);
    layout->addWidget(bar);
    auto *body = new QLabel(QStringLiteral("Pavlune — %1").arg(name));
    body->setAlignment(Qt::AlignCenter);
    layout->addWidget(body, 1);
    return page;
}

} // namespace

AppRoot::AppRoot(Services services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)),
      m_overlay(new editor_page::ProjectLoadingView(this, m_services.timers))
{
    // Without a given canvas the root makes and owns one, seeded with the settings' default
    // device; m_services.canvas then points into m_ownCanvas, so the editor page reads one field
    // either way.
    if (m_services.canvas == nullptr) {
        m_ownCanvas =
            std::make_unique<canvas::CanvasController>(m_services.settings.state().defaultDevice);
        m_services.canvas = m_ownCanvas.get();
    }
    // The run controller needs a timer source: either the given one or a Qt-backed one the root
    // owns. m_ownTimers is declared before m_ownRun, so the run controller is destroyed before the
    // timers it refers to.
    if (m_services.run == nullptr) {
        platform::TimerSource *timers = m_services.timers;
        if (timers == nullptr) {
            m_ownTimers = std::make_unique<platform::QtTimerSource>();
            timers = m_ownTimers.get();
        }
        m_ownRun = std::make_unique<core::RunController>(core::RunServices{
            .editor = m_services.editor, .console = m_services.console, .timers = *timers});
        m_services.run = m_ownRun.get();
    }
    // Applied once without a fade, before any page exists; later changes of darkTheme go through
    // changeLook.
    applyLook();
    select(
        m_services.settings, this, [](const core::Settings &s) { return s.darkTheme; },
        [this] { changeLook(); });
    select(
        m_services.settings, this, [](const core::Settings &s) { return s.welcomeDone; },
        [this] { rebuild(); });
    select(
        m_services.editor, this,
        [](const core::EditorState &s) {
            // The tuple also carries the name and the root itself, so a renamed project or a
            // different root reruns rebuild, not only opening or closing one.
            return std::tuple(s.root.has_value(), s.loading, s.projectName(), s.root);
        },
        [this] { rebuild(); });
    // Progress changes only update the overlay; they never rebuild the page.
    connect(&m_services.editor.loadingProgress, &NotifierBase::changed, this,
            [this] { updateOverlay(); });
    // Refusals of the work the controller starts by itself reach the user as a command's do.
    connect(&m_services.editor, &core::EditorController::reported, this,
            [this](const QString &text) { reportRefusal(text); });
    // Answered after the close event: while Qt is closing the window it ignores another
    // `close()`, so a handler run inside the event could not close it.
    connect(
        &m_services.windows, &platform::WindowManager::closeRequested, this,
        [this] {
            platform::runDetached(onWindowClose(), "close",
                                  [this](const QString &text) { m_services.console.error(text); });
        },
        Qt::QueuedConnection);
    // The first build, from the settings and editor state as they are now.
    rebuild();
}

AppRoot::~AppRoot()
{
    // Only a timer started through the given timer source needs cancelling; the id is reset to 0
    // when it fires, so a finished timer is not cancelled.
    if (m_services.timers && m_updateTimer != 0) {
        m_services.timers->cancel(m_updateTimer);
    }
}

void AppRoot::reportRefusal(const QString &text)
{
    m_services.console.error(text);
    SnackBar::show(this, text, SnackBar::defaultDuration, m_services.timers);
}

void AppRoot::applyLook()
{
    EditorLook::apply(m_services.settings.state().darkTheme);
    update();
}

void AppRoot::changeLook()
{
    // No fade when the root is hidden or the look already matches the setting; the look is still
    // applied and repainted.
    if (!isVisible() || EditorLook::isDark() == m_services.settings.state().darkTheme) {
        applyLook();
        return;
    }
    // The window as it looks now, faded out over the new look. A change during a fade starts
    // from what the screen shows then.
    QPixmap former = grab();
    // The grab happens before the old fade is deleted and before applyLook, so the pixmap holds
    // the running blend in the old colours, and only one fade ever stays on top.
    delete m_fade;
    applyLook();
    m_fade = new LookFade(std::move(former), lookFadeDuration, this);
}

void AppRoot::rebuild()
{
    const bool welcomeDone = m_services.settings.state().welcomeDone;
    const core::EditorState &state = m_services.editor.state();
    // Checked first: while the editor reopens, its state may pass through loading, which would
    // otherwise map to Page::None and drop the editor page.
    if (m_pageKnown && m_pageKind == Page::Editor && m_services.editor.reopening()) {
        // A command reads the open project again: the editor page stays, with the screen the
        // user was on.
        updateOverlay();
        return;
    }
    Page kind = Page::Welcome;
    if (welcomeDone) {
        const bool open = state.root.has_value();
        // Example: welcome done and loading gives None (only the overlay shows); not loading with
        // a root gives Editor; without a root gives Home. Before the welcome is done the page
        // stays Welcome and the title is left alone.
        kind = state.loading ? Page::None : open ? Page::Editor : Page::Home;
        const std::optional<QString> name =
            open ? std::optional<QString>(state.projectName()) : std::nullopt;
        runGuarded(
            "window title", [&] { m_services.windows.setTitle(windowTitleFor(name)); },
            [](const QString &) {});
    }
    if (!m_pageKnown || kind != m_pageKind) {
        // The page may be the one whose button asked for the change: it goes once the event
        // that is being handled has ended.
        if (m_page) {
            m_page->hide();
            m_page->deleteLater();
        }
        m_page = kind == Page::None         ? nullptr
                 : kind == Page::Editor     ? makeEditorPage()
                 : m_services.makeStartPage ? m_services.makeStartPage(kind, this)
                                            : makePage(kind, m_services.windows, this);
        if (m_page) {
            // Pages, the overlay and the fade are plain children without a layout, so their
            // geometry is set by hand here and in resizeEvent.
            m_page->setGeometry(rect());
            m_page->show();
        }
        m_pageKind = kind;
        m_pageKnown = true;
    }
    // Runs after the page change because a newly made page stacks above the overlay until
    // updateOverlay raises it again.
    updateOverlay();
}

QWidget *AppRoot::makeEditorPage()
{
    return new editor_page::EditorPage(
        editor_page::EditorPageServices{
            .editor = m_services.editor,
            .run = *m_services.run,
            .canvas = *m_services.canvas,
            .settings = m_services.settings,
            .console = m_services.console,
            .windows = m_services.windows,
            .sdk = m_services.sdk,
            .timers = m_services.timers,
            .confirmUnsaved = [](QWidget *opener) { return confirmUnsaved(opener); },
            .openSettings = m_services.openSettings,
            .makeInspector = m_services.makeInspector,
            .makeProjectPage = m_services.makeProjectPage,
        },
        this);
}

void AppRoot::updateOverlay()
{
    const auto &progress = m_services.editor.loadingProgress.value();
    // A load that happens while the welcome is not done keeps the overlay hidden.
    const bool shown = progress.has_value() && m_services.settings.state().welcomeDone;
    if (shown) {
        // Geometry and raise are redone on each update, since the page beneath may have just been
        // replaced.
        m_overlay->showProgress(m_services.editor.state().root, progress->text, progress->fraction);
        m_overlay->setGeometry(rect());
        m_overlay->raise();
    } else if (!progress) {
        // This opening has ended; the next one starts its bar from its own first value.
        m_overlay->finish();
    }
    m_overlay->setVisible(shown);
}

void AppRoot::resizeEvent(QResizeEvent *)
{
    if (m_page) {
        m_page->setGeometry(rect());
    }
    m_overlay->setGeometry(rect());
    if (m_fade) {
        m_fade->setGeometry(rect());
    }
}

void AppRoot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background is filled in the current look's colour, so the window is covered even while
    // m_page is null.
    painter.fillRect(rect(), TeskColors::of(this).background);
    // Only the first paint schedules firstFrame; the zero-delay timer runs it after this paint
    // event has returned.
    if (!m_firstFrameSeen) {
        m_firstFrameSeen = true;
        // Once this frame has reached the screen.
        QTimer::singleShot(0, this, [this] { firstFrame(); });
    }
}

void AppRoot::firstFrame()
{
    m_services.console.info(QStringLiteral("Inicialização até o primeiro quadro: %1 ms")
                                .arg(startupWatch().elapsedMilliseconds()));
    // Only when the welcome had been completed before this start: a first run offers nothing,
    // not even once its welcome is done.
    if (m_services.offerUpdate && m_services.settings.state().welcomeDone) {
        if (m_services.timers) {
            // m_updateTimer keeps the id so the destructor can cancel a pending offer.
            m_updateTimer = m_services.timers->startSingleShot(updateOfferDelay, [this] {
                m_updateTimer = 0;
                offerUpdate();
            });
        } else {
            // With this root as the context object, Qt drops the single-shot if the root is
            // destroyed first.
            QTimer::singleShot(updateOfferDelay, this, [this] { offerUpdate(); });
        }
    }
    if (m_services.afterFirstFrame) {
        m_services.afterFirstFrame();
    }
}

void AppRoot::offerUpdate()
{
    platform::runDetached(
        m_services.offerUpdate(this), "update offer",
        [console = &m_services.console](const QString &text) { console->error(text); });
}

QCoro::Task<void> AppRoot::onWindowClose()
{
    // A second request while one is being answered is ignored; each return that keeps the window
    // open resets m_closing so that the next request is answered.
    if (m_closing) {
        co_return;
    }
    m_closing = true;
    // self turns null if the root is destroyed during any co_await; every resume checks it before
    // touching members.
    QPointer<AppRoot> self(this);
    // A key typed just before closing is an unsaved edit too.
    m_services.editor.flushHeldWrites();
    if (m_services.editor.state().isDirty()) {
        const std::optional<bool> answer = co_await confirmUnsaved(this);
        if (!self) {
            co_return;
        }
        if (!answer) {
            m_closing = false;
            co_return;
        }
        // A failed save keeps the window open: the edits must not be lost with it. A refused
        // save says why.
        if (*answer) {
            bool saved = false;
            std::optional<QString> refusal;
            try {
                // A save may refuse by throwing Refusal; its message is reported only after self
                // is checked. A false result without a refusal keeps the window open with no
                // message.
                QCoro::Task<bool> saving = m_services.editor.save();
                saved = co_await saving;
            } catch (const Refusal &failure) {
                refusal = failure.message();
            }
            if (!self) {
                co_return;
            }
            if (!saved) {
                if (refusal) {
                    reportRefusal(*refusal);
                }
                m_closing = false;
                co_return;
            }
        }
        if (!self) {
            co_return;
        }
    }
    if (m_services.shutdownChildren) {
        // The children are ended whether or not there were unsaved edits, and only after any save
        // has finished.
        co_await m_services.shutdownChildren();
        if (!self) {
            co_return;
        }
    }
    m_services.windows.setPreventClose(false);
    m_services.windows.close();
}

} // namespace pavlune::app
