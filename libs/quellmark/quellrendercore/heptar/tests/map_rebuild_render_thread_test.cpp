// One terrain corner as the engine's 36-byte terrain patch vertex, checked
// byte by byte: the shifted position, the material slots, the normal, the
// colour and the constant fields the terrain shaders read.
#include <gtest/gtest.h>

#include <cstring>

#include "quellmark/quellrendercore/heptar/map_rebuild_handler_render_thread.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_results.h"

namespace tvk::quellmark::heptar {
namespace {

// Copies the vertex's raw memory, so the checks see real offsets and byte order rather than member
// names.
std::vector<uint8_t> Bytes(const ::tvk::graphics::TerrainPatchVertex& v) {
    std::vector<uint8_t> out(sizeof(v));
    std::memcpy(out.data(), &v, sizeof(v));
    return out;
}

TEST(TerrainPatchVertexLayout, ACornerIsWrittenAsTheEnginesTerrainVertex) {
    TerrainVertex corner;
    corner.m_position = {0, -300, 8192};
    corner.m_normal = {0, 256, 0};
    // The lowest byte, 0, is expected last, at offset 27, after the three 80s.
    corner.m_colour = 80u << 24 | 80u << 16 | 80u << 8 | 0;  // blended: no alpha
    const std::vector<uint8_t> b = Bytes(MapRebuildHandler_RenderThread::MakePatchVertex(corner, 0x0302));
    // Joins two bytes, low one first: 01 C0 gives 0xC001, which the signed cast turns into -16383.
    auto s16 = [&](size_t at) { return int16_t(uint16_t(b[at] | b[at + 1] << 8)); };
    EXPECT_EQ(s16(0), -16383) << "x = 0";
    EXPECT_EQ(s16(2), -300);
    // Both horizontal axes shift by -16383, so 8192 - 16383 = -8191; the height of -300 goes
    // through unshifted.
    EXPECT_EQ(s16(4), -8191) << "z = 8192, the square's far edge";
    EXPECT_EQ(s16(6), 0);
    // The slot's two bytes differ, so a swapped order would read 0x0203 and fail.
    EXPECT_EQ(uint16_t(s16(8)), 0x0302) << "the material's settings slot";
    for (size_t at : {10, 12, 14}) EXPECT_EQ(uint16_t(s16(at)), 0xFFFF) << at;
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 16, b.begin() + 20), (std::vector<uint8_t>{0, 127, 0, 1}));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 20, b.begin() + 24), (std::vector<uint8_t>{8, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 24, b.begin() + 28), (std::vector<uint8_t>{80, 80, 80, 0}));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 28, b.begin() + 32), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 32, b.begin() + 36), (std::vector<uint8_t>{7, 7, 7, 0}));

    // The position-only vertex must match the first three values of the full vertex, or the two
    // would place the same corner differently.
    const ::tvk::graphics::TerrainPatchVertexPos pos = MapRebuildHandler_RenderThread::MakePatchVertexPos(corner);
    EXPECT_EQ(pos.position[0], -16383);
    EXPECT_EQ(pos.position[1], -300);
    EXPECT_EQ(pos.position[2], -8191);
}

TEST(TerrainPatchVertexLayout, NormalsAreUnitLengthTimes127) {
    struct Case {
        std::array<int32_t, 3> normal;
        std::array<int8_t, 3> bytes;
    };
    // In the third case the length is 5, so -3 / 5 * 127 = -76.2 and 4 / 5 * 127 = 101.6.
    // Truncation toward zero gives -76 and 101; rounding would give 102, and flooring -77.
    const Case cases[] = {
        {{0, 256, 0}, {0, 127, 0}},
        {{181, 181, 0}, {89, 89, 0}},     // 127 / sqrt(2), truncated
        {{-3, 4, 0}, {-76, 101, 0}},      // not scaled to 256: normalised all the same
        {{0, 0, 0}, {0, 0, 0}},           // no direction: left zero
    };
    for (const Case& c : cases) {
        TerrainVertex v;
        v.m_normal = c.normal;
        const ::tvk::graphics::TerrainPatchVertex out = MapRebuildHandler_RenderThread::MakePatchVertex(v, 0);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(out.normalFog[i], c.bytes[i]) << c.normal[0] << "," << c.normal[1];
        // Expected for the zero normal too: the fourth byte does not depend on the direction.
        EXPECT_EQ(out.normalFog[3], 1);
    }
}

}  // namespace
}  // namespace tvk::quellmark::heptar
