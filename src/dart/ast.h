/*
 * Declares the Dart syntax tree built from one list of node kinds, which macros expand into the
 * `NodeKind` enum, the name table, forward declarations and the dispatch switches in ast.cpp.
 * Abstract category classes test a kind against a range of that list, so their order is a
 * contract. Each concrete class names its children once in a local `F` macro, and
 * `PAVLUNE_AST_NODE` turns that list into private fields, public getters and a child walk in the
 * same order. The parser fills the fields through friendship; everyone else reads them through
 * getters, the `isa`/`dyn_cast`/`cast` tests and the walks.
 */
#pragma once

// The unresolved Dart syntax tree.
//
// Node kinds, their names and their children's names follow the Dart analyzer's syntax tree
// (package:analyzer/dart/ast/ast.dart) as it reads a file without resolution, so rules written
// against that tree carry over: a call without `new`/`const` is a `MethodInvocation`, `a.b` is a
// `PrefixedIdentifier`, `a.b.c` a `PropertyAccess` on it, cascade sections have no target, and
// `const EdgeInsets.all(8)` is an `InstanceCreationExpression` whose `ConstructorName` holds a
// `NamedType` with the import prefix `EdgeInsets` and the name `all`.
//
// Nodes live in the arena of their `SyntaxTree` and never change after the parse. A node knows
// its kind, its parent, its first and last token and its child entities (nodes and tokens) in
// source order. Token children are `const Token *`, null when absent; a token the parser had to
// make up while recovering from an error has length 0 (`SyntaxTree::isSynthetic`).
//
// Queries: `isa<T>(node)`, `dyn_cast<T>(node)` and `cast<T>(node)` over `T::classof(kind)`;
// `forEachChildEntity` walks the children; `AstVisitor`/`RecursiveAstVisitor` dispatch by kind.

#include "dart/token.h"

#include <QStringView>

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace pavlune::dart {

// The node tables of this header are macro lists whose lines clang-format does not lay out
// the same way twice; they keep the layout they are written in.
// clang-format off

class SyntaxTree;
// Named for `accept` and `visitChildren`; the latter reads the visitor's `m_walkDepth`.
class AstVisitor;
// `Parser` is a friend of `Node`, `AnnotatedNode` and each concrete class through
// `PAVLUNE_AST_NODE_BASE`, so it can set their private fields; the public side of a node is
// read-only.
class Parser;

// Every concrete node kind. Kinds of one abstract category are contiguous, so that `classof`
// of an abstract class is a range test; the PAVLUNE_AST_RANGE lines name each range.
#define PAVLUNE_AST_KINDS(X)                                                                       \
    /* expressions */                                                                              \
    X(SimpleIdentifier)                                                                            \
    X(PrefixedIdentifier)                                                                          \
    X(NullLiteral)                                                                                 \
    X(BooleanLiteral)                                                                              \
    X(IntegerLiteral)                                                                              \
    X(DoubleLiteral)                                                                               \
    X(SimpleStringLiteral)                                                                         \
    X(StringInterpolation)                                                                         \
    X(AdjacentStrings)                                                                             \
    X(SymbolLiteral)                                                                               \
    X(ListLiteral)                                                                                 \
    X(SetOrMapLiteral)                                                                             \
    X(RecordLiteral)                                                                               \
    X(PropertyAccess)                                                                              \
    X(MethodInvocation)                                                                            \
    X(FunctionExpressionInvocation)                                                                \
    X(InstanceCreationExpression)                                                                  \
    X(ConstructorReference)                                                                        \
    X(FunctionReference)                                                                           \
    X(TypeLiteral)                                                                                 \
    X(NamedExpression)                                                                             \
    X(IndexExpression)                                                                             \
    X(AssignmentExpression)                                                                        \
    X(BinaryExpression)                                                                            \
    X(PrefixExpression)                                                                            \
    X(PostfixExpression)                                                                           \
    X(ConditionalExpression)                                                                       \
    X(IsExpression)                                                                                \
    X(AsExpression)                                                                                \
    X(AwaitExpression)                                                                             \
    X(ThrowExpression)                                                                             \
    X(RethrowExpression)                                                                           \
    X(CascadeExpression)                                                                           \
    X(ParenthesizedExpression)                                                                     \
    X(ThisExpression)                                                                              \
    X(SuperExpression)                                                                             \
    X(FunctionExpression)                                                                          \
    X(SwitchExpression)                                                                            \
    X(DotShorthandPropertyAccess)                                                                  \
    X(DotShorthandInvocation)                                                                      \
    X(DotShorthandConstructorInvocation)                                                           \
    X(PatternAssignment)                                                                           \
    /* collection elements that are not expressions */                                             \
    X(MapLiteralEntry)                                                                             \
    X(IfElement)                                                                                   \
    X(ForElement)                                                                                  \
    X(SpreadElement)                                                                               \
    X(NullAwareElement)                                                                            \
    /* statements */                                                                               \
    X(Block)                                                                                       \
    X(ExpressionStatement)                                                                         \
    X(VariableDeclarationStatement)                                                                \
    X(FunctionDeclarationStatement)                                                                \
    X(IfStatement)                                                                                 \
    X(ForStatement)                                                                                \
    X(WhileStatement)                                                                              \
    X(DoStatement)                                                                                 \
    X(SwitchStatement)                                                                             \
    X(TryStatement)                                                                                \
    X(ReturnStatement)                                                                             \
    X(BreakStatement)                                                                              \
    X(ContinueStatement)                                                                           \
    X(YieldStatement)                                                                              \
    X(AssertStatement)                                                                             \
    X(LabeledStatement)                                                                            \
    X(EmptyStatement)                                                                              \
    X(PatternVariableDeclarationStatement)                                                         \
    /* annotated nodes: directives, unit members, class members */                                 \
    X(LibraryDirective)                                                                            \
    X(ImportDirective)                                                                             \
    X(ExportDirective)                                                                             \
    X(PartDirective)                                                                               \
    X(PartOfDirective)                                                                             \
    X(ClassDeclaration)                                                                            \
    X(MixinDeclaration)                                                                            \
    X(EnumDeclaration)                                                                             \
    X(ExtensionDeclaration)                                                                        \
    X(ExtensionTypeDeclaration)                                                                    \
    X(ClassTypeAlias)                                                                              \
    X(FunctionTypeAlias)                                                                           \
    X(GenericTypeAlias)                                                                            \
    X(FunctionDeclaration)                                                                         \
    X(TopLevelVariableDeclaration)                                                                 \
    X(MethodDeclaration)                                                                           \
    X(ConstructorDeclaration)                                                                      \
    X(PrimaryConstructorBody)                                                                      \
    X(FieldDeclaration)                                                                            \
    X(EnumConstantDeclaration)                                                                     \
    /* types */                                                                                    \
    X(NamedType)                                                                                   \
    X(GenericFunctionType)                                                                         \
    X(RecordTypeAnnotation)                                                                        \
    /* formal parameters */                                                                        \
    X(SimpleFormalParameter)                                                                       \
    X(FieldFormalParameter)                                                                        \
    X(SuperFormalParameter)                                                                        \
    X(FunctionTypedFormalParameter)                                                                \
    X(DefaultFormalParameter)                                                                      \
    /* function bodies */                                                                          \
    X(BlockFunctionBody)                                                                           \
    X(ExpressionFunctionBody)                                                                      \
    X(NativeFunctionBody)                                                                          \
    X(EmptyFunctionBody)                                                                           \
    /* for loop parts */                                                                           \
    X(ForPartsWithDeclarations)                                                                    \
    X(ForPartsWithExpression)                                                                      \
    X(ForPartsWithPattern)                                                                         \
    X(ForEachPartsWithDeclaration)                                                                 \
    X(ForEachPartsWithIdentifier)                                                                  \
    X(ForEachPartsWithPattern)                                                                     \
    /* patterns */                                                                                 \
    X(LogicalOrPattern)                                                                            \
    X(LogicalAndPattern)                                                                           \
    X(RelationalPattern)                                                                           \
    X(CastPattern)                                                                                 \
    X(NullCheckPattern)                                                                            \
    X(NullAssertPattern)                                                                           \
    X(ConstantPattern)                                                                             \
    X(DeclaredVariablePattern)                                                                     \
    X(AssignedVariablePattern)                                                                     \
    X(WildcardPattern)                                                                             \
    X(ParenthesizedPattern)                                                                        \
    X(ListPattern)                                                                                 \
    X(MapPattern)                                                                                  \
    X(RecordPattern)                                                                               \
    X(ObjectPattern)                                                                               \
    /* constructor initializers */                                                                 \
    X(ConstructorFieldInitializer)                                                                 \
    X(SuperConstructorInvocation)                                                                  \
    X(RedirectingConstructorInvocation)                                                            \
    X(AssertInitializer)                                                                           \
    /* combinators */                                                                              \
    X(ShowCombinator)                                                                              \
    X(HideCombinator)                                                                              \
    /* switch members */                                                                           \
    X(SwitchPatternCase)                                                                           \
    X(SwitchDefault)                                                                               \
    /* interpolation elements */                                                                   \
    X(InterpolationExpression)                                                                     \
    X(InterpolationString)                                                                         \
    /* everything else */                                                                          \
    X(CompilationUnit)                                                                             \
    X(ScriptTag)                                                                                   \
    X(Annotation)                                                                                  \
    X(ArgumentList)                                                                                \
    X(Label)                                                                                       \
    X(ConstructorName)                                                                             \
    X(ImportPrefixReference)                                                                       \
    X(TypeArgumentList)                                                                            \
    X(TypeParameterList)                                                                           \
    X(TypeParameter)                                                                               \
    X(ExtendsClause)                                                                               \
    X(WithClause)                                                                                  \
    X(ImplementsClause)                                                                            \
    X(MixinOnClause)                                                                               \
    X(ExtensionOnClause)                                                                           \
    X(PrimaryConstructor)                                                                          \
    X(NativeClause)                                                                                \
    X(RepresentationDeclaration)                                                                   \
    X(RepresentationConstructorName)                                                               \
    X(EnumConstantArguments)                                                                       \
    X(ConstructorSelector)                                                                         \
    X(VariableDeclarationList)                                                                     \
    X(VariableDeclaration)                                                                         \
    X(FormalParameterList)                                                                         \
    X(CatchClause)                                                                                 \
    X(CatchClauseParameter)                                                                        \
    X(CaseClause)                                                                                  \
    X(GuardedPattern)                                                                              \
    X(WhenClause)                                                                                  \
    X(SwitchExpressionCase)                                                                        \
    X(DeclaredIdentifier)                                                                          \
    X(PatternVariableDeclaration)                                                                  \
    X(PatternField)                                                                                \
    X(PatternFieldName)                                                                            \
    X(MapPatternEntry)                                                                             \
    X(RestPatternElement)                                                                          \
    X(Configuration)                                                                               \
    X(DottedName)                                                                                  \
    X(LibraryIdentifier)                                                                           \
    X(RecordTypeAnnotationPositionalField)                                                         \
    X(RecordTypeAnnotationNamedField)                                                              \
    X(RecordTypeAnnotationNamedFields)

// Enumerators take the values 0, 1, 2 and so on in list order, which `nodeKindName` uses as an
// index and each abstract `classof` compares. A kind added after the last one a range names (after
// `PatternAssignment`, say) falls outside `Expression` unless that range moves with it. The
// `std::uint8_t` base caps the list at 256 kinds; one more fails to compile.
enum class NodeKind : std::uint8_t {
#define PAVLUNE_AST_KIND_ENUM(name) name,
    PAVLUNE_AST_KINDS(PAVLUNE_AST_KIND_ENUM)
#undef PAVLUNE_AST_KIND_ENUM
};

/// The kind's name, as the analyzer's class name ("MethodInvocation").
std::string_view nodeKindName(NodeKind kind);

// Inclusive at both ends: `kindInRange(BooleanLiteral, NullLiteral, RecordLiteral)` is true
// because `BooleanLiteral` sits between them in the list.
inline bool kindInRange(NodeKind kind, NodeKind first, NodeKind last)
{
    return kind >= first && kind <= last;
}

class Node;

/// A borrowed reference to a callable taking one `Arg`, passed by value; the callable must
/// outlive the call it is passed to (a lambda written in the call's arguments does). It lets
/// the child walk be one out-of-line function instead of a template per caller.
template <typename Arg> class CallbackRef
{
public:
    // Keeps the callable's address and a captureless lambda, turned into a plain function pointer,
    // that casts the address back to the callable's own type and calls it. The requires-clause
    // leaves a `CallbackRef` argument to the copy constructor, so handing one on copies its two
    // pointers instead of taking its address. The `const_cast` only drops const for storage; the
    // call goes through `remove_reference_t<F>`, const included.
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, CallbackRef> &&
                 std::is_invocable_v<F &, Arg>)
    CallbackRef(F &&f) noexcept
        : m_object(const_cast<void *>(static_cast<const void *>(std::addressof(f)))),
          m_call([](void *object, Arg arg) {
              (*static_cast<std::remove_reference_t<F> *>(object))(static_cast<Arg>(arg));
          })
    {
    }

    // One indirect call and no allocation; `static_cast<Arg>` hands a reference argument on as a
    // reference rather than copying it.
    void operator()(Arg arg) const { m_call(m_object, static_cast<Arg>(arg)); }

private:
    // The caller's callable, never owned nor freed here.
    void *m_object;
    // The trampoline made in the constructor for the callable's type.
    void (*m_call)(void *, Arg);
};

/// A child of a node: either a node or a token.
struct SyntacticEntity
{
    // The walks set one of the two per entity; a default-made entity has neither and reports
    // offset and end 0.
    const Node *node = nullptr;
    const Token *token = nullptr;

    std::int32_t offset() const;
    std::int32_t end() const;
};

/// A view of an arena array of child nodes.
template <typename T> class NodeList
{
public:
    NodeList() = default;
    // Wraps an array the parser allocated; the list neither owns nor copies it, so copies of a
    // `NodeList` share the same items.
    NodeList(const T *const *items, std::int32_t size) : m_items(items), m_size(size) {}

    const T *const *begin() const { return m_items; }
    const T *const *end() const { return m_items + m_size; }
    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // No bounds check: `i` must lie in `[0, size())`.
    const T *operator[](int i) const { return m_items[i]; }
    // `first` and `last` give null on an empty list rather than reading the array, whose pointer
    // is null by default.
    const T *first() const { return m_size ? m_items[0] : nullptr; }
    const T *last() const { return m_size ? m_items[m_size - 1] : nullptr; }

private:
    const T *const *m_items = nullptr;
    std::int32_t m_size = 0;
};

/// A view of an arena array of tokens (the components of a symbol literal).
class TokenList
{
public:
    TokenList() = default;
    // The same view rules as `NodeList`, over token pointers; in this header only `SymbolLiteral`
    // holds one.
    TokenList(const Token *const *items, std::int32_t size) : m_items(items), m_size(size) {}
    const Token *const *begin() const { return m_items; }
    const Token *const *end() const { return m_items + m_size; }
    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // No bounds check, as in `NodeList`.
    const Token *operator[](int i) const { return m_items[i]; }

private:
    const Token *const *m_items = nullptr;
    std::int32_t m_size = 0;
};

/// Base of every node. Trivially destructible: nodes live in the tree's arena.
class Node
{
public:
    // Not copyable: nodes are known by address through parent and child pointers, and a copy would
    // carry the original's links.
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;

    NodeKind kind() const { return m_kind; }
    std::string_view kindName() const { return nodeKindName(m_kind); }
    // Needs the tree pointer, which only the friends `Parser` and `SyntaxTree` can set.
    const SyntaxTree &tree() const { return *m_tree; }
    // The chain of parents ends in null, which `thisOrAncestorOfType` relies on to stop.
    const Node *parent() const { return m_parent; }

    /// First and last token of the node (for an annotated node the first token of its
    /// metadata; the documentation comment is not a token).
    const Token *beginToken() const { return m_beginToken; }
    const Token *endToken() const { return m_endToken; }
    /// Where the node starts: its first token, or for a declaration with a documentation
    /// comment that comment.
    std::int32_t offset() const { return m_offset; }
    /// One past the node's last code unit.
    std::int32_t end() const { return m_end; }
    // For `foo` at offset 10: offset 10, end 13, length 3.
    std::int32_t length() const { return m_end - m_offset; }
    /// The node's text, from `offset()` to `end()`, as written.
    QStringView source() const;
    /// The text of one token of the tree (empty for null or synthetic tokens).
    QStringView lexeme(const Token *token) const;

    /// Calls `f(SyntacticEntity)` for each child node and token, in source order.
    void forEachChildEntity(CallbackRef<const SyntacticEntity &> f) const;
    /// Calls `f(const Node *)` for each child node, in source order.
    void forEachChild(CallbackRef<const Node *> f) const;
    // Each call builds a new vector; for one pass the callback walks avoid the copy.
    std::vector<SyntacticEntity> childEntities() const;
    std::vector<const Node *> childNodes() const;

    // Calls exactly one `visitX` method, chosen by kind; it does not walk the children itself.
    void accept(AstVisitor &visitor) const;
    /// Calls `accept` on every child node in source order.
    void visitChildren(AstVisitor &visitor) const;

    /// The closest ancestor of type T (the node itself included), or null.
    template <typename T> const T *thisOrAncestorOfType() const;

    // True for every kind, so `isa<Node>` is only a null test.
    static bool classof(NodeKind) { return true; }

protected:
    // Only subclasses construct nodes, each passing its own kind, which every later cast trusts.
    explicit Node(NodeKind kind) : m_kind(kind) {}
    // Protected and non-virtual: nodes are never deleted through a `Node *`, and the arena frees
    // their memory without running destructors.
    ~Node() = default;

private:
    friend class Parser;
    friend class SyntaxTree;

    // All default to empty values until the friends fill them after construction.
    const SyntaxTree *m_tree = nullptr;
    const Node *m_parent = nullptr;
    const Token *m_beginToken = nullptr;
    const Token *m_endToken = nullptr;
    // `m_offset` can lie before `m_beginToken`'s offset when a documentation comment leads a
    // declaration.
    std::int32_t m_offset = 0;
    std::int32_t m_end = 0;
    NodeKind m_kind;
};

// `isa<T>(nullptr)` is false, so an absent optional child can be tested directly.
template <typename T> bool isa(const Node *node)
{
    return node && T::classof(node->kind());
}
// Null for a null node or a kind outside T, so its result can go straight into an `if`.
template <typename T> const T *dyn_cast(const Node *node)
{
    return isa<T>(node) ? static_cast<const T *>(node) : nullptr;
}
// Unchecked: the caller must know the kind already; a null pointer comes back null.
template <typename T> const T *cast(const Node *node)
{
    return static_cast<const T *>(node);
}

// Starts at the node itself, so a node of type T returns itself; an abstract T works because its
// `classof` is a range.
template <typename T> const T *Node::thisOrAncestorOfType() const
{
    for (const Node *n = this; n; n = n->m_parent) {
        if (T::classof(n->m_kind)) {
            return static_cast<const T *>(n);
        }
    }
    return nullptr;
}

// Converts a child pointer to `const Node *` once the child's class is complete (the call
// depends on the walk's template parameter, so it is checked at instantiation).
template <typename F, typename T> const Node *asNode(const T *p)
{
    return p;
}

// ---- Field declaration machinery ----------------------------------------------------------
// Each concrete class lists its children in source order with
//   N(Type, name)   a child node (null when absent),
//   T(name)         a child token (null when absent),
//   L(Type, name)   a list of child nodes,
//   TL(name)        a list of child tokens;
// PAVLUNE_AST_NODE generates the members, the getters and the child walk.

#define PAVLUNE_AST_MEMBER_N(Type, name) const Type *m_##name = nullptr;
// Absent children stay null and absent lists stay empty views, which is how an absent child reads
// through the getters.
#define PAVLUNE_AST_MEMBER_T(name) const Token *m_##name = nullptr;
#define PAVLUNE_AST_MEMBER_L(Type, name) NodeList<Type> m_##name;
#define PAVLUNE_AST_MEMBER_TL(name) TokenList m_##name;

// Getters return the stored pointer, or a `NodeList`/`TokenList` view by value, a copy of a
// pointer and a count.
#define PAVLUNE_AST_GETTER_N(Type, name)                                                           \
    const Type *name() const                                                                       \
    {                                                                                              \
        return m_##name;                                                                           \
    }
#define PAVLUNE_AST_GETTER_T(name)                                                                 \
    const Token *name() const                                                                      \
    {                                                                                              \
        return m_##name;                                                                           \
    }
#define PAVLUNE_AST_GETTER_L(Type, name)                                                           \
    NodeList<Type> name() const                                                                    \
    {                                                                                              \
        return m_##name;                                                                           \
    }
#define PAVLUNE_AST_GETTER_TL(name)                                                                \
    TokenList name() const                                                                         \
    {                                                                                              \
        return m_##name;                                                                           \
    }

// A null child is skipped, so a walk gives only the children that are present.
#define PAVLUNE_AST_WALK_N(Type, name)                                                             \
    if (m_##name)                                                                                  \
        f(SyntacticEntity{asNode<F>(m_##name), nullptr});
#define PAVLUNE_AST_WALK_T(name)                                                                   \
    if (m_##name)                                                                                  \
        f(SyntacticEntity{nullptr, m_##name});
// List items come out in stored order, between the entities of the fields written before and after
// the list.
#define PAVLUNE_AST_WALK_L(Type, name)                                                             \
    for (const Type *child : m_##name)                                                             \
        f(SyntacticEntity{asNode<F>(child), nullptr});
#define PAVLUNE_AST_WALK_TL(name)                                                                  \
    for (const Token *child : m_##name)                                                            \
        f(SyntacticEntity{nullptr, child});

#define PAVLUNE_AST_NODE_BASE(Name, Base, FIELDS)                                                  \
public:                                                                                            \
    static constexpr NodeKind Kind = NodeKind::Name;                                               \
    static bool classof(NodeKind kind)                                                             \
    {                                                                                              \
        return kind == Kind;                                                                       \
    }                                                                                              \
    FIELDS(PAVLUNE_AST_GETTER_N, PAVLUNE_AST_GETTER_T, PAVLUNE_AST_GETTER_L,                       \
           PAVLUNE_AST_GETTER_TL)                                                                  \
    Name() : Base(Kind) {}                                                                         \
                                                                                                   \
private:                                                                                           \
    friend class Parser;                                                                           \
    FIELDS(PAVLUNE_AST_MEMBER_N, PAVLUNE_AST_MEMBER_T, PAVLUNE_AST_MEMBER_L,                       \
           PAVLUNE_AST_MEMBER_TL)                                                                  \
public:

// Adds the generic walk: the base's leading children (metadata for annotated nodes, nothing
// otherwise), then each field in the order written in `F`. That order must be source order, since
// `coveringNode`, `firstTokenAfterCommentAndMetadata` and the walk's callers rely on children
// coming in that order.
#define PAVLUNE_AST_NODE(Name, Base, FIELDS)                                                       \
    PAVLUNE_AST_NODE_BASE(Name, Base, FIELDS)                                                      \
    template <typename F> void walkOwnChildren(F &f) const                                         \
    {                                                                                              \
        walkLeadingChildren(f);                                                                    \
        FIELDS(PAVLUNE_AST_WALK_N, PAVLUNE_AST_WALK_T, PAVLUNE_AST_WALK_L, PAVLUNE_AST_WALK_TL)    \
    }

// For categories: `classof` accepts the inclusive range `[First, Last]` of the kind list, and the
// protected constructor hands the concrete class's kind down. No fields, getters or walk are made.
#define PAVLUNE_AST_ABSTRACT(Name, Base, First, Last)                                              \
public:                                                                                            \
    static bool classof(NodeKind kind)                                                             \
    {                                                                                              \
        return kindInRange(kind, NodeKind::First, NodeKind::Last);                                 \
    }                                                                                              \
                                                                                                   \
protected:                                                                                         \
    explicit Name(NodeKind kind) : Base(kind) {}                                                   \
                                                                                                   \
public:

/// Nodes other than annotated ones have no children before their own fields.
class PlainNode : public Node
{
public:
    static bool classof(NodeKind) { return true; }

protected:
    explicit PlainNode(NodeKind kind) : Node(kind) {}
    // Does nothing; the generated walk calls it unqualified and finds this one or
    // `AnnotatedNode`'s through the base chain.
    template <typename F> void walkLeadingChildren(F &) const {}
};

// ---- Abstract categories -----------------------------------------------------------------

class Annotation;

class CollectionElement : public PlainNode
{
    // The range runs from the first expression to `NullAwareElement`, so every `Expression` is
    // also a `CollectionElement`, and so are the map entries and the if, for, spread and
    // null-aware elements, which are not expressions.
    PAVLUNE_AST_ABSTRACT(CollectionElement, PlainNode, SimpleIdentifier, NullAwareElement)
};
class Expression : public CollectionElement
{
    // The range ends at `PatternAssignment`, just before the collection elements that are not
    // expressions.
    PAVLUNE_AST_ABSTRACT(Expression, CollectionElement, SimpleIdentifier, PatternAssignment)
    /// This expression with any enclosing parentheses removed.
    const Expression *unParenthesized() const;
};
class Identifier : public Expression
{
    // Only `SimpleIdentifier` and `PrefixedIdentifier`; `Identifier::name` casts on that.
    PAVLUNE_AST_ABSTRACT(Identifier, Expression, SimpleIdentifier, PrefixedIdentifier)
    /// The identifier's full text ("a" or "a.b").
    QString name() const;
};
class Literal : public Expression
{
    // Spans `NullLiteral` to `RecordLiteral`, so string, symbol, list, set-or-map and record
    // literals are literals too, and `PropertyAccess` onward is not.
    PAVLUNE_AST_ABSTRACT(Literal, Expression, NullLiteral, RecordLiteral)
};
class StringLiteral : public Literal
{
    // `SimpleStringLiteral`, `StringInterpolation` and `AdjacentStrings`; a directive's `uri`
    // field may be any of them.
    PAVLUNE_AST_ABSTRACT(StringLiteral, Literal, SimpleStringLiteral, AdjacentStrings)
};
class TypedLiteral : public Literal
{
    // Only list and set-or-map literals, the two with `typeArguments` and brackets around
    // collection elements.
    PAVLUNE_AST_ABSTRACT(TypedLiteral, Literal, ListLiteral, SetOrMapLiteral)
};
class Statement : public PlainNode
{
    // From `Block` to `PatternVariableDeclarationStatement`; the parts statements wrap, such as
    // declaration lists and function declarations, are not statements themselves.
    PAVLUNE_AST_ABSTRACT(Statement, PlainNode, Block, PatternVariableDeclarationStatement)
};

/// A node that may carry a documentation comment and metadata: directives, declarations of
/// the unit and of classes, enum constants. Its offset is that of its documentation comment
/// when it has one.
class AnnotatedNode : public Node
{
    // Directives and declarations, `LibraryDirective` through `EnumConstantDeclaration`; only
    // these carry a documentation comment range, and only their walk starts with metadata.
    PAVLUNE_AST_ABSTRACT(AnnotatedNode, Node, LibraryDirective, EnumConstantDeclaration)
    NodeList<Annotation> metadata() const { return m_metadata; }
    /// The documentation comment: `tree().scan().comments[first, first + count)`; count 0
    /// when there is none.
    std::int32_t documentationCommentFirst() const { return m_docFirst; }
    // Together they name a half-open slice of the scanner's comments: with `first` 4 and count 2,
    // the comments at 4 and 5.
    std::int32_t documentationCommentCount() const { return m_docCount; }
    bool hasDocumentationComment() const { return m_docCount > 0; }
    /// The first token after the metadata.
    const Token *firstTokenAfterCommentAndMetadata() const;

protected:
    // Gives the metadata ahead of the class's own fields; defined in ast.cpp, beside the walks it
    // joins.
    template <typename F> void walkLeadingChildren(F &f) const;

private:
    friend class Parser;
    // The annotations in source order; walked as children though no class lists them in its `F`.
    NodeList<Annotation> m_metadata;
    std::int32_t m_docFirst = 0;
    std::int32_t m_docCount = 0;
};

class Directive : public AnnotatedNode
{
    // All five directive kinds.
    PAVLUNE_AST_ABSTRACT(Directive, AnnotatedNode, LibraryDirective, PartOfDirective)
};
class UriBasedDirective : public Directive
{
    // Import, export and part; `PartOfDirective` has a `uri` field but lies outside this range.
    PAVLUNE_AST_ABSTRACT(UriBasedDirective, Directive, ImportDirective, PartDirective)
};
class NamespaceDirective : public UriBasedDirective
{
    // Import and export, the two directives with combinators.
    PAVLUNE_AST_ABSTRACT(NamespaceDirective, UriBasedDirective, ImportDirective, ExportDirective)
};
class Declaration : public AnnotatedNode
{
    // Every annotated node that is not a directive, enum constants included.
    PAVLUNE_AST_ABSTRACT(Declaration, AnnotatedNode, ClassDeclaration, EnumConstantDeclaration)
};
class CompilationUnitMember : public Declaration
{
    // From `ClassDeclaration` to `TopLevelVariableDeclaration`, the kinds a unit's `declarations`
    // hold; `FunctionDeclaration` belongs here even when a `FunctionDeclarationStatement` wraps
    // it.
    PAVLUNE_AST_ABSTRACT(CompilationUnitMember, Declaration, ClassDeclaration,
                         TopLevelVariableDeclaration)
};
class ClassMember : public Declaration
{
    // Methods, constructors, primary constructor bodies and fields; enum constants are
    // declarations but not class members.
    PAVLUNE_AST_ABSTRACT(ClassMember, Declaration, MethodDeclaration, FieldDeclaration)
};
class TypeAnnotation : public PlainNode
{
    // Named, function and record types; `opensNestingLevel` counts each as a level, so
    // `List<List<int>>` has three.
    PAVLUNE_AST_ABSTRACT(TypeAnnotation, PlainNode, NamedType, RecordTypeAnnotation)
};
class FormalParameter : public PlainNode
{
    // The four normal kinds and `DefaultFormalParameter`, which wraps one of them.
    PAVLUNE_AST_ABSTRACT(FormalParameter, PlainNode, SimpleFormalParameter, DefaultFormalParameter)
    /// The parameter's name token (of the inner parameter for a default one), or null.
    const Token *nameToken() const;
    // `isNamed` is true only for a default parameter inside `{...}`; a parameter outside brackets
    // is positional and required. `[int a]` is positional and optional, `{required int a}` named
    // and required.
    bool isNamed() const;
    bool isOptional() const;
    bool isRequired() const { return !isOptional(); }
    bool isPositional() const { return !isNamed(); }
};
class NormalFormalParameter : public FormalParameter
{
    // Excludes `DefaultFormalParameter`, so a default parameter's inner parameter is never another
    // default one.
    PAVLUNE_AST_ABSTRACT(NormalFormalParameter, FormalParameter, SimpleFormalParameter,
                         FunctionTypedFormalParameter)
};
class FunctionBody : public PlainNode
{
    // Block, expression, native and empty bodies; `isAsynchronous` and `isGenerator` look only at
    // the first two.
    PAVLUNE_AST_ABSTRACT(FunctionBody, PlainNode, BlockFunctionBody, EmptyFunctionBody)
    bool isAsynchronous() const;
    bool isGenerator() const;
};
class ForLoopParts : public PlainNode
{
    // The three `ForParts` kinds come first and the three `ForEachParts` kinds after, so each
    // sub-range below is contiguous.
    PAVLUNE_AST_ABSTRACT(ForLoopParts, PlainNode, ForPartsWithDeclarations, ForEachPartsWithPattern)
};
class ForParts : public ForLoopParts
{
    // The `init; condition; updaters` forms.
    PAVLUNE_AST_ABSTRACT(ForParts, ForLoopParts, ForPartsWithDeclarations, ForPartsWithPattern)
};
class ForEachParts : public ForLoopParts
{
    // The `x in iterable` forms.
    PAVLUNE_AST_ABSTRACT(ForEachParts, ForLoopParts, ForEachPartsWithDeclaration,
                         ForEachPartsWithPattern)
};
class DartPattern : public PlainNode
{
    // From `LogicalOrPattern` to `ObjectPattern`; `RestPatternElement`, `PatternField` and
    // `MapPatternEntry` lie outside it and are not patterns.
    PAVLUNE_AST_ABSTRACT(DartPattern, PlainNode, LogicalOrPattern, ObjectPattern)
};
class ConstructorInitializer : public PlainNode
{
    // Field initializers, `super(...)`, `this(...)` and asserts after a constructor's `:`.
    PAVLUNE_AST_ABSTRACT(ConstructorInitializer, PlainNode, ConstructorFieldInitializer,
                         AssertInitializer)
};
class Combinator : public PlainNode
{
    // `show` and `hide` after an import or export.
    PAVLUNE_AST_ABSTRACT(Combinator, PlainNode, ShowCombinator, HideCombinator)
};
class SwitchMember : public PlainNode
{
    // Having no other case kind, every `case` member of a switch statement is a
    // `SwitchPatternCase`.
    PAVLUNE_AST_ABSTRACT(SwitchMember, PlainNode, SwitchPatternCase, SwitchDefault)
};
class InterpolationElement : public PlainNode
{
    // The string and expression parts of an interpolated string.
    PAVLUNE_AST_ABSTRACT(InterpolationElement, PlainNode, InterpolationExpression,
                         InterpolationString)
};

// Forward declarations of the concrete classes, for the field types.
#define PAVLUNE_AST_FORWARD(name) class name;
// Every concrete class is declared before the first is defined, so a field list may name a class
// defined further down.
PAVLUNE_AST_KINDS(PAVLUNE_AST_FORWARD)
#undef PAVLUNE_AST_FORWARD

// ---- Expressions -------------------------------------------------------------------------

class SimpleIdentifier final : public Identifier
{
// Each class writes its children into a local `F` and undefines it at once, so the next class can
// reuse the name; `N`, `T`, `L` and `TL` stand for the generator macros.
#define F(N, T, L, TL) T(token)
    PAVLUNE_AST_NODE(SimpleIdentifier, Identifier, F)
#undef F
    /// The identifier's text (empty when synthetic).
    QStringView name() const { return lexeme(m_token); }
};

class PrefixedIdentifier final : public Identifier
{
// `a.b`: without resolution this holds both an import prefix and a property read on a variable.
#define F(N, T, L, TL) N(SimpleIdentifier, prefix) T(period) N(SimpleIdentifier, identifier)
    PAVLUNE_AST_NODE(PrefixedIdentifier, Identifier, F)
#undef F
};

class NullLiteral final : public Literal
{
#define F(N, T, L, TL) T(literal)
    PAVLUNE_AST_NODE(NullLiteral, Literal, F)
#undef F
};

// `value()` is true only for a `true` token; a missing token reads as false.
class BooleanLiteral final : public Literal
{
#define F(N, T, L, TL) T(literal)
    PAVLUNE_AST_NODE(BooleanLiteral, Literal, F)
#undef F
    bool value() const { return m_literal && m_literal->is(TokenKind::KwTrue); }
};

class IntegerLiteral final : public Literal
{
// Keeps the token only; no number is stored, so its text comes from `lexeme`.
#define F(N, T, L, TL) T(literal)
    PAVLUNE_AST_NODE(IntegerLiteral, Literal, F)
#undef F
};

class DoubleLiteral final : public Literal
{
#define F(N, T, L, TL) T(literal)
    PAVLUNE_AST_NODE(DoubleLiteral, Literal, F)
#undef F
};

/// A string literal without interpolation: one token, quotes included.
class SimpleStringLiteral final : public StringLiteral
{
// `isRaw` and `isMultiline` read the token's flags, and a missing token answers false to both.
#define F(N, T, L, TL) T(literal)
    PAVLUNE_AST_NODE(SimpleStringLiteral, StringLiteral, F)
#undef F
    bool isRaw() const { return m_literal && m_literal->has(Token::Raw); }
    bool isMultiline() const { return m_literal && m_literal->has(Token::Triple); }
};

/// A string with interpolations: `InterpolationString` and `InterpolationExpression`
/// elements in turn, starting and ending with a string element.
class StringInterpolation final : public StringLiteral
{
// For `'a${b}c'` the elements are string, expression, string in that order.
#define F(N, T, L, TL) L(InterpolationElement, elements)
    PAVLUNE_AST_NODE(StringInterpolation, StringLiteral, F)
#undef F
};

class AdjacentStrings final : public StringLiteral
{
// Literals written next to each other, `'a' 'b'`; each item is any `StringLiteral`, interpolated
// ones included.
#define F(N, T, L, TL) L(StringLiteral, strings)
    PAVLUNE_AST_NODE(AdjacentStrings, StringLiteral, F)
#undef F
};

class SymbolLiteral final : public Literal
{
// The components are tokens, not identifier nodes, so no walk visits them as nodes.
#define F(N, T, L, TL) T(poundSign) TL(components)
    PAVLUNE_AST_NODE(SymbolLiteral, Literal, F)
#undef F
};

class ListLiteral final : public TypedLiteral
{
// Elements are collection elements, so spreads, `if` and `for` appear among them; the commas are
// not kept.
#define F(N, T, L, TL)                                                                             \
    T(constKeyword)                                                                                \
    N(TypeArgumentList, typeArguments) T(leftBracket) L(CollectionElement, elements) T(rightBracket)
    PAVLUNE_AST_NODE(ListLiteral, TypedLiteral, F)
#undef F
};

/// A set or map literal `{...}`; without resolution it is not known which one an empty
/// literal without type arguments is.
class SetOrMapLiteral final : public TypedLiteral
{
// Braces take elements of both shapes; a map's items are `MapLiteralEntry` elements.
#define F(N, T, L, TL)                                                                             \
    T(constKeyword)                                                                                \
    N(TypeArgumentList, typeArguments) T(leftBracket) L(CollectionElement, elements) T(rightBracket)
    PAVLUNE_AST_NODE(SetOrMapLiteral, TypedLiteral, F)
#undef F
};

class RecordLiteral final : public Literal
{
// Named and positional fields share one list in written order; the commas are not kept.
#define F(N, T, L, TL) T(constKeyword) T(leftParenthesis) L(Expression, fields) T(rightParenthesis)
    PAVLUNE_AST_NODE(RecordLiteral, Literal, F)
#undef F
};

/// `target.propertyName` or `target?.propertyName` where the target is not a plain
/// identifier; in a cascade section (`..x`) the target is null.
class PropertyAccess final : public Expression
{
// With `a.b.c` this is the outer node, its target the `PrefixedIdentifier` `a.b`.
#define F(N, T, L, TL) N(Expression, target) T(operator_) N(SimpleIdentifier, propertyName)
    PAVLUNE_AST_NODE(PropertyAccess, Expression, F)
#undef F
    bool isCascaded() const
    {
        // Cascaded when the operator is `..` or `?..`; a plain `.` or `?.` is not. For `x..a` the
        // operator is `..` and the target null.
        return m_operator_ &&
               m_operator_->isOneOf(TokenKind::PeriodPeriod, TokenKind::QuestionPeriodPeriod);
    }
    bool isNullAware() const;
};

/// `target.methodName<typeArguments>(argumentList)`, target and operator optional; in a
/// cascade section the target is null and the operator is `..` or `?..`.
class MethodInvocation final : public Expression
{
// `foo()` without target, `a.foo()` and `a?.foo()`; without resolution `Text('x')` is one of
// these, with `Text` as the method name.
#define F(N, T, L, TL)                                                                             \
    N(Expression, target)                                                                          \
    T(operator_)                                                                                   \
    N(SimpleIdentifier, methodName) N(TypeArgumentList, typeArguments)                             \
        N(ArgumentList, argumentList)
    PAVLUNE_AST_NODE(MethodInvocation, Expression, F)
#undef F
    bool isCascaded() const
    {
        // True for `..` and `?..`, as in `PropertyAccess`.
        return m_operator_ &&
               m_operator_->isOneOf(TokenKind::PeriodPeriod, TokenKind::QuestionPeriodPeriod);
    }
    bool isNullAware() const;
};

class FunctionExpressionInvocation final : public Expression
{
// The called value is any `Expression`, not only a name.
#define F(N, T, L, TL)                                                                             \
    N(Expression, function) N(TypeArgumentList, typeArguments) N(ArgumentList, argumentList)
    PAVLUNE_AST_NODE(FunctionExpressionInvocation, Expression, F)
#undef F
};

/// `new T(...)`, `const T.named(...)`, and `T<A>.named(...)` without keyword.
class InstanceCreationExpression final : public Expression
{
// `isConst` is true only for a written `const`; `new` or no keyword gives false.
#define F(N, T, L, TL) T(keyword) N(ConstructorName, constructorName) N(ArgumentList, argumentList)
    PAVLUNE_AST_NODE(InstanceCreationExpression, Expression, F)
#undef F
    bool isConst() const { return m_keyword && m_keyword->is(TokenKind::KwConst); }
};

/// A constructor tear-off: `A.new`, `A<int>.named`.
class ConstructorReference final : public Expression
{
#define F(N, T, L, TL) N(ConstructorName, constructorName)
    PAVLUNE_AST_NODE(ConstructorReference, Expression, F)
#undef F
};

/// A generic function instantiation: `f<int>`, `a.b<int>`.
class FunctionReference final : public Expression
{
// The type arguments are applied without a call, so no argument list follows.
#define F(N, T, L, TL) N(Expression, function) N(TypeArgumentList, typeArguments)
    PAVLUNE_AST_NODE(FunctionReference, Expression, F)
#undef F
};

/// A type used as an expression: `List<int>`.
class TypeLiteral final : public Expression
{
// The type is a `NamedType`, so its prefix and type arguments are reached through it.
#define F(N, T, L, TL) N(NamedType, type)
    PAVLUNE_AST_NODE(TypeLiteral, Expression, F)
#undef F
};

/// A named argument `name: expression`.
class NamedExpression final : public Expression
{
// The `Label` node holds the name and the colon; the value follows it.
#define F(N, T, L, TL) N(Label, name) N(Expression, expression)
    PAVLUNE_AST_NODE(NamedExpression, Expression, F)
#undef F
};

/// `target[index]`, `target?[index]`, or in a cascade `..[index]` (target null, period set).
class IndexExpression final : public Expression
{
// `question` is the `?` of `target?[index]`; `isCascaded` looks only at `period`, which a cascade
// section has.
#define F(N, T, L, TL)                                                                             \
    N(Expression, target) T(period) T(question) T(leftBracket) N(Expression, index) T(rightBracket)
    PAVLUNE_AST_NODE(IndexExpression, Expression, F)
#undef F
    bool isCascaded() const { return m_period != nullptr; }
};

class AssignmentExpression final : public Expression
{
#define F(N, T, L, TL) N(Expression, leftHandSide) T(operator_) N(Expression, rightHandSide)
    PAVLUNE_AST_NODE(AssignmentExpression, Expression, F)
#undef F
};

class BinaryExpression final : public Expression
{
// Each node has two operands, so a chain like `a + b + c` nests one `BinaryExpression` in another,
// each a level for `opensNestingLevel`.
#define F(N, T, L, TL) N(Expression, leftOperand) T(operator_) N(Expression, rightOperand)
    PAVLUNE_AST_NODE(BinaryExpression, Expression, F)
#undef F
};

class PrefixExpression final : public Expression
{
#define F(N, T, L, TL) T(operator_) N(Expression, operand)
    PAVLUNE_AST_NODE(PrefixExpression, Expression, F)
#undef F
};

class PostfixExpression final : public Expression
{
#define F(N, T, L, TL) N(Expression, operand) T(operator_)
    PAVLUNE_AST_NODE(PostfixExpression, Expression, F)
#undef F
};

class ConditionalExpression final : public Expression
{
// `c ? a : b`; the `?` and `:` tokens come between the three expressions in walk order.
#define F(N, T, L, TL)                                                                             \
    N(Expression, condition)                                                                       \
    T(question) N(Expression, thenExpression) T(colon) N(Expression, elseExpression)
    PAVLUNE_AST_NODE(ConditionalExpression, Expression, F)
#undef F
};

class IsExpression final : public Expression
{
// `notOperator` is the `!` of `is!`, null for a plain `is`.
#define F(N, T, L, TL)                                                                             \
    N(Expression, expression) T(isOperator) T(notOperator) N(TypeAnnotation, type)
    PAVLUNE_AST_NODE(IsExpression, Expression, F)
#undef F
};

class AsExpression final : public Expression
{
#define F(N, T, L, TL) N(Expression, expression) T(asOperator) N(TypeAnnotation, type)
    PAVLUNE_AST_NODE(AsExpression, Expression, F)
#undef F
};

class AwaitExpression final : public Expression
{
#define F(N, T, L, TL) T(awaitKeyword) N(Expression, expression)
    PAVLUNE_AST_NODE(AwaitExpression, Expression, F)
#undef F
};

class ThrowExpression final : public Expression
{
// A throw is an expression here, so it may stand wherever one can.
#define F(N, T, L, TL) T(throwKeyword) N(Expression, expression)
    PAVLUNE_AST_NODE(ThrowExpression, Expression, F)
#undef F
};

class RethrowExpression final : public Expression
{
#define F(N, T, L, TL) T(rethrowKeyword)
    PAVLUNE_AST_NODE(RethrowExpression, Expression, F)
#undef F
};

/// `target..a()..b = 1`: the sections are method invocations, property accesses, index
/// expressions and assignments whose innermost target is null.
class CascadeExpression final : public Expression
{
// The target is walked first, then each section; since a section's innermost target is null, the
// cascade's `target` is the only receiver.
#define F(N, T, L, TL) N(Expression, target) L(Expression, cascadeSections)
    PAVLUNE_AST_NODE(CascadeExpression, Expression, F)
#undef F
    bool isNullAware() const;
};

class ParenthesizedExpression final : public Expression
{
// Kept as a node of its own; `unParenthesized` peels these off.
#define F(N, T, L, TL) T(leftParenthesis) N(Expression, expression) T(rightParenthesis)
    PAVLUNE_AST_NODE(ParenthesizedExpression, Expression, F)
#undef F
};

class ThisExpression final : public Expression
{
#define F(N, T, L, TL) T(thisKeyword)
    PAVLUNE_AST_NODE(ThisExpression, Expression, F)
#undef F
};

class SuperExpression final : public Expression
{
#define F(N, T, L, TL) T(superKeyword)
    PAVLUNE_AST_NODE(SuperExpression, Expression, F)
#undef F
};

/// A function literal, and the function part of a function declaration.
class FunctionExpression final : public Expression
{
// A closure uses all three fields; in a `FunctionDeclaration` it holds the declaration's
// parameters and body, while the name stays on the declaration.
#define F(N, T, L, TL)                                                                             \
    N(TypeParameterList, typeParameters) N(FormalParameterList, parameters) N(FunctionBody, body)
    PAVLUNE_AST_NODE(FunctionExpression, Expression, F)
#undef F
};

class SwitchExpression final : public Expression
{
// `leftBracket` and `rightBracket` are the braces around the cases; the commas between cases are
// not kept.
#define F(N, T, L, TL)                                                                             \
    T(switchKeyword)                                                                               \
    T(leftParenthesis)                                                                             \
    N(Expression, expression) T(rightParenthesis) T(leftBracket) L(SwitchExpressionCase, cases)    \
        T(rightBracket)
    PAVLUNE_AST_NODE(SwitchExpression, Expression, F)
#undef F
};

/// `.name` where the context type supplies the target.
class DotShorthandPropertyAccess final : public Expression
{
// There is no target node at all, only the period and the name.
#define F(N, T, L, TL) T(period) N(SimpleIdentifier, propertyName)
    PAVLUNE_AST_NODE(DotShorthandPropertyAccess, Expression, F)
#undef F
};

/// `.name(...)` (a static method or a constructor, unknown without resolution).
class DotShorthandInvocation final : public Expression
{
#define F(N, T, L, TL)                                                                             \
    T(period)                                                                                      \
    N(SimpleIdentifier, memberName) N(TypeArgumentList, typeArguments) N(ArgumentList, argumentList)
    PAVLUNE_AST_NODE(DotShorthandInvocation, Expression, F)
#undef F
};

/// `.new(...)` and `const .name(...)`.
class DotShorthandConstructorInvocation final : public Expression
{
#define F(N, T, L, TL)                                                                             \
    T(constKeyword)                                                                                \
    T(period)                                                                                      \
    N(SimpleIdentifier, constructorName) N(TypeArgumentList, typeArguments)                        \
        N(ArgumentList, argumentList)
    PAVLUNE_AST_NODE(DotShorthandConstructorInvocation, Expression, F)
#undef F
};

/// `(a, b) = pair` and other pattern assignments.
class PatternAssignment final : public Expression
{
// An assignment whose left side is a pattern, as opposed to `AssignmentExpression`.
#define F(N, T, L, TL) N(DartPattern, pattern) T(equals) N(Expression, expression)
    PAVLUNE_AST_NODE(PatternAssignment, Expression, F)
#undef F
};

// ---- Collection elements -------------------------------------------------------------------

/// `key: value`, with `?` before either for the null-aware forms.
class MapLiteralEntry final : public CollectionElement
{
// `keyQuestion` and `valueQuestion` hold the `?` of `?key: value` and `key: ?value`; `separator`
// is the colon.
#define F(N, T, L, TL)                                                                             \
    T(keyQuestion) N(Expression, key) T(separator) T(valueQuestion) N(Expression, value)
    PAVLUNE_AST_NODE(MapLiteralEntry, CollectionElement, F)
#undef F
};

class IfElement final : public CollectionElement
{
// `caseClause` is set for `if (x case p)`; the branches are collection elements, so they may hold
// further `if` and `for` elements.
#define F(N, T, L, TL)                                                                             \
    T(ifKeyword)                                                                                   \
    T(leftParenthesis)                                                                             \
    N(Expression, expression) N(CaseClause, caseClause) T(rightParenthesis)                        \
        N(CollectionElement, thenElement) T(elseKeyword) N(CollectionElement, elseElement)
    PAVLUNE_AST_NODE(IfElement, CollectionElement, F)
#undef F
};

class ForElement final : public CollectionElement
{
// `awaitKeyword` marks `await for`; the body is one element.
#define F(N, T, L, TL)                                                                             \
    T(awaitKeyword)                                                                                \
    T(forKeyword)                                                                                  \
    T(leftParenthesis) N(ForLoopParts, forLoopParts) T(rightParenthesis)                           \
        N(CollectionElement, body)
    PAVLUNE_AST_NODE(ForElement, CollectionElement, F)
#undef F
};

/// `...expression` or `...?expression`.
class SpreadElement final : public CollectionElement
{
#define F(N, T, L, TL) T(spreadOperator) N(Expression, expression)
    PAVLUNE_AST_NODE(SpreadElement, CollectionElement, F)
#undef F
    bool isNullAware() const
    {
        // True only for `...?`.
        return m_spreadOperator && m_spreadOperator->is(TokenKind::PeriodPeriodPeriodQuestion);
    }
};

/// `?expression` in a list or set literal.
class NullAwareElement final : public CollectionElement
{
#define F(N, T, L, TL) T(question) N(Expression, value)
    PAVLUNE_AST_NODE(NullAwareElement, CollectionElement, F)
#undef F
};

// ---- Statements ----------------------------------------------------------------------------

class Block final : public Statement
{
#define F(N, T, L, TL) T(leftBracket) L(Statement, statements) T(rightBracket)
    PAVLUNE_AST_NODE(Block, Statement, F)
#undef F
};

class ExpressionStatement final : public Statement
{
#define F(N, T, L, TL) N(Expression, expression) T(semicolon)
    PAVLUNE_AST_NODE(ExpressionStatement, Statement, F)
#undef F
};

class VariableDeclarationStatement final : public Statement
{
#define F(N, T, L, TL) N(VariableDeclarationList, variables) T(semicolon)
    PAVLUNE_AST_NODE(VariableDeclarationStatement, Statement, F)
#undef F
};

class FunctionDeclarationStatement final : public Statement
{
// Wraps a local function, which keeps the `FunctionDeclaration` class though that kind is a unit
// member.
#define F(N, T, L, TL) N(FunctionDeclaration, functionDeclaration)
    PAVLUNE_AST_NODE(FunctionDeclarationStatement, Statement, F)
#undef F
};

/// `if (expression) ...` and `if (expression case pattern when guard) ...`.
class IfStatement final : public Statement
{
// `elseKeyword` and `elseStatement` are null without an else; the `case` form keeps the tested
// value in `expression` and the pattern in `caseClause`.
#define F(N, T, L, TL)                                                                             \
    T(ifKeyword)                                                                                   \
    T(leftParenthesis)                                                                             \
    N(Expression, expression) N(CaseClause, caseClause) T(rightParenthesis)                        \
        N(Statement, thenStatement) T(elseKeyword) N(Statement, elseStatement)
    PAVLUNE_AST_NODE(IfStatement, Statement, F)
#undef F
};

class ForStatement final : public Statement
{
// All `for` statements share this class; the kind of `forLoopParts` tells a counting loop from a
// `for`-`in` loop.
#define F(N, T, L, TL)                                                                             \
    T(awaitKeyword)                                                                                \
    T(forKeyword)                                                                                  \
    T(leftParenthesis) N(ForLoopParts, forLoopParts) T(rightParenthesis) N(Statement, body)
    PAVLUNE_AST_NODE(ForStatement, Statement, F)
#undef F
};

class WhileStatement final : public Statement
{
#define F(N, T, L, TL)                                                                             \
    T(whileKeyword)                                                                                \
    T(leftParenthesis) N(Expression, condition) T(rightParenthesis) N(Statement, body)
    PAVLUNE_AST_NODE(WhileStatement, Statement, F)
#undef F
};

class DoStatement final : public Statement
{
// The body is listed before `whileKeyword`, matching `do ... while (c);` so the walk stays in
// source order.
#define F(N, T, L, TL)                                                                             \
    T(doKeyword)                                                                                   \
    N(Statement, body)                                                                             \
    T(whileKeyword) T(leftParenthesis) N(Expression, condition) T(rightParenthesis) T(semicolon)
    PAVLUNE_AST_NODE(DoStatement, Statement, F)
#undef F
};

class SwitchStatement final : public Statement
{
// The members are `case` and `default` members, each holding its own statements.
#define F(N, T, L, TL)                                                                             \
    T(switchKeyword)                                                                               \
    T(leftParenthesis)                                                                             \
    N(Expression, expression) T(rightParenthesis) T(leftBracket) L(SwitchMember, members)          \
        T(rightBracket)
    PAVLUNE_AST_NODE(SwitchStatement, Statement, F)
#undef F
};

class TryStatement final : public Statement
{
// Catch clauses lie between the body and `finally`; `finallyKeyword` and `finallyBlock` stand for
// the optional finally part.
#define F(N, T, L, TL)                                                                             \
    T(tryKeyword)                                                                                  \
    N(Block, body) L(CatchClause, catchClauses) T(finallyKeyword) N(Block, finallyBlock)
    PAVLUNE_AST_NODE(TryStatement, Statement, F)
#undef F
};

class ReturnStatement final : public Statement
{
// `expression` is null for a bare `return;`.
#define F(N, T, L, TL) T(returnKeyword) N(Expression, expression) T(semicolon)
    PAVLUNE_AST_NODE(ReturnStatement, Statement, F)
#undef F
};

class BreakStatement final : public Statement
{
// `label` is the name in `break outer;`, null for a plain `break;`.
#define F(N, T, L, TL) T(breakKeyword) N(SimpleIdentifier, label) T(semicolon)
    PAVLUNE_AST_NODE(BreakStatement, Statement, F)
#undef F
};

class ContinueStatement final : public Statement
{
#define F(N, T, L, TL) T(continueKeyword) N(SimpleIdentifier, label) T(semicolon)
    PAVLUNE_AST_NODE(ContinueStatement, Statement, F)
#undef F
};

class YieldStatement final : public Statement
{
// `star` marks `yield*`.
#define F(N, T, L, TL) T(yieldKeyword) T(star) N(Expression, expression) T(semicolon)
    PAVLUNE_AST_NODE(YieldStatement, Statement, F)
#undef F
};

class AssertStatement final : public Statement
{
// `comma` and `message` belong to the optional second argument.
#define F(N, T, L, TL)                                                                             \
    T(assertKeyword)                                                                               \
    T(leftParenthesis)                                                                             \
    N(Expression, condition) T(comma) N(Expression, message) T(rightParenthesis) T(semicolon)
    PAVLUNE_AST_NODE(AssertStatement, Statement, F)
#undef F
};

class LabeledStatement final : public Statement
{
// The labels before a statement, in order; each `Label` holds its name and colon.
#define F(N, T, L, TL) L(Label, labels) N(Statement, statement)
    PAVLUNE_AST_NODE(LabeledStatement, Statement, F)
#undef F
};

class EmptyStatement final : public Statement
{
// A lone `;`.
#define F(N, T, L, TL) T(semicolon)
    PAVLUNE_AST_NODE(EmptyStatement, Statement, F)
#undef F
};

class PatternVariableDeclarationStatement final : public Statement
{
#define F(N, T, L, TL) N(PatternVariableDeclaration, declaration) T(semicolon)
    PAVLUNE_AST_NODE(PatternVariableDeclarationStatement, Statement, F)
#undef F
};

// ---- Directives ----------------------------------------------------------------------------

class LibraryDirective final : public Directive
{
// The name is a `LibraryIdentifier` of its dotted components.
#define F(N, T, L, TL) T(libraryKeyword) N(LibraryIdentifier, name) T(semicolon)
    PAVLUNE_AST_NODE(LibraryDirective, Directive, F)
#undef F
};

class ImportDirective final : public NamespaceDirective
{
// Fields follow the import's written order: URI, configurations, `deferred`, `as prefix`, then
// `show` and `hide` combinators.
#define F(N, T, L, TL)                                                                             \
    T(importKeyword)                                                                               \
    N(StringLiteral, uri)                                                                          \
    L(Configuration, configurations) T(deferredKeyword) T(asKeyword) N(SimpleIdentifier, prefix)   \
        L(Combinator, combinators) T(semicolon)
    PAVLUNE_AST_NODE(ImportDirective, NamespaceDirective, F)
#undef F
};

class ExportDirective final : public NamespaceDirective
{
#define F(N, T, L, TL)                                                                             \
    T(exportKeyword)                                                                               \
    N(StringLiteral, uri) L(Configuration, configurations) L(Combinator, combinators) T(semicolon)
    PAVLUNE_AST_NODE(ExportDirective, NamespaceDirective, F)
#undef F
};

class PartDirective final : public UriBasedDirective
{
#define F(N, T, L, TL)                                                                             \
    T(partKeyword) N(StringLiteral, uri) L(Configuration, configurations) T(semicolon)
    PAVLUNE_AST_NODE(PartDirective, UriBasedDirective, F)
#undef F
};

class PartOfDirective final : public Directive
{
// `part of 'uri';` uses `uri`, while `part of a.b;` uses `libraryName`.
#define F(N, T, L, TL)                                                                             \
    T(partKeyword) T(ofKeyword) N(StringLiteral, uri) N(LibraryIdentifier, libraryName) T(semicolon)
    PAVLUNE_AST_NODE(PartOfDirective, Directive, F)
#undef F
};

// ---- Declarations ----------------------------------------------------------------------------

class ClassDeclaration final : public CompilationUnitMember
{
// Each modifier is its own token field, null when not written, so `abstract base class` sets two
// of them.
#define F(N, T, L, TL)                                                                             \
    T(abstractKeyword)                                                                             \
    T(sealedKeyword)                                                                               \
    T(baseKeyword) T(interfaceKeyword) T(finalKeyword) T(mixinKeyword) T(classKeyword)             \
        T(constKeyword) T(name) N(TypeParameterList, typeParameters)                               \
            N(PrimaryConstructor, primaryConstructor) N(ExtendsClause, extendsClause)              \
                N(WithClause, withClause) N(ImplementsClause, implementsClause)                    \
                    N(NativeClause, nativeClause) T(leftBracket) L(ClassMember, members)           \
                        T(rightBracket) T(emptyBody)
    PAVLUNE_AST_NODE(ClassDeclaration, CompilationUnitMember, F)
#undef F
};

class MixinDeclaration final : public CompilationUnitMember
{
#define F(N, T, L, TL)                                                                             \
    T(baseKeyword)                                                                                 \
    T(mixinKeyword)                                                                                \
    T(name) N(TypeParameterList, typeParameters) N(MixinOnClause, onClause)                        \
        N(ImplementsClause, implementsClause) T(leftBracket) L(ClassMember, members)               \
            T(rightBracket) T(emptyBody)
    PAVLUNE_AST_NODE(MixinDeclaration, CompilationUnitMember, F)
#undef F
};

class EnumDeclaration final : public CompilationUnitMember
{
// `semicolon` ends the constant list when members follow; constants and members are two separate
// lists.
#define F(N, T, L, TL)                                                                             \
    T(enumKeyword)                                                                                 \
    T(constKeyword)                                                                                \
    T(name) N(TypeParameterList, typeParameters) N(PrimaryConstructor, primaryConstructor)         \
        N(WithClause, withClause) N(ImplementsClause, implementsClause) T(leftBracket)             \
            L(EnumConstantDeclaration, constants) T(semicolon) L(ClassMember, members)             \
                T(rightBracket) T(emptyBody)
    PAVLUNE_AST_NODE(EnumDeclaration, CompilationUnitMember, F)
#undef F
};

class ExtensionDeclaration final : public CompilationUnitMember
{
// `name` stays null for an extension written without a name.
#define F(N, T, L, TL)                                                                             \
    T(extensionKeyword)                                                                            \
    T(name)                                                                                        \
    N(TypeParameterList, typeParameters) N(ExtensionOnClause, onClause) T(leftBracket)             \
        L(ClassMember, members) T(rightBracket) T(emptyBody)
    PAVLUNE_AST_NODE(ExtensionDeclaration, CompilationUnitMember, F)
#undef F
};

class ExtensionTypeDeclaration final : public CompilationUnitMember
{
// The representation `(Type name)` follows the name where a class could have its primary
// constructor.
#define F(N, T, L, TL)                                                                             \
    T(extensionKeyword)                                                                            \
    T(typeKeyword)                                                                                 \
    T(constKeyword) T(name) N(TypeParameterList, typeParameters)                                   \
        N(RepresentationDeclaration, representation) N(ImplementsClause, implementsClause)         \
            T(leftBracket) L(ClassMember, members) T(rightBracket) T(emptyBody)
    PAVLUNE_AST_NODE(ExtensionTypeDeclaration, CompilationUnitMember, F)
#undef F
};

/// `class A = B with C;`; `typedefKeyword` is the `class` token, as in the analyzer.
class ClassTypeAlias final : public CompilationUnitMember
{
#define F(N, T, L, TL)                                                                             \
    T(abstractKeyword)                                                                             \
    T(sealedKeyword)                                                                               \
    T(baseKeyword) T(interfaceKeyword) T(finalKeyword) T(mixinKeyword) T(typedefKeyword) T(name)   \
        N(TypeParameterList, typeParameters) T(equals) N(NamedType, superclass)                    \
            N(WithClause, withClause) N(ImplementsClause, implementsClause) T(semicolon)
    PAVLUNE_AST_NODE(ClassTypeAlias, CompilationUnitMember, F)
#undef F
};

/// The old typedef form: `typedef void F(int x);`.
class FunctionTypeAlias final : public CompilationUnitMember
{
#define F(N, T, L, TL)                                                                             \
    T(typedefKeyword)                                                                              \
    N(TypeAnnotation, returnType)                                                                  \
    T(name) N(TypeParameterList, typeParameters) N(FormalParameterList, parameters) T(semicolon)
    PAVLUNE_AST_NODE(FunctionTypeAlias, CompilationUnitMember, F)
#undef F
};

/// `typedef F<T> = type;`.
class GenericTypeAlias final : public CompilationUnitMember
{
#define F(N, T, L, TL)                                                                             \
    T(typedefKeyword)                                                                              \
    T(name) N(TypeParameterList, typeParameters) T(equals) N(TypeAnnotation, type) T(semicolon)
    PAVLUNE_AST_NODE(GenericTypeAlias, CompilationUnitMember, F)
#undef F
};

/// A top-level or local function, getter or setter.
class FunctionDeclaration final : public CompilationUnitMember
{
// The name stays here, while parameters and body live in `functionExpression`.
#define F(N, T, L, TL)                                                                             \
    T(externalKeyword)                                                                             \
    N(TypeAnnotation, returnType)                                                                  \
    T(propertyKeyword) T(name) N(FunctionExpression, functionExpression)
    PAVLUNE_AST_NODE(FunctionDeclaration, CompilationUnitMember, F)
#undef F
    bool isGetter() const { return m_propertyKeyword && m_propertyKeyword->is(TokenKind::KwGet); }
    bool isSetter() const { return m_propertyKeyword && m_propertyKeyword->is(TokenKind::KwSet); }
};

class TopLevelVariableDeclaration final : public CompilationUnitMember
{
#define F(N, T, L, TL) T(externalKeyword) N(VariableDeclarationList, variables) T(semicolon)
    PAVLUNE_AST_NODE(TopLevelVariableDeclaration, CompilationUnitMember, F)
#undef F
};

class MethodDeclaration final : public ClassMember
{
// `modifierKeyword` holds one modifier; `isStatic` tests it for `static`. `operatorKeyword` is set
// for a declaration like `operator ==`.
#define F(N, T, L, TL)                                                                             \
    T(externalKeyword)                                                                             \
    T(modifierKeyword)                                                                             \
    N(TypeAnnotation, returnType) T(propertyKeyword) T(operatorKeyword) T(name)                    \
        N(TypeParameterList, typeParameters) N(FormalParameterList, parameters)                    \
            N(FunctionBody, body)
    PAVLUNE_AST_NODE(MethodDeclaration, ClassMember, F)
#undef F
    bool isGetter() const { return m_propertyKeyword && m_propertyKeyword->is(TokenKind::KwGet); }
    bool isSetter() const { return m_propertyKeyword && m_propertyKeyword->is(TokenKind::KwSet); }
    bool isStatic() const
    {
        return m_modifierKeyword && m_modifierKeyword->is(TokenKind::KwStatic);
    }
    bool isAbstract() const;
};

/// `returnType` is the class name; `name` the constructor's own name after the period. A
/// constructor declared with `new` (`new named()`), or a factory without the class name
/// (`factory named()`), has no `returnType` nor `period`: `name` follows the keyword.
class ConstructorDeclaration final : public ClassMember
{
// `separator` is the token before the initializers or a redirection; `redirectedConstructor` holds
// the target of `= Other.named`.
#define F(N, T, L, TL)                                                                             \
    T(externalKeyword)                                                                             \
    T(constKeyword)                                                                                \
    T(factoryKeyword) T(newKeyword) N(SimpleIdentifier, returnType) T(period) T(name)              \
        N(FormalParameterList, parameters) T(separator) L(ConstructorInitializer, initializers)    \
            N(ConstructorName, redirectedConstructor) N(FunctionBody, body)
    PAVLUNE_AST_NODE(ConstructorDeclaration, ClassMember, F)
#undef F
};

/// The body of a class's primary constructor among the members: `this : a = 1;`, `this {}`.
class PrimaryConstructorBody final : public ClassMember
{
#define F(N, T, L, TL)                                                                             \
    T(thisKeyword) T(separator) L(ConstructorInitializer, initializers) N(FunctionBody, body)
    PAVLUNE_AST_NODE(PrimaryConstructorBody, ClassMember, F)
#undef F
};

class FieldDeclaration final : public ClassMember
{
// Modifiers are separate token fields; the names and initializers sit in the
// `VariableDeclarationList`.
#define F(N, T, L, TL)                                                                             \
    T(abstractKeyword)                                                                             \
    T(externalKeyword)                                                                             \
    T(staticKeyword) T(covariantKeyword) N(VariableDeclarationList, fields) T(semicolon)
    PAVLUNE_AST_NODE(FieldDeclaration, ClassMember, F)
#undef F
    bool isStatic() const { return m_staticKeyword != nullptr; }
};

class EnumConstantDeclaration final : public Declaration
{
// `arguments` is null for a bare constant such as `red`.
#define F(N, T, L, TL) T(name) N(EnumConstantArguments, arguments)
    PAVLUNE_AST_NODE(EnumConstantDeclaration, Declaration, F)
#undef F
};

// ---- Types ---------------------------------------------------------------------------------

/// `prefix.Name<args>?`. Without resolution `A.b` in a type position reads as the import
/// prefix `A` and the name `b`.
class NamedType final : public TypeAnnotation
{
// `question` marks a nullable `T?`; `importPrefix` holds the `p.` of `p.T`.
#define F(N, T, L, TL)                                                                             \
    N(ImportPrefixReference, importPrefix) T(name) N(TypeArgumentList, typeArguments) T(question)
    PAVLUNE_AST_NODE(NamedType, TypeAnnotation, F)
#undef F
};

class GenericFunctionType final : public TypeAnnotation
{
// `int Function(String)?`: return type before the `Function` keyword, `question` after the
// parameters.
#define F(N, T, L, TL)                                                                             \
    N(TypeAnnotation, returnType)                                                                  \
    T(functionKeyword)                                                                             \
    N(TypeParameterList, typeParameters) N(FormalParameterList, parameters) T(question)
    PAVLUNE_AST_NODE(GenericFunctionType, TypeAnnotation, F)
#undef F
};

class RecordTypeAnnotation final : public TypeAnnotation
{
// Positional fields first, then at most one `{...}` group of named fields.
#define F(N, T, L, TL)                                                                             \
    T(leftParenthesis)                                                                             \
    L(RecordTypeAnnotationPositionalField, positionalFields)                                       \
    N(RecordTypeAnnotationNamedFields, namedFields) T(rightParenthesis) T(question)
    PAVLUNE_AST_NODE(RecordTypeAnnotation, TypeAnnotation, F)
#undef F
};

// ---- Formal parameters --------------------------------------------------------------------

class SimpleFormalParameter final : public NormalFormalParameter
{
// Parameters are plain nodes, so their annotations come out through this own `metadata` field, not
// through an annotated node's leading walk.
#define F(N, T, L, TL)                                                                             \
    L(Annotation, metadata)                                                                        \
    T(requiredKeyword) T(covariantKeyword) T(keyword) N(TypeAnnotation, type) T(name)
    PAVLUNE_AST_NODE(SimpleFormalParameter, NormalFormalParameter, F)
#undef F
};

/// `this.name`, possibly function-typed (`this.f(int x)`).
class FieldFormalParameter final : public NormalFormalParameter
{
// `typeParameters` and `parameters` belong to the function-typed form.
#define F(N, T, L, TL)                                                                             \
    L(Annotation, metadata)                                                                        \
    T(requiredKeyword)                                                                             \
    T(covariantKeyword) T(keyword) N(TypeAnnotation, type) T(thisKeyword) T(period) T(name)        \
        N(TypeParameterList, typeParameters) N(FormalParameterList, parameters) T(question)
    PAVLUNE_AST_NODE(FieldFormalParameter, NormalFormalParameter, F)
#undef F
};

/// `super.name`.
class SuperFormalParameter final : public NormalFormalParameter
{
#define F(N, T, L, TL)                                                                             \
    L(Annotation, metadata)                                                                        \
    T(requiredKeyword)                                                                             \
    T(covariantKeyword) T(keyword) N(TypeAnnotation, type) T(superKeyword) T(period) T(name)       \
        N(TypeParameterList, typeParameters) N(FormalParameterList, parameters) T(question)
    PAVLUNE_AST_NODE(SuperFormalParameter, NormalFormalParameter, F)
#undef F
};

/// `void f(int x)` as a parameter.
class FunctionTypedFormalParameter final : public NormalFormalParameter
{
#define F(N, T, L, TL)                                                                             \
    L(Annotation, metadata)                                                                        \
    T(requiredKeyword)                                                                             \
    T(covariantKeyword) T(keyword) N(TypeAnnotation, returnType) T(name)                           \
        N(TypeParameterList, typeParameters) N(FormalParameterList, parameters) T(question)
    PAVLUNE_AST_NODE(FunctionTypedFormalParameter, NormalFormalParameter, F)
#undef F
};

/// A parameter inside `[...]` or `{...}`, with its default value when written.
class DefaultFormalParameter final : public FormalParameter
{
// `separator` is the `=` or `:` before `defaultValue`. `m_named` is not in the field list, so it
// is no child and has no generated getter.
#define F(N, T, L, TL) N(NormalFormalParameter, parameter) T(separator) N(Expression, defaultValue)
    PAVLUNE_AST_NODE(DefaultFormalParameter, FormalParameter, F)
#undef F
    /// True inside `{...}`, false inside `[...]`.
    bool isNamedParameter() const { return m_named; }

private:
    // Set by the parser, a friend through the base macro.
    bool m_named = false;
};

// ---- Function bodies ----------------------------------------------------------------------

class BlockFunctionBody final : public FunctionBody
{
// `keyword` is `async` or `sync` when written, and `star` follows it for generators.
#define F(N, T, L, TL) T(keyword) T(star) N(Block, block)
    PAVLUNE_AST_NODE(BlockFunctionBody, FunctionBody, F)
#undef F
};

class ExpressionFunctionBody final : public FunctionBody
{
// `functionDefinition` is the `=>` token.
#define F(N, T, L, TL)                                                                             \
    T(keyword) T(star) T(functionDefinition) N(Expression, expression) T(semicolon)
    PAVLUNE_AST_NODE(ExpressionFunctionBody, FunctionBody, F)
#undef F
};

/// `native;` or `native "name";` in place of a body.
class NativeFunctionBody final : public FunctionBody
{
#define F(N, T, L, TL) T(nativeKeyword) N(StringLiteral, stringLiteral) T(semicolon)
    PAVLUNE_AST_NODE(NativeFunctionBody, FunctionBody, F)
#undef F
};

class EmptyFunctionBody final : public FunctionBody
{
#define F(N, T, L, TL) T(semicolon)
    // A lone `;` in place of a body; `MethodDeclaration::isAbstract` tests for this kind.
    PAVLUNE_AST_NODE(EmptyFunctionBody, FunctionBody, F)
#undef F
};

// ---- For loop parts -------------------------------------------------------------------------

class ForPartsWithDeclarations final : public ForParts
{
// `for (var i = 0; i < n; i++)`: `leftSeparator` and `rightSeparator` are the two semicolons, and
// the updaters are a list.
#define F(N, T, L, TL)                                                                             \
    N(VariableDeclarationList, variables)                                                          \
    T(leftSeparator) N(Expression, condition) T(rightSeparator) L(Expression, updaters)
    PAVLUNE_AST_NODE(ForPartsWithDeclarations, ForParts, F)
#undef F
};

class ForPartsWithExpression final : public ForParts
{
// As above, with an expression as the initializer.
#define F(N, T, L, TL)                                                                             \
    N(Expression, initialization)                                                                  \
    T(leftSeparator) N(Expression, condition) T(rightSeparator) L(Expression, updaters)
    PAVLUNE_AST_NODE(ForPartsWithExpression, ForParts, F)
#undef F
};

class ForPartsWithPattern final : public ForParts
{
// The initializer is a pattern declaration: `for (var (a, b) = p; ...; ...)`.
#define F(N, T, L, TL)                                                                             \
    N(PatternVariableDeclaration, variables)                                                       \
    T(leftSeparator) N(Expression, condition) T(rightSeparator) L(Expression, updaters)
    PAVLUNE_AST_NODE(ForPartsWithPattern, ForParts, F)
#undef F
};

class ForEachPartsWithDeclaration final : public ForEachParts
{
// `for (final x in xs)`, declaring the loop variable.
#define F(N, T, L, TL) N(DeclaredIdentifier, loopVariable) T(inKeyword) N(Expression, iterable)
    PAVLUNE_AST_NODE(ForEachPartsWithDeclaration, ForEachParts, F)
#undef F
};

class ForEachPartsWithIdentifier final : public ForEachParts
{
// `for (x in xs)` with a variable declared elsewhere.
#define F(N, T, L, TL) N(SimpleIdentifier, identifier) T(inKeyword) N(Expression, iterable)
    PAVLUNE_AST_NODE(ForEachPartsWithIdentifier, ForEachParts, F)
#undef F
};

class ForEachPartsWithPattern final : public ForEachParts
{
// `for (var (a, b) in pairs)`; the metadata and keyword belong to the pattern.
#define F(N, T, L, TL)                                                                             \
    L(Annotation, metadata) T(keyword) N(DartPattern, pattern) T(inKeyword) N(Expression, iterable)
    PAVLUNE_AST_NODE(ForEachPartsWithPattern, ForEachParts, F)
#undef F
};

// ---- Patterns ------------------------------------------------------------------------------

class LogicalOrPattern final : public DartPattern
{
// Two operands per node, so `p || q || r` nests, one level per operator.
#define F(N, T, L, TL) N(DartPattern, leftOperand) T(operator_) N(DartPattern, rightOperand)
    PAVLUNE_AST_NODE(LogicalOrPattern, DartPattern, F)
#undef F
};

class LogicalAndPattern final : public DartPattern
{
#define F(N, T, L, TL) N(DartPattern, leftOperand) T(operator_) N(DartPattern, rightOperand)
    PAVLUNE_AST_NODE(LogicalAndPattern, DartPattern, F)
#undef F
};

class RelationalPattern final : public DartPattern
{
// `> 0` or `== c`: an operator and its constant operand.
#define F(N, T, L, TL) T(operator_) N(Expression, operand)
    PAVLUNE_AST_NODE(RelationalPattern, DartPattern, F)
#undef F
};

class CastPattern final : public DartPattern
{
// `p as T`.
#define F(N, T, L, TL) N(DartPattern, pattern) T(asToken) N(TypeAnnotation, type)
    PAVLUNE_AST_NODE(CastPattern, DartPattern, F)
#undef F
};

class NullCheckPattern final : public DartPattern
{
// `p?`, the null-check pattern.
#define F(N, T, L, TL) N(DartPattern, pattern) T(operator_)
    PAVLUNE_AST_NODE(NullCheckPattern, DartPattern, F)
#undef F
};

class NullAssertPattern final : public DartPattern
{
// `p!`, the null-assert pattern.
#define F(N, T, L, TL) N(DartPattern, pattern) T(operator_)
    PAVLUNE_AST_NODE(NullAssertPattern, DartPattern, F)
#undef F
};

class ConstantPattern final : public DartPattern
{
// A constant used as a pattern; `constKeyword` is set when `const` is written.
#define F(N, T, L, TL) T(constKeyword) N(Expression, expression)
    PAVLUNE_AST_NODE(ConstantPattern, DartPattern, F)
#undef F
};

/// `var x`, `final int x`, `int x`.
class DeclaredVariablePattern final : public DartPattern
{
#define F(N, T, L, TL) T(keyword) N(TypeAnnotation, type) T(name)
    PAVLUNE_AST_NODE(DeclaredVariablePattern, DartPattern, F)
#undef F
};

/// A plain name in an assignment pattern.
class AssignedVariablePattern final : public DartPattern
{
#define F(N, T, L, TL) T(name)
    PAVLUNE_AST_NODE(AssignedVariablePattern, DartPattern, F)
#undef F
};

/// `_`, `var _`, `int _`.
class WildcardPattern final : public DartPattern
{
// `name` holds the `_` token.
#define F(N, T, L, TL) T(keyword) N(TypeAnnotation, type) T(name)
    PAVLUNE_AST_NODE(WildcardPattern, DartPattern, F)
#undef F
};

class ParenthesizedPattern final : public DartPattern
{
#define F(N, T, L, TL) T(leftParenthesis) N(DartPattern, pattern) T(rightParenthesis)
    PAVLUNE_AST_NODE(ParenthesizedPattern, DartPattern, F)
#undef F
};

/// Elements are patterns and `RestPatternElement`s.
class ListPattern final : public DartPattern
{
// Typed as plain `Node` because patterns and rest elements mix in one list.
#define F(N, T, L, TL)                                                                             \
    N(TypeArgumentList, typeArguments) T(leftBracket) L(Node, elements) T(rightBracket)
    PAVLUNE_AST_NODE(ListPattern, DartPattern, F)
#undef F
};

/// Elements are `MapPatternEntry`s and `RestPatternElement`s.
class MapPattern final : public DartPattern
{
#define F(N, T, L, TL)                                                                             \
    N(TypeArgumentList, typeArguments) T(leftBracket) L(Node, elements) T(rightBracket)
    PAVLUNE_AST_NODE(MapPattern, DartPattern, F)
#undef F
};

class RecordPattern final : public DartPattern
{
// `(a, b: c)`; each field may carry a name.
#define F(N, T, L, TL) T(leftParenthesis) L(PatternField, fields) T(rightParenthesis)
    PAVLUNE_AST_NODE(RecordPattern, DartPattern, F)
#undef F
};

class ObjectPattern final : public DartPattern
{
// `Point(x: 0)`: the type, then the fields in parentheses.
#define F(N, T, L, TL)                                                                             \
    N(NamedType, type) T(leftParenthesis) L(PatternField, fields) T(rightParenthesis)
    PAVLUNE_AST_NODE(ObjectPattern, DartPattern, F)
#undef F
};

// ---- Constructor initializers -----------------------------------------------------------------

class ConstructorFieldInitializer final : public ConstructorInitializer
{
// `this.x = e` or `x = e`; `thisKeyword` and `period` stay null in the short form.
#define F(N, T, L, TL)                                                                             \
    T(thisKeyword) T(period) N(SimpleIdentifier, fieldName) T(equals) N(Expression, expression)
    PAVLUNE_AST_NODE(ConstructorFieldInitializer, ConstructorInitializer, F)
#undef F
};

class SuperConstructorInvocation final : public ConstructorInitializer
{
// `super(...)` or `super.named(...)`; `period` and `constructorName` go together.
#define F(N, T, L, TL)                                                                             \
    T(superKeyword) T(period) N(SimpleIdentifier, constructorName) N(ArgumentList, argumentList)
    PAVLUNE_AST_NODE(SuperConstructorInvocation, ConstructorInitializer, F)
#undef F
};

class RedirectingConstructorInvocation final : public ConstructorInitializer
{
#define F(N, T, L, TL)                                                                             \
    T(thisKeyword) T(period) N(SimpleIdentifier, constructorName) N(ArgumentList, argumentList)
    PAVLUNE_AST_NODE(RedirectingConstructorInvocation, ConstructorInitializer, F)
#undef F
};

class AssertInitializer final : public ConstructorInitializer
{
#define F(N, T, L, TL)                                                                             \
    T(assertKeyword)                                                                               \
    T(leftParenthesis) N(Expression, condition) T(comma) N(Expression, message) T(rightParenthesis)
    PAVLUNE_AST_NODE(AssertInitializer, ConstructorInitializer, F)
#undef F
};

// ---- Combinators, switch members, interpolation -----------------------------------------

class ShowCombinator final : public Combinator
{
// `show a, b`: the names in order, commas not kept.
#define F(N, T, L, TL) T(keyword) L(SimpleIdentifier, shownNames)
    PAVLUNE_AST_NODE(ShowCombinator, Combinator, F)
#undef F
};

class HideCombinator final : public Combinator
{
#define F(N, T, L, TL) T(keyword) L(SimpleIdentifier, hiddenNames)
    PAVLUNE_AST_NODE(HideCombinator, Combinator, F)
#undef F
};

class SwitchPatternCase final : public SwitchMember
{
// Labels come before `case`; the statements after the colon belong to this member.
#define F(N, T, L, TL)                                                                             \
    L(Label, labels) T(keyword) N(GuardedPattern, guardedPattern) T(colon) L(Statement, statements)
    PAVLUNE_AST_NODE(SwitchPatternCase, SwitchMember, F)
#undef F
};

class SwitchDefault final : public SwitchMember
{
#define F(N, T, L, TL) L(Label, labels) T(keyword) T(colon) L(Statement, statements)
    PAVLUNE_AST_NODE(SwitchDefault, SwitchMember, F)
#undef F
};

/// `${expression}` (both brackets set) or `$name` (right bracket null).
class InterpolationExpression final : public InterpolationElement
{
#define F(N, T, L, TL) T(leftBracket) N(Expression, expression) T(rightBracket)
    PAVLUNE_AST_NODE(InterpolationExpression, InterpolationElement, F)
#undef F
};

/// A literal part of an interpolated string; the first and last hold the quotes.
class InterpolationString final : public InterpolationElement
{
#define F(N, T, L, TL) T(contents)
    PAVLUNE_AST_NODE(InterpolationString, InterpolationElement, F)
#undef F
};

// ---- Everything else ---------------------------------------------------------------------

/// The whole file. A directive written after a declaration (an error) stays in
/// `directives`; the child walk merges both lists in source order.
class CompilationUnit final : public PlainNode
{
// Built with `PAVLUNE_AST_NODE_BASE` because two lists interleave in the source; the merging walk
// is in ast.cpp.
#define F(N, T, L, TL)                                                                             \
    N(ScriptTag, scriptTag) L(Directive, directives) L(CompilationUnitMember, declarations)
    PAVLUNE_AST_NODE_BASE(CompilationUnit, PlainNode, F)
#undef F
    template <typename F> void walkOwnChildren(F &f) const;
};

class ScriptTag final : public PlainNode
{
// The `#!` line at the top of a script.
#define F(N, T, L, TL) T(scriptTag)
    PAVLUNE_AST_NODE(ScriptTag, PlainNode, F)
#undef F
};

/// `@name`, `@prefix.name`, `@Name.ctor(args)`, `@Name<T>(args)`.
class Annotation final : public PlainNode
{
// `constructorName` is the part after `period` in `@Name.ctor(args)`; `arguments` is null for a
// bare `@name`.
#define F(N, T, L, TL)                                                                             \
    T(atSign)                                                                                      \
    N(Identifier, name)                                                                            \
    N(TypeArgumentList, typeArguments) T(period) N(SimpleIdentifier, constructorName)              \
        N(ArgumentList, arguments)
    PAVLUNE_AST_NODE(Annotation, PlainNode, F)
#undef F
};

/// `(arguments)`; named arguments are `NamedExpression`s.
class ArgumentList final : public PlainNode
{
// Positional and named arguments share one list in written order.
#define F(N, T, L, TL) T(leftParenthesis) L(Expression, arguments) T(rightParenthesis)
    PAVLUNE_AST_NODE(ArgumentList, PlainNode, F)
#undef F
};

class Label final : public PlainNode
{
#define F(N, T, L, TL) N(SimpleIdentifier, label) T(colon)
    PAVLUNE_AST_NODE(Label, PlainNode, F)
#undef F
};

/// `type.name` of an instance creation or a constructor reference.
class ConstructorName final : public PlainNode
{
// `period` and `name` are null for an unnamed constructor.
#define F(N, T, L, TL) N(NamedType, type) T(period) N(SimpleIdentifier, name)
    PAVLUNE_AST_NODE(ConstructorName, PlainNode, F)
#undef F
};

class ImportPrefixReference final : public PlainNode
{
// The `p.` before a type name: the prefix token and its period.
#define F(N, T, L, TL) T(name) T(period)
    PAVLUNE_AST_NODE(ImportPrefixReference, PlainNode, F)
#undef F
};

class TypeArgumentList final : public PlainNode
{
#define F(N, T, L, TL) T(leftBracket) L(TypeAnnotation, arguments) T(rightBracket)
    PAVLUNE_AST_NODE(TypeArgumentList, PlainNode, F)
#undef F
};

class TypeParameterList final : public PlainNode
{
#define F(N, T, L, TL) T(leftBracket) L(TypeParameter, typeParameters) T(rightBracket)
    PAVLUNE_AST_NODE(TypeParameterList, PlainNode, F)
#undef F
};

class TypeParameter final : public PlainNode
{
// `extendsKeyword` and `bound` stand for `T extends B`.
#define F(N, T, L, TL) L(Annotation, metadata) T(name) T(extendsKeyword) N(TypeAnnotation, bound)
    PAVLUNE_AST_NODE(TypeParameter, PlainNode, F)
#undef F
};

class ExtendsClause final : public PlainNode
{
#define F(N, T, L, TL) T(extendsKeyword) N(NamedType, superclass)
    PAVLUNE_AST_NODE(ExtendsClause, PlainNode, F)
#undef F
};

class WithClause final : public PlainNode
{
// The mixins in written order.
#define F(N, T, L, TL) T(withKeyword) L(NamedType, mixinTypes)
    PAVLUNE_AST_NODE(WithClause, PlainNode, F)
#undef F
};

class ImplementsClause final : public PlainNode
{
#define F(N, T, L, TL) T(implementsKeyword) L(NamedType, interfaces)
    PAVLUNE_AST_NODE(ImplementsClause, PlainNode, F)
#undef F
};

class MixinOnClause final : public PlainNode
{
#define F(N, T, L, TL) T(onKeyword) L(NamedType, superclassConstraints)
    PAVLUNE_AST_NODE(MixinOnClause, PlainNode, F)
#undef F
};

/// The primary constructor in a class or enum header: `.name(parameters)` after the type's
/// name and type parameters (the `const` before the name belongs to the declaration).
class PrimaryConstructor final : public PlainNode
{
// `period` and `name` are null for an unnamed primary constructor; `parameters` is the list in
// parentheses.
#define F(N, T, L, TL) T(period) T(name) N(FormalParameterList, parameters)
    PAVLUNE_AST_NODE(PrimaryConstructor, PlainNode, F)
#undef F
};

/// `native "name"` after a class header.
class NativeClause final : public PlainNode
{
#define F(N, T, L, TL) T(nativeKeyword) N(StringLiteral, name)
    PAVLUNE_AST_NODE(NativeClause, PlainNode, F)
#undef F
};

class ExtensionOnClause final : public PlainNode
{
#define F(N, T, L, TL) T(onKeyword) N(TypeAnnotation, extendedType)
    PAVLUNE_AST_NODE(ExtensionOnClause, PlainNode, F)
#undef F
};

/// `(Type name)` of an extension type, optionally after `.ctorName`.
class RepresentationDeclaration final : public PlainNode
{
// The field's metadata sits inside the parentheses, before the field type.
#define F(N, T, L, TL)                                                                             \
    N(RepresentationConstructorName, constructorName)                                              \
    T(leftParenthesis)                                                                             \
    L(Annotation, fieldMetadata) N(TypeAnnotation, fieldType) T(fieldName) T(rightParenthesis)
    PAVLUNE_AST_NODE(RepresentationDeclaration, PlainNode, F)
#undef F
};

class RepresentationConstructorName final : public PlainNode
{
#define F(N, T, L, TL) T(period) T(name)
    PAVLUNE_AST_NODE(RepresentationConstructorName, PlainNode, F)
#undef F
};

/// `<T>.name(args)` after an enum constant.
class EnumConstantArguments final : public PlainNode
{
// `Enum<int>.named(1)`: type arguments, the `.named` selector, then the arguments.
#define F(N, T, L, TL)                                                                             \
    N(TypeArgumentList, typeArguments)                                                             \
    N(ConstructorSelector, constructorSelector) N(ArgumentList, argumentList)
    PAVLUNE_AST_NODE(EnumConstantArguments, PlainNode, F)
#undef F
};

class ConstructorSelector final : public PlainNode
{
#define F(N, T, L, TL) T(period) N(SimpleIdentifier, name)
    PAVLUNE_AST_NODE(ConstructorSelector, PlainNode, F)
#undef F
};

/// `late final Type a = 1, b` without the semicolon.
class VariableDeclarationList final : public PlainNode
{
// `keyword` holds `var`, `final` or `const`, or is null with a type alone; `isConst` and `isFinal`
// test it, and `isLate` tests `late` apart.
#define F(N, T, L, TL)                                                                             \
    L(Annotation, metadata)                                                                        \
    T(lateKeyword) T(keyword) N(TypeAnnotation, type) L(VariableDeclaration, variables)
    PAVLUNE_AST_NODE(VariableDeclarationList, PlainNode, F)
#undef F
    bool isConst() const { return m_keyword && m_keyword->is(TokenKind::KwConst); }
    bool isFinal() const { return m_keyword && m_keyword->is(TokenKind::KwFinal); }
    bool isLate() const { return m_lateKeyword != nullptr; }
};

class VariableDeclaration final : public PlainNode
{
// `equals` and `initializer` are null when no initializer is written.
#define F(N, T, L, TL) T(name) T(equals) N(Expression, initializer)
    PAVLUNE_AST_NODE(VariableDeclaration, PlainNode, F)
#undef F
};

/// `(a, [b = 1])` or `(a, {required b})`. The delimiters stand between the parameters; the
/// child walk gives them in source order.
class FormalParameterList final : public PlainNode
{
// Built with the base macro because the delimiter tokens are separate fields: the generated order
// would put both after every parameter, so ast.cpp walks them in between.
#define F(N, T, L, TL)                                                                             \
    T(leftParenthesis)                                                                             \
    L(FormalParameter, parameters) T(leftDelimiter) T(rightDelimiter) T(rightParenthesis)
    PAVLUNE_AST_NODE_BASE(FormalParameterList, PlainNode, F)
#undef F
    template <typename F> void walkOwnChildren(F &f) const;
};

class CatchClause final : public PlainNode
{
// `on T catch (e, s)`: `onKeyword` with `exceptionType`, then the catch part in parentheses;
// either half may be absent.
#define F(N, T, L, TL)                                                                             \
    T(onKeyword)                                                                                   \
    N(TypeAnnotation, exceptionType)                                                               \
    T(catchKeyword) T(leftParenthesis) N(CatchClauseParameter, exceptionParameter) T(comma)        \
        N(CatchClauseParameter, stackTraceParameter) T(rightParenthesis) N(Block, body)
    PAVLUNE_AST_NODE(CatchClause, PlainNode, F)
#undef F
};

class CatchClauseParameter final : public PlainNode
{
// One name token, `e` or `s`.
#define F(N, T, L, TL) T(name)
    PAVLUNE_AST_NODE(CatchClauseParameter, PlainNode, F)
#undef F
};

/// `case pattern when guard` of an if statement or element.
class CaseClause final : public PlainNode
{
#define F(N, T, L, TL) T(caseKeyword) N(GuardedPattern, guardedPattern)
    PAVLUNE_AST_NODE(CaseClause, PlainNode, F)
#undef F
};

class GuardedPattern final : public PlainNode
{
// `whenClause` is null without a `when` guard.
#define F(N, T, L, TL) N(DartPattern, pattern) N(WhenClause, whenClause)
    PAVLUNE_AST_NODE(GuardedPattern, PlainNode, F)
#undef F
};

class WhenClause final : public PlainNode
{
#define F(N, T, L, TL) T(whenKeyword) N(Expression, expression)
    PAVLUNE_AST_NODE(WhenClause, PlainNode, F)
#undef F
};

class SwitchExpressionCase final : public PlainNode
{
// `pattern => expression` inside a switch expression.
#define F(N, T, L, TL) N(GuardedPattern, guardedPattern) T(arrow) N(Expression, expression)
    PAVLUNE_AST_NODE(SwitchExpressionCase, PlainNode, F)
#undef F
};

/// The loop variable of `for (final x in xs)`.
class DeclaredIdentifier final : public PlainNode
{
#define F(N, T, L, TL) L(Annotation, metadata) T(keyword) N(TypeAnnotation, type) T(name)
    PAVLUNE_AST_NODE(DeclaredIdentifier, PlainNode, F)
#undef F
};

/// `var (a, b) = pair` without the semicolon.
class PatternVariableDeclaration final : public PlainNode
{
// `keyword` is `var` or `final`.
#define F(N, T, L, TL)                                                                             \
    L(Annotation, metadata) T(keyword) N(DartPattern, pattern) T(equals) N(Expression, expression)
    PAVLUNE_AST_NODE(PatternVariableDeclaration, PlainNode, F)
#undef F
};

/// A field of a record or object pattern: `name: pattern`, `:pattern` or `pattern`.
class PatternField final : public PlainNode
{
// `name` is null in the bare form.
#define F(N, T, L, TL) N(PatternFieldName, name) N(DartPattern, pattern)
    PAVLUNE_AST_NODE(PatternField, PlainNode, F)
#undef F
};

class PatternFieldName final : public PlainNode
{
#define F(N, T, L, TL) T(name) T(colon)
    PAVLUNE_AST_NODE(PatternFieldName, PlainNode, F)
#undef F
};

class MapPatternEntry final : public PlainNode
{
// In a map pattern the key is an expression and the value a pattern.
#define F(N, T, L, TL) N(Expression, key) T(separator) N(DartPattern, value)
    PAVLUNE_AST_NODE(MapPatternEntry, PlainNode, F)
#undef F
};

class RestPatternElement final : public PlainNode
{
// `...` alone or `...rest`; `pattern` is null in the first case.
#define F(N, T, L, TL) T(operator_) N(DartPattern, pattern)
    PAVLUNE_AST_NODE(RestPatternElement, PlainNode, F)
#undef F
};

/// `if (dart.library.io) 'uri'` of an import or export.
class Configuration final : public PlainNode
{
// `equalToken` and `value` belong to the `== 'value'` form of the test.
#define F(N, T, L, TL)                                                                             \
    T(ifKeyword)                                                                                   \
    T(leftParenthesis)                                                                             \
    N(DottedName, name) T(equalToken) N(StringLiteral, value) T(rightParenthesis)                  \
        N(StringLiteral, uri)
    PAVLUNE_AST_NODE(Configuration, PlainNode, F)
#undef F
};

class DottedName final : public PlainNode
{
// The components of `a.b.c` as identifiers; the periods are not kept.
#define F(N, T, L, TL) L(SimpleIdentifier, components)
    PAVLUNE_AST_NODE(DottedName, PlainNode, F)
#undef F
};

class LibraryIdentifier final : public PlainNode
{
#define F(N, T, L, TL) L(SimpleIdentifier, components)
    PAVLUNE_AST_NODE(LibraryIdentifier, PlainNode, F)
#undef F
};

class RecordTypeAnnotationPositionalField final : public PlainNode
{
// `(int, String name)`: a positional field may carry a name token.
#define F(N, T, L, TL) L(Annotation, metadata) N(TypeAnnotation, type) T(name)
    PAVLUNE_AST_NODE(RecordTypeAnnotationPositionalField, PlainNode, F)
#undef F
};

class RecordTypeAnnotationNamedField final : public PlainNode
{
#define F(N, T, L, TL) L(Annotation, metadata) N(TypeAnnotation, type) T(name)
    PAVLUNE_AST_NODE(RecordTypeAnnotationNamedField, PlainNode, F)
#undef F
};

class RecordTypeAnnotationNamedFields final : public PlainNode
{
// `{int a, int b}` inside a record type; the braces are the two bracket tokens.
#define F(N, T, L, TL) T(leftBracket) L(RecordTypeAnnotationNamedField, fields) T(rightBracket)
    PAVLUNE_AST_NODE(RecordTypeAnnotationNamedFields, PlainNode, F)
#undef F
};

/// Whether a walk over the tree counts `node` as one level of nesting (see depth_guard.h): an
/// expression or other collection element, a type or a pattern. These are the constructs that
/// the parser reads in loops into trees of any depth (`a + b + ...`, `a.b().c()...`,
/// `T Function() Function()...`, `p || q || ...`); a walker counts at most as many of them
/// along a path as the parser's own levels. Statements, blocks and parameters nest only
/// through the parser's recursion, which its limit bounds.
bool opensNestingLevel(const Node *node);

/// Whether some path down from `node` (the node included) passes more than `limit` levels that
/// `opensNestingLevel` counts. The check itself keeps its own stack, so it answers for a tree
/// of any depth; a walker that cannot stop half-way checks its tree with it first.
bool nestsDeeperThan(const Node *node, int limit);

// clang-format on

} // namespace pavlune::dart
