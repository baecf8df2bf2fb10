#pragma once

// The product's logo and badge, drawn from the images built into the program.

#include <QPixmap>
#include <QWidget>

namespace pavlune::ui {

/// The logo at `size` × `size`, its corners rounded by 0.22 × size. The title bars show it at
/// 22, the home page's header at 44 and the welcome page at 56.
class TeskLogo final : public QWidget
{
    Q_OBJECT

public:
    explicit TeskLogo(int size, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
};

/// 22 × 22 with corners of radius 6: the badge image in the dark look, the logo in the light.
class TeskBadge final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 22;
    static constexpr int cornerRadius = 6;

    explicit TeskBadge(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// The logo image (256 × 256) and the badge image (128 × 128); null pixmaps when missing.
QPixmap logoImage();
QPixmap badgeImage();

} // namespace pavlune::ui
