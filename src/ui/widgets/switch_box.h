#pragma once

// An on/off switch: a rounded track with a round thumb, at the start of its optional label.
// It is a check box underneath (checked, toggled, click), drawn in the look's colours: on, the
// track in the text colour with the thumb in the background colour at the end; off, an outlined
// track with a smaller thumb at the start.

#include <QCheckBox>

namespace pavlune::ui {

class SwitchBox final : public QCheckBox
{
    Q_OBJECT

public:
    static constexpr int trackWidth = 34;
    static constexpr int trackHeight = 20;
    static constexpr int labelGap = 10;

    explicit SwitchBox(const QString &label = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

} // namespace pavlune::ui
