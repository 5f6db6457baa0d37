/*
 * Turns a texture record into square pixels and scrolls them. The constructor decodes the record
 * and leaves m_spriteIds empty when it is bad, which Construct() later takes as the sign to
 * refuse. Construct() layers the sprites into a new array and stores it in m_pixels only when
 * every layer has succeeded. RunAnim() advances the offsets on every call for a scrolling texture,
 * but moves pixels only if m_usedSinceAnim was set since the last move.
 */
#include "quellmark/torvik3/dash3d/texture/texture.h"

#include <vector>

#include "logger/logger.h"
#include "math/colour/marrow_colour.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"

namespace tvk::quellmark::dash3d {

// One scratch array serves all textures, so scroll steps must not run on two threads at once.
shared_ptr<TexturePixels> Texture::m_tempData;

Texture::Texture(GamePacket& packet, ErrorCapture& errors) {
    m_averageColour = packet.g2();
    m_solid = packet.g1() == 1;
    const int layers = packet.g1();
    if (layers < 1 || layers > 4) {
        errors.Raise("Invalid number of texture layers: %i", layers);
        return;
    }
    m_spriteIds = Array<int32_t>(uint64_t(layers));
    for (int i = 0; i < layers; ++i) m_spriteIds[uint64_t(i)] = packet.g2();
    // A single layer has nothing to combine with, so both arrays stay empty and the colours follow
    // the sprite ids directly.
    if (layers > 1) {
        m_combineOps = Array<int32_t>(uint64_t(layers - 1));
        m_combineArgs = Array<int32_t>(uint64_t(layers - 1));
        for (int i = 0; i < layers - 1; ++i) m_combineOps[uint64_t(i)] = packet.g1();
        for (int i = 0; i < layers - 1; ++i) m_combineArgs[uint64_t(i)] = packet.g1();
    }
    m_layerColours = Array<uint32_t>(uint64_t(layers));
    for (int i = 0; i < layers; ++i) m_layerColours[uint64_t(i)] = packet.g4();
    m_animDirection = packet.g1();
    m_animSpeed = packet.g1();
    // The sprite ids are already filled in at this point and must be emptied again. The average
    // colour and the solid flag stay as they were read.
    if (!packet.Ok()) {
        // A cut record: keep nothing that could build a texture.
        m_spriteIds.clear();
        m_animDirection = 0;
        m_animSpeed = 0;
    }
}

bool Texture::Construct(double gamma, int size, torvik3::Cask& spriteArchive, ErrorCapture& errors) {
    const int layers = int(m_spriteIds.size());
    if (layers < 1 || layers > 4) {
        errors.Raise("Invalid Texture: not able to Construct()");
        return false;
    }
    std::vector<torvik3::CaskPacketPtr> files(static_cast<size_t>(layers));
    for (int i = 0; i < layers; ++i) {
        // All sprites are fetched before any is decoded. A missing one returns false without
        // raising an error, which lets the caller try again later.
        if (spriteArchive.PeekFile(files[size_t(i)], m_spriteIds[uint64_t(i)]) != torvik3::StatusReady() ||
            !files[size_t(i)])
            return false;
    }
    auto pixels = make_shared<TexturePixels>(uint64_t(size) * uint64_t(size));
    for (int i = 0; i < layers; ++i) {
        GamePacket file = *files[size_t(i)];
        std::unique_ptr<graphics::Pix8> sprite = graphics::pixloader::Makepix8(file);
        // A skipped upper layer is still decoded, so a sprite that cannot be decoded fails the
        // build even when its texels would not be used.
        const bool used = i == 0 || m_combineOps[uint64_t(i - 1)] == 0;
        if (!sprite) {
            LOG_ERROR("Invalid texture size");
            return false;
        }
        sprite->Untrim();
        SharedArray<uint32_t>& palette = sprite->m_palette;
        const uint32_t colour = m_layerColours[uint64_t(i)];
        if (colour >> 24 == 3) {
            const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
            for (uint64_t k = 0; k < palette.size(); ++k) {
                const uint32_t p = palette[k];
                // Comparing the upper two colour bytes with the lower two finds greys: 0x808080
                // gives 0x8080 twice, while 0x804020 gives 0x8040 and 0x4020. Entries of 0 are
                // left out so that transparency survives the tint.
                if (p == 0 || ((p >> 8) & 0xFFFF) != (p & 0xFFFF)) continue;
                const uint32_t v = p & 0xFF;
                palette[k] = 0xFF000000u | ((v * r) >> 8) << 16 | ((v * g) >> 8) << 8 | (v * b) >> 8;
            }
        }
        // Gamma goes on the palette after the tint, once per entry instead of once per texel. The
        // sprite is decoded afresh for each build, so corrections do not add up.
        for (uint64_t k = 0; k < palette.size(); ++k)
            palette[k] = math::MarrowColour::GammaCorrectQMRK(palette[k], gamma);
        if (!used) continue;
        const int w = sprite->m_width;
        // Square sprites only: a shorter one would leave rows unread, a
        // longer one read past its indices.
        const bool square = sprite->m_height == w;
        const Array<uint8_t>& idx = sprite->m_pixels;
        // An index beyond the palette reads as 0, transparent, instead of running past its end.
        auto texel = [&](uint64_t k) -> uint32_t {
            const uint8_t index = idx[k];
            return index < palette.size() ? palette[index] : 0u;
        };
        if (square && w == size) {
            for (uint64_t k = 0; k < uint64_t(size) * uint64_t(size); ++k) (*pixels)[k] = texel(k);
        } else if (square && w == 64 && size == 128) {
            // Halving both coordinates doubles the sprite: (77, 5) reads index 2 * 64 + 38 = 166.
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x)
                    (*pixels)[uint64_t(y * 128 + x)] = texel(uint64_t((y / 2) * 64 + x / 2));
        } else if (square && w == 128 && size == 64) {
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) (*pixels)[uint64_t(y * 64 + x)] = texel(uint64_t(2 * y * 128 + 2 * x));
        } else {
            LOG_ERROR("Invalid texture size");
            return false;
        }
    }
    // Any earlier return leaves the previous pixels and size untouched.
    m_pixels = std::move(pixels);
    m_size = size;
    return true;
}

void Texture::RunAnim(int cycles) {
    const bool vertical = m_animDirection == 1 || m_animDirection == 3;
    const bool horizontal = m_animDirection == 2 || m_animDirection == 4;
    if (!vertical && !horizontal) return;
    int delta = m_animSpeed * cycles;
    // Directions 1 and 2 move the picture down and right, which means reading from a smaller row
    // or column.
    if (m_animDirection == 1 || m_animDirection == 2) delta = -delta;
    if (vertical)
        m_animOffsetV = (m_animOffsetV + delta) & 127;
    else
        m_animOffsetU = (m_animOffsetU + delta) & 127;
    // The offsets above have already moved, so they keep running for textures that are not built
    // or not in use.
    if (!m_usedSinceAnim || !m_pixels || m_size <= 0) return;
    // Masks from the built size, so 64-texel textures scroll within themselves;
    // the scratch is kept at exactly the pixel count so a swap never hands a
    // texture a longer array.
    const uint64_t count = m_pixels->size();
    const int size = m_size;
    if (!m_tempData || m_tempData->size() != count) m_tempData = make_shared<TexturePixels>(count);
    TexturePixels& from = *m_pixels;
    TexturePixels& to = *m_tempData;
    if (vertical) {
        const uint32_t mask = uint32_t(count - 1);
        // The mask wraps correctly only if the texel count is a power of two. A negative delta
        // works too: with size 64 and delta -1, texel 0 reads (0 - 64) & 4095 = 4032, the start of
        // row 63.
        for (uint32_t i = 0; i < uint32_t(count); ++i) to[i] = from[(i + uint32_t(delta * size)) & mask];
    } else {
        for (int r = 0; r < size; ++r)
            for (int j = 0; j < size; ++j)
                to[uint64_t(r * size + j)] = from[uint64_t(r * size + ((j + delta) & (size - 1)))];
    }
    // The array used until now becomes the scratch, so the next step may overwrite its contents.
    std::swap(m_tempData, m_pixels);
    m_usedSinceAnim = false;
}

}  // namespace tvk::quellmark::dash3d
