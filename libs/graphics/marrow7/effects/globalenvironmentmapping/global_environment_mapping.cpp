/*
 * Chooses the environment cube map that shaders sample and cross-fades from one map to the next.
 * SetTexture records the current and next maps with a time span, and MainLogic advances it each
 * call, drawing a blend of both into the six faces of an owned cube target. GetCurrentTexture then
 * picks between override, plain map and blend target, and SetShaderConstants binds that choice
 * with the parameters MainLogic or SetTextureOverride computed. The blend target doubles as a
 * plain clear-coloured map when no other is set.
 */
#include "graphics/marrow7/effects/globalenvironmentmapping/global_environment_mapping.h"

#include "core/assert.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/render/textures/texture_cube.h"
#include "hal/render/utils/render_types.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

namespace {

constexpr int CUBE_FACES = 6;
// Four vertices of a strip make the two triangles of the quad.
constexpr uint32_t QUAD_VERTICES = 4;

// A triangle strip over the whole target.
const GlobalEnvironmentMapping::VertPosUV QUAD[QUAD_VERTICES] = {
    {{-1.0f, 1.0f, 0.0f}, {0.0f, 1.0f}},
    {{1.0f, 1.0f, 0.0f}, {1.0f, 1.0f}},
    {{-1.0f, -1.0f, 0.0f}, {0.0f, 0.0f}},
    {{1.0f, -1.0f, 0.0f}, {1.0f, 0.0f}},
};

const HashedString S_TEXTURE_CUBE_A("sTextureCubeA");
const HashedString S_TEXTURE_CUBE_B("sTextureCubeB");
const HashedString U_CUBEMAP_FACE("uCubemapFace");
const HashedString U_LERP_VALUE("uLerpValue");

render::Viewport TextureViewport(const render::Texture& texture) {
    render::Viewport viewport;
    viewport.m_Width = int32_t(texture.GetDesc().m_Width);
    viewport.m_Height = int32_t(texture.GetDesc().m_Height);
    viewport.m_MinDepth = 0.0f;
    viewport.m_MaxDepth = 1.0f;
    return viewport;
}

// The result is null when the targets were not made or hold no colour texture, which callers must
// check.
const render::Texture* ColourTarget(const shared_ptr<render::RenderTargets>& targets) {
    return targets && targets->HasColourTargets() ? targets->GetColourTargetTextures()[0] : nullptr;
}

}  // namespace

GlobalEnvironmentMapping::GlobalEnvironmentMapping(MW7Core& core) : SlotTextureEffect(core, TEXTURE_SLOT_ID) {}

// The core's render targets manager must still exist at this point, because the blend target is
// unregistered from it.
GlobalEnvironmentMapping::~GlobalEnvironmentMapping() { GlobalEnvironmentMapping::DestroyRenderingResources(); }

bool GlobalEnvironmentMapping::Initialise() {
    if (!SlotTextureEffect::Initialise()) return false;
    return CreateRenderingResources();
}

// The order of the tests is the priority. An override beats everything; outside a transition the
// current map is used; during one the current map stays until a blend has been drawn. The blend
// target is the last resort, so with no current map it shows the clear colour, and null is
// returned only if that target is missing too.
const render::Texture* GlobalEnvironmentMapping::GetCurrentTexture(bool transitionsOn) const {
    if (m_textureOverride) return m_textureOverride.get();
    const bool transitioning = transitionsOn && m_transitionStartTime < m_transitionEndTime;
    if (!transitioning && m_currentTexture) return m_currentTexture.get();
    if (!m_blendResultValid && m_currentTexture) return m_currentTexture.get();
    return ColourTarget(m_renderTargets);
}

// The mip count depends on the texture, and the two scales change with time, so this has to be
// repeated whenever either moves on.
void GlobalEnvironmentMapping::UpdateShaderConsts(const render::Texture& texture, uint64_t nowMs) {
    m_shaderConsts.m_params = {float(texture.GetFaceMipLevels()), PARAMS_Y,
                               m_specularHorizonOcclusionScale.GetValue(nowMs),
                               m_environmentMapIrradianceScale.GetValue(nowMs)};
}

void GlobalEnvironmentMapping::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                                  Shader& shader) const {
    const render::Texture* currentTexture = GetCurrentTexture(true);
    TVK_ASSERT_MSG(currentTexture != nullptr, "currentTexture");
    if (currentTexture == nullptr) return;
    BindSlotTexture(state, shader, (*SV_U_GLOBAL_ENVIRONMENT_MAP).m_name, currentTexture, true);
    render::ShaderProgram& program = shader.GetProgram();
    const math::Vector4T<float>& p = m_shaderConsts.m_params;
    program.SetShaderConstFloat4((*SV_U_GLOBAL_ENVIRONMENT_MAPPING_PARAMS).m_name, p.x, p.y, p.z, p.w);
}

// Example: while A fades to B, a call for C makes B current and C next, so the picture jumps to B
// and fades on from there. A duration of 0 switches at once and cancels any running fade. The
// shader parameters are not touched here; the next MainLogic refreshes them.
void GlobalEnvironmentMapping::SetTexture(const shared_ptr<render::TextureCube>& texture, uint64_t transitionMs,
                                          uint64_t nowMs) {
    if (transitionMs != 0) {
        // A transition already running ends where it was going.
        if (m_nextTexture) m_currentTexture = m_nextTexture;
        m_nextTexture = texture;
        m_transitionStartTime = nowMs;
        m_transitionEndTime = nowMs + transitionMs;
        // The target still holds the blend of the previous pair, so it must not be shown until the
        // new pair has been drawn.
        m_blendResultValid = false;
    } else {
        m_currentTexture = texture;
        m_nextTexture.reset();
        // Equal times mean no transition: the start < end tests fail, and the zero end keeps
        // MainLogic from finishing one.
        m_transitionStartTime = 0;
        m_transitionEndTime = 0;
    }
    // With neither map set, GetCurrentTexture falls back to the blend target, which may hold an
    // old blend and is therefore painted over.
    if (!m_currentTexture && !m_nextTexture) ClearTextures();
}

// An empty pointer removes the override. The parameters are recomputed at once because the newly
// chosen texture may have a different number of mip levels.
void GlobalEnvironmentMapping::SetTextureOverride(const shared_ptr<render::TextureCube>& texture, uint64_t nowMs) {
    m_textureOverride = texture;
    const render::Texture* currentTexture = GetCurrentTexture(true);
    TVK_ASSERT_MSG(currentTexture != nullptr, "currentTexture");
    if (currentTexture != nullptr) UpdateShaderConsts(*currentTexture, nowMs);
}

void GlobalEnvironmentMapping::ClearTextures() {
    // Leaving early keeps m_blendTargetCleared as it was, so MainLogic tries again on its next
    // call while the flag is false.
    if (!m_renderTargets || !m_renderTargets->HasColourTargets()) return;
    render::RenderContext& context = MW7Core::GetRenderContext();
    const render::Viewport viewport = TextureViewport(*m_renderTargets->GetColourTargetTextures()[0]);
    const math::Vector4 colour(m_clearColour.x, m_clearColour.y, m_clearColour.z, m_clearColour.w);
    for (int face = 0; face < CUBE_FACES; ++face) {
        context.SetRenderTargets(m_renderTargets.get());
        // A clear reaches only the face selected here, hence one clear for each of the six faces.
        m_renderTargets->SetTargetCubeMapFace(0, render::GetCubeMapFace(uint32_t(face)));
        context.SetViewports(&viewport, 1);
        context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
        context.ClearRenderTargets(&colour, 1);
    }
    m_blendTargetCleared = true;
}

void GlobalEnvironmentMapping::MainLogic(uint64_t nowMs, EffectManager& effects) {
    if (!m_blendTargetCleared) ClearTextures();
    const bool transitionsOn = effects.IsEnabled(TRANSITIONS);
    if (transitionsOn) {
        // The test for a nonzero end matters: when idle both times are 0 and any time would pass
        // as finished, replacing the current map with the empty next one.
        if (m_transitionEndTime != 0 && nowMs >= m_transitionEndTime) {
            m_transitionStartTime = 0;
            m_transitionEndTime = 0;
            m_currentTexture = m_nextTexture;
            m_nextTexture.reset();
        } else if (m_transitionStartTime < m_transitionEndTime && m_currentTexture && m_nextTexture &&
                   m_renderTargets && m_renderTargets->HasColourTargets()) {
            // With a start of 1000 and an end of 1500, a time of 1250 gives 250 / 500 = 0.5. The
            // branch above has taken every time at or past the end, so t stays below 1, and start
            // < end rules out a division by zero.
            const float t = float(nowMs - m_transitionStartTime) / float(m_transitionEndTime - m_transitionStartTime);
            render::RenderContext& context = MW7Core::GetRenderContext();
            bool blended = true;
            // The loop stops at the first face that could not be drawn, so a partly drawn cube is
            // never marked valid by this pass.
            for (int face = 0; face < CUBE_FACES && blended; ++face) {
                m_renderTargets->SetTargetCubeMapFace(0, render::GetCubeMapFace(uint32_t(face)));
                blended = RenderBlendedQuadToFace(context, m_renderTargets.get(), m_currentTexture.get(),
                                                  m_nextTexture.get(), face, t, effects);
            }
            // Until the blend program is ready the shaders keep the current map.
            if (blended) {
                // The smaller levels are derived from the full-size faces, so they are made only
                // after all six are drawn; otherwise rough reflections would sample stale levels.
                m_renderTargets->GetColourTargetTextures()[0]->GenerateMipMaps();
                m_blendResultValid = true;
            }
        }
    }
    // Chosen after the transition has advanced, so the parameters match the map in use from now
    // on, including one that became current in this call.
    const render::Texture* currentTexture = GetCurrentTexture(transitionsOn);
    TVK_ASSERT_MSG(currentTexture != nullptr, "currentTexture");
    if (currentTexture != nullptr) UpdateShaderConsts(*currentTexture, nowMs);
}

// Draws one face and returns false without drawing if an input is missing or the blend shader is
// not ready. The caller must already have selected the face on the target; the face number passed
// here only tells the shader which directions to sample.
bool GlobalEnvironmentMapping::RenderBlendedQuadToFace(render::RenderContext& context,
                                                       render::RenderTargets* targets, const render::Texture* a,
                                                       const render::Texture* b, int face, float t,
                                                       EffectManager& effects) {
    TVK_ASSERT_MSG(a != nullptr, "srcTextureA");
    TVK_ASSERT_MSG(b != nullptr, "srcTextureB");
    if (a == nullptr || b == nullptr || targets == nullptr || !targets->HasColourTargets()) return false;
    const render::Viewport viewport = TextureViewport(*targets->GetColourTargetTextures()[0]);
    shared_ptr<Shader>& shader =
        m_core.GetShaderManager().GetShader(SHADER_TYPE_CUBEMAP_BLEND, effects, EffectList(), &m_vertexDecl, 0, -1);
    if (!shader) return false;
    shader->PreRender(effects);
    if (!shader->IsReady()) return false;
    render::ShaderProgram& program = shader->GetProgram();

    render::DrawCallState state;
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    // The target was registered without a depth buffer, so depth testing is switched off.
    pipeline.SetDepthStencilState(&render::BuiltinStates::Instance().m_DepthDisabledDepthStencilState);
    m_inputAssemblerState.SetPrimitiveType(render::PRIMITIVE_TRIANGLE_STRIP);
    // The vertex layout comes from the program, while the data is the quad uploaded by
    // CreateRenderingResources.
    m_inputAssemblerState.SetVertexStreamData(&program.GetVertexDecl(), &m_vertexBuffer);
    state.SetInputAssemblerState(&m_inputAssemblerState);
    state.GetOutputMergerState().SetViewports(&viewport, 1);
    state.GetOutputMergerState().SetRenderTargets(targets);
    pipeline.SetShaderProgram(&program);

    // Unit 0 holds the map being left and unit 1 the one being approached, in step with the t
    // computed by MainLogic.
    pipeline.SetPSTextureSamplerPair(0, a, program.GetUniformLocationIndex(S_TEXTURE_CUBE_A), nullptr, false);
    pipeline.SetPSTextureSamplerPair(1, b, program.GetUniformLocationIndex(S_TEXTURE_CUBE_B), nullptr, false);
    program.SetShaderConstInt1(U_CUBEMAP_FACE, face);
    program.SetShaderConstFloat1(U_LERP_VALUE, t);
    context.DrawPrimitives(state, render::PRIMITIVE_TRIANGLE_STRIP, 0, int(QUAD_VERTICES));
    return true;
}

// Any one leftover resource triggers a full release first, so a half-finished earlier attempt is
// covered too. That release also drops the current and next maps, which must be set again
// afterwards; the override is kept.
bool GlobalEnvironmentMapping::CreateRenderingResources() {
    // Made again (after a device loss) from scratch.
    if (m_renderTargets || m_vertexBuffer.IsCreated() || m_vertexDecl.GetNumVertexStreams() != 0) {
        DestroyRenderingResources();
    }
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    render::Texture::Desc colours[2];
    colours[0].m_Width = colours[0].m_Height = BLEND_TARGET_SIZE;
    // Without sRGB texture support the target falls back to the plain format of the same layout.
    colours[0].m_Format = caps.m_sRGBTextures ? render::FORMAT_R8G8B8A8_UNORM_SRGB : render::FORMAT_R8G8B8A8_UNORM;
    // The mip chain has to exist for GenerateMipMaps to fill after each blend.
    colours[0].m_GenerateMips = true;
    render::Texture::Desc noDepth;
    m_renderTargets = m_core.GetRenderTargetsManager().Register(BLEND_TARGETS_NAME, render::TEXTURE_TYPE_CUBE, colours,
                                                                1, noDepth, 0, false);
    // Buffer and declaration are both attempted before the result is judged, so one failure does
    // not skip the other.
    const bool buffer = m_vertexBuffer.Create(sizeof(QUAD), 0, QUAD);
    const bool declaration = m_vertexDecl.Create(VertPosUV::m_VertexElemDescs, 2);
    TVK_ASSERT_MSG(!declaration || m_vertexDecl.GetVertexStride(0) == sizeof(VertPosUV),
                   "m_vertexDecl.GetVertexStride() == sizeof(VertPosUV)");
    // A new target has no defined contents, so the next MainLogic must clear it, and an earlier
    // blend no longer counts.
    m_blendTargetCleared = false;
    m_blendResultValid = false;
    return m_renderTargets != nullptr && buffer && declaration;
}

// The target is unregistered while the pointer is still held, then released. The cube maps are
// shared, so resetting them gives up only this object's reference.
void GlobalEnvironmentMapping::DestroyRenderingResources() {
    if (m_renderTargets) m_core.GetRenderTargetsManager().Unregister(m_renderTargets);
    m_renderTargets.reset();
    m_currentTexture.reset();
    m_nextTexture.reset();
    m_vertexBuffer.Destroy();
    m_vertexDecl.Destroy();
    m_inputAssemblerState.Destroy();
}

}  // namespace tvk::graphics
