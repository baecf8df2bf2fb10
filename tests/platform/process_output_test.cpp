/*
 * Tests ProcessOutputLines, which turns chunks of a child's output into lines, and the decoders
 * for whole outputs. Bytes are buffered across feed calls so lines and UTF-8 characters may be
 * split anywhere; finish flushes the last line, and malformed bytes become U+FFFD.
 * decodeStrictUtf8 instead refuses malformed input.
 */
#include "platform/process_output.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pavlune::platform;
using namespace Qt::StringLiterals;

namespace {

struct SplitCase
{
    const char *name;
    std::vector<QByteArray> chunks;
    QStringList expected; // lines from every chunk, then from the end of the stream
};

// Feeds every chunk into one splitter and appends what finish flushes, so a last line without an
// end is included.
QStringList splitAll(const std::vector<QByteArray> &chunks)
{
    ProcessOutputLines lines(OutputEncoding::Utf8);
    QStringList all;
    for (const QByteArray &chunk : chunks) {
        all += lines.feed(chunk);
    }
    all += lines.finish();
    return all;
}

} // namespace

TEST(ProcessOutputLines, SplitsAtLineFeedsCarriageReturnsAndBoth)
{
    // "\r\n" counts as one end even when split between chunks, while "\n\r" is two ends and leaves
    // an empty line; empty lines and spaces are kept.
    const SplitCase cases[] = {
        {"line feeds", {"a\nb\n"}, {u"a"_s, u"b"_s}},
        {"carriage return and line feed", {"a\r\nb\r\n"}, {u"a"_s, u"b"_s}},
        {"carriage returns alone", {"a\rb\r"}, {u"a"_s, u"b"_s}},
        {"\\r\\n split between chunks counts once", {"a\r", "\nb\n"}, {u"a"_s, u"b"_s}},
        {"\\n\\r is two ends", {"a\n\rb"}, {u"a"_s, u""_s, u"b"_s}},
        {"empty lines are kept", {"a\n\n\nb\n"}, {u"a"_s, u""_s, u""_s, u"b"_s}},
        {"last line without an end", {"a\nfim"}, {u"a"_s, u"fim"_s}},
        {"a line spread over chunks",
         {"Resol", "ving depend", "encies...\n"},
         {u"Resolving dependencies..."_s}},
        {"spaces are kept", {"  indented  \n"}, {u"  indented  "_s}},
        {"nothing", {}, {}},
        {"only a line end", {"\r\n"}, {u""_s}},
    };
    for (const SplitCase &c : cases) {
        EXPECT_EQ(splitAll(c.chunks), c.expected) << c.name;
    }
}

TEST(ProcessOutputLines, DecodesUtf8AcrossChunksAndReplacesMalformedBytes)
{
    const QByteArray accented = "Concluído ✓\n"; // "í" and "✓" are multi-byte
    // Tries every cut point, so each multi-byte character is split in every possible place at
    // least once.
    for (qsizetype cut = 1; cut < accented.size(); ++cut) {
        EXPECT_EQ(splitAll({accented.left(cut), accented.mid(cut)}), QStringList{u"Concluído ✓"_s})
            << "cut at " << cut;
    }
    // The invalid byte becomes one replacement character and decoding continues with "b".
    EXPECT_EQ(splitAll({QByteArray("a\xff"
                                   "b\n")}),
              QStringList{u"a\uFFFDb"_s});
    // A character cut off by the end of the stream.
    EXPECT_EQ(splitAll({QByteArray("fim\n"), QByteArray("ok \xe2\x9c")}),
              (QStringList{u"fim"_s, u"ok \uFFFD"_s}));
    // An incomplete sequence left at the end of the stream becomes one replacement character.
    EXPECT_EQ(splitAll({QByteArray("\xc3")}), QStringList{u"\uFFFD"_s});
    // A trailing carriage return ends the line at finish without adding an empty one.
    EXPECT_EQ(splitAll({QByteArray("linha\r")}), QStringList{u"linha"_s});
}

TEST(ProcessOutputLines, KeepsEachStreamIndependent)
{
    // Each splitter keeps its own partial line, so output and error streams do not mix.
    ProcessOutputLines out;
    ProcessOutputLines err;
    EXPECT_TRUE(out.feed("saida parcial").isEmpty());
    EXPECT_EQ(err.feed("erro\n"), QStringList{u"erro"_s});
    EXPECT_EQ(out.feed(" completa\n"), QStringList{u"saida parcial completa"_s});
    // Nothing is left once the partial line was completed by the second chunk.
    EXPECT_TRUE(out.finish().isEmpty());
}

TEST(ProcessOutput, StrictUtf8)
{
    // Strict decoding returns nullopt for malformed input, while decodeOutput replaces the bad
    // byte.
    EXPECT_EQ(decodeStrictUtf8("versão"), std::optional<QString>(u"versão"_s));
    EXPECT_EQ(decodeStrictUtf8(""), std::optional<QString>(u""_s));
    EXPECT_EQ(decodeStrictUtf8("vers\xe3o"), std::nullopt); // Latin-1, not UTF-8
    EXPECT_EQ(decodeOutput("vers\xe3o", OutputEncoding::Utf8), u"vers\uFFFDo"_s);
}
