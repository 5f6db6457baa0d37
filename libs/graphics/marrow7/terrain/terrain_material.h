#pragma once
// The render material of a terrain patch: the effects it asks for in each
// pass it draws in (forward lighting, reflection, geometry, query, sun
// shadow, minimap), and whether the ground textures come from an atlas.
#include "graphics/marrow7/materials/render_material.h"

namespace tvk::graphics {

class TerrainMaterial : public RenderMaterial {
public:
    // Replaces every pass's wanted list and adds the passes; the atlas and
    // viewport-map flags follow what the material holds at the call.
    void InitRenderPassEffects();

    // The patch's ground textures live in a texture atlas.
    void SetHasTextureAtlas(bool has) { m_hasTextureAtlas = has; }
    bool HasTextureAtlas() const { return m_hasTextureAtlas; }

private:
    bool m_hasTextureAtlas = false;
};

}  // namespace tvk::graphics
