#pragma once

#include "ui/look/tesk_colors.h"

#include <QAbstractButton>
#include <QIcon>
#include <QList>
#include <QVariant>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace pavlune::ui {

class TextLine;

/// The label of a group in a list: upper-cased, then an optional count and trailing widget.
class SectionLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int trailingGap = 6;

    SectionLabel(const QString &label, std::optional<int> count = std::nullopt,
                 QWidget *trailing = nullptr, std::function<void()> onTap = {},
                 QWidget *parent = nullptr);

    TextLine *label() const { return m_label; }
    /// The count's text, or null without a count.
    TextLine *count() const { return m_count; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TextLine *m_label;
    TextLine *m_count = nullptr;
    std::function<void()> m_onTap;
};

} // namespace pavlune::ui
