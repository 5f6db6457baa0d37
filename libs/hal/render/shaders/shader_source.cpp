/*
 * Assembles the GLSL text placed ahead of a shader body, so that one body can compile under GLSL
 * 1.10 through 4.60. The header builder turns the version into a few yes/no groups, then appends
 * macros and helper functions according to those groups, the stage and the device capabilities. A
 * source stream first raises its precisions to the device minimum, then writes the header into
 * itself, leaving the body to be streamed in after it. The order of appends matters, because later
 * pieces use macros set by earlier ones. Capabilities come from the current render device, or from
 * defaults when there is none.
 */
#include "hal/render/shaders/shader_source.h"

#include "core/assert.h"
#include "hal/render/device/render_device.h"
#include "tvl/string/hashed_string.h"

namespace tvk::render {
namespace {

// Returns a reference either to the device's own capabilities or to a function static, so the
// fallback outlives every caller. The device is looked up again on each call, so nothing is cached
// from a time before it existed.
const RenderDeviceCaps& DeviceCaps() {
    static const RenderDeviceCaps noDevice;
    RenderDevice* device = RenderDevice::InstancePtr();
    return device != nullptr ? device->GetDeviceCaps() : noDevice;
}

// The version line, or null for a pair the device does not accept.
const char* VersionLine(int major, int minor) {
    if (major == 1) {
        switch (minor) {
            case 10: return "\n#version 110\n";
            case 20: return "\n#version 120\n";
            case 30: return "\n#version 130\n";
            case 40: return "\n#version 140\n";
            case 50: return "\n#version 150\n";
            default: return nullptr;
        }
    }
    // 3.30 is the one 3.x version accepted; 3, 20 gives null, which BuildGLSLHeader turns into the
    // fatal error.
    if (major == 3) return minor == 30 ? "\n#version 330\n" : nullptr;
    if (major == 4) {
        // Minor is in tens here too, so 4.00 is 0 and 4.50 is 50; a plain 5 gives null.
        switch (minor) {
            case 0: return "\n#version 400\n";
            case 10: return "\n#version 410\n";
            case 20: return "\n#version 420\n";
            case 30: return "\n#version 430\n";
            case 40: return "\n#version 440\n";
            case 50: return "\n#version 450\n";
            case 60: return "\n#version 460\n";
            default: return nullptr;
        }
    }
    return nullptr;
}

// True for 1.10 and 1.20, which link stages with varying instead of in and out.
bool IsLegacyGLSL(int major, int minor) { return major == 1 && minor <= 20; }

}  // namespace

std::string BuildGLSLHeader(int major, int minor, ShaderType type, const RenderDeviceCaps& caps) {
    const char* version = VersionLine(major, minor);
    if (version == nullptr) {
        TVK_FATAL("Unsupported GLSL shader language version");
        return std::string();
    }
    // The groups overlap. 1.20 is compat120 and legacy but not modern; 1.30 to 1.50, 3.30 and 4.x
    // are modern and compat120; 1.10 is legacy alone.
    const bool modern = major >= 2 || (major == 1 && minor >= 21);
    const bool compat120 = major >= 2 || (major == 1 && minor >= 20);
    const bool legacy = IsLegacyGLSL(major, minor);

    std::string h;
    h.reserve(4096);
    // GLSL allows only white space and comments before #version, so this must stay the first
    // append.
    h += version;
    h += "\n/***************************************************/\n"
         "/***************** GLSL Header *********************/\n"
         "/***************************************************/\n";
    // Extension directives have to come before the first real declaration or function, so they
    // stay above the helpers below.
    h += "#ifdef GL_EXT_gpu_shader4\n    #extension GL_EXT_gpu_shader4 : enable\n#endif\n";
    h += "#ifdef GL_ARB_gpu_shader5\n    #extension GL_ARB_gpu_shader5 : enable\n#endif\n";
    h += "#ifdef GL_ARB_derivative_control\n    #extension GL_ARB_derivative_control : enable\n#endif\n";
    if (caps.m_TextureGather) {
        h += "\n#ifdef GL_ARB_texture_gather\n    #extension GL_ARB_texture_gather : enable\n#endif\n";
    }
    h += "\n#define OGL_BACKEND\n";
    if (modern) {
        h += "\n#undef attribute\n#define attribute in\n";
        // From here on gl_FragColor in a modern text reads as FragColor, including in the output
        // declaration that the pixel branch adds further down.
        h += "\n#undef gl_FragColor\n#define gl_FragColor FragColor\n";
    }
    if (compat120) {
        h += "\n#define shadow2DCompat texture\n";
    } else {
        // In 1.10 shadow2D returns a vec4; taking x gives callers a float.
        h += "\nfloat shadow2DCompat(sampler2DShadow shadowMap, vec3 texCoord)\n{\n"
             "    return shadow2D(shadowMap, texCoord).x;\n}\n";
    }
    if (major > 1 || (major == 1 && minor >= 30)) {
        h += "\n#undef textureCube\n#define textureCube texture\n"
             "\n#undef texture2D\n#define texture2D texture\n"
             "\n#undef texture3D\n#define texture3D texture\n"
             "\n#undef texture2DLod\n#define texture2DLod textureLod\n"
             "\n#undef textureCubeLod\n#define textureCubeLod textureLod\n"
             "\n#undef texture2DGrad\n#define texture2DGrad textureGrad\n";
    }
    if (legacy) {
        // This would also turn an in qualifier on a function parameter into varying, so header
        // helpers added below must declare their parameters without it.
        h += "#define in varying\n#define out varying\n\n";
        h += "#if !defined(flat)\n    #define flat\n#endif\n#if !defined(smooth)\n    #define smooth\n#endif\n"
             "#if !defined(noperspective)\n    #define noperspective\n#endif\n\n";
    }
    if (caps.m_MultisampleTextures) h += "\n#define MSAA_AVAILABLE\n";
    if (caps.m_MaxTextureOffset >= 2) h += "\n#define TEXTURE_OFFSET_AVAILABLE\n";
    h += "#if !defined(lowp)\n    #define lowp\n#endif\n#if !defined(mediump)\n    #define mediump\n#endif\n"
         "#if !defined(highp)\n    #define highp\n#endif\n\n";
    h += "\n#define GRAPHICS_QUALITY_LOW 0\n#define GRAPHICS_QUALITY_MEDIUM 1\n#define GRAPHICS_QUALITY_HIGH 2\n"
         "#define GRAPHICS_QUALITY_ULTRA 3\n";
    // GLSL has precise and fma from 4.00 on. Below that precise expands to nothing, and one fma
    // overload per type does a plain multiply and add, without the single rounding of a fused one.
    if (major <= 3) {
        h += "#define precise\n";
        for (const char* t : {"float", "int", "vec2", "vec3", "vec4", "uint"}) {
            const std::string ty(t);
            h += ty + " fma(" + ty + " a, " + ty + " b, " + ty + " c)\n{\n   return (a * b) + c;\n}\n\n";
        }
    }
    if (type == SHADER_TYPE_VERTEX || type == SHADER_TYPE_PIXEL) {
        if (caps.m_TextureLod && compat120) {
            h += "\n#define shadow2DLodCompat texture2DLod\n";
        } else {
            h += "\n#define shadow2DLodCompat(shadowMap, texCoord, lod) shadow2DCompat(shadowMap, texCoord)\n";
        }
        if (caps.m_TextureLod) {
            h += "\n#define texture2DLodCompat texture2DLod\n";
            h += "\n#define textureCubeLodCompat textureCubeLod\n";
        } else {
            h += "\n#define texture2DLodCompat(sampler, texCoord, lod) texture2D(sampler, texCoord, lod)\n";
            h += "\n#define textureCubeLodCompat(sampler, texCoord, lod) textureCube(sampler, texCoord, lod)\n";
        }
        if (caps.m_TextureGather) {
            // textureGather returns the texels at offsets (0,1), (1,1), (1,0), (0,0). The wzxy
            // swizzle reorders them to (0,0), (1,0), (0,1), (1,1), the order the emulated version
            // below fills in, so shaders can index either result alike.
            h += "\n#define textureGatherCompat(sampler, texCoord, viewportScale) textureGather(sampler, "
                 "texCoord).wzxy\n";
        } else {
            h += "\nvec4 textureGatherCompat(sampler2D sampler, vec2 texCoord, vec2 viewportScale)\n{\n"
                 "   vec2 uv10 = texCoord + vec2(viewportScale.x, 0.0);\n"
                 "   vec2 uv01 = texCoord + vec2(0.0, viewportScale.y);\n"
                 "   vec2 uv11 = texCoord + viewportScale.xy;\n"
                 "   vec4 gatherResult;\n"
                 "   gatherResult[0] = float(texture2DLodCompat(sampler, texCoord, 0.0));\n"
                 "   gatherResult[1] = float(texture2DLodCompat(sampler, uv10, 0.0));\n"
                 "   gatherResult[2] = float(texture2DLodCompat(sampler, uv01, 0.0));\n"
                 "   gatherResult[3] = float(texture2DLodCompat(sampler, uv11, 0.0));\n"
                 "   return gatherResult;\n}\n";
        }
    }
    if (type == SHADER_TYPE_COMPUTE) {
        h += "\n#define SHADER_TYPE_COMPUTE\n";
        h += "\n#define sampler _UNDEFINED_SAMPLER_TYPE\n";
    } else if (type == SHADER_TYPE_PIXEL) {
        h += "\n#define SHADER_TYPE_PIXEL\n";
        // Through the earlier macro both forms declare an output named FragColor. 3.30 and 4.x fix
        // it to location 0, 1.30 to 1.50 leave the location out, and legacy versions keep the
        // built-in.
        if (major >= 3) {
            h += "\nlayout (location = 0) out vec4 gl_FragColor;\n";
        } else if (modern) {
            h += "\nout vec4 gl_FragColor;\n";
        }
    }
    // Uniform blocks are core GLSL from 1.40. Otherwise both macros expand to nothing and the
    // members between them stand as global declarations.
    if (caps.m_UniformBuffers && (major > 1 || (major == 1 && minor >= 40))) {
        h += "\n#define UNIFORM_BUFFER_BEGIN(name) layout (std140) uniform name { \n#define UNIFORM_BUFFER_END }; \n";
    } else {
        h += "\n#define UNIFORM_BUFFER_BEGIN(name) \n#define UNIFORM_BUFFER_END\n";
    }
    if (compat120) {
        h += "\nmat3 Mat4ToMat3(const mat4 inputMatrix)\n{\n    return mat3(inputMatrix);\n}\n";
    } else {
        h += "\nmat3 Mat4ToMat3(const mat4 inputMatrix)\n{\n    return mat3(inputMatrix[0][0], inputMatrix[0][1], "
             "inputMatrix[0][2], inputMatrix[1][0], inputMatrix[1][1], inputMatrix[1][2], inputMatrix[2][0], "
             "inputMatrix[2][1], inputMatrix[2][2]);\n}\n";
    }
    if (modern) {
        // No newline ends this define; the text appended next begins with one.
        h += "\n#define isNaN isnan";
    } else {
        // Every comparison with a NaN is false, so a value that is neither below, above nor equal
        // to zero is one.
        h += "\nbool isNaN(float val)\n{\n    return (val < 0.0 || 0.0 < val || val == 0.0) ? false : true;\n}\n";
    }
    h += "\n\n#ifndef GL_ARB_derivative_control\n    #define dFdxFine dFdx\n    #define dFdyFine dFdy\n"
         "    #define fwidthFine fwidth\n#endif\n\n";
    h += "\n/***************************************************/\n\n";
    return h;
}

std::string BuildGLSLHeader(int major, int minor, ShaderType type, const ShaderPrecisionProfile& /*precisions*/) {
    return BuildGLSLHeader(major, minor, type, DeviceCaps());
}

std::string DefineInOutGLSL() {
    const RenderDeviceCaps& caps = DeviceCaps();
    // Tests the current device's version, not that of any particular text.
    if (!IsLegacyGLSL(caps.m_GLSLVerMajor, caps.m_GLSLVerMinor)) return std::string();
    return "\n#define in varying\n#define out varying\n";
}

std::string UndefineInOutGLSL() {
    const RenderDeviceCaps& caps = DeviceCaps();
    if (!IsLegacyGLSL(caps.m_GLSLVerMajor, caps.m_GLSLVerMinor)) return std::string();
    // Lets text that follows use in and out as GLSL defines them, for instance on function
    // parameters.
    return "\n#ifdef in\n#undef in\n#endif"
           "\n#ifdef out\n#undef out\n#endif\n";
}

void ShaderSource::SetSource(const std::string& text) {
    m_source = text;
    // The hash is taken from the C string, so characters after an embedded null do not count.
    // ShaderManager uses it as the registry key for binaries.
    m_hash = HashStringFNV1(m_source.c_str());
}

// Swapping with a temporary frees the buffer, which clear() need not do. GetSource is empty
// afterwards, and the registry then matches this source by hash alone.
void ShaderSource::ClearSourceString() { std::string().swap(m_source); }

ShaderSourceStream::ShaderSourceStream(ShaderType type, const ShaderPrecisionProfile& precisions,
                                       std::ios_base::openmode mode)
    : std::stringstream(mode), m_type(type), m_precisions(precisions) {
    // Must run before the header is built, which is handed the raised values.
    RaisePrecisions();
    const RenderDeviceCaps& caps = DeviceCaps();
    *this << BuildGLSLHeader(caps.m_GLSLVerMajor, caps.m_GLSLVerMinor, type, m_precisions);
}

ShaderSourceStream::ShaderSourceStream(ShaderType type, const ShaderPrecisionProfile& precisions,
                                       const std::string& text, std::ios_base::openmode mode)
    : std::stringstream(text, mode), m_type(type), m_precisions(precisions) {
    // The text is taken as it stands, with no header written. Unless the mode includes ate, output
    // starts at position 0 and overwrites this text instead of extending it.
    RaisePrecisions();
}

void ShaderSourceStream::RaisePrecisions() {
    int stage = 0;
    switch (m_type) {
        case SHADER_TYPE_VERTEX: stage = 0; break;
        case SHADER_TYPE_PIXEL: stage = 1; break;
        case SHADER_TYPE_COMPUTE: stage = 2; break;
        default: TVK_ASSERT_ALWAYS("Unknown shader type"); return;
    }
    // Takes the larger value slot by slot: a requested 0 against a minimum of 1 becomes 1, while a
    // requested 2 stays.
    const ShaderPrecisionProfile& minimum = DeviceCaps().m_ShaderPrecision[stage];
    for (int i = 0; i < 6; ++i) {
        if (m_precisions.m_values[i] < minimum.m_values[i]) m_precisions.m_values[i] = minimum.m_values[i];
    }
}

}  // namespace tvk::render
