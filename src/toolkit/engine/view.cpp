#include "toolkit/engine/view.h"

#include "toolkit/engine/painting_context.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
    if (pixels.isEmpty()) {
        return {};
    }
    const qsizetype bytesPerLine = qsizetype{4} * pixels.width();
    void *memory = std::calloc(static_cast<size_t>(bytesPerLine * pixels.height()), 1);
    if (memory == nullptr) {
        return {};
    }
    return QImage(
        static_cast<uchar *>(memory), pixels.width(), pixels.height(), bytesPerLine,
        QImage::Format_ARGB32_Premultiplied, [](void *block) { std::free(block); }, memory);
}

} // namespace

// PipelineOwner --------------------------------------------------------------------------------

void PipelineOwner::requestLayout(RenderObject &boundary)
{
    if (std::find(m_needingLayout.begin(), m_needingLayout.end(), &boundary) ==
        m_needingLayout.end()) {
        m_needingLayout.push_back(&boundary);
    }
    requestVisualUpdate();
}

void PipelineOwner::forget(RenderObject &object)
{
    m_needingLayout.erase(std::remove(m_needingLayout.begin(), m_needingLayout.end(), &object),
                          m_needingLayout.end());
}

void PipelineOwner::requestVisualUpdate()
{
    const bool wasClean = !m_needsPaint;
    m_needsPaint = true;
    if (wasClean && onNeedVisualUpdate) {
        onNeedVisualUpdate();
    }
}

void PipelineOwner::flushLayout()
{
    while (!m_needingLayout.empty()) {
        std::vector<RenderObject *> dirty = std::move(m_needingLayout);
        m_needingLayout.clear();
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
    auto rootWidget = std::make_shared<ViewRoot>(std::move(root), m_size);
    if (!m_rootElement) {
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
    if (RenderView *view = renderView()) {
        view->setConfiguration(size);
    }
    frameNeeded();
}

void View::setDevicePixelRatio(double ratio)
{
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
    m_buildOwner.buildScope();
    if (RenderView *view = renderView()) {
        view->layout(BoxConstraints::tight(m_size));
        m_pipeline.flushLayout();
    }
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
    const QSize pixels(
        std::max(0, static_cast<int>(std::ceil(m_size.width * m_devicePixelRatio))),
        std::max(0, static_cast<int>(std::ceil(m_size.height * m_devicePixelRatio))));
    if (m_image.size() != pixels) {
        m_image = transparentImage(pixels);
    } else {
        m_image.fill(Qt::transparent);
    }
    if (!m_image.isNull()) {
        QPainter painter(&m_image);
        painter.scale(m_devicePixelRatio, m_devicePixelRatio);
        paint(painter);
    }
    finishFrame();
}

void View::drawFrame(QPainter &painter)
{
    layoutFrame();
    paint(painter);
    finishFrame();
}

void View::finishFrame()
{
    m_pipeline.paintDone();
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
    if (m_frameScheduled) {
        return;
    }
    m_frameScheduled = true;
    if (onFrameNeeded) {
        onFrameNeeded();
    }
}

} // namespace pavlune::engine
