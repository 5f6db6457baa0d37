#pragma once
// Colour grading with bloom, the one effect enabled by default (identifier
// 1, priority 1): its configuration of tone mapping, bloom and up to three
// colour look-up tables cross-faded over time.
#include <array>
#include <cstdint>

#include "graphics/postprocess/effects/copy_through_effect.h"
#include "math/easing/transitionable.h"

namespace tvk::render {
class Texture;
}

namespace tvk::postprocess {

enum ToneMapOperator : int32_t {
    REINHARD_ADVANCED_RGB = 0,
    REINHARD_ADVANCED_LUM = 1,
    FILMIC_HEJL_DAWSON = 2,
    FILMIC_UNCHARTED2 = 3,
    FILMIC_HABLE = 4,
};

enum BloomQuality : int32_t { BLOOM_QUALITY_LOW = 0, BLOOM_QUALITY_MEDIUM = 1, BLOOM_QUALITY_HIGH = 2 };

struct ColourCorrectionConfig {
    struct Remapping {
        int32_t id = -1;
        float weight = 0.0f;
        bool operator==(const Remapping&) const = default;
    };
    using Remaps = std::array<Remapping, 3>;
    static const Remaps COLOURREMAP_DEFAULT;

    // A duration below 1 ms makes the remaps current at once.
    void SetColourRemap(const Remaps& remaps, int64_t durationMs, uint64_t nowMs);
    void DoTransition(uint64_t nowMs);
    // 1 to 3: how many current remaps are in use.
    int CountColourMappings() const;
    // Releases the look-up textures.
    void Reset();

    bool m_enabled = true;
    bool m_volumeTextures = false;
    Remaps m_current{};
    std::array<shared_ptr<render::Texture>, 3> m_textures;
    Remaps m_from{};
    uint64_t m_transitionStart = 0;
    Remaps m_to{};
    uint64_t m_transitionEnd = 0;
    bool m_fromIsDefault = true;
    bool m_toIsDefault = true;
};

struct ColourGradingBloomEffectConfig {
    void DoTransition(uint64_t nowMs);
    void SetBloomQuality(BloomQuality quality);
    // The fields that choose the program.
    bool operator==(const ColourGradingBloomEffectConfig& o) const;

    int m_blurMethod = 1;
    int m_kawaseKernelSize = 3;
    int m_dualFilteringKernelSize = 1;
    bool m_outputSRGB = true;
    ColourCorrectionConfig m_colourCorrection;
    float m_brightPassLumThreshold = 1.35f;
    math::Transitionable<float> m_brightPassLumThresholdT{1.35f};
    float m_brightPassMaxWhiteLum = 5.25f;
    math::Transitionable<float> m_brightPassMaxWhiteLumT{5.25f};
    float m_brightPassBlurAmount = 5.0f;
    bool m_bloomEnabled = true;
    BloomQuality m_bloomQualityLevel = BLOOM_QUALITY_MEDIUM;
    float m_bloomScale = 1.0f;
    math::Transitionable<float> m_bloomScaleT{1.0f};
    int m_bloomSourceLevel = 0;
    int m_gaussianPasses = 0;
    bool m_toneMappingEnabled = true;
    ToneMapOperator m_toneMapOperator = REINHARD_ADVANCED_RGB;
};

class ColourGradingBloomEffect final : public CopyThroughEffect {
public:
    static constexpr int32_t ID = 1;
    ColourGradingBloomEffect() : CopyThroughEffect(ID, 1) {}
    const ColourGradingBloomEffectConfig& GetConfig() const { return m_config; }
    ColourGradingBloomEffectConfig& GetConfig() { return m_config; }
    void SetConfig(const ColourGradingBloomEffectConfig& config) { m_config = config; }
    // Bit 0 with bloom, bit 4 with tone mapping.
    uint8_t GetRequirements() const override;
    bool CreateRenderingResources() { return true; }
    void DestroyRenderingResources() { m_config.m_colourCorrection.Reset(); }

    bool m_showBrightPassRTs = false;
    bool m_showColourCorrectionTextures = false;
    bool m_useIdentityLUT = false;

private:
    ColourGradingBloomEffectConfig m_config;
};

}  // namespace tvk::postprocess
