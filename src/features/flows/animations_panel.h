#pragma once

// The inspector's "Animações" section: the chained animations of the selected node, each with
// its entry's trigger and the duration, delay, begin and end of every effect. Every change of a
// field writes at once; the panel is then refreshed in place, so the field keeps the focus and
// what the user is typing.

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>

namespace pavlune::core {
struct AnimationMap;
class EditorController;
class TeskNode;
} // namespace pavlune::core

namespace pavlune::ui {
class NumberField;
class SyncedTextField;
} // namespace pavlune::ui

namespace pavlune::flows {

class AnimationsPanel : public QWidget
{
    Q_OBJECT

public:
    /// The panel's value widgets by entry key, effect index and argument name ("key:0:delay").
    struct Fields
    {
        std::map<QString, ui::NumberField *> numbers;
        std::map<QString, ui::SyncedTextField *> texts;
        /// Read-only cells and curve names ("key:0:curve").
        std::map<QString, QLabel *> labels;
    };

    AnimationsPanel(core::EditorController &editor, const core::TeskNode &node,
                    QWidget *parent = nullptr);

    /// Shows `node`'s animations as the current file has them now: in place while the panel's
    /// shape is the same (the same entries, effects and kinds of cells), anew otherwise.
    void refresh(const core::TeskNode &node);

private:
    static QStringList shapeOf(const core::TeskNode &node, const core::AnimationMap &map);

    core::EditorController &m_editor;
    QStringList m_shape;
    Fields m_fields;
    QWidget *m_content = nullptr;
};

} // namespace pavlune::flows
