#pragma once
// The module that creates particles: a spawn rate (count over duration,
// from a start time, once or forever), a shape spawn points are drawn from
// and one velocity targets are drawn from, lifetimes and speeds. Spawns
// owed are accumulated across ticks, so counts do not depend on the frame
// rate; the spawns of one tick of a moving emitter are spread along its
// path since the last tick.
#include <utility>

#include "graphics/marrow7/particles/modules/particle_module.h"
#include "math/matrix/matrix33.h"

namespace tvk::graphics::particlemodules {

class Flow : public Module {
public:
    class Shape {
    public:
        enum Type : int32_t {
            POINT = 0,
            LINE = 1,
            RECTANGLE = 2,
            BOX = 3,
            DISC = 4,
            CONE = 5,
            SPHERE = 6,
            HEMISPHERE = 7,
            TYPE_COUNT = 8,
        };
        // False (logged) for a short record or a type the shapes lack.
        bool LoadFromPacket(uint8_t templateVersion, PacketView& packet);
        // A random point of the shape in emitter space.
        math::Vector3T<float> GetRandomPoint(math::Random& rng) const;
        int32_t GetType() const { return m_type; }
        // The shape placed by `world`, in the colour (0xAARRGGBB).
        void RenderDebug(DebugPrimitiveCollectorBasic& collector, const math::Matrix44T<float>& world,
                         uint32_t colour) const;

    private:
        int32_t m_type = POINT;
        bool m_surfaceOnly = false;
        math::Vector3T<float> m_offset{0.0f, 0.0f, 0.0f};
        math::Matrix33T<float> m_rotation = math::Matrix33T<float>::IDENTITY;
        float m_extentA = 0.0f;
        float m_extentB = 0.0f;
        float m_extentC = 0.0f;
    };

    enum FlagBits : uint8_t {
        FLAG_VELOCITY_FROM_SHAPE_ONLY = 1u << 0,
        FLAG_SINGLE_BURST = 1u << 1,
        FLAG_REVERSE_VELOCITY = 1u << 2,
    };

    bool LoadFromPacket(uint8_t templateVersion, PacketView& packet) override;
    void ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState& state,
                     ParticleData& data) const override;
    // The position shape in green, the velocity shape in red.
    void RenderDebug(const math::Matrix44T<float>& world, float normalisedTime) const override;

    bool IsSingleBurstSpawn() const { return (m_flags & FLAG_SINGLE_BURST) != 0; }
    // Particles a second.
    float GetSpawnRate() const { return m_spawnCount / m_spawnDuration; }
    std::pair<float, float> GetLifetimeRange() const { return {m_lifetimeMin, m_lifetimeMax}; }

    // Scales the spawning of emitters faster than five a second.
    static inline float m_particleCountMultiplier = 1.0f;

private:
    uint8_t m_flags = 0;
    Shape m_positionShape;
    Shape m_velocityShape;
    float m_startTime = 0.0f;
    float m_spawnCount = 0.0f;
    float m_spawnDuration = 1.0f;
    float m_lifetimeMin = 1.0f;
    float m_lifetimeMax = 1.0f;
    float m_speedMin = 0.0f;
    float m_speedMax = 0.0f;
};

}  // namespace tvk::graphics::particlemodules
