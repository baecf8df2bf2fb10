#include "core/supabase/supabase_config.h"
#include "core/supabase/supabase_endpoints.h"
#include "supabase_test_support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace pavlune::core;
using namespace pavlune::core::testing;

namespace {

const QString kInlineMain = uR"(import 'package:supabase_flutter/supabase_flutter.dart';

Future<void> main() async {
  await Supabase.initialize(
    url: "https://inlineinlineinline.supabase.co",
    anonKey:   'inline-key',
  );
  runApp(const MyApp());
}
)"_s;

const QString kSettings = u"const supabaseUrl = 'https://settingssettings.supabase.co';\n"
                          u"const supabaseAnonKey = \"settings-key\";\n"_s;

struct FindCase
{
    const char *name;
    ProjectTexts files;
    std::optional<SupabaseConfig> expected;
};

class FindSupabaseConfigTest : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(FindSupabaseConfigTest, FindsTheWinningConfiguration)
{
    EXPECT_EQ(findSupabaseConfig(GetParam().files), GetParam().expected);
}

std::vector<FindCase> findCases()
{
    const QString main = u"C:\\p\\lib\\main.dart"_s;
    const QString settings = u"C:\\p\\lib\\supabase_config.dart"_s;
    const SupabaseConfig inlineConfig{u"https://inlineinlineinline.supabase.co"_s, u"inline-key"_s,
                                      main, SupabaseConfigKind::inline_};
    const SupabaseConfig settingsConfig{u"https://settingssettings.supabase.co"_s,
                                        u"settings-key"_s, settings, SupabaseConfigKind::pavlune};
    return {
        {"settings file after inline main",
         {{main, kInlineMain}, {settings, kSettings}},
         settingsConfig},
        {"settings file before inline main",
         {{settings, kSettings}, {main, kInlineMain}},
         settingsConfig},
        {"settings file with the url only is skipped",
         {{settings, u"const supabaseUrl = 'https://x.supabase.co';\n"_s}, {main, kInlineMain}},
         inlineConfig},
        {"first inline call wins",
         {{main, kInlineMain},
          {u"/p/lib/other.dart"_s,
           u"x() => Supabase.initialize(url: 'https://b.supabase.co', anonKey: 'b');"_s}},
         inlineConfig},
        {"inline values need the initialize call",
         {{u"/p/lib/a.dart"_s, u"f(url: 'https://a.supabase.co', anonKey: 'k');"_s}},
         std::nullopt},
        {"inline call with a non-literal key",
         {{u"/p/lib/a.dart"_s,
           u"Supabase.initialize(url: 'https://a.supabase.co', anonKey: key);"_s}},
         std::nullopt},
        {"empty quoted values do not count",
         {{u"/p/lib/supabase_config.dart"_s,
           u"const supabaseUrl = '';\nconst supabaseAnonKey = 'k';\n"_s}},
         std::nullopt},
        {"a longer name is not the setting",
         {{u"/p/lib/supabase_config.dart"_s, u"const mySupabaseUrl = 'https://x.supabase.co';\n"
                                             u"const supabaseUrlOld = 'https://old.supabase.co';\n"
                                             u"const supabaseUrl = 'https://new.supabase.co';\n"
                                             u"const supabaseAnonKey = 'k';\n"_s}},
         SupabaseConfig{u"https://new.supabase.co"_s, u"k"_s, u"/p/lib/supabase_config.dart"_s,
                        SupabaseConfigKind::pavlune}},
        {"no files", {}, std::nullopt},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, FindSupabaseConfigTest, ::testing::ValuesIn(findCases()),
                         CaseName());

TEST(FindSupabaseConfig, FlutterFlowFileWithTheValueOnTheNextLine)
{
    ProjectTexts files = flutterFlowFixture(u"C:\\Users\\ana\\app"_s, true);
    // An inline configuration earlier in the map does not win over the generated file.
    files.insert(files.begin(), {u"C:\\Users\\ana\\app\\lib\\a_main.dart"_s, kInlineMain});
    const std::optional<SupabaseConfig> found = findSupabaseConfig(files);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->kind, SupabaseConfigKind::flutterFlow);
    EXPECT_EQ(found->url, u"https://abcdefghijklmnopqrst.supabase.co"_s);
    EXPECT_EQ(found->anonKey,
              u"eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJyb2xlIjoiYW5vbiJ9.c2lnbmF0dXJl"_s);
    EXPECT_EQ(found->file, u"C:\\Users\\ana\\app\\lib\\backend\\supabase\\supabase.dart"_s);
    EXPECT_EQ(found->host(), u"abcdefghijklmnopqrst.supabase.co"_s);
}

TEST(SupabaseConfig, HostAndMaskedKey)
{
    struct Case
    {
        QString url;
        QString key;
        QString host;
        QString masked;
    } cases[] = {
        {u"https://abc.supabase.co/rest"_s, u"123456789012"_s, u"abc.supabase.co"_s, u"••••"_s},
        {u"http://localhost:54321"_s, u"1234567890123"_s, u"localhost"_s, u"123456••••0123"_s},
        {u"mailto:a"_s, u"eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9abcdEFGH"_s, u""_s,
         u"eyJhbG••••EFGH"_s},
        {u"https://exa mple.com"_s, u""_s, u"https://exa mple.com"_s, u"••••"_s},
    };
    for (const Case &c : cases) {
        const SupabaseConfig config{c.url, c.key, u"f"_s, SupabaseConfigKind::pavlune};
        EXPECT_EQ(config.host(), c.host) << c.url.toStdString();
        EXPECT_EQ(config.maskedKey(), c.masked) << c.key.toStdString();
    }
}

TEST(SupabaseConfigSource, WritesTheSixLines)
{
    const QString expected =
        u"/// Supabase project settings (Pavlune › Supabase).\n"
        u"///\n"
        u"/// The anon key is public by design (it only allows what your Row Level\n"
        u"/// Security policies allow); never put the service_role key in the app.\n"
        u"const supabaseUrl = 'https://abc.supabase.co';\n"
        u"const supabaseAnonKey = 'eyJ.abc';\n"_s;
    EXPECT_EQ(supabaseConfigSource(u"https://abc.supabase.co"_s, u"eyJ.abc"_s), expected);
}

TEST(SupabaseConfigSource, QuotesAreDroppedAndOtherSpecialCharactersEscaped)
{
    const QString text = supabaseConfigSource(u"https://a'b.supabase.co"_s, u"k'e$y\\"_s);
    EXPECT_TRUE(text.contains(u"const supabaseUrl = 'https://ab.supabase.co';\n"_s));
    // A "$" or backslash left bare would change the value the app reads.
    EXPECT_TRUE(text.contains(u"const supabaseAnonKey = 'ke\\$y\\\\';\n"_s));
    // What is written is found again.
    const std::optional<SupabaseConfig> found =
        findSupabaseConfig({{u"/p/lib/supabase_config.dart"_s, text}});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->url, u"https://ab.supabase.co"_s);
}

TEST(ProjectRef, FromUrls)
{
    struct Case
    {
        QString url;
        std::optional<QString> ref;
    } cases[] = {
        {u"https://abcdefghijklmnopqrst.supabase.co"_s, u"abcdefghijklmnopqrst"_s},
        {u"https://ABCDEFGHIJKLMNOPQRST.supabase.co/rest/v1/"_s, u"abcdefghijklmnopqrst"_s},
        {u"https://a.b.supabase.co"_s, u"a"_s},
        {u"https://supabase.co"_s, std::nullopt},
        {u"https://api.example.com"_s, std::nullopt},
        {u"https://abc.supabase.co.evil.com"_s, std::nullopt},
        {u"https://abcsupabase.co"_s, std::nullopt},
        {u"http://localhost:54321"_s, std::nullopt},
        {u"not a url at all"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"https://a_b.supabase.co"_s, std::nullopt},
        {u"https://%2e%2e.supabase.co"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(projectRef(c.url), c.ref) << c.url.toStdString();
    }
}

TEST(ProjectRef, ValidReferences)
{
    EXPECT_TRUE(isValidProjectRef(u"abcdefghijklmnopqrst"_s));
    EXPECT_TRUE(isValidProjectRef(u"a-1"_s));
    for (const QString &bad : {u""_s, u"-a"_s, u"a-"_s, u"A"_s, u"a/b"_s, u".."_s, u"a?b"_s,
                               u"a b"_s, QString(64, u'a')}) {
        EXPECT_FALSE(isValidProjectRef(bad)) << bad.toStdString();
    }
}

} // namespace
