#pragma once
// A classic model archive for the tests: group g holds model g as its file
// 0 (a spare byte where the map has no model), served from memory.
#include <map>
#include <string>
#include <vector>

#include "cachegen/model_encoder.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark::configdecoder::test {

constexpr int kModelArchive = 7;

inline std::vector<graphics::test::NamedGroup> ModelGroups(const std::map<int, cachegen::Bytes>& models) {
    std::vector<graphics::test::NamedGroup> out;
    const int last = models.empty() ? -1 : models.rbegin()->first;
    for (int g = 0; g <= last; ++g) {
        const auto it = models.find(g);
        out.push_back({Named('m', g), {{"", it == models.end() ? cachegen::Bytes{0} : it->second}}});
    }
    return out;
}

struct ModelArchive : graphics::test::SpriteArchive {
    explicit ModelArchive(const std::map<int, cachegen::Bytes>& models)
        : SpriteArchive(kModelArchive, ModelGroups(models)) {
        dash3d::Pix3D::InitTables();
        dash3d::ModelUnlitImpl::Init();
    }
};

// A triangle of the given size and colour, its corners at (0, 0, 0),
// (size, 0, 0) and (0, 0, size) moved by x.
inline cachegen::Bytes TriangleModel(int size = 100, uint16_t colour = 0x3C40, int x = 0) {
    cachegen::ModelRecord m;
    m.vertices = {{x, 0, 0, 0, {}}, {x + size, 0, 0, 0, {}}, {x, 0, size, 0, {}}};
    cachegen::ModelFace f;
    f.a = 0, f.b = 1, f.c = 2;
    f.colour = colour;
    m.faces = {f};
    return cachegen::EncodeModel(m, cachegen::ModelLayout::OB2_ENGINE200);
}

// A square of side 2 × half in the x-y plane, facing the item-sprite camera,
// drawn from both sides.
inline cachegen::Bytes FacingSquareModel(int half = 20, uint16_t colour = 0x3C40) {
    cachegen::ModelRecord m;
    m.vertices = {{-half, -half, 0, 0, {}}, {half, -half, 0, 0, {}}, {half, half, 0, 0, {}}, {-half, half, 0, 0, {}}};
    const int faces[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 2, 1}, {0, 3, 2}};
    for (const auto& f : faces) {
        cachegen::ModelFace face;
        face.a = f[0], face.b = f[1], face.c = f[2];
        face.colour = colour;
        m.faces.push_back(face);
    }
    return cachegen::EncodeModel(m, cachegen::ModelLayout::OB2_ENGINE200);
}

// The model's points as (x, y, z) triples.
inline std::vector<std::array<int, 3>> Points(const dash3d::ModelUnlit& model) {
    const auto& m = static_cast<const dash3d::ModelUnlitImpl&>(model);
    std::vector<std::array<int, 3>> out;
    for (int i = 0; i < m.m_numPoints; ++i)
        out.push_back({m.m_pointX[uint64_t(i)], m.m_pointY[uint64_t(i)], m.m_pointZ[uint64_t(i)]});
    return out;
}

}  // namespace tvk::quellmark::configdecoder::test
