#include "core/supabase/supabase_connection.h"
#include "core/supabase/supabase_main_wiring.h"
#include "supabase_test_support.h"

#include <gtest/gtest.h>

namespace supabase_connection_test {

using namespace Qt::StringLiterals;
using namespace pavlune::core;
using namespace pavlune::core::testing;

namespace {

const QString kMain = u"/p/lib/main.dart"_s;
const QString kSettings = u"/p/lib/supabase_config.dart"_s;
const QString kUrl = u"https://abcdefghijklmnopqrst.supabase.co"_s;
const QString kMainText = u"import 'package:flutter/material.dart';\r\n"
                          u"\r\n"
                          u"void main() {\r\n"
                          u"  runApp(const MyApp());\r\n"
                          u"}\r\n"_s;

TEST(ConnectSupabase, PlainProjectGetsSettingsAndWiredMain)
{
    const std::optional<SupabaseConnection> connection =
        connectSupabase({{kMain, kMainText}}, kSettings, kMain, kUrl, u"key"_s);
    ASSERT_TRUE(connection.has_value());
    EXPECT_EQ(connection->settingsPath, kSettings);
    EXPECT_EQ(connection->settingsText, supabaseConfigSource(kUrl, u"key"_s));
    EXPECT_EQ(connection->mainPath, kMain);
    EXPECT_EQ(connection->mainText, wireSupabaseInMain(kMainText));
    EXPECT_TRUE(connection->mainText->contains(u"async {\r\n  WidgetsFlutterBinding"_s));

    // Connecting again (now with a settings file) rewrites only the settings.
    const std::optional<SupabaseConnection> again =
        connectSupabase({{kMain, *connection->mainText}, {kSettings, connection->settingsText}},
                        u"/p/lib/other.dart"_s, kMain, u"https://zz.supabase.co"_s, u"k2"_s);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->settingsPath, kSettings);
    EXPECT_TRUE(again->settingsText.contains(u"'https://zz.supabase.co'"_s));
    EXPECT_EQ(again->mainPath, std::nullopt);
}

TEST(ConnectSupabase, ExistingConfigurations)
{
    struct Case
    {
        const char *name;
        ProjectTexts files;
        bool connects;
        QString settingsPath;
    } cases[] = {
        {"flutterflow is not rewritten", flutterFlowFixture(u"/p"_s, false), false, {}},
        {"inline call keeps main as it is",
         {{kMain, u"void main() { Supabase.initialize(url: 'https://a.supabase.co', "
                  u"anonKey: 'k'); }"_s}},
         true,
         kSettings},
        {"main without a block body",
         {{kMain, u"void main() => runApp(const MyApp());"_s}},
         true,
         kSettings},
        {"no main file", {}, true, kSettings},
    };
    for (const Case &c : cases) {
        const std::optional<SupabaseConnection> connection =
            connectSupabase(c.files, kSettings, kMain, kUrl, u"key"_s);
        ASSERT_EQ(connection.has_value(), c.connects) << c.name;
        if (connection) {
            EXPECT_EQ(connection->settingsPath, c.settingsPath) << c.name;
            EXPECT_EQ(connection->mainPath, std::nullopt) << c.name;
            EXPECT_EQ(connection->mainText, std::nullopt) << c.name;
        }
    }
}

} // namespace

} // namespace supabase_connection_test
