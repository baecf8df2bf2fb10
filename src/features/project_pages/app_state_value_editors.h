#pragma once

// The editors of the app-state variables' default values: the editor of a row is chosen from
// the variable's type and the shape of its initializer, and what the user enters is written
// back as Dart source.

#include "features/project_pages/page_kit.h"

#include <QSet>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace pavlune::project_pages {

/// One item of a list literal: none, a text, a whole number, a number or a truth value.
using ListItem = std::variant<std::monostate, QString, qint64, double, bool>;
using ListItems = std::vector<ListItem>;

/// The element type of "List<String>", "List<int>", "List<double>" or "List<bool>"; none for
/// every other type text.
std::optional<QString> listElementType(const QString &type);

/// A double as Dart source: its shortest text that reads back as the same double ("2.0",
/// "0.5", "1e+21"); an infinity as "double.infinity" (negative: "-double.infinity").
QString doubleSource(double value);

/// The source of a number typed for a variable of `type` ("int" or "double"): an int's value
/// truncated, in decimal; a double as `doubleSource`. None for a value an int cannot hold (an
/// infinity, or beyond 64 bits), which is then not written.
std::optional<QString> numberSource(const QString &type, double value);

/// One list item as Dart source for the element type.
QString itemSource(const QString &elementType, const ListItem &item);

/// The list literal of the items: "[]", "[x]", or one item a line after four spaces, the
/// closing bracket after two.
QString listSource(const QString &elementType, const ListItems &items);

/// Which editor a variable gets.
struct ValueEditorChoice
{
    enum class Kind { text, check, number, list, code };
    Kind kind = Kind::code;
    /// The string of a text editor.
    QString text;
    /// The box of a check editor.
    bool checked = false;
    /// The number of a number editor.
    double number = 0;
    /// The element type and items of a list editor.
    QString elementType;
    ListItems items;
};

/// The editor for a variable of `type` whose initializer is `initializer` (empty for none).
ValueEditorChoice chooseValueEditor(const QString &type, const QString &initializer);

/// The list editor: a header that opens and closes it, then one field per item and "Adicionar
/// item". Whether it is open is remembered by variable name for the run of the program.
class ListValueEditor : public QWidget
{
    Q_OBJECT

public:
    ListValueEditor(QString name, QString type, QString elementType, ListItems items,
                    std::function<void(const ListItems &, bool now)> onChanged);

    /// The names of the variables whose list editors are open.
    static QSet<QString> &openNames();

    const ListItems &items() const { return m_items; }
    /// Takes items from outside when they differ from the editor's own.
    void setItems(const ListItems &items);
    /// The header's count: "1 item", else the number and " itens".
    QString countText() const;
    bool isOpen() const;
    void toggle();
    void addItem();
    void removeItem(int index);

private:
    void build();
    void emitChange(bool now);

    QString m_name;
    QString m_type;
    QString m_elementType;
    ListItems m_items;
    std::function<void(const ListItems &, bool)> m_onChanged;
    QWidget *m_body = nullptr;
    QWidget *m_header = nullptr;
};

} // namespace pavlune::project_pages
