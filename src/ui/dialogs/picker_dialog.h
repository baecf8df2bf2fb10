#pragma once

// The keyboard-driven picker shared by the editor's find, insert and wrap commands: a search
// field over a filtered list of rows, in an in-window dialog placed in the upper part of the
// window. Typing filters the rows by their labels, the arrow keys move the highlight, Enter or
// a click chooses a row; Esc or a click outside ends it with nothing chosen. UI thread only.

#include "toolkit/icon_data.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QScrollArea;

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::ui {

/// One row of a picker.
struct PickItem
{
    /// Shown, and the only text the filter matches.
    QString label;
    /// Drawn before the label.
    toolkit::IconData icon;
    /// What choosing the row gives.
    QString value;
    /// Shown muted at the right of the row.
    std::optional<QString> detail;
};

/// The rows a query leaves, as the picker lists them: with an empty query all of them; else
/// first those whose label begins with the query, then those whose label contains it elsewhere,
/// each group in the given order, ignoring case.
QList<PickItem> filterPickItems(const QList<PickItem> &items, const QString &query);

class PickerRows;

/// Where the parts of a picker row go, in the coordinates of the rows' widget, and the texts
/// as they fit there (cut with an ellipsis when they do not).
struct PickRowLayout
{
    QRect icon;
    QRect label;
    QString shownLabel;
    /// Empty without a detail.
    QRect detail;
    QString shownDetail;
};

/// The picker's content: the search field and the list of rows below it. Reports the chosen
/// row's value through the callback.
class PickerPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 460;
    static constexpr int panelHeight = 420;
    static constexpr int fieldMargin = 10;
    static constexpr int rowHeight = 34;
    static constexpr int rowPadding = 14;
    static constexpr int iconSize = 15;
    static constexpr int iconGap = 10;
    static constexpr int detailGap = 8;
    static constexpr double labelPixels = 12.5;
    static constexpr double detailPixels = 11;
    static constexpr int searchIconSize = 16;

    PickerPanel(const QString &title, QList<PickItem> items,
                std::function<void(const QString &)> onChosen, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_field; }
    /// The rows shown now, in their order.
    const QList<PickItem> &filtered() const { return m_filtered; }
    /// The highlighted row's index in `filtered` (0 when there are no rows).
    int highlight() const;
    /// The widget that draws the rows, and where row `index` lies in it.
    QWidget *rows() const;
    QRect rowRect(int index) const;
    PickRowLayout rowLayout(int index) const;
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class PickerRows;

    void setQuery(const QString &query);
    void moveHighlight(int delta);
    void choose(int index);

    QList<PickItem> m_items;
    QList<PickItem> m_filtered;
    int m_highlight = 0;
    std::function<void(const QString &)> m_onChosen;
    QLineEdit *m_field;
    QScrollArea *m_scroll;
    PickerRows *m_rows;
};

/// Opens the picker over the window of `opener` with `title` (also the search field's hint)
/// and `items`; gives the chosen row's value, or none when it was dismissed.
QCoro::Task<std::optional<QString>> pick(QWidget *opener, QString title, QList<PickItem> items);

} // namespace pavlune::ui
