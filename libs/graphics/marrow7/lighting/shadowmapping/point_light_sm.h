#pragma once
// One point light's cube shadow map: the six faces' slots in the shared
// depth atlas at every level of detail it holds, its six face passes
// (+X, -X, +Y, -Y, +Z, -Z), its current level, its id (its entry in the
// shaders' array of shadowed lights) and the shadow parameters its owner
// sets each frame. Made and destroyed by its manager's pool.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/graphicutils/texture_atlas_slot_packer.h"
#include "graphics/marrow7/lighting/shadowmapping/point_light_sm_pass_base.h"
#include "hal/render/context/render_context_state_cache.h"
#include "math/geometry/rect.h"
#include "math/vector/vector2.h"
#include "math/vector/vector4.h"
#include "math/volumes/sphere.h"

namespace tvk::graphics {

class PointLightSMManager;

constexpr unsigned MAX_SHADOW_CASTING_POINT_LIGHTS = 4;
constexpr unsigned MAX_POINT_LIGHT_SHADOWS_LODS = 4;

using CubeFaceAtlasSlots = std::array<graphicutils::TextureAtlasSlot2D, POINT_LIGHT_SM_CUBE_FACES>;

// Set by the light's owner.
struct LightShadowParams {
    bool m_castShadows = true;
    // Non-zero: the faces' near and far planes are fitted to what is
    // queued; 0: the face cameras' own.
    uint32_t m_depthFitMode = 1;
    // Seconds the owner keeps the map after the light stops being visible.
    float m_releaseDelay = 0.35f;
    // At most 1.
    float m_shadowStrength = 1.0f;
};
static_assert(sizeof(LightShadowParams) == 16);

// Where one level of detail's six faces lie in the atlas.
struct ShadowCubeMapAtlasData {
    ShadowCubeMapAtlasData(const graphicutils::TextureAtlasSlotPacker& packer, const CubeFaceAtlasSlots& slots,
                           uint32_t faceWidth, uint32_t faceHeight, uint32_t atlasWidth, uint32_t atlasHeight);

    CubeFaceAtlasSlots m_cubeMapFaceAtlasSlots;
    uint32_t m_faceWidth;
    uint32_t m_faceHeight;
    math::Vector2T<float> m_faceUVSize;
    math::Vector2T<float> m_atlasTexelSize;
    std::array<math::Rect<int32_t>, POINT_LIGHT_SM_CUBE_FACES> m_facePixelRects;
    // Minimum u, minimum v, maximum u, maximum v.
    std::array<math::Vector4T<float>, POINT_LIGHT_SM_CUBE_FACES> m_faceUVExtents;
};

class PointLightSM {
public:
    // One element of the "PointLightShadows" block's "uPointLightSMConsts".
    struct ShaderConsts {
        // (cast shadows, fade start, max view distance, 1 / fade range).
        math::Vector4T<float> m_enabledFadeViewParams;
        // (filter, normal bias, the level's depth bias, shadow strength).
        math::Vector4T<float> m_filterBiasParams;
        math::Vector2T<float> m_atlasFaceUVScale;
        math::Vector2T<float> m_atlasFaceUVTexelSize;
        // +X, -X, +Y, -Y, +Z, -Z.
        math::Vector4T<float> m_atlasFaceUVExtents[POINT_LIGHT_SM_CUBE_FACES];

        ShaderConsts() { Clear(); }
        void Clear();
    };

    // `lodSlots[l]` holds level l's six face slots.
    PointLightSM(const std::vector<CubeFaceAtlasSlots>& lodSlots, PointLightSMManager* parent, int32_t id);
    virtual ~PointLightSM();
    PointLightSM(const PointLightSM&) = delete;
    PointLightSM& operator=(const PointLightSM&) = delete;

    // Gives the map back to its manager.
    void Destroy();

    int32_t GetID() const { return m_id; }
    int32_t GetLODLevel() const { return m_LODLevel; }
    int32_t GetLODLevels() const { return int32_t(m_shadowCubeMapLodAtlasData.size()); }
    // Another level re-renders every face.
    void SetLODLevel(int32_t lodLevel);
    void ResetPasses();
    // Another depth-fit mode re-renders every face.
    void SetShadowParams(const LightShadowParams& params);
    const LightShadowParams& GetShadowParams() const { return m_shadowParams; }
    PointLightSMManager* GetParentManager() const { return m_pParentPointLightSMManager; }
    const std::vector<ShadowCubeMapAtlasData>& GetShadowCubeMapLodAtlasData() const {
        return m_shadowCubeMapLodAtlasData;
    }

    // The face's pixel rectangle at the current level, depth 0 to 1.
    render::Viewport GetShadowCubeMapFaceViewport(unsigned face) const;
    PointLightSMPassBase& GetShadowCubeMapFacePass(unsigned face) const;

    // 0 (the largest faces) for a light filling the screen or holding the
    // camera, up to the last level for a light small on screen.
    int32_t ComputeLinearLightLODLevel(const math::Sphere& lightSphere, const ViewTransforms& camera,
                                       float lodBias) const;
    void GetShaderConsts(ShaderConsts& consts, float fadeStart, float maxViewDistance) const;

private:
    PointLightSMManager* m_pParentPointLightSMManager;
    std::vector<ShadowCubeMapAtlasData> m_shadowCubeMapLodAtlasData;
    std::unique_ptr<PointLightSMPassBase> m_passes[POINT_LIGHT_SM_CUBE_FACES];
    int32_t m_LODLevel = -1;
    int32_t m_id;
    LightShadowParams m_shadowParams;
};

static_assert(sizeof(PointLightSM::ShaderConsts) == 144, "one element of the PointLightShadows block");

}  // namespace tvk::graphics
