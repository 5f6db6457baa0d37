#include "quellmark/quellrendercore/shader_source_provider.h"

#include <algorithm>

#include "graphics/shaderlib/shader_source_library.h"
#include "hal/render/device/render_device.h"

#ifndef TVK_SHADER_SOURCE_ROOT
#define TVK_SHADER_SOURCE_ROOT ""
#endif
#ifndef TVK_SHADER_REFERENCE_PATH
#define TVK_SHADER_REFERENCE_PATH ""
#endif

// Made at build time from the files under shaders/, in resource order.
namespace tvk::qmrkgraphics::generated {
extern const int g_shaderCount;
extern const char* const g_shaderFileNames[];
extern const char* const g_shaderInlineData[];
extern const char* const g_shaderFolders[];
}  // namespace tvk::qmrkgraphics::generated

namespace tvk::qmrkgraphics {

namespace {

// Developer builds reload newer files from the checkout; any build reads
// them once loading from disk is forced.
constexpr bool DiskReloadEnabled() {
#ifdef TVK_SHADER_DISK_RELOAD
    return true;
#else
    return false;
#endif
}

graphics::ShaderSourceLibrary& Library() {
    static graphics::ShaderSourceLibrary library(
        graphics::ShaderSourceTables{std::min(generated::g_shaderCount, SHADER_RESOURCE_COUNT),
                                     generated::g_shaderFileNames, generated::g_shaderInlineData,
                                     generated::g_shaderFolders, TVK_SHADER_REFERENCE_PATH},
        TVK_SHADER_SOURCE_ROOT, graphics::ShaderDiskPolicy{DiskReloadEnabled(), true, "VYR_ROOT"});
    return library;
}

int Index(ShaderResource resource) { return static_cast<int>(resource); }

}  // namespace

std::string GetResourceFilename(ShaderResource resource) { return Library().GetFilename(Index(resource)); }
std::string GetResourcePath(ShaderResource resource) { return Library().GetPath(Index(resource)); }
const char* GetResourceInline(ShaderResource resource) { return Library().GetInline(Index(resource)); }

namespace shadersourceprovider {

std::string GetRawResourceData(ShaderResource resource) { return Library().GetRawData(Index(resource)); }
const std::string& GetShaderString(ShaderResource resource) { return Library().GetExpanded(Index(resource)); }
std::string GetCompletedShader(ShaderResource resource) { return Library().GetCompleted(Index(resource)); }
std::string GetCompletedShader(ShaderResource resource, render::ShaderType type) {
    return Library().GetCompleted(Index(resource), type);
}
void ClearResourceCache() { Library().ClearCache(); }
void ForceFileLoading() { Library().ForceFileLoading(); }
bool IsFileLoadingForced() { return Library().IsFileLoadingForced(); }
const std::string& GetSourceRoot() { return Library().GetSourceRoot(); }
void SetSourceRoot(const std::string& root) { Library().SetSourceRoot(root); }

}  // namespace shadersourceprovider
}  // namespace tvk::qmrkgraphics

namespace tvk::quellmark {

std::string GetCompletedHighPrecisionPixelShader(qmrkgraphics::ShaderResource resource) {
    using render::PRECISION_HIGH;
    using render::PRECISION_MEDIUM;
    render::PixelShaderSourceStream stream(render::ShaderPrecisionProfile{
        {PRECISION_HIGH, PRECISION_HIGH, PRECISION_HIGH, PRECISION_HIGH, PRECISION_HIGH, PRECISION_MEDIUM}});
    stream << qmrkgraphics::shadersourceprovider::GetShaderString(resource);
    return stream.str();
}

}  // namespace tvk::quellmark
