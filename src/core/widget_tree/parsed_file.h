#pragma once

#include "core/model/source_span.h"
#include "core/model/tesk_node.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pavlune::core {

/// One syntax error of a parsed file.
struct SyntaxProblem
{
    QString message;
    int offset = 0;
    /// 1-based line and column of `offset` (the column counts UTF-16 code units).
    int line = 1;
    int column = 1;
};

/// One parameter of a widget class's unnamed constructor.
struct WidgetParam
{
    QString name;
    /// True for a named parameter (required or optional), false for a positional one.
    bool isNamed = false;
    /// The default value written in the parameter list, rendered from its syntax with
    /// normalised spacing; empty when there is none.
    std::optional<QString> defaultSource;
    /// Every call must pass it: a positional parameter outside "[...]", a named one marked
    /// `required`, or a named one without a default whose declared type is not nullable.
    bool required = false;
};

/// The node tree of a widget class, held and shared as a `std::shared_ptr<const TeskNode>`
/// would be. Its nodes keep the lines of the class they lie in, not the file's whole text, so a
/// parse after an edit elsewhere shares the tree and keeps no older text alive. The parse after
/// an edit before a class holds the class's tree moved: the tree of the parse before, copied
/// with its positions shifted only when it is first read (from any thread), so that an edit
/// costs nothing for the classes after it that nobody reads. What a reader of every class asks
/// (`holdsScaffold`, `holdsMaterialApp`) is known without reading a moved tree.
class ClassTree
{
public:
    ClassTree() = default;
    ClassTree(std::nullptr_t) {}
    ClassTree(std::shared_ptr<const TeskNode> tree);
    ClassTree(std::unique_ptr<TeskNode> tree);

    /// `tree` moved `delta` positions, copied when first read. The text its nodes keep must
    /// stand unchanged at its new place in the file.
    static ClassTree moved(const ClassTree &tree, int delta);

    /// The root; null without a tree. A moved tree is copied here on its first reading.
    const TeskNode *get() const;
    const TeskNode &operator*() const { return *get(); }
    const TeskNode *operator->() const { return get(); }
    explicit operator bool() const { return m_held != nullptr; }
    operator std::shared_ptr<const TeskNode>() const;
    void reset() { m_held.reset(); }

    /// Whether some node of the tree is of the type "Scaffold"; false without a tree.
    bool holdsScaffold() const;
    /// Whether some node is of the type "MaterialApp" or "MaterialApp.router".
    bool holdsMaterialApp() const;
    /// The text that the tree's nodes are slices of (the lines of its class, shared by a moved
    /// tree with the tree it moves), and the position in the file of its first character.
    /// Empty and 0 without a tree.
    const QString &heldText() const;
    int heldTextOffset() const;

    friend bool operator==(const ClassTree &a, const ClassTree &b) { return a.m_held == b.m_held; }
    friend bool operator==(const ClassTree &a, std::nullptr_t) { return a.m_held == nullptr; }

private:
    struct Held;
    std::shared_ptr<const Held> m_held;
};

/// One class of a file that extends `StatelessWidget` or `StatefulWidget`.
struct WidgetClassInfo
{
    QString name;
    /// The file's path, as given to the parser.
    QString path;
    /// The whole class declaration, from its documentation comment or first annotation to its
    /// closing brace.
    SourceSpan span;
    /// The tree of the value that `build` returns; null when there is no such value. A parse
    /// made after an edit elsewhere in the file shares the tree of the parse before it, or
    /// moves it.
    ClassTree root;
    /// The State class of a stateful widget, when it lies in the same file.
    std::optional<QString> stateClassName;
    /// The State class's declaration, as `span` is the widget class's.
    std::optional<SourceSpan> stateSpan;
    /// The parameters of the unnamed constructor, "key" left out.
    std::vector<WidgetParam> params;
    /// Static const and final fields with an initializer, name to initializer source: the
    /// widget class's first, then the State class's (which wins for a name in both, keeping
    /// the first one's place).
    std::vector<std::pair<QString, QString>> constants;

    /// The initializer source of the constant `name`, when there is one.
    std::optional<QString> constant(QStringView name) const;

    /// True when the class has a root and some node of its tree (the root included) is of the
    /// type "Scaffold": the editor lists such a class as a page, any other as a component.
    bool isPage() const;
};

/// The result of parsing one Dart file. Immutable once built, shared as
/// `std::shared_ptr<const ParsedFile>`; its nodes live as long as it does.
struct ParsedFile
{
    /// The path exactly as the caller passed it.
    QString path;
    /// The text that was parsed.
    QString source;
    /// The widget classes, in declaration order.
    std::vector<WidgetClassInfo> classes;
    /// The syntax errors, in the parser's order; empty when the text parses cleanly.
    std::vector<SyntaxProblem> problems;
    /// Every top-level declaration (class, function, variable, ...), from its documentation
    /// comment or first annotation to its end, in order; the directives are left out.
    std::vector<SourceSpan> declarations;

    /// Where in `classes` the first class of each name is, for a file of more than
    /// `indexedClasses` classes (null for fewer: they are looked through). The parser fills it;
    /// a parse after an edit that keeps the file's class names shares it with the parse before.
    std::shared_ptr<const QHash<QString, qsizetype>> classPlaces;
    static constexpr size_t indexedClasses = 32;

    /// The node `id` of the first class named by the id's text before its first "/"; null when
    /// there is no such class, it has no root or the id names no node of its tree.
    const TeskNode *findNode(QStringView id) const;
    /// The first class named `name`, or null.
    const WidgetClassInfo *findClass(QStringView name) const;
};

} // namespace pavlune::core
