#pragma once
// The version-7 engine's part of the render-thread facade. It owns the
// engine core and the version-7 scene, made at start-up whether or not the
// version-7 switch is set, and the resource provider the engine is made
// over, which serves nothing (the path's assets come from the classic store
// through the material and texture sources). Each flip it applies the effect
// options the logic thread set; each frame it keeps the engine's gamma and
// map in step, hands the frame's submissions to the scene and, on a
// version-7 frame, paints the scene under the interface.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "graphics/marrow7/mw7_core.h"
#include "graphics/view/view_transforms.h"
#include "quellmark/quellrendercore/heptar/no_cask_resource_provider.h"
#include "quellmark/quellrendercore/render_state.h"
#include "quellmark/quellrendercore/render_thread_common.h"

namespace tvk::render {
class RenderContext;
class RenderTargets;
}  // namespace tvk::render

namespace tvk::graphics {
class EffectManager;
class SunlightOptions;
}  // namespace tvk::graphics

namespace tvk::quellmark {

namespace heptar {
class QuellRenderCore_TextureDataProvider;
class Scene;
}  // namespace heptar

class QuellRenderCore_RenderThread_Heptar : public virtual QuellRenderCore_RenderThread_Common {
public:
    using ModelSubmissionPtr = shared_ptr<RenderState::ModelSubmissionHeptar>;
    using LightSubmission = RenderState::LightSubmissionHeptar;
    using OverlaySubmission = RenderState::OverlayHeptar;
    // The camera and scene viewport the last version-7 paint drew with.
    struct FrameView {
        ::tvk::graphics::ViewTransforms transforms;
        render::Viewport viewport;
    };
    // What a host draws over every frame after the interface (the developer
    // tools): the core and the frame's view on a version-7 frame, both null
    // on a classic one. Render thread.
    using ToolsHook =
        std::function<void(render::RenderContext&, ::tvk::graphics::MW7Core* core, const FrameView* view)>;

    // Render thread only: "The MW7 renderer may only be accessed from the
    // render thread."
    static QuellRenderCore_RenderThread_Heptar& Instance();

    QuellRenderCore_RenderThread_Heptar();
    QuellRenderCore_RenderThread_Heptar(const QuellRenderCore_RenderThread_Heptar&) = delete;
    QuellRenderCore_RenderThread_Heptar& operator=(const QuellRenderCore_RenderThread_Heptar&) = delete;

    // The engine core over the classic material and texture sources, with
    // the default effects, and the scene over it. The render device must
    // exist; false (nothing kept) when the core cannot be initialised.
    bool InitHeptar(int sampleCount);
    void InitialiseEffects();
    // At the flip, with the options of the state the render thread now
    // reads: the effect list and scattering parameters the logic thread
    // touched reach the engine, and what the engine then holds is written
    // back, clean. Nothing before InitHeptar.
    void ApplyHeptarOptions(RenderState::HeptarOptions& options);
    // Start of a version-7 paint: the sun's direction and colours at once,
    // the shadows' strength, and their quality when it changed.
    void UpdateSunEffects(const ::tvk::graphics::SunlightOptions& sun);

    // The frame's submissions, handed to the scene in this order by the
    // upload step.
    void ProcessModelUpdates(const ModelSubmissionPtr* first, const ModelSubmissionPtr* last);
    void ProcessLightUpdates(const LightSubmission* first, const LightSubmission* last);
    void ProcessOverlayUpdates(const OverlaySubmission* first, const OverlaySubmission* last);
    // Children of the scene's root: the statistic a version-7 frame sends
    // back. 0 without a scene.
    int64_t GetSceneRootChildCount() const;

    // Once per frame with the renderer's gamma: a new value is stored in
    // the texture source, and the engine makes every atlas and texture
    // again with it. The same value does nothing.
    void UpdateGamma(float gamma);
    // The same against a given source and core (the core may be null);
    // true when it changed anything.
    static bool UpdateGamma(float gamma, heptar::QuellRenderCore_TextureDataProvider& textures,
                            ::tvk::graphics::MW7Core* core);
    // Once per frame: a map rebuild the render state carries goes to the
    // texture source, the render-side rebuild and the scene on a version-7
    // frame whose materials are ready, and is deleted in every case.
    void CheckRebuild();

    // A version-7 frame: the scene into the forward targets, sky and fog,
    // post-processing into the back buffer the context renders to, and the
    // engine's composition over it.
    void PaintHeptar(render::RenderContext& context);
    void UpdateHorizonEffects() {
        UpdateSkybox();
        UpdateFog();
    }
    void UpdateSkybox();
    void UpdateFog();
    // The G-buffer writes its second target (face normals) only for SSAO.
    void UpdateGBufferRenderTargets();
    // Unless the frame is 2-D only, clears `targets` to zero while the view
    // rectangle has changed lately or no scene was drawn into this frame.
    // True when it cleared.
    bool ClearRenderTargetsIfNecessary(render::RenderContext& context, const render::RenderTargets* targets,
                                       bool twoDOnly);
    // The version-7 branch of the render-target sizes: the core's targets
    // follow the render thread's sample count.
    void UpdateHeptarRenderTargetSizes();
    // The engine's view targets and shadow atlases, held back from the
    // start, at the first version-7 frame; nothing once made.
    void MakeHeptarTargets();
    void DestroyHeptar();
    void SetToolsHook(ToolsHook hook) { m_toolsHook = std::move(hook); }
    // The hook, when one is set, with this frame's engine (none: classic).
    void RunToolsHook(render::RenderContext& context, bool heptarFrame);

    // The fog planes of an intensity and a start distance (tiles): none,
    // both at the largest float, at intensity 0.
    static std::pair<float, float> FogNearFarPlanes(float intensity, float startDistance);

    // Null until InitHeptar.
    ::tvk::graphics::MW7Core* GetMW7Core() const { return m_mw7Core.get(); }
    ::tvk::graphics::EffectManager& GetEffectManager();
    heptar::Scene* GetScene() const { return m_scene.get(); }
    // Null once DestroyHeptar has run.
    CaskResourceProvider* GetNoCaskResourceProvider() const { return m_resourceProvider.get(); }
    // The zoom of the projection, taken at the flip of each version-7 frame.
    int32_t GetSecondZoom() const { return m_secondZoom; }
    void SetSecondZoom(int32_t zoom) { m_secondZoom = zoom; }
    // Whether the frame being made draws the interface alone; set by the
    // upload step.
    void SetTwoDOnlyFrame(bool twoDOnly) { m_twoDOnlyFrame = twoDOnly; }

    // The eight archives of the engine, from the store's fixed settings
    // (which must have been made).
    static ::tvk::graphics::MW7GraphicsArchiveBundle MakeArchiveBundle();

protected:
    virtual ~QuellRenderCore_RenderThread_Heptar();

    std::unique_ptr<::tvk::graphics::MW7Core> m_mw7Core;
    std::unique_ptr<heptar::Scene> m_scene;
    std::unique_ptr<NoCaskResourceProvider> m_resourceProvider = std::make_unique<NoCaskResourceProvider>();
    // The core keeps references into it.
    std::unique_ptr<::tvk::graphics::MW7GraphicsArchiveBundle> m_archives;
    int32_t m_secondZoom = 0;
    // The anti-aliasing sample count the core's targets were last made for.
    int m_heptarSampleCount = 1;
    bool m_twoDOnlyFrame = false;
    // The first models after a map build are logged.
    bool m_reportSceneAfterRebuild = false;
    bool m_noReaderLogged = false;
    FrameView m_lastFrameView;
    ToolsHook m_toolsHook;
};

}  // namespace tvk::quellmark
