#pragma once
// Resolves the bound set into another by drawing a full-viewport quad with a
// small program that samples the source colour and/or depth: the way the
// immediate context copies what an image copy or a blit cannot (part of a
// multisampled source, depth between sizes, a slice of the source). A
// smaller destination keeps the largest depth of each source block. Every
// program the device can run is compiled with the context's rendering
// resources; a resolve never compiles. Render thread, inside a frame;
// stencil is never resolved.
#include <cstdint>

#include "hal/render/shaders/shader_program.h"
#include "hal/render/targets/resolve_quad.h"
#include "math/geometry/rect.h"

namespace tvk::render {

class ImmediateRenderContext;
class RenderTargets;
class Texture;

class RenderTargetResolver {
public:
    RenderTargetResolver();
    RenderTargetResolver(const RenderTargetResolver&) = delete;
    RenderTargetResolver& operator=(const RenderTargetResolver&) = delete;

    // True when every creation attempted succeeded.
    bool CreateRenderingResources();
    void DestroyRenderingResources();

    // `srcRect` invalid (empty) or the whole source: the whole image.
    void ResolveViaQuad(ImmediateRenderContext& context, const Texture* srcColourTexture,
                        const Texture* srcDepthTexture, const RenderTargets* dstRenderTargets, unsigned resolveMask,
                        const math::Rect<unsigned>& srcRect, const math::Rect<unsigned>& dstRect);
    // The program a resolve would draw with (null when none fits).
    const ShaderProgram* ChooseProgram(const Texture* srcColourTexture, const Texture* srcDepthTexture,
                                       unsigned resolveMask, const math::Rect<unsigned>& srcRect,
                                       const math::Rect<unsigned>& dstRect) const;

private:
    static bool IsSliceResolve(const Texture* srcColourTexture, const Texture* srcDepthTexture,
                               const math::Rect<unsigned>& srcRect);

    ResolveQuad m_quad;
    ShaderProgram m_colourDepthProgram;
    ShaderProgram m_colourDepthMaxProgram;
    ShaderProgram m_colourProgram;
    ShaderProgram m_depthProgram;
    ShaderProgram m_depthMaxProgram;
    ShaderProgram m_colourDepthProgramMS;
    ShaderProgram m_colourDepthMaxProgramMS;
    ShaderProgram m_colourProgramMS;
    ShaderProgram m_depthProgramMS;
    ShaderProgram m_depthMaxProgramMS;
    ShaderProgram m_sliceColourProgram;
    ShaderProgram m_sliceColourProgramMS;
    ShaderProgram m_sliceDepthProgram;
    ShaderProgram m_sliceDepthProgramMS;
    ShaderProgram m_sliceColourDepthProgram;
    ShaderProgram m_sliceColourDepthProgramMS;
};

}  // namespace tvk::render
