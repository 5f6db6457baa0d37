/*
 * Keeps the children of a UI component collection in lists and lets a whole dynamic branch be
 * searched by encoded id from its root. Dynamic lists stay sorted by encoded id, so lookups,
 * inserts and gap searches rely on binary search. Adding or removing a dynamic child changes the
 * owner's list first and then the root's index, which splits an id into a category and an index
 * within it. Removal reads the ids from the children themselves, so they must still be alive when
 * the root is told. A separate render order list stays empty until a child is first sent to the
 * back or front.
 */
#include <algorithm>

#include "logger/logger.h"
#include "ui/components/component_collection_base.h"

namespace tvk::ui {

namespace {

// Strips the category from the encoded id, leaving the index that the root's per-category entries
// are sorted by.
int32_t IndexOf(const ComponentContainer& c) {
    return ComponentHelpers::GetDynamicID(uint32_t(c.GetComponent()->GetDynamicID()));
}

// Compares an entry with a bare index, so lower_bound can search the sorted pairs without building
// a dummy pair.
auto ByIndex = [](const std::pair<shared_ptr<Component>, int32_t>& e, int32_t index) { return e.second < index; };

// Needs a list in ascending id order. lower_bound stops at the first id not below the wanted one,
// so equality is checked before the hit is accepted; otherwise a missing id would yield its larger
// neighbour.
ComponentContainers::iterator FindDynamic(ComponentContainers& list, int32_t id) {
    auto it = std::lower_bound(list.begin(), list.end(), id, &ComponentContainer::ContainerDynamicIdInOrder);
    return it != list.end() && (*it)->GetDynamicID() == id ? it : list.end();
}

}  // namespace

void ComponentUtils::SetHiddenInStaticList(int32_t staticID, ComponentContainers& list, bool hidden) {
    for (ComponentContainer& c : list) {
        if (c->GetStaticID() == staticID) {
            c.SetHidden(hidden);
            return;
        }
    }
    // Reached when nothing matched. An empty list passes the check, because SetChildHidden also
    // calls this for a render order list that may never have been filled.
    TVK_ASSERT_MSG(list.empty(), "componentList.empty()");
}

// Scans linearly instead of searching by id, since it also serves the render order list, which is
// not sorted by id.
void ComponentUtils::SetHiddenInDynamicList(int32_t encodedID, ComponentContainers& list, bool hidden) {
    for (ComponentContainer& c : list) {
        if (c->GetDynamicID() == encodedID) {
            c.SetHidden(hidden);
            return;
        }
    }
    TVK_ASSERT_MSG(list.empty(), "componentList.empty()");
}

bool ComponentUtils::GetHiddenInDynamicList(int32_t encodedID, const ComponentContainers& list) {
    for (const ComponentContainer& c : list)
        if (c->GetDynamicID() == encodedID) return c.IsHidden();
    TVK_ASSERT_MSG(list.empty(), "componentList.empty()");
    // An id that is not in the list counts as hidden.
    return true;
}

// --- the nested index of a dynamic branch's root ---

const shared_ptr<Component>* ComponentCollectionBase::DynamicNestedChildren::Find(int32_t index) const {
    auto it = std::lower_bound(m_children.begin(), m_children.end(), index, ByIndex);
    // The pointer refers into m_children, so an insertion or removal in this category can
    // invalidate it. Null means the index is unused.
    return it != m_children.end() && it->second == index ? &it->first : nullptr;
}

// Inserts at the sorted position, or swaps the component in place when the index is already there,
// which leaves the free id and the highest id as they were.
void ComponentCollectionBase::DynamicNestedChildren::Set(int32_t index, const shared_ptr<Component>& child) {
    auto it = std::lower_bound(m_children.begin(), m_children.end(), index, ByIndex);
    if (it != m_children.end() && it->second == index) {
        it->first = child;
    } else {
        m_children.insert(it, {child, index});
        // The cached free id is the lowest one, so taking a different index cannot change it. Only
        // filling that very index forces a new search.
        if (index == m_nextFreeID) m_nextFreeDirty = true;
    }
    m_highestID = std::max(m_highestID, index);
}

// An unknown index is ignored. After a real removal the freed index may be lower than the cached
// one, so the cache is marked stale and recomputed on the next request.
void ComponentCollectionBase::DynamicNestedChildren::Remove(int32_t index) {
    auto it = std::lower_bound(m_children.begin(), m_children.end(), index, ByIndex);
    if (it == m_children.end() || it->second != index) return;
    m_children.erase(it);
    m_nextFreeDirty = true;
    // The entries are sorted, so the last one holds the highest index; -1 stands for an empty
    // category.
    m_highestID = m_children.empty() ? -1 : m_children.back().second;
}

// Walks the sorted entries and the ascending range together and compacts the survivors in a single
// pass, instead of one erase per child. With entries 1, 2, 4, 7 and a range of 2, 7, entry 1
// stays, 4 moves to slot 1, and the resize to 2 drops the rest, leaving 4 as the highest index.
void ComponentCollectionBase::DynamicNestedChildren::RemoveAll(const ComponentContainer* start,
                                                               const ComponentContainer* end) {
    size_t kept = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        bool removed = false;
        while (start != end) {
            const int32_t expected = IndexOf(*start);
            if (m_children[i].second == expected) {
                removed = true;
                ++start;
                break;
            }
            // The entry lies before the next one to remove, so it is kept and the range does not
            // advance.
            if (m_children[i].second < expected) break;
            TVK_ASSERT_MSG(m_children[i].second < expected,
                           "%s: component requested for removal with id %d has been skipped (current component id = "
                           "%d)",
                           "DynamicNestedChildren::RemoveAll", expected, m_children[i].second);
            ++start;
        }
        if (!removed) {
            // Skips the move while nothing has been removed yet, which avoids moving an entry onto
            // itself.
            if (kept != i) m_children[kept] = std::move(m_children[i]);
            ++kept;
        }
    }
    m_children.resize(kept);
    TVK_ASSERT_MSG(start == end, "%s: could not find all components needed for removal",
                   "DynamicNestedChildren::RemoveAll");
    m_nextFreeDirty = true;
    m_highestID = m_children.empty() ? -1 : m_children.back().second;
}

// Two cheap answers come before the search: the cached free id is unused by definition, provided
// the cache is current, and nothing lies above the highest index.
bool ComponentCollectionBase::DynamicNestedChildren::IdUsed(int32_t index) const {
    if (!m_nextFreeDirty && index == m_nextFreeID) return false;
    if (index > m_highestID) return false;
    return Find(index) != nullptr;
}

// Finds the lowest gap in the sorted indices; the cached fields are mutable so that const callers
// can refresh them. Indices 0, 1, 3 give 2, the first gap. Indices 0, 1, 2 have no gap and give
// the count, 3. If the first index is above 0, or there are no entries, the answer is 0.
void ComponentCollectionBase::DynamicNestedChildren::UpdateNextFreeId() const {
    if (!m_nextFreeDirty) return;
    if (m_children.empty() || m_children.front().second > 0) {
        m_nextFreeID = 0;
    } else {
        m_nextFreeID = int32_t(m_children.size());
        for (size_t i = 1; i < m_children.size(); ++i) {
            if (m_children[i].second - m_children[i - 1].second > 1) {
                m_nextFreeID = m_children[i - 1].second + 1;
                break;
            }
        }
    }
    m_nextFreeDirty = false;
}

int32_t ComponentCollectionBase::DynamicNestedChildren::GetNextFreeId() const {
    UpdateNextFreeId();
    return m_nextFreeID;
}

// --- the collection interface ---

const shared_ptr<Component>& ComponentCollectionBase::GetDynamicChild(int32_t id) const {
    // Testing for a negative id first keeps the unsigned cast from turning -1, the id of a
    // component that is not dynamic, into a huge number. The shared null component lets the method
    // return a reference even when nothing is found.
    if (id < 0 || uint32_t(id) >= ComponentHelpers::MAX_ENCODED_ID) {
        TVK_ASSERT_MSG(id >= 0 && id <= 0xFAFF, "dynamic id %d out of range", id);
        return NullComponentShared;
    }
    const ComponentContainers& own = GetDynamicChildren();
    auto it = std::lower_bound(own.begin(), own.end(), id, &ComponentContainer::ContainerDynamicIdInOrder);
    if (it != own.end() && (*it)->GetDynamicID() == id) return it->GetComponent();
    // Without an index the search ends at the direct children. With one, descendants at any depth
    // that were registered with this root are found too.
    if (!m_dynamicNestedChildren.empty()) {
        const int32_t category = ComponentHelpers::GetCategoryID(uint32_t(id));
        TVK_ASSERT_MSG(category < int32_t(m_dynamicNestedChildren.size()),
                       "categoryID < (int)m_dynamicNestedChildren.size()");
        if (const shared_ptr<Component>* found =
                m_dynamicNestedChildren[size_t(category)].Find(ComponentHelpers::GetDynamicID(uint32_t(id))))
            return *found;
    }
    return NullComponentShared;
}

int32_t ComponentCollectionBase::GetNextAvailableDynamicId(int32_t category) const {
    if (category < 0 || category >= ComponentHelpers::CATEGORY_ID_MAX) {
        TVK_ASSERT_ALWAYS("Dynamic id category %d out of range", category);
        return -1;
    }
    // Ids are shared by the whole branch, so a dynamic collection passes the question to its root.
    // The test against this prevents endless recursion, and a missing root gives -1.
    if (GetDynamicID() != -1) {
        const ComponentCollectionBase* root = GetRootCollection();
        TVK_ASSERT_MSG(root != nullptr, "rootStaticContainer");
        return root != nullptr && root != this ? root->GetNextAvailableDynamicId(category) : -1;
    }
    const ComponentContainers& own = GetDynamicChildren();
    int32_t answer = 0;
    if (own.empty()) {
        answer = 0;
    } else if (!m_dynamicNestedChildren.empty()) {
        answer = m_dynamicNestedChildren[size_t(category)].GetNextFreeId();
    } else {
        // No index has been built, so the category is a contiguous run of the sorted own list,
        // from its first encoded id up to but not including its end.
        const int32_t first = int32_t(ComponentHelpers::CategoryStart(category));
        const int32_t past = int32_t(ComponentHelpers::CategoryEnd(category));
        auto begin = std::lower_bound(own.begin(), own.end(), first, &ComponentContainer::ContainerDynamicIdInOrder);
        auto end = std::lower_bound(begin, own.end(), past, &ComponentContainer::ContainerDynamicIdInOrder);
        if (begin == end || (*begin)->GetDynamicID() != first) {
            answer = 0;
        } else {
            // Starts from the count, which is right when the run has no gap, and replaces it at
            // the first jump. Encoded ids first, first + 1 and first + 3 jump after the second, so
            // the answer is the index of first + 1, plus one.
            answer = int32_t(end - begin);
            for (auto it = begin + 1; it < end; ++it) {
                if ((*it)->GetDynamicID() - (*(it - 1))->GetDynamicID() > 1) {
                    answer = IndexOf(*(it - 1)) + 1;
                    break;
                }
            }
        }
    }
    // The answer is an index within the category, not an encoded id, so it is compared with that
    // category's own limit.
    if (answer >= ComponentHelpers::GetMaxDynamicID(category)) {
        LOG_ERROR("Component '%s' (Static ID %d Dynamic ID %d) has ran out of free ids for category %d",
                  GetDebugName().c_str(), GetStaticID(), GetDynamicID(), category);
        return -1;
    }
    return answer;
}

// Reuses the const lookup; casting the const away is valid because this overload is called on a
// non-const object.
ComponentCollectionBase* ComponentCollectionBase::GetRootCollection() {
    return const_cast<ComponentCollectionBase*>(std::as_const(*this).GetRootCollection());
}

// A collection that is neither dynamic nor below a dynamic root is its own root. Otherwise the
// result is null when the root is absent or is not a collection, so callers have to check it.
const ComponentCollectionBase* ComponentCollectionBase::GetRootCollection() const {
    if (HasDynamicRoot() || GetDynamicID() != -1) {
        const shared_ptr<Component> root = GetDynamicRoot();
        // The root outlives this call: the tree holds it, not this pointer.
        return root && root->IsComponentCollection() ? static_cast<const ComponentCollectionBase*>(root.get())
                                                     : nullptr;
    }
    return this;
}

// Creates one entry per category, so a category number can be used directly as a position, and
// fills them from the direct dynamic children. It must run on a static collection whose index is
// still empty.
void ComponentCollectionBase::BuildDynamicNestedChildrenList() {
    TVK_ASSERT_MSG(GetDynamicID() == -1, "GetDynamicID() == -1");
    TVK_ASSERT_MSG(m_dynamicNestedChildren.empty(), "m_dynamicNestedChildren.empty()");
    m_dynamicNestedChildren.resize(size_t(ComponentHelpers::CATEGORY_ID_MAX));
    for (const ComponentContainer& c : GetDynamicChildren()) {
        const uint32_t id = uint32_t(c->GetDynamicID());
        m_dynamicNestedChildren[size_t(ComponentHelpers::GetCategoryID(id))].Set(ComponentHelpers::GetDynamicID(id),
                                                                                 c.GetComponent());
    }
}

void ComponentCollectionBase::RootSetUnownedDynamicChild(int32_t id, const shared_ptr<Component>& child) {
    ComponentCollectionBase* root = GetRootCollection();
    if (root == nullptr) return;
    if (root == this && root->m_dynamicNestedChildren.empty()) return;  // the root's own list serves
    // The index must start out with the root's own children, because once it is non-empty the free
    // id search uses it instead of the root's list.
    if (root->m_dynamicNestedChildren.empty()) root->BuildDynamicNestedChildrenList();
    root->m_dynamicNestedChildren[size_t(ComponentHelpers::GetCategoryID(uint32_t(id)))].Set(
        ComponentHelpers::GetDynamicID(uint32_t(id)), child);
}

void ComponentCollectionBase::RootRemoveUnownedDynamicChild(const shared_ptr<Component>& child) {
    ComponentCollectionBase* root = GetRootCollection();
    // An empty index means nothing was registered, so there is nothing to undo.
    if (root == nullptr || root->m_dynamicNestedChildren.empty()) return;
    const uint32_t id = uint32_t(child->GetDynamicID());
    root->m_dynamicNestedChildren[size_t(ComponentHelpers::GetCategoryID(id))].Remove(ComponentHelpers::GetDynamicID(id));
}

// The list must be in ascending id order. Each category then forms one unbroken run, which is
// handed to RemoveAll as a range; ids from categories 0, 0 and 2 lead to two calls.
void ComponentCollectionBase::RootRemoveUnownedDynamicChildren(const ComponentContainers& list) {
    ComponentCollectionBase* root = GetRootCollection();
    if (root == nullptr || root->m_dynamicNestedChildren.empty() || list.empty()) return;
    const ComponentContainer* start = list.data();
    const ComponentContainer* const last = list.data() + list.size();
    while (start != last) {
        const int32_t category = ComponentHelpers::GetCategoryID(uint32_t((*start)->GetDynamicID()));
        const int32_t past = int32_t(ComponentHelpers::CategoryEnd(category));
        const ComponentContainer* end = start;
        while (end != last && (*end)->GetDynamicID() < past) ++end;
        root->m_dynamicNestedChildren[size_t(category)].RemoveAll(start, end);
        start = end;
    }
}

// Empties the branch from the bottom up. The call on a child collection is virtual, so a derived
// class also clears its own extra lists.
void ComponentCollectionBase::DelAll() {
    ComponentContainers& children = GetDynamicChildren();
    for (const ComponentContainer& c : children)
        if (c->IsComponentCollection()) static_cast<ComponentCollectionBase*>(c.GetComponent().get())->DelAll();
    // Must come before the clear, since the ids to remove from the root are read from the children
    // still in this list.
    RootRemoveUnownedDynamicChildren(children);
    children.clear();
    m_dynamicNestedChildren.clear();
}

// Searches in a ring: the rest of the component's own list, then the other list, then the part
// before it. With static A, B and dynamic C of one type, B leads to C and C leads back to A. If no
// other direct child has the type, the component itself is returned.
shared_ptr<Component> ComponentCollectionBase::FindNext(const shared_ptr<Component>& component) const {
    const ComponentContainers& s = GetStaticChildren();
    const ComponentContainers& d = GetDynamicChildren();
    const ComponentType type = component->GetType();
    auto firstOf = [type](const ComponentContainers& list, size_t from, size_t to) -> shared_ptr<Component> {
        for (size_t i = from; i < to && i < list.size(); ++i)
            if (list[i]->GetType() == type) return list[i].GetComponent();
        return {};
    };
    auto position = [&](const ComponentContainers& list) -> size_t {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].GetComponent().get() == component.get()) return i;
        // The list size serves as the "not found" value, which the callers test with a less-than.
        return list.size();
    };
    const size_t inStatic = position(s);
    if (inStatic < s.size()) {
        if (auto next = firstOf(s, inStatic + 1, s.size())) return next;
        if (auto next = firstOf(d, 0, d.size())) return next;
        if (auto next = firstOf(s, 0, inStatic)) return next;
        return component;
    }
    const size_t inDynamic = position(d);
    if (inDynamic < d.size()) {
        if (auto next = firstOf(d, inDynamic + 1, d.size())) return next;
        if (auto next = firstOf(s, 0, s.size())) return next;
        if (auto next = firstOf(d, 0, inDynamic)) return next;
        return component;
    }
    LOG_ERROR("Provided component could not be found in this ComponentCollection.");
    return component;
}

// Appends to out without clearing it, so the duplicate check also covers ids gathered by earlier
// calls with the same vector.
void ComponentCollectionBase::GetChildCombinedIDs(std::vector<uint32_t>& out) const {
    for (const ComponentContainer& c : GetStaticChildren()) {
        const uint32_t id = uint32_t(c->GetCombinedID());
        TVK_ASSERT_MSG(std::find(out.begin(), out.end(), id) == out.end(), "id != combinedID");
        out.push_back(id);
    }
}

// --- ComponentCollection ---

ComponentCollection::~ComponentCollection() {
    // The root's index may still hold shared pointers to the descendants of a dynamic collection,
    // so they have to be taken out before this one goes. The call is qualified because virtual
    // dispatch does not reach a more derived class during destruction.
    if (GetDynamicID() != -1) ComponentCollection::DelAll();
}

bool ComponentCollectionBase::DynamicRootAccepts(int32_t id, bool replace, bool& existsElsewhere) const {
    // Set first so that the caller reads a defined value on every return path.
    existsElsewhere = false;
    if (GetDynamicID() == -1) return true;
    const ComponentCollectionBase* root = GetRootCollection();
    if (root == nullptr) {
        LOG_ERROR("Could not add dynamic child with ID %i to component '%s' - dynamic layer has no static parent", id,
                  GetDebugName().c_str());
        return false;
    }
    // The root knows the whole branch, so this is also true when the id belongs to a direct child
    // of this very collection. The caller has to tell the two cases apart.
    existsElsewhere = root->ChildDynamicIDExists(id);
    if (existsElsewhere && !replace) {
        LOG_ERROR("Could not add dynamic child with ID %i to component '%s' - a component with that ID already exists",
                  id, GetDebugName().c_str());
        return false;
    }
    return true;
}

// Checks with the root first, then finds the sorted position, so a refused child leaves the lists
// untouched. Returns false when the id is taken and may not be replaced, or when a replacement
// would hit a component owned by another collection.
bool ComponentCollection::AddDynamicChild(const shared_ptr<Component>& child, bool replace) {
    const int32_t id = child->GetDynamicID();
    bool existsElsewhere = false;
    if (!DynamicRootAccepts(id, replace, existsElsewhere)) return false;
    if (m_dynamicChildren.empty()) m_dynamicChildren.reserve(50);
    // Children that arrive in ascending id order go straight to the end without a search. The
    // position stays valid until the insert below, as nothing changes the list in between.
    auto place = m_dynamicChildren.empty() || m_dynamicChildren.back()->GetDynamicID() < id
                     ? m_dynamicChildren.end()
                     : std::lower_bound(m_dynamicChildren.begin(), m_dynamicChildren.end(), id,
                                        &ComponentContainer::ContainerDynamicIdInOrder);
    const bool here = place != m_dynamicChildren.end() && (*place)->GetDynamicID() == id;
    if (replace && here) {
        *place = ComponentContainer(child, child->IsInitiallyHidden());
        // The render order holds its own containers, so the replaced child must be swapped there
        // as well, keeping its place in the order.
        if (!m_dynamicChildrenRenderOrder.empty()) {
            auto inOrder = std::find_if(m_dynamicChildrenRenderOrder.begin(), m_dynamicChildrenRenderOrder.end(),
                                        [id](const ComponentContainer& c) { return c->GetDynamicID() == id; });
            TVK_ASSERT_MSG(inOrder != m_dynamicChildrenRenderOrder.end(),
                           "renderOrderIt != m_dynamicChildrenRenderOrder.end()");
            if (inOrder != m_dynamicChildrenRenderOrder.end())
                *inOrder = ComponentContainer(child, child->IsInitiallyHidden());
        }
        RootSetUnownedDynamicChild(id, child);
        FlagLayoutDirty();
        return true;
    }
    // The id was not found in this list, so the match reported by the root belongs to another
    // collection and cannot be replaced from here.
    if (replace && existsElsewhere) {
        LOG_ERROR("Could not add dynamic child with ID %i to component '%s' - a component with that ID already exists "
                  "elsewhere within the dynamic component hierarchy",
                  id, GetDebugName().c_str());
        return false;
    }
    if (!replace && here) {
        LOG_ERROR("Could not add dynamic child with ID %i to component '%s' - a component with that ID already exists",
                  id, GetDebugName().c_str());
        return false;
    }
    const ComponentContainer container(child, child->IsInitiallyHidden());
    m_dynamicChildren.insert(place, container);
    // An empty render order means the sorted list is used as it stands. Once it is in use, a new
    // child has to be added there too, at the end, which is the front position.
    if (!m_dynamicChildrenRenderOrder.empty()) m_dynamicChildrenRenderOrder.push_back(container);
    RootSetUnownedDynamicChild(id, child);
    FlagLayoutDirty();
    return true;
}

shared_ptr<Component> ComponentCollectionBase::TakeDynamicChild(ComponentContainers& list, int32_t id) {
    // The list is sorted, so an id above the last one cannot be present.
    if (list.empty() || list.back()->GetDynamicID() < id) return nullptr;
    auto it = FindDynamic(list, id);
    if (it == list.end()) return nullptr;
    // Copied before the erase, because the container that holds this reference is destroyed by it.
    shared_ptr<Component> child = it->GetComponent();
    list.erase(it);
    return child;
}

bool ComponentCollection::DelDynamicChild(int32_t id) {
    // This reference keeps the component alive until the root has read its id.
    const shared_ptr<Component> child = TakeDynamicChild(m_dynamicChildren, id);
    if (!child) return false;
    auto inOrder = std::find_if(m_dynamicChildrenRenderOrder.begin(), m_dynamicChildrenRenderOrder.end(),
                                [id](const ComponentContainer& c) { return c->GetDynamicID() == id; });
    if (inOrder != m_dynamicChildrenRenderOrder.end()) m_dynamicChildrenRenderOrder.erase(inOrder);
    RootRemoveUnownedDynamicChild(child);
    FlagLayoutDirty();
    return true;
}

void ComponentCollection::DelAll() {
    ComponentCollectionBase::DelAll();
    m_dynamicChildrenRenderOrder.clear();
}

// Moves a component within the render order alone; the main list must keep its id order for the
// binary searches. The end of the order is the front. From A, B, C, sending B to the front gives
// A, C, B, and sending it to the back gives B, A, C.
void ComponentCollection::Reorder(const shared_ptr<Component>& component, bool toFront) {
    TVK_ASSERT_MSG(component->GetDynamicID() == -1 || component->GetParent().get() == this,
                   "(component->GetDynamicID() == -1) || (component->GetParent().get() == this)");
    const bool isStatic = component->GetDynamicID() == -1;
    ComponentContainers& list = isStatic ? m_staticChildren : m_dynamicChildren;
    ComponentContainers& order = isStatic ? m_staticChildrenRenderOrder : m_dynamicChildrenRenderOrder;
    auto same = [&](const ComponentContainer& c) { return c.GetComponent().get() == component.get(); };
    auto existing = std::find_if(list.begin(), list.end(), same);
    TVK_ASSERT_MSG(existing != list.end(), "existingIt != componentList->end()");
    if (existing == list.end()) return;
    // Carries over the current hidden flag, which may differ from the component's initial one by
    // now.
    const ComponentContainer moved(component, existing->IsHidden());
    // On first use the order is built from the whole main list, since a non-empty order replaces
    // that list for readers.
    if (order.empty()) {
        order.reserve(list.size());
        if (!toFront) order.push_back(moved);
        for (const ComponentContainer& c : list)
            if (!same(c)) order.push_back(c);
        if (toFront) order.push_back(moved);
        return;
    }
    auto inOrder = std::find_if(order.begin(), order.end(), same);
    TVK_ASSERT_MSG(inOrder != order.end(), "existingRenderOrderIt != componentListRenderOrder->end()");
    if (inOrder == order.end()) return;
    order.erase(inOrder);
    if (toFront)
        order.push_back(moved);
    else
        order.insert(order.begin(), moved);
}

// Both lists store separate containers with their own hidden flag, so both must be updated or the
// result would depend on which list is read.
void ComponentCollection::SetChildHidden(const Component& component, bool hidden) {
    if (component.GetDynamicID() == -1) {
        ComponentUtils::SetHiddenInStaticList(component.GetStaticID(), m_staticChildren, hidden);
        ComponentUtils::SetHiddenInStaticList(component.GetStaticID(), m_staticChildrenRenderOrder, hidden);
    } else {
        ComponentUtils::SetHiddenInDynamicList(component.GetDynamicID(), m_dynamicChildren, hidden);
        ComponentUtils::SetHiddenInDynamicList(component.GetDynamicID(), m_dynamicChildrenRenderOrder, hidden);
    }
}

void ComponentCollection::SetScrollPos(int32_t x, int32_t y) {
    // With an extent of 100 and a scroll extent of 250, a request for 200 is cut to 150. If the
    // content is no larger than the collection, the position is 0.
    x = ClampScroll(x, GetCurrentWidth(), m_scrollWidth);
    y = ClampScroll(y, GetCurrentHeight(), m_scrollHeight);
    // Compared after clamping, so pushing further against a limit does not trigger a new layout.
    if (x == m_scrollX && y == m_scrollY) return;
    m_scrollX = x;
    m_scrollY = y;
    FlagLayoutDirty();
}

void ComponentCollection::SetScrollSize(int32_t width, int32_t height) {
    if (width == m_scrollWidth && height == m_scrollHeight) return;
    m_scrollWidth = width;
    m_scrollHeight = height;
    // The new size must be stored first, as the old position may now lie outside it. With a width
    // of 100, shrinking the scroll width from 250 to 180 moves a position of 150 back to 80.
    m_scrollX = ClampScroll(m_scrollX, GetCurrentWidth(), m_scrollWidth);
    m_scrollY = ClampScroll(m_scrollY, GetCurrentHeight(), m_scrollHeight);
    FlagLayoutDirty();
}

}  // namespace tvk::ui
