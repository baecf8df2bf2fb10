#include "dart/formatter.h"

#include "dart/char_class.h"

#include "dart/format_short_visitor.h"
#include "dart/parser.h"
#include "dart/scanner.h"
#include "dart/syntax_tree.h"

#include <QStringList>

#include <algorithm>

namespace pavlune::dart {

namespace {

/// The newest language version of the short style.
constexpr int ShortStyleMajor = 3;
constexpr int ShortStyleMinor = 6;

bool isShortStyleVersion(int major, int minor)
{
    return major < ShortStyleMajor || (major == ShortStyleMajor && minor <= ShortStyleMinor);
}

/// "\r\n" when the first line of the text ends with one, else "\n".
QString inferLineEnding(const QString &text)
{
    const qsizetype newline = text.indexOf(u'\n');
    if (newline >= 1 && text[newline - 1] == u'\r') {
        return QStringLiteral("\r\n");
    }
    return QStringLiteral("\n");
}

/// Reads `// @dart=X.Y` (spaces allowed around the parts) into `major` and `minor`.
bool parseVersionComment(QStringView text, int &major, int &minor)
{
    qsizetype i = 0;
    auto skipSpaces = [&] {
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
            ++i;
        }
    };
    auto expect = [&](QStringView word) {
        if (!text.mid(i).startsWith(word)) {
            return false;
        }
        i += word.size();
        return true;
    };
    auto number = [&](int &value) {
        const qsizetype start = i;
        value = 0;
        while (i < text.size() && text[i].isDigit() && i - start < 6) {
            value = value * 10 + text[i++].digitValue();
        }
        return i > start;
    };
    if (!expect(u"//")) {
        return false;
    }
    skipSpaces();
    if (!expect(u"@dart")) {
        return false;
    }
    skipSpaces();
    if (!expect(u"=")) {
        return false;
    }
    skipSpaces();
    if (!number(major) || !expect(u".") || !number(minor)) {
        return false;
    }
    skipSpaces();
    return i == text.size();
}

/// A `// @dart=X.Y` comment before the first token overrides the language version.
bool languageVersionComment(const SyntaxTree &tree, const Node &first, int &major, int &minor)
{
    const Token *token = first.beginToken();
    if (!token) {
        return false;
    }
    const Scan &scan = tree.scan();
    for (int i = 0; i < token->commentCount; ++i) {
        const Comment &comment = scan.comments[token->firstComment + i];
        if (parseVersionComment(scan.lexeme(comment), major, minor)) {
            return true;
        }
    }
    return false;
}

/// A `// dart format width=N` comment before the first token sets the page width of the tall
/// style; the first such comment wins, and one with anything else in it means nothing.
std::optional<int> pageWidthComment(const SyntaxTree &tree, const Node &first)
{
    const Token *token = first.beginToken();
    if (!token) {
        return std::nullopt;
    }
    const Scan &scan = tree.scan();
    static constexpr QStringView prefix = u"// dart format width=";
    for (int i = 0; i < token->commentCount; ++i) {
        const QStringView text = scan.lexeme(scan.comments[token->firstComment + i]);
        if (!text.startsWith(prefix)) {
            continue;
        }
        const QStringView digits = text.mid(prefix.size());
        const auto isDigit = [](QChar c) {
            return c >= u'0' && c <= u'9';
        };
        if (digits.isEmpty() || digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(), isDigit)) {
            continue;
        }
        return digits.toInt();
    }
    return std::nullopt;
}

/// What the sanity check skips: whitespace, and the punctuation that the formatter may move
/// (commas, brackets, braces, semicolons).
bool isIgnoredByCheck(QChar c)
{
    const char16_t u = c.unicode();
    return u == u',' || u == u'[' || u == u']' || u == u'{' || u == u'}' || u == u';' ||
           isTrimmableWhitespace(u);
}

/// The formatter only ever changes whitespace; anything else means a fault in the engine.
bool equalIgnoringWhitespace(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (true) {
        while (i < a.size() && isIgnoredByCheck(a[i])) {
            ++i;
        }
        while (j < b.size() && isIgnoredByCheck(b[j])) {
            ++j;
        }
        if (i == a.size() || j == b.size()) {
            return i == a.size() && j == b.size();
        }
        if (a[i] != b[j]) {
            return false;
        }
        ++i;
        ++j;
    }
}

/// The texts of a scan that the check of an output compares: its tokens joined, its comments
/// joined, and its code pieces joined (`codePieces` without comments); `clean` when the scan
/// found no errors. Kept instead of the scan itself, so that the check holds one scan at a time.
struct CheckedTexts
{
    QString tokens;
    QString comments;
    QString code;
    bool clean = false;
};

/// The output holds the same code and the same comments as the input. Whitespace equality alone
/// misses a layout fault such as code moved behind a line comment, which a rescan of the output
/// shows as a longer comment and missing tokens. The texts are compared joined (and without
/// whitespace) because a layout change may legitimately join `[` `]` into one `[]` token or a
/// comment cut by a lone carriage return into one comment.
bool sameCodeAndComments(const CheckedTexts &before, const CheckedTexts &after)
{
    return after.clean && equalIgnoringWhitespace(before.tokens, after.tokens) &&
           equalIgnoringWhitespace(before.comments, after.comments);
}

bool closesBracket(TokenKind kind)
{
    return kind == TokenKind::CloseParen || kind == TokenKind::CloseSquare ||
           kind == TokenKind::CloseCurly;
}

/// A part of a triple-quoted string literal (its opening part starts with the three quotes,
/// possibly after `r`; the later parts of an interpolated one end with them).
bool isMultilineStringPart(QStringView lexeme)
{
    const QStringView body = lexeme.startsWith(u'r') ? lexeme.mid(1) : lexeme;
    return body.startsWith(u"'''") || body.startsWith(u"\"\"\"") || lexeme.endsWith(u"'''") ||
           lexeme.endsWith(u"\"\"\"");
}

/// Whether the check of an output compares token `i` of `scan`: not a trailing comma, which may
/// come and go (before a closing bracket, and before the `;` that ends an enum's values, the only
/// place where `,;` is valid), nor one of `droppedTokens` (offsets).
bool isComparedToken(const Scan &scan, size_t i, const std::vector<int> &droppedTokens)
{
    const Token &token = scan.tokens[i];
    if (token.kind == TokenKind::Comma && i + 1 < scan.tokens.size() &&
        (closesBracket(scan.tokens[i + 1].kind) ||
         scan.tokens[i + 1].kind == TokenKind::Semicolon)) {
        return false;
    }
    return std::find(droppedTokens.begin(), droppedTokens.end(), token.offset) ==
           droppedTokens.end();
}

/// The meaningful pieces of a scan, in order: tokens without trailing commas, and comments with
/// all whitespace removed (the formatter re-indents the lines of block comments). Parts of
/// multi-line strings are compared without their blanks too, since the formatter may trim the
/// blank line that follows the opening quotes.
QStringList codePieces(const Scan &scan, bool withComments = true,
                       const std::vector<int> &droppedTokens = {})
{
    QStringList pieces;
    pieces.reserve(static_cast<qsizetype>(scan.tokens.size() + scan.comments.size()));
    for (size_t i = 0; i < scan.tokens.size(); ++i) {
        const Token &token = scan.tokens[i];
        for (int c = 0; withComments && c < token.commentCount; ++c) {
            QString comment = scan.lexeme(scan.comments[token.firstComment + c]).toString();
            comment.removeIf([](QChar ch) { return isTrimmableWhitespace(ch.unicode()); });
            pieces.append(u'#' + comment);
        }
        if (token.kind == TokenKind::Eof) {
            break;
        }
        if (!isComparedToken(scan, i, droppedTokens)) {
            continue;
        }
        QString piece = scan.lexeme(token).toString();
        if (token.kind == TokenKind::String && isMultilineStringPart(piece)) {
            piece.removeIf([](QChar ch) { return isTrimmableWhitespace(ch.unicode()); });
        }
        pieces.append(piece);
    }
    return pieces;
}

/// `codePieces(scan, false, droppedTokens)` joined, written straight into one text.
QString joinedCodePieces(const Scan &scan, const std::vector<int> &droppedTokens)
{
    QString joined;
    joined.reserve(scan.text.size());
    for (size_t i = 0; i < scan.tokens.size(); ++i) {
        const Token &token = scan.tokens[i];
        if (token.kind == TokenKind::Eof) {
            break;
        }
        if (!isComparedToken(scan, i, droppedTokens)) {
            continue;
        }
        const QStringView piece = scan.lexeme(token);
        if (token.kind == TokenKind::String && isMultilineStringPart(piece)) {
            for (const QChar c : piece) {
                if (!isTrimmableWhitespace(c.unicode())) {
                    joined += c;
                }
            }
        } else {
            joined += piece;
        }
    }
    joined.squeeze();
    return joined;
}

/// Scans `text` for the check of an output, and keeps only what the check compares.
CheckedTexts checkedTexts(const QString &text, const std::vector<int> &droppedTokens = {})
{
    const Scan scanned = scan(text);
    CheckedTexts texts;
    texts.clean = scanned.diagnostics.empty();
    for (const Token &t : scanned.tokens) {
        texts.tokens += scanned.lexeme(t);
    }
    for (const Comment &c : scanned.comments) {
        texts.comments += scanned.lexeme(c);
    }
    texts.code = joinedCodePieces(scanned, droppedTokens);
    return texts;
}
} // namespace

bool sameCodeIgnoringLayout(const QString &before, const QString &after)
{
    return codePieces(scan(before)) == codePieces(scan(after));
}

bool formatKeptTheCode(const QString &before, const QString &after,
                       const std::vector<int> &droppedTokens)
{
    if (!equalIgnoringWhitespace(before, after)) {
        return false;
    }
    // The code's text as well, joined without layout: the loose comparison lets punctuation
    // move anywhere, and would not see a lost semicolon or brace. Joined, because the formatter
    // may join tokens (`[` `]` into `[]`, `>` `=` into `>=`).
    // One scan at a time: each is several times the size of its text.
    const CheckedTexts a = checkedTexts(before, droppedTokens);
    const CheckedTexts b = checkedTexts(after);
    return sameCodeAndComments(a, b) && a.code == b.code;
}

bool usesShortStyle(const FormatOptions &options)
{
    return isShortStyleVersion(options.languageMajor, options.languageMinor);
}

namespace {

/// A region between a `// dart format off` and a `// dart format on` comment, from just past the
/// first to just past the second; one never closed runs to the end of the text. Regions do not
/// nest: an "off" inside a region and an "on" outside one mean nothing.
struct UnformattedRegion
{
    int start;
    int end;
    /// Index of the comments that open and close the region (the close is -1 at the end).
    int offComment;
    int onComment;
};

std::vector<UnformattedRegion> unformattedRegions(const Scan &scan)
{
    std::vector<UnformattedRegion> regions;
    int start = -1;
    int offComment = -1;
    for (int i = 0; i < int(scan.comments.size()); ++i) {
        const Comment &comment = scan.comments[i];
        const QStringView text = scan.lexeme(comment).trimmed();
        const int end = comment.offset + comment.length;
        if (start < 0 && text == u"// dart format off") {
            start = end;
            offComment = i;
        } else if (start >= 0 && text == u"// dart format on") {
            regions.push_back({start, end, offComment, i});
            start = -1;
        }
    }
    if (start >= 0) {
        regions.push_back({start, int(scan.text.size()), offComment, -1});
    }
    return regions;
}

/// Puts the source text back into the regions where formatting is switched off. The layout
/// keeps every comment in order, so the n-th comment of the output is the n-th of the source.
/// `sourceEnd` is where the code ends in the scanned source (a statement is scanned inside a
/// wrapper); the selection is given in the scanned source's offsets, -1 when absent.
void restoreUnformattedRegions(const Scan &source, int sourceEnd, fmt::LayoutResult &layout,
                               int selectionStart, int selectionEnd)
{
    const std::vector<UnformattedRegion> regions = unformattedRegions(source);
    if (regions.empty()) {
        return;
    }
    const Scan output = scan(layout.text);
    if (output.comments.size() != source.comments.size()) {
        return;
    }
    QString text;
    int copied = 0;
    int shift = 0;
    int newSelectionStart = layout.selectionStart;
    int newSelectionEnd = layout.selectionEnd;
    // A selection position after a region moves by the change of length; one inside a region
    // follows the source text.
    const auto move = [&](int position, int sourcePosition, int &moved,
                          const UnformattedRegion &region, int outStart, int outEnd, int delta) {
        if (position < 0) {
            return;
        }
        if (position > outStart && position <= outEnd && sourcePosition >= region.start) {
            moved = outStart + shift + std::min(sourcePosition, region.end) - region.start;
        } else if (position > outEnd) {
            moved += delta;
        }
    };
    for (const UnformattedRegion &region : regions) {
        const Comment &off = output.comments[region.offComment];
        const int outStart = off.offset + off.length;
        int outEnd = int(layout.text.size());
        int regionEnd = std::min(region.end, sourceEnd);
        if (region.onComment >= 0) {
            const Comment &on = output.comments[region.onComment];
            outEnd = on.offset + on.length;
            regionEnd = region.end;
        }
        text += QStringView(layout.text).mid(copied, outStart - copied);
        const QStringView original =
            QStringView(source.text).mid(region.start, std::max(0, regionEnd - region.start));
        text += original;
        copied = outEnd;
        const int delta = int(original.size()) - (outEnd - outStart);
        move(layout.selectionStart, selectionStart, newSelectionStart, region, outStart, outEnd,
             delta);
        move(layout.selectionEnd, selectionEnd, newSelectionEnd, region, outStart, outEnd, delta);
        shift += delta;
    }
    text += QStringView(layout.text).mid(copied);
    layout.text = std::move(text);
    layout.selectionStart = newSelectionStart;
    layout.selectionEnd = newSelectionEnd;
}

/// The engine's layout of `text`, before the check of its output; nothing when the text cannot
/// be formatted (see `formatDart`).
std::optional<fmt::LayoutResult> layOut(const QString &text, const FormatOptions &options)
{
    // A statement is parsed inside a function body, as the official formatter does, so that
    // line numbers and comments around it behave the same.
    static const QString statementPrefix = QStringLiteral("void foo() { ");
    const QString source =
        options.statement ? statementPrefix + text + QStringLiteral("\n }") : text;
    const int inputOffset = options.statement ? int(statementPrefix.size()) : 0;
    const std::shared_ptr<const SyntaxTree> tree = parseCompilationUnit(source);
    if (!tree || tree->hasErrors()) {
        return std::nullopt;
    }
    const CompilationUnit *unit = tree->unit();
    if (!unit) {
        return std::nullopt;
    }

    const Node *node = unit;
    if (options.statement) {
        if (unit->declarations().size() != 1) {
            return std::nullopt;
        }
        const auto *function = dyn_cast<FunctionDeclaration>(unit->declarations()[0]);
        const auto *body = function
                               ? dyn_cast<BlockFunctionBody>(function->functionExpression()->body())
                               : nullptr;
        if (!body || body->block()->statements().empty()) {
            return std::nullopt;
        }
        node = body->block()->statements()[0];
        // Exactly one statement.
        if (tree->tokenIndex(node->endToken()) + 1 !=
            tree->tokenIndex(body->block()->rightBracket())) {
            return std::nullopt;
        }
    }

    // A `// @dart=X.Y` comment picks the version, and so the style, of its own file.
    int versionMajor = options.languageMajor;
    int versionMinor = options.languageMinor;
    languageVersionComment(*tree, *unit, versionMajor, versionMinor);

    fmt::ShortStyleRequest request;
    request.pageWidth = options.pageWidth;
    request.indent = options.indent;
    request.lineEnding =
        options.lineEnding.isEmpty() ? inferLineEnding(source) : options.lineEnding;
    request.isCompilationUnit = !options.statement;
    if (options.selectionStart >= 0) {
        request.selectionStart = options.selectionStart + inputOffset;
        request.selectionLength = options.selectionLength;
    }
    request.languageMajor = versionMajor;
    request.languageMinor = versionMinor;
    if (isShortStyleVersion(versionMajor, versionMinor)) {
        return fmt::formatShortStyle(*tree, *node, request);
    }
    request.preserveTrailingCommas = options.preserveTrailingCommas;
    if (!options.statement) {
        if (const std::optional<int> width = pageWidthComment(*tree, *unit)) {
            request.pageWidth = *width;
        }
    }
    std::optional<fmt::LayoutResult> layout = fmt::formatTallStyle(*tree, *node, request);
    if (layout && source.contains(u"dart format off")) {
        const int selectionEnd = options.selectionStart >= 0 && options.selectionLength >= 0
                                     ? options.selectionStart + options.selectionLength
                                     : -1;
        const int sourceEnd = int(source.size()) - (options.statement ? 3 : 0);
        restoreUnformattedRegions(tree->scan(), sourceEnd, *layout, request.selectionStart,
                                  selectionEnd >= 0 ? selectionEnd + inputOffset : -1);
    }
    return layout;
}

} // namespace

std::optional<FormattedSource> formatDart(const QString &text, const FormatOptions &options)
{
    const std::optional<fmt::LayoutResult> laidOut = layOut(text, options);
    if (!laidOut) {
        return std::nullopt;
    }
    const fmt::LayoutResult &layout = *laidOut;
    // The engine only ever changes layout; anything else is a fault in it, and the text is
    // left alone. This is the one check of this engine's output: callers rely on it.
    if (!formatKeptTheCode(text, layout.text, layout.droppedTokens)) {
        return std::nullopt;
    }

    FormattedSource result;
    result.text = layout.text;
    if (options.selectionStart >= 0) {
        result.selectionStart = layout.selectionStart;
        result.selectionLength =
            options.selectionLength >= 0 ? layout.selectionEnd - layout.selectionStart : -1;
    }
    return result;
}

bool isFormattedDart(const QString &text, const FormatOptions &options)
{
    // A statement is parsed inside a wrapper, so its own scan is not the parser's.
    if (options.statement) {
        const std::optional<FormattedSource> formatted = formatDart(text, options);
        return formatted && formatted->text == text;
    }
    // The check of `formatDart` compares the output with the input; a layout equal to the input
    // passes it by definition (a text that parses has no scan errors), so it is not run.
    const std::optional<fmt::LayoutResult> laidOut = layOut(text, options);
    return laidOut && laidOut->text == text;
}

std::optional<QString> formatDartSource(const QString &text, const FormatOptions &options)
{
    auto result = formatDart(text, options);
    if (!result) {
        return std::nullopt;
    }
    return std::move(result->text);
}

} // namespace pavlune::dart
