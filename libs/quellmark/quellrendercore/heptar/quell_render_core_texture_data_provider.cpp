/*
 * Holds the packed texture images by id and turns one into bordered, gamma-corrected pixel data
 * when the engine asks for it. Images come in through AddData and HandleRebuild, which share one
 * map, and must be there before the request. A request decodes the image, checks its size, builds
 * a colour table and lets WriteBordered fill a buffer measured by BorderedSize. Those two must
 * agree on the size of every mip level, or the writing would not end where the buffer does.
 */
#include "quellmark/quellrendercore/heptar/quell_render_core_texture_data_provider.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bytepacking/packet_view.h"
#include "core/assert.h"
#include "core/no_coverage.h"
#include "image/raw_decoder.h"
#include "image/rgba_image.h"
#include "logger/logger.h"
#include "math/colour/marrow_colour.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_results.h"
#include "quellmark/quellrendercore/render_state.h"

namespace tvk::quellmark {
heptar::QuellRenderCore_TextureDataProvider tdp;
}

namespace tvk::quellmark::heptar {

namespace {

// Non-negative remainder: the border starts 32 texels before the image.
inline int32_t Wrap(int32_t v, int32_t d) {
    // The remainder takes the sign of v, so -3 over 64 gives -3 and is moved up to 61. d must be
    // above zero.
    const int32_t r = v % d;
    return r < 0 ? r + d : r;
}

}  // namespace

void QuellRenderCore_TextureDataProvider::AddData(const RenderState& state) {
    // An id already in the map keeps its first packet, since emplace does not replace; a null
    // packet holds its place in the same way.
    for (const auto& [id, packet] : state.m_textureDataHeptar) m_imageData.emplace(id, packet);
}

void QuellRenderCore_TextureDataProvider::HandleRebuild(MapRebuildResults& results) {
    for (const auto& [id, packet] : results.m_textureImages) m_imageData.emplace(id, packet);
}

uint32_t QuellRenderCore_TextureDataProvider::BorderedSize(int32_t side) {
    const uint32_t p = uint32_t(side + 2 * BORDER);
    uint32_t bytes = 0;
    // Four bytes a texel. With a border of 32, a side of 128 gives 192 x 192 x 4 = 147456 bytes
    // for the first level and 36864 for the second.
    for (uint32_t j = 0; j < MIP_COUNT; ++j) bytes += (p >> j) * (p >> j) * 4;
    return bytes;
}

// Outside coverage tracing: a texel loop of up to 1.5 million steps with no
// decision in it. Each level's source columns are worked out once, not per
// row.
TVK_NO_COVERAGE uint8_t* QuellRenderCore_TextureDataProvider::WriteBordered(uint8_t* out, const uint8_t* rgba,
                                                                            int32_t width, int32_t height,
                                                                            const uint8_t (&lut)[256]) {
    // The output is a square on the longer side; what the shorter side lacks is filled with
    // transparent black.
    const int32_t d = std::max(width, height);
    const int32_t p = d + 2 * BORDER;
    // Starting a border's width before the end makes the edges repeat the opposite side. For a
    // side of 128 and a border of 32, output column 0 reads source column 96, column 32 reads 0
    // and column 191 reads 31.
    const int32_t o = d - BORDER;
    // The source column of each texel of a level's row, -1 past the image.
    std::vector<int32_t> columns(static_cast<size_t>(p));
    for (uint32_t j = 0; j < MIP_COUNT; ++j) {
        const int32_t n = p >> j;
        // Smaller levels pick every second, fourth and so on texel of the full image, without
        // averaging.
        const int32_t step = 1 << j;
        for (int32_t c = 0; c < n; ++c) {
            const int32_t sx = Wrap(o + c * step, d);
            columns[size_t(c)] = sx < width ? sx : -1;
        }
        for (int32_t r = 0; r < n; ++r) {
            const int32_t sy = Wrap(o + r * step, d);
            if (sy >= height) {
                // A row below the image is cleared whole, and out still moves on by a full row to
                // keep the level's size.
                std::memset(out, 0, size_t(n) * 4);
                out += size_t(n) * 4;
                continue;
            }
            const uint8_t* row = rgba + size_t(sy) * size_t(width) * 4;
            for (int32_t c = 0; c < n; ++c, out += 4) {
                const int32_t sx = columns[size_t(c)];
                if (sx < 0) {
                    out[0] = out[1] = out[2] = out[3] = 0;
                    continue;
                }
                const uint8_t* s = row + size_t(sx) * 4;
                out[0] = lut[s[0]];
                out[1] = lut[s[1]];
                out[2] = lut[s[2]];
                // Alpha is copied as it is; only the colours go through the table.
                out[3] = s[3];
            }
        }
    }
    // One past the last byte written, which the caller compares with the end of its buffer.
    return out;
}

const DataStatus* QuellRenderCore_TextureDataProvider::GetTextureDataUncompressed(graphics::TextureData& out,
                                                                                   const TextureType* type,
                                                                                   uint32_t id) {
    if (type == &TextureType::CUBEMAP) {
        TVK_ASSERT_MSG(false, "TextureDataProvider::GetTextureDataUncompressed - Texture type %s not supported",
                       type->GetName());
        return &DataStatus::MISSING;
    }
    const auto found = m_imageData.find(int32_t(id));
    if (found == m_imageData.end()) {
        TVK_ASSERT_MSG(false, "A texture (%d) was needed by the render thread without the logic thread having provided it.",
                       int(id));
        // An id that was never delivered is NOTLOADED, while one delivered with a null packet is
        // MISSING.
        return &DataStatus::NOTLOADED;
    }
    if (!found->second) {
        // Frees the id, so a packet delivered later can take its place; emplace would otherwise
        // keep the null.
        m_imageData.erase(found);
        TVK_ASSERT_MSG(false, "Attempt to fetch missing texture %d", int(id));
        return &DataStatus::MISSING;
    }
    const torvik3::CaskPacket& packet = *found->second;
    PacketView view(packet.GetDataPtr(), packet.GetSize());
    RGBAImage image;
    // Outside data: an image that does not decode, or whose bordered form
    // would be larger than any material, is no texture.
    if (!RAWDecoder::LoadSingle(image, view) || !image.IsValid() || image.GetWidth() <= 0 || image.GetHeight() <= 0) {
        LOG_WARN("QuellRenderCore_TextureDataProvider: texture image %d does not decode", int(id));
        return &DataStatus::MISSING;
    }
    const int32_t d = std::max(image.GetWidth(), image.GetHeight());
    // Tested before the buffer size is worked out, so the size of an outside image cannot drive
    // the allocation past this limit.
    if (d > MAX_IMAGE_SIDE) {
        LOG_WARN("QuellRenderCore_TextureDataProvider: texture image %d is %d x %d, larger than %d", int(id),
                 int(image.GetWidth()), int(image.GetHeight()), int(MAX_IMAGE_SIDE));
        return &DataStatus::MISSING;
    }
    // One table per image instead of a power per channel: the same values.
    uint8_t lut[256];
    // Made anew for each request, so it follows the current m_gamma; data handed out earlier keeps
    // the old correction.
    for (uint32_t c = 0; c < 256; ++c) lut[c] = uint8_t(math::MarrowColour::GammaCorrectQMRK(c, m_gamma) & 0xFF);

    const uint32_t size = BorderedSize(d);
    // Owned by nobody until the reset below hands it to out, so no early return may come in
    // between.
    uint8_t* data = AllocateImageData(size);
    const uint8_t* p = WriteBordered(data, image.GetColourDataPtr(), image.GetWidth(), image.GetHeight(), lut);
    const uint8_t* fence = data + size;
    TVK_ASSERT_MSG(p == fence, "p == fence");
    out.m_rgbData.reset(data);
    out.m_size = size;
    out.m_mipCount = MIP_COUNT;
    // The size reported includes the border: 192 for an image of 128 with a border of 32.
    out.m_width = uint32_t(d + 2 * BORDER);
    out.m_height = out.m_width;
    return &DataStatus::READY;
}

const DataStatus* QuellRenderCore_TextureDataProvider::GetTextureDataDXT(graphics::TextureData&,
                                                                          const TextureType*, uint32_t id) {
    TVK_ASSERT_MSG(false, "Attempt to fetch DXT texture %d, but dxt not supported by quell textures", int(id));
    return &DataStatus::MISSING;
}

const DataStatus* QuellRenderCore_TextureDataProvider::GetTextureDataETC(graphics::TextureData&,
                                                                          const TextureType*, uint32_t id) {
    TVK_ASSERT_MSG(false, "Attempt to fetch ETC texture %d, but etc not supported by quell textures", int(id));
    return &DataStatus::MISSING;
}

}  // namespace tvk::quellmark::heptar
