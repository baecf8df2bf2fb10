/*
 * Checks what the user typed for the version, application id, package name and display name, and
 * answers a message to show or nothing when the input is accepted. The three text checks match the
 * input against regular expressions built by `whole`, and the display name is checked character by
 * character. Each pattern is a function-local static, so it is compiled on its first use and then
 * reused. The two platform functions map a device's target platform or a build target onto the
 * name of a platform folder.
 */
#include "core/app_config/app_config_validation.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// Whole-text match: `$` of the pattern language would also accept a final line feed.
bool matchesWhole(const QRegularExpression &re, const QString &text)
{
    return re.match(text).hasMatch();
}

QRegularExpression whole(const QString &pattern)
{
    // `anchoredPattern` makes a match cover the whole subject, so "1.0.0x" or " 1.0.0" fails where
    // an unanchored search would find "1.0.0" inside it.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

} // namespace

std::optional<QString> validateVersion(const QString &versionName, const QString &buildNumber)
{
    static const QRegularExpression version = whole(uR"(\d+\.\d+\.\d+)"_s);
    static const QRegularExpression build = whole(uR"(\d+)"_s);
    // The version name is checked first, so when both fields are wrong only its message is
    // returned.
    if (!matchesWhole(version, versionName)) {
        return u"Versão no formato 1.0.0."_s;
    }
    if (!matchesWhole(build, buildNumber)) {
        return u"Build é um número inteiro."_s;
    }
    return std::nullopt;
}

std::optional<QString> validatePackageId(const QString &id)
{
    // The trailing `+` demands at least one dotted segment after the first: "com.app" passes,
    // while "app", "com..app" and "com.1app" fail.
    static const QRegularExpression pattern =
        whole(uR"([a-zA-Z][a-zA-Z0-9_]*(\.[a-zA-Z][a-zA-Z0-9_]*)+)"_s);
    if (!matchesWhole(pattern, id)) {
        return u"Use o formato com.empresa.app (letras, números e _)."_s;
    }
    return std::nullopt;
}

std::optional<QString> validatePackageName(const QString &name)
{
    static const QRegularExpression pattern = whole(uR"([a-z_][a-z0-9_]*)"_s);
    if (!matchesWhole(pattern, name)) {
        return u"Use só letras minúsculas, números e _ (sem começar com número)."_s;
    }
    // The reserved list is checked only after the pattern has passed, and the comparison is exact
    // and case-sensitive.
    if (reservedPackageNames().contains(name)) {
        return u'"' + name + u"\" é uma palavra reservada."_s;
    }
    return std::nullopt;
}

std::optional<QString> validateDisplayName(const QString &name)
{
    for (const QChar c : name) {
        // `Other_Control` holds line feed, carriage return and tab, so any of these anywhere in
        // the name gives the message.
        if (c.category() == QChar::Other_Control) {
            return u"O nome do app não pode ter quebras de linha nem caracteres de controle."_s;
        }
    }
    return std::nullopt;
}

const QStringList &reservedPackageNames()
{
    static const QStringList names = {
        u"abstract"_s, u"as"_s,      u"assert"_s, u"async"_s,  u"await"_s,    u"break"_s,
        u"case"_s,     u"catch"_s,   u"class"_s,  u"const"_s,  u"continue"_s, u"default"_s,
        u"do"_s,       u"else"_s,    u"enum"_s,   u"export"_s, u"extends"_s,  u"false"_s,
        u"final"_s,    u"finally"_s, u"for"_s,    u"if"_s,     u"import"_s,   u"in"_s,
        u"is"_s,       u"library"_s, u"new"_s,    u"null"_s,   u"part"_s,     u"return"_s,
        u"super"_s,    u"switch"_s,  u"this"_s,   u"throw"_s,  u"true"_s,     u"try"_s,
        u"var"_s,      u"void"_s,    u"while"_s,  u"with"_s,   u"flutter"_s,  u"test"_s,
    };
    return names;
}

std::optional<QString> platformOfDevice(const QString &targetPlatform)
{
    // Lower-cased first, so "Android-arm64" still gives "android". The prefixes are tried in order
    // and the first match wins.
    const QString p = targetPlatform.toLower();
    if (p.startsWith(u"android"_s)) {
        return u"android"_s;
    }
    if (p.startsWith(u"web"_s) || p == u"chrome"_s) {
        return u"web"_s;
    }
    if (p.startsWith(u"windows"_s)) {
        return u"windows"_s;
    }
    if (p.startsWith(u"ios"_s)) {
        return u"ios"_s;
    }
    if (p.startsWith(u"darwin"_s) || p.startsWith(u"macos"_s)) {
        return u"macos"_s;
    }
    if (p.startsWith(u"linux"_s)) {
        return u"linux"_s;
    }
    return std::nullopt;
}

std::optional<QString> platformOfBuild(const QString &target)
{
    // The comparison is exact and case-sensitive: "APK" gives nothing, while "macos" is returned
    // as it is.
    if (target == u"apk"_s || target == u"appbundle"_s) {
        return u"android"_s;
    }
    if (target == u"ipa"_s) {
        return u"ios"_s;
    }
    static const QStringList platforms = {u"android"_s, u"ios"_s,     u"web"_s,
                                          u"macos"_s,   u"windows"_s, u"linux"_s};
    if (platforms.contains(target)) {
        return target;
    }
    return std::nullopt;
}

} // namespace pavlune::core
