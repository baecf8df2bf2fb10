#include "ui/widgets/synced_text_field.h"

#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/widget_parts.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pavlune::ui {

namespace {

QFont fieldFont(bool monospace)
{
    if (!monospace) {
        return uiFont(SyncedTextField::fontPixels);
    }
    // The one family, on purpose without the fallbacks of the monospace style.
    QFont font(QStringLiteral("Cascadia Mono"));
    font.setPointSizeF(pointsOfLogicalPixels(SyncedTextField::fontPixels));
    return font;
}

} // namespace

SyncedTextField::SyncedTextField(const QString &value, Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const QFont font = fieldFont(m_options.monospace);
    const int maxLines = std::max(1, m_options.maxLines);
    if (maxLines == 1) {
        m_line = new QLineEdit(value, this);
        setFieldFont(m_line, m_options.monospace ? "mono" : "body", font);
        m_line->setPlaceholderText(m_options.hint);
        connect(m_line, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (m_options.onChanged) {
                m_options.onChanged(text);
            }
        });
        if (m_options.monospace) {
            // As tall as the other one-line fields, which show the body font.
            m_line->setFixedHeight(oneLineHeight(m_line));
        }
        connect(m_line, &QLineEdit::returnPressed, this, [this] {
            if (m_options.onSubmitted) {
                m_options.onSubmitted(m_line->text());
            }
        });
        layout->addWidget(m_line);
    } else {
        m_lines = new QPlainTextEdit(value, this);
        setFieldFont(m_lines, m_options.monospace ? "mono" : "body", font);
        m_lines->setPlaceholderText(m_options.hint);
        m_lines->setTabChangesFocus(true);
        if (m_options.fitsLines) {
            connect(m_lines->document()->documentLayout(),
                    &QAbstractTextDocumentLayout::documentSizeChanged, this,
                    [this] { fitHeight(); });
            m_lines->installEventFilter(this);
            fitHeight();
        } else {
            // Room for one line at least and the maximum at most; the editor scrolls beyond.
            const QFontMetricsF metrics(font);
            const int frame =
                2 * (m_lines->frameWidth() + int(m_lines->document()->documentMargin()));
            m_lines->setMinimumHeight(int(std::ceil(metrics.lineSpacing())) + frame);
            m_lines->setMaximumHeight(int(std::ceil(metrics.lineSpacing() * maxLines)) + frame);
        }
        connect(m_lines, &QPlainTextEdit::textChanged, this, [this] {
            // Only the user's edits are reported; setText blocks the editor's signals.
            if (m_options.onChanged) {
                m_options.onChanged(m_lines->toPlainText());
            }
        });
        layout->addWidget(m_lines);
    }
    if (!m_options.errorText.isEmpty()) {
        setErrorText(m_options.errorText);
    }
}

int SyncedTextField::oneLineHeight(const QWidget *field)
{
    // What a one-line field asks for: its line (the body font's height with the editor's
    // margin of 1 above and below) inside the box of the look's rule for `field`.
    QStyleOptionFrame option;
    option.initFrom(field);
    const QFontMetrics metrics(uiFont(fontPixels));
    const QSize line(0, std::max(metrics.height(), 14) + 2);
    return field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, line, field).height();
}

bool SyncedTextField::event(QEvent *event)
{
    // The editor's font and box come from the look's sheet once it is polished, which happens
    // after this widget's own polish.
    if (m_lines && m_options.fitsLines &&
        (event->type() == QEvent::StyleChange || event->type() == QEvent::Polish ||
         (event->type() == QEvent::ChildPolished &&
          static_cast<QChildEvent *>(event)->child() == m_lines))) {
        fitHeight();
    }
    return QWidget::event(event);
}

void SyncedTextField::fitHeight()
{
    // One line fills a one-line field's height: the document's margin centres it between the
    // look's padding; each further line adds its spacing.
    QStyleOptionFrame option;
    option.initFrom(m_lines);
    const int box = m_lines->style()
                        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(0, 0), m_lines)
                        .height();
    const int one = oneLineHeight(m_lines);
    const qreal spacing = QFontMetricsF(m_lines->font()).lineSpacing();
    m_lines->document()->setDocumentMargin(std::max(0.0, (one - box - spacing) / 2));
    // The lines as laid out at the editor's width now, a wrapped text's included (the layout
    // counts a block's wrapped lines only once it has laid the block out).
    int lines = 0;
    QAbstractTextDocumentLayout *layout = m_lines->document()->documentLayout();
    for (QTextBlock block = m_lines->document()->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    const int maxLines = std::max(1, m_options.maxLines);
    m_lines->setFixedHeight(one + int(std::ceil(spacing * (std::clamp(lines, 1, maxLines) - 1))));
    m_lines->setVerticalScrollBarPolicy(lines > maxLines ? Qt::ScrollBarAsNeeded
                                                         : Qt::ScrollBarAlwaysOff);
}

bool SyncedTextField::eventFilter(QObject *watched, QEvent *event)
{
    // Another width wraps the text into another number of lines, once the editor has laid it
    // out again at that width.
    if (watched == m_lines && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent *>(event)->oldSize().width() !=
            static_cast<QResizeEvent *>(event)->size().width()) {
        QMetaObject::invokeMethod(
            this, [this] { fitHeight(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

QLabel *SyncedTextField::errorLabel() const
{
    // Made the first time an error is shown or asked for: most fields never show one.
    if (m_error == nullptr) {
        m_error = new QLabel(const_cast<SyncedTextField *>(this));
        m_error->setWordWrap(true);
        setFieldFont(m_error, "note", uiFont(11));
        m_error->hide();
        layout()->addWidget(m_error);
    }
    return m_error;
}

void SyncedTextField::setValue(const QString &value)
{
    if (editor()->hasFocus() || value == text()) {
        return;
    }
    setText(value);
}

void SyncedTextField::setErrorText(const QString &text)
{
    m_options.errorText = text;
    if (text.isEmpty() && m_error == nullptr) {
        return;
    }
    errorLabel()->setText(text);
    m_error->setVisible(!text.isEmpty());
}

QString SyncedTextField::text() const
{
    return m_line ? m_line->text() : m_lines->toPlainText();
}

QWidget *SyncedTextField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : m_lines;
}

void SyncedTextField::setText(const QString &text)
{
    if (m_line) {
        m_line->setText(text);
        return;
    }
    const QSignalBlocker blocker(m_lines);
    m_lines->setPlainText(text);
}

} // namespace pavlune::ui
