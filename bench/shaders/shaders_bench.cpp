// The engine's shader permutations on the device (Mesa llvmpipe under
// xvfb-run), each against a baseline in the same run:
// - all 28 types built through a fresh cache (texts made, compiled, linked,
//   blocks bound) against 28 builds of a minimal program, the driver's floor;
// - a cache hit of GetShader against std::unordered_map::find of the same key
//   in a map of the same entries;
// - making a permutation's two texts against copying texts of that length.
// Mesa's on-disk shader cache is switched off so that every build compiles.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"
#include "graphics/marrow7/materials/shaders/shader_sources.h"
#include "graphics/marrow7/materials/shaders/tests/type_layouts.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "render/bench_device.h"
#include "support/baseline.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk;
using namespace tvk::graphics;

// The union of what the vertex and the pixel source each declare mandatory, so that one list can
// be handed to both stages of the type.
EffectList Mandatory(ShaderType type) {
    const ShaderTypeValue& pair = *type;
    return pair.m_vertexSource->GetMandatoryEffects() | pair.m_pixelSource->GetMandatoryEffects();
}

// The device is declared first, so it is made before the managers and layouts and destroyed after
// them; keep that order when adding members.
struct ShaderScene {
    ShaderScene() : device("shader bench", false, true) {
        effects.EnableEffect(VIEW_TRANSFORMS, true);
        // Pushed in type order from 0, so that layouts[size_t(type)] is the layout of that type.
        // The view transforms are switched on before this because For is given the effect manager.
        for (int type = 0; type < SHADER_TYPE_COUNT; ++type) layouts.push_back(typeLayouts.For(ShaderType(type), effects));
    }

    // The effects let go of their rendering resources while the device member still exists;
    // members are destroyed only after this body has run.
    ~ShaderScene() {
        effects.DestroyRenderingResources();
        bench::BenchDevice::EndWithManagers();
    }

    bench::BenchDevice device;
    EffectManager effects;
    test::TypeLayouts typeLayouts;
    // Indexed by the type's number. The scene never deletes these pointers.
    std::vector<const render::VertexDeclaration*> layouts;
};

// All three benchmarks get their scene here, so whichever runs first sets the variable before a
// device is made. Mesa reads it while it starts up, so setting it after Acquire would come too
// late for that device.
ShaderScene& Scene() {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    return bench::SceneSlot::Acquire<ShaderScene>();
}

void BM_BuildAllTypesAgainstMinimalPrograms(benchmark::State& state) {
    ShaderScene& scene = Scene();
    const auto& caps = render::RenderDevice::Instance().GetDeviceCaps();
    render::VertexShaderSourceStream vs(caps.m_ShaderPrecision[0]);
    vs << "attribute vec2 aPos;\nvoid main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n";
    render::PixelShaderSourceStream ps(caps.m_ShaderPrecision[0]);
    ps << "void main() { gl_FragColor = vec4(1.0); }\n";
    const std::string vertex = vs.str();
    const std::string pixel = ps.str();
    const render::VertexElementDesc position[] = {
        {0, "aPos", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_POSITION, 0}};
    int failed = 0;
    // Runs on through all types and rounds: with 28 types the first round uses 1 to 28 and the
    // second 29 to 56, so no pixel text comes twice.
    int salt = 0;
    bench::CompareWithBaseline(
        state,
        [&] {
            // Made inside the timed step, so each round starts with an empty cache; the manager's
            // destruction at the end of the step is timed too.
            ShaderManager manager(SHADER_TYPE_COUNT);
            for (int type = 0; type < SHADER_TYPE_COUNT; ++type) {
                shared_ptr<Shader>& shader = manager.GetShader(ShaderType(type), scene.effects,
                                                               Mandatory(ShaderType(type)), scene.layouts[size_t(type)]);
                // Adds 1 for a null shader or one that is not ready; the null test comes first, so
                // IsReady is not called through an empty pointer.
                failed += !(shader && shader->IsReady());
            }
        },
        [&] {
            // A different text each build: the device keeps compiled stages by text.
            for (int type = 0; type < SHADER_TYPE_COUNT; ++type) {
                // The number goes in as a trailing GLSL comment, which changes the text but not
                // what the program does. The vertex text stays the same.
                const std::string text = pixel + "// " + std::to_string(++salt) + "\n";
                render::ShaderProgram program("minimal");
                failed += !program.CreateFromSourceString(vertex.c_str(), text.c_str(), position, 1, 0);
            }
        });
    // Failures of both sides over all rounds, 0 when every build worked. A failure does not stop
    // the run, so look at this before trusting the times.
    state.counters["failed_builds"] = double(failed);
}
BENCHMARK(BM_BuildAllTypesAgainstMinimalPrograms)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CachedGetShaderAgainstUnorderedMap(benchmark::State& state) {
    ShaderScene& scene = Scene();
    ShaderManager manager(SHADER_TYPE_COUNT);
    std::unordered_map<uint64_t, shared_ptr<Shader>> map;
    for (int type = 0; type < SHADER_TYPE_COUNT; ++type) {
        shared_ptr<Shader>& shader = manager.GetShader(ShaderType(type), scene.effects, Mandatory(ShaderType(type)),
                                                       scene.layouts[size_t(type)]);
        // The key is made from the same type, list and layout that GetShader was just given, so
        // both containers hold one entry for each type.
        map[ShaderManager::Key(ShaderType(type), Mandatory(ShaderType(type)), scene.layouts[size_t(type)]->hash())] =
            shader;
    }
    const ShaderType type = SHADER_TYPE_TERRAIN_SIMPLE;
    const EffectList list = Mandatory(type);
    const render::VertexDeclaration* layout = scene.layouts[size_t(type)];
    bench::CompareWithBaseline(
        state,
        [&] { benchmark::DoNotOptimize(manager.GetShader(type, scene.effects, list, layout).get()); },
        [&] {
            // The key, with the layout's hash, is formed anew on each lookup and so counts in the
            // baseline's time. The result is used without a test against end() because the loop
            // above stored this very key.
            auto found = map.find(ShaderManager::Key(type, list, layout->hash()));
            benchmark::DoNotOptimize(found->second.get());
        });
}
BENCHMARK(BM_CachedGetShaderAgainstUnorderedMap)->UseManualTime();

void BM_PermutationTextsAgainstCopy(benchmark::State& state) {
    ShaderScene& scene = Scene();
    const ShaderType type = SHADER_TYPE_MODEL_GEOMETRY;
    EffectList list = Mandatory(type);
    for (EffectType effect : {SUNLIGHT_DIRECT_LIGHTING, SUNLIGHT_SHADOWS, FOG_DISTANCE, TEXTURE_ATLAS, NORMAL_MAP})
        list.Add(effect);
    // Drops the added effects that neither stage knows: if a type has A mandatory and B optional,
    // a list of A, B and D becomes A and B. Mandatory effects are in the mask, so they always
    // stay.
    list = list & (Mandatory(type) | (*type).m_vertexSource->GetOptionalEffects() |
                   (*type).m_pixelSource->GetOptionalEffects());
    const ShaderTypeValue& pair = *type;
    // Made once before the timing from the same list as the timed calls; these are the texts the
    // baseline copies and the counter measures.
    const std::string vertex = pair.m_vertexSource->GetSource(scene.effects, list);
    const std::string pixel = pair.m_pixelSource->GetSource(scene.effects, list);
    bench::CompareWithBaseline(
        state,
        [&] {
            std::string v = pair.m_vertexSource->GetSource(scene.effects, list);
            std::string p = pair.m_pixelSource->GetSource(scene.effects, list);
            benchmark::DoNotOptimize(v.data());
            benchmark::DoNotOptimize(p.data());
        },
        [&] {
            // Fresh strings each time, so the baseline pays for allocation as well as for copying
            // the bytes.
            std::string v = vertex;
            std::string p = pixel;
            benchmark::DoNotOptimize(v.data());
            benchmark::DoNotOptimize(p.data());
        });
    state.counters["text_bytes"] = double(vertex.size() + pixel.size());
}
BENCHMARK(BM_PermutationTextsAgainstCopy)->UseManualTime();

}  // namespace
