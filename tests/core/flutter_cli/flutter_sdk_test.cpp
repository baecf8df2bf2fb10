/*
 * Checks the FlutterSdk value type. It tests the version rule for flex spacing, its accessors and
 * the launcher paths for each platform. It then checks that locateFlutterSdk tries the configured
 * folder, then FLUTTER_ROOT, then PATH entries, keeping the first with a launcher. Finally it
 * checks withVersion, which reads the version file, then bin/cache/flutter.version.json, then the
 * tool's output. The call fails when the version file exists but cannot be read.
 */
#include "core/flutter_cli/flutter_sdk.h"
#include "flutter_test_support.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

// The rows show the rule. No version counts as supported. Major and minor are compared as numbers
// against 3.27, so "10.0.0" passes and "3.26.9" fails. A missing minor or an empty string passes,
// as does a pre-release suffix. A non-numeric major or minor fails.
TEST(FlutterSdk, SupportsFlexSpacingFrom327)
{
    const struct
    {
        std::optional<QString> version;
        bool expected;
    } cases[] = {
        {std::nullopt, true},
        {u"3.27.0"_s, true},
        {u"3.29.2"_s, true},
        {u"4.0"_s, true},
        {u"3.24.5"_s, false},
        {u"2.10"_s, false},
        {u"3.26.9"_s, false},
        {u"3"_s, true},
        {u""_s, true},
        {u"3.x.1"_s, false},
        {u"x.27"_s, false},
        {u"10.0.0"_s, true},
        {u"3.27.0-0.1.pre"_s, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FlutterSdk(u"/sdk"_s, c.version).supportsFlexSpacing(), c.expected)
            << c.version.value_or(u"(none)"_s).toStdString();
    }
}

TEST(FlutterSdk, ValueOperations)
{
    const FlutterSdk sdk(u"/opt/flutter"_s);
    // A plain SDK has no version until one is given.
    EXPECT_EQ(sdk.frameworkVersion(), std::nullopt);
    // withVersion gives an SDK with the same root and the new version.
    const FlutterSdk versioned = sdk.withVersion(u"3.27.1"_s);
    EXPECT_EQ(versioned.root(), u"/opt/flutter"_s);
    EXPECT_EQ(versioned.frameworkVersion(), std::optional<QString>(u"3.27.1"_s));
    // With POSIX rules the launchers live under bin with no suffix.
    EXPECT_EQ(sdk.flutterExecutable(), u"/opt/flutter/bin/flutter"_s);
    EXPECT_EQ(sdk.dartExecutable(), u"/opt/flutter/bin/dart"_s);
    // With Windows rules the path uses backslashes and the launcher gets ".bat".
    EXPECT_EQ(
        sdkLauncher(u"C:\\src\\flutter"_s, u"flutter"_s, pavlune::platform::PathRules::Windows),
        u"C:\\src\\flutter\\bin\\flutter.bat"_s);
    EXPECT_EQ(sdkLauncher(u"C:\\src\\flutter"_s, u"dart"_s, pavlune::platform::PathRules::Windows),
              u"C:\\src\\flutter\\bin\\dart.bat"_s);
}

namespace {

class LocateSdk : public ProcessTest
{
protected:
    FakeSdk m_configured;
    FakeSdk m_fromEnvironment;
    FakeSdk m_onPath;
    // Built without launchers, to stand for a folder that is not a usable SDK.
    FakeSdk m_incomplete{false};
    QTemporaryDir m_other;

    // An environment with the given FLUTTER_ROOT (none: unset) and PATH.
    static QProcessEnvironment environment(const std::optional<QString> &flutterRoot,
                                           const QStringList &path)
    {
        QProcessEnvironment env;
        if (flutterRoot) {
            env.insert(u"FLUTTER_ROOT"_s, *flutterRoot);
        }
        // PATH entries are joined with ':', the POSIX separator.
        env.insert(u"PATH"_s, path.join(u':'));
        return env;
    }

    // Returns the found root or none, and checks that locating alone never reads a version.
    std::optional<QString> locate(std::optional<QString> configured, const QProcessEnvironment &env)
    {
        const std::optional<FlutterSdk> sdk = runTask(locateFlutterSdk(configured, env));
        if (!sdk) {
            return std::nullopt;
        }
        EXPECT_EQ(sdk->frameworkVersion(), std::nullopt);
        return sdk->root();
    }
};

} // namespace

TEST_F(LocateSdk, TakesTheFirstCandidateThatHoldsTheLauncher)
{
    // A `flutter` on the search path whose grandparent holds no SDK.
    writeFile(m_other.path() + u"/tools/flutter"_s, "#!/bin/sh\n");
    // Made executable so a PATH search could match it; it must still be skipped because no SDK
    // surrounds it.
    QFile(m_other.path() + u"/tools/flutter"_s)
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString strayBin = m_other.path() + u"/tools"_s;
    // The PATH entry is the SDK's bin folder, while the expected result is the SDK root above it.
    const QString pathBin = m_onPath.root() + u"/bin"_s;
    const QString configured = m_configured.root();
    const QString fromEnv = m_fromEnvironment.root();
    const QString incomplete = m_incomplete.root();

    const struct
    {
        const char *name;
        std::optional<QString> configured;
        std::optional<QString> flutterRoot;
        QStringList path;
        std::optional<QString> expected;
    } cases[] = {
        {"configured first", configured, fromEnv, {pathBin}, configured},
        {"empty configured is skipped", u""_s, fromEnv, {pathBin}, fromEnv},
        {"configured without launcher falls back to FLUTTER_ROOT",
         incomplete,
         fromEnv,
         {pathBin},
         fromEnv},
        {"then to the search path", incomplete, incomplete, {pathBin}, m_onPath.root()},
        {"no configuration at all", std::nullopt, std::nullopt, {pathBin}, m_onPath.root()},
        {"empty FLUTTER_ROOT names no SDK", std::nullopt, u""_s, {pathBin}, m_onPath.root()},
        {"a stray flutter on the path is skipped",
         std::nullopt,
         std::nullopt,
         {strayBin, pathBin},
         m_onPath.root()},
        {"nothing anywhere", incomplete, incomplete, {strayBin}, std::nullopt},
        {"empty search path", std::nullopt, std::nullopt, {}, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(locate(c.configured, environment(c.flutterRoot, c.path)), c.expected) << c.name;
    }
}

namespace {

class SdkVersion : public ProcessTest
{
};

} // namespace

TEST_F(SdkVersion, ReadsTheFirstSourceThatGivesOne)
{
    // Fixture of tool output with log lines before the JSON; its version is expected to be 3.22.3.
    const QByteArray banner = fixtureBytes(u"flutter_sdk/outputs/version_machine.txt"_s);
    const struct
    {
        const char *name;
        std::optional<QByteArray> versionFile;
        std::optional<QByteArray> versionJson;
        std::optional<QByteArray> commandOutput; // none: the fake's usual JSON (3.27.1)
        std::optional<QString> expected;
    } cases[] = {
        {"version file, trimmed", "\n\n  3.24.5  \n\n", "{\"frameworkVersion\":\"3.29.0\"}",
         std::nullopt, u"3.24.5"_s},
        {"version json when there is no version file", std::nullopt,
         "{\"frameworkVersion\":\"3.29.0\",\"channel\":\"stable\"}", std::nullopt, u"3.29.0"_s},
        {"a number in the json falls through to the command", std::nullopt,
         "{\"frameworkVersion\":3.29}", std::nullopt, u"3.27.1"_s},
        {"broken json falls through to the command", std::nullopt,
         "{\"frameworkVersion\":", std::nullopt, u"3.27.1"_s},
        {"command output after log lines", std::nullopt, std::nullopt, banner, u"3.22.3"_s},
        {"command without JSON", std::nullopt, std::nullopt,
         QByteArray("Flutter 3.27.1 • channel stable\n"), std::nullopt},
        {"command with a number", std::nullopt, std::nullopt,
         QByteArray("{\"frameworkVersion\": 3}"), std::nullopt},
    };
    for (const auto &c : cases) {
        // A fresh fake SDK for each row, so files written for one row cannot reach the next.
        FakeSdk sdk;
        if (c.versionFile) {
            writeFile(sdk.path(u"version"_s), *c.versionFile);
        }
        if (c.versionJson) {
            writeFile(sdk.path(u"bin/cache/flutter.version.json"_s), *c.versionJson);
        }
        if (c.commandOutput) {
            sdk.scenario(u"version.out"_s, *c.commandOutput);
        }
        // The root is kept whatever the version source was.
        const FlutterSdk result = runTask(withVersion(FlutterSdk(sdk.root())));
        EXPECT_EQ(result.root(), sdk.root()) << c.name;
        EXPECT_EQ(result.frameworkVersion(), c.expected) << c.name;
    }
}

TEST_F(SdkVersion, WithoutAnyWorkingSourceTheSdkComesBackUnchanged)
{
    FakeSdk noLauncher(false);
    const FlutterSdk result = runTask(withVersion(FlutterSdk(noLauncher.root())));
    // With no launcher and no version files the result equals the input, with no version and no
    // error.
    EXPECT_EQ(result, FlutterSdk(noLauncher.root()));
}

TEST_F(SdkVersion, AVersionFileThatCannotBeReadFailsTheCall)
{
    // A folder named "version" exists but cannot be read as a file.
    FakeSdk folderNamedVersion;
    QDir().mkpath(folderNamedVersion.path(u"version"_s));
    FakeSdk notUtf8;
    // A version file with an invalid UTF-8 byte.
    writeFile(notUtf8.path(u"version"_s), "3.27\xff");
    for (const FakeSdk *sdk : {&folderNamedVersion, &notUtf8}) {
        try {
            runTask(withVersion(FlutterSdk(sdk->root())));
            // Reached only when withVersion returned instead of throwing.
            ADD_FAILURE() << "read " << sdk->root().toStdString();
        } catch (const FlutterSdkException &e) {
            // The message must start with the localised "cannot read the Flutter version" text.
            EXPECT_TRUE(e.message().startsWith(u"Não foi possível ler a versão do Flutter"_s));
        }
    }
}
