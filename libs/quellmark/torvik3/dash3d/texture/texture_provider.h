#pragma once
// What the rasterisers read textures through: the records (the GPU path reads
// their scroll offsets), the built pixels, the average colour that stands in
// while a texture is not built, and whether a texture has see-through texels.
#include <cstdint>
#include <map>

#include "tvl/containers/array.h"
#include "tvl/diagnostics/error_capture.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::dash3d {

class Texture;

using TexturePixels = Array<uint32_t>;

class TextureProvider {
public:
    virtual ~TextureProvider() = default;
    virtual shared_ptr<Texture> GetTexture(int id) = 0;
    virtual std::map<int, TexturePixels> GetAllTextureData() = 0;
    // Builds the texture when needed; empty while it cannot be built.
    virtual shared_ptr<TexturePixels> GetTextureData(int id, ErrorCapture& errors) = 0;
    virtual int GetTextureColour(int id) = 0;
    virtual bool GetTextureSolid(int id) = 0;
    // Textures are 64 x 64 texels instead of 128 x 128.
    virtual bool GetTextureSmall(int id) = 0;
    virtual int GetTextureCount() = 0;
    // The texture images are built for this gamma from now on.
    virtual void SetGamma(double gamma) = 0;
};

}  // namespace tvk::quellmark::dash3d
