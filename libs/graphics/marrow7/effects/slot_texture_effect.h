#pragma once
// A module that binds one texture in one pixel-stage slot of the core: the
// slot is registered at start-up, and a draw's texture goes into it under
// the program's sampler name.
#include <cstdint>

#include "graphics/marrow7/materials/shadereffects/effect.h"

namespace tvk {
class HashedString;
}
namespace tvk::render {
class Texture;
}

namespace tvk::graphics {

class MW7Core;

class SlotTextureEffect : public ShaderEffect {
public:
    // The slot only; false when the core has none left.
    bool Initialise() override;
    int GetTextureSlot() const { return m_textureSlot; }

protected:
    SlotTextureEffect(MW7Core& core, uint32_t slotID) : m_core(core), m_slotID(slotID) {}

    // An optional texture may be missing without the draw complaining.
    void BindSlotTexture(render::DrawCallState& state, Shader& shader, const HashedString& sampler,
                         const render::Texture* texture, bool optional) const;

    MW7Core& m_core;

private:
    uint32_t m_slotID;
    int m_textureSlot = -1;
};

}  // namespace tvk::graphics
