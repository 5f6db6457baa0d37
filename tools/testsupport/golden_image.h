// Compares a 32-bit canvas (0xAARRGGBB) pixel for pixel with a golden PNG
// kept beside the tests. A missing golden is written when TVK_UPDATE_GOLDEN
// is set in the environment (then look at it once and commit it). On a
// mismatch the actual image and a difference image (differing pixels red,
// others dimmed) are written to the working folder. Header-only: the test
// program links libpng itself.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "png_read.h"

namespace tvk::test {

namespace golden {

inline std::vector<uint8_t> ToRgba(const uint32_t* pixels, int width, int height) {
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        const uint32_t p = pixels[i];
        out[i * 4 + 0] = uint8_t(p >> 16);
        out[i * 4 + 1] = uint8_t(p >> 8);
        out[i * 4 + 2] = uint8_t(p);
        out[i * 4 + 3] = uint8_t(p >> 24);
    }
    return out;
}

inline bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

inline std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(".png");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace golden

// "" when the pixels equal the golden, else what differs.
inline std::string CompareWithGolden(const uint32_t* pixels, int width, int height, const std::string& goldenPath) {
    const std::vector<uint8_t> actual = golden::ToRgba(pixels, width, height);
    RgbaImage expected;
    if (!ReadPngFile(goldenPath, expected)) {
        if (std::getenv("TVK_UPDATE_GOLDEN") != nullptr) {
            return golden::WritePng(goldenPath, actual, width, height) ? std::string()
                                                                       : "cannot write golden " + goldenPath;
        }
        return "no golden image " + goldenPath + " (run with TVK_UPDATE_GOLDEN=1 to write it)";
    }
    std::string problem;
    if (expected.width != unsigned(width) || expected.height != unsigned(height)) {
        problem = "size " + std::to_string(width) + "x" + std::to_string(height) + " differs from the golden's " +
                  std::to_string(expected.width) + "x" + std::to_string(expected.height);
    }
    size_t differing = 0;
    std::vector<uint8_t> diff(actual.size());
    if (problem.empty()) {
        for (size_t i = 0; i < actual.size(); i += 4) {
            const bool same = actual[i] == expected.rgba[i] && actual[i + 1] == expected.rgba[i + 1] &&
                              actual[i + 2] == expected.rgba[i + 2] && actual[i + 3] == expected.rgba[i + 3];
            differing += same ? 0 : 1;
            diff[i + 0] = same ? uint8_t(actual[i] / 4) : 255;
            diff[i + 1] = same ? uint8_t(actual[i + 1] / 4) : 0;
            diff[i + 2] = same ? uint8_t(actual[i + 2] / 4) : 0;
            diff[i + 3] = 255;
        }
        if (differing == 0) return std::string();
        problem = std::to_string(differing) + " pixels differ from " + goldenPath;
    }
    const std::string base = golden::BaseName(goldenPath);
    golden::WritePng(base + ".actual.png", actual, width, height);
    if (differing != 0) golden::WritePng(base + ".diff.png", diff, width, height);
    return problem + " (actual and difference images: " + base + ".actual.png, " + base + ".diff.png)";
}

// What a picture of the real window may differ by: each channel by up to
// channelTolerance, at most strayPixels pixels beyond that (a blinking text
// cursor), nothing in the ignored rectangles (animation at random).
struct GoldenTolerance {
    struct Rect {
        int x, y, width, height;
    };
    int channelTolerance = 0;
    size_t strayPixels = 0;
    std::vector<Rect> ignored;
};

// CompareWithGolden for RGBA bytes within a tolerance. A missing golden, or
// any golden when TVK_RENEW_GOLDEN is set, is written from the pixels. On a
// mismatch "<name>.actual.png" and "<name>.diff.png" (pixels beyond the
// tolerance red, the rest dimmed, the ignored rectangles blue) are written
// to the working folder.
inline std::string CompareWithGoldenWithin(const std::vector<uint8_t>& actual, int width, int height,
                                           const std::string& goldenPath, const GoldenTolerance& tolerance) {
    RgbaImage expected;
    const bool renew = std::getenv("TVK_RENEW_GOLDEN") != nullptr;
    if (renew || !ReadPngFile(goldenPath, expected)) {
        if (renew || std::getenv("TVK_UPDATE_GOLDEN") != nullptr) {
            return golden::WritePng(goldenPath, actual, width, height) ? std::string()
                                                                       : "cannot write golden " + goldenPath;
        }
        return "no golden image " + goldenPath + " (run with TVK_UPDATE_GOLDEN=1 to write it)";
    }
    const std::string base = golden::BaseName(goldenPath);
    if (expected.width != unsigned(width) || expected.height != unsigned(height)) {
        golden::WritePng(base + ".actual.png", actual, width, height);
        return "size " + std::to_string(width) + "x" + std::to_string(height) + " differs from the golden's " +
               std::to_string(expected.width) + "x" + std::to_string(expected.height) + " (actual image: " + base +
               ".actual.png)";
    }
    auto ignored = [&](int x, int y) {
        for (const GoldenTolerance::Rect& r : tolerance.ignored)
            if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return true;
        return false;
    };
    size_t differing = 0;
    int worst = 0;
    std::vector<uint8_t> diff(actual.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
            int delta = 0;
            for (int c = 0; c < 4; ++c) delta = std::max(delta, std::abs(int(actual[i + c]) - int(expected.rgba[i + c])));
            const bool skip = ignored(x, y);
            const bool beyond = !skip && delta > tolerance.channelTolerance;
            if (!skip) worst = std::max(worst, delta);
            differing += beyond ? 1 : 0;
            diff[i + 0] = beyond ? 255 : skip ? 0 : uint8_t(actual[i] / 4);
            diff[i + 1] = beyond || skip ? 0 : uint8_t(actual[i + 1] / 4);
            diff[i + 2] = beyond ? 0 : skip ? 160 : uint8_t(actual[i + 2] / 4);
            diff[i + 3] = 255;
        }
    if (differing <= tolerance.strayPixels) return std::string();
    golden::WritePng(base + ".actual.png", actual, width, height);
    golden::WritePng(base + ".diff.png", diff, width, height);
    return std::to_string(differing) + " pixels differ from " + goldenPath + " by more than " +
           std::to_string(tolerance.channelTolerance) + " (largest difference " + std::to_string(worst) +
           "; actual and difference images: " + base + ".actual.png, " + base + ".diff.png)";
}

}  // namespace tvk::test
