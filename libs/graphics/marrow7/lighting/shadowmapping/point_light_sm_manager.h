#pragma once
// The point lights' cube shadow maps: one square depth atlas
// ("PointLightShadowMapAtlas") whose slots hold the six faces of each
// shadowed light at each of its levels of detail (each level halves the
// face side), the slot packer that places them, and a fixed pool of
// PointLightSM, one per shadowed light. Lights are allocated and freed
// under a mutex (the owner may release them from its update thread);
// everything else runs on the render thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "graphics/graphicutils/texture_atlas_slot_packer.h"
#include "graphics/marrow7/lighting/shadowmapping/point_light_sm.h"
#include "hal/render/state/sampler_state.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphicutils {
class RenderToTextureHelper;
}
namespace tvk::render {
class RenderTargets;
class RenderTargetsManager;
class Texture;
}  // namespace tvk::render
namespace tvk::tweak {
class Container;
}

namespace tvk::graphics {

class PointLightSMManager {
public:
    // A plain record; its defaults are the engine's.
    struct Config {
        uint32_t m_maxShadowCastingPointLights = MAX_SHADOW_CASTING_POINT_LIGHTS;
        uint32_t m_maxPointLightShadowMapLODs = MAX_POINT_LIGHT_SHADOWS_LODS;
        // The face side at level 0.
        uint32_t m_shadowCubeMapFaceRes = 1024;
        uint32_t m_shadowMapDepthBits = 16;
        // A fraction of m_maxViewDistance.
        float m_startFadeDistance = 0.85f;
        float m_maxViewDistance = 25000.0f;
        // For the owner's choice of lights.
        float m_minShadowRadius = 350.0f;
        float m_lodBias = -0.1f;
        float m_normalBias = -50.0f;
        float m_lodShadowBias[MAX_POINT_LIGHT_SHADOWS_LODS] = {-0.0045f, -0.0095f, -0.0145f, -0.0195f};
        // Kept with the record; nothing here reads them.
        float m_slopeBias[2] = {1.1f, 4.0f};
        float m_unusedScale = 1.0f;
        bool m_unusedFlag = false;
        uint32_t m_shadowMapFilter = 4;
        float m_diskFilterUVRadius = 1.0f;

        // The face side at the last level; a power of two.
        uint32_t GetMinShadowCubeMapFaceResolution() const;
        // The slots of side `slotSize` that every face of every light at
        // every level takes.
        uint32_t GetShadowCubeMapAtlasSlotCount(uint32_t slotSize) const;
    };

    // Makes face `face` of a light; the engine's face passes install theirs.
    using FacePassFactory = std::unique_ptr<PointLightSMPassBase> (*)(PointLightSM& light, unsigned face,
                                                                      render::RenderTargetsManager* renderTargets);

    // Both must be given; nothing is created until Init. Without a factory
    // the faces are plain records.
    PointLightSMManager(render::RenderTargetsManager* renderTargetsManager,
                        graphicutils::RenderToTextureHelper* renderToTexture, FacePassFactory factory = nullptr);
    virtual ~PointLightSMManager();
    PointLightSMManager(const PointLightSMManager&) = delete;
    PointLightSMManager& operator=(const PointLightSMManager&) = delete;

    // The packer, the pool and the atlas; the configuration is kept on
    // success, everything released on failure.
    bool Init(const Config& config);
    void Destroy();
    bool CreateRenderingResources(uint32_t depthBits);
    void DestroyRenderingResources();

    // Null when the pool is full (silently) or the atlas has no room for
    // the light's faces (with a warning; nothing taken is kept).
    PointLightSM* AllocPointLightSM();
    void FreePointLightSM(PointLightSM* pPointLightSM);
    bool IsActive(const PointLightSM* pPointLightSM) const;
    void ResetActivePointLightSMPasses();
    // The allocated lights; render thread.
    const std::vector<PointLightSM*>& GetActivePointLightSMs() const { return m_allocatedPointLightSM; }

    const Config& GetConfig() const { return m_config; }
    Config& GetConfig() { return m_config; }
    const shared_ptr<render::RenderTargets>& GetShadowCubeMapAtlasRT() const { return m_atlasRT; }
    const render::Texture* GetShadowCubeMapAtlasDepthTexture() const;
    const graphicutils::TextureAtlasSlotPacker* GetShadowCubeMapAtlasPacker() const {
        return m_shadowCubeMapAtlasPacker.get();
    }
    render::RenderTargetsManager* GetRenderTargetsManager() const { return m_pRenderTargetsManager; }
    graphicutils::RenderToTextureHelper* GetRenderToTexture() const { return m_pRenderToTexture; }
    FacePassFactory GetFacePassFactory() const { return m_facePassFactory; }

    void RenderDebug() const;
    void RegisterTweaks(tweak::Container& group, const char* name);

    // Debug switches shared by every manager; the tweak widgets set them.
    static inline bool m_ShowShadowMapDepthAtlas = false;
    // The renderer clears the whole atlas on its next frame and resets it.
    static inline bool m_ClearShadowMapDepthAtlas = true;
    static inline bool m_showPointLightFaceCameraFrustums = false;
    static inline bool m_showShadowCastingLights = false;
    static inline bool m_showShadowCastingLightDst = false;
    static inline bool m_enableForcedUpdates = false;
    static inline bool m_cullOccludedShadowCasters = false;
    static inline bool m_showOccludedShadowCasterFrustums = false;
    static inline float m_occludedShadowCasterFrustumScale = 50.0f;

    class Pool;

private:
    Config m_config;
    render::RenderTargetsManager* m_pRenderTargetsManager;
    graphicutils::RenderToTextureHelper* m_pRenderToTexture;
    FacePassFactory m_facePassFactory;
    shared_ptr<render::RenderTargets> m_atlasRT;
    render::SamplerState m_shadowSampler;
    std::unique_ptr<graphicutils::TextureAtlasSlotPacker> m_shadowCubeMapAtlasPacker;
    std::unique_ptr<Pool> m_pointLightSMPool;
    mutable std::mutex m_mutex;
    std::vector<PointLightSM*> m_allocatedPointLightSM;
    std::vector<int32_t> m_freeIds;
};

}  // namespace tvk::graphics
