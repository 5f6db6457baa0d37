// The engine's GLSL library: the resource table, the built-in copies against
// the files they were made from, include expansion and its cache, disk
// copies in a developer build, and the fallbacks and assertions of broken
// trees and stages.
#include "graphics/shaderlib/shader_source_provider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "assert_capture.h"
#include "graphics/shaderlib/pack_utils.h"
#include "log_capture.h"
#include "scoped_source_root.h"
#include "shader_compile_fixture.h"

namespace tvk::graphics {
namespace {

namespace fs = std::filesystem;
namespace ssp = shadersourceprovider;

// Relative to the source root: no leading slash, but a trailing one, since the tests join root,
// "/", folder and name directly.
const char* const MATERIALS = "libs/graphics/marrow7/materials/shaders/sourcefiles/";
const char* const LIBRARY = "libs/graphics/shaderlib/sourcefiles/";

using tvk::test::ReadText;

// A source tree of its own for one test; the real root comes back after.
class ShaderTree : public tvk::test::ScopedSourceRoot<ssp::GetSourceRoot, ssp::SetSourceRoot, ssp::ClearResourceCache> {
public:
    // The path follows the source root in force at the call. The stream is a temporary, closed at
    // the end of its statement, so the text is on disk before the path is returned; binary mode
    // keeps each "\n" a single byte. Writing does not clear the resource cache.
    fs::path Write(ShaderResource resource, const std::string& text) {
        const fs::path path = PathOf(resource);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    fs::path PathOf(ShaderResource resource) const { return fs::path(GetResourcePath(resource)); }
};

TEST(EngineShaderLibrary, TableNamesFilesInTheirFoldersAndAnswersNotFoundOutsideIt) {
    struct Case {
        ShaderResource resource;
        const char* name;
        const char* folder;
    };
    const Case cases[] = {
        {ALUPERF_FS, "ALUPerf.fs", "libs/graphics/perfrender/shaders/sourcefiles/"},
        {BILATERAL_BLUR_FS, "BilateralBlur.fs", "libs/graphics/postprocess/shaders/sourcefiles/"},
        {COMMON_INC, "Common.inc", LIBRARY},
        {DEBUG_FS, "Debug.fs", MATERIALS},
        {SHADOW_MAPPING_INC, "ShadowMapping.inc", MATERIALS},
        {SHARED_AMBIENT_OCCLUSION_INC, "Shared/AmbientOcclusion.inc", MATERIALS},
        {SHARED_CAUSTICS_INC, "Shared/Caustics.inc", MATERIALS},
        {SHARED_FOG_SCATTERING_UTILS_INC, "Shared/FogScatteringUtils.inc", MATERIALS},
        {SHARED_INCLUDE_TEST_INC, "Shared/IncludeTest.inc", "libs/graphics/postprocess/shaders/sourcefiles/"},
        {SHARED_NOISE_UTILS_INC, "Shared/NoiseUtils.inc", MATERIALS},
        {SHARED_NORMAL_DEPTH_INC, "Shared/NormalDepth.inc", MATERIALS},
        {SHARED_NORMAL_MAP_INC, "Shared/NormalMap.inc", MATERIALS},
        {WATER_VS, "Water.vs", MATERIALS},
        {LIGHTING_BRDF_VIS_FUNC_INC, "lighting/brdf/VisFunc.inc", LIBRARY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetResourceFilename(c.resource), c.name);
        EXPECT_EQ(GetResourcePath(c.resource), ssp::GetSourceRoot() + "/" + c.folder + c.name);
    }
    // Ties the last table entry to the count, so a resource added behind it has to be reflected
    // here.
    EXPECT_EQ(int(LIGHTING_BRDF_VIS_FUNC_INC), SHADER_RESOURCE_COUNT - 1);
    // The literal 121 has to stay at or above SHADER_RESOURCE_COUNT; once the table grows past it,
    // it names a real resource and these checks fail.
    for (int outside : {121, -1, 1000}) {
        const ShaderResource r = ShaderResource(outside);
        EXPECT_EQ(GetResourceFilename(r), "ResourceNotFound");
        EXPECT_EQ(GetResourcePath(r), "ResourceNotFound");
        EXPECT_STREQ(GetResourceInline(r), "ResourceNotFound");
        EXPECT_STREQ(ssp::GetShaderString(r), "ResourceNotFound");
    }
}

TEST(EngineShaderLibrary, BuiltInCopiesHoldTheCheckedInFiles) {
    for (int i = 0; i < SHADER_RESOURCE_COUNT; ++i) {
        const ShaderResource r = ShaderResource(i);
        const fs::path path = GetResourcePath(r);
        // A missing file ends the test here, before its text is read; differing contents only mark
        // a failure, so one run lists every copy that is out of step.
        ASSERT_TRUE(fs::exists(path)) << path;
        EXPECT_EQ(ssp::GetRawResourceData(r), ReadText(path)) << path;
    }
}

TEST(EngineShaderLibrary, TheEmptyFileExpandsToItsPathLineAlone) {
    // An expansion holds the full path of its file, so one cached earlier could carry another
    // root's path.
    ssp::ClearResourceCache();
    EXPECT_EQ(std::string(ssp::GetShaderString(SHARED_FOG_SCATTERING_UTILS_INC)),
              "// " + GetResourcePath(SHARED_FOG_SCATTERING_UTILS_INC) + "\n");
}

TEST(EngineShaderLibrary, IncludesExpandEverywhereAndEachIncluderGetsAFullCopy) {
    ShaderTree tree;
    // Written after the built-in tables, so a developer build takes them.
    tree.Write(DEBUG_FS, "#if 0\n#include \"Shared/IncludeTest.inc\"\n#endif\n#include \"PackUtils.inc\"\nX\n");
    // The first include sits inside "#if 0" on purpose: expansion works on the text and does not
    // evaluate preprocessor conditions, so that include is replaced like the live one.
    const std::string debug = ssp::GetShaderString(DEBUG_FS);
    const std::string pack = ssp::GetShaderString(PACK_UTILS_INC);
    const std::string common = ssp::GetShaderString(COMMON_INC);
#ifdef TVK_SHADER_DISK_RELOAD
    // Only the directive itself is replaced and the newline behind it stays, which is why each
    // included text is followed by "\n". Included texts bring their own path line along. The exact
    // comparison needs the written Debug.fs, which only a developer build reads.
    EXPECT_EQ(debug, "// " + GetResourcePath(DEBUG_FS) + "\n#if 0\n" + ssp::GetShaderString(SHARED_INCLUDE_TEST_INC) +
                         "\n#endif\n" + pack + "\nX\n");
#endif
    EXPECT_EQ(debug.find("#include"), std::string::npos);
    // Both PackUtils and UnpackUtils carry Common.inc whole, guard and all.
    EXPECT_NE(pack.find(common), std::string::npos);
    EXPECT_NE(std::string(ssp::GetShaderString(UNPACK_UTILS_INC)).find(common), std::string::npos);
    EXPECT_NE(common.find("#define USE_MOD_PACK"), std::string::npos);
    // The cache answers until it is cleared.
    EXPECT_EQ(ssp::GetShaderString(DEBUG_FS), ssp::GetShaderString(DEBUG_FS));
}

TEST(EngineShaderLibrary, AnUnknownIncludeAssertsAndStays) {
#ifndef TVK_SHADER_DISK_RELOAD
    GTEST_SKIP() << "a release build reads no disk copies";
#endif
    // The tree comes before any lookup, so that paths resolve inside it and not in the real
    // sources.
    ShaderTree tree;
    tree.Write(DEBUG_FS, "#include \"Nowhere.inc\"\n#include \"Common.inc\"\n");
    // Has to exist before the expansion, which is the call that raises the assertion.
    test::AssertCapture asserts;
    const std::string text = ssp::GetShaderString(DEBUG_FS);
    // Exactly one: the unknown name asserts and the valid Common.inc behind it does not. A count
    // of zero ends the test before the last message is asked for.
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(),
              "ShaderSourceProvider couldn't find resource to match include Nowhere.inc when building Debug.fs");
    // The unresolved directive stays in the text as written, and expansion carries on with the
    // lines after it.
    EXPECT_NE(text.find("#include \"Nowhere.inc\""), std::string::npos);
    EXPECT_NE(text.find("#define USE_MOD_PACK"), std::string::npos);
}

TEST(EngineShaderLibrary, DiskCopiesWinOnlyWhenNewerAndNotEmpty) {
#ifndef TVK_SHADER_DISK_RELOAD
    GTEST_SKIP() << "a release build reads no disk copies";
#endif
    // Forcing cannot be undone within a process, so a shuffled or repeated run can arrive here
    // with it already on, and then the choice by age is not what would be tested.
    if (ssp::IsFileLoadingForced()) GTEST_SKIP() << "loading was forced earlier in this process";
    ShaderTree tree;
    test::LogCapture log;
    // Each of the three cases uses a resource of its own, so neither a file nor a cached text from
    // one can answer for another. This file is newer simply because it has just been written.
    const fs::path newer = tree.Write(GUI_FS, "// newer\n");
    EXPECT_EQ(ssp::GetRawResourceData(GUI_FS), "// newer\n");
    EXPECT_TRUE(log.Contains("Shader source taken from disk: " + newer.string()));

    const fs::path old = tree.Write(GUI_VS, "// old\n");
    // Set after the write, which would otherwise stamp the file with the present: 24 * 365 * 20 =
    // 175200 hours puts it about twenty years back, older than the built-in copy.
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
    EXPECT_NE(ssp::GetRawResourceData(GUI_VS), "// old\n");

    // This file is new enough to win by age, so its zero length alone turns it away. The magenta
    // constant identifies the built-in Debug.fs that takes its place.
    const fs::path empty = tree.Write(DEBUG_FS, "");
    EXPECT_NE(ssp::GetRawResourceData(DEBUG_FS).find("vec4(1.0, 0.0, 1.0, 1.0)"), std::string::npos);
    EXPECT_TRUE(log.Contains("Raw Resource file has 0 length at " + empty.string()));
}

// On the device's own GLSL (Mesa under Xvfb): every whole shader of the
// library compiles once completed with its stage's header.
class EngineShaderLibraryOnDevice : public test::ShaderCompileFixture {};

TEST_F(EngineShaderLibraryOnDevice, CompletedShadersCarryTheStageHeaderAndCompile) {
    ssp::ClearResourceCache();
    const std::string expanded = ssp::GetShaderString(DEBUG_FS);
    const std::string pixel = ssp::GetCompletedShader(DEBUG_FS);
    // Protects the next line: were the completed text shorter than the expansion, the unsigned
    // subtraction would wrap and substr would throw. Being strict, it also shows that a header was
    // added.
    ASSERT_GT(pixel.size(), expanded.size());
    EXPECT_EQ(pixel.substr(pixel.size() - expanded.size()), expanded);
    EXPECT_NE(pixel.find("#define SHADER_TYPE_PIXEL"), std::string::npos);
    const std::string vertex = ssp::GetCompletedShader(GUI_VS);
    EXPECT_EQ(vertex.find("#define SHADER_TYPE_PIXEL"), std::string::npos);
    EXPECT_NE(vertex.find("#define OGL_BACKEND"), std::string::npos);

    // The bodies of the engine's 28 shader types need the declarations
    // (attributes, uniforms, varyings, sampler macros) their types write in
    // front of them: they compile only inside their types' texts, which the
    // materials tests link.
    for (int i = 0; i < SHADER_RESOURCE_COUNT; ++i) {
        const ShaderResource r = ShaderResource(i);
        const std::string name = GetResourceFilename(r);
        const bool isPixel = name.ends_with(".fs");
        // Include files have no stage of their own, and completing one asserts and returns an
        // empty text, as the end of this test shows with Common.inc.
        if (!isPixel && !name.ends_with(".vs")) continue;
        if (GetResourcePath(r).find("marrow7/materials/shaders/") != std::string::npos) continue;
        std::string text = ssp::GetCompletedShader(r);
        if (r == BILATERAL_UPSAMPLE_FS) {
            // Its program writes the sun's block in front of it.
            const std::string body = ssp::GetShaderString(r);
            // The completed text ends with the expanded body, so the difference in size is where
            // the body starts: with 1300 characters in all and a body of 1000, the uniforms go in
            // at 300, behind the header and ahead of their first use.
            text.insert(text.size() - body.size(), "uniform mediump vec3 uSunColour;\nuniform mediump vec3 uAmbientColour;\n");
        }
        // Compile returns an empty string on success, so a failure prints the driver's log beside
        // the shader's name and the loop goes on to the next one.
        EXPECT_EQ(Compile(isPixel ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER, text), "") << name;
    }

    // The sRGB cube-map fragment compiles in both forms.
    for (bool native : {false, true}) {
        render::PixelShaderSourceStream stream(render::ShaderPrecisionProfile{{render::PRECISION_MEDIUM,
                                                                               render::PRECISION_MEDIUM,
                                                                               render::PRECISION_MEDIUM,
                                                                               render::PRECISION_MEDIUM,
                                                                               render::PRECISION_MEDIUM,
                                                                               render::PRECISION_MEDIUM}});
        // The fragment supplies functions but no main, so a small one is added that calls them
        // with a real sampler; a missing or mismatched overload then fails to compile.
        stream << TextureCubeUtils::BuildFragment(native)
               << "uniform samplerCube uCube;\nvoid main()\n{\n    gl_FragColor = textureCubeSRGB(uCube, "
                  "vec3(1.0)) + textureCubeLodSRGB(uCube, vec3(1.0), 0.0);\n}\n";
        EXPECT_EQ(Compile(GL_FRAGMENT_SHADER, stream.str()), "") << native;
    }

    // Created only now, so that the count covers this single call and nothing from the loops
    // above.
    test::AssertCapture asserts;
    EXPECT_EQ(ssp::GetCompletedShader(COMMON_INC), "");
    EXPECT_EQ(asserts.Count(), 1u);
}

// Last: the switch stays on for the rest of the process.
TEST(EngineShaderLibrary, ForcedLoadingOfAMissingFileFallsBackToTheBuiltInCopy) {
    // Nothing is written into this tree, so every resource looked up under it is missing on disk.
    ShaderTree tree;
    test::LogCapture log;
    // The log capture above has to be in place first, because the message is written during this
    // call and names the temporary root.
    ssp::ForceFileLoading();
    EXPECT_TRUE(log.Contains("Forcing shaders to be loaded from disk. SOURCE_ROOT: " + ssp::GetSourceRoot()));
    // The built-in text comes back in either kind of build; the warning about the missing file is
    // expected only where disk copies are read.
    const std::string text = ssp::GetRawResourceData(COMMON_INC);
    EXPECT_NE(text.find("USE_MOD_PACK"), std::string::npos);
#ifdef TVK_SHADER_DISK_RELOAD
    EXPECT_TRUE(log.Contains("Raw Resource file not found at " + tree.PathOf(COMMON_INC).string()));
#endif
}

}  // namespace
}  // namespace tvk::graphics
