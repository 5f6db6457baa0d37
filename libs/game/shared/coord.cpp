/*
 * Converts world positions between a packed integer, tiles, fine units and text. CoordGrid is the
 * hub: packed values and grid text are unpacked into a level and absolute tile numbers, and
 * CoordFine text is parsed by handing its grid part to CoordGrid and adding the offsets. Both
 * parsers build their result in locals and assign it last, so a failure leaves the object as it
 * was. A level of -1 means unset.
 */
#include "game/shared/coord.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tvl/string/string_tools.h"
#include "tvl/string/text_conversion.h"

namespace tvk::game {

// Bits 28-29 hold the level, 14-27 tile x and 0-13 tile z. For example 52432000 is 3200 * 16384 +
// 3200, which gives level 0, x 3200, z 3200. For -1 the member defaults stay.
CoordGrid::CoordGrid(int32_t packed) {
    if (packed == -1) return;
    level = (packed >> 28) & 3;
    x = (static_cast<uint32_t>(packed) >> 14) & 0x3FFF;
    z = static_cast<uint32_t>(packed) & 0x3FFF;
}

// Local coordinates wrap within the square: local 64 becomes tile 0 of the same square, not of the
// next one.
CoordGrid::CoordGrid(int32_t level, int32_t squareX, int32_t squareZ, int32_t localX, int32_t localZ)
    : level(level),
      x(static_cast<uint32_t>(squareX * 64 + (localX & 63))),
      z(static_cast<uint32_t>(squareZ * 64 + (localZ & 63))) {}

CoordGrid::CoordGrid(const CoordFine& fine) : CoordGrid(fine.level, fine.position) {}

CoordGrid::CoordGrid(int32_t level, const math::Vector3& position)
    : level(level),
      x(static_cast<uint32_t>(static_cast<int32_t>(position.x / 128.0f))),
      z(static_cast<uint32_t>(static_cast<int32_t>(position.z / 128.0f))) {}

int32_t CoordGrid::ToBitPacked() const {
    if (level == -1) return -1;
    return static_cast<int32_t>((static_cast<uint32_t>(level & 3) << 28) | ((x & 0x3FFF) << 14) | (z & 0x3FFF));
}

// Tile 3200 starts at 409600 fine units and its centre is at 409664. The height is always 0.
CoordFine CoordGrid::ToFine(bool centre) const {
    const float half = centre ? 64.0f : 0.0f;
    return CoordFine(level, static_cast<float>(x * 128) + half, 0.0f, static_cast<float>(z * 128) + half);
}

bool CoordGrid::operator<(const CoordGrid& o) const {
    if (level != o.level) return level < o.level;
    if (x != o.x) return x < o.x;
    return z < o.z;
}

namespace {

// The whole token must be a decimal integer.
bool ParseInt(const std::string& token, int32_t& out) {
    if (token.empty()) return false;
    size_t i = (token[0] == '-' || token[0] == '+') ? 1 : 0;
    // A sign with no digits after it is refused.
    if (i == token.size()) return false;
    for (size_t k = i; k < token.size(); ++k) {
        if (token[k] < '0' || token[k] > '9') return false;
    }
    return stringtools::FromText(token.c_str(), out);
}

}  // namespace

bool CoordGrid::FromString(StringView text) {
    std::vector<std::string> tokens;
    const int count = tokenize(tokens, text, ", ");
    if (count != 3 && count != 5) return false;
    // With three tokens the local pair keeps 32, so "0,50,50" gives tile 50 * 64 + 32 = 3232 on
    // both axes.
    int32_t values[5] = {0, 0, 0, 32, 32};
    for (int i = 0; i < count; ++i) {
        if (!ParseInt(tokens[static_cast<size_t>(i)], values[i])) return false;
    }
    *this = CoordGrid(values[0], values[1], values[2], values[3], values[4]);
    return true;
}

std::string CoordFine::ToString() const {
    const int32_t x = static_cast<int32_t>(position.x), z = static_cast<int32_t>(position.z);
    char text[64];
    // A square is 64 * 128 = 8192 units, hence the shift by 13; a tile is 128, hence 7. The plus
    // sign is literal, so an offset of -5 prints as "+-5".
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d (+%d,+%d,Y=%d)", level, x >> 13, z >> 13, (x >> 7) & 63,
                  (z >> 7) & 63, x % 512, z % 512, static_cast<int32_t>(position.y));
    return text;
}

bool CoordFine::FromString(StringView text) {
    const std::string s(text.data(), text.size());
    const size_t open = s.find('(');
    std::string gridPart = s;
    std::string offsetPart;
    if (open != std::string::npos) {
        if (open == 0 || open + 1 >= s.size() || s[open + 1] != '+') return false;
        // The character before "(", normally the space, is dropped as well.
        gridPart = s.substr(0, open - 1);
        // Between "(" and the last character, the closing parenthesis.
        if (s.size() < open + 2) return false;
        offsetPart = s.substr(open + 1, s.size() - open - 2);
    }
    CoordGrid grid;
    if (!grid.FromString(gridPart)) return false;
    // Offsets count from the tile's corner, not its centre.
    CoordFine result(grid, false);
    if (open != std::string::npos) {
        const std::vector<std::string> pieces = split(offsetPart, ',');
        if (pieces.size() != 3) return false;
        // These minimum lengths keep the substr() calls below from starting past the end, which
        // would throw.
        if (pieces[0].size() < 1 || pieces[1].size() < 1 || pieces[2].size() < 2) return false;
        int32_t dx = 0, dz = 0, y = 0;
        // Drops the "+" and the "Y=" before parsing, so "+12,+-5,Y=300" gives 12, -5 and 300.
        if (!ParseInt(pieces[0].substr(1), dx) || !ParseInt(pieces[1].substr(1), dz) ||
            !ParseInt(pieces[2].substr(2), y)) {
            return false;
        }
        result.position.x += static_cast<float>(dx);
        result.position.z += static_cast<float>(dz);
        result.position.y = static_cast<float>(y);
    }
    *this = result;
    return true;
}

bool CoordFine::operator<(const CoordFine& o) const {
    if (level != o.level) return level < o.level;
    // "a < b" for the floats is "not (a >= b)".
    auto less = [](float a, float b) { return !(a >= b); };
    if (less(position.x, o.position.x)) return true;
    if (less(o.position.x, position.x)) return false;
    if (less(position.y, o.position.y)) return true;
    if (less(o.position.y, position.y)) return false;
    return less(position.z, o.position.z);
}

}  // namespace tvk::game
