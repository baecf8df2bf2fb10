#include "features/flows/animations_panel.h"

#include "core/actions/animation_map.h"
#include "core/editor/editor_controller.h"
#include "core/editor/widget_commands.h"
#include "core/model/tesk_node.h"
#include "features/flows/animation_rules.h"
#include "features/flows/form_parts.h"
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
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <QVBoxLayout>
#include <utility>

namespace pavlune::flows {

using namespace Qt::StringLiterals;

namespace {

/// The field that wrote last, with its cursor: the inspector makes the section anew after every
/// write, and the new field of the same argument takes the focus back, so typing goes on.
struct Refocus
{
    QString name;
    int cursor = -1;
};

Refocus &refocus()
{
    static Refocus last;
    return last;
}

void remember(QWidget *field, QLineEdit *editor)
{
    if (field && editor && editor->hasFocus()) {
        refocus() = Refocus{field->objectName(), editor->cursorPosition()};
    }
}

QWidget *msCell(core::EditorController &editor, const core::AnimInfo &info, int effectIndex,
                const QString &arg, const QString &icon, const QString &label)
{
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
    const std::optional<double> ms = value ? core::msOf(value->source) : std::nullopt;
    if (ms) {
        const QString key = info.key;
        auto *field = new ui::NumberField(
            *ms, [&editor, key, effectIndex, arg](std::optional<double> number) {
                if (const std::optional<QString> source = durationSource(number)) {
                    editor.widgets().setAnimationArg(key, effectIndex, arg, *source);
                }
            });
        field->setObjectName(info.key + u':' + QString::number(effectIndex) + u':' + arg);
        row->addWidget(field, 1);
    } else {
        auto *text = new QLabel(value ? value->source : u"—"_s);
        text->setObjectName(u"readOnly:"_s + arg);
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

QWidget *animationCard(core::EditorController &editor, const core::AnimInfo &info)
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
        if (const core::AnimArg *curve = effect.arg(u"curve"); curve && curve->source != u"null") {
            inner->addWidget(formNote(curveName(curve->source)));
        }
        inner->addSpacing(8);
        auto *cells = new QHBoxLayout;
        cells->addWidget(msCell(editor, info, i, u"duration"_s, u"timer_outlined"_s, u"Duração"_s),
                         1);
        cells->addSpacing(8);
        cells->addWidget(msCell(editor, info, i, u"delay"_s, u"hourglass_empty"_s, u"Atraso"_s), 1);
        inner->addLayout(cells);
        for (const auto &[arg, label] :
             {std::pair{u"begin"_s, u"Inicial"_s}, std::pair{u"end"_s, u"Final"_s}}) {
            const core::AnimArg *value = effect.arg(arg);
            if (!value || value->source == u"null") {
                continue;
            }
            const QString entryKey = info.key;
            const QString argName = arg;
            // The field shows its own error: it is known once made.
            auto self = std::make_shared<QPointer<ui::SyncedTextField>>();
            ui::SyncedTextField::Options options;
            options.monospace = true;
            options.onChanged = [&editor, entryKey, i, argName, self](const QString &text) {
                const std::optional<QString> source = beginEndSource(text);
                if (*self) {
                    (*self)->setErrorText(
                        source || text.trimmed().isEmpty() ? QString() : u"Código Dart inválido"_s);
                }
                if (source) {
                    if (*self) {
                        remember(*self, qobject_cast<QLineEdit *>((*self)->editor()));
                    }
                    editor.widgets().setAnimationArg(entryKey, i, argName, *source);
                }
            };
            auto *made = new ui::SyncedTextField(value->source, options);
            made->setObjectName(info.key + u':' + QString::number(i) + u':' + arg);
            *self = made;
            inner->addWidget(new ui::FieldRow(label, made, {}, ui::FieldRow::animationLabelWidth));
        }
        column->addWidget(new ui::TeskCard(content));
        column->addSpacing(6);
    }
    return card;
}

} // namespace

AnimationsPanel::AnimationsPanel(core::EditorController &editor, const core::TeskNode &node,
                                 QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const core::AnimationMap map = editor.widgets().currentAnimations();
    for (const core::NodeAnimation &animation : node.animations()) {
        const core::AnimInfo *info = animation.key ? map.find(*animation.key) : nullptr;
        if (!info) {
            column->addWidget(formNote(animation.method == u"animateOnPageLoad"
                                           ? u"Ao carregar a página"_s
                                           : u"Por gatilho de ação"_s));
            continue;
        }
        column->addWidget(animationCard(editor, *info));
    }
    if (refocus().name.isEmpty()) {
        return;
    }
    QWidget *again = findChild<QWidget *>(refocus().name);
    if (!again) {
        return;
    }
    const Refocus wanted = std::exchange(refocus(), Refocus{});
    QPointer<QWidget> guard(again);
    QTimer::singleShot(0, again, [guard, wanted] {
        QLineEdit *line = nullptr;
        if (auto *text = qobject_cast<ui::SyncedTextField *>(guard.data())) {
            line = qobject_cast<QLineEdit *>(text->editor());
        } else if (auto *number = qobject_cast<ui::NumberField *>(guard.data())) {
            line = number->editor();
        }
        if (line) {
            line->setFocus(Qt::OtherFocusReason);
            line->setCursorPosition(std::min(wanted.cursor, int(line->text().size())));
        }
    });
}

} // namespace pavlune::flows
