/*
 * Turning the capture on flips several switches that belong to other objects and then allocates
 * the cube map; turning it off flips them back and frees the map. The render target manager and
 * the equirectangular effect both refer to the map, so teardown has to tell both before the last
 * reference here goes. A window resize runs the same destroy and create pair, and creation refuses
 * while the capture is off, so a resize cannot bring a map to life by itself.
 */
#include "graphics/marrow7/postprocesscontrol/equirectangular_renderer.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/occlusion/occlusion_switches.h"
#include "graphics/marrow7/postprocesscontrol/post_process_controller.h"
#include "graphics/postprocess/screeneffects/screen_effects.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"
#include "tweaky/slider.h"

namespace tvk::graphics {

EquirectangularRenderer::EquirectangularRenderer(MW7Core* mw7Core)
    : render::RenderDeviceCallback(true, 1), m_mw7Core(mw7Core) {
    TVK_ASSERT(mw7Core != nullptr);
    // With a null core m_effect stays empty, which is why the create and destroy paths test it
    // before use.
    if (mw7Core != nullptr) m_effect = mw7Core->GetEquirectangularEffect();
}

EquirectangularRenderer::~EquirectangularRenderer() {
    m_saveRestore.reset();
    DestroyRenderingResources();
}

void EquirectangularRenderer::SetEnabled(bool on, EffectManager& effects) {
    // Set first, because CreateRenderingResources returns early while this flag is false.
    m_enabled = on;
    // Edits the entry on top of the configuration stack; the effect itself follows when the
    // controller next applies that entry.
    m_mw7Core->GetPostProcessController().GetCurrentConfig().m_equirectangularEnabled = on;
    OcclusionManagerSwitches::m_OcclusionEnabled = !on;
    if (m_csm != nullptr) m_csm->SetCascadeFarClip(on ? CAPTURE_CASCADE_FAR_CLIP : DEFAULT_CASCADE_FAR_CLIP);
    if (on) {
        // Lives as long as the capture is on; resetting it gives the four effects back their
        // earlier states.
        m_saveRestore = std::make_unique<EffectStateSaveRestore>(
            effects, EffectStateMap{
                         {REFRACTION, false}, {DEFERRED_SHADOWS, false}, {SSAO, false}, {VOLUMETRIC_SCATTERING, false}});
        CreateRenderingResources();
    } else {
        m_saveRestore.reset();
        DestroyRenderingResources();
    }
}

int EquirectangularRenderer::CubeMapResFor(unsigned backBufferWidth, unsigned backBufferHeight) {
    // Integer division rounds an odd side down: 720 by 1281 gives 640.
    return int(std::max(backBufferWidth, backBufferHeight) / 2);
}

void EquirectangularRenderer::CalculateCubeMapRes() {
    m_cubeMapResolution = CubeMapResFor(MW7Core::GetBackBufferWidth(), MW7Core::GetBackBufferHeight());
}

bool EquirectangularRenderer::CreateRenderingResources() {
    if (!m_enabled) return false;
    CalculateCubeMapRes();
    render::Texture::Desc colour;
    colour.m_Width = colour.m_Height = unsigned(m_cubeMapResolution);
    colour.m_Format = render::FORMAT_R11G11B10_FLOAT;
    const render::Texture::Desc colours[2] = {colour, colour};
    render::Texture::Desc depth = colour;
    depth.m_Format = render::FORMAT_D32_UINT;
    m_cubeMapRT = m_mw7Core->GetRenderTargetsManager().Register("EquirectangularRTs", render::TEXTURE_TYPE_CUBE,
                                                                 colours, 1, depth, 0, false);
    if (m_cubeMapRT && m_cubeMapRT->HasColourTargets()) {
        if (m_effect) m_effect->SetEnvMapRT(m_cubeMapRT);
        return true;
    }
    return false;
}

void EquirectangularRenderer::DestroyRenderingResources() {
    if (m_effect) m_effect->SetEnvMapRT(shared_ptr<render::RenderTargets>());
    if (m_cubeMapRT && m_mw7Core != nullptr) m_mw7Core->GetRenderTargetsManager().Unregister(m_cubeMapRT);
    // Dropped last, since Unregister above still needs the pointer.
    m_cubeMapRT.reset();
}

void EquirectangularRenderer::OnWindowResize(const math::Rect<unsigned>&) {
    // The old map goes first: creating overwrites m_cubeMapRT, and the old set would otherwise
    // stay registered with nothing left here to unregister it.
    DestroyRenderingResources();
    CreateRenderingResources();
}

void EquirectangularRenderer::RegisterTweakVars(tweak::Container& container, EffectManager& effects) {
    shared_ptr<tweak::Container> group = container.AddGroup("Spherical Rendering");
    // The handler keeps this and a reference to effects, so both must outlive the panel.
    group->AddCheckBox("Enable Spherical Camera", [this, &effects](const tweak::Event& e) {
        auto* self = static_cast<tweak::CheckBox*>(e.control.get());
        if (e.name == tweak::Event::Changed) SetEnabled(self->IsTicked(), effects);
        if (e.name == tweak::Event::Shown) self->SetTicked(m_enabled);
    }, m_enabled);
    group->AddSlider("Cubemap resolution", 256.0f, 4096.0f, 256.0f, [this](const tweak::Event& e) {
        if (e.name != tweak::Event::Changed) return;
        m_cubeMapResolution = int(static_cast<tweak::Slider*>(e.control.get())->GetCurrentValue());
        DestroyRenderingResources();
        CreateRenderingResources();
    });
    static const char* const kFaces[6] = {"left", "right", "top", "bottom", "front", "back"};
    for (int i = 0; i < 6; ++i) {
        const std::string label = std::string("Show ") + kFaces[i] + " face";
        // Bound straight to the array element, so the order of kFaces fixes the indices:
        // GetFaceVisible(3) is the bottom face.
        group->AddCheckBox(label.c_str(), m_faceVisible[i]);
    }
}

}  // namespace tvk::graphics
