// The project's asset files and the dependencies of pubspec.yaml. pubspec.yaml is not a held
// text: these commands read and write it on disk (backed up before its first write of the
// opening) and then refresh the pubspec summary of the state.

#include "core/editor/asset_commands.h"

#include "base/refusal.h"
#include "core/backup/backup_service.h"
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "core/flutter_cli/flutter_sdk.h"

#include "core/assets/asset_exception.h"
#include "core/assets/asset_files.h"
#include "core/assets/asset_kind.h"
#include "core/assets/pubspec_assets.h"
#include "core/codec/dart_writer.h"
#include "core/console/console_model.h"
#include "core/editor/deleted_marker.h"
#include "core/flutter_cli/flutter_cli.h"
#include "core/model/tesk_node.h"
#include "core/project/project_file_reader.h"
#include "core/settings/data_folder.h"
#include "platform/child_process.h"
#include "platform/folder_watcher.h"
#include "platform/path_rules.h"
#include "yaml/yaml_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <qcoro/qcorotask.h>

namespace pavlune::core {

using namespace Qt::StringLiterals;

namespace {

// Writes `text` as UTF-8 through a temporary file that then replaces the file.
void writePubspec(const QString &path, const QString &text)
{
    // QSaveFile writes into a temporary file and replaces `path` only on commit, so any failure
    // below leaves the previous pubspec.yaml as it was.
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // A failed open, a short write and a failed commit all end in the same AssetException, with
    // the save file's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw AssetException(u"Não foi possível gravar pubspec.yaml: "_s % file.errorString() %
                             u"."_s);
    }
}

// The "/"-separated path of an asset below the project's assets folder, as a list item names
// it: refused when it leaves that folder or names it in a way another system reads otherwise.
QString checkedAssetPath(const QString &relativePath)
{
    // Example: "assets/images/logo.png" splits into three parts and passes; "images/logo.png"
    // fails because its first part is not "assets", "assets" alone fails for having one part, and
    // "assets/../x" fails on "..".
    const QStringList parts = relativePath.split(u'/');
    bool safe = parts.size() >= 2 && parts.front() == u"assets"_s;
    // Every part must be non-empty (so "assets//a.png" and a trailing "/" fail), be neither "."
    // nor "..", and hold no backslash or colon, which Windows reads as a separator or a drive.
    for (const QString &part : parts) {
        safe = safe && !part.isEmpty() && part != u"."_s && part != u".."_s &&
               !part.contains(u'\\') && !part.contains(u':');
    }
    if (!safe) {
        throw AssetException(u"O asset "_s % relativePath %
                             u" não está na pasta assets do projeto."_s);
    }
    // The path comes back unchanged; the checks only decide whether to throw.
    return relativePath;
}

// The user's package name, or the console's refusal of it.
// Refuses a name that is not a package name.
void checkPackageName(const QString &name)
{
    // Both callers check the name before pubspec.yaml is read or the tool is started, so a refused
    // name changes nothing.
    if (!isValidPackageName(name)) {
        throw Refusal(u"Nome de pacote inválido: \""_s % name %
                      u"\". Use letras minúsculas, números e _, sem começar com número."_s);
    }
}

// `text` with `folders` declared under `flutter:` `assets:`. Refused, with the reason after
// "pubspec.yaml: ", when the text is no YAML map or the result would not declare them (a
// `flutter:` or `assets:` of another shape).
QString declaredAssetFolders(const QString &text, const QStringList &folders)
{
    // Any Refusal raised inside, here or by the calls below, is rethrown with the "pubspec.yaml: "
    // prefix; other exceptions pass through without it.
    try {
        const yaml::YamlDocument before = yaml::YamlDocument::load(text);
        // A null root is accepted as well as a map; a list or a scalar at the top is refused
        // before anything is rewritten.
        if (!before.root().isMap() && !before.root().isNull()) {
            throw Refusal(u"o arquivo não é um mapa de chaves."_s);
        }
        // ensurePubspecAssetDir runs once per folder, each time on the text the previous folder
        // produced.
        QString declared = text;
        for (const QString &folder : folders) {
            declared = ensurePubspecAssetDir(declared, folder);
        }
        // The rewritten text is parsed again to confirm that each folder is now listed, because
        // the rewrite may have left a `flutter:` or `assets:` of another shape as it was.
        const yaml::YamlDocument after = yaml::YamlDocument::load(declared);
        const yaml::YamlNode *flutter =
            after.root().isMap() ? after.root().value(u"flutter") : nullptr;
        const yaml::YamlNode *assets =
            flutter && flutter->isMap() ? flutter->value(u"assets") : nullptr;
        for (const QString &folder : folders) {
            const QString wanted = folder + u'/';
            const bool listed =
                assets && assets->isSequence() &&
                std::any_of(assets->items().begin(), assets->items().end(),
                            [&](const yaml::YamlNode &item) {
                                // An item written as a map names its folder with `path`.
                                const yaml::YamlNode *path =
                                    item.isMap() ? item.value(u"path") : &item;
                                const QString value =
                                    path && path->isString() ? path->scalarText() : QString();
                                // Worked example for the folder "assets/images": the items
                                // "assets/images/" and "assets/images" match, and so does
                                // "assets/", which ends in "/" and is a prefix of
                                // "assets/images/"; "assets/img/" does not.
                                return value == wanted || value == folder ||
                                       (value.endsWith(u'/') && wanted.startsWith(value));
                            });
            // A single folder that is not listed refuses the whole text; the caller has not
            // written or copied anything yet.
            if (!listed) {
                throw Refusal(
                    u"não foi possível declarar a pasta "_s % folder %
                    u" em flutter: assets:. Corrija essa parte do arquivo e tente de novo."_s);
            }
        }
        return declared;
    } catch (const Refusal &refusal) {
        throw Refusal(u"pubspec.yaml: "_s + refusal.message());
    }
}

} // namespace

std::optional<QString> AssetCommands::pubspecPath() const
{
    const std::optional<QString> &root = state().root;
    if (!root) {
        return std::nullopt;
    }
    // The path is built from the root whether or not the file exists; callers check that
    // themselves.
    return platform::paths::join(*root, u"pubspec.yaml"_s, platform::nativePathRules());
}

void AssetCommands::refreshPubspec()
{
    const Transaction transaction(m_editor);
    const std::optional<QString> &root = state().root;
    if (!root) {
        return;
    }
    try {
        // The file is read on every call, but the state is replaced only when the summary differs,
        // so an unchanged pubspec gives no new state.
        PubspecInfo pubspec = PubspecInfo::read(*root);
        if (pubspec != state().pubspec) {
            setState(state().copyWith({.pubspec = std::move(pubspec)}));
        }
    } catch (const std::exception &error) {
        // A pubspec that no longer reads keeps the summary it had.
        const auto *refusal = dynamic_cast<const Refusal *>(&error);
        // Exceptions that are not Refusal are shown with their what() text, decoded as UTF-8.
        m_console.error(u"pubspec.yaml: "_s +
                        (refusal ? refusal->message() : QString::fromUtf8(error.what())));
    }
    // pubspecData is refreshed even after a read failure, while the state keeps its old summary.
    pubspecData.refresh(root);
}

AssetCommands::~AssetCommands()
{
    // The watch and any pending debounce timer both call back into `this`, so they are stopped
    // before the object goes away.
    stopWatching();
}

void AssetCommands::refreshAssets()
{
    assetList.refresh(state().root);
}

void AssetCommands::watchAssets(const QString &root)
{
    // A second call replaces the earlier watch instead of adding another one.
    stopWatching();
    const QString folder = platform::canonicalPath(
        platform::paths::join(root, u"assets"_s, platform::nativePathRules()));
    // Without a watcher service or an assets folder, nothing is watched; addAssets calls this
    // again once the first import has created the folder.
    if (!m_services.folderWatcher || !QFileInfo(folder).isDir()) {
        return;
    }
    // Copies and deletions come in bursts: the list is read once the burst is over.
    m_assetsWatch = m_services.folderWatcher->watch(folder, [this](const platform::FolderEvent &) {
        // Each event cancels the pending timer and starts a new one, so events that arrive less
        // than watchDelay apart collapse into a single refresh, run watchDelay after the last
        // event.
        if (m_assetsDebounce != 0) {
            m_timers.cancel(m_assetsDebounce);
        }
        m_assetsDebounce = m_timers.startSingleShot(EditorController::watchDelay, [this] {
            // The id is cleared before refreshing so that stopWatching does not try to cancel a
            // timer that has already fired.
            m_assetsDebounce = 0;
            refreshAssets();
        });
    });
}

void AssetCommands::stopWatching()
{
    if (m_assetsWatch) {
        m_assetsWatch->stop();
        m_assetsWatch.reset();
    }
    if (m_assetsDebounce != 0) {
        m_timers.cancel(m_assetsDebounce);
        m_assetsDebounce = 0;
    }
}

QCoro::Task<QStringList> AssetCommands::addAssets(QStringList files)
{
    // The root is copied because the coroutine may suspend; an empty file list gives an empty
    // result without reading or writing anything.
    const std::optional<QString> root = state().root;
    if (!root || files.isEmpty()) {
        co_return QStringList();
    }
    // The folders are gathered without duplicates, in the order they are first seen: two images
    // add the image folder once.
    QStringList folders;
    for (const QString &file : std::as_const(files)) {
        const QString folder = assetFolder(assetKindOf(QFileInfo(file).fileName()));
        if (!folders.contains(folder)) {
            folders.append(folder);
        }
    }

    // The folders are declared before anything is copied: a pubspec that cannot take them
    // refuses the whole command and stays as it is.
    const QString pubspec = *pubspecPath();
    std::optional<QString> text;
    QString declared;
    // A project without pubspec.yaml still gets its files copied, but nothing is declared: `text`
    // stays empty and the write below is skipped.
    if (QFileInfo::exists(pubspec)) {
        text = readUtf8File(pubspec);
        declared = declaredAssetFolders(*text, folders);
    }

    QStringList added;
    // importAsset copies the files one by one; the new paths it returns are gathered in the order
    // of `files`.
    for (const QString &file : std::as_const(files)) {
        added.append(importAsset(*root, file));
    }
    if (!m_assetsWatch) {
        // The first asset made the folder.
        watchAssets(*root);
    }
    // The pubspec is written only when the declaration changed its text, and only after a backup,
    // when a backup service exists.
    if (text && declared != *text) {
        if (backupService()) {
            backupService()->backupBeforeWrite(pubspec);
        }
        writePubspec(pubspec, declared);
        // Reading the file just written brings the state's summary and pubspecData in line with
        // the disk.
        refreshPubspec();
        m_console.info(u"pubspec.yaml: pastas de assets declaradas ("_s % folders.join(u", "_s) %
                       u")."_s);
    }
    m_console.success(u"Assets adicionados: "_s + added.join(u", "_s));
    refreshAssets();
    co_return added;
}

QCoro::Task<void> AssetCommands::removeAsset(AssetItem asset)
{
    const std::optional<QString> root = state().root;
    if (!root) {
        co_return;
    }
    const platform::PathRules rules = platform::nativePathRules();
    // The path is checked before anything is read, copied or deleted, so a refused item leaves the
    // project untouched.
    const QString relative = checkedAssetPath(asset.relativePath);
    // The copy needs the data folder, so without one the asset is refused before it can be
    // deleted.
    if (m_services.appDataDir.isEmpty()) {
        throw AssetException(u"Não há pasta de dados para guardar a cópia do asset."_s);
    }
    // The file is the one the relative path names inside this project, whatever else the
    // item says.
    const QString file = platform::paths::join(*root, relative, rules);
    // The copy keeps the asset's relative path below the project's removed-assets folder:
    // "assets/images/logo.png" lands in that folder's assets/images, with native separators.
    const QString kept = platform::paths::join(
        DataFolder(m_services.appDataDir).removedAssetsDir(state().projectName()),
        QDir::toNativeSeparators(relative), rules);
    const QString folder = QFileInfo(kept).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw AssetException(u"Não foi possível criar a pasta "_s % folder % u"."_s);
    }
    // A free name in that folder keeps an earlier copy of a same-named asset from being
    // overwritten.
    const QString copy =
        platform::paths::join(folder, freeName(folder, QFileInfo(file).fileName()), rules);
    // The copy has to succeed before the original is deleted; if the delete then fails, both the
    // original and the copy remain, and the error is thrown.
    if (!QFile::copy(file, copy)) {
        throw AssetException(u"Não foi possível copiar "_s % relative % u"."_s);
    }
    if (!QFile::remove(file)) {
        throw AssetException(u"Não foi possível apagar "_s % relative %
                             u" (ele pode estar aberto em outro programa)."_s);
    }
    m_console.info(u"Asset removido (cópia em "_s % copy % u")."_s);
    refreshAssets();
}

QStringList AssetCommands::assetUsages(const QString &text) const
{
    QStringList users;
    for (const auto &[path, source] : state().buffers) {
        // Held texts marked as deleted are skipped. The match is a plain substring test, so
        // "logo.png" also counts a file that only mentions "old_logo.png".
        if (!isDeletedMarker(source) && source.contains(text)) {
            users.append(QDir::fromNativeSeparators(projectRelative(path)));
        }
    }
    return users;
}

void AssetCommands::useImageAsset(const QString &assetPath)
{
    const Transaction transaction(m_editor);
    // The asset path is written as a Dart string literal, ready to be used as a widget argument.
    const QString literal = DartWriter::string(assetPath);
    const TeskNode *selected = state().selected();
    // A selected Image.asset gets the literal as its property "#0"; any other selection, or none,
    // leads to a new Image.asset being inserted.
    if (selected && selected->type() == u"Image.asset"_s) {
        m_editor.widgets().setProp(selected->id(), u"#0"_s, literal);
    } else {
        m_editor.widgets().insertSmart(u"Image.asset("_s % literal % u")"_s);
    }
    // The build view is shown in both cases.
    m_editor.view().setView(EditorView::build);
}

bool AssetCommands::rewritePubspec(const std::function<QString(const QString &)> &rewrite,
                                   const QString &label)
{
    const Transaction transaction(m_editor);
    const std::optional<QString> path = pubspecPath();
    // Without a project or an existing pubspec.yaml, the result is false, which callers read as
    // nothing changed.
    if (!path || !QFileInfo::exists(*path)) {
        return false;
    }
    try {
        const QString text = readUtf8File(*path);
        const QString rewritten = rewrite(text);
        // An unchanged text writes nothing, takes no backup and gives false.
        if (rewritten == text) {
            return false;
        }
        if (backupService()) {
            backupService()->backupBeforeWrite(*path);
        }
        writePubspec(*path, rewritten);
    } catch (const Refusal &refusal) {
        // Refusals from the rewrite or the write get the "pubspec.yaml: " prefix; the refresh and
        // the console line below run only after a successful write.
        throw Refusal(u"pubspec.yaml: "_s + refusal.message());
    }
    refreshPubspec();
    m_console.info(u"pubspec.yaml: "_s + label);
    return true;
}

bool AssetCommands::setDependency(DepSection section, const QString &name,
                                  const QString &constraint)
{
    const Transaction transaction(m_editor);
    if (!state().root) {
        return false;
    }
    // The name is checked before pubspec.yaml is read; the constraint goes to setDep as given.
    checkPackageName(name);
    return rewritePubspec(
        [&](const QString &text) { return setDep(text, section, name, constraint); },
        name % u": "_s % constraint % u" ("_s % depSectionKey(section) % u")"_s);
}

bool AssetCommands::removeDependency(DepSection section, const QString &name)
{
    const Transaction transaction(m_editor);
    return rewritePubspec([&](const QString &text) { return removeDep(text, section, name); },
                          name % u" removido ("_s % depSectionKey(section) % u")"_s);
}

QCoro::Task<std::optional<int>> AssetCommands::runPubAdd(FlutterSdk sdk, QString root,
                                                         QStringList arguments)
{
    // The QPointer becomes null if the controller is destroyed while this coroutine is suspended;
    // each resume checks it before touching members.
    const QPointer<EditorController> self(&m_editor);
    // `pub add` rewrites pubspec.yaml and the lock file: two at once would race on them.
    TurnQueue::Turn turn = co_await m_pubAdds.next();
    if (!turn || !self) {
        co_return std::nullopt;
    }
    // The line callback captures the console by reference, which stays valid for as long as the
    // controller lives.
    ConsoleModel &console = m_console;
    try {
        QCoro::Task<int> running =
            FlutterCli(std::move(sdk), root)
                .run(std::move(arguments), [&console](const LogLine &line) { console.add(line); });
        // The tool's exit code is passed on whatever its value; only a failure to start gives
        // none.
        co_return co_await running;
    } catch (const platform::ProcessStartException &failure) {
        console.error(failure.message());
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<int>> AssetCommands::pubAdd(QString name, bool dev)
{
    const QPointer<EditorController> self(&m_editor);
    // The name reaches the tool as one argument; one that is not a package name would be read
    // as an option or a source ("--path", "pkg:{path: ..}").
    checkPackageName(name);
    QCoro::Task<std::optional<FlutterSdk>> locating = locateSdk();
    const std::optional<FlutterSdk> sdk = co_await locating;
    // Once the SDK has been found, the controller may be gone or the project closed, and either
    // ends the call with none.
    if (!self || !sdk || !state().root) {
        co_return std::nullopt;
    }
    // The root is fixed here so that a project switch during the run can be noticed below.
    const QString root = *state().root;
    QStringList arguments = {u"pub"_s, u"add"_s};
    if (dev) {
        arguments.append(u"--dev"_s);
    }
    arguments.append(name);
    QCoro::Task<std::optional<int>> adding = runPubAdd(*sdk, root, std::move(arguments));
    const std::optional<int> code = co_await adding;
    if (!self) {
        co_return code;
    }
    // The pubspec is refreshed after any exit code, zero or not, but only while the same project
    // is still open; a start failure (none) refreshes nothing.
    if (code && state().root == root) {
        refreshPubspec();
    }
    co_return code;
}

QCoro::Task<std::optional<int>> AssetCommands::pubGet()
{
    const QPointer<EditorController> self(&m_editor);
    QCoro::Task<std::optional<FlutterSdk>> locating = locateSdk();
    const std::optional<FlutterSdk> sdk = co_await locating;
    if (!self || !sdk || !state().root) {
        co_return std::nullopt;
    }
    ConsoleModel &console = m_console;
    // The run's result is kept in `code` because its failure and success messages are added here,
    // unlike in pubAdd.
    int code = 0;
    try {
        QCoro::Task<int> running =
            FlutterCli(*sdk, *state().root)
                .run({u"pub"_s, u"get"_s}, [&console](const LogLine &line) { console.add(line); });
        code = co_await running;
    } catch (const platform::ProcessStartException &failure) {
        console.error(failure.message());
        co_return std::nullopt;
    }
    // pubGet reports a non-zero exit and a success in the console itself.
    if (code != 0) {
        console.error(u"flutter pub get falhou (código "_s % QString::number(code) %
                      u"). Veja a aba Saída."_s);
    } else {
        console.success(u"flutter pub get concluído."_s);
    }
    co_return code;
}

} // namespace pavlune::core
