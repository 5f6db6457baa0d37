#pragma once
// Turns a rendered view into the displayed image: an ordered list of
// effects (highest priority first, equal priorities in the order added) run
// one after the other, alternating between two intermediate sets from the
// render-targets manager's pool, the last one writing the caller's
// destination. With no enabled effect the source is copied straight over.
//
// It serves the effects' copy of the source and its depth, the down-sampled
// colour chain (each level half the one before, level 0 half the source)
// and the average and adapted luminance measured from level 1, and owns the
// bright-pass and blur filters bloom is made with, and the minimum- and
// maximum-depth chains (each level half the one before, depth only). On a
// device whose pixel stage cannot write depth the depth chains are not
// built, and an effect that asks for them is run without them.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/postprocess/avg_luminance_filter.h"
#include "graphics/postprocess/bloom_filters.h"
#include "graphics/postprocess/depth_down_sampler_filter.h"
#include "graphics/postprocess/down_sampler_filter.h"
#include "graphics/postprocess/post_process_effect.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/targets/render_targets.h"
#include "math/easing/transitionable.h"

namespace tvk::render {
class RenderTargetsManager;
class ShaderProgram;
}
namespace tvk::graphicutils {
class RenderToTextureHelper;
}

namespace tvk::postprocess {

struct PostProcessParams {
    static constexpr float DEF_MIN_BLACK_LUM = 0.0f;
    static constexpr float DEF_MAX_WHITE_LUM = 5.25f;
    static constexpr float DEF_EXPOSURE_KEY = 2.75f;
    static constexpr float DEF_MIN_AUTO_EXPOSURE = 0.0f;
    static constexpr float DEF_MAX_AUTO_EXPOSURE = 5.0f;
    static constexpr float DEF_EXPOSURE_SPEED_MUL = 0.5f;

    math::Transitionable<float> m_minBlackLum{DEF_MIN_BLACK_LUM};
    math::Transitionable<float> m_maxWhiteLum{DEF_MAX_WHITE_LUM};
    math::Transitionable<float> m_exposureKey{DEF_EXPOSURE_KEY};
    math::Transitionable<float> m_minAutoExposure{DEF_MIN_AUTO_EXPOSURE};
    math::Transitionable<float> m_maxAutoExposure{DEF_MAX_AUTO_EXPOSURE};
    math::Transitionable<float> m_exposureSpeedMul{DEF_EXPOSURE_SPEED_MUL};
    bool m_adaptiveLumEnabled = true;
};

// The block the post-process controller copies into the manager whole.
struct PostProcessSettings {
    bool m_showDownSampledRTs = false;
    bool m_showAvgLumRTs = false;
    PostProcessParams m_params;
};

class PostProcessManager {
public:
    PostProcessManager(render::RenderTargetsManager* pRenderTargetsManager, unsigned initialEffectCapacity);
    ~PostProcessManager();
    PostProcessManager(const PostProcessManager&) = delete;
    PostProcessManager& operator=(const PostProcessManager&) = delete;

    bool Init();
    bool CreateRenderingResources();
    void DestroyRenderingResources();
    void Destroy();

    void AddEffect(const shared_ptr<PostProcessEffect>& effect);
    void RemoveEffect(const shared_ptr<PostProcessEffect>& effect);
    const shared_ptr<PostProcessEffect>& GetEffect(int id) const;
    unsigned GetEnabledEffectCount() const;
    const std::vector<shared_ptr<PostProcessEffect>>& GetEffects() const { return m_effects; }

    void RenderEffects(render::RenderContext& context, const render::RenderTargets* pDstRT,
                       const render::Texture* pSrcColourTexture, const render::Texture* pSrcDepthTexture,
                       const render::Viewport& viewport, const graphics::ViewTransforms& transforms, float timeValue,
                       unsigned levels, bool resolveViewport, graphics::ViewRenderTargets* viewTargets);
    // Through the debug-primitive collector, when there is one: the colour
    // levels of the last call down the left edge ("ShowDownSampledRTs"),
    // the luminance targets ("ShowAvgLumRTs"), then each enabled effect's.
    void RenderDebug(const render::Viewport& viewport);

    // Copies a texture into the viewport of a set, as an effect without a
    // program of its own does.
    void CopyTexture(render::RenderContext& context, const render::RenderTargets* destination,
                     const render::Texture* source, const render::Viewport& viewport);

    // Empty when the filter could not be initialised.
    bool HasAvgLuminanceFilter() const { return m_avgLuminanceFilter != nullptr; }
    const AvgLuminanceFilter* GetAvgLuminanceFilter() const { return m_avgLuminanceFilter.get(); }
    BrightPassFilter& GetBrightPassFilter() { return *m_brightPassFilter; }
    const KawaseBlurFilter& GetKawaseBlurFilter() const { return *m_kawaseBlurFilter; }
    const GaussianBlurFilter& GetGaussianBlurFilter() const { return *m_gaussianBlurFilter; }
    const DualFilteringBlurFilter& GetDualFilteringBlurFilter() const { return *m_dualFilteringBlurFilter; }
    // Valid during RenderEffects.
    const std::vector<shared_ptr<render::RenderTargets>>& GetDownSampledSourceRTs() const { return m_downSampledRTs; }
    // Empty when the depth chains were not asked for or cannot be built.
    const std::vector<shared_ptr<render::RenderTargets>>& GetDownSampledSourceDepthMinRTs() const {
        return m_downSampledDepthMinRTs;
    }
    const std::vector<shared_ptr<render::RenderTargets>>& GetDownSampledSourceDepthMaxRTs() const {
        return m_downSampledDepthMaxRTs;
    }
    const DepthDownSamplerFilter& GetDepthDownSampler() const { return m_depthDownSampler; }
    const graphics::ViewTransforms& GetViewTransforms() const { return m_viewTransforms; }
    render::RenderTargetsManager& GetRenderTargetsManager() { return *m_renderTargetsManager; }
    PostProcessSettings& GetSettings() { return m_settings; }
    void SetSettings(const PostProcessSettings& settings) { m_settings = settings; }
    // The sets of the call in progress (empty between calls).
    const shared_ptr<render::RenderTargets>& GetSrcRT() const { return m_srcRT; }
    const shared_ptr<render::RenderTargets>& GetDstRT() const { return m_dstRT; }
    // The viewport's own copy of the call in progress, when it resolved one.
    const shared_ptr<render::RenderTargets>& GetViewportResolveRT() const { return m_viewportResolveRT; }

private:
    bool CreateRenderTargets(const render::Texture::Desc& colour, const render::Texture::Desc& depth,
                             uint8_t requirements, unsigned levels);
    // Copies the viewport's rectangle of the source (and of its depth when
    // depth is needed) into "ViewportResolveRT", of the viewport's size.
    // False when that set cannot be made.
    bool PerformViewportResolve(render::RenderContext& context, const render::Texture* source,
                                const render::Texture* depth, const render::Viewport& viewport,
                                uint8_t requirements);
    // One colour copy of `source` over the whole of `destination`.
    void CopyWhole(render::RenderContext& context, const render::RenderTargets* destination,
                   const render::Texture* source);
    // `keepDebugLevels`: the colour levels stay registered for RenderDebug
    // while they are shown, until the next call or resource release.
    void DestroyRenderTargets(bool keepDebugLevels = false);
    void ReleaseDownSampledLevels();
    void EnsureResolveRT();

    PostProcessSettings m_settings;
    render::RenderTargetsManager* m_renderTargetsManager;
    std::vector<shared_ptr<PostProcessEffect>> m_effects;
    std::unique_ptr<AvgLuminanceFilter> m_avgLuminanceFilter;
    std::unique_ptr<BrightPassFilter> m_brightPassFilter;
    std::unique_ptr<KawaseBlurFilter> m_kawaseBlurFilter;
    std::unique_ptr<GaussianBlurFilter> m_gaussianBlurFilter;
    std::unique_ptr<DualFilteringBlurFilter> m_dualFilteringBlurFilter;
    std::unique_ptr<graphicutils::RenderToTextureHelper> m_renderToTexture;
    DownSamplerFilter m_downSampler;
    std::vector<shared_ptr<render::RenderTargets>> m_downSampledRTs;
    std::vector<shared_ptr<render::RenderTargets>> m_downSampledDepthMinRTs;
    std::vector<shared_ptr<render::RenderTargets>> m_downSampledDepthMaxRTs;
    DepthDownSamplerFilter m_depthDownSampler;
    shared_ptr<render::RenderTargets> m_resolveRT;
    shared_ptr<render::RenderTargets> m_srcRT;
    shared_ptr<render::RenderTargets> m_dstRT;
    shared_ptr<render::RenderTargets> m_viewportResolveAliasRT;
    shared_ptr<render::RenderTargets> m_viewportResolveRT;
    graphics::ViewTransforms m_viewTransforms;
};

}  // namespace tvk::postprocess
