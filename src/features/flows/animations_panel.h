#pragma once

// The inspector's "Animações" section: the chained animations of the selected node, each with
// its entry's trigger and the duration, delay, begin and end of every effect.

#include <QString>
#include <QWidget>

namespace pavlune::core {
class EditorController;
class TeskNode;
} // namespace pavlune::core

namespace pavlune::flows {

class AnimationsPanel : public QWidget
{
    Q_OBJECT

public:
    AnimationsPanel(core::EditorController &editor, const core::TeskNode &node,
                    QWidget *parent = nullptr);
};

} // namespace pavlune::flows
