// pavlune-dev edit-check [--show N] PROJECT...: runs the widget operations on every node of every
// widget class of the projects' Dart files and checks the results.
//
// Per node: wrap in Padding and unwrap again (for widget nodes), duplicate a list item and remove
// the copy (both must give the original text back, apart from `const` keywords the repair moved,
// counted apart), remove, unwrap, insert into its slots, move within and out of its list, set each
// property to its own value and clear it, a nested style colour, a Container decoration, and
// replace its code by itself. Round trips are counted as identical, different only in `const`,
// different by the trailing comma that removing a list's last item leaves, different only in
// blanks, or different. Every result must parse, and the id it selects must name a node
// of the new text. Files with syntax errors of their own are skipped. The widget classes of all
// files of one project count as that project's own. Prints counts per operation and the first
// N failures (default 20); exits 1 when there are any.

#include "command.h"
#include "refusal_kind.h"

#include "core/edits/edit_context.h"
#include "core/edits/edit_exception.h"
#include "core/edits/widget_ops.h"
#include "core/format/code_formatter.h"
#include "core/model/tesk_node.h"
#include "core/schema/widget_catalogue.h"
#include "core/widget_tree/dart_file_parser.h"

#include "dart_files.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace pavlune::dev {
namespace {

using core::EditContext;
using core::EditResult;
using core::TeskNode;
using core::WidgetOps;

struct OpStats
{
    int done = 0;
    int refused = 0;
    int failed = 0; // a result that does not parse, a lost selection, or a crash
};

struct Stats
{
    int files = 0;
    int skippedFiles = 0;
    int nodes = 0;
    std::map<QString, OpStats> ops;
    std::map<QString, int> refusals;
    // Round trips: identical, different only in `const`, different otherwise.
    std::map<QString, std::array<int, 5>> trips;
    QStringList failures;

    void add(const Stats &o)
    {
        files += o.files;
        skippedFiles += o.skippedFiles;
        nodes += o.nodes;
        for (const auto &[name, s] : o.ops) {
            OpStats &t = ops[name];
            t.done += s.done;
            t.refused += s.refused;
            t.failed += s.failed;
        }
        for (const auto &[message, n] : o.refusals) {
            refusals[message] += n;
        }
        for (const auto &[name, counts] : o.trips) {
            for (std::size_t i = 0; i < counts.size(); ++i) {
                trips[name][i] += counts[i];
            }
        }
        failures += o.failures;
    }
};

enum Trip { identical, constOnly, trailingComma, layoutOnly, different };

QString withoutConst(QString text)
{
    static const QRegularExpression keyword(u"\\bconst\\s+"_s);
    return text.remove(keyword);
}

Trip compare(const QString &back, const QString &original)
{
    if (back == original) {
        return identical;
    }
    if (withoutConst(back) == withoutConst(original)) {
        return constOnly;
    }
    static const QRegularExpression blanks(u"\\s+"_s);
    if (withoutConst(back).remove(blanks) == withoutConst(original).remove(blanks)) {
        return layoutOnly;
    }
    return different;
}

core::CodeFormatter noFormatter()
{
    return core::CodeFormatter(std::nullopt, [](const QString &, const core::FormatRequest &) {
        return std::optional<QString>();
    });
}

class FileCheck
{
public:
    FileCheck(QString path, QString text, const QSet<QString> &names, Stats &stats)
        : m_path(std::move(path)), m_text(std::move(text)), m_names(names), m_stats(stats)
    {
    }

    void run()
    {
        const auto parsed = core::parseDartFile(m_path, m_text, m_names);
        if (!parsed->problems.empty()) {
            ++m_stats.skippedFiles;
            return;
        }
        ++m_stats.files;
        const EditContext ctx(parsed, noFormatter(), m_text, false);
        for (const core::WidgetClassInfo &info : parsed->classes) {
            if (!info.root) {
                continue;
            }
            for (const TeskNode &node : info.root->descendants()) {
                ++m_stats.nodes;
                checkNode(ctx, node);
            }
        }
    }

private:
    /// Runs `op`; a refusal is counted by its message, any other exception is a failure.
    /// Returns the result when the operation went through and its text parses with the
    /// selection in it.
    std::optional<EditResult> attempt(const QString &name, const QString &id,
                                      const std::function<EditResult()> &op,
                                      bool mustGoThrough = false)
    {
        OpStats &s = m_stats.ops[name];
        try {
            EditResult result = op();
            const auto reparsed = core::parseDartFile(m_path, result.source, m_names);
            if (!reparsed->problems.empty()) {
                fail(name, id, u"sem análise: "_s + reparsed->problems.front().message);
                ++s.failed;
                return std::nullopt;
            }
            if (result.selectId && result.source != m_text &&
                !reparsed->findNode(*result.selectId)) {
                fail(name, id, u"seleção perdida: "_s + *result.selectId);
                ++s.failed;
                return std::nullopt;
            }
            ++s.done;
            return result;
        } catch (const core::EditException &refusal) {
            if (mustGoThrough) {
                fail(name, id, u"recusada: "_s + refusal.message());
                ++s.failed;
                return std::nullopt;
            }
            ++s.refused;
            ++m_stats.refusals[name + u": "_s + refusalKind(refusal.message())];
        } catch (const std::exception &error) {
            fail(name, id, QString::fromUtf8(error.what()));
            ++s.failed;
        }
        return std::nullopt;
    }

    void fail(const QString &op, const QString &id, const QString &detail)
    {
        m_stats.failures.append(m_path + u' ' + id + u' ' + op + u": "_s + detail);
    }

    void trip(const QString &name, Trip result, const QString &id)
    {
        ++m_stats.trips[name][result];
        if (result == different) {
            fail(name, id, u"o texto não voltou ao original"_s);
        }
    }

    static EditContext contextOf(const std::shared_ptr<const core::ParsedFile> &parsed,
                                 const QString &text)
    {
        return EditContext(parsed, noFormatter(), text, false);
    }

    EditContext reparse(const QString &text) const
    {
        return contextOf(core::parseDartFile(m_path, text, m_names), text);
    }

    void checkNode(const EditContext &ctx, const TeskNode &node)
    {
        const QString id = node.id();

        // Wrap, then unwrap: a widget comes back as it was. (Another node, such as the null of
        // `c ? A() : null`, is no child once wrapped.)
        const bool isWidget = node.kind() == core::TeskNodeKind::widget ||
                              node.kind() == core::TeskNodeKind::customWidget;
        if (const auto wrapped =
                attempt(u"wrap"_s, id, [&] { return WidgetOps::wrap(ctx, id, u"Padding"_s); })) {
            const EditContext again = reparse(wrapped->source);
            if (const auto back = attempt(
                    u"unwrap após wrap"_s, id, [&] { return WidgetOps::unwrap(again, id); },
                    isWidget);
                back && isWidget) {
                trip(u"wrap + unwrap (widgets)"_s, compare(back->source, m_text), id);
            }
        }

        // Duplicate, then remove the copy.
        if (const auto copy =
                attempt(u"duplicate"_s, id, [&] { return WidgetOps::duplicate(ctx, id); })) {
            const EditContext again = reparse(copy->source);
            const QString copyId = *copy->selectId;
            if (const auto back = attempt(
                    u"remove da cópia"_s, id, [&] { return WidgetOps::remove(again, copyId); },
                    true)) {
                Trip result = compare(back->source, m_text);
                if (result >= layoutOnly && isUnterminatedLastItem(node)) {
                    QString expected = m_text;
                    expected.insert(node.span().end(), u',');
                    if (compare(back->source, expected) != different) {
                        result = trailingComma;
                    }
                }
                trip(u"duplicate + remove"_s, result, id);
            }
        }

        attempt(u"remove"_s, id, [&] { return WidgetOps::remove(ctx, id); });
        attempt(u"unwrap"_s, id, [&] { return WidgetOps::unwrap(ctx, id); });
        if (const auto same = attempt(u"replaceSource"_s, id, [&] {
                return WidgetOps::replaceSource(ctx, id, node.source().toString());
            })) {
            trip(u"replaceSource com o próprio código"_s, compare(same->source, m_text), id);
        }

        // Insertions into the node's own slots and into the catalogue's slots it lacks.
        QStringList slots;
        for (const core::TeskSlot &slot : node.slots()) {
            if (slot.argSpan && !slots.contains(slot.name)) {
                slots.append(slot.name);
            }
        }
        if (const core::WidgetSpec *widgetSpec = core::specFor(node.type())) {
            for (const core::SlotSpec &slot : widgetSpec->slots) {
                if (!slots.contains(slot.name)) {
                    slots.append(slot.name);
                }
            }
        }
        for (const QString &slot : slots) {
            attempt(u"insert"_s, id,
                    [&] { return WidgetOps::insert(ctx, id, slot, u"Text('x')"_s, 0); });
        }

        // Moves: to the front of its own list, to the end of it, and into the nearest list
        // further up.
        if (node.parent() && node.slotName()) {
            const QString parentId = node.parent()->id();
            const QString slot = *node.slotName();
            attempt(u"move na lista"_s, id,
                    [&] { return WidgetOps::move(ctx, id, parentId, slot, 0); });
            attempt(u"move na lista"_s, id,
                    [&] { return WidgetOps::move(ctx, id, parentId, slot); });
            for (const TeskNode *up = node.parent()->parent(); up; up = up->parent()) {
                const auto list =
                    std::find_if(up->slots().begin(), up->slots().end(),
                                 [](const core::TeskSlot &s) { return s.isList && s.listSpan; });
                if (list != up->slots().end()) {
                    const QString target = up->id();
                    const QString name = list->name;
                    attempt(u"move para outra lista"_s, id,
                            [&] { return WidgetOps::move(ctx, id, target, name, 1); });
                    break;
                }
            }
        }

        // Properties: each set to its own value, then cleared.
        for (const core::TeskProp &prop : node.props()) {
            const QString key = prop.name;
            const QString value = prop.valueSpan.of(m_text);
            if (const auto same = attempt(u"setProp mesmo valor"_s, id, [&] {
                    return WidgetOps::setProp(ctx, id, key, value);
                })) {
                trip(u"setProp com o próprio valor"_s, compare(same->source, m_text), id);
            }
            attempt(u"setProp limpar"_s, id,
                    [&] { return WidgetOps::setProp(ctx, id, key, std::nullopt); });
        }
        if (node.baseType() == u"Text" || node.baseType().endsWith(u"Button")) {
            attempt(u"setProp aninhado"_s, id,
                    [&] { return WidgetOps::setProp(ctx, id, u"style.color"_s, u"Colors.red"_s); });
        }
        if (node.baseType() == u"Container") {
            attempt(u"setProp decoração"_s, id, [&] {
                return WidgetOps::setProp(ctx, id, u"borderRadius"_s,
                                          u"BorderRadius.circular(8)"_s);
            });
        }
    }

    /// The last item of a list literal that has no comma after it.
    bool isUnterminatedLastItem(const TeskNode &node) const
    {
        const core::TeskSlot *slot =
            node.parent() ? node.parent()->slot(*node.slotName()) : nullptr;
        return slot && slot->isList && slot->nodes.back().get() == &node &&
               m_text[node.span().end()] != u',';
    }

    QString m_path;
    QString m_text;
    const QSet<QString> &m_names;
    Stats &m_stats;
};

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

int runEditCheck(const QStringList &args)
{
    QTextStream out(stdout);
    qsizetype show = 20;
    QStringList projects;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--show"_s && i + 1 < args.size()) {
            show = args[++i].toInt();
        } else {
            projects.append(args[i]);
        }
    }
    if (projects.isEmpty()) {
        QTextStream(stderr) << "uso: pavlune-dev edit-check [--show N] PROJETO...\n";
        return 2;
    }

    struct Job
    {
        QString path;
        const QSet<QString> *names;
    };
    std::vector<QSet<QString>> names(projects.size());
    std::vector<Job> jobs;
    for (qsizetype p = 0; p < projects.size(); ++p) {
        const QStringList files = dartFiles(projects[p]);
        for (const QString &path : files) {
            for (const QString &name : core::collectWidgetClassNames(readText(path))) {
                names[p].insert(name);
            }
            jobs.push_back({path, &names[p]});
        }
    }

    Stats total;
    std::mutex totalMutex;
    std::atomic<std::size_t> next = 0;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            Stats local;
            for (std::size_t i = next++; i < jobs.size(); i = next++) {
                FileCheck(jobs[i].path, readText(jobs[i].path), *jobs[i].names, local).run();
            }
            const std::lock_guard lock(totalMutex);
            total.add(local);
        });
    }
    for (std::thread &worker : workers) {
        worker.join();
    }

    out << "arquivos: " << total.files
        << " (com erros de sintaxe, ignorados: " << total.skippedFiles << "), nós: " << total.nodes
        << "\n\n";
    out << "operação: feitas / recusadas / falhas\n";
    int failures = 0;
    for (const auto &[name, s] : total.ops) {
        out << "  " << name << ": " << s.done << " / " << s.refused << " / " << s.failed << "\n";
        failures += s.failed;
    }
    out << "\nida e volta: idêntico / só const / vírgula final / só espaços / diferente\n";
    for (const auto &[name, counts] : total.trips) {
        out << "  " << name << ": " << counts[identical] << " / " << counts[constOnly] << " / "
            << counts[trailingComma] << " / " << counts[layoutOnly] << " / " << counts[different]
            << "\n";
    }
    out << "\nrecusas:\n";
    for (const auto &[message, n] : total.refusals) {
        out << "  " << n << "  " << message << "\n";
    }
    total.failures.sort();
    if (!total.failures.isEmpty()) {
        out << "\nfalhas (" << total.failures.size() << "):\n";
        for (const QString &failure : total.failures.mid(0, show)) {
            out << "  " << failure << "\n";
        }
    }
    return total.failures.isEmpty() ? 0 : 1;
}

const CommandRegistration registration{
    Command{"edit-check", "edit-check [--show N] PROJETO...", runEditCheck}};

} // namespace
} // namespace pavlune::dev
