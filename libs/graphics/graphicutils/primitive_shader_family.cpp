/*
 * Assembles GLSL texts for a fixed set of small drawing programs and compiles them into one
 * process-wide array indexed by program type. Recipes pairs a vertex text with a pixel text, a
 * vertex record and a device capability; Init walks that list, skips what the device cannot run
 * and builds the rest. Create and Acquire bring the family up, either as a new object or by
 * rebuilding one left behind by a lost device. OnDeviceLost drops the programs and clears the flag
 * that Create and Acquire test, so the flag and the array have to change together.
 */
#include "graphics/graphicutils/primitive_shader_family.h"

#include <mutex>
#include <string>
#include <vector>

#include "core/assert.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_source.h"
#include "logger/logger.h"

namespace tvk {

namespace {

using render::VertexElementDesc;

// The usage under which the weights attribute of the seven-element table is declared; nothing else
// here refers to it.
constexpr render::VertexUsage BLEND_WEIGHTS_USAGE = 14;

// The common vertex stages. "Transform" is world = uWorldMat x (aPos, 1),
// clip = uViewProjMat x world.
const char* const TRANSFORM_HEAD =
    "attribute vec3 aPos;\n"
    "uniform mat4 uWorldMat;\n"
    "uniform mat4 uViewProjMat;\n";
// Belongs inside main() after TRANSFORM_HEAD, which declares the names it reads. The inner
// parentheses make this two matrix-by-vector products instead of a matrix-by-matrix product for
// each vertex.
const char* const TRANSFORM_POSITION = "    gl_Position = uViewProjMat * (uWorldMat * vec4(aPos, 1.0));\n";

// Takes positions that are already in clip space: no matrix is applied and w is 1, so the
// perspective divide leaves x, y and z as given.
const char* const VS_POS =
    "attribute vec3 aPos;\n"
    "void main() {\n"
    "    gl_Position = vec4(aPos, 1.0);\n"
    "}\n";

// Both variants write the same vVertexAlbedo output, so PS_COLOUR serves either one. With
// `uniformColour` the vertex colour is multiplied per component: an aColour red of 0.5 under a
// uColour red of 0.5 comes out as 0.25.
std::string VertexColour(bool uniformColour) {
    std::string s = TRANSFORM_HEAD;
    s += "attribute vec4 aColour;\n";
    if (uniformColour) s += "uniform vec4 uColour;\n";
    s += "out vec4 vVertexAlbedo;\nvoid main() {\n";
    s += TRANSFORM_POSITION;
    s += uniformColour ? "    vVertexAlbedo = aColour * uColour;\n" : "    vVertexAlbedo = aColour;\n";
    return s + "}\n";
}

// With `explicitDepth` the line that sets gl_Position.z must come after TRANSFORM_POSITION, which
// would otherwise overwrite it. The factor w cancels in the perspective divide: a uExplicitDepth
// of 0.25 gives z = -0.5 * w, hence -0.5 after the divide, whatever the vertex's own depth was.
std::string VertexUV(bool explicitDepth) {
    std::string s = TRANSFORM_HEAD;
    s += "attribute vec2 aTexCoord;\n";
    if (explicitDepth) s += "uniform float uExplicitDepth;\n";
    s += "out vec2 vTexCoord;\nvoid main() {\n";
    s += TRANSFORM_POSITION;
    s += "    vTexCoord = aTexCoord;\n";
    // The depth asked for is a window depth in 0..1; GL's clip space spans
    // -1..1 before the depth range maps it back.
    if (explicitDepth) s += "    gl_Position.z = (uExplicitDepth * 2.0 - 1.0) * gl_Position.w;\n";
    return s + "}\n";
}

// `slice3D` changes the type of vTexCoord from vec2 to vec3, and the pixel text must declare the
// same type or the program does not link. PS_IMAGE3D is the one that takes the vec3 form; uSliceZ
// is a uniform, so a whole draw shows a single slice.
std::string VertexUVColour(bool slice3D) {
    std::string s = TRANSFORM_HEAD;
    s += "attribute vec2 aTexCoord;\nattribute vec4 aColour;\n";
    if (slice3D) s += "uniform float uSliceZ;\nout vec3 vTexCoord;\n";
    else s += "out vec2 vTexCoord;\n";
    s += "out vec4 vVertexAlbedo;\nvoid main() {\n";
    s += TRANSFORM_POSITION;
    s += slice3D ? "    vTexCoord = vec3(aTexCoord, uSliceZ);\n" : "    vTexCoord = aTexCoord;\n";
    s += "    vVertexAlbedo = aColour;\n";
    return s + "}\n";
}

// Each of the four coordinate sets passes through under its own number, so that PS_UV4_COLOUR can
// sample texture n with coordinate n. The attribute names have to match those in
// PrimVertPosNormUV4Col's element table.
const char* const VS_UV4_COLOUR =
    "attribute vec3 aPos;\n"
    "attribute vec2 aTexCoord0;\n"
    "attribute vec2 aTexCoord1;\n"
    "attribute vec2 aTexCoord2;\n"
    "attribute vec2 aTexCoord3;\n"
    "attribute vec4 aTexBlendWeights;\n"
    "attribute vec4 aColour;\n"
    "uniform mat4 uWorldMat;\n"
    "uniform mat4 uViewProjMat;\n"
    "out vec2 vTexCoord0;\n"
    "out vec2 vTexCoord1;\n"
    "out vec2 vTexCoord2;\n"
    "out vec2 vTexCoord3;\n"
    "out vec4 vBlendWeights;\n"
    "out vec4 vColour;\n"
    "void main() {\n"
    "    gl_Position = uViewProjMat * (uWorldMat * vec4(aPos, 1.0));\n"
    "    vTexCoord0 = aTexCoord0;\n"
    "    vTexCoord1 = aTexCoord1;\n"
    "    vTexCoord2 = aTexCoord2;\n"
    "    vTexCoord3 = aTexCoord3;\n"
    "    vBlendWeights = aTexBlendWeights;\n"
    "    vColour = aColour;\n"
    "}\n";

// Clip-space positions as in VS_POS, plus a coordinate; a copy drawn with it needs no matrices
// set.
const char* const VS_UV_DEPTH =
    "attribute vec3 aPos;\n"
    "attribute vec2 aTexCoord;\n"
    "out vec2 vTexCoord;\n"
    "void main() {\n"
    "    gl_Position = vec4(aPos, 1.0);\n"
    "    vTexCoord = aTexCoord;\n"
    "}\n";

// Writes no colour; a draw with it still goes through the depth and stencil stages, so it can lay
// down depth alone.
const char* const PS_NOTHING = "void main() {\n}\n";
const char* const PS_COLOUR =
    "in vec4 vVertexAlbedo;\n"
    "void main() {\n"
    "    gl_FragColor = vVertexAlbedo;\n"
    "}\n";
// Asks for level 0 explicitly instead of letting the screen-space derivatives choose a mip level,
// as PS_UV_COLOUR does.
const char* const PS_UV =
    "in vec2 vTexCoord;\n"
    "uniform sampler2D sTexture;\n"
    "void main() {\n"
    "    gl_FragColor = texture2DLodCompat(sTexture, vTexCoord, 0.0);\n"
    "}\n";
// A multisample texture cannot be filtered or read by normalised coordinates, so the coordinate is
// scaled to texels and truncated: on a texture 8 texels wide, u = 0.3 gives 2.4 and reads column
// 2. Only sample 0 is fetched; the samples are not averaged.
const char* const PS_UV_MULTISAMPLE =
    "in vec2 vTexCoord;\n"
    "uniform sampler2DMS sTexture;\n"
    "void main() {\n"
    "    gl_FragColor = texelFetch(sTexture, ivec2(vTexCoord * vec2(textureSize(sTexture))), 0);\n"
    "}\n";
const char* const PS_UV_COLOUR =
    "in vec2 vTexCoord;\n"
    "in vec4 vVertexAlbedo;\n"
    "uniform sampler2D sTexture;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(sTexture, vTexCoord) * vVertexAlbedo;\n"
    "}\n";
// The layer coordinate is the constant 0, so this shows the first layer of the array whatever its
// depth.
const char* const PS_UV_COLOUR_ARRAY =
    "in vec2 vTexCoord;\n"
    "in vec4 vVertexAlbedo;\n"
    "uniform sampler2DArray sTexture;\n"
    "void main() {\n"
    "    gl_FragColor = texture(sTexture, vec3(vTexCoord, 0.0)) * vVertexAlbedo;\n"
    "}\n";
// The fetch of PS_UV_MULTISAMPLE, sample 0 only, tinted by the vertex colour.
const char* const PS_UV_COLOUR_MULTISAMPLE =
    "in vec2 vTexCoord;\n"
    "in vec4 vVertexAlbedo;\n"
    "uniform sampler2DMS sTexture;\n"
    "void main() {\n"
    "    gl_FragColor = texelFetch(sTexture, ivec2(vTexCoord * vec2(textureSize(sTexture))), 0) * vVertexAlbedo;\n"
    "}\n";
// Integer textures need an unsigned sampler type and return raw values, not 0..1. Red is scaled by
// a tenth, so a stored 5 shows as 0.5 and 10 as full red; the output is opaque.
const char* const PS_UV_COLOUR_UINT =
    "in vec2 vTexCoord;\n"
    "in vec4 vVertexAlbedo;\n"
    "uniform highp usampler2D sTexture;\n"
    "void main() {\n"
    "    uvec4 value = texture(sTexture, vTexCoord);\n"
    "    gl_FragColor = vec4(float(value.r) * 0.1, 0.0, 0.0, 1.0);\n"
    "}\n";
// The weights are used as they come and are not normalised. Weights (0.5, 0.5, 0, 0) over reds of
// 0.2 and 0.6 give 0.4, while weights that sum to 2 would double the brightness. The textures'
// alpha is ignored; the output alpha is the vertex colour's.
const char* const PS_UV4_COLOUR =
    "in vec2 vTexCoord0;\n"
    "in vec2 vTexCoord1;\n"
    "in vec2 vTexCoord2;\n"
    "in vec2 vTexCoord3;\n"
    "in vec4 vBlendWeights;\n"
    "in vec4 vColour;\n"
    "uniform sampler2D sTexture0;\n"
    "uniform sampler2D sTexture1;\n"
    "uniform sampler2D sTexture2;\n"
    "uniform sampler2D sTexture3;\n"
    "void main() {\n"
    "    vec4 t0 = texture2D(sTexture0, vTexCoord0);\n"
    "    vec4 t1 = texture2D(sTexture1, vTexCoord1);\n"
    "    vec4 t2 = texture2D(sTexture2, vTexCoord2);\n"
    "    vec4 t3 = texture2D(sTexture3, vTexCoord3);\n"
    "    vec3 rgb = t0.rgb * vBlendWeights.x + t1.rgb * vBlendWeights.y + t2.rgb * vBlendWeights.z +\n"
    "               t3.rgb * vBlendWeights.w;\n"
    "    gl_FragColor = vec4(vColour.rgb * rgb, vColour.a);\n"
    "}\n";
// Replaces the fragment's interpolated depth with the texture's red channel and writes no colour.
// The sampler is highp because depth read at a lower precision could lose bits. Writing
// gl_FragDepth is why the recipe asks for Capability::FRAG_DEPTH.
const char* const PS_UV_DEPTH =
    "in vec2 vTexCoord;\n"
    "uniform highp sampler2D sTexture;\n"
    "void main() {\n"
    "    gl_FragDepth = texture2DLodCompat(sTexture, vTexCoord, 0.0).r;\n"
    "}\n";

// The direction through a face's texel; `flipX` and `flipY` mirror the
// coordinate first (their bit n for face n).
std::string CubeDirection(unsigned flipX, unsigned flipY) {
    // In the generated GLSL `s` is a by-value parameter, so mirroring it inside a branch leaves
    // the caller's coordinate unchanged.
    std::string s =
        "uniform int uCubemapFace;\n"
        "vec3 CubeDirection(vec2 s) {\n";
    // Indexed by face in the order +x, -x, +y, -y, +z, -z. The face's own axis is fixed at 1 or -1
    // and the 0..1 coordinates are stretched to -1..1 on the other two. The result is not unit
    // length, which a cube lookup does not need.
    static const char* const FACE_DIRECTIONS[6] = {
        "vec3(1.0, 2.0 * s.y - 1.0, 2.0 * s.x - 1.0)",  "vec3(-1.0, 2.0 * s.y - 1.0, 2.0 * s.x - 1.0)",
        "vec3(2.0 * s.x - 1.0, 1.0, 2.0 * s.y - 1.0)",  "vec3(2.0 * s.x - 1.0, -1.0, 2.0 * s.y - 1.0)",
        "vec3(2.0 * s.x - 1.0, 2.0 * s.y - 1.0, 1.0)",  "vec3(2.0 * s.x - 1.0, 2.0 * s.y - 1.0, -1.0)"};
    for (unsigned face = 0; face < 6; ++face) {
        s += "    if (uCubemapFace == " + std::to_string(face) + ") {\n";
        // The mirroring has to be emitted before the return, which reads the changed `s`. For face
        // 0 of the colour table, s = (0.25, 0.5) becomes (0.75, 0.5) and the direction is (1, 0,
        // 0.5).
        if ((flipX >> face) & 1u) s += "        s.x = 1.0 - s.x;\n";
        if ((flipY >> face) & 1u) s += "        s.y = 1.0 - s.y;\n";
        s += std::string("        return ") + FACE_DIRECTIONS[face] + ";\n    }\n";
    }
    // A uCubemapFace outside 0..5 matches no branch and gets the zero vector; GLSL needs a return
    // on this path too.
    return s + "    return vec3(0.0);\n}\n";
}

// The two variants differ only in their mirror masks. Bit n of a mask belongs to face n, so
// 0b100001 selects faces 0 and 5.
std::string PixelCube(bool depthTable) {
    // Faces 0 and 5 mirror x in both tables; the colour table also mirrors
    // y on every face but +Y.
    std::string s = "in vec2 vTexCoord;\nin vec4 vVertexAlbedo;\nuniform samplerCube sTextureCube;\n";
    s += depthTable ? CubeDirection(0b100001u, 0u) : CubeDirection(0b100001u, 0b111011u);
    // The cube map's alpha is dropped: its rgb is tinted by the vertex colour, and the vertex
    // alpha alone sets the output's.
    s += "void main() {\n"
         "    vec3 direction = CubeDirection(vTexCoord);\n"
         "    gl_FragColor = vec4(textureCube(sTextureCube, direction).rgb * vVertexAlbedo.rgb, vVertexAlbedo.a);\n"
         "}\n";
    return s;
}

// Shows the red channel, where a depth texture returns its value, as grey. Only the alpha of the
// vertex colour counts here.
const char* const PS_IMAGE2D_DEPTH =
    "in vec2 vTexCoord;\n"
    "in vec4 vVertexAlbedo;\n"
    "uniform highp sampler2D sTexture;\n"
    "void main() {\n"
    "    float d = texture2D(sTexture, vTexCoord).r;\n"
    "    gl_FragColor = vec4(d, d, d, vVertexAlbedo.a);\n"
    "}\n";
const char* const PS_IMAGE2D_DEPTH_MULTISAMPLE =
    "in vec2 vTexCoord;\n"
    "in vec4 vVertexAlbedo;\n"
    "uniform highp sampler2DMS sTexture;\n"
    "void main() {\n"
    "    float d = texelFetch(sTexture, ivec2(vTexCoord * vec2(textureSize(sTexture))), 0).r;\n"
    "    gl_FragColor = vec4(d, d, d, vVertexAlbedo.a);\n"
    "}\n";
// Quadrants: red for u, v < 0.5, green u >= 0.5, blue v >= 0.5, alpha both.
const char* const VS_SEPARATE_RGBA =
    "attribute vec3 aPos;\n"
    "attribute vec2 aTexCoord;\n"
    "attribute vec4 aColour;\n"
    "uniform mat4 uWorldMat;\n"
    "uniform mat4 uViewProjMat;\n"
    "out vec2 vTexCoord;\n"
    "out vec4 vColour;\n"
    "void main() {\n"
    "    gl_Position = uViewProjMat * (uWorldMat * vec4(aPos, 1.0));\n"
    "    vTexCoord = aTexCoord;\n"
    "    vColour = aColour;\n"
    "}\n";
// Doubling the coordinate repeats the whole image in each quadrant, which relies on the texture's
// wrap mode being repeat. At (0.75, 0.25) the channel is 2 * 0 + 1 = 1, green, sampled at (1.5,
// 0.5). The value is divided by the vertex red, which acts as the range and must not be 0, and
// then inverted: a texel of 0.5 with a red of 2 gives 1 - 0.25 = 0.75.
const char* const PS_SEPARATE_RGBA =
    "in vec2 vTexCoord;\n"
    "in vec4 vColour;\n"
    "uniform sampler2D sTexture;\n"
    "void main() {\n"
    "    vec4 t = texture2D(sTexture, vTexCoord * 2.0);\n"
    "    int channel = int(2.0 * step(0.5, vTexCoord.y) + step(0.5, vTexCoord.x));\n"
    "    float value = 1.0 - t[channel] * (1.0 / vColour.r);\n"
    "    gl_FragColor = vec4(value, value, value, vColour.a);\n"
    "}\n";
// The third coordinate comes from uSliceZ by way of VertexUVColour(true). Texture alpha is kept
// here and multiplied by the vertex alpha.
const char* const PS_IMAGE3D =
    "in vec3 vTexCoord;\n"
    "in vec4 vVertexAlbedo;\n"
    "uniform sampler3D sTexture3D;\n"
    "void main() {\n"
    "    vec4 t = texture3D(sTexture3D, vTexCoord);\n"
    "    gl_FragColor = vec4(t.rgb * vVertexAlbedo.rgb, t.a * vVertexAlbedo.a);\n"
    "}\n";

// Names the vertex record a program reads; Elements turns it into that record's attribute table. A
// new value needs a case there, or the program is built with a null table and a count of 0.
enum class Record { POS, POS_COL, POS_UV, POS_UV_COL, POS_NORM_UV4_COL };

// The one device feature a program depends on; HasCapability maps each value to a flag in the
// device's caps.
enum class Capability { NONE, MULTISAMPLE, ARRAYS, IMAGE_LOAD_STORE, FRAG_DEPTH, TEXTURES_3D };

// Everything Init needs to build one program. The texts are owned strings because some of them are
// assembled at run time.
struct Recipe {
    PRIM_SHADER_TYPE type;
    const char* name;
    Record record;
    Capability capability;
    std::string vertex;
    std::string pixel;
};

// Asks the current device each time, so a rebuild on another device may skip a different set of
// programs.
bool HasCapability(Capability capability) {
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    switch (capability) {
        case Capability::NONE: return true;
        case Capability::MULTISAMPLE: return caps.m_MultisampleTextures;
        case Capability::ARRAYS: return caps.m_TextureArrays;
        case Capability::IMAGE_LOAD_STORE: return caps.m_ImageLoadStore;
        case Capability::FRAG_DEPTH: return caps.m_FragDepth;
        case Capability::TEXTURES_3D: return caps.m_3DTextures;
    }
    // Reached only by a value outside the enumeration; its program would be skipped.
    return false;
}

// The count is written by hand beside each table and must equal the length of the
// m_VertexElemDescs array returned.
const VertexElementDesc* Elements(Record record, unsigned& count) {
    switch (record) {
        case Record::POS: count = 1; return PrimVertPos::m_VertexElemDescs;
        case Record::POS_COL: count = 2; return PrimVertPosCol::m_VertexElemDescs;
        case Record::POS_UV: count = 2; return PrimVertPosUV::m_VertexElemDescs;
        case Record::POS_UV_COL: count = 3; return PrimVertPosUVCol::m_VertexElemDescs;
        case Record::POS_NORM_UV4_COL: count = 7; return PrimVertPosNormUV4Col::m_VertexElemDescs;
    }
    count = 0;
    return nullptr;
}

// In build order: the array program after the integer one, the cube depth
// program right after the cube one.
std::vector<Recipe> Recipes() {
    // Built once and copied into every recipe that uses it. A pixel text paired with it must take
    // its inputs as vec2 vTexCoord and vec4 vVertexAlbedo.
    const std::string uvColour = VertexUVColour(false);
    return {
        {PRIM_SHADER_POS, "PRIM_SHADER_POS", Record::POS, Capability::NONE, VS_POS, PS_NOTHING},
        {PRIM_SHADER_COLOUR, "PRIM_SHADER_COLOUR", Record::POS_COL, Capability::NONE, VertexColour(false), PS_COLOUR},
        {PRIM_SHADER_COLOUR_UNIFORM, "PRIM_SHADER_COLOUR_UNIFORM", Record::POS_COL, Capability::NONE,
         VertexColour(true), PS_COLOUR},
        {PRIM_SHADER_UV, "PRIM_SHADER_UV", Record::POS_UV, Capability::NONE, VertexUV(false), PS_UV},
        {PRIM_SHADER_UV_EXPLICITDEPTH, "PRIM_SHADER_UV_EXPLICITDEPTH", Record::POS_UV, Capability::NONE,
         VertexUV(true), PS_UV},
        {PRIM_SHADER_UV_EXPLICITDEPTH_MULTISAMPLE, "PRIM_SHADER_UV_EXPLICITDEPTH_MULTISAMPLE", Record::POS_UV,
         Capability::MULTISAMPLE, VertexUV(true), PS_UV_MULTISAMPLE},
        {PRIM_SHADER_UV_COLOUR, "PRIM_SHADER_UV_COLOUR", Record::POS_UV_COL, Capability::NONE, uvColour,
         PS_UV_COLOUR},
        {PRIM_SHADER_UV_COLOUR_MULTISAMPLE, "PRIM_SHADER_UV_COLOUR_MULTISAMPLE", Record::POS_UV_COL,
         Capability::MULTISAMPLE, uvColour, PS_UV_COLOUR_MULTISAMPLE},
        {PRIM_SHADER_UV_COLOUR_UINT, "PRIM_SHADER_UV_COLOUR_UINT", Record::POS_UV_COL, Capability::IMAGE_LOAD_STORE,
         uvColour, PS_UV_COLOUR_UINT},
        {PRIM_SHADER_UV_COLOUR_ARRAY, "PRIM_SHADER_UV_COLOUR_ARRAY", Record::POS_UV_COL, Capability::ARRAYS,
         uvColour, PS_UV_COLOUR_ARRAY},
        {PRIM_SHADER_UV4_COLOUR, "PRIM_SHADER_UV4_COLOUR", Record::POS_NORM_UV4_COL, Capability::NONE, VS_UV4_COLOUR,
         PS_UV4_COLOUR},
        {PRIM_SHADER_UV_DEPTH, "PRIM_SHADER_UV_DEPTH", Record::POS_UV, Capability::FRAG_DEPTH, VS_UV_DEPTH,
         PS_UV_DEPTH},
        {PRIM_SHADER_IMAGECUBE, "PRIM_SHADER_IMAGECUBE", Record::POS_UV_COL, Capability::NONE, uvColour,
         PixelCube(false)},
        {PRIM_SHADER_IMAGECUBE_DEPTH, "PRIM_SHADER_IMAGECUBE_DEPTH", Record::POS_UV_COL, Capability::NONE, uvColour,
         PixelCube(true)},
        {PRIM_SHADER_IMAGE2D_DEPTH, "PRIM_SHADER_IMAGE2D_DEPTH", Record::POS_UV_COL, Capability::NONE, uvColour,
         PS_IMAGE2D_DEPTH},
        {PRIM_SHADER_IMAGE2D_DEPTH_MULTISAMPLE, "PRIM_SHADER_IMAGE2D_DEPTH_MULTISAMPLE", Record::POS_UV_COL,
         Capability::MULTISAMPLE, uvColour, PS_IMAGE2D_DEPTH_MULTISAMPLE},
        {PRIM_SHADER_IMAGE2D_SEPARATE_RGBA, "PRIM_SHADER_IMAGE2D_SEPARATE_RGBA", Record::POS_UV_COL, Capability::NONE,
         VS_SEPARATE_RGBA, PS_SEPARATE_RGBA},
        {PRIM_SHADER_IMAGE3D, "PRIM_SHADER_IMAGE3D", Record::POS_UV_COL, Capability::TEXTURES_3D,
         VertexUVColour(true), PS_IMAGE3D},
    };
}

// Sets the first two entries to `first` and the other four to medium. Init passes high for vertex
// texts; for pixel texts it passes medium, which makes all six the same.
render::ShaderPrecisionProfile Precisions(render::ShaderVariablePrecision first) {
    render::ShaderPrecisionProfile profile{};
    profile.m_values[0] = first;
    profile.m_values[1] = first;
    for (int i = 2; i < 6; ++i) profile.m_values[i] = render::PRECISION_MEDIUM;
    return profile;
}

}  // namespace

// Attribute names in these tables must match the `attribute` declarations in the vertex texts, and
// their order follows the members of the record.
const VertexElementDesc PrimVertPos::m_VertexElemDescs[1] = {
    {0, "aPos", render::SHADER_INPUT_FORMAT_FLOAT3, false, render::VERTEX_USAGE_POSITION, 0}};
const VertexElementDesc PrimVertUV::m_VertexElemDescs[1] = {
    {0, "aTexCoord", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_TEXCOORD, 0}};
const VertexElementDesc PrimVertPosCol::m_VertexElemDescs[2] = {
    {0, "aPos", render::SHADER_INPUT_FORMAT_FLOAT3, false, render::VERTEX_USAGE_POSITION, 0},
    {0, "aColour", render::SHADER_INPUT_FORMAT_FLOAT4, false, render::VERTEX_USAGE_COLOUR, 0}};
const VertexElementDesc PrimVertPosUV::m_VertexElemDescs[2] = {
    {0, "aPos", render::SHADER_INPUT_FORMAT_FLOAT3, false, render::VERTEX_USAGE_POSITION, 0},
    {0, "aTexCoord", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_TEXCOORD, 0}};
const VertexElementDesc PrimVertPosUVCol::m_VertexElemDescs[3] = {
    {0, "aPos", render::SHADER_INPUT_FORMAT_FLOAT3, false, render::VERTEX_USAGE_POSITION, 0},
    {0, "aTexCoord", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_TEXCOORD, 0},
    {0, "aColour", render::SHADER_INPUT_FORMAT_FLOAT4, false, render::VERTEX_USAGE_COLOUR, 0}};
// The last value of each entry tells attributes of the same usage apart: the four coordinate sets
// share the texcoord usage and are numbered 0 to 3.
const VertexElementDesc PrimVertPosNormUV4Col::m_VertexElemDescs[7] = {
    {0, "aPos", render::SHADER_INPUT_FORMAT_FLOAT3, false, render::VERTEX_USAGE_POSITION, 0},
    {0, "aTexCoord0", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_TEXCOORD, 0},
    {0, "aTexCoord1", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_TEXCOORD, 1},
    {0, "aTexCoord2", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_TEXCOORD, 2},
    {0, "aTexCoord3", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_TEXCOORD, 3},
    {0, "aTexBlendWeights", render::SHADER_INPUT_FORMAT_FLOAT4, false, BLEND_WEIGHTS_USAGE, 0},
    {0, "aColour", render::SHADER_INPUT_FORMAT_FLOAT4, false, render::VERTEX_USAGE_COLOUR, 0}};

PrimitiveShaderFamily::PrimitiveShaderFamily() : RenderDeviceCallback(true, DEVICE_CALLBACK_PRIORITY) {
    m_initialised = Init();
    // A constructor cannot return failure, so the object stays alive with its programs released
    // and m_initialised false. Whoever constructs it has to check IsInitialised, as Create does.
    if (!m_initialised) {
        LOG_ERROR("Failed to initialise primitive shaders");
        DestroyGraphicResources();
    }
}

PrimitiveShaderFamily::~PrimitiveShaderFamily() { DestroyGraphicResources(); }

// Two paths lead to a standing family. An instance that lost its device is reused, so pointers to
// it stay valid; otherwise a new one is allocated. On failure either path removes the object and
// returns false.
bool PrimitiveShaderFamily::Create() {
    if (PrimitiveShaderFamily* left = InstancePtr()) {
        TVK_ASSERT_MSG(!left->m_initialised, "PrimitiveShaderFamily");
        if (left->m_initialised) return true;
        // OnDeviceLost ended the registration, so it is renewed before the programs are built;
        // without it the family would not hear of the new device's loss.
        left->RegisterRenderDeviceCallback(DEVICE_CALLBACK_PRIORITY);
        left->m_initialised = left->Init();
        if (left->m_initialised) return true;
        LOG_ERROR("Failed to initialise primitive shaders");
        Destroy();
        return false;
    }
    PrimitiveShaderFamily* family = new PrimitiveShaderFamily();
    if (family->IsInitialised()) return true;
    // When the new object is the singleton's instance it has to go through Destroy, so that
    // InstancePtr does not keep pointing at freed memory; otherwise it is simply deleted.
    if (InstancePtr() == family) Destroy();
    else delete family;
    return false;
}

// A standing family is returned without taking the lock. Otherwise one thread builds while the
// others wait on the mutex.
PrimitiveShaderFamily* PrimitiveShaderFamily::Acquire() {
    PrimitiveShaderFamily* family = InstancePtr();
    if (family != nullptr && family->m_initialised) return family;
    static std::mutex building;
    // Lives as long as the process and is never reset, so after one failed build Acquire makes no
    // further attempt, even on a later device. Calling Create directly does not consult it.
    static bool failed = false;
    std::lock_guard<std::mutex> lock(building);
    // Looked up again under the lock, because another thread may have finished the build while
    // this one waited.
    family = InstancePtr();
    if ((family == nullptr || !family->m_initialised) && !failed) failed = !Create();
    return InstancePtr();
}

// May compile every program on its first call, so it has the same need for a current render
// context as Acquire.
PrimitiveShaderFamily& PrimitiveShaderFamily::Use() {
    PrimitiveShaderFamily* family = Acquire();
    TVK_ASSERT_MSG(family != nullptr, "PrimitiveShaderFamily");
    return *family;
}

// A failure does not end the loop: the remaining programs are still attempted, so the log names
// each one that did not build. The caller decides what to do with a partly filled array.
bool PrimitiveShaderFamily::Init() {
    bool ok = true;
    const render::ShaderPrecisionProfile vertexPrecisions = Precisions(render::PRECISION_HIGH);
    const render::ShaderPrecisionProfile pixelPrecisions = Precisions(render::PRECISION_MEDIUM);
    for (const Recipe& recipe : Recipes()) {
        // Skipping leaves `ok` untouched, so a device without array textures, for example, can
        // still bring the family up.
        if (!HasCapability(recipe.capability)) continue;
        // New streams for each recipe, so that no text carries over from the program before.
        render::VertexShaderSourceStream vertex(vertexPrecisions);
        vertex << recipe.vertex;
        render::PixelShaderSourceStream pixel(pixelPrecisions);
        pixel << recipe.pixel;
        unsigned count = 0;
        const VertexElementDesc* elements = Elements(recipe.record, count);
        // Placed by type, not by position in the list, so the build order is free to differ from
        // the enumeration: the array program is number 7 but is built after the integer one,
        // number 9.
        render::ShaderProgram& program = m_programs[size_t(recipe.type)];
        program.SetName(recipe.name);
        // The strings returned by str() are temporaries that last until this full expression ends,
        // so the c_str() pointers are valid during the call but must not be kept after it.
        const bool created =
            program.CreateFromSourceString(vertex.str().c_str(), pixel.str().c_str(), elements, count, 0);
        if (!created) LOG_ERROR("The primitive program %s did not build", recipe.name);
        // The build has already run by this point, so the short circuit of && cannot skip one.
        ok = ok && created;
    }
    return ok;
}

// Only looks up the array and never triggers a build. PRIM_SHADER_COUNT is the array's size, not a
// valid type.
const render::ShaderProgram& PrimitiveShaderFamily::GetShaderProgram(PRIM_SHADER_TYPE type) const {
    TVK_ASSERT(type >= 0 && type < PRIM_SHADER_COUNT);
    return m_programs[size_t(type)];
}

render::ShaderProgram& PrimitiveShaderFamily::GetShaderProgram(PRIM_SHADER_TYPE type) {
    TVK_ASSERT(type >= 0 && type < PRIM_SHADER_COUNT);
    return m_programs[size_t(type)];
}

// Runs over the whole array, including programs that were skipped, and may run again on emptied
// ones, as when the destructor follows a device loss. It leaves m_initialised alone; a caller that
// keeps the object must clear the flag itself.
void PrimitiveShaderFamily::DestroyGraphicResources() {
    for (render::ShaderProgram& program : m_programs) program.Destroy();
}

void PrimitiveShaderFamily::OnDeviceLost() {
    DestroyGraphicResources();
    // Without this, Acquire would go on handing out the family with its programs destroyed, and
    // Create would take it for a standing one.
    m_initialised = false;
    UnregisterRenderDeviceCallback();
}

}  // namespace tvk
