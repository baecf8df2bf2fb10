// Runs the formatter over the official formatter's own expectation files (short style) and
// compares character for character. Cases that do not pass yet are listed in
// format_short_known_failures.txt: an unlisted case that fails, or a listed case that no longer
// exists, fails this test; a listed case that passes now is reported so that the list shrinks.

#include "dart/formatter.h"
#include "support/files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>
#include <set>

using namespace Qt::StringLiterals;

namespace {

struct Expectation
{
    QString file; // relative to the expectations folder, "short/..."
    int line = 0; // of the ">>>" header
    QString description;
    int pageWidth = 80;
    int indent = 0;
    bool statement = false;
    bool hasExperiment = false;
    QString input;
    int inputSelectionStart = -1;
    int inputSelectionLength = -1;
    /// The output for the version under test; nothing when the case does not apply there.
    std::optional<QString> output;
};

// `×0d` and friends stand for characters the files cannot hold verbatim.
QString unescapeUnicode(const QString &text)
{
    static const QRegularExpression escape(u"×([0-9a-fA-F]{2,4})"_s);
    QString result;
    qsizetype last = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        result += QStringView(text).mid(last, m.capturedStart() - last);
        result += QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
        last = m.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

// Removes the selection markers ‹ and ›, giving the selection's offset and length.
QString extractSelection(QString text, int &start, int &length)
{
    start = int(text.indexOf(u'‹'));
    text.remove(u'‹');
    const int end = int(text.indexOf(u'›'));
    text.remove(u'›');
    length = start >= 0 && end >= 0 ? end - start : -1;
    return text;
}

struct Options
{
    std::optional<int> indent;
    bool experiment = false;
};

Options parseOptions(QString &line)
{
    static const QRegularExpression indentPattern(u"\\(indent (\\d+)\\)"_s);
    static const QRegularExpression experimentPattern(u"\\(experiment ([a-z-]+)\\)"_s);
    static const QRegularExpression commasPattern(u"\\(trailing_commas preserve\\)"_s);
    Options options;
    const auto indent = indentPattern.match(line);
    if (indent.hasMatch()) {
        options.indent = indent.captured(1).toInt();
        line.remove(indentPattern);
    }
    if (experimentPattern.match(line).hasMatch()) {
        options.experiment = true;
        line.remove(experimentPattern);
    }
    if (commasPattern.match(line).hasMatch()) {
        options.experiment = true; // an option the short style does not have
        line.remove(commasPattern);
    }
    return options;
}

// The version the short style is tested at.
constexpr int TestMajor = 3;
constexpr int TestMinor = 6;

bool versionAtMost(int major, int minor)
{
    return major < TestMajor || (major == TestMajor && minor <= TestMinor);
}

std::vector<Expectation> readFile(const QString &root, const QString &relative)
{
    const QStringList lines = pavlune::testing::fileText(root + u'/' + relative).split(u'\n');
    // The file ends with a newline; drop the empty last element like a line reader would.
    QStringList all = lines;
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();

    std::vector<Expectation> result;
    const bool statement = relative.endsWith(u".stmt"_s);
    qsizetype i = 0;
    int pageWidth = 80;
    if (!all.isEmpty() && all[0].endsWith(u'|')) {
        pageWidth = int(all[0].indexOf(u'|'));
        ++i;
    }
    Options fileOptions;
    if (i < all.size() && !all[i].startsWith(u"###"_s) && !all[i].startsWith(u">>>"_s)) {
        QString line = all[i];
        fileOptions = parseOptions(line);
        ++i;
    }
    auto skipComments = [&] {
        while (i < all.size() && all[i].startsWith(u"###"_s))
            ++i;
    };
    skipComments();
    static const QRegularExpression outputPattern(u"^<<<\\s*(\\d+)\\.(\\d+)(.*)$"_s);
    while (i < all.size()) {
        Expectation e;
        e.file = relative;
        e.line = int(i) + 1;
        e.pageWidth = pageWidth;
        e.statement = statement;
        QString header = all[i++];
        header.replace(u">>>"_s, QString());
        const Options options = parseOptions(header);
        e.description = header.trimmed();
        e.indent = options.indent.value_or(fileOptions.indent.value_or(0));
        e.hasExperiment = options.experiment || fileOptions.experiment;
        skipComments();
        QString input;
        while (i < all.size() && !all[i].startsWith(u"<<<"_s))
            input += all[i++] + u'\n';
        e.input =
            extractSelection(unescapeUnicode(input), e.inputSelectionStart, e.inputSelectionLength);

        // Outputs: each applies from its version up to the next one's.
        std::optional<QString> chosen;
        bool unsupported = false;
        while (i < all.size() && all[i].startsWith(u"<<<"_s)) {
            const auto m = outputPattern.match(all[i++]);
            const int major = m.captured(1).toInt();
            const int minor = m.captured(2).toInt();
            const bool applies = versionAtMost(major, minor);
            if (m.captured(3).trimmed().endsWith(u"(unsupported)"_s)) {
                if (applies)
                    unsupported = true;
                continue;
            }
            skipComments();
            QString output;
            while (i < all.size() && !all[i].startsWith(u">>>"_s) && !all[i].startsWith(u"<<<"_s))
                output += all[i++] + u'\n';
            if (statement && output.endsWith(u'\n'))
                output.chop(1);
            if (applies)
                chosen = unescapeUnicode(output);
        }
        if (!unsupported)
            e.output = chosen;
        result.push_back(std::move(e));
    }
    return result;
}

QString caseKey(const Expectation &e, const std::map<QString, int> &descriptionCounts)
{
    const QString id = e.file + u':';
    if (!e.description.isEmpty() && descriptionCounts.at(e.file + u'\x1f' + e.description) == 1)
        return id + e.description;
    return id + u"line "_s + QString::number(e.line);
}

std::set<QString> readKnownFailures(const QString &path)
{
    std::set<QString> result;
    for (const QString &raw : pavlune::testing::fileText(path).split(u'\n')) {
        const QString line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            result.insert(line);
    }
    return result;
}

QString withSelectionMarkers(const QString &text, int start, int length)
{
    if (start < 0)
        return text;
    QString result = text;
    const int end = length >= 0 ? start + length : -1;
    if (end >= 0)
        result.insert(end, u'›');
    result.insert(start, u'‹');
    return result;
}

TEST(FormatShortExpectations, AllCasesMatchOrAreKnownFailures)
{
    const QString root = pavlune::testing::testDataPath(u"dart_format_expectations");
    QStringList files;
    QDirIterator it(root + u"/short"_s, {u"*.unit"_s, u"*.stmt"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    ASSERT_FALSE(files.isEmpty()) << "no expectation files under " << root.toStdString();

    std::vector<Expectation> cases;
    for (const QString &f : files) {
        auto read = readFile(root, f);
        cases.insert(cases.end(), read.begin(), read.end());
    }
    std::map<QString, int> descriptionCounts;
    for (const Expectation &e : cases)
        ++descriptionCounts[e.file + u'\x1f' + e.description];

    const QString knownPath =
        pavlune::testing::sourcePath(u"tests/dart/format_short_known_failures.txt");
    const std::set<QString> known = readKnownFailures(knownPath);
    std::set<QString> seen;

    int passed = 0;
    int failed = 0;
    int notApplicable = 0;
    QStringList unexpectedFailures;
    QStringList unexpectedPasses;
    for (const Expectation &e : cases) {
        const QString key = caseKey(e, descriptionCounts);
        seen.insert(key);
        if (!e.output) {
            ++notApplicable;
            continue;
        }
        pavlune::dart::FormatOptions options;
        options.pageWidth = e.pageWidth;
        options.indent = e.indent;
        options.statement = e.statement;
        options.selectionStart = e.inputSelectionStart;
        options.selectionLength = e.inputSelectionLength;
        const auto result = pavlune::dart::formatDart(e.input, options);
        int expectedStart = -1;
        int expectedLength = -1;
        const QString expected = extractSelection(*e.output, expectedStart, expectedLength);
        bool ok = result.has_value() && result->text == expected;
        if (ok && e.inputSelectionStart >= 0)
            ok = withSelectionMarkers(result->text, result->selectionStart,
                                      result->selectionLength) ==
                 withSelectionMarkers(expected, expectedStart, expectedLength);
        const bool isKnown = known.count(key) > 0;
        if (ok) {
            ++passed;
            if (isKnown)
                unexpectedPasses << key;
            continue;
        }
        ++failed;
        if (!isKnown) {
            unexpectedFailures << key;
            ADD_FAILURE()
                << key.toStdString() << "\n--- input:\n"
                << e.input.toStdString() << "\n--- expected:\n"
                << withSelectionMarkers(expected, expectedStart, expectedLength).toStdString()
                << "\n--- actual:\n"
                << (result ? withSelectionMarkers(result->text, result->selectionStart,
                                                  result->selectionLength)
                                 .toStdString()
                           : std::string("(no result)"));
        }
    }
    // PAVLUNE_WRITE_KNOWN_FAILURES=1 rewrites the list from this run (for the developer).
    if (qEnvironmentVariableIntValue("PAVLUNE_WRITE_KNOWN_FAILURES") == 1) {
        QFile out(knownPath);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QStringList all;
            for (const Expectation &e : cases) {
                const QString key = caseKey(e, descriptionCounts);
                if (e.output && (known.count(key) || unexpectedFailures.contains(key)) &&
                    !unexpectedPasses.contains(key))
                    all << key;
            }
            out.write(u"# Short-style expectation cases that the formatter does not match yet.\n"_s
                          .toUtf8());
            out.write((all.join(u'\n') + u'\n').toUtf8());
        }
    }
    QStringList stale;
    for (const QString &k : known) {
        if (!seen.count(k))
            stale << k;
    }

    std::cout << "[ short style ] " << passed << " of " << (passed + failed) << " cases pass; "
              << failed << " known failures; " << notApplicable << " cases do not apply at 3.6\n";
    RecordProperty("passed", passed);
    RecordProperty("failed", failed);
    // A listed case that passes now is reported (the parser or the engine got better) without
    // failing the suite, so that improvements elsewhere never break it; the list is then
    // shortened by hand or with PAVLUNE_WRITE_KNOWN_FAILURES=1.
    if (!unexpectedPasses.isEmpty())
        std::cout << "[ short style ] " << unexpectedPasses.size()
                  << " known failures pass now; remove them from "
                     "format_short_known_failures.txt:\n"
                  << unexpectedPasses.join(u'\n').toStdString() << "\n";
    RecordProperty("knownFailuresPassingNow", int(unexpectedPasses.size()));
    EXPECT_TRUE(stale.isEmpty()) << "known failures that name no case:\n"
                                 << stale.join(u'\n').toStdString();
    EXPECT_TRUE(unexpectedFailures.isEmpty())
        << unexpectedFailures.size() << " cases fail that are not known failures";
}

} // namespace
