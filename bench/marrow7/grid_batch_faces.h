#pragma once
// The faces of the vertex grid batches the model benchmarks build: a side x
// side grid's quads as two triangles each, both faces of a quad coloured by
// its column and row and labelled by them modulo 4 (with alphas, when the
// record carries them).
#include <cstdint>
#include <vector>

#include "cachegen/engine_model_encoder.h"

namespace tvk::bench {

// Adds the faces' colours, labels and (if asked) alphas to `batch`, and
// returns the triangles' corners as one level of detail.
inline std::vector<uint16_t> GridFaces(cachegen::EngineBatchRecord& batch, int side, bool alphas) {
    std::vector<uint16_t> lod;
    for (int z = 0; z + 1 < side; ++z) {
        for (int x = 0; x + 1 < side; ++x) {
            const uint16_t a = uint16_t(z * side + x), c = uint16_t(a + side);
            lod.insert(lod.end(), {a, uint16_t(a + 1), c, uint16_t(a + 1), uint16_t(c + 1), c});
            batch.faceColours.insert(batch.faceColours.end(), {uint16_t(0x1234 + x), uint16_t(0x2345 + z)});
            if (alphas) batch.faceAlphas.insert(batch.faceAlphas.end(), {0, 0});
            batch.faceLabels.insert(batch.faceLabels.end(), {int16_t(x % 4), int16_t(z % 4)});
        }
    }
    return lod;
}

}  // namespace tvk::bench
