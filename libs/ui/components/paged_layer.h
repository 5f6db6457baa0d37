#pragma once
// The paged layer kind: a collection whose children are spread over pages,
// only the active page's drawn and offered to the walker, each page with
// its own scroll. The first pages come with the definition (a label or an
// icon each), the rest are added at run time. The active page is the
// layer's value; subclasses hook the change through OnActivePageChanging
// and OnActivePageChanged.
#include <cstdint>
#include <string>

#include "tvl/containers/fixed_vector.h"
#include "tvl/memory/make_shared_pool.h"
#include "ui/components/component_collection_base.h"
#include "ui/components/sprite_data.h"
#include "ui/components/value_mixins.h"

namespace tvk::ui {

class PagedLayer : public ComponentCollectionBase, public ComponentSingleValueMultiOptionMixin {
public:
    using Pool = MakeSharedPool<PagedLayer, 32>;
    static constexpr uint32_t MAX_PAGES = 255;
    static inline bool m_showNoClickThroughPagedLayers = false;

    struct PageData {
        ComponentContainers m_staticComponents;   // render order
        ComponentContainers m_dynamicComponents;  // render order
        int32_t m_scrollX = 0, m_scrollY = 0, m_scrollWidth = 0, m_scrollHeight = 0;
        bool m_enabled = true;
        std::string m_label;
        int32_t m_iconSpriteID = -1;
    };
    using Pages = fixed_vector<PageData, 4>;

    explicit PagedLayer(InterfaceManager* manager = nullptr);
    ~PagedLayer() override;

    ComponentType GetType() const override { return ComponentType::PAGEDLAYER; }
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    // Refuses label or icon counts that are not the static page count (or
    // both kinds at once); a current page past the pages falls back to 0.
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    const Margin* MarginSlot(MarginType type) const override { return uint8_t(type) == 0 ? &m_contentMargin : nullptr; }
    ComponentValueMixin& GetValueRepresentation() override { return *this; }
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;

    ComponentContainers& GetStaticChildren() override { return m_staticChildren; }
    ComponentContainers& GetDynamicChildren() override { return m_dynamicChildren; }
    const ComponentContainers& GetStaticChildren() const override { return m_staticChildren; }
    const ComponentContainers& GetDynamicChildren() const override { return m_dynamicChildren; }
    ComponentContainers& GetStaticChildrenRenderOrderCollection() override;
    ComponentContainers& GetDynamicChildrenRenderOrderCollection() override;
    const ComponentContainers& GetStaticChildrenWithOptionalRenderOrder() const override;
    const ComponentContainers& GetDynamicChildrenWithOptionalRenderOrder() const override;
    void AddStaticChild(const ComponentContainer& child) override;
    bool AddDynamicChild(const shared_ptr<Component>& child, bool replace) override;
    bool DelDynamicChild(int32_t encodedID) override;
    void DelAll() override;
    // Back is drawn first, front last, within the child's page.
    void SendComponentToBack(const shared_ptr<Component>& component) override { Reorder(component, false); }
    void SendComponentToFront(const shared_ptr<Component>& component) override { Reorder(component, true); }
    void SetChildHidden(const Component& component, bool hidden) override;
    void SetScrollPos(int32_t x, int32_t y) override;
    void SetScrollSize(int32_t width, int32_t height) override;
    int32_t GetScrollXPos() const override;
    int32_t GetScrollYPos() const override;
    int32_t GetScrollWidth() const override { return m_pages.empty() ? 0 : m_pages[m_currentPage].m_scrollWidth; }
    int32_t GetScrollHeight() const override { return m_pages.empty() ? 0 : m_pages[m_currentPage].m_scrollHeight; }

    bool HasRecentValueChange() const override { return m_currentPage != m_previousPage; }
    void NotifyRecentValueChangeHandled() override { m_previousPage = m_currentPage; }
    bool RequiresSeparatePreviousValueTrigger() const override { return true; }
    int32_t GetPreviousValue() const override { return m_previousPage; }
    int32_t GetCurrentValue() const override { return m_currentPage; }

    uint8_t GetPageCount() const { return uint8_t(m_pages.size()); }
    uint8_t GetStaticPageCount() const { return m_numStaticPages; }
    uint8_t GetCurrentPageIndex() const { return m_currentPage; }
    const PageData& GetCurrentPage() const { return m_pages[m_currentPage]; }
    bool SetActivePage(uint8_t page);
    bool SetDynamicPageCount(uint8_t count);
    const ComponentContainers& GetPageStaticChildren(uint8_t page) const;
    const ComponentContainers& GetPageDynamicChildren(uint8_t page) const;
    const std::string& GetPageLabel(uint8_t page) const;
    bool GetPageEnabled(uint8_t page) const;
    int32_t GetPageIcon(uint8_t page) const;
    void SetPageEnabled(uint8_t page, bool enabled);
    // Where the children take the pointer: inside the content margin.
    void ConvertToInteractableArea(int32_t& x, int32_t& y, int32_t& clipX, int32_t& clipY, int32_t& clipW,
                                   int32_t& clipH) const;
    SpriteData& GetBackground() { return m_background; }

protected:
    virtual void OnActivePageChanging(uint8_t) {}
    virtual void OnActivePageChanged();
    virtual void OnPageCountChanged() {}

    Margin ContentMargin() const { return m_contentMargin.GetValidOr(m_background.GetVisualMargin()).GetValidOr(0); }
    PageData& Page(uint8_t page) { return m_pages[page]; }
    // The common tail of the typed part: pages resized, current page checked.
    bool ReadPages(uint8_t staticPages, uint8_t current);

    SpriteData m_background;
    Margin m_contentMargin = Margin(Margin::UNSET);
    InterfaceManager* m_interfaceManager;
    Pages m_pages;
    uint8_t m_numStaticPages = 0;
    uint8_t m_currentPage = 0;
    uint8_t m_previousPage = 255;

private:
    ComponentContainers& PageList(const Component& component);
    void Reorder(const shared_ptr<Component>& component, bool toFront);

    ComponentContainers m_staticChildren;
    ComponentContainers m_dynamicChildren;
};

}  // namespace tvk::ui
