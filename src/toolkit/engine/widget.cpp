/*
 * Keeps a retained tree of elements in step with immutable widget descriptions, and joins the
 * render objects those elements create into a render tree. Each widget kind makes its element
 * through createElement. mount places an element and builds beneath it, update gives it a new
 * description of the same type and key, and unmount takes it out and removes or detaches its
 * render object. Component elements turn each build result into a single child through
 * updateChild, while render-object elements insert their render object into that of the nearest
 * render-object ancestor. Dirty elements wait in the BuildOwner until buildScope rebuilds them,
 * and inherited elements keep two-way dependency lists so that a changed value marks its readers
 * dirty.
 */
#include "toolkit/engine/widget.h"

#include "toolkit/engine/render_object.h"

#include <QHash>

#include <algorithm>

namespace pavlune::engine {

namespace {

class StatelessElement : public ComponentElement
{
public:
    using ComponentElement::ComponentElement;

protected:
    // The cast holds because only StatelessWidget::createElement makes this element; the element
    // passes itself as the build context.
    WidgetPtr build() override
    {
        return static_cast<const StatelessWidget &>(widget()).build(*this);
    }
};

class LeafRenderObjectElement : public RenderObjectElement
{
public:
    using RenderObjectElement::RenderObjectElement;
    // A leaf render object has no children, so inserting and removing them does nothing.
    void insertRenderObjectChild(RenderBox &, int) override {}
    void removeRenderObjectChild(RenderBox &, int) override {}
};

class SingleChildRenderObjectElement : public RenderObjectElement
{
public:
    using RenderObjectElement::RenderObjectElement;

    void mount(Element *parent, int slot) override
    {
        RenderObjectElement::mount(parent, slot);
        // The base mount has already created this element's render object, so the child's render
        // object has a parent to be inserted into when the child mounts. The slot is always 0.
        m_child = updateChild(std::move(m_child), childWidget(), 0);
    }
    void update(WidgetPtr newWidget) override
    {
        RenderObjectElement::update(std::move(newWidget));
        // Runs after the render object has taken the new configuration; a null child widget
        // unmounts the old child.
        m_child = updateChild(std::move(m_child), childWidget(), 0);
    }
    void unmount() override
    {
        // The child leaves first, removing its render object from this element's render object,
        // before this element leaves its own ancestor.
        if (m_child) {
            m_child->unmount();
        }
        RenderObjectElement::unmount();
    }
    void visitChildren(const std::function<void(Element &)> &visit) const override
    {
        if (m_child) {
            visit(*m_child);
        }
    }
    void insertRenderObjectChild(RenderBox &child, int) override
    {
        // setRenderChild picks the setter that matches the render object's class.
        singleWidget().setRenderChild(*m_renderObject, &child);
    }
    void removeRenderObjectChild(RenderBox &child, int) override
    {
        // Only the child it has: a replacement may have been inserted already.
        bool isChild = false;
        m_renderObject->visitChildren([&](RenderBox &existing) { isChild |= &existing == &child; });
        if (isChild) {
            singleWidget().setRenderChild(*m_renderObject, nullptr);
        }
    }

private:
    const SingleChildRenderObjectWidget &singleWidget() const
    {
        return static_cast<const SingleChildRenderObjectWidget &>(widget());
    }
    const WidgetPtr &childWidget() const { return singleWidget().child; }

    // The one child element; it is null when the widget has no child.
    std::unique_ptr<Element> m_child;
};

class MultiChildRenderObjectElement : public RenderObjectElement
{
public:
    using RenderObjectElement::RenderObjectElement;

    void mount(Element *parent, int slot) override
    {
        RenderObjectElement::mount(parent, slot);
        updateChildren();
    }
    void update(WidgetPtr newWidget) override
    {
        RenderObjectElement::update(std::move(newWidget));
        updateChildren();
    }
    void unmount() override
    {
        for (auto &child : m_children) {
            child->unmount();
        }
        RenderObjectElement::unmount();
    }
    void visitChildren(const std::function<void(Element &)> &visit) const override
    {
        for (const auto &child : m_children) {
            visit(*child);
        }
    }
    void insertRenderObjectChild(RenderBox &, int) override
    {
        // While updateChildren runs, each mounting child would otherwise resync the list, so the
        // list is set once at the end instead. Outside that, for example when a descendant is
        // replaced during its own rebuild, the whole list is rebuilt from m_children, and the slot
        // is ignored.
        if (!m_updating) {
            syncRenderChildren();
        }
    }
    void removeRenderObjectChild(RenderBox &child, int) override
    {
        // Removal goes straight to the container, even during updateChildren.
        if (auto *container = dynamic_cast<RenderContainerBox *>(m_renderObject.get())) {
            container->removeChild(&child);
        }
    }

private:
    // Flutter's reconciliation of a list: matching ends are updated in place by position, the
    // middle is matched by key; unkeyed elements in the middle are replaced.
    void updateChildren()
    {
        std::vector<WidgetPtr> widgets;
        for (const WidgetPtr &widgetPtr :
             static_cast<const MultiChildRenderObjectWidget &>(widget()).children) {
            // Null entries are dropped, so slots count only the widgets present: for children {a,
            // null, b}, b gets slot 1.
            if (widgetPtr) {
                widgets.push_back(widgetPtr);
            }
        }
        // Reconciled elements move from old into result, and anything left in old is unmounted.
        std::vector<std::unique_ptr<Element>> old = std::move(m_children);
        std::vector<std::unique_ptr<Element>> result(widgets.size());
        m_updating = true;
        int oldTop = 0;
        int newTop = 0;
        int oldBottom = static_cast<int>(old.size()) - 1;
        int newBottom = static_cast<int>(widgets.size()) - 1;
        // The matching prefix is updated in place. For example, old [Text a, Row, Text b] and new
        // [Text a, Image, Text b]: Text a matches here, Text b matches in the bottom loop, the
        // unkeyed Row is unmounted, and Image is inflated.
        while (oldTop <= oldBottom && newTop <= newBottom &&
               Widget::canUpdate(old[oldTop]->widget(), *widgets[newTop])) {
            result[newTop] = updateChild(std::move(old[oldTop]), widgets[newTop], newTop);
            ++oldTop;
            ++newTop;
        }
        // The matching suffix is only counted here; those elements are updated in the last loop,
        // with their new slots.
        while (oldTop <= oldBottom && newTop <= newBottom &&
               Widget::canUpdate(old[oldBottom]->widget(), *widgets[newBottom])) {
            --oldBottom;
            --newBottom;
        }
        QHash<QString, int> keyed;
        // Old elements in the middle can be reused only by key, and unkeyed ones are unmounted at
        // once. With duplicate keys, QHash::insert keeps the later index, and the earlier element
        // is unmounted in the cleanup loop.
        for (int i = oldTop; i <= oldBottom; ++i) {
            if (!old[i]->widget().key.isEmpty()) {
                keyed.insert(old[i]->widget().key, i);
            } else {
                old[i]->unmount();
                old[i].reset();
            }
        }
        for (; newTop <= newBottom; ++newTop) {
            std::unique_ptr<Element> match;
            const WidgetPtr &next = widgets[newTop];
            if (!next->key.isEmpty()) {
                const auto found = keyed.constFind(next->key);
                // old[*found] is null once an earlier new widget with the same key has taken it,
                // so a later one is inflated fresh.
                if (found != keyed.cend() && old[*found] &&
                    Widget::canUpdate(old[*found]->widget(), *next)) {
                    match = std::move(old[*found]);
                }
            }
            // With no match, updateChild inflates a new element.
            result[newTop] = updateChild(std::move(match), next, newTop);
        }
        // Keyed old elements that no new widget claimed leave the tree.
        for (int i = oldTop; i <= oldBottom; ++i) {
            if (old[i]) {
                old[i]->unmount();
                old[i].reset();
            }
        }
        // Both bottom indices step to the first suffix index. With old size 5 and oldBottom 2, new
        // size 4 and newBottom 1, old[3..4] move to new positions 2..3.
        for (++oldBottom, ++newBottom; newBottom < static_cast<int>(widgets.size());
             ++oldBottom, ++newBottom) {
            result[newBottom] =
                updateChild(std::move(old[oldBottom]), widgets[newBottom], newBottom);
        }
        m_children = std::move(result);
        m_updating = false;
        // The render children are set in the final element order, in a single call.
        syncRenderChildren();
    }

    void syncRenderChildren()
    {
        auto *container = dynamic_cast<RenderContainerBox *>(m_renderObject.get());
        if (container == nullptr) {
            return;
        }
        std::vector<RenderBox *> boxes;
        boxes.reserve(m_children.size());
        for (const auto &child : m_children) {
            // A component child gives the render object of the nearest render element below it; a
            // child whose build returned null has none and is skipped.
            if (RenderBox *box = child->renderObject()) {
                boxes.push_back(box);
            }
        }
        container->setChildren(std::move(boxes));
    }

    std::vector<std::unique_ptr<Element>> m_children;
    bool m_updating = false;
};

class ParentDataElement : public ComponentElement
{
public:
    using ComponentElement::ComponentElement;

    /// Writes the parent data into `box` (the render object of a descendant).
    void applyTo(RenderBox &box) const
    {
        // Only a change marks the render parent for layout; a box that is not yet in a render tree
        // has no parent to tell.
        if (static_cast<const ParentDataWidget &>(widget()).applyParentData(box)) {
            if (box.parent() != nullptr) {
                box.parent()->markNeedsLayout();
            }
        }
    }

protected:
    WidgetPtr build() override { return static_cast<const ParentDataWidget &>(widget()).child; }
    void performRebuild() override
    {
        ComponentElement::performRebuild();
        // Runs after every rebuild, so a new widget's values reach the child's render object; it
        // is null when the child built nothing.
        if (RenderBox *box = renderObject()) {
            applyTo(*box);
        }
    }
};

} // namespace

// Widget ---------------------------------------------------------------------------------------

Widget::~Widget() = default;

std::unique_ptr<Element> StatelessWidget::createElement() const
{
    // shared_from_this requires the widget to be held by a WidgetPtr already; the element then
    // keeps it alive.
    return std::make_unique<StatelessElement>(shared_from_this());
}

std::unique_ptr<Element> StatefulWidget::createElement() const
{
    return std::make_unique<StatefulElement>(shared_from_this());
}

std::unique_ptr<Element> InheritedWidget::createElement() const
{
    return std::make_unique<InheritedElement>(shared_from_this());
}

std::unique_ptr<Element> LeafRenderObjectWidget::createElement() const
{
    return std::make_unique<LeafRenderObjectElement>(shared_from_this());
}

std::unique_ptr<Element> SingleChildRenderObjectWidget::createElement() const
{
    return std::make_unique<SingleChildRenderObjectElement>(shared_from_this());
}

void SingleChildRenderObjectWidget::setRenderChild(RenderBox &parent, RenderBox *child) const
{
    // A parent of any other render class is left unchanged.
    if (auto *proxy = dynamic_cast<RenderProxyBox *>(&parent)) {
        proxy->setChild(child);
    } else if (auto *shifted = dynamic_cast<RenderShiftedBox *>(&parent)) {
        shifted->setChild(child);
    }
}

std::unique_ptr<Element> MultiChildRenderObjectWidget::createElement() const
{
    return std::make_unique<MultiChildRenderObjectElement>(shared_from_this());
}

std::unique_ptr<Element> ParentDataWidget::createElement() const
{
    return std::make_unique<ParentDataElement>(shared_from_this());
}

// Element --------------------------------------------------------------------------------------

Element::Element(WidgetPtr widget) : m_widget(std::move(widget)) {}

Element::~Element() = default;

void Element::mount(Element *parent, int slot)
{
    m_parent = parent;
    m_slot = slot;
    // The root keeps depth 0 and whatever owner was set on it, so the owner has to be set before
    // children mount. Depth counts steps from the root, which buildScope orders by.
    if (parent != nullptr) {
        m_owner = parent->m_owner;
        m_depth = parent->m_depth + 1;
    }
    m_mounted = true;
}

void Element::update(WidgetPtr newWidget)
{
    m_widget = std::move(newWidget);
}

void Element::unmount()
{
    // Links are dropped on both sides, so no inherited element keeps a pointer to this one.
    for (Element *inherited : m_dependencies) {
        static_cast<InheritedElement *>(inherited)->removeDependent(*this);
    }
    m_dependencies.clear();
    // A queued element is taken out of the owner's list, so buildScope never reaches an element
    // that has left the tree.
    if (m_inDirtyList && m_owner != nullptr) {
        m_owner->forget(*this);
    }
    m_mounted = false;
}

void Element::visitChildren(const std::function<void(Element &)> &visit) const
{
    (void)visit;
}

RenderBox *Element::renderObject() const
{
    return nullptr;
}

void Element::markNeedsBuild()
{
    // An element that is already dirty is scheduled only once.
    if (!m_mounted || m_dirty) {
        return;
    }
    m_dirty = true;
    if (m_owner != nullptr) {
        m_owner->scheduleBuildFor(*this);
    }
}

void Element::rebuild()
{
    if (!m_mounted || !m_dirty) {
        return;
    }
    performRebuild();
    // m_dirty is cleared only after the build, so a markNeedsBuild during the element's own build
    // is ignored instead of queued again.
    m_dirty = false;
}

std::unique_ptr<Element> Element::updateChild(std::unique_ptr<Element> child,
                                              const WidgetPtr &newWidget, int slot)
{
    // There are four outcomes: a null widget removes the child; the identical pointer keeps the
    // child and skips its subtree; a widget canUpdate accepts updates the child; anything else
    // unmounts the old child before the new one mounts.
    if (!newWidget) {
        if (child) {
            child->unmount();
        }
        return nullptr;
    }
    if (child) {
        if (child->m_widget.get() == newWidget.get()) {
            if (child->m_slot != slot) {
                child->updateSlot(slot);
            }
            return child;
        }
        if (Widget::canUpdate(*child->m_widget, *newWidget)) {
            if (child->m_slot != slot) {
                child->updateSlot(slot);
            }
            child->update(newWidget);
            return child;
        }
        child->unmount();
        child.reset();
    }
    return inflateWidget(newWidget, slot);
}

std::unique_ptr<Element> Element::inflateWidget(const WidgetPtr &widget, int slot)
{
    std::unique_ptr<Element> element = widget->createElement();
    // Mounting with this element as parent gives the new element its owner, its depth and its
    // render-object ancestor.
    element->mount(this, slot);
    return element;
}

void Element::updateSlot(int slot)
{
    m_slot = slot;
}

void Element::didChangeDependencies()
{
    markNeedsBuild();
}

Element *Element::inheritedElementOf(const std::type_info &type) const
{
    for (Element *at = m_parent; at != nullptr; at = at->m_parent) {
        // The exact dynamic type must match, so subclasses don't count. The element check stops a
        // widget of that type shown by a non-inherited element from matching.
        if (typeid(at->widget()) == type && dynamic_cast<InheritedElement *>(at) != nullptr) {
            return at;
        }
    }
    return nullptr;
}

void Element::registerDependency(Element &inherited)
{
    // Repeated lookups of the same ancestor register it only once.
    if (std::find(m_dependencies.begin(), m_dependencies.end(), &inherited) !=
        m_dependencies.end()) {
        return;
    }
    m_dependencies.push_back(&inherited);
    static_cast<InheritedElement &>(inherited).addDependent(*this);
}

// BuildOwner -----------------------------------------------------------------------------------

void BuildOwner::scheduleBuildFor(Element &element)
{
    if (element.m_inDirtyList) {
        return;
    }
    element.m_inDirtyList = true;
    m_dirty.push_back(&element);
    // onBuildScheduled fires only when the list goes from empty to one entry, so once per batch.
    if (m_dirty.size() == 1 && onBuildScheduled) {
        onBuildScheduled();
    }
}

void BuildOwner::forget(Element &element)
{
    const auto found = std::find(m_dirty.begin(), m_dirty.end(), &element);
    if (found != m_dirty.end()) {
        m_dirty.erase(found);
    }
    element.m_inDirtyList = false;
}

void BuildOwner::buildScope()
{
    // Shallowest first: building an ancestor may rebuild (or remove) a dirty descendant, which
    // then leaves the list.
    while (!m_dirty.empty()) {
        // min_element returns the first of equal depths, so among elements at the same depth the
        // earliest scheduled is built first.
        const auto shallowest = std::min_element(
            m_dirty.begin(), m_dirty.end(),
            [](const Element *a, const Element *b) { return a->m_depth < b->m_depth; });
        Element *element = *shallowest;
        m_dirty.erase(shallowest);
        element->m_inDirtyList = false;
        // rebuild does nothing if the element became clean or was unmounted in the meantime.
        element->rebuild();
    }
}

// ComponentElement -----------------------------------------------------------------------------

void ComponentElement::mount(Element *parent, int slot)
{
    Element::mount(parent, slot);
    // Forcing m_dirty makes the whole child subtree build during mount rather than in a later
    // frame.
    m_dirty = true;
    rebuild();
}

void ComponentElement::update(WidgetPtr newWidget)
{
    Element::update(std::move(newWidget));
    // A new description always rebuilds the child now.
    m_dirty = true;
    rebuild();
}

void ComponentElement::unmount()
{
    if (m_child) {
        m_child->unmount();
    }
    Element::unmount();
}

void ComponentElement::visitChildren(const std::function<void(Element &)> &visit) const
{
    if (m_child) {
        visit(*m_child);
    }
}

RenderBox *ComponentElement::renderObject() const
{
    return m_child ? m_child->renderObject() : nullptr;
}

void ComponentElement::performRebuild()
{
    WidgetPtr built;
    try {
        built = build();
    } catch (...) {
        // If there is no handler, or the handler throws, built stays null and updateChild removes
        // the old child.
        if (m_owner != nullptr && m_owner->onBuildError) {
            try {
                built = m_owner->onBuildError(std::current_exception());
            } catch (...) {
                built = nullptr;
            }
        }
    }
    // The child takes this element's slot, because its render object stands in the component's
    // place among the render siblings.
    m_child = updateChild(std::move(m_child), built, m_slot);
}

void ComponentElement::updateSlot(int slot)
{
    Element::updateSlot(slot);
    if (m_child) {
        m_child->updateSlot(slot);
    }
}

// State ----------------------------------------------------------------------------------------

State::~State() = default;

void State::setState(const std::function<void()> &change)
{
    // change runs even after unmount; only the request to rebuild is skipped.
    if (change) {
        change();
    }
    if (m_element != nullptr) {
        m_element->markNeedsBuild();
    }
}

BuildContext *State::context() const
{
    return m_element;
}

const Widget &State::baseWidget() const
{
    // m_element is dereferenced, so this is only valid while mounted.
    return m_element->widget();
}

StatefulElement::StatefulElement(WidgetPtr widget)
    : ComponentElement(std::move(widget)),
      m_state(static_cast<const StatefulWidget &>(this->widget()).createState())
{
    m_state->m_element = this;
}

StatefulElement::~StatefulElement()
{
    if (m_state) {
        m_state->m_element = nullptr;
    }
}

void StatefulElement::mount(Element *parent, int slot)
{
    Element::mount(parent, slot);
    // ComponentElement::mount is bypassed so that initState and didChangeDependencies run after
    // the element is placed, when ancestor lookups work, and before the first build.
    m_state->initState();
    m_state->didChangeDependencies();
    m_dirty = true;
    rebuild();
}

void StatefulElement::update(WidgetPtr newWidget)
{
    // Keeps the previous description alive for didUpdateWidget after m_widget is replaced.
    const WidgetPtr old = m_widget;
    Element::update(std::move(newWidget));
    m_state->didUpdateWidget(*old);
    m_dirty = true;
    rebuild();
}

void StatefulElement::unmount()
{
    // The subtree leaves before dispose, and clearing the back pointer makes a later setState run
    // only its change.
    ComponentElement::unmount();
    m_state->dispose();
    m_state->m_element = nullptr;
}

WidgetPtr StatefulElement::build()
{
    return m_state->build(*this);
}

void StatefulElement::didChangeDependencies()
{
    m_state->didChangeDependencies();
    // A dependency change always schedules a rebuild after the State is told.
    markNeedsBuild();
}

// InheritedElement -----------------------------------------------------------------------------

void InheritedElement::update(WidgetPtr newWidget)
{
    const WidgetPtr old = m_widget;
    Element::update(std::move(newWidget));
    if (static_cast<const InheritedWidget &>(widget()).updateShouldNotify(
            static_cast<const InheritedWidget &>(*old))) {
        // A copy is iterated, so the list may change while dependents are notified.
        for (Element *dependent : std::vector<Element *>(m_dependents)) {
            dependent->didChangeDependencies();
        }
    }
    // The child is rebuilt whether or not dependents were notified, since the new widget may carry
    // a new child.
    m_dirty = true;
    rebuild();
}

void InheritedElement::unmount()
{
    // Each dependent forgets this element, so its own unmount never calls back into it.
    for (Element *dependent : m_dependents) {
        auto &list = dependent->m_dependencies;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    m_dependents.clear();
    ComponentElement::unmount();
}

void InheritedElement::addDependent(Element &element)
{
    if (std::find(m_dependents.begin(), m_dependents.end(), &element) == m_dependents.end()) {
        m_dependents.push_back(&element);
    }
}

void InheritedElement::removeDependent(Element &element)
{
    m_dependents.erase(std::remove(m_dependents.begin(), m_dependents.end(), &element),
                       m_dependents.end());
}

WidgetPtr InheritedElement::build()
{
    return static_cast<const InheritedWidget &>(widget()).child;
}

// RenderObjectElement --------------------------------------------------------------------------

RenderObjectElement::~RenderObjectElement() = default;

const RenderObjectWidget &RenderObjectElement::renderWidget() const
{
    return static_cast<const RenderObjectWidget &>(widget());
}

void RenderObjectElement::mount(Element *parent, int slot)
{
    Element::mount(parent, slot);
    // The render object exists before the ancestor walk, so parent data can be applied and the
    // object inserted.
    m_renderObject = renderWidget().createRenderObject(*this);
    // Parent data widgets between this element and the render object it goes into set their
    // data first, so that the parent lays it out with them at once.
    for (Element *at = parent; at != nullptr; at = at->m_parent) {
        if (auto *ancestor = dynamic_cast<RenderObjectElement *>(at)) {
            m_ancestorRenderObjectElement = ancestor;
            break;
        }
        if (auto *parentData = dynamic_cast<ParentDataElement *>(at)) {
            parentData->applyTo(*m_renderObject);
        }
    }
    if (m_ancestorRenderObjectElement != nullptr) {
        // With no render-object ancestor, as at the root, the render object is not inserted
        // anywhere here.
        m_ancestorRenderObjectElement->insertRenderObjectChild(*m_renderObject, slot);
    }
    // Render elements never build, so a markNeedsBuild on one leads to a rebuild that does
    // nothing.
    m_dirty = false;
}

void RenderObjectElement::update(WidgetPtr newWidget)
{
    Element::update(std::move(newWidget));
    // The render object takes the new widget's values in place and is kept, not recreated.
    renderWidget().updateRenderObject(*this, *m_renderObject);
    m_dirty = false;
}

void RenderObjectElement::unmount()
{
    if (m_ancestorRenderObjectElement != nullptr) {
        // The ancestor element removes the render object. Only an element without an ancestor
        // detaches its own render object.
        m_ancestorRenderObjectElement->removeRenderObjectChild(*m_renderObject, m_slot);
    } else if (m_renderObject && m_renderObject->attached()) {
        m_renderObject->detach();
    }
    m_ancestorRenderObjectElement = nullptr;
    Element::unmount();
}

void RenderObjectElement::updateSlot(int slot)
{
    // Only the slot is recorded; the order of render children in a list comes from
    // syncRenderChildren.
    Element::updateSlot(slot);
}

} // namespace pavlune::engine
