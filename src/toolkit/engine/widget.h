#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace pavlune::engine {

class BuildOwner;
class Element;
class RenderBox;
class RenderObject;
class Widget;

/// Widgets are immutable descriptions, shared and compared by identity: handing an element the
/// very description it has skips its whole subtree.
using WidgetPtr = std::shared_ptr<const Widget>;

/// An immutable description of a part of the interface. An element is made from it and updated
/// with each new description of the same type and key in the same place.
class Widget : public std::enable_shared_from_this<Widget>
{
public:
    virtual ~Widget();

    /// Tells apart siblings of the same type when a list of children is reconciled; empty for
    /// none (then children match by position).
    QString key;

    virtual std::unique_ptr<Element> createElement() const = 0;

    /// Whether an element showing `oldWidget` may be updated to show `newWidget`.
    static bool canUpdate(const Widget &oldWidget, const Widget &newWidget)
    {
        return typeid(oldWidget) == typeid(newWidget) && oldWidget.key == newWidget.key;
    }
};

/// Where a widget sits in the tree (Flutter's BuildContext): the element that shows it.
using BuildContext = Element;

/// An instance of a widget at one place of the tree. Elements are retained from frame to frame;
/// a parent owns its child elements.
class Element
{
public:
    explicit Element(WidgetPtr widget);
    virtual ~Element();
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    const Widget &widget() const { return *m_widget; }
    const WidgetPtr &widgetPtr() const { return m_widget; }
    Element *parent() const { return m_parent; }
    BuildOwner *owner() const { return m_owner; }
    int depth() const { return m_depth; }
    /// The place among the parent's children (the index in a list of children, else 0).
    int slot() const { return m_slot; }
    bool mounted() const { return m_mounted; }

    /// Places this element under `parent` (null for the root) and builds its subtree.
    virtual void mount(Element *parent, int slot);
    /// Shows `newWidget`, of the same type and key as the current one.
    virtual void update(WidgetPtr newWidget);
    /// Leaves the tree: the subtree's render objects leave the render tree.
    virtual void unmount();
    virtual void visitChildren(const std::function<void(Element &)> &visit) const;

    /// The render object of this element, or of the nearest element below that has one.
    virtual RenderBox *renderObject() const;

    /// Moves this element (and the render objects below it) to another place among its
    /// siblings.
    virtual void updateSlot(int slot);

    /// Builds this element again in the next frame.
    void markNeedsBuild();
    bool dirty() const { return m_dirty; }
    /// Builds again now, when dirty.
    void rebuild();

    /// The nearest enclosing widget of type T whose changes rebuild this element; null when
    /// there is none.
    template <class T> const T *dependOnInheritedWidgetOfExactType()
    {
        Element *found = inheritedElementOf(typeid(T));
        if (found == nullptr) {
            return nullptr;
        }
        registerDependency(*found);
        return static_cast<const T *>(&found->widget());
    }
    /// The nearest enclosing element of type T (its widget's element type).
    template <class T> T *findAncestorElementOfType() const
    {
        for (Element *at = m_parent; at != nullptr; at = at->m_parent) {
            if (auto *found = dynamic_cast<T *>(at)) {
                return found;
            }
        }
        return nullptr;
    }

protected:
    virtual void performRebuild() {}
    /// Reconciles one child: keeps it when `newWidget` is its widget (nothing below changes),
    /// updates it when it can show `newWidget`, otherwise replaces it; null `newWidget` removes
    /// it.
    std::unique_ptr<Element> updateChild(std::unique_ptr<Element> child, const WidgetPtr &newWidget,
                                         int slot);
    std::unique_ptr<Element> inflateWidget(const WidgetPtr &widget, int slot);
    /// Called when an inherited widget this element depends on changed.
    virtual void didChangeDependencies();

    friend class BuildOwner;
    friend class InheritedElement;
    friend class RenderObjectElement;
    friend class View;

    WidgetPtr m_widget;
    Element *m_parent = nullptr;
    BuildOwner *m_owner = nullptr;
    int m_depth = 0;
    int m_slot = 0;
    bool m_dirty = true;
    bool m_mounted = false;
    bool m_inDirtyList = false;

private:
    Element *inheritedElementOf(const std::type_info &type) const;
    void registerDependency(Element &inherited);
    std::vector<Element *> m_dependencies;
};

/// Keeps the elements that need building and builds them, shallowest first.
class BuildOwner
{
public:
    /// Called when a first element becomes dirty (the frame should be scheduled).
    std::function<void()> onBuildScheduled;
    /// What a build that threw shows instead (given the exception); nothing when unset or when
    /// it returns null. A failing build never leaves the tree half made.
    std::function<WidgetPtr(std::exception_ptr)> onBuildError;

    void scheduleBuildFor(Element &element);
    void forget(Element &element);
    /// Builds every dirty element (and those made dirty meanwhile).
    void buildScope();
    bool hasDirtyElements() const { return !m_dirty.empty(); }

private:
    std::vector<Element *> m_dirty;
};

/// An element with one child made by a build method.
class ComponentElement : public Element
{
public:
    using Element::Element;
    void mount(Element *parent, int slot) override;
    void update(WidgetPtr newWidget) override;
    void unmount() override;
    void visitChildren(const std::function<void(Element &)> &visit) const override;
    RenderBox *renderObject() const override;

protected:
    virtual WidgetPtr build() = 0;
    void performRebuild() override;
    void updateSlot(int slot) override;

    std::unique_ptr<Element> m_child;
};

/// A widget described by other widgets: build is a function of the widget (and of the
/// inherited widgets it reads).
class StatelessWidget : public Widget
{
public:
    virtual WidgetPtr build(BuildContext &context) const = 0;
    std::unique_ptr<Element> createElement() const override;
};

class StatefulElement;

/// The mutable part of a StatefulWidget, kept by its element across updates.
class State
{
public:
    virtual ~State();
    virtual void initState() {}
    virtual void didUpdateWidget(const Widget &oldWidget) { (void)oldWidget; }
    virtual void didChangeDependencies() {}
    virtual void dispose() {}
    virtual WidgetPtr build(BuildContext &context) = 0;

    /// Applies `change` and builds again in the next frame (nothing once unmounted).
    void setState(const std::function<void()> &change);
    bool mounted() const { return m_element != nullptr; }
    BuildContext *context() const;

protected:
    const Widget &baseWidget() const;

private:
    friend class StatefulElement;
    StatefulElement *m_element = nullptr;
};

/// A widget with a State that outlives its descriptions.
class StatefulWidget : public Widget
{
public:
    virtual std::unique_ptr<State> createState() const = 0;
    std::unique_ptr<Element> createElement() const override;
};

class StatefulElement : public ComponentElement
{
public:
    explicit StatefulElement(WidgetPtr widget);
    ~StatefulElement() override;
    void mount(Element *parent, int slot) override;
    void update(WidgetPtr newWidget) override;
    void unmount() override;
    State &state() const { return *m_state; }

protected:
    WidgetPtr build() override;
    void didChangeDependencies() override;

private:
    std::unique_ptr<State> m_state;
};

/// A widget whose values its descendants read through dependOnInheritedWidgetOfExactType;
/// when a new one should notify, they build again.
class InheritedWidget : public Widget
{
public:
    explicit InheritedWidget(WidgetPtr child) : child(std::move(child)) {}
    WidgetPtr child;
    virtual bool updateShouldNotify(const InheritedWidget &oldWidget) const = 0;
    std::unique_ptr<Element> createElement() const override;
};

class InheritedElement : public ComponentElement
{
public:
    using ComponentElement::ComponentElement;
    void update(WidgetPtr newWidget) override;
    void unmount() override;
    void addDependent(Element &element);
    void removeDependent(Element &element);

protected:
    WidgetPtr build() override;

private:
    std::vector<Element *> m_dependents;
};

/// A widget made into a render object, which the element keeps and updates.
class RenderObjectWidget : public Widget
{
public:
    virtual std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const = 0;
    /// Brings `renderObject` (made by this widget's type) to this widget's configuration;
    /// setters mark layout or paint only when a value changes.
    virtual void updateRenderObject(BuildContext &context, RenderBox &renderObject) const
    {
        (void)context;
        (void)renderObject;
    }
};

/// The element of a RenderObjectWidget: owns the render object and inserts it into the render
/// object of the nearest enclosing RenderObjectElement.
class RenderObjectElement : public Element
{
public:
    using Element::Element;
    ~RenderObjectElement() override;
    void mount(Element *parent, int slot) override;
    void update(WidgetPtr newWidget) override;
    void unmount() override;
    RenderBox *renderObject() const override { return m_renderObject.get(); }

    /// Makes `child` (the render object of a descendant at `slot`) a child of this element's
    /// render object; and the reverse.
    virtual void insertRenderObjectChild(RenderBox &child, int slot) = 0;
    virtual void removeRenderObjectChild(RenderBox &child, int slot) = 0;

protected:
    void updateSlot(int slot) override;
    const RenderObjectWidget &renderWidget() const;

    std::unique_ptr<RenderBox> m_renderObject;
    RenderObjectElement *m_ancestorRenderObjectElement = nullptr;
};

/// A render object without children.
class LeafRenderObjectWidget : public RenderObjectWidget
{
public:
    std::unique_ptr<Element> createElement() const override;
};

/// A render object with at most one child, which must be a RenderProxyBox or RenderShiftedBox
/// (or override setRenderChild).
class SingleChildRenderObjectWidget : public RenderObjectWidget
{
public:
    explicit SingleChildRenderObjectWidget(WidgetPtr child = {}) : child(std::move(child)) {}
    WidgetPtr child;
    std::unique_ptr<Element> createElement() const override;
    /// Sets the one child of `parent`, a render object made by this widget type.
    virtual void setRenderChild(RenderBox &parent, RenderBox *child) const;
};

/// A render object with a list of children, a RenderContainerBox.
class MultiChildRenderObjectWidget : public RenderObjectWidget
{
public:
    explicit MultiChildRenderObjectWidget(std::vector<WidgetPtr> children = {})
        : children(std::move(children))
    {
    }
    std::vector<WidgetPtr> children;
    std::unique_ptr<Element> createElement() const override;
};

/// Sets parent data on the render object of its child, for the enclosing layout (Expanded,
/// Flexible, Positioned).
class ParentDataWidget : public Widget
{
public:
    explicit ParentDataWidget(WidgetPtr child) : child(std::move(child)) {}
    WidgetPtr child;
    /// Writes this widget's values into the child's parent data; answers whether they changed
    /// (the parent then lays out again). Parent data of another kind is left alone.
    virtual bool applyParentData(RenderBox &renderObject) const = 0;
    std::unique_ptr<Element> createElement() const override;
};

} // namespace pavlune::engine
