// Render device speed against raw OpenGL in the same run: 2-D texture uploads
// through Texture2D::Update (MB/s) beside glTexSubImage2D, and the fixed-
// function state setters, redundant and changing, beside the OpenGL calls
// they stand for; shader constants through the program's state cache,
// redundant and changing, beside glUniform4f, and a cached uniform lookup
// beside glGetUniformLocation. Needs a display (run under xvfb-run).
#include <GL/glew.h>
#include <benchmark/benchmark.h>


#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "hal/render/context/immediate_render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/global_resources.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/textures/texture_2d.h"
#include "bench_device.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk;

using Device = bench::BenchDevice;

// The device with what the benchmarks made on it, ended as a whole.
struct RenderScene {
    // The body runs before the members are destroyed, so the texture and program are released here
    // by hand, while the device and its locked context still exist. Left to the unique_ptrs, they
    // would go only after RenderDevice::Destroy.
    ~RenderScene() {
        uploadTarget.reset();
        // A program exists only if Program() ran, and that call also created the global resources,
        // so the pointer doubles as the flag for destroying them. A run of the texture benchmarks
        // alone skips both.
        if (program) {
            program.reset();
            render::DestroyGlobalResources();
        }
        Device::Context().End();
        Device::Context().UnlockContext();
        Device::Context().Shutdown();
        render::RenderDevice::Destroy();
    }
    Device device{"render bench"};
    std::unique_ptr<render::Texture2D> uploadTarget;
    std::unique_ptr<render::ShaderProgram> program;
};
RenderScene& TheScene() { return bench::SceneSlot::Acquire<RenderScene>(); }
// Benchmarks that need no other member call this for its effect: the device has to exist before
// they issue OpenGL calls or use its states.
Device& TheDevice() { return TheScene().device; }

constexpr uint32_t SIDE = 256;

// Made on first use and kept in the scene, so both upload benchmarks write to the same 256 x 256
// texture and it ends with the device.
render::Texture2D& UploadTarget() {
    std::unique_ptr<render::Texture2D>& target = TheScene().uploadTarget;
    if (!target) target = std::make_unique<render::Texture2D>("bench");
    render::Texture2D& texture = *target;
    if (!texture.IsCreated()) {
        render::Texture::Desc desc;
        desc.m_Width = SIDE;
        desc.m_Height = SIDE;
        desc.m_Format = render::FORMAT_R8G8B8A8_UNORM;
        texture.Create(desc, nullptr, 0);
    }
    return texture;
}

void BM_Texture2DUpdate(benchmark::State& state) {
    TheDevice();
    render::Texture2D& texture = UploadTarget();
    // Four bytes a pixel: 256 * 256 * 4 = 262144 bytes an iteration, the figure the throughput is
    // worked out from.
    std::vector<uint8_t> pixels(SIDE * SIDE * 4, 0x7F);
    for (auto _ : state) {
        texture.Update(0, 0, 0, SIDE, SIDE, render::FORMAT_R8G8B8A8_UNORM, pixels.data());
        // Waits until OpenGL has completed the upload; without it the loop could time little more
        // than queueing the call. The raw loop waits the same way, so the two compare.
        glFinish();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_Texture2DUpdate);

void BM_RawTexSubImage2D(benchmark::State& state) {
    TheDevice();
    render::Texture2D& texture = UploadTarget();
    std::vector<uint8_t> pixels(SIDE * SIDE * 4, 0x7F);
    // Bound once outside the loop, so the bind is not timed. These calls go past the device's
    // state cache, which is why the cache is put right after the loop.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.GetNativeTextureId());
    for (auto _ : state) {
        // A row is 1024 bytes, a multiple of every unpack alignment OpenGL allows, so alignment
        // adds no padding between rows.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, SIDE, SIDE, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glFinish();
    }
    // Hand unit 0 back to the device's invalid texture.
    Device::Immediate().GetStateCache().m_GLTextures[0] = 0;
    Device::Immediate().BindInvalidTexture();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_RawTexSubImage2D);

void BM_SetBlendStateRedundant(benchmark::State& state) {
    TheDevice();
    // The same state object is passed every time, so only the first iteration can bring a change.
    const render::BlendState& alpha = render::BuiltinStates::Instance().m_AlphaBlendState;
    for (auto _ : state) {
        Device::Immediate().SetBlendState(&alpha);
    }
}
BENCHMARK(BM_SetBlendStateRedundant);

void BM_SetBlendStateChanging(benchmark::State& state) {
    TheDevice();
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    bool flip = false;
    for (auto _ : state) {
        // Starts with the additive state and then alternates, so no call repeats the state of the
        // one before it.
        Device::Immediate().SetBlendState(flip ? &states.m_AlphaBlendState : &states.m_AdditiveBlendState);
        flip = !flip;
    }
}
BENCHMARK(BM_SetBlendStateChanging);

// The calls an alpha-blend state makes, issued every time.
void BM_RawBlendCalls(benchmark::State& state) {
    TheDevice();
    bool flip = false;
    for (auto _ : state) {
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glEnable(GL_BLEND);
        // With flip false all four factors are GL_ONE; with flip true they are the alpha-blend
        // factors. Only this call changes its arguments between iterations, the others repeat
        // theirs.
        glBlendFuncSeparate(flip ? GL_SRC_ALPHA : GL_ONE, flip ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE, GL_ONE,
                            flip ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        flip = !flip;
    }
    // Tell the cache OpenGL changed behind its back.
    Device::Immediate().SetBlendStateDirect(render::BuiltinStates::Instance().m_OpaqueBlendState.GetDesc());
}
BENCHMARK(BM_RawBlendCalls);

void BM_SetRasteriserStateRedundant(benchmark::State& state) {
    TheDevice();
    const render::RasteriserState& cullBack = render::BuiltinStates::Instance().m_CullBackRasteriserState;
    for (auto _ : state) {
        Device::Immediate().SetRasteriserState(&cullBack);
    }
}
BENCHMARK(BM_SetRasteriserStateRedundant);

// One linked program with a vec4 constant, made through the global managers.
render::ShaderProgram& Program() {
    std::unique_ptr<render::ShaderProgram>& program = TheScene().program;
    if (!program) {
        // Runs together with the program's creation, so once for each scene, and before the
        // program that is made through these managers.
        render::CreateGlobalResources(render::ResourceConfig());
        render::VertexShaderSourceStream vs(render::RenderDevice::Instance().GetDeviceCaps().m_ShaderPrecision[0]);
        vs << "attribute vec2 aPos;\nvoid main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n";
        render::PixelShaderSourceStream ps(render::RenderDevice::Instance().GetDeviceCaps().m_ShaderPrecision[1]);
        ps << "uniform vec4 uColour;\nvoid main() { gl_FragColor = uColour; }\n";
        // The element's name matches the attribute aPos in the vertex source, and its two floats
        // fill that vec2.
        const render::VertexElementDesc pos[] = {
            {0, "aPos", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_POSITION, 0}};
        program = std::make_unique<render::ShaderProgram>("bench");
        program->CreateFromSourceString(vs.str().c_str(), ps.str().c_str(), pos, 1, 0);
    }
    return *program;
}

void BM_ShaderConstRedundant(benchmark::State& state) {
    render::ShaderProgram& program = Program();
    // Looked up before the loop, so only the setter is timed. The four values never change, so
    // every call after the first repeats what was already set.
    const int location = program.GetUniformLocationIndex(HashedString("uColour"));
    for (auto _ : state) program.SetShaderConstFloat4(location, 0.5f, 0.25f, 0.125f, 1.0f);
}
BENCHMARK(BM_ShaderConstRedundant);

void BM_ShaderConstChanging(benchmark::State& state) {
    render::ShaderProgram& program = Program();
    const int location = program.GetUniformLocationIndex(HashedString("uColour"));
    float x = 0.0f;
    for (auto _ : state) {
        // Climbs in steps of 0.001 and returns to 0 once it reaches 1, so each value differs from
        // the one before and the setter never sees a repeat.
        x = x < 1.0f ? x + 0.001f : 0.0f;
        program.SetShaderConstFloat4(location, x, 0.25f, 0.125f, 1.0f);
    }
}
BENCHMARK(BM_ShaderConstChanging);

// The baseline of both: the program current and the uniform sent every time.
void BM_RawUniform4f(benchmark::State& state) {
    render::ShaderProgram& program = Program();
    // Handed straight to glUniform4f below, so this relies on the index being OpenGL's own uniform
    // location.
    const int location = program.GetUniformLocationIndex(HashedString("uColour"));
    // glUniform4f writes to whichever program is current, so this must come before the loop.
    program.SetProgramActive();
    float x = 0.0f;
    for (auto _ : state) {
        x = x < 1.0f ? x + 0.001f : 0.0f;
        glUniform4f(location, x, 0.25f, 0.125f, 1.0f);
    }
}
BENCHMARK(BM_RawUniform4f);

void BM_CachedUniformLookup(benchmark::State& state) {
    render::ShaderProgram& program = Program();
    // Built once outside the loop, so the timing covers the lookup and not the making of the key.
    const HashedString name("uColour");
    for (auto _ : state) benchmark::DoNotOptimize(program.GetUniformLocationIndex(name));
}
BENCHMARK(BM_CachedUniformLookup);

void BM_RawGetUniformLocation(benchmark::State& state) {
    render::ShaderProgram& program = Program();
    const GLuint name = program.GetNativeShaderProgram();
    // OpenGL gets the plain string each time. DoNotOptimize keeps the unused result, as in the
    // cached lookup.
    for (auto _ : state) benchmark::DoNotOptimize(glGetUniformLocation(name, "uColour"));
}
BENCHMARK(BM_RawGetUniformLocation);

}  // namespace
