#pragma once

#include "core/model/tesk_node.h"
#include "dart/depth_guard.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace pavlune::dart {
class ArgumentList;
class CollectionElement;
class ConditionalExpression;
class Expression;
class ForElement;
class FunctionBody;
class IfElement;
class MethodDeclaration;
class MethodInvocation;
class Node;
} // namespace pavlune::dart

namespace pavlune::core {

/// The returned expression of a function body: the expression of an arrow body; for a block,
/// the value of the last `return` among the block's own statements (null when that return has
/// no value or there is none); null for any other body.
const dart::Expression *returnedExpression(const dart::FunctionBody *body);

/// Builds the node tree of one widget class during one parse. It knows the file, the widget
/// classes of the project and the methods of the class whose `build` it reads; helper methods
/// are expanded into their trees, each at most once along a path, so a helper that calls
/// itself ends in an opaque node. A node nested deeper than the nesting limit
/// (dart/depth_guard.h), as a long chain of helpers can make it, is opaque too.
class TreeBuilder
{
public:
    /// Whether a name that `widgetNames` lacks is one of the file's own widget classes.
    using OwnNames = std::function<bool(const QString &)>;

    /// A call of a class named in `widgetNames` or one of `ownNames` (the file's own widget
    /// classes, asked only of names that `widgetNames` lacks) is a project widget. The nodes
    /// keep the part of `text` that `held` covers (the lines of the class whose `build` is
    /// read, which hold every node), not the whole text.
    TreeBuilder(QString path, QString text, SourceSpan held, const QSet<QString> &widgetNames,
                const OwnNames &ownNames,
                const QHash<QString, const dart::MethodDeclaration *> &methods);

    /// The node of an expression with the id `id`.
    std::unique_ptr<TeskNode> node(const dart::Expression *expression, const QString &id);

private:
    struct ListWithOps;

    // Each kind of node is built by its own function, so that the frames of the recursion
    // (node, element, invocation, widget) stay small.
    std::unique_ptr<TeskNode> conditional(const dart::ConditionalExpression *choice,
                                          const QString &id);
    std::unique_ptr<TeskNode> element(const dart::CollectionElement *element, const QString &id);
    std::unique_ptr<TeskNode> ifElement(const dart::IfElement *choice, const QString &id);
    std::unique_ptr<TeskNode> forElement(const dart::ForElement *loop, const QString &id);
    std::unique_ptr<TeskNode> invocation(const dart::MethodInvocation *call, const QString &id);
    std::unique_ptr<TeskNode> widget(const dart::Expression *call, const QString &id,
                                     const QString &type, const dart::ArgumentList *args);
    std::unique_ptr<TeskNode> helper(const dart::MethodInvocation *call, const QString &id);
    std::unique_ptr<TeskNode> mapLoop(const dart::MethodInvocation *call, const QString &id,
                                      const dart::Node *outer);
    std::unique_ptr<TeskNode> opaque(const dart::Node *node, const QString &id,
                                     bool isCollectionElement);
    ListWithOps listWithOps(const dart::Expression *value, const QString &slotId);
    TeskNodeFields fieldsFor(const dart::Node *node, const QString &id, TeskNodeKind kind,
                             QString type) const;

    QString m_path;
    QString m_text;
    QString m_held;
    int m_heldOffset;
    const QSet<QString> &m_widgetNames;
    const OwnNames &m_ownNames;
    const QHash<QString, const dart::MethodDeclaration *> &m_methods;
    /// The helper methods being expanded, innermost last.
    QStringList m_helperStack;
    dart::WalkDepth m_depth;
};

} // namespace pavlune::core
