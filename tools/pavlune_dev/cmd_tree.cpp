// pavlune-dev tree FILE...: the widget classes of Dart files with their node trees.
//
// For each widget class: its name and span, its State class, constructor parameters and
// constants, then one line per node, indented by depth: the node's text form, its span and its
// label. The arguments of list operations are listed with the slot they wrap. Syntax problems
// come last; the exit code is 1 when there are any. Widget classes of all given files count as
// the project's own. With --check only a line per file is printed (classes, nodes) and, for each
// class, any node id that repeats and any node whose span leaves the class's span.

#include "command.h"

#include "core/widget_tree/dart_file_parser.h"
#include "dart/parser.h"
#include "dart/syntax_tree.h"

#include <QFile>
#include <QSet>
#include <QTextStream>

#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace pavlune::dev {
namespace {

using core::TeskNode;

QString oneLine(QString text)
{
    text.replace(u"\r\n"_s, u"\\n"_s);
    text.replace(u'\n', u"\\n"_s);
    text.replace(u'\r', u"\\n"_s);
    return text;
}

void printNode(QTextStream &out, const TeskNode &node, int depth)
{
    out << QString(2 * depth, u' ') << node.toString() << ' ' << node.span().toString();
    if (node.label()) {
        out << " \"" << oneLine(*node.label()) << '"';
    }
    for (const core::NodeAnimation &animation : node.animations()) {
        out << " +" << animation.method
            << (animation.key ? u"['"_s + *animation.key + u"']"_s : QString());
    }
    out << '\n';
    for (const core::TeskSlot &slot : node.slots()) {
        for (const core::ListOp &op : slot.listOps) {
            printNode(out, *op.node, depth + 1);
        }
        for (const auto &child : slot.nodes) {
            printNode(out, *child, depth + 1);
        }
    }
}

void printClass(QTextStream &out, const core::WidgetClassInfo &info)
{
    out << "classe " << info.name << ' ' << info.span.toString() << '\n';
    if (info.stateClassName) {
        out << "  estado " << *info.stateClassName << '\n';
    }
    for (const core::WidgetParam &param : info.params) {
        out << "  parâmetro " << param.name << (param.isNamed ? " (nomeado)" : " (posicional)");
        if (param.defaultSource) {
            out << " = " << oneLine(*param.defaultSource);
        }
        out << '\n';
    }
    for (const auto &[name, initializer] : info.constants) {
        out << "  constante " << name << " = " << oneLine(initializer) << '\n';
    }
    if (info.root) {
        printNode(out, *info.root, 1);
    } else {
        out << "  (sem árvore)\n";
    }
}

// Every node of a tree, list-operation arguments included.
void collectNodes(const TeskNode &node, std::vector<const TeskNode *> &nodes)
{
    nodes.push_back(&node);
    for (const core::TeskSlot &slot : node.slots()) {
        for (const core::ListOp &op : slot.listOps) {
            collectNodes(*op.node, nodes);
        }
        for (const auto &child : slot.nodes) {
            collectNodes(*child, nodes);
        }
    }
}

// The span of the class declaration `name` of `text`, when there is one.
std::optional<core::SourceSpan> classSpan(const QString &text, const QString &name)
{
    const auto tree = dart::parseCompilationUnit(text);
    if (const dart::CompilationUnit *unit = tree->unit()) {
        for (const dart::CompilationUnitMember *member : unit->declarations()) {
            const auto *declaration = dart::dyn_cast<dart::ClassDeclaration>(member);
            if (declaration && declaration->lexeme(declaration->name()) == name) {
                return core::SourceSpan(declaration->offset(), declaration->length());
            }
        }
    }
    return std::nullopt;
}

// Prints what is wrong with the class's tree; answers the number of nodes. The tree of a
// stateful widget lies in its State class.
int checkClass(QTextStream &out, const QString &path, const QString &text,
               const core::WidgetClassInfo &info, int &faults)
{
    if (!info.root) {
        return 0;
    }
    core::SourceSpan home = info.span;
    if (info.stateClassName) {
        home = classSpan(text, *info.stateClassName).value_or(home);
    }
    std::vector<const TeskNode *> nodes;
    collectNodes(*info.root, nodes);
    QSet<QString> ids;
    for (const TeskNode *node : nodes) {
        if (ids.contains(node->id())) {
            out << path << ": " << info.name << ": id repetido " << node->id() << '\n';
            ++faults;
        }
        ids.insert(node->id());
        const core::SourceSpan span = node->span();
        if (span.offset < home.offset || span.end() > home.end()) {
            out << path << ": " << info.name << ": " << node->id() << ' ' << span.toString()
                << " fora da classe " << home.toString() << '\n';
            ++faults;
        }
    }
    return static_cast<int>(nodes.size());
}

int runTree(const QStringList &arguments)
{
    QTextStream err(stderr);
    QStringList paths = arguments;
    const bool check = paths.removeAll(u"--check"_s) > 0;
    if (paths.isEmpty()) {
        err << "uso: pavlune-dev tree [--check] ARQUIVO...\n";
        return 2;
    }
    std::vector<std::pair<QString, QString>> files;
    QSet<QString> widgetNames;
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            err << path << ": " << file.errorString() << "\n";
            return 2;
        }
        QString text = QString::fromUtf8(file.readAll());
        for (const QString &name : core::collectWidgetClassNames(text)) {
            widgetNames.insert(name);
        }
        files.emplace_back(path, std::move(text));
    }

    QTextStream out(stdout);
    int problems = 0;
    int faults = 0;
    int totalClasses = 0;
    int totalNodes = 0;
    for (const auto &[path, text] : files) {
        const auto parsed = core::parseDartFile(path, text, widgetNames);
        if (check) {
            int nodes = 0;
            for (const core::WidgetClassInfo &info : parsed->classes) {
                nodes += checkClass(out, path, text, info, faults);
            }
            out << path << ": " << parsed->classes.size() << " classes, " << nodes << " nós\n";
            totalClasses += static_cast<int>(parsed->classes.size());
            totalNodes += nodes;
        } else {
            if (files.size() > 1) {
                out << "== " << path << '\n';
            }
            for (const core::WidgetClassInfo &info : parsed->classes) {
                printClass(out, info);
            }
        }
        out.flush();
        for (const core::SyntaxProblem &problem : parsed->problems) {
            err << path << ':' << problem.line << ':' << problem.column << ": " << problem.message
                << '\n';
            ++problems;
        }
    }
    if (check) {
        out << files.size() << " arquivos, " << totalClasses << " classes, " << totalNodes
            << " nós, " << faults << " falhas, " << problems << " erros de sintaxe\n";
    }
    return problems > 0 || faults > 0 ? 1 : 0;
}

const CommandRegistration registration(Command{"tree", "tree [--check] ARQUIVO...", runTree});

} // namespace
} // namespace pavlune::dev
