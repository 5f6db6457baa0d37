#pragma once
// A paged layer shown as a horizontal carousel: the active page in the
// middle at full size, its neighbours smaller on both sides, buttons and
// the wheel moving between pages with wrap-around, the move animated by
// sliding and the strip's edges faded. With no neighbours visible it shows
// one page, and the other pages' children are force-disabled so they take
// no input.
#include <cstdint>
#include <utility>

#include "tvl/containers/fixed_vector.h"
#include "ui/components/button_element.h"
#include "ui/components/paged_layer.h"

namespace tvk::ui {

class PagedCarousel : public PagedLayer {
public:
    using Pool = MakeSharedPool<PagedCarousel, 32>;
    enum class ButtonDisplayMode : int32_t { SIDES = 0 };
    // Pages of sliding lost a second.
    static constexpr float TRANSITION_SPEED = 5.0f;

    explicit PagedCarousel(InterfaceManager* manager = nullptr);

    ComponentType GetType() const override { return ComponentType::PAGEDCAROUSEL; }
    void MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                   bool mouseOver, bool) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    // A display mode other than the sides is refused.
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    void FlagLayoutDirty() override { m_layoutDirty = true; }
    bool HasInteractionInProgress() const override {
        return PageTransitionInProgress() || m_previousButton.IsMouseOver() || m_nextButton.IsMouseOver();
    }
    const Margin* MarginSlot(MarginType type) const override;
    bool GetSwipeable() const override { return false; }
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;
    bool IsLayoutDirty() const override { return m_layoutDirty; }
    bool UpdateLayout(bool force) override;

    void SetupButtons(uint16_t width, uint16_t height, ButtonDisplayMode mode);
    void SetButtonOffset(uint16_t offset) { m_buttonOffset = offset; }
    void SetPageVisuals(float visibility, float scale, int32_t spacing, uint16_t fadeSize);
    bool IsSinglePageCarousel() const { return m_nonSelectedPageVisibility == 0.0f; }
    bool PageTransitionInProgress() const { return m_pageTransition != 0.0f; }
    float GetPageTransition() const { return m_pageTransition; }
    float GetScrollRemainder() const { return m_scrollRemainder; }
    uint8_t WrapActivePageOffset(int32_t offset) const;
    void ApplyScroll(float amount);
    void UpdateAnimations(float frameStep);
    const fixed_vector<std::pair<int32_t, int32_t>, 5>& GetPagePositions() const { return m_pagePositions; }
    SpriteData& GetButtonSprite() { return m_buttonSprite; }
    SpriteData& GetEntryBackground() { return m_entryBackground; }

protected:
    void OnActivePageChanging(uint8_t page) override;
    void OnActivePageChanged() override {}
    void OnPageCountChanged() override { m_pagePositions.resize(m_pages.size()); }

private:
    // The strip's pieces for a width: pages visible each side, the selected
    // and the other pages' widths.
    struct Strip {
        float fraction = 0.0f;
        int32_t sides = 0, selected = 0, other = 0;
    };
    Strip MeasureStrip(int32_t width) const;
    // A page's size r pages from the middle (fractions while sliding).
    std::pair<int32_t, int32_t> InterpolatedSize(float r, const Strip& s, int32_t height) const;
    Margin PageMargin() const { return m_pageMargin.GetValidOr(m_entryBackground.GetVisualMargin()).GetValidOr(0); }
    void MovePages(int32_t delta);
    void UpdateComponentListLayout(const ComponentContainers& list, int32_t x, int32_t y, int32_t w, int32_t h);
    void UpdatePageLayout(uint8_t page, int32_t x, int32_t y, int32_t w, int32_t h);
    static void UpdateComponentListForceDisabled(const ComponentContainers& list, bool disabled);
    void DrawPageLists(const ComponentDependencies& dependencies, uint8_t page, int32_t ox, int32_t oy,
                       const math::Rect<int>& clip, float frameStep);
    void DrawActivePage(const ComponentDependencies& dependencies, const math::Rect<int>& content, float frameStep);
    void DrawPages(const ComponentDependencies& dependencies, const math::Rect<int>& content, float frameStep);
    void DrawButtons(graphics::MW7Core& core, int32_t x, int32_t y);

    bool m_layoutDirty = false;
    float m_pageTransition = 0.0f;
    float m_nonSelectedPageVisibility = 1.25f;
    float m_nonSelectedPageScale = 0.8f;
    uint16_t m_fadeSize = 60;
    int32_t m_pageSpacing = 10;
    ButtonDisplayMode m_displayMode = ButtonDisplayMode::SIDES;
    uint16_t m_buttonWidth = 40;
    uint16_t m_buttonHeight = 40;
    uint16_t m_buttonOffset = 30;
    bool m_nonSelectedPageAllowInput = false;
    SpriteData m_buttonSprite;
    SpriteData m_entryBackground;
    fixed_vector<std::pair<int32_t, int32_t>, 5> m_pagePositions;
    Margin m_pageMargin = Margin(Margin::UNSET);
    float m_scrollRemainder = 0.0f;
    ButtonElement m_previousButton{ButtonElement::BEHAVIOUR_0, ButtonElement::TRIGGER_REPEAT};
    ButtonElement m_nextButton{ButtonElement::BEHAVIOUR_0, ButtonElement::TRIGGER_REPEAT};
};

}  // namespace tvk::ui
