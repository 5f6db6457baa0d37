#pragma once
// A matrix's row by index, for the matrices' operator[]. An index past the
// last row asserts and, so that a release build never reads outside the
// matrix, yields the first row.
#include "core/assert.h"

namespace tvk::math {

template <class Row, unsigned N>
constexpr Row& MatrixRow(Row (&rows)[N], unsigned row) {
    TVK_ASSERT(row < N);
    return rows[row < N ? row : 0];
}

}  // namespace tvk::math
