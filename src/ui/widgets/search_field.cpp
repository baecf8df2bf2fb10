/*
 * A QLineEdit made into a search box. The constructor fixes its height and font, and sets a style
 * sheet whose left padding leaves iconBox pixels free for the magnifier. It also forwards user
 * edits to the optional callback. On paint the line edit draws its text first, and the magnifier
 * is then drawn on top in iconRect.
 */
#include "ui/widgets/search_field.h"

#include "ui/look/editor_icons.h"
#include "ui/look/tesk_theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pavlune::ui {

SearchField::SearchField(const QString &hint, std::function<void(const QString &)> onChanged,
                         QWidget *parent)
    : SearchField(hint, std::move(onChanged), Options{}, parent)
{
}

SearchField::SearchField(const QString &hint, std::function<void(const QString &)> onChanged,
                         Options options, QWidget *parent)
    : QLineEdit(parent), m_options(options)
{
    setPlaceholderText(hint);
    setFixedHeight(m_options.height);
    // The same font is also written into the style sheet, because a style sheet font would
    // otherwise override the one set here.
    const QFont font = uiFont(m_options.fontPixels);
    setFont(font);
    // The style sheet's padding and font replace the application's for this box: the text starts
    // after the magnifier's room and ends 10 before the right edge, centred in the fixed height.
    setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: %2pt; "
                                 "padding: 0px 10px 0px %3px;")
                      .arg(font.families().value(0))
                      .arg(font.pointSizeF())
                      .arg(m_options.iconBox));
    // textEdited fires only for edits the user makes, not for setText. With an empty callback
    // nothing is connected.
    if (onChanged) {
        connect(this, &QLineEdit::textEdited, this,
                [action = std::move(onChanged)](const QString &text) { action(text); });
    }
}

QRect SearchField::iconRect() const
{
    const int size = m_options.iconSize;
    // With the defaults (box 30, icon 14, height 32) this gives x = 8, y = 9, a 14 by 14 square. A
    // positive iconShift moves it right.
    return {(m_options.iconBox - size) / 2 + m_options.iconShift, (height() - size) / 2, size,
            size};
}

void SearchField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    // Being static, the icon data is looked up once and shared by every field.
    static const toolkit::IconData search = materialOrBlank(u"search");
    paintIcon(painter, search, iconRect(), TeskColors::of(this).hint);
}

} // namespace pavlune::ui
