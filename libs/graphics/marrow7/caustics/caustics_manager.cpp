/*
 * Creates, describes and releases the three square render targets used for caustics, and keeps the
 * view they belong to. Creation is all or nothing: one failed target releases the whole set, and
 * the configuration is stored only after success. The sets are shared with the render targets
 * manager, so release means unregistering there and then dropping the local reference. Callers get
 * raw pointers that stay null until creation has succeeded.
 */
#include "graphics/marrow7/caustics/caustics_manager.h"

#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/render/textures/texture.h"
#include "logger/logger.h"

namespace tvk::graphics {

namespace {

// The pointer belongs to the set, so callers must not keep it past DestroyRenderingResources.
render::Texture* FirstColour(const shared_ptr<render::RenderTargets>& set) {
    return set && set->HasColourTargets() ? set->GetColourTargetTextures()[0] : nullptr;
}

render::Viewport Square(int side) {
    render::Viewport viewport;
    viewport.m_Width = side;
    viewport.m_Height = side;
    return viewport;
}

}  // namespace

CausticsManager::CausticsManager(render::RenderTargetsManager& renderTargetsManager)
    : m_renderTargetsManager(renderTargetsManager) {}

CausticsManager::~CausticsManager() { DestroyRenderingResources(); }

// On failure m_config keeps its earlier sizes, and the viewport getters go on answering with
// those.
bool CausticsManager::Initialise(const Config& config) {
    if (!CreateRenderingResources(config)) return false;
    m_config = config;
    return true;
}

bool CausticsManager::CreateRenderTargets(const Config& config) {
    struct Target {
        const char* name;
        // A reference to the member itself, so assigning t.set in the loop below fills
        // m_integerMapRT and its siblings even though the table is const.
        shared_ptr<render::RenderTargets>& set;
        int side;
        render::Format format;
        const render::SamplerState& sampler;
    };
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    // The integer map gets a point sampler because integer formats cannot be filtered linearly;
    // the float map is the one read with bilinear filtering.
    const Target targets[] = {
        {"CausticsInteger", m_integerMapRT, config.m_causticsMapSize, render::FORMAT_R32_UINT,
         states.m_PointClampSamplerState},
        {"CausticsFloat", m_floatMapRT, config.m_causticsMapSize, render::FORMAT_R16_FLOAT,
         states.m_BilinearClampSamplerState},
        {"CausticsCompute", m_computeMapRT, config.m_computeMapSize, render::FORMAT_A8_UNORM,
         states.m_PointClampSamplerState},
    };
    bool success = true;
    for (const Target& t : targets) {
        render::Texture::Desc colour;
        colour.m_Width = uint32_t(t.side);
        colour.m_Height = uint32_t(t.side);
        colour.m_Format = t.format;
        render::Texture::Desc noDepth;
        noDepth.m_Format = render::FORMAT_UNKNOWN;
        t.set = m_renderTargetsManager.Register(t.name, render::TEXTURE_TYPE_2D, {&colour, 1}, 1, noDepth, 0, false);
        // A failure is remembered but does not end the loop; the cleanup below copes with any mix
        // of made and missing sets.
        success = success && t.set && t.set->HasColourTargets();
    }
    if (!success) {
        LOG_ERROR("CausticsManager: Failed to create caustics target textures");
        // Released whole: nothing half made stays registered or gets bound.
        DestroyRenderingResources();
        return false;
    }
    // Samplers are set only after every set is known to have a colour texture, since index 0 is
    // read here without a check.
    for (const Target& t : targets) t.set->GetColourTargetTextures()[0]->SetSamplerState(t.sampler, false);
    return true;
}

void CausticsManager::DestroyRenderingResources() {
    for (shared_ptr<render::RenderTargets>* set : {&m_integerMapRT, &m_floatMapRT, &m_computeMapRT}) {
        // Unregistering needs the pointer, so it comes before the reset. Empty sets are skipped,
        // which lets this run repeatedly, from a failed creation and again from the destructor.
        if (*set) m_renderTargetsManager.Unregister(*set);
        set->reset();
    }
}

void CausticsManager::Update(const ViewTransforms& transforms, float planeHeight) {
    // The frustum is built from the same transforms that are stored for the shaders, so culling
    // and projection describe one view.
    m_frustum.Set(transforms.GetViewMatrix(), transforms.GetProjMatrix());
    m_viewTransforms = transforms;
    m_causticsPlaneHeight = planeHeight;
}

render::Viewport CausticsManager::GetCausticsMapViewport() const { return Square(m_config.m_causticsMapSize); }

render::Viewport CausticsManager::GetCausticsComputeMapViewport() const { return Square(m_config.m_computeMapSize); }

// Hands out a borrowed pointer, null while no target exists; ownership stays with this class.
void CausticsManager::GetCausticsIntegerMapRenderTargets(RenderTargetData& out) const {
    out.m_renderTargets = m_integerMapRT.get();
}

void CausticsManager::GetCausticsFloatMapRenderTargets(RenderTargetData& out) const {
    out.m_renderTargets = m_floatMapRT.get();
}

void CausticsManager::GetCausticsComputeMapRenderTargets(RenderTargetData& out) const {
    out.m_renderTargets = m_computeMapRT.get();
}

render::Texture* CausticsManager::GetCausticsIntegerMapAtlas() const { return FirstColour(m_integerMapRT); }

render::Texture* CausticsManager::GetCausticsFloatMapAtlas() const { return FirstColour(m_floatMapRT); }

render::Texture* CausticsManager::GetCausticsComputeMapAtlas() const { return FirstColour(m_computeMapRT); }

}  // namespace tvk::graphics
