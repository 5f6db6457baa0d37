/*
 * Turns embedded, compressed shader files into GLSL text ready for a compiler. A request for
 * completed text picks a stage, which asks for the expanded text, which in turn reads the raw text
 * from disk or from the tables. Expansion calls itself for each include it resolves, sharing one
 * cache and one set of in-progress marks between the levels. Changing where text comes from leaves
 * cached text alone, so the cache must be cleared for the change to reach files already expanded.
 */
#include "graphics/shaderlib/shader_source_library.h"

#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "core/assert.h"
#include "hal/file/filename.h"
#include "logger/logger.h"
#include "tvl/string/base64.h"
#include "tvl/string/zip_inflate.h"

#ifndef TVK_SHADER_SOURCE_ROOT
#define TVK_SHADER_SOURCE_ROOT ""
#endif

namespace tvk::graphics {

namespace {

bool EndsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

render::ShaderPrecisionProfile Profile(render::ShaderVariablePrecision first, render::ShaderVariablePrecision rest) {
    return render::ShaderPrecisionProfile{{first, first, rest, rest, rest, rest}};
}

}  // namespace

int64_t ShaderLibraryCompilationTime() {
    static const char* const MONTHS = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* date = __DATE__;  // "Mmm dd yyyy"
    const char* time = __TIME__;  // "hh:mm:ss"
    std::tm tm{};
    const char* month = std::strstr(MONTHS, std::string(date, 3).c_str());
    TVK_ASSERT(month != nullptr);
    // The offset in MONTHS divided by 3 is the zero-based month mktime expects: "Mar" is found at
    // 6, giving 2.
    tm.tm_mon = month != nullptr ? int(month - MONTHS) / 3 : 0;
    tm.tm_mday = std::atoi(date + 4);
    tm.tm_year = std::atoi(date + 7) - 1900;
    tm.tm_hour = std::atoi(time);
    tm.tm_min = std::atoi(time + 3);
    tm.tm_sec = std::atoi(time + 6);
    // A negative value makes mktime work out for itself whether daylight saving time applies.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

ShaderDiskPolicy ShaderDiskPolicy::ForThisBuild(bool forcedInRelease, const char* rootName) {
#ifdef TVK_SHADER_DISK_RELOAD
    constexpr bool developerBuild = true;
#else
    constexpr bool developerBuild = false;
#endif
    return ShaderDiskPolicy{developerBuild, developerBuild || forcedInRelease, rootName};
}

const char* ShaderSourceLibrary::BuildSourceRoot() { return TVK_SHADER_SOURCE_ROOT; }

// The table arrays are borrowed, not copied, and must outlive the library. Both vectors get one
// slot per file and are never resized, so an index that passes InTable fits them too.
ShaderSourceLibrary::ShaderSourceLibrary(const ShaderSourceTables& tables, std::string sourceRoot,
                                         const ShaderDiskPolicy& policy)
    : m_tables(tables),
      m_sourceRoot(std::move(sourceRoot)),
      m_policy(policy),
      m_cache(size_t(tables.m_count)),
      m_expanding(size_t(tables.m_count), false) {}

const char* ShaderSourceLibrary::GetInline(int index) const {
    return InTable(index) ? m_tables.m_inlineData[index] : NOT_FOUND;
}

std::string ShaderSourceLibrary::GetFilename(int index) const {
    if (!InTable(index)) return NOT_FOUND;
    const std::string stored = m_tables.m_names[index];
    std::string name;
    if (!Base64::Instance().DecodeString(name, stored)) return stored;
    return name;
}

std::string ShaderSourceLibrary::GetPath(int index) const {
    if (!InTable(index)) return NOT_FOUND;
    std::string root = m_sourceRoot;
    // An empty root gets no slash, which keeps the path relative instead of starting it at the
    // filesystem root.
    if (!root.empty() && root.back() != '/') root += '/';
    const std::string folder = m_tables.m_folders != nullptr ? m_tables.m_folders[index] : "";
    return root + (folder.empty() ? std::string() : folder + "/") + GetFilename(index);
}

// The steps undo the embedding in reverse order, Base64 first and then zlib. A failure in either
// gives an empty text.
std::string ShaderSourceLibrary::DecodeInline(int index) const {
    std::string compressed;
    if (!Base64::Instance().DecodeString(compressed, std::string(GetInline(index)))) return std::string();
    std::string text;
    if (!ZipInflate(text, compressed)) return std::string();
    return text;
}

int64_t ShaderSourceLibrary::ReferenceTime() const {
    // A modification time of 0 counts as unavailable, and the compilation time stands in for it.
    const int64_t modified = Filename(m_tables.m_referencePath).GetLastModified();
    return modified != 0 ? modified : ShaderLibraryCompilationTime();
}

std::string ShaderSourceLibrary::GetRawData(int index) const {
    if (!InTable(index)) return NOT_FOUND;
    const std::string path = GetPath(index);
    const bool forced = m_forceFileLoading && m_policy.m_forcedCopies;
    // An equal timestamp favours the disk copy. The forced route ignores times but needs both the
    // request and the policy's permission, so forcing has no effect on the text where the policy
    // forbids it.
    const bool newer = m_policy.m_newerCopies && Filename(path).GetLastModified() >= ReferenceTime();
    if (!forced && !newer) return DecodeInline(index);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LOG_DEBUG("Raw Resource file not found at %s", path.c_str());
        return DecodeInline(index);
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file falls back to the built-in text, just as one that cannot be opened does.
    if (text.str().empty()) {
        LOG_DEBUG("Raw Resource file has 0 length at %s", path.c_str());
        return DecodeInline(index);
    }
    // Disk text replaces code built into the program: say so every time.
    LOG_INFO("Shader source taken from disk: %s", path.c_str());
    return text.str();
}

// The returned reference points into the cache, and its text lasts until ClearCache(). An empty
// slot means not yet expanded; the header line keeps a finished text from ever being empty, even
// when decoding fails.
const std::string& ShaderSourceLibrary::GetExpanded(int index) {
    static const std::string NOT_FOUND_TEXT = NOT_FOUND;
    if (!InTable(index)) return NOT_FOUND_TEXT;
    std::string& cached = m_cache[size_t(index)];
    if (!cached.empty()) return cached;

    m_expanding[size_t(index)] = true;
    std::string text = "// " + GetPath(index) + "\n" + GetRawData(index);
    static const std::string KEYWORD = "#include";
    size_t search = 0;
    // The limit counts each directive handled at this level, including unmatched and dropped ones.
    // Directives beyond it stay as written.
    for (int expanded = 0; expanded < MAX_INCLUDES; ++expanded) {
        const size_t directive = text.find(KEYWORD, search);
        if (directive == std::string::npos) break;
        const size_t open = text.find('"', directive + KEYWORD.size());
        const size_t close = open == std::string::npos ? std::string::npos : text.find('"', open + 1);
        // A missing quote leaves the name empty, which matches no file. A match therefore implies
        // that close is a real position, as the erase and replace below require.
        const std::string name = close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
        int match = -1;
        for (int i = 0; i < GetCount() && match < 0 && !name.empty(); ++i) {
            if (GetFilename(i) == name) match = i;
        }
        if (match < 0) {
            TVK_ASSERT_ALWAYS("ShaderSourceProvider couldn't find resource to match include %s when building %s",
                              name.c_str(), GetFilename(index).c_str());
            // The directive stays; the compiler reports it.
            search = directive + KEYWORD.size();
            continue;
        }
        if (m_expanding[size_t(match)]) {
            TVK_ASSERT_ALWAYS("ShaderSourceProvider found %s including itself when building %s", name.c_str(),
                              GetFilename(index).c_str());
            text.erase(directive, close + 1 - directive);
            search = directive;
            continue;
        }
        const std::string included = GetExpanded(match);
        // The whole directive goes, closing quote included: for #include "a.inc" at 0, close is 15
        // and 16 characters are replaced.
        text.replace(directive, close + 1 - directive, included);
        search = directive;
    }
    // The mark is lifted only after all nested expansion is done, so a later file may include this
    // one again.
    m_expanding[size_t(index)] = false;
    cached = std::move(text);
    return cached;
}

std::string ShaderSourceLibrary::GetCompleted(int index) {
    const std::string name = GetFilename(index);
    render::ShaderType type = render::ShaderType(0);
    if (EndsWith(name, ".fs")) {
        type = render::SHADER_TYPE_PIXEL;
    } else if (EndsWith(name, ".vs")) {
        type = render::SHADER_TYPE_VERTEX;
    }
    return GetCompleted(index, type);
}

std::string ShaderSourceLibrary::GetCompleted(int index, render::ShaderType type) {
    using render::PRECISION_HIGH;
    using render::PRECISION_MEDIUM;
    if (type == render::SHADER_TYPE_PIXEL) {
        render::PixelShaderSourceStream stream(Profile(PRECISION_MEDIUM, PRECISION_MEDIUM));
        // Only the expanded text is cached; the completed source is put together again on each
        // call.
        stream << GetExpanded(index);
        return stream.str();
    }
    if (type == render::SHADER_TYPE_VERTEX) {
        render::VertexShaderSourceStream stream(Profile(PRECISION_HIGH, PRECISION_MEDIUM));
        stream << GetExpanded(index);
        return stream.str();
    }
    // Only pixel and vertex stages are completed; the includes have neither.
    TVK_ASSERT(type == render::SHADER_TYPE_PIXEL || type == render::SHADER_TYPE_VERTEX);
    return std::string();
}

void ShaderSourceLibrary::ClearCache() {
    // Texts are emptied in place and the slots stay, so the next request rebuilds each one and
    // sees any change on disk.
    for (std::string& text : m_cache) text.clear();
}

void ShaderSourceLibrary::ForceFileLoading() {
    // Files already expanded keep their cached text until ClearCache() is called.
    m_forceFileLoading = true;
    LOG_DEBUG("Forcing shaders to be loaded from disk. %s: %s", m_policy.m_rootName, m_sourceRoot.c_str());
}

}  // namespace tvk::graphics
