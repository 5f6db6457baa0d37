// A map square's point-light grid image: ids into the tiles a light's mask
// covers (four a tile at most), the six texels of a light's record with
// their clamps and scales, and the hash that follows what was written.
#include "graphics/marrow7/lighting/point_light_texture.h"

#include <gtest/gtest.h>

#include <memory>

namespace tvk::graphics {
namespace {

using Data = PointLightGridTextureData;
using Mask = uint8_t[Data::MASK_COLUMNS];

PointLight Light(float falloff = 1.0f, float backLight = 0.5f) {
    return PointLight({100.75f, -20.5f, 4000.0f}, 4160.0f, {1.0f, 0.5f, 0.0f, 1.0f}, falloff, backLight, false);
}

TEST(PointLightGridTextureData, ATileReachedByFiveLightsKeepsTheFirstFour) {
    auto data = std::make_unique<Data>();
    auto mask = std::make_unique<Mask[]>(64);
    for (int r = 0; r < 64; ++r)
        for (uint32_t c = 0; c < Data::MASK_COLUMNS; ++c) mask[r][c] = 1;
    for (uint32_t id = 1; id <= 5; ++id) {
        // Lights 1 to 4 reach tile (10, 20) on level 1 only; light 5 reaches
        // it and its neighbour (11, 20).
        data->ApplyLightIDToTextureData(id, 1, 1, 20, 20, 10, id == 5 ? 11 : 10, 0, 0, mask.get());
    }
    uint32_t column = 0, row = 0;
    Data::TileTexel(10, 20, 1, column, row);
    EXPECT_EQ(column, 74u);
    EXPECT_EQ(row, 20u);
    EXPECT_EQ(data->GetTexel(column, row), 0x04030201u);
    EXPECT_EQ(data->GetTexel(column + 1, row), 5u);
    // Level 0 was not touched; level 3 lies at the bottom right.
    Data::TileTexel(10, 20, 0, column, row);
    EXPECT_EQ(data->GetTexel(column, row), 0u);
    Data::TileTexel(63, 63, 3, column, row);
    EXPECT_EQ(column, 127u);
    EXPECT_EQ(row, 127u);
}

TEST(PointLightGridTextureData, OnlyTilesWhoseMaskFlagIsSetGetTheId) {
    auto data = std::make_unique<Data>();
    auto mask = std::make_unique<Mask[]>(8);
    for (int r = 0; r < 8; ++r)
        for (uint32_t c = 0; c < Data::MASK_COLUMNS; ++c) mask[r][c] = 0;
    mask[3][5] = 1;  // row 2 + (z - 0), column 4 + (x - 0) for z = 1, x = 1
    data->ApplyLightIDToTextureData(7, 2, 2, 0, 2, 0, 2, 2, 4, mask.get());
    uint32_t column = 0, row = 0;
    for (uint32_t z = 0; z <= 2; ++z) {
        for (uint32_t x = 0; x <= 2; ++x) {
            Data::TileTexel(x, z, 2, column, row);
            EXPECT_EQ(data->GetTexel(column, row), x == 1 && z == 1 ? 7u : 0u) << x << ", " << z;
        }
    }
}

TEST(PointLightGridTextureData, ALightsRecordHoldsItsScaledValues) {
    auto data = std::make_unique<Data>();
    data->ApplyLightDataToTextureData(Light(), 200, Data::NO_SHADOW_MAP);
    uint32_t column = 0, row = 0;
    Data::LightTexel(200, 0, column, row);
    EXPECT_EQ(row, 72u);
    EXPECT_EQ(column, 192u);
    EXPECT_EQ(data->GetLightValue(200, 0), 100u);
    EXPECT_EQ(data->GetLightValue(200, 1), uint32_t(-20));
    EXPECT_EQ(data->GetLightValue(200, 2), 4000u);
    // Half the largest radius; no shadow map is 0xFFFF in the low half.
    EXPECT_EQ(data->GetLightValue(200, 3), (32767u << 16) | 0xFFFFu);
    EXPECT_EQ(data->GetLightValue(200, 4), 0xFF7F00FFu);
    EXPECT_EQ(data->GetLightValue(200, 5), (6553u << 16) | (127u << 8));
    // The texel's first byte (red) is the value's top byte.
    const uint32_t texel = data->GetTexel(192 + 4, 72);
    EXPECT_EQ(texel & 0xFFu, 0xFFu);
    EXPECT_EQ((texel >> 8) & 0xFFu, 0x7Fu);
    EXPECT_EQ(data->GetTexel(197 + 1, 72), 0u);  // the record is six texels

    auto shadowed = std::make_unique<Data>();
    shadowed->ApplyLightDataToTextureData(Light(), 3, 5);
    EXPECT_EQ(shadowed->GetLightValue(3, 3) & 0xFFFFu, 5u);
    Data::LightTexel(3, 0, column, row);
    EXPECT_EQ(column, 128u);
    EXPECT_EQ(row, 3u);
}

TEST(PointLightGridTextureData, FalloffAndBackLightAreClamped) {
    struct Case {
        float falloff, backLight;
        uint32_t falloff16, backLight8;
    } const cases[] = {{20.0f, 2.0f, 65535, 255}, {0.05f, -1.0f, 655, 0}, {1.0f, 1.0f, 6553, 255}};
    for (const Case& c : cases) {
        auto data = std::make_unique<Data>();
        data->ApplyLightDataToTextureData(Light(c.falloff, c.backLight), 1, Data::NO_SHADOW_MAP);
        EXPECT_EQ(data->GetLightValue(1, 5), c.falloff16 << 16 | c.backLight8 << 8) << c.falloff;
    }
}

TEST(PointLightGridTextureData, TheHashFollowsWhatWasWrittenInOrder) {
    auto mask = std::make_unique<Mask[]>(1);
    for (uint32_t c = 0; c < Data::MASK_COLUMNS; ++c) mask[0][c] = 1;
    auto fill = [&](uint32_t first, uint32_t second) {
        auto data = std::make_unique<Data>();
        for (uint32_t id : {first, second}) {
            data->ApplyLightDataToTextureData(Light(float(id)), id, Data::NO_SHADOW_MAP);
            data->ApplyLightIDToTextureData(id, 0, 0, 0, 0, 0, 3, 0, 0, mask.get());
        }
        return data->GetHash();
    };
    EXPECT_EQ(Data().GetHash(), 0u);
    EXPECT_NE(fill(1, 2), 0u);
    EXPECT_EQ(fill(1, 2), fill(1, 2));
    EXPECT_NE(fill(1, 2), fill(2, 1));
}

}  // namespace
}  // namespace tvk::graphics
