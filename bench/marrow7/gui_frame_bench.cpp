// A mixed UI frame through the engine core's GUI manager into a 1920 x 1080
// target: 100 panels, each 100 glyph quads from a glyph sheet, 10 sprites
// from a sprite sheet and 5 diagonal lines (10,000 glyphs, 1,000 sprites, 500
// lines a frame), so batches flush as the texture and the batch kind change.
// Against memcpy of the same vertex bytes into a buffer of the same size in
// the same rounds. Counters: elements per ms, flushes a frame, the vertex
// and index bytes a frame hands to the device, and the pooled device buffers a frame
// takes (new stores against stores reused from the pool). Needs a display
// (xvfb-run).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "blank_glyph_font.h"
#include "empty_store_core.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "hal/render/renderstats/buffer_pool_stats.h"
#include "hal/render/device/render_device.h"
#include "hal/render/targets/render_targets.h"
#include "support/baseline.h"

namespace {

using namespace tvk;
using namespace tvk::graphics;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPanels = 100;
constexpr int kGlyphsPerPanel = 100;
constexpr int kSpritesPerPanel = 10;
constexpr int kLinesPerPanel = 5;
constexpr int kElements = kPanels * (kGlyphsPerPanel + kSpritesPerPanel + kLinesPerPanel);
// The baseline's bytes: four 32-byte vertices for every element (a line
// between quad batches is drawn as a band of two triangles).
constexpr size_t kVertexBytes = size_t(kElements) * 4 * sizeof(GUIManagerVertex);

shared_ptr<render::Texture2D> Sheet(uint8_t shade) {
    std::vector<uint8_t> texels(256 * 256 * 4, shade);
    return graphicutils::CreateHALTexture2D(256, 256, texels.data(), 1, uint32_t(texels.size()), false, false, false,
                                            render::TextureFormatType::RGBA8, 0);
}

// Stores the vertex buffer pool made and reused so far, over every size a
// GUI batch can take.
struct PoolCounts {
    uint64_t made = 0, reused = 0;
    static PoolCounts Now() {
        PoolCounts counts;
        auto add = [&counts](uint32_t size) {
            for (const char* kind : {"VertexBuffer", "IndexBuffer"}) {
                if (const render::BufferPoolStats::PoolStats* s = render::BufferPoolStats::Find(kind, size)) {
                    counts.made += s->m_NoneFree + s->m_NoneReady + s->m_BadFit;
                    counts.reused += s->m_TimesRecycled;
                }
            }
        };
        for (uint32_t size = 16; size <= 16384; size <<= 1) add(size);
        for (uint32_t size = 2 * 16384; size <= 64 * 16384; size += 16384) add(size);
        return counts;
    }
};

struct GuiFrameScene {
    GuiFrameScene() : m_store("gui_frame_benchXXXXXX") {
        glyphs = Sheet(0xC0);
        sprites = Sheet(0x80);
        render::Texture::Desc colour;
        colour.m_Width = kWidth;
        colour.m_Height = kHeight;
        colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
        targets = make_shared<render::RenderTargets>();
        targets->Create("GuiFrameBench", render::TEXTURE_TYPE_2D, &colour, 1, render::Texture::Desc(), 0);
    }
    ~GuiFrameScene() {
        GUIManager& gui = m_store.m_core->GetGUIManager();
        gui.RemoveCurrentTexture(glyphs.get());
        gui.RemoveCurrentTexture(sprites.get());
        glyphs.reset();
        sprites.reset();
        render::RenderTargets::SafeReset(targets);
    }

    void Fill(GUIManager& gui) {
        const math::Rect<float> glyphUV(0.0f, 0.0f, 0.0625f, 0.0625f);
        const math::Rect<float> spriteUV(0.0f, 0.0f, 0.25f, 0.25f);
        for (int p = 0; p < kPanels; ++p) {
            const int left = (p % 10) * 190, top = (p / 10) * 105;
            for (int g = 0; g < kGlyphsPerPanel; ++g) {
                gui.AddTextQuad(left + (g % 25) * 7, top + (g / 25) * 12, 7, 11, 0xFFFFFFFF, glyphUV, glyphs.get());
            }
            for (int s = 0; s < kSpritesPerPanel; ++s) {
                gui.AddTexturedRectangle(left + s * 18, top + 60, 16, 16, 0xFFFFFFFF, spriteUV, sprites.get(),
                                         GUIManager::BLEND_ALPHA);
            }
            for (int l = 0; l < kLinesPerPanel; ++l) {
                gui.AddGeneralLine(float(left), float(top + 80 + l * 4), float(left + 180), float(top + 84 + l * 4),
                                   1.0f, 0x00FF00FF, GUIManager::BLEND_ALPHA);
            }
        }
    }
    // One core frame with the GUI scope in the target; the flushes it made.
    uint32_t Frame() {
        return FrameAndBytes().first;
    }
    std::pair<uint32_t, uint64_t> FrameAndBytes() {
        MW7Core& core = *m_store.m_core;
        core.BeginFrame();
        GUIManager& gui = core.GetGUIManager();
        bench::DrawGUIScope(gui, targets.get(), kWidth, kHeight, [&] { Fill(gui); });
        const std::pair<uint32_t, uint64_t> made(gui.RenderCallsThisFrame(), gui.BytesUploadedThisFrame());
        // The device's frame end, as the application's: the core's and the
        // buffer pools' end-of-frame steps both run from it.
        render::RenderDevice::Instance().OnEndFrame();
        return made;
    }

    bench::EmptyStoreCore m_store;
    shared_ptr<render::Texture2D> glyphs;
    shared_ptr<render::Texture2D> sprites;
    shared_ptr<render::RenderTargets> targets;
};

void BM_MixedUIFrameAgainstMemcpy(benchmark::State& state) {
    GuiFrameScene scene;
    // Warm: the pool holds what a frame needs once the first frames' buffers age out.
    for (int i = 0; i < 10; ++i) scene.Frame();
    std::vector<uint8_t> source(kVertexBytes, 0x5A), destination(kVertexBytes);
    const PoolCounts before = PoolCounts::Now();
    uint64_t frames = 0, flushes = 0, uploaded = 0;
    bench::CompareWithBaseline(
        state,
        [&] {
            const std::pair<uint32_t, uint64_t> made = scene.FrameAndBytes();
            flushes += made.first;
            uploaded += made.second;
            ++frames;
        },
        [&] {
            std::memcpy(destination.data(), source.data(), kVertexBytes);
            benchmark::DoNotOptimize(destination.data());
        },
        bench::RoundClock::Wall);
    const PoolCounts after = PoolCounts::Now();
    const double n = frames != 0 ? double(frames) : 1.0;
    const double pathNs = state.counters["path_ns"].value;
    state.counters["elements_per_ms"] = pathNs > 0 ? double(kElements) / (pathNs * 1e-6) : 0.0;
    state.counters["flushes_per_frame"] = double(flushes) / n;
    state.counters["bytes_uploaded_per_frame"] = double(uploaded) / n;
    state.counters["buffers_made_per_frame"] = double(after.made - before.made) / n;
    state.counters["buffers_reused_per_frame"] = double(after.reused - before.reused) / n;
    state.SetItemsProcessed(int64_t(frames) * kElements);
}
BENCHMARK(BM_MixedUIFrameAgainstMemcpy)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
