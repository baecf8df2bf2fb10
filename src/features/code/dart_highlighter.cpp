/*
 * Turns Dart source into colour spans and per-line format runs. highlightDart walks the project
 * scanner's tokens and the comments attached to them, picks a scope for each token from its kind
 * and its neighbours, and returns spans sorted by offset. highlightLines then cuts the text at
 * line feeds and drops carriage returns. It turns each span into FormatRange pieces on every line
 * the span touches, using the theme's format at the span's scope index. HighlightCache holds the
 * last result and calls highlightLines again only when the text or the dark flag differs.
 */
#include "features/code/dart_highlighter.h"

#include "dart/scanner.h"
#include "ui/look/code_theme.h"

#include <QSet>

namespace pavlune::code {

namespace {

using dart::KeywordGroup;
using dart::TokenKind;

// Scope values are stored in HighlightSpan::scope and used directly as indices into the theme's
// scopes in highlightLines, so this order has to match the order of teskCodeTheme's list; Root (0)
// is never stored in a span.
enum Scope : std::uint8_t {
    Root = 0,
    Comment,
    Quote,
    Doctag,
    Keyword,
    Literal,
    BuiltIn,
    Type,
    TitleClass,
    ClassTitle,
    Title,
    TitleFunction,
    String,
    Regexp,
    Subst,
    Number,
    Meta,
    Attr,
    Variable,
    Params,
    Symbol,
    Emphasis,
    Strong,
};

bool isBuiltInType(QStringView word)
{
    // Words that colour as built-in when they appear as identifiers; the set is built once on the
    // first call, and each lookup copies the view into a QString.
    static const QSet<QString> names = {
        QStringLiteral("int"),    QStringLiteral("double"),    QStringLiteral("num"),
        QStringLiteral("bool"),   QStringLiteral("String"),    QStringLiteral("List"),
        QStringLiteral("Map"),    QStringLiteral("Set"),       QStringLiteral("Iterable"),
        QStringLiteral("Future"), QStringLiteral("Stream"),    QStringLiteral("Object"),
        QStringLiteral("Never"),  QStringLiteral("Null"),      QStringLiteral("Function"),
        QStringLiteral("Record"), QStringLiteral("Symbol"),    QStringLiteral("Type"),
        QStringLiteral("print"),  QStringLiteral("identical"),
    };
    return names.contains(word.toString());
}

} // namespace

const std::vector<QString> &codeScopeNames()
{
    // Built once from the dark theme; highlightLines also indexes the light theme's scopes by
    // these same positions.
    static const std::vector<QString> names = [] {
        std::vector<QString> list;
        for (const auto &entry : ui::teskCodeTheme(true).scopes) {
            list.push_back(entry.first);
        }
        return list;
    }();
    return names;
}

std::uint8_t codeScope(const QString &name)
{
    const auto &names = codeScopeNames();
    // Linear search by exact name; an unknown name falls back to Root.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return Root;
}

std::vector<HighlightSpan> highlightDart(const QString &text)
{
    const dart::Scan scan = dart::scan(text);
    std::vector<HighlightSpan> spans;
    spans.reserve(scan.tokens.size());
    // Drops empty stretches and Root, so any text without a span is drawn in the root style.
    const auto add = [&spans](std::int32_t offset, std::int32_t length, std::uint8_t scope) {
        if (length > 0 && scope != Root) {
            spans.push_back({offset, length, scope});
        }
    };
    // Depth of `${` interpolations whose closing brace is still to come, per open brace.
    std::vector<bool> braceIsInterpolation;
    const auto &tokens = scan.tokens;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const dart::Token &token = tokens[i];
        // Comments the scanner attached to this token come before it in the text, so they are
        // added first; this also runs for Eof, which carries the comments after the last token.
        for (int c = 0; c < token.commentCount; ++c) {
            const dart::Comment &comment = scan.comments[token.firstComment + c];
            add(comment.offset, comment.length, Comment);
        }
        if (token.kind == TokenKind::Eof) {
            break;
        }
        const TokenKind kind = token.kind;
        const QStringView lexeme = scan.lexeme(token);
        // Neighbour kinds default to Eof at either end, which matches none of the tests below.
        const TokenKind previous = i > 0 ? tokens[i - 1].kind : TokenKind::Eof;
        const TokenKind next = i + 1 < tokens.size() ? tokens[i + 1].kind : TokenKind::Eof;
        std::uint8_t scope = Root;
        switch (kind) {
        case TokenKind::Integer:
        case TokenKind::HexInteger:
        case TokenKind::Double:
            scope = Number;
            break;
        case TokenKind::String:
            scope = String;
            break;
        case TokenKind::InterpolationExpression:
            braceIsInterpolation.push_back(true);
            scope = Subst;
            break;
        case TokenKind::InterpolationIdentifier:
            scope = Subst;
            break;
        case TokenKind::OpenCurly:
            // Ordinary braces are pushed too, so a nested `{` inside `${...}` pops its own entry
            // and the interpolation's closing brace still finds `true`: `${m({})}` pushes true,
            // then false, pops false, then pops true and colours the last `}` as Subst.
            braceIsInterpolation.push_back(false);
            break;
        case TokenKind::CloseCurly:
            // A closing brace with no opener on record stays uncoloured and leaves the stack
            // alone.
            if (!braceIsInterpolation.empty()) {
                if (braceIsInterpolation.back()) {
                    scope = Subst;
                }
                braceIsInterpolation.pop_back();
            }
            break;
        case TokenKind::ScriptTag:
            scope = Meta;
            break;
        case TokenKind::At:
            scope = Meta;
            break;
        case TokenKind::Hash:
            scope = Symbol;
            break;
        case TokenKind::Identifier: {
            // Checks run in order and the first match wins: annotation name, `$name`
            // interpolation, built-in name, declared type name, function or accessor name, then
            // any capitalised word.
            if (previous == TokenKind::At) {
                scope = Meta;
            } else if (previous == TokenKind::InterpolationIdentifier) {
                scope = Subst;
            } else if (isBuiltInType(lexeme)) {
                scope = BuiltIn;
            } else if (i > 0 &&
                       (previous == TokenKind::KwClass || previous == TokenKind::KwEnum ||
                        previous == TokenKind::KwMixin || previous == TokenKind::KwExtension ||
                        previous == TokenKind::KwTypedef)) {
                scope = TitleClass;
            } else if (next == TokenKind::OpenParen &&
                       (previous == TokenKind::Identifier || previous == TokenKind::Gt ||
                        previous == TokenKind::Question || previous == TokenKind::KwVoid ||
                        previous == TokenKind::KwGet || previous == TokenKind::KwSet)) {
                // A name followed by `(` after a type-like token: in `int foo(` the identifier
                // `int` comes before `foo`, so `foo` becomes TitleFunction.
                scope = TitleFunction;
            } else if (!lexeme.isEmpty() && lexeme.front().isUpper()) {
                scope = Type;
            }
            break;
        }
        default:
            if (kind == TokenKind::KwTrue || kind == TokenKind::KwFalse ||
                kind == TokenKind::KwNull) {
                scope = Literal;
            } else if (kind == TokenKind::KwVoid || kind == TokenKind::KwDynamic) {
                scope = BuiltIn;
            } else if (dart::keywordGroup(kind) == KeywordGroup::Reserved ||
                       dart::keywordGroup(kind) == KeywordGroup::BuiltIn) {
                // After a period the keyword is a member name, so it stays Root.
                scope = previous == TokenKind::Period ? Root : Keyword;
            } else if (dart::keywordGroup(kind) == KeywordGroup::Pseudo) {
                // Contextual words colour as keywords only where they act as such.
                const bool modifier =
                    lexeme == u"async" || lexeme == u"await" || lexeme == u"yield" ||
                    lexeme == u"sync" || lexeme == u"late" || lexeme == u"required" ||
                    lexeme == u"sealed" || lexeme == u"base" || lexeme == u"when" ||
                    lexeme == u"show" || lexeme == u"hide" || lexeme == u"on";
                // Other contextual words, and any of them after a period, stay Root, but a
                // capitalised one still colours as a type.
                scope = modifier && previous != TokenKind::Period ? Keyword : Root;
                if (scope == Root && !lexeme.isEmpty() && lexeme.front().isUpper()) {
                    scope = Type;
                }
            }
            break;
        }
        add(token.offset, token.length, scope);
    }
    // Comments after the last token hang on Eof and were added above; the scanner yields
    // comments and tokens in text order, so the spans are sorted already except where a
    // comment was recorded before its token: sort to be sure.
    std::sort(spans.begin(), spans.end(),
              [](const HighlightSpan &a, const HighlightSpan &b) { return a.offset < b.offset; });
    return spans;
}

std::shared_ptr<const HighlightedText> highlightLines(const QString &text, bool dark)
{
    auto result = std::make_shared<HighlightedText>();
    result->source = text;
    result->dark = dark;
    const ui::CodeTheme theme = ui::teskCodeTheme(dark);
    const std::vector<HighlightSpan> spans = highlightDart(text);

    // Walk the text once: each line's characters without its carriage returns, and each span's
    // pieces on the lines it crosses, with columns counted after the removal.
    result->lines.emplace_back();
    HighlightedLine *line = &result->lines.back();
    std::size_t spanIndex = 0;
    // Column on the current line where the current span's run began, or -1 while no run is open.
    int runStart = -1;
    const qsizetype size = text.size();
    line->text.reserve(80);
    // Emits the open run from runStart to the line's current end with the format of
    // spans[spanIndex]; it reads the current span, so it has to run before spanIndex moves on.
    const auto closeRun = [&](HighlightedLine &l) {
        if (runStart >= 0 && runStart < l.text.size()) {
            l.formats.append({runStart, static_cast<int>(l.text.size()) - runStart,
                              theme.scopes[spans[spanIndex].scope].second});
        }
        runStart = -1;
    };
    for (qsizetype i = 0; i < size; ++i) {
        while (spanIndex < spans.size() && spans[spanIndex].offset + spans[spanIndex].length <= i) {
            closeRun(*line);
            ++spanIndex;
        }
        const bool inSpan = spanIndex < spans.size() && spans[spanIndex].offset <= i;
        const QChar ch = text[i];
        // A line feed ends the run on this line; the same span opens a new run on the next line at
        // its first kept character.
        if (ch == QLatin1Char('\n')) {
            if (inSpan) {
                closeRun(*line);
            }
            result->lines.emplace_back();
            line = &result->lines.back();
            continue;
        }
        // Carriage returns are skipped before runStart is set or any character is appended, so
        // columns count only kept characters.
        if (ch == QLatin1Char('\r')) {
            continue;
        }
        if (inSpan && runStart < 0) {
            runStart = static_cast<int>(line->text.size());
        }
        line->text.append(ch);
    }
    // Closes a span still running at the end of the text; closeRun does nothing if no run was
    // opened.
    if (spanIndex < spans.size() && spans[spanIndex].offset <= size) {
        closeRun(*line);
    }
    return result;
}

std::shared_ptr<const HighlightedText> HighlightCache::get(const QString &text, bool dark)
{
    // The look is part of the key: a switch between dark and light makes the lines again in
    // the other colours, also when the text stayed the same.
    if (m_last && m_last->dark == dark && m_last->source == text) {
        return m_last;
    }
    m_last = highlightLines(text, dark);
    // Counts only real rebuilds, not cache hits.
    ++m_renders;
    return m_last;
}

} // namespace pavlune::code
