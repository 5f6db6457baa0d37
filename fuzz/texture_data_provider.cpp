// A classic texture's sprite image turned into the version-7 engine's
// bordered, mipped texture data. Whatever the bytes, the image is refused
// (missing, nothing allocated) or the data is five levels of a square side
// 64 more than the image's larger side, filling its buffer exactly.
#include "fuzz_registry.h"
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_texture_data_provider.h"
#include "quellmark/quellrendercore/render_state.h"

namespace {

using tvk::quellmark::heptar::QuellRenderCore_TextureDataProvider;

// The texture data is written into the end of one buffer kept for the run,
// the size of the largest texture: a texture of up to 6 MB a run of fresh
// pages would cost more than its decoding. A write past the data is still
// a write past the buffer.
class Provider final : public QuellRenderCore_TextureDataProvider {
public:
    uint8_t* AllocateImageData(uint32_t byteCount) override {
        static std::vector<uint8_t>& buffer = *new std::vector<uint8_t>(BorderedSize(MAX_IMAGE_SIDE));
        FUZZ_CHECK(byteCount <= buffer.size());
        ++m_allocated;
        return buffer.data() + buffer.size() - byteCount;
    }
    int m_allocated = 0;
};

}  // namespace

TVK_FUZZ_TARGET(texture_data_provider) {
    Provider provider;
    provider.SetGamma(1.2f);
    // A render state reserves room for a frame's renderables: one for the
    // run, its image map cleared after each hand-over as the logic thread
    // does.
    static tvk::RenderState& state = *new tvk::RenderState();
    state.m_textureDataHeptar.emplace(1, tvk::make_shared<tvk::quellmark::torvik3::CaskPacket>(data, size));
    provider.AddData(state);
    state.m_textureDataHeptar.clear();
    tvk::graphics::TextureData out;
    const tvk::DataStatus* status = provider.GetTextureDataUncompressed(out, &tvk::TextureType::TEXTURE, 1);
    // The buffer is the run's, not the data's.
    uint8_t* const texels = out.m_rgbData.release();
    if (status != &tvk::DataStatus::READY) {
        FUZZ_CHECK(status == &tvk::DataStatus::MISSING && texels == nullptr && provider.m_allocated == 0);
        return 0;
    }
    const uint32_t p = out.m_width;
    FUZZ_CHECK(out.m_height == p && out.m_mipCount == 5 && p > 64 &&
               p <= uint32_t(QuellRenderCore_TextureDataProvider::MAX_IMAGE_SIDE) + 64);
    FUZZ_CHECK(out.m_size == QuellRenderCore_TextureDataProvider::BorderedSize(int32_t(p) - 64));
    FUZZ_CHECK(texels != nullptr && provider.m_allocated == 1);
    // The first and last texels of the data are readable.
    volatile uint8_t first = texels[0];
    volatile uint8_t last = texels[out.m_size - 1];
    (void)first;
    (void)last;
    return 0;
}
