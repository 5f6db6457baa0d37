#pragma once
// A library of GLSL files built into the program: tables made at build time
// by tools/shaderembed (Base64 of each file's include name, Base64 of its
// zlib-compressed text, the folder it came from). A file's text is handed
// out with every `#include "name"` replaced by the named file's own
// expanded text, each file headed by a "// <path>" line; expanded texts are
// cached. A developer build takes a file from the source tree instead when
// it is at least as new as the built-in tables, or always once loading from
// disk is forced, as its ShaderDiskPolicy allows. Render thread only: nothing here takes a lock.
#include <cstdint>
#include <string>
#include <vector>

#include "hal/render/shaders/shader_source.h"

namespace tvk::graphics {

// When a file on disk may take the place of its built-in text.
struct ShaderDiskPolicy {
    // A copy at least as new as the built-in tables wins.
    bool m_newerCopies = false;
    // Once ForceFileLoading() is called every copy on disk wins.
    bool m_forcedCopies = false;
    // How ForceFileLoading() names the source root in its log line.
    const char* m_rootName = "SOURCE_ROOT";

    // This build's: a developer build takes newer copies and forced ones; a
    // release build takes forced ones only when `forcedInRelease`.
    static ShaderDiskPolicy ForThisBuild(bool forcedInRelease, const char* rootName);
};

struct ShaderSourceTables {
    int m_count = 0;
    const char* const* m_names = nullptr;
    const char* const* m_inlineData = nullptr;
    const char* const* m_folders = nullptr;
    // The generated table's file: a disk copy older than it is stale.
    const char* m_referencePath = "";
};

class ShaderSourceLibrary {
public:
    static constexpr const char* NOT_FOUND = "ResourceNotFound";
    static constexpr int MAX_INCLUDES = 100;

    ShaderSourceLibrary(const ShaderSourceTables& tables, std::string sourceRoot, const ShaderDiskPolicy& policy);
    // The checkout this program was built from, where disk copies are read.
    static const char* BuildSourceRoot();

    int GetCount() const { return m_tables.m_count; }
    bool InTable(int index) const { return index >= 0 && index < m_tables.m_count; }

    // "ResourceNotFound" for an index outside the table.
    const char* GetInline(int index) const;
    std::string GetPath(int index) const;
    // The include name; a name that is not Base64 is used as it stands.
    std::string GetFilename(int index) const;

    // The file's text as it is (no header line, includes as written).
    std::string GetRawData(int index) const;
    const std::string& GetExpanded(int index);
    // The device's header for the stage, then the expanded text. The stage
    // follows the name (".fs" pixel, ".vs" vertex) when not given; any other
    // stage is a caller error and gives an empty text.
    std::string GetCompleted(int index);
    std::string GetCompleted(int index, render::ShaderType type);

    void ClearCache();
    void ForceFileLoading();
    bool IsFileLoadingForced() const { return m_forceFileLoading; }
    const std::string& GetSourceRoot() const { return m_sourceRoot; }
    void SetSourceRoot(const std::string& root) { m_sourceRoot = root; }

private:
    std::string DecodeInline(int index) const;
    int64_t ReferenceTime() const;

    ShaderSourceTables m_tables;
    std::string m_sourceRoot;
    ShaderDiskPolicy m_policy;
    bool m_forceFileLoading = false;
    std::vector<std::string> m_cache;
    // Files whose includes are being expanded: a file that includes itself,
    // directly or through others, would never finish.
    std::vector<bool> m_expanding;
};

// Seconds since 1970 (local time) of this build's compilation.
int64_t ShaderLibraryCompilationTime();

}  // namespace tvk::graphics
