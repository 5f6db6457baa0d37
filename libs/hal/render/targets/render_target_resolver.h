#pragma once
// Resolves the bound set into another by drawing a full-viewport quad with a
// small program that samples the source colour and/or depth: the way the
// immediate context copies what an image copy or a blit cannot (part of a
// multisampled source, depth between sizes, a slice of the source). A
// smaller destination keeps the largest depth of each source block. A
// program is compiled when a resolve first needs it (most runs need one or
// two of the sixteen, or none, and compiling them all cost start-up about
// 20 ms on a software driver); the device's capabilities decide which it can
// run. Render thread, inside a frame; stencil is never resolved.
#include <cstdint>

#include "hal/render/shaders/shader_program.h"
#include "hal/render/targets/resolve_quad.h"
#include "math/geometry/rect.h"

namespace tvk::render {

class ImmediateRenderContext;
class RenderTargets;
class Texture;

class RenderTargetResolver {
    friend struct RenderTargetResolverRecipes;

public:
    RenderTargetResolver();
    RenderTargetResolver(const RenderTargetResolver&) = delete;
    RenderTargetResolver& operator=(const RenderTargetResolver&) = delete;

    // The quad; the programs come when first chosen. True when it was made.
    bool CreateRenderingResources();
    void DestroyRenderingResources();

    // `srcRect` invalid (empty) or the whole source: the whole image.
    void ResolveViaQuad(ImmediateRenderContext& context, const Texture* srcColourTexture,
                        const Texture* srcDepthTexture, const RenderTargets* dstRenderTargets, unsigned resolveMask,
                        const math::Rect<unsigned>& srcRect, const math::Rect<unsigned>& dstRect);
    // The program a resolve would draw with (null when none fits), built
    // now if it was not yet; a program the device cannot run, or whose build
    // failed, is not ready.
    const ShaderProgram* ChooseProgram(const Texture* srcColourTexture, const Texture* srcDepthTexture,
                                       unsigned resolveMask, const math::Rect<unsigned>& srcRect,
                                       const math::Rect<unsigned>& dstRect) const;

    // How many programs were built (or their build tried) since the
    // resources were made.
    int GetBuiltProgramCount() const { return __builtin_popcount(m_built); }

private:
    static bool IsSliceResolve(const Texture* srcColourTexture, const Texture* srcDepthTexture,
                               const math::Rect<unsigned>& srcRect);
    // The program ChooseProgram picks, before it is built.
    const ShaderProgram* PickProgram(const Texture* srcColourTexture, const Texture* srcDepthTexture,
                                     unsigned resolveMask, const math::Rect<unsigned>& srcRect,
                                     const math::Rect<unsigned>& dstRect) const;
    // Builds `program` from its text the first time it is asked for.
    void Build(const ShaderProgram& program) const;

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
    // The programs whose build was tried since the resources were made (a
    // failed build is not tried again each resolve); bit i for kPrograms[i].
    mutable uint32_t m_built = 0;
};

}  // namespace tvk::render
