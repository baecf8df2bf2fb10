#include "core/supabase/supabase_main_wiring.h"
#include "supabase_test_support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace pavlune::core;
using namespace pavlune::core::testing;

namespace {

const QString kImports = u"import 'package:supabase_flutter/supabase_flutter.dart';\n"
                         u"import 'supabase_config.dart';\n"_s;
const QString kBinding = u"\n  WidgetsFlutterBinding.ensureInitialized();"_s;
const QString kInit =
    u"\n  await Supabase.initialize(url: supabaseUrl, anonKey: supabaseAnonKey);"_s;

struct WireCase
{
    const char *name;
    QString text;
    std::optional<QString> expected;
};

class WireSupabaseInMainTest : public ::testing::TestWithParam<WireCase>
{
};

TEST_P(WireSupabaseInMainTest, Wires)
{
    EXPECT_EQ(wireSupabaseInMain(GetParam().text), GetParam().expected);
}

std::vector<WireCase> wireCases()
{
    const QString plain = u"import 'package:flutter/material.dart';\n"
                          u"import 'app.dart';\n"
                          u"\n"
                          u"void main() {\n"
                          u"  runApp(const MyApp());\n"
                          u"}\n"_s;
    const QString plainWired = u"import 'package:flutter/material.dart';\n"
                               u"import 'app.dart';\n"_s +
                               kImports + u"\nFuture<void> main() async {"_s + kBinding + kInit +
                               u"\n  runApp(const MyApp());\n}\n"_s;
    const QString alreadyInitialized = u"Future<void> main() async {\n"
                                       u"  WidgetsFlutterBinding.ensureInitialized();\n"
                                       u"  runApp(const MyApp());\n"
                                       u"}\n"_s;
    const QString crlf = u"import 'package:flutter/material.dart';\r\n"
                         u"\r\n"
                         u"main() {\r\n"
                         u"  runApp(const MyApp());\r\n"
                         u"}\r\n"_s;
    const QString crlfWired =
        u"import 'package:flutter/material.dart';\r\n"
        u"import 'package:supabase_flutter/supabase_flutter.dart';\r\n"
        u"import 'supabase_config.dart';\r\n"
        u"\r\n"
        u"Future<void> main() async {\r\n"
        u"  WidgetsFlutterBinding.ensureInitialized();\r\n"
        u"  await Supabase.initialize(url: supabaseUrl, anonKey: supabaseAnonKey);\r\n"
        u"  runApp(const MyApp());\r\n"
        u"}\r\n"_s;
    const QString twoMains = u"void main() {}\n"
                             u"int main() { return 0; }\n"_s;
    return {
        {"one line main", u"void main() { runApp(const MyApp()); }"_s,
         kImports + u"Future<void> main() async {"_s + kBinding + kInit +
             u" runApp(const MyApp()); }"_s},
        {"plain main after imports", plain, plainWired},
        {"binding already ensured", alreadyInitialized,
         kImports + u"Future<void> main() async {"_s + kInit +
             alreadyInitialized.mid(alreadyInitialized.indexOf(u'{') + 1)},
        {"crlf and no return type", crlf, crlfWired},
        {"already initialised", u"void main() { Supabase.initialize(url: u, anonKey: k); }"_s,
         u"void main() { Supabase.initialize(url: u, anonKey: k); }"_s},
        {"arrow body", u"void main() => runApp(const MyApp());"_s, std::nullopt},
        {"no main", u"void start() { runApp(const MyApp()); }"_s, std::nullopt},
        {"the last main is changed, other return type kept", twoMains,
         kImports + u"void main() {}\nint main() async {"_s + kBinding + kInit +
             u" return 0; }\n"_s},
        {"imports already present",
         u"import 'supabase_config.dart';\nimport "
         u"\"package:supabase_flutter/supabase_flutter.dart\";\n"
         u"void main() {}\n"_s,
         u"import 'supabase_config.dart';\nimport "
         u"\"package:supabase_flutter/supabase_flutter.dart\";\n"
         u"import 'package:supabase_flutter/supabase_flutter.dart';\n"
         u"Future<void> main() async {"_s +
             kBinding + kInit + u"}\n"_s},
        {"an import line with a comment after it is not an import line",
         u"import 'a.dart'; // x\nvoid main() async {}\n"_s,
         kImports + u"import 'a.dart'; // x\nFuture<void> main() async {"_s + kBinding + kInit +
             u"}\n"_s},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, WireSupabaseInMainTest, ::testing::ValuesIn(wireCases()),
                         CaseName());

TEST(WireSupabaseInMain, WiringTwiceAddsNothingMore)
{
    const std::optional<QString> once = wireSupabaseInMain(u"void main() { runApp(App()); }"_s);
    ASSERT_TRUE(once.has_value());
    EXPECT_EQ(wireSupabaseInMain(*once), once);
    EXPECT_EQ(once->count(u"Supabase.initialize("_s), 1);
}

} // namespace
