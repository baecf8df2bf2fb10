#pragma once

#include "toolkit/engine/box_constraints.h"
#include "toolkit/engine/hit_test.h"
#include "toolkit/engine/render_object.h"
#include "toolkit/engine/widget.h"

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace pavlune::engine {

/// Keeps the render tree's pending work: the relayout boundaries that need layout, and whether
/// a paint is due.
class PipelineOwner
{
public:
    /// Called when the render tree first needs a new frame after one was drawn.
    std::function<void()> onNeedVisualUpdate;

    void requestLayout(RenderObject &boundary);
    void forget(RenderObject &object);
    void requestVisualUpdate();
    /// Lays out every relayout boundary that needs it, shallowest first.
    void flushLayout();
    bool needsLayout() const { return !m_needingLayout.empty(); }
    bool needsPaint() const { return m_needsPaint; }
    void paintDone() { m_needsPaint = false; }

private:
    std::vector<RenderObject *> m_needingLayout;
    bool m_needsPaint = true;
};

/// The root of the render tree: as big as the view, its child laid out tight to that size.
class RenderView : public RenderProxyBox
{
public:
    Size configuration() const { return m_configuration; }
    void setConfiguration(Size size);

protected:
    bool sizedByParent() const override { return true; }
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    bool hitTestSelf(Offset position) const override;

private:
    Size m_configuration;
};

/// One widget tree shown in a surface of a given logical size: builds, lays out and paints
/// frames, answers hit tests, and runs the callbacks queued for after a frame.
class View
{
public:
    explicit View(Size size = {}, double devicePixelRatio = 1.0);
    ~View();
    View(const View &) = delete;
    View &operator=(const View &) = delete;

    /// Shows `root`: reconciled with the current tree at once (building only what changed).
    void setRoot(WidgetPtr root);
    void setSize(Size size);
    Size size() const { return m_size; }
    void setDevicePixelRatio(double ratio);
    double devicePixelRatio() const { return m_devicePixelRatio; }

    /// Builds the dirty elements, lays out, paints into image(), then runs the post-frame
    /// callbacks queued before and during the frame.
    void drawFrame();
    /// As drawFrame, painting with `painter` (scaled by its owner) instead of into image().
    void drawFrame(QPainter &painter);
    /// Builds and lays out without painting.
    void layoutFrame();
    /// Paints the laid-out tree with `painter` (in logical pixels).
    void paint(QPainter &painter);
    /// The last painted frame, devicePixelRatio physical pixels per logical pixel.
    const QImage &image() const { return m_image; }

    /// Whether something changed since the last frame.
    bool needsFrame() const;
    /// Called once each time the view goes from up to date to needing a frame.
    std::function<void()> onFrameNeeded;

    void addPostFrameCallback(std::function<void()> callback);

    /// The boxes under `position` (logical pixels), innermost first.
    HitTestResult hitTest(Offset position);

    RenderView *renderView() const;
    Element *rootElement() const { return m_rootElement.get(); }
    PipelineOwner &pipelineOwner() { return m_pipeline; }
    BuildOwner &buildOwner() { return m_buildOwner; }

private:
    void frameNeeded();
    /// Marks the frame painted and runs the post-frame callbacks.
    void finishFrame();

    Size m_size;
    double m_devicePixelRatio = 1.0;
    PipelineOwner m_pipeline;
    BuildOwner m_buildOwner;
    std::unique_ptr<Element> m_rootElement;
    QImage m_image;
    std::vector<std::function<void()>> m_postFrameCallbacks;
    bool m_frameScheduled = false;
};

} // namespace pavlune::engine
