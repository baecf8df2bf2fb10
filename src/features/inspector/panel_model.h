#pragma once

// What the properties panel shows for the selected node, as data: the header and the sections
// with their rows, in order. The panel's widgets are built from it, and the tests read it.

#include "core/schema/widget_spec.h"
#include "features/inspector/prop_value.h"
#include "toolkit/theme_data.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pavlune::core {
class TeskNode;
struct EditorState;
} // namespace pavlune::core

namespace pavlune::inspector {

/// One typed row: a catalogue property of the node.
struct PropRowModel
{
    /// The row's identity: node id, ":" and the property key.
    QString key;
    const core::PropSpec *prop = nullptr;
    PropValue value;
    /// The argument a change writes: the property's name when it is dotted or lives in the
    /// decoration, else its key ("#0" for a positional property).
    QString writeName;
};

/// One expression row: a component parameter or another argument.
struct ExprRowModel
{
    QString key;
    QString label;
    /// The argument's source; none when the call does not pass it.
    std::optional<QString> source;
    /// The parameter's default, shown when there is no argument.
    std::optional<QString> defaultSource;
    /// The argument a change writes.
    QString writeKey;
    /// Every call passes it (a component's required parameter): no clear, never removed.
    bool required = false;
};

enum class SectionKind {
    /// The condition of a conditional node.
    condition,
    /// The code node editor inside the closed "Código" section of a conditional node.
    code,
    /// The code node editor directly in the list, without a section.
    bareCode,
    /// Typed rows of one `PropSection`.
    properties,
    componentParams,
    animations,
    actions,
    otherArgs,
    pageLoad,
    shortcuts,
};

struct SectionModel
{
    SectionKind kind = SectionKind::properties;
    /// Empty for the bare code editor.
    QString title;
    bool initiallyOpen = true;
    /// The identity of sections whose state belongs to one node ("code-section:<id>"); empty
    /// otherwise.
    QString key;
    std::vector<PropRowModel> props;
    std::vector<ExprRowModel> exprs;
    /// The help under the condition.
    QString help;
};

struct PanelModel
{
    /// The selected node; null when nothing is selected (then nothing else is set).
    const core::TeskNode *node = nullptr;
    QString title;
    QString subtitle;
    /// The node has a parent: select-parent and remove are enabled.
    bool hasParent = false;
    bool showCode = false;
    /// The current file has syntax problems: the body is dimmed and takes no pointer.
    bool disabled = false;
    /// The current text of the node's file.
    QString fileText;
    QStringList assets;
    std::vector<SectionModel> sections;
};

/// The argument names that never appear under "Outras propriedades" for `eventsOfSpec`: the
/// catalogue's events and onTap, onPressed, onDoubleTap, onLongPress, onChanged.
bool isEventName(const QString &name, const QStringList &eventsOfSpec);

/// The model of the panel for the selection of `state`. `flexSpacing` says whether Row and
/// Column offer "spacing" (true while no SDK is known).
PanelModel buildPanelModel(const core::EditorState &state, const toolkit::ThemeData &projectTheme,
                           bool flexSpacing);

/// The theme of the user's app: the app entry's theme argument among the parsed files.
toolkit::ThemeData projectThemeOf(const core::EditorState &state);

/// The section titles of a model, in order (the bare code editor as "").
QStringList sectionTitles(const PanelModel &model);

} // namespace pavlune::inspector
