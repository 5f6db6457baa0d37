#pragma once
// Depth of field: blurs what lies well in front of or behind the focal
// plane, judged from the scene's depth. A focus pass writes near and far
// blur amounts into a small target, a Kawase pass set grows them, the near
// and far scene blurs run on down-sized copies of the scene where their
// side blurs, and a composite blends the sharp scene towards them.
#include <cstdint>
#include <memory>

#include "graphics/postprocess/bloom_filters.h"
#include "graphics/postprocess/post_process_effect.h"

namespace tvk::render {
class RenderTargetsManager;
class ShaderProgram;
}  // namespace tvk::render
namespace tvk::graphics {
class ViewTransforms;
}
namespace tvk::graphicutils {
class RenderToTextureHelper;
}

namespace tvk::postprocess {

// Distances are view-space depths. Copied whole by the effect and the
// post-process controller.
struct DepthOfFieldEffectConfig {
    // Near blur is full this far in front of the focal point, over a
    // transition of m_nearDistance.
    float m_nearStart = 2500.0f;
    float m_nearDistance = 1000.0f;
    // Far blur starts this far behind the focal point.
    float m_farStart = 9800.0f;
    float m_farDistance = 9000.0f;
    float m_focalPoint = 5500.0f;
    float m_bokehMin = 0.25f;
    float m_bokehMax = 0.6f;
    float m_bokehNearMultiplier = 1.0f;
    float m_bokehFarMultiplier = 1.0f;
    // Scene levels the blurs read: 0 the full-resolution source, n the
    // manager's down-sampled level n - 1 (0 to 3).
    int32_t m_nearSourceLevel = 1;
    int32_t m_farSourceLevel = 1;
    // 0 the full-resolution depth, n the manager's minimum-depth level n - 1.
    int32_t m_depthSourceLevel = 0;
    // The focus targets are the depth size divided by 2 to this power.
    int32_t m_focusDownsampleExponent = 3;
    bool m_bokehEnabled = false;
    // The blurs read one level finer than set, into targets half its size.
    bool m_twoXSourceResolution = true;
    bool m_nearEnabled = false;
    bool m_farEnabled = true;
    KawaseKernelSize m_farKernelSize = 0;
    KawaseKernelSize m_nearKernelSize = 3;
    KawaseKernelSize m_focusKernelSize = 2;

    // The level a blur reads for its set level.
    int EffectiveLevel(int level) const { return m_twoXSourceResolution && level > 0 ? level - 1 : level; }
    bool operator==(const DepthOfFieldEffectConfig&) const = default;
};
static_assert(sizeof(DepthOfFieldEffectConfig) == 68);

class DepthOfFieldEffect final : public PostProcessEffect {
public:
    static constexpr int32_t ID = 6;
    static constexpr int32_t PRIORITY = 5;

    DepthOfFieldEffect(int32_t id = ID, int32_t priority = PRIORITY);
    ~DepthOfFieldEffect() override;

    // Builds the five programs; true, as the composite alone decides
    // whether the effect can draw.
    bool Init() override;
    void Destroy() override;
    void SetConfig(const DepthOfFieldEffectConfig& config) { m_config = config; }
    const DepthOfFieldEffectConfig& GetConfig() const { return m_config; }
    uint8_t GetRequirements() const override;
    bool IsReady() const override;
    void Render(render::RenderContext& context, const render::RenderTargets* destination,
                const render::Texture* source, const render::Texture* depth, const render::Viewport& viewport,
                graphics::ViewRenderTargets* viewTargets, PostProcessManager& manager) override;
    // Hands the kept focus or blur targets to the debug-primitive collector.
    void RenderDebug(const render::Viewport& viewport) override;

    // Takes the four targets from the pool (the blur targets only for a side
    // that is on).
    void CreateRenderTargets(render::RenderTargetsManager& targets, const render::Texture* nearSource,
                             const render::Texture* farSource, const render::Texture* depth);
    void DestroyRenderTargets(render::RenderTargetsManager& targets);
    // The uniforms every program of the effect reads.
    void SetSharedState(render::ShaderProgram& program, const graphics::ViewTransforms& transforms) const;

    bool HasPrograms() const;
    // Empty outside a render unless a debug view keeps them.
    const shared_ptr<render::RenderTargets>& GetBlurFarRT() const { return m_blurFarRT; }
    const shared_ptr<render::RenderTargets>& GetBlurNearRT() const { return m_blurNearRT; }
    const shared_ptr<render::RenderTargets>& GetFocusRT1() const { return m_focusRT1; }
    const shared_ptr<render::RenderTargets>& GetFocusRT2() const { return m_focusRT2; }

    // Debug views ("Show Focus RTs", "Show Blur RTs"): the targets are kept
    // after a render for RenderDebug.
    bool m_showFocusRTs = false;
    bool m_showBlurRTs = false;

private:
    DepthOfFieldEffectConfig m_config;
    std::unique_ptr<render::ShaderProgram> m_focus;
    std::unique_ptr<render::ShaderProgram> m_focusFilter;
    std::unique_ptr<render::ShaderProgram> m_composite;
    std::unique_ptr<render::ShaderProgram> m_nearSceneBlur;
    std::unique_ptr<render::ShaderProgram> m_farSceneBlur;
    shared_ptr<render::RenderTargets> m_blurFarRT;
    shared_ptr<render::RenderTargets> m_blurNearRT;
    shared_ptr<render::RenderTargets> m_focusRT1;
    shared_ptr<render::RenderTargets> m_focusRT2;
    std::unique_ptr<graphicutils::RenderToTextureHelper> m_quad;
};

}  // namespace tvk::postprocess
