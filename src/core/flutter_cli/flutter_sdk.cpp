/*
 * Finds a Flutter SDK folder and works out its framework version. locateFlutterSdk tries the
 * configured path, then FLUTTER_ROOT, then each `flutter` on the search path, and accepts the
 * first folder whose bin holds the launcher. The free withVersion then tries, in order, the
 * version file, the cached version JSON and a run of `flutter --version --machine`, and keeps the
 * SDK without a version when all three give none. That version decides supportsFlexSpacing.
 */
#include "core/flutter_cli/flutter_sdk.h"

#include "platform/child_process.h"
#include "platform/process_output.h"
#include "platform/program_locator.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace pp = platform::paths;

namespace {

bool holdsLauncher(const QString &root)
{
    return QFileInfo(sdkLauncher(root, u"flutter"_s, platform::nativePathRules())).isFile();
}

// The "frameworkVersion" string of a JSON object text, or nothing.
std::optional<QString> frameworkVersionIn(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonValue value = document.object().value(u"frameworkVersion"_s);
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<QString> readVersionFile(const QString &root)
{
    const QString path = pp::join(root, u"version"_s, platform::nativePathRules());
    // An absent file gives none, so the search moves on. An existing file that cannot be read, or
    // is not UTF-8, throws FlutterSdkException instead, and withVersion lets the exception
    // through.
    if (!QFileInfo::exists(path)) {
        return std::nullopt;
    }
    QFile file(path);
    const auto fail = [&path] {
        return FlutterSdkException(u"Não foi possível ler a versão do Flutter em "_s + path);
    };
    if (!file.open(QIODevice::ReadOnly)) {
        throw fail();
    }
    const std::optional<QString> text = platform::decodeStrictUtf8(file.readAll());
    // The device error is checked after `readAll`, since a read failure shows only there.
    if (!text || file.error() != QFileDevice::NoError) {
        throw fail();
    }
    return text->trimmed();
}

std::optional<QString> readVersionJson(const QString &root)
{
    const QString path = pp::join({root, u"bin"_s, u"cache"_s, u"flutter.version.json"_s},
                                  platform::nativePathRules());
    QFile file(path);
    // Unlike the version file, a missing or unreadable JSON file gives none and never throws.
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return frameworkVersionIn(file.readAll());
}

QCoro::Task<std::optional<QString>> askVersion(FlutterSdk sdk)
{
    platform::ProcessSpec invocation;
    invocation.program = sdk.flutterExecutable();
    invocation.arguments = {u"--version"_s, u"--machine"_s};
    invocation.throughShell = true;
    try {
        const platform::ProcessResult result = co_await platform::ChildProcess::run(invocation);
        const std::optional<QString> text = platform::decodeStrictUtf8(result.standardOutput);
        if (!text) {
            co_return std::nullopt;
        }
        // Anything the tool prints before the first "{" is skipped; from there the text must be a
        // JSON object.
        const qsizetype brace = text->indexOf(u'{');
        if (brace < 0) {
            co_return std::nullopt;
        }
        co_return frameworkVersionIn(text->mid(brace).toUtf8());
    } catch (const platform::ProcessStartException &) {
        co_return std::nullopt;
    }
}

} // namespace

FlutterSdk::FlutterSdk(QString root, std::optional<QString> frameworkVersion)
    : m_root(std::move(root)), m_frameworkVersion(std::move(frameworkVersion))
{
}

FlutterSdk FlutterSdk::withVersion(const QString &version) const
{
    return FlutterSdk(m_root, version);
}

QString FlutterSdk::flutterExecutable() const
{
    return sdkLauncher(m_root, u"flutter"_s, platform::nativePathRules());
}

QString FlutterSdk::dartExecutable() const
{
    return sdkLauncher(m_root, u"dart"_s, platform::nativePathRules());
}

bool FlutterSdk::supportsFlexSpacing() const
{
    // An SDK whose version is unknown counts as supporting it.
    return !m_frameworkVersion || versionSupportsFlexSpacing(*m_frameworkVersion);
}

bool versionSupportsFlexSpacing(const QString &version)
{
    // "3.27.1" gives 3 and 27, true; "3.24.5" gives false; "4.0" gives true; "3" has one piece and
    // gives true. A piece that is not a number counts as 0, so "beta.1" gives false.
    const QStringList pieces = version.split(u'.');
    if (pieces.size() < 2) {
        return true;
    }
    const auto number = [](const QString &piece) {
        bool ok = false;
        const int value = piece.toInt(&ok, 10);
        return ok ? value : 0;
    };
    const int major = number(pieces[0]);
    const int minor = number(pieces[1]);
    return major > 3 || (major == 3 && minor >= 27);
}

QString sdkLauncher(const QString &root, const QString &tool, platform::PathRules rules)
{
    // The launcher's file name comes from `rules`, so callers can build paths for rules other than
    // the native ones.
    return pp::join({root, u"bin"_s, platform::launcherFileName(tool, rules)}, rules);
}

QCoro::Task<std::optional<FlutterSdk>> locateFlutterSdk(std::optional<QString> configured,
                                                        QProcessEnvironment environment)
{
    QStringList candidates;
    // An empty configured path is ignored, for the same reason as an empty FLUTTER_ROOT.
    if (configured && !configured->isEmpty()) {
        candidates.append(*configured);
    }
    // An empty FLUTTER_ROOT would name the current folder; it names no SDK.
    const QString flutterRoot = environment.value(u"FLUTTER_ROOT"_s);
    if (!flutterRoot.isEmpty()) {
        candidates.append(flutterRoot);
    }
    // The configured path is tried before FLUTTER_ROOT; the first candidate holding the launcher
    // wins.
    for (const QString &candidate : candidates) {
        if (holdsLauncher(candidate)) {
            co_return FlutterSdk(candidate);
        }
    }

    const platform::PathRules rules = platform::nativePathRules();
    const QStringList found = co_await platform::findOnSearchPath(u"flutter"_s, environment);
    for (const QString &path : found) {
        // The launcher sits at <root>/bin/<launcher>, so the root is two levels up:
        // "/opt/flutter/bin/flutter" gives "/opt/flutter".
        const QString root = pp::dirname(pp::dirname(path, rules), rules);
        if (holdsLauncher(root)) {
            co_return FlutterSdk(root);
        }
    }
    co_return std::nullopt;
}

QCoro::Task<FlutterSdk> withVersion(FlutterSdk sdk)
{
    // The file sources are tried before starting a process, which is the slowest source.
    if (std::optional<QString> version = readVersionFile(sdk.root())) {
        co_return sdk.withVersion(*version);
    }
    if (std::optional<QString> version = readVersionJson(sdk.root())) {
        co_return sdk.withVersion(*version);
    }
    if (std::optional<QString> version = co_await askVersion(sdk)) {
        co_return sdk.withVersion(*version);
    }
    co_return sdk;
}

} // namespace pavlune::core
