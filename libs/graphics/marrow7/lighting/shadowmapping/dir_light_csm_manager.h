#pragma once
// The sun's cascaded shadow maps as far as their settings go: how many
// cascades, how the view range is split between them and where they end.
// The cascades' atlas, projections and rendering are not built here.
#include <cstdint>

namespace tvk::graphics {

constexpr unsigned MAX_ATLAS_CASCADES = 4;

class DirLightCsmManager {
public:
    // Kept within 1 to MAX_ATLAS_CASCADES; more asserts.
    void SetCascadeCount(unsigned count);
    void SetCascadeSplitWeight(float weight) { m_cascadeSplitWeight = weight; }
    void SetCascadeNearClip(float nearClip) { m_cascadeNearClip = nearClip; }
    void SetCascadeFarClip(float farClip) { m_cascadeFarClip = farClip; }
    void SetCascadeFadeRangeScale(float scale) { m_cascadeFadeRangeScale = scale; }
    void SetLightCamNearClipOffset(float offset) { m_lightCamNearClipOffset = offset; }
    // Kept within 0 to 1.
    void SetShadowStrength(float strength);

    unsigned GetCascadeCount() const { return m_cascadeCount; }
    float GetCascadeSplitWeight() const { return m_cascadeSplitWeight; }
    float GetCascadeNearClip() const { return m_cascadeNearClip; }
    float GetCascadeFarClip() const { return m_cascadeFarClip; }
    float GetCascadeFadeRangeScale() const { return m_cascadeFadeRangeScale; }
    float GetLightCamNearClipOffset() const { return m_lightCamNearClipOffset; }
    float GetShadowStrength() const { return m_shadowStrength; }
    // The split scheme's far distance: nothing further receives sun shadows.
    float GetMaxShadowDistance() const { return m_cascadeFarClip; }

private:
    unsigned m_cascadeCount = MAX_ATLAS_CASCADES;
    float m_cascadeSplitWeight = 0.5f;
    float m_cascadeNearClip = 1.0f;
    float m_cascadeFarClip = 17500.0f;
    float m_cascadeFadeRangeScale = 0.1f;
    float m_lightCamNearClipOffset = 0.0f;
    float m_shadowStrength = 1.0f;
};

}  // namespace tvk::graphics
