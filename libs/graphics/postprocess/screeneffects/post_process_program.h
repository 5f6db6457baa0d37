#pragma once
// What the chain's single-pass effects share: a program built from the
// shared post-process vertex stage and a pixel text with the quad's
// two-element layout, and the draw state of a pass that overwrites its
// target with depth testing off.
#include <memory>
#include <string>

#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/device/render_device_caps.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/textures/texture.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphicutils {
class RenderToTextureHelper;
}  // namespace tvk::graphicutils

namespace tvk::render {
class RenderTargets;
class RenderTargetsManager;
class ShaderProgram;
}  // namespace tvk::render

namespace tvk::postprocess {

// A profile with all six precisions at one level, for the pixel streams.
render::ShaderPrecisionProfile UniformPrecision(render::ShaderVariablePrecision precision);
// Null, with the failure logged under `name`, when the program does not build.
std::unique_ptr<render::ShaderProgram> BuildPostProcessProgram(const char* name, const std::string& pixelText);
// Builds `program` from one whole pixel shader of the library, once, with
// the quad that draws it; true when the program is there.
bool BuildLibraryProgramAndQuad(std::unique_ptr<render::ShaderProgram>& program,
                                std::unique_ptr<graphicutils::RenderToTextureHelper>& quad, const char* name,
                                graphics::ShaderResource pixelShader);
render::DrawCallState PostProcessDrawState();
// The viewport of a set's whole first colour target.
render::Viewport WholeViewport(const render::RenderTargets& set);
// A pooled set of one colour target like `like` (mip levels and samples
// off) and no depth, 2-D unless `type` says layered; empty when the pool
// could not make it.
shared_ptr<render::RenderTargets> RegisterColourTarget(render::RenderTargetsManager& targets, const char* name,
                                                       const render::Texture::Desc& like, bool mustSucceed,
                                                       render::TextureType type = render::TEXTURE_TYPE_2D);

}  // namespace tvk::postprocess
