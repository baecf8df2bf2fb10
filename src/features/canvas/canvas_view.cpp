/*
 * Shows the current widget class as a live page inside a zoomable device frame, and turns pointer,
 * wheel, key and drag input into selection, hover, pan, zoom, preview scrolling, widget drops and
 * in-place Text editing. Changes to editor or canvas state go through buildPreview, which rebuilds
 * the page only when its memo key changes, and then to paintEvent. Painting is layered: a cached
 * base pixmap holds the backdrop, the shadow, the frame and a cached image of the visible page,
 * while the overlay, status line and syntax banner are drawn fresh each time. Pointer positions
 * are turned into page coordinates through contentOrigin and the zoom, and page boxes come back to
 * the canvas through toCanvas.
 */
#include "features/canvas/canvas_view.h"

#include "core/codec/dart_writer.h"

#include "core/editor/class_map.h"
#include "core/editor/deleted_marker.h"
#include "core/editor/editor_controller.h"
#include "core/editor/editor_state.h"
#include "core/editor/state_queries.h"
#include "core/editor/widget_commands.h"
#include "core/model/tesk_expr.h"
#include "features/interpreter/preview_environment.h"
#include "toolkit/engine/material/material.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/painting_context.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"
#include "ui/kit/guarded.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;

namespace pavlune::canvas {

namespace {

// One logical pixel of border on each side of the frame; the page's area is the device size less
// twice this, and the border scales with the zoom like the rest of the frame.
constexpr double borderWidth = 1;
constexpr QRgb shadowColor = 0x55000000;
constexpr QRgb bannerColor = 0xFFE5675F;
const QString kNoBuild = u"Sem build() interpretável."_s;
const QString kSyntaxBanner =
    u"Este arquivo tem erros de sintaxe. A edição visual fica bloqueada até corrigir."_s;
const QString kExpressionText = u"Este texto é uma expressão; edite no painel de propriedades."_s;
const QString kStaleInline =
    u"O texto mudou enquanto era editado; a edição no canvas foi descartada."_s;

QSizeF qSize(toolkit::Size size)
{
    return {size.width, size.height};
}

// The literal string of a Text's first positional argument, with that argument's source.
struct TextLiteral
{
    QString value;
    QString source;
};

// Only a Text whose first positional prop "#0" is a string literal qualifies; a missing prop, any
// other expression or a non-string literal gives none. The source is kept so that a later commit
// can tell whether the same literal is still there.
std::optional<TextLiteral> textLiteral(const core::TeskNode &node)
{
    if (node.type() != u"Text") {
        return std::nullopt;
    }
    const core::TeskProp *first = node.prop(u"#0");
    if (first == nullptr || !first->expr) {
        return std::nullopt;
    }
    const auto *literal = first->expr->as<core::ExprLiteral>();
    if (literal == nullptr) {
        return std::nullopt;
    }
    const QString *value = std::get_if<QString>(&literal->value());
    if (value == nullptr) {
        return std::nullopt;
    }
    return TextLiteral{*value, first->source().toString()};
}

// The room a blurred shadow takes on each side of its box.
int shadowMargin(double sigma)
{
    // Three sigma covers nearly all of a Gaussian's spread: sigma 5 needs 15 pixels on each side.
    return int(std::ceil(3 * sigma));
}

// A rounded box of `size` blurred with `sigma` by the engine's blur, in `color`, with
// `shadowMargin(sigma)` of room on every side. A wide blur is worked out at a fraction of the
// size, which it smooths away anyway, and stays at that fraction: the caller draws it stretched
// over the whole size, so that a frame zoomed far in does not cost an image of its full zoomed
// size.
QImage blurredShadow(QSizeF size, double radius, double sigma, QColor color)
{
    const int margin = shadowMargin(sigma);
    const QSize full(int(std::ceil(size.width())) + 2 * margin,
                     int(std::ceil(size.height())) + 2 * margin);
    // A sigma of 30 gives a step of 10: the image is a tenth as wide and high, painted at 1/10 and
    // blurred with sigma 3, so its 90-pixel margin takes 9 image pixels. Below sigma 6 the step
    // stays 1 and the image keeps its full size.
    const double step = std::max(1.0, std::floor(sigma / 3));
    // At least one pixel each way, so a frame of zero size still yields a valid image.
    const int width = std::max(1, int(std::ceil(full.width() / step)));
    const int height = std::max(1, int(std::ceil(full.height() / step)));
    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter painter(&shadow);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.scale(1 / step, 1 / step);
        painter.drawRoundedRect(QRectF(QPointF(margin, margin), size), radius, radius);
    }
    engine::gaussianBlur(shadow, sigma / step, sigma / step);
    return shadow;
}

// Wheel notches (120 units) scroll 60 logical pixels, as three lines of a desktop wheel do;
// positive deltas scroll towards the end.
QPointF scrollDelta(const QWheelEvent &event)
{
    // Touchpads give pixel deltas, which are used as they are; otherwise the notch angle is
    // halved, so 120 becomes 60. Both are negated, so a wheel rolled towards the user gives a
    // positive y.
    if (!event.pixelDelta().isNull()) {
        return -QPointF(event.pixelDelta());
    }
    return -QPointF(event.angleDelta()) / 2.0;
}

} // namespace

// Construction ---------------------------------------------------------------------------------

CanvasView::CanvasView(core::EditorController &editor, canvas::CanvasController &canvas,
                       QWidget *parent)
    : QWidget(parent), m_editor(editor), m_editorAlive(this, &editor), m_canvas(canvas),
      m_view(std::make_unique<engine::View>())
{
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // When the engine asks for a frame, the cached page image and the base that contains it are
    // both out of date.
    m_view->onFrameNeeded = [this] {
        m_pageImageStale = true;
        m_baseStale = true;
        update();
    };

    // The page is built again when what it is built from changes; the overlay and the status
    // line only repaint.
    m_rebuild.follow(m_editor, [](const core::EditorState &s) {
        return std::make_tuple(s.revision, s.currentClass, s.previewVisibility,
                               s.widgetNames.size());
    });
    select(
        m_editor, this,
        [](const core::EditorState &s) { return std::make_tuple(s.selectedId, s.lastEditMs); },
        [this] { update(); });
    // A canvas change may bring a new device, size, zoom or pan. The base is redrawn, and a
    // refresh rebuilds the page if needed and handles any new fitRequest.
    connect(&m_canvas, &NotifierBase::changed, this, [this] {
        m_baseStale = true;
        scheduleRefresh();
        update();
    });
    connect(&m_editor.hoveredId, &NotifierBase::changed, this, [this] { update(); });
    // Each change of the counter is one request to edit the current selection in place.
    connect(&m_canvas.inlineEditRequest, &NotifierBase::changed, this,
            [this] { startInline(m_editor.state().selectedId); });

    m_inlineField = new QLineEdit(this);
    m_inlineField->hide();
    // The filter lets Escape cancel the field's edit and a loss of focus commit it.
    m_inlineField->installEventFilter(this);
    // Enter commits the text and gives the focus back to the editor.
    connect(m_inlineField, &QLineEdit::returnPressed, this, [this] { commitInline(false, true); });

    // Filtering the whole application catches Space presses and releases wherever the keys go, and
    // also the window's deactivation.
    qApp->installEventFilter(this);
    scheduleRefresh();
}

CanvasView::~CanvasView()
{
    qApp->removeEventFilter(this);
    // The hover the pointer over the page set goes with the page: the outline would keep it.
    if (m_editorAlive && m_hovering && m_editor.hoveredId.value() == m_hovering) {
        m_editor.hoveredId.set(std::nullopt);
    }
    // The page's render tree unregisters its markers and scroll positions before they go.
    m_view.reset();
}

void CanvasView::scheduleRefresh()
{
    m_rebuild.request();
}

void CanvasView::refresh()
{
    buildPreview();
    const canvas::CanvasState &state = m_canvas.state();
    // A fit request is handled once: the view remembers the last counter value it acted on. While
    // the viewport is empty the request waits; resizeEvent fits when the first real size arrives.
    if (state.fitRequest != m_handledFitRequest && m_viewport.width() > 0 &&
        m_viewport.height() > 0) {
        m_handledFitRequest = state.fitRequest;
        fit();
    }
    update();
}

void CanvasView::fit()
{
    const canvas::CanvasState &state = m_canvas.state();
    const std::optional<FrameView> fitted = fitFrame(m_viewport, qSize(state.screenSize()));
    // None means the viewport is empty, and the view stays as it was.
    if (fitted) {
        m_canvas.setView({fitted->offset.x(), fitted->offset.y()}, fitted->zoom);
    }
}

// The preview ----------------------------------------------------------------------------------

void CanvasView::buildPreview()
{
    const core::EditorState &state = m_editor.state();
    const canvas::CanvasState &canvas = m_canvas.state();
    MemoKey memo{state.revision, state.currentClass, canvas.device, canvas.customSize,
                 state.previewVisibility};
    // With the same revision, class, device, custom size and visibility the page is current and
    // nothing is done, so this can run before every hit test, drop and paint.
    if (m_memoKey == memo) {
        return;
    }
    ++m_previewBuilds;

    CacheKey cacheKey{
        state.currentClass, core::appEntry(state)->themeSource, canvas.device,
        canvas.customSize,  state.widgetNames.size(),           state.previewVisibility};
    // The widget cache survives ordinary edits but not a change of class, theme source, device,
    // custom size, number of widget names or visibility, because its widgets were built against
    // those.
    if (m_cacheKey != cacheKey) {
        m_cacheKey = cacheKey;
        m_cache.clear();
        // The render tree still holds the old positions until the new page replaces it.
        m_scrollControllers.clear();
    }

    // The state whose nodes the built widgets refer to stays alive as long as they are shown:
    // the controller's own snapshot, shared, not a copy.
    std::shared_ptr<const core::EditorState> shown = m_editor.snapshot();
    engine::WidgetPtr page = interpretPage(*shown, cacheKey);
    // A transparent Material lets the frame's background show wherever the page paints nothing,
    // and the project's Theme wraps the whole page.
    auto material = std::make_shared<engine::Material>(page);
    material->type = engine::MaterialType::transparency;
    engine::WidgetPtr root = std::make_shared<engine::Theme>(*core::projectTheme(*shown), material);

    const QSizeF content = contentSize();
    // The engine lays the page out at the device size less the border, in logical page pixels; the
    // zoom is applied only when drawing.
    m_view->setSize({content.width(), content.height()});
    m_view->setRoot(root);
    m_view->layoutFrame();
    // The new snapshot replaces the old one only after the new tree is set, so the nodes the old
    // tree refers to stay alive until it is replaced.
    m_shownState = std::move(shown);
    m_memoKey = std::move(memo);
    m_pageImageStale = true;
    m_baseStale = true;
}

engine::WidgetPtr CanvasView::interpretPage(const core::EditorState &state, const CacheKey &key)
{
    const core::WidgetClassInfo *current = state.current();
    if (current == nullptr || !current->root) {
        // A class without a build root shows a centred message instead of a page.
        return std::make_shared<engine::Center>(std::make_shared<engine::Text>(kNoBuild));
    }

    // These are members because the scope holds only pointers to them.
    m_classes = core::classMap(state);
    m_visibility.clear();
    for (const auto &[id, shown] : state.previewVisibility) {
        m_visibility.emplace(id, shown);
    }

    interpreter::PageEnvironmentInputs inputs = interpreter::projectEnvironmentInputs(state);
    inputs.page = current;
    inputs.screenSize = m_canvas.state().screenSize();

    interpreter::PreviewScope scope;
    scope.widgetCache = &m_cache;
    scope.previewVisibility = &m_visibility;
    scope.projectClasses = m_classes.get();
    scope.registry = &m_registry;
    scope.scrollControllers = &m_scrollControllers;
    scope.projectDir = state.root.value_or(QString());
    scope.env = std::make_shared<core::EvalEnv>(interpreter::pageEnvironment(inputs));
    // Joins the theme source, the device name and the custom size with "|" and "x"; an absent
    // theme source leaves the first part empty.
    scope.environmentKey =
        key.themeSource.value_or(QString()) + u'|' + canvas::deviceKindName(key.device) + u'|' +
        QString::number(key.customSize.width) + u'x' + QString::number(key.customSize.height);
    engine::WidgetPtr built = m_interpreter.build(*current->root, scope);
    m_cache.advance();
    return built;
}

// Geometry -------------------------------------------------------------------------------------

QRectF CanvasView::frameRect() const
{
    const canvas::CanvasState &state = m_canvas.state();
    const QSizeF device = qSize(state.screenSize());
    // The top-left corner is at the pan offset, and the size is the device's size times the zoom:
    // a 390 × 844 phone at zoom 0.5 spans 195 × 422.
    return {QPointF(state.offset.dx, state.offset.dy), device * state.zoom};
}

QSizeF CanvasView::contentSize() const
{
    const QSizeF device = qSize(m_canvas.state().screenSize());
    // A 390 × 844 phone leaves 388 × 842 for the page; neither side is ever negative.
    return {std::max(0.0, device.width() - 2 * borderWidth),
            std::max(0.0, device.height() - 2 * borderWidth)};
}

QPointF CanvasView::contentOrigin() const
{
    const canvas::CanvasState &state = m_canvas.state();
    // The border scales too: at zoom 2 the page starts 2 pixels in from the frame's corner.
    return QPointF(state.offset.dx, state.offset.dy) +
           QPointF(borderWidth, borderWidth) * state.zoom;
}

QPointF CanvasView::toPage(QPointF position) const
{
    // The inverse of toCanvas: with the page origin at (101, 51) and zoom 2, the canvas point
    // (141, 91) is the page point (20, 20).
    return (position - contentOrigin()) / m_canvas.state().zoom;
}

bool CanvasView::insideContent(QPointF position) const
{
    const QPointF page = toPage(position);
    const QSizeF size = contentSize();
    // Half-open, so a point on the right or bottom edge lies outside.
    return page.x() >= 0 && page.y() >= 0 && page.x() < size.width() && page.y() < size.height();
}

QRectF CanvasView::toCanvas(const engine::RenderBox &box) const
{
    // The box's page position is scaled by the zoom and moved by the content origin; its size is
    // scaled alike.
    const engine::Offset at = box.localToGlobal({0, 0});
    const double zoom = m_canvas.state().zoom;
    return {contentOrigin() + QPointF(at.dx, at.dy) * zoom,
            QSizeF(box.size().width, box.size().height) * zoom};
}

QString CanvasView::statusText() const
{
    const canvas::CanvasState &state = m_canvas.state();
    return canvas::statusText(qSize(state.screenSize()), state.zoom, m_editor.state().lastEditMs);
}

std::optional<QString> CanvasView::hit(QPointF position)
{
    // The preview is brought up to date first, so the hit uses the boxes of the current state.
    buildPreview();
    engine::RenderView *root = m_view->renderView();
    if (root == nullptr || !root->hasSize() || !insideContent(position)) {
        return std::nullopt;
    }
    const QPointF page = toPage(position);
    if (interpreter::RenderNodeMarker *marker =
            interpreter::hitMarker(*root, {page.x(), page.y()})) {
        return marker->nodeId();
    }
    return std::nullopt;
}

std::vector<QRectF> CanvasView::rectsOf(const QString &id)
{
    std::vector<QRectF> rects;
    // A node built more than once has a box for each build, and every one of them is outlined.
    for (const interpreter::RenderNodeMarker *marker : m_registry.boxesFor(id)) {
        rects.push_back(toCanvas(*marker));
    }
    return rects;
}

std::optional<QRectF> CanvasView::rectOf(const QString &id)
{
    const std::vector<interpreter::RenderNodeMarker *> markers = m_registry.boxesFor(id);
    if (markers.empty()) {
        return std::nullopt;
    }
    // Only the first box is returned; drops and the inline field use this one.
    return toCanvas(*markers.front());
}

// Painting -------------------------------------------------------------------------------------

QRect CanvasView::wholePagePixels(double devicePixelRatio) const
{
    // The whole page in image pixels: 388 × 842 at zoom 1.5 on a screen of ratio 2 gives 1164 ×
    // 2526.
    const QSizeF content = contentSize() * (m_canvas.state().zoom * devicePixelRatio);
    return {0, 0, int(std::ceil(content.width())), int(std::ceil(content.height()))};
}

QRect CanvasView::visiblePagePixels(double devicePixelRatio) const
{
    // An image pixel is a canvas pixel less the content's origin, times the pixel ratio.
    const QRect whole = wholePagePixels(devicePixelRatio);
    // With the content origin at (100, 50), ratio 2 and an 800 × 600 widget, the widget spans
    // image pixels (-200, -100) to (1399, 1099) inclusive, which are then cut to the page.
    const QPointF topLeft = -contentOrigin() * devicePixelRatio;
    const QPointF bottomRight = topLeft + QPointF(width(), height()) * devicePixelRatio;
    const QRect visible(
        QPoint(int(std::floor(topLeft.x())), int(std::floor(topLeft.y()))),
        QPoint(int(std::ceil(bottomRight.x())) - 1, int(std::ceil(bottomRight.y())) - 1));
    return visible.intersected(whole);
}

const QImage &CanvasView::pageImage(double devicePixelRatio)
{
    const double scale = m_canvas.state().zoom * devicePixelRatio;
    const QRect visible = visiblePagePixels(devicePixelRatio);
    // The image is reused when nothing has invalidated it, the scale is unchanged, the engine
    // needs no frame, and the visible part, if any, lies inside the part already covered.
    if (!m_pageImageStale && scale == m_pageImageScale && !m_view->needsFrame() &&
        (visible.isEmpty() || m_pageImageRect.contains(visible))) {
        return m_pageImage;
    }

    // Only the visible part of the page and a margin around it are drawn, so the image stays
    // the size of the viewport whatever the zoom, and small pans reuse it.
    const int margin = int(std::ceil(pageImageMargin * devicePixelRatio));
    // A page panned wholly off screen has no visible part and gives an empty image.
    const QRect covered = visible.isEmpty() ? QRect()
                                            : visible.adjusted(-margin, -margin, margin, margin) &
                                                  wholePagePixels(devicePixelRatio);
    // The frame's rounded corners, less its border, clip the page.
    const double corner = std::max(0.0, m_canvas.state().frameRadius() - 3);
    const QSizeF content = contentSize();
    // The same part of the page at the same scale and clip: the view paints what changed.
    const bool kept = !m_pageImage.isNull() && m_pageImage.size() == covered.size() &&
                      scale == m_pageImageScale && covered == m_pageImageRect &&
                      corner == m_pageImageCorner && content == m_pageImageContent;
    if (m_pageImage.size() != covered.size()) {
        m_pageImage = QImage(covered.size(), QImage::Format_ARGB32_Premultiplied);
    }
    // A new or shifted image starts transparent, so the rounded clip leaves its corners clear.
    if (!kept) {
        m_pageImage.fill(Qt::transparent);
    }
    if (!m_pageImage.isNull()) {
        QPainter painter(&m_pageImage);
        // A whole-pixel shift of the page's own image: the pixels are those of the whole page.
        painter.translate(-covered.topLeft());
        painter.scale(scale, scale);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(QPointF(0, 0), content), corner, corner);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(clip);
        m_view->drawFrame(painter, kept);
    } else {
        // With no pixels to draw into, the frame is still laid out, so the render tree keeps up
        // for hits and drops while the page is off screen.
        m_view->layoutFrame();
    }
    // The ratio makes the image draw at its logical size; pageImageOrigin divides by the same
    // ratio.
    m_pageImage.setDevicePixelRatio(devicePixelRatio);
    m_pageImageScale = scale;
    m_pageImageRect = covered;
    m_pageImageCorner = corner;
    m_pageImageContent = content;
    m_pageImageStale = false;
    ++m_pageRenders;
    return m_pageImage;
}

QPointF CanvasView::pageImageOrigin() const
{
    // Converts the covered part's corner from image pixels back to canvas pixels: (-200, -100) at
    // ratio 2 places the image 100 pixels left of and 50 above the content origin.
    return contentOrigin() + QPointF(m_pageImageRect.topLeft()) / m_pageImage.devicePixelRatio();
}

void CanvasView::paintBase(QPainter &painter)
{
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    const canvas::CanvasState &state = m_canvas.state();
    // The canvas's colour and its dot grid, drawn once per size and colours and copied under
    // each frame. The dot grid belongs to the canvas area: it neither moves nor scales with the
    // frame. One tile of 18 × 18 with its dot in the middle repeats from the area's corner.
    const double ratio = painter.device()->devicePixelRatioF();
    const QSize pixels = size() * ratio;
    // The backdrop is rebuilt only when the widget's pixel size, the pixel ratio or either canvas
    // colour changes.
    if (m_backdrop.size() != pixels || m_backdrop.devicePixelRatio() != ratio ||
        m_dotTileColors != std::pair(colors.canvas, colors.canvasDots)) {
        m_dotTile = QPixmap(QSize(18, 18) * ratio);
        m_dotTile.setDevicePixelRatio(ratio);
        m_dotTile.fill(colors.canvas);
        QPainter tile(&m_dotTile);
        tile.setRenderHint(QPainter::Antialiasing);
        tile.setPen(Qt::NoPen);
        tile.setBrush(colors.canvasDots);
        tile.drawEllipse(QPointF(9, 9), 1, 1);
        tile.end();
        m_dotTileColors = {colors.canvas, colors.canvasDots};

        m_backdrop = QPixmap(pixels);
        m_backdrop.setDevicePixelRatio(ratio);
        m_backdrop.fill(colors.canvas);
        QPainter backdrop(&m_backdrop);
        // Only whole tiles carry dots: a dot whose centre lies outside the area is not drawn.
        const QRectF dotted(0, 0, std::floor((width() - 9) / 18.0 + 1) * 18,
                            std::floor((height() - 9) / 18.0 + 1) * 18);
        backdrop.fillRect(dotted.intersected(QRectF(rect())), QBrush(m_dotTile));
    }
    painter.save();
    // Source mode copies the backdrop over whatever the base held, alpha included, with no
    // blending.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, m_backdrop);
    painter.restore();

    const QRectF frame = frameRect();
    const double zoom = state.zoom;
    const double radius = state.frameRadius() * zoom;

    // The shadow: offset (0, 8) and blurred by 24, made once per frame size and reused while
    // the frame pans.
    const double sigma = engine::blurRadiusToSigma(24 * zoom);
    // Sigma follows the zoom, and so does the frame's size, so the size and the radius are enough
    // for the key.
    const ShadowKey shadowKey{frame.size(), radius};
    if (m_shadowKey != shadowKey) {
        m_shadow = blurredShadow(frame.size(), radius, sigma, QColor::fromRgba(shadowColor));
        m_shadowKey = shadowKey;
    }
    const double margin = shadowMargin(sigma);
    const QSizeF shadowSize(std::ceil(frame.width()) + 2 * margin,
                            std::ceil(frame.height()) + 2 * margin);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn 8 × zoom below the frame and stretched over its full size, even when the image was
    // computed at a fraction of that size.
    painter.drawImage(QRectF(frame.topLeft() + QPointF(-margin, 8 * zoom - margin), shadowSize),
                      m_shadow);
    painter.restore();

    painter.setBrush(colors.background);
    painter.setPen(QPen(colors.border, borderWidth * zoom));
    // The rectangle is inset by half the pen's width, so the whole stroke stays inside the frame.
    const double half = borderWidth * zoom / 2;
    painter.drawRoundedRect(frame.adjusted(half, half, -half, -half), radius, radius);

    const QImage &page = pageImage(ratio);
    // The page image goes over the frame's background, inside the border.
    painter.drawImage(pageImageOrigin(), page);
}

CanvasView::OverlayShapes CanvasView::overlayShapes()
{
    OverlayShapes shapes;
    const core::EditorState &state = m_editor.state();
    const std::optional<QString> &hovered = m_editor.hoveredId.value();
    const std::optional<QString> &selected = state.selectedId;
    // A hovered node that is also selected gets only the solid outline.
    if (hovered && hovered != selected) {
        shapes.hovered = rectsOf(*hovered);
    }
    if (selected) {
        shapes.selected = rectsOf(*selected);
        const std::shared_ptr<const core::ParsedFile> file = state.currentFile();
        const core::TeskNode *node = file ? file->findNode(*selected) : nullptr;
        // The label needs both a node in the file and a box on the page; a selection with no box
        // gets no pill.
        if (node != nullptr && !shapes.selected.empty()) {
            shapes.label = node->type();
            const QFontMetricsF metrics(ui::monoStyle(10.5).font);
            shapes.labelPill =
                labelPill(shapes.selected.front(),
                          {metrics.horizontalAdvance(shapes.label), metrics.height()});
        }
    }
    return shapes;
}

void CanvasView::paintOverlay(QPainter &painter)
{
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    const OverlayShapes shapes = overlayShapes();
    // Antialiasing is off so the one-pixel lines stay sharp; it is turned on only for the pill's
    // curves and text, and then off again.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);

    QColor hoverColor = colors.accent;
    hoverColor.setAlphaF(0.55);
    painter.setPen(QPen(hoverColor, 1));
    for (const QRectF &rect : shapes.hovered) {
        for (const QLineF &dash : dashedOutline(rect)) {
            painter.drawLine(dash);
        }
    }

    painter.setPen(QPen(colors.accent, 1));
    for (const QRectF &rect : shapes.selected) {
        painter.drawRect(rect);
    }
    if (shapes.labelPill) {
        const QRectF pill = *shapes.labelPill;
        QPainterPath path;
        // The path rounds only the two top corners, with radius 4, and closes square at the
        // bottom.
        path.moveTo(pill.bottomLeft());
        path.lineTo(pill.left(), pill.top() + 4);
        path.quadTo(pill.topLeft(), {pill.left() + 4, pill.top()});
        path.lineTo(pill.right() - 4, pill.top());
        path.quadTo(pill.topRight(), {pill.right(), pill.top() + 4});
        path.lineTo(pill.bottomRight());
        path.closeSubpath();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, colors.accent);
        painter.setFont(ui::monoStyle(10.5).font);
        painter.setPen(colors.onAccent);
        const QPointF origin = labelTextOrigin(pill);
        painter.drawText(QRectF(origin, QSizeF(pill.width(), pill.height())),
                         Qt::AlignLeft | Qt::AlignTop, shapes.label);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    if (m_drop) {
        // A line between list items is filled solid; a drop into a container tints its whole box
        // at 10% and outlines it 2 pixels wide.
        if (m_drop->isLine) {
            painter.fillRect(m_drop->rect, colors.accent);
        } else {
            QColor fill = colors.accent;
            fill.setAlphaF(0.10);
            painter.fillRect(m_drop->rect, fill);
            painter.setPen(QPen(colors.accent, 2));
            painter.drawRect(m_drop->rect);
        }
    }
}

void CanvasView::paintEvent(QPaintEvent *)
{
    buildPreview();
    const double ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    // The base is redrawn only when it is marked stale, when the engine needs a frame, or when the
    // size or pixel ratio has changed. Hover, selection and drag feedback only copy it.
    if (m_baseStale || m_view->needsFrame() || m_base.size() != pixels ||
        m_base.devicePixelRatio() != ratio) {
        if (m_base.size() != pixels || m_base.devicePixelRatio() != ratio) {
            m_base = QPixmap(pixels);
            m_base.setDevicePixelRatio(ratio);
        }
        // The backdrop paints every pixel of the base: the one before needs no clearing.
        QPainter basePainter(&m_base);
        paintBase(basePainter);
        m_baseStale = false;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_base);
    paintOverlay(painter);

    const ui::TeskColors &colors = ui::TeskColors::of(this);
    const ui::TeskTextStyle mono = ui::monoStyle(11, colors.hint);
    painter.setFont(mono.font);
    painter.setPen(colors.hint);
    const QFontMetricsF metrics(mono.font);
    // The baseline is moved up by the descent, so the lowest glyphs end 12 pixels above the
    // bottom.
    painter.drawText(QPointF(14, height() - 12 - metrics.descent()), statusText());

    const std::shared_ptr<const core::ParsedFile> file = m_editor.state().currentFile();
    // Any problem in the current parsed file shows the banner across the top.
    if (file && !file->problems.empty()) {
        QFont font = ui::uiFont(12);
        const QFontMetricsF bannerMetrics(font);
        const QRectF banner(0, 0, width(), bannerMetrics.height() + 16);
        QColor fill = QColor::fromRgba(bannerColor);
        fill.setAlphaF(0.15);
        painter.fillRect(banner, fill);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(bannerColor));
        painter.drawText(banner.adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignVCenter,
                         kSyntaxBanner);
    }
}

void CanvasView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSizeF viewport = size();
    const bool wasEmpty = !(m_viewport.width() > 0) || !(m_viewport.height() > 0);
    m_viewport = viewport;
    m_baseStale = true;
    // The first non-empty size fits the frame and marks the current fit request as handled, so
    // refresh does not fit again; later resizes keep the view as it is.
    if (wasEmpty && viewport.width() > 0 && viewport.height() > 0) {
        m_handledFitRequest = m_canvas.state().fitRequest;
        fit();
    }
}

// Pointer --------------------------------------------------------------------------------------

void CanvasView::setHovered(const std::optional<QString> &id)
{
    m_hovering = id;
    // Setting only on a change keeps moves over the same node from notifying listeners again.
    if (m_editor.hoveredId.value() != id) {
        m_editor.hoveredId.set(id);
    }
}

void CanvasView::mousePressEvent(QMouseEvent *event)
{
    onPress(event);
    event->accept();
}

void CanvasView::onPress(QMouseEvent *event)
{
    // While a text is being edited in place, presses on the canvas do nothing.
    if (m_inline) {
        return;
    }
    const Qt::MouseButtons buttons = event->buttons();
    const QPointF position = event->position();
    // These are exact button sets: the middle button alone, or the left button alone with Space
    // held, starts a pan.
    if (buttons == Qt::MiddleButton || (buttons == Qt::LeftButton && m_spaceHeld)) {
        m_panning = true;
        m_panStart = position;
        m_panStartOffset = {m_canvas.state().offset.dx, m_canvas.state().offset.dy};
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    // A right click selects the node under the pointer and opens the node menu there; a click on
    // no node does nothing.
    if (buttons == Qt::RightButton) {
        const std::optional<QString> id = hit(position);
        if (!id) {
            return;
        }
        m_editor.select(id);
        if (m_nodeMenu) {
            m_nodeMenu(event->globalPosition().toPoint());
        }
        return;
    }
    if (buttons != Qt::LeftButton) {
        return;
    }
    // Clicking the canvas hands the keys back to the editor's focus widget, so its shortcuts act
    // on the new selection.
    if (m_editorFocus) {
        m_editorFocus->setFocus(Qt::MouseFocusReason);
    }
    const std::optional<QString> id = hit(position);
    const quint64 now = event->timestamp();
    // Two presses on the same node within doubleClickMs, measured by the events' millisecond
    // timestamps, start inline editing. A press on another node or on nothing counts as a first
    // click.
    const bool doubleClick = id && id == m_lastClickId && m_lastClickTime &&
                             now - *m_lastClickTime < quint64(doubleClickMs);
    m_lastClickTime = now;
    m_lastClickId = id;
    // A press that hits no node selects the current class itself.
    m_editor.select(id ? id : m_editor.state().currentClass);
    if (doubleClick) {
        startInline(id);
    }
}

void CanvasView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_panning && m_panStart) {
        // The pan offset at the start plus the pointer's travel, so the page follows the pointer
        // exactly; the zoom is kept.
        const QPointF offset = m_panStartOffset + (event->position() - *m_panStart);
        m_canvas.setView({offset.x(), offset.y()}, m_canvas.state().zoom);
        return;
    }
    // Hover follows only a pointer with no buttons down.
    if (event->buttons() == Qt::NoButton) {
        setHovered(hit(event->position()));
    }
}

void CanvasView::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_panning) {
        return;
    }
    m_panning = false;
    m_panStart.reset();
    unsetCursor();
}

void CanvasView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(std::nullopt);
}

void CanvasView::wheelEvent(QWheelEvent *event)
{
    event->accept();
    const QPointF position = event->position();
    const QPointF delta = scrollDelta(*event);
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const canvas::CanvasState &state = m_canvas.state();
    const FrameView view{{state.offset.dx, state.offset.dy}, state.zoom};
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        // A wheel rolled away from the user gives a negative y and zooms in by 1.1. Rolled towards
        // the user, or with no vertical delta, it zooms out by 1/1.1.
        const double factor = delta.y() >= 0 ? 1 / 1.1 : 1.1;
        const FrameView zoomed = zoomAbout(view, position, factor);
        m_canvas.setView({zoomed.offset.x(), zoomed.offset.y()}, zoomed.zoom);
        return;
    }
    // Some platforms turn Shift and the wheel into a horizontal delta already.
    const double dy = delta.y() != 0 ? delta.y() : (shift ? delta.x() : 0);
    // With Shift, (0, 60) and an already turned (60, 0) both come out as dx 0 and dy 60, so both
    // kinds of platform scroll alike.
    const double dx = delta.y() != 0 || !shift ? delta.x() : 0;
    // A scrollable part of the page under the pointer takes the scroll first; the frame pans only
    // when none of them moved.
    if (scrollPreview(position, dx, dy, shift)) {
        return;
    }
    // The frame moves against the scroll: a notch towards the user (dy 60) moves it 60 up, and
    // with Shift it moves sideways by dy.
    const QPointF pan = shift ? QPointF(-dy, 0) : QPointF(-dx, -dy);
    m_canvas.setView({view.offset.x() + pan.x(), view.offset.y() + pan.y()}, view.zoom);
}

bool CanvasView::scrollPreview(QPointF position, double dx, double dy, bool shift)
{
    buildPreview();
    engine::RenderView *root = m_view->renderView();
    if (root == nullptr || !root->hasSize() || !insideContent(position)) {
        return false;
    }
    const QPointF page = toPage(position);
    // Markers under the pointer are tried in the order hitMarkers returns them. One already at its
    // end in that direction is passed over, so the next one can take the scroll.
    for (interpreter::RenderNodeMarker *marker :
         interpreter::hitMarkers(*root, {page.x(), page.y()})) {
        const auto found = m_scrollControllers.find(marker->nodeId());
        if (found == m_scrollControllers.end() || !found->second || !found->second->hasPosition()) {
            continue;
        }
        engine::ScrollController &controller = *found->second;
        // A vertical scroller, or any scroller while Shift is held, takes dy; a horizontal one
        // without Shift takes dx.
        const double delta = controller.axis() == engine::Axis::vertical || shift ? dy : dx;
        if (delta == 0) {
            continue;
        }
        // Canvas pixels become page pixels through the zoom, so 60 at zoom 2 scrolls 30; the
        // result is clamped to the scroll extents.
        const double next = std::clamp(controller.pixels() + delta / m_canvas.state().zoom,
                                       controller.minScrollExtent(), controller.maxScrollExtent());
        if (next == controller.pixels()) {
            continue;
        }
        controller.jumpTo(next);
        // The new position is laid out at once, and both cached images are redrawn.
        m_view->layoutFrame();
        m_pageImageStale = true;
        m_baseStale = true;
        update();
        return true;
    }
    return false;
}

bool CanvasView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A Space let go while another window had the keys never reaches us: the window going
    // inactive ends the hold, else every later press would pan.
    if (type == QEvent::WindowDeactivate && watched == window()) {
        m_spaceHeld = false;
    }
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeat is ignored, so holding Space counts as one press and one release.
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
            m_spaceHeld = type == QEvent::KeyPress;
        }
        // Escape in the field cancels the edit, gives the focus back and is consumed.
        if (watched == m_inlineField && type == QEvent::KeyPress && key->key() == Qt::Key_Escape) {
            commitInline(true, true);
            return true;
        }
    }
    // Esc and Enter belong to the field while it edits: no shortcut of the window (such as the
    // editor's "select parent" on Esc) may take them first.
    if (watched == m_inlineField && type == QEvent::ShortcutOverride && m_inline) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    // Losing focus, for example to a click elsewhere, commits the edit.
    if (watched == m_inlineField && type == QEvent::FocusOut && m_inline) {
        commitInline();
    }
    return QWidget::eventFilter(watched, event);
}

void CanvasView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new look brings other colours for the canvas, the frame and the overlay.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        m_baseStale = true;
        update();
    }
}

// Drops ----------------------------------------------------------------------------------------

std::optional<DropIndicator> CanvasView::computeDrop(QPointF position,
                                                     const drag::DragPayload &payload)
{
    buildPreview();
    const core::EditorState &state = m_editor.state();
    const std::shared_ptr<const core::ParsedFile> file = state.currentFile();
    engine::RenderView *root = m_view->renderView();
    // There is no drop without a parsed file, a laid-out page and a pointer on the page.
    if (!file || root == nullptr || !root->hasSize() || !insideContent(position)) {
        return std::nullopt;
    }
    const QPointF page = toPage(position);
    // A drop goes into any box under the pointer, an empty Column or a Row's gap too.
    for (interpreter::RenderNodeMarker *marker :
         interpreter::hitMarkers(*root, {page.x(), page.y()}, interpreter::MarkerHits::wholeBox)) {
        const core::TeskNode *node = file->findNode(marker->nodeId());
        // Markers with no node in the file are skipped, and so are boxes that drag::isInside
        // places within the widget being moved, so a widget never lands inside itself.
        if (node == nullptr || drag::isInside(node->id(), payload.moveId)) {
            continue;
        }
        const std::optional<QRectF> rect = rectOf(node->id());
        if (!rect) {
            continue;
        }
        const std::optional<core::DropTarget> accepts = core::WidgetCommands::acceptsChild(*node);
        const core::TeskNode *parent = node->parent();
        const core::TeskSlot *slot =
            parent != nullptr && node->slotName() ? parent->slot(*node->slotName()) : nullptr;
        // Inside a list, an item's edges take drops beside it. A vertical container item at top
        // 100 and height 80 has bands of min(20, 12) = 12: y 105 inserts at its own index, y 175
        // at index + 1, and y 140 falls through to a drop inside it.
        if (slot != nullptr && slot->isList && slot->listSpan) {
            const bool vertical = drag::childAxis(*parent) == Qt::Vertical;
            const double along = vertical ? position.y() : position.x();
            const double start = vertical ? rect->top() : rect->left();
            const double extent = vertical ? rect->height() : rect->width();
            if (const std::optional<bool> after =
                    bandSide(along, start, extent, accepts.has_value())) {
                return DropIndicator{core::DropTarget{parent->id(), slot->name,
                                                      node->indexInParent() + (*after ? 1 : 0)},
                                     dropLine(*rect, vertical, *after), true};
            }
        }
        // A box that is neither beside a list item nor able to take children passes the pointer on
        // to the next marker.
        if (!accepts) {
            continue;
        }
        std::optional<int> index = accepts->index;
        const core::TeskSlot *own = node->slot(accepts->slot);
        // In a non-empty list the index follows the children's centres: centres 50, 150 and 250
        // with the pointer at 180 give index 2. An empty list, or a slot that is not a list, keeps
        // the index from acceptsChild.
        if (own != nullptr && own->isList && !own->nodes.empty()) {
            const bool vertical = drag::childAxis(*node) == Qt::Vertical;
            std::vector<std::optional<double>> centres;
            for (const std::unique_ptr<core::TeskNode> &child : own->nodes) {
                const std::optional<QRectF> childRect = rectOf(child->id());
                if (childRect) {
                    centres.push_back(vertical ? childRect->center().y() : childRect->center().x());
                } else {
                    centres.push_back(std::nullopt);
                }
            }
            index = insertionIndex(centres, vertical ? position.y() : position.x());
        }
        // The first box that can take the drop wins, and its whole rectangle is highlighted.
        return DropIndicator{core::DropTarget{accepts->parentId, accepts->slot, index}, *rect,
                             false};
    }
    return std::nullopt;
}

void CanvasView::setDrop(std::optional<DropIndicator> drop)
{
    // Drag moves arrive continuously; the canvas repaints only when the indicator actually
    // changes.
    if (m_drop == drop) {
        return;
    }
    m_drop = std::move(drop);
    update();
}

void CanvasView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags carrying a payload that drag::payloadFrom can read are accepted.
    if (!drag::payloadFrom(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void CanvasView::dragMoveEvent(QDragMoveEvent *event)
{
    const std::optional<drag::DragPayload> payload = drag::payloadFrom(event->mimeData());
    if (!payload) {
        event->ignore();
        return;
    }
    setDrop(computeDrop(event->position(), *payload));
    event->acceptProposedAction();
}

void CanvasView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDrop(std::nullopt);
    event->accept();
}

void CanvasView::dropEvent(QDropEvent *event)
{
    const std::optional<drag::DragPayload> payload = drag::payloadFrom(event->mimeData());
    if (!payload) {
        event->ignore();
        return;
    }
    // The target is computed again at the drop's own position, and the indicator is cleared before
    // the edit runs.
    const std::optional<DropIndicator> drop = computeDrop(event->position(), *payload);
    setDrop(std::nullopt);
    event->acceptProposedAction();
    if (drop) {
        ui::runGuarded(this, m_editor.console(), "canvas drop",
                       [&] { drag::performDrop(m_editor, *payload, drop->target); });
    }
}

// Inline text editing --------------------------------------------------------------------------

QLineEdit *CanvasView::inlineField() const
{
    // Null unless an inline edit is open.
    return m_inline ? m_inlineField : nullptr;
}

void CanvasView::showMessage(const QString &text)
{
    ui::SnackBar::show(window(), text, std::chrono::seconds(4));
}

void CanvasView::startInline(const std::optional<QString> &id)
{
    if (!id) {
        return;
    }
    const std::shared_ptr<const core::ParsedFile> file = m_editor.state().currentFile();
    const core::TeskNode *node = file ? file->findNode(*id) : nullptr;
    // Only Text nodes are edited in place. A Text whose text is not a string literal gets a
    // message that points to the properties panel instead.
    if (node == nullptr || node->type() != u"Text") {
        return;
    }
    const std::optional<TextLiteral> literal = textLiteral(*node);
    if (!literal) {
        showMessage(kExpressionText);
        return;
    }
    // The preview is made current before its box is read, so the field covers the text as it is
    // now shown.
    buildPreview();
    const std::optional<QRectF> rect = rectOf(*id);
    if (!rect) {
        return;
    }
    // The field's font scales 14 pixels by the zoom, so zoom 0.5 gives 7; the style never goes
    // below 1 pixel.
    const double fontPixels = 14 * m_canvas.state().zoom;
    m_inline = InlineEdit{*id, *rect, fontPixels, literal->source};

    const ui::TeskColors &colors = ui::TeskColors::of(this);
    m_inlineField->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; color: black; padding: 4px 4px;"
                       " border: 2px solid %1; border-radius: 4px; font-size: %2px; }")
            .arg(colors.accent.name())
            .arg(std::max(1, int(std::lround(fontPixels)))));
    m_inlineField->setText(literal->value);
    // The field is 40 pixels wider than the text's box and at least 120 wide. It is placed 2
    // pixels up and to the left, so its 2-pixel border frames the text.
    const int width = int(std::lround(std::max(rect->width() + 40, 120.0)));
    m_inlineField->setGeometry(int(std::lround(rect->left() - 2)),
                               int(std::lround(rect->top() - 2)), width,
                               m_inlineField->sizeHint().height());
    m_inlineField->show();
    m_inlineField->raise();
    // The focus is given on the next turn of the event loop, and only if the edit is still open by
    // then.
    QTimer::singleShot(0, m_inlineField, [this] {
        if (!m_inline) {
            return;
        }
        m_inlineField->setFocus(Qt::OtherFocusReason);
        m_inlineField->selectAll();
    });
    update();
}

void CanvasView::commitInline(bool cancel, bool returnFocus)
{
    if (!m_inline) {
        return;
    }
    // The edit is copied and cleared before the focus moves, so the FocusOut this causes finds no
    // open edit and does not commit a second time.
    const InlineEdit edit = *m_inline;
    const QString text = m_inlineField->text();
    m_inline.reset();
    if (returnFocus) {
        // Back to where the editor's keys act, before the field hides and Qt hands the focus
        // to the next widget of the window.
        QWidget *target = m_editorFocus ? m_editorFocus.data() : this;
        target->setFocus(Qt::OtherFocusReason);
    }
    m_inlineField->hide();
    update();
    if (cancel) {
        return;
    }
    // Ids are positions in the tree: after a reload or an undo the id may name another node. The
    // text goes only to the literal that was edited.
    const std::shared_ptr<const core::ParsedFile> file = m_editor.state().currentFile();
    const core::TeskNode *node = file ? file->findNode(edit.id) : nullptr;
    const std::optional<TextLiteral> literal = node != nullptr ? textLiteral(*node) : std::nullopt;
    // The edit is dropped when the node is gone, is no longer a string literal, or has a literal
    // source different from the one the field opened with.
    if (!literal || literal->source != edit.literalSource) {
        showMessage(kStaleInline);
        return;
    }
    // Unchanged text makes no edit.
    if (literal->value == text) {
        return;
    }
    ui::runGuarded(this, m_editor.console(), "inline text", [&] {
        // The first positional prop receives the text as written by DartWriter::string.
        m_editor.widgets().setProp(edit.id, u"#0"_s, core::DartWriter::string(text));
    });
}

} // namespace pavlune::canvas
