#pragma once
// The render material of a terrain patch: the effects it asks for in each
// pass it draws in (forward lighting, reflection, geometry, query, sun
// shadow, minimap), and whether the ground textures come from an atlas.
#include "graphics/marrow7/materials/render_material.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class TerrainMaterial : public RenderMaterial {
public:
    // Replaces every pass's wanted list and adds the passes; the atlas and
    // viewport-map flags follow what the material holds at the call.
    void InitRenderPassEffects();

    // The atlas holding the patch's ground textures; may be empty.
    void SetTextureAtlasReference(const shared_ptr<TextureAtlasReference>& reference) { m_atlasReference = reference; }
    const shared_ptr<TextureAtlasReference>& GetTextureAtlasReference() const { return m_atlasReference; }
    bool HasTextureAtlas() const { return m_atlasReference != nullptr; }

private:
    shared_ptr<TextureAtlasReference> m_atlasReference;
};

}  // namespace tvk::graphics
