#pragma once
// Named values for the fields of depth-stencil and blend descriptions, for renderers
// that build their own states without naming OpenGL. The values are the
// OpenGL enumerants the descriptions hold.
#include <cstdint>

namespace tvk::render {

enum ComparisonFunc : uint32_t {
    COMPARISON_NEVER = 0x0200,
    COMPARISON_LESS = 0x0201,
    COMPARISON_EQUAL = 0x0202,
    COMPARISON_LESS_EQUAL = 0x0203,
    COMPARISON_GREATER = 0x0204,
    COMPARISON_NOT_EQUAL = 0x0205,
    COMPARISON_GREATER_EQUAL = 0x0206,
    COMPARISON_ALWAYS = 0x0207,
};

enum StencilOp : uint32_t {
    STENCIL_OP_ZERO = 0,
    STENCIL_OP_KEEP = 0x1E00,
    STENCIL_OP_REPLACE = 0x1E01,
    STENCIL_OP_INCR = 0x1E02,
    STENCIL_OP_DECR = 0x1E03,
    STENCIL_OP_INVERT = 0x150A,
};

// Blend factors and equations of the blend descriptions.
enum BlendFactor : uint32_t {
    BLEND_FACTOR_ZERO = 0,
    BLEND_FACTOR_ONE = 1,
    BLEND_FACTOR_SRC_ALPHA = 0x0302,
    BLEND_FACTOR_INV_SRC_ALPHA = 0x0303,
};

enum BlendOp : uint32_t {
    BLEND_OP_ADD = 0x8006,
    BLEND_OP_MIN = 0x8007,
    BLEND_OP_MAX = 0x8008,
};

}  // namespace tvk::render
