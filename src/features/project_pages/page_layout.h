#pragma once

// The layout pieces of the app settings page's sections: a titled page of children, a group
// box, and a row with a picture, its caption and a button.

#include "features/project_pages/page_kit.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace pavlune::project_pages {

/// The title (headline, weight 600), the muted subtitle, then the children at full width with
/// 16 px after each.
QWidget *sectionPage(const QString &title, const QString &subtitle,
                     const QList<QWidget *> &children);

/// A box in the surface colour with a divider border and corners of radius 10; the title as a
/// section label first, when given.
QWidget *group(const QString &title, const QList<QWidget *> &children);

/// A 72 × 72 box with the picture of `imageFile` (the outlined image-not-supported icon
/// without one) on `background` (the raised colour when none), the caption and the button.
class ImageRow : public QWidget
{
    Q_OBJECT

public:
    ImageRow(const std::optional<QString> &imageFile, const QString &caption, bool monoCaption,
             QWidget *button, std::optional<QColor> background = std::nullopt);

    /// The picture shown, null without one or when it could not be decoded.
    const QImage &image() const { return m_image; }

private:
    QImage m_image;
};

} // namespace pavlune::project_pages
