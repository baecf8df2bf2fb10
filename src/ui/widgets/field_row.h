#pragma once

#include "ui/look/tesk_colors.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace pavlune::ui {

class TextLine;

/// A label, the field beside it, and a slot at the end for a button that clears the value.
class FieldRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int inspectorLabelWidth = 92;
    static constexpr int animationLabelWidth = 56;
    static constexpr int clearSlotWidth = 22;
    static constexpr int verticalPadding = 3;

    /// Without `onClear` the slot stays empty.
    FieldRow(const QString &label, QWidget *child, std::function<void()> onClear = {},
             int labelWidth = inspectorLabelWidth, QWidget *parent = nullptr);

    /// A row whose child (an editor of several parts) takes the whole width under the label
    /// line, which holds the label and the clear slot.
    static FieldRow *below(const QString &label, QWidget *child, std::function<void()> onClear = {},
                           QWidget *parent = nullptr);

    /// A label width of at least `minimum` in which no word of `labels` is cut.
    static int labelWidthFor(const QStringList &labels, int minimum);

    /// Shows the clear button with `onClear`, or none without it, in place: the field beside
    /// it keeps the focus and what the user is typing (an argument that appears or goes away
    /// while the user types only shows or hides the button).
    void setOnClear(std::function<void()> onClear);

    TextLine *label() const { return m_label; }
    /// The clear button, or null when there is no clear action.
    QAbstractButton *clearButton() const { return m_clear; }
    QWidget *clearSlot() const { return m_slot; }

private:
    struct Below
    {
    };
    FieldRow(Below, const QString &label, QWidget *child, std::function<void()> onClear,
             QWidget *parent);

    TextLine *m_label;
    QWidget *m_slot;
    QAbstractButton *m_clear = nullptr;
    std::function<void()> m_onClear;
};

} // namespace pavlune::ui
