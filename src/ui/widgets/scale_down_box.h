#pragma once

#include "ui/widgets/scaled_row.h"

#include <QWidget>

namespace pavlune::ui {

/// Holds one scalable control (usually a `ScaledRow`) and draws it at its natural size when it
/// fits inside the contents rectangle, else scaled down, never up, by the largest factor that
/// makes it fit: min(1, width / natural width, height / natural height). The control is aligned
/// to the right end and centred vertically.
class ScaleDownBox : public QWidget
{
    Q_OBJECT

public:
    explicit ScaleDownBox(QWidget *parent = nullptr);

    void setControl(QWidget *control);
    QWidget *control() const { return m_control; }
    /// The scale the control is drawn at now.
    double scale() const;
    /// Fits the control to the box again.
    void refit();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_control = nullptr;
    Scalable *m_scalable = nullptr;
};

} // namespace pavlune::ui
