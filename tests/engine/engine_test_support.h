#pragma once

// Helpers of the engine's tests: a probe that names a box of the tree, a parent that lays its
// child out with chosen constraints, and a view that draws one frame of a widget.

#include "toolkit/engine/view.h"
#include "toolkit/engine/widgets.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <ostream>

namespace pavlune::engine {

inline void PrintTo(const Size &size, std::ostream *os)
{
    *os << "Size(" << size.width << ", " << size.height << ")";
}

inline void PrintTo(const Offset &offset, std::ostream *os)
{
    *os << "Offset(" << offset.dx << ", " << offset.dy << ")";
}

} // namespace pavlune::engine

namespace pavlune::testing {

using namespace pavlune::engine;

/// A box that is its child's, with a name to find it by.
class RenderProbe : public RenderProxyBox
{
public:
    explicit RenderProbe(QString name, std::vector<QString> *log = nullptr)
        : name(std::move(name)), log(log)
    {
    }
    QString name;
    std::vector<QString> *log;
    int attachCount = 0;
    int detachCount = 0;

protected:
    void onAttach() override
    {
        ++attachCount;
        if (log != nullptr) {
            log->push_back(u"attach " + name + (attached() ? u" attached" : u" detached"));
        }
    }
    void onDetach() override
    {
        ++detachCount;
        if (log != nullptr) {
            log->push_back(u"detach " + name + (attached() ? u" attached" : u" detached"));
        }
    }
};

class Probe : public SingleChildRenderObjectWidget
{
public:
    Probe(QString name, WidgetPtr child = {}, std::vector<QString> *log = nullptr)
        : SingleChildRenderObjectWidget(std::move(child)), name(std::move(name)), log(log)
    {
    }
    QString name;
    std::vector<QString> *log;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &) const override
    {
        return std::make_unique<RenderProbe>(name, log);
    }
    void updateRenderObject(BuildContext &, RenderBox &box) const override
    {
        static_cast<RenderProbe &>(box).name = name;
    }
};

inline WidgetPtr probe(const QString &name, WidgetPtr child = {})
{
    return make<Probe>(name, std::move(child));
}

/// As big as the incoming maxima, its child laid out with fixed constraints at the origin
/// (Flutter's RenderConstrainedOverflowBox, which its tests use as the parent).
class RenderConstrain : public RenderProxyBox
{
public:
    explicit RenderConstrain(BoxConstraints constraints) : childConstraints(constraints) {}
    BoxConstraints childConstraints;

protected:
    bool sizedByParent() const override { return true; }
    Size computeDryLayout(const BoxConstraints &constraints) const override
    {
        return constraints.biggest();
    }
    void performLayout() override
    {
        if (m_child != nullptr) {
            m_child->layout(childConstraints, true);
        }
    }
};

class Constrain : public SingleChildRenderObjectWidget
{
public:
    Constrain(BoxConstraints constraints, WidgetPtr child)
        : SingleChildRenderObjectWidget(std::move(child)), constraints(constraints)
    {
    }
    BoxConstraints constraints;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &) const override
    {
        return std::make_unique<RenderConstrain>(constraints);
    }
    void updateRenderObject(BuildContext &, RenderBox &box) const override
    {
        auto &constrain = static_cast<RenderConstrain &>(box);
        if (!(constrain.childConstraints == constraints)) {
            constrain.childConstraints = constraints;
            constrain.markNeedsLayout();
        }
    }
};

/// The box of the probe named `name` below `root`; null when there is none.
inline RenderProbe *findProbe(RenderBox *root, const QString &name)
{
    if (root == nullptr) {
        return nullptr;
    }
    if (auto *found = dynamic_cast<RenderProbe *>(root); found != nullptr && found->name == name) {
        return found;
    }
    RenderProbe *result = nullptr;
    root->visitChildren([&](RenderBox &child) {
        if (result == nullptr) {
            result = findProbe(&child, name);
        }
    });
    return result;
}

inline RenderProbe *findProbe(View &view, const QString &name)
{
    return findProbe(view.renderView(), name);
}

/// Where the probe's box lies in view coordinates.
inline QRectF probeRect(View &view, const QString &name)
{
    RenderProbe *box = findProbe(view, name);
    if (box == nullptr) {
        return {-1, -1, -1, -1};
    }
    const Offset origin = box->localToGlobal({});
    return {origin.dx, origin.dy, box->size().width, box->size().height};
}

inline QColor pixel(const QImage &image, double x, double y)
{
    return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
}

inline WidgetPtr box(double width, double height, WidgetPtr child = {})
{
    return make<SizedBox>(width, height, std::move(child));
}

inline WidgetPtr colored(std::uint32_t argb, WidgetPtr child = {})
{
    return make<ColoredBox>(toolkit::Color(argb), std::move(child));
}

// The container of Flutter's container control test: its width and height tighten its
// constraints (76 high becomes 78), colour and foreground decoration, padding, margin, aligned
// child.
inline WidgetPtr flutterContainer()
{
    auto container = std::make_shared<Container>(probe(
        QStringLiteral("inner"),
        make<SizedBox>(25.0, 33.0,
                       make<DecoratedBox>(toolkit::BoxDecoration{toolkit::Color(0xFFFFFF00u)}))));
    container->alignment = Alignment::bottomRight();
    container->padding = EdgeInsets::all(7);
    container->color = toolkit::Color(0xFF00FF00u);
    container->foregroundDecoration = toolkit::BoxDecoration{toolkit::Color(0x7F0000FFu)};
    container->width = 53;
    container->height = 76;
    container->constraints = BoxConstraints{50, 55, 78, 82};
    container->margin = EdgeInsets::all(5);
    return container;
}

} // namespace pavlune::testing
