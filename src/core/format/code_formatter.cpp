#include "core/format/code_formatter.h"

#include "base/fault_log.h"
#include "core/format/pub_version.h"
#include "dart/formatter.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

std::optional<QString> builtInFormatEngine(const QString &text, const FormatRequest &request)
{
    dart::FormatOptions options;
    options.languageMajor = request.languageVersion.majorVersion();
    options.languageMinor = request.languageVersion.minorVersion();
    options.lineEnding = request.lineEnding.isEmpty() ? u"\n"_s : request.lineEnding;
    return dart::formatDartSource(text, options);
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

// The engine formats the short style, used for language versions up to 3.6.
QVersionNumber CodeFormatter::latestLanguageVersion() { return QVersionNumber(3, 6, 0); }

std::optional<QString> CodeFormatter::tryFormat(const QString &text) const
{
    if (!m_engine)
        return std::nullopt;
    FormatRequest request{m_languageVersion, {}};
    if (text.contains(u"\r\n"))
        request.lineEnding = u"\r\n"_s;
    std::optional<QString> result;
    try {
        result = m_engine(text, request);
    } catch (...) {
        logCaughtFault("CodeFormatter::tryFormat");
        return std::nullopt;
    }
    if (!result || (!m_engineChecksOutput && !dart::sameCodeIgnoringLayout(text, *result)))
        return std::nullopt;
    return result;
}

bool CodeFormatter::isFormatted(const QString &text) const
{
    const auto formatted = tryFormat(text);
    return formatted && *formatted == text;
}

std::optional<QVersionNumber>
CodeFormatter::languageVersionFromConstraint(const std::optional<QString> &constraint)
{
    if (!constraint)
        return std::nullopt;
    const auto range = PubVersionRange::parse(*constraint);
    if (!range || !range->min || range->isEmpty())
        return std::nullopt;
    return QVersionNumber(range->min->major, range->min->minor, 0);
}

} // namespace pavlune::core
