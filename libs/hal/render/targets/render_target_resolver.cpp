/*
 * Copies colour, depth or both from source textures into a rectangle of a render target by drawing
 * a quad with a small generated shader. ResolveViaQuad drives it: a program is picked from the
 * mask, sample counts and rectangles, compiled the first time it is wanted, then bound with its
 * textures and uniforms and drawn. The table of recipes ties each program member to the flags its
 * shader text is generated from, and its row number to a bit in m_built. CreateRenderingResources
 * has to come first, since it makes the quad that the draws share.
 */
#include "hal/render/targets/render_target_resolver.h"

#include <GL/glew.h>

#include <iterator>
#include <string>

#include "core/assert.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "logger/logger.h"
#include "tvl/string/hashed_string.h"

namespace tvk::render {

namespace {

// The pieces every resolve program is made of. Single-sample sources are
// sampled at level 0, multisampled ones read sample 0 at a texel.
const char* const SS_UNIFORMS =
    "in vec2 vTexCoord;\n"
    "uniform sampler2D uColourTexture;\n"
    "uniform highp sampler2D uDepthTexture;\n";
// The uniform names match the single-sample set, so ResolveViaQuad looks up the same names
// whichever variant was picked.
const char* const MS_UNIFORMS =
    "in vec2 vTexCoord;\n"
    "uniform sampler2DMS uColourTexture;\n"
    "uniform highp sampler2DMS uDepthTexture;\n";

// The switches PixelBody turns into shader text. maxDepth has an effect only together with depth,
// and the recipes leave it off for slices because PickProgram settles on a slice program before it
// looks at downsampling.
struct ProgramText {
    bool multisampled;
    bool slice;
    bool colour;
    bool depth;
    bool maxDepth;
};

// Assembles the fragment shader in a fixed order: uniforms, source coordinates, colour output,
// depth output. A uniform is declared only in the variants that read it, which is why
// ResolveViaQuad checks a location before setting it.
std::string PixelBody(const ProgramText& t) {
    std::string body = t.multisampled ? MS_UNIFORMS : SS_UNIFORMS;
    if (t.slice) body += "uniform vec4 uSliceBounds;\n";
    if (t.maxDepth) body += "uniform vec4 uViewportLookupScale;\n";
    body += "void main() {\n";
    if (t.slice) {
        // uSliceBounds holds the offset in xy and the size in zw. Its units differ by variant:
        // whole texels for multisampled sources, fractions of the texture for the others.
        // ResolveViaQuad has to fill it to match. Colour and depth share one coordinate here.
        body += t.multisampled ? "    ivec2 colourCoord = ivec2(vTexCoord * uSliceBounds.zw + uSliceBounds.xy);\n"
                                 "    ivec2 depthCoord = colourCoord;\n"
                               : "    vec2 colourCoord = vTexCoord * uSliceBounds.zw + uSliceBounds.xy;\n"
                                 "    vec2 depthCoord = colourCoord;\n";
    } else if (t.multisampled) {
        // Multisampled textures have no filtered lookup, so the 0 to 1 coordinate is turned into a
        // texel index. Each texture is scaled by its own size, so colour and depth may differ in
        // size. The centre of pixel 10 in a 64 wide destination is 10.5 / 64 = 0.1640625, which
        // lands on texel 21 of a 128 wide source.
        if (t.colour) body += "    ivec2 colourCoord = ivec2(vTexCoord * vec2(textureSize(uColourTexture)));\n";
        if (t.depth) body += "    ivec2 depthCoord = ivec2(vTexCoord * vec2(textureSize(uDepthTexture)));\n";
    } else {
        body += "    vec2 colourCoord = vTexCoord;\n    vec2 depthCoord = vTexCoord;\n";
    }
    if (t.colour) {
        body += t.multisampled ? "    gl_FragColor = texelFetch(uColourTexture, colourCoord, 0);\n"
                               : "    gl_FragColor = texture2DLodCompat(uColourTexture, colourCoord, 0.0);\n";
    }
    // When depth shrinks, several source texels fall on one output pixel and the largest is kept.
    // Depths 0.2, 0.9, 0.4 and 0.4 give 0.9, a value that exists in the source, where an average
    // would give 0.475, which belongs to no surface.
    if (t.depth && t.maxDepth) {
        if (t.multisampled) {
            body +=
                "    ivec2 intTexCoord = ivec2(vTexCoord * uViewportLookupScale.xy);\n"
                "    highp vec4 depths;\n"
                "    depths.x = texelFetch(uDepthTexture, intTexCoord + ivec2(-1, -1), 0).r;\n"
                "    depths.y = texelFetch(uDepthTexture, intTexCoord + ivec2(-1, 1), 0).r;\n"
                "    depths.z = texelFetch(uDepthTexture, intTexCoord + ivec2(1, -1), 0).r;\n"
                "    depths.w = texelFetch(uDepthTexture, intTexCoord, 0).r;\n";
        } else {
            body += "    highp vec4 depths = textureGatherCompat(uDepthTexture, vTexCoord, uViewportLookupScale.zw);\n";
        }
        body += "    highp float depth = max(depths.x, max(depths.y, max(depths.z, depths.w)));\n"
                "    gl_FragDepth = depth;\n";
    } else if (t.depth) {
        body += t.multisampled ? "    highp float depth = texelFetch(uDepthTexture, depthCoord, 0).r;\n"
                               : "    highp float depth = texture2DLodCompat(uDepthTexture, depthCoord, 0.0).r;\n";
        body += "    gl_FragDepth = depth;\n";
    }
    body += "}\n";
    return body;
}

// Counts of 0 and 1 both mean single-sampled, and a missing texture counts as single-sampled too.
// The test on m_SampleCount in ResolveViaQuad draws the same line, so the bounds get the units the
// chosen shader expects.
bool IsMultisampled(const Texture* texture) { return texture != nullptr && texture->GetDesc().m_SampleCount >= 2; }

}  // namespace

RenderTargetResolver::RenderTargetResolver()
    : m_colourDepthProgram("textureColourDepthCopyShader"),
      m_colourDepthMaxProgram("textureColourDepthDownsampleCopyShader"),
      m_colourProgram("textureColourCopyShader"),
      m_depthProgram("textureDepthCopyShader"),
      m_depthMaxProgram("textureDepthDownsampleCopyShader"),
      m_colourDepthProgramMS("textureColourDepthMSCopyShader"),
      m_colourDepthMaxProgramMS("textureColourDepthDownsampleMSCopyShader"),
      m_colourProgramMS("textureColourMSCopyShader"),
      m_depthProgramMS("textureDepthMSCopyShader"),
      m_depthMaxProgramMS("textureDepthDownsampleMSCopyShader") {}

namespace {

// Each program's text, and what the device must have to run it.
struct ProgramRecipe {
    // A pointer to member lets one static table serve every resolver object; it is applied to an
    // instance in Build and DestroyRenderingResources.
    ShaderProgram RenderTargetResolver::*program;
    ProgramText text;  // multisampled slice colour depth max
};

}  // namespace

// Inside the class's scope for its private members; the order is that of
// m_built's bits.
struct RenderTargetResolverRecipes {
    // The row index is the bit number: m_colourProgram is row 0 and mask 1, m_depthMaxProgram is
    // row 5 and mask 32. A program that PickProgram can return needs a row here, otherwise Build
    // finds no match and leaves it uncompiled.
    static constexpr ProgramRecipe kPrograms[] = {
        {&RenderTargetResolver::m_colourProgram, {false, false, true, false, false}},
        {&RenderTargetResolver::m_sliceColourProgram, {false, true, true, false, false}},
        {&RenderTargetResolver::m_colourDepthProgram, {false, false, true, true, false}},
        {&RenderTargetResolver::m_colourDepthMaxProgram, {false, false, true, true, true}},
        {&RenderTargetResolver::m_depthProgram, {false, false, false, true, false}},
        {&RenderTargetResolver::m_depthMaxProgram, {false, false, false, true, true}},
        {&RenderTargetResolver::m_sliceDepthProgram, {false, true, false, true, false}},
        {&RenderTargetResolver::m_sliceColourDepthProgram, {false, true, true, true, false}},
        {&RenderTargetResolver::m_colourDepthProgramMS, {true, false, true, true, false}},
        {&RenderTargetResolver::m_colourDepthMaxProgramMS, {true, false, true, true, true}},
        {&RenderTargetResolver::m_colourProgramMS, {true, false, true, false, false}},
        {&RenderTargetResolver::m_depthProgramMS, {true, false, false, true, false}},
        {&RenderTargetResolver::m_depthMaxProgramMS, {true, false, false, true, true}},
        {&RenderTargetResolver::m_sliceColourProgramMS, {true, true, true, false, false}},
        {&RenderTargetResolver::m_sliceDepthProgramMS, {true, true, false, true, false}},
        {&RenderTargetResolver::m_sliceColourDepthProgramMS, {true, true, true, true, false}},
    };
};

// Only the quad is made here, and the result speaks for the quad alone. Clearing m_built lets each
// program compile again when it is next chosen, so a shader failure shows up at the first resolve
// that needs it.
bool RenderTargetResolver::CreateRenderingResources() {
    m_built = 0;
    return m_quad.Create(0);
}

// Finds the recipe by comparing addresses, so `wanted` must be a member of this same resolver and
// not a copy. The first resolve that uses a variant pays for its compilation; later ones stop at
// the bit test.
void RenderTargetResolver::Build(const ShaderProgram& wanted) const {
    const auto& recipes = RenderTargetResolverRecipes::kPrograms;
    // Sixteen rows use bits 0 to 15. Beyond 32 rows the shift below would go past the width of an
    // unsigned int.
    static_assert(std::size(RenderTargetResolverRecipes::kPrograms) <= 32, "m_built holds a bit a program");
    for (size_t i = 0; i < std::size(recipes); ++i) {
        ShaderProgram& program = const_cast<RenderTargetResolver*>(this)->*recipes[i].program;
        if (&program != &wanted) continue;
        if ((m_built & (1u << i)) != 0) return;
        // The bit is set before the attempt, so it means tried, not succeeded. A program that
        // fails or is unsupported is not compiled and logged again on every resolve; it gets
        // another chance only after the resources are created or destroyed.
        m_built |= 1u << i;
        const ProgramText& text = recipes[i].text;
        const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
        // Leaves the program unbuilt without logging when the device cannot write depth from a
        // shader or sample multisampled textures. The link state test in ResolveViaQuad then turns
        // the resolve away.
        if ((text.depth && !caps.m_FragDepth) || (text.multisampled && !caps.m_MultisampleTextures)) return;
        const std::string vertexText = ResolveQuad::VertexText();
        const std::string pixelText = ResolveQuad::PixelText(PixelBody(text).c_str());
        if (!program.CreateFromSourceString(vertexText.c_str(), pixelText.c_str(), ResolveQuad::Elements(), 1,
                                            SHADER_THREAD_SAFE_CACHE)) {
            LOG_ERROR("The resolve program %s did not build", program.GetName().c_str());
        }
        return;
    }
}

// Covers the whole table, including programs that were never built. The bits are cleared with
// them, as a stale bit would stop Build from compiling a destroyed program again.
void RenderTargetResolver::DestroyRenderingResources() {
    m_quad.Destroy();
    for (const ProgramRecipe& recipe : RenderTargetResolverRecipes::kPrograms) (this->*recipe.program).Destroy();
    m_built = 0;
}

// A slice is a valid rectangle other than the whole source, measured against the colour texture
// when there is one and the depth texture otherwise. For a 1024 by 512 source, (0, 0, 512, 512) is
// a slice while (0, 0, 1024, 512) is not. An invalid rectangle is treated as the whole texture.
bool RenderTargetResolver::IsSliceResolve(const Texture* srcColourTexture, const Texture* srcDepthTexture,
                                          const math::Rect<unsigned>& srcRect) {
    const Texture* source = srcColourTexture != nullptr ? srcColourTexture : srcDepthTexture;
    if (source == nullptr) return false;
    const math::Rect<unsigned> full(0, 0, source->GetDesc().m_Width, source->GetDesc().m_Height);
    return srcRect.Valid() && srcRect != full;
}

// A non-null result says that a variant exists for the request, not that it linked. Callers must
// check the link state before drawing with it.
const ShaderProgram* RenderTargetResolver::ChooseProgram(const Texture* srcColourTexture,
                                                         const Texture* srcDepthTexture, unsigned resolveMask,
                                                         const math::Rect<unsigned>& srcRect,
                                                         const math::Rect<unsigned>& dstRect) const {
    const ShaderProgram* program = PickProgram(srcColourTexture, srcDepthTexture, resolveMask, srcRect, dstRect);
    if (program != nullptr) Build(*program);
    return program;
}

// Reads the wanted outputs from resolveMask rather than from which textures are present, so a
// caller should set a bit only when it passes the matching texture. Null means the mask asks for
// neither colour nor depth.
const ShaderProgram* RenderTargetResolver::PickProgram(const Texture* srcColourTexture, const Texture* srcDepthTexture,
                                                       unsigned resolveMask, const math::Rect<unsigned>& srcRect,
                                                       const math::Rect<unsigned>& dstRect) const {
    const bool colour = (resolveMask & GL_COLOR_BUFFER_BIT) != 0;
    const bool depth = (resolveMask & GL_DEPTH_BUFFER_BIT) != 0;
    const bool colourMS = IsMultisampled(srcColourTexture);
    const bool depthMS = IsMultisampled(srcDepthTexture);
    const bool bothMS = srcColourTexture != nullptr && srcDepthTexture != nullptr && colourMS && depthMS;
    // Slices are decided first, so a sliced depth resolve reads one depth per pixel even when the
    // destination is smaller.
    if (IsSliceResolve(srcColourTexture, srcDepthTexture, srcRect)) {
        if (colour && depth) return bothMS ? &m_sliceColourDepthProgramMS : &m_sliceColourDepthProgram;
        if (depth) return depthMS ? &m_sliceDepthProgramMS : &m_sliceDepthProgram;
        if (colour) return colourMS ? &m_sliceColourProgramMS : &m_sliceColourProgram;
        return nullptr;
    }
    // Shrinking along one axis is enough: 1024 by 512 depth into a 512 by 512 rectangle takes the
    // maximum variant. Equal or larger destinations take the plain copy.
    const bool downsamples = srcDepthTexture != nullptr && (srcDepthTexture->GetDesc().m_Width > dstRect.width ||
                                                            srcDepthTexture->GetDesc().m_Height > dstRect.height);
    if (colour && depth) {
        if (bothMS) return downsamples ? &m_colourDepthMaxProgramMS : &m_colourDepthProgramMS;
        return downsamples ? &m_colourDepthMaxProgram : &m_colourDepthProgram;
    }
    if (depth) {
        if (depthMS) return downsamples ? &m_depthMaxProgramMS : &m_depthProgramMS;
        return downsamples ? &m_depthMaxProgram : &m_depthProgram;
    }
    // Colour has no separate shrinking variant; scaling of single-sampled colour is left to the
    // bilinear sampler bound in ResolveViaQuad.
    if (colour) return colourMS ? &m_colourProgramMS : &m_colourProgram;
    return nullptr;
}

// Draws at once on the immediate context. Uniform values are stored on the shared program, so each
// call sets those its variant needs again before the draw.
void RenderTargetResolver::ResolveViaQuad(ImmediateRenderContext& context, const Texture* srcColourTexture,
                                          const Texture* srcDepthTexture, const RenderTargets* dstRenderTargets,
                                          unsigned resolveMask, const math::Rect<unsigned>& srcRect,
                                          const math::Rect<unsigned>& dstRect) {
    TVK_ASSERT_MSG((resolveMask & GL_STENCIL_BUFFER_BIT) == 0, "Resolving stencil buffers is not currently supported");
    TVK_ASSERT_MSG(srcColourTexture || srcDepthTexture, "nothing to resolve: neither a colour nor a depth texture");
    // The asserted conditions are tested again as ordinary code, so the call returns without
    // drawing whatever the assert does. A stencil bit cancels the whole resolve, including any
    // colour or depth asked for with it.
    if ((resolveMask & GL_STENCIL_BUFFER_BIT) != 0 || (srcColourTexture == nullptr && srcDepthTexture == nullptr) ||
        dstRenderTargets == nullptr) {
        return;
    }
    const ShaderProgram* program = ChooseProgram(srcColourTexture, srcDepthTexture, resolveMask, srcRect, dstRect);
    // Catches the variants Build skipped or could not compile, which still come back from
    // ChooseProgram as valid pointers.
    if (program != nullptr && program->GetLinkState() != ShaderProgramLinkState::READY) program = nullptr;
    TVK_ASSERT_MSG(program != nullptr, "Attempting to resolve unsupported texture format");
    if (program == nullptr) return;
    ShaderProgram& shader = *const_cast<ShaderProgram*>(program);
    const BuiltinStates& states = BuiltinStates::Instance();
    const Texture::Desc& sourceDesc = (srcColourTexture != nullptr ? srcColourTexture : srcDepthTexture)->GetDesc();
    const bool slice = IsSliceResolve(srcColourTexture, srcDepthTexture, srcRect);

    RenderPipelineState pipeline;
    pipeline.SetRasteriserState(&states.m_DefaultRasteriserState);
    pipeline.SetBlendState(&states.m_OpaqueBlendState);
    pipeline.SetShaderProgram(program);
    OutputMergerState output;
    // The viewport limits the quad to dstRect, so the source or its slice is stretched over that
    // rectangle and not over the whole target.
    Viewport viewport{int32_t(dstRect.x), int32_t(dstRect.y), int32_t(dstRect.width), int32_t(dstRect.height)};
    output.SetViewports(&viewport, 1);
    output.SetRenderTargets(dstRenderTargets);

    const bool depthBound = (resolveMask & GL_DEPTH_BUFFER_BIT) != 0 && srcDepthTexture != nullptr &&
                            srcDepthTexture->IsCreated();
    if (depthBound) {
        pipeline.SetPSTextureSamplerPair(1, srcDepthTexture, shader.GetUniformLocationIndex(HashedString("uDepthTexture")),
                                         &states.m_PointClampSamplerState, false);
        // GL drops depth writes while the depth test is disabled, so writing gl_FragDepth needs an
        // enabled test that passes everything. The point sampler above keeps neighbouring depths
        // from being blended.
        pipeline.SetDepthStencilState(&states.m_DepthAlwaysDepthStencilState);
        output.SetDepthStencilClear(1.0f, 0);
        output.SetClearFlags(GetDepthTextureClearFlags(dstRenderTargets->GetDepthStencilTargetTexture()));
    } else {
        // With no depth source the depth test is off, so a colour resolve leaves the target's
        // depth as it was.
        pipeline.SetDepthStencilState(&states.m_DepthDisabledDepthStencilState);
    }
    if ((resolveMask & GL_COLOR_BUFFER_BIT) != 0 && srcColourTexture != nullptr && srcColourTexture->IsCreated()) {
        pipeline.SetPSTextureSamplerPair(0, srcColourTexture,
                                         shader.GetUniformLocationIndex(HashedString("uColourTexture")),
                                         &states.m_BilinearClampSamplerState, false);
    }
    if (slice) {
        const int location = shader.GetUniformLocationIndex(HashedString("uSliceBounds"));
        if (location >= 0) {
            float bounds[4] = {float(srcRect.x), float(srcRect.y), float(srcRect.width), float(srcRect.height)};
            // Single-sampled shaders take fractions. The rectangle (512, 0, 256, 128) of a 1024 by
            // 512 texture becomes (0.5, 0, 0.25, 0.25), so the quad reads x from 0.5 to 0.75. A
            // multisampled source keeps the texel values and reads columns 512 to 767.
            if (sourceDesc.m_SampleCount <= 1) {
                bounds[0] /= float(sourceDesc.m_Width);
                bounds[2] /= float(sourceDesc.m_Width);
                bounds[1] /= float(sourceDesc.m_Height);
                bounds[3] /= float(sourceDesc.m_Height);
            }
            shader.SetShaderConstFloat4(location, bounds[0], bounds[1], bounds[2], bounds[3]);
        }
    } else if (depthBound) {
        const int location = shader.GetUniformLocationIndex(HashedString("uViewportLookupScale"));
        // Only the maximum variants declare this uniform, so plain depth copies skip it. The
        // multisampled shader uses xy to reach texel indices, the other uses zw as the size of one
        // texel: 1024 by 512 gives 1/1024 and 1/512.
        if (location >= 0) {
            const float width = float(sourceDesc.m_Width), height = float(sourceDesc.m_Height);
            shader.SetShaderConstFloat4(location, width, height, 1.0f / width, 1.0f / height);
        }
    }
    // The draw comes last because it uses the uniforms, textures and output state gathered above.
    m_quad.Draw(context, *program, pipeline, output);
}

}  // namespace tvk::render
