#pragma once
// Texture fixtures: layer sprites in a sprite archive (one group each) and
// texture records in group 0 of a texture archive, all written by our own
// encoders.
#include <string>
#include <vector>

#include "cachegen/sprite_encoder.h"
#include "cachegen/texture_encoder.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"

namespace tvk::quellmark::dash3d::test {

using graphics::test::NamedGroup;
using graphics::test::SpriteArchive;

constexpr int kSpriteArchive = 8;
constexpr int kTextureArchive = 9;

// A square sprite whose index at (x, y) is index(x, y) (0 transparent) over
// the given palette of 0xRRGGBB entries 1..n.
template <class IndexFn>
cachegen::Bytes SquareSprite(int size, const std::vector<uint32_t>& palette, IndexFn index) {
    cachegen::SpriteFile f;
    f.fullWidth = size;
    f.fullHeight = size;
    f.palette = palette;
    cachegen::SpriteImage s;
    s.width = size;
    s.height = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) s.indices.push_back(uint8_t(index(x, y)));
    f.sprites.push_back(s);
    return cachegen::EncodeSpriteFile(f);
}

// A palette of 128 distinct colours; entry k (1-based) is 0x010000 * k + 0x80 * (k & 1).
inline std::vector<uint32_t> RampPalette() {
    std::vector<uint32_t> p;
    for (uint32_t k = 1; k <= 128; ++k) p.push_back(0x010000u * k + 0x80u * (k & 1) + 0x100u * (255 - k));
    return p;
}

inline SpriteArchive MakeSpriteArchive(const std::vector<cachegen::Bytes>& sprites) {
    std::vector<NamedGroup> groups;
    for (size_t i = 0; i < sprites.size(); ++i) groups.push_back({"sprite" + std::to_string(i), {{"", sprites[i]}}});
    // Lookups by id take the only file of a group only when there are several groups.
    if (groups.size() < 2) groups.push_back({"spare", {{"", sprites.empty() ? cachegen::Bytes{} : sprites[0]}}});
    return SpriteArchive(kSpriteArchive, groups);
}

inline SpriteArchive MakeTextureArchive(const std::vector<cachegen::TextureRecord>& records) {
    NamedGroup group{"", {}};
    for (size_t i = 0; i < records.size(); ++i)
        group.files.push_back({"t" + std::to_string(i), cachegen::EncodeTextureRecord(records[i])});
    return SpriteArchive(kTextureArchive, {group});
}

inline cachegen::TextureRecord OneLayer(uint16_t sprite, uint16_t colour = 0x1234, uint8_t direction = 0,
                                        uint8_t speed = 0) {
    cachegen::TextureRecord r;
    r.averageColour = colour;
    r.spriteIds = {sprite};
    r.layerColours = {0};
    r.animDirection = direction;
    r.animSpeed = speed;
    return r;
}

}  // namespace tvk::quellmark::dash3d::test
