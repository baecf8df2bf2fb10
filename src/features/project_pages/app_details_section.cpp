/*
 * Backs the details section of the app settings page: comparing the typed fields with the
 * project's identity, checking them, and applying them. The free functions compare trimmed field
 * texts with the AppConfig read from disk, derive the next build number and write the confirmation
 * text. buildDetails lays out the fields so that each edit writes into m_fields and calls refresh,
 * which re-evaluates the dirty test that enables Save and shows Discard. saveDetails validates,
 * asks for confirmation on a rename or package id change, stages the differences through
 * stageDetails into one applyAppConfig call, and runs pub get after a rename.
 */
#include "features/project_pages/app_details_section.h"

#include "core/app_config/app_config_validation.h"

namespace pavlune::project_pages {

using namespace Qt::StringLiterals;

bool detailsDirty(const DetailsFields &fields, const core::AppConfig &config)
{
    const QString display = fields.displayName.trimmed();
    // An emptied display name counts as unchanged, and a package id counts only when the config
    // has one; these are the same six conditions under which stageDetails stages something.
    return fields.name.trimmed() != config.name ||
           fields.description.trimmed() != config.description ||
           (display != config.displayName.value_or(QString()) && !display.isEmpty()) ||
           (config.packageId && fields.packageId.trimmed() != *config.packageId) ||
           fields.version.trimmed() != config.versionName ||
           fields.build.trimmed() != config.buildNumber;
}

std::optional<QString> detailsError(const DetailsFields &fields, const core::AppConfig &config)
{
    const QString name = fields.name.trimmed();
    // Validators run only on values that changed, so a project whose current name or id would be
    // refused can still save other fields. The name is checked before the package id and the
    // version last; the first refusal wins, prefixed with its field.
    if (name != config.name) {
        if (const std::optional<QString> refusal = core::validatePackageName(name)) {
            return u"Nome do projeto: "_s + *refusal;
        }
    }
    const QString id = fields.packageId.trimmed();
    if (config.packageId && id != *config.packageId) {
        if (const std::optional<QString> refusal = core::validatePackageId(id)) {
            return u"Pacote: "_s + *refusal;
        }
    }
    // Version and build are always validated, changed or not, and the validator's message, or
    // none, is returned as is.
    return core::validateVersion(fields.version.trimmed(), fields.build.trimmed());
}

QString nextBuild(const QString &build)
{
    bool ok = false;
    // For example "41" gives "42" and " 7 " gives "8"; an empty or non-numeric text fails the
    // parse and gives "1".
    const qint64 number = build.trimmed().toLongLong(&ok);
    // At the largest qint64, adding one would overflow, so the trimmed build comes back unchanged.
    if (!ok || number == std::numeric_limits<qint64>::max()) {
        return ok ? build.trimmed() : u"1"_s;
    }
    return QString::number(number + 1);
}

QString detailsConfirmBody(const QString &oldName, const QString &newName, bool nameChanged,
                           const QString &newId, bool idChanged)
{
    QStringList paragraphs;
    if (nameChanged) {
        paragraphs.append(u"O projeto passa a se chamar \""_s + newName +
                          u"\": o pubspec, todos os imports \"package:"_s + oldName +
                          u"/\" e os arquivos das plataformas que usam o nome são atualizados."_s);
    }
    if (idChanged) {
        paragraphs.append(u"O pacote passa a ser \""_s + newId +
                          u"\" (Android, iOS e demais plataformas). Um app com outro pacote é "
                          u"outro app para a loja e para o celular."_s);
    }
    // This closing paragraph is added in every case; paragraphs are separated by one blank line.
    paragraphs.append(u"Antes disso uma versão é salva em Versões, então dá para voltar."_s);
    return paragraphs.join(u"\n\n"_s);
}

} // namespace pavlune::project_pages

// The section on the page.

#include "core/app_config/app_config_plan.h"
#include "core/editor/config_commands.h"
#include "core/editor/editor_controller.h"
#include "core/editor/run_controller.h"
#include "features/project_pages/app_settings_page.h"
#include "features/project_pages/page_layout.h"
#include "ui/dialogs/editor_dialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace pavlune::project_pages {

namespace {

/// Stages on `plan` what differs between the fields and the identity read before.
void stageDetails(const core::AppConfig &config, const DetailsFields &fields,
                  const QStringList &dartFiles, const QString &root, core::AppConfigPlan &plan)
{
    const QString description = fields.description.trimmed();
    if (description != config.description) {
        plan.setDescription(description);
    }
    const QString version = fields.version.trimmed();
    const QString build = fields.build.trimmed();
    if (version != config.versionName || build != config.buildNumber) {
        plan.setVersion(version, build);
    }
    const QString newName = fields.name.trimmed();
    // The rename receives the old and new names together with the project's Dart files, listed
    // when saveDetails started.
    if (newName != config.name) {
        plan.renameProject(config.name, newName, dartFiles);
    }
    const QString display = fields.displayName.trimmed();
    // An empty display name is never staged, matching detailsDirty.
    if (!display.isEmpty() && display != config.displayName.value_or(QString())) {
        plan.setDisplayName(display);
    }
    const QString newId = fields.packageId.trimmed();
    // Only a project that already has a package id can change it; the main activity found under
    // root is passed along with the old and new ids.
    if (config.packageId && newId != *config.packageId) {
        plan.setPackageId(*config.packageId, newId, core::findMainActivity(root));
    }
}

QString savedText(int changed)
{
    // For example 0 gives "Nada mudou." and 3 gives "Salvo: 3 arquivo(s) alterado(s).".
    if (changed == 0) {
        return u"Nada mudou."_s;
    }
    return u"Salvo: "_s + QString::number(changed) + u" arquivo(s) alterado(s)."_s;
}

} // namespace

QWidget *AppSettingsPage::buildDetails()
{
    const core::AppConfig &config = *m_config;
    // Each field is tied to one member of m_fields through a member pointer: typing writes that
    // member and calls refresh, which re-evaluates the Save and Discard bindings. m_fields
    // supplies the initial texts, so load must have filled it before this runs.
    auto field = [this](const QString &label, QString DetailsFields::*member, const QString &help,
                        bool mono, bool enabled) {
        return new Field(
            label, m_fields.*member,
            [this, member](const QString &text) {
                m_fields.*member = text;
                refresh();
            },
            help, mono, enabled);
    };
    QWidget *names = new TwoFields(
        field(u"Nome do projeto"_s, &DetailsFields::name,
              u"Nome do pacote Dart (pubspec). Ao mudar, os imports e os arquivos das plataformas "
              u"são atualizados."_s,
              true, true),
        field(u"Descrição"_s, &DetailsFields::description, {}, false, true));
    const bool hasId = config.packageId.has_value();
    // Without a package id in the config the field is shown disabled, with a hint to enable
    // Android.
    QWidget *ids = new TwoFields(
        field(u"Pacote (application id)"_s, &DetailsFields::packageId,
              hasId ? u"Ex.: com.empresa.app — usado no Android, iOS, macOS e Linux."_s
                    : u"Ative a plataforma Android para definir o pacote."_s,
              true, hasId),
        field(u"Nome de exibição"_s, &DetailsFields::displayName,
              u"O nome que aparece embaixo do ícone, na aba do navegador e no título da janela."_s,
              false, true));

    auto *versionRow = new QWidget;
    auto *row = new QHBoxLayout(versionRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    Field *version = field(u"Versão"_s, &DetailsFields::version, {}, true, true);
    version->setFixedWidth(180);
    Field *build = field(u"Build"_s, &DetailsFields::build, {}, true, true);
    build->setFixedWidth(120);
    row->addWidget(version, 0, Qt::AlignTop);
    row->addWidget(build, 0, Qt::AlignTop);
    // Setting the edit's text emits textChanged, so the Field's callback updates m_fields.build
    // and refreshes, the same path as typing.
    auto *plus = button(u"+1 no build"_s, "text", {},
                        [this, edit = build->edit()] { edit->setText(nextBuild(m_fields.build)); });
    auto *plusHolder = new QWidget;
    auto *plusColumn = new QVBoxLayout(plusHolder);
    // The 22-px top margin lowers the button to about the level of the line edits, which sit under
    // their labels.
    plusColumn->setContentsMargins(0, 22, 0, 0);
    plusColumn->addWidget(plus);
    row->addWidget(plusHolder, 0, Qt::AlignTop);
    row->addStretch(1);
    auto *versionBlock = new QWidget;
    auto *versionColumn = new QVBoxLayout(versionBlock);
    versionColumn->setContentsMargins(0, 0, 0, 0);
    versionColumn->setSpacing(6);
    versionColumn->addWidget(versionRow);
    auto *note = new Text(u"No Android a versão é o versionName e o build é o versionCode (precisa "
                          u"subir a cada envio para a loja)."_s,
                          12, role(&ui::TeskColors::textMuted));
    note->setWordWrap(true);
    versionColumn->addWidget(note);

    auto *buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    // Reads m_config and m_fields at call time, so the bindings follow edits; false while no
    // config is loaded.
    auto dirty = [this] {
        return m_config && detailsDirty(m_fields, *m_config);
    };
    // action adds the busy check: Save is disabled during a run or when nothing differs.
    buttonRow->addWidget(
        action(button(u"Salvar alterações"_s, "filled", {},
                      [this] { start(this, m_services, saveDetails(), "details"); }),
               dirty));
    QPushButton *discard = action(button(u"Descartar"_s, "outlined", {}, [this] { load(); }));
    // Discard is bound for visibility only: it shows while the fields differ and is not disabled
    // while busy. load resets m_fields from the config and rebuilds the section.
    bind(discard, {}, dirty);
    buttonRow->addWidget(discard);
    buttonRow->addStretch(1);

    return sectionPage(u"Detalhes do app"_s, u"Nome, descrição, pacote e versão do projeto."_s,
                       {group({}, {names}), group(u"Nomes do app"_s, {ids}),
                        group(u"Versão"_s, {versionBlock}), buttons});
}

QCoro::Task<void> AppSettingsPage::saveDetails()
{
    if (!m_config) {
        co_return;
    }
    if (const std::optional<QString> error = detailsError(m_fields, *m_config)) {
        say(*error);
        co_return;
    }
    // Copies taken before the first suspension: while the confirmation is open or the apply runs,
    // the page may reload and replace m_config and m_fields, and the plan must stage what was
    // checked.
    const core::AppConfig config = *m_config;
    const DetailsFields fields = m_fields;
    const QString newName = fields.name.trimmed();
    const QString newId = fields.packageId.trimmed();
    const bool nameChanged = newName != config.name;
    const bool idChanged = config.packageId && newId != *config.packageId;
    // Guards every use of the page after a co_await, since the page may be destroyed while
    // suspended.
    QPointer<AppSettingsPage> self(this);
    if (nameChanged || idChanged) {
        const QString title = u"Aplicar as mudanças?"_s;
        const QString body =
            detailsConfirmBody(config.name, newName, nameChanged, newId, idChanged);
        // Only a rename or a package id change asks first; a refusal or a destroyed page ends
        // here, before any busy state or change.
        const bool ok = co_await ui::confirm(this, title, body);
        if (!self || !ok) {
            co_return;
        }
    }
    core::EditorController &editor = m_services.editor;
    core::RunController *runner = m_services.run;
    const QString label = u"Detalhes do app"_s;
    // The staging function is bound with copies of the config, the fields, the Dart file list and
    // the project root (empty when there is none), so it never reads the page.
    const std::function<void(core::AppConfigPlan &)> stage =
        std::bind_front(&stageDetails, config, fields, editor.projectDartFiles(),
                        editor.state().root.value_or(QString()));
    // beginRun disables the action buttons and shows the busy bar; the endRun below is reached on
    // success and after a caught exception alike.
    beginRun();
    try {
        const int changed = co_await editor.config().applyAppConfig(label, stage);
        if (self) {
            say(savedText(changed));
        }
        // pub get runs only after a rename and only when a run controller was supplied.
        if (self && nameChanged && runner != nullptr) {
            const QString fetch = u"pub get"_s;
            QStringList arguments;
            arguments << u"pub"_s << u"get"_s;
            co_await runner->runCommand(fetch, arguments);
        }
    } catch (...) {
        if (self) {
            failed("details");
        }
    }
    if (self) {
        endRun();
    }
}

} // namespace pavlune::project_pages
