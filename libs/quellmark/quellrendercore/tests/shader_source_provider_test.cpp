// The shader sources of the classic GPU path: the resource table, the
// built-in copies against the files they were made from, include expansion
// and its cache, reloading from a source tree, and the fallbacks and
// assertions of broken trees and stages.
#include "quellmark/quellrendercore/shader_source_provider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "assert_capture.h"
#include "log_capture.h"
#include "scoped_source_root.h"

namespace tvk::qmrkgraphics {
namespace {

namespace fs = std::filesystem;
namespace ssp = shadersourceprovider;

// Relative to the source root, with a closing slash so that the table test can append a file name
// by plain string concatenation.
const char* const SHADER_FOLDER = "libs/quellmark/quellrendercore/shaders/";

using tvk::test::ReadText;

// A source tree of its own for one test; the real root comes back after.
class ShaderTree : public tvk::test::ScopedSourceRoot<ssp::GetSourceRoot, ssp::SetSourceRoot, ssp::ClearResourceCache> {
public:
    // The folder has to exist before Write is called: an output stream creates no directories, and
    // a failed open would pass unnoticed, leaving no file.
    ShaderTree() { fs::create_directories(Root() / SHADER_FOLDER); }
    fs::path Write(const char* name, const std::string& text) {
        // Binary mode keeps each "\n" a single byte, so the expected strings match on every
        // platform. The temporary stream closes at the end of this statement, so the text is on
        // disk before a caller reads it or changes its time. Writing the same name again replaces
        // the old text.
        const fs::path path = Root() / SHADER_FOLDER / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string PathOf(const char* name) const { return (Root() / SHADER_FOLDER / name).string(); }
};

TEST(ShaderSourceProviderTest, TableNamesEveryResourceAndAnswersNotFoundOutsideIt) {
    // The order must be that of the enum, because the loop casts the index to a ShaderResource. A
    // resource added without a name here would leave a null pointer at the end of the array.
    const char* const names[SHADER_RESOURCE_COUNT] = {
        "Quad.fs",  "Quad.vs",  "TintedTriangle.fs", "TintedTriangle.vs", "Triangle.fs",  "Triangle.vs",
        "TriangleShared.fs.inc", "TriangleShared.vs.inc", "UI.fs", "UIBilinear.fs", "UILanczos2.fs"};
    for (int i = 0; i < SHADER_RESOURCE_COUNT; ++i) {
        const ShaderResource r = ShaderResource(i);
        EXPECT_EQ(GetResourceFilename(r), names[i]);
        EXPECT_EQ(GetResourcePath(r), ssp::GetSourceRoot() + "/" + SHADER_FOLDER + names[i]);
    }
    // 11 is the first index past the eleven names, so it has to move up when a resource is added;
    // -1 and 1000 cover both sides further out.
    for (int outside : {11, -1, 1000}) {
        const ShaderResource r = ShaderResource(outside);
        EXPECT_EQ(GetResourceFilename(r), "ResourceNotFound");
        EXPECT_EQ(GetResourcePath(r), "ResourceNotFound");
        EXPECT_STREQ(GetResourceInline(r), "ResourceNotFound");
        EXPECT_EQ(ssp::GetRawResourceData(r), "ResourceNotFound");
        EXPECT_EQ(ssp::GetShaderString(r), "ResourceNotFound");
    }
}

// The built-in copies are the files of this checkout, byte for byte.
TEST(ShaderSourceProviderTest, BuiltInCopiesHoldTheCheckedInFiles) {
    for (int i = 0; i < SHADER_RESOURCE_COUNT; ++i) {
        const ShaderResource r = ShaderResource(i);
        const std::string file = ReadText(GetResourcePath(r));
        // Without this check, an unreadable file and an empty built-in copy could compare equal.
        ASSERT_FALSE(file.empty()) << GetResourcePath(r);
        EXPECT_EQ(ssp::GetRawResourceData(r), file) << GetResourceFilename(r);
    }
}

TEST(ShaderSourceProviderTest, NestedIncludesExpandAndEachCachedTextStartsWithItsPath) {
    ShaderTree tree;
    tree.Write("Triangle.fs", "#include \"TriangleShared.fs.inc\"\nvoid main() {}\n");
    tree.Write("TriangleShared.fs.inc", "float outer;\n#include   \"TriangleShared.vs.inc\"\nfloat after;\n");
    tree.Write("TriangleShared.vs.inc", "float inner;\n");
    ssp::ForceFileLoading();

    // The expected texts are built from the innermost include outwards. An include's text takes
    // the place of the directive but not of the newline behind it, so "float inner;\n" is followed
    // by an empty line before "float after;".
    const std::string deepest = "// " + tree.PathOf("TriangleShared.vs.inc") + "\nfloat inner;\n";
    const std::string middle = "// " + tree.PathOf("TriangleShared.fs.inc") + "\nfloat outer;\n" + deepest +
                               "\nfloat after;\n";
    EXPECT_EQ(ssp::GetShaderString(ShaderResource::TRIANGLE_FS),
              "// " + tree.PathOf("Triangle.fs") + "\n" + middle + "\nvoid main() {}\n");
    // The include's own text was expanded and cached on the way.
    EXPECT_EQ(ssp::GetShaderString(ShaderResource::TRIANGLE_SHARED_FS_INC), middle);

    // Cached: a change on disk shows only after the cache is cleared.
    tree.Write("TriangleShared.vs.inc", "float changed;\n");
    // This include was never requested directly before; its old text shows that expanding
    // Triangle.fs cached it too.
    EXPECT_EQ(ssp::GetShaderString(ShaderResource::TRIANGLE_SHARED_VS_INC), deepest);
    ssp::ClearResourceCache();
    // Asking for the outermost file proves that the clear reached every level, as the changed text
    // sits two includes down.
    EXPECT_NE(ssp::GetShaderString(ShaderResource::TRIANGLE_FS).find("float changed;"), std::string::npos);
}

TEST(ShaderSourceProviderTest, UnmatchedOrSelfIncludesAssertAndLeaveTheRestExpanded) {
    ShaderTree tree;
    // The unmatched include comes first, so finding the text of Quad.fs shows that expansion
    // carries on after the assertion.
    tree.Write("UI.fs", "#include \"Missing.inc\"\n#include \"Quad.fs\"\n");
    tree.Write("Quad.fs", "quad\n");
    tree.Write("Quad.vs", "#include \"Quad.vs\"\nvs\n");
    ssp::ForceFileLoading();
    test::AssertCapture asserts;
    const std::string text = ssp::GetShaderString(ShaderResource::UI_FS);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(),
              "ShaderSourceProvider couldn't find resource to match include Missing.inc when building UI.fs");
    // The directive that found no match stays in the text as written.
    EXPECT_NE(text.find("#include \"Missing.inc\""), std::string::npos);
    EXPECT_NE(text.find("quad\n"), std::string::npos);

    const std::string self = ssp::GetShaderString(ShaderResource::QUAD_VS);  // finishes
    // The count runs on from the one assertion above, so the self-include adds exactly one.
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_NE(self.find("vs\n"), std::string::npos);
}

TEST(ShaderSourceProviderTest, ForcedLoadingOfMissingOrEmptyFilesFallsBackToTheBuiltInCopy) {
    // Both texts must be read before the tree exists, since GetResourcePath follows the source
    // root and would then point into the tree. They can stand for the built-in copies because the
    // two are byte for byte the same.
    const std::string builtIn = ReadText(GetResourcePath(ShaderResource::UI_FS));
    const std::string builtInQuad = ReadText(GetResourcePath(ShaderResource::QUAD_FS));
    ShaderTree tree;
    // UI.fs is left unwritten for the missing case, while Quad.fs exists with no bytes for the
    // empty case.
    tree.Write("Quad.fs", "");
    {
        test::LogCapture log;
        ssp::ForceFileLoading();
        EXPECT_TRUE(log.Contains("Forcing shaders to be loaded from disk. VYR_ROOT: " + ssp::GetSourceRoot()));
    }
    EXPECT_TRUE(ssp::IsFileLoadingForced());
    test::LogCapture log;
    EXPECT_EQ(ssp::GetRawResourceData(ShaderResource::UI_FS), builtIn);
    EXPECT_TRUE(log.Contains("Raw Resource file not found at " + tree.PathOf("UI.fs")));
    EXPECT_EQ(ssp::GetRawResourceData(ShaderResource::QUAD_FS), builtInQuad);
    EXPECT_TRUE(log.Contains("Raw Resource file has 0 length at " + tree.PathOf("Quad.fs")));
    // A file that is there is read, whatever its age.
    const fs::path quad = tree.Write("Quad.fs", "old text\n");
    fs::last_write_time(quad, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
    // The new text arrives without a cache clear, so the earlier fallback for Quad.fs was not kept
    // as its raw data.
    EXPECT_EQ(ssp::GetRawResourceData(ShaderResource::QUAD_FS), "old text\n");
}

#ifdef TVK_SHADER_DISK_RELOAD
// Without forcing, a developer build takes a file from the tree only when it
// is at least as new as its built-in copies.
TEST(ShaderSourceProviderTest, DeveloperBuildsReloadOnlyNewerFiles) {
    // Forcing outlasts the test that asked for it, and under it the aged file below would be read
    // instead of the built-in copy. This test therefore runs only in a process where no forcing
    // test came first.
    if (ssp::IsFileLoadingForced()) GTEST_SKIP() << "loading was forced earlier in this process";
    const std::string builtIn = ReadText(GetResourcePath(ShaderResource::UI_FS));
    ShaderTree tree;
    tree.Write("UI.fs", "newer text\n");
    EXPECT_EQ(ssp::GetRawResourceData(ShaderResource::UI_FS), "newer text\n");
    const fs::path old = tree.Write("UI.fs", "older text\n");
    // Writing the file stamps it with the current time, so it must be aged after the write; the
    // hours come to about twenty years.
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
    EXPECT_EQ(ssp::GetRawResourceData(ShaderResource::UI_FS), builtIn);
}
#endif

TEST(ShaderSourceProviderTest, CompletingAnIncludeAssertsWithoutMessage) {
    test::AssertCapture asserts;
    for (ShaderResource r : {ShaderResource::TRIANGLE_SHARED_FS_INC, ShaderResource::TRIANGLE_SHARED_VS_INC}) {
        // Resetting the capture on each pass lets the count of one hold for the second include as
        // well.
        asserts.Clear();
        EXPECT_EQ(ssp::GetCompletedShader(r), "");
        ASSERT_EQ(asserts.Count(), 1u);
        EXPECT_EQ(asserts.LastMessage(), "");
    }
}

}  // namespace
}  // namespace tvk::qmrkgraphics
