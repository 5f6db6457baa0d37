#pragma once
// Model fixtures: records written by our encoder and decoded, and small
// models built with the capacity constructor.
#include <vector>

#include "cachegen/model_encoder.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"

namespace tvk::quellmark::dash3d::test {

using cachegen::ModelFace;
using cachegen::ModelLayout;
using cachegen::ModelMapping;
using cachegen::ModelRecord;
using cachegen::ModelVertex;

inline shared_ptr<ModelUnlitImpl> Decode(const std::vector<uint8_t>& bytes, int id = 7) {
    return make_shared<ModelUnlitImpl>(bytes.data(), bytes.size(), id);
}

inline shared_ptr<ModelUnlitImpl> Decode(const ModelRecord& record, ModelLayout layout, int id = 7) {
    return Decode(cachegen::EncodeModel(record, layout), id);
}

// The one-triangle model: (0, 0, 0), (100, 0, 0), (0, 0, 100), colour 0x3C40.
inline ModelRecord Triangle() {
    ModelRecord m;
    m.vertices = {{0, 0, 0, 0, {}}, {100, 0, 0, 0, {}}, {0, 0, 100, 0, {}}};
    ModelFace f;
    f.a = 0, f.b = 1, f.c = 2;
    f.colour = 0x3C40;
    m.faces = {f};
    return m;
}

// An axis-aligned cube of edge 2s centred at (cx, cy, cz), twelve smooth
// faces wound outwards, colour 0x2050.
// A model built face by face holds no per-face textures, mappings, render
// types, priorities, transparency or labels: only colours and corners.
inline void DropFaceExtras(ModelUnlitImpl& m) {
    m.m_faceTexture = SharedModelArray<int16_t>();
    m.m_faceTexCoord = SharedModelArray<int8_t>();
    m.m_faceRenderType = SharedModelArray<int8_t>();
    m.m_facePriority = SharedModelArray<int8_t>();
    m.m_faceAlpha = SharedModelArray<int8_t>();
    m.m_faceLabels = SharedModelArray<int32_t>();
}

// One front-facing triangle (screen y grows down) of `size` at depth z.
inline void AddFrontTriangle(ModelRecord& m, int x, int y, int z, int size, uint16_t colour, int priority = 0,
                             uint8_t alpha = 0) {
    const int first = int(m.vertices.size());
    m.vertices.push_back({x, y, z, 0, {}});
    m.vertices.push_back({x, y + size, z, 0, {}});
    m.vertices.push_back({x + size, y, z, 0, {}});
    ModelFace f;
    f.a = first, f.b = first + 1, f.c = first + 2;
    f.colour = colour;
    f.priority = int8_t(priority);
    f.alpha = alpha;
    m.faces.push_back(f);
}

inline shared_ptr<ModelUnlitImpl> Cube(int s, int cx = 0, int cy = 0, int cz = 0) {
    auto m = make_shared<ModelUnlitImpl>(8, 12, 0);
    int v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = m->AddPoint(cx + ((i & 1) ? s : -s), cy + ((i & 2) ? s : -s), cz + ((i & 4) ? s : -s));
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads) {
        m->AddFace(v[q[0]], v[q[1]], v[q[2]], 0, -1, 0x2050, -1);
        m->AddFace(v[q[0]], v[q[2]], v[q[3]], 0, -1, 0x2050, -1);
    }
    DropFaceExtras(*m);
    return m;
}

inline void InitTrig() { Pix3D::InitTables(); }

// A lit model of points at the given x, each carrying its own label.
inline shared_ptr<ModelLitImpl> LitRow(const std::vector<int>& xs) {
    shared_ptr<ModelLitImpl> m = ModelLitImpl::Create();
    const uint64_t n = xs.size();
    m->m_numPoints = int(n);
    m->m_pointX = Array<int>(xs.begin(), xs.end());
    m->m_pointY = Array<int>(n, 0);
    m->m_pointZ = Array<int>(n, 0);
    m->m_vertexLabelGroups = make_shared<LabelGroups>(n);
    for (uint64_t i = 0; i < n; ++i) (*m->m_vertexLabelGroups)[i] = Array<int32_t>(1, int32_t(i));
    return m;
}

// Where vertex i of a lit model is.
struct Point {
    int x, y, z;
    bool operator==(const Point&) const = default;
};

inline Point PointOf(const shared_ptr<ModelLit>& model, int i) {
    const auto& m = static_cast<const ModelLitImpl&>(*model);
    return {m.m_pointX[uint64_t(i)], m.m_pointY[uint64_t(i)], m.m_pointZ[uint64_t(i)]};
}

}  // namespace tvk::quellmark::dash3d::test
