#include "cachegen/overhead_icon_encoder.h"

#include <cstdlib>
#include <functional>
#include <utility>

#include "cachegen/sprite_encoder.h"

namespace tvk::cachegen {
namespace {

constexpr int kWidth = 24;
constexpr uint32_t kClear = 0;
constexpr uint32_t kOutline = 0xFF101010;

// An ARGB sprite; alpha 0 is transparent.
struct Icon {
    Icon(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), kClear) {}
    int width;
    int height;
    std::vector<uint32_t> pixels;

    void Set(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * size_t(width) + size_t(x)] = c;
    }
    uint32_t Get(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[size_t(y) * size_t(width) + size_t(x)] : kClear;
    }
    void Fill(int x, int y, int w, int h, uint32_t c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Set(i, j, c);
    }
    void Disc(int cx, int cy, int r, uint32_t c) {
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i)
                if (i * i + j * j <= r * r) Set(cx + i, cy + j, c);
    }
    // A one-pixel dark edge around every drawn pixel, so the icon reads over
    // any ground.
    void Outline() {
        Icon copy = *this;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (copy.Get(x, y) != kClear) continue;
                for (const auto& [dx, dy] : {std::pair {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    if (copy.Get(x + dx, y + dy) != kClear && copy.Get(x + dx, y + dy) != kOutline) {
                        Set(x, y, kOutline);
                        break;
                    }
            }
    }
};

std::vector<uint8_t> Encode(const std::vector<Icon>& icons) {
    std::vector<PixelSprite> sprites;
    for (const Icon& icon : icons) sprites.push_back({icon.width, icon.height, icon.pixels});
    return EncodeSpriteFile(SpriteFileFromPixelSprites(sprites));
}

Icon Skull(uint32_t bone) {
    Icon c(kWidth, 21);
    c.Disc(11, 8, 7, bone);
    c.Fill(7, 13, 9, 5, bone);
    // Eyes, nose and the teeth's gaps.
    c.Fill(7, 7, 3, 3, kOutline);
    c.Fill(13, 7, 3, 3, kOutline);
    c.Set(11, 11, kOutline);
    c.Set(11, 12, kOutline);
    for (int x = 8; x <= 14; x += 2) c.Set(x, 16, kOutline);
    c.Outline();
    return c;
}

// A blue disc with a white emblem: 0 a sword, 1 a bow, 2 a staff.
Icon Prayer(int emblem) {
    Icon c(kWidth, 24);
    c.Disc(11, 11, 10, 0xFF3A6AD0);
    c.Disc(11, 11, 8, 0xFF5C8CF0);
    const uint32_t white = 0xFFF4F4F4;
    if (emblem == 0) {
        for (int i = 0; i < 11; ++i) c.Fill(6 + i, 15 - i, 2, 2, white);
        c.Fill(5, 13, 5, 2, white);
    } else if (emblem == 1) {
        for (int y = 4; y <= 18; ++y) c.Set(8 + std::abs(y - 11) * std::abs(y - 11) / 12, y, white);
        c.Fill(9, 11, 8, 1, white);
        c.Fill(15, 10, 2, 3, white);
    } else {
        c.Fill(11, 6, 2, 13, white);
        c.Disc(11, 6, 2, 0xFFF8D040);
    }
    c.Outline();
    return c;
}

// A downward arrow 24 x 28, its tip on the bottom row.
Icon Arrow(uint32_t colour) {
    Icon c(kWidth, 28);
    c.Fill(8, 1, 8, 14, colour);
    for (int row = 0; row < 12; ++row) c.Fill(1 + row, 15 + row, 22 - 2 * row, 1, colour);
    c.Outline();
    return c;
}

// A map-scene icon, 11 x 11, drawn at that size on the minimap's zoom:
// 0 a tree (a green crown on a brown trunk), 1 rocks (two grey lumps).
Icon MapScene(int kind) {
    Icon c(11, 11);
    if (kind == 0) {
        c.Fill(4, 6, 2, 4, 0xFF7A4A1C);
        c.Disc(5, 4, 3, 0xFF2E8A2A);
    } else {
        c.Disc(3, 6, 2, 0xFF9A9A96);
        c.Disc(7, 5, 3, 0xFF7C7C78);
    }
    c.Outline();
    return c;
}

// The compass, 51 x 51 about its middle pixel (25, 25), where the client
// turns it: a dark face inside a brass ring, the four letters of the winds
// on it and a needle, red to the north (up) and pale to the south. Only the
// middle 33 pixels show through the compass's mask.
Icon Compass() {
    constexpr int kMiddle = 25;
    constexpr uint32_t kRing = 0xFFC09838;
    constexpr uint32_t kFace = 0xFF2A2218;
    constexpr uint32_t kLetter = 0xFFF0E8D0;
    constexpr uint32_t kNorth = 0xFFE03424;
    constexpr uint32_t kSouth = 0xFFD8D8D0;
    Icon c(51, 51);
    c.Disc(kMiddle, kMiddle, 16, kRing);
    c.Disc(kMiddle, kMiddle, 14, kFace);
    // Five-row letters, one string a row, '#' inked.
    const auto letter = [&](const std::vector<const char*>& rows, int left, int top, uint32_t colour) {
        for (size_t y = 0; y < rows.size(); ++y)
            for (int x = 0; rows[y][x] != '\0'; ++x)
                if (rows[y][x] == '#') c.Set(left + x, top + int(y), colour);
    };
    letter({"#...#", "##..#", "#.#.#", "#..##", "#...#"}, kMiddle - 2, kMiddle - 13, kNorth);
    letter({"####", "#...", "###.", "#...", "####"}, kMiddle + 8, kMiddle - 2, kLetter);
    letter({".###", "#...", ".##.", "...#", "###."}, kMiddle - 2, kMiddle + 9, kLetter);
    letter({"#...#", "#...#", "#.#.#", "#.#.#", ".#.#."}, kMiddle - 12, kMiddle - 2, kLetter);
    // The needle: a thin diamond, widest at the pin.
    for (int d = 1; d <= 7; ++d) {
        const int half = d < 3 ? 1 : (7 - d) / 3;
        c.Fill(kMiddle - half, kMiddle - d, 2 * half + 1, 1, kNorth);
        c.Fill(kMiddle - half, kMiddle + d, 2 * half + 1, 1, kSouth);
    }
    c.Fill(kMiddle - 1, kMiddle, 3, 1, kRing);
    return c;
}

// The compass's mask: an opaque frame round a clear disc of 33 pixels
// across. The client clips the compass to the clear pixels of each row.
Icon CompassMask() {
    Icon c(33, 33);
    c.Fill(0, 0, 33, 33, 0xFF404040);
    c.Disc(16, 16, 16, kClear);
    return c;
}

using Paint = std::function<std::vector<uint8_t>()>;

const std::vector<std::pair<std::string, Paint>>& Sets() {
    static const std::vector<std::pair<std::string, Paint>> sets = {
        {"headicons_pk", [] { return Encode({Skull(0xFFF0F0E8), Skull(0xFFE03030)}); }},
        {"headicons_prayer", [] { return Encode({Prayer(0), Prayer(1), Prayer(2)}); }},
        {"hint_headicons", [] { return Encode({Arrow(0xFFFFE000), Arrow(0xFFFF9020)}); }},
        {"mapscene", [] { return Encode({MapScene(0), MapScene(1)}); }},
        {"compass", [] { return Encode({Compass()}); }},
        {"compass_mask", [] { return Encode({CompassMask()}); }},
    };
    return sets;
}

}  // namespace

const std::vector<std::string>& OverheadIconNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& set : Sets()) out.push_back(set.first);
        return out;
    }();
    return names;
}

bool DrawOverheadIcons(const std::string& name, std::vector<uint8_t>& out, std::string& error) {
    for (const auto& [setName, paint] : Sets())
        if (setName == name) {
            out = paint();
            return true;
        }
    error = "no icon set \"" + name + "\"";
    return false;
}

}  // namespace tvk::cachegen
