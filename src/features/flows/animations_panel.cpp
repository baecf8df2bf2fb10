/*
 * Builds and refreshes the animations section from the animation map the editor holds now. refresh
 * reduces the node's animations to a shape, a string list. When the shape equals the last one, the
 * existing widgets get new values through the Fields maps. Otherwise the content widget is deleted
 * and rebuilt, with a card per mapped animation and a note per unmapped one. animationCard and
 * msCell file every value widget in Fields under "entry key:effect index:argument", the keys
 * refresh looks up. Field callbacks write through editor.widgets().setAnimationArg inside
 * ui::runGuarded, passing the field and the editor's console.
 */
#include "features/flows/animations_panel.h"

#include "core/actions/animation_map.h"
#include "core/editor/editor_controller.h"
#include "core/editor/widget_commands.h"
#include "core/model/tesk_node.h"
#include "features/flows/animation_rules.h"
#include "features/flows/form_parts.h"
#include "ui/kit/guarded.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/field_row.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/synced_text_field.h"
#include "ui/widgets/tesk_card.h"
#include "ui/widgets/widget_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include <QVBoxLayout>
#include <utility>

namespace pavlune::flows {

using namespace Qt::StringLiterals;

namespace {

// Builds one duration or delay cell. It is an editable number when the argument's source reads as
// milliseconds, otherwise a muted read-only copy of the source, or "—" when the effect lacks the
// argument. Either widget is filed in `fields` under "key:index:arg".
QWidget *msCell(core::EditorController &editor, const core::AnimInfo &info, int effectIndex,
                const QString &arg, const QString &icon, const QString &label,
                AnimationsPanel::Fields &fields)
{
    // effectIndex is within info.effects because animationCard passes its own loop index.
    const core::AnimEffect &effect = info.effects[size_t(effectIndex)];
    const ui::TeskColors &colors = ui::TeskColors::of(nullptr);
    auto *cell = new QWidget;
    cell->setToolTip(label + u" (ms)"_s);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *glyph = new QLabel;
    glyph->setPixmap(ui::iconPixmap(ui::materialOrBlank(icon), colors.textMuted, 14));
    row->addWidget(glyph);
    row->addSpacing(6);
    const core::AnimArg *value = effect.arg(arg);
    // msOf decides the cell's kind, and shapeOf asks the same question, so a refresh that keeps
    // the shape finds the same kind of widget under this key.
    const std::optional<double> ms = value ? core::msOf(value->source) : std::nullopt;
    if (ms) {
        // The callback keeps a copy of the key because `info` lives in a map that refresh holds
        // only for the length of the call.
        const QString key = info.key;
        // The field reports its own refusals: it is known once made.
        auto self = std::make_shared<QPointer<QWidget>>();
        auto *field = new ui::NumberField(
            *ms, [&editor, key, effectIndex, arg, self](std::optional<double> number) {
                // An empty, negative or non-finite number writes nothing; any other number is
                // written as the literal core::msSource makes.
                if (const std::optional<QString> source = durationSource(number)) {
                    ui::runGuarded(self->data(), editor.console(), "animation time", [&] {
                        editor.widgets().setAnimationArg(key, effectIndex, arg, *source);
                    });
                }
            });
        *self = field;
        // The object name is also the Fields key; for entry key k and the second effect it is
        // "k:1:duration", which refresh rebuilds as prefix plus argument.
        field->setObjectName(info.key + u':' + QString::number(effectIndex) + u':' + arg);
        fields.numbers.emplace(field->objectName(), field);
        row->addWidget(field, 1);
    } else {
        auto *text = new QLabel(value ? value->source : u"—"_s);
        text->setObjectName(u"readOnly:"_s + arg);
        // The label is filed under the key a number field would have had, so refresh falls back to
        // it when no number field is found.
        fields.labels.emplace(info.key + u':' + QString::number(effectIndex) + u':' + arg, text);
        ui::setWidgetFont(text, ui::monoStyle(12).font);
        text->setStyleSheet(u"color: %1;"_s.arg(colors.textMuted.name()));
        row->addWidget(text, 1);
    }
    row->addSpacing(4);
    auto *unit = new QLabel(u"ms"_s);
    ui::setWidgetFont(unit, ui::monoStyle(11).font);
    unit->setStyleSheet(u"color: %1;"_s.arg(colors.hint.name()));
    row->addWidget(unit);
    return cell;
}

// Builds one animation's block: a header with a play icon and the trigger label, the entry key
// beneath it, then one card per effect. Each card holds the effect's label, an optional curve
// note, the duration and delay cells, and the begin and end fields its source has.
QWidget *animationCard(core::EditorController &editor, const core::AnimInfo &info,
                       AnimationsPanel::Fields &fields)
{
    const ui::TeskColors &colors = ui::TeskColors::of(nullptr);
    auto *card = new QWidget;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    auto *top = new QHBoxLayout;
    auto *play = new QLabel;
    play->setPixmap(ui::iconPixmap(ui::materialOrBlank(u"play_arrow_rounded"), colors.accent, 15));
    top->addWidget(play);
    top->addSpacing(6);
    auto *trigger = new QLabel(info.triggerLabel());
    ui::setWidgetFont(trigger, ui::uiFont(12.5, QFont::Medium));
    top->addWidget(trigger, 1);
    column->addLayout(top);
    auto *key = new QLabel(info.key);
    // The left inset of 21 equals the 15 px play icon plus the 6 px gap, so the key lines up under
    // the trigger text.
    key->setContentsMargins(21, 0, 0, 6);
    ui::setWidgetFont(key, ui::monoStyle(10.5).font);
    key->setStyleSheet(u"color: %1;"_s.arg(colors.hint.name()));
    column->addWidget(key);
    for (int i = 0; i < int(info.effects.size()); ++i) {
        const core::AnimEffect &effect = info.effects[size_t(i)];
        auto *content = new QWidget;
        auto *inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(0);
        auto *name = new QLabel(effectLabel(effect.name));
        name->setObjectName(u"effectLabel"_s);
        ui::setWidgetFont(name, ui::uiFont(13, QFont::Medium));
        inner->addWidget(name);
        // A curve written as the literal null counts as none: it gets no note, and shapeOf records
        // no curve either.
        if (const core::AnimArg *curve = effect.arg(u"curve"); curve && curve->source != u"null") {
            QLabel *note = formNote(curveName(curve->source));
            fields.labels.emplace(info.key + u':' + QString::number(i) + u":curve"_s, note);
            inner->addWidget(note);
        }
        inner->addSpacing(8);
        auto *cells = new QHBoxLayout;
        cells->addWidget(
            msCell(editor, info, i, u"duration"_s, u"timer_outlined"_s, u"Duração"_s, fields), 1);
        cells->addSpacing(8);
        cells->addWidget(
            msCell(editor, info, i, u"delay"_s, u"hourglass_empty"_s, u"Atraso"_s, fields), 1);
        inner->addLayout(cells);
        // Only begin and end arguments that exist and are not null get a field. The others are
        // left out of the card and out of Fields.
        for (const auto &[arg, label] :
             {std::pair{u"begin"_s, u"Inicial"_s}, std::pair{u"end"_s, u"Final"_s}}) {
            const core::AnimArg *value = effect.arg(arg);
            if (!value || value->source == u"null") {
                continue;
            }
            // The callback keeps copies because `arg` refers into the loop's temporary list and
            // `info` into refresh's local map.
            const QString entryKey = info.key;
            const QString argName = arg;
            // The field shows its own error: it is known once made.
            auto self = std::make_shared<QPointer<ui::SyncedTextField>>();
            ui::SyncedTextField::Options options;
            options.monospace = true;
            options.onChanged = [&editor, entryKey, i, argName, self](const QString &text) {
                const std::optional<QString> source = beginEndSource(text);
                // A blank text clears the error without writing. A non-blank text that is not one
                // expression shows the error and writes nothing, so the file keeps its last
                // accepted value.
                if (*self) {
                    (*self)->setErrorText(
                        source || text.trimmed().isEmpty() ? QString() : u"Código Dart inválido"_s);
                }
                if (source) {
                    ui::runGuarded(self->data(), editor.console(), "animation value", [&] {
                        editor.widgets().setAnimationArg(entryKey, i, argName, *source);
                    });
                }
            };
            auto *made = new ui::SyncedTextField(value->source, options);
            made->setObjectName(info.key + u':' + QString::number(i) + u':' + arg);
            fields.texts.emplace(made->objectName(), made);
            *self = made;
            inner->addWidget(new ui::FieldRow(label, made, {}, ui::FieldRow::animationLabelWidth));
        }
        // Each effect's content gets its own card, with 6 px between cards.
        column->addWidget(new ui::TeskCard(content));
        column->addSpacing(6);
    }
    return card;
}

} // namespace

/// What decides the panel's widgets: per chained animation its entry and, per effect, its
/// name, its curve's presence and the kind of each cell. Values typed or written are not part
/// of it, so a write of the panel's own fields keeps every widget.
QStringList AnimationsPanel::shapeOf(const core::TeskNode &node, const core::AnimationMap &map)
{
    // Each chained animation adds one line, then one line per effect. Take an animation keyed k
    // whose Fade effect has a curve, a millisecond duration, no delay, a begin and no end. It
    // yields "entry:k:" plus its trigger label, then "FadeEffect|curve|ms|text|field|".
    QStringList shape;
    for (const core::NodeAnimation &animation : node.animations()) {
        const core::AnimInfo *info = animation.key ? map.find(*animation.key) : nullptr;
        if (!info) {
            // At rebuild the method alone picks the note's text, so only the method goes into the
            // shape.
            shape.append(u"note:"_s + animation.method);
            continue;
        }
        shape.append(u"entry:"_s + info->key + u':' + info->triggerLabel());
        for (const core::AnimEffect &effect : info->effects) {
            QString part = effect.name;
            const core::AnimArg *curve = effect.arg(u"curve");
            part += curve && curve->source != u"null" ? u"|curve"_s : u"|"_s;
            for (const QString &arg : {u"duration"_s, u"delay"_s}) {
                const core::AnimArg *value = effect.arg(arg);
                // A missing argument counts as text, matching msCell's read-only "—" cell.
                part += value && core::msOf(value->source) ? u"|ms"_s : u"|text"_s;
            }
            for (const QString &arg : {u"begin"_s, u"end"_s}) {
                const core::AnimArg *value = effect.arg(arg);
                part += value && value->source != u"null" ? u"|field"_s : u"|"_s;
            }
            shape.append(part);
        }
    }
    return shape;
}

AnimationsPanel::AnimationsPanel(core::EditorController &editor, const core::TeskNode &node,
                                 QWidget *parent)
    : QWidget(parent), m_editor(editor)
{
    // The column holds only m_content, which refresh replaces; the refresh below builds it the
    // first time.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    refresh(node);
}

void AnimationsPanel::refresh(const core::TeskNode &node)
{
    // The map is read afresh on every call, so both paths show the file as it is now.
    const core::AnimationMap map = m_editor.widgets().currentAnimations();
    const QStringList shape = shapeOf(node, map);
    // The first call has no content and always builds. After that, an equal shape means the same
    // entries, effects and kinds of cell, so every widget filed in Fields still has its
    // counterpart in the source.
    if (m_content && shape == m_shape) {
        // In place: a field takes the file's value only while the user is not typing in it.
        for (const core::NodeAnimation &animation : node.animations()) {
            const core::AnimInfo *info = animation.key ? map.find(*animation.key) : nullptr;
            if (!info) {
                continue;
            }
            for (int i = 0; i < int(info->effects.size()); ++i) {
                const core::AnimEffect &effect = info->effects[size_t(i)];
                const QString prefix = info->key + u':' + QString::number(i) + u':';
                for (const QString &arg : {u"duration"_s, u"delay"_s}) {
                    const core::AnimArg *value = effect.arg(arg);
                    // A number field is updated only while its argument is present. Otherwise the
                    // read-only label under the same key shows the source text, or "—" when the
                    // argument is gone.
                    if (const auto found = m_fields.numbers.find(prefix + arg);
                        found != m_fields.numbers.end() && value) {
                        found->second->setValue(core::msOf(value->source));
                    } else if (const auto label = m_fields.labels.find(prefix + arg);
                               label != m_fields.labels.end()) {
                        label->second->setText(value ? value->source : u"—"_s);
                    }
                }
                // This label exists only for an effect that had a non-null curve, and the equal
                // shape says it still has one, so the curve argument is there to read.
                if (const auto label = m_fields.labels.find(prefix + u"curve"_s);
                    label != m_fields.labels.end()) {
                    label->second->setText(curveName(effect.arg(u"curve")->source));
                }
                for (const QString &arg : {u"begin"_s, u"end"_s}) {
                    const core::AnimArg *value = effect.arg(arg);
                    if (const auto found = m_fields.texts.find(prefix + arg);
                        found != m_fields.texts.end() && value) {
                        found->second->setValue(value->source);
                    }
                }
            }
        }
        return;
    }
    // Another shape (another node, an outside change of the file): made anew.
    m_shape = shape;
    // The maps are emptied before the old content goes, since every pointer in them points into
    // that content.
    m_fields = {};
    // Deleting the old content takes all its child widgets with it; on the first call the pointer
    // is null and nothing is deleted.
    delete m_content;
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    for (const core::NodeAnimation &animation : node.animations()) {
        const core::AnimInfo *info = animation.key ? map.find(*animation.key) : nullptr;
        if (!info) {
            // An animation with no key, or with a key the map lacks, shows only a note chosen by
            // its method.
            column->addWidget(formNote(animation.method == u"animateOnPageLoad"
                                           ? u"Ao carregar a página"_s
                                           : u"Por gatilho de ação"_s));
            continue;
        }
        column->addWidget(animationCard(m_editor, *info, m_fields));
    }
    // layout() is the column the constructor set on the panel, and the new content becomes its
    // only widget.
    layout()->addWidget(m_content);
}

} // namespace pavlune::flows
