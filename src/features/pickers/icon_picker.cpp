/*
 * Builds the picker's modal content: a title row with a two-way segmented tab, a search field with
 * a count, an optional note, a wrapping icon grid and a cancel button. Every change of tab or
 * search text goes through refresh, which reloads IconListModel and rewrites the count; the grid's
 * delegate paints each row from that model. A click on a cell reaches choose, which hands the
 * row's source to onChosen. pickIcon puts a panel into a Dialog and awaits the result, forwarding
 * the panel's callbacks only while the frame that holds the dialog is alive.
 */
#include "features/pickers/icon_picker.h"

#include "features/pickers/icon_list_model.h"
#include "features/pickers/icon_model.h"
#include "ui/dialogs/modal_layer.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/segmented.h"
#include "ui/widgets/widget_font.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace pavlune::pickers {

namespace {

/// Draws one cell: the icon at 22, 6 below it the name at 9.5, muted, cut with an ellipsis;
/// the hovered cell on the hover colour with corner radius 6.
class IconCellDelegate : public QStyledItemDelegate
{
public:
    // The model is not owned here. The panel is its parent, and the delegate is parented to the
    // grid inside the panel, so both go away with the panel.
    explicit IconCellDelegate(IconListModel *model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model)
    {
    }

    // Every cell has the same size, equal to the grid size set on the view.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {IconPickerPanel::cellWidth, IconPickerPanel::cellHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const ui::TeskColors &colors =
            ui::TeskColors::of(qobject_cast<const QWidget *>(option.widget));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF cell = QRectF(option.rect).adjusted(1, 1, -1, -1);
        if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected)) {
            QPainterPath path;
            path.addRoundedRect(cell, 6, 6);
            painter->fillPath(path, colors.hover);
        }
        // Centres the 41-pixel block of icon (22), gap (6) and name line (13) vertically. An
        // 80-high cell is 78 high after the 1-pixel inset, so top lies (78 - 41) / 2 = 18.5 below
        // the cell's top.
        const double top = cell.top() + (cell.height() - (22 + 6 + 13)) / 2;
        // The icon comes from the model because the index's data gives only the name. Its
        // 22-square box is centred horizontally by starting 11 left of the centre.
        paintIconGlyph(*painter, m_model->iconAt(index.row()),
                       QRectF(cell.center().x() - 11, top, 22, 22), colors.text);
        const QFont font = ui::uiFont(9.5);
        painter->setFont(font);
        painter->setPen(colors.textMuted);
        // The name line starts 28 below top (the icon's 22 plus the 6 gap) and keeps 3 pixels free
        // on each side.
        const QRectF text(cell.left() + 3, top + 28, cell.width() - 6, 13);
        painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop,
                          QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight,
                                                        int(text.width())));
        painter->restore();
    }

private:
    IconListModel *m_model;
};

} // namespace

IconPickerPanel::IconPickerPanel(bool hasFontAwesome, bool preferFontAwesome,
                                 std::function<void(const QString &)> onChosen,
                                 std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent), m_fontAwesome(hasFontAwesome && preferFontAwesome),
      m_onChosen(std::move(onChosen))
{
    // 640 for the content plus the 24 left and 24 right margins.
    setFixedWidth(640 + 48);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(0);

    auto *title = new QHBoxLayout;
    auto *titleLabel = new QLabel(u"Escolher ícone"_s);
    ui::setWidgetFont(titleLabel, ui::uiFont(16, QFont::DemiBold));
    title->addWidget(titleLabel);
    title->addStretch(1);
    // The values false and true stand for Material and Font Awesome. The initial selection follows
    // m_fontAwesome, which is already false when Font Awesome is unavailable.
    m_tabs = new ui::Segmented({{false, u"Material"_s, {}, u"Material"_s},
                                {true, u"Font Awesome"_s, {}, u"Font Awesome"_s}},
                               m_fontAwesome,
                               [this](const QVariant &value) { setFontAwesome(value.toBool()); });
    // The disabled state of this button is also what setFontAwesome checks, so code cannot switch
    // to the tab either.
    m_tabs->buttons()[1]->setEnabled(hasFontAwesome);
    title->addWidget(m_tabs);
    column->addLayout(title);
    column->addSpacing(16);

    auto *content = new QWidget;
    content->setFixedSize(640, 460);
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit;
    m_search->setPlaceholderText(u"Buscar ícone…"_s);
    m_search->addAction(
        ui::glyphIcon(ui::materialOrBlank(u"search"), ui::TeskColors::of(this).hint),
        QLineEdit::LeadingPosition);
    searchRow->addWidget(m_search, 1);
    m_count = new QLabel;
    m_count->setProperty("role", u"muted"_s);
    ui::setWidgetFont(m_count, ui::uiFont(12));
    searchRow->addSpacing(8);
    searchRow->addWidget(m_count);
    inner->addLayout(searchRow);
    // m_note is created only here, so note() stays null when the project has Font Awesome.
    if (!hasFontAwesome) {
        inner->addSpacing(6);
        m_note = new QLabel(
            u"Font Awesome: adicione font_awesome_flutter ao pubspec do projeto para usar."_s);
        m_note->setProperty("role", u"muted"_s);
        ui::setWidgetFont(m_note, ui::uiFont(11));
        inner->addWidget(m_note);
    }
    inner->addSpacing(8);
    m_model = new IconListModel(this);
    m_grid = new QListView;
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setFlow(QListView::LeftToRight);
    m_grid->setWrapping(true);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setMovement(QListView::Static);
    m_grid->setUniformItemSizes(true);
    m_grid->setSpacing(0);
    m_grid->setGridSize({cellWidth, cellHeight});
    // Mouse tracking makes the view report hover without a pressed button, which gives the
    // delegate State_MouseOver.
    m_grid->setMouseTracking(true);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new IconCellDelegate(m_model, m_grid));
    inner->addWidget(m_grid, 1);
    column->addWidget(content);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 12, 0, 0);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(u"Cancelar"_s);
    cancel->setProperty("variant", u"text"_s);
    buttons->addWidget(cancel);
    column->addLayout(buttons);

    // onCancel is moved into the lambda. An empty function is allowed, and then Cancelar does
    // nothing.
    connect(cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
        if (onCancel) {
            onCancel();
        }
    });
    connect(m_search, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_grid, &QListView::clicked, this,
            [this](const QModelIndex &index) { choose(index.row()); });
    // Fills the grid and the count for the initial tab and the empty search.
    refresh();
}

bool IconPickerPanel::showsFontAwesome() const
{
    return m_fontAwesome;
}

void IconPickerPanel::setFontAwesome(bool fontAwesome)
{
    // Ignored while the Font Awesome button is disabled, so m_fontAwesome never becomes true
    // without the package.
    if (fontAwesome && !m_tabs->buttons()[1]->isEnabled()) {
        return;
    }
    m_fontAwesome = fontAwesome;
    // Keeps the segmented control in step when the call does not come from the control itself.
    m_tabs->setSelected(fontAwesome);
    refresh();
}

QString IconPickerPanel::countText() const
{
    return m_count->text();
}

void IconPickerPanel::choose(int row)
{
    const QString source = m_model->sourceAt(row);
    // An empty source is not passed on, and nothing is sent when no onChosen was given.
    if (!source.isEmpty() && m_onChosen) {
        m_onChosen(source);
    }
}

void IconPickerPanel::refresh()
{
    m_model->show(m_fontAwesome, m_search->text());
    m_count->setText(QString::number(m_model->rowCount()) + u" ícones"_s);
}

QCoro::Task<std::optional<QString>> pickIcon(QWidget *opener, bool hasFontAwesome,
                                             bool preferFontAwesome)
{
    ui::Dialog<QString> dialog(opener);
    // The panel outlives this frame until its layer is gone: its cells reach the dialog only
    // while the frame is alive.
    const auto alive = std::make_shared<bool>(true);
    auto *panel = new IconPickerPanel(
        hasFontAwesome, preferFontAwesome,
        [&dialog, alive](const QString &source) {
            if (*alive) {
                dialog.accept(source);
            }
        },
        [&dialog, alive] {
            if (*alive) {
                dialog.reject();
            }
        });
    dialog.content()->addWidget(panel);
    // Focus goes to the search field so that typing filters at once.
    panel->searchField()->setFocus();
    std::optional<QString> result = co_await dialog.result();
    *alive = false;
    co_return result;
}

} // namespace pavlune::pickers
