/*
 * Covers a water patch's containment test, its defaults, and the values it takes from a water
 * type. For the last, raw bytes are decoded into a record, the record is finished by PostDecode,
 * and ApplyToWaterPatchConfig copies it over a config whose placement was set beforehand. The look
 * is overwritten, even where the bytes left a field at the record's default, while position and
 * size survive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/marrow5/config/config_type.h"
#include "graphics/marrow7/water/config/water_patch_config.h"
#include "bytepacking/packet.h"

namespace tvk::graphics {
namespace {

TEST(WaterPatchConfig, APointIsInsideUpToHalfTheSizePlusTheMargin) {
    WaterPatchConfig config;
    config.m_position = {10.0f, 0.0f, 10.0f};
    config.m_sizeX = 4;
    config.m_sizeZ = 2;
    struct Case {
        uint32_t x, z;
        float margin;
        bool inside;
    };
    // Half the sizes are 2 and 1 around 10,10, so the patch covers x 8 to 12 and z 9 to 11, edges
    // included. A margin of 1 widens that to 7 to 13 and 8 to 12, which lets in 13,10 but not
    // 14,10.
    const Case cases[] = {{12, 11, 0.0f, true}, {12, 12, 0.0f, false}, {8, 9, 0.0f, true},  {13, 10, 0.0f, false},
                          {13, 10, 1.0f, true}, {12, 12, 1.0f, true},  {14, 10, 1.0f, false}};
    for (const Case& c : cases) EXPECT_EQ(config.IsPointInside(c.x, c.z, c.margin), c.inside) << c.x << " " << c.z;
    // A quarter turn about y swaps the extents (a hair of margin for the
    // rounding of the turn).
    const float h = std::sqrt(0.5f);
    // Sine and cosine of 45 degrees make this the quaternion of a 90 degree turn. The patch now
    // covers x 9 to 11 and z 8 to 12, so 12,11, a corner before the turn, falls outside.
    config.m_rotation = {0.0f, h, 0.0f, h};
    EXPECT_TRUE(config.IsPointInside(11, 12, 0.001f));
    EXPECT_TRUE(config.IsPointInside(9, 8, 0.001f));
    EXPECT_FALSE(config.IsPointInside(12, 11, 0.001f));
    EXPECT_FALSE(config.IsPointInside(10, 13, 0.001f));
}

TEST(WaterPatchConfig, ItsDefaultsDifferFromTheRecordsWhereTheTypeSetsThem) {
    const WaterPatchConfig config;
    EXPECT_EQ(config.m_waterTypeID, -1);
    // Applying a record changes this 0 to 0.25, the foam scale from 0 to 1 and the emissive map
    // scale from 1 to 6, as the conversion test below shows.
    EXPECT_EQ(config.m_flowNoiseScale, 0.0f);
    EXPECT_EQ(config.m_foamMaterialScale, 0.0f);
    EXPECT_EQ(config.m_emissiveMapMaterialScale, 1.0f);
    EXPECT_EQ(config.m_stillWaterNormalStrength, 0.5f);
    EXPECT_EQ(config.m_specularPower, 0);
    EXPECT_EQ(config.m_normalMapParams[1].flowRotationDegrees, 0.0f);
    // The unrotated cases of the first test rely on the default rotation being no turn.
    EXPECT_EQ(config.m_rotation.w, 1.0f);
}

class WaterTypeConversion : public ::testing::Test {
protected:
    // The bytes are taken by value, so the buffer outlives both decoding steps. The ID is not part
    // of the stream; it is given to the record here and ends up in m_waterTypeID.
    shared_ptr<game::WaterType> Decode(std::vector<uint8_t> bytes, int32_t id) {
        shared_ptr<game::WaterType> record = game::MakeRecord<game::WaterType>(nullptr, id);
        Packet packet(bytes.data(), bytes.size());
        record->Decode(packet);
        record->PostDecode();
        return record;
    }
};

// Material and specular values take two bytes, high byte first: 0x01, 0x2C is 256 + 44 = 300.
TEST_F(WaterTypeConversion, ARecordIsCopiedIntoThePatchConfigAndThePlacementKept) {
    // Emissive colour 0xFF000080 (opcode 89), normal-map material 2 = 0x0102
    // (31), foam material 7 (9), specular factor 300 (27), then the end.
    const shared_ptr<game::WaterType> type =
        Decode({89, 0xFF, 0x00, 0x00, 0x80, 31, 0x01, 0x02, 9, 0, 7, 27, 0x01, 0x2C, 0}, 42);
    WaterPatchConfig config;
    config.m_position = {1.0f, 2.0f, 3.0f};
    config.m_sizeX = 9;
    ApplyToWaterPatchConfig(*type, config);
    EXPECT_EQ(config.m_waterTypeID, 42);
    // Red is the first of the four bytes, 0xFF / 255 = 1. The last byte, 0x80, has no place in the
    // three components.
    EXPECT_EQ(config.m_emissiveColour, math::Vector3T<float>(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(config.m_normalMapMaterialIDs[2], 0x0102);
    // Only map 2 was in the bytes; an entry the record doesn't set is -1.
    EXPECT_EQ(config.m_normalMapMaterialIDs[0], -1);
    EXPECT_EQ(config.m_foamMaterialID, 7);
    EXPECT_EQ(config.m_specularPower, 300);
    // The record's own defaults replace the config's.
    EXPECT_FLOAT_EQ(config.m_flowNoiseScale, 0.25f);
    EXPECT_EQ(config.m_waterDepthFoam, 32);
    EXPECT_FLOAT_EQ(config.m_foamMaterialScale, 1.0f);
    EXPECT_FLOAT_EQ(config.m_emissiveMapMaterialScale, 6.0f);
    EXPECT_FLOAT_EQ(config.m_specularShininess, 0.5f);
    // 157/255 is about 0.6157. The config starts at 0.616, which is outside the tolerance, so this
    // passes only if the record's colour was copied.
    EXPECT_NEAR(config.m_extinctionOpaqueWaterColour.x, 157.0f / 255.0f, 1e-6f);
    EXPECT_EQ(config.m_baseColour, 0x5168CCDDu);
    EXPECT_FLOAT_EQ(config.m_normalMapParams[0].flowSpeed, 1.1f);
    EXPECT_FLOAT_EQ(config.m_normalMapMacroParams[1].flowRotationDegrees, 180.0f);
    EXPECT_FLOAT_EQ(config.m_causticsOverWaterFadeEnd, 2300.0f);
    // Placement stays.
    EXPECT_EQ(config.m_position, math::Vector3T<float>(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(config.m_sizeX, 9);
}

}  // namespace
}  // namespace tvk::graphics
