#include "graphics/shaderlib/shader_source_provider.h"

#ifndef TVK_SHADER_SOURCE_ROOT
#define TVK_SHADER_SOURCE_ROOT ""
#endif
#ifndef TVK_SHADER_REFERENCE_PATH
#define TVK_SHADER_REFERENCE_PATH ""
#endif

// Made at build time from the files under the four sourcefiles folders, in
// resource order.
namespace tvk::graphics::generated {
extern const int g_shaderCount;
extern const char* const g_shaderFileNames[];
extern const char* const g_shaderInlineData[];
extern const char* const g_shaderFolders[];
}  // namespace tvk::graphics::generated

namespace tvk::graphics {

namespace {

// Disk text replaces code built into the program: only a developer build
// takes it, newer or forced.
constexpr bool DiskReloadEnabled() {
#ifdef TVK_SHADER_DISK_RELOAD
    return true;
#else
    return false;
#endif
}

ShaderSourceLibrary& Library() {
    static ShaderSourceLibrary library(
        ShaderSourceTables{generated::g_shaderCount, generated::g_shaderFileNames, generated::g_shaderInlineData,
                           generated::g_shaderFolders, TVK_SHADER_REFERENCE_PATH},
        TVK_SHADER_SOURCE_ROOT, ShaderDiskPolicy{DiskReloadEnabled(), DiskReloadEnabled(), "SOURCE_ROOT"});
    return library;
}

}  // namespace

const char* GetResourceInline(ShaderResource resource) { return Library().GetInline(resource); }
std::string GetResourcePath(ShaderResource resource) { return Library().GetPath(resource); }
std::string GetResourceFilename(ShaderResource resource) { return Library().GetFilename(resource); }

namespace shadersourceprovider {

std::string GetRawResourceData(ShaderResource resource) { return Library().GetRawData(resource); }
const char* GetShaderString(ShaderResource resource) { return Library().GetExpanded(resource).c_str(); }
std::string GetCompletedShader(ShaderResource resource) { return Library().GetCompleted(resource); }
std::string GetCompletedShader(ShaderResource resource, render::ShaderType type) {
    return Library().GetCompleted(resource, type);
}
void ClearResourceCache() { Library().ClearCache(); }
void ForceFileLoading() { Library().ForceFileLoading(); }
bool IsFileLoadingForced() { return Library().IsFileLoadingForced(); }
const std::string& GetSourceRoot() { return Library().GetSourceRoot(); }
void SetSourceRoot(const std::string& root) { Library().SetSourceRoot(root); }

}  // namespace shadersourceprovider
}  // namespace tvk::graphics
