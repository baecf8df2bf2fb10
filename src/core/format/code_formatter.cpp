#include "core/format/code_formatter.h"

#include "base/fault_log.h"
#include "core/format/pub_version.h"
#include "dart/formatter.h"
#include "dart/scanner.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::core {
namespace {

using dart::TokenKind;

bool closesBracket(TokenKind kind)
{
    return kind == TokenKind::CloseParen || kind == TokenKind::CloseSquare ||
           kind == TokenKind::CloseCurly;
}

/// The meaningful pieces of a scan, in order: tokens without trailing commas, and comments with
/// all whitespace removed (the formatter re-indents the lines of block comments).
QStringList codePieces(const dart::Scan &scan)
{
    QStringList pieces;
    pieces.reserve(static_cast<qsizetype>(scan.tokens.size() + scan.comments.size()));
    for (size_t i = 0; i < scan.tokens.size(); ++i) {
        const dart::Token &token = scan.tokens[i];
        for (int c = 0; c < token.commentCount; ++c) {
            QString comment = scan.lexeme(scan.comments[token.firstComment + c]).toString();
            comment.removeIf([](QChar ch) { return ch.isSpace(); });
            pieces.append(u"#"_s + comment);
        }
        if (token.kind == TokenKind::Eof)
            break;
        if (token.kind == TokenKind::Comma && i + 1 < scan.tokens.size() &&
            closesBracket(scan.tokens[i + 1].kind))
            continue;
        pieces.append(scan.lexeme(token).toString());
    }
    return pieces;
}

} // namespace

bool sameCodeIgnoringLayout(const QString &before, const QString &after)
{
    return codePieces(dart::scan(before)) == codePieces(dart::scan(after));
}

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
    if (!result || !sameCodeIgnoringLayout(text, *result))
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
