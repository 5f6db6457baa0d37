#pragma once
// Test support: pictures of the engine world's tests against their goldens
// in testsupport/golden.
#include <cstddef>
#include <string>
#include <vector>

#include "golden_image.h"

namespace tvk::game {

// "" when the picture (RGBA, top row first) matches the golden of that file
// name within `channel` a channel and `stray` pixels off; else what differs.
inline std::string WorldGoldenMismatch(const std::vector<uint8_t>& picture, int width, int height,
                                       const std::string& name, int channel = 2, size_t stray = 0) {
    tvk::test::GoldenTolerance tolerance;
    tolerance.channelTolerance = channel;
    tolerance.strayPixels = stray;
    return tvk::test::CompareWithGoldenWithin(picture, width, height,
                                              std::string(TVK_ENGINEWORLD_GOLDEN_DIR) + "/" + name, tolerance);
}

}  // namespace tvk::game
