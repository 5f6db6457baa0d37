// Models of primitive shapes read back through the client's stored-model
// decoder: the corners and faces each part makes, faces that face outwards,
// the packed colours and the one textured face.
#include "cachegen/shape_model_builder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"

namespace {

using namespace tvk::cachegen;
using tvk::quellmark::dash3d::ModelUnlitImpl;

ShapePart Box(int x0, int y0, int z0, int x1, int y1, int z1, uint32_t rgb) {
    ShapePart p;
    p.x0 = x0, p.y0 = y0, p.z0 = z0, p.x1 = x1, p.y1 = y1, p.z1 = z1, p.rgb = rgb;
    return p;
}

ShapePart Round(ShapePart::Kind kind, int x, int z, int y0, int y1, int radius, int sides, uint32_t rgb) {
    ShapePart p;
    p.kind = kind, p.x = x, p.z = z, p.y0 = y0, p.y1 = y1, p.radius = radius, p.sides = sides, p.rgb = rgb;
    return p;
}

tvk::shared_ptr<ModelUnlitImpl> Decode(const std::vector<ShapePart>& parts) {
    static const bool init = (ModelUnlitImpl::Init(), true);
    (void)init;
    const ModelRecord record = BuildShapeModel(parts);
    const std::vector<uint8_t> bytes = EncodeModel(record, ShapeModelLayout(record));
    EXPECT_FALSE(bytes.empty());
    return tvk::make_shared<ModelUnlitImpl>(bytes.data(), bytes.size(), 1);
}

// Every face's normal (b - a) x (c - a) points away from the part's middle
// (y grows downwards, as the client's models have it).
void ExpectOutwards(const ModelUnlitImpl& m, double cx, double cy, double cz, int from, int to) {
    for (int f = from; f < to; ++f) {
        const uint64_t i = uint64_t(f);
        const int a = m.m_point1[i], b = m.m_point2[i], c = m.m_point3[i];
        auto at = [&](int v, int axis) {
            const uint64_t k = uint64_t(v);
            return double(axis == 0 ? m.m_pointX[k] : axis == 1 ? m.m_pointY[k] : m.m_pointZ[k]);
        };
        const double ux = at(b, 0) - at(a, 0), uy = at(b, 1) - at(a, 1), uz = at(b, 2) - at(a, 2);
        const double vx = at(c, 0) - at(a, 0), vy = at(c, 1) - at(a, 1), vz = at(c, 2) - at(a, 2);
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double mx = (at(a, 0) + at(b, 0) + at(c, 0)) / 3 - cx, my = (at(a, 1) + at(b, 1) + at(c, 1)) / 3 - cy,
                     mz = (at(a, 2) + at(b, 2) + at(c, 2)) / 3 - cz;
        EXPECT_GT(nx * mx + ny * my + nz * mz, 0.0) << "face " << f;
    }
}

TEST(ShapeModel, PartsDecodeWithTheirCornersAndOutwardFaces) {
    struct Case {
        const char* name;
        ShapePart part;
        double cx, cy, cz;
        int points, faces;
    };
    const Case cases[] = {
        {"box", Box(-40, -80, -20, 40, 0, 20, 0x808080), 0, -40, 0, 8, 12},
        // Sides * 2 side faces and (sides - 2) a cap.
        {"cylinder", Round(ShapePart::Kind::CYLINDER, 10, -5, -180, 0, 14, 6, 0x5C3A1E), 10, -90, -5, 12, 12 + 8},
        // The cone's apex is one corner; no top cap.
        {"cone", Round(ShapePart::Kind::CONE, 0, 0, -520, -150, 90, 8, 0x228B22), 0, -250, 0, 9, 8 + 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = Decode({c.part});
        ASSERT_EQ(m->m_numPoints, c.points);
        ASSERT_EQ(m->m_numFaces, c.faces);
        ExpectOutwards(*m, c.cx, c.cy, c.cz, 0, c.faces);
        for (int f = 0; f < c.faces; ++f) EXPECT_EQ(uint16_t((*m->m_faceColour)[uint64_t(f)]), PackedHsl(c.part.rgb));
        EXPECT_FALSE(m->m_faceTexture) << "untextured models have no texture section";
    }
}

TEST(ShapeModel, PartsFollowEachOtherAndOneFaceCarriesTheTexture) {
    ShapePart crate = Box(-40, -80, -40, 40, 0, 40, 0xB8860B);
    crate.texture = 3;
    const ShapePart post = Round(ShapePart::Kind::CYLINDER, 100, 0, -100, 0, 8, 4, 0x8B4513);
    const auto m = Decode({crate, post});
    ASSERT_EQ(m->m_numPoints, 8 + 8);
    ASSERT_EQ(m->m_numFaces, 12 + 8 + 4);
    ExpectOutwards(*m, 0, -40, 0, 0, 12);
    ExpectOutwards(*m, 100, -50, 0, 12, 24);
    ASSERT_TRUE(m->m_faceTexture);
    // The box's first face is on its top (the lowest y) and is the only
    // textured one.
    for (int f = 0; f < m->m_numFaces; ++f) EXPECT_EQ((*m->m_faceTexture)[uint64_t(f)], f == 0 ? 3 : -1) << f;
    EXPECT_EQ(m->m_pointY[uint64_t(m->m_point1[0])], -80);
    EXPECT_EQ(m->m_pointY[uint64_t(m->m_point2[0])], -80);
    EXPECT_EQ(m->m_pointY[uint64_t(m->m_point3[0])], -80);
}

TEST(ShapeModel, ColoursPackHueSaturationAndLightness) {
    struct Case {
        uint32_t rgb;
        int hue, saturation, lightness;
    };
    const Case cases[] = {
        {0x000000, 0, 0, 0},      {0xFFFFFF, 0, 0, 127},   {0x808080, 0, 0, 64},
        {0xFF0000, 0, 7, 64},     {0x00FF00, 21, 7, 64},   {0x0000FF, 42, 7, 64},
        {0x228B22, 21, 4, 43},
    };
    for (const Case& c : cases) {
        const uint16_t hsl = PackedHsl(c.rgb);
        EXPECT_EQ(hsl >> 10, c.hue) << std::hex << c.rgb;
        EXPECT_EQ(hsl >> 7 & 7, c.saturation) << std::hex << c.rgb;
        EXPECT_EQ(hsl & 127, c.lightness) << std::hex << c.rgb;
    }
}

}  // namespace

// The engine's form: three corners a face, y mirrored, and each face's
// stored normal both outward and on the side its winding gives, so that
// the lit side is the one the renderer keeps.
TEST(ShapeModel, EngineBatchesAreMirroredInYWithOutwardFlatNormals) {
    struct Case {
        ShapePart part;
        size_t faces;
        double cx, cy, cz;  // the middle, in the engine's frame
    };
    const Case cases[] = {
        {Box(-10, -40, -20, 30, 0, 20, 0x808080), 12, 10, 20, 0},
        {Round(ShapePart::Kind::CYLINDER, 0, 0, -30, 10, 16, 6, 0x808080), 6 * 2 + 2 * 4, 0, 10, 0},
    };
    for (const Case& c : cases) {
        const EngineBatchRecord b = BuildEngineShapeBatch({c.part});
        ASSERT_EQ(b.faceColours.size(), c.faces);
        ASSERT_EQ(b.lods.size(), 1u);
        ASSERT_EQ(b.lods[0].size(), 3 * c.faces);
        ASSERT_EQ(b.positions.size(), 3 * c.faces);
        ASSERT_EQ(b.normals.size(), b.positions.size());
        for (const auto& p : b.positions) {
            EXPECT_GE(p[1], -c.part.y1);
            EXPECT_LE(p[1], -c.part.y0);
        }
        for (size_t f = 0; f < c.faces; ++f) {
            const auto& a = b.positions[b.lods[0][3 * f]];
            const auto& p1 = b.positions[b.lods[0][3 * f + 1]];
            const auto& p2 = b.positions[b.lods[0][3 * f + 2]];
            const double u[3] = {double(p1[0] - a[0]), double(p1[1] - a[1]), double(p1[2] - a[2])};
            const double w[3] = {double(p2[0] - a[0]), double(p2[1] - a[1]), double(p2[2] - a[2])};
            const double wound[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
            const auto& n = b.normals[b.lods[0][3 * f]];
            const double out[3] = {(a[0] + p1[0] + p2[0]) / 3.0 - c.cx, (a[1] + p1[1] + p2[1]) / 3.0 - c.cy,
                                   (a[2] + p1[2] + p2[2]) / 3.0 - c.cz};
            EXPECT_GT(wound[0] * n[0] + wound[1] * n[1] + wound[2] * n[2], 0.0) << f;
            EXPECT_GT(out[0] * n[0] + out[1] * n[1] + out[2] * n[2], 0.0) << f;
            EXPECT_NEAR(std::sqrt(double(n[0] * n[0] + n[1] * n[1] + n[2] * n[2])), 127.0, 1.5) << f;
            EXPECT_EQ(b.faceColours[f], PackedHsl(0x808080));
        }
    }
}
