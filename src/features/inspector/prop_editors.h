#pragma once

// The rows of the properties panel: one typed editor per catalogue property (`PropEditor`), the
// expression rows of component parameters and other arguments (`ExprPropRow`), and the small
// pieces they share. A row keeps no model of the user's values: it shows what it is given and
// hands whole new argument sources to the controller.

#include "features/inspector/panel_model.h"
#include "toolkit/box_shadow.h"
#include "ui/kit/debounced_write.h"

#include <QComboBox>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace pavlune::ui {
class FieldRow;
class SyncedTextField;
} // namespace pavlune::ui

namespace pavlune::toolkit {
struct ThemeData;
}

namespace pavlune::inspector {

/// What every row works with.
struct RowContext
{
    core::EditorController *editor = nullptr;
    platform::TimerSource *timers = nullptr;
    std::shared_ptr<const toolkit::ThemeData> theme;
    QStringList assets;
};

/// A typed editor inside a row; it takes new values in place.
class ValueEditor : public QWidget
{
public:
    using QWidget::QWidget;
    virtual void setValue(const PropValue &value) = 0;
};

/// The expression field: monospace, one to three lines; Enter commits (Shift+Enter starts a new
/// line), and text that is not one Dart expression shows "Código Dart inválido" and writes
/// nothing. Below it the "expressão" badge and, when asked for, "Usar valor fixo".
class ExpressionField : public QWidget
{
public:
    ExpressionField(const QString &source, std::function<void(const QString &)> onChanged,
                    std::function<void()> onUseFixed = {}, QWidget *parent = nullptr);

    void setSource(const QString &source);
    /// Commits the field's text as Enter does.
    void submit();
    ui::SyncedTextField *field() const { return m_field; }
    QString error() const;
    /// "Usar valor fixo", or null.
    QWidget *useFixedButton() const { return m_useFixed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const QString &)> m_onChanged;
    ui::SyncedTextField *m_field;
    QWidget *m_useFixed = nullptr;
};

/// A dropdown of option names with the placeholder "padrão" for a value outside them.
class Dropdown : public QComboBox
{
public:
    Dropdown(std::optional<QString> value, const QStringList &options,
             std::function<void(const QString &)> onChanged, QWidget *parent = nullptr);
    void setCurrent(const std::optional<QString> &value);

protected:
    /// The wheel scrolls the panel; it changes the value only while the dropdown has the focus.
    void wheelEvent(QWheelEvent *event) override;
};

/// One catalogue property of the selected node.
class PropEditor : public QWidget
{
public:
    PropEditor(RowContext context, const core::TeskNode &node, const PropRowModel &row,
               QWidget *parent = nullptr);
    ~PropEditor() override;

    /// Shows `row` of `node`: in place when it is the same property of the same node; for
    /// another key the row's state (pending write, "Usar valor fixo") ends first.
    void bind(const core::TeskNode &node, const PropRowModel &row);
    const QString &key() const { return m_row.key; }
    const core::PropSpec &prop() const { return *m_row.prop; }

    /// Writes `source` (none removes the argument) now or after the debounce; a debounced
    /// removal waits until the focus leaves the row (or a save).
    void set(const std::optional<QString> &source, bool debounce = false);
    /// Writes the sub-argument `sub` of the property (the text style, a side of
    /// `EdgeInsets.only`) after the debounce; its removal waits as `set`'s does.
    void setSub(const QString &sub, const std::optional<QString> &source);
    bool writePending() const { return m_debounce.isPending(); }
    /// Ends a pending write as the row's going away does (the row is put aside).
    void settlePending() { m_debounce.settle(); }

    ui::FieldRow *fieldRow() const { return m_fieldRow; }
    /// The typed editor, or null while the row shows an expression field.
    ValueEditor *valueEditor() const { return m_editor; }
    ExpressionField *expressionField() const { return m_expression; }
    const PropRowModel &row() const { return m_row; }
    const QString &nodeId() const { return m_nodeId; }
    const QString &nodeType() const { return m_nodeType; }
    const RowContext &context() const { return m_context; }

private:
    enum class Mode { typed, expression };
    Mode modeFor(const PropRowModel &row) const;
    bool clearable(const PropRowModel &row) const;
    bool holdsFocus() const;
    void showClear();
    void rebuild();

    RowContext m_context;
    ui::DebouncedWrite m_debounce;
    PropRowModel m_row;
    QString m_nodeId;
    QString m_nodeType;
    bool m_visual = false;
    Mode m_mode = Mode::typed;
    /// The row would show another editor, but the user is typing in this one.
    bool m_staleEditor = false;
    ui::FieldRow *m_fieldRow = nullptr;
    ValueEditor *m_editor = nullptr;
    ExpressionField *m_expression = nullptr;
};

/// A component parameter or another argument, edited as an expression.
class ExprPropRow : public QWidget
{
public:
    ExprPropRow(const ExprRowModel &row,
                std::function<void(const std::optional<QString> &)> onChanged,
                QWidget *parent = nullptr);
    void bind(const ExprRowModel &row,
              std::function<void(const std::optional<QString> &)> onChanged);
    const QString &key() const { return m_row.key; }
    ExpressionField *field() const { return m_field; }
    ui::FieldRow *fieldRow() const { return m_fieldRow; }

private:
    void rebuild();
    void showClear();

    ExprRowModel m_row;
    std::function<void(const std::optional<QString> &)> m_onChanged;
    ui::FieldRow *m_fieldRow = nullptr;
    ExpressionField *m_field = nullptr;
};

/// The typed editor of `row`'s property type.
ValueEditor *makeValueEditor(PropEditor &owner, const core::TeskNode &node);

/// The source of a shadow list whose first shadow is `first`: the other shadows of `expr`, when
/// it is a list literal, are kept as written; the spread is written when it is not zero.
QString shadowListSource(const toolkit::BoxShadow &first, const core::ExprPtr &expr);

} // namespace pavlune::inspector
