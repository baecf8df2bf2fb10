#pragma once

// The icon picker: a modal dialog with the Material icons and, when the project depends on
// font_awesome_flutter, the Font Awesome icons, searched by name. It gives the chosen icon's
// source, "Icons." or "FontAwesomeIcons." and the name.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::ui {
class Segmented;
}

namespace pavlune::pickers {

class IconListModel;

/// Opens the picker over `opener`'s window. The Font Awesome tab is offered only with
/// `hasFontAwesome`, and shown first when `preferFontAwesome` too. None when cancelled.
QCoro::Task<std::optional<QString>> pickIcon(QWidget *opener, bool hasFontAwesome,
                                             bool preferFontAwesome);

/// The picker's content; `onChosen` gets the chosen source, `onCancel` runs for "Cancelar".
class IconPickerPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cellWidth = 76;
    static constexpr int cellHeight = 80; // width to height 0.95

    IconPickerPanel(bool hasFontAwesome, bool preferFontAwesome,
                    std::function<void(const QString &)> onChosen, std::function<void()> onCancel,
                    QWidget *parent = nullptr);

    bool showsFontAwesome() const;
    void setFontAwesome(bool fontAwesome);
    QLineEdit *searchField() const { return m_search; }
    /// The count after the search field: the number of names shown and " ícones".
    QString countText() const;
    /// The note about font_awesome_flutter, or null when the project has it.
    QLabel *note() const { return m_note; }
    ui::Segmented *tabs() const { return m_tabs; }
    QListView *grid() const { return m_grid; }
    IconListModel *model() const { return m_model; }
    /// Chooses the shown name at `row`, as a tap on its cell does.
    void choose(int row);

private:
    void refresh();

    bool m_fontAwesome;
    std::function<void(const QString &)> m_onChosen;
    ui::Segmented *m_tabs = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_note = nullptr;
    QListView *m_grid = nullptr;
    IconListModel *m_model = nullptr;
};

} // namespace pavlune::pickers
