// Reads the words in a rectangle of a picture as a person would, through the
// tesseract program (tools/install-deps.sh installs it): the rectangle is
// cut out, made dark ink on white by each pixel's brightness, enlarged four
// times so small game fonts reach the size tesseract reads, and handed over
// as a PNG file. Header-only: the test program links libpng itself.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "file_test_folder.h"
#include "golden_image.h"
#include "png_read.h"

namespace tvk::test {

// What tesseract read in (x, y, width, height) of the picture, its lines
// joined by '\n'; "" when nothing was read or tesseract is missing.
// Ink is whatever stands out brighter than the threshold (0-765, the sum
// of the three channels), as the light texts of the client do on its dark
// boxes and buttons.
inline std::string ReadTextWithOcr(const RgbaImage& picture, int x, int y, int width, int height,
                                   int threshold = 300) {
    constexpr int SCALE = 4;
    x = std::max(x, 0);
    y = std::max(y, 0);
    width = std::min(width, int(picture.width) - x);
    height = std::min(height, int(picture.height) - y);
    if (width <= 0 || height <= 0) return "";
    std::vector<uint8_t> rgba(size_t(width) * SCALE * size_t(height) * SCALE * 4, 255);
    for (int py = 0; py < height * SCALE; ++py)
        for (int px = 0; px < width * SCALE; ++px) {
            const uint8_t* p = picture.Pixel(unsigned(x + px / SCALE), unsigned(y + py / SCALE));
            const uint8_t level = p[0] + p[1] + p[2] > threshold ? 0 : 255;
            uint8_t* out = &rgba[(size_t(py) * size_t(width) * SCALE + size_t(px)) * 4];
            out[0] = out[1] = out[2] = level;
        }
    std::string path = tvk::test::TemporaryFilesFolder() + "/tvk_ocr_XXXXXX.png";
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) return "";
    close(fd);
    std::string text;
    if (golden::WritePng(path, rgba, width * SCALE, height * SCALE)) {
        // One block of lines, as the login box sets them. On one thread:
        // left to itself tesseract starts a thread a core that spins
        // while it waits, which on a loaded machine turns a read of a
        // fraction of a second into minutes (and loads the machine more).
        const std::string command =
            std::string("OMP_THREAD_LIMIT=1 tesseract ") + path + " stdout --psm 6 2>/dev/null";
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[512];
            size_t got = 0;
            while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) text.append(buffer, got);
            pclose(pipe);
        }
    }
    unlink(path.c_str());
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\f')) text.pop_back();
    return text;
}

}  // namespace tvk::test
