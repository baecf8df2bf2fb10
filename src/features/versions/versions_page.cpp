/*
 * Builds the Versions screen: a field and button to save a project version, a daily-version
 * switch, a history list whose rows expand to show changed files, and a card for linking to,
 * pushing to and pulling from a GitHub repository. The page keeps its own copies of the version
 * list, repository status, expanded hash and busy flag, and every change to them ends in rebuild,
 * which throws away and recreates the whole lower area from that state. User actions run as
 * detached coroutines through start; the ones that change the project go through run, which sets
 * busy, turns exceptions into snack bar messages, clears busy and then reloads. Each coroutine
 * holds a QPointer to the page and checks it after its awaits, since the page may be destroyed
 * while a dialog or git call is pending. Dialogs come from the VersionsDialogs passed in, and
 * standardVersionsDialogs supplies the real ones.
 */
#include "features/versions/versions_page.h"

#include "base/refusal.h"
#include "base/select.h"
#include "core/editor/editor_controller.h"
#include "core/editor/version_commands.h"
#include "core/editor/view_commands.h"
#include "core/history/git_runner.h"
#include "core/history/github_sync.h"
#include "core/history/version_store.h"
#include "platform/detached_task.h"
#include "ui/dialogs/editor_dialogs.h"
#include "ui/dialogs/modal_layer.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_theme.h"
#include "ui/providers/settings_controller.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/switch_box.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/tool_button.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pavlune::versions {

using namespace Qt::StringLiterals;

// Appended after the version line in restore's confirmation body.
const QString kRestoreNote =
    u"Antes disso o estado atual é salvo como uma versão, então dá para desfazer."_s;
using ui::TeskColors;
using ui::TextLine;

namespace {

// Styling comes from the dynamic "variant" property. A filled button's icon uses the background
// colour, so it stands out on the fill; other variants use the text colour.
QPushButton *button(const QString &text, const char *variant, const QString &icon = {})
{
    auto *b = new QPushButton(text);
    b->setProperty("variant", QString::fromLatin1(variant));
    b->setCursor(Qt::PointingHandCursor);
    if (!icon.isEmpty()) {
        const TeskColors &colors = TeskColors::of(nullptr);
        const bool filled = qstrcmp(variant, "filled") == 0;
        b->setIcon(
            ui::glyphIcon(ui::materialOrBlank(icon), filled ? colors.background : colors.text));
        b->setIconSize(QSize(16, 16));
    }
    return b;
}

/// A box with a border of the divider colour (and a fill when given), radius 10.
class Frame final : public QWidget
{
public:
    // m_fill points to a TeskColors member and is resolved against the widget's colours at every
    // paint; null means no fill.
    explicit Frame(QColor TeskColors::*fill = nullptr) : m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TeskColors &colors = TeskColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.divider, 1));
        painter.setBrush(m_fill ? QBrush(colors.*m_fill) : QBrush(Qt::NoBrush));
        // The half-pixel inset puts the 1-pixel pen on pixel centres, so the antialiased border is
        // not clipped by the widget edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    QColor TeskColors::*m_fill;
};

/// A history row: tapping anywhere outside its buttons toggles it.
class Row final : public QWidget
{
public:
    explicit Row(std::function<void()> onTap) : m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Clicks on the buttons inside the row are taken by the buttons themselves, so only releases
    // on the row's free area reach here. The callback is copied to a local before it is called, so
    // it runs on its own copy even if the row is torn down during the call.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_onTap) {
            const std::function<void()> tap = m_onTap;
            tap();
        }
    }

private:
    std::function<void()> m_onTap;
};

QLabel *iconLabel(const QString &name, const QColor &color, int size)
{
    auto *label = new QLabel;
    label->setPixmap(ui::iconPixmap(ui::materialOrBlank(name), color, size, 1.0));
    label->setFixedSize(size, size);
    return label;
}

/// A dialog with one 440-wide text field: Enter or the main button give its text.
QCoro::Task<std::optional<QString>> askText(QWidget *opener, QString title, QString label,
                                            QString hint, QString initial, QString confirm)
{
    // The dialog lives in the coroutine frame, and the lambdas capture it by reference; that frame
    // stays alive until dialog.result() resumes. Cancel yields none, while accepting an empty
    // field yields an empty string.
    ui::Dialog<QString> dialog(opener);
    QVBoxLayout *column = dialog.content();
    column->setSpacing(0);
    auto *heading = new TextLine(title, ui::uiFont(22, QFont::DemiBold, -0.22), &TeskColors::text);
    heading->setObjectName(u"dialogTitle"_s);
    column->addWidget(heading);
    column->addSpacing(16);
    column->addWidget(new TextLine(label, ui::uiFont(12), &TeskColors::textMuted));
    column->addSpacing(4);
    auto *field = new QLineEdit(initial);
    field->setPlaceholderText(hint);
    field->setFixedWidth(440);
    column->addWidget(field);
    column->addSpacing(24);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *cancel = button(u"Cancelar"_s, "text");
    auto *ok = button(confirm, "filled");
    row->addWidget(cancel);
    row->addWidget(ok);
    column->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, cancel, [&dialog] { dialog.reject(); });
    QObject::connect(ok, &QPushButton::clicked, ok,
                     [&dialog, field] { dialog.accept(field->text()); });
    QObject::connect(field, &QLineEdit::returnPressed, field,
                     [&dialog, field] { dialog.accept(field->text()); });
    // Focus goes to the field, so typing and Enter work straight away.
    field->setFocus();
    co_return co_await dialog.result();
}

QString errorText(const std::exception &error)
{
    // A Refusal's own message() is used; any other exception falls back to what(), decoded as
    // UTF-8.
    if (const auto *refusal = dynamic_cast<const Refusal *>(&error)) {
        return refusal->message();
    }
    return QString::fromUtf8(error.what());
}

} // namespace

VersionsDialogs standardVersionsDialogs()
{
    // Each entry wraps a ui dialog in a lambda with the signature VersionsDialogs expects.
    // connectAddress and commitMessage both reuse askText, and only connectAddress is prefilled,
    // with the address its caller passes in.
    return VersionsDialogs{
        .confirm = [](QWidget *opener, QString title,
                      QString body) { return ui::confirm(opener, title, body); },
        .unsavedChoice =
            [](QWidget *opener) {
                return ui::askUnsaved(
                    opener,
                    u"Receber do GitHub lê o projeto de novo do disco. Salvar as alterações antes?"_s);
            },
        .connectAddress =
            [](QWidget *opener, QString initial) {
                return askText(opener, u"Conectar ao GitHub"_s, u"Endereço do repositório"_s,
                               u"https://github.com/usuario/meu-app.git"_s, initial, u"Conectar"_s);
            },
        .commitMessage =
            [](QWidget *opener) {
                return askText(opener, u"Enviar para o GitHub"_s, u"Mensagem do commit"_s,
                               u"O que mudou?"_s, QString(), u"Commit e enviar"_s);
            },
    };
}

QString versionDate(const QDateTime &date)
{
    // Converted to local time first. Day, month, hour and minute are padded to two digits and the
    // year is not; for example, day 7 and minute 5 print as 07 and 05.
    const QDateTime local = date.toLocalTime();
    const auto two = [](int n) {
        return QString::number(n).rightJustified(2, u'0');
    };
    return two(local.date().day()) + u'/' + two(local.date().month()) + u'/' +
           QString::number(local.date().year()) + u' ' + two(local.time().hour()) + u':' +
           two(local.time().minute());
}

QString fileLabel(const QString &line)
{
    // Each line is read as a status letter, one separator character and a path; a line of two
    // characters or fewer is shown unchanged.
    if (line.size() <= 2) {
        return line;
    }
    const QChar letter = line.at(0);
    // A gives "+", D gives a minus sign and any other letter gives "~"; for example, "D x.txt"
    // becomes "− x.txt".
    const QString sign = letter == u'A' ? u"+"_s : letter == u'D' ? u"\u2212"_s : u"~"_s;
    return sign + u' ' + line.mid(2);
}

QString situationText(const core::RepoStatus &status)
{
    QStringList parts;
    // The changed-files part always appears, while ahead and behind appear only when positive. For
    // example, changed 0, ahead 2, behind 0 gives "sem alterações locais · 2 commit(s) para
    // enviar".
    parts.append(status.changed == 0
                     ? u"sem alterações locais"_s
                     : QString::number(status.changed) + u" arquivo(s) alterado(s)"_s);
    if (status.ahead > 0) {
        parts.append(QString::number(status.ahead) + u" commit(s) para enviar"_s);
    }
    if (status.behind > 0) {
        parts.append(QString::number(status.behind) + u" commit(s) para receber"_s);
    }
    return parts.join(u" · "_s);
}

VersionsPage::VersionsPage(core::EditorController &editor, ui::SettingsController &settings,
                           VersionsDialogs dialogs, platform::TimerSource *timers, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_settings(settings), m_dialogs(std::move(dialogs)),
      m_timers(timers)
{
    // The top part is built once here; only the lower area held in m_lower is recreated by
    // rebuild.
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(28, 24, 28, 16);
    auto *body = new QWidget;
    body->setMaximumWidth(1100);
    outer->addWidget(body, 1);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(
        new TextLine(u"Versões"_s, ui::uiFont(24, QFont::DemiBold), &TeskColors::text));
    titleRow->addSpacing(12);
    auto *spinner = new QProgressBar;
    // A 0 to 0 range makes QProgressBar run an indeterminate busy animation; it is made visible
    // only while busy.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(14, 14);
    spinner->setVisible(false);
    m_spinner = spinner;
    titleRow->addWidget(spinner);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    column->addSpacing(6);
    column->addWidget(new TextLine(u"Salve o projeto como uma versão e volte para ela quando "
                                   u"quiser. O histórico fica no Pavlune (fora da pasta do "
                                   u"projeto)."_s,
                                   ui::uiFont(13), &TeskColors::textMuted, 2));
    column->addSpacing(16);

    auto *saveRow = new QHBoxLayout;
    m_description = new QLineEdit;
    m_description->setPlaceholderText(u"Descreva a versão (ex.: tela de login pronta)"_s);
    m_description->addAction(
        ui::glyphIcon(ui::materialOrBlank(u"edit_note"), TeskColors::of(this).hint),
        QLineEdit::LeadingPosition);
    connect(m_description, &QLineEdit::returnPressed, this, [this] {
        // Enter is ignored while busy. The button needs no such check because rebuild disables it,
        // and save also returns early when busy.
        if (!m_busy) {
            start(save(), "save version");
        }
    });
    saveRow->addWidget(m_description, 1);
    saveRow->addSpacing(8);
    m_save = button(u"Salvar versão"_s, "filled", u"save"_s);
    connect(m_save, &QPushButton::clicked, this, [this] { start(save(), "save version"); });
    saveRow->addWidget(m_save);
    column->addLayout(saveRow);
    column->addSpacing(10);

    m_daily = new ui::SwitchBox(u"Salvar uma versão automática por dia"_s);
    m_daily->setChecked(m_settings.state().dailyVersion);
    connect(m_daily, &QCheckBox::toggled, this, [this](bool on) {
        // A toggle writes the setting. The select below pushes setting changes back into the
        // switch with its signals blocked, so that echo does not write the setting a second time.
        m_settings.update(
            [on](const core::Settings &s) { return s.copyWith({.dailyVersion = on}); });
    });
    select(
        m_settings, this, [](const core::Settings &s) { return s.dailyVersion; },
        [this](bool on) {
            const QSignalBlocker quiet(m_daily);
            m_daily->setChecked(on);
        });
    column->addWidget(m_daily);
    column->addSpacing(16);

    auto *lowerHolder = new QWidget;
    m_lower = new QVBoxLayout(lowerHolder);
    m_lower->setContentsMargins(0, 0, 0, 0);
    column->addWidget(lowerHolder, 1);

    // The current list is taken before subscribing, so the first rebuild already has it. After
    // that, every change of versionList replaces the copy and rebuilds.
    takeVersions(m_editor.versions().versionList.state());
    select(
        m_editor.versions().versionList, this,
        [](const core::VersionListState &list) { return list; },
        [this](const core::VersionListState &list) {
            takeVersions(list);
            rebuild();
        });
    rebuild();
    // load asks the editor to refresh the versions, which arrive through the subscription above,
    // and then fetches the repository status.
    start(load(), "versions");
}

void VersionsPage::takeVersions(const core::VersionListState &list)
{
    // Only a ready or failed list counts as listed. Any other status leaves m_versions empty,
    // which historyView shows as a spinner. A failed list keeps its versions and error, so an
    // empty failed list shows the error text.
    const bool listed =
        list.status == core::DataStatus::ready || list.status == core::DataStatus::failed;
    m_versions = listed ? std::optional(list.versions) : std::nullopt;
    m_versionsError = list.error;
}

void VersionsPage::start(QCoro::Task<void> task, const char *where)
{
    // The page may be gone by the time the task reports an error; the QPointer then drops the
    // message instead of calling into a destroyed page.
    QPointer<VersionsPage> self(this);
    platform::runDetached(std::move(task), where, [self](const QString &text) {
        if (self) {
            self->snack(text);
        }
    });
}

void VersionsPage::snack(const QString &text)
{
    // Shown on the page's top-level window, with the timer source given at construction.
    ui::SnackBar::show(window(), text, ui::SnackBar::defaultDuration, m_timers);
}

QStringList VersionsPage::expandedLines() const
{
    // These three accessors return copies of the text lists refilled on each rebuild, in the order
    // the texts appear on screen.
    return m_expandedLines;
}

QStringList VersionsPage::historyTexts() const
{
    return m_historyTexts;
}

QStringList VersionsPage::cardTexts() const
{
    return m_cardTexts;
}

QPushButton *VersionsPage::restoreButton(int index) const
{
    // Indices follow the history order. Index 0, the current version, holds a null pointer because
    // it has no restore button, and a button already deleted also reads as null through its
    // QPointer.
    return index < m_restoreButtons.size() ? m_restoreButtons[index].data() : nullptr;
}

void VersionsPage::setBusy(bool busy)
{
    m_busy = busy;
    // Every busy change rebuilds, because each button's enabled state is set only when the button
    // is created.
    rebuild();
}

void VersionsPage::rebuild()
{
    m_spinner->setVisible(m_busy);
    m_description->setEnabled(!m_busy);
    m_save->setEnabled(!m_busy);
    // Empties the lower area. Widgets are hidden at once but deleted later, because a rebuild can
    // start from a click handler of a widget that is being removed.
    while (QLayoutItem *item = m_lower->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The history takes the remaining width, and the card keeps its fixed width at the top.
    layout->addWidget(historyView(), 1);
    layout->addSpacing(20);
    layout->addWidget(githubCard(), 0, Qt::AlignTop);
    m_lower->addWidget(row);
}

QWidget *VersionsPage::historyView()
{
    // Cleared first, so these lists describe only the widgets built in this call.
    m_historyTexts.clear();
    m_restoreButtons.clear();
    m_expandedLines.clear();
    const TeskColors &colors = TeskColors::of(this);
    if (!m_versions) {
        auto *holder = new QWidget;
        auto *layout = new QVBoxLayout(holder);
        auto *spinner = new QProgressBar;
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(24, 24);
        layout->addWidget(spinner, 0, Qt::AlignCenter);
        return holder;
    }
    if (m_versions->isEmpty()) {
        // An empty list shows its error when there is one, otherwise the hint to save a first
        // version.
        const QString text =
            m_versionsError.value_or(u"Nenhuma versão ainda. Clique em \"Salvar versão\"."_s);
        m_historyTexts.append(text);
        auto *label = new QLabel(text);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(u"color: "_s + colors.textMuted.name() + u";"_s);
        return label;
    }
    auto *frame = new Frame;
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The frame's rounded corners show through: nothing inside paints a background of its own.
    scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Index 0 is treated as the current version: it gets the accent icon, the "atual" tag and no
    // restore button.
    for (qsizetype i = 0; i < m_versions->size(); ++i) {
        // Copied, so the click lambdas own their version after the list is replaced.
        const core::ProjectVersion version = m_versions->at(i);
        if (i > 0) {
            auto *divider = new QWidget;
            divider->setFixedHeight(1);
            divider->setStyleSheet(u"background: "_s + colors.divider.name() + u";"_s);
            rows->addWidget(divider);
        }
        // Tapping the row expands or collapses it; toggle may await the file list before it
        // rebuilds.
        auto *row = new Row([this, version] { start(toggle(version), "toggle"); });
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(14, 10, 14, 10);
        layout->setSpacing(12);
        layout->addWidget(iconLabel(version.isAuto ? u"schedule"_s : u"bookmark_border"_s,
                                    i == 0 ? colors.accent : colors.textMuted, 16));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        const QString detail = versionDate(version.date) + u" · "_s +
                               QString::number(version.filesChanged) + u" arquivo(s) · "_s +
                               version.shortHash() + (i == 0 ? u" · atual"_s : QString());
        m_historyTexts.append(version.subject + u'\n' + detail);
        texts->addWidget(
            new TextLine(version.subject, ui::uiFont(13.5, QFont::DemiBold), &TeskColors::text));
        texts->addWidget(new TextLine(detail, ui::uiFont(12), &TeskColors::textMuted));
        layout->addLayout(texts, 1);
        if (i > 0) {
            auto *back = button(u"Voltar para esta"_s, "text", u"restore"_s);
            back->setEnabled(!m_busy);
            connect(back, &QPushButton::clicked, this,
                    [this, version] { start(restore(version), "restore"); });
            layout->addWidget(back);
            m_restoreButtons.append(back);
        } else {
            // One entry per version, null for the first, so restoreButton(i) lines up with row i.
            m_restoreButtons.append(QPointer<QPushButton>());
        }
        // At most one row is expanded, the one whose hash equals m_expanded, and m_changes holds
        // that version's files.
        const bool expanded = m_expanded == version.hash;
        layout->addWidget(
            iconLabel(expanded ? u"expand_more"_s : u"chevron_right"_s, colors.textMuted, 18));
        rows->addWidget(row);
        if (expanded) {
            auto *files = new QWidget;
            auto *fileLines = new QVBoxLayout(files);
            fileLines->setContentsMargins(40, 0, 14, 10);
            fileLines->setSpacing(1);
            QFont mono(u"Cascadia Mono"_s);
            mono.setFamilies({u"Cascadia Mono"_s, u"Consolas"_s, u"monospace"_s});
            mono.setPointSizeF(ui::pointsOfLogicalPixels(12));
            // At most filesShown lines are listed. For example, with 25 changes and filesShown at
            // 20, twenty lines appear, followed by "… e mais 5".
            for (qsizetype f = 0; f < std::min<qsizetype>(m_changes.size(), filesShown); ++f) {
                const QString text = fileLabel(m_changes[f]);
                m_expandedLines.append(text);
                auto *label = new QLabel(text);
                label->setFont(mono);
                fileLines->addWidget(label);
            }
            if (m_changes.size() > filesShown) {
                const QString more =
                    u"… e mais "_s + QString::number(m_changes.size() - filesShown);
                m_expandedLines.append(more);
                auto *label = new QLabel(more);
                label->setStyleSheet(u"color: "_s + colors.textMuted.name() + u";"_s);
                fileLines->addWidget(label);
            }
            rows->addWidget(files);
        }
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    list->setAutoFillBackground(false);
    frameLayout->addWidget(scroll);
    return frame;
}

QWidget *VersionsPage::githubCard()
{
    // The button pointers are reset first, so a branch that builds no such button leaves them
    // null.
    m_cardTexts.clear();
    m_connect = nullptr;
    m_push = nullptr;
    m_pull = nullptr;
    const TeskColors &colors = TeskColors::of(this);
    auto *card = new Frame(&TeskColors::raised);
    card->setFixedWidth(340);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->addWidget(iconLabel(u"cloud_upload"_s, colors.text, 18));
    header->addSpacing(8);
    header->addWidget(new TextLine(u"GitHub"_s, ui::uiFont(15, QFont::DemiBold), &TeskColors::text),
                      1);
    // Refresh calls load directly rather than through run, so it does not set busy.
    auto *refresh = new ui::ToolButton(ui::glyphIcon(ui::materialOrBlank(u"refresh"), colors.icon),
                                       u"Atualizar"_s, [this] { start(load(), "versions"); });
    refresh->setEnabled(!m_busy);
    header->addWidget(refresh);
    column->addLayout(header);

    // Both helpers record their text in m_cardTexts as well as adding labels; info records "label:
    // value".
    const auto muted = [&](const QString &text) {
        m_cardTexts.append(text);
        auto *label = new QLabel(text);
        label->setWordWrap(true);
        label->setStyleSheet(u"color: "_s + colors.textMuted.name() + u";"_s);
        column->addWidget(label);
    };
    const auto info = [&](const QString &label, const QString &value) {
        m_cardTexts.append(label + u": "_s + value);
        auto *name = new QLabel(label);
        name->setStyleSheet(u"color: "_s + colors.textMuted.name() + u"; font-size: 8.25pt;"_s);
        auto *text = new QLabel(value);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(name);
        column->addWidget(text);
    };

    // A thin indeterminate bar shows until load stores a status. Without a project root, load
    // stores none, so the bar stays.
    if (!m_status) {
        auto *bar = new QProgressBar;
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(2);
        column->addWidget(bar);
        return card;
    }
    // Missing git ends the card early, without the login note.
    if (m_status->gitMissing) {
        muted(u"O Git não está instalado. Instale o Git para Windows (git-scm.com) para salvar "
              u"versões e enviar para o GitHub."_s);
        return card;
    }
    // A folder that is not a repository and a repository without a remote both offer the connect
    // button, each with its own text.
    if (!m_status->isRepo || m_status->remote.isEmpty()) {
        muted(!m_status->isRepo
                  ? u"Ligue o projeto a um repositório do GitHub para enviar o código. Crie o "
                    u"repositório vazio em github.com/new e cole o endereço."_s
                  : u"Este projeto é um repositório Git, mas não está ligado ao GitHub."_s);
        QPushButton *connectButton = button(u"Conectar ao GitHub"_s, "filled", u"link"_s);
        m_connect = connectButton;
        connectButton->setEnabled(!m_busy);
        connect(connectButton, &QPushButton::clicked, this,
                [this] { start(connectRepository(), "connect"); });
        column->addWidget(connectButton);
    } else {
        info(u"Repositório"_s, m_status->remote);
        info(u"Branch"_s, m_status->branch.isEmpty() ? u"—"_s : m_status->branch);
        info(u"Situação"_s, situationText(*m_status));
        if (!m_status->lastSubject.isEmpty()) {
            info(u"Último commit"_s, m_status->lastSubject);
        }
        QPushButton *pushButton = button(u"Commit e enviar"_s, "filled", u"upload"_s);
        QPushButton *pullButton = button(u"Receber do GitHub (pull)"_s, "outlined", u"download"_s);
        QPushButton *connectButton = button(u"Trocar repositório"_s, "text");
        m_push = pushButton;
        m_pull = pullButton;
        m_connect = connectButton;
        // All three buttons follow the same busy state.
        for (QPushButton *b : {pushButton, pullButton, connectButton}) {
            b->setEnabled(!m_busy);
            column->addWidget(b);
        }
        connect(pushButton, &QPushButton::clicked, this, [this] { start(push(), "push"); });
        connect(pullButton, &QPushButton::clicked, this, [this] { start(pull(), "pull"); });
        connect(connectButton, &QPushButton::clicked, this,
                [this] { start(connectRepository(), "connect"); });
    }
    // The login note is added in both the connect and the connected states, and is absent only in
    // the loading and git-missing cases, which return early.
    const QString login =
        u"O login é feito pelo Git (Gerenciador de Credenciais), na primeira vez que enviar."_s;
    m_cardTexts.append(login);
    auto *note = new QLabel(login);
    note->setWordWrap(true);
    note->setStyleSheet(u"color: "_s + colors.hint.name() + u"; font-size: 8.25pt;"_s);
    column->addWidget(note);
    return card;
}

QCoro::Task<void> VersionsPage::load()
{
    QPointer<VersionsPage> self(this);
    // The list reaches the page through `versionList`.
    QCoro::Task<void> listing = m_editor.versions().refreshVersions();
    // The refreshed list reaches the page through the subscription, not through this task, and the
    // page's survival is checked after each await.
    co_await listing;
    if (!self) {
        co_return;
    }
    std::optional<core::RepoStatus> status;
    // Without an open project root no status is fetched, and m_status becomes empty.
    if (const std::optional<QString> root = m_editor.state().root) {
        core::GitHubSync sync(*root);
        status = co_await sync.status();
    }
    if (!self) {
        co_return;
    }
    m_status = std::move(status);
    rebuild();
}

QCoro::Task<void> VersionsPage::run(std::function<QCoro::Task<void>()> action)
{
    QPointer<VersionsPage> self(this);
    // Busy is set before the action starts, so every button is disabled while it runs.
    setBusy(true);
    QString failure;
    try {
        co_await action();
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self) {
        co_return;
    }
    // The failure text is shown only once the page is known to still exist. Busy is then cleared
    // and the data reloaded even after a failure.
    if (!failure.isEmpty()) {
        snack(failure);
    }
    setBusy(false);
    co_await load();
}

QCoro::Task<void> VersionsPage::save()
{
    if (m_busy) {
        co_return;
    }
    QPointer<VersionsPage> self(this);
    // Named here: a temporary inside the awaited call would not be safe in a coroutine.
    const std::function<QCoro::Task<void>()> action = [this, self]() -> QCoro::Task<void> {
        // The lambda captures this and checks self after its await, before it touches the
        // description field.
        const bool recorded = co_await m_editor.versions().saveVersion(m_description->text());
        if (!self) {
            co_return;
        }
        m_description->clear();
        // saveVersion's result tells a recorded version apart from one with no change since the
        // last version.
        snack(recorded ? u"Versão salva."_s : u"Nada mudou desde a última versão."_s);
    };
    co_await run(action);
}

QCoro::Task<void> VersionsPage::toggle(core::ProjectVersion version)
{
    // Tapping the expanded row collapses it without loading anything.
    if (m_expanded == version.hash) {
        m_expanded.reset();
        m_changes.clear();
        rebuild();
        co_return;
    }
    QPointer<VersionsPage> self(this);
    QStringList changes;
    if (const core::VersionStore *store = m_editor.versionStore()) {
        // The changes are read through a copy of the store, so the awaited call does not use the
        // editor's own instance. Without a store, the row expands with no files.
        core::VersionStore copy = *store;
        changes = co_await copy.changes(version.hash);
    }
    if (!self) {
        co_return;
    }
    // The row expands only after the file list arrives, so a second tap during the load starts
    // another load instead of collapsing.
    m_expanded = version.hash;
    m_changes = changes;
    rebuild();
}

QCoro::Task<void> VersionsPage::restore(core::ProjectVersion version)
{
    if (m_busy) {
        co_return;
    }
    QPointer<VersionsPage> self(this);
    const QString body = u"O projeto volta a ficar como em \""_s + version.subject + u"\" ("_s +
                         versionDate(version.date) + u").\n"_s + kRestoreNote;
    const QString title = u"Voltar para esta versão?"_s;
    const bool confirmed = co_await m_dialogs.confirm(this, title, body);
    // Cancelling, or the page being destroyed during the dialog, stops before anything changes.
    if (!self || !confirmed) {
        co_return;
    }
    const std::function<QCoro::Task<void>()> action = [this, version]() -> QCoro::Task<void> {
        co_await m_editor.versions().restoreVersion(version);
    };
    co_await run(action);
}

QCoro::Task<void> VersionsPage::connectRepository()
{
    if (m_busy) {
        co_return;
    }
    QPointer<VersionsPage> self(this);
    // The current remote prefills the dialog; it is empty while there is no status.
    const QString initial = m_status ? m_status->remote : QString();
    const std::optional<QString> answer = co_await m_dialogs.connectAddress(this, initial);
    // A blank or whitespace-only answer is ignored, but the untrimmed answer is the one that gets
    // connected.
    if (!self || !answer || answer->trimmed().isEmpty()) {
        co_return;
    }
    const std::optional<QString> root = m_editor.state().root;
    if (!root) {
        co_return;
    }
    const QString url = *answer;
    // The URL and folder are copied into the lambda, so it does not read the dialog answer or the
    // editor state after its awaits.
    const QString folder = *root;
    // Named here: a temporary inside the awaited call would not be safe in a coroutine.
    const std::function<QCoro::Task<void>()> action = [this, self, url,
                                                       folder]() -> QCoro::Task<void> {
        core::GitHubSync sync(folder);
        co_await sync.connect(url);
        if (self) {
            snack(u"Projeto ligado a "_s + url);
        }
    };
    co_await run(action);
}

QCoro::Task<void> VersionsPage::push()
{
    if (m_busy) {
        co_return;
    }
    QPointer<VersionsPage> self(this);
    const std::optional<QString> message = co_await m_dialogs.commitMessage(this);
    if (!self || !message) {
        co_return;
    }
    const std::optional<QString> root = m_editor.state().root;
    if (!root) {
        co_return;
    }
    const QString text = *message;
    const QString folder = *root;
    // Named here: a temporary inside the awaited call would not be safe in a coroutine.
    const std::function<QCoro::Task<void>()> action = [this, self, text,
                                                       folder]() -> QCoro::Task<void> {
        // The project is saved before committing, so the commit includes edits that are not yet
        // saved.
        co_await m_editor.save();
        core::GitHubSync sync(folder);
        const QString result = co_await sync.commitAndPush(text);
        if (self) {
            // The text commitAndPush returns becomes the snack message.
            snack(result);
        }
    };
    co_await run(action);
}

QCoro::Task<void> VersionsPage::pull()
{
    if (m_busy) {
        co_return;
    }
    QPointer<VersionsPage> self(this);
    // Pulling reads the project again from disk: edits not yet saved would be dropped.
    if (m_editor.state().isDirty()) {
        // None means the dialog was dismissed, and nothing happens. True saves first and stops if
        // the save fails. False goes on to pull, and the reload then drops the unsaved edits.
        const std::optional<bool> choice = co_await m_dialogs.unsavedChoice(this);
        if (!self || !choice) {
            co_return;
        }
        if (*choice) {
            const bool saved = co_await m_editor.save();
            if (!self || !saved) {
                co_return; // the save says why
            }
        }
    }
    const std::optional<QString> root = m_editor.state().root;
    if (!root) {
        co_return;
    }
    const QString folder = *root;
    // A raw editor pointer is captured, so the reload and the view switch run even if the page is
    // gone; only the snack needs the page.
    core::EditorController *editor = &m_editor;
    // Named here: a temporary inside the awaited call would not be safe in a coroutine.
    const std::function<QCoro::Task<void>()> action = [this, self, folder,
                                                       editor]() -> QCoro::Task<void> {
        core::GitHubSync sync(folder);
        const QString output = co_await sync.pull();
        if (self) {
            // Only the last line of the trimmed git output is shown; for example, output ending in
            // "\n3 files changed" shows "3 files changed".
            const QStringList lines = output.trimmed().split(u'\n');
            snack(lines.isEmpty() ? output : lines.last());
        }
        // The project is reopened from its root to pick up the pulled files, and then the editor
        // is switched to the versions view.
        if (editor->state().root) {
            co_await editor->openProject(*editor->state().root);
        }
        editor->view().setView(core::EditorView::versions);
    };
    co_await run(action);
}

} // namespace pavlune::versions
