/*
 * Keeps a registry of effects by map square and passes an effect's texture, light intensities and
 * clamp limits to the shaders. A world position is divided by the square size, and the resulting x
 * and z are packed into the key that adding, finding and removing share. The registry holds shared
 * pointers, so a registered effect lives at least until it is removed. An effect needs its
 * square's bounds before SetFineCoordBounds, which cuts against them, and its texture before
 * SetShaderConstants.
 */
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"

#include <algorithm>
#include <cstring>

#include "core/assert.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/context/render_context.h"

namespace tvk::graphics {

namespace {

void SquareOf(const math::Vector3T<float>& position, int& x, int& z) {
    // A coordinate of 20000 gives 20000 / 8192 = 2.44, so square 2.
    x = int(position.x * (1.0f / PointLightIndicesEffect::MAP_SQUARE_FINE_SIZE));
    z = int(position.z * (1.0f / PointLightIndicesEffect::MAP_SQUARE_FINE_SIZE));
}

}  // namespace

PointLightIndicesEffect::PointLightIndicesEffect(MW7Core& core, int)
    : m_textureSlot(core.GetPSTextureSlotManager().RegisterSlotID(TEXTURE_SLOT_ID)) {
    m_visiblePointLights.reserve(64);
}

std::unordered_map<uint32_t, shared_ptr<PointLightIndicesEffect>>& PointLightIndicesEffect::EffectMap() {
    // Built on first use, so it does not depend on the order of static initialisation. 25 is the
    // initial bucket count, not a limit.
    static std::unordered_map<uint32_t, shared_ptr<PointLightIndicesEffect>> map(25);
    return map;
}

uint32_t PointLightIndicesEffect::GetKeyFromWorldPos(const math::Vector3T<float>& position) {
    int x = 0, z = 0;
    SquareOf(position, x, z);
    TVK_ASSERT_MSG(x >= 0 && z >= 0, "mapSquareX >= 0 && mapSquareZ >= 0");
    // Square x 3, z 4 gives the key 4 * 256 + 3 = 1027.
    return GetKeyFromMapSquare(x, z);
}

void PointLightIndicesEffect::AddEffect(int x, int z, const shared_ptr<PointLightIndicesEffect>& effect) {
    TVK_ASSERT_MSG(x >= 0 && z >= 0, "mapSquareX >= 0 && mapSquareZ >= 0");
    // Tested again after the assert, so that nothing is registered if execution continues past it.
    if (x < 0 || z < 0 || effect == nullptr) return;
    const uint32_t key = GetKeyFromMapSquare(x, z);
    TVK_ASSERT_MSG(EffectMap().count(key) == 0, "s_effectMap.count(key) == 0");
    // On a duplicate the first effect stays registered, and the new one is left untouched, bounds
    // included.
    if (EffectMap().count(key) != 0) return;
    effect->SetMapSquareFineCoordBounds(x, z);
    EffectMap()[key] = effect;
}

void PointLightIndicesEffect::AddEffect(const math::Vector3T<float>& position,
                                        const shared_ptr<PointLightIndicesEffect>& effect) {
    int x = 0, z = 0;
    SquareOf(position, x, z);
    AddEffect(x, z, effect);
}

void PointLightIndicesEffect::RemoveEffect(int x, int z) {
    TVK_ASSERT_MSG(x >= 0 && z >= 0, "mapSquareX >= 0 && mapSquareZ >= 0");
    auto it = EffectMap().find(GetKeyFromMapSquare(x, z));
    if (it == EffectMap().end()) return;
    // Other holders may keep the effect alive after removal, so its texture is released here
    // explicitly. IsReady is false from then on.
    if (it->second != nullptr) it->second->DestroyRenderingResources();
    EffectMap().erase(it);
}

size_t PointLightIndicesEffect::RemoveEffect(const math::Vector3T<float>& position) {
    int x = 0, z = 0;
    SquareOf(position, x, z);
    // A position with no square has no effect.
    if (x < 0 || z < 0) return 0;
    auto it = EffectMap().find(GetKeyFromMapSquare(x, z));
    if (it == EffectMap().end()) return 0;
    if (it->second != nullptr) it->second->DestroyRenderingResources();
    EffectMap().erase(it);
    // The result is the number of effects removed, 0 or 1.
    return 1;
}

const shared_ptr<PointLightIndicesEffect>& PointLightIndicesEffect::GetEffect(int x, int z) {
    if (x < 0 || z < 0) return s_nullEffect;
    auto it = EffectMap().find(GetKeyFromMapSquare(x, z));
    // The reference points either to the shared empty pointer or into the registry. Removing the
    // square invalidates the latter, so copy the pointer to keep the effect longer.
    return it == EffectMap().end() ? s_nullEffect : it->second;
}

const shared_ptr<PointLightIndicesEffect>& PointLightIndicesEffect::GetEffect(const math::Vector3T<float>& position) {
    int x = 0, z = 0;
    SquareOf(position, x, z);
    return GetEffect(x, z);
}

void PointLightIndicesEffect::SetMapSquareFineCoordBounds(int x, int z) {
    const float x0 = float(x) * MAP_SQUARE_FINE_SIZE;
    const float z0 = float(z) * MAP_SQUARE_FINE_SIZE;
    // For x = 3 the square starts at 24576, and the bounds run from 24640 to 32704.
    m_mapSquareBounds = {x0 + 64.0f, z0 + 64.0f, x0 + 8128.0f, z0 + 8128.0f};
}

void PointLightIndicesEffect::SetFineCoordBounds(const math::Vector4T<float>& b) {
    // In square 0, 0 the rectangle (0, 100, 9000, 5000) becomes (64, 100, 8128, 5000). The limits
    // are computed once here, so later changes to the square's bounds do not reach them until the
    // next call.
    m_clampLimits = {std::max(m_mapSquareBounds.x, b.x), std::max(m_mapSquareBounds.y, b.y),
                     std::min(m_mapSquareBounds.z, b.z), std::min(m_mapSquareBounds.w, b.w)};
}

void PointLightIndicesEffect::SetPointLightIntensities(const std::vector<float>& values) {
    const size_t n = values.size();
    // Three values need four entries because entry 0 is reserved. An array that is already large
    // enough is reused, and its count does not shrink.
    if (m_intensities == nullptr || m_intensityCount < n + 1) {
        m_intensityCount = uint32_t(std::min<size_t>(MAX_INTENSITIES, n + 1));
        m_intensities = std::make_unique<float[]>(m_intensityCount);
        m_intensities[0] = 0.0f;
    }
    if (n == 0) return;
    // The cap bounds the copy too: 300 values give 256 entries, of which 255 are copied and the
    // rest dropped.
    const size_t copied = std::min<size_t>(m_intensityCount, n + 1) - 1;
    std::memcpy(&m_intensities[1], values.data(), copied * sizeof(float));
}

bool PointLightIndicesEffect::TestVisiblePointLightInfluence(const math::Sphere& sphere) const {
    // Stops at the first light that meets the sphere. The list is filled by callers through
    // GetVisiblePointLights, and an empty one gives false.
    for (const math::Sphere& light : m_visiblePointLights) {
        if (light.TestIntersection(sphere)) return true;
    }
    return false;
}

void PointLightIndicesEffect::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                                 Shader& shader) const {
    TVK_ASSERT_MSG(m_texture != nullptr, "m_texture");
    if (m_texture == nullptr) return;
    render::ShaderProgram& program = shader.GetProgram();
    state.GetRenderPipelineState().SetPSTextureSamplerPair(
        uint32_t(m_textureSlot), m_texture.get(),
        program.GetUniformLocationIndex((*SV_U_POINT_LIGHT_INDICES_MAP).m_name), nullptr, false);
    // Shaders with POINT_LIGHTING_VERTEX_DATA are not given the level and clamp limits, but still
    // get the texture and the intensities.
    if (!shader.GetEffects().Contains(POINT_LIGHTING_VERTEX_DATA)) {
        program.SetShaderConstFloat1((*SV_U_POINT_LIGHT_INDICES_LEVEL).m_name, float(m_level));
        program.SetShaderConstFloat4((*SV_U_POINT_LIGHT_INDICES_CLAMP_LIMITS).m_name, m_clampLimits.x, m_clampLimits.y,
                                     m_clampLimits.z, m_clampLimits.w);
    }
    // The count is 0 until intensities are first set, and then nothing is sent. It is 1 after
    // setting an empty list, which leaves only the zero entry and takes the scalar call.
    if (m_intensityCount >= 2) {
        program.SetShaderConstFloat1Array((*SV_U_POINT_LIGHT_DATA).m_name, m_intensityCount, m_intensities.get());
    } else if (m_intensityCount == 1) {
        program.SetShaderConstFloat1((*SV_U_POINT_LIGHT_DATA).m_name, m_intensities[0]);
    }
}

}  // namespace tvk::graphics
