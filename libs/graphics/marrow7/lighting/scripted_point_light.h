#pragma once
// The part of a placed point light that game scripts steer: its colour and
// its intensity scale can be overridden and fade to the new value between
// two logic ticks. The light's owner advances it once per tick and asks
// HasRGBChanged to learn, for one tick, that the colour moved.
#include <cstdint>

#include "math/vector/vector3.h"

namespace tvk::graphics {

// Where the light wanders about its place and how much that dims it; the
// owner fills it, the scripted light only reads the intensity factor.
struct PointLightJitter {
    math::Vector3T<float> m_offset{0.0f, 0.0f, 0.0f};
    float m_intensityFactor = 1.0f;
};

class ScriptedPointLight {
public:
    // Packed 0xRRGGBBAA; this colour names "back to the light's own colour".
    static constexpr uint32_t BASE_COLOUR = 0xFFFFFFFFu;
    // The intensity percentage that means "full".
    static constexpr uint32_t FULL_INTENSITY = 255;

    ScriptedPointLight(uint32_t radius, uint32_t colour, int ownerValue);

    // Fades from the current colour to `rgb` (or the base colour) between
    // the ticks; an end not after the start takes the target at once.
    void SetOverrideRGB(uint32_t rgb, uint32_t startTick, uint32_t endTick);
    void UpdateColour(uint32_t tick);
    // 255 fades to 1.0, anything else to percent / 100.
    void SetOverrideIntensityScale(uint32_t percent, uint32_t startTick, uint32_t endTick);
    float UpdateIntensityScale(uint32_t tick);

    // Whether the colour changed at a tick not yet reported; marks it seen,
    // so the next later UpdateColour forgets it.
    bool HasRGBChanged();
    float GetIntensityScale() const { return m_currentIntensityScale * m_jitter.m_intensityFactor; }

    uint32_t GetRadius() const { return m_radius; }
    uint32_t GetBaseColour() const { return m_baseColour; }
    uint32_t GetColour() const { return m_currentColour; }
    // The owner's value is the light's script id: scripts find their lights
    // by it.
    int GetScriptID() const { return m_ownerValue; }
    bool GetOwnerFlag() const { return m_ownerFlag; }
    void SetOwnerFlag(bool flag) { m_ownerFlag = flag; }
    PointLightJitter& GetJitter() { return m_jitter; }
    const PointLightJitter& GetJitter() const { return m_jitter; }

private:
    uint32_t m_radius;
    uint32_t m_baseColour;
    uint32_t m_currentColour;
    uint32_t m_targetColour;
    uint32_t m_startColour;
    uint32_t m_colourEndTick = 0;
    uint32_t m_colourLastUpdateTick = 0;
    uint32_t m_colourStartTick = 0;
    float m_currentIntensityScale = 1.0f;
    float m_targetIntensityScale = 1.0f;
    float m_startIntensityScale = 1.0f;
    uint32_t m_intensityEndTick = 0;
    uint32_t m_intensityLastUpdateTick = 0;
    uint32_t m_intensityStartTick = 0;
    int m_ownerValue;
    bool m_colourChangeSeen = false;
    // 0 while no change waits to be reported.
    uint32_t m_colourChangeTick = 0;
    bool m_ownerFlag = false;
    PointLightJitter m_jitter;
};

}  // namespace tvk::graphics
