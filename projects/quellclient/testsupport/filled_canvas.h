#pragma once
// Test support: the client's 2-D canvas over pixels of the test's own, each
// of them one colour to begin with, for tests that look at what a drawing
// left: a pixel, a count of one colour, or the whole against a golden.
#include <cstdint>
#include <string>
#include <utility>

#include "golden_image.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "tvl/containers/shared_array.h"

namespace tvk::test {

struct FilledCanvas {
    // goldenFolder: where Golden finds the goldens by name.
    FilledCanvas(int w, int h, uint32_t colour, std::string goldenFolder = "")
        : pixels(uint64_t(w) * uint64_t(h)), m_goldenFolder(std::move(goldenFolder)) {
        for (uint64_t i = 0; i < pixels.size(); ++i) pixels[i] = colour;
        pix.SetPixels(pixels, w, h);
    }
    // A pixel's colour without its alpha.
    uint32_t At(int x, int y) const { return pix.GetPixel(x, y) & 0xffffff; }
    int Count(uint32_t value) const {
        int n = 0;
        for (uint64_t i = 0; i < pixels.size(); ++i) n += pixels[i] == value;
        return n;
    }
    // Empty when the pixels match the golden picture `name`.
    std::string Golden(const std::string& name) const {
        return CompareWithGolden(pixels.data(), pix.GetWidth(), pix.GetHeight(), m_goldenFolder + "/" + name + ".png");
    }

    SharedArray<uint32_t> pixels;
    quellmark::graphics::VYRPix2D pix;

private:
    std::string m_goldenFolder;
};

}  // namespace tvk::test
