#include "core/edits/widget_ops.h"

#include "core/edits/edit_exception.h"
#include "core/model/expression_reader.h"
#include "core/model/tesk_node.h"
#include "core/schema/widget_catalogue.h"
#include "dart/scanner.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::core {
namespace {

/// The argument of `wrapper` that receives the wrapped widget.
QString wrapperSlot(QStringView wrapper)
{
    static const QStringList childrenWrappers = {u"Row"_s, u"Column"_s, u"Stack"_s};
    return childrenWrappers.contains(wrapper) ? u"children"_s : u"child"_s;
}

/// The arguments a wrapper gets when the caller gives none of its own.
std::optional<QString> defaultWrapperArgs(QStringView wrapper)
{
    static const std::vector<std::pair<QString, QString>> defaults = {
        {u"Padding"_s, u"padding: const EdgeInsets.all(8)"_s},
        {u"Align"_s, u"alignment: Alignment.center"_s},
        {u"GestureDetector"_s, u"onTap: () {}"_s},
        {u"InkWell"_s, u"onTap: () {}"_s},
        {u"Visibility"_s, u"visible: true"_s},
    };
    for (const auto &[name, args] : defaults) {
        if (name == wrapper) {
            return args;
        }
    }
    return std::nullopt;
}

/// The slot of a widget type (its full type, named constructors not included) that cannot
/// lose its argument, so that a removed child there gives way to a placeholder.
std::optional<QString> requiredSlot(QStringView type)
{
    static const std::vector<std::pair<QString, QString>> slots = [] {
        std::vector<std::pair<QString, QString>> table;
        for (const QString &name :
             {u"Expanded"_s, u"Flexible"_s, u"Positioned"_s, u"SafeArea"_s, u"Visibility"_s,
              u"ElevatedButton"_s, u"FilledButton"_s, u"OutlinedButton"_s, u"TextButton"_s,
              u"CallbackShortcuts"_s, u"Focus"_s}) {
            table.emplace_back(name, u"child"_s);
        }
        table.emplace_back(u"IconButton"_s, u"icon"_s);
        table.emplace_back(u"SnackBar"_s, u"content"_s);
        table.emplace_back(u"Chip"_s, u"label"_s);
        return table;
    }();
    for (const auto &[name, slot] : slots) {
        if (name == type) {
            return slot;
        }
    }
    return std::nullopt;
}

/// Whether slot `name` of `parent` takes a list: the parsed slot says so when the node has
/// it, else the catalogue entry of the node's type, else the default list names.
bool isListSlot(const TeskNode &parent, const QString &name)
{
    if (const TeskSlot *slot = parent.slot(name)) {
        return slot->isList;
    }
    if (const WidgetSpec *widgetSpec = specFor(parent.type())) {
        if (const SlotSpec *slot = widgetSpec->slot(name)) {
            return slot->isList;
        }
    }
    return isDefaultListSlot(name);
}

/// Whether the catalogue takes slot `name` of `parent`'s type for a builder function.
bool isBuilderSlot(const TeskNode &parent, const QString &name)
{
    const WidgetSpec *widgetSpec = specFor(parent.type());
    const SlotSpec *slot = widgetSpec ? widgetSpec->slot(name) : nullptr;
    return slot && slot->isBuilder;
}

/// The span of list item `node` with any parentheses written around it (the node itself
/// covers what is inside them).
SourceSpan itemSpan(const QString &text, const TeskNode &node)
{
    int begin = node.span().offset;
    int end = node.span().end();
    for (;;) {
        int before = begin - 1;
        while (before >= 0 && TextLayout::isTrimSpace(text[before])) {
            --before;
        }
        int after = end;
        while (after < text.size() && TextLayout::isTrimSpace(text[after])) {
            ++after;
        }
        if (before < 0 || after >= text.size() || text[before] != u'(' || text[after] != u')') {
            return SourceSpan::fromRange(begin, end);
        }
        begin = before;
        end = after + 1;
    }
}

/// The list literal of a list slot: from its first "[" (after any `const` and type
/// arguments) to its last character, with the slot's nodes as items.
SeparatedList listLiteralOf(const EditContext &ctx, const TeskSlot &slot)
{
    const QString &text = ctx.source();
    const SourceSpan span = *slot.listSpan;
    const auto open = static_cast<int>(text.indexOf(u'[', span.offset));
    std::vector<SourceSpan> items;
    items.reserve(slot.nodes.size());
    for (const auto &node : slot.nodes) {
        items.push_back(itemSpan(text, *node));
    }
    return SeparatedList(open, span.end() - 1, std::move(items), ctx.layout());
}

bool isStructural(TeskNodeKind kind)
{
    return kind == TeskNodeKind::conditional || kind == TeskNodeKind::loop ||
           kind == TeskNodeKind::helperCall || kind == TeskNodeKind::opaque;
}

/// The slot of its parent that holds `node`, or null for a node without parent.
const TeskSlot *holdingSlot(const TeskNode &node)
{
    if (!node.parent() || !node.slotName()) {
        return nullptr;
    }
    return node.parent()->slot(*node.slotName());
}

/// The node's slot in its parent when that slot is a list literal, else null.
const TeskSlot *holdingListLiteral(const TeskNode &node)
{
    const TeskSlot *slot = holdingSlot(node);
    return slot && slot->isList && slot->listSpan ? slot : nullptr;
}

QString itemId(const TeskNode &parent, const QString &slot, int position)
{
    return parent.id() + u'/' + slot + u'.' + QString::number(position);
}

struct Insertion
{
    SourceEdit edit;
    QString id;
};

/// The edit and the new id of an insertion of `code` into `slotName` of `parent`.
/// `fromIndent` is the indentation `code` was written at, for a list that re-indents it.
Insertion insertEdit(const EditContext &ctx, const TeskNode &parent, const QString &slotName,
                     const QString &code, std::optional<int> index,
                     const std::optional<QString> &fromIndent)
{
    if (isStructural(parent.kind())) {
        throw EditException(u"Não é possível inserir dentro de "_s + parent.type() + u"."_s);
    }
    if (isBuilderSlot(parent, slotName)) {
        throw EditException(u"Edite o item modelo do builder diretamente."_s);
    }
    const TeskSlot *slot = parent.slot(slotName);
    if (isListSlot(parent, slotName)) {
        if (slot && slot->isList && slot->listSpan) {
            const SeparatedList list = listLiteralOf(ctx, *slot);
            const int position = std::clamp(index.value_or(list.size()), 0, list.size());
            return {list.insert(position, code, fromIndent), itemId(parent, slotName, position)};
        }
        const CallSite site = CallSite::ofNode(parent);
        if (!site.arg(slotName)) {
            return {site.set(ctx.layout(), slotName, u'[' + code + u']'),
                    itemId(parent, slotName, 0)};
        }
        throw EditException(u"A lista \""_s + slotName +
                            u"\" é uma expressão; edite pelo código."_s);
    }
    if (slot && !slot->nodes.empty()) {
        throw EditException(u"O slot \""_s + slotName + u"\" de "_s + parent.type() +
                            u" já está ocupado."_s);
    }
    const CallSite site = CallSite::ofNode(parent);
    return {site.set(ctx.layout(), slotName, code), parent.id() + u'/' + slotName};
}

/// Whether removing `node`, which is not a list item, takes its whole argument out of the
/// parent's call (rather than leaving a placeholder in its place).
bool removesArgument(const TeskNode &node)
{
    const TeskNode *parent = node.parent();
    const TeskSlot *slot = holdingSlot(node);
    return parent && slot && slot->argSpan && parent->kind() != TeskNodeKind::conditional &&
           parent->kind() != TeskNodeKind::helperCall && requiredSlot(parent->type()) != slot->name;
}

/// The edit that takes `node` out of its parent.
SourceEdit removeEdit(const EditContext &ctx, const TeskNode &node)
{
    const TeskSlot *slot = holdingSlot(node);
    if (!slot) {
        throw EditException(u"Não é possível remover a raiz do build."_s);
    }
    if (slot->isList && slot->listSpan) {
        return listLiteralOf(ctx, *slot).remove(node.indexInParent());
    }
    if (removesArgument(node)) {
        if (std::optional<SourceEdit> edit =
                CallSite::ofNode(*node.parent()).remove(ctx.layout(), slot->name)) {
            return *std::move(edit);
        }
    }
    return SourceEdit(node.span().offset, node.span().length, u"const SizedBox()"_s);
}

/// `newId`, computed on the tree before the move, in the ids after it: when the moved node
/// left a list that lies on the new id's path in front of the new place, that list's index
/// there drops by one.
QString adjustId(const QString &newId, const TeskNode &moved)
{
    const TeskSlot *slot = holdingSlot(moved);
    if (!slot || !slot->isList) {
        return newId;
    }
    const QString prefix = moved.parent()->id() + u'/' + slot->name + u'.';
    if (!newId.startsWith(prefix)) {
        return newId;
    }
    const qsizetype numberEnd = [&] {
        const qsizetype slash = newId.indexOf(u'/', prefix.size());
        return slash < 0 ? newId.size() : slash;
    }();
    bool ok = false;
    const int number = QStringView(newId).mid(prefix.size(), numberEnd - prefix.size()).toInt(&ok);
    if (!ok || number <= moved.indexInParent()) {
        return newId;
    }
    return prefix + QString::number(number - 1) + newId.mid(numberEnd);
}

QString dartTrimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && TextLayout::isTrimSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && TextLayout::isTrimSpace(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

} // namespace

EditResult WidgetOps::insert(const EditContext &ctx, const QString &parentId, const QString &slot,
                             const QString &code, std::optional<int> index)
{
    const TeskNode &parent = ctx.node(parentId);
    const Insertion insertion = insertEdit(ctx, parent, slot, code, index, std::nullopt);
    return EditResult(ctx.finish({insertion.edit}), insertion.id);
}

EditResult WidgetOps::remove(const EditContext &ctx, const QString &id)
{
    const TeskNode &node = ctx.node(id);
    const SourceEdit edit = removeEdit(ctx, node);
    return EditResult(ctx.finish({edit}), node.parent()->id());
}

EditResult WidgetOps::move(const EditContext &ctx, const QString &id, const QString &targetParentId,
                           const QString &slot, std::optional<int> index)
{
    const TeskNode &node = ctx.node(id);
    // A helper called in several places shows the same text under several ids: the target is
    // judged by its text. One whose text lies within the node's is the node or inside it, and
    // one with the text of the node's parent is that parent.
    const TeskNode &named = ctx.node(targetParentId);
    if (named.span().offset >= node.span().offset && named.span().end() <= node.span().end()) {
        throw EditException(u"Não é possível mover um widget para dentro dele mesmo."_s);
    }
    const TeskNode &target =
        node.parent() && node.parent()->span() == named.span() ? *node.parent() : named;
    if (node.isCollectionElement() && !isListSlot(target, slot)) {
        throw EditException(u"Um \""_s + node.type() +
                            u"\" de lista só pode ir para outra lista (children)."_s);
    }

    // Within its own slot: the node keeps its place when it would land right before or right
    // after itself, and the list closes up behind it otherwise.
    const bool sameSlot = node.parent() == &target && node.slotName() == slot;
    std::optional<QString> sameSlotId;
    if (sameSlot) {
        const int count = static_cast<int>(holdingSlot(node)->nodes.size());
        const int from = node.indexInParent();
        const int to = std::clamp(index.value_or(count), 0, count);
        if (to == from || to == from + 1) {
            return EditResult(ctx.source(), id);
        }
        sameSlotId = itemId(target, slot, from < to ? to - 1 : to);
    }

    const QString code = node.source().toString();
    const QString oldIndent = ctx.layout().indentAt(node.span().offset);

    // A child that becomes a new argument of its own parent: taking out the old argument and
    // adding the new one would edit the same stretch of the argument list, so the argument
    // simply takes its new name.
    const TeskSlot *from = holdingSlot(node);
    if (node.parent() == &target && from && !from->isList && removesArgument(node) &&
        !CallSite::ofNode(target).arg(slot)) {
        if (isBuilderSlot(target, slot)) {
            throw EditException(u"Edite o item modelo do builder diretamente."_s);
        }
        const bool list = isListSlot(target, slot);
        const SourceEdit rename(from->argSpan->offset, from->argSpan->length,
                                slot + u": "_s + (list ? u'[' + code + u']' : code));
        return EditResult(ctx.finish({rename}),
                          list ? itemId(target, slot, 0) : target.id() + u'/' + slot);
    }

    const SourceEdit removal = removeEdit(ctx, node);
    const Insertion insertion = insertEdit(ctx, target, slot, code, index, oldIndent);
    const QString newId = sameSlotId ? *sameSlotId : adjustId(insertion.id, node);
    return EditResult(ctx.finish({removal, insertion.edit}), newId);
}

EditResult WidgetOps::duplicate(const EditContext &ctx, const QString &id)
{
    const TeskNode &node = ctx.node(id);
    const TeskSlot *slot = holdingListLiteral(node);
    if (!slot) {
        throw EditException(u"Só é possível duplicar widgets que estão numa lista (children)."_s);
    }
    const TeskNode &parent = *node.parent();
    const int position = node.indexInParent() + 1;
    const Insertion insertion = insertEdit(ctx, parent, slot->name, node.source().toString(),
                                           position, ctx.layout().indentAt(node.span().offset));
    return EditResult(ctx.finish({insertion.edit}), itemId(parent, slot->name, position));
}

EditResult WidgetOps::wrap(const EditContext &ctx, const QString &id, const QString &wrapper,
                           const std::optional<QString> &args)
{
    const TeskNode &node = ctx.node(id);
    if (node.isCollectionElement()) {
        throw EditException(u"Não é possível envolver um \""_s + node.type() +
                            u"\" de lista; selecione o widget de dentro."_s);
    }
    const QString slot = wrapperSlot(wrapper);
    const bool children = slot == u"children";
    const std::optional<QString> arguments =
        args && !TextLayout::isBlank(*args) ? args : defaultWrapperArgs(wrapper);

    const TextLayout &layout = ctx.layout();
    const QString code = node.source().toString();
    const QString indent = layout.indentAt(node.span().offset);
    const QString &eol = layout.lineEnding();

    QString replacement = wrapper + u'(';
    if (!code.contains(u'\n')) {
        if (arguments) {
            replacement += *arguments + u", "_s;
        }
        replacement +=
            children ? QString(u"children: ["_s + code + u']') : QString(slot + u": "_s + code);
        replacement += u')';
    } else {
        const QString inner = indent + u"  "_s;
        replacement += eol;
        if (arguments) {
            replacement += inner + *arguments + u',' + eol;
        }
        if (children) {
            const QString item = indent + u"    "_s;
            replacement += inner + u"children: ["_s + eol + item +
                           TextLayout::reindent(code, indent, item) + u',' + eol + inner + u"],"_s;
        } else {
            replacement +=
                inner + slot + u": "_s + TextLayout::reindent(code, indent, inner) + u',';
        }
        replacement += eol + indent + u')';
    }
    const SourceEdit edit(node.span().offset, node.span().length, replacement);
    return EditResult(ctx.finish({edit}), id);
}

EditResult WidgetOps::unwrap(const EditContext &ctx, const QString &id)
{
    const TeskNode &node = ctx.node(id);
    std::vector<const TeskNode *> children;
    for (const TeskSlot &slot : node.slots()) {
        if (!slot.argSpan) {
            continue;
        }
        for (const auto &child : slot.nodes) {
            children.push_back(child.get());
        }
    }

    const TextLayout &layout = ctx.layout();
    const QString indent = layout.indentAt(node.span().offset);
    const auto reindented = [&](const TeskNode &child) {
        return TextLayout::reindent(child.source().toString(), layout.indentAt(child.span().offset),
                                    indent);
    };

    const bool intoList = holdingListLiteral(node) != nullptr;
    // An if, a for or a spread only stands as an element of a list: in the node's place
    // outside a list it would not parse. (Several children outside a list are refused below.)
    if (children.size() == 1 && children.front()->isCollectionElement() && !intoList) {
        const TeskNode &child = *children.front();
        const QString word = child.source().startsWith(u"..."_s) ? u"..."_s : child.type();
        throw EditException(u"Não é possível desembrulhar "_s + node.type() +
                            u": seu único filho é um \""_s + word +
                            u"\" de lista, que só pode ficar dentro de uma lista (children)."_s);
    }

    QString replacement;
    if (children.size() == 1) {
        replacement = reindented(*children.front());
    } else if (children.size() > 1 && intoList) {
        QStringList parts;
        for (const TeskNode *child : children) {
            parts.append(reindented(*child));
        }
        replacement = parts.join(u',' + layout.lineEnding() + indent);
    } else if (children.empty()) {
        throw EditException(node.type() + u" não tem filhos para desembrulhar."_s);
    } else {
        throw EditException(u"Só é possível desembrulhar "_s + node.type() +
                            u" com vários filhos dentro de uma lista."_s);
    }
    const SourceEdit edit(node.span().offset, node.span().length, replacement);
    return EditResult(ctx.finish({edit}), id);
}

EditResult WidgetOps::replaceSource(const EditContext &ctx, const QString &id, const QString &code)
{
    const TeskNode &node = ctx.node(id);
    // A loop, a collection if or a spread stands in a list, where any one element may take its
    // place; any other node is an expression.
    if (node.isCollectionElement() ? !isCollectionElementSource(code) : !parseExpression(code)) {
        throw EditException(u"O código não é uma expressão Dart válida."_s);
    }
    const SourceEdit edit(node.span().offset, node.span().length, dartTrimmed(code));
    return EditResult(ctx.finish({edit}), id);
}

QString ensureImport(const QString &source, const QString &uri)
{
    // Only real directives count: the scanner keeps comments out of the tokens, so an import
    // that was commented out (or stands in a string) is not taken for one.
    const dart::Scan scan = dart::scan(source);
    QList<int> importOffsets;
    int libraryEnd = -1;
    for (std::size_t i = 0; i + 1 < scan.tokens.size(); ++i) {
        const dart::Token &token = scan.tokens[i];
        if (token.is(dart::TokenKind::KwLibrary) && i == 0) {
            for (std::size_t j = i + 1; j < scan.tokens.size(); ++j) {
                if (scan.tokens[j].is(dart::TokenKind::Semicolon)) {
                    libraryEnd = scan.tokens[j].end();
                    break;
                }
            }
        }
        if (!token.is(dart::TokenKind::KwImport)) {
            continue;
        }
        importOffsets.append(token.offset);
        const dart::Token &next = scan.tokens[i + 1];
        if (!next.is(dart::TokenKind::String) || next.length != uri.size() + 2) {
            continue;
        }
        const QStringView literal = scan.lexeme(next);
        const auto isQuote = [](QChar c) {
            return c == u'\'' || c == u'"';
        };
        if (isQuote(literal.front()) && isQuote(literal.back()) &&
            literal.mid(1, uri.size()) == uri) {
            return source;
        }
    }

    const QString eol = source.contains(u"\r\n"_s) ? u"\r\n"_s : u"\n"_s;
    const QString line = u"import '"_s + uri + u"';"_s;

    struct ImportLine
    {
        qsizetype start;
        qsizetype end;
        QStringView text;
    };
    static const QRegularExpression importLine(u"^import\\s+[^;]+;[^\\n]*\\n?"_s,
                                               QRegularExpression::MultilineOption);
    std::vector<ImportLine> lines;
    for (auto it = importLine.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (importOffsets.contains(static_cast<int>(match.capturedStart()))) {
            lines.push_back({match.capturedStart(), match.capturedEnd(), match.capturedView()});
        }
    }

    if (lines.empty()) {
        if (libraryEnd >= 0) {
            // An import may not stand before the library directive.
            const TextLayout layout(source);
            const int at = layout.lineEnd(libraryEnd);
            return source.left(at) + eol + eol + line + source.mid(at);
        }
        return line + eol + eol + source;
    }

    // Imports of `dart:`, `package:` and other URIs form sections apart, a blank line between
    // two (the formatter separates them from language version 3.13 on).
    const auto sectionOf = [](QStringView uriText) {
        return uriText.startsWith(u"dart:"_s) ? 0 : uriText.startsWith(u"package:"_s) ? 1 : 2;
    };
    const auto lineSection = [&sectionOf](QStringView text) {
        const auto quote =
            std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\'' || c == u'"'; });
        return sectionOf(quote == text.end() ? QStringView() : text.mid(quote - text.begin() + 1));
    };
    const int section = sectionOf(uri);

    const ImportLine *after = nullptr;
    if (uri.startsWith(u"package:"_s) || uri.startsWith(u"dart:"_s)) {
        static const QRegularExpression packageOrPlatform(u"['\"](package|dart):"_s);
        for (const ImportLine &candidate : lines) {
            if (!packageOrPlatform.match(candidate.text).hasMatch()) {
                break;
            }
            after = &candidate;
        }
    } else {
        after = &lines.back();
    }
    if (!after) {
        const qsizetype at = lines.front().start;
        const QString gap = lineSection(lines.front().text) != section ? eol : QString();
        return source.left(at) + line + eol + gap + source.mid(at);
    }
    const bool endsWithBreak = after->text.endsWith(u'\n');
    const QString gap = lineSection(after->text) != section ? eol : QString();
    return source.left(after->end) + (endsWithBreak ? QString() : eol) + gap + line +
           (endsWithBreak ? eol : QString()) + source.mid(after->end);
}

} // namespace pavlune::core
