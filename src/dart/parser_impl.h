#pragma once

// The parser's private declaration, shared by the files that implement it: parser.cpp (tokens,
// diagnostics, lookahead, node building, the entry points), parse_declarations.cpp,
// parse_types.cpp (types and formal parameters), parse_statements.cpp, parse_expressions.cpp
// and parse_patterns.cpp.

#include "dart/syntax_tree.h"

#include <QStringBuilder>

#include <algorithm>
#include <memory>
#include <vector>

namespace pavlune::dart {

/// The recursive-descent parser. One instance parses one text into one tree; it keeps one
/// token of lookahead plus raw lookahead over the token array for the few places where Dart
/// needs more (types before names, generic calls, function literals, patterns).
class Parser
{
public:
    explicit Parser(SyntaxTree &tree);
    static std::shared_ptr<SyntaxTree> newTree(const QString &text);
    /// The tree of the part [begin, end) of `text` (`scan(text, begin, end)`).
    static std::shared_ptr<SyntaxTree> newTree(const QString &text, int begin, int end);
    void parseUnit();
    void parseStandaloneExpression();
    void parseStandaloneStatements();

private:
    // ---- token classes -----------------------------------------------------------------

    using K = TokenKind;
    static constexpr int kMaxDepth = 400;

    static bool isIdent(TokenKind k) { return isIdentifierLike(k); }

    static bool isAssignmentOperator(TokenKind k);

    static bool isOpener(TokenKind k);

    static bool closes(TokenKind opener, TokenKind closer);

    /// Tokens after which `name<T>` reads as a generic instantiation rather than a comparison.
    static bool followsTypeArguments(TokenKind k);

    static QString spellingOf(TokenKind k);

    // ---- tokens ------------------------------------------------------------------------

    const Token &cur() const { return m_override ? *m_override : m_toks[m_pos]; }
    TokenKind kind() const { return cur().kind; }
    const Token &peek(int k) const { return m_toks[std::min(m_pos + k, m_count - 1)]; }
    TokenKind peekKind(int k) const { return peek(k).kind; }
    const Token &at(int i) const { return m_toks[std::clamp(i, 0, m_count - 1)]; }
    bool is(TokenKind k) const { return kind() == k; }

    const Token *advance()
    {
        const Token *t = m_override ? m_override : &m_toks[m_pos];
        m_override = nullptr;
        if (m_pos < m_count - 1) {
            ++m_pos;
        }
        m_prev = t;
        return t;
    }

    const Token *optional(TokenKind k) { return is(k) ? advance() : nullptr; }

    /// The current token when it has kind `k`; otherwise a diagnostic and a synthetic token.
    const Token *expect(TokenKind k)
    {
        if (is(k)) {
            return advance();
        }
        if (k == K::Gt && isGtLike(kind())) {
            return takeGt();
        }
        reportExpected(k);
        return synthetic(k);
    }

    void reportExpected(TokenKind k);
    const Token *synthetic(TokenKind k);

    static bool isGtLike(TokenKind k)
    {
        return k == K::Gt || k == K::GtGt || k == K::GtGtGt || k == K::GtEq || k == K::GtGtEq ||
               k == K::GtGtGtEq;
    }

    /// Takes one `>` off the current token, splitting `>>`, `>>>`, `>=`, ... as a closing
    /// type argument bracket requires.
    const Token *takeGt();
    /// The `?` of a `?.` token, leaving its `.` as the current token: a null-aware element
    /// whose value is a dot shorthand (`[?.name]`).
    const Token *takeQuestionOfQuestionPeriod();
    /// Splits the current token after its first character, taking that character as a token
    /// of `firstKind`; the rest, of `restKind`, is read next.
    const Token *takeFirstCharacter(TokenKind firstKind, TokenKind restKind);

    // ---- diagnostics ---------------------------------------------------------------------

    void report(const QString &message, std::int32_t offset, std::int32_t length);
    void unexpected(const Token &t);
    void finishDiagnostics();

    /// Skips one token when a loop iteration consumed nothing, so every loop ends.
    bool ensureProgress(int before, const Token *beforeOverride);

    // ---- brackets ----------------------------------------------------------------------

    void buildBracketMatches();

    /// Index of the bracket matching the opener at `i`, or -1.
    int matching(int i) const { return i >= 0 && i < m_count ? m_match[std::size_t(i)] : -1; }

    // ---- raw lookahead -----------------------------------------------------------------

    /// Index after type arguments starting with `<` at `i`, or -1 when they cannot be type
    /// arguments. `>>` and `>>>` close two and three levels.
    int skipTypeArguments(int i) const;

    /// Index after type parameters starting at `i` whose closing `>` is glued to a following
    /// `=` (`<A, B>=`, `<A<B>>=`), or -1.
    int typeParametersEndingInGtEq(int i) const;

    /// Index after a type starting at `i`, or -1.
    int skipType(int i) const;

    /// Like `typeThenName`, for a variable pattern: `when` and `as` after a type are not names.
    bool typeThenPatternName(int i) const;

    /// Whether a type followed by a name starts at `i`: `int x`, `List<int>? y`, `void f`.
    bool typeThenName(int i) const;

    // ---- node building -------------------------------------------------------------------

    template <typename T> T *make() { return m_tree.m_arena.make<T>(); }

    void push(const Node *n)
    {
        if (n) {
            m_scratch.push_back(n);
        }
    }

    template <typename T> NodeList<T> list(std::size_t mark)
    {
        std::size_t n = m_scratch.size() - mark;
        if (n == 0) {
            return {};
        }
        const T **items = m_tree.m_arena.makeArray<const T *>(n);
        for (std::size_t i = 0; i < n; ++i) {
            items[i] = static_cast<const T *>(m_scratch[mark + i]);
        }
        m_scratch.resize(mark);
        return NodeList<T>(items, std::int32_t(n));
    }

    TokenList tokenList(const std::vector<const Token *> &tokens);

    /// Sets the node's range and its children's parent; call once all fields are set. One
    /// function serves every kind: it walks the children through the out-of-line dispatch.
    void finishNode(Node *n);

    template <typename T> T *finish(T *node)
    {
        finishNode(node);
        return node;
    }

    SimpleIdentifier *identifierFrom(const Token *t)
    {
        auto *id = make<SimpleIdentifier>();
        id->m_token = t;
        return finish(id);
    }

    /// An identifier, or a synthetic one with a diagnostic.
    SimpleIdentifier *parseSimpleIdentifier();

    const Token *expectName();

    // ---- compilation unit --------------------------------------------------------------

    CompilationUnit *parseCompilationUnit();

    /// Skips tokens up to something that can start a declaration, balancing brackets.
    void skipToNextTopLevel();

    bool startsTopLevel() const;

    /// Advances over one token, or over a whole bracketed group when it is an opener.
    void advanceBalanced();

    /// Reads the documentation comment before `t`: the last run of `///` lines or the last
    /// `/** */` among its leading comments.
    void takeDocComment(AnnotatedNode *node, const Token &t);

    NodeList<Annotation> parseMetadata();
    Annotation *parseAnnotation();

    /// A directive or declaration of the unit; null when nothing could be read.
    const Node *parseTopLevel();

    AnnotatedNode *parseTopLevelAfterMetadata();

    // ---- directives ----------------------------------------------------------------------

    StringLiteral *parseUri();
    void parseConfigurations(NodeList<Configuration> &out);
    void parseCombinators(NodeList<Combinator> &out);
    ImportDirective *parseImport();
    ExportDirective *parseExport();
    LibraryIdentifier *parseLibraryIdentifier();
    LibraryDirective *parseLibrary();
    PartDirective *parsePart();
    PartOfDirective *parsePartOf();

    // ---- classes and the like ------------------------------------------------------------

    /// Class, mixin or class type alias, with their modifiers; null when the tokens do not
    /// start one.
    AnnotatedNode *tryParseClassLike();

    struct ClassModifiers
    {
        const Token *abstractKeyword = nullptr;
        const Token *sealedKeyword = nullptr;
        const Token *baseKeyword = nullptr;
        const Token *interfaceKeyword = nullptr;
        const Token *finalKeyword = nullptr;
        const Token *mixinKeyword = nullptr;
    };

    ClassModifiers parseClassModifiers();
    AnnotatedNode *parseClass();
    QStringView lexemeOf(const Token *t) const { return m_tree.lexeme(t); }
    WithClause *parseWithClause();
    ImplementsClause *parseImplementsClause();
    MixinDeclaration *parseMixin();
    ExtensionDeclaration *parseExtension();
    ExtensionTypeDeclaration *parseExtensionType();
    EnumDeclaration *parseEnum();

    /// `{ members }`, or `;` for an empty body (then `left` and `right` stay null).
    void parseClassBody(const Token *&left, NodeList<ClassMember> &members, const Token *&right,
                        const Token *&emptyBody, QStringView className);
    /// `.name(parameters)` or `(parameters)` after a class or enum's name, when one follows.
    PrimaryConstructor *parsePrimaryConstructor();
    /// `native` followed by a string, a `;` or (after a class header) a `{`.
    bool atNative() const;
    /// `this : initializers;`, `this {}`: the body of the primary constructor.
    PrimaryConstructorBody *parsePrimaryConstructorBody();
    /// The initializers after the `:` of a constructor.
    NodeList<ConstructorInitializer> parseConstructorInitializers();

    /// A token that can only start a declaration of the unit: a body that reaches it lacks
    /// its closing brace.
    bool startsUnitOnlyDeclaration() const;

    NodeList<ClassMember> parseClassMembers(QStringView className);
    void skipToNextMember();
    bool startsMember() const;
    ClassMember *parseClassMember(QStringView className);
    ClassMember *parseClassMemberAfterMetadata(QStringView className);

    /// Whether the class's name followed by `(` or `.name(` stands at `i`.
    bool isConstructorName(int i, QStringView className) const;

    /// Whether a return or field type starts here (a type followed by a name, `get`, `set`
    /// or `operator`).
    bool startsMethodWithType() const;
    /// Whether an operator's name follows `operator` (rather than `operator` being a name).
    bool startsOperatorName() const;

    MethodDeclaration *parseMethod(const Token *externalKeyword, const Token *modifier,
                                   TypeAnnotation *returnType);

    /// A constructor from its class's name, or, after `new` or a `factory` that no class
    /// name follows (`factory named()`), from its own name alone.
    ConstructorDeclaration *parseConstructor(const Token *externalKeyword,
                                             const Token *constKeyword, const Token *factoryKeyword,
                                             const Token *newKeyword = nullptr,
                                             QStringView className = {});

    ConstructorName *parseConstructorNameForRedirect();
    ConstructorInitializer *parseConstructorInitializer();
    AnnotatedNode *parseTypedef();

    // ---- top-level functions and variables ----------------------------------------------

    AnnotatedNode *parseTopLevelFunctionOrVariable();

    FunctionDeclaration *parseFunctionDeclaration(const Token *externalKeyword,
                                                  TypeAnnotation *returnType);

    /// `[late] (var|final|const|type) name [= init], ...` without the semicolon.
    VariableDeclarationList *parseVariableDeclarationList(NodeList<Annotation> metadata,
                                                          TypeAnnotation *type);

    // ---- types ---------------------------------------------------------------------------

    TypeArgumentList *parseTypeArguments();
    TypeParameterList *parseTypeParameters();
    NamedType *parseNamedType();

    /// The `?` of a nullable type. After `is` or `as` a `?` that an expression follows is the
    /// conditional operator instead: `x is T ? a : b`.
    const Token *takeNullableQuestion();

    TypeAnnotation *parseType();
    TypeAnnotation *parseTypeInExpression();
    RecordTypeAnnotation *parseRecordType();

    // ---- formal parameters -----------------------------------------------------------------

    FormalParameterList *parseFormalParameterList(bool inFunctionType = false);
    NormalFormalParameter *parseNormalFormalParameter(bool inFunctionType);

    // ---- function bodies -----------------------------------------------------------------

    /// `=> e;`, `{...}`, `;`, each after `async`, `async*` or `sync*`. In an expression
    /// (a function literal) the arrow body has no semicolon.
    FunctionBody *parseFunctionBody(bool inExpression, bool allowEmpty);

    Expression *parseExpressionNoCascadeOrFull(bool noCascade);

    // ---- statements ----------------------------------------------------------------------

    Block *parseBlock();

    /// Inside brackets a constant pattern's restrictions end.
    struct ConstantPatternReset
    {
        Parser &p;
        bool saved;
        explicit ConstantPatternReset(Parser &parser) : p(parser), saved(parser.m_inConstantPattern)
        {
            p.m_inConstantPattern = false;
        }
        ~ConstantPatternReset() { p.m_inConstantPattern = saved; }
    };

    struct DepthGuard
    {
        Parser &p;
        explicit DepthGuard(Parser &parser) : p(parser) { ++p.m_depth; }
        ~DepthGuard() { --p.m_depth; }
        bool tooDeep()
        {
            using namespace Qt::StringLiterals;
            if (p.m_depth <= kMaxDepth) {
                return false;
            }
            if (!p.m_reportedDepth) {
                p.report(u"The code is nested too deeply."_s, p.cur().offset, p.cur().length);
                p.m_reportedDepth = true;
            }
            return true;
        }
    };

    Statement *parseStatement();
    static bool startsExpressionToken(TokenKind k);

    /// Whether `switch (` at the current token is followed by `{ case`/`{ default`/`{ }`
    /// with statements (a switch statement) rather than cases with `=>`.
    bool isSwitchStatement() const;

    Statement *parseDeclarationOrExpressionStatement();
    bool startsPatternAfterKeyword(int i) const;

    /// Index of the name of a local function declared at the current token, or -1.
    int localFunctionName() const;

    bool isLocalFunction() const;
    bool isFunctionAfterName(int nameAt) const;
    bool isLocalVariable() const;
    Statement *parseLocalFunction(NodeList<Annotation> metadata = {});
    PatternVariableDeclaration *parsePatternVariableDeclaration(NodeList<Annotation> metadata);
    Statement *parseIfStatement();
    CaseClause *parseCaseClause();
    GuardedPattern *parseGuardedPattern();
    Statement *parseForStatement(const Token *awaitKeyword);
    ForLoopParts *parseForLoopParts();

    void parseForPartsRest(const Token *&leftSeparator, const Expression *&condition,
                           const Token *&rightSeparator, NodeList<Expression> &updaters);

    Statement *parseSwitchStatement();
    NodeList<Statement> parseSwitchStatements();
    Statement *parseTryStatement();

    // ---- expressions ---------------------------------------------------------------------

    Expression *syntheticIdentifier();

    /// expression: assignment, conditional with cascades, throw, pattern assignment.
    Expression *parseExpression();

    /// expressionWithoutCascade; `allowAssign` lets an assignment follow (initializers).
    Expression *parseExpressionNoCascade(bool allowAssign);

    /// Index of the `=` when an outer pattern (parenthesized, record, list, map or object
    /// pattern) starts at `i` and is directly followed by `=`; otherwise -1.
    int patternAssignmentEnd(int i) const;

    Expression *tryParsePatternAssignment();
    Expression *parseCascade(Expression *target);
    Expression *parseConditional();
    Expression *parseBinary(Precedence minPrecedence);
    Expression *parseUnary();
    static bool startsAwaitOperand(TokenKind k);

    /// `.name`, `?.name`, `[i]`, `(args)`, `<T>(args)`, `!`, `++`, `--` after a primary.
    Expression *parseSelectors(Expression *e, bool inCascade);

    bool isNullAwareIndex() const;
    bool colonFollows(int i) const;

    /// After `name<args>`: a call, a constructor reference or call with `.name`, or a
    /// generic function instantiation.
    Expression *afterTypeArguments(Expression *e, TypeArgumentList *args);

    static bool isIdentOrNew(TokenKind k) { return isIdent(k) || k == K::KwNew; }
    NamedType *namedTypeFrom(Expression *e, TypeArgumentList *args);
    Expression *constructorReference(Expression *e, const Token *period, SimpleIdentifier *name);

    /// `target op name` followed by an optional call.
    Expression *parseMemberSuffix(Expression *target, const Token *op, SimpleIdentifier *name);

    Expression *memberAccess(Expression *target, const Token *op, SimpleIdentifier *name);

    /// `[index]` after a target, `?[index]`, or `..[index]` in a cascade (target null).
    Expression *parseIndexSuffix(Expression *target, const Token *cascadeOp);

    ArgumentList *parseArgumentList();

    static bool isCloser(TokenKind k)
    {
        return k == K::CloseParen || k == K::CloseSquare || k == K::CloseCurly;
    }

    Expression *parsePrimary();
    Expression *parseSymbol();

    /// A string literal and any adjacent ones.
    StringLiteral *parseStringLiteral();

    StringLiteral *parseSingleString();
    Expression *parseNewOrConst();
    Expression *parseDotShorthand(const Token *constKeyword);
    Expression *parseGenericLiteralOrFunction(const Token *constKeyword);
    Expression *parseListLiteral(const Token *constKeyword, TypeArgumentList *typeArgs);
    ListLiteral *finishEmptyList(ListLiteral *l);
    Expression *parseSetOrMapLiteral(const Token *constKeyword, TypeArgumentList *typeArgs);
    NodeList<CollectionElement> parseElements(TokenKind closer);
    CollectionElement *parseElement();
    CollectionElement *parseMapEntryRest(const Token *keyQuestion, Expression *key);
    bool startsConditionalAfterQuestion() const { return false; }
    Expression *parseRecordLiteral(const Token *constKeyword);
    Expression *parseRecordField();

    /// `(expr)`, a record literal, or a function literal.
    Expression *parseParenthesized();

    /// `(expr)` or a record literal (also after `const` in a constant pattern, where the
    /// keyword belongs to the pattern as for list and map constants).
    Expression *parseParenthesizedOrRecord();

    /// Whether the tokens between the parentheses at `open` and `close` can be a formal
    /// parameter list (so `(a / b) {` after an initializer is not taken for a function).
    bool looksLikeParameters(int open, int close) const;

    FunctionExpression *parseFunctionExpression();
    Expression *parseSwitchExpression();

    // ---- patterns ------------------------------------------------------------------------

    enum class PatternContext { Matching, Declaration, Assignment };
    DartPattern *parsePattern(PatternContext ctx);
    DartPattern *parseLogicalAndPattern(PatternContext ctx);

    /// `<T>[...]` or `<K, V>{...}` at the current token: a typed list or map pattern rather
    /// than a relational `<` pattern.
    bool atTypedCollectionPattern() const;

    DartPattern *parseRelationalPattern(PatternContext ctx);
    DartPattern *parseUnaryPattern(PatternContext ctx);
    DartPattern *parsePrimaryPattern(PatternContext ctx);

    /// `const A(...)`, `const A.b(...)` in a constant pattern.
    Expression *parseConstPatternCreation();

    DartPattern *variablePattern(const Token *keyword, TypeAnnotation *type, const Token *name);
    DartPattern *parseParenOrRecordPattern(PatternContext ctx);
    void parsePatternFields(PatternContext ctx, std::size_t);
    DartPattern *parseObjectPattern(PatternContext ctx);
    DartPattern *parseListPattern(PatternContext ctx, TypeArgumentList *args);
    DartPattern *parseMapPattern(PatternContext ctx, TypeArgumentList *args);

    // ---- state ---------------------------------------------------------------------------

    SyntaxTree &m_tree;
    const Token *m_toks = nullptr;
    int m_count = 0;
    int m_pos = 0;

    /// The rest of the current token after a `>` was split off it.
    const Token *m_override = nullptr;

    const Token *m_prev = nullptr;
    std::vector<int> m_match;
    std::vector<const Node *> m_scratch;
    std::vector<Diagnostic> m_diags;
    int m_depth = 0;
    bool m_reportedDepth = false;
    bool m_inAsync = false;
    bool m_noCascadeInArrow = false;
    bool m_statementStartCurlyIsBlock = false;
    bool m_typeInExpression = false;
    bool m_inConstantPattern = false;
    bool m_inCaseGuard = false;
};

} // namespace pavlune::dart
