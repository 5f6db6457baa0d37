/*
 * Encodes a model as a run of byte sections followed by a footer of counts, flags and section
 * lengths. EncodeModel first fills one buffer per section while walking vertices, faces and
 * mappings, then joins the buffers in the order the layout asks for. PSmart packs the coordinate
 * and index deltas, and its failure makes the whole encode return empty. DomeModel builds a grid
 * model that can be fed to EncodeModel.
 */
#include "cachegen/model_encoder.h"

#include "cachegen/byte_writer.h"

namespace tvk::cachegen {

namespace {

using Bytes = std::vector<uint8_t>;

// Values from -64 to 63 take one byte, 0 to 127 after the offset. Wider ones take two: -16384
// becomes 32768 and 16383 becomes 65535, so the top bit is set and tells the sizes apart. Out of
// range it returns false and appends nothing.
bool PSmart(Bytes& b, int v) {
    if (v >= -64 && v < 64) {
        P1(b, uint32_t(v + 64));
        return true;
    }
    if (v < -16384 || v > 16383) return false;
    P2(b, uint32_t(v + 49152));
    return true;
}
void Append(Bytes& out, const Bytes& section) { out.insert(out.end(), section.begin(), section.end()); }

}  // namespace

Bytes EncodeModel(const ModelRecord& m, ModelLayout layout) {
    const bool ob3 = layout == ModelLayout::OB3 || layout == ModelLayout::OB3_ENGINE200;
    // Decides both the skin byte and the label section's length in the footer. In the two
    // ENGINE200 layouts m.skin is dropped without an error.
    const bool hasSkinField = layout == ModelLayout::OB3 || layout == ModelLayout::OB2;
    const bool skin = m.skin && hasSkinField;
    const size_t V = m.vertices.size(), F = m.faces.size(), T = m.mappings.size();
    // The footer gives vertices and faces two bytes each and mappings one.
    if (V > 65535 || F > 65535 || T > 255) return {};

    Bytes kinds, vflags, renderTypes, compression, priorities, faceLabels, vlabels, alpha, indices, textures,
        texCoords, colours, xs, ys, zs, plain, other, info, mappings;
    int prevX = 0, prevY = 0, prevZ = 0;
    for (const ModelVertex& v : m.vertices) {
        // A flag bit is set only for an axis that moved, and only then is a delta stored. From
        // (0,0,0) to (5,0,-3) the flags are 5, with 5 in xs and -3 in zs.
        uint8_t flags = 0;
        if (v.x != prevX) flags |= 1;
        if (v.y != prevY) flags |= 2;
        if (v.z != prevZ) flags |= 4;
        P1(vflags, flags);
        if ((flags & 1) && !PSmart(xs, v.x - prevX)) return {};
        if ((flags & 2) && !PSmart(ys, v.y - prevY)) return {};
        if ((flags & 4) && !PSmart(zs, v.z - prevZ)) return {};
        prevX = v.x, prevY = v.y, prevZ = v.z;
        if (m.vertexLabels) P1(vlabels, uint32_t(v.label));
    }
    // Skin data shares vlabels with the plain labels. With both switched on, the labels of all
    // vertices come first, then a count and its pairs for each vertex.
    if (skin) {
        for (const ModelVertex& v : m.vertices) {
            P1(vlabels, uint32_t(v.skin.size()));
            for (auto [group, weight] : v.skin) P1(vlabels, group), P1(vlabels, weight);
        }
    }
    int a = 0, b = 0, c = 0;
    for (const ModelFace& f : m.faces) {
        // Codes 2 to 4 reuse two corners of the previous face and store one delta from its last
        // corner. After (0,3,1), the face (1,3,4) matches code 3 and stores just 3.
        if (f.a == a && f.b == c) {
            P1(compression, 2);
            if (!PSmart(indices, f.c - c)) return {};
        } else if (f.a == c && f.b == b) {
            P1(compression, 3);
            if (!PSmart(indices, f.c - c)) return {};
        } else if (f.a == b && f.b == a) {
            P1(compression, 4);
            if (!PSmart(indices, f.c - c)) return {};
        } else {
            P1(compression, 1);
            // Three chained deltas, the first from the previous face's last corner: (0,3,1) after
            // the zero start gives 0, 3, -2.
            if (!PSmart(indices, f.a - c) || !PSmart(indices, f.b - f.a) || !PSmart(indices, f.c - f.b)) return {};
        }
        a = f.a, b = f.b, c = f.c;
        if (m.priority == 255) P1(priorities, uint8_t(f.priority));
        if (m.faceLabels) P1(faceLabels, f.label);
        if (m.alpha) P1(alpha, f.alpha);
        if (ob3) {
            if (m.renderTypes) P1(renderTypes, uint8_t(f.renderType));
            // Shifted by one so that -1, untextured, is stored as 0; texCoord below does the same.
            if (m.textures) P2(textures, uint32_t(f.texture + 1));
            if (m.textures && T > 0 && f.texture != -1) P1(texCoords, uint32_t(f.texCoord + 1));
            P2(colours, f.colour);
        } else {
            // Bit 0 is the render type, bit 1 marks a texture and the six bits above hold the
            // mapping, hence the limit of 63. Render type 1 with mapping 5 gives 1 + 2 + 20 = 23.
            // The texture id then takes the colour's place.
            uint8_t byte = uint8_t(f.renderType & 1);
            if (f.texture >= 0) {
                if (f.texCoord < 0 || f.texCoord > 63) return {};
                byte |= uint8_t(2 | (f.texCoord << 2));
                P2(colours, uint32_t(f.texture));
            } else {
                P2(colours, f.colour);
            }
            // Without info bytes nothing would mark the colour slot as a texture id, so the encode
            // fails.
            if (f.texture >= 0 && !m.renderTypes) return {};
            if (m.renderTypes) P1(info, byte);
        }
    }
    size_t otherCount = 0, kind2Count = 0;
    for (const ModelMapping& t : m.mappings) {
        P1(kinds, uint8_t(t.kind));
        // The info-byte layouts store the three corners whatever the kind; the others do so for
        // kind 0 alone.
        if (!ob3 || t.kind == 0) {
            Bytes& to = ob3 ? plain : mappings;
            P2(to, t.p), P2(to, t.m), P2(to, t.n);
        } else if (t.kind >= 1 && t.kind <= 3) {
            ++otherCount;
            if (t.kind == 2) ++kind2Count;
        }
    }
    // One mapping of kind 1 and one of kind 2 take 17 + 19 = 36 zero bytes.
    other.assign(17 * otherCount + 2 * kind2Count, 0);
    // These lengths have two bytes in the footer. The face limit does not cover them, since one
    // face can take six index bytes.
    if (xs.size() > 65535 || ys.size() > 65535 || zs.size() > 65535 || indices.size() > 65535 ||
        texCoords.size() > 65535 || vlabels.size() > 65535)
        return {};

    Bytes out;
    if (ob3) {
        // No offsets are stored: a reader finds each section by adding up the sizes before it, so
        // this order is part of the format.
        Append(out, kinds);
        Append(out, vflags);
        Append(out, renderTypes);
        Append(out, compression);
        Append(out, priorities);
        Append(out, faceLabels);
        Append(out, vlabels);
        Append(out, alpha);
        Append(out, indices);
        Append(out, textures);
        Append(out, texCoords);
        Append(out, colours);
        Append(out, xs);
        Append(out, ys);
        Append(out, zs);
        Append(out, plain);
        Append(out, other);
        P1(out, m.light);
        // The 32-bit lightD goes out as two halves, high one first.
        if (m.light != 0) P2(out, m.lightA), P2(out, m.lightB), P2(out, m.lightC), P2(out, m.lightD >> 16),
            P2(out, m.lightD);
        // The footer sits at the end with a fixed size per layout, so it can be read backwards
        // from the marker.
        P2(out, uint32_t(V)), P2(out, uint32_t(F)), P1(out, uint32_t(T));
        P1(out, m.renderTypes), P1(out, uint32_t(m.priority)), P1(out, m.alpha), P1(out, m.faceLabels);
        P1(out, m.textures), P1(out, m.vertexLabels);
        if (hasSkinField) P1(out, skin);
        P2(out, uint32_t(xs.size())), P2(out, uint32_t(ys.size())), P2(out, uint32_t(zs.size()));
        P2(out, uint32_t(indices.size())), P2(out, uint32_t(texCoords.size()));
        if (hasSkinField) P2(out, uint32_t(vlabels.size()));
        P1(out, 0xFF), P1(out, layout == ModelLayout::OB3 ? 0xFD : 0xFF);
    } else {
        Append(out, vflags);
        Append(out, compression);
        Append(out, priorities);
        Append(out, faceLabels);
        Append(out, info);
        Append(out, vlabels);
        Append(out, alpha);
        Append(out, indices);
        Append(out, colours);
        Append(out, mappings);
        Append(out, xs);
        Append(out, ys);
        Append(out, zs);
        P2(out, uint32_t(V)), P2(out, uint32_t(F)), P1(out, uint32_t(T));
        P1(out, m.renderTypes), P1(out, uint32_t(m.priority)), P1(out, m.alpha), P1(out, m.faceLabels);
        P1(out, m.vertexLabels);
        if (hasSkinField) P1(out, skin);
        P2(out, uint32_t(xs.size())), P2(out, uint32_t(ys.size())), P2(out, uint32_t(zs.size()));
        P2(out, uint32_t(indices.size()));
        if (hasSkinField) P2(out, uint32_t(vlabels.size()));
        // OB2_ENGINE200 ends without a marker.
        if (layout == ModelLayout::OB2) P1(out, 0xFF), P1(out, 0xFE);
    }
    return out;
}

// EncodeModel refuses the result from n = 183 on, as 2 * 182 * 182 is 66248 faces.
ModelRecord DomeModel(int n, int cell) {
    ModelRecord m;
    const int half = (n - 1) * cell / 2;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int x = i * cell - half, z = j * cell - half;
            // The middle gets the smallest y. With n = 3 and cell = 100, half is 100, the centre
            // lies at -50 and a corner at 20000 / 401 - 50 = -1. The + 1 keeps the divisor above
            // zero when half is 0.
            m.vertices.push_back({x, (x * x + z * z) / (4 * half + 1) - half / 2, z, 0, {}});
        }
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j) {
            // The cell's four corners, numbered row by row: with n = 3 the first cell has 0, 1, 3
            // and 4, giving faces (0,3,1) and (1,3,4).
            const int a = i * n + j, b = a + 1, c = a + n, d = c + 1;
            ModelFace f;
            f.a = a, f.b = c, f.c = b, f.colour = uint16_t(0x2040 + (i * 7 + j) % 60);
            m.faces.push_back(f);
            // Only the corners change, so both halves of a cell share one colour.
            f.a = b, f.b = c, f.c = d;
            m.faces.push_back(f);
        }
    return m;
}

}  // namespace tvk::cachegen
