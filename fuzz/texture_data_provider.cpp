// A classic texture's sprite image turned into the version-7 engine's
// bordered, mipped texture data. Whatever the bytes, the image is refused
// (missing, nothing allocated) or the data is five levels of a square side
// 64 more than the image's larger side, filling its buffer exactly.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_texture_data_provider.h"
#include "quellmark/quellrendercore/render_state.h"

TVK_FUZZ_TARGET(texture_data_provider) {
    using tvk::quellmark::heptar::QuellRenderCore_TextureDataProvider;
    QuellRenderCore_TextureDataProvider provider;
    provider.SetGamma(1.2f);
    tvk::RenderState state;
    state.m_textureDataHeptar.emplace(1, tvk::make_shared<tvk::quellmark::torvik3::CaskPacket>(data, size));
    provider.AddData(state);
    tvk::graphics::TextureData out;
    const tvk::DataStatus* status = provider.GetTextureDataUncompressed(out, &tvk::TextureType::TEXTURE, 1);
    if (status != &tvk::DataStatus::READY) {
        FUZZ_CHECK(status == &tvk::DataStatus::MISSING && out.m_rgbData == nullptr);
        return 0;
    }
    const uint32_t p = out.m_width;
    FUZZ_CHECK(out.m_height == p && out.m_mipCount == 5 && p > 64 &&
               p <= uint32_t(QuellRenderCore_TextureDataProvider::MAX_IMAGE_SIDE) + 64);
    FUZZ_CHECK(out.m_size == QuellRenderCore_TextureDataProvider::BorderedSize(int32_t(p) - 64));
    FUZZ_CHECK(out.m_rgbData != nullptr);
    // The last texel of the smallest level is readable.
    volatile uint8_t last = out.m_rgbData[out.m_size - 1];
    (void)last;
    return 0;
}
