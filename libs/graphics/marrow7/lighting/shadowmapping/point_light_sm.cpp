/*
 * Manages one point light's cube shadow map inside an atlas shared with other lights. The
 * constructor turns the slots reserved for each level of detail into pixel rectangles and texture
 * extents, one per cube face, and makes the six face passes. SetLODLevel picks which of these sets
 * is current; the face viewports and the shader constants are then read from that set, so a level
 * must be chosen before either is asked for. ComputeLinearLightLODLevel merely proposes a level
 * and stores nothing. The parent manager supplies the packer, the config and the pass factory, and
 * takes the light back through Destroy.
 */
#include "graphics/marrow7/lighting/shadowmapping/point_light_sm.h"

#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/lighting/shadowmapping/point_light_sm_manager.h"
#include "math/frustum/projection_measures.h"
#include "math/scalar/scalar.h"

namespace tvk::graphics {

// Slot positions count in units of the packer's slot side, while a slot's size is in pixels. With
// a slot side of 64 and a 2048 atlas, slot (4, 2) of size 256 begins at pixel (256, 128) and has
// the extents 0.125, 0.0625, 0.25, 0.1875. The face width and height should equal the slots' size,
// as the scale comes from the former and the extents from the latter.
ShadowCubeMapAtlasData::ShadowCubeMapAtlasData(const graphicutils::TextureAtlasSlotPacker& packer,
                                               const CubeFaceAtlasSlots& slots, uint32_t faceWidth,
                                               uint32_t faceHeight, uint32_t atlasWidth, uint32_t atlasHeight)
    : m_cubeMapFaceAtlasSlots(slots), m_faceWidth(faceWidth), m_faceHeight(faceHeight) {
    const float invW = 1.0f / float(atlasWidth);
    const float invH = 1.0f / float(atlasHeight);
    m_faceUVSize = {float(faceWidth) * invW, float(faceHeight) * invH};
    m_atlasTexelSize = {invW, invH};
    // A slot's position is in slots of the packer's slot side.
    const uint32_t slotSide = packer.GetSlotPixels();
    for (unsigned face = 0; face < POINT_LIGHT_SM_CUBE_FACES; ++face) {
        const graphicutils::TextureAtlasSlot2D& slot = slots[face];
        const int32_t x = int32_t(uint32_t(slot.m_slotX) * slotSide);
        const int32_t y = int32_t(uint32_t(slot.m_slotY) * slotSide);
        const int32_t side = int32_t(slot.m_sizeInPixels);
        m_facePixelRects[face] = math::Rect<int32_t>(x, y, side, side);
        m_faceUVExtents[face] = {float(x) * invW, float(y) * invH, float(x + side) * invW, float(y + side) * invH};
    }
}

// Zero in the first component means the light casts no shadow. GetShaderConsts can return without
// writing, and a struct cleared beforehand then still reads as disabled.
void PointLightSM::ShaderConsts::Clear() {
    m_enabledFadeViewParams = {0.0f, 0.0f, 0.0f, 0.0f};
    m_filterBiasParams = {0.0f, 0.0f, 0.0f, 0.0f};
    m_atlasFaceUVScale = {0.0f, 0.0f};
    m_atlasFaceUVTexelSize = {0.0f, 0.0f};
    for (math::Vector4T<float>& extents : m_atlasFaceUVExtents) extents = {0.0f, 0.0f, 0.0f, 0.0f};
}

PointLightSM::PointLightSM(const std::vector<CubeFaceAtlasSlots>& lodSlots, PointLightSMManager* parent, int32_t id)
    : m_pParentPointLightSMManager(parent), m_id(id) {
    TVK_ASSERT_MSG(parent != nullptr, "m_pParentPointLightSMManager != nullptr");
    const PointLightSMManager::FacePassFactory factory = parent != nullptr ? parent->GetFacePassFactory() : nullptr;
    for (unsigned face = 0; face < POINT_LIGHT_SM_CUBE_FACES; ++face) {
        // A factory can only come from a parent, so parent is not null on that branch. The passes
        // are made before the atlas data, so a factory must not ask this light for viewports or
        // levels yet.
        m_passes[face] = factory != nullptr
                             ? factory(*this, face, parent->GetRenderTargetsManager())
                             : std::make_unique<PointLightSMPassBase>(*this, face);
    }
    const graphicutils::TextureAtlasSlotPacker* atlasPacker =
        parent != nullptr ? parent->GetShadowCubeMapAtlasPacker() : nullptr;
    TVK_ASSERT_MSG(atlasPacker != nullptr, "atlasPacker");
    // Without a packer the list of levels stays empty, and SetLODLevel then refuses every level.
    if (atlasPacker == nullptr) return;
    m_shadowCubeMapLodAtlasData.reserve(lodSlots.size());
    const uint32_t atlasSide = atlasPacker->GetTextureResolution();
    for (const CubeFaceAtlasSlots& slots : lodSlots) {
        // Only the first face's slot is looked up and its size stands for all six, so the faces of
        // one level must be equally large. If the lookup fails, the size recorded in the slot
        // itself is used.
        auto faceAtlasSlot = atlasPacker->GetAtlasSlot(slots[0].m_slotX, slots[0].m_slotY, false);
        const bool found = faceAtlasSlot != atlasPacker->GetTextureSlots().end();
        TVK_ASSERT_MSG(found, "faceAtlasSlot");
        const uint32_t faceSide = found ? faceAtlasSlot->m_sizePixels : slots[0].m_sizeInPixels;
        m_shadowCubeMapLodAtlasData.emplace_back(*atlasPacker, slots, faceSide, faceSide, atlasSide, atlasSide);
    }
}

// Releases no atlas slots itself; it checks that the manager no longer counts this light as
// active.
PointLightSM::~PointLightSM() {
    TVK_ASSERT_MSG(m_pParentPointLightSMManager != nullptr, "m_pParentPointLightSMManager != nullptr");
    TVK_ASSERT_MSG(m_pParentPointLightSMManager == nullptr || !m_pParentPointLightSMManager->IsActive(this),
                   "!m_pParentPointLightSMManager->IsActive(this)");
}

// Goes through the manager, which keeps track of the active lights and has to learn that this one
// is finished.
void PointLightSM::Destroy() {
    TVK_ASSERT_MSG(m_pParentPointLightSMManager != nullptr, "m_pParentPointLightSMManager != nullptr");
    if (m_pParentPointLightSMManager != nullptr) m_pParentPointLightSMManager->FreePointLightSM(this);
}

void PointLightSM::SetLODLevel(int32_t lodLevel) {
    TVK_ASSERT_MSG(lodLevel >= 0 && lodLevel < static_cast<int>(m_shadowCubeMapLodAtlasData.size()),
                   "lodLevel >= 0 && lodLevel < static_cast<int>(m_shadowCubeMapLodAtlasData.size())");
    if (lodLevel < 0 || lodLevel >= GetLODLevels()) return;
    // Another level means other places and sizes in the atlas, so what the passes hold no longer
    // fits. Setting the same level again leaves them alone, which lets a caller do so every frame.
    if (lodLevel != m_LODLevel) ResetPasses();
    m_LODLevel = lodLevel;
}

void PointLightSM::ResetPasses() {
    for (const std::unique_ptr<PointLightSMPassBase>& pass : m_passes) pass->Reset();
}

void PointLightSM::SetShadowParams(const LightShadowParams& params) {
    // Compared before the assignment below, which would otherwise hide the change. Other
    // parameters, such as the strength, take effect without resetting the passes.
    if (params.m_depthFitMode != m_shadowParams.m_depthFitMode) ResetPasses();
    m_shadowParams = params;
}

// An invalid face or level yields a default viewport once past the assert.
render::Viewport PointLightSM::GetShadowCubeMapFaceViewport(unsigned face) const {
    render::Viewport viewport;
    TVK_ASSERT(face < POINT_LIGHT_SM_CUBE_FACES);
    if (m_LODLevel < 0 || m_LODLevel >= GetLODLevels() || face >= POINT_LIGHT_SM_CUBE_FACES) return viewport;
    const math::Rect<int32_t>& rect = m_shadowCubeMapLodAtlasData[size_t(m_LODLevel)].m_facePixelRects[face];
    viewport.m_X = rect.x;
    viewport.m_Y = rect.y;
    viewport.m_Width = rect.width;
    viewport.m_Height = rect.height;
    viewport.m_MinDepth = 0.0f;
    viewport.m_MaxDepth = 1.0f;
    return viewport;
}

// A face out of range falls back to face 0, so the reference is valid in any case.
PointLightSMPassBase& PointLightSM::GetShadowCubeMapFacePass(unsigned face) const {
    TVK_ASSERT(face < POINT_LIGHT_SM_CUBE_FACES);
    return *m_passes[face < POINT_LIGHT_SM_CUBE_FACES ? face : 0];
}

// Maps the light's size on screen linearly to a level: 1 or more gives level 0, 0 gives the last.
// With four levels and r = 0.04, size is 2 * 0.2 = 0.4, t is 0.6, and 0.6 * 3 = 1.8 rounds to
// level 2. A positive bias moves the result towards level 0.
int32_t PointLightSM::ComputeLinearLightLODLevel(const math::Sphere& lightSphere, const ViewTransforms& camera,
                                                 float lodBias) const {
    float size = 1.0f;
    // With the camera inside the sphere the light can affect the whole view, so it counts as full
    // size and the projection, meant for a sphere seen from outside, is skipped.
    if (!lightSphere.IsInside(camera.GetCameraPos())) {
        const float r =
            math::NDCProjectGetSphericalNDCRadius(lightSphere, camera.GetViewMatrix(), camera.GetProjMatrix());
        size = 2.0f * std::sqrt(r);
    }
    const float last = float(GetLODLevels() - 1);
    const float t = 1.0f - math::Clamp(size + lodBias, 0.0f, 1.0f);
    return int32_t(std::lround(math::Lerp(0.0f, last, t)));
}

void PointLightSM::GetShaderConsts(ShaderConsts& consts, float fadeStart, float maxViewDistance) const {
    TVK_ASSERT_MSG(m_LODLevel != -1 && (m_LODLevel < int32_t(MAX_POINT_LIGHT_SHADOWS_LODS)) && m_id != -1,
                   "m_LODLevel != -1 && (m_LODLevel < MAX_POINT_LIGHT_SHADOWS_LODS) && m_id != -1");
    TVK_ASSERT_MSG(m_shadowParams.m_shadowStrength <= 1.0f, "m_shadowParams.m_shadowStrength <= 1.0f");
    const float fadeRange = maxViewDistance - fadeStart;
    TVK_ASSERT_MSG(fadeRange >= 0.0f, "Shadow fade distance must be <= max shadow view distance");
    // Leaves consts untouched when no valid level is set.
    if (m_LODLevel < 0 || m_LODLevel >= GetLODLevels() || m_pParentPointLightSMManager == nullptr) return;
    const PointLightSMManager::Config& config = m_pParentPointLightSMManager->GetConfig();
    const ShadowCubeMapAtlasData& data = m_shadowCubeMapLodAtlasData[size_t(m_LODLevel)];
    // The last component is the reciprocal of the fade length: a fade from 80 to 100 gives 1/20 =
    // 0.05.
    consts.m_enabledFadeViewParams = {m_shadowParams.m_castShadows ? 1.0f : 0.0f, fadeStart, maxViewDistance,
                                      1.0f / fadeRange};
    // The depth bias is chosen per level, while filter and normal bias are common to all lights of
    // the manager. They are read at each call, so a config change shows the next time the
    // constants are filled.
    consts.m_filterBiasParams = {float(config.m_shadowMapFilter), config.m_normalBias,
                                 config.m_lodShadowBias[m_LODLevel], m_shadowParams.m_shadowStrength};
    consts.m_atlasFaceUVScale = data.m_faceUVSize;
    consts.m_atlasFaceUVTexelSize = data.m_atlasTexelSize;
    for (unsigned face = 0; face < POINT_LIGHT_SM_CUBE_FACES; ++face) {
        consts.m_atlasFaceUVExtents[face] = data.m_faceUVExtents[face];
    }
}

}  // namespace tvk::graphics
