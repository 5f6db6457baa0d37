#pragma once
// A component that holds others. The root of a dynamic branch (a static
// collection) can keep an index of every dynamic descendant by category and
// index, built when a dynamic child first lands below a dynamic collection.
// Collections are click-through by default.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/components/component.h"
#include "ui/components/component_container.h"

namespace tvk::ui {

class ComponentCollectionBase : public Component {
public:
    class DynamicNestedChildren {
    public:
        void Set(int32_t index, const shared_ptr<Component>& child);
        void Remove(int32_t index);
        // The containers' indices, in the same order as the children.
        void RemoveAll(const ComponentContainer* start, const ComponentContainer* end);
        bool IdUsed(int32_t index) const;
        int32_t GetNextFreeId() const;
        void UpdateNextFreeId() const;
        int32_t GetHighestId() const { return m_highestID; }
        const std::vector<std::pair<shared_ptr<Component>, int32_t>>& GetChildren() const { return m_children; }
        const shared_ptr<Component>* Find(int32_t index) const;

    private:
        int32_t m_highestID = 0;
        std::vector<std::pair<shared_ptr<Component>, int32_t>> m_children;
        mutable bool m_nextFreeDirty = false;
        mutable int32_t m_nextFreeID = 0;
    };

    ComponentCollectionBase() { SetClickthrough(true); }

    bool IsComponentCollection() const override { return true; }
    void OnResizeAnimation() override { UpdateLayout(true); }

    virtual bool IsLayoutDirty() const { return false; }
    virtual bool UpdateLayout(bool) { return false; }
    virtual ComponentContainers& GetStaticChildren() = 0;
    virtual ComponentContainers& GetDynamicChildren() = 0;
    virtual ComponentContainers& GetStaticChildrenRenderOrderCollection() = 0;
    virtual ComponentContainers& GetDynamicChildrenRenderOrderCollection() = 0;
    virtual const ComponentContainers& GetStaticChildren() const = 0;
    virtual const ComponentContainers& GetDynamicChildren() const = 0;
    virtual const ComponentContainers& GetStaticChildrenWithOptionalRenderOrder() const = 0;
    virtual const ComponentContainers& GetDynamicChildrenWithOptionalRenderOrder() const = 0;
    virtual void AddStaticChild(const ComponentContainer& child) = 0;
    virtual bool AddDynamicChild(const shared_ptr<Component>& child, bool replace) = 0;
    virtual bool DelDynamicChild(int32_t encodedID) = 0;
    virtual void DelAll();
    virtual void SendComponentToBack(const shared_ptr<Component>& component) = 0;
    virtual void SendComponentToFront(const shared_ptr<Component>& component) = 0;
    virtual void SetChildHidden(const Component& component, bool hidden) = 0;
    virtual void SetScrollPos(int32_t x, int32_t y) = 0;
    virtual void SetScrollSize(int32_t width, int32_t height) = 0;
    virtual int32_t GetScrollXPos() const = 0;
    virtual int32_t GetScrollYPos() const = 0;
    virtual int32_t GetScrollWidth() const = 0;
    virtual int32_t GetScrollHeight() const = 0;
    virtual bool SupportsChildComponentType(ComponentType) const { return true; }
    virtual bool SupportsScrolling() const { return true; }

    const shared_ptr<Component>& GetDynamicChild(int32_t encodedID) const;
    bool ChildDynamicIDExists(int32_t encodedID) const { return bool(GetDynamicChild(encodedID)); }
    // The lowest free index of the category, or -1 (logged) when it is full.
    int32_t GetNextAvailableDynamicId(int32_t category) const;
    // The next of the same type after it among static then dynamic children.
    shared_ptr<Component> FindNext(const shared_ptr<Component>& component) const;
    ComponentCollectionBase* GetRootCollection();
    const ComponentCollectionBase* GetRootCollection() const;
    void BuildDynamicNestedChildrenList();
    void RootSetUnownedDynamicChild(int32_t encodedID, const shared_ptr<Component>& child);
    void RootRemoveUnownedDynamicChild(const shared_ptr<Component>& child);
    void RootRemoveUnownedDynamicChildren(const ComponentContainers& list);
    void GetChildCombinedIDs(std::vector<uint32_t>& out) const;
    bool HasDynamicNestedChildren() const { return !m_dynamicNestedChildren.empty(); }
    const std::vector<DynamicNestedChildren>& GetDynamicNestedChildren() const { return m_dynamicNestedChildren; }

protected:
    // Takes the child of this encoded id out of list (dynamic children,
    // sorted by id); null when there is none.
    static shared_ptr<Component> TakeDynamicChild(ComponentContainers& list, int32_t id);
    // For a collection below a dynamic branch: false (logged) without a
    // static root, or when the root knows the id and it is not replaced.
    bool DynamicRootAccepts(int32_t id, bool replace, bool& existsElsewhere) const;
    // A scroll position kept inside [0, scroll extent - extent].
    static int32_t ClampScroll(int32_t value, int32_t extent, int32_t scrollExtent) {
        return std::max(0, std::min(value, std::max(extent, scrollExtent) - extent));
    }

    std::vector<DynamicNestedChildren> m_dynamicNestedChildren;
};

// A collection over four lists: static children and their optional render
// order, dynamic children (sorted by encoded id) and theirs, with a scroll
// position and size.
class ComponentCollection : public ComponentCollectionBase {
public:
    ~ComponentCollection() override;

    ComponentContainers& GetStaticChildren() override { return m_staticChildren; }
    ComponentContainers& GetDynamicChildren() override { return m_dynamicChildren; }
    ComponentContainers& GetStaticChildrenRenderOrderCollection() override { return m_staticChildrenRenderOrder; }
    ComponentContainers& GetDynamicChildrenRenderOrderCollection() override { return m_dynamicChildrenRenderOrder; }
    const ComponentContainers& GetStaticChildren() const override { return m_staticChildren; }
    const ComponentContainers& GetDynamicChildren() const override { return m_dynamicChildren; }
    const ComponentContainers& GetStaticChildrenWithOptionalRenderOrder() const override {
        return m_staticChildrenRenderOrder.empty() ? m_staticChildren : m_staticChildrenRenderOrder;
    }
    const ComponentContainers& GetDynamicChildrenWithOptionalRenderOrder() const override {
        return m_dynamicChildrenRenderOrder.empty() ? m_dynamicChildren : m_dynamicChildrenRenderOrder;
    }
    void AddStaticChild(const ComponentContainer& child) override {
        m_staticChildren.push_back(child);
        FlagLayoutDirty();
    }
    bool AddDynamicChild(const shared_ptr<Component>& child, bool replace) override;
    bool DelDynamicChild(int32_t encodedID) override;
    void DelAll() override;
    void SendComponentToBack(const shared_ptr<Component>& component) override { Reorder(component, false); }
    void SendComponentToFront(const shared_ptr<Component>& component) override { Reorder(component, true); }
    void SetChildHidden(const Component& component, bool hidden) override;
    void SetScrollPos(int32_t x, int32_t y) override;
    void SetScrollSize(int32_t width, int32_t height) override;
    int32_t GetScrollXPos() const override { return ClampScroll(m_scrollX, GetCurrentWidth(), m_scrollWidth); }
    int32_t GetScrollYPos() const override { return ClampScroll(m_scrollY, GetCurrentHeight(), m_scrollHeight); }
    int32_t GetScrollWidth() const override { return m_scrollWidth; }
    int32_t GetScrollHeight() const override { return m_scrollHeight; }

private:
    void Reorder(const shared_ptr<Component>& component, bool toFront);

    int32_t m_scrollX = 0;
    int32_t m_scrollY = 0;
    int32_t m_scrollWidth = 0;
    int32_t m_scrollHeight = 0;
    ComponentContainers m_staticChildren;
    ComponentContainers m_staticChildrenRenderOrder;
    ComponentContainers m_dynamicChildren;
    ComponentContainers m_dynamicChildrenRenderOrder;
};

}  // namespace tvk::ui
