#pragma once
// A 2-D (or 2-D multisample) texture, registered as "Texture2D". Update may be
// called from any thread: the main thread records (or, without deferral,
// runs) the upload, the render thread and devices with multithreaded texture
// updates upload at once, other threads go through a main-thread event.
#include "hal/render/textures/texture.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {

class Texture2D : public Texture {
public:
    // "No texture" for callers that need one.
    static const shared_ptr<Texture2D> NullTexture;

    explicit Texture2D(const char* name = "") : Texture(name) { m_type = TEXTURE_TYPE_2D; }
    ~Texture2D() override { Destroy(); }

    // `data` holds one record per level (may be null); `dataByteSize` is the
    // total size of the supplied levels. Answers IsCreatedNative().
    bool Create(const Desc& desc, const TextureLevelData* data, uint32_t dataByteSize);
    // Adopts an OpenGL texture made elsewhere (rectangle, 2-D or multisample).
    bool BindExternalTexture(uint32_t id, TextureType type, const Desc& desc);
    void Destroy() override;

    virtual void Update(uint32_t level, uint32_t x, uint32_t y, uint32_t width, uint32_t height, Format format,
                        const void* data);
    void UpdateOnCurrentThread(uint32_t level, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                               Format format, const void* data);
    // Sets every texel of level 0 of an uncompressed texture of at most 4
    // bytes a texel to `texel` (its bytes in the texture's own format), on
    // the calling thread, which must hold a context: cleared by the driver
    // where it can, otherwise uploaded in strips from a small buffer, so no
    // image-sized staging copy is made.
    void FillOnCurrentThread(uint32_t texel);

private:
    void CreateSubLevelMips(const TextureLevelData* data, uint32_t dataByteSize);
};

}  // namespace tvk::render
