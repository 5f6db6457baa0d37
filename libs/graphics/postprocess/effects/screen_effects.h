/*
 * Holds the per-effect state of four chain members as plain setters and getters; nothing here
 * draws, since rendering is left to the CopyThroughEffect base. A setter only stores its value and
 * a getter hands back what was last stored. Two overrides feed the manager: IsReady decides
 * whether an effect joins the frame, and GetRequirements decides which inputs are prepared for it.
 */
#pragma once
// The four effects switched off by default: FXAA (identifier 2, priority 0),
// outline and shadow (3, 0), equirectangular capture (4, 10) and depth of
// field (6, 5), with the configurations the controller hands them.
#include <cstdint>

#include "graphics/postprocess/effects/copy_through_effect.h"

namespace tvk::postprocess {

class FXAAEffect final : public CopyThroughEffect {
public:
    static constexpr int32_t ID = 2;
    FXAAEffect() : CopyThroughEffect(ID, 0) {}
    void SetQuality(int quality) { m_quality = quality; }
    int GetQuality() const { return m_quality; }

private:
    int m_quality = 3;
};

struct OutlineAndShadowEffectConfig {
    uint32_t m_colour = 0xFF000000u;  // 0xAARRGGBB
    uint32_t m_flags = 0;
    float m_width = 1.0f;
    bool operator==(const OutlineAndShadowEffectConfig&) const = default;
};
// Three four-byte members and no padding; a new or resized member stops the build here.
static_assert(sizeof(OutlineAndShadowEffectConfig) == 12);

class OutlineAndShadowEffect final : public CopyThroughEffect {
public:
    static constexpr int32_t ID = 3;
    OutlineAndShadowEffect() : CopyThroughEffect(ID, 0) {}
    void SetConfig(const OutlineAndShadowEffectConfig& config) { m_config = config; }
    const OutlineAndShadowEffectConfig& GetConfig() const { return m_config; }

private:
    OutlineAndShadowEffectConfig m_config;
};

class EquirectangularEffect final : public CopyThroughEffect {
public:
    static constexpr int32_t ID = 4;
    EquirectangularEffect() : CopyThroughEffect(ID, 10) {}
    // The cube map it samples; an empty pointer clears it.
    void SetEnvMapRT(const shared_ptr<render::RenderTargets>& cubeMap) { m_envMapRT = cubeMap; }
    const shared_ptr<render::RenderTargets>& GetEnvMapRT() const { return m_envMapRT; }
    // An enabled flag alone is not enough: with no cube map set the manager leaves the effect out
    // of the chain, though it still counts as enabled.
    bool IsReady() const override { return GetEnabled() && m_envMapRT; }

private:
    shared_ptr<render::RenderTargets> m_envMapRT;
};

struct DepthOfFieldEffectConfig {
    bool m_nearBlur = false;
    bool m_farBlur = true;
    bool m_bokeh = false;
    // Fills the fourth byte ahead of the floats. The defaulted comparison covers it and m_pad2
    // too, so two configurations differing only there are unequal.
    bool m_pad = false;
    float m_nearStart = 0.0f;
    float m_nearStartDistance = 1000.0f;
    float m_farStart = 10000.0f;
    float m_farStartDistance = 20000.0f;
    float m_focalPoint = 5000.0f;
    float m_downsampleFactor = 1.0f;
    float m_depthDownsampleFactor = 1.0f;
    float m_bokehMin = 0.5f;
    float m_bokehMax = 1.0f;
    float m_bokehMultiplier = 1.0f;
    float m_bokehBlurMultiplier = 1.0f;
    int32_t m_kernelSize = 3;
    int32_t m_blurKernelSize = 3;
    int32_t m_pad2 = 0;
    int32_t m_quality = 1;
    bool operator==(const DepthOfFieldEffectConfig&) const = default;
};

class DepthOfFieldEffect final : public CopyThroughEffect {
public:
    static constexpr int32_t ID = 6;
    DepthOfFieldEffect() : CopyThroughEffect(ID, 5) {}
    void SetConfig(const DepthOfFieldEffectConfig& config) { m_config = config; }
    const DepthOfFieldEffectConfig& GetConfig() const { return m_config; }
    // Makes the manager copy the scene depth along with the colour, and pass that copy to Render.
    uint8_t GetRequirements() const override { return DEPTH; }

private:
    DepthOfFieldEffectConfig m_config;
};

}  // namespace tvk::postprocess
