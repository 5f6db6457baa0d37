#pragma once
// The clock-wipe overlay drawn over an icon while something recharges: a
// mask sprite stretched over the component, from which a pie growing
// clockwise from twelve o'clock is cut away as a value runs from a start to
// an end (set by the host, or advanced by the frame time with the automatic
// timer). It takes no input.
#include <cstdint>
#include <vector>

#include "math/geometry/rect.h"
#include "tvl/memory/make_shared_pool.h"
#include "ui/components/component.h"
#include "ui/components/sprite_data.h"

namespace tvk::ui {

class RadialProgressOverlay : public Component {
public:
    using Pool = MakeSharedPool<RadialProgressOverlay, 32>;
    enum Flag : uint8_t { AUTO_TIMER = 1, REVERSE = 2, FLIP_H = 4, FLIP_V = 8 };
    // Two triangles over the four vertices of the active segment.
    static const std::vector<int32_t>& TriangleIndices();

    RadialProgressOverlay() : m_segmentVertices(16, 0) { SetClickthrough(true); }

    ComponentType GetType() const override { return ComponentType::RADIALPROGRESSOVERLAY; }
    // The transparency and the colour; the mask comes from the style sheet.
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;

    // Logged and ignored when start exceeds end.
    void Set(float start, float end, uint8_t flags);
    // False, logged, outside the range.
    bool SetCurrentValue(float value);
    float GetCurrentValue() const { return m_currentValue; }
    float GetValueRange() const { return m_endValue - m_startValue; }
    float GetProgressPercentage() const;
    uint8_t GetFlags() const { return m_flags; }
    void AdvanceTimer(float frameTime);
    // The segment's vertices (x, y, u, v each; u and v with 20 fraction
    // bits) for progress o about (cx, cy); returns the octant.
    int32_t UpdateActiveSegmentGeometry(int32_t cx, int32_t cy, int32_t hw, int32_t hh, const math::Rect<float>& uvCentre,
                                        float o);
    const std::vector<int32_t>& GetSegmentVertices() const { return m_segmentVertices; }
    SpriteData& GetMaskSprite() { return m_maskSprite; }

private:
    SpriteData m_maskSprite;
    float m_currentValue = 0.0f;
    float m_startValue = 0.0f;
    float m_endValue = 0.0f;
    uint8_t m_flags = 0;
    std::vector<int32_t> m_segmentVertices;
};

}  // namespace tvk::ui
