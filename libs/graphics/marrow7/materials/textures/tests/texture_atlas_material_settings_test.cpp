// The atlas settings record of materials decoded from our own encoder's
// records: each field's fixed-point encoding and place, as a table of
// (material, texel, channel, value), the slot bits and what makes it valid.
#include "graphics/marrow7/materials/textures/texture_atlas_material_settings.h"

#include <gtest/gtest.h>

#include <functional>

#include "assert_capture.h"
#include "graphics/marrow7/materials/material.h"
#include "graphics/marrow7/materials/textures/tests/material_records.h"

namespace tvk::graphics {
namespace {

using test::Newer;
using test::Older;

// Reads one byte of the record in memory order. A texel is four bytes, so texel 2, channel 3 is
// byte 11. Nothing checks the range, so both indices must stay inside the record.
uint8_t Channel(const TextureAtlasMaterialSettings& settings, uint32_t texel, uint32_t channel) {
    return reinterpret_cast<const uint8_t*>(settings.GetData().data())[texel * 4 + channel];
}

// These double as byte offsets within a texel, so their order must stay as it is.
enum { R, G, B, A };

TEST(TextureAtlasMaterialSettingsTest, FieldsLandInTheirTexelsAndChannels) {
    // Bytes that a case does not list in `expected` go unchecked.
    struct Case {
        const char* name;
        Material material;
        std::vector<std::array<uint32_t, 3>> expected;  // texel, channel, value
    };
    // Sixteen-bit values take two channels, high byte first: exponent 40 is cut to 32, and 32 *
    // 255 = 8160 gives 0x1F, 0xE0. Signed values have zero mid-range, so animation 0 is half of
    // 65535 rounded down, and viewport 1.0 fits (1 + 2) / 4 of 65535, 0xBFFF. In the wrap nibble
    // the low two bits mean clamp and the upper ones repeat, so U repeating with V clamped is
    // 0b0110.
    const Case kCases[] = {
        {"U REPEAT with V CLAMP", Newer(5, [](auto& r) { r.wrap = 1; }), {{2, A, 0b0110}}},
        {"both clamped, older layout", Older(5, [](auto& r) { r.wrap = 0 | (3 << 3); }), {{1, A, 0b0011}}},
        {"emissive scale 40 saturates",
         Newer(5, [](auto& r) { r.flags = 1u << 6; r.maps[1] = {0, 9}; r.emissiveScale = 40.0f; }),
         {{1, B, 0xFF}, {1, A, 0xFF}}},
        {"refraction 2.0",
         Newer(5, [](auto& r) { r.flags = 1u << 11; r.refraction = {2.0f, 1.0f, 0.0f}; }),
         {{6, R, 255}, {6, G, 127}, {6, B, 13107 >> 8}, {6, A, 13107 & 0xFF}}},
        {"version-7 specular 8192",
         Newer(5, [](auto& r) { r.flags = 1u << 12; r.specularScale = 8192.0f; }), {{4, R, 0xFF}, {4, G, 0xFF}}},
        {"older exponent 40 clamps to 32",
         Older(5, [](auto& r) { r.flagsB = 1u << 4; r.specularExponent = 40.0f; }),
         {{3, R, 8160 >> 8}, {3, G, 8160 & 0xFF}}},
        {"material id 1000", Newer(1000, [](auto&) {}), {{11, R, 3}, {11, G, 232}, {11, B, 0}}},
        {"animation 0 is 0x7FFF", Newer(5, [](auto&) {}), {{3, R, 0x7F}, {3, G, 0xFF}, {3, B, 0x7F}, {3, A, 0xFF}}},
        {"signed values beyond 2 saturate",
         Older(5, [](auto& r) { r.flagsB = 1u << 19; r.viewportMap = {1, {0.25f, -0.25f, -3.0f, 3.0f}}; }),
         {{5, R, 0xFF}, {5, G, 0xFF}, {5, B, 0x00}, {5, A, 0x00}, {6, R, 0x00}, {6, B, 0xFF}, {6, A, 0xFF}}},
        {"normal scale saturates",
         Older(5, [](auto& r) { r.flagsA = 2; r.normalScale = 100.0f; }), {{3, B, 0xFF}, {3, A, 0xFF}}},
        {"emissive colour",
         Newer(5, [](auto& r) { r.flags = 1u << 15; r.emissiveSourceColourARGB = 0x80102030; }),
         {{5, R, 0x10}, {5, G, 0x20}, {5, B, 0x30}, {5, A, 255}}},
        {"viewport scale", Newer(5, [](auto& r) { r.flags = 1u << 19; r.viewportMap = {1, {1.0f, 2.0f, -2.0f, 4.0f}}; }),
         {{8, R, 0xBF}, {8, G, 0xFF}, {8, B, 0x9F}, {9, R, 0x00}, {9, G, 0x00}, {9, B, 0xFF}, {9, A, 0xFF}}},
    };
    for (const Case& c : kCases) {
        TextureAtlasMaterialSettings settings;
        // A failed Initialise ends the test here, while a wrong byte below is recorded and the
        // remaining cases still run.
        ASSERT_TRUE(settings.Initialise(c.material)) << c.name;
        for (const auto& [texel, channel, value] : c.expected) {
            EXPECT_EQ(Channel(settings, texel, channel), value) << c.name << " texel " << texel << " channel " << channel;
        }
    }
}

// The placeholder is read at texel 2, where version-7 records keep the wrap nibble, and must match
// a material clamped on both axes, with neither repeat bit set.
TEST(TextureAtlasMaterialSettingsTest, NoWrapModesGiveNoWrapBits) {
    Material dummy;  // a default material has no record behind it
    dummy.InitialiseDummy(true);
    TextureAtlasMaterialSettings settings;
    settings.Initialise(dummy);
    EXPECT_EQ(Channel(settings, 2, A), 0b0011);  // placeholders clamp
}

TEST(TextureAtlasMaterialSettingsTest, SlotsCarryTheirNinthBitsAndMakeTheRecordValid) {
    TextureAtlasMaterialSettings mw7;
    mw7.Initialise(Newer(2, [](auto&) {}));
    EXPECT_FALSE(mw7.IsValid());  // never written before its slots are in
    mw7.SetTextureSlots({300, 5, 6}, {7, 256 + 8, 9}, {4, 2, 1});
    EXPECT_TRUE(mw7.IsValid());
    // Only the low byte fits in a position channel: 300 is stored as 44 and 256 + 8 as 8.
    EXPECT_EQ(Channel(mw7, 0, R), 44);
    EXPECT_EQ(Channel(mw7, 0, A), 8);
    EXPECT_EQ(Channel(mw7, 1, R), 6);
    EXPECT_EQ(Channel(mw7, 2, R), 4);
    EXPECT_EQ(Channel(mw7, 2, B), 1);
    // The ninth bits are gathered here: bit 0 belongs to the first x (300) and bit 3 to the second
    // y (264).
    EXPECT_EQ(Channel(mw7, 7, A), 0b001001);

    // The older layout has the first size at texel 1 and its ninth bits in that texel's blue. Its
    // third texture is left at zero.
    TextureAtlasMaterialSettings older;
    older.Initialise(Older(2, [](auto&) {}));
    older.SetTextureSlots({300, 1, 0}, {2, 3, 0}, {8, 8, 0});
    EXPECT_EQ(Channel(older, 0, R), 44);
    EXPECT_EQ(Channel(older, 1, R), 8);
    EXPECT_EQ(Channel(older, 1, B), 0b0001);

    TextureAtlasMaterialSettings none;
    none.Initialise(Newer(2, [](auto&) {}));
    // The capture has to exist before the call that asserts. Three zero sizes mean no texture at
    // all, which is refused.
    test::AssertCapture asserts;
    none.SetTextureSlots({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(asserts.LastMessage(), "sizes != 0");
}

TEST(TextureAtlasMaterialSettingsTest, RecordsTileTheSettingsTexture) {
    struct Case {
        uint32_t slot, x, y;
    };
    // Records are 3 texels wide and 4 high, 42 to a row. Slot 43 is column 1, row 1, so (3, 4);
    // slot 1343 is column 41, row 31, so (123, 124).
    const Case kCases[] = {{0, 0, 0}, {43, 3, 4}, {1343, 123, 124}};
    for (const Case& c : kCases) {
        EXPECT_EQ(TextureAtlasMaterialSettings::GetSlotTexelX(c.slot), c.x) << c.slot;
        EXPECT_EQ(TextureAtlasMaterialSettings::GetSlotTexelY(c.slot), c.y) << c.slot;
    }
}

}  // namespace
}  // namespace tvk::graphics
