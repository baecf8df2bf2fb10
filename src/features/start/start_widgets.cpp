#include "features/start/start_widgets.h"

#include "app/dialogs/modal_layer.h"
#include "app/look/editor_icons.h"
#include "app/look/tesk_theme.h"
#include "app/widgets/panels.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace pavlune::start {

namespace {

constexpr const char *kIconName = "lookIconName";
constexpr const char *kIconRole = "lookIconRole";
constexpr const char *kIconSize = "lookIconSize";

/// The colour roles an icon may take, by index (a property holds the index).
const QList<QColor app::TeskColors::*> &roles()
{
    static const QList<QColor app::TeskColors::*> list = {
        &app::TeskColors::text,      &app::TeskColors::background,    &app::TeskColors::icon,
        &app::TeskColors::textMuted, &app::TeskColors::textSecondary, &app::TeskColors::accent,
        &app::TeskColors::hint,      &app::TeskColors::textStrong,
    };
    return list;
}

void paintLookIcon(QAbstractButton *button)
{
    const QString name = button->property(kIconName).toString();
    if (name.isEmpty()) {
        return;
    }
    const int role = button->property(kIconRole).toInt();
    const int size = button->property(kIconSize).toInt();
    const QColor color = app::TeskColors::of(button).*(roles().value(role));
    button->setIcon(app::glyphIcon(app::materialOrBlank(name), color));
    button->setIconSize(QSize(size, size));
}

/// Eats the presses on the scrim and Esc, so that only the dialog's own buttons end it.
class OutsideClickFilter final : public QObject
{
public:
    OutsideClickFilter(app::ModalLayer *layer) : QObject(layer), m_layer(layer) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_layer) {
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            return !m_layer->panel()->geometry().contains(mouse->position().toPoint());
        }
        if (event->type() == QEvent::KeyPress) {
            return static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        }
        return false;
    }

private:
    app::ModalLayer *m_layer;
};

} // namespace

QPushButton *lookButton(const QString &text, const char *variant, const QString &icon, int iconSize)
{
    auto *button = new QPushButton(text);
    button->setProperty("variant", QString::fromLatin1(variant));
    button->setCursor(Qt::PointingHandCursor);
    if (!icon.isEmpty()) {
        const bool filled = qstrcmp(variant, "filled") == 0;
        setLookIcon(button, icon, filled ? &app::TeskColors::background : &app::TeskColors::text,
                    iconSize);
    }
    return button;
}

void setLookIcon(QAbstractButton *button, const QString &name, QColor app::TeskColors::*role,
                 int size)
{
    button->setProperty(kIconName, name);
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

void fillAlert(app::ModalLayer *layer, const QString &title, QWidget *content,
               const QList<QPushButton *> &actions, int width)
{
    QVBoxLayout *column = layer->content();
    column->setSpacing(0);
    auto *heading = new app::TextLine(title, app::uiFont(22, QFont::DemiBold, -0.22),
                                      &app::TeskColors::text, 3);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setFixedWidth(width);
    column->addWidget(heading);
    column->addSpacing(16);
    content->setFixedWidth(width);
    column->addWidget(content);
    if (!actions.isEmpty()) {
        column->addSpacing(24);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addStretch(1);
        for (QPushButton *button : actions) {
            row->addWidget(button);
        }
        column->addLayout(row);
    }
}

void keepOpenOnOutsideClick(app::ModalLayer *layer)
{
    layer->installEventFilter(new OutsideClickFilter(layer));
}

} // namespace pavlune::start
