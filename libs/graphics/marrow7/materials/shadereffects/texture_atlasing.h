#pragma once
// A draw's texture atlas: the atlas and its material-settings texture bound
// to the given pixel-stage units, and the atlas description the shaders
// address slots with.
namespace tvk::render {
class DrawCallState;
class RenderContext;
class RenderPipelineState;
class SamplerState;
class ShaderProgram;
}  // namespace tvk::render

namespace tvk::graphics {

class Shader;
class TextureAtlasReference;

struct TextureAtlasing {
    // Nothing without an atlas or with an atlas unit of -1; a settings unit
    // must come with an atlas unit.
    static void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context, Shader& shader,
                                   const TextureAtlasReference& reference, int atlasUnit, int settingsUnit);

    // How a caller with its own pipeline binds the two textures: the
    // samplers (null: the textures' own) and whether a binding the program
    // has no uniform for is allowed.
    struct Binding {
        const render::SamplerState* atlasSampler = nullptr;
        const render::SamplerState* settingsSampler = nullptr;
        bool optional = true;
    };
    // The same onto the caller's pipeline and program.
    static void Bind(render::RenderPipelineState& pipeline, render::ShaderProgram& program,
                     const TextureAtlasReference& reference, int atlasUnit, int settingsUnit, const Binding& binding);
};

}  // namespace tvk::graphics
