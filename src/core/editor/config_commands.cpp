// The app's configuration: name, ids, version, splash screens, icons and platform folders. These
// commands change files on disk rather than the held texts, so each saves first, takes an
// automatic version the user can go back to, and ends with the state matching the disk again.

#include "core/editor/config_commands.h"

#include "base/refusal.h"
#include "core/backup/backup_service.h"
#include "core/editor/asset_commands.h"
#include "core/editor/version_commands.h"
#include "core/editor/view_commands.h"
#include "core/flutter_cli/flutter_sdk.h"

#include "core/app_config/app_config_exception.h"
#include "core/app_config/app_config_validation.h"
#include "core/app_config/directory_copy.h"
#include "core/app_config/ff_splash.h"
#include "core/assets/app_icons.h"
#include "core/assets/asset_exception.h"
#include "core/assets/asset_files.h"
#include "core/assets/icon_exception.h"
#include "core/assets/icon_generator.h"
#include "core/console/console_model.h"
#include "core/flutter_cli/flutter_cli.h"
#include "core/project/project_pubspec_info.h"
#include "core/settings/data_folder.h"
#include "platform/child_process.h"
#include "platform/path_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include <qcoro/qcorotask.h>

namespace pavlune::core {

using namespace Qt::StringLiterals;

// The refusal text setFfSplash uses when a new image is asked of a loading screen that shows no
// picture.
QString ffSplashWithoutImageText()
{
    return u"A tela de carregamento deste projeto não tem imagem para trocar (ela mostra um "
           u"indicador de progresso, sem Image.asset em lib/flutter_flow/nav/nav.dart). "
           u"Nenhum arquivo foi copiado."_s;
}

// The refusal text setFfSplash uses when a colour is asked of a loading screen with no background
// colour.
QString ffSplashWithoutColorText()
{
    return u"A tela de carregamento deste projeto não tem cor de fundo para trocar (não há um "
           u"Container com color em lib/flutter_flow/nav/nav.dart). Nada mudou."_s;
}

// The refusal text setFfSplash uses when a duration is asked and main.dart holds none.
QString ffSplashWithoutDurationText()
{
    return u"Não achei o tempo da tela de carregamento em lib/main.dart (Future.delayed … "
           u"stopShowingSplashImage), então não há onde escrever a duração. Nada mudou."_s;
}

namespace {

/// Only one of the six platform folders' own names: anything else could name a folder
/// elsewhere or reach the tool as something other than a platform. Said in the console.
// Refuses a name that is not one of the platform folders.
void checkPlatform(const QString &name)
{
    // The match is exact, case included: "Android" and "android/" are refused.
    if (!ConfigCommands::platformFolders().contains(name)) {
        throw Refusal(u"Plataforma desconhecida: \""_s % name %
                      u"\". Use android, ios, web, macos, windows ou linux."_s);
    }
}

// setNativeSplash throws this text as a Refusal, while addPlatform writes it to the console.
const QString missingSdkText =
    u"Flutter SDK não encontrado. Indique o caminho nas configurações para rodar e compilar."_s;

// What `flutter create` may add beside the platform folder, the project's own file last (its
// name follows the project name).
QStringList createdByCreate(const QString &projectName)
{
    return {u"README.md"_s,         u"analysis_options.yaml"_s,
            u".gitignore"_s,        u"test/widget_test.dart"_s,
            u"lib/main.dart"_s,     u".idea"_s,
            projectName + u".iml"_s};
}

QString projectFile(const QString &root, const QString &relative)
{
    return platform::paths::join(root, relative, platform::nativePathRules());
}

// Removes a file, or a folder with everything in it; errors are ignored.
void removeEntry(const QString &path)
{
    // A link to a folder is removed as a link; its target is not followed.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) {
        QDir(path).removeRecursively();
    } else {
        QFile::remove(path);
    }
}

// The organisation of a package id: the id up to its last ".", none without one.
std::optional<QString> organisationOf(const QString &packageId)
{
    // Example: "com.example.app" gives "com.example"; "app" (no dot) and ".app" (dot at index 0)
    // give none.
    const qsizetype dot = packageId.lastIndexOf(u'.');
    if (dot <= 0) {
        return std::nullopt;
    }
    return packageId.left(dot);
}

} // namespace

const QStringList &ConfigCommands::platformFolders()
{
    // The order of this list is the order in which checkPlatform's message names them.
    static const QStringList names = {u"android"_s, u"ios"_s,     u"web"_s,
                                      u"macos"_s,   u"windows"_s, u"linux"_s};
    return names;
}

std::optional<NativeSplash> ConfigCommands::readNativeSplash() const
{
    const std::optional<QString> &root = state().root;
    if (!root) {
        return std::nullopt;
    }
    // The splash settings are read from the files on disk, not from the held texts.
    const ProjectTextReader reader = diskTextReader(*root);
    // A missing pubspec.yaml reads as empty text, so it counts as not listing the splash package.
    const bool hasPackage = listsSplashPackage(reader(u"pubspec.yaml"_s).value_or(QString()));
    return NativeSplash::read(reader, hasPackage);
}

bool ConfigCommands::hasPlatform(const QString &name) const
{
    // The answer comes from the last refresh of appConfig, not from the disk.
    return appConfig.state().platforms.contains(name);
}

QCoro::Task<int> ConfigCommands::applyAppConfig(QString label,
                                                std::function<void(AppConfigPlan &)> stage)
{
    const QPointer<EditorController> self(&m_editor);
    if (!state().root) {
        co_return 0;
    }
    // Unsaved edits are saved first so that the plan, which reads from the disk, sees them.
    QCoro::Task<void> saving = saveBeforeChange();
    co_await saving;
    if (!self || !state().root) {
        co_return 0;
    }
    const QString root = *state().root;

    // `stage` decides the plan's writes and moves; an empty plan returns 0 before any version is
    // taken or any file is touched.
    AppConfigPlan plan(diskTextReader(root));
    stage(plan);
    if (plan.isEmpty()) {
        co_return 0;
    }

    // The automatic version, labelled "Antes de: " plus the label, is taken only once there is
    // something to change.
    QCoro::Task<void> versioning = autoVersion(u"Antes de: "_s + label);
    co_await versioning;
    if (!self) {
        co_return 0;
    }
    // Each file the plan writes, and the source of each move, is backed up before applyPlan runs;
    // move destinations are not backed up.
    if (backupService()) {
        for (const auto &[path, text] : plan.writes()) {
            backupService()->backupBeforeWrite(projectFile(root, path));
        }
        for (const auto &[from, to] : plan.moves()) {
            backupService()->backupBeforeWrite(projectFile(root, from));
        }
    }
    // The count in the console and in the result is the number of paths applyPlan reports as
    // changed.
    const QStringList changed = applyPlan(root, plan);
    m_console.success(label % u": "_s % QString::number(changed.size()) %
                      u" arquivo(s) alterado(s)."_s);
    // This runs before the reopening, so the folders named after the package already carry the
    // name the reopened project will use.
    followRenamedProject(root);

    // The current view is kept so that it can be restored after the reopening.
    const EditorView view = state().view;
    QCoro::Task<bool> reopening = m_editor.openProject(root);
    co_await reopening;
    if (!self) {
        // The change count is still returned when the controller no longer exists.
        co_return static_cast<int>(changed.size());
    }
    m_editor.view().setView(view);
    co_return static_cast<int>(changed.size());
}

void ConfigCommands::followRenamedProject(const QString &root)
{
    const Transaction transaction(m_editor);
    // Without a data folder there are no history or backup folders to move.
    if (m_services.appDataDir.isEmpty()) {
        return;
    }
    // The state still holds the name read when the project was opened, while the pubspec on disk
    // may already hold the new one.
    const QString oldName = state().projectName();
    QString newName;
    try {
        newName = PubspecInfo::read(root).name;
    } catch (const std::exception &) {
        return; // the reopening says what is wrong with the pubspec
    }
    if (newName == oldName) {
        return;
    }
    // The history and the backups live in folders named after the package: a renamed package
    // takes them along, so the version taken just before the change still leads back. A folder
    // the new name already has is left alone, and so is the old one then.
    const DataFolder data(m_services.appDataDir);
    // Each pair maps an old-name folder to its new-name folder; both history and backups are
    // looked up with the project root as well as the name.
    const std::pair<QString, QString> moves[] = {
        {data.historyGitDir(oldName, root), data.historyGitDir(newName, root)},
        {data.projectBackupsDir(oldName, root), data.projectBackupsDir(newName, root)},
    };
    for (const auto &[from, to] : moves) {
        // A missing source or a destination that is already taken skips that pair, leaving both
        // folders as they are.
        if (!QFileInfo::exists(from) || QFileInfo::exists(to)) {
            continue;
        }
        // A failed rename only warns, and the other pair is still tried.
        if (!QDir().rename(from, to)) {
            m_console.warn(u"Não foi possível levar "_s % QDir::toNativeSeparators(from) %
                           u" para o novo nome do projeto."_s);
        }
    }
}

QCoro::Task<bool> ConfigCommands::setNativeSplash(QString colour, std::optional<QString> imageFile)
{
    const QPointer<EditorController> self(&m_editor);
    if (!state().root) {
        co_return false;
    }
    // Without a project, readNativeSplash gives none, and the command ends with false.
    const std::optional<NativeSplash> splash = readNativeSplash();
    if (!splash) {
        co_return false;
    }
    const QString root = *state().root;

    // When pubspec.yaml does not list the splash package, it is first added as a dev dependency
    // through runPubAdd, which waits its turn with any pubAdd.
    if (!splash->hasPackage) {
        QCoro::Task<std::optional<FlutterSdk>> locating = locateSdk();
        const std::optional<FlutterSdk> sdk = co_await locating;
        if (!self) {
            co_return false;
        }
        if (!sdk) {
            // A missing SDK is thrown here, not only written to the console, because nothing has
            // changed yet.
            throw Refusal(missingSdkText);
        }
        QCoro::Task<void> saving = saveBeforeChange();
        co_await saving;
        if (!self) {
            co_return false;
        }
        QCoro::Task<std::optional<int>> adding = m_editor.assets().runPubAdd(
            *sdk, root, {u"pub"_s, u"add"_s, u"dev:flutter_native_splash"_s});
        const std::optional<int> code = co_await adding;
        // A start failure gives none, and none compares unequal to 0, so it also ends with false,
        // just as a non-zero exit does.
        if (!self || code != 0) {
            co_return false;
        }
    }

    // Without a new image file, the splash keeps the image it already has.
    std::optional<QString> image = splash->image;
    if (imageFile) {
        const QString folder = projectFile(root, u"assets/splash"_s);
        if (!QDir().mkpath(folder)) {
            throw AssetException(u"Não foi possível criar a pasta assets/splash."_s);
        }
        const QString name = freeName(folder, QFileInfo(*imageFile).fileName());
        if (!QFile::copy(*imageFile, projectFile(folder, name))) {
            throw AssetException(u"Não foi possível copiar a imagem "_s % *imageFile % u"."_s);
        }
        // The settings get the "/"-separated project path of the copy, under the free name picked
        // above.
        image = u"assets/splash/"_s + name;
    }

    // The stage lambda captures locals of this coroutine by reference; they stay alive while the
    // coroutine awaits `applying`.
    const NativeSplash settings = *splash;
    QCoro::Task<int> applying =
        applyAppConfig(u"Splash nativo"_s, [&settings, &colour, &image](AppConfigPlan &plan) {
            // The plan's text of the splash file is rewritten with the colour and image, then
            // staged back into the plan.
            plan.put(settings.file, settings.write(plan.text(settings.file), colour, image));
        });
    co_await applying;
    if (!self) {
        co_return false;
    }
    // The generator runs even when applyAppConfig changed no file; its result is the method's
    // result.
    QCoro::Task<bool> generating =
        m_editor.versions().runDart({u"run"_s, u"flutter_native_splash:create"_s});
    co_return co_await generating;
}

QCoro::Task<int> ConfigCommands::setFfSplash(std::optional<QString> color,
                                             std::optional<qint64> durationMs,
                                             std::optional<QString> imageFile)
{
    const QPointer<EditorController> self(&m_editor);
    if (!state().root) {
        co_return 0;
    }
    {
        // Only what the loading screen has can change: a loading screen that shows a spinner
        // has no picture to replace (and the copied picture would be left unused) nor a
        // background colour.
        const ProjectTextReader read = diskTextReader(*state().root);
        // Both files are read from disk. When no current loading screen can be read, the checks
        // below are skipped.
        const std::optional<FfSplash> current =
            FfSplash::read(read(u"lib/main.dart"_s), read(u"lib/flutter_flow/nav/nav.dart"_s));
        // Every check runs before the image is copied, so a refusal leaves the project untouched.
        if (current && imageFile && !current->image) {
            throw Refusal(ffSplashWithoutImageText());
        }
        if (current && color && !current->color) {
            throw Refusal(ffSplashWithoutColorText());
        }
        if (current && durationMs && !current->durationMs) {
            throw Refusal(ffSplashWithoutDurationText());
        }
    }
    std::optional<QString> image;
    if (imageFile) {
        // The image goes through addAssets, which copies it and declares its folder in
        // pubspec.yaml; the first new path is the one used.
        QCoro::Task<QStringList> adding = m_editor.assets().addAssets({*imageFile});
        const QStringList added = co_await adding;
        if (!self || added.isEmpty()) {
            co_return 0;
        }
        image = added.front();
    }
    QCoro::Task<int> applying = applyAppConfig(
        u"Tela de carregamento"_s, [&color, &durationMs, &image](AppConfigPlan &plan) {
            const QString mainPath = u"lib/main.dart"_s;
            // main.dart gets the duration only when the file exists and a duration was given.
            if (const std::optional<QString> main = plan.text(mainPath); main && durationMs) {
                plan.put(mainPath, FfSplash::setDuration(*main, *durationMs));
            }
            const QString navPath = u"lib/flutter_flow/nav/nav.dart"_s;
            std::optional<QString> nav = plan.text(navPath);
            // Without nav.dart, image and colour are not applied, though a duration staged above
            // stays in the plan.
            if (!nav) {
                return;
            }
            if (image) {
                nav = FfSplash::setImage(*nav, *image);
            }
            if (color) {
                nav = FfSplash::setColor(*nav, *color);
            }
            plan.put(navPath, *nav);
        });
    co_return co_await applying;
}

QCoro::Task<int> ConfigCommands::generateIcons(QString imagePath, bool web)
{
    const QPointer<EditorController> self(&m_editor);
    if (!state().root) {
        co_return 0;
    }
    // This command saves through save(), and its result is not checked.
    QCoro::Task<bool> saving = m_editor.save();
    co_await saving;
    if (!self || !state().root) {
        co_return 0;
    }
    const QString root = *state().root;
    QCoro::Task<void> versioning =
        autoVersion(web ? u"Antes de trocar o ícone da web"_s : u"Antes de trocar o ícone"_s);
    co_await versioning;
    if (!self) {
        co_return 0;
    }

    QFile file(imagePath);
    if (!file.open(QIODevice::ReadOnly)) {
        throw IconException(u"Não foi possível ler a imagem "_s % imagePath % u": "_s %
                            file.errorString() % u"."_s);
    }
    // The decoded picture lives in this scope only, also when writing fails.
    const QStringList written = [&] {
        const IconGenerator icons = IconGenerator::fromBytes(file.readAll());
        // The web flag chooses which set of icons is written; the count is the number of files
        // written.
        return web ? writeWebIcons(icons, root) : writeAppIcons(icons, root);
    }();
    const int count = static_cast<int>(written.size());
    m_console.success((web ? u"Ícone da web"_s : u"Ícone do app"_s) % u": "_s %
                      QString::number(count) % u" imagem(ns) gerada(s)."_s);
    // Icons change no configuration that needs a reopening, so only appConfig is read again.
    refreshAppConfig();
    co_return count;
}

QCoro::Task<bool> ConfigCommands::addPlatform(QString platformName)
{
    const QPointer<EditorController> self(&m_editor);
    QCoro::Task<std::optional<FlutterSdk>> locating = locateSdk();
    const std::optional<FlutterSdk> sdk = co_await locating;
    // The SDK lookup can outlast the controller or the project, and either ends the call with
    // false.
    if (!self || !state().root) {
        co_return false;
    }
    if (!sdk) {
        // Said in the console, as the tool's own failures are; the caller says where to look.
        m_console.error(missingSdkText);
        co_return false;
    }
    // The platform name is checked only after the SDK has been found; an unknown one is thrown as
    // a Refusal.
    checkPlatform(platformName);
    const QString root = *state().root;

    // What reaches the tool's command line and the names of files comes from the project's
    // files: it is checked before anything runs.
    const AppConfig config = AppConfig::read(root, diskTextReader(root));
    const QString name = config.name;
    // validatePackageName gives a reason only for an unusable name. The name becomes the tool's
    // --project-name and the .iml entry.
    if (const std::optional<QString> refusal = validatePackageName(name)) {
        throw Refusal(u"Não foi possível adicionar "_s % platformName %
                      u": o nome do projeto no pubspec.yaml (\""_s % name %
                      u"\") não serve como nome de pacote. "_s % *refusal);
    }
    // When the configuration has no package id, the first PRODUCT_BUNDLE_IDENTIFIER of the iOS
    // project is used: "PRODUCT_BUNDLE_IDENTIFIER = com.example.app;" gives "com.example.app".
    std::optional<QString> packageId = config.packageId;
    if (!packageId) {
        static const QRegularExpression bundleId(uR"(PRODUCT_BUNDLE_IDENTIFIER = ([\w.]+);)"_s);
        const QString pbxproj =
            readProjectText(u"ios/Runner.xcodeproj/project.pbxproj"_s).value_or(QString());
        if (const QRegularExpressionMatch match = bundleId.match(pbxproj); match.hasMatch()) {
            packageId = match.captured(1);
        }
    }
    // validatePackageId gives a reason for an unusable id; that id is dropped, and the tool then
    // runs without --org.
    if (packageId && validatePackageId(*packageId)) {
        m_console.warn(u"Identificador do app ignorado ao adicionar "_s % platformName %
                       u" (formato inválido): "_s % *packageId);
        packageId.reset();
    }
    const std::optional<QString> organisation =
        packageId ? organisationOf(*packageId) : std::nullopt;

    QCoro::Task<void> saving = saveBeforeChange();
    co_await saving;
    if (!self) {
        co_return false;
    }
    QCoro::Task<void> versioning = autoVersion(u"Antes de adicionar "_s + platformName);
    co_await versioning;
    if (!self) {
        co_return false;
    }

    const QStringList extras = createdByCreate(name);
    QList<bool> existed;
    // `existed` is indexed like `extras` and records which entries were already there before the
    // tool runs.
    for (const QString &extra : extras) {
        existed.append(QFileInfo::exists(projectFile(root, extra)));
    }

    QStringList arguments = {u"create"_s, u"--platforms="_s + platformName, u"--project-name"_s,
                             name};
    if (organisation) {
        arguments << u"--org"_s << *organisation;
    }
    arguments << u"."_s;
    // `code` stays -1 when the tool cannot start, so the result is false, while the clean-up and
    // the reopening still run.
    int code = -1;
    ConsoleModel &console = m_console;
    try {
        QCoro::Task<int> running =
            FlutterCli(*sdk, root).run(arguments, [&console](const LogLine &line) {
                console.add(line);
            });
        code = co_await running;
    } catch (const platform::ProcessStartException &failure) {
        console.error(failure.message());
    }
    if (!self) {
        co_return false;
    }

    // The clean-up runs whatever the exit code: entries the tool added are removed, and entries
    // that were there before are kept.
    for (qsizetype i = 0; i < extras.size(); ++i) {
        const QString path = projectFile(root, extras[i]);
        if (!existed[i] && QFileInfo::exists(path)) {
            removeEntry(path);
        }
    }

    if (code == 0 && platformName == u"android"_s && packageId) {
        // The new Android folder takes the id the app already has on its other platforms.
        try {
            const AppConfig created = AppConfig::read(root, diskTextReader(root));
            // When the id of the new Android folder differs from the one found above, a plan
            // renames it, using the main activity's location.
            if (created.packageId && created.packageId != packageId) {
                AppConfigPlan plan(diskTextReader(root));
                plan.setPackageId(*created.packageId, *packageId, findMainActivity(root));
                // This plan is applied directly, without backups of its own; the automatic version
                // was taken before the tool ran.
                applyPlan(root, plan);
            }
        } catch (const Refusal &refusal) {
            m_console.error(u"Não foi possível ajustar o identificador do Android: "_s +
                            refusal.message());
        }
    }

    // The project is reopened whether or not the tool succeeded, and the app settings view is then
    // shown.
    QCoro::Task<bool> reopening = m_editor.openProject(root);
    co_await reopening;
    if (!self) {
        co_return code == 0;
    }
    m_editor.view().setView(EditorView::appSettings);
    co_return code == 0;
}

QCoro::Task<bool> ConfigCommands::removePlatform(QString platformName)
{
    const QPointer<EditorController> self(&m_editor);
    if (!state().root) {
        co_return false;
    }
    checkPlatform(platformName);
    const QString root = *state().root;
    const QString folder = projectFile(root, platformName);
    // A platform without its folder gives false before anything is saved or versioned.
    if (!QFileInfo(folder).isDir()) {
        co_return false;
    }
    // The copy needs somewhere to go: without both a data folder and a backup service, the command
    // is refused.
    if (m_services.appDataDir.isEmpty() && !backupService()) {
        throw Refusal(u"Não foi possível remover "_s % platformName %
                      u": não há pasta de dados para guardar a cópia."_s);
    }
    QCoro::Task<void> saving = saveBeforeChange();
    co_await saving;
    if (!self) {
        co_return false;
    }
    QCoro::Task<void> versioning = autoVersion(u"Antes de remover "_s + platformName);
    co_await versioning;
    if (!self) {
        co_return false;
    }

    const DataFolder data(m_services.appDataDir);
    // With a backup service, the copy goes under its project folder; otherwise this argument is
    // empty.
    const QString projectBackups = backupService() ? backupService()->projectDir() : QString();
    // Each removal gets a folder of its own, also two within one millisecond.
    qint64 stamp = m_timers.now().toMSecsSinceEpoch();
    QString target = data.removedPlatformDir(projectBackups, stamp, platformName);
    // If the folder for stamp t already exists, t+1 is tried, then t+2, until a free one is found.
    while (QFileInfo::exists(target)) {
        target = data.removedPlatformDir(projectBackups, ++stamp, platformName);
    }

    std::optional<QString> failure;
    try {
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            throw AppConfigException(u"não foi possível criar a pasta "_s +
                                     QFileInfo(target).absolutePath());
        }
        // A rename moves the folder in one step; only when it fails is the folder copied and then
        // deleted.
        if (!QDir().rename(folder, target)) {
            // Another drive, or a folder in use: copy, then delete.
            QCoro::Task<void> copying = copyDirectory(folder, target);
            co_await copying;
            if (!QDir(folder).removeRecursively()) {
                throw AppConfigException(u"a pasta foi copiada, mas não pôde ser apagada"_s);
            }
        }
    } catch (const Refusal &refusal) {
        // The failure is kept and thrown only after the controller has been checked, so nothing
        // runs on a destroyed controller.
        failure = refusal.message();
    }
    if (!self) {
        co_return false;
    }
    if (failure) {
        throw Refusal(u"Não foi possível remover "_s % platformName % u": "_s % *failure);
    }
    m_console.success(u"Plataforma "_s % platformName % u" removida (cópia em "_s % target %
                      u")."_s);
    // Removing a folder needs no reopening; only appConfig is read again.
    refreshAppConfig();
    co_return true;
}

void ConfigCommands::refreshAppConfig()
{
    // appConfig is refreshed from the current root, which may be none.
    appConfig.refresh(state().root);
}

} // namespace pavlune::core
