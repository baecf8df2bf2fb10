/*
 * Sorts one line of SDK output into a log level by lower-cased keywords and prefixes, and
 * separately maps lines that show known toolchain problems to a Portuguese hint. Both functions
 * test their rules in a fixed order, and the first match wins.
 */
#include "core/flutter_cli/output_classification.h"

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

bool containsAny(const QString &text, std::initializer_list<QStringView> needles)
{
    // Needles are compared as given, so callers pass them in lower case to match the lower-cased
    // text. An empty list gives false.
    for (const QStringView needle : needles) {
        if (text.contains(needle)) {
            return true;
        }
    }
    return false;
}

} // namespace

// The first rule that matches the lower-cased line decides; errors are looked for before
// warnings, so "Warning: ... error" is an error.
LogLevel LogLine::classify(const QString &line)
{
    const QString lower = line.toLower();
    // These are substring tests, so any word holding a needle counts: "0 failed" and "errors" both
    // make an error.
    if (containsAny(lower, {u"error", u"exception", u"failed"}) || lower.startsWith(u"e/"_s)) {
        return LogLevel::Error;
    }
    if (containsAny(lower, {u"warning", u"warn "}) || lower.startsWith(u"w/"_s)) {
        return LogLevel::Warning;
    }
    // Reached only when no error or warning word matched, so "Reloaded 3 of 500 libraries" is a
    // success but "Reloaded with warnings" is a warning.
    if (containsAny(lower, {u"reloaded", u"restarted"}) || lower.startsWith(u"√"_s) ||
        containsAny(lower, {u"built ", u"✓"})) {
        return LogLevel::Success;
    }
    return LogLevel::Info;
}

std::optional<QString> friendlyError(const QString &line)
{
    const QString lower = line.toLower();
    if (containsAny(lower,
                    {u"unable to locate android sdk", u"no android sdk found", u"android_home"})) {
        return u"Android SDK não encontrado. Instale o Android Studio ou configure "
               u"ANDROID_HOME."_s;
    }
    if (containsAny(lower,
                    {u"unable to find suitable visual studio", u"visual studio toolchain"})) {
        return u"Visual Studio (C++ desktop) não encontrado — necessário para compilar para "
               u"Windows."_s;
    }
    if (containsAny(lower, {u"no supported devices", u"no devices found"})) {
        return u"Nenhum dispositivo disponível. Conecte um aparelho ou escolha "
               u"Windows/Chrome."_s;
    }
    // Both phrases must appear. A licence line that also matches an earlier rule, such as "no
    // android sdk found", gets that earlier hint instead.
    if (lower.contains(u"license"_s) && lower.contains(u"android sdk"_s)) {
        return u"Aceite as licenças do Android com: flutter doctor --android-licenses"_s;
    }
    if (containsAny(lower, {u"pub get failed", u"version solving failed"})) {
        return u"Falha ao resolver dependências (pub get). Veja o pubspec.yaml."_s;
    }
    return std::nullopt;
}

} // namespace pavlune::core
