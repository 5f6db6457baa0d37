// Pixels per second of the classic 2-D drawer's modes (items = pixels
// written or visited), with memcpy and memset over the same pixels in the
// same run as the baselines of the opaque plots and of FillRect and Cls, and
// the time of a typical 1920 x 1080 interface frame. The keyed and
// translucent plots and the translucent fills run their baseline (a memcpy of
// the sprite's rows into a canvas-wide buffer, a memset of the filled pixels)
// in the same rounds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "support/baseline.h"

namespace {

using tvk::SharedArray;
using tvk::quellmark::graphics::Pix32;
using tvk::quellmark::graphics::VYRPix2D;

constexpr int kW = 1920, kH = 1080;

struct Canvas {
    Canvas() : pixels(uint64_t(kW) * kH) {
        for (uint64_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF203040u;
        pix.SetPixels(pixels, kW, kH);
    }
    SharedArray<uint32_t> pixels;
    VYRPix2D pix;
};

Pix32 Sprite(int w, int h, bool holes) {
    Pix32 s(w, h);
    for (int i = 0; i < w * h; ++i)
        s.m_pixels[uint64_t(i)] = (holes && i % 7 == 0) ? 0 : 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    return s;
}

void BM_Memcpy(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<uint32_t> src(size_t(n) * n, 0xFF123456u), dst(size_t(kW) * n);
    for (auto _ : state) {
        for (int y = 0; y < n; ++y) std::memcpy(&dst[size_t(y) * kW], &src[size_t(y) * n], size_t(n) * 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n * n);
}
BENCHMARK(BM_Memcpy)->Arg(64)->Arg(256);

void BM_Memset(benchmark::State& state) {
    std::vector<uint32_t> dst(size_t(kW) * kH);
    for (auto _ : state) {
        std::memset(dst.data(), 0, dst.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_Memset);

void BM_Cls(benchmark::State& state) {
    Canvas c;
    for (auto _ : state) {
        c.pix.Cls();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_Cls);

void BM_FillRect(benchmark::State& state) {
    Canvas c;
    for (auto _ : state) {
        c.pix.FillRect(0, 0, kW, kH, 0x336699);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_FillRect);

template <class Plot>
void PlotBench(benchmark::State& state, bool holes, Plot&& plot) {
    Canvas c;
    const int n = int(state.range(0));
    const Pix32 s = Sprite(n, n, holes);
    for (auto _ : state) {
        plot(c.pix, s);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n * n);
}

void BM_QuickPlotSprite(benchmark::State& state) {
    PlotBench(state, false, [](VYRPix2D& p, const Pix32& s) { p.QuickPlotSprite(s, 10, 10); });
}
BENCHMARK(BM_QuickPlotSprite)->Arg(64)->Arg(256);

// A plot against a memcpy of the same rows into a buffer as wide as the canvas.
template <class Plot>
void PlotAgainstMemcpy(benchmark::State& state, Plot&& plot) {
    Canvas c;
    const int n = int(state.range(0));
    const Pix32 s = Sprite(n, n, true);
    std::vector<uint32_t> dst(size_t(kW) * size_t(n));
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            plot(c.pix, s);
            benchmark::ClobberMemory();
        },
        [&] {
            for (int y = 0; y < n; ++y)
                std::memcpy(&dst[size_t(y) * kW], &s.m_pixels[uint64_t(y) * uint64_t(n)], size_t(n) * 4);
            benchmark::ClobberMemory();
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * n * n);
}

void BM_PlotSprite(benchmark::State& state) {
    PlotAgainstMemcpy(state, [](VYRPix2D& p, const Pix32& s) { p.PlotSprite(s, 10, 10); });
}
BENCHMARK(BM_PlotSprite)->Arg(64)->Arg(256)->UseManualTime();

void BM_TransPlotSprite(benchmark::State& state) {
    PlotAgainstMemcpy(state, [](VYRPix2D& p, const Pix32& s) { p.TransPlotSprite(s, 10, 10, 128); });
}
BENCHMARK(BM_TransPlotSprite)->Arg(64)->Arg(256)->UseManualTime();

void BM_ScalePlotSprite(benchmark::State& state) {
    PlotBench(state, true,
              [](VYRPix2D& p, const Pix32& s) { p.ScalePlotSprite(s, 10, 10, s.m_width * 2, s.m_height * 2); });
    state.SetItemsProcessed(state.items_processed() * 4);
}
BENCHMARK(BM_ScalePlotSprite)->Arg(64)->Arg(256);

void BM_PixelPerfectRotate(benchmark::State& state) {
    PlotBench(state, false,
              [](VYRPix2D& p, const Pix32& s) { p.PixelPerfectRotateScalePlotSprite(s, 400, 400, 5000, 4096); });
}
BENCHMARK(BM_PixelPerfectRotate)->Arg(64)->Arg(256);

void BM_AntialiasedShrink(benchmark::State& state) {
    PlotBench(state, true, [](VYRPix2D& p, const Pix32& s) {
        p.AntialiasedShrinkPlotSprite(s, 10, 10, s.m_width / 3, s.m_height / 3);
    });
}
BENCHMARK(BM_AntialiasedShrink)->Arg(64)->Arg(256);

// A fill of the whole canvas against a memset of the same pixels.
template <class Fill>
void FillAgainstMemset(benchmark::State& state, Fill&& fill) {
    Canvas c;
    std::vector<uint32_t> dst(size_t(kW) * kH);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            fill(c.pix);
            benchmark::ClobberMemory();
        },
        [&] {
            std::memset(dst.data(), 0, dst.size() * 4);
            benchmark::ClobberMemory();
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_FillRectVGradTrans(benchmark::State& state) {
    FillAgainstMemset(state, [](VYRPix2D& p) { p.FillRectVGradTrans(0, 0, kW, kH, 0xFF0000, 0x0000FF, 200, 60); });
}
BENCHMARK(BM_FillRectVGradTrans)->UseManualTime();

void BM_FillRectTrans(benchmark::State& state) {
    FillAgainstMemset(state, [](VYRPix2D& p) { p.FillRectTrans(0, 0, kW, kH, 0x336699, 128); });
}
BENCHMARK(BM_FillRectTrans)->UseManualTime();

// A typical interface frame: clear, a few translucent panels, a grid of 36 x
// 32 item icons, borders and circles.
void BM_InterfaceFrame1080p(benchmark::State& state) {
    Canvas c;
    const Pix32 icon = Sprite(36, 32, true);
    for (auto _ : state) {
        c.pix.Cls();
        c.pix.FillRectTrans(0, 0, 400, kH, 0x101010, 160);
        c.pix.FillRectTrans(kW - 600, kH - 400, 600, 400, 0x302010, 200);
        c.pix.FillRectVGradTrans(500, 0, 900, 60, 0x404040, 0x000000, 255, 128);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 4; ++col) c.pix.PlotSprite(icon, kW - 580 + col * 42, kH - 380 + row * 36);
        for (int i = 0; i < 20; ++i) c.pix.DrawRect(20 + i * 5, 100 + i * 40, 300, 30, 0x808080);
        c.pix.FillCircle(kW - 120, 120, 100, 0x204020);
        c.pix.DrawCircle(kW - 120, 120, 102, 3, 0xC0C0C0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InterfaceFrame1080p)->Unit(benchmark::kMillisecond);

}  // namespace
