#pragma once
// A classic emitter's particles: advanced by their velocity, aged and
// dropped when dead, sorted far to near along a view plane for drawing.
// An emitter made for a model point keeps the point, its template and the
// point's triangle in world space as the model places it each frame.
// Emission from the classic templates is not built yet: the emitter holds
// the particles it is given.
#include <utility>
#include <vector>

#include "graphics/marrow7/particles/particle.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "math/volumes/aabb.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class MaterialManager;
class ModelParticleSource;
class ParticleEmitterTemplate;
class ParticleManager;
class ParticleSystem;

class ParticleEmitter {
public:
    using Particles = std::vector<Particle>;

    ParticleEmitter() = default;
    // The manager's template for the source's; a null source logs and
    // leaves the emitter without one.
    ParticleEmitter(const shared_ptr<ModelParticleSource>& source, ParticleManager* manager, ParticleSystem* system);

    // The model's placement of the triangle this frame.
    void UpdatePosition(const math::Vector3T<float>& a, const math::Vector3T<float>& b,
                        const math::Vector3T<float>& c);
    // Whether the source's emitter can share this one's draws: the same
    // material kind and viewport map.
    bool CanBatch(const MaterialManager& materials, const ModelParticleSource& source) const;
    const shared_ptr<ModelParticleSource>& GetSource() const { return m_source; }
    const ParticleEmitterTemplate* GetTemplate() const { return m_template; }
    const math::Vector3T<float>& GetVertex(unsigned i) const { return m_vertices[i < 3 ? i : 2]; }
    bool IsPositioned() const { return m_positioned; }
    bool IsDegenerate() const { return m_degenerate; }
    bool ArePositionsDirty() const { return m_positionsDirty; }

    void AddParticle(const Particle& particle) { m_particles.push_back(particle); }
    // Moves and ages the particles, drops the dead and grows `bounds` by the
    // living; true once a disabled emitter has nothing left to show.
    bool Update(float dt, math::AABB& bounds);
    // (nearest, farthest) distance of the particles along the plane.
    std::pair<float, float> CalculateViewDistances(const math::Vector4T<float>& plane);
    // Far to near by the last view distances.
    void SortParticles();

    Particles& GetParticles() { return m_particles; }
    const Particles& GetParticles() const { return m_particles; }
    size_t GetParticleCount() const { return m_particles.size(); }
    void Hide(bool hide) { m_hidden = hide; }
    bool IsHidden() const { return m_hidden; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    void SetAlphaEarly(bool alphaEarly) { m_alphaEarly = alphaEarly; }
    bool IsAlphaEarly() const { return m_alphaEarly; }
    void SetAtlasMaterialSettingsSlotXY(uint16_t slot) { m_atlasSlotXY = slot; }
    uint16_t GetAtlasMaterialSettingsSlotXY() const { return m_atlasSlotXY; }

private:
    shared_ptr<ModelParticleSource> m_source;
    const ParticleEmitterTemplate* m_template = nullptr;
    ParticleManager* m_manager = nullptr;
    ParticleSystem* m_parentSystem = nullptr;
    math::Vector3T<float> m_vertices[3];
    bool m_positioned = false;
    bool m_positionsDirty = true;
    bool m_degenerate = false;
    int32_t m_frameCounter = 0;
    int32_t m_lastPositionFrame = 0;
    Particles m_particles;
    bool m_hidden = false;
    bool m_enabled = true;
    bool m_alphaEarly = false;
    uint16_t m_atlasSlotXY = 0;
};

}  // namespace tvk::graphics
