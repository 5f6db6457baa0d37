#pragma once
// GLSL text as the device compiles it: the header every shader text starts
// with (chosen from the device's GLSL version and capabilities), the source
// streams that write it before the body, and a shader stage's text with its
// hash as a program keeps it.
#include <cstdint>
#include <sstream>
#include <string>

#include "hal/render/device/render_device_caps.h"

namespace tvk::render {

// The OpenGL stage enumerants themselves.
enum ShaderType : uint32_t {
    SHADER_TYPE_VERTEX = 0x8B31,
    SHADER_TYPE_PIXEL = 0x8B30,
    SHADER_TYPE_COMPUTE = 0x91B9,
};

// Compile flags shared by shaders and programs.
enum : uint8_t {
    SHADER_COMPILE_ASYNC = 1,
    SHADER_COMPILE_THREADED = 2,
    SHADER_COMPILE_THREADED_ASYNC = 3,
    SHADER_THREAD_SAFE_CACHE = 4,
};

// The header for GLSL `major`.`minor` (minor in tens: 1.20 is 1, 20) and a
// stage, with the capabilities of `caps`. An unsupported version is fatal
// ("Unsupported GLSL shader language version").
std::string BuildGLSLHeader(int major, int minor, ShaderType type, const RenderDeviceCaps& caps);
// The same with the render device's capabilities (default ones without a
// device). The precisions do not change the text.
std::string BuildGLSLHeader(int major, int minor, ShaderType type, const ShaderPrecisionProfile& precisions);

// The old in/out keywords for GLSL 1.10 and 1.20 devices, empty otherwise.
std::string DefineInOutGLSL();
std::string UndefineInOutGLSL();

class ShaderSource {
public:
    // Copies the text and keeps its 32-bit FNV-1 hash.
    void SetSource(const std::string& text);
    void SetSource(const char* text) { SetSource(std::string(text != nullptr ? text : "")); }
    const std::string& GetSource() const { return m_source; }
    uint64_t GetHash() const { return m_hash; }
    // Releases the text's storage; the hash stays.
    void ClearSourceString();

private:
    std::string m_source;
    uint64_t m_hash = 0;
};

// A text stream that starts with the device's header for its stage; the
// precisions are raised to the device's minimum profile for the stage.
class ShaderSourceStream : public std::stringstream {
public:
    ShaderSourceStream(ShaderType type, const ShaderPrecisionProfile& precisions,
                       std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out);
    ShaderSourceStream(ShaderType type, const ShaderPrecisionProfile& precisions, const std::string& text,
                       std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out);
    ~ShaderSourceStream() override = default;

    ShaderType GetType() const { return m_type; }
    const ShaderPrecisionProfile& GetPrecisions() const { return m_precisions; }

private:
    void RaisePrecisions();

    ShaderType m_type;
    ShaderPrecisionProfile m_precisions;
};

class VertexShaderSourceStream : public ShaderSourceStream {
public:
    explicit VertexShaderSourceStream(const ShaderPrecisionProfile& precisions,
                                      std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out)
        : ShaderSourceStream(SHADER_TYPE_VERTEX, precisions, mode) {}
};
class PixelShaderSourceStream : public ShaderSourceStream {
public:
    explicit PixelShaderSourceStream(const ShaderPrecisionProfile& precisions,
                                     std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out)
        : ShaderSourceStream(SHADER_TYPE_PIXEL, precisions, mode) {}
};
class ComputeShaderSourceStream : public ShaderSourceStream {
public:
    explicit ComputeShaderSourceStream(const ShaderPrecisionProfile& precisions,
                                       std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out)
        : ShaderSourceStream(SHADER_TYPE_COMPUTE, precisions, mode) {}
};

}  // namespace tvk::render
