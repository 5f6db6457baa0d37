/*
 * Keeps a layer's children sorted into pages and shows one page at a time. Each child is held
 * twice: in a layer-wide list, which for dynamic children is sorted by identifier, and in its
 * page's list, whose order is the draw order. Adding, removing, replacing and hiding must
 * therefore change both, while reordering touches the page list alone. Decoding sets up the static
 * pages first, children are then added to them, and drawing reads the active page's lists and
 * scroll state. While there are pages, m_currentPage has to index one of them, because scrolling,
 * drawing and dynamic adds all use it unchecked.
 */
#include "ui/components/paged_layer.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "logger/logger.h"
#include "ui/components/component_dependencies.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

namespace {

// A page list follows draw order, not identifier order, so this is a linear search. The binary
// search in AddDynamicChild works only on the layer-wide list.
ComponentContainers::iterator FindById(ComponentContainers& list, int32_t id) {
    return std::find_if(list.begin(), list.end(), [id](const ComponentContainer& c) { return c->GetDynamicID() == id; });
}

}  // namespace

// One page exists from the start, so a layer built in code can take children without being
// decoded.
PagedLayer::PagedLayer(InterfaceManager* manager) : m_interfaceManager(manager) { m_pages.resize(1); }

PagedLayer::~PagedLayer() {
    // An identifier of -1 marks a static component, so only a layer that was itself added
    // dynamically clears its dynamic children here. The qualified call makes it plain that no
    // derived override runs during destruction.
    if (GetDynamicID() != -1) PagedLayer::DelAll();
}

// Rebuilds the pages from the decoded counts. Zero pages is accepted, and an active index outside
// the range is replaced instead of failing the decode, so the result is true on every path.
bool PagedLayer::ReadPages(uint8_t staticPages, uint8_t current) {
    m_numStaticPages = staticPages;
    // Clearing before resizing drops the old labels, icons, scroll positions and child lists. A
    // resize alone would keep them on the pages that survive.
    m_pages.clear();
    m_pages.resize(staticPages);
    if (current >= m_pages.size() && !m_pages.empty()) {
        // Every page query reads the active page: keep it a page.
        LOG_ERROR("Paged layer decoded current page is invalid - received %u but it only has %u pages. Defaulting "
                  "to 0.",
                  uint32_t(current), uint32_t(m_pages.size()));
        // For example, 3 static pages with a current page of 5 gives page 0.
        current = 0;
    }
    // Both indices start equal, so no page change appears to have taken place. With no pages they
    // are 0, and the accessors below test for an empty list before indexing.
    m_currentPage = m_previousPage = m_pages.empty() ? 0 : current;
    return true;
}

// Reads the fields in packet order: page count and active page, labels, icons, margin, tint,
// background. A refusal part way leaves the fields already read in place, so a caller has to heed
// the result.
bool PagedLayer::DecodeTypedComponentProperties(Packet& packet, int32_t version) {
    const uint8_t staticPages = packet.g1();
    const uint8_t current = packet.g1();
    if (!packet.Ok()) return false;
    ReadPages(staticPages, current);
    const uint32_t numLabels = packet.g2();
    if (!packet.Ok()) return false;
    // Labels come for every static page or not at all. The loop below relies on this, since
    // m_pages was just sized to the static count and is indexed without a check.
    if (numLabels != 0 && numLabels != m_numStaticPages) {
        LOG_ERROR("Paged layer with %u labels for %u pages; the definition is refused", numLabels,
                  uint32_t(m_numStaticPages));
        return false;
    }
    for (uint32_t i = 0; i < numLabels; ++i) m_pages[i].m_label = packet.gStringCP1252ToUTF8(false);
    const uint32_t numIcons = packet.g2();
    if (!packet.Ok()) return false;
    // Icons follow the same all-or-none rule and also exclude labels. With 3 pages, 3 labels and 0
    // icons pass, as do 0 labels and 3 icons, but 3 of both is refused.
    if (numIcons != 0 && (numLabels != 0 || numIcons != m_numStaticPages)) {
        LOG_ERROR("Paged layer with %u labels and %u icons for %u pages; the definition is refused", numLabels,
                  numIcons, uint32_t(m_numStaticPages));
        return false;
    }
    for (uint32_t i = 0; i < numIcons; ++i) m_pages[i].m_iconSpriteID = packet.g4s();
    m_contentMargin = Margin(packet);
    DecodeTint(packet);
    if (!packet.Ok() || !m_background.DecodeSpriteData(packet, version)) return false;
    // Room for ten static children a page, which saves regrowing the list while they are added. It
    // is no limit.
    m_staticChildren.reserve(size_t(10) * m_pages.size());
    // Derived classes size their per-page data in this hook; the carousel resizes its page
    // positions. It must come after m_pages has its final size.
    OnPageCountChanged();
    return true;
}

void PagedLayer::LoadStyleSheetVisuals(const StyleSheet& sheet) {
    LoadStyleSheetTint(sheet, "pagedlayer.tint.rgb", "pagedlayer.tint.alpha");
    m_contentMargin.LoadFromStylesheet(FindStyleEntry("pagedlayer.content.margin.horizontal"), sheet);
    m_background.LoadStyleSheetSpriteData(FindStyleEntry("pagedlayer.background.sprite"), sheet);
}

// ---- pages ----

bool PagedLayer::SetActivePage(uint8_t page) {
    if (page >= m_pages.size()) {
        LOG_ERROR("Attempted to set an invalid page as active - received %u, expected [0;%u[", uint32_t(page),
                  uint32_t(m_pages.size()));
        return false;
    }
    if (page == m_currentPage) return true;
    // The hook runs before the switch, so an override still sees the old page in m_currentPage and
    // gets the new one as its argument. OnActivePageChanged runs once both indices are updated.
    OnActivePageChanging(page);
    m_previousPage = m_currentPage;
    m_currentPage = page;
    FlagLayoutDirty();
    OnActivePageChanged();
    return true;
}

void PagedLayer::OnActivePageChanged() {
    // The carousel overrides this with an empty body, so there a page change leaves just the dirty
    // flag set by SetActivePage.
    if (m_interfaceManager != nullptr) m_interfaceManager->RequestLayout(*this, true);
}

bool PagedLayer::SetDynamicPageCount(uint8_t count) {
    // Summed in 32 bits so that two byte counts cannot wrap: 250 and 10 give 260 and not 4, which
    // would slip past the limit.
    const uint32_t total = uint32_t(m_numStaticPages) + count;
    if (total > MAX_PAGES) {
        LOG_ERROR("Attempted to set an invalid number of dynamic pages (with %u static pages) - received %u, expected "
                  "[0;%u[",
                  uint32_t(m_numStaticPages), uint32_t(count), MAX_PAGES - uint32_t(m_pages.size()));
        return false;
    }
    if (total == m_pages.size()) return true;
    // Pages are added or dropped at the end, so static pages, which come first, keep their indices
    // and contents.
    m_pages.resize(total);
    OnPageCountChanged();
    // With 2 static and 3 dynamic pages and page 4 active, a count of 1 leaves 3 pages and the
    // layer goes back to page 0. During that switch m_currentPage still holds 4, so an
    // OnActivePageChanging override must not use it as an index.
    if (m_currentPage >= m_pages.size()) {
        FlagLayoutDirty();
        SetActivePage(0);
    }
    return true;
}

const ComponentContainers& PagedLayer::GetPageStaticChildren(uint8_t page) const {
    // The page must exist: the index is asserted and not clamped, here and in the getters that
    // follow. SetPageEnabled differs and ignores an unknown page.
    TVK_ASSERT_MSG(page < GetPageCount(), "pageIndex < GetPageCount()");
    return m_pages[page].m_staticComponents;
}

const ComponentContainers& PagedLayer::GetPageDynamicChildren(uint8_t page) const {
    TVK_ASSERT_MSG(page < GetPageCount(), "pageIndex < GetPageCount()");
    return m_pages[page].m_dynamicComponents;
}

const std::string& PagedLayer::GetPageLabel(uint8_t page) const {
    TVK_ASSERT_MSG(page < m_pages.size(), "pageIndex < m_pages.size()");
    return m_pages[page].m_label;
}

bool PagedLayer::GetPageEnabled(uint8_t page) const {
    TVK_ASSERT_MSG(page < m_pages.size(), "pageIndex < m_pages.size()");
    return m_pages[page].m_enabled;
}

int32_t PagedLayer::GetPageIcon(uint8_t page) const {
    TVK_ASSERT_MSG(page < m_pages.size(), "pageIndex < m_pages.size()");
    return m_pages[page].m_iconSpriteID;
}

void PagedLayer::SetPageEnabled(uint8_t page, bool enabled) {
    if (page < m_pages.size()) m_pages[page].m_enabled = enabled;
}

// ---- children ----

ComponentContainers& PagedLayer::GetStaticChildrenRenderOrderCollection() {
    // The active page's list, in draw order. A layer without pages falls back to the layer-wide
    // list.
    return m_pages.empty() ? m_staticChildren : m_pages[m_currentPage].m_staticComponents;
}

ComponentContainers& PagedLayer::GetDynamicChildrenRenderOrderCollection() {
    return m_pages.empty() ? m_dynamicChildren : m_pages[m_currentPage].m_dynamicComponents;
}

const ComponentContainers& PagedLayer::GetStaticChildrenWithOptionalRenderOrder() const {
    return m_pages.empty() ? m_staticChildren : m_pages[m_currentPage].m_staticComponents;
}

const ComponentContainers& PagedLayer::GetDynamicChildrenWithOptionalRenderOrder() const {
    return m_pages.empty() ? m_dynamicChildren : m_pages[m_currentPage].m_dynamicComponents;
}

void PagedLayer::AddStaticChild(const ComponentContainer& child) {
    TVK_ASSERT_MSG(!m_pages.empty(), "!m_pages.empty()");
    // A static child names its own page, whereas a dynamic child goes to whichever page is active
    // when it is added.
    const uint8_t page = child->GetParentPageIndex();
    if (m_pages.empty() || page >= m_pages.size()) {
        // A child of a page the definition does not have would never draw.
        LOG_ERROR("Could not add static child %d to paged layer '%s' - page %u of %u", child->GetStaticID(),
                  GetDebugName().c_str(), uint32_t(page), uint32_t(m_pages.size()));
        return;
    }
    m_staticChildren.push_back(child);
    m_pages[page].m_staticComponents.push_back(child);
    FlagLayoutDirty();
}

// Adds a child to the active page, or swaps it for the one with the same identifier. Without
// replace, an identifier must be higher than those held: with 1, 3 and 5 present, 7 is appended
// but 4 and 5 are refused. With replace, 5 is swapped in place, and 4 is inserted between 3 and 5
// if no other layer has it.
bool PagedLayer::AddDynamicChild(const shared_ptr<Component>& child, bool replace) {
    const int32_t id = child->GetDynamicID();
    bool existsElsewhere = false;
    if (!DynamicRootAccepts(id, replace, existsElsewhere)) return false;
    if (m_pages.empty()) return false;
    // Must come before the search, since reserving can move the storage and invalidate the
    // iterator kept in place.
    if (m_dynamicChildren.empty()) m_dynamicChildren.reserve(50);
    // Identifiers mostly grow, so the last entry is tested first and the binary search is skipped
    // when the new one goes at the end.
    auto place = m_dynamicChildren.empty() || m_dynamicChildren.back()->GetDynamicID() < id
                     ? m_dynamicChildren.end()
                     : std::lower_bound(m_dynamicChildren.begin(), m_dynamicChildren.end(), id,
                                        &ComponentContainer::ContainerDynamicIdInOrder);
    const bool here = place != m_dynamicChildren.end() && (*place)->GetDynamicID() == id;
    const ComponentContainer container(child, child->IsInitiallyHidden());
    PageData& active = m_pages[m_currentPage];
    if (replace && here) {
        // Read before the entry is overwritten and before the new child is given its page;
        // afterwards the old page could no longer be found.
        const uint8_t oldPage = (*place)->GetParentPageIndex();
        *place = container;
        if (oldPage == m_currentPage) {
            // On the same page the new child takes over the old one's position, so the draw order
            // does not change.
            auto inOrder = FindById(active.m_dynamicComponents, id);
            TVK_ASSERT_MSG(inOrder != active.m_dynamicComponents.end(),
                           "renderOrderIt != newPage.m_dynamicComponents.end()");
            if (inOrder != active.m_dynamicComponents.end())
                *inOrder = container;
            else
                active.m_dynamicComponents.push_back(container);
        } else {
            if (oldPage < m_pages.size()) {
                ComponentContainers& old = m_pages[oldPage].m_dynamicComponents;
                auto inOld = FindById(old, id);
                TVK_ASSERT_MSG(inOld != old.end(), "oldContainerIt != oldPage.m_dynamicComponents.end()");
                if (inOld != old.end()) old.erase(inOld);
            }
            // Coming from another page, the child has no position here to inherit, so it goes last
            // and is drawn on top of the page's other dynamic children.
            active.m_dynamicComponents.push_back(container);
        }
    } else if (replace && existsElsewhere) {
        LOG_ERROR("Could not add dynamic child with ID %i to component '%s' - a component with that ID already exists "
                  "within another layer",
                  id, GetDebugName().c_str());
        return false;
    } else if (!replace && place != m_dynamicChildren.end()) {
        // New identifiers must be past every one here.
        LOG_ERROR("Could not add dynamic child with ID %i to component '%s' - a component with that ID already exists",
                  id, GetDebugName().c_str());
        return false;
    } else {
        m_dynamicChildren.insert(place, container);
        active.m_dynamicComponents.push_back(container);
    }
    // Deletion, hiding and reordering find the page list through this index, so it must match the
    // list the child was just put in.
    child->SetParentPageIndex(m_currentPage);
    RootSetUnownedDynamicChild(id, child);
    FlagLayoutDirty();
    return true;
}

bool PagedLayer::DelDynamicChild(int32_t id) {
    const shared_ptr<Component> child = TakeDynamicChild(m_dynamicChildren, id);
    if (!child) return false;
    // The removed component still knows its page, which spares a search through all of them.
    const uint8_t page = child->GetParentPageIndex();
    if (page < m_pages.size()) {
        ComponentContainers& list = m_pages[page].m_dynamicComponents;
        auto inOrder = FindById(list, id);
        TVK_ASSERT_MSG(inOrder != list.end(),
                       "(renderOrderIt != page.m_dynamicComponents.end()) && ((*renderOrderIt)->GetDynamicID() == "
                       "encodedDynamicID)");
        if (inOrder != list.end()) list.erase(inOrder);
    }
    RootRemoveUnownedDynamicChild(child);
    FlagLayoutDirty();
    return true;
}

void PagedLayer::DelAll() {
    ComponentCollectionBase::DelAll();
    // The page lists hold their own containers, so they would keep the removed children alive and
    // drawn if they were not emptied too. Static children stay.
    for (PageData& p : m_pages) p.m_dynamicComponents.clear();
}

ComponentContainers& PagedLayer::PageList(const Component& component) {
    // An index past the end is clamped to the last page. Callers must rule out an empty m_pages
    // first, because size() - 1 would wrap.
    PageData& page = m_pages[std::min<size_t>(component.GetParentPageIndex(), m_pages.size() - 1)];
    return component.GetDynamicID() == -1 ? page.m_staticComponents : page.m_dynamicComponents;
}

// The hidden flag belongs to the container, and each list has its own copy, so both are set.
// Drawing goes by the page's copy.
void PagedLayer::SetChildHidden(const Component& component, bool hidden) {
    if (component.GetDynamicID() == -1)
        ComponentUtils::SetHiddenInStaticList(component.GetStaticID(), m_staticChildren, hidden);
    else
        ComponentUtils::SetHiddenInDynamicList(component.GetDynamicID(), m_dynamicChildren, hidden);
    if (m_pages.empty()) return;
    ComponentContainers& list = PageList(component);
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const ComponentContainer& c) { return c.GetComponent().get() == &component; });
    TVK_ASSERT_MSG(it != list.end(), "existingRenderOrderIt != pageComponentList.end()");
    if (it != list.end()) it->SetHidden(hidden);
}

// Changes the draw order within the component's own page. The layer-wide list is left alone, as
// AddDynamicChild needs it sorted by identifier.
void PagedLayer::Reorder(const shared_ptr<Component>& component, bool toFront) {
    TVK_ASSERT_MSG(component->GetParent().get() == this, "component->GetParent().get() == this");
    if (m_pages.empty()) return;
    ComponentContainers& list = PageList(*component);
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const ComponentContainer& c) { return c.GetComponent().get() == component.get(); });
    if (it == list.end()) return;
    const ComponentContainer moved = *it;  // keeps its hidden flag
    list.erase(it);
    // The list is drawn in order: the back is its start, the front its end.
    list.insert(toFront ? list.end() : list.begin(), moved);
    FlagLayoutDirty();
}

// ---- scrolling ----

int32_t PagedLayer::GetScrollXPos() const {
    // Clamped on reading as well as on writing, because the layer may have been resized since the
    // position was stored.
    return m_pages.empty() ? 0 : ClampScroll(GetCurrentPage().m_scrollX, GetCurrentWidth(), GetCurrentPage().m_scrollWidth);
}

int32_t PagedLayer::GetScrollYPos() const {
    return m_pages.empty() ? 0
                           : ClampScroll(GetCurrentPage().m_scrollY, GetCurrentHeight(), GetCurrentPage().m_scrollHeight);
}

void PagedLayer::SetScrollPos(int32_t x, int32_t y) {
    if (m_pages.empty()) return;
    PageData& p = m_pages[m_currentPage];
    x = ClampScroll(x, GetCurrentWidth(), p.m_scrollWidth);
    y = ClampScroll(y, GetCurrentHeight(), p.m_scrollHeight);
    // Compared after clamping, so pushing further against an end of the range does not trigger a
    // new layout.
    if (x == p.m_scrollX && y == p.m_scrollY) return;
    p.m_scrollX = x;
    p.m_scrollY = y;
    FlagLayoutDirty();
}

void PagedLayer::SetScrollSize(int32_t width, int32_t height) {
    if (m_pages.empty()) return;
    PageData& p = m_pages[m_currentPage];
    if (width == p.m_scrollWidth && height == p.m_scrollHeight) return;
    p.m_scrollWidth = width;
    p.m_scrollHeight = height;
    // The stored position is clamped again, since a smaller scroll area can leave it out of range.
    p.m_scrollX = ClampScroll(p.m_scrollX, GetCurrentWidth(), width);
    p.m_scrollY = ClampScroll(p.m_scrollY, GetCurrentHeight(), height);
    FlagLayoutDirty();
}

void PagedLayer::ConvertToInteractableArea(int32_t& x, int32_t& y, int32_t& clipX, int32_t& clipY, int32_t& clipW,
                                           int32_t& clipH) const {
    // The origin and the clip move together by the left and top margins, and the clip shrinks by
    // the margins' full width and height. With a left margin of 5 and a width of 10, x goes from
    // 100 to 105 and clipW from 200 to 190.
    const Margin m = ContentMargin();
    x += m.Left();
    clipX += m.Left();
    y += m.Top();
    clipY += m.Top();
    clipW -= m.GetWidth();
    clipH -= m.GetHeight();
}

// ---- drawing ----

void PagedLayer::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) {
    // The background fills the whole layer, margins included, and is skipped at zero alpha. The
    // children are drawn either way.
    if (dependencies.m_core != nullptr && GetAlpha() != 0)
        m_background.DrawStretched(*dependencies.m_core, math::Rect<int>(x, y, GetCurrentWidth(), GetCurrentHeight()),
                                   GetRGBA());
    int32_t px = x, py = y, pw = GetCurrentWidth(), ph = GetCurrentHeight();
    ContentMargin().ApplyTo(px, py, pw, ph);
    if (m_showNoClickThroughPagedLayers && !IsClickthrough() && dependencies.m_core != nullptr)
        dependencies.m_core->GetGUIManager().AddColouredRectangle(px, py, pw, ph, 0xFF0000AAu,
                                                                  graphics::GUIManager::BLEND_ALPHA);
    InterfaceManager* host = dependencies.m_interfaceManager;
    if (host == nullptr || m_pages.empty()) return;
    const PageData& page = GetCurrentPage();
    const math::Rect<int> clip(px, py, pw, ph);
    // Scrolling shifts the children's origin while the clip stays on the content box: with px at
    // 10 and a scroll of 30, children start from -20 and whatever lies left of 10 is cut off.
    const int32_t ox = px - GetScrollXPos(), oy = py - GetScrollYPos();
    // Static children go first, so dynamic ones appear over them whatever the order within each
    // list.
    if (!page.m_staticComponents.empty()) host->DrawComponentList(page.m_staticComponents, ox, oy, clip, frameStep);
    if (!page.m_dynamicComponents.empty()) host->DrawComponentList(page.m_dynamicComponents, ox, oy, clip, frameStep);
}

}  // namespace tvk::ui
