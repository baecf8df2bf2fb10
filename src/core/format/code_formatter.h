#pragma once

#include <QString>
#include <QVersionNumber>

#include <functional>
#include <optional>

namespace pavlune::core {

/// What the formatting engine is asked to do with one text.
struct FormatRequest
{
    QVersionNumber languageVersion;
    /// "\r\n" to end every output line with CRLF; empty to keep the engine's default ("\n").
    QString lineEnding;
};

/// The engine behind `CodeFormatter`: the formatted text, or nothing when it cannot format.
using FormatEngine = std::function<std::optional<QString>(const QString &, const FormatRequest &)>;

/// The project's Dart formatter for one language version: the short style up to 3.6, the tall
/// style (which adds and removes trailing commas itself) from 3.7 on.
///
/// Formatting never changes what the code says: the built-in engine refuses its own output when
/// it differs from the input beyond layout, and the result of an injected engine whose tokens or
/// comments differ from the input's (apart from whitespace and trailing commas) is treated as a
/// failure, so a fault in the engine can never alter the user's code.
/// Reentrant: the project loader calls it from its worker thread.
class CodeFormatter
{
public:
    /// The built-in Dart formatter; the newest language version when none is given.
    explicit CodeFormatter(std::optional<QVersionNumber> languageVersion = std::nullopt);
    CodeFormatter(std::optional<QVersionNumber> languageVersion, FormatEngine engine);

    /// The formatted text, or nothing when the text does not parse or the engine fails. A text
    /// holding "\r\n" anywhere comes out with "\r\n" throughout.
    std::optional<QString> tryFormat(const QString &text) const;
    /// True when `tryFormat` gives exactly the same text.
    bool isFormatted(const QString &text) const;

    const QVersionNumber &languageVersion() const { return m_languageVersion; }

    /// The language version for a pubspec SDK constraint: major.minor.0 of its lower bound, or
    /// of an exact version; nothing when the constraint is absent, does not parse, or has no
    /// lower bound.
    static std::optional<QVersionNumber>
    languageVersionFromConstraint(const std::optional<QString> &constraint);

    /// The newest language version the built-in engine supports.
    static QVersionNumber latestLanguageVersion();

private:
    FormatRequest requestFor(const QString &text) const;

    QVersionNumber m_languageVersion;
    FormatEngine m_engine;
    /// The engine is the built-in one, which checks its own output.
    bool m_engineChecksOutput = false;
};

/// The built-in engine: our own Dart formatter.
std::optional<QString> builtInFormatEngine(const QString &text, const FormatRequest &request);

} // namespace pavlune::core
