/*
 * Turns a parsed Dart expression tree into the core expression models: literals, references,
 * calls, arithmetic, conditionals, lists and functions. Anything it does not recognise becomes an
 * unknown model. A private Reader walks the tree. Its read strips parentheses, builds each node's
 * origin (held text, span into it, reported offset), guards nesting depth and hands the node to
 * classify, whose helpers call read again for every child. Free helpers decode integer, double and
 * string lexemes, including escapes and the blank first line of triple-quoted strings.
 * parseExpression and isCollectionElementSource wrap free text in a variable declaration, parse
 * it, and reject any tree carrying an error diagnostic.
 */
#include "core/model/expression_reader.h"

#include "dart/ast.h"
#include "dart/depth_guard.h"
#include "dart/parser.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace pavlune::core {
namespace {

using namespace pavlune::dart;

// parseExpression passes the negation of this length as the root's shift, so the root offset
// counts from the start of the user's text.
constexpr int kWrapperPrefixLength = 12; // "final __x = "

// Descends through nested parentheses to the innermost expression. It stops at a parenthesis with
// no inner expression, so a broken "()" yields that node rather than null.
const Expression *unparen(const Expression *node)
{
    while (const auto *paren = dyn_cast<ParenthesizedExpression>(node)) {
        if (!paren->expression()) {
            break;
        }
        node = paren->expression();
    }
    return node;
}

QString tokenText(const Node &node, const Token *token)
{
    return node.lexeme(token).toString();
}

// ---- Literal values -----------------------------------------------------------------------

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Yields a signed 64-bit value, or a null literal (monostate) when the digits do not fit. Dart
// integer literals carry no sign; a minus sign is a prefix expression. Example: "1_000" becomes
// "1000" and then 1000.
LiteralValue integerValue(QStringView lexeme)
{
    QString digits = lexeme.toString();
    digits.remove(u'_'); // digit separators
    bool ok = false;
    // Hex is parsed unsigned so that values above qint64's maximum are rejected instead of
    // wrapping negative. "0x7FFF_FFFF_FFFF_FFFF" fits; "0x8000000000000000" gives null.
    if (digits.startsWith(u"0x"_s, Qt::CaseInsensitive)) {
        const qulonglong value = QStringView(digits).sliced(2).toULongLong(&ok, 16);
        if (ok && value <= static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
            return static_cast<qint64>(value);
        }
        return std::monostate{};
    }
    // Decimal overflow makes toLongLong fail, which also gives a null literal.
    const qlonglong value = digits.toLongLong(&ok, 10);
    return ok ? LiteralValue(static_cast<qint64>(value)) : LiteralValue(std::monostate{});
}

LiteralValue doubleValue(QStringView lexeme)
{
    QString digits = lexeme.toString();
    digits.remove(u'_');
    bool ok = false;
    // Separators are already removed here; a failed conversion gives a null literal, not 0.
    const double value = digits.toDouble(&ok);
    return ok ? LiteralValue(value) : LiteralValue(std::monostate{});
}

// Where the contents of a multi-line string start: a first line of blanks (each possibly
// escaped by a backslash) is not part of the string.
qsizetype skipBlankFirstLine(QStringView body, qsizetype start)
{
    // Returns the index just past the first line break (CRLF counts as one) only when every
    // character before it is a space, a tab, or a backslash followed by a space, tab or line
    // break. Any other character, or reaching the end with no break, returns start. Example: "  \n
    // abc" gives 3.
    for (qsizetype i = start; i < body.size(); ++i) {
        const char16_t c = body[i].unicode();
        if (c == u'\r') {
            return i + 1 < body.size() && body[i + 1] == u'\n' ? i + 2 : i + 1;
        }
        if (c == u'\n') {
            return i + 1;
        }
        if (c == u'\\') {
            // A lone trailing backslash leaves the body untouched.
            if (i + 1 >= body.size()) {
                return start;
            }
            const char16_t next = body[i + 1].unicode();
            if (next != u'\r' && next != u'\n' && next != u'\t' && next != u' ') {
                return start;
            }
        } else if (c != u'\t' && c != u' ') {
            return start;
        }
    }
    return start;
}

void appendCodePoint(QString &out, char32_t codePoint)
{
    // Values past the Unicode range are dropped without output. Others append as one or two UTF-16
    // units; for example, 0x1F600 becomes a surrogate pair.
    if (codePoint > 0x10FFFF) {
        return;
    }
    out.append(QString::fromUcs4(&codePoint, 1));
}

// Resolves the escapes of a non-raw string body.
QString unescape(QStringView body)
{
    QString out;
    out.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        // A backslash in the last position is kept literally.
        if (c != u'\\' || i + 1 >= body.size()) {
            out.append(c);
            continue;
        }
        // The pre-increment consumes the escaped character, so the loop's own ++i moves past it.
        const char16_t e = body[++i].unicode();
        switch (e) {
        case u'n':
            out.append(u'\n');
            break;
        case u'r':
            out.append(u'\r');
            break;
        case u'f':
            out.append(u'\f');
            break;
        case u'b':
            out.append(u'\b');
            break;
        case u't':
            out.append(u'\t');
            break;
        case u'v':
            out.append(u'\v');
            break;
        case u'x':
            // Needs exactly two hex digits. "\x41" gives "A", and i advances to the last digit.
            // Otherwise the escape yields a plain "x" and the following characters are read as
            // ordinary text.
            if (i + 2 < body.size() && isHexDigit(body[i + 1]) && isHexDigit(body[i + 2])) {
                appendCodePoint(out, body.sliced(i + 1, 2).toUInt(nullptr, 16));
                i += 2;
            } else {
                out.append(u'x');
            }
            break;
        case u'u':
            if (i + 1 < body.size() && body[i + 1] == u'{') {
                const auto close = body.indexOf(u'}', i + 2);
                bool ok = false;
                const uint value = close > i + 2 && close - i - 2 <= 6
                                       ? body.sliced(i + 2, close - i - 2).toUInt(&ok, 16)
                                       : 0;
                if (ok) {
                    appendCodePoint(out, value);
                    i = close;
                } else {
                    out.append(u'u');
                }
            } else if (i + 4 < body.size() && isHexDigit(body[i + 1]) && isHexDigit(body[i + 2]) &&
                       isHexDigit(body[i + 3]) && isHexDigit(body[i + 4])) {
                appendCodePoint(out, body.sliced(i + 1, 4).toUInt(nullptr, 16));
                i += 4;
            } else {
                out.append(u'u');
            }
            break;
        default:
            out.append(QChar(e)); // any other escaped character stands for itself
            break;
        }
    }
    return out;
}

// The value of one plain string literal token, quotes included in `lexeme`.
QString stringValue(QStringView lexeme, bool raw)
{
    // Trace for a raw lexeme "r'''\n a'''": dropping the "r" leaves "'''\n a'''". It is
    // triple-quoted, so the body is "\n a'''", chopped to "\n a". The blank first line is then
    // skipped, giving " a".
    QStringView text = lexeme;
    if (raw && text.startsWith(u'r')) {
        text = text.sliced(1);
    }
    // An empty lexeme, or a bare "r", gives an empty string.
    if (text.isEmpty()) {
        return {};
    }
    const QChar quote = text.front();
    const bool triple = text.size() >= 3 && text[1] == quote && text[2] == quote;
    const qsizetype quoteLength = triple ? 3 : 1;
    QStringView body = text.sliced(quoteLength);
    const QString closing(quoteLength, quote);
    if (body.endsWith(closing)) { // an unterminated literal has no closing quote
        body.chop(quoteLength);
    }
    // Only triple-quoted strings drop a blank first line.
    if (triple) {
        body = body.sliced(skipBlankFirstLine(body, 0));
    }
    return raw ? body.toString() : unescape(body);
}

// Null for an interpolated part; adjacent() treats that as a reason to keep the whole run's source
// text.
const SimpleStringLiteral *asPlainString(const StringLiteral *literal)
{
    return dyn_cast<SimpleStringLiteral>(literal);
}

// The text of an interpolated string without its raw marker and quotes.
QString withoutQuotes(QStringView source)
{
    // Text shorter than two characters is returned unchanged, including a lone "r".
    if (source.size() < 2) {
        return source.toString();
    }
    if (source.startsWith(u'r')) {
        source = source.sliced(1);
    }
    // Triple forms are tried before single ones, so "'''a'''" loses three quotes per side rather
    // than one. The length check leaves room for both an opening and a closing form. Text matching
    // no form is returned after only the raw marker is dropped.
    for (QStringView form : {u"'''", u"\"\"\"", u"'", u"\""}) {
        if (source.size() >= 2 * form.size() && source.startsWith(form) && source.endsWith(form)) {
            return source.sliced(form.size(), source.size() - 2 * form.size()).toString();
        }
    }
    return source.toString();
}

// ---- The reader ---------------------------------------------------------------------------

class Reader
{
public:
    // With one text, the models hold the whole source, and spans equal source positions (held
    // offset 0).
    explicit Reader(const QString &source) : m_source(source), m_held(source) {}
    // The models hold only `held`, so each span is moved back by heldOffset to index into it,
    // while reported offsets stay source positions.
    Reader(const QString &source, const QString &held, int heldOffset)
        : m_source(source), m_held(held), m_heldOffset(heldOffset)
    {
    }

    // The model of `node` whose reported offset is shifted by `shift`. A part nested past the
    // limit (a long `a + b + ...` chain) is unknown, as anything else the reader does not know.
    ExprPtr read(const Expression &outer, int shift = 0) const
    {
        // Parentheses are stripped first, so the span and offset are those of the innermost
        // expression, not of "(…)".
        const Expression &node = *unparen(&outer);
        // The span indexes m_held, while the reported offset is the source position plus shift.
        // The TeskExpr constructor throws if the span falls outside the held text.
        ExprOrigin origin{
            m_held, SourceSpan::fromRange(node.offset() - m_heldOffset, node.end() - m_heldOffset),
            node.offset() + shift};
        const DepthGuard guard(m_depth, kLevelsPerNestedExpression);
        // When guard.tooDeep() holds, the node is not classified. A null from classify, for a kind
        // or shape it does not handle, likewise becomes an ExprUnknown with the same origin. As a
        // result, read always returns a model.
        ExprPtr model = guard.tooDeep() ? nullptr : classify(node, origin);
        return model ? model : std::make_shared<ExprUnknown>(std::move(origin));
    }

private:
    // A null node gives a null model, which invocation uses for a call with no receiver.
    ExprPtr readOrUnknown(const Expression *node) const
    {
        if (node) {
            return read(*node);
        }
        return nullptr;
    }

    // Returns null for any kind or shape it does not model, and read turns that into ExprUnknown.
    // Children go through read with no shift, so only the outermost node's offset is ever shifted.
    ExprPtr classify(const Expression &node, const ExprOrigin &origin) const
    {
        switch (node.kind()) {
        // The shorthand ".center" becomes the reference [".", "center"].
        case NodeKind::DotShorthandPropertyAccess: {
            const auto &access = *cast<DotShorthandPropertyAccess>(&node);
            return ref(origin, {u"."_s, identifierName(access.propertyName())});
        }
        case NodeKind::PropertyAccess:
            return propertyAccess(*cast<PropertyAccess>(&node), origin);
        case NodeKind::PrefixExpression: {
            const auto &prefix = *cast<PrefixExpression>(&node);
            // Only unary minus is modelled, as arithmetic with a null left operand; "!x" and "~x"
            // become unknown.
            if (!prefix.operator_() || !prefix.operator_()->is(TokenKind::Minus) ||
                !prefix.operand()) {
                return nullptr;
            }
            return std::make_shared<ExprArithmetic>(origin, u"-"_s, nullptr,
                                                    read(*prefix.operand()));
        }
        case NodeKind::BinaryExpression:
            return binary(*cast<BinaryExpression>(&node), origin);
        case NodeKind::ConditionalExpression: {
            const auto &conditional = *cast<ConditionalExpression>(&node);
            if (!conditional.condition() || !conditional.thenExpression() ||
                !conditional.elseExpression()) {
                return nullptr;
            }
            return std::make_shared<ExprConditional>(origin, read(*conditional.condition()),
                                                     read(*conditional.thenExpression()),
                                                     read(*conditional.elseExpression()));
        }
        case NodeKind::IndexExpression: {
            const auto &index = *cast<IndexExpression>(&node);
            // A cascaded index such as "..[i]" has no target of its own, so it becomes unknown.
            if (index.isCascaded() || !index.target() || !index.index()) {
                return nullptr;
            }
            return std::make_shared<ExprIndex>(origin, read(*index.target()), read(*index.index()));
        }
        case NodeKind::ListLiteral:
            return list(*cast<ListLiteral>(&node), origin);
        case NodeKind::FunctionExpression:
            return function(*cast<FunctionExpression>(&node), origin);
        case NodeKind::InstanceCreationExpression:
            return creation(*cast<InstanceCreationExpression>(&node), origin);
        case NodeKind::MethodInvocation:
            return invocation(*cast<MethodInvocation>(&node), origin);
        case NodeKind::DotShorthandInvocation: {
            const auto &call = *cast<DotShorthandInvocation>(&node);
            ExprCallParts parts;
            // The shorthand ".all(8)" becomes a call with type "." and ctor "all".
            parts.type = u"."_s;
            parts.ctor = identifierName(call.memberName());
            return callWith(std::move(parts), call.argumentList(), origin);
        }
        case NodeKind::DotShorthandConstructorInvocation: {
            const auto &call = *cast<DotShorthandConstructorInvocation>(&node);
            ExprCallParts parts;
            parts.type = u"."_s;
            parts.ctor = identifierName(call.constructorName());
            return callWith(std::move(parts), call.argumentList(), origin);
        }
        case NodeKind::SimpleIdentifier:
            return ref(origin, {identifierName(cast<SimpleIdentifier>(&node))});
        // "a.b" as a prefixed identifier gives the two-part reference ["a", "b"].
        case NodeKind::PrefixedIdentifier: {
            const auto &prefixed = *cast<PrefixedIdentifier>(&node);
            return ref(origin,
                       {identifierName(prefixed.prefix()), identifierName(prefixed.identifier())});
        }
        case NodeKind::NullLiteral:
            return std::make_shared<ExprLiteral>(origin, std::monostate{});
        case NodeKind::IntegerLiteral: {
            const auto &literal = *cast<IntegerLiteral>(&node);
            return std::make_shared<ExprLiteral>(origin,
                                                 integerValue(node.lexeme(literal.literal())));
        }
        case NodeKind::BooleanLiteral:
            return std::make_shared<ExprLiteral>(origin, cast<BooleanLiteral>(&node)->value());
        case NodeKind::SimpleStringLiteral: {
            const auto &literal = *cast<SimpleStringLiteral>(&node);
            return std::make_shared<ExprLiteral>(
                origin, stringValue(node.lexeme(literal.literal()), literal.isRaw()));
        }
        case NodeKind::DoubleLiteral: {
            const auto &literal = *cast<DoubleLiteral>(&node);
            return std::make_shared<ExprLiteral>(origin,
                                                 doubleValue(node.lexeme(literal.literal())));
        }
        // An interpolation keeps its text between the quotes, unevaluated.
        case NodeKind::StringInterpolation:
            return std::make_shared<ExprInterpolation>(origin, withoutQuotes(node.source()));
        case NodeKind::AdjacentStrings:
            return adjacent(*cast<AdjacentStrings>(&node), origin);
        default:
            return nullptr;
        }
    }

    // A missing identifier gives an empty name, so trees recovered from broken text still produce
    // models.
    static QString identifierName(const SimpleIdentifier *identifier)
    {
        return identifier ? identifier->name().toString() : QString();
    }

    static ExprPtr ref(const ExprOrigin &origin, std::vector<QString> parts)
    {
        return std::make_shared<ExprRef>(origin, std::move(parts));
    }

    // A dotted chain of references flattens into one reference: "a.b.c", read as an access on
    // "a.b", gives ["a", "b", "c"]. Any other target, such as a call or an index, gives an
    // ExprProperty instead. Because read always returns a model, target is never null.
    ExprPtr propertyAccess(const PropertyAccess &access, const ExprOrigin &origin) const
    {
        if (!access.target() || access.isCascaded()) {
            return nullptr; // a cascade section
        }
        ExprPtr target = read(*access.target());
        const QString name = identifierName(access.propertyName());
        if (const auto *chain = target->as<ExprRef>()) {
            std::vector<QString> parts = chain->parts();
            parts.push_back(name);
            return ref(origin, std::move(parts));
        }
        return std::make_shared<ExprProperty>(origin, std::move(target), name);
    }

    ExprPtr binary(const BinaryExpression &node, const ExprOrigin &origin) const
    {
        const Token *op = node.operator_();
        // Only + - * / and ~/ are modelled, each with the token's own text as the operator.
        // Comparisons and logical operators become unknown.
        if (!op || !node.leftOperand() || !node.rightOperand() ||
            !op->isOneOf(TokenKind::Plus, TokenKind::Minus, TokenKind::Star, TokenKind::Slash,
                         TokenKind::TildeSlash)) {
            return nullptr;
        }
        return std::make_shared<ExprArithmetic>(
            origin, tokenText(node, op), read(*node.leftOperand()), read(*node.rightOperand()));
    }

    ExprPtr list(const ListLiteral &literal, const ExprOrigin &origin) const
    {
        std::vector<ExprPtr> items;
        for (const CollectionElement *element : literal.elements()) {
            const auto *expression = dyn_cast<Expression>(element);
            // One non-expression element makes the whole list unknown rather than leaving that
            // element out. An empty literal gives an empty ExprList.
            if (!expression) {
                return nullptr; // "if", "for" or a spread
            }
            items.push_back(read(*expression));
        }
        return std::make_shared<ExprList>(origin, std::move(items));
    }

    ExprPtr function(const FunctionExpression &node, const ExprOrigin &origin) const
    {
        std::vector<QString> params;
        if (const FormalParameterList *list = node.parameters()) {
            for (const FormalParameter *param : list->parameters()) {
                const Token *name = param->nameToken();
                // A parameter with no name token, or an empty one, is recorded as "_".
                params.push_back(name && name->length > 0 ? tokenText(node, name) : u"_"_s);
            }
        }
        const FunctionBody *body = node.body();
        if (const auto *block = dyn_cast<BlockFunctionBody>(body)) {
            const Block *statements = block->block();
            if (!statements || !statements->leftBracket() || !statements->rightBracket()) {
                return nullptr;
            }
            // A block body keeps the text strictly between its braces, cut from m_source by token
            // positions. The max with 0 gives an empty body if the positions are out of order.
            const int from = statements->leftBracket()->end();
            const int to = statements->rightBracket()->offset;
            return std::make_shared<ExprFunction>(
                origin, std::move(params), body->isAsynchronous(),
                QStringView(m_source).sliced(from, std::max(0, to - from)).toString(), true);
        }
        if (const auto *arrow = dyn_cast<ExpressionFunctionBody>(body)) {
            if (!arrow->expression()) {
                return nullptr;
            }
            // An arrow body keeps only its expression's source, and the final flag is false, where
            // a block body's flag is true. Bodies of any other kind give unknown.
            return std::make_shared<ExprFunction>(origin, std::move(params), body->isAsynchronous(),
                                                  arrow->expression()->source().toString(), false);
        }
        return nullptr;
    }

    ExprPtr creation(const InstanceCreationExpression &node, const ExprOrigin &origin) const
    {
        // The name is split at its first dot: "EdgeInsets.all" gives type "EdgeInsets" and ctor
        // "all", while "Text" sets only the type.
        const QString name = creationName(node);
        ExprCallParts parts;
        const auto dot = name.indexOf(u'.');
        if (dot < 0) {
            parts.type = name;
        } else {
            parts.type = name.first(dot);
            parts.ctor = name.sliced(dot + 1);
        }
        return callWith(std::move(parts), node.argumentList(), origin);
    }

    ExprPtr invocation(const MethodInvocation &node, const ExprOrigin &origin) const
    {
        const QString name = identifierName(node.methodName());
        ExprCallParts parts;
        const Expression *target = node.target();
        // A capitalised name tells a constructor call written without new apart from a function
        // call. "Text('a')" gives type Text. "EdgeInsets.all(8)" gives type EdgeInsets and ctor
        // all. "list.add(x)" and "foo()" get a receiver (null for foo) and a method. A cascaded
        // call never counts as a constructor.
        if (!target && !node.isCascaded() && isUpperName(name)) {
            parts.type = name; // a constructor call written without `new`
        } else if (const auto *type = dyn_cast<SimpleIdentifier>(target);
                   type && !node.isCascaded() && isUpperName(type->name())) {
            parts.type = type->name().toString();
            parts.ctor = name;
        } else {
            parts.receiver = readOrUnknown(target);
            parts.method = name;
        }
        return callWith(std::move(parts), node.argumentList(), origin);
    }

    ExprPtr callWith(ExprCallParts parts, const ArgumentList *arguments,
                     const ExprOrigin &origin) const
    {
        // Positional arguments are keyed "#0", "#1", … in order, and named ones by their names.
        // Every span is a raw node position in the parsed text, with no held offset or shift
        // applied. A null argument list leaves both the arguments and argsSpan empty.
        if (arguments) {
            parts.argsSpan = SourceSpan::fromRange(arguments->offset(), arguments->end());
            int positional = 0;
            for (const Expression *argument : arguments->arguments()) {
                const SourceSpan span = SourceSpan::fromRange(argument->offset(), argument->end());
                if (const auto *named = dyn_cast<NamedExpression>(argument)) {
                    const QString name =
                        named->name() ? identifierName(named->name()->label()) : QString();
                    ExprPtr value = named->expression() ? read(*named->expression())
                                                        : std::make_shared<ExprUnknown>(origin);
                    putNamed(parts, name, std::move(value), span);
                } else {
                    parts.argSpans.emplace_back(u'#' + QString::number(positional++), span);
                    parts.args.push_back(read(*argument));
                }
            }
        }
        return std::make_shared<ExprCall>(origin, std::move(parts));
    }

    // Named arguments form a map: a name repeated by a broken text keeps its first place and
    // takes the later value.
    static void putNamed(ExprCallParts &parts, const QString &name, ExprPtr value, SourceSpan span)
    {
        for (auto &[key, existing] : parts.named) {
            if (key == name) {
                existing = std::move(value);
                // The span entry is replaced alongside the value, so both lookups agree. For "f(a:
                // 1, a: 2)", a keeps its first slot but holds 2 and the span of "a: 2".
                for (auto &[spanKey, existingSpan] : parts.argSpans) {
                    if (spanKey == name) {
                        existingSpan = span;
                    }
                }
                return;
            }
        }
        parts.named.emplace_back(name, std::move(value));
        parts.argSpans.emplace_back(name, span);
    }

    ExprPtr adjacent(const AdjacentStrings &node, const ExprOrigin &origin) const
    {
        QString value;
        // Plain parts are decoded and concatenated: 'a' 'b' gives "ab", and 'a' r'\n' gives "a"
        // followed by a backslash and "n". If any part interpolates, the whole run becomes an
        // interpolation holding its full source, quotes included.
        for (const StringLiteral *part : node.strings()) {
            const SimpleStringLiteral *plain = asPlainString(part);
            if (!plain) {
                return std::make_shared<ExprInterpolation>(origin, node.source().toString());
            }
            value += stringValue(node.lexeme(plain->literal()), plain->isRaw());
        }
        return std::make_shared<ExprLiteral>(origin, value);
    }

    // The text read, and the part of it that the models keep (all of it unless told).
    const QString &m_source;
    // Both texts are references, so a Reader must not outlive the strings it was given. The
    // exprFromAst wrappers keep it temporary.
    const QString &m_held;
    int m_heldOffset = 0;
    // The reader's methods are const; the walk's level count is its only state.
    mutable WalkDepth m_depth;
};

bool hasErrors(const SyntaxTree &tree)
{
    // Only error severity rejects a parse; warnings and other diagnostics pass.
    for (const Diagnostic &diagnostic : tree.diagnostics()) {
        if (diagnostic.severity == Severity::Error) {
            return true;
        }
    }
    return false;
}

} // namespace

bool isUpperName(QStringView name)
{
    // Only the first code unit is tested, so "_Foo" and "élan" are not upper names.
    return !name.isEmpty() && name.front() >= u'A' && name.front() <= u'Z';
}

// Resolves the ambiguity of "X.y" with the capital-letter test on the type part. "EdgeInsets.all"
// (prefix EdgeInsets, type all) gives "EdgeInsets.all". "p.Text" gives "Text", and
// "p.EdgeInsets.all" gives "EdgeInsets.all". A missing constructor name node or type gives an
// empty string.
QString creationName(const dart::InstanceCreationExpression &node)
{
    const dart::ConstructorName *constructor = node.constructorName();
    if (!constructor || !constructor->type()) {
        return {};
    }
    const dart::NamedType &type = *constructor->type();
    const QString typeName = tokenText(node, type.name());
    const dart::ImportPrefixReference *prefix = type.importPrefix();
    const bool hasPrefix = prefix && prefix->name();
    const bool hasCtor = constructor->name() != nullptr;
    const QString ctorName = hasCtor ? constructor->name()->name().toString() : QString();
    // Without a prefix the parse is unambiguous: "Text" or "Text.rich".
    if (!hasPrefix) {
        return hasCtor ? typeName + u'.' + ctorName : typeName;
    }
    const QString prefixName = tokenText(node, prefix->name());
    if (!hasCtor) {
        // Either an import prefix before a class, or a class before a named constructor.
        return isUpperName(typeName) ? typeName : prefixName + u'.' + typeName;
    }
    return isUpperName(typeName) ? typeName + u'.' + ctorName : prefixName + u'.' + typeName;
}

ExprPtr exprFromAst(const dart::Expression &node, const QString &source, int offsetShift)
{
    return Reader(source).read(node, offsetShift);
}

ExprPtr exprFromAst(const dart::Expression &node, const QString &source, const QString &held,
                    int heldOffset)
{
    return Reader(source, held, heldOffset).read(node);
}

// Wraps the text as a top-level variable initializer so that a bare expression parses. Any error
// diagnostic gives null, and so does anything other than one declaration of one initialised
// variable. For example, "a; final b = 1" parses cleanly into two declarations and is rejected. "1
// + 2" becomes "final __x = 1 + 2;", with a root offset of 12 − 12 = 0.
ExprPtr parseExpression(const QString &text)
{
    const QString wrapper = u"final __x = "_s + text + u';';
    const std::shared_ptr<const SyntaxTree> tree = parseCompilationUnit(wrapper);
    if (!tree || hasErrors(*tree)) {
        return nullptr;
    }
    const CompilationUnit *unit = tree->unit();
    if (!unit || unit->declarations().size() != 1) {
        return nullptr;
    }
    const auto *declaration = dyn_cast<TopLevelVariableDeclaration>(unit->declarations()[0]);
    if (!declaration || !declaration->variables() ||
        declaration->variables()->variables().size() != 1) {
        return nullptr;
    }
    const VariableDeclaration *variable = declaration->variables()->variables()[0];
    if (!variable->initializer()) {
        return nullptr;
    }
    // The models hold the wrapper text, so their spans index the wrapper, not `text`.
    return exprFromAst(*variable->initializer(), tree->text(), -kWrapperPrefixLength);
}

bool isCollectionElementSource(const QString &text)
{
    // The line break keeps a closing line comment of the text from hiding the bracket.
    const QString wrapper = u"final __x = ["_s + text + u"\n];"_s;
    const std::shared_ptr<const SyntaxTree> tree = parseCompilationUnit(wrapper);
    if (!tree || hasErrors(*tree)) {
        return false;
    }
    const CompilationUnit *unit = tree->unit();
    if (!unit || unit->declarations().size() != 1) {
        return false;
    }
    const auto *declaration = dyn_cast<TopLevelVariableDeclaration>(unit->declarations()[0]);
    if (!declaration || !declaration->variables() ||
        declaration->variables()->variables().size() != 1) {
        return false;
    }
    const Expression *initializer = declaration->variables()->variables()[0]->initializer();
    // An if, for or spread element still counts as a single element of the list. Empty text leaves
    // the list with no elements and is rejected. "a, b" fails the size check, and "a," fails the
    // comma check.
    const auto *list = initializer ? dyn_cast<ListLiteral>(initializer) : nullptr;
    // A trailing comma would let "a, b" pass as one element list of two.
    return list && list->elements().size() == 1 && !text.trimmed().endsWith(u',');
}

} // namespace pavlune::core
