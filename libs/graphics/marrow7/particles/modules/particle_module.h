#pragma once
// The behaviour of a modular particle emitter: an ordered list of modules,
// each read from the emitter's packed record and run once a tick on the
// emitter's particles. Modules are shared, read-only parts of a template,
// so ProcessTick is const and may run for several emitters at once; all
// that changes lives in the emitter's ParticleData and update state, and
// randomness comes from one generator per thread.
#include <cstddef>
#include <cstdint>

#include "math/matrix/matrix44.h"
#include "math/random/random.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"

namespace tvk {
class DebugPrimitiveCollectorBasic;
class PacketView;
}

namespace tvk::graphics {

class ParticleData;

// What the emitter tells its modules each tick.
struct ParticleModuleUpdateParams {
    bool m_transformChanged = false;
    math::Vector3T<float> m_previousPosition{0.0f, 0.0f, 0.0f};
    math::QuaternionT<float> m_previousRotation = math::QuaternionT<float>::IDENTITY;
    math::Vector3T<float> m_position{0.0f, 0.0f, 0.0f};
    math::QuaternionT<float> m_rotation = math::QuaternionT<float>::IDENTITY;
    uint16_t m_atlasSlot = 0;
    uint8_t m_numTiles = 0;
    uint8_t m_numTilesPerRow = 0;
    // The particle count when the tick's module pass began.
    size_t m_particleCount = 0;
    // The per-tick spawn limit; 0 while the emitter is not emitting.
    uint16_t m_maxParticles = 0;
    // Warm-up included: seconds since the current loop began.
    float m_elapsedTime = 0.0f;
    float m_normalisedTime = 0.0f;
    int32_t m_renderMode = 0;
};

// One emitter's state across ticks.
struct ParticleModuleUpdateState {
    // Particles owed to Flow modules, fractions carried from tick to tick.
    float m_spawnAccumulator = 0.0f;
};

namespace particlemodules {

enum class ModuleType : uint8_t {
    FLOW = 0,
    COLOUR = 1,
    GRAVITY = 2,
    TRIGGERPLANE = 3,
    ATTRACTOR = 4,
    ROTATION = 5,
    SCALE = 6,
    NOISE = 7,
    FLIPBOOK = 8,
    ACCELERATION = 9,
    LIGHTING = 10,
};
constexpr size_t MODULE_TYPE_COUNT = 11;
extern const char* const ModuleTypeIdNames[MODULE_TYPE_COUNT];

class Module {
public:
    virtual ~Module() = default;
    // False when the record is short or holds a value the module cannot
    // run with (logged); the template is then refused.
    virtual bool LoadFromPacket(uint8_t templateVersion, PacketView& packet) = 0;
    virtual void ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState& state,
                             ParticleData& data) const = 0;
    virtual void RenderDebug(const math::Matrix44T<float>& world, float normalisedTime) const {
        (void)world;
        (void)normalisedTime;
    }

    // Developer switches by type code: a disabled type's ticks do nothing.
    static inline bool m_debugDisabled[MODULE_TYPE_COUNT] = {};
    static inline bool m_debugRender[MODULE_TYPE_COUNT] = {};

protected:
    static bool IsDisabled(ModuleType type) { return m_debugDisabled[size_t(type)]; }
    // The debug collector while the type's debug switch is on, else null.
    static DebugPrimitiveCollectorBasic* DebugCollector(ModuleType type);
};

// The calling thread's module generator (seeds 123456789 and 31415821).
math::Random& ModuleRng();

// Unknown codes give null.
Module* CreateModule(uint8_t typeCode);

}  // namespace particlemodules
}  // namespace tvk::graphics
