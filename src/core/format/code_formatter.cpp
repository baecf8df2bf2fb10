#include "core/format/code_formatter.h"

#include "base/fault_log.h"
#include "core/format/pub_version.h"
#include "dart/formatter.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

dart::FormatOptions builtInOptions(const FormatRequest &request)
{
    dart::FormatOptions options;
    options.languageMajor = request.languageVersion.majorVersion();
    options.languageMinor = request.languageVersion.minorVersion();
    options.lineEnding = request.lineEnding.isEmpty() ? u"\n"_s : request.lineEnding;
    return options;
}

} // namespace

std::optional<QString> builtInFormatEngine(const QString &text, const FormatRequest &request)
{
    return dart::formatDartSource(text, builtInOptions(request));
}

CodeFormatter::CodeFormatter(std::optional<QVersionNumber> languageVersion)
    : CodeFormatter(std::move(languageVersion), builtInFormatEngine)
{
    // `dart::formatDart` refuses its own output when it differs from the input beyond layout.
    m_engineChecksOutput = true;
}

CodeFormatter::CodeFormatter(std::optional<QVersionNumber> languageVersion, FormatEngine engine)
    : m_languageVersion(languageVersion.value_or(latestLanguageVersion())),
      m_engine(std::move(engine))
{
}

// The engine formats the short style up to language version 3.6 and the tall style from 3.7 on,
// with the tall style's later changes up to this version; newer versions format as this one.
QVersionNumber CodeFormatter::latestLanguageVersion()
{
    return QVersionNumber(3, 13, 0);
}

FormatRequest CodeFormatter::requestFor(const QString &text) const
{
    FormatRequest request{m_languageVersion, {}};
    if (text.contains(u"\r\n")) {
        request.lineEnding = u"\r\n"_s;
    }
    return request;
}

std::optional<QString> CodeFormatter::tryFormat(const QString &text) const
{
    if (!m_engine) {
        return std::nullopt;
    }
    std::optional<QString> result;
    try {
        result = m_engine(text, requestFor(text));
    } catch (...) {
        logCaughtFault("CodeFormatter::tryFormat");
        return std::nullopt;
    }
    if (!result || (!m_engineChecksOutput && !dart::sameCodeIgnoringLayout(text, *result))) {
        return std::nullopt;
    }
    return result;
}

// An output equal to the input passes the check of the output whatever the engine, so the
// answer is whether the engine gives the input back; the built-in engine is asked without
// running its check.
bool CodeFormatter::isFormatted(const QString &text) const
{
    if (!m_engine) {
        return false;
    }
    try {
        if (m_engineChecksOutput) {
            return dart::isFormattedDart(text, builtInOptions(requestFor(text)));
        }
        const std::optional<QString> result = m_engine(text, requestFor(text));
        return result && *result == text;
    } catch (...) {
        logCaughtFault("CodeFormatter::isFormatted");
        return false;
    }
}

std::optional<QVersionNumber>
CodeFormatter::languageVersionFromConstraint(const std::optional<QString> &constraint)
{
    if (!constraint) {
        return std::nullopt;
    }
    const auto range = PubVersionRange::parse(*constraint);
    if (!range || !range->min || range->isEmpty()) {
        return std::nullopt;
    }
    return QVersionNumber(range->min->major, range->min->minor, 0);
}

} // namespace pavlune::core
