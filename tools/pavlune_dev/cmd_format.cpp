// pavlune-dev format --lang X.Y [--width N] [--preserve-commas] [--statement] FILE: the
// formatted text of a Dart file (exit 1 and nothing on standard output when it cannot be
// formatted). --preserve-commas keeps lists with a trailing comma split (tall style).
// pavlune-dev format --lang X.Y [--width N] [--preserve-commas] --check FILE...: the files that
// are not formatted (exit 1 when there are any).

#include "command.h"

#include "dart/formatter.h"
#include "dart/parser.h"
#include "dart/syntax_tree.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace pavlune::dev {
namespace {

bool readText(const QString &path, QString &text, QTextStream &err)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << path << ": " << file.errorString() << "\n";
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

/// Why a text could not be formatted: its first syntax errors, when it has any.
void explainFailure(const QString &path, const QString &text, bool statement, QTextStream &err)
{
    // A statement is parsed inside a function body, as the formatter does; positions then count
    // from the start of that wrapper.
    const auto tree =
        dart::parseCompilationUnit(statement ? u"void foo() { "_s + text + u"\n }"_s : text);
    int shown = 0;
    for (const dart::Diagnostic &diagnostic : tree->diagnostics()) {
        const dart::LineColumn where = tree->location(diagnostic.offset);
        err << path << ':' << where.line << ':' << where.column << ": " << diagnostic.message
            << '\n';
        if (++shown == 5) {
            break;
        }
    }
    if (shown == 0) {
        err << path << ": não foi possível formatar\n";
    }
}

int runFormat(const QStringList &args)
{
    QTextStream err(stderr);
    const char *usage =
        "uso: pavlune-dev format --lang X.Y [--width N] [--preserve-commas] [--statement] ARQUIVO\n"
        "     pavlune-dev format --lang X.Y [--width N] [--preserve-commas] --check ARQUIVO...\n";
    dart::FormatOptions options;
    bool check = false;
    bool haveLanguage = false;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--lang"_s && i + 1 < args.size()) {
            const QStringList parts = args[++i].split(u'.');
            bool okMajor = false;
            bool okMinor = false;
            options.languageMajor = parts.value(0).toInt(&okMajor);
            options.languageMinor = parts.value(1).toInt(&okMinor);
            if (parts.size() < 2 || !okMajor || !okMinor) {
                err << "versão de linguagem inválida: " << args[i] << "\n";
                return 2;
            }
            haveLanguage = true;
        } else if (arg == u"--width"_s && i + 1 < args.size()) {
            bool ok = false;
            options.pageWidth = args[++i].toInt(&ok);
            if (!ok || options.pageWidth <= 0) {
                err << "largura inválida: " << args[i] << "\n";
                return 2;
            }
        } else if (arg == u"--check"_s) {
            check = true;
        } else if (arg == u"--statement"_s) {
            options.statement = true;
        } else if (arg == u"--preserve-commas"_s) {
            options.preserveTrailingCommas = true;
        } else if (arg.startsWith(u"--"_s)) {
            err << usage;
            return 2;
        } else {
            files << arg;
        }
    }
    if (!haveLanguage || files.isEmpty() || (!check && files.size() != 1)) {
        err << usage;
        return 2;
    }

    if (check) {
        QTextStream out(stdout);
        bool allFormatted = true;
        for (const QString &path : files) {
            QString text;
            if (!readText(path, text, err)) {
                return 2;
            }
            const auto formatted = dart::formatDartSource(text, options);
            if (!formatted || *formatted != text) {
                out << path << '\n';
                allFormatted = false;
            }
        }
        return allFormatted ? 0 : 1;
    }

    QString text;
    if (!readText(files.first(), text, err)) {
        return 2;
    }
    const auto formatted = dart::formatDartSource(text, options);
    if (!formatted) {
        explainFailure(files.first(), text, options.statement, err);
        return 1;
    }
    const QByteArray bytes = formatted->toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    return 0;
}

const CommandRegistration registration{
    Command{"format",
            "format --lang X.Y [--width N] [--preserve-commas] [--statement] [--check] ARQUIVO...",
            runFormat}};

} // namespace
} // namespace pavlune::dev
