/*
 * Simulates the particles of one emitting triangle. UpdatePosition records where the triangle is,
 * and Update then runs the elapsed time in bounded steps: each spawns the particles owed, then
 * ages, accelerates, moves, culls, resizes and recolours the live ones. Geometry derived from the
 * triangle is recomputed lazily through m_positionsDirty, and level heights through
 * m_levelHeightsDirty. For drawing, CalculateViewDistances has to run before SortParticles, which
 * orders by the distances it stores. The debug history is shared by all emitters and guarded by a
 * mutex.
 */
#include "graphics/marrow7/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>

#include "core/assert.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/model/vfxattachments/model_particle_source.h"
#include "graphics/marrow7/particles/particle_effector.h"
#include "graphics/marrow7/particles/particle_effector_template.h"
#include "graphics/marrow7/particles/particle_emitter_template.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/particles/particle_system.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "logger/logger.h"
#include "math/random/random.h"

namespace tvk::graphics {

namespace {

using Vec3 = math::Vector3T<float>;

constexpr float TWO_PI = 6.283185307f;
constexpr float PI = 3.141592654f;
constexpr float DIRECTION_LIMIT = 32767.0f;

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float LengthSq(const Vec3& v) { return Dot(v, v); }
Vec3 Scaled(const Vec3& v, float s) { return Vec3(v.x * s, v.y * s, v.z * s); }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// A zero vector comes back as zero instead of being divided by its length, so a triangle without
// area has a zero normal.
Vec3 Normalised(const Vec3& v) {
    const float length = std::sqrt(LengthSq(v));
    return length > 0.0f ? Scaled(v, 1.0f / length) : Vec3(0.0f, 0.0f, 0.0f);
}
void ToArray(const Vec3& v, float (&out)[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The kind and viewport map of a template's material; none for -1 or an
// invalid material.
const Material* MaterialOf(const MaterialManager& materials, const ParticleEmitterTemplate* t) {
    if (t == nullptr || t->m_materialId < 0 || !materials.IsValidMaterial(t->m_materialId)) return nullptr;
    const Material& material = materials.GetMaterial(t->m_materialId);
    return material.IsValid() ? &material : nullptr;
}

uint8_t Channel255(float value) { return uint8_t(int(std::clamp(value, 0.0f, 255.0f))); }

// The isolated emitter's history; workers of several systems may add at once.
std::mutex g_debugHistoryMutex;
std::vector<Vec3> g_debugEmitterPositions;
std::vector<Vec3> g_debugEmitterNormals;

}  // namespace

ParticleEmitter::ParticleEmitter(const shared_ptr<ModelParticleSource>& source, ParticleManager* manager,
                                 ParticleSystem* system) {
    Initialise(source, manager, system);
}

// With a null source everything below is skipped and the emitter keeps its default state. A null
// template is accepted: Update then simulates nothing.
void ParticleEmitter::Initialise(const shared_ptr<ModelParticleSource>& source, ParticleManager* manager,
                                 ParticleSystem* system) {
    TVK_ASSERT_MSG(source != nullptr && manager != nullptr && system != nullptr,
                   "emitterSource && particleManager && parentSystem");
    if (source == nullptr) {
        LOG_ERROR("ParticleEmitter: Unknown spec constructor");
        return;
    }
    if (manager != nullptr) m_template = manager->FindEmitterTemplate(source->GetTemplateID());
    // A random head start keeps emitters created together from emitting in lockstep.
    m_emissionAccumulator = math::FRandMT(1.0f);
    if (m_template != nullptr) {
        m_globalEffectorIds = m_template->m_globalEffectors;
        const Array<int>& world = m_template->m_worldEffectors;
        const Array<int>& local = m_template->m_localEffectors;
        m_localWorldEffectorIds = Array<int>(world.size() + local.size());
        // The sign tells the two kinds apart in one list: world effector 5 is stored as 6 and
        // local effector 5 as -6. World 0 becomes 1 and local 0 becomes -1, so id 0 works for
        // both.
        for (size_t i = 0; i < world.size(); ++i) m_localWorldEffectorIds[i] = world[i] + 1;
        for (size_t i = 0; i < local.size(); ++i) m_localWorldEffectorIds[world.size() + i] = ~local[i];
    }
    m_source = source;
    m_manager = manager;
    m_parentSystem = system;
    m_heightProvider = manager != nullptr ? manager->GetHeightProvider() : nullptr;
    if (m_template != nullptr && m_debugIsolatedEmitter == m_template->m_id) {
        std::lock_guard<std::mutex> lock(g_debugHistoryMutex);
        g_debugEmitterPositions.clear();
        g_debugEmitterNormals.clear();
    }
}

bool ParticleEmitter::IsAlphaEarly() const { return m_template != nullptr && m_template->m_alphaEarly; }

std::vector<math::Vector3T<float>> ParticleEmitter::GetDebugEmitterPositions() {
    std::lock_guard<std::mutex> lock(g_debugHistoryMutex);
    return g_debugEmitterPositions;
}

std::vector<math::Vector3T<float>> ParticleEmitter::GetDebugEmitterNormals() {
    std::lock_guard<std::mutex> lock(g_debugHistoryMutex);
    return g_debugEmitterNormals;
}

// Stores the triangle and leaves the derived geometry to the next step that can emit. An unchanged
// placement still refreshes m_lastPositionFrame, which is what keeps Update from reporting the
// emitter as no longer placed.
void ParticleEmitter::UpdatePosition(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 placed[3] = {a, b, c};
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        if (placed[i] != m_vertices[i]) {
            m_vertices[i] = placed[i];
            changed = true;
        }
    }
    if (changed) m_positionsDirty = true;
    m_positioned = true;
    if (changed && m_debugIsolatedEmitterHistory && m_template != nullptr &&
        m_debugIsolatedEmitter == m_template->m_id) {
        std::lock_guard<std::mutex> lock(g_debugHistoryMutex);
        g_debugEmitterPositions.push_back(Scaled(a + b + c, 1.0f / 3.0f));
        g_debugEmitterNormals.push_back(Normalised(Cross(b - a, c - a)));
    }
    // Both edges from the first corner must be shorter than about 0.0003 for the triangle to count
    // as a point; a sliver with one long edge still emits.
    m_degenerate = LengthSq(b - a) < 1e-7f && LengthSq(c - a) < 1e-7f;
    m_lastPositionFrame = m_frameCounter;
}

// Two emitters match when material kind and viewport map agree. A missing or invalid material
// counts as not MW7 with map -1, so two emitters without materials match each other.
bool ParticleEmitter::CanBatch(const MaterialManager& materials, const ModelParticleSource& source) const {
    const ParticleEmitterTemplate* other =
        m_manager != nullptr ? m_manager->FindEmitterTemplate(source.GetTemplateID()) : nullptr;
    const Material* mine = MaterialOf(materials, m_template);
    const Material* theirs = MaterialOf(materials, other);
    const bool mineMW7 = mine != nullptr && mine->IsMW7();
    const bool theirsMW7 = theirs != nullptr && theirs->IsMW7();
    const int32_t mineMap = mine != nullptr ? mine->GetViewportMapID() : -1;
    const int32_t theirsMap = theirs != nullptr ? theirs->GetViewportMapID() : -1;
    return mineMW7 == theirsMW7 && mineMap == theirsMap;
}

// Answers true when the emitter has gone unplaced for too long or another emitter is isolated, and
// false otherwise, even when nothing was simulated. The box is written only if a step ran, so a dt
// of 0 leaves the caller's box as it was.
bool ParticleEmitter::Update(float dt, math::AABB& box, bool alreadyCounted) {
    if (!m_positioned) return false;
    if (!alreadyCounted) ++m_frameCounter;
    if (m_lastPositionFrame + UNPLACED_UPDATES < m_frameCounter) return true;
    if (m_template == nullptr) return false;
    if (m_debugIsolatedEmitter != -1 && m_debugIsolatedEmitter != m_template->m_id) return true;
    // Runs after the template check because it reads the template's kill levels. Heights marked
    // stale by a step below are fetched at the next Update.
    CheckLevelHeightsProvider();
    float remaining = dt;
    while (remaining > 0.0f) {
        // A dt of two and a half steps runs as STEP, STEP and half of STEP. Forces and limits are
        // thus applied at most STEP apart, even after a long frame.
        const float step = std::min(remaining, STEP);
        // A disabled or collapsed emitter stops spawning, while the particles it already has live
        // on.
        if (m_enabled && !m_degenerate) {
            if (m_positionsDirty) UpdatePositions();
            CheckEmissionQueue(step);
        }
        // Each step replaces the box, so the caller gets the bounds after the last one.
        box = UpdateActiveParticles(step);
        if (remaining > STEP) {
            remaining -= STEP;
        } else {
            break;
        }
    }
    return false;
}

void ParticleEmitter::CheckLevelHeightsProvider() {
    if (m_heightProvider == nullptr || !m_levelHeightsDirty) return;
    float centre[3];
    ToArray(m_centre, centre);
    // On failure the flag stays set and the next Update asks again.
    if (!m_heightProvider->GetLevelHeights(m_levelHeights, centre)) return;
    m_levelHeightsDirty = false;
    m_currentLevel = 0;
    const int y = int(m_centre.y);
    for (int i = 0; i < 5; ++i) {
        if (m_levelHeights[i] < y) {
            m_currentLevel = i;
            return;
        }
    }
    const int above = m_template->m_killOnAboveLevel;
    const int below = m_template->m_killOnBelowLevel;
    // -2 means no rule on that side; without a rule on either side the height does not matter and
    // no warning is due.
    if (above == -2 && below == -2) return;
    const int tileX = int(m_centre.x / 512.0f);
    const int tileZ = int(m_centre.z / 512.0f);
    // A kill rule as the template's text names it; -1 is the current level.
    const auto rule = [](const char* side, int level) {
        return std::string("killon") + side + "level=" + (level == -1 ? std::string("current") : std::to_string(level));
    };
    std::string levels;
    if (above != -2) levels += rule("above", above);
    if (above != -2 && below != -2) levels += " and ";
    if (below != -2) levels += rule("below", below);
    char part[64];
    std::snprintf(part, sizeof(part), " [Floor bottom = %d, Ceiling Top = %d, Emitter height = %d]", m_levelHeights[0],
                  m_levelHeights[4], y);
    levels += part;
    // Positions are reported as a 64-tile square and the tile within it: x 1649664 is tile 3222,
    // written as 50 and 22.
    LOG_WARN("Particle Emitter %d at %d,%d,%d,%d is out of bounds of all levels - %s", m_template->m_id, tileX >> 6,
             tileZ >> 6, tileX & 63, tileZ & 63, levels.c_str());
}

void ParticleEmitter::UpdatePositions() {
    const Vec3 previous = m_centre;
    m_centre = Scaled(m_vertices[0] + m_vertices[1] + m_vertices[2], 1.0f / 3.0f);
    m_normal = Normalised(Cross(m_vertices[1] - m_vertices[0], m_vertices[2] - m_vertices[0]));
    // Follows the normal, which the cone angles are measured from. Both maxima at zero mean there
    // is no cone.
    if (m_template != nullptr && (m_template->m_azimuthMax != 0.0f || m_template->m_zenithMax != 0.0f)) {
        UpdateConePositions();
    }
    m_positionsDirty = false;
    if (m_heightProvider != nullptr) {
        float before[3];
        float now[3];
        ToArray(previous, before);
        ToArray(m_centre, now);
        if (m_heightProvider->ShouldUpdateLevelHeights(before, now)) m_levelHeightsDirty = true;
    }
}

// Turns the template's angle limits into a base and a range for GetConeDirection to draw from.
// With the normal along +x and azimuth 0 to pi/2, the range is pi/2 and the base -pi/4, so yaw
// falls between -pi/4 and pi/4.
void ParticleEmitter::UpdateConePositions() {
    const Vec3& n = m_normal;
    const float azimuth = std::atan2(n.z, n.x);
    const float elevation = std::atan2(n.y, std::sqrt(n.x * n.x + n.z * n.z));
    m_coneYawRange = m_template->m_azimuthMax - m_template->m_azimuthMin;
    m_coneYawBase = azimuth + m_template->m_azimuthMin - 0.5f * m_coneYawRange;
    m_conePitchRange = m_template->m_zenithMax - m_template->m_zenithMin;
    m_conePitchBase = m_template->m_zenithMin - elevation - 0.5f * m_conePitchRange;
}

Vec3 ParticleEmitter::GetConeDirection() const {
    // A template whose minimum exceeds its maximum has a negative range; the clamp then makes the
    // angle the base itself.
    const float yaw = m_coneYawBase + math::FRandMT(0.0f, std::max(0.0f, m_coneYawRange));
    float pitch = std::fmod(math::FRandMT(0.0f, std::max(0.0f, m_conePitchRange)) + m_conePitchBase, PI);
    // fmod keeps the sign of its input, so -0.5 is moved to about 2.64. Between 0 and pi the sine
    // is not negative, which leaves the horizontal heading to yaw alone.
    if (pitch < 0.0f) pitch += PI;
    return Vec3(std::cos(yaw) * std::sin(pitch), std::cos(pitch), std::sin(pitch) * std::sin(yaw));
}

// Carries fractions between steps so that low rates still emit. Holding 0.7 and gaining 1.0 gives
// 1.7: one particle now, 0.7 kept.
void ParticleEmitter::CheckEmissionQueue(float step) {
    m_emissionAccumulator += m_template->GetRandomEmissionRate() * step;
    if (m_emissionAccumulator < 1.0f) return;
    const float owed = std::floor(m_emissionAccumulator);
    // Taken off before spawning, so particles refused at the limit are dropped, not saved up for a
    // later burst.
    m_emissionAccumulator -= owed;
    for (int i = 0; i < int(owed); ++i) {
        if (!GenerateNewParticle()) break;
    }
}

Vec3 ParticleEmitter::GetNewParticleDirection() const {
    TVK_ASSERT_MSG(m_template != nullptr, "m_emitterTemplate");
    if (m_template->m_azimuthMax != 0.0f || m_template->m_zenithMax != 0.0f) return GetConeDirection();
    return m_normal;
}

Vec3 ParticleEmitter::GetNewParticlePosition() const {
    float r1 = math::FRandMT(1.0f);
    float r2 = math::FRandMT(1.0f);
    // Two independent draws cover a parallelogram; the far half is folded back into the triangle.
    // 0.8 and 0.6 become 0.2 and 0.4, leaving 0.4 for the third corner, where -0.4 would have
    // placed the particle outside.
    if (r1 + r2 > 1.0f) {
        r1 = 1.0f - r1;
        r2 = 1.0f - r2;
    }
    return Scaled(m_vertices[0], r1) + Scaled(m_vertices[1], r2) + Scaled(m_vertices[2], 1.0f - r1 - r2);
}

bool ParticleEmitter::GenerateNewParticle() {
    TVK_ASSERT_MSG(m_manager != nullptr, "m_particleManager");
    if (m_particles.size() > MAX_PARTICLES) return false;
    const ParticleEmitterTemplate& t = *m_template;
    Particle p;
    p.m_lifetime = t.GetRandomLifetime();
    p.m_speed = t.GetRandomSpeed();
    p.m_size = t.GetRandomSize();
    p.m_rgba = t.GetRandomRGBA();
    p.m_rotationRate = t.GetRandomRotationRate();
    p.m_rotation = t.GetRandomRotationSpawn();
    p.m_viewDistance = 0.0f;
    p.m_age = 0.0f;
    // 0xFF804020 unpacks to 255, 128, 64 and 32. The floats carry the fractions that slow colour
    // changes need between steps.
    p.m_colour[0] = float(p.m_rgba >> 24);
    p.m_colour[1] = float((p.m_rgba >> 16) & 0xFF);
    p.m_colour[2] = float((p.m_rgba >> 8) & 0xFF);
    p.m_colour[3] = float(p.m_rgba & 0xFF);
    p.m_colourChanging = ParticleEmitterTemplate::IsSet(t.m_colourChangeDuration) &&
                         ParticleEmitterTemplate::IsSet(t.m_colourRate[0]);
    p.m_alphaChanging = ParticleEmitterTemplate::IsSet(t.m_alphaChangeDuration) &&
                        ParticleEmitterTemplate::IsSet(t.m_colourRate[3]);
    p.m_renormalise = false;
    p.m_direction = GetNewParticleDirection();
    p.m_position = GetNewParticlePosition();
    // Spawned before UpdateActiveParticles runs, so the particle is aged and moved in this same
    // step.
    m_particles.push_back(p);
    return true;
}

// The order matters: expired particles go first and cost no further work, forces change directions
// before these are used to move, and sizes are settled before the box is built from them. Colour
// and rotation do not affect the box and come last.
math::AABB ParticleEmitter::UpdateActiveParticles(float step) {
    TVK_ASSERT_MSG(m_manager != nullptr, "m_particleManager");
    UpdateAge(step);
    UpdateSpeed(step);
    if (!m_debugStopEffectors) {
        UpdateLocalAndWorldEffectors(step);
        UpdateGlobalEffectors(step);
    }
    UpdateParticlePositions(step);
    ImposeBoundaryLimits();
    UpdateSize(step);
    math::AABB box;
    for (const Particle& p : m_particles) {
        const Vec3 extent(p.m_size, p.m_size, p.m_size);
        box.AddPoint(p.m_position - extent);
        box.AddPoint(p.m_position + extent);
    }
    UpdateColoursAndRotation(step);
    return box;
}

void ParticleEmitter::UpdateAge(float step) {
    for (Particle& p : m_particles) p.m_age += step;
    // remove_if closes the gaps without reordering the survivors, so a sorted list stays sorted.
    Particle* end = std::remove_if(m_particles.begin(), m_particles.end(),
                                   [](const Particle& p) { return p.m_age >= p.m_lifetime; });
    m_particles.resize(size_t(end - m_particles.begin()));
}

// Adds the template's speed change while a particle is younger than its duration, then takes off
// drag that grows with the distance from the emitter's centre: linearly in mode 1, with the square
// in mode 2.
void ParticleEmitter::UpdateSpeed(float step) {
    const ParticleEmitterTemplate& t = *m_template;
    const bool target = ParticleEmitterTemplate::IsSet(t.m_targetSpeed) &&
                        ParticleEmitterTemplate::IsSet(t.m_speedChangeDuration) &&
                        ParticleEmitterTemplate::IsSet(t.m_speedChangeRate);
    const float delta = target ? t.m_speedChangeRate * step : 0.0f;
    if (t.m_dragMode == 0) {
        if (!target) return;
        for (Particle& p : m_particles) {
            if (p.m_age < t.m_speedChangeDuration) p.m_speed += delta;
        }
        return;
    }
    if (t.m_dragMode != 1 && t.m_dragMode != 2) return;
    const float k = step * t.m_dragCoefficient;
    for (Particle& p : m_particles) {
        if (target && p.m_age < t.m_speedChangeDuration) p.m_speed += delta;
        const float distanceSq = LengthSq(p.m_position - m_centre);
        // With k 0.01 at distance 30, mode 1 takes 30 percent of the speed; mode 2 comes to 9 and
        // is clamped to 1, which stops the particle instead of reversing it.
        const float drag = std::clamp(t.m_dragMode == 1 ? k * std::sqrt(distanceSq) : k * distanceSq, 0.0f, 1.0f);
        p.m_speed -= p.m_speed * drag;
    }
}

// Global effectors have no position, so range, cone and falloff are not consulted and every live
// particle gets the same push.
void ParticleEmitter::UpdateGlobalEffectors(float step) {
    for (size_t i = 0; i < m_globalEffectorIds.size(); ++i) {
        const int id = m_globalEffectorIds[i];
        if (m_debugIsolatedAffector != -1 && m_debugIsolatedAffector != id) continue;
        const ParticleEffectorTemplate* effector =
            m_parentSystem != nullptr ? m_parentSystem->GetGlobalEffectorTemplate(id) : nullptr;
        if (effector == nullptr) continue;
        const Vec3 v(effector->m_force[0] * step, effector->m_force[1] * step, effector->m_force[2] * step);
        if (effector->m_forceType == 1) {
            for (Particle& p : m_particles) p.m_position = p.m_position + v;
        } else if (effector->m_forceType == 0) {
            for (Particle& p : m_particles) {
                p.m_direction = p.m_direction + v;
                p.m_renormalise = true;
            }
        } else {
            LOG_ERROR("Unhandled forceType %d in global effector", effector->m_forceType);
        }
    }
}

void ParticleEmitter::UpdateLocalAndWorldEffectors(float step) {
    if (m_parentSystem == nullptr || m_localWorldEffectorIds.size() == 0) return;
    // Kept per thread so that the lookups allocate only while they grow.
    thread_local std::vector<const ParticleEffector*> instances;
    for (size_t e = 0; e < m_localWorldEffectorIds.size(); ++e) {
        const int entry = m_localWorldEffectorIds[e];
        const bool local = entry < 0;
        // Undoes the encoding from Initialise: 6 is world effector 5, -6 is local effector 5.
        const int id = local ? ~entry : entry - 1;
        if (m_debugIsolatedAffector != -1 && m_debugIsolatedAffector != id) continue;
        const float coneScale = local ? 4.0f : 1.0f;
        m_parentSystem->GetEffectors(instances, id);
        for (const ParticleEffector* instance : instances) {
            const ParticleEffectorTemplate& t = *instance->GetTemplate();
            Vec3 f(instance->GetForceDirection().x, t.m_force[1], instance->GetForceDirection().z);
            const bool cone = t.m_coneAngle != 0.0f && t.m_coneAngle != TWO_PI;
            // An inverted cone opens the opposite way; its axis n is taken after the flip.
            if (cone && t.m_strength < 0.0f) f = Scaled(f, -1.0f);
            const Vec3 n = Normalised(f);
            const float k = t.m_falloffType == 1   ? 0.0625f * t.m_falloffDistance
                            : t.m_falloffType == 2 ? 0.00390625f * t.m_falloffDistance
                                                   : 0.0f;
            for (Particle& p : m_particles) {
                const Vec3 d = p.m_position - instance->GetPosition();
                float q = LengthSq(d);
                if (q > t.m_rangeSq) continue;
                float r = std::sqrt(q);
                // A particle exactly on the effector would divide by zero below. Its offset d
                // stays zero, so a radial force does not move it.
                if (r == 0.0f) {
                    r = 1.0f;
                    q = 1.0f;
                }
                // Dot(n, d) / r is the cosine of the angle off the axis, and the scale of 4 makes
                // local effectors accept a wider cone: with a limit of 0.9, a cosine of 0.3 fails
                // for a world effector but counts as 1.2 for a local one.
                if (cone && Dot(n, d) * coneScale / r < t.m_coneCos) continue;
                const float a = t.m_falloffType == 2 ? q * k : t.m_falloffType == 1 ? r * k : 0.0f;
                // Dividing by r makes d a unit vector, so the radial push is equally strong at any
                // nonzero distance in range; a negative strength pulls inwards.
                const Vec3 v = t.m_radial ? Scaled(d, t.m_strength * step / r)
                                          : Vec3((f.x - a) * step, (f.y - a) * step, (f.z - a) * step);
                if (t.m_forceType == 1) {
                    p.m_position = p.m_position + v;
                } else if (t.m_forceType == 0) {
                    p.m_direction = p.m_direction + v;
                    p.m_renormalise = true;
                } else {
                    LOG_ERROR("Unhandled forceType %d in local/world effector", t.m_forceType);
                }
            }
        }
    }
}

void ParticleEmitter::UpdateParticlePositions(float step) {
    for (Particle& p : m_particles) {
        if (p.m_renormalise) {
            // Halving the direction while doubling the speed leaves their product, the actual
            // velocity, unchanged: 40000 at speed 2 becomes 20000 at speed 4. The three axes are
            // scaled together to keep the heading.
            while (std::fabs(p.m_direction.x) > DIRECTION_LIMIT || std::fabs(p.m_direction.y) > DIRECTION_LIMIT ||
                   std::fabs(p.m_direction.z) > DIRECTION_LIMIT) {
                p.m_direction = Scaled(p.m_direction, 0.5f);
                p.m_speed *= 2.0f;
            }
            p.m_renormalise = false;
        }
        p.m_position = p.m_position + Scaled(p.m_direction, p.m_speed * step);
    }
}

void ParticleEmitter::ImposeBoundaryLimits() {
    const int above = m_template->m_killOnAboveLevel;
    const int below = m_template->m_killOnBelowLevel;
    // Heights never fetched (no provider yet) are no limits: zeros would
    // kill every particle of a fixed level.
    if ((above == -2 && below == -2) || m_levelHeightsDirty || m_currentLevel < 0) return;
    int lower = std::numeric_limits<int>::lowest();
    int upper = std::numeric_limits<int>::max();
    bool applied = false;
    // -1 follows the level stored in m_currentLevel; values from 0 up name a fixed level.
    const int a = above == -1 ? m_currentLevel : above;
    // The ceiling of level a is the next height up, so with five heights a ends at 3, while a
    // floor may be any of the five. Rules of 1 on both sides keep particles from m_levelHeights[1]
    // up to, but not including, m_levelHeights[2].
    if (above != -2 && a >= 0 && a <= 3) {
        upper = m_levelHeights[a + 1];
        applied = true;
    }
    const int b = below == -1 ? m_currentLevel : below;
    if (below != -2 && b >= 0 && b <= 4) {
        lower = m_levelHeights[b];
        applied = true;
    }
    if (!applied) return;
    Particle* end = std::remove_if(m_particles.begin(), m_particles.end(), [&](const Particle& p) {
        return p.m_position.y < float(lower) || p.m_position.y >= float(upper);
    });
    m_particles.resize(size_t(end - m_particles.begin()));
}

void ParticleEmitter::UpdateSize(float step) {
    const ParticleEmitterTemplate& t = *m_template;
    if (!ParticleEmitterTemplate::IsSet(t.m_sizeChangeDuration)) return;
    for (Particle& p : m_particles) {
        if (p.m_age < t.m_sizeChangeDuration) {
            p.m_size += t.m_sizeChangeRate * step;
        } else {
            // Setting the target outright removes the rounding left by the added steps.
            p.m_size = t.m_targetSize;
        }
    }
}

void ParticleEmitter::UpdateColoursAndRotation(float step) {
    const ParticleEmitterTemplate& t = *m_template;
    for (Particle& p : m_particles) {
        if (p.m_colourChanging) {
            if (p.m_age >= t.m_colourChangeDuration) {
                p.m_colourChanging = false;
                // Replaces the colour and keeps the alpha byte, which has its own duration: target
                // 0x11223344 over 0xAABBCCDD gives 0x112233DD.
                p.m_rgba = (t.m_targetColour & 0xFFFFFF00u) | (p.m_rgba & 0xFFu);
            } else {
                for (int c = 0; c < 3; ++c) {
                    p.m_colour[c] = std::clamp(p.m_colour[c] + t.m_colourRate[c] * step, 0.0f, 255.0f);
                }
                p.m_rgba = uint32_t(Channel255(p.m_colour[0])) << 24 | uint32_t(Channel255(p.m_colour[1])) << 16 |
                           uint32_t(Channel255(p.m_colour[2])) << 8 | uint32_t(Channel255(p.m_colour[3]));
            }
        }
        if (p.m_alphaChanging) {
            if (p.m_age >= t.m_alphaChangeDuration) {
                p.m_alphaChanging = false;
                p.m_rgba = (p.m_rgba & 0xFFFFFF00u) | (t.m_targetColour & 0xFFu);
            } else {
                p.m_colour[3] = std::clamp(p.m_colour[3] + t.m_colourRate[3] * step, 0.0f, 255.0f);
                p.m_rgba = (p.m_rgba & 0xFFFFFF00u) | Channel255(p.m_colour[3]);
            }
        }
        if (p.m_rotationRate != 0.0f) {
            // The remainder can be negative: 0.1 less 0.3 is -0.2, which the next line turns into
            // about 6.08.
            p.m_rotation = std::fmod(p.m_rotation - p.m_rotationRate * step, TWO_PI);
            if (p.m_rotation < 0.0f) p.m_rotation += TWO_PI;
        }
    }
}

// Moves the trail along with the triangle. Because the vertices move too, an UpdatePosition at the
// shifted place finds no change, so the flag is set here to have the centre and normal recomputed.
void ParticleEmitter::TranslateParticles(const Vec3& offset) {
    for (Particle& p : m_particles) p.m_position = p.m_position + offset;
    for (Vec3& vertex : m_vertices) vertex = vertex + offset;
    m_positionsDirty = true;
}

// Stores each particle's signed distance from the plane for SortParticles and returns the span of
// those in front. With plane (0, 0, 1, -100), z 350 lies at 250 and counts, z 40 at -60 and does
// not. If none is in front, nearest comes back above farthest, which still merges correctly with
// other spans by min and max.
std::pair<float, float> ParticleEmitter::CalculateViewDistances(const math::Vector4T<float>& plane) {
    float nearest = std::numeric_limits<float>::max();
    float farthest = std::numeric_limits<float>::lowest();
    for (size_t i = m_particles.size(); i-- > 0;) {
        Particle& p = m_particles[i];
        const float d = plane.x * p.m_position.x + plane.y * p.m_position.y + plane.z * p.m_position.z + plane.w;
        p.m_viewDistance = d;
        // Only particles in front count: those behind are cut when drawn.
        if (std::isfinite(d) && d > 0.0f) {
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
        }
    }
    return {nearest, farthest};
}

// Farthest first, the order in which translucent particles blend correctly.
void ParticleEmitter::SortParticles() {
    if (m_hidden) return;
    std::sort(m_particles.begin(), m_particles.end(),
              [](const Particle& a, const Particle& b) { return a.m_viewDistance > b.m_viewDistance; });
}

std::string ParticleEmitter::GetDebugLabel() const {
    if (m_template == nullptr) return std::string();
    const ParticleEmitterTemplate& t = *m_template;
    char buffer[160];
    std::snprintf(buffer, sizeof(buffer), "Emitter %d (%u)", t.m_id, unsigned(m_particles.size()));
    std::string label = buffer;
    // number and level share one buffer, so each returns a copied string; several results can then
    // be joined in one expression.
    const auto number = [&](float value) {
        std::snprintf(buffer, sizeof(buffer), "%g", double(value));
        return std::string(buffer);
    };
    const auto level = [&](int value) {
        if (value == -1) return std::string("this");
        std::snprintf(buffer, sizeof(buffer), "%d", value);
        return std::string(buffer);
    };
    if (t.m_azimuthMin != 0.0f || t.m_azimuthMax != 0.0f) {
        label += " [az:" + number(t.m_azimuthMin) + " " + number(t.m_azimuthMax) + "]";
    }
    if (t.m_zenithMin != 0.0f || t.m_zenithMax != 0.0f) {
        label += " [zen:" + number(t.m_zenithMin) + " " + number(t.m_zenithMax) + "]";
    }
    if (t.m_killOnAboveLevel != -2) label += " [above " + level(t.m_killOnAboveLevel) + "]";
    if (t.m_killOnBelowLevel != -2) label += " [below " + level(t.m_killOnBelowLevel) + "]";
    if (m_globalEffectorIds.size() != 0) {
        label += " [Aff:";
        for (size_t i = 0; i < m_globalEffectorIds.size(); ++i) {
            const int id = m_globalEffectorIds[i];
            const ParticleEffectorTemplate* e =
                m_parentSystem != nullptr ? m_parentSystem->GetGlobalEffectorTemplate(id) : nullptr;
            std::snprintf(buffer, sizeof(buffer), "%s%u", i == 0 ? "" : ", ", unsigned(id));
            label += buffer;
            if (e != nullptr) {
                label += std::string(" (") + (e->m_forceType == 1 ? "Pos" : "Accel") + " " + number(e->m_force[0]) +
                         "," + number(e->m_force[1]) + "," + number(e->m_force[2]) + ")";
            }
        }
        label += "]";
    }
    if (t.m_localEffectors.size() != 0) {
        label += " [LocalEff:";
        for (size_t i = 0; i < t.m_localEffectors.size(); ++i) {
            std::snprintf(buffer, sizeof(buffer), "%s%u", i == 0 ? "" : ", ", unsigned(t.m_localEffectors[i]));
            label += buffer;
        }
        label += "]";
    }
    // Heights are shown under the conditions that let ImposeBoundaryLimits use them.
    if (m_currentLevel >= 0 && !m_levelHeightsDirty && (t.m_killOnAboveLevel != -2 || t.m_killOnBelowLevel != -2)) {
        std::snprintf(buffer, sizeof(buffer), " [H:%d,%d,%d,%d,%d]", m_levelHeights[0], m_levelHeights[1],
                      m_levelHeights[2], m_levelHeights[3], m_levelHeights[4]);
        label += buffer;
    }
    return label;
}

// The history is drawn even with m_debugEmitters off; that switch governs the live label, normal
// and triangle.
void ParticleEmitter::RenderDebug() const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr) return;
    const DebugDataBasic white(0xFFFFFFFFu, 0);
    if (m_debugIsolatedEmitterHistory && m_debugIsolatedEmitter != -1) {
        std::lock_guard<std::mutex> lock(g_debugHistoryMutex);
        for (size_t i = 0; i < g_debugEmitterPositions.size() && i < g_debugEmitterNormals.size(); ++i) {
            collector->AddLine(g_debugEmitterPositions[i],
                               g_debugEmitterPositions[i] + Scaled(g_debugEmitterNormals[i], 256.0f), white);
        }
    } else {
        // With the history switched off or no emitter isolated, old entries are dropped, so
        // switching it on begins with an empty one.
        std::lock_guard<std::mutex> lock(g_debugHistoryMutex);
        g_debugEmitterPositions.clear();
        g_debugEmitterNormals.clear();
    }
    if (!m_debugEmitters) return;
    collector->AddText(m_centre, GetDebugLabel(), white);
    collector->AddLine(m_centre, m_centre + Scaled(m_normal, 256.0f), white);
    collector->AddLine(m_vertices[0], m_vertices[1], white);
    collector->AddLine(m_vertices[1], m_vertices[2], white);
    collector->AddLine(m_vertices[2], m_vertices[0], white);
}

}  // namespace tvk::graphics
