#include "quellmark/quellrendercore/shader_source_provider.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "core/assert.h"
#include "hal/file/filename.h"
#include "hal/render/device/render_device.h"
#include "logger/logger.h"
#include "tvl/string/base64.h"
#include "tvl/string/zip_inflate.h"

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
}  // namespace tvk::qmrkgraphics::generated

namespace tvk::qmrkgraphics {

namespace {

constexpr const char* NOT_FOUND = "ResourceNotFound";
constexpr const char* SHADER_FOLDER = "libs/quellmark/quellrendercore/shaders/";
constexpr int MAX_INCLUDES = 100;

std::array<std::string, SHADER_RESOURCE_COUNT> g_resourceCache;
// Texts whose includes are being expanded: a file that includes itself,
// directly or through others, would never finish.
std::array<bool, SHADER_RESOURCE_COUNT> g_expanding{};
bool g_forceFileLoading = false;

std::string& SourceRoot() {
    static std::string root = TVK_SHADER_SOURCE_ROOT;
    return root;
}

bool InTable(ShaderResource resource) {
    const int index = static_cast<int>(resource);
    return index >= 0 && index < SHADER_RESOURCE_COUNT && index < generated::g_shaderCount;
}

// Seconds since the epoch of the build's own compilation, for a build whose
// generated shader data is not where it was made.
int64_t CompilationTime() {
    static const char* const MONTHS = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* date = __DATE__;  // "Mmm dd yyyy"
    const char* time = __TIME__;  // "hh:mm:ss"
    std::tm tm{};
    const char* month = std::strstr(MONTHS, std::string(date, 3).c_str());
    tm.tm_mon = month != nullptr ? int(month - MONTHS) / 3 : 0;
    tm.tm_mday = std::atoi(date + 4);
    tm.tm_year = std::atoi(date + 7) - 1900;
    tm.tm_hour = std::atoi(time);
    tm.tm_min = std::atoi(time + 3);
    tm.tm_sec = std::atoi(time + 6);
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

int64_t ReferenceTime() {
    const Filename reference(TVK_SHADER_REFERENCE_PATH);
    const int64_t modified = reference.GetLastModified();
    return modified != 0 ? modified : CompilationTime();
}

// Whether this build may look at the source tree without being asked:
// release builds use their own copies unless loading is forced.
constexpr bool DiskReloadEnabled() {
#ifdef TVK_SHADER_DISK_RELOAD
    return true;
#else
    return false;
#endif
}

std::string DecodeInline(ShaderResource resource) {
    std::string compressed;
    if (!Base64::Instance().DecodeString(compressed, std::string(GetResourceInline(resource)))) return std::string();
    std::string text;
    if (!ZipInflate(text, compressed)) return std::string();
    return text;
}

bool EndsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

render::ShaderPrecisionProfile Profile(render::ShaderVariablePrecision a, render::ShaderVariablePrecision b,
                                       render::ShaderVariablePrecision c, render::ShaderVariablePrecision d,
                                       render::ShaderVariablePrecision e, render::ShaderVariablePrecision f) {
    return render::ShaderPrecisionProfile{{a, b, c, d, e, f}};
}

std::string WrapInStream(const std::string& body, render::ShaderType type,
                         const render::ShaderPrecisionProfile& precisions) {
    if (type == render::SHADER_TYPE_PIXEL) {
        render::PixelShaderSourceStream stream(precisions);
        stream << body;
        return stream.str();
    }
    render::VertexShaderSourceStream stream(precisions);
    stream << body;
    return stream.str();
}

}  // namespace

std::string GetResourceFilename(ShaderResource resource) {
    if (!InTable(resource)) return NOT_FOUND;
    std::string name;
    if (!Base64::Instance().DecodeString(name, std::string(generated::g_shaderFileNames[static_cast<int>(resource)]))) {
        return std::string();
    }
    return name;
}

std::string GetResourcePath(ShaderResource resource) {
    if (!InTable(resource)) return NOT_FOUND;
    std::string root = SourceRoot();
    if (!root.empty() && root.back() != '/') root += '/';
    return root + SHADER_FOLDER + GetResourceFilename(resource);
}

const char* GetResourceInline(ShaderResource resource) {
    if (!InTable(resource)) return NOT_FOUND;
    return generated::g_shaderInlineData[static_cast<int>(resource)];
}

namespace shadersourceprovider {

std::string GetRawResourceData(ShaderResource resource) {
    if (!InTable(resource)) return NOT_FOUND;
    const std::string path = GetResourcePath(resource);
    const bool fromDisk =
        g_forceFileLoading || (DiskReloadEnabled() && Filename(path).GetLastModified() >= ReferenceTime());
    if (fromDisk) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            LOG_DEBUG("Raw Resource file not found at %s", path.c_str());
            return DecodeInline(resource);
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (text.str().empty()) {
            LOG_DEBUG("Raw Resource file has 0 length at %s", path.c_str());
            return DecodeInline(resource);
        }
        return text.str();
    }
    return DecodeInline(resource);
}

const std::string& GetShaderString(ShaderResource resource) {
    static const std::string NOT_FOUND_TEXT = NOT_FOUND;
    if (!InTable(resource)) return NOT_FOUND_TEXT;
    std::string& cached = g_resourceCache[static_cast<size_t>(resource)];
    if (!cached.empty()) return cached;

    g_expanding[size_t(resource)] = true;
    std::string text = "// " + GetResourcePath(resource) + "\n" + GetRawResourceData(resource);
    static const std::string KEYWORD = "#include";
    size_t search = 0;
    for (int expanded = 0; expanded < MAX_INCLUDES; ++expanded) {
        const size_t directive = text.find(KEYWORD, search);
        if (directive == std::string::npos) break;
        const size_t open = text.find('"', directive + KEYWORD.size());
        const size_t close = open == std::string::npos ? std::string::npos : text.find('"', open + 1);
        const std::string name =
            close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
        int match = -1;
        for (int i = 0; i < SHADER_RESOURCE_COUNT && match < 0; ++i) {
            if (!name.empty() && GetResourceFilename(static_cast<ShaderResource>(i)) == name) match = i;
        }
        if (match >= 0 && g_expanding[size_t(match)]) {
            TVK_ASSERT_ALWAYS("ShaderSourceProvider found %s including itself when building %s", name.c_str(),
                              GetResourceFilename(resource).c_str());
            text.erase(directive, close + 1 - directive);
            search = directive;
            continue;
        }
        if (match < 0) {
            TVK_ASSERT_ALWAYS("ShaderSourceProvider couldn't find resource to match include %s when building %s",
                              name.c_str(), GetResourceFilename(resource).c_str());
            // The directive stays; the compiler reports it.
            search = directive + KEYWORD.size();
            continue;
        }
        const std::string included = GetShaderString(static_cast<ShaderResource>(match));
        text.replace(directive, close + 1 - directive, included);
        search = directive;
    }
    g_expanding[size_t(resource)] = false;
    cached = std::move(text);
    return cached;
}

std::string GetCompletedShader(ShaderResource resource) {
    const std::string name = GetResourceFilename(resource);
    render::ShaderType type = render::ShaderType(0);
    if (EndsWith(name, ".fs")) {
        type = render::SHADER_TYPE_PIXEL;
    } else if (EndsWith(name, ".vs")) {
        type = render::SHADER_TYPE_VERTEX;
    }
    return GetCompletedShader(resource, type);
}

std::string GetCompletedShader(ShaderResource resource, render::ShaderType type) {
    using render::PRECISION_HIGH;
    using render::PRECISION_MEDIUM;
    if (type == render::SHADER_TYPE_PIXEL) {
        return WrapInStream(GetShaderString(resource), type,
                            Profile(PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM,
                                    PRECISION_MEDIUM, PRECISION_MEDIUM));
    }
    if (type == render::SHADER_TYPE_VERTEX) {
        return WrapInStream(GetShaderString(resource), type,
                            Profile(PRECISION_HIGH, PRECISION_HIGH, PRECISION_MEDIUM, PRECISION_MEDIUM,
                                    PRECISION_MEDIUM, PRECISION_MEDIUM));
    }
    // Only pixel and vertex stages are wrapped; the includes have neither.
    TVK_ASSERT(type == render::SHADER_TYPE_PIXEL || type == render::SHADER_TYPE_VERTEX);
    return std::string();
}

void ClearResourceCache() {
    for (std::string& text : g_resourceCache) text.clear();
}

void ForceFileLoading() {
    g_forceFileLoading = true;
    LOG_DEBUG("Forcing shaders to be loaded from disk. VYR_ROOT: %s", SourceRoot().c_str());
}

bool IsFileLoadingForced() { return g_forceFileLoading; }

const std::string& GetSourceRoot() { return SourceRoot(); }
void SetSourceRoot(const std::string& root) { SourceRoot() = root; }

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
