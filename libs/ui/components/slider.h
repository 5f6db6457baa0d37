#pragma once
// The horizontal slider kind: a track with its filled part, optional
// notches, a draggable thumb and three labels under the track (the minimum,
// the value and the maximum, or their names). The value is an integer from
// a minimum to a maximum in steps of a tick, shown divided by a scale. A
// drag follows the pointer and commits at the release; the wheel commits at
// once.
#include <cstdint>
#include <string>
#include <vector>

#include "math/vector/vector2.h"
#include "tvl/memory/make_shared_pool.h"
#include "ui/components/component.h"
#include "ui/components/data_mapping_provider.h"
#include "ui/components/sprite_data.h"
#include "ui/components/text_data.h"
#include "ui/components/value_mixins.h"

namespace tvk::graphics {
class MW7Core;
class FontHelpers;
class FontManager;
}  // namespace tvk::graphics

namespace tvk::ui {

class Slider : public Component, public ComponentSingleValueMultiOptionMixin {
public:
    using Pool = MakeSharedPool<Slider, 32>;
    enum TrackVisualState : uint8_t { TRACK_BACKGROUND = 0, TRACK_FILL = 1, TRACK_BACKGROUND_DISABLED = 2, TRACK_FILL_DISABLED = 3 };
    enum ThumbVisualState : uint8_t { THUMB_NORMAL = 0, THUMB_MOUSE_OVER = 1, THUMB_PRESSED = 2, THUMB_DISABLED = 3 };
    static float GetGraphicSliceOffset(uint8_t state) { return float(state) * 0.25f; }
    static float GetGraphicSliceHeightPercent() { return 0.25f; }
    static math::Rect<float> GetVisualUV(const math::Rect<float>& uv, uint8_t state) {
        return {uv.x, uv.y + GetGraphicSliceOffset(state) * uv.height, uv.width, uv.height * GetGraphicSliceHeightPercent()};
    }

    Slider() { SetEnabled(true); }

    ComponentType GetType() const override { return ComponentType::SLIDER; }
    void MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                   bool mouseOver, bool) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    // A range that fails validation or labels that do not name every value refuse the slider.
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;
    ComponentValueMixin& GetValueRepresentation() override { return *this; }
    bool HasRecentValueChange() const override { return m_valueChanged; }
    void NotifyRecentValueChangeHandled() override { m_valueChanged = false; }
    int32_t GetCurrentValue() const override { return m_curValue; }

    bool Setup(int32_t min, int32_t max, int32_t value, int32_t scale, int32_t tick);
    bool Setup(const UIValueLabelProvider& provider);
    // Logs the first check that fails.
    static bool ValidateValues(int32_t min, int32_t max, int32_t value, int32_t scale, int32_t tick);
    bool SetCurrentValue(int32_t value, bool notify);
    int32_t GetDisplayValue() const { return m_dragging ? m_dragValue : m_curValue; }
    float GetValuePercentage() const;
    const std::string& GetCurrentValueLabel() const { return LabelOf(m_curValue); }
    const std::string& GetDisplayValueLabel() const { return LabelOf(GetDisplayValue()); }
    std::string GetCurrentValueAsString() const { return ValueAsString(m_curValue); }
    void SetVisualParams(uint16_t trackHeight, uint16_t trackOffsetX, uint16_t trackOffsetY, uint16_t notchSize,
                         uint16_t thumbWidth, uint16_t thumbHeight);
    bool ShowNotches() const { return m_notchSize != 0; }

    void UpdateThumbLogic(math::Vector2T<float> pointer, bool over, bool pressed, bool held);
    void HandleMouseWheelScroll(float amount);
    void UpdateAnimations(float frameTime);
    void DrawNotches(graphics::MW7Core& core, int32_t x, int32_t y);
    void DrawTrack(graphics::MW7Core& core, int32_t x, int32_t y);
    void DrawThumb(graphics::MW7Core& core, int32_t x, int32_t y);
    void DrawLabels(graphics::FontManager* fonts, graphics::FontHelpers* helpers, int32_t x, int32_t y);
    // The notch count the track shows after thinning (0: none).
    int32_t CountNotches() const;

    int32_t GetMinValue() const { return m_minValue; }
    int32_t GetMaxValue() const { return m_maxValue; }
    int32_t GetScale() const { return m_scale; }
    int32_t GetTick() const { return m_tick; }
    bool IsDragging() const { return m_dragging; }
    bool IsThumbHovered() const { return m_thumbHovered; }
    const std::vector<std::string>& GetValueLabels() const { return m_valueLabels; }
    SpriteData& GetTrackSprite() { return m_trackSprite; }
    SpriteData& GetNotchSprite() { return m_notchSprite; }
    SpriteData& GetThumbSprite() { return m_thumbSprite; }
    TextData& GetTextData() { return m_textData; }

private:
    // The range and its count of ticks in 64 bits: a definition may span
    // the whole of int32, whose difference does not fit an int32.
    int64_t Range() const { return int64_t(m_maxValue) - int64_t(m_minValue); }
    int64_t Steps() const { return Range() / m_tick; }
    const std::string& LabelOf(int32_t value) const;
    // The value as shown: divided by the scale, with two decimals when a
    // tick is not a whole number of scale units.
    std::string ValueAsString(int32_t value) const;
    int32_t TrackLength() const { return GetCurrentWidth() - 2 * int32_t(m_trackOffsetX); }
    int32_t TrackTop() const { return (GetCurrentHeight() - int32_t(m_trackOffsetY) - int32_t(m_trackHeight)) / 2; }
    bool IsSetUp() const { return m_scale > 0 && m_tick > 0; }

    SpriteData m_trackSprite;
    SpriteData m_notchSprite;
    SpriteData m_thumbSprite;
    TextData m_textData;
    int32_t m_minValue = 0;
    int32_t m_maxValue = 0;
    int32_t m_curValue = 0;
    int32_t m_scale = 0;
    int32_t m_tick = 0;
    uint16_t m_trackOffsetX = 10;
    uint16_t m_trackOffsetY = 15;
    uint16_t m_trackHeight = 20;
    uint16_t m_notchSize = 8;
    uint16_t m_thumbWidth = 30;
    uint16_t m_thumbHeight = 20;
    int32_t m_labelsOffset = 0;
    bool m_valueChanged = false;
    std::vector<std::string> m_valueLabels;
    float m_wheelAccumulator = 0.0f;
    float m_pressFade = 0.0f;
    float m_hoverFade = 0.0f;
    bool m_thumbHovered = false;
    bool m_dragging = false;
    int32_t m_dragValue = 0;
};

}  // namespace tvk::ui
