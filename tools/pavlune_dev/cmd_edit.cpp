// pavlune-dev edit FILE OP ARGS...: applies one widget operation to the text of a Dart file and
// prints the new text on standard output.
//   insert PARENT SLOT CODE [INDEX] | remove ID | move ID PARENT SLOT [INDEX] | duplicate ID
//   wrap ID WRAPPER | unwrap ID | set ID KEY [VALUE]   (set without VALUE clears the property)
// A refused operation prints its message on standard error and exits with 2 (as do bad
// arguments); a result with syntax errors prints them on standard error and exits with 3.
// The new text is not formatted.

#include "command.h"

#include "core/edits/edit_context.h"
#include "core/edits/edit_exception.h"
#include "core/edits/widget_ops.h"
#include "core/format/code_formatter.h"
#include "core/widget_tree/dart_file_parser.h"

#include <QFile>
#include <QSet>
#include <QTextStream>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace pavlune::dev {
namespace {

using core::EditContext;
using core::EditResult;
using core::WidgetOps;

const char *const usage =
    "edit ARQUIVO OPERAÇÃO ARGS...: insert PAI SLOT CÓDIGO [ÍNDICE] | remove ID | "
    "move ID PAI SLOT [ÍNDICE] | duplicate ID | wrap ID WIDGET | unwrap ID | "
    "set ID CHAVE [VALOR]";

std::optional<int> indexArg(const QStringList &args, qsizetype at, bool &ok)
{
    ok = true;
    if (at >= args.size()) {
        return std::nullopt;
    }
    const int index = args[at].toInt(&ok);
    return ok ? std::optional<int>(index) : std::nullopt;
}

/// Runs operation `op` with `args`; nothing when the arguments do not fit the operation.
std::optional<EditResult> runOperation(const EditContext &ctx, const QString &op,
                                       const QStringList &args)
{
    const auto count = args.size();
    bool ok = true;
    if (op == u"insert"_s && (count == 3 || count == 4)) {
        const std::optional<int> index = indexArg(args, 3, ok);
        if (ok) {
            return WidgetOps::insert(ctx, args[0], args[1], args[2], index);
        }
    } else if (op == u"remove"_s && count == 1) {
        return WidgetOps::remove(ctx, args[0]);
    } else if (op == u"move"_s && (count == 3 || count == 4)) {
        const std::optional<int> index = indexArg(args, 3, ok);
        if (ok) {
            return WidgetOps::move(ctx, args[0], args[1], args[2], index);
        }
    } else if (op == u"duplicate"_s && count == 1) {
        return WidgetOps::duplicate(ctx, args[0]);
    } else if (op == u"wrap"_s && count == 2) {
        return WidgetOps::wrap(ctx, args[0], args[1]);
    } else if (op == u"unwrap"_s && count == 1) {
        return WidgetOps::unwrap(ctx, args[0]);
    } else if (op == u"set"_s && (count == 2 || count == 3)) {
        return WidgetOps::setProp(ctx, args[0], args[1],
                                  count == 3 ? std::optional<QString>(args[2]) : std::nullopt);
    }
    return std::nullopt;
}

int runEdit(const QStringList &args)
{
    QTextStream err(stderr);
    if (args.size() < 2) {
        err << "uso: pavlune-dev " << usage << "\n";
        return 2;
    }
    const QString &path = args[0];
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << path << ": " << file.errorString() << "\n";
        return 2;
    }
    const QString text = QString::fromUtf8(file.readAll());

    // The file is edited on its own: its widget classes are the only ones known.
    const EditContext ctx(core::parseDartFile(path, text, {}),
                          core::CodeFormatter(std::nullopt,
                                              [](const QString &, const core::FormatRequest &) {
                                                  return std::optional<QString>();
                                              }),
                          text, false);
    std::optional<EditResult> result;
    try {
        result = runOperation(ctx, args[1], args.mid(2));
    } catch (const core::EditException &refusal) {
        err << refusal.message() << "\n";
        return 2;
    }
    if (!result) {
        err << "uso: pavlune-dev " << usage << "\n";
        return 2;
    }

    const QByteArray bytes = result->source.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
    if (result->selectId) {
        err << "selecionar: " << *result->selectId << "\n";
    }
    const auto reparsed = core::parseDartFile(path, result->source, {});
    for (const core::SyntaxProblem &problem : reparsed->problems) {
        err << path << ':' << problem.line << ':' << problem.column << ": " << problem.message
            << "\n";
    }
    return reparsed->problems.empty() ? 0 : 3;
}

const CommandRegistration registration{Command{"edit", usage, runEdit}};

} // namespace
} // namespace pavlune::dev
