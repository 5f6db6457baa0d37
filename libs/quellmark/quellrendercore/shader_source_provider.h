#pragma once
// The GLSL texts of the classic GPU path: a full-screen quad, the interface
// filters and the classic triangle shaders with their shared includes. Each
// text is built into the program (Base64 of zlib-compressed GLSL); a
// developer build reads the file from the source tree instead when it is at
// least as new as the built-in copies, or when loading from disk is forced.
// Includes between the files are expanded and each expanded text is cached.
// Render thread only: the cache takes no lock.
#include <string>

#include "hal/render/shaders/shader_source.h"

namespace tvk::qmrkgraphics {

enum class ShaderResource : int {
    QUAD_FS = 0,
    QUAD_VS = 1,
    TINTED_TRIANGLE_FS = 2,
    TINTED_TRIANGLE_VS = 3,
    TRIANGLE_FS = 4,
    TRIANGLE_VS = 5,
    TRIANGLE_SHARED_FS_INC = 6,
    TRIANGLE_SHARED_VS_INC = 7,
    UI_FS = 8,
    UI_BILINEAR_FS = 9,
    UI_LANCZOS2_FS = 10,
};
constexpr int SHADER_RESOURCE_COUNT = 11;

// "ResourceNotFound" for a value outside the table.
std::string GetResourceFilename(ShaderResource resource);
std::string GetResourcePath(ShaderResource resource);
const char* GetResourceInline(ShaderResource resource);

namespace shadersourceprovider {

// The file's text as it is, from disk or from the built-in copy; empty when
// the built-in copy cannot be decoded.
std::string GetRawResourceData(ShaderResource resource);
// A "// <path>" line, then the text with its includes expanded; cached.
const std::string& GetShaderString(ShaderResource resource);
// The stage follows the file name: ".fs" pixel, ".vs" vertex; any other
// name (the includes) is a caller error.
std::string GetCompletedShader(ShaderResource resource);
std::string GetCompletedShader(ShaderResource resource, render::ShaderType type);
void ClearResourceCache();
// From now on every text is read from disk when its file is there.
void ForceFileLoading();
bool IsFileLoadingForced();

// The folder the source paths start from (the checkout, fixed at build
// time); tests point it elsewhere.
const std::string& GetSourceRoot();
void SetSourceRoot(const std::string& root);

}  // namespace shadersourceprovider
}  // namespace tvk::qmrkgraphics

namespace tvk::quellmark {

// The pixel stage at high precision for every variable class but the last,
// as the interface filters need.
std::string GetCompletedHighPrecisionPixelShader(qmrkgraphics::ShaderResource resource);

}  // namespace tvk::quellmark
