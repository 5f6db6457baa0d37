/*
 * Maps the renderer's enums for filters, culling, cube faces, vertex formats, locks and texture
 * types to OpenGL constants, and some of them back. Dense enums index constant tables directly, so
 * row order and enum order have to agree; sparse OpenGL values go through linear searches or
 * switches. Nothing here calls OpenGL or keeps changing state. Values without a mapping end in a
 * fallback such as 0 or null, in some functions after an assert.
 */
#include "hal/render/utils/render_types.h"

#include <GL/glew.h>

#include "core/assert.h"

namespace tvk::render {

namespace {

struct FilterEntry {
    uint32_t minFilter;
    uint32_t magFilter;
};

// Rows 0-7; the comparison filters 9-16 repeat them with a compare mode.
const FilterEntry g_GLMinMagFilterLut[9] = {
    {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST}, {GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST},
    {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR},  {GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR},
    {GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST},  {GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST},
    {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},   {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
    {GL_LINEAR, GL_LINEAR},
};

const uint32_t CULLMODE_LUT[4] = {CULL_NONE, CULL_FRONT, CULL_BACK, CULL_FRONT_AND_BACK};

// In the order of OpenGL's own face constants, so GetCubeMapFaceIndex can find the index by
// subtraction.
const int32_t CUBE_FACE_LUT[CUBE_FACE_COUNT] = {CUBEFACE_POSITIVE_X, CUBEFACE_NEGATIVE_X, CUBEFACE_POSITIVE_Y,
                                                CUBEFACE_NEGATIVE_Y, CUBEFACE_POSITIVE_Z, CUBEFACE_NEGATIVE_Z};

struct VertexFormatEntry {
    uint32_t componentType;
    uint32_t count;
    const char* glslType;
    uint32_t size;
    // Bytes of one component, 4 for a vec3 of floats whose size is 12; matrix rows repeat the
    // whole size, so mat3 has 36 in both.
    uint32_t unit;
};

// Indexed by ShaderInputFormat, so the rows must keep the enum's order. Because the length is
// fixed, a missing last row would still compile, as zeros with a null glslType.
const VertexFormatEntry g_GLVertexFormatLut[SHADER_INPUT_FORMAT_COUNT] = {
    {GL_FLOAT, 1, "float", 4, 4},
    {GL_FLOAT, 2, "vec2", 8, 4},
    {GL_FLOAT, 3, "vec3", 12, 4},
    {GL_FLOAT, 4, "vec4", 16, 4},
    {GL_UNSIGNED_INT, 1, "float", 4, 4},
    {GL_BYTE, 1, "float", 1, 1},
    {GL_BYTE, 2, "vec2", 2, 1},
    {GL_BYTE, 3, "vec3", 3, 1},
    {GL_BYTE, 4, "vec4", 4, 1},
    {GL_UNSIGNED_BYTE, 1, "float", 1, 1},
    {GL_UNSIGNED_BYTE, 2, "vec2", 2, 1},
    {GL_UNSIGNED_BYTE, 3, "vec3", 3, 1},
    {GL_UNSIGNED_BYTE, 4, "vec4", 4, 1},
    {GL_SHORT, 1, "float", 2, 2},
    {GL_SHORT, 2, "vec2", 4, 2},
    {GL_SHORT, 3, "vec3", 6, 2},
    {GL_SHORT, 4, "vec4", 8, 2},
    {GL_UNSIGNED_SHORT, 1, "float", 2, 2},
    {GL_UNSIGNED_SHORT, 2, "vec2", 4, 2},
    {GL_UNSIGNED_SHORT, 3, "vec3", 6, 2},
    {GL_UNSIGNED_SHORT, 4, "vec4", 8, 2},
    {GL_UNSIGNED_BYTE, 4, "vec4", 4, 1},
    {GL_SHORT, 2, "vec2", 4, 2},
    {GL_SHORT, 4, "vec4", 8, 2},
    {GL_UNSIGNED_SHORT, 2, "vec2", 4, 2},
    {GL_UNSIGNED_SHORT, 4, "vec4", 8, 2},
    {GL_HALF_FLOAT, 2, "vec2", 4, 2},
    {GL_HALF_FLOAT, 4, "vec4", 8, 2},
    {GL_FLOAT, 4, "mat2", 16, 16},
    {GL_FLOAT, 9, "mat3", 36, 36},
    {GL_FLOAT, 16, "mat4", 64, 64},
    {GL_UNSIGNED_INT, 1, "uint", 4, 4},
    {GL_UNSIGNED_INT, 2, "uvec2", 8, 4},
    {GL_UNSIGNED_INT, 3, "uvec3", 12, 4},
    {GL_UNSIGNED_INT, 4, "uvec4", 16, 4},
};

bool InRange(ShaderInputFormat format) { return format >= 0 && format < SHADER_INPUT_FORMAT_COUNT; }

struct NameEntry {
    uint32_t value;
    const char* name;
};

// Returns null for a value the table lacks, so callers of the debug-name functions must test the
// result before printing it with %s.
template <size_t N>
const char* FindName(const NameEntry (&table)[N], uint32_t value) {
    for (const NameEntry& entry : table) {
        if (entry.value == value) return entry.name;
    }
    return nullptr;
}

const NameEntry g_DEBUG_MESSAGE_SEVERITY_STRINGS[] = {
    {GL_DEBUG_SEVERITY_HIGH, "DEBUG_SEVERITY_HIGH"},
    {GL_DEBUG_SEVERITY_MEDIUM, "DEBUG_SEVERITY_MEDIUM"},
    {GL_DEBUG_SEVERITY_LOW, "DEBUG_SEVERITY_LOW"},
    {GL_DEBUG_SEVERITY_NOTIFICATION, "DEBUG_SEVERITY_NOTIFICATION"},
};
const NameEntry g_DEBUG_MESSAGE_SOURCE_STRINGS[] = {
    {GL_DEBUG_SOURCE_API, "DEBUG_SOURCE_API"},
    {GL_DEBUG_SOURCE_SHADER_COMPILER, "DEBUG_SOURCE_SHADER_COMPILER"},
    {GL_DEBUG_SOURCE_WINDOW_SYSTEM, "DEBUG_SOURCE_WINDOW_SYSTEM"},
    {GL_DEBUG_SOURCE_THIRD_PARTY, "DEBUG_SOURCE_THIRD_PARTY"},
    {GL_DEBUG_SOURCE_APPLICATION, "DEBUG_SOURCE_APPLICATION"},
};
const NameEntry g_DEBUG_MESSAGE_TYPE_STRINGS[] = {
    {GL_DEBUG_TYPE_ERROR, "DEBUG_TYPE_ERROR"},
    {GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, "DEBUG_TYPE_DEPRECATED_BEHAVIOR"},
    {GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, "DEBUG_TYPE_UNDEFINED_BEHAVIOR"},
    {GL_DEBUG_TYPE_PERFORMANCE, "DEBUG_TYPE_PERFORMANCE"},
    {GL_DEBUG_TYPE_PORTABILITY, "DEBUG_TYPE_PORTABILITY"},
    {GL_DEBUG_TYPE_OTHER, "DEBUG_TYPE_OTHER"},
    {GL_DEBUG_TYPE_MARKER, "DEBUG_TYPE_MARKER"},
    {GL_DEBUG_TYPE_PUSH_GROUP, "DEBUG_TYPE_PUSH_GROUP"},
    {GL_DEBUG_TYPE_POP_GROUP, "DEBUG_TYPE_POP_GROUP"},
};

struct ElementCountEntry {
    uint32_t type;
    uint32_t count;
};
// Scalars per value of a uniform type, such as 9 for a mat3; an image or sampler counts as one.
const ElementCountEntry g_GLShaderTypeElementSizeMap[] = {
    {GL_FLOAT, 1},        {GL_FLOAT_VEC2, 2},        {GL_FLOAT_VEC3, 3},        {GL_FLOAT_VEC4, 4},
    {GL_INT, 1},          {GL_INT_VEC2, 2},          {GL_INT_VEC3, 3},          {GL_INT_VEC4, 4},
    {GL_UNSIGNED_INT, 1}, {GL_UNSIGNED_INT_VEC2, 2}, {GL_UNSIGNED_INT_VEC3, 3}, {GL_UNSIGNED_INT_VEC4, 4},
    {GL_BOOL, 1},         {GL_BOOL_VEC2, 2},         {GL_BOOL_VEC3, 3},         {GL_BOOL_VEC4, 4},
    {GL_FLOAT_MAT2, 4},   {GL_FLOAT_MAT3, 9},        {GL_FLOAT_MAT4, 16},       {GL_IMAGE_2D, 1},
    {GL_UNSIGNED_INT_IMAGE_2D, 1}, {GL_UNSIGNED_INT_SAMPLER_2D, 1},
};

}  // namespace

GLMinMagFilter::GLMinMagFilter(Filter filter) {
    if (!TVK_VERIFY(filter >= 0 && filter < FILTER_COUNT)) {
        return;
    }
    // Comparison filters follow the nine plain ones, so 9 uses row 0 and 16 uses row 7; row 8 has
    // no comparison twin.
    const bool comparison = filter > FILTER_MIN_MAG_LINEAR;
    const FilterEntry& entry = g_GLMinMagFilterLut[comparison ? filter - 9 : filter];
    m_minFilter = entry.minFilter;
    m_magFilter = entry.magFilter;
    m_compareMode = comparison ? GL_COMPARE_REF_TO_TEXTURE : 0;
}

void GLMinMagFilter::DisableMipMapping(uint32_t mipLevels) {
    TVK_ASSERT(mipLevels >= 1);
    if (mipLevels != 1) {
        return;
    }
    // The first word of the OpenGL name is the filter within a level and is kept:
    // GL_LINEAR_MIPMAP_NEAREST becomes GL_LINEAR. With a mipmapping filter, a texture lacking the
    // rest of its chain can count as incomplete and not show its image.
    if (m_minFilter == GL_NEAREST_MIPMAP_NEAREST || m_minFilter == GL_NEAREST_MIPMAP_LINEAR) {
        m_minFilter = GL_NEAREST;
    } else if (m_minFilter == GL_LINEAR_MIPMAP_NEAREST || m_minFilter == GL_LINEAR_MIPMAP_LINEAR) {
        m_minFilter = GL_LINEAR;
    }
}

bool IsLinearFilter(Filter filter) {
    return filter == FILTER_MIN_MAG_LINEAR_MIP_POINT || filter == FILTER_MIN_MAG_MIP_LINEAR ||
           filter == FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT || filter == FILTER_COMPARISON_MIN_MAG_MIP_LINEAR;
}

CullMode GetCullMode(uint32_t index) {
    if (!TVK_VERIFY(index < 4)) return CULL_NONE;
    return static_cast<CullMode>(CULLMODE_LUT[index]);
}

// Inverse of GetCullMode. An unknown mode gives 0xFFFFFFFF without an assert, so test the result
// before using it as an index.
uint32_t GetCullModeIndex(uint32_t cullMode) {
    for (uint32_t i = 0; i < 4; ++i) {
        if (CULLMODE_LUT[i] == cullMode) return i;
    }
    return 0xFFFFFFFFu;
}

CubeFace GetCubeMapFace(uint32_t index) {
    if (!TVK_VERIFY(index < CUBE_FACE_COUNT)) return CUBEFACE_UNKNOWN;
    return static_cast<CubeFace>(CUBE_FACE_LUT[index]);
}

int32_t GetCubeMapFaceIndex(int32_t face) {
    // OpenGL numbers the six faces consecutively from positive X, so negative Y gives 3. The
    // 64-bit difference keeps a very negative face from overflowing.
    const int64_t index = int64_t(face) - GL_TEXTURE_CUBE_MAP_POSITIVE_X;
    return index >= 0 && index < int64_t(CUBE_FACE_COUNT) ? static_cast<int32_t>(index) : -1;
}

// Checks the smallest drawable count, not whole primitives: 4 vertices pass for GL_TRIANGLES.
// Points and other unlisted types pass with any count, 0 included.
bool VerifyVertexCount(uint32_t primitiveType, int vertexCount) {
    switch (primitiveType) {
        case GL_TRIANGLES:
        case GL_TRIANGLE_STRIP:
        case GL_TRIANGLE_FAN: return vertexCount >= 3;
        case GL_LINES:
        case GL_LINE_LOOP:
        case GL_LINE_STRIP: return vertexCount >= 2;
        default: return true;
    }
}

uint32_t GetIndexTypeSize(int32_t indexType) {
    switch (indexType) {
        case INDEX_TYPE_NONE: return 0;
        case INDEX_TYPE_UBYTE: return 1;
        case INDEX_TYPE_UINT: return 4;
        // Any value not named above counts as a 2-byte index, an unknown one included.
        default: return 2;
    }
}

GLVertexElementFormat::GLVertexElementFormat(ShaderInputFormat format) {
    if (!TVK_VERIFY(InRange(format))) return;
    m_componentType = g_GLVertexFormatLut[format].componentType;
    m_componentCount = g_GLVertexFormatLut[format].count;
    m_glslType = g_GLVertexFormatLut[format].glslType;
}

uint32_t GetShaderInputElementSize(ShaderInputFormat format) {
    return TVK_VERIFY(InRange(format)) ? g_GLVertexFormatLut[format].size : 0;
}

uint32_t GetShaderInputElementComponentSize(ShaderInputFormat format) {
    return TVK_VERIFY(InRange(format)) ? g_GLVertexFormatLut[format].unit : 0;
}

uint32_t GetGLMapLockFlags(LockType lockType) {
    switch (lockType) {
        case LOCK_TYPE_READ: return GL_MAP_READ_BIT;
        // Gives up the contents of the mapped range alone, while LOCK_TYPE_WRITE_DISCARD gives up
        // the whole buffer; bytes not written afterwards are undefined.
        case LOCK_TYPE_WRITE_DISCARD_RANGE: return GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
        case LOCK_TYPE_READ_WRITE: return GL_MAP_READ_BIT | GL_MAP_WRITE_BIT;
        case LOCK_TYPE_WRITE_DISCARD: return GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
        case LOCK_TYPE_WRITE: return GL_MAP_WRITE_BIT;
        // OpenGL does not wait for the GPU here, so the caller must keep off ranges that pending
        // draws still read.
        case LOCK_TYPE_WRITE_NO_OVERWRITE: return GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        // Coherent, so no memory barrier is needed, though the reader must still wait for the GPU
        // work to finish.
        case LOCK_TYPE_READ_PERSISTENT: return GL_MAP_READ_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
        // Not coherent: each written range must be flushed with glFlushMappedBufferRange before
        // the GPU may rely on it.
        case LOCK_TYPE_WRITE_PERSISTENT: return GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_PERSISTENT_BIT;
        default: break;
    }
    TVK_ASSERT_ALWAYS("Invalid lock type %d", static_cast<int>(lockType));
    return 0;
}

// The access values of glMapBuffer, which carry no discard, unsynchronised or persistent hint:
// both discard types and no-overwrite become plain GL_WRITE_ONLY, and the persistent types end at
// the assert.
uint32_t GetGLMapAccessFlags(LockType lockType) {
    switch (lockType) {
        case LOCK_TYPE_READ: return GL_READ_ONLY;
        case LOCK_TYPE_WRITE_DISCARD_RANGE: return GL_WRITE_ONLY;
        case LOCK_TYPE_READ_WRITE: return GL_READ_WRITE;
        case LOCK_TYPE_WRITE_DISCARD: return GL_WRITE_ONLY;
        case LOCK_TYPE_WRITE_NO_OVERWRITE: return GL_WRITE_ONLY;
        default: break;
    }
    TVK_ASSERT_ALWAYS("Unsupported access type");
    return 0;
}

// Tests raw values, so renumbering UpdateType would change the answer.
bool IsUpdateTypeCurrentThread(UpdateType updateType) {
    return updateType == 1 || updateType == 3 || updateType == 5;
}

const char* GetDebugMessageSeverityStr(uint32_t severity) {
    return FindName(g_DEBUG_MESSAGE_SEVERITY_STRINGS, severity);
}
const char* GetDebugMessageSourceStr(uint32_t source) { return FindName(g_DEBUG_MESSAGE_SOURCE_STRINGS, source); }
const char* GetDebugMessageTypeStr(uint32_t type) { return FindName(g_DEBUG_MESSAGE_TYPE_STRINGS, type); }

// GL_SAMPLER_2D and the other types of IsSamplerType are absent from the table and would reach the
// assert, so such uniforms have to be recognised first.
uint32_t GetGLShaderTypeElementCount(uint32_t glType) {
    for (const ElementCountEntry& entry : g_GLShaderTypeElementSizeMap) {
        if (entry.type == glType) return entry.count;
    }
    TVK_ASSERT_ALWAYS("Unknown uniform type 0x%04X", glType);
    return 0;
}

// True for the image uniform types, whose OpenGL constants form one consecutive run over the
// float, int and unsigned versions; samplers lie outside it.
bool IsBindingType(uint32_t glType) {
    return glType >= GL_IMAGE_1D && glType <= GL_UNSIGNED_INT_IMAGE_2D_MULTISAMPLE_ARRAY;
}

// Integer samplers such as GL_UNSIGNED_INT_SAMPLER_2D are not in the list and give false.
bool IsSamplerType(uint32_t glType) {
    switch (glType) {
        case GL_SAMPLER_2D:
        case GL_SAMPLER_3D:
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_2D_SHADOW:
        case GL_SAMPLER_2D_ARRAY:
        case GL_SAMPLER_2D_MULTISAMPLE:
        case GL_SAMPLER_2D_MULTISAMPLE_ARRAY: return true;
        default: return false;
    }
}

// Gives the GL_TEXTURE_BINDING_* name for asking which texture is bound, not the target
// glBindTexture takes. A shadow sampler shares the 2-D binding, since depth comparison is sampling
// state and not a texture type.
uint32_t GetTextureTypeForSampler(uint32_t samplerType) {
    TVK_ASSERT(IsSamplerType(samplerType));
    switch (samplerType) {
        case GL_SAMPLER_2D:
        case GL_SAMPLER_2D_SHADOW: return GL_TEXTURE_BINDING_2D;
        case GL_SAMPLER_3D: return GL_TEXTURE_BINDING_3D;
        case GL_SAMPLER_CUBE: return GL_TEXTURE_BINDING_CUBE_MAP;
        case GL_SAMPLER_2D_ARRAY: return GL_TEXTURE_BINDING_2D_ARRAY;
        case GL_SAMPLER_2D_MULTISAMPLE: return GL_TEXTURE_BINDING_2D_MULTISAMPLE;
        case GL_SAMPLER_2D_MULTISAMPLE_ARRAY: return GL_TEXTURE_BINDING_2D_MULTISAMPLE_ARRAY;
        default: return 0;
    }
}

// A level of either multisample type is treated as a plain 2-D image; other types pass through
// unchanged.
TextureType TextureTypeForMipLevel(TextureType type) {
    return type == TEXTURE_TYPE_2D_MULTISAMPLE || type == TEXTURE_TYPE_2D_MULTISAMPLE_ARRAY ? TEXTURE_TYPE_2D : type;
}

bool IsMultiSampleTextureType(TextureType type) { return type == TEXTURE_TYPE_2D_MULTISAMPLE; }

const char* GetTextureTypeName(TextureType type) {
    switch (type) {
        case TEXTURE_TYPE_2D: return "Texture2D";
        case TEXTURE_TYPE_3D: return "Texture3D";
        case TEXTURE_TYPE_CUBE: return "TextureCube";
        // Array and multisample types have no name here and give null, which must not reach a %s.
        default: return nullptr;
    }
}

// Also a binding name, not a bind target. Narrower than GetTextureTypeForSampler: array and
// multisample types give 0.
uint32_t GetGLTextureBindingType(TextureType type) {
    switch (type) {
        case TEXTURE_TYPE_2D: return GL_TEXTURE_BINDING_2D;
        case TEXTURE_TYPE_3D: return GL_TEXTURE_BINDING_3D;
        case TEXTURE_TYPE_CUBE: return GL_TEXTURE_BINDING_CUBE_MAP;
        default: return 0;
    }
}

}  // namespace tvk::render
