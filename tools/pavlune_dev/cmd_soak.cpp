// pavlune-dev soak PROJETO [--edits N] [--seed S] [--show N] [--keep]: a long editing session on
// a copy of a project, through the editor controller as the screens drive it.
//
// The project folder is copied to a temporary folder (the original is never touched) and opened
// in an editor controller. Then N random edits (default 300,
// from seed S, default 1) go through the controller's entry points: the widget operations
// (insertion of catalogue templates, wrap, unwrap, move, duplicate, remove, property values) by
// `apply`, and code typed into a file by `setFileText`. Each result must parse, or the edit must
// have been refused with a message. Deferred formatting of large files runs as in the editor,
// its delay passed on the controller's clock.
//
// Afterwards every edit is undone, and every buffer must equal the file as it was read, byte for
// byte; every edit is redone, and the buffers must equal the texts after the edits; the project
// is saved (a formatter-clean file may only change by being formatted), opened again, and its
// files must equal the saved texts. Prints
// the counts (edits applied, refused by kind, differences) and exits 1 on any difference, on an
// edit that was neither applied nor refused with a message, or on an applied edit whose text
// does not parse. --keep leaves the temporary folder in place, with the text of every edit that
// was cancelled for giving invalid code (invalida-N.dart, N the edit's number) beside the copy.

#include "command.h"
#include "project_copy.h"
#include "refusal_kind.h"

#include "base/refusal.h"
#include "core/console/console_model.h"
#include "core/editor/deleted_marker.h"
#include "core/editor/editor_controller.h"
#include "core/editor/view_commands.h"
#include "core/edits/widget_ops.h"
#include "core/model/tesk_node.h"
#include "core/schema/widget_catalogue.h"
#include "platform/manual_timer_source.h"
#include "platform/run_to_end.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>
#include <optional>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace pavlune::dev {
namespace {

using core::EditContext;
using core::EditorController;
using core::TeskNode;
using core::WidgetOps;
using Texts = core::OrderedMap<QString>;

// --- Random edits ----------------------------------------------------------------------------

const QStringList wrappers = {u"Padding"_s,    u"Center"_s,         u"Container"_s, u"Expanded"_s,
                              u"Align"_s,      u"SizedBox"_s,       u"InkWell"_s,   u"Opacity"_s,
                              u"Visibility"_s, u"GestureDetector"_s};

// A value of the kind the inspector writes for a property of type `property.type`.
QString valueFor(const core::PropSpec &property, std::mt19937 &random)
{
    const auto pick = [&](const QStringList &values) {
        return values[std::uniform_int_distribution<qsizetype>(0, values.size() - 1)(random)];
    };
    using core::PropType;
    switch (property.type) {
    case PropType::text:
        return pick({u"'Texto de teste'"_s, u"'Olá, mundo'"_s, u"'Preço: R\\$ 10,00'"_s});
    case PropType::number:
        return pick({u"8.0"_s, u"16.0"_s, u"0.5"_s, u"120.0"_s, u"double.infinity"_s});
    case PropType::integer:
        return pick({u"1"_s, u"2"_s, u"3"_s});
    case PropType::boolean:
        return pick({u"true"_s, u"false"_s});
    case PropType::enumeration:
        if (!property.options.isEmpty() && !property.enumType.isEmpty()) {
            return property.enumType + u'.' + pick(property.options);
        }
        return u"null"_s;
    case PropType::color:
        return pick({u"Colors.red"_s, u"Color(0xFF1E88E5)"_s,
                     u"FlutterFlowTheme.of(context).primary"_s,
                     u"Theme.of(context).colorScheme.primary"_s});
    case PropType::edgeInsets:
        return pick({u"EdgeInsets.all(8.0)"_s,
                     u"EdgeInsetsDirectional.fromSTEB(16.0, 0.0, 16.0, 12.0)"_s,
                     u"EdgeInsets.symmetric(horizontal: 12.0)"_s});
    case PropType::borderRadius:
        return pick({u"BorderRadius.circular(12.0)"_s,
                     u"BorderRadius.only(topLeft: Radius.circular(8.0))"_s});
    case PropType::alignment:
        return pick(
            {u"AlignmentDirectional(0.0, 0.0)"_s, u"Alignment.center"_s, u"Alignment.topLeft"_s});
    case PropType::icon:
        return pick({u"Icons.star"_s, u"Icons.favorite_border"_s});
    case PropType::image:
        return pick({u"'https://picsum.photos/seed/12/600'"_s, u"'assets/images/logo.png'"_s});
    case PropType::textStyle:
        return pick({u"TextStyle(fontSize: 14.0)"_s, u"FlutterFlowTheme.of(context).bodyMedium"_s});
    case PropType::border:
        return u"Border.all(color: Colors.black, width: 1.0)"_s;
    case PropType::boxShadow:
        return u"[BoxShadow(blurRadius: 4.0, color: Color(0x33000000), offset: Offset(0.0, 2.0))]"_s;
    case PropType::gradient:
        return u"LinearGradient(colors: [Colors.red, Colors.blue])"_s;
    case PropType::expression:
        return pick({u"null"_s, u"_model.valor"_s});
    }
    return u"null"_s;
}

struct Counts
{
    int applied = 0;
    int unchanged = 0; // went through, changed nothing
    int codeEdits = 0;
    std::map<QString, int> appliedByOp;
    std::map<QString, int> refusedByKind;
    QStringList invalidResults; // the console lines of edits refused for invalid code
    QStringList failures;
};

class Soak
{
public:
    Soak(EditorController &controller, platform::ManualTimerSource &timers,
         core::ConsoleModel &console, unsigned seed, QString dumpFolder)
        : m_controller(controller), m_timers(timers), m_console(console), m_random(seed),
          m_dumpFolder(std::move(dumpFolder))
    {
        QObject::connect(&m_controller, &EditorController::reported,
                         [this](const QString &text) { m_messages.append(text); });
    }

    // One random edit; appends the history state it leaves when it changed the texts.
    void step(int number, Counts &counts)
    {
        const int kind = std::uniform_int_distribution<int>(0, 99)(m_random);
        if (kind < 8) {
            codeEdit(number, counts);
            return;
        }
        const std::vector<Target> targets = editableNodes();
        if (targets.empty()) {
            codeEdit(number, counts);
            return;
        }
        const Target &target = targets[index(targets.size())];
        QString op;
        QString detail; // what the failure report adds about the edit
        EditorController::Operation operation;
        const TeskNode &node = *target.node;
        const QString id = node.id();
        if (kind < 28) {
            op = u"insert"_s;
            const auto specs = core::paletteSpecs();
            const QString code = specs[index(size_t(specs.size()))]->templateSource;
            const auto [slot, isList] = slotOf(node);
            std::optional<int> at;
            if (isList) {
                at = int(index(size_t(listSize(node, slot)) + 1));
            }
            operation = [=](const EditContext &ctx) {
                return WidgetOps::insert(ctx, id, slot, code, at);
            };
        } else if (kind < 40) {
            op = u"wrap"_s;
            const QString wrapper = wrappers[qsizetype(index(size_t(wrappers.size())))];
            operation = [=](const EditContext &ctx) {
                return WidgetOps::wrap(ctx, id, wrapper);
            };
        } else if (kind < 50) {
            op = u"unwrap"_s;
            operation = [=](const EditContext &ctx) {
                return WidgetOps::unwrap(ctx, id);
            };
        } else if (kind < 62) {
            op = u"move"_s;
            // A node of the same file: an operation edits one file.
            std::vector<const Target *> sameFile;
            for (const Target &other : targets) {
                if (other.path == target.path) {
                    sameFile.push_back(&other);
                }
            }
            const Target &to = *sameFile[index(sameFile.size())];
            const auto [slot, isList] = slotOf(*to.node);
            std::optional<int> at;
            if (isList) {
                at = int(index(size_t(listSize(*to.node, slot)) + 1));
            }
            const QString parent = to.node->id();
            detail = u" → %1 %2 %3"_s.arg(parent, slot, at ? QString::number(*at) : u"fim"_s);
            operation = [=](const EditContext &ctx) {
                return WidgetOps::move(ctx, id, parent, slot, at);
            };
        } else if (kind < 72) {
            op = u"duplicate"_s;
            operation = [=](const EditContext &ctx) {
                return WidgetOps::duplicate(ctx, id);
            };
        } else if (kind < 82) {
            op = u"remove"_s;
            operation = [=](const EditContext &ctx) {
                return WidgetOps::remove(ctx, id);
            };
        } else {
            op = u"setProp"_s;
            const auto [key, value] = propertyChange(node);
            operation = [=](const EditContext &ctx) {
                return WidgetOps::setProp(ctx, id, key, value);
            };
        }

        const int revision = m_controller.state().revision;
        m_messages.clear();
        const qsizetype consoleLines = m_console.lines().size();
        bool went = false;
        try {
            went = m_controller.apply(op, operation, std::nullopt, target.path);
        } catch (const Refusal &refusal) {
            // Refused: nothing changed, and the message says why.
            m_messages.append(refusal.message());
        } catch (const std::exception &error) {
            counts.failures.append(u"%1: %2 %3%4 em %5: exceção: %6"_s.arg(number).arg(
                op, id, detail, target.path, QString::fromUtf8(error.what())));
            return;
        }
        if (!went) {
            if (m_messages.isEmpty()) {
                counts.failures.append(u"%1: %2 %3 em %4: recusada sem mensagem"_s.arg(number).arg(
                    op, id, target.path));
                return;
            }
            ++counts.refusedByKind[op + u": "_s + refusalKind(m_messages.front())];
            for (qsizetype i = consoleLines; i < m_console.lines().size(); ++i) {
                counts.invalidResults.append(u"%1: %2 %3%4: "_s.arg(number).arg(op, id, detail) +
                                             m_console.lines()[i].text());
                if (!m_dumpFolder.isEmpty()) {
                    // The text the edit was tried on, to replay it with `pavlune-dev edit`.
                    QFile dump(u"%1/invalida-%2.dart"_s.arg(m_dumpFolder).arg(number));
                    if (dump.open(QIODevice::WriteOnly)) {
                        dump.write(m_controller.state().buffers.find(target.path)->toUtf8());
                    }
                }
            }
            return;
        }
        if (m_controller.state().revision == revision) {
            ++counts.unchanged;
            return;
        }
        finishFormatting();
        const auto *parse = m_controller.state().parsed.find(target.path);
        if (!parse || !(*parse)->problems.empty()) {
            counts.failures.append(
                u"%1: %2 %3 em %4: o resultado não analisa"_s.arg(number).arg(op, id, target.path));
        }
        ++counts.applied;
        ++counts.appliedByOp[op];
    }

private:
    struct Target
    {
        QString path;
        const TeskNode *node;
    };

    size_t index(size_t size)
    {
        return std::uniform_int_distribution<size_t>(0, size - 1)(m_random);
    }

    // Every node of every widget class of the files without syntax errors. The nodes live as long
    // as the state they were read from, which `m_held` keeps.
    std::vector<Target> editableNodes()
    {
        m_held = m_controller.snapshot();
        std::vector<Target> targets;
        for (const auto &[path, parse] : m_held->parsed) {
            if (!parse->problems.empty()) {
                continue;
            }
            for (const core::WidgetClassInfo &info : parse->classes) {
                if (!info.root) {
                    continue;
                }
                for (const TeskNode &node : info.root->descendants()) {
                    targets.push_back({path, &node});
                }
            }
        }
        return targets;
    }

    // A slot of `node` to insert into: one it has, or one its catalogue entry names; "child"
    // when it knows of none. Mostly a list or a free slot, sometimes an occupied one.
    std::pair<QString, bool> slotOf(const TeskNode &node)
    {
        std::vector<std::pair<QString, bool>> slots;
        std::vector<std::pair<QString, bool>> open;
        for (const core::TeskSlot &slot : node.slots()) {
            if (slot.argSpan) {
                slots.emplace_back(slot.name, slot.isList);
                if (slot.isList) {
                    open.emplace_back(slot.name, true);
                }
            }
        }
        if (const core::WidgetSpec *catalogued = core::specFor(node.type())) {
            for (const core::SlotSpec &slot : catalogued->slots) {
                slots.emplace_back(slot.name, slot.isList);
                if (slot.isList || !node.slot(slot.name)) {
                    open.emplace_back(slot.name, slot.isList);
                }
            }
        }
        if (!open.empty() && index(5) != 0) {
            return open[index(open.size())];
        }
        if (slots.empty()) {
            return {u"child"_s, false};
        }
        return slots[index(slots.size())];
    }

    static int listSize(const TeskNode &node, const QString &slot)
    {
        const core::TeskSlot *found = node.slot(slot);
        return found ? int(found->nodes.size()) : 0;
    }

    // A property to set (or to clear, as none): one of the catalogue's for the node's type with
    // a value of its kind, else one the node has, set to its own value or cleared.
    std::pair<QString, std::optional<QString>> propertyChange(const TeskNode &node)
    {
        const bool clear = index(5) == 0;
        const core::WidgetSpec *catalogued = core::specFor(node.type());
        if (!catalogued) {
            catalogued = core::specFor(node.baseType().toString());
        }
        if (catalogued && !catalogued->props.isEmpty()) {
            const core::PropSpec &prop =
                catalogued->props[qsizetype(index(size_t(catalogued->props.size())))];
            if (clear && prop.removable) {
                return {prop.key(), std::nullopt};
            }
            return {prop.key(), valueFor(prop, m_random)};
        }
        if (!node.props().empty()) {
            const core::TeskProp &prop = node.props()[index(node.props().size())];
            if (clear) {
                return {prop.name, std::nullopt};
            }
            return {prop.name, prop.source().toString()};
        }
        return {u"key"_s, u"ValueKey('soak')"_s};
    }

    // Types a comment line into a random line of a random file.
    void codeEdit(int number, Counts &counts)
    {
        const Texts &buffers = m_controller.state().buffers;
        std::vector<std::pair<QString, QString>> files;
        for (const auto &[path, text] : buffers) {
            if (!core::isDeletedMarker(text)) {
                files.emplace_back(path, text);
            }
        }
        if (files.empty()) {
            return;
        }
        const auto &[path, text] = files[index(files.size())];
        const bool crlf = text.contains(u"\r\n"_s);
        std::vector<qsizetype> lineStarts = {0};
        for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1)) {
            lineStarts.push_back(i + 1);
        }
        const qsizetype at = lineStarts[index(lineStarts.size())];
        QString changed = text;
        changed.insert(at, u"// soak %1"_s.arg(number) + (crlf ? u"\r\n"_s : u"\n"_s));
        const int revision = m_controller.state().revision;
        m_controller.view().setFileText(path, changed);
        if (m_controller.state().revision == revision ||
            *m_controller.state().buffers.find(path) != changed) {
            counts.failures.append(
                u"%1: texto digitado em %2 não instalado"_s.arg(number).arg(path));
            return;
        }
        ++counts.codeEdits;
        ++counts.applied;
        ++counts.appliedByOp[u"código"_s];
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
    core::ConsoleModel &m_console;
    std::mt19937 m_random;
    QString m_dumpFolder;
    QStringList m_messages;
    std::shared_ptr<const core::EditorState> m_held;
};

int runSoak(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const std::optional<SessionOptions> options =
        readSessionOptions(args, u"--edits"_s, SessionOptions{.count = 300, .show = 10},
                           "soak PROJETO [--edits N] [--seed S] [--show N] [--keep]", err);
    if (!options) {
        return 2;
    }
    const auto &[project, edits, seed, show, keep] = *options;
    QTemporaryDir temporary;
    const std::optional<QString> copied = temporaryCopy(project, temporary, keep, err);
    if (!copied) {
        return 2;
    }
    const QString copy = *copied;

    platform::ManualTimerSource timers;
    core::ConsoleModel console(timers);
    EditorController controller(timers, console);
    if (!openProjectIn(controller, copy, err)) {
        return 2;
    }
    const Texts original = controller.state().buffers;
    out << "projeto: " << project << " (" << original.size() << " arquivos Dart), cópia em " << copy
        << "\n";

    Counts counts;
    Soak soak(controller, timers, console, seed, keep ? temporary.path() : QString());
    // The texts after each change: one history entry each.
    std::vector<Texts> states = {original};
    for (int i = 1; i <= edits; ++i) {
        // Far enough apart that no two edits merge in the history.
        timers.advance(std::chrono::milliseconds(2000));
        const int revision = controller.state().revision;
        soak.step(i, counts);
        if (controller.state().revision != revision) {
            states.push_back(controller.state().buffers);
        }
    }
    const Texts edited = controller.state().buffers;
    const size_t entries = controller.undoStack().undoList().size();
    // The history keeps a bounded number of characters; the oldest entries go first.
    const size_t trimmed = states.size() - 1 - std::min(entries, states.size() - 1);

    int undone = 0;
    while (controller.state().canUndo) {
        controller.undo();
        ++undone;
    }
    const QStringList afterUndo = differences(controller.state().buffers, states[trimmed]);
    int redone = 0;
    while (controller.state().canRedo) {
        controller.redo();
        ++redone;
    }
    const QStringList afterRedo = differences(controller.state().buffers, edited);

    // Saving writes the buffers; a formatter-clean file is formatted on the way, and the editor
    // takes the formatted text. Anything else the save changed is a fault.
    QStringList afterReload;
    int formattedBySave = 0;
    Texts saved;
    try {
        if (!platform::runToEnd(controller.save())) {
            counts.failures.append(u"a gravação falhou"_s);
        }
        saved = controller.state().buffers;
        for (const QString &path : differences(saved, edited)) {
            const QString *before = edited.find(path);
            const QString *after = saved.find(path);
            if (before && after && controller.formatter().tryFormat(*before) == *after) {
                ++formattedBySave;
            } else {
                counts.failures.append(u"a gravação mudou o texto de "_s + path);
            }
        }
        if (!platform::runToEnd(controller.openProject(copy))) {
            counts.failures.append(u"a cópia não abre de novo: "_s +
                                   controller.state().loadError.value_or(QString()));
        } else {
            afterReload = differences(controller.state().buffers, saved);
            for (const auto &[path, parse] : controller.state().parsed) {
                const QString *before = original.find(path);
                if (!parse->problems.empty() && (!before || *before != parse->source)) {
                    counts.failures.append(u"reaberto com erros de sintaxe: "_s + path);
                }
            }
        }
    } catch (const std::exception &failure) {
        counts.failures.append(u"gravar e reabrir: "_s + QString::fromUtf8(failure.what()));
    }

    int refused = 0;
    for (const auto &[kind, n] : counts.refusedByKind) {
        refused += n;
    }
    out << "edições: " << edits << " sorteadas (semente " << seed << "), " << counts.applied
        << " aplicadas, " << refused << " recusadas, " << counts.unchanged << " sem mudança\n";
    out << "aplicadas por operação:\n";
    for (const auto &[op, n] : counts.appliedByOp) {
        out << "  " << op << ": " << n << "\n";
    }
    out << "recusadas por tipo:\n";
    for (const auto &[kind, n] : counts.refusedByKind) {
        out << "  " << n << "  " << kind << "\n";
    }
    out << "histórico: " << entries << " entradas, " << undone << " desfeitas, " << redone
        << " refeitas";
    if (trimmed > 0) {
        out << " (" << trimmed << " mais antigas descartadas pelo limite de tamanho)";
    }
    out << "\n";
    out << "diferenças: após desfazer tudo " << afterUndo.size() << ", após refazer tudo "
        << afterRedo.size() << ", após gravar e reabrir " << afterReload.size() << "\n";
    out << "arquivos formatados ao gravar: " << formattedBySave << "\n";
    for (const auto &[what, paths] :
         {std::pair{"desfazer", afterUndo}, std::pair{"refazer", afterRedo},
          std::pair{"reabrir", afterReload}}) {
        for (const QString &path : paths.mid(0, show)) {
            out << "  " << what << ": " << path << "\n";
        }
    }
    if (!counts.invalidResults.isEmpty()) {
        out << "edições canceladas por gerar código inválido (" << counts.invalidResults.size()
            << "):\n";
        for (const QString &line : counts.invalidResults.mid(0, show)) {
            out << "  " << line << "\n";
        }
    }
    if (!counts.failures.isEmpty()) {
        out << "falhas (" << counts.failures.size() << "):\n";
        for (const QString &failure : counts.failures.mid(0, show)) {
            out << "  " << failure << "\n";
        }
    }
    const bool lost = !afterUndo.isEmpty() || !afterRedo.isEmpty() || !afterReload.isEmpty() ||
                      undone != int(entries) || redone != undone || !counts.failures.isEmpty();
    out << (lost ? "RESULTADO: há perdas ou falhas\n" : "RESULTADO: nada se perdeu\n");
    return lost ? 1 : 0;
}

const CommandRegistration registration{
    Command{"soak", "soak PROJETO [--edits N] [--seed S] [--show N] [--keep]", runSoak}};

} // namespace
} // namespace pavlune::dev
