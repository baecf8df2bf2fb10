#pragma once

#include "ui/look/tesk_colors.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace pavlune::ui {

/// A titled group of fields that the user opens and closes by tapping its header. The section
/// starts open or closed as asked and from then on keeps the user's choice.
class Section : public QWidget
{
    Q_OBJECT

public:
    static constexpr QMargins headerPadding{16, 14, 12, 10};
    static constexpr QMargins bodyPadding{16, 0, 16, 14};
    static constexpr int iconSize = 13;

    Section(const QString &title, bool initiallyOpen, QWidget *parent = nullptr);

    /// Adds a child below the previous ones, stretched to the section's width.
    void addChild(QWidget *child);

    bool isOpen() const { return m_open; }
    void toggle();
    QWidget *header() const { return m_header; }
    QWidget *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_open;
    QWidget *m_header;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
};

} // namespace pavlune::ui
