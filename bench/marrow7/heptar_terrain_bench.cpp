// The version-7 path's texture source, the render thread's half of a map
// rebuild, and a frame of the version-7 scene. Texture data of one 128 x 128 classic sprite image (decoded,
// bordered, mipped, gamma-corrected), and all of 64 such images made again
// after a gamma change, each against copying the same texels into the same
// layout without gamma. The render thread's rebuild of 3 x 3 map squares of
// 8192 faces each (atlas reference, patch vertices, positions, bounds)
// against copying those faces' bytes. The GPU time of one view of those
// squares through the scene with the sun's cascaded shadows and ambient
// occlusion on, against the same view with both off, in one run, timed by
// time-elapsed queries (needs a display: xvfb-run).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/sprite_encoder.h"
#include "empty_store_core.h"
#include "image/raw_decoder.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/targets/render_targets.h"
#include "image/rgba_image.h"
#include "math/matrix/projection.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_handler_render_thread.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_results.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_texture_data_provider.h"
#include "quellmark/quellrendercore/heptar/scene.h"
#include "quellmark/quellrendercore/render_state.h"
#include "quellmark/quellrendercore/render_thread_heptar.h"
#include "support/baseline.h"
#include "support/skip_run.h"

namespace {

using tvk::quellmark::heptar::QuellRenderCore_TextureDataProvider;

constexpr int kSide = 128;
constexpr int kImages = 64;

tvk::quellmark::torvik3::CaskPacketPtr Image(uint32_t seed) {
    tvk::cachegen::AllColourSpriteFile file;
    file.width = kSide;
    file.height = kSide;
    file.colours.emplace_back();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) file.colours[0].push_back((uint32_t(x) << 16 | uint32_t(y) << 8 | seed) | 1);
    const std::vector<uint8_t> bytes = tvk::cachegen::EncodeAllColourSpriteFile(file);
    return tvk::make_shared<tvk::quellmark::torvik3::CaskPacket>(bytes.data(), bytes.size());
}

// The baseline: the decoded image's texels into the bordered, mipped layout
// with plain copies, no gamma.
void CopyBordered(uint8_t* out, const uint8_t* rgba, int d) {
    const int p = d + 64, o = d - 32;
    for (int j = 0; j < 5; ++j) {
        const int n = p >> j;
        for (int r = 0; r < n; ++r) {
            const uint8_t* row = rgba + size_t((o + (r << j)) % d) * size_t(d) * 4;
            for (int c = 0; c < n; ++c, out += 4) std::memcpy(out, row + size_t((o + (c << j)) % d) * 4, 4);
        }
    }
}

struct Provider {
    explicit Provider(int images) {
        tvk::RenderState state;
        for (int i = 0; i < images; ++i) state.m_textureDataHeptar.emplace(i, Image(uint32_t(i)));
        textures.AddData(state);
        textures.SetGamma(1.2f);
        tvk::PacketView view(state.m_textureDataHeptar.at(0)->GetDataPtr(), state.m_textureDataHeptar.at(0)->GetSize());
        tvk::RAWDecoder::LoadSingle(decoded, view);
        buffer.resize(QuellRenderCore_TextureDataProvider::BorderedSize(kSide));
    }
    QuellRenderCore_TextureDataProvider textures;
    tvk::RGBAImage decoded;
    std::vector<uint8_t> buffer;
};

void BM_TextureData128(benchmark::State& state) {
    Provider p(1);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            tvk::graphics::TextureData data;
            p.textures.GetTextureDataUncompressed(data, &tvk::TextureType::TEXTURE, 0);
            benchmark::DoNotOptimize(data.m_rgbData.get());
        },
        [&] {
            CopyBordered(p.buffer.data(), p.decoded.GetColourDataPtr(), kSide);
            benchmark::DoNotOptimize(p.buffer.data());
        });
    state.counters["bytes"] = double(p.buffer.size());
}
BENCHMARK(BM_TextureData128)->Unit(benchmark::kMicrosecond);

void BM_GammaChangeRebuildsAllTextures(benchmark::State& state) {
    Provider p(kImages);
    float gamma = 1.0f;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            gamma = gamma == 1.0f ? 1.2f : 1.0f;
            tvk::quellmark::QuellRenderCore_RenderThread_Heptar::UpdateGamma(gamma, p.textures, nullptr);
            for (int i = 0; i < kImages; ++i) {
                tvk::graphics::TextureData data;
                p.textures.GetTextureDataUncompressed(data, &tvk::TextureType::TEXTURE, uint32_t(i));
                benchmark::DoNotOptimize(data.m_rgbData.get());
            }
        },
        [&] {
            for (int i = 0; i < kImages; ++i) {
                CopyBordered(p.buffer.data(), p.decoded.GetColourDataPtr(), kSide);
                benchmark::DoNotOptimize(p.buffer.data());
            }
        });
    state.counters["textures"] = double(kImages);
}
BENCHMARK(BM_GammaChangeRebuildsAllTextures)->Unit(benchmark::kMillisecond);

// 3 x 3 map squares, each with one level of 64 x 64 untextured tiles of two
// faces (the bench store holds no materials; the atlas lookup is one per
// level either way).
std::unique_ptr<tvk::quellmark::heptar::MapRebuildResults> Squares() {
    using namespace tvk::quellmark::heptar;
    auto results = std::make_unique<MapRebuildResults>();
    for (int sx = 0; sx < 3; ++sx)
        for (int sz = 0; sz < 3; ++sz) {
            MapRebuildSquare square;
            square.m_mapSquareX = 50 + sx;
            square.m_mapSquareZ = 50 + sz;
            for (auto& level : square.m_levels) level = BuildTerrainResultLevelPool::MakeShared();
            std::vector<TerrainFace>& faces = square.m_levels[0]->m_faces;
            for (int x = 0; x < 64; ++x)
                for (int z = 0; z < 64; ++z)
                    for (int f = 0; f < 2; ++f) {
                        TerrainFace face;
                        for (int c = 0; c < 3; ++c) {
                            face.m_vertices[size_t(c)].m_position = {x * 128 + (c == 1 ? 128 : 0), -(x + z),
                                                                     z * 128 + (c == 2 ? 128 : 0)};
                            face.m_vertices[size_t(c)].m_normal = {3, 250, -7};
                            face.m_vertices[size_t(c)].m_colour = 0x506070FFu;
                        }
                        face.m_texture = -1;  // the empty store has no materials
                        faces.push_back(face);
                    }
            results->m_squares.push_back(std::move(square));
        }
    return results;
}

void BM_RenderThreadRebuild3x3Squares(benchmark::State& state) {
    tvk::bench::EmptyStoreCore store("heptar_terrain_bench.XXXXXX");
    std::unique_ptr<tvk::quellmark::heptar::MapRebuildResults> results = Squares();
    size_t faces = 0;
    for (const auto& square : results->m_squares) faces += square.m_levels[0]->m_faces.size();
    std::vector<uint8_t> copy(faces * sizeof(tvk::quellmark::heptar::TerrainFace));
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            tvk::quellmark::heptar::MapRebuildHandler_RenderThread::HandleRebuild(*results, *store.m_core);
            benchmark::DoNotOptimize(results->m_squares[0].m_levels[0]->m_vertices.data());
        },
        [&] {
            uint8_t* out = copy.data();
            for (const auto& square : results->m_squares) {
                const auto& level = square.m_levels[0]->m_faces;
                std::memcpy(out, level.data(), level.size() * sizeof(level[0]));
                out += level.size() * sizeof(level[0]);
            }
            benchmark::DoNotOptimize(copy.data());
        });
    for (auto& square : results->m_squares) square.m_levels[0]->m_atlas.reset();
    state.counters["faces"] = double(faces);
}
BENCHMARK(BM_RenderThreadRebuild3x3Squares)->Unit(benchmark::kMillisecond);

// One 1280 x 720 view of the 3 x 3 squares from above their south edge,
// shadows and ambient occlusion on, against the same view with both off.
// The core sizes its view targets to the window and makes them again when it
// hears of a resize (its first frame always does), so the window is the
// view's size, and each frame takes the targets afresh after the frame has
// begun, as the client's render thread does.
void BM_HeptarFrameShadowsAndSSAOOnAgainstOff(benchmark::State& state) {
    using namespace tvk;
    using namespace tvk::graphics;
    constexpr uint32_t kViewWidth = 1280;
    constexpr uint32_t kViewHeight = 720;
    bench::EmptyStoreCore store("heptar_frame_bench.XXXXXX", {}, kViewWidth, kViewHeight);
    MW7Core& core = *store.m_core;
    if (!core.GetForwardLightingRT() || !core.GetGBufferRT()) {
        tvk::bench::SkipRun(state, "the engine's view targets could not be made");
        return;
    }
    std::unique_ptr<quellmark::heptar::MapRebuildResults> results = Squares();
    quellmark::heptar::MapRebuildHandler_RenderThread::HandleRebuild(*results, core);
    quellmark::heptar::Scene scene(core);
    scene.HandleRebuild(*results);
    EffectManager& effects = core.GetEffectManager();
    for (EffectType type : {VIEW_TRANSFORMS, VERTEX_COLOUR, SUNLIGHT_DIRECT_LIGHTING}) effects.EnableEffect(type, true);
    math::Matrix44T<float> view, projection;
    math::Matrix44LookAtLH(view, math::Vector3T<float>(12288, 4000, -3000), math::Vector3T<float>(12288, 0, 12288),
                           math::Vector3T<float>(0, 1, 0), 10.0f);
    math::Matrix44PerspectiveFovLH(projection, 1.0f, float(kViewWidth) / float(kViewHeight), 50.0f, 40000.0f,
                                   math::MATRIX_PROJECTION_RANGE_ZERO_TO_ONE);
    const ViewTransforms transforms(view, projection);
    GLuint query = 0;
    glGenQueries(1, &query);
    uint32_t frame = 1;
    render::Viewport viewport;
    const auto frameWith = [&](bool on) {
        effects.EnableEffect(SUNLIGHT_SHADOWS, on);
        effects.EnableEffect(SSAO, on);
        core.BeginFrame();
        const shared_ptr<render::RenderTargets> forward = core.GetForwardLightingRT();
        viewport = render::Viewport();
        if (forward) {
            viewport.m_Width = int32_t(forward->GetWidth());
            viewport.m_Height = int32_t(forward->GetHeight());
        }
        glBeginQuery(GL_TIME_ELAPSED, query);
        scene.RenderThread_Render(forward.get(), ++frame, transforms, viewport);
        glEndQuery(GL_TIME_ELAPSED);
        core.OnEndFrame();
        GLuint64 ns = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &ns);
        return double(ns);
    };
    // The first frames make the shadow atlas and the programs.
    for (int i = 0; i < 4; ++i) {
        frameWith(true);
        frameWith(false);
    }
    frameWith(true);
    // What the device could switch on.
    const bool shadowsOn = effects.IsEnabled(SUNLIGHT_SHADOWS);
    const bool ssaoOn = effects.IsEnabled(SSAO);
    double pathNs = 0.0, baselineNs = 0.0;
    for (auto _ : state) {
        const double path = frameWith(true);
        const double baseline = frameWith(false);
        state.SetIterationTime(path * 1e-9);
        pathNs += path;
        baselineNs += baseline;
    }
    glDeleteQueries(1, &query);
    for (auto& square : results->m_squares) square.m_levels[0]->m_atlas.reset();
    const double n = double(state.iterations());
    state.counters["path_gpu_ns"] = pathNs / n;
    state.counters["baseline_gpu_ns"] = baselineNs / n;
    state.counters["speed_ratio"] = pathNs > 0.0 ? baselineNs / pathNs : 0.0;
    state.counters["shadows_on"] = shadowsOn ? 1.0 : 0.0;
    state.counters["ssao_on"] = ssaoOn ? 1.0 : 0.0;
    // The view the last frame drew.
    state.counters["view_width"] = double(viewport.m_Width);
    state.counters["view_height"] = double(viewport.m_Height);
}
BENCHMARK(BM_HeptarFrameShadowsAndSSAOOnAgainstOff)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
