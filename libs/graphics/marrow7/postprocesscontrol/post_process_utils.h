#pragma once
// Running the post-processing chain, or a plain copy, from one render-target
// set into another.
#include "hal/render/context/render_context_state_cache.h"

namespace tvk::render {
class RenderTargets;
}

namespace tvk::graphics {

class MW7Core;
class ViewTransforms;

// The chain from the source's first colour and depth textures, when the
// current configuration has post-processing on.
void PostProcessRenderTarget(const render::RenderTargets* destination, const render::RenderTargets* source,
                             MW7Core& core, const render::Viewport& viewport, const ViewTransforms& transforms,
                             float t);
// The chain with tone mapping, bloom, colour correction, FXAA and capture off.
void CopyRenderTarget(const render::RenderTargets* destination, const render::RenderTargets* pSrcRT, MW7Core& core,
                      const render::Viewport& viewport, const ViewTransforms& transforms, float t);
// The source's first colour target over the whole destination.
void CopyRenderTarget(const render::RenderTargets* destination, const render::RenderTargets* pSrcRT, MW7Core& core);

}  // namespace tvk::graphics
