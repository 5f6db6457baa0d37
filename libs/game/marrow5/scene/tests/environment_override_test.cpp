// The server's environment override: values in group order after the mask,
// and messages whose length does not fit their mask rejected.
#include "game/marrow5/scene/environment_override.h"

#include <gtest/gtest.h>

#include "cachegen/environment_override_encoder.h"

namespace tvk::game {
namespace {

// The cast comes before the shift because the tests use bits up to 63, and shifting a plain int
// that far is undefined.
constexpr uint64_t Bit(int b) { return uint64_t(1) << b; }

using Message = cachegen::EnvironmentOverrideWriter;

// The override is passed in, not returned, so that a test can decode a second message into a used
// one and see what a rejection leaves behind.
bool Decode(EnvironmentOverride& o, const std::vector<uint8_t>& bytes) {
    Packet in(bytes.data(), bytes.size());
    return o.Decode(in);
}

TEST(EnvironmentOverride, AZeroMaskIsATransitionTimeAlone) {
    EnvironmentOverride o;
    ASSERT_TRUE(Decode(o, Message(0).Finish(1500)));
    EXPECT_FALSE(o.HasAnyOverrides());
    EXPECT_EQ(o.GetTransitionTime(), 1500);
    EXPECT_FALSE(o.GetLightingOverrides().any);
}

TEST(EnvironmentOverride, TheSkyBoxReadsTenBytesThenTheTime) {
    Message m(Bit(16));
    m.U16(0xFFFF);  // unsigned: never -1
    // These eight bytes are consumed but kept nowhere visible: the reflection material stays
    // inactive, and the time of 700 comes out right only if exactly ten bytes were taken.
    for (int i = 0; i < 4; ++i) m.U16(0x1234);
    EnvironmentOverride o;
    ASSERT_TRUE(Decode(o, m.Finish(700)));
    EXPECT_TRUE(o.HasAnyOverrides());
    EXPECT_TRUE(o.GetMapOverrides().any);
    EXPECT_EQ(o.GetMapOverrides().skyBoxID.Get(), 65535);
    EXPECT_FALSE(o.GetMapOverrides().reflectionMaterialID.IsActive());
    EXPECT_EQ(o.GetTransitionTime(), 700);
}

TEST(EnvironmentOverride, ValuesFollowGroupOrderNotBitOrder) {
    // Bit 45 belongs to lighting: it is read right after bit 5, before fog.
    Message m(Bit(0) | Bit(4) | Bit(5) | Bit(45) | Bit(7) | Bit(27) | Bit(28) | Bit(42) | Bit(43));
    m.U32(0x102030).Float(1).Float(2).Float(3).Float(0.25f).Float(0.75f);
    m.U16(40000);
    m.U32(0).Float(9);  // scattering off
    m.Float(8.5f).U32(0xFF0000);
    EnvironmentOverride o;
    ASSERT_TRUE(Decode(o, m.Finish(10)));
    const LightingEnvironmentOverrides& l = o.GetLightingOverrides();
    EXPECT_EQ(l.sunColour.Get(), 0x102030FFu);
    // All three axes change sign here, unlike in a map square's own record, where y alone does.
    EXPECT_EQ(l.sunPosition.Get().x, -1);
    EXPECT_EQ(l.sunPosition.Get().y, -2);
    EXPECT_EQ(l.sunPosition.Get().z, -3);
    EXPECT_EQ(l.shadowStrength.Get(), 0.25f);
    EXPECT_EQ(l.specularHorizonOcclusionScale.Get(), 0.75f);
    EXPECT_FALSE(l.ambient.IsActive());
    EXPECT_EQ(o.GetFogOverrides().depth.Get(), 40000);
    // Whether a value was sent and what it says are separate: the switch is active and holds
    // false. Its parameter is still read and kept, since dropping it would shift the values behind
    // it.
    EXPECT_TRUE(o.GetScatteringOverrides().enabled.IsActive());
    EXPECT_FALSE(o.GetScatteringOverrides().enabled.Get());
    EXPECT_EQ(o.GetScatteringOverrides().params[0].Get(), 9);
    EXPECT_EQ(o.GetVolumetricOverrides().floats[7].Get(), 8.5f);
    EXPECT_FLOAT_EQ(o.GetVolumetricOverrides().colours[0].Get().x, 1.0f);
    EXPECT_FLOAT_EQ(o.GetVolumetricOverrides().colours[0].Get().y, 0.0f);
    EXPECT_FALSE(o.GetBloomOverrides().any);
    EXPECT_EQ(o.GetTransitionTime(), 10);
}

TEST(EnvironmentOverride, AMessageOfTheWrongLengthIsRejectedAndTheOldOneKept) {
    EnvironmentOverride o;
    // A good message first, so that each rejection can be checked against values that must
    // survive.
    ASSERT_TRUE(Decode(o, Message(Bit(12)).Float(0.5f).Finish(300)));
    struct Case {
        const char* what;
        uint64_t mask;
        int valueBytes;
    };
    // The first row needs 4 + 12 = 16 value bytes and gets 15; the second needs 4 and gets 5. A
    // count of -1 cuts the finished message itself.
    const Case cases[] = {
        {"short by one", Bit(12) | Bit(4), 4 + 11},
        {"long by one", Bit(12), 5},
        {"half a transition time", 0, -1},
        {"a whole mask of values missing", ~uint64_t(0), 0},
    };
    for (const Case& c : cases) {
        Message m(c.mask);
        // Values go in as pairs of bytes: for 15 that is seven pairs, and the odd byte is added
        // after the time. Its place does not matter, as the total length is what must fail to fit
        // the mask.
        for (int i = 0; i + 1 < c.valueBytes; i += 2) m.U16(0);
        std::vector<uint8_t> bytes = m.Finish(1);
        if (c.valueBytes > 0 && c.valueBytes % 2) bytes.push_back(0);
        if (c.valueBytes < 0) bytes.resize(bytes.size() - 1);
        EXPECT_FALSE(Decode(o, bytes)) << c.what;
        EXPECT_EQ(o.GetBloomOverrides().coefficient.Get(), 0.5f) << c.what;
        EXPECT_EQ(o.GetTransitionTime(), 300) << c.what;
    }
    // Unused bits 48 to 63 carry nothing.
    EXPECT_TRUE(Decode(o, Message(Bit(48) | Bit(63)).Finish(5)));
    EXPECT_EQ(o.GetTransitionTime(), 5);
}

}  // namespace
}  // namespace tvk::game
