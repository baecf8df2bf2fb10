#pragma once

// The centre pane of the editor page: the current page or component drawn live inside a device
// frame on a dotted canvas that zooms, pans and fits; the pointer hovers, selects, opens the
// node menu and drops dragged widgets; a double click edits a literal text in place.
//
// The page is interpreted into an engine view only when its memo key changes (the revision, the
// class, the device and the preview visibility); its image covers the viewport and a margin, kept
// per zoom and device pixel ratio until a pan leaves it, and the canvas behind it is kept per
// pan, so hover and selection repaint only the overlay.

#include "core/editor/drop_target.h"
#include "core/editor/ordered_map.h"
#include "features/canvas/canvas_geometry.h"
#include "features/canvas/canvas_state.h"
#include "features/drag/drag_payload.h"
#include "features/interpreter/interpreter.h"
#include "features/interpreter/node_marker.h"
#include "toolkit/engine/view.h"
#include "ui/kit/life_guard.h"
#include "ui/kit/screen_rebuild.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace pavlune::core {
class EditorController;
struct EditorState;
} // namespace pavlune::core

namespace pavlune::canvas {

/// Where a dragged widget would go: the target, and a line before or after a node or a box
/// around the node that receives it, in the canvas's pixels.
struct DropIndicator
{
    core::DropTarget target;
    QRectF rect;
    bool isLine = false;
    friend bool operator==(const DropIndicator &, const DropIndicator &) = default;
};

class CanvasView : public QWidget
{
public:
    static constexpr int doubleClickMs = 400;
    /// How far past the viewport the page image reaches on each side, in canvas pixels.
    static constexpr int pageImageMargin = 256;

    CanvasView(core::EditorController &editor, canvas::CanvasController &canvas,
               QWidget *parent = nullptr);
    ~CanvasView() override;

    /// The widget that holds the editor's keyboard shortcuts; a press on the canvas focuses it.
    void setEditorFocus(QWidget *widget) { m_editorFocus = widget; }
    /// Shows the node menu at a global position (the selection is already the node).
    void setNodeMenu(std::function<void(QPoint global)> menu) { m_nodeMenu = std::move(menu); }

    /// The device frame, in the canvas's pixels.
    QRectF frameRect() const;
    /// The text of the status line.
    QString statusText() const;
    /// The node under `position` (canvas pixels), innermost; none outside the page.
    std::optional<QString> hit(QPointF position);
    /// The rectangles of node `id` in canvas pixels, one per drawn copy.
    std::vector<QRectF> rectsOf(const QString &id);
    /// The first of them.
    std::optional<QRectF> rectOf(const QString &id);
    /// Where `payload` would go when dropped at `position`; none where nothing takes it.
    std::optional<DropIndicator> computeDrop(QPointF position, const drag::DragPayload &payload);
    const std::optional<DropIndicator> &dropIndicator() const { return m_drop; }

    /// Opens the inline field on node `id` when it is a Text of a literal string.
    void startInline(const std::optional<QString> &id);
    /// Closes the inline field, writing its text unless `cancel`; with `returnFocus` the
    /// keyboard focus goes back to the editor's key holder (Enter and Esc in the field).
    void commitInline(bool cancel = false, bool returnFocus = false);
    /// The inline field while an edit is open, else null.
    QLineEdit *inlineField() const;

    /// The rectangles and the label the overlay draws now: the hovered node dashed (unless it
    /// is the selected one), the selected node solid with its type name on a pill.
    struct OverlayShapes
    {
        std::vector<QRectF> hovered;
        std::vector<QRectF> selected;
        std::optional<QRectF> labelPill;
        QString label;
    };
    OverlayShapes overlayShapes();

    /// Interprets the page again when its memo key changed, lays it out, and carries out a
    /// pending fit. Runs on its own once per event-loop turn after a change.
    void refresh();
    /// How many times the page was interpreted.
    int previewBuilds() const { return m_previewBuilds; }
    /// The scroll positions of the page's scrolling nodes, by id.
    const interpreter::ScrollControllers &scrollControllers() const { return m_scrollControllers; }
    /// The page's image as shown at `devicePixelRatio`: the part of the frame's content inside
    /// the viewport and a margin of pageImageMargin canvas pixels around it, drawn again only
    /// when the page changes or a pan or zoom shows pixels outside it.
    const QImage &pageImage(double devicePixelRatio);
    /// Where the page image's top-left corner goes, in canvas pixels.
    QPointF pageImageOrigin() const;
    /// How many times the page image was drawn.
    int pageRenders() const { return m_pageRenders; }
    /// The frame's blurred shadow as last made (drawn stretched over the frame and its blur).
    const QImage &shadowImage() const { return m_shadow; }
    /// The page's engine view (its logical pixels are the frame's content, unzoomed).
    engine::View &pageView() { return *m_view; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct MemoKey
    {
        int revision = 0;
        std::optional<QString> currentClass;
        canvas::DeviceKind device = canvas::DeviceKind::phone;
        toolkit::Size customSize;
        core::OrderedMap<bool> previewVisibility;
        friend bool operator==(const MemoKey &, const MemoKey &) = default;
    };
    struct CacheKey
    {
        std::optional<QString> currentClass;
        std::optional<QString> themeSource;
        canvas::DeviceKind device = canvas::DeviceKind::phone;
        toolkit::Size customSize;
        qsizetype widgetNames = 0;
        core::OrderedMap<bool> previewVisibility;
        friend bool operator==(const CacheKey &, const CacheKey &) = default;
    };
    struct InlineEdit
    {
        QString id;
        QRectF rect;
        double fontPixels = 14;
        /// The source of the literal when the edit began; the commit writes only to that.
        QString literalSource;
    };

    void scheduleRefresh();
    void buildPreview();
    engine::WidgetPtr interpretPage(const core::EditorState &state, const CacheKey &key);
    void fit();
    /// The content box's origin and scale: canvas pixel = origin + zoom × page pixel.
    QPointF contentOrigin() const;
    QSizeF contentSize() const;
    QPointF toPage(QPointF position) const;
    QRectF toCanvas(const engine::RenderBox &box) const;
    bool insideContent(QPointF position) const;

    void paintBase(QPainter &painter);
    void paintOverlay(QPainter &painter);
    /// The whole page's image at that ratio and the current zoom, from (0, 0).
    QRect wholePagePixels(double devicePixelRatio) const;
    /// The page image's pixels inside the viewport, in the whole page's image at that ratio.
    QRect visiblePagePixels(double devicePixelRatio) const;

    void onPress(QMouseEvent *event);
    bool scrollPreview(QPointF position, double dx, double dy, bool shift);
    void setHovered(const std::optional<QString> &id);
    void setDrop(std::optional<DropIndicator> drop);
    void showMessage(const QString &text);

    core::EditorController &m_editor;
    /// Off once the controller is gone (a window may take its canvas down after it).
    ui::LifeGuard m_editorAlive;
    canvas::CanvasController &m_canvas;
    QPointer<QWidget> m_editorFocus;
    std::function<void(QPoint)> m_nodeMenu;

    interpreter::MarkerRegistry m_registry;
    interpreter::Interpreter m_interpreter;
    interpreter::WidgetCache m_cache;
    interpreter::ScrollControllers m_scrollControllers;
    std::shared_ptr<const interpreter::ProjectClasses> m_classes;
    interpreter::PreviewVisibility m_visibility;
    std::shared_ptr<const core::EditorState> m_shownState;
    std::unique_ptr<engine::View> m_view;
    std::optional<MemoKey> m_memoKey;
    std::optional<CacheKey> m_cacheKey;
    int m_previewBuilds = 0;
    ui::ScreenRebuild m_rebuild{[this] {
        refresh();
    }};

    QSizeF m_viewport;
    int m_handledFitRequest = -1;

    bool m_panning = false;
    std::optional<QPointF> m_panStart;
    QPointF m_panStartOffset;
    bool m_spaceHeld = false;

    /// The hovered id the pointer over the page set last.
    std::optional<QString> m_hovering;
    std::optional<DropIndicator> m_drop;
    std::optional<quint64> m_lastClickTime;
    std::optional<QString> m_lastClickId;

    std::optional<InlineEdit> m_inline;
    QLineEdit *m_inlineField = nullptr;

    // The page's image at one zoom and pixel ratio, and the canvas under the overlay.
    QImage m_pageImage;
    double m_pageImageScale = 0;
    /// The part of the whole page's image that m_pageImage holds.
    QRect m_pageImageRect;
    /// The page's clip when the image was drawn: the content's size and the corners' radius.
    QSizeF m_pageImageContent;
    double m_pageImageCorner = -1;
    int m_pageRenders = 0;
    bool m_pageImageStale = true;
    QPixmap m_base;
    bool m_baseStale = true;
    QPixmap m_dotTile;
    QPixmap m_backdrop;
    std::pair<QColor, QColor> m_dotTileColors;
    struct ShadowKey
    {
        QSizeF frame;
        double radius = 0;
        friend bool operator==(const ShadowKey &, const ShadowKey &) = default;
    };
    std::optional<ShadowKey> m_shadowKey;
    QImage m_shadow;
};

} // namespace pavlune::canvas
