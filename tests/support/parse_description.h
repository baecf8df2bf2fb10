/*
 * Describes a ParsedFile as a flat QStringList. describeParse writes the file-level lines, then
 * hands each class root to node, which recurses through props, slots and list ops and calls expr
 * for each value model. expr recurses through call receivers and arguments and the operands of
 * properties, indexes, lists, arithmetic and conditionals. Each level adds two spaces of indent,
 * so a change in nesting changes the text.
 */
#pragma once

// Everything a parse of a file holds, written out line by line, so that two parses of one text
// (a whole parse and one made after an edit) can be compared as a whole: the classes with their
// spans, State classes, parameters and constants, every node with its spans, properties and
// slots, every model of a value with its kind, offset and source, the declarations and the
// syntax errors. The text a node or model was read from is not written: only what it shows.

#include "core/model/tesk_expr.h"
#include "core/model/tesk_node.h"
#include "core/widget_tree/parsed_file.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace pavlune::testing {

namespace parse_description_detail {

using namespace Qt::StringLiterals;

inline QString span(core::SourceSpan s)
{
    // Writes a half-open span: offset 4 with end 9 gives "[4,9)".
    return u'[' + QString::number(s.offset) + u',' + QString::number(s.end()) + u')';
}

inline QString span(const std::optional<core::SourceSpan> &s)
{
    // An absent span prints "-", so it still differs from an empty span such as "[5,5)".
    return s ? span(*s) : u"-"_s;
}

inline void expr(const core::TeskExpr *model, const QString &indent, QStringList &lines)
{
    using namespace core;
    // An absent operand shows up as a line of its own instead of vanishing from the comparison.
    if (!model) {
        lines << indent + u"null"_s;
        return;
    }
    lines << indent + exprKindName(model->kind()) + u" @"_s + QString::number(model->offset()) +
                 u" "_s + model->source().toString() + u" indent=\""_s + model->lineIndent() + u'"';
    const QString inner = indent + u"  "_s;
    // Only the kinds tested below have children; any other kind is described by its header line
    // alone.
    if (const auto *call = model->as<ExprCall>()) {
        lines << inner + u"type="_s + call->type().value_or(u"-"_s) + u" ctor="_s +
                     call->ctor().value_or(u"-"_s) + u" method="_s +
                     call->method().value_or(u"-"_s) + u" args"_s + span(call->argsSpan());
        // Argument spans are listed by key before the receiver, positional and named arguments are
        // described.
        for (const auto &[key, at] : call->argSpans()) {
            lines << inner + key + span(at);
        }
        if (call->receiver()) {
            expr(call->receiver().get(), inner, lines);
        }
        for (const ExprPtr &arg : call->args()) {
            expr(arg.get(), inner, lines);
        }
        for (const auto &[name, value] : call->named()) {
            // A named argument takes two lines: its name with a colon, then its value at the same
            // indent.
            lines << inner + name + u':';
            expr(value.get(), inner, lines);
        }
    } else if (const auto *property = model->as<ExprProperty>()) {
        expr(&property->target(), inner, lines);
    } else if (const auto *index = model->as<ExprIndex>()) {
        expr(&index->target(), inner, lines);
        expr(&index->index(), inner, lines);
    } else if (const auto *list = model->as<ExprList>()) {
        for (const ExprPtr &item : list->items()) {
            expr(item.get(), inner, lines);
        }
    } else if (const auto *arithmetic = model->as<ExprArithmetic>()) {
        // The left operand comes as a pointer and prints "null" when absent; the right is always
        // present.
        expr(arithmetic->left(), inner, lines);
        expr(&arithmetic->right(), inner, lines);
    } else if (const auto *conditional = model->as<ExprConditional>()) {
        expr(&conditional->condition(), inner, lines);
        expr(&conditional->then(), inner, lines);
        expr(&conditional->otherwise(), inner, lines);
    }
}

inline void node(const core::TeskNode &n, const QString &indent, QStringList &lines)
{
    using namespace core;
    // One header line per node with its id, kind, type, three spans, label, an element flag and
    // slot name; unset optionals show as "-".
    QString line = indent + n.id() + u' ' + teskNodeKindName(n.kind()) + u' ' + n.type() +
                   span(n.span()) + u" args"_s + span(n.argListSpan()) + u" condition"_s +
                   span(n.conditionSpan()) + u" label="_s + n.label().value_or(u"-"_s) +
                   (n.isCollectionElement() ? u" element"_s : QString()) + u" slot="_s +
                   n.slotName().value_or(u"-"_s);
    for (const NodeAnimation &animation : n.animations()) {
        // An animation with method m and key k appends " +m[k]", with "-" when it has no key.
        line += u" +"_s + animation.method + u'[' + animation.key.value_or(u"-"_s) + u']';
    }
    lines << line << indent + u"  "_s + n.source().toString();
    const QString inner = indent + u"  "_s;
    for (const TeskProp &prop : n.props()) {
        lines << inner + u"prop "_s + prop.name + span(prop.argSpan) + span(prop.valueSpan);
        expr(prop.expr.get(), inner + u"  "_s, lines);
    }
    for (const TeskSlot &slot : n.slots()) {
        QString params;
        // With builder params "context" and "i" this gives " params=context,i,"; an empty list
        // still writes " params=", which differs from having no params.
        if (slot.builderParams) {
            params = u" params="_s;
            for (const QString &name : *slot.builderParams) {
                params += name + u',';
            }
        }
        lines << inner + u"slot "_s + slot.name + (slot.isList ? u" list"_s : QString()) +
                     span(slot.argSpan) + span(slot.valueSpan) + span(slot.listSpan) + params;
        for (const ListOp &op : slot.listOps) {
            lines << inner + u"op "_s + op.op;
            // A list op without a node writes only its op line.
            if (op.node) {
                node(*op.node, inner + u"  "_s, lines);
            }
        }
        for (const auto &child : slot.nodes) {
            node(*child, inner + u"  "_s, lines);
        }
    }
}

} // namespace parse_description_detail

/// The lines of `file`, as the header describes.
inline QStringList describeParse(const core::ParsedFile &file)
{
    using namespace parse_description_detail;
    using namespace Qt::StringLiterals;
    QStringList lines;
    // File-level lines come first in a fixed order: path, source length, problems, declarations,
    // then classes.
    lines << u"path "_s + file.path << u"length "_s + QString::number(file.source.size());
    for (const core::SyntaxProblem &problem : file.problems) {
        // Each problem shows both its offset and its line:column, so a shift in either shows up.
        lines << u"problem @"_s + QString::number(problem.offset) + u' ' +
                     QString::number(problem.line) + u':' + QString::number(problem.column) + u' ' +
                     problem.message;
    }
    for (const core::SourceSpan declaration : file.declarations) {
        lines << u"declaration "_s + span(declaration);
    }
    for (const core::WidgetClassInfo &info : file.classes) {
        // The " page" and " app" flags appear only when they hold.
        lines << u"class "_s + info.name + span(info.span) + u" file="_s + info.path +
                     u" state="_s + info.stateClassName.value_or(u"-"_s) + span(info.stateSpan) +
                     (info.isPage() ? u" page"_s : QString()) +
                     (info.root.holdsMaterialApp() ? u" app"_s : QString());
        for (const core::WidgetParam &param : info.params) {
            lines << u"  param "_s + param.name + (param.isNamed ? u" named"_s : QString()) +
                         (param.required ? u" required"_s : QString()) + u" = "_s +
                         param.defaultSource.value_or(u"-"_s);
        }
        for (const auto &[name, value] : info.constants) {
            lines << u"  constant "_s + name + u" = "_s + value;
        }
        // A class without a root gets no node lines beneath its params and constants.
        if (info.root) {
            node(*info.root, u"  "_s, lines);
        }
    }
    return lines;
}

} // namespace pavlune::testing
