/*
 * Fades a light's colour and its intensity scale independently of each other, driven by ticks. A
 * setter records the target and the tick range and starts from the current value, so replacing a
 * running fade causes no jump; the update calls then move the current value along.
 */
#include "graphics/marrow7/lighting/scripted_point_light.h"

#include <algorithm>

#include "constants/map_constants.h"
#include "core/assert.h"
#include "math/colour/packed_colour.h"

namespace tvk::graphics {

namespace {

// How far from start to end `tick` is; ticks subtract as unsigned 32-bit.
float FadeFraction(uint32_t tick, uint32_t startTick, uint32_t endTick) {
    // With start 100 and end 200, tick 150 gives 0.5.
    return std::clamp(float(tick - startTick) / float(endTick - startTick), 0.0f, 1.0f);
}

}  // namespace

ScriptedPointLight::ScriptedPointLight(uint32_t radius, uint32_t colour, int ownerValue)
    : m_radius(radius),
      m_baseColour(colour),
      m_currentColour(colour),
      m_targetColour(colour),
      m_startColour(colour),
      m_ownerValue(ownerValue) {
    TVK_ASSERT_MSG(m_radius <= constants::MapConstants::MAX_LIGHT_RADIUS,
                   "m_radius <= constants::MapConstants::MAX_LIGHT_RADIUS");
}

void ScriptedPointLight::SetOverrideRGB(uint32_t rgb, uint32_t startTick, uint32_t endTick) {
    // BASE_COLOUR is a request to return to the constructor's colour, not a colour itself.
    m_targetColour = rgb == BASE_COLOUR ? m_baseColour : rgb;
    m_startColour = m_currentColour;
    // Counting the start tick as already updated means the fade first moves on a later tick.
    m_colourStartTick = m_colourLastUpdateTick = startTick;
    m_colourEndTick = endTick;
}

// A reported change is cleared only once HasRGBChanged has been asked and a later tick arrives, so
// an unread one stays pending.
void ScriptedPointLight::UpdateColour(uint32_t tick) {
    // A change is reported for one tick only.
    if (m_colourChangeTick != 0 && m_colourChangeSeen && m_colourChangeTick < tick) {
        m_colourChangeTick = 0;
        m_colourChangeSeen = false;
    }
    if (m_currentColour == m_targetColour || tick == m_colourLastUpdateTick) return;
    uint32_t colour = m_targetColour;
    // From the end tick on the target is taken exactly, so the equality test above stops further
    // work.
    if (tick < m_colourEndTick) {
        colour = math::InterpolateRGBA(m_startColour, m_targetColour,
                                       FadeFraction(tick, m_colourStartTick, m_colourEndTick));
    }
    m_currentColour = colour;
    m_colourLastUpdateTick = tick;
    m_colourChangeTick = tick;
    m_colourChangeSeen = false;
}

void ScriptedPointLight::SetOverrideIntensityScale(uint32_t percent, uint32_t startTick, uint32_t endTick) {
    m_targetIntensityScale = percent == FULL_INTENSITY ? 1.0f : float(percent) * 0.01f;
    m_startIntensityScale = m_currentIntensityScale;
    m_intensityStartTick = m_intensityLastUpdateTick = startTick;
    m_intensityEndTick = endTick;
}

float ScriptedPointLight::UpdateIntensityScale(uint32_t tick) {
    if (m_currentIntensityScale == m_targetIntensityScale || tick == m_intensityLastUpdateTick) {
        return m_currentIntensityScale;
    }
    float scale = m_targetIntensityScale;
    // Going from 1.0 to 0.5 over ticks 100 to 200, tick 150 gives 0.75.
    if (tick < m_intensityEndTick) {
        scale = m_startIntensityScale + (m_targetIntensityScale - m_startIntensityScale) *
                                            FadeFraction(tick, m_intensityStartTick, m_intensityEndTick);
    }
    m_currentIntensityScale = scale;
    m_intensityLastUpdateTick = tick;
    return scale;
}

bool ScriptedPointLight::HasRGBChanged() {
    // Asking has a side effect: it lets the next UpdateColour with a later tick clear the change.
    m_colourChangeSeen = true;
    return m_colourChangeTick != 0;
}

}  // namespace tvk::graphics
