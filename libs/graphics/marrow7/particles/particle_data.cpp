/*
 * Keeps the parallel particle arrays in step: one index names the same particle in each stream, so
 * an addition or removal has to touch them together. Add fills simulation and render streams
 * alike, while AddDeprecatedParticleRenderData grows the render streams alone, and the count is
 * therefore taken from a render stream. Changes to a render value go through the four-corner
 * types, so that the corners of a quad keep agreeing.
 */
#include "graphics/marrow7/particles/particle_data.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/particles/particle.h"
#include "hal/time/frame_time.h"
#include "math/scalar/scalar.h"

namespace tvk::graphics {

namespace {

// A rotation is periodic: one past what an int holds wraps by whole turns as
// the ones within it do, and one that is no number is none.
uint16_t Rotation16(float radians) {
    float turns = radians * PARTICLE_ROTATION_TO_16BIT;
    // The test is negated so that a NaN also enters this branch, where it becomes 0; converting
    // it, or a value beyond int32_t, to an integer would be undefined.
    if (!(std::fabs(turns) < 2147483520.0f)) turns = std::isfinite(turns) ? std::fmod(turns, 65536.0f) : 0.0f;
    // Going through int32_t lets negative angles wrap: -pi/2 gives about -16383.75, cut to -16383
    // and stored as 49153.
    return uint16_t(int32_t(turns));
}

// Swap-with-last removal of one element.
template <class T>
void RemoveAt(std::vector<T>& v, uint32_t index) {
    if (index >= v.size()) return;
    if (index + 1 != v.size()) v[index] = v.back();
    v.pop_back();
}

}  // namespace

void UVAnimationData::SetTilingData(uint8_t numTotalFrames, uint8_t numFramesPerDimension) {
    TVK_ASSERT_MSG(numTotalFrames <= 0xF, "numTotalFrames <= 0xF");
    TVK_ASSERT_MSG(numFramesPerDimension <= 0xF, "numFramesPerDimension <= 0xF");
    // 8 frames in all with 4 per row pack to 0x48.
    m_tiling = uint8_t((numTotalFrames & 0xF) | (numFramesPerDimension & 0xF) << 4);
}

void ParticleData::Add(float seed, float lifetime, const math::Vector3T<float>& position,
                       const math::Vector3T<float>& velocity, const math::Vector2T<float>& size,
                       const math::ColourStorage8888<math::RGBA8StorageLayout>& colour, uint16_t materialSlot,
                       float rotation, const UVAnimationData& uvAnimation) {
    m_seeds.push_back(seed);
    m_normalisedAges.push_back(0.0f);
    // The floor of 0.01 keeps a zero or negative lifetime from dividing by zero or running the age
    // backwards; the inverse is at most about 100.
    m_inverseLifetimes.push_back(1.0f / std::max(lifetime, 0.01f));
    m_rotations.push_back(rotation);
    m_viewDistances.push_back(0.0f);
    const float created = math::Wrap(FrameTime::GetSecondsSinceProgramStart(), 0.0f, 65535.0f);
    m_positionsAndCreationTimes.emplace_back(PositionTimeData{position, created});
    m_colours.emplace_back(Colour(colour));
    m_velocities.emplace_back(velocity);
    // Sizes arrive as full extents: 10 by 6 is stored as corners 5 and 3 from the centre.
    m_cornerOffsets.emplace_back(0.5f * size.x, 0.5f * size.y);
    m_materialSlotsAndRotations.emplace_back(MaterialSlotRotationData{materialSlot, Rotation16(rotation)});
    m_uvAnimations.emplace_back(uvAnimation);
}

// Removing index 1 of 4 puts particle 3 at index 1, so a loop that removes must look at the same
// index again.
void ParticleData::Remove(uint32_t index) {
    TVK_ASSERT_MSG(index < GetCount(), "index < GetCount()");
    if (index >= GetCount()) return;
    // Particles appended from classic records have no simulation entries, so the same index would
    // name different particles across the streams.
    if (m_seeds.size() != m_positionsAndCreationTimes.size()) {
        TVK_FATAL("m_seeds.size() == m_positionsAndCreationTimes.size()");
        return;
    }
    RemoveAt(m_seeds, index);
    RemoveAt(m_normalisedAges, index);
    RemoveAt(m_inverseLifetimes, index);
    RemoveAt(m_rotations, index);
    RemoveAt(m_viewDistances, index);
    RemoveAt(m_positionsAndCreationTimes, index);
    RemoveAt(m_cornerOffsets, index);
    RemoveAt(m_velocities, index);
    RemoveAt(m_colours, index);
    RemoveAt(m_materialSlotsAndRotations, index);
    RemoveAt(m_uvAnimations, index);
}

void ParticleData::Reserve(uint32_t n) {
    m_seeds.reserve(n);
    m_normalisedAges.reserve(n);
    m_inverseLifetimes.reserve(n);
    m_rotations.reserve(n);
    m_viewDistances.reserve(n);
    ReserveRenderBuffers(n);
}

void ParticleData::ReserveRenderBuffers(uint32_t n) {
    m_positionsAndCreationTimes.reserve(n);
    m_cornerOffsets.reserve(n);
    m_velocities.reserve(n);
    m_colours.reserve(n);
    m_materialSlotsAndRotations.reserve(n);
    m_uvAnimations.reserve(n);
}

void ParticleData::Clear() {
    m_seeds.clear();
    m_normalisedAges.clear();
    m_inverseLifetimes.clear();
    m_rotations.clear();
    m_viewDistances.clear();
    m_positionsAndCreationTimes.clear();
    m_cornerOffsets.clear();
    m_velocities.clear();
    m_colours.clear();
    m_materialSlotsAndRotations.clear();
    m_uvAnimations.clear();
}

bool ParticleData::CanRender() const {
    return GetCount() != 0 && m_materialSlotsAndRotations[0].Get().m_materialSlot != 0;
}

bool ParticleData::HasPotentiallyVisibleParticles() const {
    // Negated so that a NaN distance counts as visible. Emitters with render streams alone have no
    // distances and answer false.
    return !m_viewDistances.empty() && !(m_viewDistances[0] < 0.0f);
}

void ParticleData::SetParticleSize(uint32_t index, const math::Vector2T<float>& size) {
    TVK_ASSERT_MSG(index < GetCount(), "index < GetCount()");
    if (index < m_cornerOffsets.size()) m_cornerOffsets[index] = ParticleVertexData(0.5f * size.x, 0.5f * size.y);
}

void ParticleData::RefreshRotationGPUData(uint32_t index) {
    TVK_ASSERT_MSG(index < m_rotations.size(), "index < GetCount()");
    if (index >= m_rotations.size() || index >= m_materialSlotsAndRotations.size()) return;
    SplatOp<MaterialSlotRotationData> op(m_materialSlotsAndRotations[index]);
    // The first corner changes now and the other three when op is destroyed at the end of the
    // function; the material slot beside the rotation is kept.
    op->m_rotation = Rotation16(m_rotations[index]);
}

void ParticleData::AddDeprecatedParticleRenderData(const Particle* particles, uint32_t count, uint16_t materialSlot,
                                                   bool soft) {
    // Taken before the resizes, because GetCount reads one of the streams that grow below.
    const size_t first = GetCount();
    UVAnimationData uv;
    if (!soft) uv.m_flags = FLAG_NOT_SOFT;
    m_velocities.resize(first + count);
    m_uvAnimations.resize(first + count, ParticleVertexDataProxy<UVAnimationData>(uv));
    m_positionsAndCreationTimes.resize(first + count);
    m_colours.resize(first + count);
    m_cornerOffsets.resize(first + count);
    m_materialSlotsAndRotations.resize(first + count);
    for (uint32_t j = 0; j < count; ++j) {
        const Particle& p = particles[j];
        const size_t i = first + j;
        {
            // Classic records carry no creation time: theirs is 0.
            SplatOp<PositionTimeData> op(m_positionsAndCreationTimes[i]);
            op->m_position = p.m_position;
            op->m_creationTime = 0.0f;
        }
        m_colours[i] = Colour(math::ColourStorage8888<math::RGBA8StorageLayout>(p.m_rgba));
        // m_size is already half the extent, so it is not halved as in Add.
        m_cornerOffsets[i] = ParticleVertexData(p.m_size, p.m_size);
        m_materialSlotsAndRotations[i] = MaterialSlotRotationData{materialSlot, Rotation16(p.m_rotation)};
    }
}

}  // namespace tvk::graphics
