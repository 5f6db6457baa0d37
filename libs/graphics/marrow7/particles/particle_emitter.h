#pragma once
// A classic emitter on one triangle of a model: it spawns particles on the
// triangle by its template's rate, cone and ranges, and ages, slows, moves,
// resizes, recolours and spins them in fixed 20 ms steps, pushed by the
// effectors its template lists and killed above or below the ground levels
// of the height provider. The model places it every frame; one it has not
// placed for more than 50 updates is finished.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphics/marrow7/particles/particle.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "math/volumes/aabb.h"
#include "tvl/containers/array.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class MaterialManager;
class ModelParticleSource;
class ParticleEmitterTemplate;
class ParticleManager;
class ParticleManagerHeightProvider;
class ParticleSystem;

class ParticleEmitter {
public:
    using Particles = fixed_vector<Particle, 128>;
    // The length of one simulation step, in seconds.
    static constexpr float STEP = 0.02f;
    // An emitter holding more than this spawns no more.
    static constexpr size_t MAX_PARTICLES = 2048;
    // Updates without a placement after which the emitter is finished.
    static constexpr int32_t UNPLACED_UPDATES = 50;

    ParticleEmitter() = default;
    // The manager's template for the source's; a null source logs and
    // leaves the emitter without one, inert.
    ParticleEmitter(const shared_ptr<ModelParticleSource>& source, ParticleManager* manager, ParticleSystem* system);
    void Initialise(const shared_ptr<ModelParticleSource>& source, ParticleManager* manager, ParticleSystem* system);

    // The model's placement of the triangle this frame.
    void UpdatePosition(const math::Vector3T<float>& a, const math::Vector3T<float>& b,
                        const math::Vector3T<float>& c);
    // Runs dt in 20 ms steps; `box` becomes the bounds of the last step's
    // particles. True once the emitter is finished and must go.
    bool Update(float dt, math::AABB& box, bool alreadyCounted);
    // Whether the source's emitter can share this one's draws: the same
    // material kind and viewport map.
    bool CanBatch(const MaterialManager& materials, const ModelParticleSource& source) const;
    // Moves the particles and the triangle by the offset.
    void TranslateParticles(const math::Vector3T<float>& offset);
    // (nearest, farthest) of the distances in front of the plane.
    std::pair<float, float> CalculateViewDistances(const math::Vector4T<float>& plane);
    // Far to near by the last view distances; nothing while hidden.
    void SortParticles();
    void RenderDebug() const;
    // The emitter's debug label: template, count, cone, kill levels and
    // effectors.
    std::string GetDebugLabel() const;

    const shared_ptr<ModelParticleSource>& GetSource() const { return m_source; }
    const ParticleEmitterTemplate* GetTemplate() const { return m_template; }
    const math::Vector3T<float>& GetVertex(unsigned i) const { return m_vertices[i < 3 ? i : 2]; }
    const math::Vector3T<float>& GetCentre() const { return m_centre; }
    const math::Vector3T<float>& GetNormal() const { return m_normal; }
    bool IsPositioned() const { return m_positioned; }
    bool IsDegenerate() const { return m_degenerate; }
    bool ArePositionsDirty() const { return m_positionsDirty; }
    int GetCurrentLevel() const { return m_currentLevel; }
    const int (&GetLevelHeights() const)[5] { return m_levelHeights; }
    bool AreLevelHeightsDirty() const { return m_levelHeightsDirty; }
    float GetEmissionAccumulator() const { return m_emissionAccumulator; }
    void SetEmissionAccumulator(float owed) { m_emissionAccumulator = owed; }

    // Particles placed by hand (tools and tests); spawning adds its own.
    void AddParticle(const Particle& particle) { m_particles.push_back(particle); }
    Particles& GetParticles() { return m_particles; }
    const Particles& GetParticles() const { return m_particles; }
    size_t GetParticleCount() const { return m_particles.size(); }
    void Hide(bool hide) { m_hidden = hide; }
    bool IsHidden() const { return m_hidden; }
    bool ShouldRender() const { return !m_hidden; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    // The template's draw group: alpha-early emitters draw before the others.
    bool IsAlphaEarly() const;
    void SetAtlasMaterialSettingsSlotXY(uint16_t slot) { m_atlasSlotXY = slot; }
    uint16_t GetAtlasMaterialSettingsSlotXY() const { return m_atlasSlotXY; }

    // Class-wide developer switches.
    static inline bool m_debugEmitters = false;
    static inline int m_debugIsolatedEmitter = -1;
    static inline int m_debugIsolatedAffector = -1;
    static inline bool m_debugIsolatedEmitterHistory = false;
    static inline bool m_debugStopEffectors = false;
    // The isolated emitter's centres and normals while the history is kept.
    static std::vector<math::Vector3T<float>> GetDebugEmitterPositions();
    static std::vector<math::Vector3T<float>> GetDebugEmitterNormals();

private:
    void CheckLevelHeightsProvider();
    void UpdatePositions();
    void UpdateConePositions();
    void CheckEmissionQueue(float step);
    bool GenerateNewParticle();
    math::Vector3T<float> GetNewParticleDirection() const;
    math::Vector3T<float> GetNewParticlePosition() const;
    math::Vector3T<float> GetConeDirection() const;
    math::AABB UpdateActiveParticles(float step);
    void UpdateAge(float step);
    void UpdateSpeed(float step);
    void UpdateLocalAndWorldEffectors(float step);
    void UpdateGlobalEffectors(float step);
    void UpdateParticlePositions(float step);
    void ImposeBoundaryLimits();
    void UpdateSize(float step);
    void UpdateColoursAndRotation(float step);

    shared_ptr<ModelParticleSource> m_source;
    const ParticleEmitterTemplate* m_template = nullptr;
    ParticleManager* m_manager = nullptr;
    ParticleSystem* m_parentSystem = nullptr;
    const ParticleManagerHeightProvider* m_heightProvider = nullptr;
    int m_levelHeights[5] = {0, 0, 0, 0, 0};
    bool m_levelHeightsDirty = false;
    int m_currentLevel = -1;
    math::Vector3T<float> m_vertices[3];
    math::Vector3T<float> m_centre{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> m_normal{0.0f, 0.0f, 0.0f};
    bool m_positioned = false;
    bool m_positionsDirty = true;
    int32_t m_frameCounter = 0;
    int32_t m_lastPositionFrame = 0;
    bool m_enabled = true;
    bool m_degenerate = false;
    Particles m_particles;
    bool m_hidden = false;
    Array<int> m_globalEffectorIds;
    // World identifiers as id + 1, then local ones as ~id.
    Array<int> m_localWorldEffectorIds;
    float m_emissionAccumulator = 0.0f;
    float m_coneYawBase = 0.0f;
    float m_coneYawRange = 0.0f;
    float m_conePitchBase = 0.0f;
    float m_conePitchRange = 0.0f;
    uint16_t m_atlasSlotXY = 0;
};

}  // namespace tvk::graphics
