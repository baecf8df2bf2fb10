/*
 * Implements the out-of-line parts of the syntax tree: kind names, the child walks that a field
 * list cannot express, the switches that turn a node's kind into a call on its concrete class, and
 * queries on nodes and on the whole tree. Every child query here (`forEachChild`, `childEntities`,
 * `childNodes`, `visitChildren`, `coveringNode`, `nestsDeeperThan`, the metadata search) ends in
 * `forEachChildEntity`, which casts `this` by `m_kind` and runs that class's `walkOwnChildren`.
 * Nothing here changes a node.
 */
#include "dart/ast.h"

#include "dart/ast_visitor.h"
#include "dart/depth_guard.h"
#include "dart/syntax_tree.h"

#include <array>

namespace pavlune::dart {

// The names come from the same kind list, in the same order, as `NodeKind`, so a kind's numeric
// value is its index in the array; `kind` must be one of the enumerators.
std::string_view nodeKindName(NodeKind kind)
{
    static constexpr std::array names = {
#define PAVLUNE_AST_KIND_NAME(name) std::string_view(#name),
        PAVLUNE_AST_KINDS(PAVLUNE_AST_KIND_NAME)
#undef PAVLUNE_AST_KIND_NAME
    };
    return names[static_cast<std::size_t>(kind)];
}

std::int32_t SyntacticEntity::offset() const
{
    // A node is preferred over a token; an entity with neither reports 0, and so does `end()`
    // below.
    return node ? node->offset() : token ? token->offset : 0;
}

std::int32_t SyntacticEntity::end() const
{
    return node ? node->end() : token ? token->end() : 0;
}

// The view points into the tree's text and lives as long as the `SyntaxTree`; for a declaration
// with a documentation comment it starts at that comment, since `m_offset` does.
QStringView Node::source() const
{
    return m_tree->slice(m_offset, m_end);
}

QStringView Node::lexeme(const Token *token) const
{
    return m_tree->lexeme(token);
}

// ---- Child walk ----------------------------------------------------------------------------

template <typename F> void AnnotatedNode::walkLeadingChildren(F &f) const
{
    // Metadata annotations come first in an annotated node's walk, ahead of the fields its class
    // lists.
    for (const Annotation *a : m_metadata) {
        f(SyntacticEntity{a, nullptr});
    }
}

// Written by hand because the delimiters `[`/`{` and `]`/`}` are fields of their own, and a
// generated walk would give them after every parameter. For `(a, [b, c])` it gives `(`, a, `[`, b,
// c, `]`, `)`: the `[` comes out on the way to b, the `]` after the loop.
template <typename F> void FormalParameterList::walkOwnChildren(F &f) const
{
    if (m_leftParenthesis) {
        f(SyntacticEntity{nullptr, m_leftParenthesis});
    }
    // The delimiters go where they stand, also when a broken list has parameters after the
    // closing one.
    const Token *delimiters[2] = {m_leftDelimiter, m_rightDelimiter};
    int next = 0;
    for (const FormalParameter *p : m_parameters) {
        // Emits each present delimiter that starts before this parameter; a null one is skipped
        // without blocking the next. In a broken `(a, [b], c)` the `]` comes out before c.
        while (next < 2 && (!delimiters[next] || delimiters[next]->offset < p->offset())) {
            if (delimiters[next]) {
                f(SyntacticEntity{nullptr, delimiters[next]});
            }
            ++next;
        }
        f(SyntacticEntity{p, nullptr});
    }
    // Delimiters after the last parameter, or both of them when the list has no parameters.
    for (; next < 2; ++next) {
        if (delimiters[next]) {
            f(SyntacticEntity{nullptr, delimiters[next]});
        }
    }
    if (m_rightParenthesis) {
        f(SyntacticEntity{nullptr, m_rightParenthesis});
    }
}

// Directives and declarations sit in two lists, each in source order; this merges them by offset,
// so a directive written after a declaration still comes out where it stands.
template <typename F> void CompilationUnit::walkOwnChildren(F &f) const
{
    if (m_scriptTag) {
        f(SyntacticEntity{asNode<F>(m_scriptTag), nullptr});
    }
    int d = 0;
    int m = 0;
    while (d < m_directives.size() || m < m_declarations.size()) {
        const Node *directive = d < m_directives.size() ? asNode<F>(m_directives[d]) : nullptr;
        const Node *member = m < m_declarations.size() ? asNode<F>(m_declarations[m]) : nullptr;
        // The comparison is strict, so on equal offsets the declaration is given first.
        if (directive && (!member || directive->offset() < member->offset())) {
            f(SyntacticEntity{directive, nullptr});
            ++d;
        } else {
            f(SyntacticEntity{member, nullptr});
            ++m;
        }
    }
}

// The only instantiation of the per-kind walks: every caller goes through this dispatch.
void Node::forEachChildEntity(CallbackRef<const SyntacticEntity &> f) const
{
    // Each case casts `this` to the class its kind names; the cast holds because every concrete
    // class is built with its own `Kind`.
    switch (m_kind) {
#define PAVLUNE_AST_WALK_CASE(name)                                                                \
    case NodeKind::name:                                                                           \
        static_cast<const name *>(this)->walkOwnChildren(f);                                       \
        break;
        PAVLUNE_AST_KINDS(PAVLUNE_AST_WALK_CASE)
#undef PAVLUNE_AST_WALK_CASE
    }
}

// Filters the entity walk down to nodes; token children are dropped.
void Node::forEachChild(CallbackRef<const Node *> f) const
{
    forEachChildEntity([&](const SyntacticEntity &e) {
        if (e.node) {
            f(e.node);
        }
    });
}

// Builds a new vector on each call, for callers that want indices or several passes.
std::vector<SyntacticEntity> Node::childEntities() const
{
    std::vector<SyntacticEntity> out;
    forEachChildEntity([&](const SyntacticEntity &e) { out.push_back(e); });
    return out;
}

std::vector<const Node *> Node::childNodes() const
{
    std::vector<const Node *> out;
    forEachChild([&](const Node *n) { out.push_back(n); });
    return out;
}

// Calls only the one `visitX` that matches the kind; it does not descend by itself.
void Node::accept(AstVisitor &visitor) const
{
    switch (m_kind) {
#define PAVLUNE_AST_ACCEPT(name)                                                                   \
    case NodeKind::name:                                                                           \
        visitor.visit##name(*static_cast<const name *>(this));                                     \
        break;
        PAVLUNE_AST_KINDS(PAVLUNE_AST_ACCEPT)
#undef PAVLUNE_AST_ACCEPT
    }
}

void Node::visitChildren(AstVisitor &visitor) const
{
    // Every walk of a visitor passes here on its way down, whichever visit methods it
    // overrides; past the limit it goes no deeper.
    const DepthGuard guard(visitor.m_walkDepth, opensNestingLevel(this) ? 1 : 0);
    // Past the limit none of the children are visited; this node's own visit has already happened.
    if (guard.tooDeep()) {
        return;
    }
    forEachChild([&](const Node *n) { n->accept(visitor); });
}

// Every expression kind lies inside `CollectionElement`'s range, so the first test covers
// expressions as well as spread, if, for and map-entry elements.
bool opensNestingLevel(const Node *node)
{
    return isa<CollectionElement>(node) || isa<TypeAnnotation>(node) || isa<DartPattern>(node);
}

// A depth-first search on a heap vector rather than recursion, so even a tree too deep for the
// call stack can be measured. Each entry carries the levels counted along its path: for `a + b`
// the binary expression is at 1 and each identifier at 2, so `nestsDeeperThan(root, 1)` is true.
bool nestsDeeperThan(const Node *node, int limit)
{
    if (!node) {
        return false;
    }
    struct Entry
    {
        const Node *node;
        int depth;
    };
    std::vector<Entry> stack{{node, opensNestingLevel(node) ? 1 : 0}};
    while (!stack.empty()) {
        const Entry entry = stack.back();
        stack.pop_back();
        // Returns as soon as any path is over the limit, without walking the rest of the tree.
        if (entry.depth > limit) {
            return true;
        }
        entry.node->forEachChild([&](const Node *child) {
            stack.push_back({child, entry.depth + (opensNestingLevel(child) ? 1 : 0)});
        });
    }
    return false;
}

// Follows parentheses inward through any number of layers: `((x))` gives `x`.
const Expression *Expression::unParenthesized() const
{
    const Expression *e = this;
    while (const auto *p = dyn_cast<ParenthesizedExpression>(e)) {
        // A parenthesized expression whose inner expression is absent is returned itself, not
        // null.
        if (!p->expression()) {
            break;
        }
        e = p->expression();
    }
    return e;
}

// `Identifier`'s range holds only these two kinds, so anything not simple is prefixed.
QString Identifier::name() const
{
    if (const auto *s = dyn_cast<SimpleIdentifier>(this)) {
        return s->name().toString();
    }
    const auto *p = cast<PrefixedIdentifier>(this);
    // A missing part leaves its side empty but the period stays: a prefixed identifier without its
    // last part gives "a.".
    QString out;
    if (p->prefix()) {
        out += p->prefix()->name();
    }
    out += u'.';
    if (p->identifier()) {
        out += p->identifier()->name();
    }
    return out;
}

// With no metadata the first token is already past it; otherwise the walk finds the last
// annotation and takes the entity after it, a token or a node's first token. Null when nothing
// follows the metadata.
const Token *AnnotatedNode::firstTokenAfterCommentAndMetadata() const
{
    if (m_metadata.empty()) {
        return beginToken();
    }
    const Node *last = m_metadata.last();
    const Token *first = nullptr;
    bool afterMetadata = false;
    forEachChildEntity([&](const SyntacticEntity &e) {
        // The walk cannot be stopped, so once `first` is set every later call returns at once.
        if (first) {
            return;
        }
        if (e.node == last) {
            afterMetadata = true;
            return;
        }
        if (afterMetadata) {
            first = e.token ? e.token : e.node->beginToken();
        }
    });
    return first;
}

// Only the four normal parameter kinds have a name field; a default parameter answers for the
// parameter it wraps.
const Token *FormalParameter::nameToken() const
{
    switch (kind()) {
    case NodeKind::SimpleFormalParameter:
        return cast<SimpleFormalParameter>(this)->name();
    case NodeKind::FieldFormalParameter:
        return cast<FieldFormalParameter>(this)->name();
    case NodeKind::SuperFormalParameter:
        return cast<SuperFormalParameter>(this)->name();
    case NodeKind::FunctionTypedFormalParameter:
        return cast<FunctionTypedFormalParameter>(this)->name();
    case NodeKind::DefaultFormalParameter: {
        const auto *inner = cast<DefaultFormalParameter>(this)->parameter();
        return inner ? inner->nameToken() : nullptr;
    }
    default:
        return nullptr;
    }
}

bool FormalParameter::isNamed() const
{
    const auto *d = dyn_cast<DefaultFormalParameter>(this);
    return d && d->isNamedParameter();
}

// Only a parameter in `[...]` or `{...}` can be optional. A positional one there always is; a
// named one is unless its inner parameter carries `required`. So `{int a}` is optional, while
// `{required int a}` and a bare `int a` are not.
bool FormalParameter::isOptional() const
{
    const auto *d = dyn_cast<DefaultFormalParameter>(this);
    if (!d) {
        return false;
    }
    if (!d->isNamedParameter()) {
        return true;
    }
    const NormalFormalParameter *p = d->parameter();
    const Token *required = nullptr;
    if (const auto *s = dyn_cast<SimpleFormalParameter>(p)) {
        required = s->requiredKeyword();
    } else if (const auto *f = dyn_cast<FieldFormalParameter>(p)) {
        required = f->requiredKeyword();
    } else if (const auto *u = dyn_cast<SuperFormalParameter>(p)) {
        required = u->requiredKeyword();
    } else if (const auto *t = dyn_cast<FunctionTypedFormalParameter>(p)) {
        required = t->requiredKeyword();
    }
    return required == nullptr;
}

// Only block and expression bodies have a keyword: `async` and `async*` give true, `sync*` false,
// and native and empty bodies are never asynchronous.
bool FunctionBody::isAsynchronous() const
{
    const Token *k = nullptr;
    if (const auto *b = dyn_cast<BlockFunctionBody>(this)) {
        k = b->keyword();
    } else if (const auto *e = dyn_cast<ExpressionFunctionBody>(this)) {
        k = e->keyword();
    }
    return k && k->is(TokenKind::KwAsync);
}

// True when a `*` follows the keyword, as in `async*` and `sync*`.
bool FunctionBody::isGenerator() const
{
    if (const auto *b = dyn_cast<BlockFunctionBody>(this)) {
        return b->star() != nullptr;
    }
    if (const auto *e = dyn_cast<ExpressionFunctionBody>(this)) {
        return e->star() != nullptr;
    }
    return false;
}

bool PropertyAccess::isNullAware() const
{
    return m_operator_ &&
           m_operator_->isOneOf(TokenKind::QuestionPeriod, TokenKind::QuestionPeriodPeriod);
}

bool MethodInvocation::isNullAware() const
{
    return m_operator_ &&
           m_operator_->isOneOf(TokenKind::QuestionPeriod, TokenKind::QuestionPeriodPeriod);
}

// The null-aware marker is on the first section only: in `a?..b()..c()` the first section begins
// with `?..`. An empty cascade is not null-aware.
bool CascadeExpression::isNullAware() const
{
    if (m_cascadeSections.empty()) {
        return false;
    }
    const Token *first = m_cascadeSections[0]->beginToken();
    return first && first->is(TokenKind::QuestionPeriodPeriod);
}

// Abstract means a `;` body without `external`; an external method with `;` is not, nor is one
// whose body is absent.
bool MethodDeclaration::isAbstract() const
{
    return !m_externalKeyword && isa<EmptyFunctionBody>(m_body);
}

LineColumn SyntaxTree::location(std::int32_t offset) const
{
    // The line table is built on first use, once only even when several threads ask, and covers
    // the text only up to `m_scan.end`.
    std::call_once(m_linesCounted,
                   [this] { m_lines = LineTable(QStringView(m_scan.text).left(m_scan.end)); });
    return m_lines.location(offset);
}

// Warnings and other severities do not count; the first error ends the scan.
bool SyntaxTree::hasErrors() const
{
    for (const Diagnostic &d : m_diagnostics) {
        if (d.severity == Severity::Error) {
            return true;
        }
    }
    return false;
}

// Returns the deepest node whose span holds `[offset, end)`, or null when the range leaves the
// root. At each level the first covering child in source order wins: for an empty range at 10
// between children `[5,10)` and `[10,15)` the first is taken, since its end 10 is not below 10.
const Node *SyntaxTree::coveringNode(std::int32_t offset, std::int32_t end) const
{
    const Node *node = m_root;
    if (!node || offset < node->offset() || end > node->end()) {
        return nullptr;
    }
    for (;;) {
        const Node *next = nullptr;
        node->forEachChild([&](const Node *child) {
            if (!next && child->offset() <= offset && child->end() >= end) {
                next = child;
            }
        });
        if (!next) {
            return node;
        }
        node = next;
    }
}

} // namespace pavlune::dart
