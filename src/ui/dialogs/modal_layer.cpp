#include "ui/dialogs/modal_layer.h"

#include "ui/kit/home_focus.h"
#include "ui/look/tesk_colors.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pavlune::ui {

namespace {

// The room kept free around the panel, as the toolkit's dialogs do.
constexpr int insetHorizontal = 40;
constexpr int insetVertical = 24;
// The padding inside the panel.
constexpr int padding = 24;

bool takesTabFocus(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isEnabled() &&
           widget->isVisibleTo(widget->window());
}

} // namespace

ModalLayer::ModalLayer(QWidget *opener) : QWidget(opener->window())
{
    setObjectName(QStringLiteral("modalLayer"));
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::NoFocus);
    m_focusBefore = QApplication::focusWidget();

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("dialogPanel"));
    m_panel->setFocusPolicy(Qt::StrongFocus);
    m_content = new QVBoxLayout(m_panel);
    m_content->setContentsMargins(padding, padding, padding, padding);

    m_centre = new QGridLayout(this);
    m_centre->setContentsMargins(insetHorizontal, insetVertical, insetHorizontal, insetVertical);
    m_centre->addWidget(m_panel, 0, 0, Qt::AlignCenter);
    applyColours();

    // Follow the window's size, and close when the opener goes away.
    QWidget *window = parentWidget();
    window->installEventFilter(this);
    setGeometry(window->rect());
    if (opener != window) {
        connect(opener, &QObject::destroyed, this, &ModalLayer::openerDestroyed);
    }

    show();
    raise();
    focusContent();
}

ModalLayer::~ModalLayer()
{
    // Deleted with its window while still open: the dialog counts as rejected.
    settle(false);
}

QColor ModalLayer::scrimColor()
{
    return QColor(0, 0, 0, 0x8A);
}

void ModalLayer::applyColours()
{
    const TeskColors &colors = TeskColors::of(this);
    if (m_colors == &colors) {
        return;
    }
    m_colors = &colors;
    m_panel->setStyleSheet(
        QStringLiteral("QFrame#dialogPanel { background: %1; border: 1px solid %2; "
                       "border-radius: 12px; }")
            .arg(colors.background.name(QColor::HexArgb), colors.border.name(QColor::HexArgb)));
}

void ModalLayer::setPanelAlignment(QPointF alignment)
{
    m_alignment = alignment;
    if (m_centre != nullptr) {
        // From now on the panel is placed by hand: the grid only knows how to centre.
        delete m_centre;
        m_centre = nullptr;
        m_panel->installEventFilter(this);
    }
    placePanel();
}

void ModalLayer::placePanel()
{
    if (m_centre != nullptr) {
        return;
    }
    const QRect room =
        rect().adjusted(insetHorizontal, insetVertical, -insetHorizontal, -insetVertical);
    const QSize size = m_panel->sizeHint()
                           .expandedTo(m_panel->minimumSize())
                           .boundedTo(m_panel->maximumSize())
                           .boundedTo(room.size().expandedTo(QSize(0, 0)));
    const double freeWidth = std::max(0, room.width() - size.width());
    const double freeHeight = std::max(0, room.height() - size.height());
    const int x = room.left() + int(std::lround(freeWidth * (1 + m_alignment.x()) / 2));
    const int y = room.top() + int(std::lround(freeHeight * (1 + m_alignment.y()) / 2));
    m_panel->setGeometry(QRect(QPoint(x, y), size));
}

void ModalLayer::focusContent()
{
    // Widgets just added to the panel's layout are shown on a later turn of the event loop; show
    // them now (unless they were hidden on purpose) so that they can take the focus at once.
    const QList<QWidget *> children = m_panel->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (!child->isWindow() && child->isHidden() &&
            !child->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            child->show();
        }
    }
    if (QPushButton *main = defaultButton()) {
        main->setFocus(Qt::PopupFocusReason);
        return;
    }
    for (QWidget *child : children) {
        if (takesTabFocus(child)) {
            child->setFocus(Qt::PopupFocusReason);
            return;
        }
    }
    m_panel->setFocus(Qt::PopupFocusReason);
}

QPushButton *ModalLayer::defaultButton() const
{
    for (QPushButton *button : m_panel->findChildren<QPushButton *>()) {
        if (button->isDefault() && takesTabFocus(button)) {
            return button;
        }
    }
    return nullptr;
}

void ModalLayer::openerDestroyed(QObject *opener)
{
    // The opener is being destroyed: a widget emits this before its children go, so the widget
    // that had the focus before the dialog may still look alive while it is (or is inside) the
    // dying opener. It must not get the focus back.
    for (const QWidget *widget = m_focusBefore; widget != nullptr;
         widget = widget->parentWidget()) {
        if (widget == opener) {
            m_focusBefore = nullptr;
            break;
        }
    }
    reject();
}

void ModalLayer::finish(bool accepted)
{
    if (m_outcome->finished) {
        return;
    }
    settle(accepted);

    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    if (parentWidget() != nullptr) {
        parentWidget()->removeEventFilter(this);
    }
    if (hadFocus && m_focusBefore && !isAncestorOf(m_focusBefore)) {
        m_focusBefore->setFocus(Qt::PopupFocusReason);
    } else if (QWidget *home = homeFocus(window()); hadFocus && home && home != this) {
        // The widget that had the focus went away meanwhile: the window's home takes it.
        home->setFocus(Qt::PopupFocusReason);
    } else if (hadFocus && isAncestorOf(QApplication::focusWidget())) {
        // Nowhere to return to: no hidden widget of the dialog keeps the focus.
        QApplication::focusWidget()->clearFocus();
    }
    deleteLater();
}

void ModalLayer::settle(bool accepted)
{
    if (m_outcome->finished) {
        return;
    }
    m_outcome->finished = true;
    m_outcome->accepted = accepted;
    if (m_outcome->waiter) {
        // Resume the awaiting coroutine on a later turn, outside the event that closed the
        // dialog; the outcome is shared, so this holds when the layer is gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [outcome = m_outcome] {
                if (auto waiter = std::exchange(outcome->waiter, {})) {
                    waiter.resume();
                }
            },
            Qt::QueuedConnection);
    }
}

bool ModalLayer::event(QEvent *event)
{
    // Every key the content does not take is claimed here before the window's shortcuts see it
    // (Esc would otherwise reach the editor's own Esc, Ctrl+S would save under the dialog); the
    // key then comes as an ordinary key press to the content and, unused, to keyPressEvent.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // The user switched between dark and light while the dialog is open.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::StyleChange) {
        applyColours();
    }
    return QWidget::event(event);
}

void ModalLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), scrimColor());
}

void ModalLayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

void ModalLayer::mousePressEvent(QMouseEvent *event)
{
    // Presses inside the panel that its content does not take end here too, without closing.
    if (!m_panel->geometry().contains(event->position().toPoint())) {
        reject();
    }
    event->accept();
}

void ModalLayer::keyPressEvent(QKeyEvent *event)
{
    // Keys the content leaves unhandled end at the layer and go no further into the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        reject();
    }
    // Enter presses the focused button, or else the dialog's main one (Space presses the focused
    // button by itself).
    const Qt::KeyboardModifiers plain = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        plain == Qt::NoModifier) {
        auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QPushButton *target = focused && m_panel->isAncestorOf(focused) ? focused : defaultButton();
        if (target && target->isEnabled()) {
            target->click();
        }
    }
    event->accept();
}

bool ModalLayer::focusNextPrevChild(bool next)
{
    // Tab cycles through the panel's widgets and never leaves the dialog.
    QList<QWidget *> chain;
    for (QWidget *widget = m_panel->nextInFocusChain(); widget != m_panel;
         widget = widget->nextInFocusChain()) {
        if (m_panel->isAncestorOf(widget) && takesTabFocus(widget)) {
            chain.append(widget);
        }
    }
    if (chain.isEmpty()) {
        m_panel->setFocus(Qt::TabFocusReason);
        return true;
    }
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    qsizetype target = 0;
    if (at < 0) {
        target = next ? 0 : chain.size() - 1;
    } else {
        target = (at + (next ? 1 : chain.size() - 1)) % chain.size();
    }
    chain[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool ModalLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    if (watched == m_panel && event->type() == QEvent::LayoutRequest) {
        placePanel();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pavlune::ui
