#pragma once
// The centre of one label's vertices and how many vertices carry the label.
#include <cstdint>

#include "math/vector/vector3.h"

namespace tvk::graphics {

struct LabelData {
    math::Vector3T<float> m_centre{0.0f, 0.0f, 0.0f};
    int32_t m_vertexCount = 0;
};

}  // namespace tvk::graphics
