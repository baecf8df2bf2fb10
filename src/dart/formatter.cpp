#include "dart/formatter.h"

#include "dart/format_short_visitor.h"
#include "dart/parser.h"
#include "dart/scanner.h"
#include "dart/syntax_tree.h"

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
    if (newline >= 1 && text[newline - 1] == u'\r')
        return QStringLiteral("\r\n");
    return QStringLiteral("\n");
}

/// Reads `// @dart=X.Y` (spaces allowed around the parts) into `major` and `minor`.
bool parseVersionComment(QStringView text, int &major, int &minor)
{
    qsizetype i = 0;
    auto skipSpaces = [&] {
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
    };
    auto expect = [&](QStringView word) {
        if (!text.mid(i).startsWith(word))
            return false;
        i += word.size();
        return true;
    };
    auto number = [&](int &value) {
        const qsizetype start = i;
        value = 0;
        while (i < text.size() && text[i].isDigit() && i - start < 6)
            value = value * 10 + text[i++].digitValue();
        return i > start;
    };
    if (!expect(u"//"))
        return false;
    skipSpaces();
    if (!expect(u"@dart"))
        return false;
    skipSpaces();
    if (!expect(u"="))
        return false;
    skipSpaces();
    if (!number(major) || !expect(u".") || !number(minor))
        return false;
    skipSpaces();
    return i == text.size();
}

/// A `// @dart=X.Y` comment before the first token overrides the language version.
bool languageVersionComment(const SyntaxTree &tree, const Node &first, int &major, int &minor)
{
    const Token *token = first.beginToken();
    if (!token)
        return false;
    const Scan &scan = tree.scan();
    for (int i = 0; i < token->commentCount; ++i) {
        const Comment &comment = scan.comments[token->firstComment + i];
        if (parseVersionComment(scan.lexeme(comment), major, minor))
            return true;
    }
    return false;
}

/// Whitespace for the sanity check, which also ignores the punctuation that the formatter may
/// move (commas, brackets, braces, semicolons).
bool isWhitespace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u',' || u == u'[' || u == u']' || u == u'{' || u == u'}' || u == u';' ||
           (u >= 0x09 && u <= 0x0d) || u == 0x20 || u == 0x85 || u == 0xa0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200a) || u == 0x2028 || u == 0x2029 || u == 0x202f ||
           u == 0x205f || u == 0x3000 || u == 0xfeff;
}

/// The formatter only ever changes whitespace; anything else means a fault in the engine.
bool equalIgnoringWhitespace(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (true) {
        while (i < a.size() && isWhitespace(a[i]))
            ++i;
        while (j < b.size() && isWhitespace(b[j]))
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (a[i] != b[j])
            return false;
        ++i;
        ++j;
    }
}

/// The output holds the same code and the same comments as the input. Whitespace equality alone
/// misses a layout fault such as code moved behind a line comment, which a rescan of the output
/// shows as a longer comment and missing tokens. The texts are compared joined (and without
/// whitespace) because a layout change may legitimately join `[` `]` into one `[]` token or a
/// comment cut by a lone carriage return into one comment.
bool sameCodeAndComments(const QString &input, const QString &output)
{
    const Scan before = scan(input);
    const Scan after = scan(output);
    if (!after.diagnostics.empty())
        return false;
    auto joined = [](const Scan &s, bool comments) {
        QString text;
        if (comments) {
            for (const Comment &c : s.comments)
                text += s.lexeme(c);
        } else {
            for (const Token &t : s.tokens)
                text += s.lexeme(t);
        }
        return text;
    };
    return equalIgnoringWhitespace(joined(before, false), joined(after, false)) &&
           equalIgnoringWhitespace(joined(before, true), joined(after, true));
}

} // namespace

bool usesShortStyle(const FormatOptions &options)
{
    return isShortStyleVersion(options.languageMajor, options.languageMinor);
}

std::optional<FormattedSource> formatDart(const QString &text, const FormatOptions &options)
{
    if (!usesShortStyle(options))
        return std::nullopt;

    // A statement is parsed inside a function body, as the official formatter does, so that
    // line numbers and comments around it behave the same.
    static const QString statementPrefix = QStringLiteral("void foo() { ");
    const QString source =
        options.statement ? statementPrefix + text + QStringLiteral("\n }") : text;
    const int inputOffset = options.statement ? int(statementPrefix.size()) : 0;
    const std::shared_ptr<const SyntaxTree> tree = parseCompilationUnit(source);
    if (!tree || tree->hasErrors())
        return std::nullopt;
    const CompilationUnit *unit = tree->unit();
    if (!unit)
        return std::nullopt;

    const Node *node = unit;
    if (options.statement) {
        if (unit->declarations().size() != 1)
            return std::nullopt;
        const auto *function = dyn_cast<FunctionDeclaration>(unit->declarations()[0]);
        const auto *body = function
                               ? dyn_cast<BlockFunctionBody>(function->functionExpression()->body())
                               : nullptr;
        if (!body || body->block()->statements().empty())
            return std::nullopt;
        node = body->block()->statements()[0];
        // Exactly one statement.
        if (tree->tokenIndex(node->endToken()) + 1 !=
            tree->tokenIndex(body->block()->rightBracket()))
            return std::nullopt;
    }

    int versionMajor = 0;
    int versionMinor = 0;
    if (languageVersionComment(*tree, *unit, versionMajor, versionMinor) &&
        !isShortStyleVersion(versionMajor, versionMinor))
        return std::nullopt;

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
    const std::optional<fmt::LayoutResult> laidOut = fmt::formatShortStyle(*tree, *node, request);
    if (!laidOut)
        return std::nullopt;
    const fmt::LayoutResult &layout = *laidOut;
    if (!equalIgnoringWhitespace(text, layout.text) || !sameCodeAndComments(text, layout.text))
        return std::nullopt;

    FormattedSource result;
    result.text = layout.text;
    if (options.selectionStart >= 0) {
        result.selectionStart = layout.selectionStart;
        result.selectionLength =
            options.selectionLength >= 0 ? layout.selectionEnd - layout.selectionStart : -1;
    }
    return result;
}

std::optional<QString> formatDartSource(const QString &text, const FormatOptions &options)
{
    auto result = formatDart(text, options);
    if (!result)
        return std::nullopt;
    return std::move(result->text);
}

} // namespace pavlune::dart
