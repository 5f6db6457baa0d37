// The 28 shader types' texts: the blocks every engine text opens with, the
// defines each source writes, and every type compiled and linked on the
// device (Mesa under Xvfb) with its mandatory effects.
#include "graphics/marrow7/materials/shaders/shader_sources.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/mw7_shader_source_stream.h"
#include "graphics/shaderlib/tests/shader_compile_fixture.h"

namespace tvk::graphics {
namespace {

// Compared byte for byte against the built text in the empty-list test, so the row lengths and the
// leading newline both count.
const char* const DEFINES_BANNER =
    "\n/***************************************************/\n"
    "/***************** Effect Defines ******************/\n"
    "/***************************************************/\n";

// Union of what both stages insist on. For terrain, {VIEW_TRANSFORMS, VERTEX_COLOUR} and
// {VERTEX_COLOUR, SUNLIGHT_DIRECT_LIGHTING} give three effects. Both stages are then built from
// this one list, because a varying declared under an effect has to appear on both sides of the
// link.
EffectList Mandatory(ShaderType type) {
    const ShaderTypeValue& pair = *type;
    return pair.m_vertexSource->GetMandatoryEffects() | pair.m_pixelSource->GetMandatoryEffects();
}

// Counts overlapping matches too, since the search resumes one character after the last hit: "aa"
// is found twice in "aaa". A short pattern is also counted inside a longer one, which the
// downsample test relies on.
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The source's own part: after the mandatory block's closing rule.
std::string Body(const std::string& text) {
    // The same rule can stand earlier in the text, so the search for it starts from the resolution
    // define inside the mandatory block and not from the beginning.
    const std::string close = "\n/***************************************************/\n\n";
    const size_t mandatory = text.find("#define MATERIAL_SETTINGS_TEXTURE_RESOLUTION 128.0\n");
    // A text without the mandatory block comes back whole, so an exact comparison on it would then
    // include the header and defines.
    if (mandatory == std::string::npos) return text;
    return text.substr(text.find(close, mandatory) + close.size());
}

// Builds texts through the type table: dereferencing a ShaderType gives its vertex and pixel
// source. The base fixture supplies CompileAndLink, so the tests that only look at text run on the
// same fixture as those that link.
class ShaderSourcesTest : public test::ShaderCompileFixture {
protected:
    std::string Vertex(ShaderType type, const EffectList& list) { return (*type).m_vertexSource->GetSource(m_effects, list); }
    std::string Pixel(ShaderType type, const EffectList& list) { return (*type).m_pixelSource->GetSource(m_effects, list); }

    // Empty when both stages compile and the program links, else the log.
    std::string Link(ShaderType type, const EffectList& list) {
        // One list goes to both stages. Building them from different lists could leave the pixel
        // stage reading a varying that the vertex stage never declared.
        return CompileAndLink(Vertex(type, list), Pixel(type, list));
    }

    // Handed to each GetSource call. The terrain, water and particle sources leave that parameter
    // unnamed, so their text depends on the requested list and the device facts alone.
    EffectManager m_effects;
};

// Walks the enum by number, so a newly added type is covered without touching the test. The log is
// compared with an empty string, which makes a failure print the driver's message next to the
// type's name.
TEST_F(ShaderSourcesTest, EveryTypeLinksWithItsMandatoryEffects) {
    for (int type = 0; type < SHADER_TYPE_COUNT; ++type) {
        EffectList list = Mandatory(ShaderType(type));
        // Both water stages assert that WATER_COMMON was requested, yet only the vertex source
        // names it as mandatory; the pixel source depends on the caller's list to carry it.
        if (type == SHADER_TYPE_WATER) list.Add(WATER_COMMON);
        EXPECT_EQ(Link(ShaderType(type), list), "") << ShaderTypeStrings[type];
    }
}

// Richer permutations of the lit types: what the engine asks for in play.
TEST_F(ShaderSourcesTest, LitPermutationsLink) {
    // The extras come on top of the mandatory effects, so a row names just what it adds.
    struct Case {
        ShaderType type;
        EffectList extra;
    };
    // A type has several rows where its effects choose different texts. Terrain with MW7_MATERIAL,
    // for example, ends in another main file than terrain without it, and a single row could not
    // reach both.
    const Case cases[] = {
        {SHADER_TYPE_MODEL_GEOMETRY,
         {TEXTURE_ATLAS, ANIMATION_VERTEX, ANIMATION_SKINNED_VERTEX, SUNLIGHT_SHADOWS, SHADOWS_QUALITY_HIGH,
          FOG_DISTANCE, LIGHT_SCATTERING, POINT_LIGHTING, IRRADIANCE_LIGHTING, NORMAL_MAP, ALPHA_ENABLED,
          GAMMA_CORRECT_INPUTS, TINT, SSAO, HDR_SCALE, STIPPLE_CLIP_PLANE_FADE, CLIP_PLANE}},
        {SHADER_TYPE_MODEL_GEOMETRY, {TEXTURE_ATLAS, MW7_MATERIAL, DEFERRED_SHADOWS, SUNLIGHT_SHADOWS, POINT_LIGHTING,
                                      POINT_LIGHTING_VERTEX_DATA, POINT_LIGHTING_SPECULAR}},
        {SHADER_TYPE_MODEL_GEOMETRY_NORMAL, {TEXTURE_ATLAS, NORMAL_MAP, ALPHA_ENABLED, VERTEX_COLOUR, FACE_NORMAL}},
        {SHADER_TYPE_MODEL_GEOMETRY_SHADOW, {TEXTURE_ATLAS, ALPHA_ENABLED, VERTEX_COLOUR, ANIMATION_VERTEX}},
        {SHADER_TYPE_MODEL_GEOMETRY_POINT_SHADOW, {TEXTURE_ATLAS, ALPHA_ENABLED, VERTEX_COLOUR}},
        {SHADER_TYPE_MODEL_BILLBOARDS, {SUNLIGHT_DIRECT_LIGHTING, LIGHT_SCATTERING, FOG_DISTANCE, HDR_SCALE}},
        {SHADER_TYPE_TERRAIN, {TEXTURE_ATLAS, SUNLIGHT_SHADOWS, FOG_DISTANCE, LIGHT_SCATTERING, IRRADIANCE_LIGHTING,
                               SSAO, STIPPLE_CLIP_PLANE_FADE}},
        {SHADER_TYPE_TERRAIN, {TEXTURE_ATLAS, MW7_MATERIAL, POINT_LIGHTING}},
        {SHADER_TYPE_TERRAIN_NORMAL, {TEXTURE_ATLAS, NORMAL_MAP}},
        {SHADER_TYPE_WATER, {WATER_COMMON, SUNLIGHT_DIRECT_LIGHTING, WATER_NORMAL_MAPS, WATER_FOAM_MAP, REFLECTION,
                             REFRACTION, WATER_EXTINCTION, SUNLIGHT_SHADOWS, FOG_DISTANCE, LIGHT_SCATTERING}},
        {SHADER_TYPE_PARTICLE, {SUNLIGHT_DIRECT_LIGHTING, SUNLIGHT_SHADOWS, SOFT_PARTICLES, FOG_DISTANCE}},
        {SHADER_TYPE_GUI, {VERTEX_COLOUR, DIFFUSE_MAP, GUI_MASK, GUI_MIPMAP, PREMULTIPLY_ALPHA}},
        {SHADER_TYPE_SKYBOX, {FOG_DISTANCE, SKYBOX_TRANSITION}},
        {SHADER_TYPE_DEFERRED_SHADOWS, {SUNLIGHT_SHADOWS, TRANSLUCENT_SHADOWS, VIEW_TRANSFORMS}},
        {SHADER_TYPE_LIGHTPROBE, {IRRADIANCE}},
        // The debug views and the readers of the normal-and-depth target.
        {SHADER_TYPE_MODEL_GEOMETRY, {TEXTURE_ATLAS, DEBUG_ALBEDO, DEBUG_NORMALS, SUNLIGHT_SHADOWS,
                                      DEBUG_SUNLIGHT_SHADOW_CASCADE}},
        {SHADER_TYPE_TERRAIN, {TEXTURE_ATLAS, DEBUG_ALBEDO, DEBUG_NORMALS}},
        {SHADER_TYPE_WATER, {WATER_COMMON, WATER_NORMAL_MAPS, DEBUG_ALBEDO, DEBUG_NORMALS}},
        {SHADER_TYPE_HBAO, {MSAA}},
        {SHADER_TYPE_SSAO, {MSAA}},
        {SHADER_TYPE_GEOMETRY_AWARE_BLUR, {BLUR_VERTICAL, MSAA}},
    };
    for (const Case& c : cases) {
        // Joined before building, so both stages see the mandatory effects as well as the extras
        // even where a row leaves the mandatory ones out.
        const EffectList list = Mandatory(c.type) | c.extra;
        EXPECT_EQ(Link(c.type, list), "") << ShaderTypeStrings[c.type];
    }
}

// Mandatory effects are not added on the source's behalf: a list that asks for nothing gives a
// defines block with nothing in it, while the mandatory fragments are still written.
TEST_F(ShaderSourcesTest, AnEmptyListWritesTheHeaderAnEmptyDefinesBlockAndTheMandatoryBlock) {
    const std::string text = Pixel(SHADER_TYPE_GUI, EffectList());
    const std::string header = render::PixelShaderSourceStream(MW7PixelShaderSourceStream::DefaultPrecisions()).str();
    // rfind with position 0 can match at the very start alone, so this is a prefix test. It is an
    // ASSERT because header.size() is used as an offset right below.
    ASSERT_EQ(text.rfind(header, 0), 0u);
    // The match has to begin exactly where the header ends, which proves that nothing is written
    // between the two. The single newline after the banner shows that no define slipped in.
    EXPECT_EQ(text.find(std::string(DEFINES_BANNER) + "\n/*************************************************/\n\n"),
              header.size());
    EXPECT_NE(text.find("/********** Mandatory Shader Fragments *************/"), std::string::npos);
}

// The effects are added in a different order from the one expected in the text: VERTEX_COLOUR goes
// in first and comes out last. The order of the defines therefore does not follow the order of the
// Add calls.
TEST_F(ShaderSourcesTest, DefinesOnlyWhatTheSourceListsInRisingOrder) {
    EffectList list;
    list.Add(VERTEX_COLOUR);
    list.Add(SSAO);
    list.Add(SUNLIGHT_DIRECT_LIGHTING);
    list.Add(VIEW_TRANSFORMS);
    const std::string vs = Vertex(SHADER_TYPE_MODEL_GEOMETRY, list);
    // SSAO is requested but the model's vertex source does not list it, so it is dropped there.
    // The same list gives the define in the pixel text at the end of the test.
    EXPECT_EQ(vs.find("#define SSAO\n"), std::string::npos);
    const size_t sun = vs.find("#define SUNLIGHT_DIRECT_LIGHTING\n");
    const size_t view = vs.find("#define VIEW_TRANSFORMS\n");
    const size_t colour = vs.find("#define VERTEX_COLOUR\n");
    ASSERT_NE(sun, std::string::npos);
    EXPECT_LT(sun, view);
    EXPECT_LT(view, colour);
    // The pixel source lists SSAO.
    EXPECT_NE(Pixel(SHADER_TYPE_MODEL_GEOMETRY, list).find("#define SSAO\n"), std::string::npos);
}

// A pass that writes depth alone needs no pixel work, so the body must be exactly an empty main,
// with no uniforms or varyings before it. Body() strips the header, defines and mandatory block to
// allow the exact comparison.
TEST_F(ShaderSourcesTest, DepthOnlyNormalPassHasAnEmptyMain) {
    const std::string fs = Pixel(SHADER_TYPE_MODEL_GEOMETRY_NORMAL, {VIEW_TRANSFORMS, DEPTH_ONLY_GEOMETRY_PASS});
    EXPECT_EQ(Body(fs), "\nvoid main()\n{\n}\n");
    // ALPHA_ENABLED brings the real body back, even though the depth-only effect is still
    // requested.
    EXPECT_NE(Body(Pixel(SHADER_TYPE_MODEL_GEOMETRY_NORMAL, {VIEW_TRANSFORMS, DEPTH_ONLY_GEOMETRY_PASS, ALPHA_ENABLED})),
              "\nvoid main()\n{\n}\n");
    EXPECT_EQ(Body(Pixel(SHADER_TYPE_TERRAIN_NORMAL, {VIEW_TRANSFORMS, DEPTH_ONLY_GEOMETRY_PASS})), "\nvoid main()\n{\n}\n");
    // The shadow pass gets its empty main without any depth-only effect. VERTEX_COLOUR by itself
    // does not change that.
    EXPECT_EQ(Body(Pixel(SHADER_TYPE_MODEL_GEOMETRY_SHADOW, {VERTEX_COLOUR})), "\nvoid main()\n{\n}\n");
}

// The two clip defines are written by the sources themselves and are not effects, so each row
// states which of them its type and list should yield.
TEST_F(ShaderSourcesTest, StippleClipDefinesByType) {
    struct Case {
        ShaderType type;
        EffectList list;
        bool nearDefined;
        bool farDefined;
    };
    const EffectList model{VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, STIPPLE_CLIP_PLANE_FADE};
    // Models fade at both ends unless PUSH_TO_FARPLANE is set, which removes both defines. The
    // highlight type has both without asking for the stipple effect, and the terrain types write
    // the far one alone.
    const Case cases[] = {
        {SHADER_TYPE_MODEL_GEOMETRY, model, true, true},
        {SHADER_TYPE_MODEL_GEOMETRY, model | EffectList{PUSH_TO_FARPLANE}, false, false},
        {SHADER_TYPE_MODEL_GEOMETRY, {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING}, false, false},
        {SHADER_TYPE_MODEL_GEOMETRY_HIGHLIGHT, {VIEW_TRANSFORMS}, true, true},
        {SHADER_TYPE_TERRAIN, {VERTEX_COLOUR, SUNLIGHT_DIRECT_LIGHTING, STIPPLE_CLIP_PLANE_FADE}, false, true},
        {SHADER_TYPE_TERRAIN_NORMAL, {VIEW_TRANSFORMS, STIPPLE_CLIP_PLANE_FADE}, false, true},
    };
    for (const Case& c : cases) {
        const std::string fs = Pixel(c.type, c.list);
        // The newline in the pattern ends the name, so a longer define that begins the same way
        // would not count as a match.
        EXPECT_EQ(fs.find("#define STIPPLE_TRANSPARENCY_CLIP_NEAR\n") != std::string::npos, c.nearDefined)
            << ShaderTypeStrings[c.type];
        EXPECT_EQ(fs.find("#define STIPPLE_TRANSPARENCY_CLIP_FAR\n") != std::string::npos, c.farDefined)
            << ShaderTypeStrings[c.type];
    }
}

// WaterVaryings writes both directions from one list; this pins names, types and precision in the
// finished texts, where a difference between the stages would break the link.
TEST_F(ShaderSourcesTest, WaterStagesShareTheTwelveVaryings) {
    const EffectList list{VIEW_TRANSFORMS, WATER_COMMON};
    const std::string vs = Vertex(SHADER_TYPE_WATER, list);
    const std::string fs = Pixel(SHADER_TYPE_WATER, list);
    for (const char* name : {"vPosition_WaterDepth", "vColour", "vFlowControlMask_ViewSpaceDepth",
                             "vNoisyPatchFlow0_NoisyPatchFlow1", "vNoisyPatchFlow2_UVPack_NormalsFlow0Map0",
                             "vUVPack_NormalsFlow0Map1_NormalsFlow0Map2", "vUVPack_NormalsFlow1Map0_NormalsFlow1Map1",
                             "vUVPack_NormalsFlow1Map2_NormalsFlow2Map0", "vUVPack_NormalsFlow2Map1_NormalsFlow2Map2",
                             "vUVPack_NormalMapMacroUV_EmissiveUV[3]", "vUVPack_FoamUV"}) {
        // Foam is a highp vec2, the colour a plain vec4 and the others highp vec4. The pattern
        // runs from the qualifier to the semicolon, so uses of the name inside the shader's
        // functions are not counted, and a count of 1 rules out a second declaration.
        EXPECT_EQ(Count(vs, std::string("out ") + (std::string(name) == "vUVPack_FoamUV" ? "highp vec2 " : name == std::string("vColour") ? "vec4 " : "highp vec4 ") + name + ";"), 1u) << name;
        EXPECT_EQ(Count(fs, std::string("in ") + (std::string(name) == "vUVPack_FoamUV" ? "highp vec2 " : name == std::string("vColour") ? "vec4 " : "highp vec4 ") + name + ";"), 1u) << name;
    }
    // This varying belongs to the reduced set written under UseGLES2CompatMode(). The test thus
    // expects a device on which that mode is off.
    EXPECT_EQ(Count(vs, "vUVPack_NormalsFlow1Map0_NormalsFlow2Map0;"), 0u);
}

TEST_F(ShaderSourcesTest, ShadowVertexShadersCarryDefinesButNoMandatoryBlock) {
    for (ShaderType type : {SHADER_TYPE_MODEL_GEOMETRY_SHADOW, SHADER_TYPE_MODEL_GEOMETRY_POINT_SHADOW}) {
        const std::string vs = Vertex(type, {VIEW_TRANSFORMS, VERTEX_COLOUR});
        EXPECT_NE(vs.find("#define VIEW_TRANSFORMS\n"), std::string::npos);
        // The defines alone are not enough to tell which stream was used, so the block's title is
        // looked for as well.
        EXPECT_EQ(vs.find("Mandatory Shader Fragments"), std::string::npos);
    }
    // Skin attributes after the atlas outputs in the shadow pass, after the
    // model attributes in the geometry pass.
    const std::string shadow = Vertex(SHADER_TYPE_MODEL_GEOMETRY_SHADOW,
                                      {TEXTURE_ATLAS, ANIMATION_VERTEX, ANIMATION_SKINNED_VERTEX});
    // Order alone is checked here; other declarations may stand between the two.
    EXPECT_LT(shadow.find("flat out vec2 vMaterialSettingsSlotXY;"), shadow.find("attribute vec4 aVertexSkinBones;"));
    const std::string geometry = Vertex(SHADER_TYPE_MODEL_GEOMETRY, {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, VERTEX_COLOUR,
                                                                     ANIMATION_SKINNED_VERTEX});
    // Here the two attributes must be direct neighbours, because the pattern spans the newline
    // between them.
    EXPECT_NE(geometry.find("attribute vec4 aMaterialSettingsSlotXY_TilePositionXZ;\nattribute vec4 aVertexSkinBones;"),
              std::string::npos);
}

// The extra samples are counted through the max() lines that fold them into the running depth.
TEST_F(ShaderSourcesTest, DepthDownsampleTakesFourExtraSamples) {
    const std::string fs = Pixel(SHADER_TYPE_DEPTH_DOWNSAMPLE, EffectList());
    EXPECT_EQ(Count(fs, "depth = max(depth,"), 4u);
    EXPECT_EQ(Count(fs, "-0.333333"), 4u);
    // "0.333333" also matches inside "-0.333333", so 8 means four negative and four positive
    // constants: two for each of the four extra samples.
    EXPECT_EQ(Count(fs, "0.333333"), 8u);
    const std::string packed = Pixel(SHADER_TYPE_DEPTH_DOWNSAMPLE_PACKED, EffectList());
    // The packed form keeps two running maxima, x1 and x2, and each must take in four samples of
    // its own.
    EXPECT_EQ(Count(packed, "x1 = max(x1,"), 4u);
    EXPECT_EQ(Count(packed, "x2 = max(x2,"), 4u);
    EXPECT_EQ(Count(packed, "-0.166667"), 8u);
}

}  // namespace
}  // namespace tvk::graphics
