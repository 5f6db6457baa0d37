#pragma once
// The radio group kind: a grid of options, each a toggle button with a
// label, kept sorted by value. With at most one selection it is a set of
// radio buttons (selecting one deselects the other, the selected one cannot
// be pressed away); with more it is a set of check boxes held between a
// least and a greatest number selected. The player's changes are recorded
// as value-change events.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tvl/memory/make_shared_pool.h"
#include "ui/components/button_element.h"
#include "ui/components/component.h"
#include "ui/components/data_mapping_provider.h"
#include "ui/components/sprite_data.h"
#include "ui/components/text_data.h"
#include "ui/components/value_mixins.h"

namespace tvk::graphics {
class MW7Core;
}

namespace tvk::ui {

class RadioGroup : public Component, public ComponentMultiValueMixin {
public:
    using Pool = MakeSharedPool<RadioGroup, 32>;
    static constexpr size_t MAX_OPTIONS = 255;
    static inline bool m_debugDrawClickBounds = false;

    struct OptionData {
        explicit OptionData(std::string label)
            : m_label(std::move(label)),
              m_element(ButtonElement::BEHAVIOUR_TOGGLE, ButtonElement::TRIGGER_PRESS_NO_TOGGLE) {}
        OptionData(OptionData&&) = default;
        OptionData& operator=(OptionData&&) = default;
        bool Selected() const { return m_element.IsToggled(); }
        void SetSelected(bool selected, bool instant) { m_element.SetToggled(selected, instant); }
        std::string m_label;
        bool m_enabled = true;
        ButtonElement m_element;
    };
    using Option = std::pair<int32_t, OptionData>;

    // The grid: cell width and height, the steps between columns and rows,
    // and the first row's offset from the content's top.
    struct LogicBounds {
        int32_t m_cellWidth = 0, m_cellHeight = 0, m_columnStep = 0, m_rowStep = 0, m_topOffset = 0;
    };

    RadioGroup() { SetEnabled(true); }

    ComponentType GetType() const override { return ComponentType::RADIOGROUP; }
    void MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                   bool mouseOver, bool) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    // Labels and values of different counts or no columns refuse the group.
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    const Margin* MarginSlot(MarginType type) const override;
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;
    ComponentValueMixin& GetValueRepresentation() override { return *this; }
    const Events& GetRecentValueChanges() const override { return m_recentValueChanges; }
    void ClearRecentValueChanges() override { m_recentValueChanges.clear(); }

    bool AddOption(int32_t value, const std::string& label);
    bool RemoveOption(int32_t value);
    void ClearOptions();
    bool HasOption(int32_t value) const { return IndexOf(value) != m_options.size(); }
    bool SetOptionSelected(int32_t value, bool select, bool record);
    bool GetOptionSelected(int32_t value) const;
    bool SetOptionEnabled(int32_t value, bool enabled);
    bool GetOptionEnabled(int32_t value) const;
    // The n-th selected option in value order; null past the selected count.
    const Option* GetSelectedOption(uint8_t n) const;
    Option* GetSelectedOption(uint8_t n) {
        return const_cast<Option*>(static_cast<const RadioGroup*>(this)->GetSelectedOption(n));
    }
    int32_t GetSelectedValue(uint8_t n) const;
    const std::string& GetSelectedLabel(uint8_t n) const;
    void SelectOptionByIndex(uint8_t index, bool select, bool record, bool instant);
    bool CanChangeSelection(bool currentlySelected) const;
    bool CanSelectMultipleOptions() const { return m_maxSelectedOptions > 1; }
    bool OptionsUseRegularButtons() const { return m_buttonSize == 0; }
    bool SetSelectionLimits(uint8_t min, uint8_t max);
    // The host's layout; at least one column.
    void SetVisualParams(uint8_t numColumns, uint8_t spacing, uint8_t buttonSize, uint8_t labelSpacing);
    bool Setup(const UIValueLabelProvider& provider);
    LogicBounds CalculateLogicBounds(int32_t w, int32_t h) const;
    void DebugDrawClickbounds(graphics::MW7Core& core, int32_t x, int32_t y);

    const std::vector<Option>& GetOptions() const { return m_options; }
    uint8_t GetNumSelectedOptions() const { return m_numSelectedOptions; }
    uint8_t GetMinSelectedOptions() const { return m_minSelectedOptions; }
    uint8_t GetMaxSelectedOptions() const { return m_maxSelectedOptions; }
    uint8_t GetNumColumns() const { return m_numColumns; }
    SpriteData& GetButtonSprite() { return m_buttonSprite; }
    TextData& GetTextData() { return m_textData; }

private:
    size_t IndexOf(int32_t value) const;
    // Inserted in value order; false when the value is there.
    bool Insert(int32_t value, const std::string& label);
    void Recount();
    math::Rect<int> ContentArea(int32_t x, int32_t y) const;
    // Each option's cell, in value order, relative to the content's corner.
    template <class Visit>
    void ForEachCell(const LogicBounds& b, int32_t w, Visit&& visit);
    void AddEvent(int32_t value, ValueChangeEvent::Type type) { m_recentValueChanges.push_back({value, type}); }

    std::vector<Option> m_options;
    Events m_recentValueChanges;
    uint8_t m_minSelectedOptions = 1;
    uint8_t m_maxSelectedOptions = 1;
    uint8_t m_numSelectedOptions = 0;
    uint8_t m_spacing = 5;
    uint8_t m_numColumns = 3;
    uint8_t m_buttonSize = 0;
    uint8_t m_labelSpacing = 10;
    Margin m_contentMargin;
    Margin m_buttonMargin;
    SpriteData m_buttonSprite;
    TextData m_textData;
};

}  // namespace tvk::ui
