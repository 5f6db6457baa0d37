// The shader library's include expansion on a developer's disk copy of a
// library file: any text, with directives naming known, unknown or the file
// itself, unterminated quotes and more directives than the limit. The
// expansion ends, starts with the file's path line, caches its result, and
// reports unknown names through assertions (recorded here, not trapped).
#include "fuzz_registry.h"
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "assert_capture.h"
#include "fuzz_input.h"
#include "graphics/shaderlib/shader_source_library.h"
#include "tvl/string/base64.h"

namespace {

namespace fs = std::filesystem;

std::string Base64Of(const std::string& bytes) {
    std::string out;
    tvk::Base64::Instance().Encode(out, bytes.data(), bytes.size());
    return out;
}

// Stored texts that do not decode: the library falls back to an empty text.
const std::string& Names(int i) {
    static const std::string names[3] = {Base64Of("Main.fs"), Base64Of("A.inc"), Base64Of("Sub/B.inc")};
    return names[i];
}

// The library folder with the two fixed includes, made once. In memory where
// the machine has it: rewriting a truncated file on a disk file system
// flushes it at every close.
fs::path MakeRoot() {
    std::error_code error;
    const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path root = base / ("shader-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(root / "lib" / "Sub", error);
    std::ofstream(root / "lib" / "A.inc", std::ios::binary | std::ios::trunc) << "#include \"Sub/B.inc\"\nA\n";
    std::ofstream(root / "lib" / "Sub" / "B.inc", std::ios::binary | std::ios::trunc) << "B\n";
    // The folder goes with the process.
    static fs::path made;
    made = root;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(made, ignored);
    });
    return root;
}

}  // namespace

TVK_FUZZ_TARGET(shader_library_text) {
    static const fs::path root = MakeRoot();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(root / "lib" / "Main.fs", std::ios::binary | std::ios::trunc) << text;

    const char* const names[3] = {Names(0).c_str(), Names(1).c_str(), Names(2).c_str()};
    const char* const inlineData[3] = {"", "", ""};
    const char* const folders[3] = {"lib", "lib", "lib"};
    tvk::graphics::ShaderSourceLibrary library(
        tvk::graphics::ShaderSourceTables{3, names, inlineData, folders, ""}, root.string(),
        tvk::graphics::ShaderDiskPolicy{true, true, "SOURCE_ROOT"});
    library.ForceFileLoading();
    tvk::test::AssertCapture asserts;
    const std::string& expanded = library.GetExpanded(0);
    FUZZ_CHECK(expanded.rfind("// " + root.string() + "/lib/Main.fs\n", 0) == 0);
    // Served from the cache from now on, unchanged.
    FUZZ_CHECK(&library.GetExpanded(0) == &expanded);
    FUZZ_CHECK(library.GetExpanded(1) == "// " + root.string() + "/lib/A.inc\n// " + root.string() +
                                              "/lib/Sub/B.inc\nB\n\nA\n");
    return 0;
}
