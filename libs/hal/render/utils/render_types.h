#pragma once
// The device-neutral rendering enumerations (texture kinds, filters, cull
// modes, cube faces, primitive and index types, vertex input formats, lock
// and update types) with their OpenGL translations, and the name tables of
// OpenGL debug messages and uniform types. Most carry the OpenGL value
// itself and go to OpenGL unchanged; all functions are pure, any thread.
#include <cstdint>

namespace tvk::render {

// The OpenGL texture target itself.
enum TextureType : int32_t {
    TEXTURE_TYPE_UNKNOWN = -1,
    TEXTURE_TYPE_2D = 0x0DE1,
    TEXTURE_TYPE_3D = 0x806F,
    TEXTURE_TYPE_CUBE = 0x8513,
    TEXTURE_TYPE_2D_ARRAY = 0x8C1A,
    TEXTURE_TYPE_RECTANGLE = 0x84F5,
    TEXTURE_TYPE_2D_MULTISAMPLE = 0x9100,
    TEXTURE_TYPE_2D_MULTISAMPLE_ARRAY = 0x9102,
    TEXTURE_TYPE_RENDERBUFFER = 0x8D41,
};

enum Filter : int32_t {
    FILTER_MIN_MAG_MIP_POINT = 0,
    FILTER_MIN_MAG_POINT_MIP_LINEAR = 1,
    FILTER_MIN_POINT_MAG_LINEAR_MIP_POINT = 2,
    FILTER_MIN_POINT_MAG_MIP_LINEAR = 3,
    FILTER_MIN_LINEAR_MAG_MIP_POINT = 4,
    FILTER_MIN_LINEAR_MAG_POINT_MIP_LINEAR = 5,
    FILTER_MIN_MAG_LINEAR_MIP_POINT = 6,
    FILTER_MIN_MAG_MIP_LINEAR = 7,
    FILTER_MIN_MAG_LINEAR = 8,
    FILTER_COMPARISON_MIN_MAG_MIP_POINT = 9,
    FILTER_COMPARISON_MIN_MAG_POINT_MIP_LINEAR = 10,
    FILTER_COMPARISON_MIN_POINT_MAG_LINEAR_MIP_POINT = 11,
    FILTER_COMPARISON_MIN_POINT_MAG_MIP_LINEAR = 12,
    FILTER_COMPARISON_MIN_LINEAR_MAG_MIP_POINT = 13,
    FILTER_COMPARISON_MIN_LINEAR_MAG_POINT_MIP_LINEAR = 14,
    FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT = 15,
    FILTER_COMPARISON_MIN_MAG_MIP_LINEAR = 16,
};
constexpr int32_t FILTER_COUNT = 17;

struct GLMinMagFilter {
    GLMinMagFilter() = default;
    explicit GLMinMagFilter(Filter filter);
    // With one level a mip-mapped minification filter becomes its base filter.
    void DisableMipMapping(uint32_t mipLevels);

    uint32_t m_minFilter = 0;
    uint32_t m_magFilter = 0;
    uint32_t m_compareMode = 0;
};
inline GLMinMagFilter gl_min_mag_filter(Filter filter) { return GLMinMagFilter(filter); }
bool IsLinearFilter(Filter filter);

// 0 (no culling) or the OpenGL face.
enum CullMode : uint32_t {
    CULL_NONE = 0,
    CULL_FRONT = 0x0404,
    CULL_BACK = 0x0405,
    CULL_FRONT_AND_BACK = 0x0408,
};
CullMode GetCullMode(uint32_t index);
// 0..3, or 0xFFFFFFFF for a value not in the table.
uint32_t GetCullModeIndex(uint32_t cullMode);

enum CubeFace : int32_t {
    CUBEFACE_UNKNOWN = -1,
    CUBEFACE_POSITIVE_X = 0x8515,
    CUBEFACE_NEGATIVE_X = 0x8516,
    CUBEFACE_POSITIVE_Y = 0x8517,
    CUBEFACE_NEGATIVE_Y = 0x8518,
    CUBEFACE_POSITIVE_Z = 0x8519,
    CUBEFACE_NEGATIVE_Z = 0x851A,
};
constexpr uint32_t CUBE_FACE_COUNT = 6;
CubeFace GetCubeMapFace(uint32_t index);
// Face minus POSITIVE_X when below 6, else -1.
int32_t GetCubeMapFaceIndex(int32_t face);

// The OpenGL primitive mode.
enum PrimitiveType : uint32_t {
    PRIMITIVE_POINTS = 0,
    PRIMITIVE_LINES = 1,
    PRIMITIVE_LINE_LOOP = 2,
    PRIMITIVE_LINE_STRIP = 3,
    PRIMITIVE_TRIANGLES = 4,
    PRIMITIVE_TRIANGLE_STRIP = 5,
    PRIMITIVE_TRIANGLE_FAN = 6,
};
// Whether the count can make one primitive of the mode.
bool VerifyVertexCount(uint32_t primitiveType, int vertexCount);

// The OpenGL index type, or -1 without an index buffer.
enum IndexType : int32_t {
    INDEX_TYPE_NONE = -1,
    INDEX_TYPE_UBYTE = 0x1401,
    INDEX_TYPE_USHORT = 0x1403,
    INDEX_TYPE_UINT = 0x1405,
};
// 1, 2, 4; 0 for none; 2 for any other value.
uint32_t GetIndexTypeSize(int32_t indexType);

enum ShaderInputFormat : int32_t {
    SHADER_INPUT_FORMAT_FLOAT1 = 0,
    SHADER_INPUT_FORMAT_FLOAT2,
    SHADER_INPUT_FORMAT_FLOAT3,
    SHADER_INPUT_FORMAT_FLOAT4,
    SHADER_INPUT_FORMAT_UINT1_FLOAT,
    SHADER_INPUT_FORMAT_BYTE1,
    SHADER_INPUT_FORMAT_BYTE2,
    SHADER_INPUT_FORMAT_BYTE3,
    SHADER_INPUT_FORMAT_BYTE4,
    SHADER_INPUT_FORMAT_UBYTE1,
    SHADER_INPUT_FORMAT_UBYTE2,
    SHADER_INPUT_FORMAT_UBYTE3,
    SHADER_INPUT_FORMAT_UBYTE4,
    SHADER_INPUT_FORMAT_SHORT1,
    SHADER_INPUT_FORMAT_SHORT2,
    SHADER_INPUT_FORMAT_SHORT3,
    SHADER_INPUT_FORMAT_SHORT4,
    SHADER_INPUT_FORMAT_USHORT1,
    SHADER_INPUT_FORMAT_USHORT2,
    SHADER_INPUT_FORMAT_USHORT3,
    SHADER_INPUT_FORMAT_USHORT4,
    SHADER_INPUT_FORMAT_UBYTE4_ALT,
    SHADER_INPUT_FORMAT_SHORT2_ALT,
    SHADER_INPUT_FORMAT_SHORT4_ALT,
    SHADER_INPUT_FORMAT_USHORT2_ALT,
    SHADER_INPUT_FORMAT_USHORT4_ALT,
    SHADER_INPUT_FORMAT_HALF2,
    SHADER_INPUT_FORMAT_HALF4,
    SHADER_INPUT_FORMAT_MAT2,
    SHADER_INPUT_FORMAT_MAT3,
    SHADER_INPUT_FORMAT_MAT4,
    SHADER_INPUT_FORMAT_UINT1,
    SHADER_INPUT_FORMAT_UINT2,
    SHADER_INPUT_FORMAT_UINT3,
    SHADER_INPUT_FORMAT_UINT4,
};
constexpr int32_t SHADER_INPUT_FORMAT_COUNT = 35;

// OpenGL component type, component count and the GLSL attribute type.
struct GLVertexElementFormat {
    GLVertexElementFormat() = default;
    explicit GLVertexElementFormat(ShaderInputFormat format);

    uint32_t m_componentType = 0;
    uint32_t m_componentCount = 0;
    const char* m_glslType = "";
};
inline GLVertexElementFormat gl_vertex_element_format(ShaderInputFormat format) {
    return GLVertexElementFormat(format);
}
// Bytes of the whole element, and the unit its offset must be aligned to.
uint32_t GetShaderInputElementSize(ShaderInputFormat format);
uint32_t GetShaderInputElementComponentSize(ShaderInputFormat format);

enum LockType : int32_t {
    LOCK_TYPE_INVALID = 0,
    LOCK_TYPE_READ = 1,
    LOCK_TYPE_WRITE_DISCARD_RANGE = 2,
    LOCK_TYPE_READ_WRITE = 3,
    LOCK_TYPE_WRITE_DISCARD = 4,
    LOCK_TYPE_WRITE = 5,
    LOCK_TYPE_WRITE_NO_OVERWRITE = 6,
    LOCK_TYPE_READ_PERSISTENT = 7,
    LOCK_TYPE_WRITE_PERSISTENT = 8,
};
// Access bits of a range mapping; an invalid type is an invariant failure (0).
uint32_t GetGLMapLockFlags(LockType lockType);
// Access of a whole-buffer mapping; types without one fail "Unsupported access type" (0).
uint32_t GetGLMapAccessFlags(LockType lockType);

// How a buffer update is carried out; only 1, 3 and 5 run on the calling
// thread, every other kind is handed to the render thread.
using UpdateType = int32_t;
bool IsUpdateTypeCurrentThread(UpdateType updateType);

// Names of OpenGL debug-output values, or null for a value not in the table.
const char* GetDebugMessageSeverityStr(uint32_t severity);
const char* GetDebugMessageSourceStr(uint32_t source);
const char* GetDebugMessageTypeStr(uint32_t type);

// Element count of a uniform type; an unknown type is an invariant failure (0).
uint32_t GetGLShaderTypeElementCount(uint32_t glType);
// The image uniform types.
bool IsBindingType(uint32_t glType);
bool IsSamplerType(uint32_t glType);
// The OpenGL binding query of the sampler's texture kind.
uint32_t GetTextureTypeForSampler(uint32_t samplerType);

// TEXTURE_TYPE_2D for the two multisample types, else the type itself.
TextureType TextureTypeForMipLevel(TextureType type);
bool IsMultiSampleTextureType(TextureType type);
// "Texture2D", "Texture3D", "TextureCube", or null.
const char* GetTextureTypeName(TextureType type);
uint32_t GetGLTextureBindingType(TextureType type);

}  // namespace tvk::render
