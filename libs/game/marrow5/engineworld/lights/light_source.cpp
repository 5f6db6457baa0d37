/*
 * Runs a point light as a world entity: once per tick it refreshes colour, flicker, jitter and
 * shadow strength, and its queries report the light's place, reach and brightness. The
 * configuration source supplies the fixed values, the scripted light holds those a script may
 * vary, and m_jitter is shared between the update and the position queries. A shadow slot is
 * handed in through SetPointLightSM, fades in while the light is visible, and is destroyed once
 * the light has been hidden long enough, replaced or destructed.
 */
#include "game/marrow5/engineworld/lights/light_source.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "hal/time/frame_time.h"
#include "math/colour/packed_colour.h"
#include "math/scalar/scalar.h"

namespace tvk::game {

namespace {

// 1 / SHADOW_FADE_SECONDS.
constexpr float kShadowFadeRate = 0.8888889f;

}  // namespace


// The source is dereferenced in the initialiser list, so it must not be null.
LightSource::LightSource(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, const ConfigProvider* config,
                         const shared_ptr<StaticPointLight>& source, uint32_t worldPointLightID)
    : Entity(node, world, ENTITY_TYPE_LIGHTSOURCE, 0),
      m_scriptedLight(source->GetRadius(), source->GetRGB(), source->GetScriptId()),
      m_configProvider(config),
      m_worldPointLightID(worldPointLightID),
      m_configurationSource(source),
      m_configuredShadowStrength(source->GetShadowStrength()) {
    TVK_ASSERT_MSG(node != nullptr, "node");
    RecalculateAABB();
}

LightSource::~LightSource() {
    m_worldPointLightID = uint32_t(-1);
    if (m_pointLightSM != nullptr) {
        m_pointLightSM->Destroy();
        m_pointLightSM = nullptr;
    }
}

// Does its work once per tick: a repeated or older time returns at once. The scripted light is
// updated first because its intensity scale goes into m_currentIntensity below.
void LightSource::MainLogic(graphics::MW7Core& /*core*/, unsigned time, const math::Matrix44T<float>& /*world*/) {
    if (m_lastUpdateTick >= time) return;
    m_scriptedLight.UpdateColour(time);
    m_scriptedLight.UpdateIntensityScale(time);
    UpdateShadows(FrameTime::GetFrameDelta());
    m_configurationSource->CalculatePositionJitter(m_configProvider, m_jitter);
    m_scriptedLight.GetJitter().m_offset = m_jitter.offset;
    m_scriptedLight.GetJitter().m_intensityFactor = m_jitter.intensityScale;
    m_currentIntensity = m_configurationSource->CalculateIntensity(m_configProvider, time, m_suppressFlicker) *
                         m_scriptedLight.GetIntensityScale();
    m_lastUpdateTick = time;
}

void LightSource::UpdateShadows(float deltaSeconds) {
    if (m_pointLightSM == nullptr) return;
    if (m_visibleLastFrame) {
        // Time stops adding up once the fade is complete. The step that crosses the end
        // overshoots, which is why the factor is capped at 1.
        if (m_visibleTime < SHADOW_FADE_SECONDS) {
            m_visibleTime += deltaSeconds;
            // The fade lasts 1.125 seconds. After 0.5625 seconds the factor is 0.5, so a
            // configured strength of 0.8 gives 0.4.
            const float strength = math::Lerp(0.0f, m_configuredShadowStrength,
                                              std::min(m_visibleTime * kShadowFadeRate, 1.0f));
            m_shadowParams.m_shadowStrength = std::min(strength, 1.0f);
        }
        m_pointLightSM->SetShadowParams(m_shadowParams);
        m_hiddenTime = 0.0f;
    } else {
        // Resetting this makes a light that comes back into view fade in from nothing, even if it
        // still holds its slot.
        m_visibleTime = 0.0f;
        m_hiddenTime += deltaSeconds;
        // The slot outlives short absences; it is given up only when the hidden time exceeds the
        // release delay.
        if (m_hiddenTime > m_shadowParams.m_releaseDelay) {
            m_pointLightSM->Destroy();
            m_pointLightSM = nullptr;
        }
    }
}

// Takes charge of the slot and destroys the one held before; null just lets go. Passing the
// current slot again changes nothing, so a fade under way is not restarted.
void LightSource::SetPointLightSM(graphics::PointLightSM* slot) {
    if (slot == m_pointLightSM) return;
    if (m_pointLightSM != nullptr) m_pointLightSM->Destroy();
    m_pointLightSM = slot;
    if (slot != nullptr) {
        m_shadowParams.m_shadowStrength = 0.0f;
        slot->SetShadowParams(m_shadowParams);
    }
    m_visibleTime = 0.0f;
    m_hiddenTime = 0.0f;
}

void LightSource::SyncWithConfigurationSource() {
    m_scriptedLight = graphics::ScriptedPointLight(m_configurationSource->GetRadius(), m_configurationSource->GetRGB(),
                                                   m_configurationSource->GetScriptId());
    // The scripted light has just been replaced by a new one, so the current jitter has to be put
    // back or the light would lose it until the next update.
    m_scriptedLight.GetJitter().m_offset = m_jitter.offset;
    m_scriptedLight.GetJitter().m_intensityFactor = m_jitter.intensityScale;
}

void LightSource::RecalculateAABB() {
    // The node's box is in its own space, so the box about the node's world
    // place is the one about the wandering offset here.
    const float r = float(m_configurationSource->GetRadius());
    // With radius 512 and an offset of 10 along x, the box runs from -502 to 522 on that axis.
    const math::Vector3T<float> half(r, r, r);
    SetAABB(math::AABB(JitterOffset() - half, JitterOffset() + half));
}

graphics::PointLight LightSource::GetPointLight() const {
    return graphics::PointLight(GetWorldPosition() + JitterOffset(), float(m_scriptedLight.GetRadius()),
                                math::Colour4FromA8R8G8B8(m_scriptedLight.GetColour()),
                                m_configurationSource->GetAttenuationFalloff(),
                                m_configurationSource->GetBacklightRatio(), true);
}

math::Sphere LightSource::GetWorldSphere() const {
    return math::Sphere(GetWorldPosition() + JitterOffset(), float(m_configurationSource->GetRadius()));
}

bool LightSource::TestLightIntersection(const math::Sphere& sphere) const {
    return GetWorldSphere().TestIntersection(sphere);
}

// Gives the squared distance rounded to an integer, or -1 outside, so 0 is a hit at the centre.
// With radius 100, a point 30 and 40 away on two axes gives 2500, while 60 and 80 lies exactly on
// the edge and gives -1. The jitter offset is not included.
int LightSource::WithinInfluenceRadius(const math::Vector3T<float>& point) const {
    const math::Vector3T<float> d = point - GetWorldPosition();
    const float distanceSq = d.x * d.x + d.y * d.y + d.z * d.z;
    const float radius = float(m_configurationSource->GetRadius());
    if (distanceSq >= radius * radius) return -1;
    return int(std::lround(distanceSq));
}

math::Vector3T<float> LightSource::GetLocalPosition() const {
    return m_configurationSource->GetPosition() + JitterOffset();
}

float LightSource::GetCurrentIntensity() const {
    // An isolated id of -1 means no isolation. With 7, light 7 keeps its intensity and the others
    // report zero.
    if (m_debugIsolatedPointLight != -1 && uint32_t(m_debugIsolatedPointLight) != m_worldPointLightID) return 0.0f;
    return m_debugGlobalIntensityScale * m_currentIntensity;
}

// Together with GetLevelMax this forms an inclusive range within 0 to 3 for a light on one of
// those levels: level 2 lighting only the levels below covers 0 to 2.
int LightSource::GetLevelMin() const {
    return m_configurationSource->GetLightLevelsBelow() ? 0 : m_configurationSource->GetLevel();
}

int LightSource::GetLevelMax() const {
    return m_configurationSource->GetLightLevelsAbove() ? 3 : m_configurationSource->GetLevel();
}

void LightSource::AddRemoteMapSquare(uint32_t x, uint32_t z) {
    // Square (50, 53) becomes 50 * 65536 + 53 = 3276853. Keys are distinct while z stays below
    // 65536, and RemoveRemoteMapSquare must build them the same way.
    const uint32_t key = x * 65536u + z;
    if (std::find(m_remoteMapSquares.begin(), m_remoteMapSquares.end(), key) == m_remoteMapSquares.end()) {
        m_remoteMapSquares.push_back(key);
    }
}

void LightSource::RemoveRemoteMapSquare(uint32_t x, uint32_t z) {
    const uint32_t key = x * 65536u + z;
    auto it = std::find(m_remoteMapSquares.begin(), m_remoteMapSquares.end(), key);
    // Erasing one entry is enough because adding refuses duplicates; a square that was not listed
    // is ignored.
    if (it != m_remoteMapSquares.end()) m_remoteMapSquares.erase(it);
}

}  // namespace tvk::game
