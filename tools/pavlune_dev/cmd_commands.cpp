// pavlune-dev commands PROJETO [--pages N] [--seed S] [--show N] [--keep]: the controller's
// commands tried on a copy of a project, each checked on the texts and on the disk.
//
// The project folder is copied to a temporary folder (the original is never touched) and opened
// in an editor controller with a data folder of its own (backups and versions), saving without
// formatting. Then, through the controller as the screens call it:
//
// - pages: create (a plain name, one with a leading digit, one with × and accents, and the same
//   name twice), and for N pages of the project chosen by the seed (default 20): rename, delete;
//   on each of these pages a tap flow on two of its widgets, a keyboard shortcut and a page-load
//   flow (when the page has a State class), each attached and removed again;
// - a theme colour and an app-state variable (the app state is enabled first when the project
//   has none), each added and removed again;
// - the app's display name and package id changed at once, and the package renamed
//   (`applyAppConfig`).
//
// After each command: every Dart file it touched still parses (unless it did not before), it made
// a history entry exactly when it changed a text, and after saving, the files on disk that changed
// are exactly the files it touched, holding its texts; everything else is byte-identical. Undo
// (one step per history entry the command made) must bring the held texts back byte for byte and,
// saved, every file of the project; redo must give the command's texts again. The app
// configuration writes the disk itself and reopens the project; its way back is the automatic
// version it takes first, which is restored and must give back every file.
//
// Prints the counts per command (applied, unchanged, refused by message) and the failures, and
// exits 1 on any failure. --keep leaves the temporary folder in place, with the texts of every
// removal that did not give back the text before its addition beside the copy
// (volta-N-<comando>-antes.dart, volta-N-<comando>-depois.dart).

#include "command.h"
#include "project_copy.h"

#include "base/refusal.h"
#include "core/actions/flow_model.h"
#include "core/actions/shortcuts.h"
#include "core/app_config/app_config.h"
#include "core/app_config/app_config_plan.h"
#include "core/console/console_model.h"
#include "core/editor/app_state_commands.h"
#include "core/editor/config_commands.h"
#include "core/editor/deleted_marker.h"
#include "core/editor/editor_controller.h"
#include "core/editor/flow_commands.h"
#include "core/editor/page_commands.h"
#include "core/editor/theme_commands.h"
#include "core/editor/version_commands.h"
#include "core/editor/view_commands.h"
#include "core/history/version_store.h"
#include "core/model/tesk_node.h"
#include "dart/parser.h"
#include "dart/scanner.h"
#include "dart/syntax_tree.h"
#include "platform/manual_timer_source.h"
#include "platform/run_to_end.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace pavlune::dev {
namespace {

using core::EditorController;
using Texts = core::OrderedMap<QString>;
using Disk = std::map<QString, QByteArray>; // relative path → SHA-1 of the bytes

// Every file below `root` by its path relative to it, with the hash of its bytes.
Disk readDisk(const QString &root)
{
    Disk disk;
    const QDir from(root);
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        if (file.open(QIODevice::ReadOnly)) {
            hash.addData(&file);
        }
        disk.emplace(from.relativeFilePath(path), hash.result());
    }
    return disk;
}

QStringList diskDifferences(const Disk &a, const Disk &b)
{
    QStringList paths;
    for (const auto &[path, hash] : a) {
        const auto other = b.find(path);
        if (other == b.end() || other->second != hash) {
            paths.append(path);
        }
    }
    for (const auto &[path, hash] : b) {
        if (!a.contains(path)) {
            paths.append(path);
        }
    }
    return paths;
}

struct Tally
{
    int applied = 0;
    int unchanged = 0;
    int undone = 0;
    int backToOriginal = 0;         // a removal that gave back the text before the addition
    std::map<QString, int> refused; // by message
};

// One command that changed the texts, as the unwinding needs it.
struct Done
{
    QString name;
    QString what;
    Texts before;
    Texts after;
    Disk diskBefore;
    size_t entries = 0;
};

class Driver
{
public:
    Driver(EditorController &controller, platform::ManualTimerSource &timers, QString root)
        : m_controller(controller), m_timers(timers), m_root(std::move(root))
    {
        QObject::connect(&m_controller, &EditorController::reported,
                         [this](const QString &text) { m_messages.append(text); });
    }

    // Runs `command` as the command `name` (counted under it) and checks it. True when it
    // changed the texts; the change waits on the stack for `unwind`.
    bool run(const QString &name, const QString &detail, const std::function<void()> &command)
    {
        // Far enough apart that no two commands merge in the history.
        m_timers.advance(std::chrono::milliseconds(2000));
        Tally &tally = m_tallies[name];
        const QString what = detail.isEmpty() ? name : name + u' ' + detail;
        const Texts before = m_controller.liveBuffers();
        const auto parsedBefore = m_controller.state().parsed;
        const size_t entries = m_controller.undoStack().undoList().size();
        const Disk diskBefore = readDisk(m_root);
        m_messages.clear();
        try {
            command();
        } catch (const Refusal &refusal) {
            // A refused command changes nothing; it is counted by its message.
            m_messages.append(refusal.message());
        } catch (const std::exception &error) {
            fail(what, u"exceção: "_s + QString::fromUtf8(error.what()));
            return false;
        }
        finishFormatting();
        const Texts after = m_controller.liveBuffers();
        const QStringList touched = differences(before, after);
        const size_t made = m_controller.undoStack().undoList().size() - entries;
        if (touched.isEmpty()) {
            if (made > 0) {
                fail(what, u"nada mudou, mas o histórico ganhou %1 entrada(s)"_s.arg(made));
            }
            if (m_messages.isEmpty()) {
                ++tally.unchanged;
            } else {
                ++tally.refused[m_messages.front()];
            }
            return false;
        }
        ++tally.applied;
        if (made == 0) {
            fail(what, u"mudou %1 arquivo(s) sem entrada no histórico"_s.arg(touched.size()));
        }
        for (const QString &path : touched) {
            if (!after.find(path)) {
                continue;
            }
            const auto *parse = m_controller.state().parsed.find(path);
            const auto *old = parsedBefore.find(path);
            const bool parsedCleanBefore = !old || (*old)->problems.empty();
            if ((!parse || !(*parse)->problems.empty()) && parsedCleanBefore) {
                fail(what, u"o resultado não analisa: "_s + relative(path));
            }
        }
        if (!save(what)) {
            return false;
        }
        // On disk exactly the touched files changed, and they hold the command's texts.
        const Disk diskAfter = readDisk(m_root);
        QStringList expected;
        for (const QString &path : touched) {
            expected.append(relative(path));
            const QString *text = after.find(path);
            QFile file(path);
            if (text && (!file.open(QIODevice::ReadOnly) || file.readAll() != text->toUtf8())) {
                fail(what, u"o disco não tem o texto do comando: "_s + relative(path));
            }
        }
        for (const QString &path : diskDifferences(diskBefore, diskAfter)) {
            if (!expected.contains(path)) {
                fail(what, u"mudou no disco sem ser tocado: "_s + path);
            }
        }
        m_done.push_back(Done{name, what, before, after, diskBefore, made});
        return true;
    }

    // Undoes every command on the stack, newest first, checking each undo, a redo and the undo
    // again.
    /// How many commands wait on the stack.
    size_t depth() const { return m_done.size(); }

    void unwind(size_t to = 0)
    {
        while (m_done.size() > to) {
            const Done done = m_done.back();
            m_done.pop_back();
            undo(done.entries);
            if (const QStringList left = differences(m_controller.liveBuffers(), done.before);
                !left.isEmpty()) {
                fail(done.what,
                     u"desfazer não devolveu o texto de "_s + relative(left.front()) + more(left));
            }
            redo(done.entries);
            if (const QStringList left = differences(m_controller.liveBuffers(), done.after);
                !left.isEmpty()) {
                fail(done.what,
                     u"refazer não devolveu o texto de "_s + relative(left.front()) + more(left));
            }
            undo(done.entries);
            if (!save(done.what)) {
                continue;
            }
            const QStringList left = diskDifferences(readDisk(m_root), done.diskBefore);
            if (!left.isEmpty()) {
                fail(done.what,
                     u"desfeito e gravado, difere no disco: "_s + left.front() + more(left));
            }
            ++m_tallies[done.name].undone;
        }
    }

    // The text before the newest command that changed something equals the text after the
    // command before it: a removal gave back what the addition found.
    void noteRoundTrip(const QString &name)
    {
        if (m_done.size() < 2) {
            return;
        }
        const Texts &now = m_done.back().after;
        const Texts &was = m_done[m_done.size() - 2].before;
        const QStringList left = differences(now, was);
        if (left.isEmpty()) {
            ++m_tallies[name].backToOriginal;
        } else if (!m_dumpFolder.isEmpty()) {
            // Both texts of the first file that differs, to compare them.
            const int number = ++m_dumped;
            for (const auto &[texts, side] :
                 {std::pair{&was, "antes"}, std::pair{&now, "depois"}}) {
                QFile dump(u"%1/volta-%2-%3-%4.dart"_s.arg(m_dumpFolder)
                               .arg(number)
                               .arg(QString(name).replace(u' ', u'_'), QString::fromLatin1(side)));
                const QString *text = texts->find(left.front());
                if (dump.open(QIODevice::WriteOnly)) {
                    dump.write(text ? text->toUtf8() : QByteArray());
                }
            }
        }
    }

    /// Where `noteRoundTrip` leaves the texts of a removal that did not give back the text
    /// before the addition; empty: nowhere.
    void setDumpFolder(const QString &folder) { m_dumpFolder = folder; }

    void fail(const QString &what, const QString &why) { m_failures.append(what + u": "_s + why); }

    QString relative(const QString &path) const { return QDir(m_root).relativeFilePath(path); }

    const std::map<QString, Tally> &tallies() const { return m_tallies; }
    std::map<QString, Tally> &tallies() { return m_tallies; }
    const QStringList &failures() const { return m_failures; }
    const QStringList &messages() const { return m_messages; }
    void clearMessages() { m_messages.clear(); }

    bool save(const QString &what)
    {
        try {
            if (!platform::runToEnd(m_controller.save())) {
                fail(what, u"a gravação falhou"_s);
                return false;
            }
        } catch (const std::exception &error) {
            fail(what, u"a gravação lançou: "_s + QString::fromUtf8(error.what()));
            return false;
        }
        return true;
    }

private:
    static QString more(const QStringList &paths)
    {
        return paths.size() > 1 ? u" (e mais %1)"_s.arg(paths.size() - 1) : QString();
    }

    void undo(size_t steps)
    {
        for (size_t i = 0; i < steps; ++i) {
            m_controller.undo();
        }
    }
    void redo(size_t steps)
    {
        for (size_t i = 0; i < steps; ++i) {
            m_controller.redo();
        }
    }

    // Lets the delayed formatting of a large file start and end, as it would in the editor.
    void finishFormatting()
    {
        m_timers.advance(EditorController::formatDelay + std::chrono::milliseconds(1));
        while (m_controller.runningFormats() > 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }

    EditorController &m_controller;
    platform::ManualTimerSource &m_timers;
    QString m_root;
    std::map<QString, Tally> m_tallies;
    std::vector<Done> m_done;
    QStringList m_failures;
    QStringList m_messages;
    QString m_dumpFolder;
    int m_dumped = 0;
};

core::ActionFlow snackbarFlow()
{
    core::ActionFlow flow;
    flow.nodes.push_back(core::makeAction(
        core::ActionStep{.kind = core::StepKind::snackbar, .text = u"Olá do teste"_s}));
    return flow;
}

// Up to `count` of the widget classes, chosen by `random`, in name order.
QStringList chosenPages(const core::EditorState &state, int count, std::mt19937 &random)
{
    QStringList names;
    for (const auto &[name, info] : state.classes()) {
        names.append(name);
    }
    names.sort();
    std::shuffle(names.begin(), names.end(), random);
    names = names.mid(0, count);
    names.sort();
    return names;
}

// Up to two node ids of class `name`, chosen by `random`.
QStringList chosenNodes(const core::EditorState &state, const QString &name, std::mt19937 &random)
{
    const auto classes = state.classes();
    const core::WidgetClassInfo *const *info = classes.find(name);
    if (!info || !(*info)->root) {
        return {};
    }
    QStringList ids;
    for (const core::TeskNode &node : (*info)->root->descendants()) {
        ids.append(node.id());
    }
    std::shuffle(ids.begin(), ids.end(), random);
    return ids.mid(0, 2);
}

// How many identifier tokens of the live texts are each of `names`.
std::map<QString, int> identifierCounts(const Texts &texts, const QStringList &names)
{
    std::map<QString, int> counts;
    for (const QString &name : names) {
        counts[name] = 0;
    }
    for (const auto &[path, text] : texts) {
        const dart::Scan scanned = dart::scan(text);
        for (const dart::Token &token : scanned.tokens) {
            if (dart::isIdentifierLike(token.kind)) {
                const auto found = counts.find(scanned.lexeme(token).toString());
                if (found != counts.end()) {
                    ++found->second;
                }
            }
        }
    }
    return counts;
}

void pageCommands(Driver &driver, EditorController &controller, int pages, std::mt19937 &random)
{
    // New pages: each name once, then the first again (refused: the class exists), and one
    // whose file another program left on disk (refused: the file is not the editor's to
    // replace).
    const QString orphan = *controller.state().root + u"/lib/pages/orfa_page.dart"_s;
    QDir().mkpath(QFileInfo(orphan).absolutePath());
    {
        QFile file(orphan);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("// de outro programa\n");
        }
    }
    for (const QString &name : {u"Página do Teste"_s, u"2 telas"_s, u"Preço × Quantidade ÷ Ação"_s,
                                u"Página do Teste"_s, u"Órfã"_s}) {
        driver.run(u"criar página"_s, name, [&] { controller.pages().createPage(name); });
    }
    driver.unwind();
    QFile::remove(orphan);

    const QStringList chosen = chosenPages(controller.state(), pages, random);
    for (const QString &page : chosen) {
        if (!controller.state().classes().contains(page)) {
            continue;
        }
        // Every identifier of the class (and of its State class) takes the new name.
        const QString renamed =
            u"RenomeadaPeloTeste"_s + (page.endsWith(u"Page"_s) ? u"Page"_s : QString());
        const QStringList names = {page, u'_' + page + u"State"_s, renamed,
                                   u'_' + renamed + u"State"_s};
        const std::map<QString, int> before = identifierCounts(controller.liveBuffers(), names);
        if (driver.run(u"renomear página"_s, page,
                       [&] { controller.pages().renamePage(page, u"Renomeada Pelo Teste"_s); })) {
            std::map<QString, int> after = identifierCounts(controller.liveBuffers(), names);
            if (after[names[0]] != 0 || after[names[1]] != 0 ||
                after[names[2]] != before.at(names[0]) + before.at(names[2]) ||
                after[names[3]] != before.at(names[1]) + before.at(names[3])) {
                driver.fail(u"renomear página "_s + page,
                            u"identificadores antes %1, %2 e depois %3, %4 (do nome antigo e do "
                            u"State antigo), novos %5, %6"_s.arg(before.at(names[0]))
                                .arg(before.at(names[1]))
                                .arg(after[names[0]])
                                .arg(after[names[1]])
                                .arg(after[names[2]])
                                .arg(after[names[3]]));
            }
        }
        driver.unwind();
        // To the name of another class: refused.
        for (const QString &other : chosen) {
            if (other != page && controller.state().classes().contains(other)) {
                driver.run(u"renomear página"_s, page + u" → "_s + other,
                           [&] { controller.pages().renamePage(page, other); });
                driver.unwind();
                break;
            }
        }
        driver.run(u"apagar página"_s, page, [&] { controller.pages().deletePage(page); });
        driver.unwind();

        controller.view().openClass(page);
        if (controller.state().currentClass != page) {
            driver.fail(page, u"a página não abre"_s);
            continue;
        }
        const core::ActionFlow flow = snackbarFlow();
        int tapped = 0;
        for (const QString &node : chosenNodes(controller.state(), page, random)) {
            // Every other tap navigates to another page, whose import the page then needs.
            core::ActionFlow tapFlow = flow;
            const QString target = chosen[qsizetype(tapped++) % chosen.size()];
            if (tapped % 2 == 0 && target != page) {
                tapFlow.nodes = {core::makeAction(
                    core::ActionStep{.kind = core::StepKind::navigate, .page = target})};
            }
            bool attached = false;
            driver.run(u"fluxo de toque"_s, node, [&] {
                controller.flows().setActionFlow(node, core::ActionTrigger::tap, tapFlow);
                attached = true;
            });
            if (attached) {
                const QString selected = controller.state().selectedId.value_or(node);
                driver.run(u"remover fluxo de toque"_s, selected, [&] {
                    controller.flows().removeAction(selected, core::ActionTrigger::tap);
                });
                driver.noteRoundTrip(u"remover fluxo de toque"_s);
            }
            driver.unwind();
        }

        const core::KeyCombo combo(u"keyK"_s, true, true, false, false);
        if (driver.run(u"atalho"_s, page,
                       [&] { controller.flows().setShortcutFlow(combo, flow); })) {
            driver.run(u"remover atalho"_s, page,
                       [&] { controller.flows().removeShortcut(combo); });
            driver.noteRoundTrip(u"remover atalho"_s);
        }
        driver.unwind();

        const std::optional<core::PageLoad> load = controller.flows().pageLoad();
        if (load && load->stateClass()) {
            if (driver.run(u"fluxo ao carregar"_s, page,
                           [&] { controller.flows().setPageLoadFlow(flow); })) {
                driver.run(u"remover fluxo ao carregar"_s, page,
                           [&] { controller.flows().removePageLoad(); });
                driver.noteRoundTrip(u"remover fluxo ao carregar"_s);
            }
            driver.unwind();
        }
    }
}

void themeAndStateCommands(Driver &driver, EditorController &controller)
{
    driver.run(u"cor do tema"_s, u"9 cor"_s,
               [&] { controller.theme().themeAddColor(u"9 cor"_s, 0xFF112233); });
    std::optional<QString> expression;
    if (driver.run(u"cor do tema"_s, QString(), [&] {
            expression = controller.theme().themeAddColor(u"Cor do Teste Ção"_s, 0xFF123456);
        })) {
        const QString name = expression ? expression->section(u'.', -1) : QString();
        driver.run(u"cor do tema"_s, u"repetida"_s,
                   [&] { controller.theme().themeAddColor(u"Cor do Teste Ção"_s, 0xFF654321); });
        driver.run(u"remover cor do tema"_s, name,
                   [&] { controller.theme().themeRemoveColor(name); });
        driver.noteRoundTrip(u"remover cor do tema"_s);
    }
    driver.unwind();

    if (!controller.appStateClass()) {
        driver.run(u"ativar estado do app"_s, QString(),
                   [&] { controller.appState().enableAppState(); });
    }
    // The enabling stays until the end.
    const size_t enabled = driver.depth();
    if (controller.appStateClass()) {
        if (driver.run(u"variável do estado do app"_s, QString(), [&] {
                controller.appState().appStateAdd(u"contadorDoTeste"_s, u"int"_s, u"0"_s, false);
            })) {
            driver.run(u"variável do estado do app"_s, u"repetida"_s, [&] {
                controller.appState().appStateAdd(u"contadorDoTeste"_s, u"int"_s, u"1"_s, false);
            });
            driver.run(u"remover variável do estado do app"_s, QString(),
                       [&] { controller.appState().appStateRemove(u"contadorDoTeste"_s); });
            driver.noteRoundTrip(u"remover variável do estado do app"_s);
        }
        driver.unwind(enabled);
        // Kept on the device where the file keeps variables, and a name with "$".
        for (const auto &[name, type, initial] :
             {std::tuple{u"notaGuardada"_s, u"String"_s, u"''"_s},
              std::tuple{u"preco$total"_s, u"List<String>"_s, u"[]"_s}}) {
            if (driver.run(u"variável do estado do app"_s, name,
                           [&] { controller.appState().appStateAdd(name, type, initial, true); })) {
                driver.run(u"remover variável do estado do app"_s, name,
                           [&] { controller.appState().appStateRemove(name); });
                driver.noteRoundTrip(u"remover variável do estado do app"_s);
            }
            driver.unwind(enabled);
        }
    }
    driver.unwind();
}

// Applies `stage` as the app settings page does ("Detalhes do app"), runs `check` on the files
// that changed on disk, then restores the automatic version taken before and wants every file
// back.
void appConfigRun(Driver &driver, EditorController &controller, const QString &root,
                  const QString &what, const std::function<void(core::AppConfigPlan &)> &stage,
                  const std::function<void(const QStringList &changed)> &check)
{
    Tally &tally = driver.tallies()[what];
    const Disk before = readDisk(root);
    int changed = 0;
    try {
        changed =
            platform::runToEnd(controller.config().applyAppConfig(u"Detalhes do app"_s, stage));
    } catch (const std::exception &error) {
        ++tally.refused[QString::fromUtf8(error.what())];
        return;
    }
    if (changed == 0) {
        ++tally.unchanged;
        return;
    }
    ++tally.applied;
    check(diskDifferences(before, readDisk(root)));

    // The way back: the automatic version taken before the change.
    if (!controller.versionStore()) {
        driver.fail(what, u"sem histórico de versões"_s);
        return;
    }
    core::VersionStore store = *controller.versionStore();
    const QList<core::ProjectVersion> versions = platform::runToEnd(store.list());
    const auto taken = std::find_if(versions.begin(), versions.end(), [](const auto &version) {
        return version.subject == u"Antes de: Detalhes do app"_s;
    });
    if (taken == versions.end()) {
        driver.fail(what, u"a versão \"Antes de: Detalhes do app\" não existe"_s);
        return;
    }
    try {
        platform::runToEnd(controller.versions().restoreVersion(*taken));
    } catch (const std::exception &error) {
        driver.fail(what, u"restaurar a versão: "_s + QString::fromUtf8(error.what()));
        return;
    }
    const QStringList left = diskDifferences(readDisk(root), before);
    if (!left.isEmpty()) {
        driver.fail(what,
                    u"restaurada a versão, difere no disco: "_s + left.mid(0, 5).join(u", "_s) +
                        (left.size() > 5 ? u" (e mais %1)"_s.arg(left.size() - 5) : QString()));
    } else {
        ++tally.undone;
    }
}

void appConfigCommands(Driver &driver, EditorController &controller, const QString &root)
{
    const core::AppConfigDataState &data = controller.config().appConfig.state();
    if (data.error) {
        driver.fail(u"detalhes do app"_s, u"a configuração não se lê: "_s + *data.error);
        return;
    }
    const std::optional<core::AppConfig> config = data.config;
    if (!config) {
        return;
    }

    // The display name and the package id at once: no Dart file changes.
    const QString what = u"detalhes do app"_s;
    const QString newName = u"App do Teste & \"Ção\""_s;
    const QString newId = u"com.teste.soak_app"_s;
    const std::optional<QString> oldId = config->packageId;
    appConfigRun(
        driver, controller, root, what,
        [&](core::AppConfigPlan &plan) {
            plan.setDisplayName(newName);
            if (oldId) {
                plan.setPackageId(*oldId, newId, core::findMainActivity(root));
            }
        },
        [&](const QStringList &changed) {
            for (const QString &path : changed) {
                if (path.endsWith(u".dart"_s)) {
                    driver.fail(what, u"mudou um arquivo Dart: "_s + path);
                }
            }
            const std::optional<core::AppConfig> read =
                controller.config().appConfig.state().config;
            if (!read || read->displayName != newName) {
                driver.fail(what,
                            u"o nome lido de volta é "_s +
                                (read ? read->displayName.value_or(u"nenhum"_s) : u"nenhum"_s));
            }
            if (oldId && (!read || read->packageId != newId)) {
                driver.fail(what, u"o id lido de volta é "_s +
                                      (read ? read->packageId.value_or(u"nenhum"_s) : u"nenhum"_s));
            }
        });

    // The package renamed: exactly the Dart files that import the package by name change, and
    // they still parse.
    const QString renamed = u"nome do pacote"_s;
    const QString oldName = config->name;
    const QString newPackage = oldName + u"_teste"_s;
    QStringList importing;
    for (const QString &path : core::packageRenameFiles(root)) {
        QFile file(root + u'/' + path);
        if (file.open(QIODevice::ReadOnly) &&
            QString::fromUtf8(file.readAll()).contains(u"package:"_s + oldName + u'/')) {
            importing.append(path);
        }
    }
    appConfigRun(
        driver, controller, root, renamed,
        [&](core::AppConfigPlan &plan) {
            plan.renameProject(oldName, newPackage, core::packageRenameFiles(root));
        },
        [&](const QStringList &changed) {
            for (const QString &path : changed) {
                if (!path.endsWith(u".dart"_s)) {
                    continue;
                }
                if (!importing.contains(path)) {
                    driver.fail(renamed, u"mudou um arquivo que não importa o pacote: "_s + path);
                }
                // The project holds lib; the other folders' files are parsed from the disk.
                const auto *parse = controller.state().parsed.find(root + u'/' + path);
                bool clean = parse && (*parse)->problems.empty();
                if (!parse) {
                    QFile file(root + u'/' + path);
                    clean =
                        file.open(QIODevice::ReadOnly) &&
                        !dart::parseCompilationUnit(QString::fromUtf8(file.readAll()))->hasErrors();
                }
                if (!clean) {
                    driver.fail(renamed, u"o resultado não analisa: "_s + path);
                }
            }
            for (const QString &path : importing) {
                if (!changed.contains(path)) {
                    driver.fail(renamed, u"não mudou um arquivo que importa o pacote: "_s + path);
                }
            }
            const std::optional<core::AppConfig> read =
                controller.config().appConfig.state().config;
            if (!read || read->name != newPackage) {
                driver.fail(renamed, u"o nome do pacote lido de volta é "_s +
                                         (read ? read->name : u"nenhum"_s));
            }
        });
}

int runCommands(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const std::optional<SessionOptions> options =
        readSessionOptions(args, u"--pages"_s, SessionOptions{.count = 20, .show = 20},
                           "commands PROJETO [--pages N] [--seed S] [--show N] [--keep]", err);
    if (!options) {
        return 2;
    }
    const auto &[project, pages, seed, show, keep] = *options;
    QTemporaryDir temporary;
    const std::optional<QString> copied = temporaryCopy(project, temporary, keep, err);
    if (!copied) {
        return 2;
    }
    const QString copy = *copied;
    const QString data = temporary.path() + u"/dados"_s;
    QDir().mkpath(data);

    platform::ManualTimerSource timers;
    core::ConsoleModel console(timers);
    EditorController controller(core::EditorServices{
        .timers = timers,
        .console = console,
        .settings =
            [] {
                core::Settings settings;
                settings.formatOnSave = false;
                settings.dailyVersion = false;
                return settings;
            },
        .appDataDir = data,
    });
    if (!openProjectIn(controller, copy, err)) {
        return 2;
    }
    const qsizetype files = controller.liveBuffers().size();
    const qsizetype classes = controller.state().classes().size();
    out << "projeto: " << project << " (" << files << " arquivos Dart, " << classes
        << " classes de widget), cópia em " << copy << "\n";

    std::mt19937 random(seed);
    Driver driver(controller, timers, copy);
    if (keep) {
        driver.setDumpFolder(temporary.path());
    }
    pageCommands(driver, controller, pages, random);
    themeAndStateCommands(driver, controller);
    appConfigCommands(driver, controller, copy);

    out << "comandos (aplicados / sem mudança / recusados / desfeitos e conferidos / "
           "remoções que devolveram o texto):\n";
    for (const auto &[name, tally] : driver.tallies()) {
        int refused = 0;
        for (const auto &[message, n] : tally.refused) {
            refused += n;
        }
        out << "  " << name << ": " << tally.applied << " / " << tally.unchanged << " / " << refused
            << " / " << tally.undone;
        if (name.startsWith(u"remover"_s)) {
            out << " / " << tally.backToOriginal;
        }
        out << "\n";
        for (const auto &[message, n] : tally.refused) {
            out << "      " << n << "  " << message << "\n";
        }
    }
    const QStringList &failures = driver.failures();
    if (!failures.isEmpty()) {
        out << "falhas (" << failures.size() << "):\n";
        for (const QString &failure : failures.mid(0, show)) {
            out << "  " << failure << "\n";
        }
    }
    out << (failures.isEmpty() ? "RESULTADO: tudo conferido\n" : "RESULTADO: há falhas\n");
    return failures.isEmpty() ? 0 : 1;
}

const CommandRegistration registration{Command{
    "commands", "commands PROJETO [--pages N] [--seed S] [--show N] [--keep]", runCommands}};

} // namespace
} // namespace pavlune::dev
