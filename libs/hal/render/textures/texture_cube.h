#pragma once
// Cube maps, registered as "TextureCube"; each face has its own level data
// (faces in CUBE_FACE_LUT order). Updates travel through RunOnRenderThread.
#include "hal/render/textures/texture.h"

namespace tvk::render {

class TextureCube : public Texture {
public:
    explicit TextureCube(const char* name = "") : Texture(name) { m_type = TEXTURE_TYPE_CUBE; }
    ~TextureCube() override { Destroy(); }

    bool Create(const Desc& desc, const TextureLevelData* const faces[CUBE_FACE_COUNT]);
    bool Create(const Desc& desc);
    void Destroy() override;
    void Update(uint32_t face, uint32_t level, uint32_t x, uint32_t y, uint32_t width, uint32_t height, Format format,
                const void* data);
    void UpdateOnCurrentThread(uint32_t face, uint32_t level, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                               Format format, const void* data);
};

}  // namespace tvk::render
