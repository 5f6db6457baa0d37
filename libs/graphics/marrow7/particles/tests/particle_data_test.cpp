// The particle store: what Add keeps per stream, unordered removal, the
// render checks, classic render data, and the far-to-near sort through the
// proxies, which must carry every stream of a particle along.
#include "graphics/marrow7/particles/particle_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "graphics/marrow7/particles/particle.h"
#include "graphics/marrow7/particles/particle_soa_sort.h"

namespace tvk::graphics {
namespace {

using Rgba = math::ColourStorage8888<math::RGBA8StorageLayout>;

// Particle i: seed s, colour red s, UV frame s, slot 7, at distance d.
void AddSeeded(ParticleData& data, float seed, float distance) {
    UVAnimationData uv;
    // Seeds also go into single bytes here and in the red channel, so they must be whole numbers
    // from 0 to 255 for ExpectWhole to match them.
    uv.m_frame = uint8_t(seed);
    data.Add(seed, 1.0f, {seed, 0.0f, 0.0f}, {0.0f, seed, 0.0f}, {2.0f, 2.0f}, Rgba(uint32_t(seed), 0u, 0u, 255u), 7,
             0.0f, uv);
    // Add takes no view distance, so it is written afterwards. Add appends, which makes the last
    // entry the new particle's.
    data.m_viewDistances.back() = distance;
}

// Every stream of particle i still belongs to the seed stored there.
void ExpectWhole(const ParticleData& data, uint32_t i) {
    // The seed is read from the slot itself and not passed in, so the check holds after any
    // reordering. It finds streams that were moved differently from the seeds.
    const float seed = data.m_seeds[i];
    EXPECT_EQ(data.m_positionsAndCreationTimes[i].Get().m_position.x, seed);
    EXPECT_EQ(data.m_velocities[i].Get().y, seed);
    EXPECT_EQ(data.m_colours[i].Get().Red(), uint8_t(seed));
    EXPECT_EQ(data.m_uvAnimations[i].Get().m_frame, uint8_t(seed));
    for (int corner = 1; corner < 4; ++corner) {
        EXPECT_EQ(data.m_colours[i].m_corners[corner], data.m_colours[i].m_corners[0]);
        EXPECT_EQ(data.m_uvAnimations[i].m_corners[corner].m_frame, uint8_t(seed));
    }
}

TEST(ParticleDataTest, AddKeepsEveryStream) {
    struct Case {
        float lifetime;
        float rotation;
        // Lifetimes below 0.01 s count as 0.01 s, which caps the inverse at 100 and keeps a
        // lifetime of 0 from dividing by zero.
        float inverseLifetime;
        // The angle is scaled by 65535 / (2 pi), about 10430.2 steps a radian, and the fraction is
        // cut: 1 radian gives 10430 and half a turn 32767.5, so 32767. Larger values wrap at
        // 65536. As 333,767 is odd, 2^20 radians leave 32768, and so does the negative angle. A
        // float near 1e30 is a multiple of 65536 and leaves 0.
        uint16_t rotation16;
    };
    const Case cases[] = {{0.0f, 3.14159265f, 100.0f, 32767}, {0.005f, 0.0f, 100.0f, 0}, {2.0f, 1.0f, 0.5f, 10430},
                          // Past what an int holds: 2^20 radians are 333,767 * 2^15 steps, half a turn
                          // on from whole ones either way; no number is no rotation.
                          {2.0f, 1048576.0f, 0.5f, 32768}, {2.0f, -1048576.0f, 0.5f, 32768},
                          {2.0f, 1e30f, 0.5f, 0}, {2.0f, INFINITY, 0.5f, 0}, {2.0f, NAN, 0.5f, 0}};
    for (const Case& c : cases) {
        ParticleData data;
        data.Add(0.25f, c.lifetime, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {8.0f, 4.0f}, Rgba(0x11223344u), 9,
                 c.rotation, UVAnimationData());
        ASSERT_EQ(data.GetCount(), 1u);
        EXPECT_FLOAT_EQ(data.m_inverseLifetimes[0], c.inverseLifetime);
        EXPECT_EQ(data.m_normalisedAges[0], 0.0f);
        EXPECT_EQ(data.m_materialSlotsAndRotations[0].Get().m_rotation, c.rotation16);
        EXPECT_EQ(data.m_materialSlotsAndRotations[0].Get().m_materialSlot, 9);
        // Quad corners from half the size, in order.
        const ParticleVertexData& corners = data.m_cornerOffsets[0];
        // A size of 8 by 4 reaches 4 and 2 to each side of the centre. Corners 0 and 2 are
        // opposite, so their signs are reversed.
        EXPECT_EQ(corners.m_corners[0], math::Vector2T<float>(-4.0f, -2.0f));
        EXPECT_EQ(corners.m_corners[2], math::Vector2T<float>(4.0f, 2.0f));
        // RGBA in, red-green-blue-alpha bytes out.
        const ParticleData::Colour& colour = data.m_colours[0].m_corners[3];
        EXPECT_EQ(colour.bytes[0], 0x11);
        EXPECT_EQ(colour.bytes[3], 0x44);
    }
}

TEST(ParticleDataTest, RemovalMovesTheLastIntoTheHole) {
    ParticleData data;
    for (float seed : {1.0f, 2.0f, 3.0f}) AddSeeded(data, seed, seed);
    data.Remove(2);  // the last: nothing moves
    ASSERT_EQ(data.GetCount(), 2u);
    EXPECT_EQ(data.m_seeds, (std::vector<float>{1.0f, 2.0f}));
    // Removal has to shorten the streams together; one left longer would pair later particles with
    // the wrong data.
    EXPECT_EQ(data.m_uvAnimations.size(), 2u);
    AddSeeded(data, 3.0f, 3.0f);
    // Slot 0 now holds the former last particle, seed 3. Code that removes while it walks upwards
    // has to look at the same index again, or it skips the particle that moved in.
    data.Remove(0);
    EXPECT_EQ(data.m_seeds, (std::vector<float>{3.0f, 2.0f}));
    ExpectWhole(data, 0);
    ExpectWhole(data, 1);
}

TEST(ParticleDataTest, RenderChecks) {
    ParticleData data;
    EXPECT_FALSE(data.CanRender());
    EXPECT_FALSE(data.HasPotentiallyVisibleParticles());
    data.Add(0.0f, 1.0f, {}, {}, {1.0f, 1.0f}, Rgba(), 0, 0.0f, UVAnimationData());
    EXPECT_FALSE(data.CanRender());  // slot 0: no material yet
    // A slot other than 0 is what makes the particle drawable; nothing else about it has changed.
    data.m_materialSlotsAndRotations[0] = MaterialSlotRotationData{3, 0};
    EXPECT_TRUE(data.CanRender());
    EXPECT_TRUE(data.HasPotentiallyVisibleParticles());
    // A negative view distance marks a particle as not visible. With no other particle in the
    // store, nothing is left to see.
    data.m_viewDistances[0] = -1.0f;
    EXPECT_FALSE(data.HasPotentiallyVisibleParticles());
}

TEST(ParticleDataTest, ClassicRenderDataFillsOnlyTheRenderStreams) {
    ParticleData data;
    // A count of 0 is accepted together with a null pointer and adds nothing.
    data.AddDeprecatedParticleRenderData(nullptr, 0, 5, false);
    EXPECT_EQ(data.GetCount(), 0u);
    Particle p;
    p.m_position = {1.0f, 2.0f, 3.0f};
    // The classic size is used as the distance from the centre to each side, so 3 gives corners at
    // 3 and -3. Add halves its size instead, and the same number there would make a quad half as
    // wide.
    p.m_size = 3.0f;
    p.m_rgba = 0x10203040u;
    p.m_rotation = 3.14159265f;
    const Particle records[2] = {p, p};
    data.AddDeprecatedParticleRenderData(records, 2, 5, false);
    ASSERT_EQ(data.GetCount(), 2u);
    // Seeds are not a render stream and stay empty although the count is 2. Code that steps
    // particles can't index them by that count. The missing view distances are also why nothing is
    // potentially visible.
    EXPECT_TRUE(data.m_seeds.empty());
    EXPECT_FALSE(data.HasPotentiallyVisibleParticles());
    for (int corner = 0; corner < 4; ++corner) {
        const PositionTimeData& origin = data.m_positionsAndCreationTimes[1].m_corners[corner];
        EXPECT_EQ(origin.m_position, math::Vector3T<float>(1.0f, 2.0f, 3.0f));
        // The classic records carry no creation time: it is written as 0.
        EXPECT_EQ(origin.m_creationTime, 0.0f);
        EXPECT_EQ(data.m_uvAnimations[1].m_corners[corner].m_flags, ParticleData::FLAG_NOT_SOFT);
        EXPECT_EQ(data.m_velocities[1].m_corners[corner], math::Vector3T<float>(0.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(data.m_cornerOffsets[0].m_corners[1], math::Vector2T<float>(3.0f, -3.0f));
    EXPECT_EQ(data.m_colours[0].Get().bytes[0], 0x10);
    EXPECT_EQ(data.m_materialSlotsAndRotations[0].Get().m_materialSlot, 5);
    EXPECT_EQ(data.m_materialSlotsAndRotations[0].Get().m_rotation, 32767);
    data.AddDeprecatedParticleRenderData(records, 1, 5, true);
    // The last argument says whether the particles are soft: false set FLAG_NOT_SOFT on the first
    // two, true leaves the flags at 0. The call appends, so the new particle is at index 2.
    EXPECT_EQ(data.m_uvAnimations[2].Get().m_flags, 0);
}

TEST(ParticleDataTest, SplatOpCopiesTheFirstCornerOverTheOthers) {
    ParticleVertexDataProxy<UVAnimationData> proxy;
    {
        // Writes through the arrow reach corner 0, and the destructor copies it to the other
        // three. The inner braces end the object's life before the corners are compared; inside
        // them corner 3 still has its old value.
        SplatOp<UVAnimationData> op(proxy);
        op->m_flags = ParticleData::FLAG_SHADER_ROTATION;
        EXPECT_EQ(proxy.m_corners[3].m_flags, 0);
    }
    for (const UVAnimationData& corner : proxy.m_corners) EXPECT_EQ(corner.m_flags, ParticleData::FLAG_SHADER_ROTATION);
    ParticleVertexDataProxy<math::Vector3T<float>> velocity(math::Vector3T<float>(1.0f, 0.0f, 0.0f));
    velocity += math::Vector3T<float>(0.0f, 2.0f, 0.0f);
    for (const auto& corner : velocity.m_corners) EXPECT_EQ(corner, math::Vector3T<float>(1.0f, 2.0f, 0.0f));
    UVAnimationData uv;
    uv.SetTilingData(9, 3);
    // The two values share one byte, the first in the low four bits and the second in the high
    // four: 9 and 3 give 0x39. Each has to be below 16 to fit.
    EXPECT_EQ(uv.m_tiling, 0x39);
}

TEST(ParticleDataTest, SortIsFarToNearInEveryStream) {
    ParticleData data;
    AddSeeded(data, 1.0f, 1.0f);
    AddSeeded(data, 5.0f, 5.0f);
    AddSeeded(data, 3.0f, 3.0f);
    // Blended particles have to be drawn back to front, so the largest distance comes first.
    helpers::SortParticleData(data);
    EXPECT_EQ(data.m_viewDistances, (std::vector<float>{5.0f, 3.0f, 1.0f}));
    EXPECT_EQ(data.m_seeds, (std::vector<float>{5.0f, 3.0f, 1.0f}));
    for (uint32_t i = 0; i < 3; ++i) ExpectWhole(data, i);

    // Long runs (quicksort, equal keys, sorted and reversed input) agree
    // with the standard sort of the distances.
    std::mt19937 random(7);
    for (int pattern = 0; pattern < 4; ++pattern) {
        ParticleData many;
        std::vector<float> distances;
        for (int i = 0; i < 3000; ++i) {
            // The patterns are mostly distinct keys, four keys shared by all particles, rising
            // distances, which are the exact reverse of the wanted order, and falling ones, which
            // are already sorted.
            const float d = pattern == 0   ? float(random() % 100000)
                            : pattern == 1 ? float(random() % 4)
                            : pattern == 2 ? float(i)
                                           : float(3000 - i);
            distances.push_back(d);
            // The remainder keeps seeds below 250, within the byte that the colour and frame
            // streams have for them.
            AddSeeded(many, float(i % 250), d);
        }
        helpers::SortParticleData(many);
        std::sort(distances.begin(), distances.end(), std::greater<float>());
        // Seeds aren't compared with a reference, because particles at equal distances may end in
        // any order. The sampled check below instead makes sure that each one looked at is still
        // whole.
        EXPECT_EQ(many.m_viewDistances, distances) << pattern;
        for (uint32_t i = 0; i < many.GetCount(); i += 97) ExpectWhole(many, i);
    }
}

TEST(ParticleDataTest, IteratorsWalkIndicesAndProxiesSwapWholeParticles) {
    ParticleData data;
    AddSeeded(data, 1.0f, 1.0f);
    AddSeeded(data, 2.0f, 2.0f);
    helpers::ParticleSOAIterator first(0, &data);
    helpers::ParticleSOAIterator last(2, &data);
    EXPECT_EQ(last - first, 2);
    EXPECT_TRUE(first < last);
    EXPECT_TRUE(last >= first + 2);
    EXPECT_TRUE(first != last);
    *first = *(first + 1);  // the move assignment swaps
    // Swapping on move assignment means a sort that moves through temporaries loses no particle:
    // the overwritten one lands in the other slot.
    EXPECT_EQ(data.m_seeds, (std::vector<float>{2.0f, 1.0f}));
    // The proxy now has a name, so assigning from it below takes the copying overload instead of
    // the swapping one. Slot 0 keeps its seed 2, and slot 1 receives the same.
    const helpers::ParticleDataValueProxy copy = *first;
    *(last - 1) = copy;  // a value is written whole
    EXPECT_EQ(data.m_seeds, (std::vector<float>{2.0f, 2.0f}));
    ExpectWhole(data, 1);
    data.m_viewDistances = {4.0f, 3.0f};
    // Proxies compare by view distance, 4 against 3 here, and not by seed, which is 2 in both
    // slots.
    EXPECT_TRUE(helpers::ParticleDataValueProxy(0, data) > helpers::ParticleDataValueProxy(1, data));
    EXPECT_FALSE(helpers::ParticleDataValueProxy(1, data) > helpers::ParticleDataValueProxy(0, data));
}

}  // namespace
}  // namespace tvk::graphics
