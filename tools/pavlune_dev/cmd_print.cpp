// pavlune-dev print FILE: prints each directive and top-level declaration of a Dart file as
// normalised source, one a line.

#include "command.h"

#include "dart/parser.h"
#include "dart/source_printer.h"

#include <QFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace pavlune::dev {
namespace {

int runPrint(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "uso: pavlune-dev print ARQUIVO\n";
        return 2;
    }
    const QString &path = args.front();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << path << ": " << file.errorString() << "\n";
        return 1;
    }
    const auto tree = dart::parseCompilationUnit(QString::fromUtf8(file.readAll()));
    const dart::CompilationUnit *unit = tree->unit();
    if (unit) {
        for (const dart::Directive *d : unit->directives()) {
            out << dart::SourcePrinter::print(d) << '\n';
        }
        for (const dart::CompilationUnitMember *m : unit->declarations()) {
            out << dart::SourcePrinter::print(m) << '\n';
        }
    }
    // Syntax errors go to the error stream, so that the printed lines stay comparable.
    int errors = 0;
    for (const dart::Diagnostic &d : tree->diagnostics()) {
        if (d.severity != dart::Severity::Error) {
            continue;
        }
        const dart::LineColumn where = tree->location(d.offset);
        err << path << ':' << where.line << ':' << where.column << ": " << d.message << '\n';
        ++errors;
    }
    return errors == 0 ? 0 : 1;
}

const CommandRegistration registration({"print", "print ARQUIVO", runPrint});

} // namespace
} // namespace pavlune::dev
