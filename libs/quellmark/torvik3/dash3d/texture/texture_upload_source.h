#pragma once
// The classic 3-D core as the GPU renderer's upload source: the colour table
// of the rasteriser's tables and the textures of a texture provider. Without
// a provider only the colour table is given.
#include "quellmark/torvik3/vyrrenderer/upload_source.h"

namespace tvk::quellmark::dash3d {

class TextureProvider;

class TextureUploadSource final : public UploadSource {
public:
    explicit TextureUploadSource(TextureProvider* provider) : m_provider(provider) {}

    // Rebuilds the rasteriser's own table for the gamma too: the software
    // path and the GPU path must shade alike.
    Array<uint32_t> BuildColourTable(double gamma) override;
    std::map<int, Array<uint32_t>> GetAllTexturePixels() override;
    int GetTextureCount() override;
    bool GetTextureOffset(int id, int32_t& u, int32_t& v) override;

private:
    TextureProvider* m_provider;
};

}  // namespace tvk::quellmark::dash3d
