/*
 * Checks the project hash against 32-bit FNV-1a. hex8 and fnv1a32 are compared with known vectors
 * and with a second byte-wise implementation. projectHash is compared with that implementation run
 * over the lower-cased, normalised form of each path. A separate loop over UTF-16 units shows that
 * the hash is fed code units, not UTF-8 bytes.
 */
#include "core/settings/project_hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace pavlune::core;
using namespace pavlune::platform;
using namespace Qt::StringLiterals;

namespace {

// FNV-1a written out again over bytes, for ASCII texts whose UTF-8 bytes are their UTF-16
// code units.
std::string fnvOfBytes(const std::string &bytes)
{
    std::uint64_t hash = 0x811c9dc5;
    for (unsigned char byte : bytes) {
        // The multiply runs in 64 bits and is masked back to 32, so the result equals what a
        // 32-bit unsigned multiply would wrap to.
        hash = ((hash ^ byte) * 0x01000193) & 0xffffffffu;
    }
    char out[9];
    // Pads to eight lower-case hex digits, the same form hex8 gives (1 becomes "00000001").
    std::snprintf(out, sizeof out, "%08llx", static_cast<unsigned long long>(hash));
    return out;
}

} // namespace

TEST(ProjectHash, PublishedFnv1aVectors)
{
    struct Case
    {
        QString text;
        QString hex;
    };
    const Case cases[] = {
        {u""_s, u"811c9dc5"_s},
        {u"a"_s, u"e40c292c"_s},
        {u"foobar"_s, u"bf9cf968"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(hex8(fnv1a32(c.text)), c.hex) << c.text.toStdString();
        // The byte-wise helper applies only because every case here is ASCII, so the UTF-8 bytes
        // from toStdString equal the UTF-16 units.
        EXPECT_EQ(QString::fromStdString(fnvOfBytes(c.text.toStdString())), c.hex);
    }
    EXPECT_EQ(hex8(0x1u), u"00000001"_s);
}

TEST(ProjectHash, LowerCasedNormalisedPathAgainstAnIndependentComputation)
{
    struct Case
    {
        PathRules rules;
        QString path;
        std::string hashedText; // what must be hashed, as ASCII bytes
    };
    // Forward slashes, doubled and trailing separators, "." and ".." all fold to one form. Under
    // Windows rules the text is lower-cased and written with backslashes; under Posix rules it is
    // lower-cased too before hashing.
    const Case cases[] = {
        {PathRules::Windows, u"C:\\Projetos\\Loja"_s, "c:\\projetos\\loja"},
        {PathRules::Windows, u"c:\\projetos\\loja"_s, "c:\\projetos\\loja"},
        {PathRules::Windows, u"C:/Projetos//Loja/"_s, "c:\\projetos\\loja"},
        {PathRules::Windows, u"C:\\Projetos\\.\\Outro\\..\\Loja"_s, "c:\\projetos\\loja"},
        {PathRules::Windows, u"\\\\Servidor\\Share\\App"_s, "\\\\servidor\\share\\app"},
        {PathRules::Posix, u"/home/Ana/Loja/"_s, "/home/ana/loja"},
        {PathRules::Posix, u"/home//ana/./x/../loja"_s, "/home/ana/loja"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(projectHash(c.path, c.rules), QString::fromStdString(fnvOfBytes(c.hashedText)))
            << c.path.toStdString();
    }
    // Different folders with the same name get different hashes.
    EXPECT_NE(projectHash(u"C:\\a\\loja"_s, PathRules::Windows),
              projectHash(u"C:\\b\\loja"_s, PathRules::Windows));
}

TEST(ProjectHash, HashesUtf16CodeUnitsNotBytes)
{
    // "Á" is one UTF-16 unit (U+00C1) lower-cased to U+00E1; "𝄞" is two units.
    const char16_t units[] = {u'/', 0x00E1, 0xD834, 0xDD1E};
    // This is the same starting value as fnvOfBytes, written in decimal, and reducing modulo 2^32
    // matches the mask there. Each whole 16-bit unit is one step, so the surrogate pair takes two
    // steps.
    std::uint64_t hash = 2166136261u;
    for (char16_t unit : units) {
        hash = ((hash ^ unit) * 16777619u) % 4294967296u;
    }
    // rightJustified pads the hex to eight digits, as hex8 does.
    EXPECT_EQ(projectHash(u"/Á𝄞"_s, PathRules::Posix),
              QString::number(hash, 16).rightJustified(8, u'0'));
}
