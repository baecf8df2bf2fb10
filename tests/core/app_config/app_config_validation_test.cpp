/*
 * Table-driven checks of the validators for version, package id, package name and display name,
 * and of the two mappings from a device or build target to a platform name. Each row pairs an
 * input with the expected result. An empty optional means the input is accepted; otherwise the row
 * holds the exact message returned. SCOPED_TRACE tags each failure with the row's input, because
 * all rows share one EXPECT_EQ.
 */
#include "core/app_config/app_config_validation.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// Messages are compared as whole strings, so any change of wording in the validators must be made
// here too.
const QString kVersionMessage = u"Versão no formato 1.0.0."_s;
const QString kBuildMessage = u"Build é um número inteiro."_s;
const QString kIdMessage = u"Use o formato com.empresa.app (letras, números e _)."_s;
const QString kNameMessage = u"Use só letras minúsculas, números e _ (sem começar com número)."_s;

// The version name needs exactly three dot-separated numbers and the build only digits. Leading
// zeros as in "0042" pass, while a trailing newline fails, so the whole text is checked and not
// just a prefix.
TEST(AppConfigValidation, Version)
{
    const struct
    {
        QString name;
        QString build;
        std::optional<QString> message;
    } cases[] = {
        {u"1.0.0"_s, u"1"_s, std::nullopt},      {u"10.20.30"_s, u"0042"_s, std::nullopt},
        {u"1.0"_s, u"1"_s, kVersionMessage},     {u"1.0.0.0"_s, u"1"_s, kVersionMessage},
        {u"1.0.0\n"_s, u"1"_s, kVersionMessage}, {u"v1.0.0"_s, u"1"_s, kVersionMessage},
        {u"1.0.0"_s, u""_s, kBuildMessage},      {u"1.0.0"_s, u"1a"_s, kBuildMessage},
        {u"1.0.0"_s, u"1\n"_s, kBuildMessage},   {u"1.0"_s, u"x"_s, kVersionMessage},
    };
    // The last row has both parts wrong and expects the version message, so the name is checked
    // before the build.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " / " + c.build.toStdString());
        EXPECT_EQ(validateVersion(c.name, c.build), c.message);
    }
}

// An id needs at least two segments, each starting with a letter and holding only ASCII letters,
// digits and _. Capitals pass; an empty segment, a leading digit or _, a hyphen, "ç" or a trailing
// newline fail.
TEST(AppConfigValidation, PackageId)
{
    const struct
    {
        QString id;
        bool valid;
    } cases[] = {
        {u"com.acme.shop"_s, true},  {u"a.b"_s, true},        {u"Com.Acme_1.x2"_s, true},
        {u"com"_s, false},           {u"com..acme"_s, false}, {u"com.1acme"_s, false},
        {u"com.acme-shop"_s, false}, {u"com.acme."_s, false}, {u"com.acme\n"_s, false},
        {u"com.açme"_s, false},      {u""_s, false},          {u"_com.acme"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        // Every failing row expects the same id message, so the table only records accepted or
        // rejected.
        EXPECT_EQ(validatePackageId(c.id), c.valid ? std::nullopt : std::optional(kIdMessage));
    }
}

// Reserved words match whole names: "classes" passes while "class" fails with its own message
// naming the word. "Flutter" gets the format message rather than the reserved one, so a name with
// capitals fails on format first.
TEST(AppConfigValidation, PackageName)
{
    const struct
    {
        QString name;
        std::optional<QString> message;
    } cases[] = {
        {u"my_app"_s, std::nullopt},
        {u"_private2"_s, std::nullopt},
        {u"classes"_s, std::nullopt},
        {u"class"_s, u"\"class\" é uma palavra reservada."_s},
        {u"flutter"_s, u"\"flutter\" é uma palavra reservada."_s},
        {u"test"_s, u"\"test\" é uma palavra reservada."_s},
        {u"Flutter"_s, kNameMessage},
        {u"9lives"_s, kNameMessage},
        {u"my-app"_s, kNameMessage},
        {u""_s, kNameMessage},
        {u"app\n"_s, kNameMessage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(validatePackageName(c.name), c.message);
    }
    // Pins the reserved list at 42 entries and requires each of them to be rejected, whatever the
    // message.
    EXPECT_EQ(reservedPackageNames().size(), 42);
    for (const QString &reserved : reservedPackageNames()) {
        EXPECT_NE(validatePackageName(reserved), std::nullopt) << reserved.toStdString();
    }
}

// Quotes, ampersands, a dash, non-ASCII letters and an emoji are all allowed. Newline, tab,
// carriage return and DEL (0x7f) all give the same single message.
TEST(AppConfigValidation, DisplayName)
{
    EXPECT_EQ(validateDisplayName(u"Tom & \"Jerry\" — Café 🎈"_s), std::nullopt);
    for (const QString &bad : {u"a\nb"_s, u"a\tb"_s, u"a\rb"_s, QString(u"a"_s + QChar(0x7f))}) {
        EXPECT_EQ(validateDisplayName(bad),
                  u"O nome do app não pode ter quebras de linha nem caracteres de controle."_s);
    }
}

// Matching ignores case and accepts a suffix after the platform word, as "darwin-arm64" and
// "Android" show, yet "chromium" gives none. darwin and macOS both map to macos; fuchsia and the
// empty string give no platform.
TEST(AppConfigValidation, PlatformOfDevice)
{
    const struct
    {
        QString target;
        std::optional<QString> platform;
    } cases[] = {
        {u"web-javascript"_s, u"web"_s},
        {u"Chrome"_s, u"web"_s},
        {u"chromium"_s, std::nullopt},
        {u"darwin"_s, u"macos"_s},
        {u"darwin-arm64"_s, u"macos"_s},
        {u"macOS"_s, u"macos"_s},
        {u"android-arm64"_s, u"android"_s},
        {u"Android"_s, u"android"_s},
        {u"ios"_s, u"ios"_s},
        {u"windows-x64"_s, u"windows"_s},
        {u"linux-x64"_s, u"linux"_s},
        {u"fuchsia-x64"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        EXPECT_EQ(platformOfDevice(c.target), c.platform);
    }
}

// Unlike device targets, build targets are case-sensitive: "APK" and "Web" give none. apk and
// appbundle both map to android, ipa and ios to ios, and aar to nothing.
TEST(AppConfigValidation, PlatformOfBuild)
{
    const struct
    {
        QString target;
        std::optional<QString> platform;
    } cases[] = {
        {u"apk"_s, u"android"_s},     {u"appbundle"_s, u"android"_s}, {u"APK"_s, std::nullopt},
        {u"ipa"_s, u"ios"_s},         {u"ios"_s, u"ios"_s},           {u"web"_s, u"web"_s},
        {u"macos"_s, u"macos"_s},     {u"windows"_s, u"windows"_s},   {u"linux"_s, u"linux"_s},
        {u"android"_s, u"android"_s}, {u"aar"_s, std::nullopt},       {u"Web"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        EXPECT_EQ(platformOfBuild(c.target), c.platform);
    }
}

} // namespace
