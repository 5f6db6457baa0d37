#pragma once
// The version-7 engine's texture source on the classic path: the sprite
// images of the classic textures, handed over by the logic thread with each
// frame and each map rebuild, become uncompressed RGBA texture data with
// five point-sampled mips, gamma-corrected, and a 32-texel border on every
// side that repeats the image as a tile (so the atlas can filter across
// its slot edges). Render thread only.
#include <cstdint>
#include <unordered_map>

#include "graphics/marrow7/materials/textures/texture_data_provider.h"
#include "quellmark/torvik3/cask/cask_types.h"

namespace tvk {
class RenderState;
}

namespace tvk::quellmark::heptar {

struct MapRebuildResults;

class QuellRenderCore_TextureDataProvider : public ::tvk::graphics::TextureDataProvider {
public:
    static constexpr uint32_t MIP_COUNT = 5;
    static constexpr int32_t BORDER = 32;
    // The largest side the engine's material sizes name; a larger image is
    // refused rather than allocated.
    static constexpr int32_t MAX_IMAGE_SIDE = 1024;

    // The images of the frame's render state; an id already known keeps
    // its first image. The caller clears the state's map.
    void AddData(const RenderState& state);
    // The same for the images of a map rebuild.
    void HandleRebuild(MapRebuildResults& results);

    const CaskArchiveSettings* GetTexturesCompressedDXTArchive() const override { return m_dxtArchive; }
    const CaskArchiveSettings* GetTexturesCompressedETCArchive() const override { return m_etcArchive; }
    const CaskArchiveSettings* GetTexturesUncompressedMippedArchive() const override { return m_mippedArchive; }
    const CaskArchiveSettings* GetSpritesArchive() const override { return m_spritesArchive; }
    // NOTLOADED for an id not handed over yet, MISSING for one known to
    // have no image (or an image that does not decode or is too large).
    const DataStatus* GetTextureDataUncompressed(::tvk::graphics::TextureData& out, const TextureType* type,
                                                 uint32_t id) override;
    const DataStatus* GetTextureDataPNG(::tvk::graphics::TextureData& out, const TextureType* type,
                                        uint32_t id) override {
        return GetTextureDataUncompressed(out, type, id);
    }
    // The engine is set up never to ask for these on this path.
    const DataStatus* GetTextureDataDXT(::tvk::graphics::TextureData& out, const TextureType* type,
                                        uint32_t id) override;
    const DataStatus* GetTextureDataETC(::tvk::graphics::TextureData& out, const TextureType* type,
                                        uint32_t id) override;

    float GetGamma() const { return m_gamma; }
    void SetGamma(float gamma) { m_gamma = gamma; }
    size_t GetImageCount() const { return m_imageData.size(); }

    // The bordered, mipped texels of one decoded RGBA image (w x h) into
    // `out`, which holds exactly BorderedSize(max(w, h)) bytes; `lut`
    // corrects one colour channel. Returns the end of what was written.
    static uint8_t* WriteBordered(uint8_t* out, const uint8_t* rgba, int32_t width, int32_t height,
                              const uint8_t (&lut)[256]);
    static uint32_t BorderedSize(int32_t side);

private:
    float m_gamma = 0.0f;
    std::unordered_map<int32_t, torvik3::CaskPacketPtr> m_imageData;
    const CaskArchiveSettings* m_dxtArchive = nullptr;
    const CaskArchiveSettings* m_etcArchive = nullptr;
    const CaskArchiveSettings* m_mippedArchive = nullptr;
    const CaskArchiveSettings* m_spritesArchive = nullptr;
};

}  // namespace tvk::quellmark::heptar

namespace tvk::quellmark {
extern heptar::QuellRenderCore_TextureDataProvider tdp;
}
