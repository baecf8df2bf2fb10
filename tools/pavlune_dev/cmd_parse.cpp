// pavlune-dev parse FILE...: parses Dart files and lists their syntax errors.

#include "command.h"

#include "dart/ast_dump.h"
#include "dart/parser.h"

#include "dart_files.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace pavlune::dev {
namespace {

// Strips the flags from the arguments, parses each remaining Dart file while timing only the
// parse, and prints its syntax errors, then a summary. Returns 2 on no arguments, 1 if any file
// failed to open or had an error, otherwise 0.
int runParse(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << "uso: pavlune-dev parse ARQUIVO...\n";
        return 2;
    }
    QStringList names = args;
    // --tree prints the dump of each file's tree; --expr and --stmt read the files as one
    // expression or a list of statements.
    const bool tree = names.removeAll(u"--tree"_s) > 0;
    const bool expr = names.removeAll(u"--expr"_s) > 0;
    const bool stmt = names.removeAll(u"--stmt"_s) > 0;
    const QStringList files = dartFiles(names);
    qint64 bytes = 0;
    qint64 nanoseconds = 0;
    int errors = 0;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            err << path << ": " << file.errorString() << "\n";
            ++errors;
            continue;
        }
        const QByteArray data = file.readAll();
        const QString text = QString::fromUtf8(data);
        QElapsedTimer timer;
        timer.start();
        // When both --expr and --stmt are given, --expr wins.
        const auto parsed = expr   ? dart::parseExpression(text)
                            : stmt ? dart::parseStatements(text)
                                   : dart::parseCompilationUnit(text);
        // Only the parse is timed; reading, decoding and dumping are left out of the throughput.
        nanoseconds += timer.nsecsElapsed();
        if (tree) {
            out << dart::dumpTree(parsed->root()) << '\n';
        }
        // Counts the raw UTF-8 bytes, not the decoded characters.
        bytes += data.size();
        for (const dart::Diagnostic &d : parsed->diagnostics()) {
            // Only errors are printed and counted; every other severity is skipped.
            if (d.severity != dart::Severity::Error) {
                continue;
            }
            const dart::LineColumn where = parsed->location(d.offset);
            out << path << ':' << where.line << ':' << where.column << ": " << d.message << '\n';
            ++errors;
        }
    }
    const double seconds = double(nanoseconds) / 1e9;
    // Throughput in MiB per second, e.g. 2 MiB parsed in 0.5 s gives 4.0. The seconds > 0 guard
    // avoids dividing by zero when nothing was parsed.
    const double mbPerSecond = seconds > 0 ? double(bytes) / (1024.0 * 1024.0) / seconds : 0.0;
    out << files.size() << " files, " << errors << " errors, "
        << QString::number(mbPerSecond, 'f', 1) << " MB/s\n";
    // The error count includes files that could not be opened.
    return errors == 0 ? 0 : 1;
}

const CommandRegistration registration({"parse", "parse [--tree] [--expr|--stmt] ARQUIVO...",
                                        runParse});

} // namespace
} // namespace pavlune::dev
