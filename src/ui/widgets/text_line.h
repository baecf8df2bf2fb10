#pragma once

#include "ui/look/tesk_colors.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace pavlune::ui {

/// One line of text, or up to `maxLines` wrapped lines, cut with an ellipsis where it does not
/// fit. The colour is a role of the applied colour set, looked up when drawn.
class TextLine : public QWidget
{
    Q_OBJECT

public:
    TextLine(const QString &text, const QFont &font, QColor TeskColors::*color, int maxLines = 1,
             QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    /// The font the text is drawn in (the application's style sheet does not replace it).
    QFont textFont() const { return m_font; }
    /// The text as drawn now, one entry a line, the last one cut when it did not fit.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maxLines > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList linesFor(int width) const;

    QString m_text;
    QFont m_font;
    QColor TeskColors::*m_color;
    int m_maxLines;
};

} // namespace pavlune::ui
