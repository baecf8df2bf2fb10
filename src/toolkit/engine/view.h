#pragma once

#include "toolkit/engine/box_constraints.h"
#include "toolkit/engine/hit_test.h"
#include "toolkit/engine/render_object.h"
#include "toolkit/engine/widget.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;

namespace pavlune::engine {

struct BackdropBlurCache;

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

    /// Device pixels of the last frame to paint again whatever changed (a box that left the
    /// tree).
    void addDamage(const QRect &rect);
    QRect takeDamage();
    /// A box that paints a layer (group opacity) or a backdrop (with its kept blur): what an
    /// edit near it must paint whole.
    struct LayerBox
    {
        RenderObject *box = nullptr;
        BackdropBlurCache *backdrop = nullptr;
    };
    void noteLayer(RenderObject &box, BackdropBlurCache *backdrop);
    const std::vector<LayerBox> &layers() const { return m_layers; }
    void forgetLayers();

private:
    std::vector<RenderObject *> m_needingLayout;
    std::vector<LayerBox> m_layers;
    QRect m_damage;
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
    /// With `keptFrame`, the painter's device still holds the last frame this view painted with
    /// a painter of the same transform and clip: only the pixels that changed are painted again.
    void drawFrame(QPainter &painter, bool keptFrame = false);
    /// Builds and lays out without painting.
    void layoutFrame();
    /// Paints the laid-out tree with `painter` (in logical pixels).
    void paint(QPainter &painter);
    /// How many of the frames drawn since the view was made painted only what changed, and how
    /// many device pixels the last frame painted.
    int partialFrames() const { return m_partialFrames; }
    qint64 lastPaintedPixels() const { return m_lastPaintedPixels; }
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
    /// Paints the frame with `painter` over a device that holds the last frame when `kept`:
    /// only the changed pixels when that can be worked out, else the whole frame.
    void paintFrame(QPainter &painter, bool kept);
    /// The device pixels that must be painted again over the last frame (empty: none), or none
    /// when the whole frame must.
    std::optional<QRect> planDamage(const QRect &device);

    Size m_size;
    double m_devicePixelRatio = 1.0;
    PipelineOwner m_pipeline;
    BuildOwner m_buildOwner;
    std::unique_ptr<Element> m_rootElement;
    QImage m_image;
    std::vector<std::function<void()>> m_postFrameCallbacks;
    bool m_frameScheduled = false;
    /// The last frame's device, painter transform and device size, and its number.
    const QPaintDevice *m_frameTarget = nullptr;
    QTransform m_frameTransform;
    QSize m_frameDevice;
    std::uint64_t m_frameNumber = 0;
    int m_partialFrames = 0;
    qint64 m_lastPaintedPixels = 0;
};

} // namespace pavlune::engine
