/*
 * Turns the selected node of the editor state into a PanelModel. It fills the header fields, then
 * adds sections in a fixed order: condition and code, typed property sections, component
 * parameters, animations, actions, other arguments, and for a root node the page-load and shortcut
 * sections. Each catalogue property records its argument names in a handled set. The arguments of
 * the node that are neither handled nor events become the "Outras propriedades" rows.
 */
#include "features/inspector/panel_model.h"

#include "core/editor/class_map.h"
#include "core/editor/editor_state.h"
#include "core/editor/state_queries.h"
#include "core/model/tesk_node.h"
#include "core/schema/widget_catalogue.h"
#include "core/widget_tree/parsed_file.h"
#include "features/tree/tree_rows.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pavlune::inspector {

using core::PropSection;
using core::TeskNodeKind;

// Combines a fixed set of common handler names with the events that the widget's catalogue entry
// lists.
bool isEventName(const QString &name, const QStringList &eventsOfSpec)
{
    static const QStringList always = {u"onTap"_s, u"onPressed"_s, u"onDoubleTap"_s,
                                       u"onLongPress"_s, u"onChanged"_s};
    return always.contains(name) || eventsOfSpec.contains(name);
}

toolkit::ThemeData projectThemeOf(const core::EditorState &state)
{
    return *core::projectTheme(state);
}

namespace {

QString sectionTitle(PropSection section)
{
    switch (section) {
    case PropSection::layout:
        return u"Layout"_s;
    case PropSection::style:
        return u"Estilo"_s;
    case PropSection::text:
        return u"Texto"_s;
    case PropSection::actions:
        return u"Ações"_s;
    }
    // A section value outside the four cases gets an empty title.
    return {};
}

QString conditionHelp(const core::TeskNode &node)
{
    // An "if" node has no else branch, so its help mentions only "então"; other conditionals
    // describe both branches.
    if (node.type() == u"if") {
        return u"Mostra o widget de \"então\" só quando a condição é verdadeira."_s;
    }
    return u"Verdadeira: mostra \"então\"; falsa: mostra \"senão\"."_s;
}

QString otherLabel(const QString &name)
{
    // Positional argument names such as "#2" are shown as "posicional 2"; every other name is
    // shown as it is.
    static const QRegularExpression positional(u"^#(\\d+)$"_s);
    const auto match = positional.match(name);
    return match.hasMatch() ? u"posicional "_s + match.captured(1) : name;
}

} // namespace

PanelModel buildPanelModel(const core::EditorState &state, const toolkit::ThemeData &projectTheme,
                           bool flexSpacing)
{
    PanelModel model;
    const core::TeskNode *node = state.selected();
    if (node == nullptr) {
        return model;
    }
    model.node = node;
    model.title = tree::nodeTitle(*node);
    model.subtitle = state.currentClass.value_or(QString());
    model.hasParent = node->parent() != nullptr;
    model.showCode = state.showCode;
    if (const auto file = state.currentFile()) {
        // With no current file, disabled stays false.
        model.disabled = !file->problems.empty();
    }
    if (const QString *text = state.buffers.find(node->file())) {
        model.fileText = *text;
    }
    if (state.pubspec) {
        model.assets = state.pubspec->assets;
    }
    const QString &id = node->id();

    // Typed rows, grouped by section in catalogue order.
    const core::WidgetSpec *entry = core::specFor(node->type());
    const core::EvalEnv env = inspectorEnv(projectTheme);
    QSet<QString> handled;
    // Indexed by int(prop.section), one bucket per PropSection value. Sections are later emitted
    // in enum order, with catalogue order kept only within each bucket.
    std::vector<PropRowModel> bySection[4];
    if (entry != nullptr) {
        for (const core::PropSpec &prop : entry->props) {
            // The skip comes before the handled insert. A "spacing" argument already in the code
            // is therefore not handled and shows under "Outras propriedades" instead.
            if (prop.name == u"spacing" && (node->type() == u"Row" || node->type() == u"Column") &&
                !flexSpacing) {
                continue;
            }
            const QString key = prop.key();
            handled.insert(key);
            // A dotted name such as "border.width" also marks its head "border" as handled. The
            // dot > 0 test ignores a name that starts with a dot.
            if (const qsizetype dot = prop.name.indexOf(u'.'); dot > 0) {
                handled.insert(prop.name.left(dot));
            }
            // Any decoration-backed property claims the whole "decoration" argument, so it never
            // appears as a raw other-argument row.
            if (prop.inDecoration) {
                handled.insert(u"decoration"_s);
            }
            PropRowModel row;
            row.key = id + u':' + key;
            row.prop = &prop;
            row.value = readProp(*node, prop, env);
            row.writeName = prop.name.contains(u'.') || prop.inDecoration ? prop.name : key;
            bySection[int(prop.section)].push_back(std::move(row));
        }
    }

    // Component information.
    const core::WidgetClassInfo *component = nullptr;
    // A custom widget whose base type is not in the class map gets no component. It then falls
    // through to the other-arguments section like a plain widget.
    if (node->kind() == TeskNodeKind::customWidget) {
        if (const auto *found = core::classMap(state)->find(node->baseType().toString())) {
            component = *found;
        }
    }

    // Condition and code.
    const TeskNodeKind kind = node->kind();
    // Only a conditional with a condition span gets the condition editor. Its closed code section
    // is keyed by the node id so its open state is kept per node. A conditional without a span
    // gets the bare code editor.
    if (kind == TeskNodeKind::conditional && node->conditionSpan()) {
        SectionModel condition;
        condition.kind = SectionKind::condition;
        condition.title = u"Condição"_s;
        condition.help = conditionHelp(*node);
        model.sections.push_back(std::move(condition));
        SectionModel code;
        code.kind = SectionKind::code;
        code.title = u"Código"_s;
        code.initiallyOpen = false;
        code.key = u"code-section:"_s + id;
        model.sections.push_back(std::move(code));
    } else if (kind == TeskNodeKind::opaque || kind == TeskNodeKind::conditional ||
               kind == TeskNodeKind::loop || kind == TeskNodeKind::helperCall) {
        SectionModel code;
        code.kind = SectionKind::bareCode;
        model.sections.push_back(std::move(code));
    }

    // Empty buckets are skipped, so a node with no style properties gets no "Estilo" section.
    for (int section = 0; section < 4; ++section) {
        if (bySection[section].empty()) {
            continue;
        }
        SectionModel rows;
        rows.kind = SectionKind::properties;
        rows.title = sectionTitle(PropSection(section));
        rows.props = std::move(bySection[section]);
        model.sections.push_back(std::move(rows));
    }

    if (component != nullptr) {
        SectionModel params;
        params.kind = SectionKind::componentParams;
        params.title = u"Parâmetros do componente"_s;
        int positional = 0;
        for (const core::WidgetParam &param : component->params) {
            ExprRowModel row;
            // The positional counter advances only for unnamed parameters. For parameters (a
            // named, b positional, c positional) the write keys are "a", "#0" and "#1".
            row.writeKey = param.isNamed ? param.name : u"#"_s + QString::number(positional++);
            row.key = id + u":param:"_s + param.name;
            row.label = param.name;
            // Source stays empty when the call does not pass the argument, so the row shows
            // defaultSource instead.
            if (const core::TeskProp *prop = node->prop(row.writeKey)) {
                row.source = fieldSource(prop->expr);
            }
            row.defaultSource = param.defaultSource;
            row.required = param.required;
            params.exprs.push_back(std::move(row));
        }
        model.sections.push_back(std::move(params));
    }

    if (!node->animations().empty()) {
        model.sections.push_back(
            SectionModel{.kind = SectionKind::animations, .title = u"Animações"_s});
    }
    if (kind == TeskNodeKind::widget || kind == TeskNodeKind::customWidget) {
        model.sections.push_back(SectionModel{.kind = SectionKind::actions, .title = u"Ações"_s});
    }

    // A component's arguments are already covered by its parameter rows, so the other-arguments
    // section is built only for non-components.
    if (component == nullptr) {
        const QStringList events = entry ? entry->events : QStringList();
        SectionModel others;
        others.kind = SectionKind::otherArgs;
        others.title = u"Outras propriedades"_s;
        // It starts open only when the node's type has no catalogue entry, because then every
        // argument lands here.
        others.initiallyOpen = entry == nullptr;
        for (const core::TeskProp &prop : node->props()) {
            if (handled.contains(prop.name) || isEventName(prop.name, events)) {
                continue;
            }
            ExprRowModel row;
            row.key = id + u":other:"_s + prop.name;
            row.label = otherLabel(prop.name);
            row.source = fieldSource(prop.expr);
            row.writeKey = prop.name;
            others.exprs.push_back(std::move(row));
        }
        // The section is added only when at least one argument is left over.
        if (!others.exprs.empty()) {
            model.sections.push_back(std::move(others));
        }
    }

    // Only the root node gets page-load and shortcut sections. The title says page when the
    // current class is unknown or is a page.
    if (!model.hasParent) {
        const core::WidgetClassInfo *current = state.current();
        const bool page = current == nullptr || current->isPage();
        model.sections.push_back(SectionModel{.kind = SectionKind::pageLoad,
                                              .title = page ? u"Ao carregar a página"_s
                                                            : u"Ao carregar o componente"_s});
        model.sections.push_back(SectionModel{.kind = SectionKind::shortcuts,
                                              .title = u"Atalhos de teclado da página"_s});
    }
    return model;
}

QStringList sectionTitles(const PanelModel &model)
{
    // The bare code section has no title, so it appears as an empty string in the list.
    QStringList titles;
    for (const SectionModel &section : model.sections) {
        titles.append(section.title);
    }
    return titles;
}

} // namespace pavlune::inspector
