/*
 * Runs one widget tree as frames: View owns a BuildOwner and a PipelineOwner, and roots the tree
 * under a ViewRoot whose RenderView is sized to the view. drawFrame builds the dirty elements,
 * lays out the RenderView tight to the view's size, flushes the relayout boundaries still queued,
 * paints, and then runs the post-frame callbacks. A frame can be painted partly: when the target
 * still holds the last frame under the same transform and size, planDamage works out the device
 * rows that changed and paintFrame clears and repaints only those. Requests from builds and from
 * the pipeline both pass through frameNeeded, which calls onFrameNeeded once until finishFrame
 * ends the frame.
 */
#include "toolkit/engine/view.h"

#include "toolkit/engine/painting_context.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace pavlune::engine {

namespace {

// The root widget: the render view with the tree's widget as its child.
class ViewRoot : public SingleChildRenderObjectWidget
{
public:
    ViewRoot(WidgetPtr child, Size size)
        : SingleChildRenderObjectWidget(std::move(child)), size(size)
    {
    }
    Size size;

    // The size is set at creation so the first layout already has it; setConfiguration ignores an
    // equal size, so an update with the same size queues no layout.
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &) const override
    {
        auto view = std::make_unique<RenderView>();
        view->setConfiguration(size);
        return view;
    }
    void updateRenderObject(BuildContext &, RenderBox &renderObject) const override
    {
        static_cast<RenderView &>(renderObject).setConfiguration(size);
    }
};

// A transparent premultiplied image of `pixels`: zeroed memory is transparent, and a large
// block fresh from the system comes zeroed, so a new frame need not be cleared pixel by pixel.
QImage transparentImage(QSize pixels)
{
    // A zero width or height gives a null image, and drawFrame then paints nothing.
    if (pixels.isEmpty()) {
        return {};
    }
    // Four bytes per ARGB32 pixel with no row padding: 100 by 50 pixels take 400 bytes a line and
    // 20000 bytes in all.
    const qsizetype bytesPerLine = qsizetype{4} * pixels.width();
    void *memory = std::calloc(static_cast<size_t>(bytesPerLine * pixels.height()), 1);
    // A failed allocation gives a null image; drawFrame skips painting but still finishes the
    // frame.
    if (memory == nullptr) {
        return {};
    }
    // The cleanup function frees the block once the image's last copy releases it.
    return QImage(
        static_cast<uchar *>(memory), pixels.width(), pixels.height(), bytesPerLine,
        QImage::Format_ARGB32_Premultiplied, [](void *block) { std::free(block); }, memory);
}

} // namespace

// PipelineOwner --------------------------------------------------------------------------------

void PipelineOwner::requestLayout(RenderObject &boundary)
{
    // The linear search keeps each boundary queued once, so a pass of flushLayout lays it out at
    // most once.
    if (std::find(m_needingLayout.begin(), m_needingLayout.end(), &boundary) ==
        m_needingLayout.end()) {
        m_needingLayout.push_back(&boundary);
    }
    requestVisualUpdate();
}

void PipelineOwner::forget(RenderObject &object)
{
    // The object is dropped from both lists so that neither flushLayout nor planDamage follows a
    // pointer to a box that left the tree.
    m_needingLayout.erase(std::remove(m_needingLayout.begin(), m_needingLayout.end(), &object),
                          m_needingLayout.end());
    if (object.m_paintsLayer) {
        object.m_paintsLayer = false;
        m_layers.erase(std::remove_if(m_layers.begin(), m_layers.end(),
                                      [&](const LayerBox &layer) { return layer.box == &object; }),
                       m_layers.end());
    }
}

void PipelineOwner::addDamage(const QRect &rect)
{
    // Damage is kept as one bounding rectangle: (0,0,10,10) and (100,0,10,10) give (0,0,110,10).
    m_damage |= rect;
}

QRect PipelineOwner::takeDamage()
{
    // The rectangle is handed out and reset to empty, so each damage is counted by one frame only.
    return std::exchange(m_damage, QRect());
}

void PipelineOwner::noteLayer(RenderObject &box, BackdropBlurCache *backdrop)
{
    // The flag keeps a box from being listed twice; forget clears it along with the entry.
    if (!box.m_paintsLayer) {
        box.m_paintsLayer = true;
        m_layers.push_back({&box, backdrop});
    }
}

void PipelineOwner::requestVisualUpdate()
{
    // onNeedVisualUpdate fires only on the change from clean to dirty; later requests stay silent
    // until paintDone.
    const bool wasClean = !m_needsPaint;
    m_needsPaint = true;
    if (wasClean && onNeedVisualUpdate) {
        onNeedVisualUpdate();
    }
}

void PipelineOwner::flushLayout()
{
    while (!m_needingLayout.empty()) {
        // The queue is moved out so that boundaries marked during this pass start a fresh queue,
        // handled by the next round of the while loop.
        std::vector<RenderObject *> dirty = std::move(m_needingLayout);
        m_needingLayout.clear();
        // Shallowest first: laying out an ancestor may also lay out deeper queued boundaries, and
        // the check below then skips them.
        std::sort(dirty.begin(), dirty.end(), [](const RenderObject *a, const RenderObject *b) {
            return a->depth() < b->depth();
        });
        for (RenderObject *object : dirty) {
            // Laid out meanwhile by an ancestor, or left the tree (then forgotten).
            if (object->m_needsLayout && object->m_owner == this) {
                static_cast<RenderBox *>(object)->layoutAgain();
            }
        }
    }
}

// RenderView -----------------------------------------------------------------------------------

void RenderView::setConfiguration(Size size)
{
    if (size == m_configuration) {
        return;
    }
    m_configuration = size;
    markNeedsLayout();
}

Size RenderView::computeDryLayout(const BoxConstraints &constraints) const
{
    // The view is sized by its parent: its configuration clamped into the constraints it gets.
    return constraints.constrain(m_configuration);
}

void RenderView::performLayout()
{
    if (m_child != nullptr) {
        m_child->layout(BoxConstraints::tight(size()));
    }
}

bool RenderView::hitTestSelf(Offset position) const
{
    (void)position;
    return true;
}

// View -----------------------------------------------------------------------------------------

View::View(Size size, double devicePixelRatio) : m_size(size), m_devicePixelRatio(devicePixelRatio)
{
    // A scheduled build and a layout or paint request both end in frameNeeded, which merges them
    // into one request for a frame.
    m_buildOwner.onBuildScheduled = [this] {
        frameNeeded();
    };
    m_pipeline.onNeedVisualUpdate = [this] {
        frameNeeded();
    };
}

View::~View()
{
    if (m_rootElement) {
        m_rootElement->unmount();
    }
    m_rootElement.reset();
}

void View::setRoot(WidgetPtr root)
{
    // The widget is wrapped in a ViewRoot with the current size each time, so the root render
    // object is always a RenderView.
    auto rootWidget = std::make_shared<ViewRoot>(std::move(root), m_size);
    if (!m_rootElement) {
        // First call: the root element gets the build owner, mounts with no parent in slot 0, and
        // its render view is attached to the pipeline so layout requests reach m_pipeline.
        m_rootElement = rootWidget->createElement();
        m_rootElement->m_owner = &m_buildOwner;
        m_rootElement->mount(nullptr, 0);
        renderView()->attach(m_pipeline);
    } else {
        m_rootElement->update(rootWidget);
    }
    frameNeeded();
}

void View::setSize(Size size)
{
    if (size == m_size) {
        return;
    }
    m_size = size;
    // Before setRoot there is no render view; the size kept in m_size reaches it through ViewRoot
    // later.
    if (RenderView *view = renderView()) {
        view->setConfiguration(size);
    }
    frameNeeded();
}

void View::setDevicePixelRatio(double ratio)
{
    // Ratios of zero or below are ignored; a new ratio changes the pixels but not the layout, so
    // only a paint is requested.
    if (ratio <= 0 || ratio == m_devicePixelRatio) {
        return;
    }
    m_devicePixelRatio = ratio;
    m_pipeline.requestVisualUpdate();
    frameNeeded();
}

RenderView *View::renderView() const
{
    return m_rootElement ? static_cast<RenderView *>(m_rootElement->renderObject()) : nullptr;
}

void View::layoutFrame()
{
    // Building comes first so changed widgets have their render objects before layout; flushLayout
    // then lays out the boundaries that the root's layout did not reach.
    m_buildOwner.buildScope();
    if (RenderView *view = renderView()) {
        view->layout(BoxConstraints::tight(m_size));
        m_pipeline.flushLayout();
    }
}

namespace {

// Whether `a` paints (some of) its pixels before `b`: an ancestor of `b` does, a box of `b`'s
// subtree does not, otherwise the one whose branch comes first where their branches part.
bool paintsBefore(const RenderObject &a, const RenderObject &b)
{
    const RenderObject *x = &a;
    const RenderObject *y = &b;
    // y climbs to x's depth; meeting x means `a` is an ancestor of `b` (or the same box) and
    // paints first. Then x climbs; meeting y means `b` is an ancestor of `a`.
    while (y->depth() > x->depth() && y->parent() != nullptr) {
        y = y->parent();
    }
    if (x == y) {
        return true;
    }
    while (x->depth() > y->depth() && x->parent() != nullptr) {
        x = x->parent();
    }
    if (x == y) {
        return false;
    }
    // Both climb together until they are siblings; boxes in different trees count as painting
    // before.
    while (x->parent() != y->parent() && x->parent() != nullptr && y->parent() != nullptr) {
        x = x->parent();
        y = y->parent();
    }
    if (x->parent() == nullptr || x->parent() != y->parent()) {
        return true;
    }
    int order = 0;
    // The parent's visiting order decides: x met first sets -1 and gives true, y met first sets 1
    // and gives false.
    x->parent()->visitChildren([&](RenderBox &child) {
        if (order == 0 && &child == x) {
            order = -1;
        } else if (order == 0 && &child == y) {
            order = 1;
        }
    });
    return order <= 0;
}

// Whether `box` or one of its ancestors changed what it paints.
bool underChange(const RenderObject &box)
{
    // A box repaints whenever it or any ancestor needs paint, so the walk goes up to the root.
    for (const RenderObject *at = &box; at != nullptr; at = at->parent()) {
        if (at->needsPaint()) {
            return true;
        }
    }
    return false;
}

QRect deviceRectOf(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    return device != nullptr ? QRect(0, 0, device->width(), device->height()) : QRect();
}

} // namespace

std::optional<QRect> View::planDamage(const QRect &device)
{
    RenderView *root = renderView();
    // No plan means a whole frame: no render view, the root itself repaints, or it was never
    // painted (frame 0).
    if (root == nullptr || root->m_needsPaint || root->m_paintRecord.frame == 0) {
        return std::nullopt;
    }
    // What changed: the boxes that left, and the topmost changed boxes at their last place and
    // their new extent there (their ancestors did not change, so neither did that place).
    struct Change
    {
        const RenderObject *box;
        QRect rect;
    };
    std::vector<Change> changes;
    if (const QRect left = m_pipeline.takeDamage(); !left.isEmpty()) {
        // Damage from boxes that left carries no box, so it counts as painted before every
        // backdrop.
        changes.push_back({nullptr, left});
    }
    std::function<void(RenderObject &)> collect = [&](RenderObject &node) {
        node.visitChildren([&](RenderBox &child) {
            const RenderObject::PaintRecord &record = child.m_paintRecord;
            if (!child.m_subtreeNeedsPaint || record.frame == 0) {
                return;
            }
            if (child.m_needsPaint) {
                // The new extent goes through the last transform, out to whole pixels, grows by 2
                // and is clipped to the last clip: an extent (10.3,5,20,8) aligns to (10,5,21,8)
                // and grows to (8,3,25,12). Joined with the old rectangle it covers where the box
                // was and is.
                const QRect now = record.transform.mapRect(child.keptPaintExtent())
                                      .toAlignedRect()
                                      .adjusted(-2, -2, 2, 2) &
                                  record.clip;
                changes.push_back({&child, record.rect | now});
                // No descent below a changed box: its whole extent is already covered.
                return;
            }
            collect(child);
        });
    };
    collect(*root);
    // Whole rows of the device: the raster engine steps gradients and transformed images
    // along a row from where its span starts, so a span cut short on the left would land on
    // other values.
    const auto rows = [&](const QRect &rect) {
        // With a device 800 wide at left 0, the rectangle (100,40,30,10) becomes (0,40,800,10).
        return rect.isEmpty() ? QRect()
                              : QRect(device.left(), rect.top(), device.width(), rect.height());
    };
    QRect damage;
    for (const Change &change : changes) {
        damage |= rows(change.rect);
    }
    // A backdrop blurs what was painted before it within its source: when that changed it is
    // blurred again, its source painted whole and its region a change for the backdrops after
    // it; otherwise its kept blur is drawn where the damage reaches it. A layer is painted
    // whole.
    const std::vector<PipelineOwner::LayerBox> &layers = m_pipeline.layers();
    std::vector<bool> blurredAgain(layers.size(), false);
    // The loop runs until a pass neither widens the damage nor blurs a backdrop again, since a
    // wider damage can reach further layers.
    for (bool grown = !damage.isEmpty(); grown;) {
        grown = false;
        const auto include = [&](const QRect &rect) {
            if (!damage.contains(rows(rect))) {
                damage |= rows(rect);
                grown = true;
            }
        };
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const PipelineOwner::LayerBox &layer = layers[i];
            if (layer.box->m_paintRecord.frame == 0) {
                continue;
            }
            if (layer.backdrop == nullptr) {
                // A plain layer is painted whole once the damage touches its last rectangle padded
                // by a pixel.
                const QRect rect = layer.box->m_paintRecord.rect.adjusted(-1, -1, 1, 1);
                if (rect.intersects(damage)) {
                    include(rect);
                }
                continue;
            }
            // Each backdrop is blurred again at most once, which bounds the number of passes.
            if (blurredAgain[i]) {
                continue;
            }
            BackdropBlurCache &cache = *layer.backdrop;
            // Source and region are kept relative to the cache's origin and are moved to device
            // coordinates here.
            const QRect source = cache.source.translated(cache.origin);
            const QRect region = cache.region.translated(cache.origin);
            // A kept blur is stale when the box or an ancestor repaints, when none is kept, or
            // when a change painted before the box touches its source.
            bool changed = underChange(*layer.box) || cache.blurred.isNull();
            for (std::size_t c = 0; !changed && c < changes.size(); ++c) {
                changed = changes[c].rect.intersects(source) &&
                          (changes[c].box == nullptr || paintsBefore(*changes[c].box, *layer.box));
            }
            if (changed) {
                blurredAgain[i] = true;
                include(source.adjusted(-1, -1, 1, 1));
                // The blurred region becomes a change, so backdrops after it whose source it
                // reaches are blurred again in a later pass.
                changes.push_back({layer.box, region});
                grown = true;
            }
        }
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].backdrop != nullptr) {
            // Tells the next paint which kept blurs it may reuse.
            layers[i].backdrop->unchangedBeneath = !blurredAgain[i];
        }
    }
    return damage & device;
}

void View::paintFrame(QPainter &painter, bool kept)
{
    RenderView *view = renderView();
    if (view == nullptr || !view->hasSize()) {
        return;
    }
    const QRect device = deviceRectOf(painter);
    const QPaintDevice *target = painter.device();
    std::optional<QRect> damage;
    // A partial paint needs a kept device that is a QImage, the same target, transform and size as
    // the last frame, and a frame painted before; otherwise pending damage is dropped and every
    // kept blur is marked stale.
    if (kept && m_frameNumber != 0 && target != nullptr && target->devType() == QInternal::Image &&
        target == m_frameTarget && painter.worldTransform() == m_frameTransform &&
        device.size() == m_frameDevice) {
        damage = planDamage(device);
    } else {
        m_pipeline.takeDamage();
        for (const PipelineOwner::LayerBox &layer : m_pipeline.layers()) {
            if (layer.backdrop != nullptr) {
                layer.backdrop->unchangedBeneath = false;
            }
        }
    }
    m_frameTarget = target;
    m_frameTransform = painter.worldTransform();
    m_frameDevice = device.size();
    const QRect reachable = PaintingContext::clipOf(painter);
    const auto paintWith = [&](std::optional<QRect> clip) {
        painter.save();
        const QTransform world = painter.worldTransform();
        painter.resetTransform();
        if (kept) {
            // The pixels painted again start transparent, as a new frame does.
            painter.save();
            painter.setClipping(false);
            // Source composition with clipping off sets the pixels to transparent instead of
            // blending over the old frame.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(clip.value_or(device), Qt::transparent);
            painter.restore();
        }
        if (clip) {
            painter.setClipRect(*clip, Qt::IntersectClip);
        }
        // The transform was reset so the clear and the clip above are in device pixels; the world
        // transform returns for painting.
        painter.setWorldTransform(world);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintingContext context(painter, m_pipeline, ++m_frameNumber, clip, reachable);
        context.paintChild(*view, {});
        painter.restore();
        return !context.failed();
    };
    // Damage covering the whole device is painted as a whole frame, still cleared first because
    // kept is set.
    if (damage && *damage == device) {
        // Everything again: as a whole frame, without the clip.
        damage.reset();
        kept = true;
    }
    if (damage) {
        // Empty damage paints nothing yet counts as a partial frame with zero pixels.
        if (damage->isEmpty()) {
            m_lastPaintedPixels = 0;
            ++m_partialFrames;
            return;
        }
        if (paintWith(damage)) {
            m_lastPaintedPixels = qint64(damage->width()) * damage->height();
            ++m_partialFrames;
            return;
        }
        // A failed partial paint leaves the kept blurs stale and the device partly painted, so the
        // whole frame is cleared and painted again.
        for (const PipelineOwner::LayerBox &layer : m_pipeline.layers()) {
            if (layer.backdrop != nullptr) {
                layer.backdrop->unchangedBeneath = false;
            }
        }
        kept = true;
    }
    paintWith(std::nullopt);
    m_lastPaintedPixels = qint64(device.width()) * device.height();
}

void View::paint(QPainter &painter)
{
    RenderView *view = renderView();
    if (view == nullptr || !view->hasSize()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    PaintingContext context(painter);
    context.paintChild(*view, {});
    painter.restore();
}

void View::drawFrame()
{
    layoutFrame();
    // Logical size times ratio, rounded up and never negative: 100.5 logical pixels at ratio 2.0
    // give 201.
    const QSize pixels(
        std::max(0, static_cast<int>(std::ceil(m_size.width * m_devicePixelRatio))),
        std::max(0, static_cast<int>(std::ceil(m_size.height * m_devicePixelRatio))));
    bool kept = true;
    // A new image holds no frame, so the first paint into it is whole.
    if (m_image.size() != pixels) {
        m_image = transparentImage(pixels);
        kept = false;
    }
    if (!m_image.isNull()) {
        QPainter painter(&m_image);
        painter.scale(m_devicePixelRatio, m_devicePixelRatio);
        paintFrame(painter, kept);
    }
    finishFrame();
}

void View::drawFrame(QPainter &painter, bool keptFrame)
{
    layoutFrame();
    paintFrame(painter, keptFrame);
    finishFrame();
}

void View::finishFrame()
{
    m_pipeline.paintDone();
    // Clearing the flag lets the next request call onFrameNeeded again.
    m_frameScheduled = false;
    // Callbacks queued by these callbacks wait for the next frame.
    std::vector<std::function<void()>> callbacks = std::move(m_postFrameCallbacks);
    m_postFrameCallbacks.clear();
    for (const auto &callback : callbacks) {
        callback();
    }
}

bool View::needsFrame() const
{
    return m_buildOwner.hasDirtyElements() || m_pipeline.needsLayout() || m_pipeline.needsPaint();
}

void View::addPostFrameCallback(std::function<void()> callback)
{
    m_postFrameCallbacks.push_back(std::move(callback));
}

HitTestResult View::hitTest(Offset position)
{
    HitTestResult result;
    if (RenderView *view = renderView()) {
        view->hitTest(result, position);
    }
    return result;
}

void View::frameNeeded()
{
    // At most one onFrameNeeded call goes out between the first request and finishFrame.
    if (m_frameScheduled) {
        return;
    }
    m_frameScheduled = true;
    if (onFrameNeeded) {
        onFrameNeeded();
    }
}

} // namespace pavlune::engine
