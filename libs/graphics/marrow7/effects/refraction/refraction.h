#pragma once
// The module of REFRACTION: it owns "RefractionRT", a half-size copy of the
// scene's colour and depth in a texture array (one layer, or four when the
// forward pass also keeps blurred copies), and binds it for the materials
// that refract. Its targets are made by the scene when it turns refraction
// on and live until the module's rendering resources go.
#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "hal/render/textures/texture.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderTargets;
}

namespace tvk::graphics {

class MW7Core;

class Refraction final : public ShaderEffect {
public:
    static constexpr uint32_t COLOUR_SLOT_ID = 0;
    static constexpr uint32_t DEPTH_SLOT_ID = 1;

    explicit Refraction(MW7Core& core);
    ~Refraction() override;

    // Depth output from pixel shaders and texture arrays.
    bool IsSupported() const override;
    // The two texture slots; no targets yet.
    bool Initialise() override;
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    void DestroyRenderingResources() override { DestroyRefractionTexture(); }

    // From the scene's colour and depth descriptions: half their size, one
    // sample, no generated mip levels. Any earlier targets must be gone.
    bool CreateRefractionTexture(const render::Texture::Desc (&colourDescs)[2], const render::Texture::Desc& depthDesc);
    void DestroyRefractionTexture();
    const shared_ptr<render::RenderTargets>& GetRefractionRT() const { return m_refractionRT; }
    int GetColourSlot() const { return m_colourSlot; }
    int GetDepthSlot() const { return m_depthSlot; }

private:
    MW7Core& m_core;
    int m_colourSlot = -1;
    int m_depthSlot = -1;
    shared_ptr<render::RenderTargets> m_refractionRT;
};

}  // namespace tvk::graphics
