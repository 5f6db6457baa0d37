/*
 * Looks up the classic path's shader texts by ShaderResource, each accessor passing the enum's
 * number to one shared ShaderSourceLibrary. Because they share it, a source root or forced loading
 * set through one function also applies to the lookups made through the others. The high-precision
 * function at the end builds on the expanded text and puts it through a stream with its own
 * precision profile.
 */
#include "quellmark/quellrendercore/shader_source_provider.h"

#include <algorithm>

#include "graphics/shaderlib/shader_source_library.h"
#include "hal/render/device/render_device.h"

// Made at build time from the files under shaders/, in resource order.
namespace tvk::qmrkgraphics::generated {
// Without extern, a const at namespace scope would be local to this source file and not name the
// generated tables.
extern const graphics::ShaderSourceTables g_shaderTables;
}  // namespace tvk::qmrkgraphics::generated

namespace tvk::qmrkgraphics {

namespace {

// Developer builds reload newer files from the checkout; any build reads
// them once loading from disk is forced.
graphics::ShaderSourceLibrary& Library() {
    static graphics::ShaderSourceLibrary library(
        [] {
            // Copied because the generated tables are const and the count may need lowering: 13
            // entries would be cut to the enum's 11, while 9 would stay 9.
            graphics::ShaderSourceTables tables = generated::g_shaderTables;
            tables.m_count = std::min(tables.m_count, SHADER_RESOURCE_COUNT);
            return tables;
        }(),
        graphics::ShaderSourceLibrary::BuildSourceRoot(), graphics::ShaderDiskPolicy::ForThisBuild(true, "VYR_ROOT"));
    return library;
}

// Enum values serve as table positions, so both orders must match: QUAD_FS is entry 0,
// UI_LANCZOS2_FS entry 10.
int Index(ShaderResource resource) { return static_cast<int>(resource); }

}  // namespace

std::string GetResourceFilename(ShaderResource resource) { return Library().GetFilename(Index(resource)); }
std::string GetResourcePath(ShaderResource resource) { return Library().GetPath(Index(resource)); }
const char* GetResourceInline(ShaderResource resource) { return Library().GetInline(Index(resource)); }

namespace shadersourceprovider {

std::string GetRawResourceData(ShaderResource resource) { return Library().GetRawData(Index(resource)); }
const std::string& GetShaderString(ShaderResource resource) { return Library().GetExpanded(Index(resource)); }
std::string GetCompletedShader(ShaderResource resource) { return Library().GetCompleted(Index(resource)); }
// The caller names the stage here, so it need not follow from the file name.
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
