#pragma once
// A drawer over an in-memory buffer, with helpers to read pixels back and to
// compare the canvas with a golden image beside these tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "golden_image.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"

namespace tvk::quellmark::graphics::test {

struct TestCanvas {
    TestCanvas(int width, int height, uint32_t fill = 0) : pixels(uint64_t(width) * uint64_t(height)) {
        for (uint64_t i = 0; i < pixels.size(); ++i) pixels[i] = fill;
        pix.SetPixels(pixels, width, height);
    }
    uint32_t At(int x, int y) const { return pix.GetPixel(x, y); }
    // Pixels that are not `background`.
    int CountNot(uint32_t background = 0) const {
        int n = 0;
        for (uint64_t i = 0; i < pixels.size(); ++i) n += pixels[i] != background;
        return n;
    }
    std::vector<uint32_t> Copy() const { return std::vector<uint32_t>(pixels.data(), pixels.data() + pixels.size()); }
    std::string Golden(const std::string& name) const {
        return tvk::test::CompareWithGolden(pixels.data(), pix.GetWidth(), pix.GetHeight(),
                                            std::string(TVK_GOLDEN_DIR) + "/" + name + ".png");
    }

    SharedArray<uint32_t> pixels;
    VYRPix2D pix;
};

// A sprite of the given pixels, untrimmed.
inline Pix32 MakeSprite(int width, int height, const std::vector<uint32_t>& values) {
    Pix32 s(width, height);
    for (size_t i = 0; i < values.size(); ++i) s.m_pixels[i] = values[i];
    return s;
}

}  // namespace tvk::quellmark::graphics::test
