// pavlune-dev tokens FILE: the scanner's tokens of a Dart file, one per line.

#include "command.h"

#include "dart/line_table.h"
#include "dart/scanner.h"

#include <QFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace pavlune::dev {
namespace {

// Escapes only line breaks, so each token keeps to its own output line; a lexeme of "a\r\nb"
// prints as a\r\nb with literal backslashes, and tabs and other characters pass through unchanged.
QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\n') {
            out += u"\\n"_s;
        } else if (c == u'\r') {
            out += u"\\r"_s;
        } else {
            out += c;
        }
    }
    return out;
}

int runTokens(const QStringList &args)
{
    QTextStream err(stderr);
    // Exit code 2 marks a usage or file error, kept apart from 1, which means the scan reported
    // diagnostics.
    if (args.size() != 1) {
        err << "uso: pavlune-dev tokens ARQUIVO\n";
        return 2;
    }
    const QString &path = args.first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << path << ": " << file.errorString() << "\n";
        return 2;
    }
    const dart::Scan scan = dart::scan(QString::fromUtf8(file.readAll()));

    QTextStream out(stdout);
    for (const dart::Token &token : scan.tokens) {
        const std::string_view name = dart::tokenKindName(token.kind);
        out << token.offset << ' ' << token.length << ' '
            << QLatin1StringView(name.data(), static_cast<qsizetype>(name.size())) << ' '
            << escaped(scan.lexeme(token)) << '\n';
    }
    // Flushing stdout before any diagnostic goes to stderr keeps all token lines ahead of the
    // diagnostics when both streams share a terminal.
    out.flush();
    // The table is built over scan.text, the text that the diagnostic offsets index, so each
    // offset maps to its line and column.
    const dart::LineTable lines(scan.text);
    for (const dart::Diagnostic &diagnostic : scan.diagnostics) {
        const dart::LineColumn where = lines.location(diagnostic.offset);
        err << path << ':' << where.line << ':' << where.column << ": " << diagnostic.message
            << '\n';
    }
    // Tokens are still printed for a file with diagnostics; only the exit code changes to 1.
    return scan.diagnostics.empty() ? 0 : 1;
}

const CommandRegistration registration({"tokens", "tokens ARQUIVO", runTokens});

} // namespace
} // namespace pavlune::dev
