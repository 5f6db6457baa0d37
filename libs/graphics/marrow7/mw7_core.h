#pragma once
// The version-7 engine's one core object: it owns the engine's managers
// (shader, effect, material, texture with its atlas managers, GUI, scale,
// billboard, geometry query, particle, sky box, the water, terrain,
// particle, geometry-batch, billboard-batch, sky-box and light-probe
// renderers,
// the two shader slot managers), the immediate thread pool, the engine-wide
// render targets (G-buffer, forward lighting, SSAO) and the post-processing
// chain, keeps the main viewport size and the 2-D clipping rectangle, and is
// the handle the rest of the engine is given. Created, initialised and
// driven once per frame on the render thread; it hears the device's resize
// and end of frame.
#include <array>
#include <cstdint>
#include <memory>

#include "graphics/marrow7/batchrender/billboard_batch_renderer.h"
#include "graphics/marrow7/batchrender/geometry_batch_renderer.h"
#include "graphics/marrow7/billboards/billboard_manager.h"
#include "graphics/marrow7/effects/irradiance/light_probe_renderer.h"
#include "graphics/marrow7/effects/skybox/sky_box_manager.h"
#include "graphics/marrow7/effects/skybox/sky_box_renderer.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/lighting/ambientocclusion/ssao_context.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/shader_slot_manager.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/particles/particle_system_renderer.h"
#include "graphics/marrow7/postprocesscontrol/post_process_controller.h"
#include "graphics/marrow7/queries/geometry_query.h"
#include "graphics/marrow7/terrain/terrain_patch_renderer.h"
#include "graphics/marrow7/water/water_patch_renderer.h"
#include "graphics/postprocess/screeneffects/colour_grading_bloom_effect.h"
#include "graphics/postprocess/screeneffects/screen_effects.h"
#include "graphics/postprocess/post_process_manager.h"
#include "hal/render/device/render_device_callback.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/render/utils/format.h"
#include "hal/thread/thread_pool.h"
#include "math/geometry/rect.h"
#include "tvl/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskArchiveSettings;
class CaskResourceProvider;
class IConfigProvider;
class SystemSettings;
}  // namespace tvk

namespace tvk::render {
struct RenderDeviceCaps;
class RenderContext;
class Texture;
}  // namespace tvk::render

namespace tvk::graphics {

class DepthDownsamplePass;
class DrawableBatchRenderer;
class MaterialRawProvider;
class SceneRenderPass;
class ScenePasses;
class TextureDataProvider;

// The archives the engine reads.
struct MW7GraphicsArchiveBundle {
    const CaskArchiveSettings& m_texturesCompressedDXT;
    const CaskArchiveSettings& m_texturesCompressedETC;
    const CaskArchiveSettings& m_texturesMippedPNG;
    const CaskArchiveSettings& m_sprites;
    const CaskArchiveSettings& m_materials;
    const CaskArchiveSettings& m_billboardConfig;
    const CaskArchiveSettings& m_particleConfig;
    const CaskArchiveSettings& m_vfx;
};

// Edges in interface units; all -1 while no clipping is active.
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

    static constexpr unsigned long SHADER_CACHE_CAPACITY = 200;

    // The render device must exist; the providers outlive the core.
    MW7Core(CaskResourceProvider& resourceProvider, MW7GraphicsArchiveBundle& archives,
            MaterialRawProvider& materialRawProvider, TextureDataProvider& textureDataProvider,
            IConfigProvider* configProvider, unsigned particleArgA, unsigned particleArgB, unsigned msaaSamples,
            unsigned gBufferColourTargets);
    // Shuts down first.
    ~MW7Core() override;
    MW7Core(const MW7Core&) = delete;
    MW7Core& operator=(const MW7Core&) = delete;

    // max(hardware threads / 2, 2).
    static unsigned GetImmediatePoolThreadCount();

    // The viewport, the engine targets, ambient occlusion, post-processing
    // and the shader preload store; false (after a shutdown) when a part
    // failed.
    bool Initialise(const SystemSettings* settings);
    // Once; the destructor calls it.
    void Shutdown();
    bool CreateRenderingResources();
    void DestroyRenderingResources();

    // The renderers drawable elements draw through: each one's Initialise,
    // all of them even when one fails (false, logged); destroyed in the
    // reverse order.
    bool InitRenderers();
    void DestroyRenderers();
    static constexpr unsigned long LIGHT_PROBE_FREE_SETS = 9;
    static constexpr int PARTICLE_SYSTEM_CAPACITY = 1024;

    // Ambient occlusion and the post-processing chain; false when a part
    // failed (logged).
    bool InitSSAO();
    void DestroySSAO();
    bool InitPostProcessing();
    void DestroyPostProcessing();

    // Per frame, in this order, then the device's end of frame. The logic
    // tick ticks the managers and applies a requested interface scale.
    void MainLogic();
    void BeginFrame();
    void EndFrame() {}
    // After post-processing: the particle overdraw view, then the object
    // highlight outlines, over `target`.
    void PerformComposition(const render::RenderTargets* target, const render::Viewport& viewport);
    void OnEndFrame() override;
    void OnDeviceLost() override {}
    void OnWindowResize(const math::Rect<unsigned>& windowRect) override;

    // The scene and full-screen passes, once the targets exist; Initialise
    // makes them.
    bool InitScenePasses();
    void DestroyScenePasses();
    ScenePasses* GetScenePasses() const { return m_scenePasses.get(); }
    // The geometry pass while it culls, else the forward-lighting pass; none
    // before the passes exist.
    SceneRenderPass* GetForwardOcclusionRenderPass() const;
    DepthDownsamplePass* GetDepthDownsamplePass() const;

    // Render targets. Whether the size changed.
    bool SetViewportRTSize(unsigned width, unsigned height);
    // While the large targets are held, InitRenderTargets only notes the
    // sample count.
    bool InitRenderTargets(unsigned samples);
    void DestroyRenderTargets();
    // A host that may never draw a frame with the core holds back its large
    // targets (the G-buffer, forward and SSAO targets, the shadow atlases):
    // called before Initialise, they are made at ReleaseLargeTargets, which
    // the host calls before the first frame it draws with the core. Sizes and
    // qualities set meanwhile are kept and used then.
    void HoldLargeTargets() { m_largeTargetsHeld = true; }
    bool AreLargeTargetsHeld() const { return m_largeTargetsHeld; }
    // False when a target or a module's resources could not be made.
    bool ReleaseLargeTargets();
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
    CaskResourceProvider& GetResourceProvider() { return m_resourceProvider; }
    const MW7GraphicsArchiveBundle& GetArchives() const { return m_archives; }
    ShaderManager& GetShaderManager() { return m_shaderManager; }
    MaterialManager& GetMaterialManager() { return m_materialManager; }
    TextureManager& GetTextureManager() { return m_textureManager; }
    GUIManager& GetGUIManager() { return m_guiManager; }
    ShaderResourceSlotManager& GetPSTextureSlotManager() { return m_psTextureSlotManager; }
    ShaderResourceSlotManager& GetUniformBufferSlotManager() { return m_uniformBufferSlotManager; }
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
    GeometryQueryManager& GetGeometryQueryManager() { return m_geometryQueryManager; }
    BillboardManager& GetBillboardManager() { return m_billboardManager; }
    WaterPatchRenderer& GetWaterPatchRenderer() { return *m_waterPatchRenderer; }
    TerrainPatchRenderer& GetTerrainPatchRenderer() { return *m_terrainPatchRenderer; }
    ParticleSystemRenderer& GetParticleRenderer() { return *m_particleRenderer; }
    ParticleManager& GetParticleManager() { return m_particleManager; }
    GeometryBatchRenderer& GetGeometryBatchRenderer() { return *m_geometryBatchRenderer; }
    BillboardBatchRenderer& GetBillboardBatchRenderer() { return *m_billboardBatchRenderer; }
    SkyBoxRenderer& GetSkyBoxRenderer() { return *m_skyBoxRenderer; }
    SkyBoxManager& GetSkyBoxManager() { return *m_skyBoxManager; }
    LightProbeRenderer& GetLightProbeRenderer() { return *m_lightProbeRenderer; }
    // What the query pass does this frame, set at the start of each frame.
    GeometryQueryManager::QueryPassMode GetQueryPassMode() const { return m_queryPassMode; }
    // Its quads live from the core's creation to its end.
    graphicutils::RenderToTextureHelper& GetRenderToTexture() { return *m_renderToTexture; }

    const shared_ptr<render::RenderTargets>& GetGBufferRT() const { return m_GBufferRT; }
    const shared_ptr<render::RenderTargets>& GetSSAORT() const { return m_SSAORT; }
    const shared_ptr<render::RenderTargets>& GetForwardLightingRT() const { return m_forwardLightingRT; }
    shared_ptr<render::RenderTargets>& GetShadowBufferRT() { return m_shadowBufferRT; }
    shared_ptr<render::RenderTargets>& GetObjectSpriteRT(unsigned index) { return m_objectSpriteRTs[index]; }

    // Nothing in the system sets it.
    static inline bool m_rasteriserDiscard = false;

private:
    CaskResourceProvider& m_resourceProvider;
    MW7GraphicsArchiveBundle m_archives;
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
    std::unique_ptr<WaterPatchRenderer> m_waterPatchRenderer;
    std::unique_ptr<TerrainPatchRenderer> m_terrainPatchRenderer;
    std::unique_ptr<ParticleSystemRenderer> m_particleRenderer;
    std::unique_ptr<GeometryBatchRenderer> m_geometryBatchRenderer;
    std::unique_ptr<BillboardBatchRenderer> m_billboardBatchRenderer;
    std::unique_ptr<SkyBoxRenderer> m_skyBoxRenderer;
    std::unique_ptr<LightProbeRenderer> m_lightProbeRenderer;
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
    ShaderManager m_shaderManager{SHADER_CACHE_CAPACITY};
    MaterialManager m_materialManager;
    TextureManager m_textureManager;
    GUIManager m_guiManager;
    BillboardManager m_billboardManager;
    ParticleManager m_particleManager;
    ShaderResourceSlotManager m_psTextureSlotManager;
    ShaderResourceSlotManager m_uniformBufferSlotManager;
    EffectManager m_effectManager;
    bool m_beginFrameCalled = false;
    bool m_shutDown = false;
    bool m_largeTargetsHeld = false;
    std::unique_ptr<ScaleManager::Host> m_scaleHost;
    std::unique_ptr<ScaleManager> m_scaleManager;
    GeometryQueryManager m_geometryQueryManager;
    GeometryQueryManager::QueryPassMode m_queryPassMode = GeometryQueryManager::QUERY_PASS_OFF;
    std::unique_ptr<graphicutils::RenderToTextureHelper> m_renderToTexture;
    // Made once the immediate pool exists: its views' queue runs on it.
    std::unique_ptr<SkyBoxManager> m_skyBoxManager;
    std::unique_ptr<ScenePasses> m_scenePasses;
};

}  // namespace tvk::graphics
