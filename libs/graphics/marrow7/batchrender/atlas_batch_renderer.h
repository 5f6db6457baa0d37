#pragma once
// What the geometry and billboard batch renderers share: the texture atlas
// and its settings on two pixel-shader slots taken from the core's slot
// manager on start-up, when each renderer makes its vertex declarations.
#include <cstdint>

#include "graphics/marrow7/renderer/drawable_renderer.h"

namespace tvk::graphics {

class AtlasBatchRenderer : public DrawableRenderer {
public:
    // Registers the two atlas slots with the core's pixel-shader slot
    // manager and makes the declarations. Always true.
    bool Initialise(MW7Core& core);
    bool CreateRenderingResources() {
        InitialiseVertexDeclarations();
        return true;
    }
    virtual void InitialiseVertexDeclarations() = 0;

    int32_t GetAtlasSlot() const { return m_atlasSlot; }
    int32_t GetAtlasSettingsSlot() const { return m_atlasSettingsSlot; }

private:
    int32_t m_atlasSlot = -1;
    int32_t m_atlasSettingsSlot = -1;
};

}  // namespace tvk::graphics
