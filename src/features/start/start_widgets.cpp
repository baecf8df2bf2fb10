/*
 * Gives buttons Material icons that follow the look by storing the icon name, colour role index
 * and size as dynamic properties and painting from them, so `refreshIcons` can redraw every button
 * under a widget after the look changes. It also lays out alert dialogs inside a modal layer,
 * hides the actions row while all its buttons are hidden, and filters presses outside the panel
 * and Esc.
 */
#include "features/start/start_widgets.h"

#include "ui/dialogs/modal_layer.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/text_line.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace pavlune::start {

namespace {

// Property keys written by `setLookIcon` and read by `paintLookIcon`.
constexpr const char *kIconName = "lookIconName";
constexpr const char *kIconRole = "lookIconRole";
constexpr const char *kIconSize = "lookIconSize";

/// The colour roles an icon may take, by index (a property holds the index).
const QList<QColor ui::TeskColors::*> &roles()
{
    // The stored property is an index into this list, so appending a role keeps saved indexes
    // valid while inserting one would shift them.
    static const QList<QColor ui::TeskColors::*> list = {
        &ui::TeskColors::text,      &ui::TeskColors::background,    &ui::TeskColors::icon,
        &ui::TeskColors::textMuted, &ui::TeskColors::textSecondary, &ui::TeskColors::accent,
        &ui::TeskColors::hint,      &ui::TeskColors::textStrong,
    };
    return list;
}

void paintLookIcon(QAbstractButton *button)
{
    const QString name = button->property(kIconName).toString();
    // Buttons never given a look icon have no name and are left untouched, which lets
    // `refreshIcons` walk every button under a root.
    if (name.isEmpty()) {
        return;
    }
    const int role = button->property(kIconRole).toInt();
    const int size = button->property(kIconSize).toInt();
    const QColor color = ui::TeskColors::of(button).*(roles().value(role));
    button->setIcon(ui::glyphIcon(ui::materialOrBlank(name), color));
    button->setIconSize(QSize(size, size));
}

/// Eats the presses on the scrim and Esc, so that only the dialog's own buttons end it.
class OutsideClickFilter final : public QObject
{
public:
    OutsideClickFilter(ui::ModalLayer *layer) : QObject(layer), m_layer(layer) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_layer) {
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Returning true eats the press; presses inside the panel's rectangle still reach the
            // dialog.
            return !m_layer->panel()->geometry().contains(mouse->position().toPoint());
        }
        if (event->type() == QEvent::KeyPress) {
            // Only Esc is eaten; every other key passes through.
            return static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        }
        return false;
    }

private:
    ui::ModalLayer *m_layer;
};

/// Shows the actions row only while at least one of its buttons is not hidden.
class ActionsBarFollower final : public QObject
{
public:
    // Parented to the bar, so the follower is deleted along with the row.
    ActionsBarFollower(QWidget *bar, const QList<QPushButton *> &buttons) : QObject(bar), m_bar(bar)
    {
        for (QPushButton *button : buttons) {
            m_buttons.append(button);
            button->installEventFilter(this);
        }
        follow();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // These events arrive when a button itself is shown or hidden, so the row is rechecked on
        // each change.
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
            follow();
        }
        return false;
    }

private:
    void follow()
    {
        bool any = false;
        // A button that has been deleted leaves a null pointer and counts as hidden.
        for (const QPointer<QPushButton> &button : m_buttons) {
            any = any || (button && !button->isHidden());
        }
        m_bar->setHidden(!any);
    }

    QWidget *m_bar;
    QList<QPointer<QPushButton>> m_buttons;
};

} // namespace

QPushButton *lookButton(const QString &text, const char *variant, const QString &icon, int iconSize)
{
    auto *button = new QPushButton(text);
    button->setProperty("variant", QString::fromLatin1(variant));
    button->setCursor(Qt::PointingHandCursor);
    if (!icon.isEmpty()) {
        // Filled buttons draw their icon in the background colour and the other variants in the
        // text colour.
        const bool filled = qstrcmp(variant, "filled") == 0;
        setLookIcon(button, icon, filled ? &ui::TeskColors::background : &ui::TeskColors::text,
                    iconSize);
    }
    return button;
}

void setLookIcon(QAbstractButton *button, const QString &name, QColor ui::TeskColors::*role,
                 int size)
{
    button->setProperty(kIconName, name);
    // A role missing from the list is stored as index 0, the text colour.
    button->setProperty(kIconRole, std::max<qsizetype>(0, roles().indexOf(role)));
    button->setProperty(kIconSize, size);
    paintLookIcon(button);
}

void refreshIcons(QWidget *root)
{
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        paintLookIcon(button);
    }
}

void fillAlert(ui::ModalLayer *layer, const QString &title, QWidget *content,
               const QList<QPushButton *> &actions, int width)
{
    QVBoxLayout *column = layer->content();
    column->setSpacing(0);
    if (!title.isEmpty()) {
        auto *heading = new ui::TextLine(title, ui::uiFont(22, QFont::DemiBold, -0.22),
                                         &ui::TeskColors::text, 3);
        heading->setObjectName(QStringLiteral("dialogTitle"));
        heading->setFixedWidth(width);
        column->addWidget(heading);
        column->addSpacing(16);
    }
    // The content gets the same fixed width as the title, so the alert is exactly `width` pixels
    // wide.
    content->setFixedWidth(width);
    column->addWidget(content);
    if (!actions.isEmpty()) {
        auto *bar = new QWidget;
        bar->setObjectName(QStringLiteral("alertActions"));
        auto *row = new QHBoxLayout(bar);
        // The 24 px top margin separates the actions from the content, and the leading stretch
        // pushes the buttons to the right end.
        row->setContentsMargins(0, 24, 0, 0);
        row->setSpacing(8);
        row->addStretch(1);
        for (QPushButton *button : actions) {
            row->addWidget(button);
        }
        // A dialog whose actions are all hidden (a running update) has no actions row.
        new ActionsBarFollower(bar, actions);
        column->addWidget(bar);
    }
}

void keepOpenOnOutsideClick(ui::ModalLayer *layer)
{
    // The filter is parented to the layer, so it lives exactly as long as the layer.
    layer->installEventFilter(new OutsideClickFilter(layer));
}

} // namespace pavlune::start
