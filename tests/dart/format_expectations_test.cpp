// Runs the formatter over the official formatter's own expectation files and compares character
// for character: the short style at 3.6, the tall style at every language version that a case's
// output sections name. Cases that do not pass yet are listed in format_<style>_known_failures.txt:
// an unlisted case that fails, or a listed case that no longer exists, fails this test; a listed
// case that passes now is reported so that the list shrinks.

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

// One runnable case: the input of a ">>>" header together with the settings from the file header,
// the case header and the output section that applies at one language version. readFile copies a
// case once for each version it runs at.
struct Expectation
{
    QString file; // relative to the expectations folder, "short/..."
    // This is one-based. caseKey falls back to it when the description is empty or is shared with
    // another case in the same file.
    int line = 0; // of the ">>>" header
    QString description;
    // Taken from the file's first line when that line ends in "|": the bar's column gives the
    // width, so "abcd|" gives 4. Otherwise the width is 80.
    int pageWidth = 80;
    // A case header's (indent N) wins over the file header's. The value is 0 when neither header
    // names one.
    int indent = 0;
    // Set for ".stmt" files. Their expected outputs also lose the final newline in readFile.
    bool statement = false;
    bool hasExperiment = false;
    bool preserveTrailingCommas = false;
    /// The language version the case runs at.
    int major = 3;
    // The defaults give 3.6. readFile overwrites major and minor for every version a case runs at;
    // a case that runs at no version keeps 3.6.
    int minor = 6;
    // The lines between the header and the first "<<<", each ending in '\n', with escapes decoded
    // and the selection markers taken out.
    QString input;
    // Stays -1 when the input holds no ‹ marker.
    int inputSelectionStart = -1;
    int inputSelectionLength = -1;
    /// The output for the version under test; nothing when the case does not apply there.
    std::optional<QString> output;
};

// `×0d` and friends stand for characters the files cannot hold verbatim.
QString unescapeUnicode(const QString &text)
{
    // Two to four hex digits become one UTF-16 code unit. The match is greedy, so four hex digits
    // in a row are read as one code unit and not as two.
    static const QRegularExpression escape(u"×([0-9a-fA-F]{2,4})"_s);
    QString result;
    qsizetype last = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Copies unchanged the text between the previous match and this one.
        result += QStringView(text).mid(last, m.capturedStart() - last);
        result += QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
        last = m.capturedEnd();
    }
    // Appends the tail after the last match. With no match at all, the result is the whole text.
    result += QStringView(text).mid(last);
    return result;
}

// Removes the selection markers ‹ and ›, giving the selection's offset and length.
QString extractSelection(QString text, int &start, int &length)
{
    // Removing ‹ before looking for › measures the end in marker-free text. For "a‹bc›d", start is
    // 1; the text becomes "abc›d", so end is 3 and length is 2.
    start = int(text.indexOf(u'‹'));
    text.remove(u'‹');
    const int end = int(text.indexOf(u'›'));
    text.remove(u'›');
    // When either marker is missing, the length is -1. A missing ‹ also leaves start at -1.
    length = start >= 0 && end >= 0 ? end - start : -1;
    return text;
}

// The options of one header line. indent is optional so that a case header can tell "not given"
// apart from 0 and fall back to the file's value.
struct Options
{
    std::optional<int> indent;
    bool experiment = false;
    bool preserveTrailingCommas = false;
};

// Each of the three parenthesised options is recorded and then cut out of line in place, so what
// remains of the header is the case description. The experiment's name is matched but not kept.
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
        options.preserveTrailingCommas = true;
        line.remove(commasPattern);
    }
    return options;
}

// Compares majors first. Version 3.7 is at most 3.8, but 4.0 is not at most 3.9, whatever the
// minors.
bool versionAtMost(int major, int minor, int testMajor, int testMinor)
{
    return major < testMajor || (major == testMajor && minor <= testMinor);
}

/// The cases of one file. With `fixedVersion` (the short style) every case runs at that version;
/// without, a case runs once at each version that one of its output sections names.
std::vector<Expectation> readFile(const QString &root, const QString &relative,
                                  std::optional<std::pair<int, int>> fixedVersion)
{
    const QStringList lines = pavlune::testing::fileText(root + u'/' + relative).split(u'\n');
    // The file ends with a newline; drop the empty last element like a line reader would.
    QStringList all = lines;
    if (!all.isEmpty() && all.last().isEmpty()) {
        all.removeLast();
    }

    std::vector<Expectation> result;
    const bool statement = relative.endsWith(u".stmt"_s);
    qsizetype i = 0;
    int pageWidth = 80;
    // A first line ending in "|" is a width ruler and is not read as options.
    if (!all.isEmpty() && all[0].endsWith(u'|')) {
        pageWidth = int(all[0].indexOf(u'|'));
        ++i;
    }
    Options fileOptions;
    // An optional second line, which is neither a comment nor a case header, holds options that
    // apply to every case in the file.
    if (i < all.size() && !all[i].startsWith(u"###"_s) && !all[i].startsWith(u">>>"_s)) {
        QString line = all[i];
        fileOptions = parseOptions(line);
        ++i;
    }
    // Shares the cursor i with the loop below, so skipped "###" lines are consumed for every
    // caller.
    auto skipComments = [&] {
        while (i < all.size() && all[i].startsWith(u"###"_s)) {
            ++i;
        }
    };
    skipComments();
    // For "<<< 3.7 (unsupported)" this captures 3, 7 and the rest of the line. A "<<<" line
    // without a version does not match, so its captures are empty and it reads as version 0.0.
    static const QRegularExpression outputPattern(u"^<<<\\s*(\\d+)\\.(\\d+)(.*)$"_s);
    while (i < all.size()) {
        Expectation e;
        e.file = relative;
        // Records the header's one-based line before the header is consumed.
        e.line = int(i) + 1;
        e.pageWidth = pageWidth;
        e.statement = statement;
        QString header = all[i++];
        header.replace(u">>>"_s, QString());
        // Options come off before trimming, so "(indent 2) name" leaves just "name".
        const Options options = parseOptions(header);
        e.description = header.trimmed();
        // The case's indent wins, then the file's, then 0.
        e.indent = options.indent.value_or(fileOptions.indent.value_or(0));
        e.hasExperiment = options.experiment || fileOptions.experiment;
        skipComments();
        QString input;
        // Comment lines are skipped only before the input. "###" lines that come later stay part
        // of the input.
        while (i < all.size() && !all[i].startsWith(u"<<<"_s)) {
            input += all[i++] + u'\n';
        }
        // The selection offsets are measured in the unescaped text.
        e.input =
            extractSelection(unescapeUnicode(input), e.inputSelectionStart, e.inputSelectionLength);

        e.preserveTrailingCommas =
            options.preserveTrailingCommas || fileOptions.preserveTrailingCommas;
        // Outputs: each applies from its version up to the next one's.
        struct Section
        {
            int major;
            int minor;
            std::optional<QString> output; // nothing for "(unsupported)"
        };
        std::vector<Section> sections;
        // Each "<<<" line opens a section that applies from its version until the next section's
        // version.
        while (i < all.size() && all[i].startsWith(u"<<<"_s)) {
            const auto m = outputPattern.match(all[i++]);
            Section section{m.captured(1).toInt(), m.captured(2).toInt(), std::nullopt};
            // An unsupported section has no body, so the next line is checked for another "<<<"
            // straight away.
            if (m.captured(3).trimmed().endsWith(u"(unsupported)"_s)) {
                sections.push_back(section);
                continue;
            }
            skipComments();
            QString output;
            // A section's output runs up to the next case header or the next output section.
            while (i < all.size() && !all[i].startsWith(u">>>"_s) && !all[i].startsWith(u"<<<"_s)) {
                output += all[i++] + u'\n';
            }
            // Expected text for statements drops the last line's newline.
            if (statement && output.endsWith(u'\n')) {
                output.chop(1);
            }
            section.output = unescapeUnicode(output);
            sections.push_back(std::move(section));
        }
        std::vector<std::pair<int, int>> versions;
        // The short style runs every case at its one fixed version. The tall style runs a case at
        // each section that has an output, so an unsupported section adds no version of its own.
        if (fixedVersion) {
            versions.push_back(*fixedVersion);
        } else {
            for (const Section &section : sections) {
                if (section.output) {
                    versions.emplace_back(section.major, section.minor);
                }
            }
        }
        // The last qualifying section wins, which relies on sections being written in ascending
        // order. With sections 3.7 and 3.10, a run at 3.10 takes 3.10's output. In the short style
        // at 3.6, a lone 3.7 section never qualifies, so output stays empty and the case does not
        // apply.
        for (const auto &[major, minor] : versions) {
            Expectation atVersion = e;
            atVersion.major = major;
            atVersion.minor = minor;
            for (const Section &section : sections) {
                if (versionAtMost(section.major, section.minor, major, minor)) {
                    atVersion.output = section.output;
                }
            }
            result.push_back(std::move(atVersion));
        }
        // A tall case whose every section is unsupported still yields one entry, with no output
        // and version 3.6, so its key can be listed and checked for staleness.
        if (versions.empty()) {
            result.push_back(std::move(e));
        }
    }
    return result;
}

QString caseKey(const Expectation &e, const std::map<QString, int> &descriptionCounts,
                bool withVersion)
{
    const QString id = e.file + u':';
    const QString version =
        withVersion ? u" @"_s + QString::number(e.major) + u'.' + QString::number(e.minor)
                    : QString();
    if (!e.description.isEmpty() && descriptionCounts.at(e.file + u'\x1f' + e.description) == 1) {
        return id + e.description + version;
    }
    return id + u"line "_s + QString::number(e.line) + version;
}

// Reads one key per line, trimmed, and skips blank lines and lines starting with '#'. Repeated
// keys collapse in the set.
std::set<QString> readKnownFailures(const QString &path)
{
    std::set<QString> result;
    for (const QString &raw : pavlune::testing::fileText(path).split(u'\n')) {
        const QString line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#')) {
            result.insert(line);
        }
    }
    return result;
}

// Puts the markers back so that a selection can be compared, and printed, as text. › goes in first
// because inserting ‹ at start would otherwise shift end: for "abcd" with start 1 and length 2,
// the result is "abc›d" and then "a‹bc›d".
QString withSelectionMarkers(const QString &text, int start, int length)
{
    if (start < 0) {
        return text;
    }
    QString result = text;
    const int end = length >= 0 ? start + length : -1;
    if (end >= 0) {
        result.insert(end, u'›');
    }
    result.insert(start, u'‹');
    return result;
}

/// One style's suite: the folder under the expectations, and the version every case runs at
/// (the short style) or nothing to run each case at the versions its sections name.
struct Suite
{
    QString style;
    // Set for the short style only. Without it, case keys carry their version.
    std::optional<std::pair<int, int>> fixedVersion;
};

void runSuite(const Suite &suite)
{
    const QString root = pavlune::testing::testDataPath(u"dart_format_expectations");
    QStringList files;
    // Searches the whole style folder recursively, picking up both unit files and statement files.
    QDirIterator it(root + u'/' + suite.style, {u"*.unit"_s, u"*.stmt"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Paths are made relative to root, so they begin with the style folder, as
        // Expectation::file and the list's keys do.
        files << QDir(root).relativeFilePath(it.next());
    }
    // Sorting gives the cases, the report and a rewritten list a stable order.
    files.sort();
    ASSERT_FALSE(files.isEmpty()) << "no expectation files under " << root.toStdString();

    std::vector<Expectation> cases;
    for (const QString &f : files) {
        auto read = readFile(root, f, suite.fixedVersion);
        cases.insert(cases.end(), read.begin(), read.end());
    }
    std::map<QString, int> descriptionCounts;
    // The copies of one case made for each version share a file and a line. Counting each header
    // only once keeps a case run at three versions from looking like three cases with the same
    // description.
    std::set<std::pair<QString, int>> counted;
    for (const Expectation &e : cases) {
        if (counted.emplace(e.file, e.line).second) {
            ++descriptionCounts[e.file + u'\x1f' + e.description];
        }
    }
    // Tall keys need the version to tell one case's copies apart.
    const bool withVersion = !suite.fixedVersion;

    const QString knownPath = pavlune::testing::sourcePath(u"tests/dart/format_"_s + suite.style +
                                                           u"_known_failures.txt"_s);
    const std::set<QString> known = readKnownFailures(knownPath);
    std::set<QString> seen;

    int passed = 0;
    int failed = 0;
    int notApplicable = 0;
    QStringList unexpectedFailures;
    QStringList unexpectedPasses;
    for (const Expectation &e : cases) {
        const QString key = caseKey(e, descriptionCounts, withVersion);
        // Cases that do not apply are also marked as seen, so listing one is not reported as
        // stale.
        seen.insert(key);
        if (!e.output) {
            ++notApplicable;
            continue;
        }
        pavlune::dart::FormatOptions options;
        options.languageMajor = e.major;
        options.languageMinor = e.minor;
        options.preserveTrailingCommas = e.preserveTrailingCommas;
        options.pageWidth = e.pageWidth;
        options.indent = e.indent;
        options.statement = e.statement;
        options.selectionStart = e.inputSelectionStart;
        options.selectionLength = e.inputSelectionLength;
        // A result with no value counts as a failure below.
        const auto result = pavlune::dart::formatDart(e.input, options);
        int expectedStart = -1;
        int expectedLength = -1;
        // The expected output can carry selection markers of its own. They are stripped here
        // before the text comparison.
        const QString expected = extractSelection(*e.output, expectedStart, expectedLength);
        bool ok = result.has_value() && result->text == expected;
        // The selection is checked only when the input has one. Comparing marker-inserted texts
        // requires both the offset and the length to agree, including -1 for a missing length.
        if (ok && e.inputSelectionStart >= 0) {
            ok = withSelectionMarkers(result->text, result->selectionStart,
                                      result->selectionLength) ==
                 withSelectionMarkers(expected, expectedStart, expectedLength);
        }
        const bool isKnown = known.count(key) > 0;
        if (ok) {
            ++passed;
            // A listed case that passes is collected but does not fail the suite.
            if (isKnown) {
                unexpectedPasses << key;
            }
            continue;
        }
        ++failed;
        // PAVLUNE_SHOW_FAILURES=<text> prints the known failures whose key holds the text.
        const QString show = qEnvironmentVariable("PAVLUNE_SHOW_FAILURES");
        if (isKnown && !show.isEmpty() && key.contains(show)) {
            std::cout << key.toStdString() << "\n--- input:\n"
                      << e.input.toStdString() << "\n--- expected:\n"
                      << expected.toStdString() << "\n--- actual:\n"
                      << (result ? result->text.toStdString() : std::string("(no result)")) << "\n";
        }
        // Only failures that are not listed fail the suite, with the input, the expected text and
        // the actual text.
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
        // The rewrite runs before the stale check, so this run still reports everything the old
        // list implied.
        QFile out(knownPath);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QStringList all;
            for (const Expectation &e : cases) {
                const QString key = caseKey(e, descriptionCounts, withVersion);
                // Keeps the current cases that have an output and were either listed or newly
                // failed, minus those that pass now. Listed keys that no longer name a case drop
                // out, because only current cases are walked.
                if (e.output && (known.count(key) || unexpectedFailures.contains(key)) &&
                    !unexpectedPasses.contains(key)) {
                    all << key;
                }
            }
            // Capitalizes the style for the file's heading, so "short" becomes "Short".
            const QString style = suite.style.left(1).toUpper() + suite.style.mid(1);
            out.write((u"# "_s + style +
                       u"-style expectation cases that the formatter does not match yet.\n"_s)
                          .toUtf8());
            out.write((all.join(u'\n') + u'\n').toUtf8());
        }
    }
    QStringList stale;
    // A listed key counts as stale when no current case produced it.
    for (const QString &k : known) {
        if (!seen.count(k)) {
            stale << k;
        }
    }

    const std::string tag = "[ " + suite.style.toStdString() + " style ] ";
    // "Known failures" here counts every failure of this run, listed or not.
    std::cout << tag << passed << " of " << (passed + failed) << " cases pass; " << failed
              << " known failures; " << notApplicable << " cases do not apply\n";
    ::testing::Test::RecordProperty("passed", passed);
    ::testing::Test::RecordProperty("failed", failed);
    // A listed case that passes now is reported (the parser or the engine got better) without
    // failing the suite, so that improvements elsewhere never break it; the list is then
    // shortened by hand or with PAVLUNE_WRITE_KNOWN_FAILURES=1.
    if (!unexpectedPasses.isEmpty()) {
        std::cout << tag << unexpectedPasses.size() << " known failures pass now; remove them from "
                  << knownPath.toStdString() << ":\n"
                  << unexpectedPasses.join(u'\n').toStdString() << "\n";
    }
    ::testing::Test::RecordProperty("knownFailuresPassingNow", int(unexpectedPasses.size()));
    // Stale entries fail the suite, so the list cannot keep naming cases that are gone.
    EXPECT_TRUE(stale.isEmpty()) << "known failures that name no case:\n"
                                 << stale.join(u'\n').toStdString();
    EXPECT_TRUE(unexpectedFailures.isEmpty())
        << unexpectedFailures.size() << " cases fail that are not known failures";
}

TEST(FormatShortExpectations, AllCasesMatchOrAreKnownFailures)
{
    // Every short-style case runs at 3.6 only.
    runSuite({u"short"_s, std::pair{3, 6}});
}

TEST(FormatTallExpectations, AllCasesMatchOrAreKnownFailures)
{
    // Each tall-style case runs at the versions its output sections name.
    runSuite({u"tall"_s, std::nullopt});
}

} // namespace
