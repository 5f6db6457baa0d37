#pragma once
// The live particles of one emitter as a structure of arrays, index i of
// every array being particle i. Five simulation streams, then six render
// streams laid out as the particle renderer copies them into its vertex
// buffers, which is why each render value is stored once per quad corner.
// Classic emitters fill the render streams alone.
#include <cstdint>
#include <vector>

#include "math/colour/colour_storage.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"

namespace tvk::graphics {

struct Particle;

// The rotation of a particle in 16 bits: radians times 65535 / 2 pi.
constexpr float PARTICLE_ROTATION_TO_16BIT = 10430.219f;

// Four equal copies of T, one per quad corner.
template <class T>
struct ParticleVertexDataProxy {
    T m_corners[4];

    ParticleVertexDataProxy() : ParticleVertexDataProxy(T()) {}
    ParticleVertexDataProxy(const T& value) { *this = value; }  // NOLINT: one value is four corners
    ParticleVertexDataProxy& operator=(const T& value) {
        for (T& corner : m_corners) corner = value;
        return *this;
    }
    const T& Get() const { return m_corners[0]; }
};

// Vectors move all four corners at once.
inline ParticleVertexDataProxy<math::Vector3T<float>>& operator+=(ParticleVertexDataProxy<math::Vector3T<float>>& p,
                                                                  const math::Vector3T<float>& v) {
    for (math::Vector3T<float>& corner : p.m_corners) corner = corner + v;
    return p;
}

// A change of one proxy: the caller changes the first copy, which is copied
// over the other three when the SplatOp ends.
template <class T>
class SplatOp {
public:
    explicit SplatOp(ParticleVertexDataProxy<T>& proxy) : m_proxy(proxy) {}
    ~SplatOp() {
        for (int i = 1; i < 4; ++i) m_proxy.m_corners[i] = m_proxy.m_corners[0];
    }
    SplatOp(const SplatOp&) = delete;
    SplatOp& operator=(const SplatOp&) = delete;
    T& operator*() { return m_proxy.m_corners[0]; }
    T* operator->() { return &m_proxy.m_corners[0]; }

private:
    ParticleVertexDataProxy<T>& m_proxy;
};

// The four corner offsets of a quad of half size (hx, hy):
// (-hx, -hy), (hx, -hy), (hx, hy), (-hx, hy).
struct ParticleVertexData {
    math::Vector2T<float> m_corners[4];
    ParticleVertexData() = default;
    ParticleVertexData(float hx, float hy) : m_corners{{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}} {}
};

struct PositionTimeData {
    math::Vector3T<float> m_position{0.0f, 0.0f, 0.0f};
    // Program clock at spawn, wrapped into [0, 65535).
    float m_creationTime = 0.0f;
};

struct MaterialSlotRotationData {
    // The material's settings slot in its atlas; 0 is not yet assigned.
    uint16_t m_materialSlot = 0;
    uint16_t m_rotation = 0;
};

struct UVAnimationData {
    // Low nibble: flip-book frames in all; high nibble: frames per atlas row.
    uint8_t m_tiling = 0;
    // The fixed frame, or frames per second with flag bit 2.
    uint8_t m_frame = 0;
    // ParticleData::Flag bits.
    uint8_t m_flags = 0;
    // Two 4-bit lighting values.
    uint8_t m_lighting = 0;

    void SetTilingData(uint8_t numTotalFrames, uint8_t numFramesPerDimension);
};

static_assert(sizeof(MaterialSlotRotationData) == 4 && sizeof(UVAnimationData) == 4);

class ParticleData {
public:
    using Colour = math::ColourStorage8888<math::ABGR8StorageLayout>;
    enum Flag : uint8_t {
        FLAG_RENDER_MODE = 1u << 0,
        FLAG_SHADER_ROTATION = 1u << 1,
        FLAG_FLIPBOOK_RATE = 1u << 2,
        FLAG_LIGHTING_MODE_0 = 1u << 3,
        FLAG_LIGHTING_MODE_1 = 1u << 4,
        FLAG_LIGHTING_MODE_2 = 1u << 5,
        FLAG_NOT_SOFT = 1u << 6,
    };

    void Add(float seed, float lifetime, const math::Vector3T<float>& position, const math::Vector3T<float>& velocity,
             const math::Vector2T<float>& size, const math::ColourStorage8888<math::RGBA8StorageLayout>& colour,
             uint16_t materialSlot, float rotation, const UVAnimationData& uvAnimation);
    // Unordered: the last particle takes the removed one's place.
    void Remove(uint32_t index);
    void Reserve(uint32_t n);
    void ReserveRenderBuffers(uint32_t n);
    void Clear();

    uint32_t GetCount() const { return uint32_t(m_positionsAndCreationTimes.size()); }
    bool CanRender() const;
    bool HasPotentiallyVisibleParticles() const;
    void SetParticleSize(uint32_t index, const math::Vector2T<float>& size);
    void RefreshRotationGPUData(uint32_t index);
    // Appends the render streams of classic particles; `soft` false marks
    // each with FLAG_NOT_SOFT. The simulation streams are left alone.
    void AddDeprecatedParticleRenderData(const Particle* particles, uint32_t count, uint16_t materialSlot, bool soft);

    std::vector<float> m_seeds;
    std::vector<float> m_normalisedAges;
    std::vector<float> m_inverseLifetimes;
    std::vector<float> m_rotations;
    std::vector<float> m_viewDistances;
    std::vector<ParticleVertexDataProxy<PositionTimeData>> m_positionsAndCreationTimes;
    std::vector<ParticleVertexData> m_cornerOffsets;
    std::vector<ParticleVertexDataProxy<math::Vector3T<float>>> m_velocities;
    std::vector<ParticleVertexDataProxy<Colour>> m_colours;
    std::vector<ParticleVertexDataProxy<MaterialSlotRotationData>> m_materialSlotsAndRotations;
    std::vector<ParticleVertexDataProxy<UVAnimationData>> m_uvAnimations;
};

}  // namespace tvk::graphics
