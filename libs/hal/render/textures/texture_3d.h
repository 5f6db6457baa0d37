#pragma once
// Volume textures, registered as "Texture3D"; updates come from the main
// thread and always travel through RunOnRenderThread.
#include "hal/render/textures/texture.h"

namespace tvk::render {

class Texture3D : public Texture {
public:
    explicit Texture3D(const char* name = "") : Texture(name) { m_type = TEXTURE_TYPE_3D; }
    ~Texture3D() override { Destroy(); }

    bool Create(const Desc& desc, const TextureLevelData* data);
    void Destroy() override;
    void Update(uint32_t level, uint32_t x, uint32_t y, uint32_t z, uint32_t width, uint32_t height, uint32_t depth,
                Format format, const void* data);
};

}  // namespace tvk::render
