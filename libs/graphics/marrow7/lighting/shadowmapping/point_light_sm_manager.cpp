/*
 * Turns a configuration into a slot grid, a light pool and a depth texture, then hands lights out
 * and takes them back. Init sizes the grid by trial packing, fills the free ids and creates the
 * texture from the grid's side, so the packer has to exist before the texture. AllocPointLightSM
 * takes atlas slots, an id and a pool entry together and FreePointLightSM returns all three, which
 * keeps the packer, m_freeIds, the pool and m_allocatedPointLightSM in step. Those two and the
 * pass reset share one mutex. Lights have to be freed before Destroy or another Init.
 */
#include "graphics/marrow7/lighting/shadowmapping/point_light_sm_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "core/assert.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/render/textures/texture.h"
#include "hal/render/utils/format.h"
#include "logger/logger.h"
#include "math/geometry/rect.h"
#include "math/scalar/scalar.h"
#include "tweaky/container.h"

namespace tvk::graphics {

namespace {
// x & (x - 1) clears the lowest set bit, so a power of two leaves nothing: 1024 & 1023 is 0. Zero
// would pass that test too and is excluded by itself.
bool IsPowerOf2(uint32_t x) { return x != 0 && (x & (x - 1)) == 0; }

// The slot is as large as the smallest face, so a larger face covers a whole block of slots: a
// 1024 face on 128 slots takes 8 by 8.
std::unique_ptr<graphicutils::TextureAtlasSlotPacker> MakePacker(uint32_t slotSide, uint32_t slotsPerRow) {
    // Depth faces: no guttering and no further levels.
    const graphicutils::TextureAtlasQuality quality{int32_t(slotSide), int32_t(slotsPerRow), 0, 0, 0, 0, 0, 0, 0};
    return std::make_unique<graphicutils::TextureAtlasSlotPacker>(quality, nullptr, false);
}

// Whether every face of every light at every level finds a slot; the
// packer is left empty.
bool PacksEveryLight(graphicutils::TextureAtlasSlotPacker& packer, const PointLightSMManager::Config& config) {
    // Allocates in the same order as AllocPointLightSM, light by light from level 0 down, so it
    // shows that this sequence fits an empty atlas. It says nothing of other orders of allocating
    // and freeing, which is why AllocPointLightSM still checks each slot.
    bool packed = true;
    for (uint32_t light = 0; light < config.m_maxShadowCastingPointLights && packed; ++light) {
        for (uint32_t l = 0; l < config.m_maxPointLightShadowMapLODs && packed; ++l) {
            for (unsigned face = 0; face < POINT_LIGHT_SM_CUBE_FACES && packed; ++face) {
                packed = packer.AllocSlot2D(config.m_shadowCubeMapFaceRes >> l, 0).IsValid();
            }
        }
    }
    // Runs after a failure as well, since the trial's slots belong to no light and would otherwise
    // take room from real ones.
    packer.ClearTextureSlots();
    return packed;
}
}  // namespace

// A fixed number of lights built in place; slot i holds the light of id i.
class PointLightSMManager::Pool {
public:
    // Each optional starts empty and its light is constructed inside it, so a light's address
    // stays fixed until Destroy. m_allocatedPointLightSM and the callers rely on that, as they
    // hold plain pointers.
    explicit Pool(unsigned capacity)
        : m_slots(std::make_unique<std::optional<PointLightSM>[]>(capacity)), m_capacity(capacity) {}

    bool full() const { return m_used == m_capacity; }
    bool empty() const { return m_used == 0; }
    PointLightSM* Create(const std::vector<CubeFaceAtlasSlots>& slots, PointLightSMManager* manager, int32_t id) {
        TVK_ASSERT(id >= 0 && unsigned(id) < m_capacity && !m_slots[size_t(id)].has_value());
        if (id < 0 || unsigned(id) >= m_capacity || m_slots[size_t(id)].has_value()) return nullptr;
        ++m_used;
        return &m_slots[size_t(id)].emplace(slots, manager, id);
    }
    bool Owns(const PointLightSM* light) const {
        for (unsigned i = 0; i < m_capacity; ++i) {
            if (m_slots[i].has_value() && &*m_slots[i] == light) return true;
        }
        return false;
    }
    // Finds the light by address and ends its lifetime; the slot can then take a new light of the
    // same id. A pointer that matches no slot changes nothing.
    void Destroy(PointLightSM* light) {
        for (unsigned i = 0; i < m_capacity; ++i) {
            if (m_slots[i].has_value() && &*m_slots[i] == light) {
                m_slots[i].reset();
                --m_used;
                return;
            }
        }
    }

private:
    std::unique_ptr<std::optional<PointLightSM>[]> m_slots;
    unsigned m_capacity;
    unsigned m_used = 0;
};

uint32_t PointLightSMManager::Config::GetMinShadowCubeMapFaceResolution() const {
    // At least one level, because a count of 0 would make the shift below wrap to a huge amount.
    // With a 1024 face and 4 levels the result is 1024 >> 3 = 128.
    const uint32_t lods = std::max(m_maxPointLightShadowMapLODs, 1u);
    const uint32_t shadowCubeMapFaceResolution = m_shadowCubeMapFaceRes >> (lods - 1);
    TVK_ASSERT_MSG(shadowCubeMapFaceResolution > 0 && IsPowerOf2(shadowCubeMapFaceResolution),
                   "shadowCubeMapFaceResolution > 0 && math::IsPowerOf2(shadowCubeMapFaceResolution)");
    return shadowCubeMapFaceResolution;
}

uint32_t PointLightSMManager::Config::GetShadowCubeMapAtlasSlotCount(uint32_t slotSize) const {
    if (slotSize == 0) return 0;
    uint32_t total = 0;
    for (uint32_t l = 0; l < m_maxPointLightShadowMapLODs; ++l) {
        // 64 bits, because the product below can pass 32: a 16384 face with 4 lights of 6 faces
        // already gives about 6.4 billion texels.
        const uint64_t faceRes = m_shadowCubeMapFaceRes >> l;
        // Area of the level's faces over area of a slot. With 1024 faces, 4 lights and 128 slots
        // the levels take 1536, 384, 96 and 24 slots, 2040 in all.
        total += uint32_t((faceRes * faceRes * m_maxShadowCastingPointLights * POINT_LIGHT_SM_CUBE_FACES) /
                          (uint64_t(slotSize) * slotSize));
    }
    return total;
}

PointLightSMManager::PointLightSMManager(render::RenderTargetsManager* renderTargetsManager,
                                         graphicutils::RenderToTextureHelper* renderToTexture,
                                         FacePassFactory factory)
    : m_pRenderTargetsManager(renderTargetsManager), m_pRenderToTexture(renderToTexture), m_facePassFactory(factory) {
    TVK_ASSERT_MSG(m_pRenderTargetsManager && m_pRenderToTexture, "m_pRenderTargetsManager && m_pRenderToTexture");
    TVK_ASSERT_MSG(m_allocatedPointLightSM.empty(), "m_allocatedPointLightSM.empty()");
}

// Destroy unregisters the atlas through the raw m_pRenderTargetsManager pointer, so that object
// has to outlive this one.
PointLightSMManager::~PointLightSMManager() { Destroy(); }

bool PointLightSMManager::Init(const Config& config) {
    // The pool is remade: every light must have been freed (and the manager
    // destroyed) first.
    TVK_ASSERT_MSG(m_allocatedPointLightSM.empty(), "m_allocatedPointLightSM.empty()");
    // Replacing the pool would destroy lights that m_allocatedPointLightSM still points to. This
    // refusal and those that follow, up to the packer's creation, leave the manager's state as it
    // was.
    if (!m_allocatedPointLightSM.empty()) return false;
    TVK_ASSERT_MSG(config.m_maxShadowCastingPointLights <= MAX_SHADOW_CASTING_POINT_LIGHTS,
                   "config.m_maxShadowCastingPointLights <= MAX_SHADOW_CASTING_POINT_LIGHTS");
    TVK_ASSERT_MSG(config.m_maxPointLightShadowMapLODs <= MAX_POINT_LIGHT_SHADOWS_LODS,
                   "config.m_maxPointLightShadowMapLODs <= MAX_POINT_LIGHT_SHADOWS_LODS");
    // Repeats the asserted limits as a real refusal. m_lodShadowBias has
    // MAX_POINT_LIGHT_SHADOWS_LODS entries, so more levels would have no bias of their own, and
    // with no level at all a light would have no faces.
    if (config.m_maxShadowCastingPointLights > MAX_SHADOW_CASTING_POINT_LIGHTS ||
        config.m_maxPointLightShadowMapLODs > MAX_POINT_LIGHT_SHADOWS_LODS || config.m_maxPointLightShadowMapLODs == 0) {
        return false;
    }

    const uint32_t slotSide = config.GetMinShadowCubeMapFaceResolution();
    // Also catches 0, which comes out when the levels shift the face away: a side of 4 with 4
    // levels gives 4 >> 3 = 0, and the slot count would then be 0 too.
    if (!IsPowerOf2(slotSide)) return false;
    const uint32_t totalSlotsRequired = config.GetShadowCubeMapAtlasSlotCount(slotSide);
    // The smallest power-of-two square that holds the count: for 2040 slots the root is about
    // 45.2, rounded up to 46 and then to 64 per row, so 128 slots make a side of 8192.
    const uint32_t slotsPerRow = math::NearestPowerOf2GreaterOrEqual(
        uint32_t(std::lround(std::ceil(std::sqrt(double(totalSlotsRequired))))));
    m_shadowCubeMapAtlasPacker = MakePacker(slotSide, slotsPerRow);
    // The packer never lets a region end on its last row or column, so the
    // smallest side that holds the slots may still leave a configured light
    // without room: the side doubles until all of them fit, within the
    // device's largest texture.
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    // The fallback only bounds the doubling below; without a device CreateRenderingResources fails
    // afterwards anyway.
    const uint32_t maxSide = device != nullptr && device->GetDeviceCaps().m_MaxTextureSize > 0
                                 ? uint32_t(device->GetDeviceCaps().m_MaxTextureSize)
                                 : 16384u;
    // Tests the current packer first, then whether the next size is allowed. With 128 slots and a
    // limit of 16384, a failing 64 per row is replaced by 128 per row, and 256 is refused because
    // it needs 32768. If the limit ends the loop, the last packer is kept and Init goes on;
    // AllocPointLightSM then returns null for a light that finds no room.
    for (uint32_t perRow = slotsPerRow * 2;
         !PacksEveryLight(*m_shadowCubeMapAtlasPacker, config) && uint64_t(perRow) * slotSide <= maxSide;
         perRow *= 2) {
        m_shadowCubeMapAtlasPacker = MakePacker(slotSide, perRow);
    }
    TVK_ASSERT_MSG(totalSlotsRequired <= m_shadowCubeMapAtlasPacker->GetTotalSlots(),
                   "totalSlotsRequired <= m_shadowCubeMapAtlasPacker->GetTotalSlots()");

    TVK_ASSERT_MSG(config.m_startFadeDistance < config.m_maxViewDistance,
                   "config.m_startFadeDistance < config.m_maxViewDistance");

    m_pointLightSMPool = std::make_unique<Pool>(config.m_maxShadowCastingPointLights);
    m_allocatedPointLightSM.reserve(config.m_maxShadowCastingPointLights);
    m_freeIds.clear();
    m_freeIds.reserve(config.m_maxShadowCastingPointLights);
    // Ids are taken from the back, so with four lights the first one gets id 3. A freed id goes to
    // the back and is the next to be reused.
    for (uint32_t id = 0; id < config.m_maxShadowCastingPointLights; ++id) m_freeIds.push_back(int32_t(id));

    // The depth is passed in because m_config still holds the previous values here; it is replaced
    // only once everything has succeeded.
    if (!CreateRenderingResources(config.m_shadowMapDepthBits)) {
        Destroy();
        return false;
    }
    m_config = config;
    return true;
}

void PointLightSMManager::Destroy() {
    // Comes before the packer is released, as it clears the packer's slots. The later steps
    // tolerate members that are already null, so Destroy can run after a failed Init and again
    // from the destructor.
    DestroyRenderingResources();
    m_freeIds.clear();
    TVK_ASSERT_MSG(m_allocatedPointLightSM.empty(), "m_allocatedPointLightSM.empty()");
    TVK_ASSERT_MSG(!m_pointLightSMPool || m_pointLightSMPool->empty(), "m_pointLightSMPool->empty()");
    m_pointLightSMPool.reset();
    m_shadowCubeMapAtlasPacker.reset();
}

bool PointLightSMManager::CreateRenderingResources(uint32_t depthBits) {
    TVK_ASSERT_MSG(m_pRenderTargetsManager != nullptr, "m_pRenderTargetsManager != nullptr");
    // The old atlas is unregistered before its replacement is registered under the same name. On
    // success the packer is left alone, so allocated lights keep their places, but the new texture
    // does not carry over the depth already drawn.
    if (m_atlasRT && m_pRenderTargetsManager != nullptr) m_pRenderTargetsManager->Unregister(m_atlasRT);
    m_atlasRT.reset();
    if (m_pRenderTargetsManager != nullptr && m_shadowCubeMapAtlasPacker && render::RenderDevice::InstancePtr()) {
        const uint32_t side = m_shadowCubeMapAtlasPacker->GetTextureResolution();
        render::Texture::Desc depth;
        depth.m_Width = side;
        depth.m_Height = side;
        depth.m_Format = render::GetFormatFromDepthStencilBits(depthBits, 0, false);
        m_atlasRT = m_pRenderTargetsManager->Register("PointLightShadowMapAtlas", render::TEXTURE_TYPE_2D, {}, 0,
                                                      depth, 1, true);
    }
    // One check covers a null manager, packer or device, a failed registration and a target
    // without a depth texture.
    render::Texture* texture = m_atlasRT ? m_atlasRT->GetDepthStencilTargetTexture() : nullptr;
    if (texture == nullptr) {
        LOG_WARN("Failed to create point light shadow map texture atlas");
        DestroyRenderingResources();
        return false;
    }
    render::BuiltinStates::CreateShadowSamplerState(m_shadowSampler);
    texture->SetSamplerState(m_shadowSampler, false);
    return true;
}

void PointLightSMManager::DestroyRenderingResources() {
    if (m_atlasRT && m_pRenderTargetsManager != nullptr) m_pRenderTargetsManager->Unregister(m_atlasRT);
    m_atlasRT.reset();
    // Empties the whole grid at once, including slots that live lights still refer to, so the
    // lights should be freed first.
    if (m_shadowCubeMapAtlasPacker) m_shadowCubeMapAtlasPacker->ClearTextureSlots();
}

const render::Texture* PointLightSMManager::GetShadowCubeMapAtlasDepthTexture() const {
    return m_atlasRT ? m_atlasRT->GetDepthStencilTargetTexture() : nullptr;
}

PointLightSM* PointLightSMManager::AllocPointLightSM() {
    // Held to the end, so the slots, the id and the list entry change as one step. The light's
    // constructor runs under it, and std::mutex is not recursive: that constructor must not call
    // back into a method that locks.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pointLightSMPool || !m_shadowCubeMapAtlasPacker || m_pointLightSMPool->full() || m_freeIds.empty()) {
        return nullptr;
    }
    graphicutils::TextureAtlasSlotPacker& packer = *m_shadowCubeMapAtlasPacker;
    // Slots the loop does not reach stay default-constructed; the rollback below tells them from
    // taken ones by IsValid.
    std::vector<CubeFaceAtlasSlots> lodSlots(m_config.m_maxPointLightShadowMapLODs);
    bool complete = true;
    for (uint32_t l = 0; l < m_config.m_maxPointLightShadowMapLODs && complete; ++l) {
        const uint32_t side = m_config.m_shadowCubeMapFaceRes >> l;
        for (unsigned face = 0; face < POINT_LIGHT_SM_CUBE_FACES; ++face) {
            lodSlots[l][face] = packer.AllocSlot2D(side, 0);
            if (!lodSlots[l][face].IsValid()) {
                complete = false;
                break;
            }
        }
    }
    if (!complete) {
        // What was taken goes back, so the atlas keeps its capacity.
        for (const CubeFaceAtlasSlots& slots : lodSlots) {
            for (const graphicutils::TextureAtlasSlot2D& slot : slots) {
                if (slot.IsValid()) packer.FreeSlot2D(slot);
            }
        }
        LOG_WARN("Unable to allocate point light shadow map from atlas, insufficient number of slots available");
        return nullptr;
    }
    const int32_t id = m_freeIds.back();
    m_freeIds.pop_back();
    PointLightSM* light = m_pointLightSMPool->Create(lodSlots, this, id);
    if (light == nullptr) return nullptr;
    for (const PointLightSM* other : m_allocatedPointLightSM) {
        TVK_ASSERT_MSG(id != other->GetID(), "_id != _pointLightSM->GetID()");
    }
    m_allocatedPointLightSM.push_back(light);
    return light;
}

void PointLightSMManager::FreePointLightSM(PointLightSM* pPointLightSM) {
    std::lock_guard<std::mutex> lock(m_mutex);
    TVK_ASSERT_MSG(pPointLightSM != nullptr, "pPointLightSM");
    if (pPointLightSM == nullptr || !m_pointLightSMPool || m_pointLightSMPool->empty()) return;
    TVK_ASSERT_MSG(IsActive(pPointLightSM), "IsActive(pPointLightSM)");
    // The address is looked up before the light is read, so a pointer that is no longer listed is
    // dropped without being followed.
    if (!IsActive(pPointLightSM)) return;
    if (m_pointLightSMPool->Owns(pPointLightSM) && m_shadowCubeMapAtlasPacker) {
        for (const ShadowCubeMapAtlasData& level : pPointLightSM->GetShadowCubeMapLodAtlasData()) {
            for (const graphicutils::TextureAtlasSlot2D& cubeMapFaceAtlaSlot : level.m_cubeMapFaceAtlasSlots) {
                TVK_ASSERT_MSG(cubeMapFaceAtlaSlot.IsValid(), "cubeMapFaceAtlaSlot.IsValid()");
                if (cubeMapFaceAtlaSlot.IsValid()) m_shadowCubeMapAtlasPacker->FreeSlot2D(cubeMapFaceAtlaSlot);
            }
        }
    }
    // The id and the slots are read from the light, so both go back before the pool ends its
    // lifetime below. The erase needs a real match, which the IsActive test above has established.
    m_freeIds.push_back(pPointLightSM->GetID());
    m_allocatedPointLightSM.erase(
        std::find(m_allocatedPointLightSM.begin(), m_allocatedPointLightSM.end(), pPointLightSM));
    m_pointLightSMPool->Destroy(pPointLightSM);
}

// Takes no lock, because FreePointLightSM calls it with the mutex already held and a second lock
// would deadlock.
bool PointLightSMManager::IsActive(const PointLightSM* pPointLightSM) const {
    return std::find(m_allocatedPointLightSM.begin(), m_allocatedPointLightSM.end(), pPointLightSM) !=
           m_allocatedPointLightSM.end();
}

void PointLightSMManager::ResetActivePointLightSMPasses() {
    // Keeps the list from changing during the walk. Resetting sets each face's hashes to
    // RESET_HASH, so that the next draw is not skipped as unchanged.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (PointLightSM* light : m_allocatedPointLightSM) light->ResetPasses();
}

void PointLightSMManager::RenderDebug() const {
    // The switch is tested first, so nothing is looked up while the display is off. The texture is
    // null before a successful Init and after the resources are destroyed.
    if (!m_ShowShadowMapDepthAtlas) return;
    const render::Texture* atlas = GetShadowCubeMapAtlasDepthTexture();
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (atlas == nullptr || collector == nullptr) return;
    collector->AddImage2D(atlas, math::Rect<float>(0.0f, 0.0f, 0.5f, 0.5f), math::Vector2T<float>(0.0f, 0.0f),
                          math::Vector2T<float>(1.0f, 1.0f), false, true, false, DebugDataBasic(0xFFFFFFFFu, 0));
}

void PointLightSMManager::RegisterTweaks(tweak::Container& group, const char* name) {
    shared_ptr<tweak::Container> container = group.AddGroup(name);
    shared_ptr<tweak::Container> debug = container->AddGroup("DEBUG DISPLAY");
    debug->AddCheckBox("Show Shadow Map Atlas Depth", m_ShowShadowMapDepthAtlas);
    debug->AddCheckBox("Clear Shadow Map Atlas Depth", m_ClearShadowMapDepthAtlas);
    debug->AddCheckBox("Show Point Light Face Camera Frustums", m_showPointLightFaceCameraFrustums);
    debug->AddCheckBox("Show Shadow Casting Lights", m_showShadowCastingLights);
    debug->AddCheckBox("Show Shadow Casting Light Distances", m_showShadowCastingLightDst);

    shared_ptr<tweak::Container> config = container->AddGroup("CONFIG");
    // The sliders get addresses inside m_config, so the manager has to outlive them. The light
    // count, level count and face side are not offered: the pool and the grid were sized from them
    // in Init, and AllocPointLightSM reads them again.
    Config& c = m_config;
    config->AddCheckBox("Enable Forced Updates", m_enableForcedUpdates);
    // A fraction of the view distance, hence the range 0 to 1: 0.85 of 25000 starts the fade at
    // 21250.
    config->AddSlider("Start Fade Distance", 0.0f, 1.0f, 0.0001f, &c.m_startFadeDistance);
    config->AddSlider("Max View Distance", 0.0f, 50000.0f, 0.0001f, &c.m_maxViewDistance);
    config->AddSlider("LOD Bias", -1.0f, 1.0f, 0.0001f, &c.m_lodBias);
    config->AddSlider("Normal Bias", -100.0f, 0.0f, 0.001f, &c.m_normalBias);
    // Covers the whole fixed array instead of the configured level count, so it also works before
    // Init.
    for (unsigned i = 0; i < MAX_POINT_LIGHT_SHADOWS_LODS; ++i) {
        char label[32];
        std::snprintf(label, sizeof(label), "LOD %i Shadow Bias", int(i));
        config->AddSlider(label, -1.0f, 0.0f, 0.0001f, &c.m_lodShadowBias[i]);
    }
    config->AddSlider("Min Point Light Shadow Radius", 0.0f, 10000.0f, 1.0f, &c.m_minShadowRadius);
    config->AddSlider("Disk Filter UV Radius", 0.0f, 10.0f, 0.0001f, &c.m_diskFilterUVRadius);
}

}  // namespace tvk::graphics
