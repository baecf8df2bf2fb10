/*
 * Offers a newer release in a modal alert and installs it. UpdateForm shows the release line, the
 * notes, a progress block, an error line and three buttons. `showState` redraws all of them from
 * `m_fraction`, `m_installing` and `m_errorText`, so each change of state sets those fields and
 * then calls it. `startUpdate` runs `updateTask` detached: it downloads with progress, saves the
 * open project, stops child commands, releases the host instance, launches the installer and
 * exits, and on any error it returns to the buttons with a message. `offerUpdateAtStartup` and
 * `checkForUpdatesNow` read the cached release and open the dialog or show a snack bar.
 */
#include "features/start/update_dialog.h"

#include "core/editor/editor_controller.h"
#include "core/update/installer.h"
#include "core/update/update_exception.h"
#include "features/start/start_widgets.h"
#include "platform/detached_task.h"
#include "platform/host_channel.h"
#include "ui/dialogs/modal_layer.h"
#include "ui/look/tesk_theme.h"
#include "ui/providers/settings_controller.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/text_line.h"

#include <QDir>
#include <QLabel>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace pavlune::start {

using namespace Qt::StringLiterals;

const QString kNoCheck = u"Não foi possível verificar agora. Confira a internet e tente de novo."_s;
const QString kNewest =
    u"Você já está na versão mais recente ("_s + core::shortVersion(core::appVersion) + u")."_s;

const QString kSaveFailed =
    u"Não foi possível salvar o projeto, então a atualização não foi instalada. "
    u"Salve seus arquivos e tente de novo."_s;
using ui::TeskColors;

// An unset skipped version never equals a release version, so it does not block the offer; a
// skipped version is still offered through `checkForUpdatesNow`.
bool offersAtStartup(const std::optional<core::Release> &release,
                     const std::optional<QString> &skippedVersion)
{
    return release && release->isNewerThan() && skippedVersion != release->version;
}

QString releaseLine(const core::Release &release)
{
    // The date is written as day/month/ and then the full year is appended.
    QString line = u"Você está na versão "_s + core::shortVersion(core::appVersion) +
                   u". Lançada em "_s + release.date.toString(u"dd/MM/"_s) +
                   QString::number(release.date.year());
    if (release.size >= 1) {
        // Sizes are divided by 2^20 and shown with one decimal: 5400000 bytes gives 5.1498, which
        // is shown as "5.1 MB". A size below 1 leaves the size part out.
        line += u" · "_s + QString::number(double(release.size) / 1048576.0, 'f', 1) + u" MB"_s;
    }
    return line + u"."_s;
}

QString downloadingText(double fraction)
{
    // A fraction of 0.456 becomes 45.6, which rounds to "46%".
    return u"Baixando… "_s + QString::number(std::lround(fraction * 100)) + u"%"_s;
}

UpdateForm::UpdateForm(StartContext context, core::Release release, std::function<void()> close,
                       std::function<bool()> isOpen, QWidget *parent)
    : QWidget(parent), m_context(std::move(context)), m_release(std::move(release)),
      m_close(std::move(close)), m_isOpen(std::move(isOpen))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *line = new QLabel(releaseLine(m_release));
    line->setObjectName(u"releaseLine"_s);
    line->setWordWrap(true);
    line->setStyleSheet(u"color: "_s + TeskColors::of(this).textSecondary.name() + u";"_s);
    column->addWidget(line);

    // Notes that are only whitespace trim to empty, so the notes section is not shown.
    const QString notes = m_release.notes.trimmed();
    if (!notes.isEmpty()) {
        m_notesShown = true;
        column->addSpacing(14);
        const ui::TeskTextStyle header = ui::sectionHeaderStyle(TeskColors::of(this));
        column->addWidget(
            new ui::TextLine(u"O QUE HÁ DE NOVO"_s, header.font, &TeskColors::textMuted));
        column->addSpacing(8);
        // Rich text for the line height of 1.45; the notes' own line breaks are kept.
        auto *text = new QLabel(u"<div style=\"line-height: 145%; white-space: pre-wrap;\">"_s +
                                notes.toHtmlEscaped() + u"</div>"_s);
        text->setObjectName(u"releaseNotes"_s);
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        text->setStyleSheet(u"color: "_s + TeskColors::of(this).text.name() + u";"_s);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(text);
        scroll->setMaximumHeight(220);
        text->ensurePolished();
        // Polishing first applies the stylesheet font before the text is measured at the form's
        // fixed width. Short notes get exactly their own height, while longer ones stop at 220 px
        // and scroll.
        scroll->setFixedHeight(std::min(220, text->heightForWidth(width)));
        column->addWidget(scroll);
    }

    m_progress = new QWidget;
    auto *progress = new QVBoxLayout(m_progress);
    progress->setContentsMargins(0, 16, 0, 0);
    progress->setSpacing(8);
    m_bar = new QProgressBar;
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(3);
    progress->addWidget(m_bar);
    m_progressText = new QLabel;
    m_progressText->setObjectName(u"updateProgress"_s);
    m_progressText->setStyleSheet(u"color: "_s + TeskColors::of(this).textSecondary.name() +
                                  u"; font-size: 9pt;"_s);
    progress->addWidget(m_progressText);
    column->addWidget(m_progress);

    m_error = new QLabel;
    m_error->setObjectName(u"updateError"_s);
    m_error->setWordWrap(true);
    m_error->setContentsMargins(0, 12, 0, 0);
    m_error->setStyleSheet(u"color: #E5675F; font-size: 9.4pt;"_s);
    column->addWidget(m_error);

    m_skip = lookButton(u"Pular esta versão"_s, "text");
    m_later = lookButton(u"Depois"_s, "text");
    m_update = lookButton(u"Atualizar agora"_s, "filled");
    // The skipped version is stored in the settings, so `offersAtStartup` stops offering this
    // release and the dialog closes.
    connect(m_skip, &QPushButton::clicked, this, [this] {
        const QString version = m_release.version;
        m_context.settings.update(
            [version](const core::Settings &s) { return s.copyWith({.skippedVersion = version}); });
        m_close();
    });
    connect(m_later, &QPushButton::clicked, this, [this] { m_close(); });
    connect(m_update, &QPushButton::clicked, this, [this] { startUpdate(); });
    showState();
}

QString UpdateForm::progressText() const
{
    // While the form is idle this returns an empty string, even though the label keeps its last
    // text.
    return isBusy() ? m_progressText->text() : QString();
}

void UpdateForm::showState()
{
    const bool busy = isBusy();
    m_progress->setVisible(busy);
    if (busy) {
        // A range of 0 to 0 makes the bar an indeterminate busy indicator, because the install
        // step reports no progress.
        if (m_installing) {
            m_bar->setRange(0, 0);
            m_progressText->setText(u"Instalando… o Pavlune vai fechar e abrir de novo sozinho."_s);
        } else {
            m_bar->setRange(0, 1000);
            // Progress is scaled to thousandths and clamped against out-of-range reports: 0.4567
            // becomes 456.
            m_bar->setValue(int(std::clamp(*m_fraction, 0.0, 1.0) * 1000));
            m_progressText->setText(downloadingText(*m_fraction));
        }
    }
    m_error->setText(m_errorText);
    m_error->setVisible(!m_errorText.isEmpty());
    // While busy, all three buttons are hidden, so the actions row disappears and only the
    // progress block remains.
    for (QPushButton *button : {m_skip, m_later, m_update}) {
        button->setVisible(!busy);
    }
}

void UpdateForm::fail(const QString &text)
{
    // Both progress states are cleared before the redraw, so the progress block goes away and the
    // error shows with the buttons.
    m_fraction.reset();
    m_installing = false;
    m_errorText = text;
    showState();
}

void UpdateForm::startUpdate()
{
    // A second click while a download or install is running does nothing.
    if (isBusy()) {
        return;
    }
    // The fraction starts at 0 so the bar shows 0% at once, and any error from an earlier attempt
    // is cleared.
    m_fraction = 0.0;
    m_errorText.clear();
    showState();
    // The error callback is empty because the task reports its own failures through `fail`.
    platform::runDetached(updateTask(this, m_context, m_release), "update", [](const QString &) {});
}

QCoro::Task<void> UpdateForm::updateTask(UpdateForm *target, StartContext context,
                                         core::Release release)
{
    // A guard made here, not a parameter: the form may go while this runs.
    const QPointer<UpdateForm> form(target);
    // The download folder is the configured one if set, then the TEMP environment value, then Qt's
    // temporary path.
    QString folder = context.update.downloadFolder;
    if (folder.isEmpty()) {
        folder = QProcessEnvironment::systemEnvironment().value(u"TEMP"_s);
    }
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    // Checks both that the form still exists and that its dialog is open; once the dialog closes,
    // progress and errors are dropped.
    const auto shown = [form] {
        return form && form->m_isOpen();
    };
    // Named here: a temporary inside the awaited call would not be safe in a coroutine.
    const std::function<void(double)> onProgress = [form, shown](double fraction) {
        if (shown()) {
            form->m_fraction = fraction;
            form->showState();
        }
    };
    QString installer;
    try {
        installer =
            co_await core::downloadRelease(release, folder, onProgress, context.update.options);
    } catch (const std::exception &error) {
        if (shown()) {
            form->fail(exceptionText(error));
        }
        co_return;
    }
    // If the dialog closed during the download, the task stops without installing anything.
    if (!shown()) {
        co_return;
    }
    form->m_installing = true;
    form->showState();

    // Installing replaces the program and ends it: every step must have worked before the
    // next, or the user would lose edits or the update.
    try {
        // The project is saved only when one is open. A failed save stops the task before any
        // command is stopped or anything is replaced.
        if (context.editor.state().root) {
            const bool saved = co_await context.editor.save();
            if (!saved) {
                // From here on, only the form's existence is checked, because the buttons are
                // hidden and outside clicks and Esc are filtered.
                if (form) {
                    form->fail(kSaveFailed);
                }
                co_return;
            }
        }
        if (context.update.stopChildren) {
            co_await context.update.stopChildren();
        }
        if (context.update.host) {
            // A host without the handler answers NotImplemented, which is no failure.
            co_await context.update.host->invoke(
                platform::HostChannel::releaseInstanceMethod.toString());
        }
        if (context.update.launch) {
            co_await context.update.launch(installer);
        } else {
            co_await core::launchInstaller(installer);
        }
    } catch (const std::exception &error) {
        if (form) {
            form->fail(u"Não foi possível instalar a atualização: "_s + exceptionText(error));
        }
        co_return;
    }
    // The exit step runs only after the installer has launched; an injected `exit` replaces
    // `std::exit`.
    if (context.update.exit) {
        context.update.exit(0);
    } else {
        std::exit(0);
    }
}

QCoro::Task<void> showUpdateDialog(QWidget *opener, StartContext context, core::Release release)
{
    ui::Dialog<bool> dialog(opener);
    const QPointer<ui::ModalLayer> layer = dialog.layer();
    // The close callback checks `open` first, so the dialog is never accepted after its layer is
    // gone or finished.
    const auto open = [layer] {
        return layer && !layer->isFinished();
    };
    auto *form = new UpdateForm(
        context, release,
        [&dialog, open] {
            if (open()) {
                dialog.accept(true);
            }
        },
        open);
    // Only the form's buttons can end this dialog.
    keepOpenOnOutsideClick(dialog.layer());
    fillAlert(dialog.layer(), u"Nova versão disponível: "_s + core::shortVersion(release.version),
              form, {form->skipButton(), form->laterButton(), form->updateButton()},
              UpdateForm::width);
    co_await dialog.result();
}

QCoro::Task<void> offerUpdateAtStartup(QWidget *caller, StartContext context)
{
    // A screen destroyed while the release settles becomes null, and the task then ends quietly.
    QPointer<QWidget> screen(caller);
    const std::optional<std::optional<core::Release>> latest =
        co_await context.latestRelease.settled();
    // An empty outer value and a release that could not be fetched both become "no release".
    const std::optional<core::Release> release = latest.value_or(std::nullopt);
    // The startup offer is made only while the screen is still shown.
    if (!screen || !screen->isVisible() ||
        !offersAtStartup(release, context.settings.state().skippedVersion)) {
        co_return;
    }
    co_await showUpdateDialog(screen, context, *release);
}

QCoro::Task<void> checkForUpdatesNow(QWidget *caller, StartContext context)
{
    QPointer<QWidget> screen(caller);
    // Invalidating first forces a new fetch instead of reusing the value cached at startup.
    context.latestRelease.invalidate();
    const std::optional<std::optional<core::Release>> latest =
        co_await context.latestRelease.settled();
    if (!screen) {
        co_return;
    }
    const std::optional<core::Release> release = latest.value_or(std::nullopt);
    if (release && release->isNewerThan()) {
        co_await showUpdateDialog(screen, context, *release);
        co_return;
    }
    QWidget *host = screen->window();
    // A release that is not newer shows the "already on the newest version" message, and no
    // release at all shows the "could not check" message.
    ui::SnackBar::show(host, release ? kNewest : kNoCheck, ui::SnackBar::defaultDuration,
                       context.timers);
}

} // namespace pavlune::start
