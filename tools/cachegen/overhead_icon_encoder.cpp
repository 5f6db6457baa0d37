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

using Paint = std::function<std::vector<uint8_t>()>;

const std::vector<std::pair<std::string, Paint>>& Sets() {
    static const std::vector<std::pair<std::string, Paint>> sets = {
        {"headicons_pk", [] { return Encode({Skull(0xFFF0F0E8), Skull(0xFFE03030)}); }},
        {"headicons_prayer", [] { return Encode({Prayer(0), Prayer(1), Prayer(2)}); }},
        {"hint_headicons", [] { return Encode({Arrow(0xFFFFE000), Arrow(0xFFFF9020)}); }},
        {"mapscene", [] { return Encode({MapScene(0), MapScene(1)}); }},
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
