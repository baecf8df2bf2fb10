/*
 * Reads and edits the keyboard shortcuts of a page: a CallbackShortcuts widget whose bindings map
 * has SingleActivator keys and closure values. readBindings parses again only the text of the
 * bindings value, wrapped as a Dart variable declaration, and maps the parsed offsets back to the
 * page text so that a SeparatedList can address each map element. setShortcut and removeShortcut
 * find that widget within the top three levels of the page root, compare KeyCombo values to pick
 * the binding, and return the edited page text through the EditContext. KeyCombo converts between
 * the activator expression, its Dart text and a display label.
 */
#include "core/actions/shortcuts.h"

#include "core/actions/flow_text.h"
#include "core/edits/edit_exception.h"
#include "core/edits/widget_ops.h"
#include "core/model/expression_reader.h"
#include "core/model/tesk_expr.h"
#include "core/model/tesk_node.h"
#include "dart/ast.h"
#include "dart/parser.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

constexpr int kWrapperLength = 12; // "final __x = "

// A modifier counts only when it is a boolean literal that is true; an absent argument, a variable
// or false all give false.
bool isTrueLiteral(const TeskExpr *expression)
{
    const auto *literal = expression ? expression->as<ExprLiteral>() : nullptr;
    const bool *value = literal ? std::get_if<bool>(&literal->value()) : nullptr;
    return value && *value;
}

// The first node of the child slot, or null when there is no such slot or it is empty; this is how
// the search walks down one widget level.
const TeskNode *childOf(const TeskNode &node)
{
    const TeskSlot *slot = node.slot(u"child");
    return slot && !slot->nodes.empty() ? slot->nodes.front().get() : nullptr;
}

const QHash<QString, QString> &keyNames()
{
    // Built once, on first use. It maps keyA..keyZ to the bare letter, digit0..digit9 to the digit
    // and f1..f12 to F1..F12, then adds the named keys.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> table;
        for (char16_t c = u'A'; c <= u'Z'; ++c) {
            table.insert(u"key"_s + QChar(c), QString(QChar(c)));
        }
        for (int d = 0; d <= 9; ++d) {
            table.insert(u"digit"_s + QString::number(d), QString::number(d));
        }
        for (int f = 1; f <= 12; ++f) {
            table.insert(u"f"_s + QString::number(f), u"F"_s + QString::number(f));
        }
        const std::pair<QString, QString> named[] = {{u"enter"_s, u"Enter"_s},
                                                     {u"escape"_s, u"Esc"_s},
                                                     {u"space"_s, u"Espaço"_s},
                                                     {u"tab"_s, u"Tab"_s},
                                                     {u"backspace"_s, u"Backspace"_s},
                                                     {u"delete"_s, u"Delete"_s},
                                                     {u"insert"_s, u"Insert"_s},
                                                     {u"home"_s, u"Home"_s},
                                                     {u"end"_s, u"End"_s},
                                                     {u"pageUp"_s, u"PageUp"_s},
                                                     {u"pageDown"_s, u"PageDown"_s},
                                                     {u"arrowUp"_s, u"↑"_s},
                                                     {u"arrowDown"_s, u"↓"_s},
                                                     {u"arrowLeft"_s, u"←"_s},
                                                     {u"arrowRight"_s, u"→"_s}};
        for (const auto &[key, name] : named) {
            table.insert(key, name);
        }
        return table;
    }();
    return names;
}

// The binding of `combo` among `bindings`, or null.
const ShortcutBinding *bindingOf(const ShortcutBindings &read, const KeyCombo &combo)
{
    // Comparing the optional combo with a KeyCombo matches only entries whose key was read as an
    // activator; an entry with no combo never matches.
    for (const ShortcutBinding &binding : read.bindings) {
        if (binding.combo == combo) {
            return &binding;
        }
    }
    return nullptr;
}

} // namespace

std::optional<KeyCombo> KeyCombo::fromExpr(const TeskExpr *expression)
{
    const auto *call = expression ? expression->as<ExprCall>() : nullptr;
    // Only a SingleActivator call with at least one argument qualifies; other activator kinds give
    // nothing.
    if (!call || call->type() != u"SingleActivator"_s || call->ctor() || call->args().empty()) {
        return std::nullopt;
    }
    const auto *key = call->args().front() ? call->args().front()->as<ExprRef>() : nullptr;
    // The key must be exactly LogicalKeyboardKey.member; for example, LogicalKeyboardKey.keyS
    // gives the key "keyS", and a longer or shorter reference is refused.
    if (!key || key->parts().size() != 2 || key->first() != u"LogicalKeyboardKey") {
        return std::nullopt;
    }
    return KeyCombo(key->last(), isTrueLiteral(call->namedArg(u"control")),
                    isTrueLiteral(call->namedArg(u"shift")), isTrueLiteral(call->namedArg(u"alt")),
                    isTrueLiteral(call->namedArg(u"meta")));
}

QString KeyCombo::toDart() const
{
    // Modifiers are written in the fixed order control, shift, alt, meta, and only when set. The
    // key keyS with control and shift gives "SingleActivator(LogicalKeyboardKey.keyS, control:
    // true, shift: true)", which fromExpr reads back as the same combo.
    QStringList flags;
    if (m_control) {
        flags << u"control: true"_s;
    }
    if (m_shift) {
        flags << u"shift: true"_s;
    }
    if (m_alt) {
        flags << u"alt: true"_s;
    }
    if (m_meta) {
        flags << u"meta: true"_s;
    }
    return u"SingleActivator(LogicalKeyboardKey."_s + m_key +
           (flags.isEmpty() ? QString() : u", "_s + flags.join(u", "_s)) + u")"_s;
}

QString KeyCombo::label() const
{
    QStringList parts;
    if (m_control) {
        parts << u"Ctrl"_s;
    }
    if (m_shift) {
        parts << u"Shift"_s;
    }
    if (m_alt) {
        parts << u"Alt"_s;
    }
    if (m_meta) {
        parts << u"Win"_s;
    }
    // The key comes last and uses its display name, so the key keyS with control and shift reads
    // "Ctrl+Shift+S".
    parts << shortcutKeyName(m_key);
    return parts.join(u'+');
}

size_t qHash(const KeyCombo &combo, size_t seed)
{
    // All five fields are hashed, matching the defaulted equality, so equal combos hash alike.
    return qHashMulti(seed, combo.key(), combo.control(), combo.shift(), combo.alt(), combo.meta());
}

QString shortcutKeyName(const QString &key)
{
    // A key missing from the table is shown under its own member name, for example "numpad1".
    return keyNames().value(key, key);
}

const TeskNode *ShortcutOps::findShortcutsNode(const TeskNode &root)
{
    const TeskNode *node = &root;
    // Depth 0 is the root itself, so the root, its child and that child's child are checked; the
    // walk stops early when a level has no child.
    for (int depth = 0; depth < 3 && node; ++depth, node = childOf(*node)) {
        if (node->type() == u"CallbackShortcuts") {
            return node;
        }
    }
    return nullptr;
}

ShortcutBindings ShortcutOps::readBindings(const QString &text, const TeskNode &node)
{
    ShortcutBindings read;
    // Without a bindings property the result has no bindings and no list, which setShortcut treats
    // as a bindings value that is not a map.
    const TeskProp *bindings = node.prop(u"bindings");
    if (!bindings) {
        return read;
    }
    const int origin = bindings->valueSpan.offset;
    // Wrapping the value text as a declaration lets the parser read any expression; the wrapper's
    // length is kWrapperLength, so an offset in the wrapped text minus that length plus the
    // value's origin gives the offset in the page text.
    const QString wrapped =
        u"final __x = "_s + text.mid(origin, bindings->valueSpan.length) + u";"_s;
    const auto tree = dart::parseCompilationUnit(wrapped);
    const auto *unit = dart::dyn_cast<dart::CompilationUnit>(tree->root());
    const auto *declaration =
        unit && !unit->declarations().empty()
            ? dart::dyn_cast<dart::TopLevelVariableDeclaration>(unit->declarations()[0])
            : nullptr;
    const dart::VariableDeclarationList *variables =
        declaration ? declaration->variables() : nullptr;
    const auto *literal =
        variables && !variables->variables().empty()
            ? dart::dyn_cast<dart::SetOrMapLiteral>(variables->variables()[0]->initializer())
            : nullptr;
    // A value that is not a map or set literal with both brackets, such as a variable, leaves the
    // list absent.
    if (!literal || !literal->leftBracket() || !literal->rightBracket()) {
        return read;
    }
    // Worked example: with the value at page offset 100, an element at wrapped offset 13 lies at
    // 13 + (100 - 12) = 101 in the page text.
    const int shift = origin - kWrapperLength;
    std::vector<SourceSpan> items;
    int index = 0;
    for (const dart::CollectionElement *element : literal->elements()) {
        // Every element, whether an entry or not, gets a span and an index, so an item index
        // always points at the binding's own element in the list.
        items.emplace_back(element->offset() + shift, element->length());
        if (const auto *entry = dart::dyn_cast<dart::MapLiteralEntry>(element);
            entry && entry->key() && entry->value()) {
            ShortcutBinding binding;
            const ExprPtr key = exprFromAst(*entry->key(), wrapped, shift);
            binding.combo = KeyCombo::fromExpr(key.get());
            const ExprPtr value = exprFromAst(*entry->value(), wrapped, shift);
            // A callback that is not a function literal stays null while the binding is still
            // kept, so it can be found and replaced by its combo.
            if (value && value->is<ExprFunction>()) {
                binding.callback = std::static_pointer_cast<const ExprFunction>(value);
            }
            binding.item = index;
            read.bindings.push_back(std::move(binding));
        }
        ++index;
    }
    // The list gets page-text offsets for both brackets, the item spans and a layout of the whole
    // page, so its edits apply to the page text directly.
    read.list.emplace(literal->leftBracket()->offset + shift,
                      literal->rightBracket()->offset + shift, std::move(items), TextLayout(text));
    return read;
}

EditResult ShortcutOps::setShortcut(const EditContext &ctx, const QString &id,
                                    const KeyCombo &combo, const QString &closure)
{
    const TeskNode &node = ctx.node(id);
    // The closure takes the document's line ending before it is indented, so inserted lines match
    // the rest of the file.
    const QString entry =
        combo.toDart() + u": "_s + FlowText::withLineEnding(closure, ctx.layout().lineEnding());
    const TeskNode *shortcuts = findShortcutsNode(node);
    std::vector<SourceEdit> edits;
    if (!shortcuts) {
        // With no CallbackShortcuts yet, the whole page root is replaced by a new
        // CallbackShortcuts whose child is a Focus with autofocus around the original root text,
        // so the shortcuts can receive key events.
        edits.emplace_back(node.span().offset, node.span().length,
                           u"CallbackShortcuts(bindings: <ShortcutActivator, VoidCallback>{"_s +
                               FlowText::shifted(entry, ctx.layout().indentAt(node.span().offset)) +
                               u"}, child: Focus(autofocus: true, child: "_s + node.source() +
                               u"))"_s);
    } else {
        const ShortcutBindings read = readBindings(ctx.source(), *shortcuts);
        if (!read.list) {
            // Bindings that are not a literal map cannot be edited item by item, so the edit is
            // refused with a message telling the user to edit the code.
            throw EditException(u"Os atalhos desta página são uma expressão; edite pelo código."_s);
        }
        if (const ShortcutBinding *existing = bindingOf(read, combo)) {
            const SourceSpan item = read.list->items()[static_cast<std::size_t>(existing->item)];
            // The same combo already bound has its whole entry replaced, key included, at the
            // indentation of that entry.
            edits.push_back(read.list->replace(
                existing->item, FlowText::shifted(entry, ctx.layout().indentAt(item.offset))));
        } else {
            // A one-line map keeps the entry on the map's line.
            const QString indent = read.list->isMultiline()
                                       ? read.list->itemIndent()
                                       : ctx.layout().indentAt(read.list->open());
            // New entries go after every existing element, multi-line maps taking the list's item
            // indentation.
            edits.push_back(read.list->insert(read.list->size(), FlowText::shifted(entry, indent)));
        }
    }
    const QString text = ctx.finish(edits);
    // The services import is ensured on every set, as the generated text uses LogicalKeyboardKey.
    return EditResult(ensureImport(text, u"package:flutter/services.dart"_s), id);
}

EditResult ShortcutOps::removeShortcut(const EditContext &ctx, const QString &id,
                                       const KeyCombo &combo)
{
    const TeskNode &node = ctx.node(id);
    const TeskNode *shortcuts = findShortcutsNode(node);
    if (!shortcuts) {
        // With no shortcuts widget or no matching binding, the text comes back unchanged instead
        // of failing.
        return EditResult(ctx.source(), id);
    }
    const ShortcutBindings read = readBindings(ctx.source(), *shortcuts);
    const ShortcutBinding *binding = bindingOf(read, combo);
    if (!read.list || !binding) {
        return EditResult(ctx.source(), id);
    }
    std::vector<SourceEdit> edits;
    // When the binding is the map's only element, the whole wrapper is removed instead of leaving
    // an empty map.
    const TeskNode *inner = read.list->size() == 1 ? childOf(*shortcuts) : nullptr;
    // The Focus that setShortcut adds is unwrapped too, but only when it has a child to keep.
    if (inner && inner->type() == u"Focus" && childOf(*inner)) {
        inner = childOf(*inner);
    }
    if (inner) {
        const TextLayout &layout = ctx.layout();
        // The kept child replaces the whole CallbackShortcuts span, re-indented from its own
        // indentation to the one the wrapper had.
        edits.emplace_back(shortcuts->span().offset, shortcuts->span().length,
                           TextLayout::reindent(inner->source().toString(),
                                                layout.indentAt(inner->span().offset),
                                                layout.indentAt(shortcuts->span().offset)));
    } else {
        // Otherwise only the binding's element is removed, and the list handles the separators
        // around it.
        edits.push_back(read.list->remove(binding->item));
    }
    return EditResult(ctx.finish(edits), id);
}

} // namespace pavlune::core
