#pragma once
// A classic emitter's particles: advanced by their velocity, aged and
// dropped when dead, sorted far to near along a view plane for drawing.
// This slice holds the particles it is given; emission from the classic
// templates is not built yet.
#include <utility>
#include <vector>

#include "graphics/marrow7/particles/particle.h"
#include "math/volumes/aabb.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

class ParticleEmitter {
public:
    using Particles = std::vector<Particle>;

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
    Particles m_particles;
    bool m_hidden = false;
    bool m_enabled = true;
    bool m_alphaEarly = false;
    uint16_t m_atlasSlotXY = 0;
};

}  // namespace tvk::graphics
