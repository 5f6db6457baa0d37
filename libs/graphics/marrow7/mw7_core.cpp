/*
 * Owns the renderer's managers, batch renderers and shared render targets, and takes them through
 * start-up, frames, resizes and teardown. The constructor wires the managers to each other,
 * Initialise fixes the viewport size and builds what depends on it, and Shutdown runs its teardown
 * once. In a frame, BeginFrame resets the per-frame state and OnEndFrame closes it, while
 * MainLogic updates the managers. The size kept by SetViewportRTSize decides how large the targets
 * are, so a change means DestroyRenderTargets and then InitRenderTargets. The forward target
 * borrows the G-buffer's depth texture, which ties the two together.
 */
#include "graphics/marrow7/mw7_core.h"

#include "graphics/marrow7/effects/viewportmap/viewport_map_effect.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "core/assert.h"
#include "graphics/graphicutils/batch_destroy.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/caustics/caustics.h"
#include "graphics/marrow7/effects/globalenvironmentmapping/global_environment_mapping.h"
#include "graphics/marrow7/effects/planarreflection/planar_reflection.h"
#include "graphics/marrow7/effects/volumetric/volumetric_scattering_effect.h"
#include "graphics/marrow7/effects/refraction/refraction.h"
#include "graphics/marrow7/effects/ssao/ssao_effect.h"
#include "graphics/marrow7/effects/shadows/deferred_shadows.h"
#include "graphics/marrow7/effects/shadows/point_light_shadows.h"
#include "graphics/marrow7/effects/shadows/point_light_sm_pass_effect.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/gui/tweaky_gui_host.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"
#include "graphics/marrow7/renderer/drawable_batch_renderer.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/hardware/hardware_info.h"
#include "hal/render/state/builtin_states.h"
#include "hal/window/opengl_view.h"
#include "hal/window/window.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "logger/logger.h"

namespace tvk::graphics {

namespace {
render::Texture::Desc TargetDesc(unsigned width, unsigned height, render::Format format, unsigned samples) {
    render::Texture::Desc desc;
    desc.m_Width = width;
    desc.m_Height = height;
    desc.m_Format = format;
    desc.m_SampleCount = samples;
    return desc;
}

// Null is accepted so that callers can pass a target's texture straight in without first asking
// whether the target has one.
void SetPointClamp(render::Texture* texture) {
    if (texture != nullptr) {
        texture->SetSamplerState(render::BuiltinStates::Instance().m_PointClampSamplerState, false);
    }
}

// The scale manager's view of the machine: the core's render context and
// the application view it was made for, and the hardware information once
// it is complete (before that the display DPI counts as unknown).
class CoreScaleHost final : public ScaleManager::Host {
public:
    unsigned GetBackBufferWidth() const override { return MW7Core::GetBackBufferWidth(); }
    unsigned GetBackBufferHeight() const override { return MW7Core::GetBackBufferHeight(); }
    // 0 stands for an unknown DPI, so a caller must not divide by the result unchecked.
    int32_t GetDisplayDPI() const override {
        const hardware::HardwareInfo& info = hardware::HardwareInfo::Instance();
        return info.IsInitComplete() ? info.GetDPI() : 0;
    }
    void GetPhysicalScreenSize(float& width, float& height) const override {
        const hardware::HardwareInfo& info = hardware::HardwareInfo::Instance();
        // Both outputs are zeroed before the test, so the caller gets 0 by 0, not leftover values,
        // while the hardware information is incomplete.
        width = height = 0.0f;
        if (info.IsInitComplete()) info.GetPhysicalScreenSize(width, height);
    }
    math::Rect<unsigned> GetSafeAreaInsets() const override {
        // A context without a view, or a view without a window, yields zero insets, which means
        // the whole area is usable.
        const shared_ptr<OpenGLView>& view = MW7Core::GetRenderContext().GetDesc().m_View;
        if (view && view->GetWindow() != nullptr) return view->GetWindow()->GetSafeAreaInsets();
        return math::Rect<unsigned>(0, 0, 0, 0);
    }
    bool IsDeviceReady() const override {
        return render::RenderDevice::Instance().GetReadyState() == render::RenderContextReadyState::STATE_READY;
    }
    void UpdateBackBufferSize() override { MW7Core::GetRenderContext().UpdateBackBufferSize(true); }
    void SetMainRenderTargetScaleFactor(float scale) override {
        // Without a view the factor is dropped, not remembered, so it has to be set again once a
        // view exists.
        if (const shared_ptr<OpenGLView>& view = MW7Core::GetRenderContext().GetDesc().m_View) {
            view->SetMainRenderTargetScaleFactor(scale);
        }
    }
    // Runs from the core's own initialiser list, when the core is still being built. It may
    // therefore store the reference but must not call into the core yet.
    explicit CoreScaleHost(MW7Core& core) : m_core(core) {}
    void SetProjectionOverride(int x, int y, int width, int height) override {
        m_core.GetGUIManager().SetProjectionOverride(x, y, uint32_t(width), uint32_t(height));
    }
    void ResetProjectionOverride() override { m_core.GetGUIManager().ResetProjectionOverride(); }

private:
    MW7Core& m_core;
};
}  // namespace

// Half the hardware threads, but at least two: 12 gives 6, while 2 gives 1 and is raised to 2. The
// standard lets hardware_concurrency return 0 when the count is unknown, and the lower bound
// covers that as well.
unsigned MW7Core::GetImmediatePoolThreadCount() {
    return std::max(std::thread::hardware_concurrency() / 2, 2u);
}

// Members are built in the order the class declares them, whatever the order of this list. The
// thread pool and the render target manager must be declared before the particle renderer that
// receives their pointers, the particle renderer before the array that stores its raw pointer, and
// the scale host before the scale manager that refers to it. The renderers are only allocated
// here; InitRenderers gives them their resources.
MW7Core::MW7Core(CaskResourceProvider& resourceProvider, MW7GraphicsArchiveBundle& archives,
                 MaterialRawProvider& materialRawProvider, TextureDataProvider& textureDataProvider,
                 IConfigProvider* configProvider, unsigned particleArgA, unsigned particleArgB, unsigned msaaSamples,
                 unsigned gBufferColourTargets)
    : render::RenderDeviceCallback(true, RENDER_DEVICE_CALLBACK_GROUP),
      render::RenderDeviceOnEndFrame(true),
      m_resourceProvider(resourceProvider),
      m_archives(archives),
      m_msaaSampleCount(int(msaaSamples)),
      m_gBufferColourTargets(int(gBufferColourTargets)),
      m_immediateThreadPool(std::make_unique<ThreadPool>(GetImmediatePoolThreadCount(), "ImmediateTP")),
      m_renderTargetsManager("GlobalRTManager", 128, -1),
      m_postProcessManager(&m_renderTargetsManager, 8),
      m_waterPatchRenderer(std::make_unique<WaterPatchRenderer>()),
      m_terrainPatchRenderer(std::make_unique<TerrainPatchRenderer>()),
      m_particleRenderer(std::make_unique<ParticleSystemRenderer>(&m_renderTargetsManager, m_immediateThreadPool.get())),
      m_geometryBatchRenderer(std::make_unique<GeometryBatchRenderer>()),
      m_billboardBatchRenderer(std::make_unique<BillboardBatchRenderer>()),
      m_skyBoxRenderer(std::make_unique<SkyBoxRenderer>()),
      m_lightProbeRenderer(std::make_unique<LightProbeRenderer>(LIGHT_PROBE_FREE_SETS)),
      m_drawableBatchRenderers{m_particleRenderer.get()},
      m_particleManager(configProvider, PARTICLE_SYSTEM_CAPACITY, m_immediateThreadPool.get()),
      m_scaleHost(std::make_unique<CoreScaleHost>(*this)),
      m_scaleManager(std::make_unique<ScaleManager>(*m_scaleHost)),
      m_renderToTexture(std::make_unique<graphicutils::RenderToTextureHelper>()) {
    m_immediateThreadPool->SetAffinity(IMMEDIATE_POOL_AFFINITY);
    // Paired with DeletePool near the end of Shutdown; graph nodes must not outlive that call.
    GraphNode::InitPool();
    // The managers are initialised along their dependencies: each one is handed pointers to
    // others, to the providers or to the archives. Those pointers are not owned, so providers and
    // archives have to live as long as the core.
    m_shaderManager.Initialise(&m_effectManager);
    m_materialManager.Initialise(&materialRawProvider);
    m_textureManager.Initialise(&m_materialManager, &m_resourceProvider, &textureDataProvider);
    m_guiManager.Initialise(this);
    // Tweak panels over this core draw through its GUI manager.
    InstallTweakyGuiHost();
    m_billboardManager.Initialise(&m_resourceProvider, &m_archives.m_billboardConfig);
    m_particleManager.Initialise(&m_resourceProvider, &m_archives.m_particleConfig, &m_archives.m_vfx,
                                 &m_materialManager, int(particleArgA), int(particleArgB));
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    // The caps are signed, so they are clamped at 0 before the cast; a value of -1 would otherwise
    // become a limit of 4294967295 slots.
    m_psTextureSlotManager.SetMaxSize(uint32_t(std::max(caps.m_MaxFSTextureUnits, 0)));
    m_uniformBufferSlotManager.SetMaxSize(uint32_t(std::max(caps.m_MaxUniformBufferBindings, 0)));
    AnimationManager::Create();
    // Has to exist before the effect objects below are made, since the viewport maps use it.
    // Shutdown calls it without a null test and relies on the constructor having made it.
    m_skyBoxManager = std::make_unique<SkyBoxManager>(*this);
    // The viewport maps need the texture and sky-box managers.
    m_effectManager.SetEffectObject(VIEWPORTMAP, std::make_unique<ViewportMapEffect>(*this), true);
    // The sun's modules need the core; the effect manager below it only
    // makes the modules that do not.
    m_effectManager.SetEffectObject(
        SUNLIGHT_DIRECT_LIGHTING,
        std::make_unique<SunlightDirectLighting>(*this, SunlightDirectLighting::CONST_BUFFER_SLOT), true);
    m_effectManager.SetEffectObject(SUNLIGHT_SHADOWS,
                                    std::make_unique<SunlightShadows>(*this, SunlightShadows::CONST_BUFFER_SLOT,
                                                                      SunlightShadows::VIEW_TRANSFORM_SLOT),
                                    true);
    m_effectManager.SetEffectObject(
        POINT_LIGHT_SHADOWS, std::make_unique<PointLightShadows>(*this, PointLightShadows::CONST_BUFFER_SLOT), true);
    m_effectManager.SetEffectObject(
        POINT_LIGHT_SHADOWS_PASS,
        std::make_unique<PointLightSMPassEffect>(*this, PointLightSMPassEffect::CONST_BUFFER_SLOT), true);
    m_effectManager.SetEffectObject(REFRACTION, std::make_unique<Refraction>(*this), true);
    m_effectManager.SetEffectObject(SSAO, std::make_unique<SSAOEffect>(*this), true);
    m_effectManager.SetEffectObject(DEFERRED_SHADOWS, std::make_unique<DeferredShadows>(*this), true);
    m_effectManager.SetEffectObject(CAUSTICS, std::make_unique<Caustics>(*this), true);
    m_effectManager.SetEffectObject(REFLECTION, std::make_unique<PlanarReflection>(*this), true);
    m_effectManager.SetEffectObject(VOLUMETRIC_SCATTERING, std::make_unique<VolumetricScatteringEffect>(*this), true);
    m_effectManager.SetEffectObject(GLOBAL_ENVIRONMENTMAPPING, std::make_unique<GlobalEnvironmentMapping>(*this), true);
}

// Shutdown returns at once if it ran before, for instance after a failed Initialise. The pool is
// released only afterwards, because the particle renderer and particle manager hold raw pointers
// to it and may need it while they are torn down.
MW7Core::~MW7Core() {
    Shutdown();
    m_immediateThreadPool.reset();
}

bool MW7Core::Initialise(const SystemSettings* settings) {
    // Must come first: InitRenderTargets takes its width and height from the size stored here and
    // fails when both are 0.
    SetViewportRTSize(GetBackBufferWidth(), GetBackBufferHeight());
    LOG_DEBUG("MW7Core::Initialise(SystemSettings* pSystemSettings)");
    bool ok = InitRenderers();
    // The call stands to the left of && on purpose. Each step runs even after an earlier one has
    // failed, so one start-up logs every failing step; with the operands swapped, the first
    // failure would skip the rest.
    ok = InitRenderTargets(unsigned(m_msaaSampleCount)) && ok;
    ok = InitSSAO() && ok;
    ok = InitPostProcessing() && ok;
    ok = InitScenePasses() && ok;
    m_shaderManager.InitialisePreloadFromDisk(settings);
    // A partial start is undone here, so the caller doesn't have to call Shutdown after a false
    // result.
    if (!ok) Shutdown();
    return ok;
}

void MW7Core::Shutdown() {
    // Shutdown can be reached from a failed Initialise, from a direct call and from the
    // destructor. The flag is set before the work begins, so the teardown runs once.
    if (m_shutDown) return;
    m_shutDown = true;
    // Models dropped this frame still hold materials and atlas slots: they
    // go now, before the managers they came from.
    graphicutils::BatchDestroyManager& destroys = graphicutils::BatchDestroyManager::Instance();
    destroys.Pause();
    destroys.Resume();
    m_particleManager.FlushModularParticleSystems();
    // The passes go before the targets they draw into. DestroyRenderTargets further down then
    // finds m_scenePasses null and skips its ClearRenderTargets call.
    DestroyScenePasses();
    AnimationManager::Destroy();
    m_particleManager.Destroy();
    m_billboardManager.Destroy();
    m_guiManager.Destroy();
    m_materialManager.Destroy();
    m_shaderManager.Destroy();
    m_effectManager.Destroy();
    m_geometryQueryManager.Destroy();
    m_skyBoxManager->Destroy();
    m_textureManager.Destroy();
    DestroyPostProcessing();
    DestroySSAO();
    DestroyRenderers();
    // Comes after post processing, SSAO and the renderers, so the targets are released once those
    // users are gone.
    DestroyRenderTargets();
    GraphNode::DeletePool();
    // Every pooled model must be gone before the core: their GPU objects go with it.
    TVK_ASSERT_MSG(Model::IsPoolEmpty(), "Model::IsPoolEmpty()");
}

bool MW7Core::InitScenePasses() {
    // Repeated calls keep the existing passes. During Initialise the targets are made before the
    // passes, so InitRenderTargets can't hand them over that first time; the passes get the core
    // itself in their constructor. Later rebuilds go through SetRenderTargets.
    if (!m_scenePasses) m_scenePasses = std::make_unique<ScenePasses>(*this);
    return true;
}

void MW7Core::DestroyScenePasses() { m_scenePasses.reset(); }

SceneRenderPass* MW7Core::GetForwardOcclusionRenderPass() const {
    return m_scenePasses ? m_scenePasses->GetForwardOcclusionRenderPass() : nullptr;
}

// Points into the ScenePasses object, so the result is null before InitScenePasses and must not be
// kept across DestroyScenePasses.
DepthDownsamplePass* MW7Core::GetDepthDownsamplePass() const {
    return m_scenePasses ? &m_scenePasses->m_depthDownsamplePass : nullptr;
}

// Counterpart of DestroyRenderingResources, for rebuilding GPU resources while the core lives on.
// Post processing and the scene passes are not rebuilt here; the passes only receive the new
// targets through InitRenderTargets.
bool MW7Core::CreateRenderingResources() {
    m_effectManager.CreateRenderingResources();
    bool ok = InitRenderers();
    // Targets that still exist are kept, as building them twice would trip the assert in
    // InitRenderTargets. A width of 0 means no viewport size has been set yet, so there is nothing
    // to build.
    if (!m_GBufferRT && m_viewportRTWidth != 0) ok = InitRenderTargets(unsigned(m_msaaSampleCount));
    ok = InitSSAO() && ok;
    m_particleManager.CreateRenderingResources();
    m_textureManager.CreateRenderingResources();
    m_guiManager.Initialise(this);
    return ok;
}

// Runs roughly backwards through CreateRenderingResources: the GUI comes up last and goes first,
// the effect manager comes up first and goes last. The managers themselves stay alive, unlike in
// Shutdown.
void MW7Core::DestroyRenderingResources() {
    m_guiManager.Destroy();
    m_textureManager.DestroyRenderingResources();
    m_particleManager.DestroyRenderingResources();
    DestroySSAO();
    DestroyRenderers();
    DestroyRenderTargets();
    m_effectManager.DestroyRenderingResources();
}

bool MW7Core::InitRenderers() {
    // As in Initialise, each renderer gets its turn whatever happened to the one before it, and
    // the result is true only if they all succeeded.
    bool ok = m_waterPatchRenderer->Initialise(*this);
    ok = m_terrainPatchRenderer->Initialise(*this) && ok;
    ok = m_particleRenderer->Initialise(*this) && ok;
    ok = m_geometryBatchRenderer->Initialise(*this) && ok;
    ok = m_billboardBatchRenderer->Initialise(*this) && ok;
    ok = m_skyBoxRenderer->Initialise(*this) && ok;
    ok = m_lightProbeRenderer->Initialise(*this) && ok;
    if (!ok) LOG_ERROR("Failed to initialise MW7Core renderers");
    return ok;
}

// Reverse order of InitRenderers. The objects are kept, so InitRenderers can be called on them
// again.
void MW7Core::DestroyRenderers() {
    m_lightProbeRenderer->Destroy();
    m_skyBoxRenderer->Destroy();
    m_billboardBatchRenderer->Destroy();
    m_geometryBatchRenderer->Destroy();
    m_particleRenderer->Destroy();
    m_terrainPatchRenderer->Destroy();
    m_waterPatchRenderer->Destroy();
}

// Dereferences the primary context without a test, so the device must have one before any of the
// size getters below is used.
render::RenderContext& MW7Core::GetRenderContext() {
    return *render::RenderDevice::Instance().GetPrimaryRenderContext();
}
unsigned MW7Core::GetBackBufferWidth() { return GetRenderContext().GetBackBufferWidth(); }
unsigned MW7Core::GetBackBufferHeight() { return GetRenderContext().GetBackBufferHeight(); }
// The interface size comes from the scale manager and can differ from the back buffer size above;
// the two must not be mixed up in coordinate maths.
unsigned MW7Core::GetInterfaceWidth() const { return m_scaleManager->GetInterfaceWidth(); }
unsigned MW7Core::GetInterfaceHeight() const { return m_scaleManager->GetInterfaceHeight(); }

// Turns a requested size into the size of the main targets and returns true only if it differs
// from the stored one, which tells OnWindowResize to rebuild. It creates no targets itself.
bool MW7Core::SetViewportRTSize(unsigned width, unsigned height) {
    unsigned w = width;
    unsigned h = height;
    if (const shared_ptr<OpenGLView>& view = GetRenderContext().GetDesc().m_View) {
        unsigned maxW = 0;
        unsigned maxH = 0;
        view->GetFixedMaxScreenSize(maxW, maxH);
        // A full-screen view supplies its own resolution in place of the request. Otherwise the
        // request is capped, provided both maxima are non-zero. With a request of 1920x1080, a
        // maximum of 1280x720 and a scale of 0.5, the result is 640x360.
        if (view->IsFullScreen()) {
            view->GetFullScreenResolution(w, h);
        } else if (maxW != 0 && maxH != 0) {
            w = std::min(w, maxW);
            h = std::min(h, maxH);
        }
        const float scale = view->GetMainRenderTargetScaleFactor();
        // The cast truncates, so a small size times a small scale can reach 0, for example 1 *
        // 0.5. The tests below catch that and go back to the size passed in, without cap or scale.
        w = unsigned(float(w) * scale);
        h = unsigned(float(h) * scale);
    }
    if (w == 0) {
        LOG_WARN("Attempting to set a fullscreen resolution with width == 0, falling back to current back buffer "
                 "width (%u)", width);
        w = width;
    }
    if (h == 0) {
        LOG_WARN("Attempting to set a fullscreen resolution with height == 0, falling back to current back buffer "
                 "height (%u)", height);
        h = height;
    }
    if (w == m_viewportRTWidth && h == m_viewportRTHeight) return false;
    m_viewportRTWidth = w;
    m_viewportRTHeight = h;
    LOG_INFO("MW7Core Main Render Target Viewport Resolution: %u, %u", w, h);
    LOG_INFO("Render Context Back Buffer Resolution: %d, %d", int(GetBackBufferWidth()), int(GetBackBufferHeight()));
    return true;
}

MW7Core::DepthFormats MW7Core::GetDepthFormats() {
    return GetDepthFormats(render::RenderDevice::Instance().GetDeviceCaps());
}

// Lists the supported depth formats in order of preference. The 16-bit format is added
// unconditionally, so the list is never empty and element 0 can be read without a check. A device
// with 24-bit depth textures and nothing else gets D24_X8 and then D16.
MW7Core::DepthFormats MW7Core::GetDepthFormats(const render::RenderDeviceCaps& caps) {
    DepthFormats formats;
    if (caps.m_32BitDepthTextures) formats.push_back(render::FORMAT_D32_UINT);
    if (caps.m_24BitDepthTextures) formats.push_back(render::FORMAT_D24_X8_UINT);
    if (caps.m_PackedDepthStencilTextures) formats.push_back(render::FORMAT_D24_S8_UINT);
    formats.push_back(render::FORMAT_D16_UINT);
    return formats;
}

bool MW7Core::ReleaseLargeTargets() {
    if (!m_largeTargetsHeld) return true;
    // Cleared before InitRenderTargets is called, because that function builds nothing while the
    // flag is set.
    m_largeTargetsHeld = false;
    bool ok = true;
    // Needed when the targets were destroyed or first requested during the hold. If they survived
    // it, they are kept as they are.
    if (!m_GBufferRT && m_viewportRTWidth != 0) ok = InitRenderTargets(unsigned(m_msaaSampleCount));
    m_effectManager.OnLargeTargetsReleased();
    return ok;
}

// Builds the G-buffer, forward and SSAO targets at the stored viewport size. The earlier forward
// target must be gone, so a rebuild calls DestroyRenderTargets first.
bool MW7Core::InitRenderTargets(unsigned samples) {
    // During a hold the sample count is only noted, and true means postponed, not built.
    // ReleaseLargeTargets later builds with that count, so callers can't take true as proof that
    // m_GBufferRT exists.
    if (m_largeTargetsHeld) {
        m_msaaSampleCount = int(samples);
        return true;
    }
    const unsigned width = m_viewportRTWidth;
    const unsigned height = m_viewportRTHeight;
    if (width == 0 && height == 0) {
        TVK_ASSERT_ALWAYS("Attempt to create render targets with a width and height of zero size");
        return false;
    }
    render::RenderDevice& device = render::RenderDevice::Instance();
    int validated = int(samples);
    // The device may change the requested count in place. The lower bound of 1 then turns a count
    // of 0 into a plain single-sampled target.
    device.ValidateMSAATextureSamples(validated);
    const unsigned sampleCount = unsigned(std::max(validated, 1));

    const render::Texture::Desc colour = TargetDesc(width, height, render::FORMAT_R8G8B8_UNORM, sampleCount);
    const render::Texture::Desc colourDescs[2] = {colour, colour};
    const render::Texture::Desc depth = TargetDesc(width, height, GetDepthFormats()[0], sampleCount);

    m_GBufferRT = make_shared<render::RenderTargets>();
    // colourDescs has two entries, so the count is clamped to 1..2 to keep Create within the
    // array: 0 becomes 1 and 4 becomes 2.
    const int gBufferTargets = std::clamp(m_gBufferColourTargets, 1, 2);
    m_GBufferRT->Create("GBufferNormalDepth", render::TEXTURE_TYPE_2D, colourDescs, gBufferTargets, depth, 0);
    for (render::Texture* texture : m_GBufferRT->GetColourTargetTextures()) SetPointClamp(texture);
    SetPointClamp(m_GBufferRT->GetDepthStencilTargetTexture());

    TVK_ASSERT(!m_forwardLightingRT);
    const render::Texture::Desc forward =
        TargetDesc(width, height, device.GetLowestPrecisionRGBFloatFormat(), sampleCount);
    // An unknown format asks for no depth texture, because the G-buffer's is bound just below.
    // Forward drawing thus tests against the depth the G-buffer holds. Sharing it requires the
    // same size and sample count, which is why both use width, height and sampleCount.
    render::Texture::Desc noDepth = TargetDesc(width, height, render::FORMAT_UNKNOWN, sampleCount);
    m_forwardLightingRT = make_shared<render::RenderTargets>();
    m_forwardLightingRT->Create("ForwardLighting", render::TEXTURE_TYPE_2D, &forward, 1, noDepth, 0);
    m_forwardLightingRT->BindDepthStencilTargetTexture(m_GBufferRT->GetDepthStencilTargetTexture());

    // Occlusion is a single value per pixel, so one alpha-only channel is enough, and it is
    // single-sampled whatever the MSAA setting.
    const render::Texture::Desc ssao =
        TargetDesc(width, height, render::GetAlpha8TextureFormat(device.GetDeviceCaps()), 1);
    const render::Texture::Desc ssaoDescs[2] = {ssao, ssao};
    // Registered with the target manager, unlike the G-buffer and forward targets, and so released
    // through Unregister and not SafeReset.
    m_SSAORT = m_renderTargetsManager.Register("SSAO", render::TEXTURE_TYPE_2D, ssaoDescs, 1,
                                               TargetDesc(width, height, render::FORMAT_UNKNOWN, 1), 0, true);
    TVK_ASSERT(m_SSAORT != nullptr);
    if (m_SSAORT != nullptr && m_SSAORT->HasColourTargets()) SetPointClamp(m_SSAORT->GetColourTargetTextures()[0]);
    SetPointClamp(m_forwardLightingRT->GetColourTargetTextures()[0]);
    SetPointClamp(m_forwardLightingRT->GetDepthStencilTargetTexture());

    m_furtherRT = make_shared<render::RenderTargets>();
    // Stores the validated count, not the requested one, so later rebuilds start from a value the
    // device has accepted.
    m_msaaSampleCount = int(sampleCount);
    if (m_scenePasses) m_scenePasses->SetRenderTargets(*this);
    return true;
}

void MW7Core::DestroyRenderTargets() {
    // The scene passes let go of the targets first, so they don't keep using them while they are
    // released below.
    if (m_scenePasses) m_scenePasses->ClearRenderTargets();
    if (m_shadowBufferRT) m_renderTargetsManager.Unregister(m_shadowBufferRT);
    render::RenderTargets::SafeReset(m_forwardLightingRT);
    render::RenderTargets::SafeReset(m_GBufferRT);
    if (m_SSAORT) m_renderTargetsManager.Unregister(m_SSAORT);
    render::RenderTargets::SafeReset(m_furtherRT);
    // The sprite slots are filled on demand, so empty ones are skipped. The forced collection at
    // the end comes after the unregistering, so that it can take those targets too.
    for (shared_ptr<render::RenderTargets>& sprite : m_objectSpriteRTs) {
        if (sprite) m_renderTargetsManager.Unregister(sprite);
    }
    m_renderTargetsManager.GarbageCollect(true);
}

// Compares the size of the first colour textures and nothing else; format and sample count are
// ignored. A 1280x720 pair passes, 1280x720 against 640x360 does not. The checks for colour
// targets protect the reads of element 0.
bool MW7Core::CanUseGBuffer(const render::RenderTargets* a, const render::RenderTargets* b) {
    if (a == nullptr || b == nullptr) return false;
    if (!a->HasColourTargets() || !b->HasColourTargets()) return false;
    const render::Texture* ta = a->GetColourTargetTextures()[0];
    const render::Texture* tb = b->GetColourTargetTextures()[0];
    return ta->GetDesc().m_Width == tb->GetDesc().m_Width && ta->GetDesc().m_Height == tb->GetDesc().m_Height;
}

// After InitRenderTargets both branches lead to the same texture, since the forward target borrows
// the G-buffer's. Null means neither target exists, as during a hold that began without them.
render::Texture* MW7Core::GetForwardDepthTexture() const {
    if (m_GBufferRT) return m_GBufferRT->GetDepthStencilTargetTexture();
    if (m_forwardLightingRT) return m_forwardLightingRT->GetDepthStencilTargetTexture();
    return nullptr;
}

bool MW7Core::InitSSAO() {
    const bool ok = m_SSAOContext.Init();
    // Written on every call, including the one from CreateRenderingResources, so values changed
    // elsewhere at run time return to these three when the resources are rebuilt.
    SSAOParams& params = m_SSAOContext.GetSSAOParams();
    params.m_radius = 250.0f;
    params.m_powerExponent = 2.75f;
    params.m_blurSharpness = 0.1f;
    if (!ok) LOG_WARN("Failed to initialise MW7 SSAO effect");
    return ok;
}

void MW7Core::DestroySSAO() { m_SSAOContext.Destroy(); }

bool MW7Core::InitPostProcessing() {
    bool ok = m_postProcessManager.Init();
    m_colourGradingBloomEffect = make_shared<postprocess::ColourGradingBloomEffect>();
    m_fxaaEffect = make_shared<postprocess::FXAAEffect>();
    m_outlineAndShadowEffect = make_shared<postprocess::OutlineAndShadowEffect>();
    m_equirectangularEffect = make_shared<postprocess::EquirectangularEffect>();
    m_depthOfFieldEffect = make_shared<postprocess::DepthOfFieldEffect>(postprocess::DepthOfFieldEffect::ID,
                                                                       postprocess::DepthOfFieldEffect::PRIORITY);
    ok = m_colourGradingBloomEffect->Init() && ok;
    m_colourGradingBloomEffect->SetEnabled(true);
    ok = m_fxaaEffect->Init() && ok;
    ok = m_outlineAndShadowEffect->Init() && ok;
    ok = m_equirectangularEffect->Init() && ok;
    ok = m_depthOfFieldEffect->Init() && ok;
    if (!ok) LOG_ERROR("Failed to initialise MW7 post processing");
    // Effects are added whether or not their Init succeeded; the caller learns of a failure from
    // the return value. The manager shares ownership through the shared pointers.
    m_postProcessManager.AddEffect(m_colourGradingBloomEffect);
    m_postProcessManager.AddEffect(m_fxaaEffect);
    m_postProcessManager.AddEffect(m_outlineAndShadowEffect);
    m_postProcessManager.AddEffect(m_equirectangularEffect);
    m_postProcessManager.AddEffect(m_depthOfFieldEffect);
    // The controller gets plain pointers to the manager and to this core and owns neither.
    m_postProcessController.SetPostProcessManager(&m_postProcessManager);
    m_postProcessController.SetMW7Core(this);
    return ok;
}

void MW7Core::DestroyPostProcessing() {
    // The casts give the braced list a single element type; with five different pointer types the
    // loop wouldn't compile. The pointers are null if InitPostProcessing never ran, hence the test
    // in the loop.
    for (postprocess::PostProcessEffect* effect :
         {static_cast<postprocess::PostProcessEffect*>(m_colourGradingBloomEffect.get()),
          static_cast<postprocess::PostProcessEffect*>(m_fxaaEffect.get()),
          static_cast<postprocess::PostProcessEffect*>(m_outlineAndShadowEffect.get()),
          static_cast<postprocess::PostProcessEffect*>(m_equirectangularEffect.get()),
          static_cast<postprocess::PostProcessEffect*>(m_depthOfFieldEffect.get())}) {
        if (effect != nullptr) effect->Destroy();
    }
    // A debug view keeps the depth-of-field targets between frames.
    if (m_depthOfFieldEffect) m_depthOfFieldEffect->DestroyRenderTargets(GetRenderTargetsManager());
    m_postProcessManager.Destroy();
    m_depthOfFieldEffect.reset();
}

// The update step outside drawing. Nothing here depends on BeginFrame having run.
void MW7Core::MainLogic() {
    m_materialManager.MainLogic();
    m_textureManager.MainLogic();
    m_billboardManager.MainLogic();
    m_shaderManager.MainLogic();
    m_scaleManager->MainLogic();
    // The core owns the sky boxes, so it folds their finished transitions
    // and lets unused viewport-map skies expire.
    m_skyBoxManager->MainLogic();
}

void MW7Core::BeginFrame() {
    // OnEndFrame asserts this flag, so BeginFrame has to come first.
    m_beginFrameCalled = true;
    m_scaleManager->MainDraw();
    m_textureManager.MainDraw();
    render::BuiltinStates& states = render::BuiltinStates::Instance();
    // The state is copied, changed in one field and created again, so its other settings survive.
    // Both shared states need this, or draws using the other one would ignore m_rasteriserDiscard.
    render::RasteriserState::Desc rs = states.m_DefaultRasteriserState.GetDesc();
    rs.m_RasteriserDiscard = m_rasteriserDiscard;
    states.m_DefaultRasteriserState.Create(rs);
    rs = states.m_CullBackRasteriserState.GetDesc();
    rs.m_RasteriserDiscard = m_rasteriserDiscard;
    states.m_CullBackRasteriserState.Create(rs);
    // Batches still pending from an earlier frame are thrown away before new ones are queued.
    for (DrawableBatchRenderer* renderer : m_drawableBatchRenderers) {
        if (renderer != nullptr) renderer->ClearPendingBatchData();
    }
    // Taken once per frame, so code reading m_queryPassMode sees one value even if the query
    // manager's mode changes halfway through.
    m_queryPassMode = m_geometryQueryManager.GetQueryPassMode();
}

void MW7Core::PerformComposition(const render::RenderTargets* target, const render::Viewport& viewport) {
    if (target == nullptr) return;
    // Particle overdraw is composited first, so the object highlights are drawn over it and not
    // hidden beneath it.
    if (m_particleRenderer) m_particleRenderer->CompositeOverdraw(GetRenderContext(), target, viewport);
    if (m_scenePasses) m_scenePasses->m_objectHighlightPass.CompositeToScreen(*this, target, viewport);
}

void MW7Core::OnEndFrame() {
    TVK_ASSERT_MSG(m_beginFrameCalled, "m_beginFrameCalled");
    m_guiManager.OnEndFrame();
    m_geometryQueryManager.OnEndFrame();
    m_effectManager.OnEndFrame();
    // Binds the shared depth again at the end of each frame, so a different depth texture bound to
    // the forward target meanwhile doesn't carry over. Without a G-buffer there is nothing to
    // share and the step is skipped.
    if (m_GBufferRT) {
        TVK_ASSERT(m_GBufferRT->GetDepthStencilTargetTexture());
        if (m_forwardLightingRT) {
            m_forwardLightingRT->BindDepthStencilTargetTexture(m_GBufferRT->GetDepthStencilTargetTexture());
        }
    }
}

void MW7Core::OnWindowResize(const math::Rect<unsigned>& windowRect) {
    TVK_ASSERT(windowRect.width != 0 && windowRect.height != 0);
    const float subScale = m_scaleManager->GetSubScaleFactor();
    // The size comes from the back buffer, not from windowRect, which serves only the assert and
    // the log. Rounding up keeps a fraction from losing a pixel: 1281 * 0.5 = 640.5 becomes 641.
    const unsigned width = unsigned(std::ceil(float(GetBackBufferWidth()) * subScale));
    const unsigned height = unsigned(std::ceil(float(GetBackBufferHeight()) * subScale));
    // Targets are rebuilt only when the stored size really changed. Destroying must come first,
    // because InitRenderTargets asserts that no forward target is left.
    if (SetViewportRTSize(width, height)) {
        DestroyRenderTargets();
        InitRenderTargets(unsigned(m_msaaSampleCount));
    }
    LOG_DEBUG("void MW7Core::OnWindowResize() windowRect.width: %u, windowRect.height: %u, viewportRTWidth: %u, "
              "viewportRTHeight: %u",
              windowRect.width, windowRect.height, m_viewportRTWidth, m_viewportRTHeight);
}

// Takes a position and a size but stores edges. With replace set, or with no active rectangle, the
// new one is taken as it is; otherwise the result is the overlap of both, so nested calls can only
// narrow the area.
void MW7Core::SetClippingRectangle(int x, int y, int width, int height, bool replace) {
    ClippingRectangle& r = m_clippingRect;
    if (replace) {
        r = {x, y, x + width, y + height};
    } else if (r.m_left == x && r.m_top == y && m_clippingWidth == width && m_clippingHeight == height) {
        return;
    } else if (!r.IsActive()) {
        r = {x, y, x + width, y + height};
    } else {
        // Example: edges 0, 0, 100, 100 combined with x 50, y 20, width 100, height 40 give left
        // 50, top 20, right 100, bottom 60.
        r.m_left = std::max(r.m_left, x);
        r.m_top = std::max(r.m_top, y);
        r.m_right = std::min(r.m_right, x + width);
        r.m_bottom = std::min(r.m_bottom, y + height);
    }
    // Worked out from the edges and not from the arguments, since an overlap is smaller than what
    // was asked for; the example above gives 50 by 40, not 100 by 40.
    m_clippingWidth = r.m_right - r.m_left;
    m_clippingHeight = r.m_bottom - r.m_top;
}

void MW7Core::SetClippingRectToViewport() {
    // Passing replace is what allows the area to grow again; without it the call would only
    // intersect with the current rectangle.
    SetClippingRectangle(0, 0, int(GetBackBufferWidth()), int(GetBackBufferHeight()), true);
}

// Takes two corners, not a size. With no active clipping everything passes. The comparisons
// include the edges, so a box starting at x 100 still passes against a clip whose right edge is
// 100.
bool MW7Core::ClippingTest(int x0, int y0, int x1, int y1) const {
    const ClippingRectangle& r = m_clippingRect;
    if (!r.IsActive()) return true;
    return r.m_right >= x0 && r.m_left <= x1 && r.m_bottom >= y0 && r.m_top <= y1;
}

math::Rect<int> MW7Core::GetScissorRectFromClippingRect() const {
    // Flips the vertical axis: clipping counts down from the top, the scissor rectangle up from
    // the bottom. With an interface height of 720 and a clip from top 20 to bottom 60, y becomes
    // 720 - 60 = 660 and the height stays 40.
    return math::Rect<int>(m_clippingRect.m_left, int(GetInterfaceHeight()) - m_clippingRect.m_bottom,
                           m_clippingWidth, m_clippingHeight);
}

}  // namespace tvk::graphics
