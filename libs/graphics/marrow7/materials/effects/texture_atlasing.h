#pragma once
// A draw's texture atlas: the atlas and its material-settings texture bound
// to the given pixel-stage units, and the atlas description the shaders
// address slots with.
namespace tvk::render {
class DrawCallState;
class RenderContext;
}  // namespace tvk::render

namespace tvk::graphics {

class Shader;
class TextureAtlasReference;

struct TextureAtlasing {
    // Nothing without an atlas or with an atlas unit of -1; a settings unit
    // must come with an atlas unit.
    static void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context, Shader& shader,
                                   const TextureAtlasReference& reference, int atlasUnit, int settingsUnit);
};

}  // namespace tvk::graphics
