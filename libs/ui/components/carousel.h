#pragma once
// The carousel kind: one entry at a time (a label or an icon, each with an
// identifier that is the carousel's value) between a previous and a next
// button. Buttons, the wheel and horizontal swipes step the selection,
// skipping disabled entries and wrapping at both ends; the game polls the
// pending change and acknowledges it.
#include <cstdint>
#include <string>

#include "tvl/containers/fixed_vector.h"
#include "tvl/memory/make_shared_pool.h"
#include "ui/components/button_element.h"
#include "ui/components/component.h"
#include "ui/components/sprite_data.h"
#include "ui/components/text_data.h"
#include "ui/components/value_mixins.h"

namespace tvk::graphics {
class SpriteAtlasManager;
class SpriteAtlasReference;
}  // namespace tvk::graphics

namespace tvk::ui {

class Carousel : public Component, public ComponentSingleValueMultiOptionMixin {
public:
    using Pool = MakeSharedPool<Carousel, 32>;
    static constexpr uint16_t NO_ENTRY = 0xFFFF;
    static constexpr uint32_t MAX_ENTRY_COUNT = 65534;

    struct Entry {
        Entry() = default;
        Entry(int32_t identifier, std::string label) : m_identifier(identifier), m_label(std::move(label)) {}
        Entry(int32_t identifier, int32_t iconSpriteID) : m_identifier(identifier), m_iconSpriteID(iconSpriteID) {}
        bool m_enabled = true;
        int32_t m_identifier = -1;
        std::string m_label;
        int32_t m_iconSpriteID = -1;  // -1: a text entry
        int64_t m_iconSpriteHash = -1;
        shared_ptr<graphics::SpriteAtlasReference> m_iconReference;
    };
    using Entries = fixed_vector<Entry, 5>;

    Carousel();

    ComponentType GetType() const override { return ComponentType::CAROUSEL; }
    void MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                   bool mouseOver, bool) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    // Refuses a record whose identifier count differs from its entry count.
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    const Margin* MarginSlot(MarginType type) const override { return uint8_t(type) == 0 ? &m_contentMargin : nullptr; }
    bool GetSwipeable() const override { return false; }
    // A swipe over the whole width moves two entries; to the left is forward.
    bool ProcessSwipeMovement(const math::Vector2T<int>& position, const math::Vector2T<int>& movement,
                              float) override;
    ComponentValueMixin& GetValueRepresentation() override { return *this; }
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;

    bool HasRecentValueChange() const override { return m_selectedEntryIndex != m_lastSelectedEntryIndex; }
    void NotifyRecentValueChangeHandled() override { m_lastSelectedEntryIndex = m_selectedEntryIndex; }
    bool RequiresSeparatePreviousValueTrigger() const override { return true; }
    int32_t GetPreviousValue() const override;
    int32_t GetCurrentValue() const override { return GetSelectedEntryID(); }

    bool AddEntry(int32_t identifier, const std::string& label);
    bool AddEntry(int32_t identifier, int32_t iconSpriteID);
    void ClearEntries();
    bool HasEntry(int32_t identifier) const { return GetEntryIndexById(identifier) != NO_ENTRY; }
    uint16_t GetEntryIndexById(int32_t identifier) const;
    bool SetEntryEnabled(int32_t identifier, bool enabled);
    bool GetEntryEnabled(int32_t identifier) const;
    bool SetSelectedEntry(int32_t identifier, bool notify);
    // Without notify and with nothing pending the change is silent.
    void SetEntrySelectedByIndex(uint16_t index, bool notify);
    int32_t GetSelectedEntryID() const;
    // Fractions of an entry step are kept for the next call.
    void ApplyScroll(float amount);
    uint16_t WrapSelectedEntryOffset(int32_t offset) const;

    const Entries& GetEntries() const { return m_entries; }
    uint16_t GetSelectedEntryIndex() const { return m_selectedEntryIndex; }
    uint16_t GetLastSelectedEntryIndex() const { return m_lastSelectedEntryIndex; }
    float GetScrollRemainder() const { return m_scrollRemainder; }
    void SetButtonLayout(uint16_t width, uint16_t height, uint16_t offset);
    SpriteData& GetBackground() { return m_background; }
    SpriteData& GetButtonSprite() { return m_buttonSprite; }
    TextData& GetTextData() { return m_textData; }

private:
    template <class Make>
    bool Append(int32_t identifier, Make&& make);
    // To the next enabled entry s steps away, searching on in s's direction.
    void StepSelection(int32_t s);
    Margin ContentMargin() const { return m_contentMargin.GetValidOr(m_background.GetVisualMargin()).GetValidOr(0); }
    void PrepareEntryIcons(graphics::SpriteAtlasManager& manager);
    void DrawSelectedEntry(const ComponentDependencies& dependencies, int32_t x, int32_t y);
    void DrawButtons(graphics::MW7Core& core, int32_t x, int32_t y);

    SpriteData m_background;
    SpriteData m_buttonSprite;
    TextData m_textData;
    uint16_t m_buttonWidth = 20;
    uint16_t m_buttonHeight = 20;
    uint16_t m_buttonOffset = 10;
    Entries m_entries;
    uint16_t m_selectedEntryIndex = NO_ENTRY;
    uint16_t m_lastSelectedEntryIndex = NO_ENTRY;
    Margin m_contentMargin = Margin(Margin::UNSET);
    float m_scrollRemainder = 0.0f;
    ButtonElement m_previousButton{ButtonElement::BEHAVIOUR_0, ButtonElement::TRIGGER_REPEAT};
    ButtonElement m_nextButton{ButtonElement::BEHAVIOUR_0, ButtonElement::TRIGGER_REPEAT};
};

}  // namespace tvk::ui
