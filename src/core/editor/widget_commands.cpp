// The commands with which the screens change the widget tree of the shown class: properties,
// insertion (where the user points, or where a palette tap should go), move, copy, cut, paste,
// duplicate, remove, wrap, unwrap, icons, conditions and animation effects; and the rule by
// which a node takes a new child. Each structural command is one `apply`; the condition,
// animation and import changes write the text themselves and `commit` it.

#include "core/editor/widget_commands.h"
#include "base/refusal.h"
#include "core/editor/state_queries.h"

#include "core/editor/view_commands.h"

#include "core/actions/widget_events.h"
#include "core/editor/deleted_marker.h"
#include "core/edits/renaming.h"
#include "core/edits/widget_ops.h"
#include "core/model/expression_reader.h"
#include "core/model/tesk_node.h"
#include "core/schema/widget_catalogue.h"
#include "platform/clipboard.h"
#include "platform/path_rules.h"

#include <QRegularExpression>

#include <qcoro/qcorotask.h>

namespace pavlune::core {

using namespace Qt::StringLiterals;

namespace {

const QString nowhereToInsertText = u"Selecione um widget que aceite filhos (ou uma lista)."_s;
const QString notAWidgetText = u"A área de transferência não contém um widget Dart válido."_s;
const QString rootRemovalText = u"A raiz da página não pode ser removida."_s;
const QString fontAwesomeImport = u"package:font_awesome_flutter/font_awesome_flutter.dart"_s;

bool takesChildren(const TeskNode &node)
{
    return node.kind() == TeskNodeKind::widget || node.kind() == TeskNodeKind::customWidget;
}

/// The slot of its parent that holds `node`, or null for a node without a parent.
const TeskSlot *holdingSlot(const TeskNode &node)
{
    if (!node.parent() || !node.slotName()) {
        return nullptr;
    }
    return node.parent()->slot(*node.slotName());
}

} // namespace

std::optional<DropTarget> WidgetCommands::acceptsChild(const TeskNode &node)
{
    if (!takesChildren(node)) {
        return std::nullopt;
    }
    const WidgetSpec *widgetSpec = specFor(node.type());
    if (!widgetSpec) {
        // A class of the project, or one the catalogue does not know: only a written list of
        // children tells where a child goes.
        const TeskSlot *children = node.slot(u"children");
        if (children && children->listSpan) {
            return DropTarget{node.id(), u"children"_s, std::nullopt};
        }
        return std::nullopt;
    }
    for (qsizetype i = 0; i < widgetSpec->slots.size(); ++i) {
        const SlotSpec &slotSpec = widgetSpec->slots[i];
        if (slotSpec.isBuilder) {
            continue;
        }
        const TeskSlot *slot = node.slot(slotSpec.name);
        // An argument the parse did not read as widgets (a list built by an expression, a
        // child held in a variable) has no place for a new one.
        const bool asExpression = !slot && node.prop(slotSpec.name);
        if (slotSpec.isList) {
            if (!asExpression && (!slot || slot->listSpan)) {
                return DropTarget{node.id(), slotSpec.name, std::nullopt};
            }
            continue;
        }
        // Only the main child position takes a new widget; a Scaffold's app bar or a tile's
        // trailing widget are chosen deliberately, never by a tap in the palette.
        if (i == 0 && !asExpression && (!slot || slot->nodes.empty())) {
            return DropTarget{node.id(), slotSpec.name, std::nullopt};
        }
    }
    return std::nullopt;
}

std::optional<DropTarget> WidgetCommands::smartTarget() const
{
    const EditorState &current = state();
    const TeskNode *node = current.selected();
    if (!node) {
        const WidgetClassInfo *info = current.current();
        node = info ? info->root.get() : nullptr;
    }
    if (!node) {
        return std::nullopt;
    }
    if (std::optional<DropTarget> inside = acceptsChild(*node)) {
        return inside;
    }
    for (const TeskNode *item = node; item->parent(); item = item->parent()) {
        const TeskNode &parent = *item->parent();
        const TeskSlot *slot = holdingSlot(*item);
        if (slot && slot->isList && slot->listSpan && takesChildren(parent)) {
            return DropTarget{parent.id(), slot->name, item->indexInParent() + 1};
        }
    }
    return std::nullopt;
}

void WidgetCommands::setProp(const QString &nodeId, const QString &key,
                             const std::optional<QString> &source)
{
    const Transaction transaction(m_editor);
    const bool applied = apply(
        u"Propriedade "_s + key,
        [&](const EditContext &context) {
            return WidgetOps::setProp(context, nodeId, key, source);
        },
        nodeId + u':' + key);
    if (applied && source && source->contains(u"AppColors."_s) && state().root) {
        ensureImportOf(
            platform::paths::join({*state().root, u"lib"_s, u"theme"_s, u"app_colors.dart"_s},
                                  platform::nativePathRules()));
    }
}

bool WidgetCommands::insertAt(const DropTarget &target, const QString &source)
{
    const Transaction transaction(m_editor);
    return apply(u"Inserir widget"_s, [&](const EditContext &context) {
        return WidgetOps::insert(context, target.parentId, target.slot, source, target.index);
    });
}

void WidgetCommands::insertSmart(const QString &source)
{
    const Transaction transaction(m_editor);
    const std::optional<DropTarget> target = smartTarget();
    if (!target) {
        throw Refusal(nowhereToInsertText);
    }
    insertAt(*target, source);
}

bool WidgetCommands::moveTo(const QString &nodeId, const DropTarget &target)
{
    const Transaction transaction(m_editor);
    return apply(u"Mover widget"_s, [&](const EditContext &context) {
        return WidgetOps::move(context, nodeId, target.parentId, target.slot, target.index);
    });
}

void WidgetCommands::moveSibling(int delta)
{
    const Transaction transaction(m_editor);
    const TeskNode *node = state().selected();
    const TeskSlot *slot = node ? holdingSlot(*node) : nullptr;
    if (!slot || !slot->isList) {
        return;
    }
    const int index = node->indexInParent();
    // Positions count in the list as it is before the node is taken out: the place after the
    // next sibling is two further on.
    const int target = delta < 0 ? index - 1 : index + 2;
    if (target < 0 || target > static_cast<int>(slot->nodes.size())) {
        return;
    }
    moveTo(node->id(), DropTarget{node->parent()->id(), slot->name, target});
}

void WidgetCommands::duplicateSelected()
{
    const Transaction transaction(m_editor);
    const TeskNode *node = state().selected();
    if (!node) {
        return;
    }
    const QString id = node->id();
    apply(u"Duplicar "_s + node->type(),
          [&](const EditContext &context) { return WidgetOps::duplicate(context, id); });
}

void WidgetCommands::removeSelected()
{
    const Transaction transaction(m_editor);
    const TeskNode *node = state().selected();
    if (!node) {
        return;
    }
    // A wrapper that only made the widget tappable goes with it.
    while (node->parent() && WidgetEvents::isGestureWrapper(*node->parent())) {
        node = node->parent();
    }
    if (!node->parent()) {
        throw Refusal(rootRemovalText);
    }
    const QString id = node->id();
    apply(u"Remover "_s + node->type(),
          [&](const EditContext &context) { return WidgetOps::remove(context, id); });
}

void WidgetCommands::wrapSelected(const QString &wrapper)
{
    const Transaction transaction(m_editor);
    const TeskNode *node = state().selected();
    if (!node) {
        return;
    }
    const QString id = node->id();
    apply(u"Envolver com "_s + wrapper,
          [&](const EditContext &context) { return WidgetOps::wrap(context, id, wrapper); });
}

void WidgetCommands::unwrapSelected()
{
    const Transaction transaction(m_editor);
    const TeskNode *node = state().selected();
    if (!node) {
        return;
    }
    const QString id = node->id();
    apply(u"Desembrulhar "_s + node->type(),
          [&](const EditContext &context) { return WidgetOps::unwrap(context, id); });
}

void WidgetCommands::copySelected(bool cut)
{
    const Transaction transaction(m_editor);
    const TeskNode *node = state().selected();
    const WidgetClassInfo *info = state().current();
    if (!node || !info) {
        return;
    }
    const QString *text = state().buffers.find(info->path);
    if (!text || isDeletedMarker(*text)) {
        return;
    }
    m_clipboardSource = text->mid(node->span().offset, node->span().length);
    if (m_services.clipboard) {
        m_services.clipboard->setText(*m_clipboardSource);
    }
    if (cut) {
        removeSelected();
    }
}

QCoro::Task<void> WidgetCommands::paste()
{
    std::optional<QString> candidate = m_clipboardSource;
    if (m_services.clipboard) {
        const QString text = m_services.clipboard->text();
        if (!text.trimmed().isEmpty()) {
            candidate = text;
        }
    }
    if (!candidate) {
        co_return;
    }
    if (!parseExpression(*candidate)) {
        throw Refusal(notAWidgetText);
    }
    // Whether the expression is a widget is for the insertion and its parse check to say.
    insertSmart(candidate->trimmed());
}

void WidgetCommands::selectParent()
{
    const Transaction transaction(m_editor);
    const TeskNode *node = state().selected();
    if (!node) {
        return;
    }
    // Selecting a wrapper that only carries events would select its child again, so such a
    // wrapper is climbed over.
    const TeskNode *parent = node->parent();
    while (parent && WidgetEvents::isGestureWrapper(*parent)) {
        parent = parent->parent();
    }
    select(parent ? std::optional<QString>(parent->id()) : std::nullopt);
}

void WidgetCommands::setIcon(const QString &nodeId, const QString &iconSource)
{
    const Transaction transaction(m_editor);
    const std::shared_ptr<const ParsedFile> file = state().currentFile();
    const TeskNode *node = file ? file->findNode(nodeId) : nullptr;
    if (!node) {
        return;
    }
    const bool fontAwesome = iconSource.startsWith(u"FontAwesomeIcons."_s);
    const QString wanted = fontAwesome ? u"FaIcon"_s : u"Icon"_s;
    if (node->baseType() == wanted) {
        setProp(nodeId, u"#0"_s, iconSource);
    } else {
        QString code = node->source().toString();
        if (const TeskProp *icon = node->prop(u"#0")) {
            code.replace(icon->valueSpan.offset - node->span().offset, icon->valueSpan.length,
                         iconSource);
        }
        // The const goes with the old name; the edit's const repair decides afresh.
        static const QRegularExpression iconCall(u"^(const\\s+)?(Icon|FaIcon)\\b"_s);
        const QRegularExpressionMatch match = iconCall.match(code);
        if (match.hasMatch()) {
            code.replace(match.capturedStart(), match.capturedLength(), wanted);
        }
        m_editor.view().replaceSource(nodeId, code);
    }
    if (fontAwesome) {
        ensureImportUri(fontAwesomeImport);
    }
}

bool WidgetCommands::hasFontAwesome() const
{
    return core::hasFontAwesome(state());
}

void WidgetCommands::setNodeCondition(const QString &nodeId, const QString &text)
{
    const Transaction transaction(m_editor);
    const std::shared_ptr<const ParsedFile> file = state().currentFile();
    const TeskNode *node = file ? file->findNode(nodeId) : nullptr;
    if (!node || !node->conditionSpan()) {
        return;
    }
    const QString *buffer = state().buffers.find(file->path);
    if (!buffer || *buffer != file->source) {
        return;
    }
    const QString trimmed = text.trimmed();
    const QString condition = trimmed.isEmpty() ? u"true"_s : trimmed;
    const SourceSpan span = *node->conditionSpan();
    if (QStringView(*buffer).mid(span.offset, span.length) == condition) {
        return;
    }
    QString next = *buffer;
    next.replace(span.offset, span.length, condition);
    commit(FileTexts{{file->path, next}},
           CommitOptions{.coalesceKey = u"cond:"_s + nodeId, .selectId = nodeId});
}

AnimationMap WidgetCommands::currentAnimations() const
{
    return *core::currentAnimations(state());
}

void WidgetCommands::setAnimationArg(const QString &key, int effectIndex, const QString &arg,
                                     const QString &value)
{
    const Transaction transaction(m_editor);
    const WidgetClassInfo *info = state().current();
    const QString *text = info ? state().buffers.find(info->path) : nullptr;
    if (!text || isDeletedMarker(*text)) {
        return;
    }
    const QString next = core::setAnimationArg(*text, key, effectIndex, arg, value);
    if (next == *text) {
        return;
    }
    commit(FileTexts{{info->path, next}},
           CommitOptions{.coalesceKey =
                             u"anim:"_s + key + u':' + QString::number(effectIndex) + u':' + arg,
                         .selectId = state().selectedId});
}

} // namespace pavlune::core
