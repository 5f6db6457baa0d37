#pragma once
// File contents for the loader tests: bytes that change from one position to
// the next and with the seed, so that a byte from the wrong file or offset
// shows.
#include <cstddef>
#include <cstdint>

#include "cachegen/group_encoder.h"

namespace tvk::quellmark::torvik3::test {

inline cachegen::Bytes Pattern(size_t n, uint8_t seed) {
    cachegen::Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + (i * 13) % 251);
    return b;
}

}  // namespace tvk::quellmark::torvik3::test
