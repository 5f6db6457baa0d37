// Shader objects, programs and the program manager on Mesa: real compiles
// and links, their failures logged and returned, lookups and constants with
// their caches, and programs drawing a triangle whose pixels are read back.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "assert_capture.h"
#include "blocked_in.h"
#include "hal/render/context/tests/glew_hook.h"
#include "hal/render/resources/global_resources.h"
#include "hal/render/shaders/shader_stage.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_program_manager.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/synchronisation/sync_fence.h"
#include "log_capture.h"
#include "program_draw_fixture.h"
#include "wait_for.h"

namespace tvk::render {
namespace {

// Counts the uniform lookups and the two uploads the test watches.
using UniformCallCounter = test::GlewHooks<&__glewGetUniformLocation, &__glewUniform1i, &__glewUniform4f>;
// These three read the hooks' call counts. The tests declare a UniformCallCounter after creating
// the program, so that calls made while it was built stay out of the numbers.
uint64_t GetUniformLocationCalls() { return test::GlewHook<&__glewGetUniformLocation>::Calls(); }
uint64_t Uniform1iCalls() { return test::GlewHook<&__glewUniform1i>::Calls(); }
uint64_t Uniform4fCalls() { return test::GlewHook<&__glewUniform4f>::Calls(); }

// Written without a version line and in the older GLSL words; WithHeader puts the device's header
// in front, which supplies the version and the matching defines.
const char* const kVertexBody =
    "attribute vec2 aPos;\n"
    "void main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n";
// The texture branch is not taken for the colours drawn here, but it depends on a uniform, so the
// compiler cannot drop it. That keeps uTexture active, and the sampler test needs its location.
const char* const kPixelBody =
    "uniform vec4 uColour;\n"
    "uniform sampler2D uTexture;\n"
    "void main() {\n"
    "    gl_FragColor = uColour;\n"
    "    if (uColour.a < 0.0) gl_FragColor = texture2D(uTexture, vec2(0.5));\n"
    "}\n";

// Declares aPos as two floats, which is how DrawTriangle feeds attribute 0. Programs built with it
// may have no further vertex input.
const VertexElementDesc kPos[] = {{0, "aPos", SHADER_INPUT_FORMAT_FLOAT2, false, VERTEX_USAGE_POSITION, 0}};

class ShaderProgramTest : public test::ProgramDrawFixture {
protected:
    void SetUp() override {
        ProgramDrawFixture::SetUp();
        // A skip inside the base SetUp returns from that function alone, so without this check the
        // drawing would start on a skipped test.
        if (IsSkipped()) return;
        // An ASSERT inside StartDrawing likewise leaves just StartDrawing; this wrapper ends SetUp
        // as well.
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
        // The texts can be built no earlier, because WithHeader reads the capabilities of the
        // device that StartDrawing sets up.
        m_vertexText = WithHeader<VertexShaderSourceStream>(kVertexBody);
        m_pixelText = WithHeader<PixelShaderSourceStream>(kPixelBody);
    }

    std::string m_vertexText;
    std::string m_pixelText;
};

TEST_F(ShaderProgramTest, ColourConstantReadsBackFromTheDrawnPixels) {
    ShaderProgram program("colour");
    ASSERT_TRUE(program.CreateFromSourceString(m_vertexText.c_str(), m_pixelText.c_str(), kPos, 1, 0));
    ASSERT_TRUE(program.IsReady());
    EXPECT_EQ(program.GetLinkState(), ShaderProgramLinkState::READY);
    // Creation drops the stage texts but their hashes stay, as ShaderSource keeps its hash after
    // ClearSourceString.
    EXPECT_TRUE(program.GetVertexShaderSource().GetSource().empty());
    EXPECT_NE(program.GetVertexShaderSource().GetHash(), 0u);
    EXPECT_EQ(program.GetNumAttachedShaders(), 2);
    Clear();
    // Set before DrawTriangle makes the program active, so the value has to reach the draw from a
    // call made ahead of it.
    program.SetShaderConstFloat4(HashedString("uColour"), 1.0f, 0.5f, 0.0f, 1.0f);
    DrawTriangle(program);
    std::vector<uint8_t> pixel = CentrePixel();
    EXPECT_EQ(pixel[0], 255);
    // 0.5 * 255 is 127.5, which may be stored as 127 or 128, hence the tolerance. 0 and 1 convert
    // exactly.
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 0);
    // A second colour is a second upload.
    program.SetShaderConstFloat4(HashedString("uColour"), 0.0f, 0.0f, 1.0f, 1.0f);
    // There is no Clear in between: the triangle covers the same centre, so a constant that was
    // not uploaded would leave the old red of 255.
    DrawTriangle(program);
    pixel = CentrePixel();
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[2], 255);
}

TEST_F(ShaderProgramTest, SameTextIsOneShaderUntilItsLastHolderGoes) {
    VertexShaderManager& manager = VertexShaderManager::Instance();
    // The context's own programs hold shaders of their own.
    const size_t base = manager.GetShaderCount();
    ShaderSource source;
    source.SetSource(m_vertexText);
    shared_ptr<VertexShader> first = manager.RegisterFromSourceString(source.GetHash(), m_vertexText.c_str(), 0);
    shared_ptr<VertexShader> second = manager.RegisterFromSourceString(source.GetHash(), m_vertexText.c_str(), 0);
    ASSERT_TRUE(first && first->IsReady());
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(manager.GetShaderCount(), base + 1);
    // Kept apart because Unregister empties the pointers, while the GL object has to be asked
    // about after both are gone.
    const GLuint name = first->GetNativeShader();
    manager.Unregister(source.GetHash(), first);
    EXPECT_FALSE(first);
    EXPECT_EQ(manager.GetShaderCount(), base + 1);
    EXPECT_TRUE(glIsShader(name));
    manager.Unregister(source.GetHash(), second);
    EXPECT_EQ(manager.GetShaderCount(), base);
    // The shader was never attached to a program, so its deletion takes effect at once. An
    // attached one would only be marked, and glIsShader would still say true.
    EXPECT_FALSE(glIsShader(name));
}

TEST_F(ShaderProgramTest, TextsOfOneHashGetTheirOwnShaders) {
    // Two texts entered under one key, as a 32-bit hash collision would.
    VertexShaderManager& manager = VertexShaderManager::Instance();
    // The context's own programs hold shaders of their own.
    const size_t base = manager.GetShaderCount();
    // Differs from m_vertexText in the depth it writes, 0.5 instead of 0.0, so sharing one object
    // would give one of the callers the wrong shader.
    const std::string other = WithHeader<VertexShaderSourceStream>(
        "attribute vec2 aPos;\nvoid main() { gl_Position = vec4(aPos, 0.5, 1.0); }\n");
    // The first text stays under 42. The second finds 42 held by another text and moves on to a
    // following key. The third call probes from 42 again, meets its own text there and shares the
    // first shader.
    shared_ptr<VertexShader> a = manager.RegisterFromSourceString(42, m_vertexText.c_str(), 0);
    shared_ptr<VertexShader> b = manager.RegisterFromSourceString(42, other.c_str(), 0);
    shared_ptr<VertexShader> a2 = manager.RegisterFromSourceString(42, m_vertexText.c_str(), 0);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a.get(), a2.get());
    EXPECT_EQ(manager.GetShaderCount(), base + 2);
    // The caller hands back the key it registered with, though b is entered under a later one. The
    // release therefore has to go by the shader's own registry key: taking 42 literally would give
    // up a share of a's entry and leave b's behind.
    manager.Unregister(42, b);
    manager.Unregister(42, a);
    manager.Unregister(42, a2);
    EXPECT_EQ(manager.GetShaderCount(), base);
}

TEST_F(ShaderProgramTest, FailedCompileIsLoggedAndNotKept) {
    const std::string broken = WithHeader<PixelShaderSourceStream>("void main() { gl_FragColor = oops; }\n");
    // The context's own programs hold shaders of their own.
    const size_t base = PixelShaderManager::Instance().GetShaderCount();
    test::LogCapture log;
    shared_ptr<PixelShader> shader =
        PixelShaderManager::Instance().RegisterFromSourceString(7, broken.c_str(), 0);
    // The shader is returned even though it failed, so that the caller can ask for its state; what
    // is missing is the registry entry.
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->GetCompileState(), ShaderCompileState::FAILED);
    EXPECT_FALSE(shader->IsCreated());
    EXPECT_TRUE(log.Contains("Error compiling shader:"));
    EXPECT_TRUE(log.Contains("Line 1: "));
    EXPECT_TRUE(log.Contains("Continue execution to try again with the latest shader file source"));
    EXPECT_EQ(PixelShaderManager::Instance().GetShaderCount(), base);
    // Handing it back is an unknown key, and the caller's pointer goes anyway.
    PixelShaderManager::Instance().Unregister(7, shader);
    EXPECT_FALSE(shader);
    // The failed compile already took the entry out, so the release finds nothing under the key
    // and says so.
    EXPECT_TRUE(log.Contains("ResourceList::ReleaseResource: Unable to find resource"));
}

TEST_F(ShaderProgramTest, ReuseBeforeTheCompileBeganWaitsForIt) {
    // Made outside the registry and left UNINITIALISED, the state in which a second thread can
    // find a shader that another has entered but not begun to compile.
    VertexShader shader;
    std::atomic<pid_t> waiting{0};
    bool reused = false;
    // This thread has no context of its own. It needs none, as the reuse merely waits here; a
    // compile on reuse happens for a binary marker, and this shader comes from text.
    std::thread waiter([&] {
        // Published before the wait begins, so the main thread knows whose sleep to look for.
        waiting = gettid();
        reused = shader.PrepareForReuse(m_vertexText.c_str(), 0);
    });
    // The reuse waits (its wait sleeps a millisecond at a time) before the
    // compile begins.
    EXPECT_TRUE(test::WaitFor([&] { return waiting.load() != 0; }));
    // Seeing the thread asleep proves that it is inside the wait. Starting the compile on the id
    // alone could let it finish before the reuse looked, and the test would pass without any
    // waiting.
    EXPECT_TRUE(test::WaitUntilBlockedIn(waiting, test::SleepCalls()));
    EXPECT_FALSE(reused);
    ASSERT_TRUE(shader.CreateFromSourceString(m_vertexText.c_str(), 0));
    waiter.join();
    EXPECT_TRUE(reused);
    EXPECT_TRUE(shader.IsReady());
    // A second destroy changes nothing.
    shader.Destroy();
    // The destructor calls Destroy once more, so repeated calls must find nothing left to release.
    shader.Destroy();
    EXPECT_FALSE(shader.IsCreated());
}

TEST_F(ShaderProgramTest, LinkFailureLogsBothListingsAndReturnsFalse) {
    const std::string vertex = WithHeader<VertexShaderSourceStream>(kVertexBody);
    // Reads an input that the vertex stage does not write. Both stages compile by themselves, so
    // the failure comes from the link and not from a compile.
    const std::string pixel = WithHeader<PixelShaderSourceStream>(
        "in vec4 vMissing;\nvoid main() { gl_FragColor = vMissing; }\n");
    test::LogCapture log;
    test::AssertCapture capture;
    ShaderProgram program;
    EXPECT_FALSE(program.CreateFromSourceString(vertex.c_str(), pixel.c_str(), kPos, 1, 0));
    EXPECT_EQ(program.GetLinkState(), ShaderProgramLinkState::FAILED);
    EXPECT_FALSE(program.IsReady());
    EXPECT_TRUE(log.Contains("Error linking shader program "));
    EXPECT_TRUE(log.Contains("\n-----VS-----\n\n"));
    EXPECT_TRUE(log.Contains("\n\n-----FS-----\n\n"));
    EXPECT_GE(log.Count("!"), 1u);
    // The count above accepts a "!" anywhere in the log. This looks for a line that carries the
    // link message and also ends with one.
    bool closing = false;
    for (const std::string& line : log.Lines()) {
        // back() needs a non-empty line, which the successful find before it guarantees.
        if (line.find("Error linking shader program ") != std::string::npos && line.back() == '!') closing = true;
    }
    EXPECT_TRUE(closing);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(program.GetNativeShaderProgramNoWait(), 0u);
    // After a failed link the program has let go of its vertex shader, unlike after a failed pixel
    // compile, where it holds it until Destroy (next test).
    EXPECT_FALSE(program.HasVertexShader());
}

TEST_F(ShaderProgramTest, FailedPixelStageHoldsTheVertexShaderUntilDestroy) {
    const std::string broken = WithHeader<PixelShaderSourceStream>("void main() { gl_FragColor = oops; }\n");
    // The context's own programs hold shaders of their own.
    const size_t base = VertexShaderManager::Instance().GetShaderCount();
    test::LogCapture log;
    ShaderProgram program;
    // The vertex stage has compiled and been registered by the time the pixel stage fails, which
    // is why one extra vertex shader is counted below.
    EXPECT_FALSE(program.CreateFromSourceString(m_vertexText.c_str(), broken.c_str(), kPos, 1, 0));
    EXPECT_TRUE(log.Contains("Failed to compile pixel shader!"));
    EXPECT_TRUE(program.HasVertexShader());
    EXPECT_EQ(VertexShaderManager::Instance().GetShaderCount(), base + 1);
    // An explicit Destroy shows that the share goes back to the registry while the program object
    // itself lives on.
    program.Destroy();
    EXPECT_FALSE(program.HasVertexShader());
    EXPECT_FALSE(program.HasPixelShader());
    EXPECT_EQ(VertexShaderManager::Instance().GetShaderCount(), base);
}

TEST_F(ShaderProgramTest, InputsAreCheckedAgainstTheDeclaration) {
    // Multiplying by gl_VertexID keeps aExtra active, as the compiler cannot work out the product
    // in advance. An unused attribute would be optimised away and there would be nothing to check
    // against kPos.
    const std::string extra = WithHeader<VertexShaderSourceStream>(
        "attribute vec2 aPos;\nattribute vec4 aExtra;\n"
        "void main() { gl_Position = vec4(aPos, 0.0, 1.0) + aExtra * float(gl_VertexID); }\n");
    {
        test::AssertCapture capture;
        ShaderProgram program;
        program.CreateFromSourceString(extra.c_str(), m_pixelText.c_str(), kPos, 1, 0);
        // An ASSERT, since the next lines index the captured entries.
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Asserts()[0].expression, "existsInVertexDecl");
        EXPECT_NE(capture.LastMessage().find("'aExtra'"), std::string::npos);
    }
    // gl_VertexID may be listed by OpenGL among the active attributes although no vertex
    // declaration can supply it. The check must pass over such built-in inputs.
    const std::string builtin = WithHeader<VertexShaderSourceStream>(
        "attribute vec2 aPos;\nvoid main() { gl_Position = vec4(aPos, float(gl_VertexID) * 0.0, 1.0); }\n");
    // Begun after the first capture's block has closed, so this one counts from zero.
    test::AssertCapture capture;
    ShaderProgram program;
    EXPECT_TRUE(program.CreateFromSourceString(builtin.c_str(), m_pixelText.c_str(), kPos, 1, 0));
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(ShaderProgramTest, LookupsAskOpenGLOncePerNameAndKind) {
    ShaderProgram program;
    ASSERT_TRUE(program.CreateFromSourceString(m_vertexText.c_str(), m_pixelText.c_str(), kPos, 1, 0));
    UniformCallCounter counter;
    const HashedString absent("uAbsent");
    // A miss is remembered too: the second lookup of an absent name answers -1 without asking the
    // driver, so the count stays at 1.
    EXPECT_EQ(program.GetUniformLocationIndex(absent), -1);
    EXPECT_EQ(program.GetUniformLocationIndex(absent), -1);
    EXPECT_EQ(GetUniformLocationCalls(), 1u);
    EXPECT_GE(program.GetUniformLocationIndex(HashedString("uColour")), 0);
    // A block of the same name as a uniform is looked up for itself.
    const HashedString colour("uColour");
    // The line above has just looked the same name up as a uniform. One cache for both kinds would
    // return that location here instead of INVALID_INDEX.
    EXPECT_EQ(program.GetConstBlockIndex(colour), ShaderProgram::INVALID_INDEX);
    EXPECT_EQ(program.GetConstBlockSize(colour), -1);
    test::AssertCapture capture;
    // Binding a slot to a block the program does not have is passed over without an assert.
    program.BindConstBufferSlot(0, colour, 64);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(program.GetUniformBindingIndex(absent), -1);
}

TEST_F(ShaderProgramTest, EqualConstantsUploadOnceAndSamplerUnitsChange) {
    ShaderProgram program;
    ASSERT_TRUE(program.CreateFromSourceString(m_vertexText.c_str(), m_pixelText.c_str(), kPos, 1, 0));
    const int colour = program.GetUniformLocationIndex(HashedString("uColour"));
    const int sampler = program.GetUniformLocationIndex(HashedString("uTexture"));
    ASSERT_GE(colour, 0);
    ASSERT_GE(sampler, 0);
    UniformCallCounter counter;
    program.SetShaderConstFloat4(colour, 0.25f, 0.5f, 0.75f, 1.0f);
    program.SetShaderConstFloat4(colour, 0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(Uniform4fCalls(), 1u);
    // Each unit differs from the one before it, so 2, 3, 2 makes three uploads. The repeated 2 on
    // the next line adds none, which gives the 3 expected below. The comparison is with the last
    // value set, not with all values seen so far.
    for (int unit : {2, 3, 2}) program.SetShaderConstSampler(sampler, unit);
    program.SetShaderConstSampler(sampler, 2);
    EXPECT_EQ(Uniform1iCalls(), 3u);
    test::AssertCapture capture;
    // The plain integer setter asserts on this location, whereas SetShaderConstSampler moved it
    // between units above.
    program.SetShaderConstInt1(sampler, 1);
    EXPECT_EQ(capture.Count(), 1u);
}

// The vector and matrix arrays go up as the floats they are made of, in
// order and untransposed: each uniform reads back as what was set.
TEST_F(ShaderProgramTest, VectorAndMatrixArraysReadBackAsTheirFloats) {
    // Both elements of each array feed the colour. An array the shader did not read could be
    // dropped, and one without its last element in use could be shortened, leaving no location to
    // read back.
    const std::string pixel = WithHeader<PixelShaderSourceStream>(
        "uniform vec2 uV2[2];\nuniform vec3 uV3[2];\nuniform vec4 uV4[2];\n"
        "uniform mat2 uM2[2];\nuniform mat3 uM3[2];\nuniform mat4 uM4[2];\n"
        "void main() {\n"
        "    gl_FragColor = vec4(uV2[1], 0.0, 0.0) + vec4(uV3[1], 0.0) + uV4[1] + vec4(uM2[1][1], 0.0, 0.0)\n"
        "        + vec4(uM3[1][2], 0.0) + uM4[1][3] + vec4(uV2[0].x + uV3[0].x + uV4[0].x + uM2[0][0].x\n"
        "        + uM3[0][0].x + uM4[0][0].x);\n"
        "}\n");
    ShaderProgram program;
    ASSERT_TRUE(program.CreateFromSourceString(m_vertexText.c_str(), pixel.c_str(), kPos, 1, 0));
    // Room for two 4x4 matrices, the largest case; the smaller ones use the front of the same
    // buffer.
    std::vector<float> values(2 * 16);
    // The values 0.5 to 31.5 are all different, so a shifted or transposed element shows. Floats
    // hold them exactly, which allows EXPECT_EQ.
    for (size_t i = 0; i < values.size(); ++i) values[i] = float(i) + 0.5f;
    struct Case {
        const char* name;
        unsigned floats;  // of one element
        std::function<void(int)> set;
    };
    const float* v = values.data();
    using math::Matrix22T, math::Matrix33T, math::Matrix44T, math::Vector2T, math::Vector3T, math::Vector4T;
    // The 2 passed to the setters counts array elements, not floats. The casts rely on the math
    // types being packed floats with no padding: a Matrix33T<float> must take up nine.
    const Case cases[] = {
        {"uV2", 2, [&](int l) { program.SetShaderConstVector2(l, 2, reinterpret_cast<const Vector2T<float>*>(v)); }},
        {"uV3", 3, [&](int l) { program.SetShaderConstVector3(l, 2, reinterpret_cast<const Vector3T<float>*>(v)); }},
        {"uV4", 4, [&](int l) { program.SetShaderConstVector4(l, 2, reinterpret_cast<const Vector4T<float>*>(v)); }},
        {"uM2", 4, [&](int l) { program.SetShaderConstMatrix2(l, 2, reinterpret_cast<const Matrix22T<float>*>(v)); }},
        {"uM3", 9, [&](int l) { program.SetShaderConstMatrix3(l, 2, reinterpret_cast<const Matrix33T<float>*>(v)); }},
        {"uM4", 16, [&](int l) { program.SetShaderConstMatrix4(l, 2, reinterpret_cast<const Matrix44T<float>*>(v)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int location = program.GetUniformLocationIndex(HashedString(c.name));
        ASSERT_GE(location, 0);
        c.set(location);
        const GLuint native = program.GetNativeShaderProgramNoWait();
        for (unsigned element = 0; element < 2; ++element) {
            // glGetUniformfv returns a single array element, so each is looked up by its own
            // indexed name, straight from OpenGL and past the program's caches.
            const std::string name = std::string(c.name) + "[" + std::to_string(element) + "]";
            float read[16] = {};
            glGetUniformfv(native, glGetUniformLocation(native, name.c_str()), read);
            for (unsigned f = 0; f < c.floats; ++f) {
                // For uM3, element 1 and f = 2 this compares with values[1 * 9 + 2], which is
                // 11.5. OpenGL returns matrices column by column, so equality also means that
                // nothing was transposed.
                EXPECT_EQ(read[f], values[element * c.floats + f]) << element << " " << f;
            }
        }
    }
}

TEST_F(ShaderProgramTest, BinaryRebuildDrawsLikeTheLinkedProgram) {
    // A long comment makes the texts outweigh any binary of the driver.
    const std::string vertex = m_vertexText + "/*" + std::string(64 * 1024, '-') + "*/\n";
    ShaderProgram program;
    ASSERT_TRUE(program.CreateFromSourceString(vertex.c_str(), m_pixelText.c_str(), kPos, 1, 0));
    ASSERT_TRUE(program.HasBinary());
    EXPECT_LT(program.GetBinary().size(), vertex.size() + m_pixelText.size());
    // Gives up the GL objects but not the kept binary, from which the rebuild below works.
    program.ReleaseNativeResources();
    EXPECT_EQ(program.GetLinkState(), ShaderProgramLinkState::UNINITIALISED);
    ASSERT_TRUE(program.RebuildFromInternalSource());
    EXPECT_TRUE(program.IsReady());
    // After a rebuild from the binary the vertex stage alone is present, so neither flag tells
    // whether the program can draw; IsReady does.
    EXPECT_TRUE(program.HasVertexShader());
    EXPECT_FALSE(program.HasPixelShader());
    Clear();
    // A program loaded from a binary starts with its uniforms at zero, so the green read back must
    // come from this upload.
    program.SetShaderConstFloat4(HashedString("uColour"), 0.0f, 1.0f, 0.0f, 1.0f);
    DrawTriangle(program);
    const std::vector<uint8_t> pixel = CentrePixel();
    EXPECT_EQ(pixel[1], 255);
    // Without the comment the binary is the larger, and none is kept.
    ShaderProgram plain;
    ASSERT_TRUE(plain.CreateFromSourceString(m_vertexText.c_str(), m_pixelText.c_str(), kPos, 1, 0));
    // Sizes differ between drivers, so either outcome is accepted; what must hold is that a kept
    // binary is smaller than the two texts together.
    if (plain.HasBinary()) {
        EXPECT_LT(plain.GetBinary().size(), m_vertexText.size() + m_pixelText.size());
    }
}

TEST_F(ShaderProgramTest, ManagerSharesByTextsUntilTheLastUnregister) {
    // Fixed keys for known texts; a null stage is allowed and leaves the others to form the key.
    // The second key needs more than 32 bits, so callers must keep it in 64.
    EXPECT_EQ(CreateShaderProgramKey(nullptr, nullptr, "abc"), 0xE1D3A904u);
    EXPECT_EQ(CreateShaderProgramKey("abc", "xyz", nullptr), 0x399C29C9ACull);
    // The order of the stages counts: exchanging the vertex and pixel texts must give another key.
    EXPECT_NE(CreateShaderProgramKey("xyz", "abc", nullptr), CreateShaderProgramKey("abc", "xyz", nullptr));
    ShaderProgramManager& manager = ShaderProgramManager::Instance();
    // The flags are no part of what is shared: an asynchronous and a plain registration of the
    // same texts meet in one program.
    shared_ptr<ShaderProgram> a = manager.RegisterFromSourceString(m_vertexText.c_str(), m_pixelText.c_str(), kPos,
                                                                   1, SHADER_COMPILE_ASYNC);
    shared_ptr<ShaderProgram> b = manager.RegisterFromSourceString(m_vertexText.c_str(), m_pixelText.c_str(), kPos,
                                                                   1, 0);
    ASSERT_TRUE(a && a->IsReady());
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(manager.GetProgramCount(), 1u);
    // Read while the program is held, as both pointers are gone when the name is checked.
    const GLuint name = a->GetNativeShaderProgram();
    manager.Unregister(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(manager.GetProgramCount(), 1u);
    EXPECT_TRUE(glIsProgram(name));
    manager.Unregister(b);
    EXPECT_EQ(manager.GetProgramCount(), 0u);
    EXPECT_FALSE(glIsProgram(name));
    shared_ptr<ShaderProgram> none;
    test::LogCapture log;
    manager.Unregister(none);
    // An empty pointer is ignored silently, not reported as an unknown resource.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ShaderProgramTest, ProgramTextsOfOneKeyGetTheirOwnPrograms) {
    // Two pixel texts whose 32-bit hashes meet give one program key; found
    // by trying comment suffixes until two collide.
    std::unordered_map<uint32_t, unsigned> seen;
    std::string first;
    std::string second;
    // With 32-bit hashes a first collision is to be expected after some 80,000 texts, not after
    // four thousand million, because each new text is compared with all earlier ones. The loop
    // ends in the round that fills `first`.
    for (unsigned n = 0; first.empty(); ++n) {
        // The suffix is a comment, so all candidates compile to the same shader and differ in
        // their text alone.
        std::string text = m_pixelText + "// " + std::to_string(n) + "\n";
        // emplace leaves an existing entry as it is, so on a collision it->second is still the
        // earlier number, from which the first text is built again. Storing numbers spares keeping
        // thousands of texts.
        auto [it, added] = seen.emplace(HashStringFNV1(text.c_str()), n);
        if (!added) {
            first = m_pixelText + "// " + std::to_string(it->second) + "\n";
            second = std::move(text);
        }
    }
    const char* vertex = m_vertexText.c_str();
    // The rest of the test means nothing unless the two keys really are equal.
    ASSERT_EQ(CreateShaderProgramKey(vertex, first.c_str(), nullptr),
              CreateShaderProgramKey(vertex, second.c_str(), nullptr));
    ShaderProgramManager& manager = ShaderProgramManager::Instance();
    shared_ptr<ShaderProgram> a = manager.RegisterFromSourceString(vertex, first.c_str(), kPos, 1, 0);
    shared_ptr<ShaderProgram> b = manager.RegisterFromSourceString(vertex, second.c_str(), kPos, 1, 0);
    shared_ptr<ShaderProgram> a2 = manager.RegisterFromSourceString(vertex, first.c_str(), kPos, 1, 0);
    ASSERT_TRUE(a && b && a->IsReady() && b->IsReady());
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a.get(), a2.get());
    EXPECT_EQ(manager.GetProgramCount(), 2u);
    // Unregister gets the pointer and no key, so the program's own entry has to be found even
    // though its texts share a key with another program.
    manager.Unregister(b);
    manager.Unregister(a);
    manager.Unregister(a2);
    EXPECT_EQ(manager.GetProgramCount(), 0u);
}

TEST_F(ShaderProgramTest, FailedRegistrationLeavesNoEntry) {
    const std::string broken = WithHeader<PixelShaderSourceStream>("void main() { gl_FragColor = oops; }\n");
    ShaderProgramManager& manager = ShaderProgramManager::Instance();
    test::LogCapture log;
    shared_ptr<ShaderProgram> program =
        manager.RegisterFromSourceString(m_vertexText.c_str(), broken.c_str(), kPos, 1, 0);
    ASSERT_TRUE(program);
    EXPECT_FALSE(program->IsReady());
    EXPECT_EQ(manager.GetProgramCount(), 0u);
    manager.Unregister(program);
    EXPECT_TRUE(log.Contains("ResourceList::ReleaseResource: Unable to find resource"));
    // Here the pointer survives an unknown resource, unlike ShaderManager::Unregister, which
    // empties it in every case.
    EXPECT_TRUE(program);
    // The garbage collection keeps what users hold and drops the rest.
    shared_ptr<ShaderProgram> held =
        manager.RegisterFromSourceString(m_vertexText.c_str(), m_pixelText.c_str(), kPos, 1, 0);
    // The text is a temporary, but it lives until the end of the full expression and so through
    // the registration.
    shared_ptr<ShaderProgram> dropped = manager.RegisterFromSourceString(
        WithHeader<ComputeShaderSourceStream>("layout(local_size_x = 1) in;\nvoid main() {}\n").c_str(), 0);
    ASSERT_TRUE(dropped && dropped->IsReady());
    EXPECT_FALSE(dropped->HasBinary());
    // Lets go without Unregister, so the manager's entry stays behind as the last holder. That is
    // why two programs are still counted until the collection runs.
    dropped.reset();
    EXPECT_EQ(manager.GetProgramCount(), 2u);
    manager.GarbageCollect();
    EXPECT_EQ(manager.GetProgramCount(), 1u);
    manager.Unregister(held);
}

TEST_F(ShaderProgramTest, GlobalResourcesAreMadeOnce) {
    ShaderProgramManager* programs = ShaderProgramManager::InstancePtr();
    ASSERT_NE(programs, nullptr);
    EXPECT_EQ(VertexShaderManager::Instance().GetCapacity(), 512u);
    EXPECT_EQ(PixelShaderManager::Instance().GetCapacity(), 512u);
    EXPECT_EQ(ComputeShaderManager::Instance().GetCapacity(), 32u);
    EXPECT_EQ(VertexDeclarationManager::Instance().GetCapacity(), 32u);
    ResourceConfig other;
    other.m_ShaderProgramCount = 4;
    // The managers already exist from StartDrawing, so this second call must leave them alone: the
    // capacity stays 512 and does not become 4.
    CreateGlobalResources(other);
    EXPECT_EQ(ShaderProgramManager::InstancePtr(), programs);
    EXPECT_EQ(programs->GetCapacity(), 512u);
}

TEST_F(ShaderProgramTest, FencesAreCountedAndPollingWithoutAsyncSupportWarnsOnce) {
    ASSERT_TRUE(Device().GetDeviceCaps().m_SyncFenceObjectsSync);
    const uint32_t before = SyncFence::GetLiveCount();
    // Fences that are already live are subtracted, so the total ends one above the limit. With 3
    // live before, 510 are made and 513 exist.
    std::vector<SyncFence> fences(SyncFence::MAX_LIVE_FENCES + 1 - before);
    {
        test::AssertCapture capture;
        for (SyncFence& fence : fences) ASSERT_TRUE(fence.Create());
        EXPECT_EQ(capture.Count(), 0u);
        EXPECT_EQ(SyncFence::GetLiveCount(), 513u);
        SyncFence oneMore;
        // The assert fires one fence later than its text suggests: the 513th was created quietly,
        // and this one finds 513 already live.
        oneMore.Create();
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Asserts()[0].expression, "totalInstances <= 512");
    }
    fences.clear();
    // Also covers oneMore, which went out of scope with its block; destroying a fence gives its
    // place in the count back.
    EXPECT_EQ(SyncFence::GetLiveCount(), before);
    {
        // A driver that makes no fence: the creation fails and its place in
        // the count goes back.
        const PFNGLFENCESYNCPROC realFenceSync = __glewFenceSync;
        __glewFenceSync = [](GLenum, GLbitfield) -> GLsync { return nullptr; };
        SyncFence refused;
        EXPECT_FALSE(refused.Create());
        // Put back before any expectation runs, so that the fences made below are real again.
        __glewFenceSync = realFenceSync;
        EXPECT_FALSE(refused.IsCreated());
        EXPECT_EQ(SyncFence::GetLiveCount(), before);
    }
    SyncFence fence;
    ASSERT_TRUE(fence.Create());
    // A timeout would be accepted as well; what is ruled out is an error from the wait itself.
    EXPECT_NE(fence.WaitClient(2.0), uint32_t(GL_WAIT_FAILED));
    test::LogCapture log;
    if (!Device().GetDeviceCaps().m_SyncFenceObjectsAsync) {
        EXPECT_TRUE(fence.HasBeenNotified());
        EXPECT_TRUE(fence.HasBeenNotified());
        // At most one and not exactly one, because a warning given once may already have been used
        // up before this log capture began.
        EXPECT_LE(log.Count("Attempting to use HasBeenNotified without async sync fence support"), 1u);
    }
}

}  // namespace
}  // namespace tvk::render
