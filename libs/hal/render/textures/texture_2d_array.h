#pragma once
// Layered 2-D textures (or multisample layered ones), registered as
// "Texture2DArray"; updates upload at once on the calling thread.
#include "hal/render/textures/texture.h"

namespace tvk::render {

class Texture2DArray : public Texture {
public:
    explicit Texture2DArray(const char* name = "") : Texture(name) { m_type = TEXTURE_TYPE_2D; }
    ~Texture2DArray() override { Destroy(); }

    bool Create(const Desc& desc, const TextureLevelData* data);
    void Destroy() override;
    void Update(uint32_t level, uint32_t x, uint32_t y, uint32_t z, uint32_t width, uint32_t height, uint32_t depth,
                Format format, const void* data);
};

}  // namespace tvk::render
