// The sources of the two-dimensional, screen-space and utility shader
// types: GUI and lines, sky box, texture copies, ambient occlusion and its
// blur, light probes, cube-map blending, shadow cascade selection, the
// deferred shadow mask and the depth downsamples of occlusion culling.
#include <sstream>

#include "graphics/marrow7/materials/shaders/mw7_shader_source_stream.h"
#include "graphics/marrow7/materials/shaders/shader_sources.h"
#include "graphics/marrow7/materials/shaders/shared/light_fragments.h"
#include "graphics/marrow7/materials/shaders/source_writer.h"
#include "graphics/shaderlib/pack_utils.h"

namespace tvk::graphics {

namespace {

using render::PRECISION_HIGH;
using render::PRECISION_MEDIUM;

// These six precisions replace the default third argument of the engine's pixel stream. HBAOFS and
// SSAOFS pass them, while GeometryAwareBlurFS keeps the defaults.
render::ShaderPrecisionProfile AmbientOcclusionPrecisions() {
    return {{PRECISION_HIGH, PRECISION_MEDIUM, PRECISION_HIGH, PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM}};
}

// Gives the device's header for the stage with the engine's default vertex precisions, but no
// effect defines and no library fragments. A source built on it has to settle its effects in C++
// with Has() or Scat(), because a preprocessor test on an effect in its text would find no define
// from this stream.
render::VertexShaderSourceStream PlainVertexStream() {
    return render::VertexShaderSourceStream(MW7VertexShaderSourceStream::DefaultPrecisions());
}

// The pixel counterpart. Text written on it can't count on the engine's multisample, packing or
// viewport helpers; a method that needs a helper adds the text itself, as CubemapBlendFS does for
// its cube-map functions.
render::PixelShaderSourceStream PlainPixelStream() {
    return render::PixelShaderSourceStream(MW7PixelShaderSourceStream::DefaultPrecisions());
}

}  // namespace

// ---- GUI and LINE ---------------------------------------------------------

GUIVS::GUIVS() : ShaderSource({VERTEX_TRANSFORMS2D}, {VERTEX_COLOUR, DIFFUSE_MAP}) {}

// The request goes to two places: the stream turns the effects listed by GUIVS into defines, and
// the writer answers Has() for the declarations. A varying declared here and the code in GUI_VS
// that fills it must therefore hang on the same effect.
std::string GUIVS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7VertexShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    // The attributes are declared whatever the effects are. Their names must match those in the
    // vertex declaration, since Shader::ValidateShader searches this text for each element name.
    w.Attribute("vec2", "aVertexPosition2D")
        .Attribute("vec4", "aVertexColour")
        .Attribute("vec2", "aTextureUV")
        .Attribute("vec2", "aTextureUVAtlasMin")
        .Attribute("vec2", "aTextureUVAtlasExtents")
        .Uniform("mat4", "uProjectionMatrix");
    if (w.Has(VERTEX_COLOUR)) w.Out("vec4", "vColour");
    // Name, type and the flat qualifier must agree with the In and FlatIn calls of GUIFS, or the
    // stages don't link. The precision is spelled out on both sides, so neither varying depends on
    // its stage's default.
    if (w.Has(DIFFUSE_MAP)) w.Out("highp vec2", "vTextureUV2D").FlatOut("highp vec4", "vTextureUVAtlasMin_Extents");
    w.File(GUI_VS);
    return stream.str();
}

// VERTEX_TRANSFORMS2D is missing here although GUIVS demands it, because Shader's checks join the
// lists of both stages and an effect need only be listed where it is used. GUI_MIPMAP,
// PREMULTIPLY_ALPHA and GUI_MASK_TRANSITION have no branch in GetSource and reach GUI_FS as
// defines.
GUIFS::GUIFS()
    : ShaderSource({}, {VERTEX_COLOUR, DIFFUSE_MAP, GUI_MIPMAP, PREMULTIPLY_ALPHA, GUI_MASK, GUI_MASK_TRANSITION}) {}

std::string GUIFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    if (w.Has(VERTEX_COLOUR)) w.In("vec4", "vColour");
    if (w.Has(DIFFUSE_MAP)) {
        w.In("highp vec2", "vTextureUV2D").FlatIn("highp vec4", "vTextureUVAtlasMin_Extents").Uniform("sampler2D", "uDiffuseMap");
        // The mask sampler is declared only together with the diffuse map; a request with GUI_MASK
        // but no DIFFUSE_MAP gets neither sampler nor texture coordinates.
        if (w.Has(GUI_MASK)) w.Uniform("sampler2D", "uMaskMap");
    }
    w.File(GUI_FS);
    return stream.str();
}

LineVS::LineVS() : ShaderSource({VERTEX_TRANSFORMS2D}, {VERTEX_COLOUR}) {}

// With no defines in the plain stream, VERTEX_COLOUR is decided while the text is built. The
// varying's declaration and its assignment in main must come and go together, or main would name
// an undeclared variable.
std::string LineVS::GetSource(const EffectManager&, const EffectList& requested) const {
    auto stream = PlainVertexStream();
    SourceWriter w(stream, requested);
    w.Attribute("vec2", "aVertexPosition2D").Attribute("vec4", "aVertexColour").Uniform("mat4", "uProjectionMatrix");
    if (w.Has(VERTEX_COLOUR)) w.Out("vec4", "vColour");
    w.Text("\nvoid main()\n{\n");
    if (w.Has(VERTEX_COLOUR)) w.Text("    vColour = aVertexColour;\n");
    // The position enters the projection with z = 1.0, not 0.0 as in TextureToQuadVS, so the two
    // can end up at different depths under the same matrix.
    w.Text("    gl_Position = uProjectionMatrix * vec4(aVertexPosition2D, 1.0, 1.0);\n}\n");
    return stream.str();
}

LineFS::LineFS() : ShaderSource({}, {VERTEX_COLOUR}) {}

std::string LineFS::GetSource(const EffectManager&, const EffectList& requested) const {
    auto stream = PlainPixelStream();
    SourceWriter w(stream, requested);
    // A line without vertex colours is drawn white.
    if (w.Has(VERTEX_COLOUR)) {
        w.In("vec4", "vColour").Text("\nvoid main()\n{\n    gl_FragColor = vColour;\n}\n");
    } else {
        w.Text("\nvoid main()\n{\n    gl_FragColor = vec4(1.0, 1.0, 1.0, 1.0);\n}\n");
    }
    return stream.str();
}

// ---- SKYBOX and TEXTURE_TO_QUAD -------------------------------------------

SkyBoxVS::SkyBoxVS() : ShaderSource({}, {}) {}

std::string SkyBoxVS::GetSource(const EffectManager&, const EffectList& requested) const {
    auto stream = PlainVertexStream();
    SourceWriter w(stream, requested);
    w.Attribute("vec2", "aVertexPosition2D")
        .Attribute("vec3", "aVertexNormal")
        .Attribute("vec3", "aScatteringViewDirection")
        .Uniform("mat4", "uProjectionMatrix")
        .Out("vec3", "vViewSpaceNormal");
    // Declared under the same Scat() test as the assignment in main below and the matching input
    // in SkyBoxFS; changing one means changing all three.
    if (w.Scat()) w.Out("vec4", "vViewVectorAndLength");
    // The division by w is done by hand because w is then overwritten with 1.0: p = (2, 1, z, 2)
    // ends as (1, 0.5, 1, 1). Depth is pinned to 1.0, the far end of OpenGL's clip range, so the
    // sky lies behind nearer geometry. Against a depth buffer cleared to 1.0 it passes only with a
    // test that accepts equal values.
    w.Text("\nvoid main()\n{\n    vec4 p = uProjectionMatrix * vec4(aVertexPosition2D, 1.0, 1.0);\n    p /= p.w;\n"
           "    gl_Position = vec4(p.x, p.y, 1.0, 1.0);\n    vViewSpaceNormal = aVertexNormal;\n");
    if (w.Scat()) {
        // Direction in xyz, length in w: (0, 3, 4) becomes (0, 0.6, 0.8, 5). The attribute must
        // not be a zero vector, because normalize divides by the length.
        w.Text("    vViewVectorAndLength = vec4(normalize(aScatteringViewDirection), length(aScatteringViewDirection));\n");
    }
    w.Text("}");
    return stream.str();
}

// SKYBOX_TRANSITION has no branch in GetSource: both cube maps and the interpolant are declared in
// every permutation, and the effect reaches SKY_BOX_FS as a define.
SkyBoxFS::SkyBoxFS()
    : ShaderSource({}, {SUNLIGHT_DIRECT_LIGHTING, FOG_DISTANCE, LIGHT_SCATTERING, SKYBOX_LIGHT_SCATTERING,
                        SKYBOX_TRANSITION}) {}

std::string SkyBoxFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    w.Uniform("samplerCube", "uSkyBoxMap1")
        .Uniform("samplerCube", "uSkyBoxMap2")
        .Uniform("bool", "uSkyBoxUseFirst")
        .Uniform("bool", "uSkyBoxUseSecond")
        .Uniform("float", "uSkyBoxInterpolant")
        .Uniform("float", "uExposure");
    // GLSL needs a name declared before its use, so uniforms and inputs are written ahead of the
    // function fragments and SKY_BOX_FS comes last. A new block belongs above that file.
    if (w.Scat()) w.Text(DirLights::BuildUniforms());
    if (w.Has(FOG_DISTANCE)) w.Text(DistanceFog::BuildUniforms());
    w.In("vec3", "vViewSpaceNormal");
    if (w.Scat()) w.In("vec4", "vViewVectorAndLength");
    // The device's sRGB capability shapes this fragment, so the same effects can give another
    // text, and with it another source hash, on another device.
    w.Text(TextureCubeUtils::BuildFragment(w.Facts().m_caps.m_sRGBTextures));
    if (w.Has(FOG_DISTANCE)) w.Text(DistanceFog::BuildFSFragment());
    if (w.Scat()) {
        w.File(SHARED_LIGHT_SCATTERING_VSUNIFORMS_INC)
            .File(SHARED_LIGHT_SCATTERING_VSFUNCTIONS_INC)
            .File(SHARED_LIGHT_SCATTERING_FSFUNCTIONS_INC);
    }
    w.File(SKY_BOX_FS);
    return stream.str();
}

TextureToQuadVS::TextureToQuadVS() : ShaderSource({}, {}) {}

std::string TextureToQuadVS::GetSource(const EffectManager&, const EffectList& requested) const {
    auto stream = PlainVertexStream();
    SourceWriter w(stream, requested);
    w.Attribute("vec2", "aVertexPosition2D").Attribute("vec2", "aTextureUV").Uniform("mat4", "uProjectionMatrix");
    w.Out("vec2", "vTextureUV");
    // The texture coordinate is passed on unflipped, in contrast to DepthDownsampleVS.
    w.Text("\nvoid main()\n{\n    vTextureUV = aTextureUV;\n"
           "    gl_Position = uProjectionMatrix * vec4(aVertexPosition2D, 0.0, 1.0);\n}\n");
    return stream.str();
}

TextureToQuadFS::TextureToQuadFS() : ShaderSource({}, {}) {}

std::string TextureToQuadFS::GetSource(const EffectManager&, const EffectList& requested) const {
    auto stream = PlainPixelStream();
    SourceWriter w(stream, requested);
    w.In("vec2", "vTextureUV").Uniform("sampler2D", "uColorTexture");
    // All four channels are copied, alpha included, and no colour conversion is applied.
    w.Text("\nvoid main()\n{\n    gl_FragColor = texture2D(uColorTexture, vTextureUV);\n}\n");
    return stream.str();
}

// ---- AMBIENT OCCLUSION ----------------------------------------------------

SSAOVS::SSAOVS() : ShaderSource({}, {}) {}

std::string SSAOVS::GetSource(const EffectManager&, const EffectList& requested) const {
    auto stream = PlainVertexStream();
    // The writer is a temporary that has already gone when str() is read; what it wrote stays in
    // the stream, which is the only object that has to outlive the statement.
    SourceWriter(stream, requested).File(SSAO_VS);
    return stream.str();
}

// BLUR_VERTICAL gives this one source two permutations, told apart in GEOMETRY_AWARE_BLUR_FS by
// the define alone.
GeometryAwareBlurFS::GeometryAwareBlurFS() : ShaderSource({}, {MSAA, VIEWPORTLOOKUPSCALE, BLUR_VERTICAL}) {}

std::string GeometryAwareBlurFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter(stream, requested).File(GEOMETRY_AWARE_BLUR_FS);
    return stream.str();
}

HBAOFS::HBAOFS() : ShaderSource({}, {MSAA, VIEWPORTLOOKUPSCALE}) {}

std::string HBAOFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested, AmbientOcclusionPrecisions());
    SourceWriter(stream, requested).File(HBAO_FS);
    return stream.str();
}

// Takes the same effects and precisions as HBAOFS; only the library file differs, so the two can
// be requested with the same effect list.
SSAOFS::SSAOFS() : ShaderSource({}, {MSAA, VIEWPORTLOOKUPSCALE}) {}

std::string SSAOFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested, AmbientOcclusionPrecisions());
    SourceWriter(stream, requested).File(SSAO_FS);
    return stream.str();
}

// ---- LIGHTPROBE and CUBEMAP_BLEND -----------------------------------------

LightProbeVS::LightProbeVS() : ShaderSource({VIEW_TRANSFORMS}, {ANIMATION_VERTEX}) {}

std::string LightProbeVS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7VertexShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    w.Attribute("vec3", "aVertexPosition").Attribute("vec3", "aVertexNormal").Uniform("mat4", "uModelMatrix");
    w.ViewUniforms().Out("vec3", "vInvViewDirection").Out("vec3", "vNormal");
    // vInvViewDirection points from the surface to the camera, and LightProbeFS relies on that
    // sign. The camera position and view-projection matrix come from ViewUniforms(), which
    // therefore has to be written before main.
    w.Text("\nvoid main()\n{\n    vec4 position = uModelMatrix * vec4(aVertexPosition, 1.0);\n"
           "    gl_Position = uViewProjMatrix * position;\n"
           "    vInvViewDirection = -normalize(position.xyz - uCameraPosition);\n    vNormal = aVertexNormal;\n}\n");
    return stream.str();
}

LightProbeFS::LightProbeFS() : ShaderSource({}, {IRRADIANCE}) {}

std::string LightProbeFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    w.Uniform("samplerCube", "uGlobalEnvironmentMap");
    // The coefficients, the evaluation function further down and the call in main all depend on
    // IRRADIANCE; dropping one of them leaves an undeclared name.
    if (w.Has(IRRADIANCE)) w.Text(Irradiance::BuildUniforms());
    w.In("vec3", "vInvViewDirection").In("vec3", "vNormal");
    if (w.Has(IRRADIANCE)) w.Text(Irradiance::BuildFSFragment());
    // reflect() expects a vector running towards the surface but gets one running to the camera,
    // so it returns the mirror direction negated. Negating xy then leaves the mirror direction
    // with only z reversed. With (0.6, 0, 0.8) and normal (0, 0, 1), reflect gives (0.6, 0, -0.8)
    // and d becomes (-0.6, 0, -0.8), where the plain mirror direction is (-0.6, 0, 0.8).
    w.Text("\nvoid main()\n{\n    vec3 d = reflect(vInvViewDirection, vNormal);\n    d.xy = -d.xy;\n");
    w.Text(w.Has(IRRADIANCE) ? "    gl_FragColor = vec4(EvaluateSHLighting2ndOrder(vNormal, uIrradianceSHCoefs), 1.0);\n"
                             : "    gl_FragColor = vec4(textureCube(uGlobalEnvironmentMap, d).rgb, 1.0);\n");
    w.Text("}\n");
    return stream.str();
}

CubemapBlendVS::CubemapBlendVS() : ShaderSource({}, {}) {}

std::string CubemapBlendVS::GetSource(const EffectManager&, const EffectList& requested) const {
    auto stream = PlainVertexStream();
    SourceWriter w(stream, requested);
    w.Attribute("vec3", "aPos").Attribute("vec2", "aTexCoord").Uniform("int", "uCubemapFace").Out("vec3", "vTexCoord");
    // Turns a point on a face into the lookup direction, following OpenGL's face order (+X, -X,
    // +Y, -Y, +Z, -Z) and the orientation of each face. On face 0 the centre (0.5, 0.5) gives (1,
    // 0, 0) and the corner (0, 0) gives (1, 1, 1); on face 2 the same corner gives (-1, 1, -1).
    // The signs differ per face, so a change to one line turns or mirrors that face only. An index
    // outside 0 to 5 gives a zero vector, which names no direction.
    w.Text("\nvoid main()\n{\n    gl_Position = vec4(aPos, 1.0);\n    float u = aTexCoord.x;\n    float v = aTexCoord.y;\n"
           "    if (uCubemapFace == 0) vTexCoord = vec3(1.0, 2.0 * (1.0 - v) - 1.0, 2.0 * (1.0 - u) - 1.0);\n"
           "    else if (uCubemapFace == 1) vTexCoord = vec3(-1.0, 2.0 * (1.0 - v) - 1.0, 2.0 * u - 1.0);\n"
           "    else if (uCubemapFace == 2) vTexCoord = vec3(2.0 * u - 1.0, 1.0, 2.0 * v - 1.0);\n"
           "    else if (uCubemapFace == 3) vTexCoord = vec3(2.0 * u - 1.0, -1.0, 2.0 * (1.0 - v) - 1.0);\n"
           "    else if (uCubemapFace == 4) vTexCoord = vec3(2.0 * u - 1.0, 2.0 * (1.0 - v) - 1.0, 1.0);\n"
           "    else if (uCubemapFace == 5) vTexCoord = vec3(2.0 * (1.0 - u) - 1.0, 2.0 * (1.0 - v) - 1.0, -1.0);\n"
           "    else vTexCoord = vec3(0.0, 0.0, 0.0);\n}\n");
    return stream.str();
}

CubemapBlendFS::CubemapBlendFS() : ShaderSource({}, {}) {}

std::string CubemapBlendFS::GetSource(const EffectManager&, const EffectList& requested) const {
    auto stream = PlainPixelStream();
    SourceWriter w(stream, requested);
    const bool srgb = w.Facts().m_caps.m_sRGBTextures;
    // The plain stream brings no cube-map helpers, so their text is added here, and only for the
    // variant of main that calls them.
    if (srgb) w.Text(TextureCubeUtils::BuildFragment(true));
    w.In("vec3", "vTexCoord").Uniform("samplerCube", "sTextureCubeA").Uniform("samplerCube", "sTextureCubeB");
    w.Uniform("float", "uLerpValue");
    if (srgb) {
        // The blend is made on linear values and encoded to sRGB afterwards, so the weights act on
        // light rather than on encoded values.
        w.Text("\nvoid main()\n{\n    vec4 a = textureCubeSRGB(sTextureCubeA, vTexCoord);\n"
               "    vec4 b = textureCubeSRGB(sTextureCubeB, vTexCoord);\n"
               "    gl_FragColor = vec4(LinearToSRGB(mix(a, b, uLerpValue).rgb), 1.0);\n}\n");
    } else {
        // Without the capability the stored values are mixed as they are: 0.2 and 0.6 at
        // uLerpValue 0.25 give 0.3. In both variants 0 yields cube map A, 1 yields B, and alpha is
        // set to 1.0.
        w.Text("\nvoid main()\n{\n    vec4 a = textureCube(sTextureCubeA, vTexCoord);\n"
               "    vec4 b = textureCube(sTextureCubeB, vTexCoord);\n"
               "    gl_FragColor = vec4(mix(a, b, uLerpValue).rgb, 1.0);\n}\n");
    }
    return stream.str();
}

// ---- SHADOW_CASCADE_SELECTION and DEFERRED_SHADOWS ------------------------

ShadowCascadeSelectionVS::ShadowCascadeSelectionVS() : ShaderSource({}, {}) {}

std::string ShadowCascadeSelectionVS::GetSource(const EffectManager&, const EffectList& requested) const {
    auto stream = PlainVertexStream();
    // The shared cascade text goes in front of the file so that the file can use its declarations.
    SourceWriter(stream, requested).Text(DirLightShadowMapping::BuildSharedFragment()).File(SHADOW_CASCADE_SELECTION_VS);
    return stream.str();
}

ShadowCascadeSelectionFS::ShadowCascadeSelectionFS() : ShaderSource({}, {}) {}

std::string ShadowCascadeSelectionFS::GetSource(const EffectManager&, const EffectList& requested) const {
    auto stream = PlainPixelStream();
    // The flat input keeps one value over the whole primitive instead of blending between
    // vertices. It lands in red alone: 0.5 is written as (0.5, 0, 0, 1).
    SourceWriter(stream, requested)
        .FlatIn("float", "vColor")
        .Text("\nvoid main()\n{\n    gl_FragColor = vec4(vColor, 0.0, 0.0, 1.0);\n}\n");
    return stream.str();
}

DeferredShadowsVS::DeferredShadowsVS() : ShaderSource({}, {}) {}

std::string DeferredShadowsVS::GetSource(const EffectManager&, const EffectList& requested) const {
    auto stream = PlainVertexStream();
    SourceWriter(stream, requested).File(DEFERRED_SHADOWS_VS);
    return stream.str();
}

// SUNLIGHT_DIRECT_LIGHTING is mandatory, so a request that passes Shader::IsValidRequest always
// takes the first branch of GetSource. The shadows themselves stay optional.
DeferredShadowsFS::DeferredShadowsFS()
    : ShaderSource({SUNLIGHT_DIRECT_LIGHTING},
                   {MSAA, VIEW_TRANSFORMS, VIEWPORTLOOKUPSCALE, SUNLIGHT_SHADOWS, TRANSLUCENT_SHADOWS,
                    DEBUG_SUNLIGHT_SHADOW_CASCADE, SHADOWS_QUALITY_LOW, SHADOWS_QUALITY_MED, SHADOWS_QUALITY_HIGH,
                    SHADOWS_QUALITY_ULTRA}) {}

std::string DeferredShadowsFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    w.ViewUniforms();
    if (w.Has(SUNLIGHT_DIRECT_LIGHTING)) w.Text(DirLights::BuildUniforms());
    // Uniforms and filter code are built from the same Facts(), which keeps the declarations in
    // step with the code that reads them. The filter argument is fixed and doesn't vary with the
    // requested quality level.
    if (w.Has(SUNLIGHT_SHADOWS)) {
        w.SunlightViewTransformBlock(false)
            .Text(DirLightShadowMapping::BuildUniforms(w.Facts()))
            .Text(DirLightShadowMapping::BuildFSFragment(SHADOW_MAP_FILTER_POISSON_12, w.Facts()));
    }
    w.File(DEFERRED_SHADOWS_FS);
    return stream.str();
}

// ---- DEPTH_DOWNSAMPLE and DEPTH_DOWNSAMPLE_PACKED -------------------------

DepthDownsampleVS::DepthDownsampleVS() : ShaderSource({}, {}) {}

std::string DepthDownsampleVS::GetSource(const EffectManager&, const EffectList& requested) const {
    auto stream = PlainVertexStream();
    SourceWriter w(stream, requested);
    // main takes the position's xy as clip coordinates without a matrix, so a quad must span -1 to
    // 1 to fill the target; its z is ignored. A v of 0.25 leaves as 0.75.
    w.Attribute("vec3", "aVertexPosition").Attribute("vec2", "aTextureUV").Out("vec2", "vTextureUV");
    // The occlusion culling reads the depth buffer upside down.
    w.Text("\nvoid main()\n{\n    gl_Position = vec4(aVertexPosition.xy, 0.0, 1.0);\n"
           "    vTextureUV = vec2(aTextureUV.x, 1.0 - aTextureUV.y);\n}\n");
    return stream.str();
}

DepthDownsampleFS::DepthDownsampleFS() : ShaderSource({}, {VIEWPORTLOOKUPSCALE, MSAA}) {}

// Needs the engine stream: the multisample lookup, its sampler type and the viewport uniforms used
// below are not declared by this method.
std::string DepthDownsampleFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    w.Uniform("vec2", "uTexelSize").Uniform("SAMPLER_2D_AUTO_MULTISAMPLE", "uDepthTexture").In("vec2", "vTextureUV");
    // Maps 0 to 1 onto the viewport's part of the texture: with scale 0.5 and offset 0.25, a
    // coordinate of 1.0 becomes 0.75.
    w.Text("\nvec2 GetViewportUV(vec2 uv)\n{\n    return uv * uViewportOffsetScale.zw + uViewportOffsetScale.xy;\n}\n");
    w.Text("\nvoid main()\n{\n    float depth = texture2DMultisample(uDepthTexture, GetViewportUV(vTextureUV), "
           "uFullScreenLookupScale.zw).r;\n");
    const float third = 1.0f / 3.0f;
    // Four lookups a third of uTexelSize off the centre join the central one, so the result is the
    // largest of five depths. The loop is unrolled into text, and the offsets print as -0.333333
    // and 0.333333, which GLSL reads as floats.
    for (float y : {-third, third}) {
        for (float x : {-third, third}) {
            std::ostringstream line;
            line << "    depth = max(depth, texture2DMultisample(uDepthTexture, GetViewportUV(vTextureUV + uTexelSize * vec2("
                 << x << ", " << y << ")), uFullScreenLookupScale.zw).r);\n";
            w.Text(line.str());
        }
    }
    // Taking the maximum before the inversion keeps the largest depth: samples of 0.90 and 0.95
    // give 0.05. Inverting each sample first would need min instead.
    w.Text("    gl_FragColor = vec4(1.0 - depth, 0.0, 0.0, 1.0);\n}\n");
    return stream.str();
}

DepthDownsamplePackedFS::DepthDownsamplePackedFS() : ShaderSource({}, {VIEWPORTLOOKUPSCALE, MSAA}) {}

std::string DepthDownsamplePackedFS::GetSource(const EffectManager&, const EffectList& requested) const {
    MW7PixelShaderSourceStream stream(*this, requested);
    SourceWriter w(stream, requested);
    w.Uniform("vec2", "uTexelSize").Uniform("SAMPLER_2D_AUTO_MULTISAMPLE", "uDepthTexture").In("vec2", "vTextureUV");
    // Two depths side by side, each packed into two channels.
    w.Text("\nvoid main()\n{\n"
           "    vec2 uv1 = vTextureUV;\n    vec2 uv2 = vec2(vTextureUV.x + uTexelSize.x * 0.5, vTextureUV.y);\n"
           "    float x1 = texture2DMultisample(uDepthTexture, uv1, uViewportLookupScale.zw).r;\n"
           "    float x2 = texture2DMultisample(uDepthTexture, uv2, uViewportLookupScale.zw).r;\n");
    // The second point lies half of uTexelSize to the right of the first. With offsets of a sixth,
    // the lookups around the first fall at -1/6 and 1/6 and those around the second at 1/3 and
    // 2/3, so the columns are evenly spaced once the centres at 0 and 1/2 are counted.
    const float sixth = 1.0f / 6.0f;
    for (float y : {-sixth, sixth}) {
        for (float x : {-sixth, sixth}) {
            std::ostringstream line;
            // Both depths are gathered in the same pass but kept apart: x1 and x2 each end as the
            // maximum of their own five lookups.
            line << "    x1 = max(x1, texture2DMultisample(uDepthTexture, uv1 + uTexelSize * vec2(" << x << ", " << y
                 << "), uViewportLookupScale.zw).r);\n"
                 << "    x2 = max(x2, texture2DMultisample(uDepthTexture, uv2 + uTexelSize * vec2(" << x << ", " << y
                 << "), uViewportLookupScale.zw).r);\n";
            w.Text(line.str());
        }
    }
    // The clamp keeps a depth of exactly 1.0 out of the packing; it goes in as 0.999999. The first
    // depth fills red and green, the second blue and alpha, so the target needs all four channels
    // and blending would corrupt the second value. Unlike DepthDownsampleFS, the depth is not
    // inverted.
    w.Text("    x1 = clamp(x1, 0.0, 0.999999);\n    x2 = clamp(x2, 0.0, 0.999999);\n"
           "    gl_FragColor = vec4(PackFloatToVec2(x1), PackFloatToVec2(x2));\n}\n");
    return stream.str();
}

}  // namespace tvk::graphics
