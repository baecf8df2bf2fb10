/*
 * Collects a project name and folder, runs `flutter create` with the user's SDK in a detached
 * coroutine, and optionally writes an app-state file and wires it into main.dart. create checks
 * the name and folder text, then createTask awaits the SDK, checks the folder on disk, marks the
 * form busy, and sends each output line to both the console model and the progress line. When it
 * succeeds, it hands the project path to onCreated. showNewProjectDialog puts the form in a modal
 * dialog and resolves to that path, or to nothing.
 */
#include "features/start/new_project_dialog.h"

#include "base/refusal.h"
#include "core/app_state/app_state_wiring.h"
#include "core/console/console_model.h"
#include "core/flutter_cli/flutter_cli.h"
#include "features/start/folder_picker.h"
#include "features/start/start_widgets.h"
#include "platform/detached_task.h"
#include "ui/dialogs/modal_layer.h"
#include "ui/look/tesk_theme.h"
#include "ui/providers/sdk_provider.h"
#include "ui/providers/settings_controller.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/tool_button.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVBoxLayout>

namespace pavlune::start {

using namespace Qt::StringLiterals;
using ui::TeskColors;

namespace {

const QString kFailurePrefix = u"Não foi possível criar o projeto: "_s;
const QString kNoSdk =
    u"Flutter SDK não encontrado. Indique o caminho nas configurações para rodar e compilar."_s;

// Read and write failures become a Refusal carrying the native path and Qt's error string;
// createTask adds its failure prefix in front.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Refusal(u"não foi possível ler "_s + QDir::toNativeSeparators(path) + u" ("_s +
                      file.errorString() + u")"_s);
    }
    return QString::fromUtf8(file.readAll());
}

void writeText(const QString &path, const QString &text)
{
    // Parent folders are made first; QSaveFile replaces the target only on commit, so a failed
    // write leaves any old file as it was.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        throw Refusal(u"não foi possível gravar "_s + QDir::toNativeSeparators(path) + u" ("_s +
                      file.errorString() + u")"_s);
    }
}

} // namespace

std::optional<QString> projectNameRefusal(const QString &name)
{
    // The pattern needs a leading lowercase letter, then lowercase letters, digits or underscores:
    // "my_app2" passes, while "2app", "MyApp" and "" are refused.
    static const QRegularExpression pattern(u"^[a-z][a-z0-9_]*$"_s);
    if (!pattern.match(name).hasMatch()) {
        return u"Use letras minúsculas, números e _ (começando por letra)."_s;
    }
    return std::nullopt;
}

void addAppStateTo(const QString &project)
{
    // app_state.dart is written before main.dart is read, so it stays on disk even when main.dart
    // cannot be read.
    writeText(project + u"/lib/app_state.dart"_s, core::newAppStateText());
    const QString mainPath = project + u"/lib/main.dart"_s;
    const QString text = readText(mainPath);
    const std::optional<QString> wired = core::wireAppStateInMain(text);
    // main.dart is rewritten only when wiring gives a text that differs, so a file that is already
    // wired, or one the wiring gives nothing for, is left untouched.
    if (wired && *wired != text) {
        writeText(mainPath, *wired);
    }
}

NewProjectForm::NewProjectForm(StartContext context, std::function<void(QString)> onCreated,
                               std::function<void()> onCancel, std::function<bool()> isOpen,
                               QWidget *parent)
    : QWidget(parent), m_context(std::move(context)), m_onCreated(std::move(onCreated)),
      m_isOpen(std::move(isOpen))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Builds a box with a muted caption above the given field.
    const auto labelled = [](const QString &label, QLineEdit *field) {
        auto *box = new QWidget;
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        layout->addWidget(new ui::TextLine(label, ui::uiFont(12), &TeskColors::textMuted));
        layout->addWidget(field);
        return box;
    };

    m_name = new QLineEdit;
    m_name->setPlaceholderText(u"meu_app (minúsculas e _)"_s);
    m_name->setAccessibleName(u"Nome do projeto"_s);
    // Enter in the name field starts a creation, just as the Criar button does.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { create(); });
    column->addWidget(labelled(u"Nome do projeto"_s, m_name));
    column->addSpacing(10);

    auto *folderRow = new QHBoxLayout;
    folderRow->setSpacing(4);
    // The folder starts as the stored projects root, or empty when none is set.
    m_folder = new QLineEdit(m_context.settings.state().projectsRoot.value_or(QString()));
    m_folder->setAccessibleName(u"Pasta onde criar"_s);
    folderRow->addWidget(labelled(u"Pasta onde criar"_s, m_folder), 1);
    auto *pick = new ui::ToolButton(QIcon(), QString(), [this] {
        QPointer<NewProjectForm> self(this);
        // The picked folder only replaces the field's text; it is not written to the settings.
        platform::runDetached(
            [](NewProjectForm *target, FolderPicker *picker) -> QCoro::Task<void> {
                // A guard made here, not a parameter: the form may go while this runs.
                const QPointer<NewProjectForm> form(target);
                const std::optional<QString> folder = co_await picker->pickFolder(form, QString());
                if (form && folder) {
                    form->m_folder->setText(*folder);
                }
            }(self, &m_context.picker),
            "pick folder", [](const QString &) {});
    });
    setLookIcon(pick, u"folder_open"_s, &TeskColors::icon, 18);
    m_pick = pick;
    folderRow->addWidget(pick, 0, Qt::AlignBottom);
    column->addLayout(folderRow);
    column->addSpacing(10);

    m_appState = new QCheckBox(u"Incluir App State (variáveis globais)"_s);
    m_appState->setChecked(true);
    column->addWidget(m_appState);
    auto *hint =
        new ui::TextLine(u"Cria lib/app_state.dart e liga no main.dart, sem pacotes extras."_s,
                         ui::uiFont(12), &TeskColors::textMuted, 2);
    hint->setContentsMargins(26, 0, 0, 0);
    column->addWidget(hint);

    m_error = new QLabel;
    m_error->setObjectName(u"newProjectError"_s);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(u"color: #E5675F; font-size: 10pt;"_s);
    m_error->setVisible(false);
    column->addSpacing(10);
    column->addWidget(m_error);

    m_progress = new QWidget;
    auto *progressLayout = new QVBoxLayout(m_progress);
    progressLayout->setContentsMargins(0, 12, 0, 0);
    progressLayout->setSpacing(6);
    auto *bar = new QProgressBar;
    // A 0..0 range makes QProgressBar show a moving busy indicator with no percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    progressLayout->addWidget(bar);
    m_lastLine = new QLabel;
    m_lastLine->setObjectName(u"newProjectLastLine"_s);
    m_lastLine->setStyleSheet(u"font-size: 8.25pt;"_s);
    // Setting the line here gives progressText a value before any run.
    showLastLine(u"Criando projeto…"_s);
    progressLayout->addWidget(m_lastLine);
    m_progress->setVisible(false);
    column->addWidget(m_progress);

    m_cancel = lookButton(u"Cancelar"_s, "text");
    m_create = lookButton(u"Criar"_s, "filled");
    // onCancel is captured by value, since the form keeps no member for it.
    connect(m_cancel, &QPushButton::clicked, this, [onCancel] { onCancel(); });
    connect(m_create, &QPushButton::clicked, this, [this] { create(); });
}

QString NewProjectForm::progressText() const
{
    return m_lastText;
}

void NewProjectForm::showLastLine(const QString &text)
{
    m_lastText = text;
    // A line wider than the form's width is cut with an ellipsis at the right, while m_lastText
    // keeps the full line for progressText.
    m_lastLine->setText(m_lastLine->fontMetrics().elidedText(text, Qt::ElideRight, width));
}

void NewProjectForm::setBusy(bool busy)
{
    // This flag is what makes create and createTask return early while a run is under way.
    m_busy = busy;
    m_appState->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    m_create->setEnabled(!busy);
    m_progress->setVisible(busy);
}

void NewProjectForm::setError(const QString &text)
{
    m_errorText = text;
    m_error->setText(text);
    // An empty text hides the label, so no blank gap stays under the fields.
    m_error->setVisible(!text.isEmpty());
}

void NewProjectForm::addOutput(const QString &line)
{
    // Every line is kept in m_output, but only the latest one is displayed.
    m_output.append(line);
    showLastLine(line);
}

void NewProjectForm::create()
{
    // Returns silently while a run is in progress.
    if (m_busy) {
        return;
    }
    const QString name = m_name->text().trimmed();
    if (const std::optional<QString> refusal = projectNameRefusal(name)) {
        setError(*refusal);
        return;
    }
    const QString folder = m_folder->text().trimmed();
    if (folder.isEmpty()) {
        setError(u"Pasta onde criar"_s);
        return;
    }
    // The name, folder and checkbox are read now and passed by value, so edits during the run do
    // not change it; the run reports its own failures through setError, and the empty last
    // callback does nothing with its message.
    platform::runDetached(
        createTask(this, &m_context.sdk, &m_context.console, name, folder, m_appState->isChecked()),
        "new project", [](const QString &) {});
}

QCoro::Task<void> NewProjectForm::createTask(NewProjectForm *target, ui::SdkProvider *provider,
                                             core::ConsoleModel *console, QString name,
                                             QString folder, bool appState)
{
    // A guard made here, not a parameter: the form may go while this runs.
    const QPointer<NewProjectForm> form(target);
    // Awaiting the SDK may let the form be destroyed, so each later step checks the QPointer
    // first.
    const std::optional<core::FlutterSdk> sdk = co_await provider->current();
    if (!form) {
        co_return;
    }
    if (!sdk) {
        form->setError(kNoSdk);
        co_return;
    }
    // These checks run before the busy state is set, so their errors appear without the progress
    // bar.
    if (!QFileInfo(folder).isDir()) {
        form->setError(kFailurePrefix + u"a pasta "_s + QDir::toNativeSeparators(folder) +
                       u" não existe."_s);
        co_return;
    }
    const QString project = QDir(folder).filePath(name);
    // `flutter create` fills an existing folder as well, and the app-state step would then
    // overwrite the files of a project that is already there.
    const QFileInfo existing(project);
    // Refuses a file with that name or a non-empty folder, counting hidden and system entries; an
    // empty folder is accepted. Example: folder "/work" and name "app" check "/work/app".
    if (existing.exists() &&
        (!existing.isDir() ||
         !QDir(project)
              .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
              .isEmpty())) {
        form->setError(u"Já existe uma pasta com esse nome."_s);
        co_return;
    }
    // A second creation that started while the first was awaiting the SDK stops here, after its
    // own checks, so only one run marks the form busy.
    if (form->m_busy) {
        co_return;
    }
    form->setBusy(true);
    form->setError(QString());
    form->m_output.clear();
    form->showLastLine(u"Criando projeto…"_s);

    const core::FlutterCli cli(*sdk, folder);
    QStringList arguments;
    // The name is the last argument, and flutter create runs in the chosen folder, so the project
    // lands in folder/name, the same path checked above.
    arguments << u"create"_s << u"--org"_s << u"com.example"_s << name;
    // Named here: a temporary inside the awaited call would not be safe in a coroutine.
    const core::LineCallback onLine = [console, form](const core::LogLine &line) {
        console->add(line);
        if (form) {
            form->addOutput(line.text());
        }
    };
    int code = 0;
    try {
        code = co_await cli.run(arguments, onLine, folder);
    } catch (const std::exception &error) {
        if (form) {
            form->setBusy(false);
            form->setError(kFailurePrefix + exceptionText(error));
        }
        co_return;
    }
    // When the dialog has been dismissed during the run, no app-state file is written and
    // onCreated is not called.
    if (!form || !form->m_isOpen()) {
        co_return;
    }
    // A non-zero exit code, for example 1, shows "flutter create falhou (código 1)." and enables
    // the form again.
    if (code != 0) {
        form->setBusy(false);
        form->setError(u"flutter create falhou (código "_s + QString::number(code) + u")."_s);
        co_return;
    }
    if (appState) {
        try {
            // A failure here leaves the created project on disk and shows the reason under the
            // fields.
            addAppStateTo(project);
        } catch (const std::exception &error) {
            form->setBusy(false);
            form->setError(kFailurePrefix + exceptionText(error));
            co_return;
        }
    }
    // setBusy(false) is not called on success; the form stays busy while onCreated receives the
    // project path.
    form->m_onCreated(project);
}

QCoro::Task<std::optional<QString>> showNewProjectDialog(QWidget *opener, StartContext context)
{
    ui::Dialog<QString> dialog(opener);
    // The form may outlive the dialog for a moment after a dismissal: it then reaches the
    // dialog no more.
    const QPointer<ui::ModalLayer> layer = dialog.layer();
    // open is true only while the layer still exists and has not finished; the form uses it as
    // isOpen, and both callbacks check it before touching the dialog.
    const auto open = [layer] {
        return layer && !layer->isFinished();
    };
    // The form is built without a parent and is handed to fillAlert together with its two buttons.
    auto *form = new NewProjectForm(
        context,
        [&dialog, open](QString project) {
            if (open()) {
                dialog.accept(std::move(project));
            }
        },
        [&dialog, open] {
            if (open()) {
                dialog.reject();
            }
        },
        open);
    fillAlert(dialog.layer(), u"Novo projeto"_s, form, {form->cancelButton(), form->createButton()},
              NewProjectForm::width);
    // Focus goes to the name field, so typing and Enter work at once.
    form->nameField()->setFocus();
    // Resolves with the path given to accept, or with nothing when the dialog ends another way.
    co_return co_await dialog.result();
}

} // namespace pavlune::start
