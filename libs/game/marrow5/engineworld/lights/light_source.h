#pragma once
// The scene entity of one point light: it wraps a light record (a square's
// stored light or a dynamic one) and, once a logic tick, advances the
// light's scripted colour and intensity, its wandering and its flicker. It
// also keeps the light's cube shadow map: the shadow fades in while the
// light stays in view and the map goes back once the light has been out of
// view for a moment. Its node hangs under the square that owns it, placed
// at the light's position inside that square.
#include <cstdint>

#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/static_point_light.h"
#include "graphics/marrow7/lighting/point_light.h"
#include "graphics/marrow7/lighting/scripted_point_light.h"
#include "graphics/marrow7/lighting/shadowmapping/point_light_sm.h"
#include "math/volumes/sphere.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class ConfigProvider;

class LightSource : public Entity {
public:
    using Pool = MakeSharedPool<LightSource, 1024>;
    // The shadow fades in over this long in view.
    static constexpr float SHADOW_FADE_SECONDS = 1.125f;

    // The node must be given; the world and the config provider may be
    // missing (the classic scene's lights have neither).
    LightSource(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, const ConfigProvider* config,
                const shared_ptr<StaticPointLight>& source, uint32_t worldPointLightID);
    ~LightSource() override;

    // Once a tick however many squares list the light; an older tick is
    // ignored.
    void MainLogic(graphics::MW7Core& core, unsigned time, const math::Matrix44T<float>& world) override;
    void UpdateShadows(float deltaSeconds);
    // Takes a new slot (giving back the one held), starting its fade at 0.
    void SetPointLightSM(graphics::PointLightSM* slot);
    graphics::PointLightSM* GetPointLightSM() const { return m_pointLightSM; }
    // After the record was changed in place.
    void SyncWithConfigurationSource();
    void RecalculateAABB();

    graphics::PointLight GetPointLight() const;
    math::Sphere GetWorldSphere() const;
    bool TestLightIntersection(const math::Sphere& sphere) const;
    // The squared distance from the light, or -1 from its radius outwards.
    int WithinInfluenceRadius(const math::Vector3T<float>& point) const;
    // Where the node sits inside its square: the record's place plus the
    // wandering.
    math::Vector3T<float> GetLocalPosition() const;
    float GetCurrentIntensity() const;
    const std::vector<uint32_t>& GetInfluenceRanges() const { return m_configurationSource->GetInfluenceRanges(); }
    int GetLevelMin() const;
    int GetLevelMax() const;
    bool AffectsLevel(int level) const { return m_configurationSource->AffectsLevel(level); }
    float GetAttenuationFalloff() const { return m_configurationSource->GetAttenuationFalloff(); }
    float GetBacklightRatio() const { return m_configurationSource->GetBacklightRatio(); }

    // The other squares whose light lists hold this light.
    void AddRemoteMapSquare(uint32_t x, uint32_t z);
    void RemoveRemoteMapSquare(uint32_t x, uint32_t z);
    bool HasRemoteMapSquareReferences() const { return !m_remoteMapSquares.empty(); }

    const shared_ptr<StaticPointLight>& GetConfigurationSource() const { return m_configurationSource; }
    graphics::ScriptedPointLight& GetScriptedLight() { return m_scriptedLight; }
    const graphics::ScriptedPointLight& GetScriptedLight() const { return m_scriptedLight; }
    uint32_t GetWorldPointLightID() const { return m_worldPointLightID; }
    uint32_t GetLastUpdateTick() const { return m_lastUpdateTick; }
    const graphics::LightShadowParams& GetShadowParams() const { return m_shadowParams; }
    void SetVisibleLastFrame(bool visible) { m_visibleLastFrame = visible; }
    bool GetVisibleLastFrame() const { return m_visibleLastFrame; }

    static void SuppressFlicker(bool suppress) { m_suppressFlicker = suppress; }

    // Developer switches shared by every light.
    static inline bool m_suppressFlicker = false;
    // A light id: every other light shows no light.
    static inline int m_debugIsolatedPointLight = -1;
    static inline float m_debugGlobalIntensityScale = 1.0f;

private:
    const math::Vector3T<float>& JitterOffset() const { return m_jitter.offset; }

    graphics::ScriptedPointLight m_scriptedLight;
    const ConfigProvider* m_configProvider;
    uint32_t m_worldPointLightID;
    shared_ptr<StaticPointLight> m_configurationSource;
    // The record fills this each tick; the scripted light reads its offset
    // and its intensity factor.
    graphics::PointLightPositionJitterData m_jitter;
    uint32_t m_lastUpdateTick = 0;
    float m_currentIntensity = 0.0f;
    graphics::LightShadowParams m_shadowParams;
    graphics::PointLightSM* m_pointLightSM = nullptr;
    float m_visibleTime = 0.0f;
    float m_hiddenTime = 0.0f;
    float m_configuredShadowStrength;
    fixed_vector<uint32_t, 3> m_remoteMapSquares;
    bool m_visibleLastFrame = false;
};

}  // namespace tvk::game
