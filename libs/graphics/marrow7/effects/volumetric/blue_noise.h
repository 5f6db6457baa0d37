#pragma once
// A 128 x 128 blue-noise dither table: every value 0 to 255 appears 64
// times, spread so that any threshold of it is an even scatter of points
// without clumps or low-frequency patches. Made once, the first time it is
// asked for, by the void-and-cluster method on the torus (so it tiles).
#include <array>
#include <cstdint>

namespace tvk::graphics {

class BlueNoise {
public:
    static constexpr int SIZE = 128;
    static const std::array<uint8_t, SIZE * SIZE>& Values();
};

}  // namespace tvk::graphics
