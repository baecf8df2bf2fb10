// Replays the inputs the fuzzer found (fuzz/regressions/) and the seed corpus (fuzz/corpus/dart/)
// through the scanner and parser, and checks the same invariants the fuzz target checks. The
// first byte of a file picks the entry point exactly as in fuzz/dart_fuzz.cpp.

#include "dart/parser.h"
#include "dart/scanner.h"
#include "support/files.h"
#include "support/tree_invariants.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

using namespace pavlune::dart;

namespace {

// name is the bare file name, used both as the trace label and as the key matched against
// open.txt.
struct Input
{
    std::string name;
    QByteArray bytes;
};

// Only files directly in the folder are read, in name order. Dotfiles, ".txt" files and ".md"
// files are skipped so that open.txt and notes are not replayed.
std::vector<Input> inputsUnder(const QString &folder)
{
    std::vector<Input> out;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name.startsWith(u'.') || name.endsWith(u".txt") || name.endsWith(u".md")) {
            continue;
        }
        out.push_back({name.toStdString(), pavlune::testing::fileBytes(dir.filePath(name))});
    }
    return out;
}

/// The file names listed in fuzz/regressions/open.txt: inputs that still break an invariant.
std::set<std::string> openFindings()
{
    // Uses the same format as the formatter's known-failure lists: trimmed lines, skipping blanks
    // and '#' comments.
    std::set<std::string> out;
    for (const QByteArray &raw :
         pavlune::testing::fileBytes(pavlune::testing::sourcePath(u"fuzz/regressions/open.txt"))
             .split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith('#')) {
            out.insert(line.toStdString());
        }
    }
    return out;
}

enum class Entry { Unit, Expression, Statements };

/// The entry point and text of one input, decoded as the fuzz target decodes it.
std::pair<Entry, QString> decode(const QByteArray &bytes)
{
    // Empty input parses as an empty compilation unit.
    if (bytes.isEmpty()) {
        return {Entry::Unit, QString()};
    }
    const QByteArray rest = bytes.mid(1);
    switch (static_cast<std::uint8_t>(bytes.at(0))) {
    // The rest is read as UTF-16 code units, low byte first, so bytes 0x34 0x12 give 0x1234. An
    // odd trailing byte is dropped because the size is halved.
    case 0x00: {
        QString text(rest.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            text[i] =
                QChar(static_cast<char16_t>(static_cast<std::uint8_t>(rest.at(2 * i)) |
                                            static_cast<std::uint8_t>(rest.at(2 * i + 1)) << 8));
        }
        return {Entry::Unit, text};
    }
    case 0x01:
        return {Entry::Expression, QString::fromUtf8(rest)};
    case 0x02:
        return {Entry::Statements, QString::fromUtf8(rest)};
    // Any other first byte is kept: the whole input is decoded as UTF-8 and parsed as a unit.
    default:
        return {Entry::Unit, QString::fromUtf8(bytes)};
    }
}

void checkInput(const Input &input, bool stillOpen = false)
{
    SCOPED_TRACE(input.name);
    const auto [entry, text] = decode(input.bytes);
    // The scanner check runs for every input, including open ones.
    EXPECT_EQ(invariants::scanViolation(scan(text)), "");
    const auto tree = entry == Entry::Unit         ? parseCompilationUnit(text)
                      : entry == Entry::Expression ? parseExpression(text)
                                                   : parseStatements(text);
    // Without a tree there is nothing to check. The assertion ends only this input, and the next
    // one is still checked.
    ASSERT_NE(tree, nullptr);
    // An open input must still break a tree invariant. If it no longer does, the test fails and
    // asks for the entry to be taken out; the root kind is not checked for these inputs.
    if (stillOpen) {
        EXPECT_NE(invariants::treeViolation(*tree), "")
            << "mended: take " << input.name << " out of fuzz/regressions/open.txt";
        return;
    }
    EXPECT_EQ(invariants::treeViolation(*tree), "");
    const Node *root = tree->root();
    // The statements entry is expected to yield a Block at the root.
    const bool rootKindRight = entry == Entry::Unit         ? isa<CompilationUnit>(root)
                               : entry == Entry::Expression ? isa<Expression>(root)
                                                            : isa<Block>(root);
    EXPECT_TRUE(rootKindRight) << (root ? root->kindName() : "no root");
}

TEST(FuzzRegressions, EveryFoundInputKeepsTheTreeInvariants)
{
    const std::set<std::string> open = openFindings();
    const QString folder = pavlune::testing::sourcePath(u"fuzz/regressions");
    const std::vector<Input> found = inputsUnder(folder);
    ASSERT_FALSE(found.empty()) << "no inputs under " << folder.toStdString();
    for (const Input &input : found) {
        checkInput(input, open.count(input.name) > 0);
    }
    // Each name in open.txt must match a replayed file, so entries for deleted inputs are caught.
    for (const std::string &name : open) {
        EXPECT_TRUE(
            std::any_of(found.begin(), found.end(), [&](const Input &i) { return i.name == name; }))
            << "open.txt names a missing file: " << name;
    }
}

TEST(FuzzRegressions, EverySeedKeepsTheTreeInvariants)
{
    const QString folder = pavlune::testing::sourcePath(u"fuzz/corpus/dart");
    const std::vector<Input> seeds = inputsUnder(folder);
    // Requires at least five seeds, so an empty or misplaced corpus does not pass silently.
    ASSERT_GE(seeds.size(), 5u) << "seed corpus missing under " << folder.toStdString();
    for (const Input &input : seeds) {
        checkInput(input);
    }
}

} // namespace
