/*
 * Assembles the section layouts of the app settings page. A section page is a column with a
 * headline, a wrapped muted subtitle and its children 16 px apart. A group is a surface-coloured
 * box with an optional section label. An image row shows a picture read from disk next to a
 * caption and an optional button. The picture is decoded once, when the row is built, and the row
 * keeps a copy for image().
 */
#include "features/project_pages/page_layout.h"

#include "ui/look/editor_icons.h"
#include "ui/widgets/section_label.h"

#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace pavlune::project_pages {

using namespace Qt::StringLiterals;

// The closing stretch keeps the children at the top when the page is taller than its content.
QWidget *sectionPage(const QString &title, const QString &subtitle,
                     const QList<QWidget *> &children)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(headline(title));
    column->addSpacing(4);
    auto *sub = new Text(subtitle, 12.5, role(&ui::TeskColors::textMuted));
    sub->setWordWrap(true);
    column->addWidget(sub);
    column->addSpacing(16);
    for (QWidget *child : children) {
        column->addWidget(child);
        column->addSpacing(16);
    }
    column->addStretch(1);
    return page;
}

QWidget *group(const QString &title, const QList<QWidget *> &children)
{
    // The Box defaults supply the divider border and 16 px padding; children are spaced 12 px
    // apart.
    auto *box = new Box(role(&ui::TeskColors::surface), 10);
    box->column()->setSpacing(12);
    if (!title.isEmpty()) {
        box->column()->addWidget(new ui::SectionLabel(title));
    }
    for (QWidget *child : children) {
        box->column()->addWidget(child);
    }
    return box;
}

namespace {

// The image is scaled to fit 72 × 72 with its aspect ratio kept, centred and clipped to the
// rounded shape; a 200 × 100 image, for example, is drawn at 72 × 36 from y 18. Without an image,
// a 24 px icon sits in the middle. The border is drawn last, so it lies over the image.
class Picture : public QWidget
{
public:
    Picture(QImage image, std::optional<QColor> background)
        : m_image(std::move(image)), m_background(background)
    {
        setFixedSize(72, 72);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ui::TeskColors &colors = ui::TeskColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(path, m_background.value_or(colors.raised));
        if (!m_image.isNull()) {
            painter.save();
            painter.setClipPath(path);
            const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
            const QRect target(
                QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
            painter.drawImage(target, m_image);
            painter.restore();
        } else {
            ui::paintIcon(painter, ui::materialOrBlank(u"image_not_supported_outlined"),
                          QRectF(24, 24, 24, 24), colors.textMuted);
        }
        painter.setPen(QPen(colors.divider, 1));
        painter.drawPath(path);
    }

private:
    QImage m_image;
    std::optional<QColor> m_background;
};

} // namespace

// A missing path, a file that cannot be opened or data that cannot be decoded all leave m_image
// null, and Picture then shows the placeholder icon.
ImageRow::ImageRow(const std::optional<QString> &imageFile, const QString &caption,
                   bool monoCaption, QWidget *button, std::optional<QColor> background)
{
    if (imageFile) {
        QFile file(*imageFile);
        if (file.open(QIODevice::ReadOnly)) {
            m_image = QImage::fromData(file.readAll());
        }
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new Picture(m_image, background));
    auto *text = new Text(caption, 12, role(&ui::TeskColors::textSecondary), 400, monoCaption);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    if (button != nullptr) {
        row->addWidget(button);
    }
}

} // namespace pavlune::project_pages
