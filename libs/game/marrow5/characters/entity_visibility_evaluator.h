#pragma once
// How much of a moving character the screen shows, as a smoothed share from 0
// to 1. The GPU counts the pixels of its current model that pass the depth
// test; that count is set against a share of its screen rectangle scaled to
// the query pass's own target, and the visibility moves towards the mean of
// the last ten such ratios, faster when it falls than when it rises. A host
// calls Update once a frame for each character it evaluates.
#include <cstdint>

#include "math/geometry/rect.h"
#include "math/scalar/histogram.h"
#include "math/vector/vector2.h"

namespace tvk::graphics {
class MW7Core;
}

namespace tvk {

class PathingEntity;

class EntityVisibilityEvaluator {
public:
    // Added to the sample timer after each sample, in the unit of the
    // host's frame time.
    static constexpr float VISIBILITY_SAMPLING_INTERVAL_MS = 1.0f / 120.0f;
    static constexpr size_t HISTORY = 10;

    // For the host; Update takes its own switch.
    static inline bool m_visibilityEnabled = true;
    // The share of the screen rectangle that counts as fully visible.
    static inline float m_visibilityRatioPixels = 0.175f;
    // For the host; Update does not read it.
    static inline float m_visibilityRatioQueries = 0.35f;
    static inline float m_visibilitySpeedDown = 5.0f;
    static inline float m_visibilitySpeedUp = 2.0f;

    // Fully visible until the first samples say otherwise, so that nothing
    // reads an indeterminate value before then.
    EntityVisibilityEvaluator() = default;

    // One frame, called between frames (before the draw, after the core's
    // end of frame has prepared the counts). Without a current model nothing
    // changes. Disabled, the visibility is 1 at once and the model's query
    // is dropped; the first enabled frame gives the model a query and
    // samples from the next one. A count not yet in reads as 0 pixels.
    void Update(bool enabled, PathingEntity& entity, float frameTime, graphics::MW7Core& core,
                const math::Rect<int>& viewRect);

    float GetVisibility() const { return m_visibility; }
    float GetSampleTimer() const { return m_sampleTimer; }
    const math::Histogram<float, HISTORY>& GetHistory() const { return m_history; }

    // One sample: `passed` pixels against the expected area of `box` (in
    // view pixels, clipped to `viewRect`) scaled to a query target of
    // `target` pixels. 1 when nothing is expected, at most 1.
    static float Sample(uint32_t passed, const math::Vector2T<float>& target, const math::Rect<int>& box,
                        const math::Rect<int>& viewRect);
    // The visibility after a frame of `frameTime` towards `mean`, never past it.
    static float Smooth(float visibility, float mean, float frameTime);

private:
    float m_sampleTimer = 0.0f;
    float m_visibility = 1.0f;
    math::Histogram<float, HISTORY> m_history{1.0f};
};

}  // namespace tvk
