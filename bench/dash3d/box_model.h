#pragma once
// The scene benchmarks' model: an upright box of half-width `half` and
// `height` (y up from its foot at 0 to -height), twelve faces in one colour,
// written by cachegen's model encoder and decoded as the store's models are.
#include <cstdint>
#include <vector>

#include "cachegen/model_encoder.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"

namespace tvk::bench {

inline shared_ptr<quellmark::dash3d::ModelUnlitImpl> BoxUnlit(int half, int height, uint16_t colour) {
    cachegen::ModelRecord m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({(i & 1) ? half : -half, (i & 2) ? 0 : -height, (i & 4) ? half : -half, 0, {}});
    const int faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                              {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (const auto& f : faces) {
        cachegen::ModelFace face;
        face.a = f[0], face.b = f[1], face.c = f[2], face.colour = colour;
        m.faces.push_back(face);
    }
    const std::vector<uint8_t> bytes = cachegen::EncodeModel(m, cachegen::ModelLayout::OB3);
    return make_shared<quellmark::dash3d::ModelUnlitImpl>(bytes.data(), bytes.size(), 1);
}

}  // namespace tvk::bench
