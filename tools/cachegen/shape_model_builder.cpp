/*
 * Turns lists of boxes, cylinders and cones into model records, and those records into engine
 * batches. BuildShapeModel appends each part's vertices and faces to one record, so face indices
 * are offset by the vertices already there. Model space has y growing downward, with y0 as the top
 * of a part; BuildEngineShapeBatch flips it and gives each triangle its own corners and normal.
 * The texture flag gathered while building later decides the model layout.
 */
#include "cachegen/shape_model_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tvk::cachegen {

uint16_t PackedHsl(uint32_t rgb) {
    const double r = double(rgb >> 16 & 0xFF) / 255.0, g = double(rgb >> 8 & 0xFF) / 255.0,
                 b = double(rgb & 0xFF) / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const double l = (hi + lo) / 2.0;
    double h = 0.0, s = 0.0;
    if (hi != lo) {
        const double d = hi - lo;
        s = l < 0.5 ? d / (hi + lo) : d / (2.0 - hi - lo);
        if (hi == r) h = (g - b) / d;
        else if (hi == g) h = 2.0 + (b - r) / d;
        else h = 4.0 + (r - g) / d;
        h /= 6.0;
        // Reds leaning towards blue come out negative: magenta gives -1/6, which wraps to 5/6.
        if (h < 0.0) h += 1.0;
    }
    // The client samples each field at the middle of its step.
    const int hue = std::clamp(int(std::lround(h * 64.0 - 0.5)), 0, 63) & 63;
    const int sat = std::clamp(int(std::lround(s * 8.0 - 0.5)), 0, 7);
    const int lum = std::clamp(int(std::lround(l * 128.0)), 0, 127);
    // Six bits of hue, three of saturation, seven of lightness. Pure red has hue 0, saturation
    // clamped from 8 to 7 and lightness 64, which packs to 960. The clamps also catch greys, whose
    // hue and saturation round to -1.
    return uint16_t(hue << 10 | sat << 7 | lum);
}

namespace {

// The colour is set even on a textured face.
void Face(ModelRecord& m, int a, int b, int c, const ShapePart& part, bool textured) {
    ModelFace f;
    f.a = a, f.b = b, f.c = c;
    f.colour = PackedHsl(part.rgb);
    if (textured) f.texture = part.texture;
    m.faces.push_back(f);
}

int Vertex(ModelRecord& m, int x, int y, int z, int label) {
    m.vertices.push_back({x, y, z, label, {}});
    return int(m.vertices.size()) - 1;
}

void Box(ModelRecord& m, const ShapePart& p) {
    const int base = int(m.vertices.size());
    // Bit 0 of the corner number picks x, bit 1 y and bit 2 z, so corner 5 is x1, y0, z1. The face
    // table relies on this numbering.
    for (int i = 0; i < 8; ++i)
        Vertex(m, (i & 1) ? p.x1 : p.x0, (i & 2) ? p.y1 : p.y0, (i & 4) ? p.z1 : p.z0, p.label);
    // Two triangles a side as seen from outside, the top (y0) first.
    static constexpr int kFaces[12][3] = {{0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1},
                                          {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    // Only the first triangle of the box takes the part's texture; the other eleven have just the
    // colour.
    bool first = true;
    for (const auto& f : kFaces) {
        Face(m, base + f[0], base + f[1], base + f[2], p, first && p.texture >= 0);
        first = false;
    }
}

// A ring round the axis at height y; the first corner points along +x.
std::vector<int> Ring(ModelRecord& m, const ShapePart& p, int y, int radius) {
    // The first corner isn't repeated at the end, so callers wrap round with a modulo.
    std::vector<int> ring;
    for (int i = 0; i < p.sides; ++i) {
        const double a = 2.0 * std::numbers::pi * i / p.sides;
        ring.push_back(Vertex(m, p.x + int(std::lround(radius * std::cos(a))), y,
                              p.z + int(std::lround(radius * std::sin(a))), p.label));
    }
    return ring;
}

void Round(ModelRecord& m, const ShapePart& p) {
    const bool cone = p.kind == ShapePart::Kind::CONE;
    const std::vector<int> bottom = Ring(m, p, p.y1, p.radius);
    // A cone makes a single tip vertex and repeats its index for each side, so the loop below can
    // read top[i] for both shapes.
    const std::vector<int> top = cone ? std::vector<int>(size_t(p.sides), Vertex(m, p.x, p.y0, p.z, p.label))
                                      : Ring(m, p, p.y0, p.radius);
    for (int i = 0; i < p.sides; ++i) {
        const int j = (i + 1) % p.sides;
        Face(m, bottom[size_t(i)], bottom[size_t(j)], top[size_t(i)], p, i == 0 && p.texture >= 0);
        // On a cone both top corners are the tip, so this second triangle would have no area.
        if (!cone) Face(m, bottom[size_t(j)], top[size_t(j)], top[size_t(i)], p, false);
    }
    // The caps: a fan round the first corner.
    for (int i = 1; i + 1 < p.sides; ++i) {
        // The two caps run in opposite directions so that both face outward. Each takes sides - 2
        // triangles: an 8-sided cylinder has 28 faces in all, a cone 14.
        if (!cone) Face(m, top[0], top[size_t(i)], top[size_t(i + 1)], p, false);
        Face(m, bottom[0], bottom[size_t(i + 1)], bottom[size_t(i)], p, false);
    }
}

}  // namespace

ModelRecord BuildShapeModel(const std::vector<ShapePart>& parts) {
    ModelRecord m;
    for (const ShapePart& p : parts) {
        if (p.kind == ShapePart::Kind::BOX) Box(m, p);
        else Round(m, p);
        // One textured or labelled part is enough to set the flag for the whole model.
        m.textures = m.textures || p.texture >= 0;
        m.vertexLabels = m.vertexLabels || p.label != 0;
    }
    return m;
}

ModelLayout ShapeModelLayout(const ModelRecord& model) {
    return model.textures ? ModelLayout::OB3_ENGINE200 : ModelLayout::OB2_ENGINE200;
}

EngineBatchRecord BuildEngineShapeBatch(const std::vector<ShapePart>& parts) {
    const ModelRecord m = BuildShapeModel(parts);
    EngineBatchRecord b;
    b.lods = {{}};
    for (const ModelFace& f : m.faces) {
        // Mirroring y turns the winding over: b and c trade places.
        std::array<std::array<double, 3>, 3> p;
        // With the corners swapped, the cross product below still points outward: the top of a box
        // gets the normal 0, 127, 0.
        const int corners[3] = {f.a, f.c, f.b};
        for (size_t k = 0; k < 3; ++k) {
            const ModelVertex& v = m.vertices[size_t(corners[k])];
            p[k] = {double(v.x), -double(v.y), double(v.z)};
        }
        const std::array<double, 3> u = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const std::array<double, 3> w = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        std::array<double, 3> n = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle without area has no direction; its normal stays zero instead of dividing by
        // zero.
        if (length > 0.0)
            for (double& c : n) c /= length;
        for (size_t k = 0; k < 3; ++k) {
            // Corners aren't shared between faces, so the indices simply count up and each face is
            // shaded flat. The crate's 24 triangles make 72 positions; the 16-bit index limits how
            // far this can go.
            b.lods[0].push_back(uint16_t(b.positions.size()));
            b.positions.push_back({int16_t(p[k][0]), int16_t(p[k][1]), int16_t(p[k][2])});
            b.normals.push_back({int8_t(std::lround(n[0] * 127.0)), int8_t(std::lround(n[1] * 127.0)),
                                 int8_t(std::lround(n[2] * 127.0))});
            b.uvs.push_back({0, 0});
        }
        b.faceColours.push_back(f.colour);
    }
    return b;
}

std::vector<ShapePart> CrateShape() {
    ShapePart body;
    body.x0 = -32, body.x1 = 32, body.y0 = -64, body.y1 = 0, body.z0 = -32, body.z1 = 32;
    body.rgb = 0xA0642D;
    ShapePart lid = body;
    // Up is negative y, so the lid sits on the body from -64 to -80 and overhangs it by 4 on each
    // side.
    lid.y0 = -80, lid.y1 = -64;
    lid.x0 = -36, lid.x1 = 36, lid.z0 = -36, lid.z1 = 36;
    lid.rgb = 0xD2A05A;
    return {body, lid};
}

}  // namespace tvk::cachegen
