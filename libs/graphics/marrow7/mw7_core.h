#pragma once
// The single object of the version-7 graphics engine, driven on the render
// thread: it owns the immediate thread pool, the engine-wide render targets
// (G-buffer, forward lighting, SSAO) and the renderers and managers the
// engine reaches through it, keeps the main render-target viewport size and
// the 2-D clipping rectangle, and hears the device's resize and end of frame.
#include <array>
#include <cstdint>
#include <memory>

#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/lighting/ambientocclusion/ssao_context.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/postprocess/post_process_controller.h"
#include "graphics/postprocess/effects/colour_grading_bloom_effect.h"
#include "graphics/postprocess/effects/screen_effects.h"
#include "graphics/postprocess/post_process_manager.h"
#include "hal/render/device/render_device_callback.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/render/utils/format.h"
#include "hal/thread/thread_pool.h"
#include "math/geometry/rect.h"
#include "tvl/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
struct RenderDeviceCaps;
class RenderContext;
class Texture;
}  // namespace tvk::render

namespace tvk::graphics {

class DrawableBatchRenderer;

struct ClippingRectangle {
    int32_t m_left = -1;
    int32_t m_top = -1;
    int32_t m_right = -1;
    int32_t m_bottom = -1;
    bool IsActive() const { return m_left != -1; }
    bool operator==(const ClippingRectangle&) const = default;
};

class MW7Core : public render::RenderDeviceCallback, public render::RenderDeviceOnEndFrame {
public:
    static constexpr int RENDER_DEVICE_CALLBACK_GROUP = 2;
    static constexpr unsigned IMMEDIATE_POOL_AFFINITY = 4;
    static constexpr size_t OBJECT_SPRITE_TARGETS = 4;
    using DrawableBatchRenderers = std::array<DrawableBatchRenderer*, 1>;
    using DepthFormats = fixed_vector<render::Format, 4>;

    MW7Core(unsigned msaaSamples, unsigned gBufferColourTargets);
    ~MW7Core() override;
    MW7Core(const MW7Core&) = delete;
    MW7Core& operator=(const MW7Core&) = delete;

    // max(hardware threads / 2, 2).
    static unsigned GetImmediatePoolThreadCount();

    // Ambient occlusion and the post-processing chain; false when a part
    // failed (logged).
    bool InitSSAO();
    void DestroySSAO();
    bool InitPostProcessing();
    void DestroyPostProcessing();

    // Per frame.
    // The logic tick's share: a requested interface scale is applied.
    void MainLogic();
    void BeginFrame();
    void EndFrame() {}
    void OnEndFrame() override;
    void OnDeviceLost() override {}
    void OnWindowResize(const math::Rect<unsigned>& windowRect) override;

    // Render targets. Whether the size changed.
    bool SetViewportRTSize(unsigned width, unsigned height);
    bool InitRenderTargets(unsigned samples);
    void DestroyRenderTargets();
    static bool CanUseGBuffer(const render::RenderTargets* a, const render::RenderTargets* b);
    static DepthFormats GetDepthFormats();
    static DepthFormats GetDepthFormats(const render::RenderDeviceCaps& caps);
    render::Texture* GetForwardDepthTexture() const;

    // 2-D clipping, in interface pixels with a top-left origin.
    void SetClippingRectangle(int x, int y, int width, int height, bool replace);
    void SetClippingRectToViewport();
    bool ClippingTest(int x0, int y0, int x1, int y1) const;
    // The active rectangle with the render context's bottom-left origin.
    math::Rect<int> GetScissorRectFromClippingRect() const;
    const ClippingRectangle& GetClippingRectangle() const { return m_clippingRect; }

    static render::RenderContext& GetRenderContext();
    static unsigned GetBackBufferWidth();
    static unsigned GetBackBufferHeight();
    unsigned GetInterfaceWidth() const;
    unsigned GetInterfaceHeight() const;
    unsigned GetViewportWidth() const { return m_viewportRTWidth; }
    unsigned GetViewportHeight() const { return m_viewportRTHeight; }
    int& GetMSAASampleCount() { return m_msaaSampleCount; }
    int GetGBufferColourTargetCount() const { return m_gBufferColourTargets; }
    ThreadPool& GetImmediateThreadPool() { return *m_immediateThreadPool; }
    render::RenderTargetsManager& GetRenderTargetsManager() { return m_renderTargetsManager; }
    EffectManager& GetEffectManager() { return m_effectManager; }
    DrawableBatchRenderers& GetDrawableBatchRenderers() { return m_drawableBatchRenderers; }
    postprocess::PostProcessManager& GetPostProcessManager() { return m_postProcessManager; }
    PostProcessController& GetPostProcessController() { return m_postProcessController; }
    const shared_ptr<postprocess::EquirectangularEffect>& GetEquirectangularEffect() const {
        return m_equirectangularEffect;
    }
    const shared_ptr<postprocess::ColourGradingBloomEffect>& GetColourGradingBloomEffect() const {
        return m_colourGradingBloomEffect;
    }
    SSAOContext& GetSSAOContext() { return m_SSAOContext; }
    ScaleManager& GetScaleManager() { return *m_scaleManager; }

    const shared_ptr<render::RenderTargets>& GetGBufferRT() const { return m_GBufferRT; }
    const shared_ptr<render::RenderTargets>& GetSSAORT() const { return m_SSAORT; }
    const shared_ptr<render::RenderTargets>& GetForwardLightingRT() const { return m_forwardLightingRT; }
    shared_ptr<render::RenderTargets>& GetShadowBufferRT() { return m_shadowBufferRT; }
    shared_ptr<render::RenderTargets>& GetObjectSpriteRT(unsigned index) { return m_objectSpriteRTs[index]; }

    // Nothing in the system sets it.
    static inline bool m_rasteriserDiscard = false;

private:
    unsigned m_viewportRTWidth = 0;
    unsigned m_viewportRTHeight = 0;
    ClippingRectangle m_clippingRect;
    int32_t m_clippingWidth = -1;
    int32_t m_clippingHeight = -1;
    int m_msaaSampleCount;
    int m_gBufferColourTargets;
    std::unique_ptr<ThreadPool> m_immediateThreadPool;
    render::RenderTargetsManager m_renderTargetsManager;
    postprocess::PostProcessManager m_postProcessManager;
    DrawableBatchRenderers m_drawableBatchRenderers{};
    shared_ptr<render::RenderTargets> m_GBufferRT;
    shared_ptr<render::RenderTargets> m_SSAORT;
    shared_ptr<render::RenderTargets> m_forwardLightingRT;
    shared_ptr<render::RenderTargets> m_shadowBufferRT;
    shared_ptr<render::RenderTargets> m_furtherRT;
    std::array<shared_ptr<render::RenderTargets>, OBJECT_SPRITE_TARGETS> m_objectSpriteRTs;
    PostProcessController m_postProcessController;
    shared_ptr<postprocess::ColourGradingBloomEffect> m_colourGradingBloomEffect;
    shared_ptr<postprocess::FXAAEffect> m_fxaaEffect;
    shared_ptr<postprocess::OutlineAndShadowEffect> m_outlineAndShadowEffect;
    shared_ptr<postprocess::EquirectangularEffect> m_equirectangularEffect;
    shared_ptr<postprocess::DepthOfFieldEffect> m_depthOfFieldEffect;
    SSAOContext m_SSAOContext;
    EffectManager m_effectManager;
    bool m_beginFrameCalled = false;
    std::unique_ptr<ScaleManager::Host> m_scaleHost;
    std::unique_ptr<ScaleManager> m_scaleManager;
};

}  // namespace tvk::graphics
