/*
 * Writes sprite files and font metrics, and builds simple sprites and a block font to feed them.
 * Sprite files put the pixel planes first and the sizes and counts after them, with the sprite
 * count in the last two bytes. Palette index 0 stands for a transparent pixel and has no palette
 * entry, so stored colours count from 1. Font sprites and their metrics are separate outputs that
 * must be made from the same glyphs.
 */
#include "cachegen/sprite_encoder.h"

#include <algorithm>
#include <map>

#include "cachegen/byte_writer.h"

namespace tvk::cachegen {

std::vector<uint8_t> EncodeSpriteFile(const SpriteFile& file) {
    std::vector<uint8_t> out;
    const auto put = [&out](const SpriteImage& s, const std::vector<uint8_t>& plane) {
        if (s.pixelOrder == 0) {
            out.insert(out.end(), plane.begin(), plane.end());
        } else if (s.pixelOrder == 1) {
            // Order 1 goes column by column: a sprite 2 wide and 3 high is written as pixels 0, 2,
            // 4, 1, 3, 5. With an order other than 0 or 1 no pixels are written.
            for (int x = 0; x < s.width; ++x)
                for (int y = 0; y < s.height; ++y) out.push_back(plane[size_t(x) + size_t(y) * s.width]);
        }
    };
    for (const SpriteImage& s : file.sprites) {
        // The alpha plane is announced only if put will write it; a flag without its plane would
        // shift everything a reader takes after it.
        const bool alpha = !s.alpha.empty() && (s.pixelOrder == 0 || s.pixelOrder == 1);
        // Bit 0 is the pixel order and bit 1 the alpha plane, so a column-ordered sprite with
        // alpha starts with 3.
        P1(out, s.pixelOrder | (alpha ? 2 : 0));
        put(s, s.indices);
        if (alpha) put(s, s.alpha);
    }
    for (uint32_t c : file.palette) P3(out, c & 0xFFFFFFu);
    P2(out, file.fullWidth);
    P2(out, file.fullHeight);
    // The count is one byte and leaves out the transparent index, so up to 255 colours fit.
    P1(out, int(file.palette.size()));
    // Each property is a table of its own over all sprites, not a record per sprite.
    for (const SpriteImage& s : file.sprites) P2(out, s.offsetX);
    for (const SpriteImage& s : file.sprites) P2(out, s.offsetY);
    for (const SpriteImage& s : file.sprites) P2(out, s.width);
    for (const SpriteImage& s : file.sprites) P2(out, s.height);
    P2(out, int(file.sprites.size()));
    return out;
}

std::vector<uint8_t> EncodeAllColourSpriteFile(const AllColourSpriteFile& file) {
    std::vector<uint8_t> out;
    P1(out, file.format);
    P1(out, file.hasAlpha ? 1 : 0);
    P2(out, file.width);
    P2(out, file.height);
    for (size_t i = 0; i < file.colours.size(); ++i) {
        for (uint32_t c : file.colours[i]) P3(out, c & 0xFFFFFFu);
        // Each frame's alpha follows its own colours, so with hasAlpha set there must be an alpha
        // plane for every frame.
        if (file.hasAlpha) out.insert(out.end(), file.alpha[i].begin(), file.alpha[i].end());
    }
    // The top bit sets this layout apart from the palette one, which has its plain sprite count in
    // the same place: three frames give 0x8003.
    P2(out, 0x8000 | int(file.colours.size()));
    return out;
}

SpriteFile SpriteFileFromPixels(const std::vector<uint32_t>& pixels, int width, int height) {
    return SpriteFileFromPixelSprites({{width, height, pixels}});
}

SpriteFile SpriteFileFromPixelSprites(const std::vector<PixelSprite>& sprites) {
    SpriteFile file;
    // The palette is shared by all the sprites, so a colour found in several of them is stored
    // once.
    std::map<uint32_t, uint8_t> index;
    for (const PixelSprite& sprite : sprites) {
        file.fullWidth = std::max(file.fullWidth, sprite.width);
        file.fullHeight = std::max(file.fullHeight, sprite.height);
        SpriteImage image;
        image.width = sprite.width;
        image.height = sprite.height;
        for (uint32_t p : sprite.pixels) {
            // Only pixels with zero alpha become transparent. Others count as solid, whatever
            // their alpha, and an opaque black gets a palette entry like any colour.
            if ((p >> 24) == 0) {
                image.indices.push_back(0);
                continue;
            }
            const uint32_t rgb = p & 0xFFFFFFu;
            auto it = index.find(rgb);
            if (it == index.end()) {
                file.palette.push_back(rgb);
                // The size is taken after the colour has been added, so the first colour gets
                // index 1 and 0 stays free. Indices are bytes, which limits the sprites to 255
                // different colours together.
                it = index.emplace(rgb, uint8_t(file.palette.size())).first;
            }
            image.indices.push_back(it->second);
        }
        file.sprites.push_back(std::move(image));
    }
    return file;
}

std::vector<uint8_t> EncodeFontSprites(const std::array<FontGlyph, 256>& glyphs, int cellWidth, int cellHeight) {
    SpriteFile file;
    file.fullWidth = cellWidth;
    file.fullHeight = cellHeight;
    file.palette = {0xFFFFFF};
    for (const FontGlyph& g : glyphs) {
        SpriteImage image;
        image.width = g.width;
        image.height = g.height;
        image.offsetX = g.offsetX;
        image.offsetY = g.offsetY;
        for (uint8_t m : g.mask) image.indices.push_back(m ? 1 : 0);
        // A mask shorter than the glyph's area is filled up with transparent pixels and a longer
        // one is cut, so the plane matches the stored size.
        image.indices.resize(size_t(g.width) * size_t(g.height), 0);
        file.sprites.push_back(std::move(image));
    }
    return EncodeSpriteFile(file);
}

std::vector<uint8_t> EncodeFontMetricsA(const std::array<uint8_t, 256>& advances, uint8_t baseline) {
    std::vector<uint8_t> out(advances.begin(), advances.end());
    out.push_back(baseline);
    return out;
}

std::vector<uint8_t> EncodeFontMetricsB(const FontMetricsB& m) {
    std::vector<uint8_t> out(m.advances.begin(), m.advances.end());
    out.insert(out.end(), m.rowCounts.begin(), m.rowCounts.end());
    out.insert(out.end(), m.firstRows.begin(), m.firstRows.end());
    // The left gaps of all 256 characters come first, then all the right gaps.
    for (const auto* gaps : {&m.leftGaps, &m.rightGaps})
        for (int c = 0; c < 256; ++c) {
            uint8_t running = 0;
            for (int r = 0; r < m.rowCounts[c]; ++r) {
                // The row count decides how many bytes are written; rows missing from the gap list
                // count as 0.
                const uint8_t v = r < int((*gaps)[c].size()) ? uint8_t((*gaps)[c][r]) : 0;
                // Differences wrap within a byte and start again from 0 for each character and
                // side: gaps 2, 1, 1 are stored as 2, 255, 0.
                out.push_back(uint8_t(v - running));
                running = v;
            }
        }
    return out;
}

FontMetricsB MeasureFontMetrics(const std::array<FontGlyph, 256>& glyphs, const std::array<uint8_t, 256>& advances,
                                int keptSpace) {
    FontMetricsB m;
    m.advances = advances;
    for (int c = 0; c < 256; ++c) {
        const FontGlyph& g = glyphs[c];
        m.rowCounts[c] = uint8_t(g.height);
        // A glyph reaching above its cell is recorded as starting at row 0.
        m.firstRows[c] = uint8_t(std::max(g.offsetY, 0));
        for (int r = 0; r < g.height; ++r) {
            int first = -1, last = -1;
            for (int x = 0; x < g.width; ++x)
                if (g.mask[size_t(r) * g.width + x]) {
                    if (first < 0) first = x;
                    last = x;
                }
            if (first < 0) {
                // A blank row leaves the whole advance free on both sides.
                m.leftGaps[c].push_back(int8_t(advances[c]));
                m.rightGaps[c].push_back(int8_t(advances[c]));
            } else {
                m.leftGaps[c].push_back(int8_t(g.offsetX + first));
                // The gap is what remains of the advance to the right of the last set pixel: with
                // advance 6, offset 0, last pixel 3 and a keptSpace of 1 it is 1. It turns
                // negative when the glyph reaches past its advance.
                m.rightGaps[c].push_back(int8_t(advances[c] - (g.offsetX + last + 1) - keptSpace));
            }
        }
    }
    return m;
}

std::vector<uint8_t> SolidSpriteFile(int width, int height, uint32_t colour, int count) {
    SpriteFile file;
    file.fullWidth = width;
    file.fullHeight = height;
    file.palette = {colour & 0xFFFFFFu};
    for (int i = 0; i < count; ++i) {
        SpriteImage image;
        image.width = width;
        image.height = height;
        // Index 1 is the palette's one colour; 0 would make the sprite transparent.
        image.indices.assign(size_t(width) * size_t(height), 1);
        file.sprites.push_back(std::move(image));
    }
    return EncodeSpriteFile(file);
}

namespace {

std::array<FontGlyph, 256> BlockGlyphs(std::array<uint8_t, 256>& advances) {
    std::array<FontGlyph, 256> glyphs;
    advances.fill(0);
    advances[' '] = 4;
    // These are the printable ASCII characters after the space. The rest keep an empty default
    // glyph, and apart from the space their advance is 0.
    for (int c = 33; c < 127; ++c) {
        FontGlyph& g = glyphs[size_t(c)];
        g.width = 4;
        g.height = 7;
        g.offsetY = 3;
        g.mask.assign(28, 1);
        // Clears the last pixel of row 3, so that row's right gap is one larger than the others'.
        g.mask[size_t(3 * 4 + 3)] = 0;
        advances[size_t(c)] = 6;
    }
    return glyphs;
}

}  // namespace

std::vector<uint8_t> BlockFontSprites() {
    std::array<uint8_t, 256> advances;
    // The advances are filled in as a side result and not used here; BlockFontMetrics builds the
    // same glyphs again to measure them.
    return EncodeFontSprites(BlockGlyphs(advances), 6, 12);
}

std::vector<uint8_t> BlockFontMetrics() {
    std::array<uint8_t, 256> advances;
    const std::array<FontGlyph, 256> glyphs = BlockGlyphs(advances);
    return EncodeFontMetricsB(MeasureFontMetrics(glyphs, advances));
}

}  // namespace tvk::cachegen
