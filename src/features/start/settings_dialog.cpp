/*
 * Builds the settings form (SDK path, default projects folder, four switches and a default canvas
 * device) and writes each change straight to the settings controller. A text field is stored when
 * Enter is pressed, after a folder pick or detection, and again on Fechar, while the switches and
 * the device box store on each user change. The form listens to the settings and the SDK provider,
 * so the shown values and the SDK status line follow changes made elsewhere, and it blocks signals
 * while refreshing so that showing a value does not store it again. The file also opens the
 * settings, about and licences dialogs.
 */
#include "features/start/settings_dialog.h"

#include "base/select.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "core/update/release.h"
#include "features/start/folder_picker.h"
#include "features/start/licences.h"
#include "features/start/start_widgets.h"
#include "features/start/update_dialog.h"
#include "platform/detached_task.h"
#include "ui/dialogs/modal_layer.h"
#include "ui/look/tesk_theme.h"
#include "ui/providers/sdk_provider.h"
#include "ui/providers/settings_controller.h"
#include "ui/widgets/brand.h"
#include "ui/widgets/switch_box.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/tool_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pavlune::start {

using namespace Qt::StringLiterals;
using ui::TeskColors;

namespace {

// Shown when the provider has settled without finding an SDK.
const QString kNoSdk =
    u"Flutter SDK não encontrado. Indique o caminho nas configurações para rodar e compilar."_s;

/// A field with its label above it.
QWidget *labelled(const QString &label, QLineEdit *field)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new ui::TextLine(label, ui::uiFont(12), &TeskColors::textMuted));
    layout->addWidget(field);
    return box;
}

/// A switch row: the title (and subtitle) at the start, the switch at the end.
QCheckBox *switchRow(QVBoxLayout *column, const QString &title, const QString &subtitle)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 4, 0, 4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ui::TextLine(title, ui::uiFont(13.5), &TeskColors::text));
    if (!subtitle.isEmpty()) {
        texts->addWidget(new ui::TextLine(subtitle, ui::uiFont(12), &TeskColors::textMuted));
    }
    row->addLayout(texts, 1);
    auto *box = new ui::SwitchBox;
    box->setAccessibleName(title);
    row->addWidget(box, 0, Qt::AlignVCenter);
    column->addLayout(row);
    return box;
}

// Each pair is the label shown and the value stored as defaultDevice; the value is kept as the
// combo box's item data.
const QList<std::pair<QString, QString>> &devices()
{
    static const QList<std::pair<QString, QString>> list = {
        {u"Celular"_s, u"phone"_s}, {u"Tablet"_s, u"tablet"_s}, {u"Desktop"_s, u"desktop"_s}};
    return list;
}

} // namespace

SdkStatusLine sdkStatusLine(bool settled, const std::optional<core::FlutterSdk> &sdk)
{
    // Before the provider settles, the line is only an ellipsis in plain tone. Example: a settled
    // SDK at C:\flutter with no known framework version gives "Flutter ? — C:\flutter" in muted
    // tone.
    if (!settled) {
        return {u"…"_s, SdkStatusLine::Tone::Plain};
    }
    if (!sdk) {
        return {kNoSdk, SdkStatusLine::Tone::Error};
    }
    return {u"Flutter "_s + sdk->frameworkVersion().value_or(u"?"_s) + u" — "_s + sdk->root(),
            SdkStatusLine::Tone::Muted};
}

SettingsForm::SettingsForm(StartContext context, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_context(std::move(context))
{
    const core::Settings &settings = m_context.settings.state();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // SDK row.
    auto *sdkRow = new QHBoxLayout;
    sdkRow->setSpacing(0);
    m_sdk = new QLineEdit(settings.flutterSdkPath.value_or(QString()));
    m_sdk->setPlaceholderText(u"C:\\flutter"_s);
    m_sdk->setAccessibleName(u"Flutter SDK"_s);
    // Enter stores the typed path; an empty path clears the stored SDK, as storeSdk shows.
    connect(m_sdk, &QLineEdit::returnPressed, this, [this] { storeSdk(m_sdk->text()); });
    sdkRow->addWidget(labelled(u"Flutter SDK"_s, m_sdk), 1);
    sdkRow->addSpacing(8);
    m_detect = lookButton(u"Detectar"_s, "outlined");
    connect(m_detect, &QPushButton::clicked, this, [this] {
        platform::runDetached(
            [](SettingsForm *target) -> QCoro::Task<void> {
                // A guard made here, not a parameter: the form may go while this runs.
                const QPointer<SettingsForm> form(target);
                // A detected SDK is both shown and stored; when none is found, the field keeps its
                // text.
                const std::optional<core::FlutterSdk> found = co_await core::locateFlutterSdk();
                if (form && found) {
                    form->m_sdk->setText(found->root());
                    form->storeSdk(found->root());
                }
            }(this),
            "detect sdk", [](const QString &) {});
    });
    sdkRow->addWidget(m_detect, 0, Qt::AlignBottom);
    auto *sdkPick = new ui::ToolButton(QIcon(), QString(), [this] {
        platform::runDetached(
            [](SettingsForm *target, FolderPicker *picker) -> QCoro::Task<void> {
                // A guard made here, not a parameter: the form may go while this runs.
                const QPointer<SettingsForm> form(target);
                const std::optional<QString> folder = co_await picker->pickFolder(form, QString());
                if (form && folder) {
                    form->m_sdk->setText(*folder);
                    form->storeSdk(*folder);
                }
            }(this, &m_context.picker),
            "pick sdk", [](const QString &) {});
    });
    setLookIcon(sdkPick, u"folder_open"_s, &TeskColors::icon, 18);
    m_sdkPick = sdkPick;
    sdkRow->addWidget(sdkPick, 0, Qt::AlignBottom);
    column->addLayout(sdkRow);

    m_status = new QLabel;
    m_status->setObjectName(u"sdkStatus"_s);
    m_status->setWordWrap(true);
    m_status->setContentsMargins(0, 4, 0, 12);
    column->addWidget(m_status);

    // Projects folder row.
    auto *rootRow = new QHBoxLayout;
    rootRow->setSpacing(0);
    m_root = new QLineEdit(settings.projectsRoot.value_or(QString()));
    m_root->setAccessibleName(u"Pasta padrão de projetos"_s);
    // Enter stores the folder; storeRoot ignores an empty field.
    connect(m_root, &QLineEdit::returnPressed, this, [this] { storeRoot(m_root->text()); });
    rootRow->addWidget(labelled(u"Pasta padrão de projetos"_s, m_root), 1);
    auto *rootPick = new ui::ToolButton(QIcon(), QString(), [this] {
        platform::runDetached(
            [](SettingsForm *target, FolderPicker *picker) -> QCoro::Task<void> {
                // A guard made here, not a parameter: the form may go while this runs.
                const QPointer<SettingsForm> form(target);
                const std::optional<QString> folder = co_await picker->pickFolder(form, QString());
                if (form && folder) {
                    form->m_root->setText(*folder);
                    form->storeRoot(*folder);
                }
            }(this, &m_context.picker),
            "pick root", [](const QString &) {});
    });
    setLookIcon(rootPick, u"folder_open"_s, &TeskColors::icon, 18);
    m_rootPick = rootPick;
    rootRow->addWidget(rootPick, 0, Qt::AlignBottom);
    column->addLayout(rootRow);
    column->addSpacing(8);

    // Switches.
    m_switches = {
        switchRow(column, u"Salvar automaticamente"_s, {}),
        switchRow(column, u"Salvar uma versão por dia automaticamente"_s,
                  u"Histórico em Versões; dá para voltar a qualquer uma."_s),
        switchRow(column, u"Formatar ao salvar (arquivos já formatados)"_s, {}),
        switchRow(column, u"Tema escuro"_s, {}),
    };
    // The order of m_switches fixes the index: 0 is autoSave, 1 dailyVersion, 2 formatOnSave, and
    // any other index darkTheme. showSettings reads the values in the same order.
    const auto store = [this](int index, bool on) {
        m_context.settings.update([index, on](const core::Settings &s) {
            // Only the one field for this switch is set in the change.
            core::SettingsChange change;
            switch (index) {
            case 0:
                change.autoSave = on;
                break;
            case 1:
                change.dailyVersion = on;
                break;
            case 2:
                change.formatOnSave = on;
                break;
            default:
                change.darkTheme = on;
                break;
            }
            return s.copyWith(change);
        });
    };
    for (int i = 0; i < m_switches.size(); ++i) {
        // i is captured by value, so each switch stores under its own index.
        connect(m_switches[i], &QCheckBox::toggled, this, [store, i](bool on) { store(i, on); });
    }

    // Default device.
    auto *deviceRow = new QHBoxLayout;
    deviceRow->setContentsMargins(0, 4, 0, 4);
    deviceRow->addWidget(
        new ui::TextLine(u"Dispositivo padrão do canvas"_s, ui::uiFont(13.5), &TeskColors::text),
        1);
    m_device = new QComboBox;
    for (const auto &[label, value] : devices()) {
        m_device->addItem(label, value);
    }
    // activated fires on a user choice and not on setCurrentIndex, so showing the stored device
    // never writes it back.
    connect(m_device, &QComboBox::activated, this, [this](int index) {
        const QString value = m_device->itemData(index).toString();
        m_context.settings.update(
            [value](const core::Settings &s) { return s.copyWith({.defaultDevice = value}); });
    });
    deviceRow->addWidget(m_device);
    column->addLayout(deviceRow);

    // The version text is built once, when the form is made.
    m_updateButton = lookButton(u"Versão "_s + core::shortVersion(core::appVersion) +
                                    u" · Verificar atualizações"_s,
                                "text", u"system_update_alt"_s);
    connect(m_updateButton, &QPushButton::clicked, this, [this] {
        platform::runDetached(checkForUpdatesNow(this, m_context), "update check",
                              [](const QString &) {});
    });
    m_aboutButton = lookButton(u"Sobre e licenças"_s, "text", u"info_outline"_s);
    connect(m_aboutButton, &QPushButton::clicked, this, [this] {
        platform::runDetached(showPavluneAbout(this), "about", [](const QString &) {});
    });
    m_close = lookButton(u"Fechar"_s, "filled");
    connect(m_close, &QPushButton::clicked, this, [this, onClose] {
        // Both text fields are stored before closing, so paths typed without Enter are kept.
        storeFields();
        onClose();
    });

    // The first call selects the whole settings value with showSettings as its handler; the second
    // selects only flutterSdkPath for showStatus, which the provider's settled signal also calls.
    select(
        m_context.settings, this, [](const core::Settings &s) { return s; },
        [this] { showSettings(); });
    connect(&m_context.sdk, &ui::SdkProvider::settled, this, [this] { showStatus(); });
    select(
        m_context.settings, this, [](const core::Settings &s) { return s.flutterSdkPath; },
        [this] { showStatus(); });
    // Both are also called directly, so the form shows the current state at once.
    showSettings();
    showStatus();
}

void SettingsForm::showSettings()
{
    const core::Settings &s = m_context.settings.state();
    const bool values[] = {s.autoSave, s.dailyVersion, s.formatOnSave, s.darkTheme};
    for (int i = 0; i < m_switches.size(); ++i) {
        // The blocker keeps setChecked from firing toggled and storing the same value again.
        const QSignalBlocker quiet(m_switches[i]);
        m_switches[i]->setChecked(values[i]);
    }
    const QSignalBlocker quiet(m_device);
    // A stored device that is none of the three shows no entry.
    m_device->setCurrentIndex(m_device->findData(s.defaultDevice));
    refreshIcons(this);
}

void SettingsForm::showLine(const SdkStatusLine &line)
{
    m_status->setText(line.text);
    QString color;
    // Error tone uses a fixed colour and muted tone the theme's muted text colour; plain tone sets
    // no colour and keeps only the font size.
    if (line.tone == SdkStatusLine::Tone::Error) {
        color = u"color: #E5675F;"_s;
    } else if (line.tone == SdkStatusLine::Tone::Muted) {
        color = u"color: "_s + TeskColors::of(this).textMuted.name() + u";"_s;
    }
    m_status->setStyleSheet(color + u" font-size: 8.25pt;"_s);
}

void SettingsForm::showStatus()
{
    // While the provider is unsettled, the ellipsis is shown without waiting; once settled,
    // current() is awaited in a detached coroutine guarded by a QPointer.
    if (!m_context.sdk.isSettled()) {
        showLine(sdkStatusLine(false, std::nullopt));
        return;
    }
    platform::runDetached(
        [](SettingsForm *target, ui::SdkProvider *sdk) -> QCoro::Task<void> {
            const QPointer<SettingsForm> form(target);
            const std::optional<core::FlutterSdk> found = co_await sdk->current();
            if (form) {
                form->showLine(sdkStatusLine(true, found));
            }
        }(this, &m_context.sdk),
        "sdk status", [](const QString &) {});
}

void SettingsForm::storeSdk(const QString &text)
{
    const QString path = text.trimmed();
    m_context.settings.update([path](const core::Settings &s) {
        // An empty or blank path clears the stored SDK instead of storing an empty string.
        if (path.isEmpty()) {
            return s.copyWith({.clearSdk = true});
        }
        return s.copyWith({.flutterSdkPath = path});
    });
}

void SettingsForm::storeRoot(const QString &text)
{
    const QString path = text.trimmed();
    // Unlike the SDK path, an empty projects folder is never stored, and the previous one stays.
    if (path.isEmpty()) {
        return;
    }
    m_context.settings.update(
        [path](const core::Settings &s) { return s.copyWith({.projectsRoot = path}); });
}

void SettingsForm::storeFields()
{
    const QString sdk = m_sdk->text().trimmed();
    const QString root = m_root->text().trimmed();
    // Both fields go into one update; an empty root leaves projectsRoot out of the change.
    m_context.settings.update([sdk, root](const core::Settings &s) {
        core::SettingsChange change;
        if (sdk.isEmpty()) {
            change.clearSdk = true;
        } else {
            change.flutterSdkPath = sdk;
        }
        if (!root.isEmpty()) {
            change.projectsRoot = root;
        }
        return s.copyWith(change);
    });
}

QCoro::Task<void> showSettingsDialog(QWidget *opener, StartContext context)
{
    ui::Dialog<bool> dialog(opener);
    const QPointer<ui::ModalLayer> layer = dialog.layer();
    // Fechar accepts only while the layer still exists and has not finished.
    auto *form = new SettingsForm(context, [&dialog, layer] {
        if (layer && !layer->isFinished()) {
            dialog.accept(true);
        }
    });
    fillAlert(dialog.layer(), u"Configurações"_s, form,
              {form->updateButton(), form->aboutButton(), form->closeButton()},
              SettingsForm::width);
    // The result value is not used; the task only waits for the dialog to end.
    co_await dialog.result();
}

QCoro::Task<void> showPavluneAbout(QWidget *opener)
{
    ui::Dialog<bool> dialog(opener);
    auto *content = new QWidget;
    auto *head = new QHBoxLayout(content);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(24);
    head->addWidget(new ui::TeskLogo(48), 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(6);
    names->addWidget(
        new ui::TextLine(u"Pavlune"_s, ui::uiFont(24, QFont::Normal), &TeskColors::text));
    names->addWidget(new ui::TextLine(u"Versão "_s + core::shortVersion(core::appVersion),
                                      ui::uiFont(14), &TeskColors::textSecondary));
    names->addSpacing(12);
    names->addWidget(new ui::TextLine(u"© Pavlune. Todos os direitos reservados."_s, ui::uiFont(12),
                                      &TeskColors::textMuted));
    head->addLayout(names, 1);

    auto *licences = lookButton(u"Ver licenças"_s, "text");
    licences->setObjectName(u"viewLicences"_s);
    // The button itself is the connection's context, so the handler goes away with it, and the
    // licences dialog opens over that button.
    QObject::connect(licences, &QPushButton::clicked, licences, [licences] {
        platform::runDetached(showLicences(licences), "licences", [](const QString &) {});
    });
    auto *close = lookButton(u"Fechar"_s, "text");
    // dialog is captured by reference; it lives in this coroutine frame until its result resolves.
    QObject::connect(close, &QPushButton::clicked, close, [&dialog] { dialog.accept(true); });
    fillAlert(dialog.layer(), QString(), content, {licences, close}, 420);
    co_await dialog.result();
}

QCoro::Task<void> showLicences(QWidget *opener)
{
    ui::Dialog<bool> dialog(opener);
    // LicencesView reads the built-in folder by default; a read failure shows its message inside
    // the dialog instead of ending it.
    auto *view = new LicencesView;
    auto *close = lookButton(u"Fechar"_s, "filled");
    QObject::connect(close, &QPushButton::clicked, close, [&dialog] { dialog.accept(true); });
    fillAlert(dialog.layer(), u"Licenças"_s, view, {close}, LicencesView::width);
    co_await dialog.result();
}

} // namespace pavlune::start
