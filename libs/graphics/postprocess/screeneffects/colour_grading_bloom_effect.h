#pragma once
// Colour grading with bloom, the one effect enabled by default (identifier
// 1, priority 1): its configuration of tone mapping, bloom and up to three
// colour look-up tables cross-faded over time.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/postprocess/avg_luminance_filter.h"
#include "graphics/postprocess/post_process_effect.h"
#include "hal/render/textures/texture.h"
#include "math/easing/transitionable.h"
#include "math/vector/vector2.h"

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

namespace tonemapoperators {
// The operator's define and the operators' library text; an unknown
// operator is reported and gets no define.
std::string BuildFragment(ToneMapOperator op);
}  // namespace tonemapoperators

namespace colourgradingbloomcomposite {
std::string BuildFSFragment(ToneMapOperator op, bool toneMapping, bool bloom, bool outputCurve,
                            bool colourCorrection, int remapCount, bool volumeTextures,
                            LuminanceShaderOutputFormat format);
}  // namespace colourgradingbloomcomposite

// One full-screen pass from the HDR scene to the displayed image: bloom
// added, tone mapped by the average luminance, clamped, the square-root
// output curve, then graded through up to three look-up tables. A program
// is built once for each combination of the switches that change its text
// and kept until Destroy.
class ColourGradingBloomEffect final : public PostProcessEffect {
public:
    static constexpr int32_t ID = 1;
    static constexpr unsigned LUT_SIZE = 16;

    ColourGradingBloomEffect();
    ~ColourGradingBloomEffect() override;
    const ColourGradingBloomEffectConfig& GetConfig() const { return m_config; }
    ColourGradingBloomEffectConfig& GetConfig() { return m_config; }
    // Builds the new configuration's program when none cached matches it,
    // and remakes the identity table when the table layout changes.
    void SetConfig(const ColourGradingBloomEffectConfig& config);
    // Bit 0 with bloom, bit 4 with tone mapping.
    uint8_t GetRequirements() const override;
    // Builds the current configuration's program and the identity table.
    bool Init() override;
    void Destroy() override;
    bool CreateRenderingResources();
    void DestroyRenderingResources();
    void Render(render::RenderContext& context, const render::RenderTargets* destination,
                const render::Texture* source, const render::Texture* depth, const render::Viewport& viewport,
                graphics::ViewRenderTargets* viewTargets, PostProcessManager& manager) override;

    // Through the debug-primitive collector, rows down the left edge: the
    // blurred bright pass ("ShowBrightPassRTs"), then the identity table and
    // each remap texture with its weight ("ShowColourCorrectionTextures").
    void RenderDebug(const render::Viewport& viewport) override;
    // One table at `position` (fractions of the viewport) with its label to
    // the right; a volume as its slices side by side. The row's height.
    float RenderDebugLUT(const render::Texture* texture, const math::Vector2T<float>& position, const char* label,
                         const render::Viewport& viewport) const;

    // The table that leaves every colour as it is: 16 steps a channel, as a
    // 16 x 16 x 16 volume or a 256 x 16 strip.
    void CreateIdentityLUT(bool volume);
    const shared_ptr<render::Texture>& GetIdentityLUT() const { return m_identityLUT; }
    size_t GetProgramCount() const { return m_programs.size(); }
    // The cached program for the current configuration, null when it did
    // not build.
    render::ShaderProgram* GetCurrentProgram() const;

    bool m_showBrightPassRTs = false;
    bool m_showColourCorrectionTextures = false;
    bool m_useIdentityLUT = false;

    // The blurred bright pass of the last frame, kept while
    // m_showBrightPassRTs is set.
    const shared_ptr<render::RenderTargets>& GetBrightPassBlurRT() const { return m_brightPassBlurRT; }

private:
    void BuildProgram(const ColourGradingBloomEffectConfig& config);
    bool CreateRenderTargets(const render::Texture::Desc& like);
    void DestroyRenderTargets();

    ColourGradingBloomEffectConfig m_config;
    LuminanceShaderOutputFormat m_luminanceOutputFormat = LuminanceShaderOutputFormat::RED_FLOAT;
    // The pool the bloom targets come from: the manager's, from the first
    // Render on.
    render::RenderTargetsManager* m_renderTargetsManager = nullptr;
    shared_ptr<render::RenderTargets> m_brightPassRT;
    shared_ptr<render::RenderTargets> m_brightPassBlurRT;
    shared_ptr<render::Texture> m_identityLUT;
    shared_ptr<render::Texture> m_black;
    shared_ptr<render::Texture> m_white;
    std::vector<std::pair<ColourGradingBloomEffectConfig, std::unique_ptr<render::ShaderProgram>>> m_programs;
    std::unique_ptr<graphicutils::RenderToTextureHelper> m_quad;
};

}  // namespace tvk::postprocess
