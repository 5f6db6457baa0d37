#pragma once
// The header strip of a paged layer: one clickable header per page of the
// linked layer, laid out along the strip's longer side, each with the
// page's label or icon; a disabled page shows a marker. Clicking the
// header of an enabled, inactive page makes it the layer's active page.
#include <cstdint>
#include <vector>

#include "tvl/memory/make_shared_pool.h"
#include "tvl/memory/shared_ptr.h"
#include "ui/components/button_element.h"
#include "ui/components/component.h"
#include "ui/components/sprite_data.h"
#include "ui/components/text_data.h"

namespace tvk::ui {

class PagedLayer;

class PagedLayerHeader : public Component {
public:
    using Pool = MakeSharedPool<PagedLayerHeader, 32>;
    static constexpr uint16_t NO_LINK = 0xFFFF;

    struct PageHeader {
        explicit PageHeader(bool toggleVisuals)
            : m_button(toggleVisuals ? ButtonElement::BEHAVIOUR_3 : ButtonElement::BEHAVIOUR_SELECTABLE,
                       ButtonElement::TRIGGER_PRESS) {}
        bool m_enabled = true;
        SpriteData m_icon;
        ButtonElement m_button;
    };

    PagedLayerHeader();

    ComponentType GetType() const override { return ComponentType::PAGEDLAYERHEADER; }
    void MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                   bool mouseOver, bool) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    // The two margins it keeps, the content's (0) and the page headers' (2).
    const Margin* MarginSlot(MarginType type) const override;
    int32_t GetLinkedStaticComponentID() const override {
        return m_staticLinkedPagedLayerID == NO_LINK ? -1 : m_staticLinkedPagedLayerID;
    }
    // Only a plain paged layer with the linked static identifier is taken.
    bool LinkStaticComponent(const shared_ptr<Component>& component) override;
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;

    void LinkPagedLayer(const shared_ptr<PagedLayer>& layer) { m_linkedPagedLayer = layer; }
    void UpdatePageHeaders(const PagedLayer& layer);
    bool IsHorizontal() const { return GetCurrentHeight() < GetCurrentWidth(); }
    // Each header's rectangle relative to the strip's corner.
    math::Rect<int> GetHeaderRect(size_t index) const;
    void SetHeaderLayout(uint16_t size, uint16_t spacing, uint16_t iconSize);
    void SetStaticLinkedPagedLayerID(uint16_t id) { m_staticLinkedPagedLayerID = id; }
    const std::vector<PageHeader>& GetPageHeaders() const { return m_pageHeaders; }
    SpriteData& GetBackground() { return m_background; }
    SpriteData& GetDisabledIcon() { return m_disabledIcon; }
    SpriteData& GetPageHeaderSprite() { return m_pageHeaderSprite; }
    TextData& GetTextData() { return m_textData; }

private:
    Margin ContentMargin() const { return m_contentMargin.GetValidOr(m_background.GetVisualMargin()).GetValidOr(0); }
    Margin HeaderMargin() const { return m_pageHeaderMargin.GetValidOr(m_pageHeaderSprite.GetVisualMargin()).GetValidOr(0); }
    math::Vector2T<int> HeaderSize() const;
    void DrawPageHeaders(const ComponentDependencies& dependencies, int32_t x, int32_t y);

    SpriteData m_background;
    SpriteData m_disabledIcon;
    SpriteData m_pageHeaderSprite;
    TextData m_textData;
    uint16_t m_pageHeaderSize = 50;
    uint16_t m_spacing = 10;
    uint16_t m_iconSize = 20;
    uint16_t m_disabledIconSize = 10;
    uint16_t m_disabledIconInset = 2;
    bool m_useToggleVisuals = false;
    uint16_t m_staticLinkedPagedLayerID = NO_LINK;
    weak_ptr<PagedLayer> m_linkedPagedLayer;
    std::vector<PageHeader> m_pageHeaders;
    Margin m_contentMargin = Margin(Margin::UNSET);
    Margin m_pageHeaderMargin = Margin(Margin::UNSET);
};

}  // namespace tvk::ui
