/*
 * Works on 32-bit integers with short loops and plain arithmetic, keeping no state between calls.
 */
#include "quellmark/torvik3/core/utils/math_tool.h"

namespace tvk::quellmark::core::math {

int32_t MathTool::BitsRequired(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    int32_t bits = 0;
    while (u != 0) {
        ++bits;
        // The shift is on the unsigned copy, so zeros come in from the top and a negative v ends
        // the loop too.
        u >>= 1;
    }
    return bits;
}

int32_t MathTool::BitReverse(int32_t v, int32_t n) {
    uint32_t value = static_cast<uint32_t>(v);
    uint32_t result = 0;
    for (int32_t i = 0; i < n; ++i) {
        result = (result << 1) | (value & 1);
        value >>= 1;
    }
    return static_cast<int32_t>(result);
}

int32_t MathTool::SaneDiv(int32_t a, int32_t b) {
    if (a >= 0) return a / b;
    // For -7 and 4 this is -8 / 4 + 1 = -1.
    return ((a - 1) / b) + 1;
}

int32_t MathTool::Hcf(int32_t a, int32_t b) {
    int32_t larger = a > b ? a : b;
    int32_t smaller = a > b ? b : a;
    while (smaller != 0) {
        // -1 divides everything; INT32_MIN % -1 would trap.
        const int32_t rest = smaller == -1 ? 0 : larger % smaller;
        // INT32_MIN and -1 pass through (INT32_MIN, -1) to (-1, 0), giving -1.
        larger = smaller;
        smaller = rest;
    }
    return larger;
}

}  // namespace tvk::quellmark::core::math
