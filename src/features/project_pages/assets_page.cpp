/*
 * Lists the project's asset files as a filterable grid of cards and lets the user add files, copy
 * a path, use an image on the canvas or remove a file. AssetsPage rebuilds from the editor's
 * asset-list state whenever that state, the search text or the chosen kind changes. On each
 * rebuild it recounts the kinds into segment labels, filters the assets with shownAssets and hands
 * the result to AssetGrid. AssetGrid lays its cards out from its width, which also gives its
 * height for the scroll area, and paints them. It decodes image previews on a worker thread into a
 * cache shared for the whole run. A click on a card's menu button goes through a callback to a
 * popup menu, whose labels runMenu dispatches on; adding and removing run as coroutines that check
 * the page still exists after each dialog.
 */
#include "features/project_pages/assets_page.h"

#include "base/select.h"
#include "core/editor/asset_commands.h"
#include "core/editor/editor_controller.h"
#include "platform/clipboard.h"
#include "ui/dialogs/editor_dialogs.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/segmented.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorotask.h>

#include <cmath>

namespace pavlune::project_pages {

using namespace Qt::StringLiterals;
using core::AssetItem;
using core::AssetKind;

// Sizes use binary units with one decimal: 1023 gives "1023 B", 1536 gives "1.5 KB" and 1048576
// gives "1.0 MB"; everything from 1 MiB up stays in MB.
QString assetSizeText(qint64 bytes)
{
    if (bytes < 1024) {
        return QString::number(bytes) + u" B"_s;
    }
    if (bytes < 1048576) {
        return QString::number(double(bytes) / 1024.0, 'f', 1) + u" KB"_s;
    }
    return QString::number(double(bytes) / 1048576.0, 'f', 1) + u" MB"_s;
}

// Only raster images get a decoded preview; a path ending in ".svg", in any letter case, is
// painted with the kind icon instead.
bool isPreviewable(const AssetItem &asset)
{
    return asset.kind == AssetKind::image && !asset.relativePath.toLower().endsWith(u".svg");
}

// No kind means every kind. The query is matched against the lowercased relative path, so it must
// already be lowercase, as setQuery makes it; the input order is kept.
QList<AssetItem> shownAssets(const QList<AssetItem> &assets, std::optional<AssetKind> kind,
                             const QString &query)
{
    QList<AssetItem> shown;
    for (const AssetItem &asset : assets) {
        if ((!kind || asset.kind == *kind) &&
            (query.isEmpty() || asset.relativePath.toLower().contains(query))) {
            shown.append(asset);
        }
    }
    return shown;
}

// These labels are also the keys runMenu compares against, so a text changed here must change
// there too.
QStringList assetMenu(const AssetItem &asset)
{
    QStringList items;
    if (isPreviewable(asset)) {
        items.append(u"Usar no canvas"_s);
    }
    items.append(u"Copiar caminho"_s);
    items.append(u"Remover"_s);
    return items;
}

namespace {

/// The decoded previews, kept for the run of the program: the file's path, modification time
/// and size name one picture; a null image is one that cannot be shown.
struct PreviewCache
{
    // A null image marks a decode that failed, so it is not tried again for the same key.
    QHash<QString, QImage> images;
    // Keys whose decode is still running, so repeated repaints do not start a second decode.
    QSet<QString> loading;
};

PreviewCache &previewCache()
{
    // One cache for every grid in the process; entries are never evicted.
    static PreviewCache cache;
    return cache;
}

// The key changes when the file is rewritten or its size changes, so a stale picture is not shown;
// entries under old keys simply stay in the cache.
QString previewKey(const AssetItem &asset)
{
    const QFileInfo info(asset.path);
    return asset.path + u'|' + QString::number(info.lastModified().toMSecsSinceEpoch()) + u'|' +
           QString::number(asset.size);
}

// Runs on a worker thread. Auto-transform applies the file's orientation tag. A picture wider than
// 360 is read scaled to width 360 with its height in proportion and at least 1, so 1440×900 is
// read as 360×225. A failed read returns a null image, which is cached as "cannot be shown".
QImage decodePreview(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && size.width() > 360) {
        reader.setScaledSize(
            QSize(360, std::max(1, int(std::lround(size.height() * 360.0 / size.width())))));
    }
    return reader.read();
}

QString kindIcon(AssetKind kind)
{
    switch (kind) {
    case AssetKind::image:
        return u"image_outlined"_s;
    case AssetKind::font:
        return u"font_download_outlined"_s;
    case AssetKind::animation:
        return u"animation"_s;
    case AssetKind::other:
        break;
    }
    return u"insert_drive_file_outlined"_s;
}

QString kindLabel(AssetKind kind)
{
    switch (kind) {
    case AssetKind::image:
        return u"Imagens"_s;
    case AssetKind::font:
        return u"Fontes"_s;
    case AssetKind::animation:
        return u"Animações"_s;
    case AssetKind::other:
        break;
    }
    return u"Outros"_s;
}

QString folderOf(const QString &relativePath)
{
    const qsizetype slash = relativePath.lastIndexOf(u'/');
    // The folder keeps its trailing slash: "images/a.png" gives "images/", and a path with no
    // slash gives an empty string.
    return slash < 0 ? QString() : relativePath.left(slash + 1);
}

} // namespace

AssetGrid::AssetGrid(std::function<void(const AssetItem &, QPoint)> onMenu)
    : m_onMenu(std::move(onMenu))
{
    // With height-for-width, the layout gives the grid the height of all its rows inside the
    // scroll area.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AssetGrid::setAssets(QList<AssetItem> assets)
{
    m_assets = std::move(assets);
    // Makes the layout ask heightForWidth again, because the number of rows may have changed.
    updateGeometry();
    update();
}

QList<QRect> AssetGrid::layoutCards(int count, int width)
{
    QList<QRect> cards;
    if (count == 0 || width <= 0) {
        return cards;
    }
    // Takes just enough columns that none is wider than maxColumnWidth. If the gap were 16 and the
    // maximum 220, a width of 700 would give ceil(716 / 236) = 4 columns of (700 − 48) / 4 = 163
    // px.
    const int columns = std::max(1, int(std::ceil(double(width + gap) / (maxColumnWidth + gap))));
    const double cardWidth = double(width - gap * (columns - 1)) / columns;
    const int cardHeight = int(std::lround(cardWidth / aspect));
    for (int i = 0; i < count; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        // Both edges are rounded from the exact position, so the cards tile without drift and the
        // last one ends at the full width, at the cost of widths differing by a pixel.
        const int left = int(std::lround(column * (cardWidth + gap)));
        const int right = int(std::lround(column * (cardWidth + gap) + cardWidth));
        cards.append(QRect(left, row * (cardHeight + gap), right - left, cardHeight));
    }
    return cards;
}

QRect AssetGrid::menuButtonRect(const QRect &card)
{
    // A 24×24 square ending 4 px inside the card's right edge, in the caption band; painting and
    // clicking both use this rect, so they line up.
    return QRect(card.right() - 28, card.bottom() - captionHeight + 12, 24, 24);
}

int AssetGrid::heightForWidth(int width) const
{
    const QList<QRect> cards = layoutCards(int(m_assets.size()), width);
    // QRect::bottom() is inclusive, hence the +1; with no cards the height is 0.
    return cards.isEmpty() ? 0 : cards.back().bottom() + 1;
}

QSize AssetGrid::sizeHint() const
{
    return {600, heightForWidth(600)};
}

std::optional<QImage> AssetGrid::preview(const AssetItem &asset) const
{
    // No value means not decoded yet (possibly still in flight); a value holding a null image
    // means the decode failed.
    const auto it = previewCache().images.constFind(previewKey(asset));
    if (it == previewCache().images.cend()) {
        return std::nullopt;
    }
    return *it;
}

void AssetGrid::requestPreview(const AssetItem &asset)
{
    const QString key = previewKey(asset);
    PreviewCache &cache = previewCache();
    // paintEvent calls this on every repaint, so this check is what keeps each key to a single
    // decode.
    if (cache.images.contains(key) || cache.loading.contains(key)) {
        return;
    }
    cache.loading.insert(key);
    ++m_pending;
    // The watcher is a child of the grid; the finished handler stores the result in the shared
    // cache, frees the watcher and repaints, and that repaint then finds the picture.
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, key] {
        PreviewCache &done = previewCache();
        done.loading.remove(key);
        done.images.insert(key, watcher->result());
        --m_pending;
        watcher->deleteLater();
        update();
    });
    // Only the path goes to the worker, and it returns a plain QImage, so no widget is touched off
    // the UI thread.
    watcher->setFuture(QtConcurrent::run(decodePreview, asset.path));
}

void AssetGrid::paintEvent(QPaintEvent *event)
{
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Same layout as heightForWidth, so what is painted matches the height the grid asked for.
    const QList<QRect> cards = layoutCards(int(m_assets.size()), width());
    const QFont nameFont = ui::uiFont(12.5, QFont::DemiBold);
    const QFont lineFont = ui::uiFont(10.5);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const QRect card = cards[i];
        // Only cards in the repainted region are drawn, and only those ask for a preview.
        if (!card.intersects(event->rect())) {
            continue;
        }
        const AssetItem &asset = m_assets[i];
        QPainterPath shape;
        shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(shape, colors.surface);
        painter.save();
        // The clip is saved and restored so that only the picture band is rounded to the card's
        // shape; the caption and the border are drawn after the restore.
        painter.setClipPath(shape);
        const QRect top(card.left(), card.top(), card.width(), card.height() - captionHeight);
        painter.fillRect(top, colors.background);
        if (isPreviewable(asset)) {
            const std::optional<QImage> image = preview(asset);
            if (!image) {
                requestPreview(asset);
            } else if (image->isNull()) {
                ui::paintIcon(painter, ui::materialOrBlank(u"broken_image_outlined"),
                              QRectF(top.center().x() - 20, top.center().y() - 20, 40, 40),
                              colors.textMuted);
            } else {
                // Fitted inside the picture band with its aspect ratio kept and centred. A preview
                // decoded at 360 wide is scaled up on wider cards.
                const QSize fitted = image->size().scaled(top.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRect(QPoint(top.left() + (top.width() - fitted.width()) / 2,
                                               top.top() + (top.height() - fitted.height()) / 2),
                                        fitted),
                                  *image);
            }
        } else {
            ui::paintIcon(painter, ui::materialOrBlank(kindIcon(asset.kind)),
                          QRectF(top.center().x() - 20, top.center().y() - 20, 40, 40),
                          colors.textMuted);
        }
        painter.restore();
        // The caption starts 10 px in and stops 44 px short of the right edge, leaving room for
        // the menu button.
        const QRect caption(card.left() + 10, card.bottom() - captionHeight + 8, card.width() - 44,
                            captionHeight - 14);
        painter.setFont(nameFont);
        painter.setPen(colors.text);
        painter.drawText(
            QRect(caption.left(), caption.top(), caption.width(), 18),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(nameFont).elidedText(asset.name(), Qt::ElideRight, caption.width()));
        painter.setFont(lineFont);
        painter.setPen(colors.textMuted);
        // For example "images/ · 12.5 KB"; a file at the top level has an empty folder, so its
        // line starts with " · ".
        const QString line = folderOf(asset.relativePath) + u" · "_s + assetSizeText(asset.size);
        painter.drawText(QRect(caption.left(), caption.top() + 19, caption.width(), 16),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(lineFont).elidedText(line, Qt::ElideRight, caption.width()));
        ui::paintIcon(painter, ui::materialOrBlank(u"more_vert"),
                      QRectF(menuButtonRect(card)).adjusted(4, 4, -4, -4), colors.icon);
        painter.setPen(QPen(colors.divider, 1));
        painter.drawPath(shape);
    }
}

// Only a release over a menu button does anything; the menu is placed at the button's bottom-left
// corner in screen coordinates.
void AssetGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const QList<QRect> cards = layoutCards(int(m_assets.size()), width());
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (menuButtonRect(cards[i]).contains(at)) {
            m_onMenu(m_assets[i], mapToGlobal(menuButtonRect(cards[i]).bottomLeft()));
            return;
        }
    }
}

AssetsPage::AssetsPage(PageServices services, QWidget *parent)
    : Surface(&ui::TeskColors::background, parent), m_services(services)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 24, 28, 28);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(icon(u"perm_media_outlined"_s, 22, role(&ui::TeskColors::text)));
    header->addWidget(headline(u"Assets"_s));
    header->addStretch(1);
    header->addWidget(button(u"Adicionar arquivos"_s, "filled", u"upload"_s,
                             [this] { start(this, m_services, add(), "add assets"); }));
    column->addLayout(header);
    column->addSpacing(6);
    auto *about =
        new Text(u"Imagens, fontes e outros arquivos da pasta assets/. Os arquivos novos são "
                 u"copiados para assets/images, assets/fonts… e declarados no pubspec.yaml."_s,
                 12.5, role(&ui::TeskColors::textMuted));
    about->setWordWrap(true);
    column->addWidget(about);
    column->addSpacing(14);
    auto *filters = new QHBoxLayout;
    filters->setSpacing(12);
    auto *search = new QLineEdit;
    search->setObjectName(u"search"_s);
    search->setPlaceholderText(u"Buscar asset…"_s);
    search->addAction(ui::glyphIcon(ui::materialOrBlank(u"search"), ui::TeskColors::of(this).hint),
                      QLineEdit::LeadingPosition);
    // Every keystroke rebuilds the whole page.
    connect(search, &QLineEdit::textChanged, this, [this](const QString &text) { setQuery(text); });
    filters->addWidget(search, 1);
    // The holder keeps the segmented control's place in the row, while rebuild swaps a new control
    // in each time.
    m_segmentHolder = new QWidget;
    auto *segmentRow = new QHBoxLayout(m_segmentHolder);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    filters->addWidget(m_segmentHolder);
    column->addLayout(filters);
    column->addSpacing(16);
    m_grid = new AssetGrid([this](const AssetItem &asset, QPoint at) {
        auto *menu = new QMenu(this);
        // The menu deletes itself when closed. Each action captures the asset by value, so a
        // rebuild while the menu is open does not affect it.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const QString &label : assetMenu(asset)) {
            QAction *entry = menu->addAction(label);
            connect(entry, &QAction::triggered, this,
                    [this, asset, label] { runMenu(asset, label); });
        }
        menu->popup(at);
    });
    column->addWidget(m_grid);
    m_empty = new Text(QString(), 12.5, role(&ui::TeskColors::textMuted));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 60, 0, 0);
    column->addWidget(m_empty);
    column->addStretch(1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // 1100 plus the 28 px side margins on both sides.
    outer->addWidget(scrollPage(content, 1100 + 56));

    // Opening the page lists the files again: other programs may have changed them.
    m_services.editor.assets().refreshAssets();
    // Rebuilt at once: the page's own commands read their result right after them.
    select(
        m_services.editor.assets().assetList, this,
        [](const core::AssetListState &list) { return list; }, [this] { rebuild(); });
    // The first build happens directly, so the page shows the current list before any change
    // notification arrives.
    rebuild();
}

void AssetsPage::setQuery(const QString &query)
{
    // Lowercased once here, because shownAssets compares it with lowercased paths.
    m_query = query.toLower();
    rebuild();
}

void AssetsPage::setKind(std::optional<AssetKind> kind)
{
    m_kind = kind;
    rebuild();
}

QStringList AssetsPage::segmentLabels() const
{
    return m_segmentTexts;
}

QString AssetsPage::emptyText() const
{
    // Empty while the message is hidden, so an empty result means no message is on screen.
    return m_empty->isVisibleTo(this) ? m_empty->text() : QString();
}

void AssetsPage::rebuild()
{
    const core::AssetListState &list = m_services.editor.assets().assetList.state();
    m_all = list.assets;
    const QList<AssetKind> kinds{AssetKind::image, AssetKind::font, AssetKind::animation,
                                 AssetKind::other};
    QList<ui::Segment> segments;
    // -1 stands for "all"; the other segments carry the kind's integer value, which the callback
    // turns back into AssetKind.
    segments.append({-1, u"Todos ("_s + QString::number(m_all.size()) + u')', {}, {}});
    for (AssetKind kind : kinds) {
        const qsizetype count = std::count_if(
            m_all.cbegin(), m_all.cend(), [kind](const AssetItem &a) { return a.kind == kind; });
        segments.append(
            {int(kind), kindLabel(kind) + u" ("_s + QString::number(count) + u')', {}, {}});
    }
    m_segmentTexts.clear();
    for (const ui::Segment &segment : segments) {
        m_segmentTexts.append(segment.text);
    }
    // A click on the old control calls setKind and then rebuild while that control's callback is
    // still running. It is therefore only hidden now and deleted later.
    if (m_segments != nullptr) {
        m_segments->hide();
        m_segments->deleteLater();
    }
    m_segments =
        new ui::Segmented(segments, m_kind ? int(*m_kind) : -1, [this](const QVariant &value) {
            const int chosen = value.toInt();
            setKind(chosen < 0 ? std::nullopt : std::optional<AssetKind>(AssetKind(chosen)));
        });
    m_segmentHolder->layout()->addWidget(m_segments);
    const QList<AssetItem> shown = shownAssets(m_all, m_kind, m_query);
    m_grid->setAssets(shown);
    m_grid->setVisible(!shown.isEmpty());
    // A failed listing says why, above the assets of the listing before it.
    m_empty->setVisible(shown.isEmpty() || list.error.has_value());
    // The listing's error text, when there is one, replaces both empty-state messages.
    if (list.error) {
        m_empty->setText(*list.error);
    } else {
        // "Nenhum asset ainda" shows only when the project has no assets at all; when a filter
        // hides every asset, "Nada encontrado" shows instead.
        m_empty->setText(m_all.isEmpty()
                             ? u"Nenhum asset ainda. Clique em \"Adicionar arquivos\"."_s
                             : u"Nada encontrado."_s);
    }
}

void AssetsPage::runMenu(const AssetItem &asset, const QString &label)
{
    // Compared with the exact labels that assetMenu builds.
    if (label == u"Usar no canvas") {
        guarded(this, m_services, "use asset",
                [&] { m_services.editor.assets().useImageAsset(asset.relativePath); });
    } else if (label == u"Copiar caminho") {
        // A clipboard given in the services takes precedence; otherwise the application's
        // clipboard is used.
        if (m_services.clipboard != nullptr) {
            m_services.clipboard->setText(asset.relativePath);
        } else {
            QApplication::clipboard()->setText(asset.relativePath);
        }
    } else if (label == u"Remover") {
        start(this, m_services, remove(asset), "remove asset");
    }
}

// The asset is taken by value, so the coroutine keeps its own copy across the confirmation dialog.
QCoro::Task<void> AssetsPage::remove(AssetItem asset)
{
    const QStringList users = m_services.editor.assets().assetUsages(asset.relativePath);
    QString body = users.isEmpty() ? u"O arquivo não é usado no código."_s
                                   : u"Usado em: "_s + users.mid(0, 5).join(u", "_s) + u'.';
    body += u"\nUma cópia fica guardada na pasta de backups do Pavlune."_s;
    // The page may be destroyed while the dialog is open; the QPointer shows that afterwards, and
    // `this` must not be used once it is null.
    QPointer<AssetsPage> self(this);
    const QString title = u"Remover "_s + asset.name() + u'?';
    const bool ok = co_await ui::confirm(this, title, body);
    if (!self || !ok) {
        co_return;
    }
    core::EditorController &editor = m_services.editor;
    // Nothing after this await touches the page, so no second check is needed.
    co_await editor.assets().removeAsset(asset);
}

QCoro::Task<void> AssetsPage::add()
{
    QPointer<AssetsPage> self(this);
    const QStringList chosen =
        co_await openFiles(m_services, this, u"Adicionar assets"_s, false, true);
    // If the page is gone, the chosen files are dropped.
    if (!self) {
        co_return;
    }
    QStringList files;
    // Empty entries are dropped, and with none left nothing is added.
    for (const QString &file : chosen) {
        if (!file.isEmpty()) {
            files.append(file);
        }
    }
    if (files.isEmpty()) {
        co_return;
    }
    core::EditorController &editor = m_services.editor;
    co_await editor.assets().addAssets(files);
}

} // namespace pavlune::project_pages
