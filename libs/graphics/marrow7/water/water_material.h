#pragma once
// The render material of a water patch: the effects it asks for in forward
// lighting, the minimap, water seen in reflections and the caustics pass.
// The water's textures and shading parameters join it with the water
// effects that read them.
#include "graphics/marrow7/materials/render_material.h"

namespace tvk::graphics {

class WaterMaterial : public RenderMaterial {
public:
    // The pass of water drawn into the reflection of other water.
    static constexpr RenderPassType PASS_WATER_IN_REFLECTION = RenderPassType(6);

    void InitRenderPassEffects();
};

}  // namespace tvk::graphics
