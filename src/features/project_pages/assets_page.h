#pragma once

// The assets page: every file under the project's assets folder as a searchable grid of cards
// filtered by kind; files are added, put on the canvas, their paths copied and removed with a
// copy in the backups.

#include "core/assets/asset_item.h"
#include "features/project_pages/page_kit.h"

#include <QHash>
#include <QImage>
#include <QList>

#include <optional>

namespace pavlune::ui {
class Segmented;
}

namespace pavlune::project_pages {

/// A byte count for people: "1023 B", "1.5 KB", "1.0 MB".
QString assetSizeText(qint64 bytes);

/// A picture whose preview can be drawn: of the image kind and not an SVG (in any case).
bool isPreviewable(const core::AssetItem &asset);

/// The assets of `kind` (all when none) whose lower-cased relative path contains `query`.
QList<core::AssetItem> shownAssets(const QList<core::AssetItem> &assets,
                                   std::optional<core::AssetKind> kind, const QString &query);

/// The menu of a card, in order: "Usar no canvas" (previewable only), "Copiar caminho",
/// "Remover".
QStringList assetMenu(const core::AssetItem &asset);

/// The grid of cards, drawn in one widget; previews are decoded on a worker thread and drawn
/// when they arrive.
class AssetGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxColumnWidth = 190;
    static constexpr int gap = 12;
    static constexpr double aspect = 0.82;
    static constexpr int captionHeight = 50;

    explicit AssetGrid(std::function<void(const core::AssetItem &, QPoint)> onMenu);

    void setAssets(QList<core::AssetItem> assets);
    const QList<core::AssetItem> &assets() const { return m_assets; }
    /// The card rectangles for a width, in the order of the assets.
    static QList<QRect> layoutCards(int count, int width);
    /// The menu button's rectangle within a card.
    static QRect menuButtonRect(const QRect &card);
    /// The preview of the asset: none while it is being decoded, a null image when it cannot be
    /// shown.
    std::optional<QImage> preview(const core::AssetItem &asset) const;
    /// Decodes being run now.
    int pendingPreviews() const { return m_pending; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void requestPreview(const core::AssetItem &asset);

    QList<core::AssetItem> m_assets;
    std::function<void(const core::AssetItem &, QPoint)> m_onMenu;
    int m_pending = 0;
};

class AssetsPage : public Surface
{
    Q_OBJECT

public:
    explicit AssetsPage(PageServices services, QWidget *parent = nullptr);

    void setQuery(const QString &query);
    void setKind(std::optional<core::AssetKind> kind);
    AssetGrid *grid() const { return m_grid; }
    /// The labels of the kind segments, with their counts.
    QStringList segmentLabels() const;
    /// The centred text shown when no card is, empty otherwise.
    QString emptyText() const;
    /// Runs the menu entry `label` for `asset`, as choosing it in the card's menu does.
    void runMenu(const core::AssetItem &asset, const QString &label);
    QCoro::Task<void> add();

private:
    void rebuild();
    QCoro::Task<void> remove(core::AssetItem asset);

    PageServices m_services;
    QString m_query;
    std::optional<core::AssetKind> m_kind;
    QList<core::AssetItem> m_all;
    ui::Segmented *m_segments = nullptr;
    QStringList m_segmentTexts;
    QWidget *m_segmentHolder = nullptr;
    AssetGrid *m_grid = nullptr;
    Text *m_empty = nullptr;
};

} // namespace pavlune::project_pages
