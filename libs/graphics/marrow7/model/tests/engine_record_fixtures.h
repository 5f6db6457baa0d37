#pragma once
// Model records the model tests build on.
#include "cachegen/engine_model_encoder.h"

namespace tvk::graphics::fixtures {

// One coloured triangle over three vertices, the first with u = 1.0.
inline cachegen::EngineBatchRecord Triangle() {
    cachegen::EngineBatchRecord b;
    b.faceColours = {0x1234};
    b.lods = {{0, 1, 2}};
    b.positions = {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}};
    b.uvs = {{0x3C00, 0}, {0, 0}, {0, 0}};
    return b;
}

}  // namespace tvk::graphics::fixtures
