/*
 * Poses a model by changing its coordinate and alpha arrays in place, one transform at a time.
 * Animate2 holds the arithmetic: type 0 sets the origin, and types 2 and 3 rotate and scale about
 * it, so the order within a frame matters. The whole, split and masked variants hand different
 * tests to ApplyWhere, which resets the origin and walks a frame from first to last. Results build
 * on the current coordinates, so applying a frame twice moves the model twice.
 */
#include "label_anim.h"

#include <algorithm>

#include "quellmark/torvik3/dash3d/anim/anim_frame.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"

namespace tvk::quellmark::dash3d::label_anim {

void Animate2(LabelAnimTarget t, int type, const std::vector<int>& labels, int x, int y, int z) {
    if (!t.vertexGroups) return;
    const LabelGroups& groups = *t.vertexGroups;
    auto eachVertex = [&](auto&& f) {
        for (int label : labels) {
            // Labels the model lacks are skipped. A vertex found under two of the labels is
            // visited twice, and so moved or counted twice.
            if (label < 0 || uint64_t(label) >= groups.size()) continue;
            const Array<int32_t>& g = groups[uint64_t(label)];
            for (uint64_t k = 0; k < g.size(); ++k) f(uint64_t(g[k]));
        }
    };
    switch (type) {
        case 0: {
            int64_t sx = 0, sy = 0, sz = 0;
            int count = 0;
            eachVertex([&](uint64_t v) {
                sx += t.x[v];
                sy += t.y[v];
                sz += t.z[v];
                ++count;
            });
            // The mean of the vertices plus the offset: x at 10 and 20 with offset 5 gives 5 + 30
            // / 2 = 20. With no vertices the offset itself is the origin, which also avoids
            // dividing by zero.
            t.oX = count == 0 ? x : int32_t(x + sx / count);
            t.oY = count == 0 ? y : int32_t(y + sy / count);
            t.oZ = count == 0 ? z : int32_t(z + sz / count);
            break;
        }
        case 1:
            eachVertex([&](uint64_t v) {
                t.x[v] += x;
                t.y[v] += y;
                t.z[v] += z;
            });
            break;
        case 2: {
            const auto& sinT = Pix3D::GetSinTable();
            const auto& cosT = Pix3D::GetCosTable();
            // Angles wrap at 256, so -1 acts as 255, and become table indices in steps of 8, from
            // 0 to 2040.
            const int ax = (x & 255) * 8, ay = (y & 255) * 8, az = (z & 255) * 8;
            const int32_t ox = t.oX, oy = t.oY, oz = t.oZ;
            // Products in 64 bits: outside data must not overflow; in-range
            // values give the 32-bit results.
            eachVertex([&](uint64_t v) {
                int32_t px = t.x[v] - ox, py = t.y[v] - oy, pz = t.z[v] - oz;
                // Turns go z, then x, then y; they do not commute, so another order gives another
                // pose. Each holds one new coordinate in a temporary until the other has been
                // computed from the old pair.
                if (az != 0) {
                    const int s = sinT[size_t(az)], c = cosT[size_t(az)];
                    const int32_t nx = int32_t((int64_t(px) * c + int64_t(py) * s) >> 16);
                    py = int32_t((int64_t(py) * c - int64_t(px) * s) >> 16);
                    px = nx;
                }
                if (ax != 0) {
                    const int s = sinT[size_t(ax)], c = cosT[size_t(ax)];
                    const int32_t ny = int32_t((int64_t(py) * c - int64_t(pz) * s) >> 16);
                    pz = int32_t((int64_t(py) * s + int64_t(pz) * c) >> 16);
                    py = ny;
                }
                if (ay != 0) {
                    const int s = sinT[size_t(ay)], c = cosT[size_t(ay)];
                    const int32_t nx = int32_t((int64_t(px) * c + int64_t(pz) * s) >> 16);
                    pz = int32_t((int64_t(pz) * c - int64_t(px) * s) >> 16);
                    px = nx;
                }
                t.x[v] = px + ox;
                t.y[v] = py + oy;
                t.z[v] = pz + oz;
            });
            break;
        }
        case 3: {
            const int32_t ox = t.oX, oy = t.oY, oz = t.oZ;
            eachVertex([&](uint64_t v) {
                // 128 keeps the size: with origin 10 and value 256, 20 becomes 10 * 256 / 128 + 10
                // = 30.
                t.x[v] = int32_t(int64_t(t.x[v] - ox) * x / 128 + ox);
                t.y[v] = int32_t(int64_t(t.y[v] - oy) * y / 128 + oy);
                t.z[v] = int32_t(int64_t(t.z[v] - oz) * z / 128 + oz);
            });
            break;
        }
        case 5: {
            if (!t.faceGroups || !t.faceAlpha) return;
            const LabelGroups& faces = *t.faceGroups;
            Array<int8_t>& alpha = *t.faceAlpha;
            for (int label : labels) {
                if (label < 0 || uint64_t(label) >= faces.size()) continue;
                const Array<int32_t>& g = faces[uint64_t(label)];
                for (uint64_t k = 0; k < g.size(); ++k) {
                    const uint64_t f = uint64_t(g[k]);
                    if (f >= alpha.size()) continue;
                    int8_t& a = alpha[f];
                    // Alpha is stored signed but read as 0 to 255, and the clamp prevents
                    // wrapping: 250 with x 7 gives 306, kept as 255.
                    a = int8_t(std::clamp((a & 0xFF) + 8 * x, 0, 255));
                }
            }
            break;
        }
        default:
            break;
    }
}

namespace {

void Apply(LabelAnimTarget t, const AnimBase& base, const AnimFrame& frame, int j) {
    const int tr = frame.GetTransform(j);
    Animate2(t, base.GetType(tr), base.GetLabels(tr), frame.GetX(j), frame.GetY(j), frame.GetZ(j));
}

// Walks `list` alongside the transforms of a frame: true when transform
// `index` is the list's current value.
struct ListCursor {
    const int* list;
    // Moves forward only, so indices must be asked for in ascending order, as AnimFrame stores
    // them. With {1, INT_MAX}, 0 is out, 1 is in, and 2 stops at the terminator, without which the
    // loop would run off the list.
    bool At(int index) {
        while (*list < index) ++list;
        return *list == index;
    }
};

// The transforms of a frame through base, from a fresh origin: each that
// applies(transform index) lets through.
template <class Applies>
void ApplyWhere(LabelAnimTarget t, const AnimBase& base, const AnimFrame& frame, Applies&& applies) {
    // This clears the caller's origin through the references, so nothing carries over from an
    // earlier frame or from the first pass of a split.
    t.oX = t.oY = t.oZ = 0;
    for (int j = 0; j < frame.GetCount(); ++j)
        if (applies(frame.GetTransform(j))) Apply(t, base, frame, j);
}

}  // namespace

bool ApplyFrame(LabelAnimTarget t, const AnimFrame& frame) {
    if (!t.vertexGroups || !frame.GetBase()) return false;
    ApplyWhere(t, *frame.GetBase(), frame, [](int) { return true; });
    return true;
}

bool ApplySplit(LabelAnimTarget t, const AnimFrame& a, const AnimFrame& b, const int* interleave) {
    // Frame a's base serves both frames: they animate one skeleton of labels.
    if (!t.vertexGroups || !a.GetBase()) return false;
    const AnimBase& base = *a.GetBase();
    ListCursor ca{interleave};
    ApplyWhere(t, base, a, [&](int tr) { return !ca.At(tr) || base.GetType(tr) == 0; });
    // The first cursor cannot go back, so the second pass needs its own.
    ListCursor cb{interleave};
    // The range test comes first because the base lookup and the list's terminator hold only for
    // indices of this base.
    ApplyWhere(t, base, b, [&](int tr) {
        // Frame b may name a transform frame a's base lacks.
        return tr < base.GetNumT() && (cb.At(tr) || base.GetType(tr) == 0);
    });
    return true;
}

bool ApplyMasked(LabelAnimTarget t, const AnimFrame& frame, const int* mask, bool inside) {
    if (!t.vertexGroups || !frame.GetBase()) return false;
    const AnimBase& base = *frame.GetBase();
    ListCursor c{mask};
    // With mask {1} and inside true, transform 1 and the origins apply; a list of only the
    // terminator with inside false lets the whole frame through.
    ApplyWhere(t, base, frame, [&](int tr) {
        const bool in = c.At(tr);
        return base.GetType(tr) == 0 || in == inside;
    });
    return true;
}

}  // namespace tvk::quellmark::dash3d::label_anim
