// Screenshots of a 1920 x 1080 back buffer: one request served at the end of
// a frame (the back buffer read back on the render thread and encoded as a
// PNG in memory, as the automation link takes it), and the read-back alone,
// each against glReadPixels of the same pixels in the same run. The back
// buffer holds a picture with detail (a blit of a patterned texture), not a
// flat clear, so the encoder has real work. Needs a display at least 1920 x
// 1080 (xvfb-run -s "-screen 0 1920x1080x24").
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/graphicutils/screengrabber.h"
#include "render/bench_device.h"
#include "support/baseline.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk;
using graphicutils::Screengrabber;

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

struct GrabScene {
    GrabScene() : device("screengrab bench", false, true, kWidth, kHeight) {
        new Screengrabber();
        Screengrabber::Instance().SetScreenshotSaveMode(Screengrabber::SAVE_MODE_MEMORY);
        // A patterned picture copied into the back buffer once.
        std::vector<uint32_t> texels(size_t(kWidth) * kHeight);
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                texels[size_t(y) * kWidth + x] = 0xFF000000u | ((x * 7) & 0xFF) | (((y * 3) & 0xFF) << 8) |
                                                 ((((x ^ y) * 5) & 0xFF) << 16);
            }
        }
        GLuint texture = 0, framebuffer = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(kWidth), GLsizei(kHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, GLint(kWidth), GLint(kHeight), 0, 0, GLint(kWidth), GLint(kHeight),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
        glFinish();
        pixels.resize(size_t(kWidth) * kHeight * 4);
    }
    ~GrabScene() {
        Screengrabber::Destroy();
        bench::BenchDevice::EndWithManagers();
    }
    // The baseline: the same pixels straight from the back buffer.
    void ReadPixels() {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, GLsizei(kWidth), GLsizei(kHeight), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }

    bench::BenchDevice device;
    std::vector<uint8_t> pixels;
};

GrabScene& Scene() { return bench::SceneSlot::Acquire<GrabScene>(); }

// Rounds of `grab` with the scene's grabber against reading the same pixels
// straight, by the wall clock, counting the frame's bytes.
template <class Grab>
void AgainstReadPixels(benchmark::State& state, Grab grab) {
    GrabScene& scene = Scene();
    Screengrabber& grabber = Screengrabber::Instance();
    bench::CompareWithBaseline(
        state, [&] { grab(grabber); }, [&] { scene.ReadPixels(); }, bench::RoundClock::Wall);
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

void BM_GrabToMemoryAgainstReadPixels(benchmark::State& state) {
    size_t pngBytes = 0;
    AgainstReadPixels(state, [&](Screengrabber& grabber) {
        grabber.RequestScreenshot("bench");
        grabber.OnScreenGrabbed();
        pngBytes = grabber.GetRecentScreenshotData().empty() ? 0 : grabber.GetRecentScreenshotData()[0].first.GetSize();
        grabber.ClearRecentScreenshotData();
    });
    state.counters["png_bytes"] = double(pngBytes);
}
BENCHMARK(BM_GrabToMemoryAgainstReadPixels)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ReadBackbufferAgainstReadPixels(benchmark::State& state) {
    uint64_t sink = 0;
    AgainstReadPixels(state, [&](Screengrabber& grabber) {
        const Screengrabber::PixelBuffer buffer = grabber.ReadBackbuffer(kWidth, kHeight, 4);
        sink += buffer[buffer.size() / 2];
    });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ReadBackbufferAgainstReadPixels)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
