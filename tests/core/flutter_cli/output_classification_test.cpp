/*
 * Checks two mappings from one line of tool output. LogLine::classify picks a log level, and
 * friendlyError turns a line that shows a known toolchain problem into a fixed hint, or gives
 * nothing. Each test is a table of lines with the expected result, checked in one loop.
 */
#include "core/flutter_cli/output_classification.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

// The table fixes the rules' precedence and edges. An error pattern wins over a warning one in the
// same line. Matches ignore case ("e/AndroidRuntime", "WARN"). A warning word must start a word:
// "warnings" is a warning but "rewarn" is not. Any line that matches nothing, the empty one
// included, falls back to Info.
TEST(OutputClassification, ClassifiesLinesByTheFirstRuleThatMatches)
{
    const struct
    {
        QString line;
        LogLevel level;
    } cases[] = {
        {u"lib/main.dart:12:5: Error: Expected ';' after this."_s, LogLevel::Error},
        {u"Warning: the file has an error"_s, LogLevel::Error}, // error before warning
        {u"Unhandled Exception: Null check operator"_s, LogLevel::Error},
        {u"FAILURE: Build failed with an exception."_s, LogLevel::Error},
        {u"E/flutter (12345): [ERROR:flutter/runtime]"_s, LogLevel::Error},
        {u"e/AndroidRuntime: FATAL"_s, LogLevel::Error},
        {u"Warning: Missing plugin"_s, LogLevel::Warning},
        {u"WARN something odd"_s, LogLevel::Warning},
        {u"W/Gralloc4: mapper 4.x is not supported"_s, LogLevel::Warning},
        {u"Reloaded 1 of 710 libraries in 247ms (compile: 15 ms, reload: 97 ms)."_s,
         LogLevel::Success},
        {u"Restarted application in 367ms."_s, LogLevel::Success},
        {u"√ Built build\\app\\outputs\\flutter-apk\\app-release.apk (18.4MB)"_s,
         LogLevel::Success},
        {u"Built build/web"_s, LogLevel::Success},
        {u"✓ Built build/linux/x64/debug/bundle/app"_s, LogLevel::Success},
        {u"Got dependencies!"_s, LogLevel::Info},
        {u"Resolving dependencies..."_s, LogLevel::Info},
        {u"warnings"_s, LogLevel::Warning},
        {u"Building with sound null safety"_s, LogLevel::Info}, // "built" needs its space
        {u"rewarn"_s, LogLevel::Info},
        {u""_s, LogLevel::Info},
    };
    // All cases share one assertion, so the line is streamed into the failure message to show
    // which case failed.
    for (const auto &c : cases) {
        EXPECT_EQ(LogLine::classify(c.line), c.level) << c.line.toStdString();
    }
}

// A hint is an optional: lines with no known problem give nullopt. A line that only shows
// ANDROID_HOME still gets the Android SDK hint. The licence hint comes only for the sdkmanager
// line, not for the doctor summary that already names its command. Both a failed pub get and a
// failed version solve give the same dependency hint.
TEST(OutputClassification, HintsForKnownToolchainProblems)
{
    const QString android =
        u"Android SDK não encontrado. Instale o Android Studio ou configure ANDROID_HOME."_s;
    const QString visualStudio = u"Visual Studio (C++ desktop) não encontrado — necessário "
                                 u"para compilar para Windows."_s;
    const QString devices =
        u"Nenhum dispositivo disponível. Conecte um aparelho ou escolha Windows/Chrome."_s;
    const QString licences =
        u"Aceite as licenças do Android com: flutter doctor --android-licenses"_s;
    const QString pub = u"Falha ao resolver dependências (pub get). Veja o pubspec.yaml."_s;
    const struct
    {
        QString line;
        std::optional<QString> hint;
    } cases[] = {
        {u"[!] Unable to locate Android SDK."_s, android},
        {u"No Android SDK found. Try setting the ANDROID_HOME environment variable."_s, android},
        {u"ANDROID_HOME = C:\\Android"_s, android},
        {u"Unable to find suitable Visual Studio toolchain."_s, visualStudio},
        {u"No supported devices connected."_s, devices},
        {u"No devices found"_s, devices},
        {u"Some Android licenses not accepted. To resolve this, run: flutter doctor "
         u"--android-licenses"_s,
         std::nullopt},
        {u"Android sdkmanager: license for package Android SDK Platform not accepted"_s, licences},
        {u"pub get failed (1; ...)"_s, pub},
        {u"Because app depends on x, version solving failed."_s, pub},
        {u"Got dependencies!"_s, std::nullopt},
    };
    // As above, the line goes into the message so a failing row can be found in the table.
    for (const auto &c : cases) {
        EXPECT_EQ(friendlyError(c.line), c.hint) << c.line.toStdString();
    }
}
