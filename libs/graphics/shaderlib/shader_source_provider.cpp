#include "graphics/shaderlib/shader_source_provider.h"

// Made at build time from the files under the four sourcefiles folders, in
// resource order.
namespace tvk::graphics::generated {
extern const ShaderSourceTables g_shaderTables;
}  // namespace tvk::graphics::generated

namespace tvk::graphics {

namespace {

// Disk text replaces code built into the program: only a developer build
// takes it, newer or forced.
ShaderSourceLibrary& Library() {
    static ShaderSourceLibrary library(generated::g_shaderTables, ShaderSourceLibrary::BuildSourceRoot(),
                                       ShaderDiskPolicy::ForThisBuild(false, "SOURCE_ROOT"));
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
