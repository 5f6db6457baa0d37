// Effector templates from decoded records: the force and its strength, the
// range each falloff type gives, and what an inverted or odd record leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "graphics/marrow7/particles/particle_effector_raw.h"
#include "graphics/marrow7/particles/particle_effector_template.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

// Builds effector records by hand, without the decoder, and checks what Initialise derives from
// them. The helper fixes the force at (3, 0, 4), whose length is sqrt(9 + 16) = 5, and leaves the
// falloff type and range to each test. A test then changes further record fields if it needs them,
// initialises a fresh template and compares the derived values.
ParticleEffectorRaw Raw(uint32_t falloffType, int32_t falloffRange) {
    ParticleEffectorRaw raw;
    raw.m_vector[0] = 3.0f;
    raw.m_vector[1] = 0.0f;
    raw.m_vector[2] = 4.0f;  // strength 5
    raw.m_falloffType = falloffType;
    raw.m_falloffRange = falloffRange;
    return raw;
}

TEST(ParticleEffectorTemplate, TheFalloffTypeSetsTheRange) {
    struct Case {
        uint32_t type;
        int32_t range;
        float rangeSq;
        float distance;
    } const cases[] = {
        {0, 10, std::numeric_limits<float>::max(), 10.0f},
        {1, 10, 16.0f, 10.0f},  // (8 x 5 / 10)^2
        {2, 10, 4.0f, 10.0f},   // 8 x 5 / 10
        {2, 0, 40.0f, 1.0f},    // a distance of 0 counts as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ParticleEffectorTemplate t;
        t.Initialise(4, Raw(c.type, c.range));
        EXPECT_EQ(t.m_id, 4);
        EXPECT_FLOAT_EQ(t.m_strength, 5.0f);
        // Type 0 puts no limit on the reach, so its squared range is the largest float and the
        // record's 10 shows only in the falloff distance.
        EXPECT_FLOAT_EQ(t.m_rangeSq, c.rangeSq);
        EXPECT_FLOAT_EQ(t.m_falloffDistance, c.distance);
    }
}

TEST(ParticleEffectorTemplate, InvertNegatesTheStrengthAfterTheRange) {
    ParticleEffectorRaw raw = Raw(1, 10);
    raw.m_invert = true;
    raw.m_flag8 = 1;
    raw.m_flag9 = 1;
    raw.m_angle = std::numbers::pi_v<float>;
    ParticleEffectorTemplate t;
    t.Initialise(0, raw);
    EXPECT_FLOAT_EQ(t.m_strength, -5.0f);
    EXPECT_FLOAT_EQ(t.m_rangeSq, 16.0f);
    EXPECT_FLOAT_EQ(t.m_force[2], 4.0f);  // the force itself keeps its direction
    EXPECT_EQ(t.m_forceType, 1);
    EXPECT_TRUE(t.m_radial);
    // The template keeps the cosine of the record's angle, and pi gives -1; the tolerance allows
    // for rounding.
    EXPECT_NEAR(t.m_coneCos, -1.0f, 1e-6f);
}

TEST(ParticleEffectorTemplate, AnUnknownFalloffTypeIsLoggedAndReachesNothing) {
    test::LogCapture log;
    ParticleEffectorTemplate t;
    t.Initialise(0, Raw(7, 10));
    EXPECT_TRUE(log.Contains("ParticleEffectorTemplate: Unrecognised falloff type: 7"));
    // An unknown type leaves exactly 0 here, the opposite extreme from type 0.
    EXPECT_EQ(t.m_rangeSq, 0.0f);
}

}  // namespace
}  // namespace tvk::graphics
