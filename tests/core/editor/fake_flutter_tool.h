#pragma once

// A Flutter SDK folder whose bin/flutter and bin/dart are small scripts that do, on the project
// folder they run in, what the real tools do there for the commands the configuration, asset
// and dependency commands run: `pub add` edits pubspec.yaml, `create` makes a platform folder
// and its companions, `pub get` and `dart run` only answer. Every call is recorded.

#include "core/flutter_cli/flutter_sdk.h"
#include "support/files.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <optional>

namespace pavlune::testing {

class FakeFlutterTool
{
public:
    FakeFlutterTool()
    {
        install(QStringLiteral("flutter"));
        install(QStringLiteral("dart"));
    }

    QString root() const { return m_dir.path(); }

    // fake/<name> beside bin: "<command>.code" (exit code, as "pub-add.code"), "pub-add.sleep"
    // (seconds `pub add` takes).
    void scenario(const QString &name, const QByteArray &content) const
    {
        writeFile(root() + QStringLiteral("/fake/") + name, content);
    }

    // One line per call: the tool, then each argument in brackets ("flutter [pub] [add] [x]").
    QStringList calls() const { return lines(QStringLiteral("/calls.log")); }
    // "start <package>" and "end <package>" of each `pub add`, in the order they happened.
    QStringList pubAddOrder() const { return lines(QStringLiteral("/order.log")); }
    // The folder each call ran in, in the order of `calls`.
    QStringList folders() const { return lines(QStringLiteral("/folders.log")); }

    QCoro::Task<std::optional<core::FlutterSdk>> locate() const
    {
        co_return core::FlutterSdk(root());
    }

private:
    void install(const QString &tool) const
    {
        const QString path = root() + QStringLiteral("/bin/") + tool;
        writeFile(path, script());
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner |
                                        QFileDevice::ExeUser);
    }

    QStringList lines(const QString &file) const
    {
        QFile log(root() + file);
        if (!log.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    static QByteArray script()
    {
        return R"SH(#!/bin/bash
root="$(cd "$(dirname "$0")/.." && pwd)"
fake="$root/fake"
tool="$(basename "$0")"
# The code analysis runs by itself after every opening and save: it finds nothing, unrecorded.
[ "$tool $1" = "dart analyze" ] && exit 0
{ printf '%s' "$tool"; for a in "$@"; do printf ' [%s]' "$a"; done; printf '\n'; } >> "$root/calls.log"
pwd >> "$root/folders.log"
code() { cat "$fake/$1.code" 2>/dev/null || echo 0; }

# Adds "  <name>: ^1.0.0" under the section, making the section when it is missing.
add_dep() {
    local section="$1" name="$2"
    if grep -q "^$section:" pubspec.yaml; then
        sed -i "/^$section:/a\\  $name: ^1.0.0" pubspec.yaml
    else
        printf '%s:\n  %s: ^1.0.0\n' "$section" "$name" >> pubspec.yaml
    fi
}

if [ "$tool" = dart ]; then
    echo "Building package executable..."
    exit "$(code dart-run)"
fi

case "$1 $2" in
"pub add")
    shift 2
    section=dependencies
    if [ "$1" = --dev ]; then section=dev_dependencies; shift; fi
    name="$1"
    case "$name" in dev:*) section=dev_dependencies; name="${name#dev:}";; esac
    echo "start $name" >> "$root/order.log"
    sleep "$(cat "$fake/pub-add.sleep" 2>/dev/null || echo 0)"
    result="$(code pub-add)"
    if [ "$result" = 0 ]; then
        echo "Resolving dependencies..."
        add_dep "$section" "$name"
        echo "Changed 1 dependency!"
    else
        echo "Because demo depends on $name any which doesn't exist, version solving failed." >&2
    fi
    echo "end $name" >> "$root/order.log"
    exit "$result"
    ;;
"pub get")
    echo "Resolving dependencies..."
    echo "Got dependencies!"
    exit "$(code pub-get)"
    ;;
esac

if [ "$1" = create ]; then
    shift
    org=com.example
    while [ $# -gt 0 ]; do
        case "$1" in
        --platforms=*) platform="${1#--platforms=}";;
        --project-name) name="$2"; shift;;
        --org) org="$2"; shift;;
        esac
        shift
    done
    echo "Creating project ...."
    mkdir -p "$platform" lib test .idea
    [ -e README.md ] || echo "# $name" > README.md
    [ -e analysis_options.yaml ] || echo "include: package:flutter_lints/flutter.yaml" > analysis_options.yaml
    [ -e .gitignore ] || echo "build/" > .gitignore
    [ -e test/widget_test.dart ] || echo "void main() {}" > test/widget_test.dart
    [ -e lib/main.dart ] || echo "void main() {}" > lib/main.dart
    [ -e "$name.iml" ] || echo "<module/>" > "$name.iml"
    if [ "$platform" = android ]; then
        id="$org.$name"
        mkdir -p android/app "android/app/src/main/kotlin/${id//.//}"
        printf 'android {\n    defaultConfig {\n        applicationId "%s"\n    }\n}\n' "$id" > android/app/build.gradle
        printf 'package %s\n\nimport io.flutter.embedding.android.FlutterActivity\n\nclass MainActivity: FlutterActivity()\n' "$id" > "android/app/src/main/kotlin/${id//.//}/MainActivity.kt"
    else
        echo "runner" > "$platform/runner.txt"
    fi
    echo "All done!"
    exit "$(code create)"
fi
exit 0
)SH";
    }

    QTemporaryDir m_dir;
};

} // namespace pavlune::testing
