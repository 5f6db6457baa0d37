// BM_Version7VillageFrameAt/<width>/<height>: the render thread's frame of
// the village as a player sees it after login, drawn by the version-7
// engine, against the classic GPU frame of the same view in the same run.
//
// The client runs whole in this process, on a window of the display (Xvfb
// and Mesa's llvmpipe): the run fixture that cachegen builds, served by the
// test world with its world script and the player as staff. Its folders
// are under the program's home, which the program's seal makes its own: the
// client's paths are worked out from HOME once a process, so a home a run
// set for itself would hold every later client's folders, after it was
// removed at that run's end. This thread is the client's app thread (its render
// thread) and pumps its frames as the process's main loop does; the logic
// thread runs the game. The X server's own input logs in from the title
// screen as a person does, and the switch is typed into the developer
// console ("userenderer mw7"), as the client switches. The canvas's design
// size is the size measured (the client never grows its canvas past the
// size it started with); the window logs in at the title frame's 765 x 503
// and is then made the size measured. The run fixture's
// interface keeps the game view at 765 x 503 in the window's top left, so
// at 1920 x 1080 the scene is the same view and the rest of the window
// shows nothing of it; the version-7 engine's targets and post-processing
// cover the whole window all the same.
//
// A frame is timed from the moment the flip brings it in (the render core's
// begin-frame) to its present and the device's finish: the render thread's
// whole frame, without the wait for the logic thread at the barrier. First
// the classic frames of the view (classic_ms), then the switch, then the
// version-7 frames the loop times (frame_ms, the iteration time);
// v7_over_classic is their ratio (the goal is at most 3). One client cannot
// switch engines between two frames (a switch rebuilds the map), so the two
// sides are blocks of the same run, not alternate rounds.
//
// Then the profile of the version-7 frame: frames with the device finished
// at each of the render core's frame marks, each part of the frame timed by
// itself (pass_*_ms: the begin-frame work and uploads, the view and its
// visibility, the sun's cascades fitted, the G-buffer, the sun's shadows,
// the point lights' shadows, ambient occlusion, the sky box, forward
// lighting, highlights, the interface's model views, the post-processing,
// the composition, the interface, the tools, the debug UI and the present),
// profiled_frame_ms their sum; the label names the largest. Last the
// developer tools drawn over the frame (the tweak pages and the debug
// overlay, asked for as their console commands ask): tools_on_ms against
// the frame without them, tools_cost_ms the difference.
#include <GL/glew.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cachegen/fixture_builder.h"
#include "cachegen/worldmap_fixture_files.h"
#include "file_test_folder.h"
#include "framework/system_init_params.h"
#include "hal/render/context/render_context.h"
#include "hal/thread/this_thread.h"
#include "hal/window/window.h"
#include "hal/window/window_thread.h"
#include "logger/logger.h"
#include "quellclient/debug/tools_requests.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/quellrendercore/frame_probe.h"
#include "quellmark/vd2lib/util/temp_set_using_heptar.h"
#include "support/game_client.h"
#include "support/skip_run.h"
#include "test_world.h"

namespace {
// Before the X headers, whose COUNT is a macro.
constexpr size_t kMarkCount = size_t(tvk::quellmark::FrameMark::COUNT);
}  // namespace

// Last: the X headers' macros would rename the words of the headers above.
#include "x_input.h"

namespace {

using tvk::quellmark::FrameMark;
using namespace std::chrono_literals;

// The login box's place in the title frame (765 wide at its own size) and
// the row of its sky that finds the frame, as a person finds them.
constexpr int kBoxX = 202, kBoxY = 171;
constexpr int kSkyRow = 10;
constexpr int kTitleWidth = 765, kTitleHeight = 503;
constexpr int kClassicFrames = 30;
constexpr int kProfiledFrames = 8;
constexpr int kToolsFrames = 12;

double NowMs() {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count()) *
           1e-6;
}

// Every line the client logs, for the driver to wait on.
class CapturedLog : public tvk::logger::Sink {
public:
    void Write(const tvk::logger::LogString& line, tvk::logger::LogLevel) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text += line.c_str();
        m_text += '\n';
    }
    size_t Count(const std::string& text) {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t n = 0;
        for (size_t at = m_text.find(text); at != std::string::npos; at = m_text.find(text, at + text.size())) ++n;
        return n;
    }

private:
    std::mutex m_mutex;  // guards m_text
    std::string m_text;
};

// The times of the frame marks; in a profiled frame the device is finished
// at each mark first, so that each part's time is its own.
class FrameClock : public tvk::quellmark::FrameProbe {
public:
    void Mark(FrameMark mark) override {
        if (m_profile) glFinish();
        m_at[size_t(mark)] = NowMs();
        m_seen[size_t(mark)] = true;
    }
    void Reset(bool profile) {
        m_profile = profile;
        m_seen.fill(false);
    }
    bool Seen(FrameMark mark) const { return m_seen[size_t(mark)]; }
    double At(FrameMark mark) const { return m_at[size_t(mark)]; }

private:
    bool m_profile = false;
    std::array<double, kMarkCount> m_at {};
    std::array<bool, kMarkCount> m_seen {};
};

// The parts of the profile: each from the mark before it (or the frame's
// begin) to its own.
struct Part {
    const char* counter;
    FrameMark end;
};
constexpr Part kParts[] = {
    {"pass_begin_and_uploads_ms", FrameMark::PAINT_BEGUN},
    {"pass_view_and_visibility_ms", FrameMark::VIEW_SEEN},
    {"pass_sun_cascades_fit_ms", FrameMark::SUN_CASCADES_FITTED},
    {"pass_gbuffer_ms", FrameMark::GBUFFER_DRAWN},
    {"pass_sun_shadows_ms", FrameMark::SUN_SHADOWS_DRAWN},
    {"pass_point_light_shadows_ms", FrameMark::POINT_LIGHT_SHADOWS_DRAWN},
    {"pass_ssao_ms", FrameMark::SSAO_DRAWN},
    {"pass_sky_box_ms", FrameMark::SKY_BOX_DRAWN},
    {"pass_forward_ms", FrameMark::FORWARD_DRAWN},
    {"pass_highlights_ms", FrameMark::HIGHLIGHTS_DRAWN},
    {"pass_model_views_ms", FrameMark::VIEW_DRAWN},
    {"pass_post_processing_ms", FrameMark::POST_PROCESSED},
    {"pass_composition_ms", FrameMark::COMPOSED},
    {"pass_interface_ms", FrameMark::INTERFACE_DRAWN},
    {"pass_tools_ms", FrameMark::TOOLS_DRAWN},
    {"pass_debug_ui_ms", FrameMark::FRAME_DRAWN},
};

// The client logged in to the village on a window of this process.
class LiveVillage {
public:
    LiveVillage() = default;
    ~LiveVillage() { Stop(); }
    LiveVillage(const LiveVillage&) = delete;
    LiveVillage& operator=(const LiveVillage&) = delete;

    // The client in the game, the view settled; false with Error() said.
    bool Start(int width, int height) {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') return Fail("no display");
        std::string error;
        tvk::cachegen::AddWorldmapFixtureFileKinds();
        if (!tvk::cachegen::BuildFixtureFromFile(TVK_RUN_FIXTURE_DESCRIPTION, m_folder / "fixture", error))
            return Fail("the run fixture: " + error);
        m_world = std::make_unique<tvk::test::TestWorld>(
            m_folder / "fixture/served", std::vector<std::string> {"--world-script", "on", "--world-map",
                                                                  TVK_RUN_FIXTURE_DESCRIPTION, "--world-staff", "2"});
        if (!m_world->IsRunning()) return Fail("the test world did not start");
        setenv("SDL_VIDEODRIVER", "x11", 0);
        m_input = std::make_unique<tvk::test::XInput>(display);
        if (!m_input->Ok()) return Fail("the X server's input could not be opened");

        tvk::this_thread::SetMainThread(true);
        if (!tvk::window_thread::IsInitialised() && !tvk::window_thread::Init()) return Fail("no display");
        m_log = tvk::make_shared<CapturedLog>();
        tvk::logger::default_logger().AddSink(m_log);
        m_app = tvk::bench::NewGameClient();
        tvk::BaseApp::SetAppInstance(m_app.get());
        m_app->SetAppRunning(true);
        const std::string frame = "0,0," + std::to_string(width) + "," + std::to_string(height);
        const char* argv[] = {"quellclient", "1",           "local",   "live",  "highmem",
                              "members",     "english",     "quellmark", "--configURI",
                              m_world->GetPorts().configUri.c_str(), "--frame", frame.c_str()};
        const tvk::SystemInitParams params(int(std::size(argv)), argv);
        if (!m_app->MainInit(params) || m_app->GetExitAfterInit()) return Fail("the client did not start");
        m_started = true;
        // The window opens at the desktop's default size, the canvas at most
        // the design size given.
        // The login goes at the title frame's own size, wholly on the
        // screen; then the window takes the size measured, at the screen's
        // top left.
        PumpFor(1s);
        if (!Resize(kTitleWidth, kTitleHeight)) return false;
        tvk::quellmark::SetFrameProbe(&m_clock);
        if (!Drive([this] { return LogIn(); }, 240s)) return false;
        if (width == kTitleWidth && height == kTitleHeight) return true;
        if (!Resize(width, height)) return false;
        PumpFor(3s);
        return true;
    }

    // "userenderer mw7" typed in the console and the console closed once
    // the version-7 scene has the rebuilt map; then the first version-7
    // frames, which make the engine's view targets, shadow atlases and
    // programs.
    bool SwitchToTheVersion7Engine() {
        const size_t built = m_log->Count("Version-7 scene after the map build: ");
        const bool ok = Drive(
            [this, built] {
                return Console("userenderer mw7", [this, built] {
                    return m_log->Count("Version-7 scene after the map build: ") > built;
                }, 120s);
            },
            180s);
        if (!ok) return false;
        PumpFor(4s);
        return true;
    }

    // The tweak pages and the debug overlay asked for, as their console
    // commands ask for them.
    void ShowTheTools() {
        tvk::quellmark::ToolsRequests::Instance().ToggleTweakPages();
        tvk::quellmark::ToolsRequests::Instance().ShowDebugOverlay();
        PumpFor(2s);
    }

    // One frame through the app thread's pass, timed from the flip's begin
    // to the present and the device's finish; false if the pass drew none.
    bool Frame(bool profile, double& ms) {
        m_clock.Reset(profile);
        Pump();
        if (!m_clock.Seen(FrameMark::FRAME_BEGUN) || !m_clock.Seen(FrameMark::FRAME_DRAWN)) return false;
        tvk::render::RenderContext* context = m_app->GetDefaultRenderContext();
        if (context != nullptr) {
            context->LockContext();
            glFinish();
            context->UnlockContext();
        }
        m_frameEnd = NowMs();
        ms = m_frameEnd - m_clock.At(FrameMark::FRAME_BEGUN);
        return true;
    }
    // The next frame drawn (at most a hundred passes).
    bool NextFrame(bool profile, double& ms) {
        for (int i = 0; i < 100; ++i)
            if (Frame(profile, ms)) return true;
        return false;
    }
    const FrameClock& Clock() const { return m_clock; }
    double FrameEnd() const { return m_frameEnd; }
    const std::string& Error() const { return m_error; }

private:
    // The window made that size at the screen's top left, as the client's
    // own window options make it.
    bool Resize(int width, int height) {
        tvk::Window* window = m_app->GetWindow();
        if (window == nullptr) return Fail("the client has no window");
        window->SetSize(float(width), float(height));
        window->SetPosition(0, 0);
        PumpFor(1s);
        if (window->GetClientWidth() != width || window->GetClientHeight() != height)
            return Fail("the window did not take the size asked for: " + std::to_string(window->GetClientWidth()) +
                        " x " + std::to_string(window->GetClientHeight()));
        return true;
    }
    bool Fail(const std::string& why) {
        if (m_error.empty()) m_error = why;
        return false;
    }
    void Pump() {
        const double now = NowMs();
        const float dt = m_lastPump > 0 ? float((now - m_lastPump) * 1e-3) : 0.016f;
        m_lastPump = now;
        m_app->Update(dt);
    }
    void PumpFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end && m_app->GetAppRunning()) Pump();
    }
    // The steps run on a driver thread (its input waits and sleeps must not
    // hold the frames back) while this thread pumps the client.
    bool Drive(const std::function<bool()>& steps, std::chrono::seconds limit) {
        std::atomic<int> result {0};
        std::thread driver([&] { result = steps() ? 1 : -1; });
        const auto end = std::chrono::steady_clock::now() + limit;
        while (result.load() == 0 && std::chrono::steady_clock::now() < end && m_app->GetAppRunning()) Pump();
        m_stopDriver = true;
        while (result.load() == 0) Pump();
        driver.join();
        m_stopDriver = false;
        if (result.load() < 0) return Fail(m_error.empty() ? "the driver's step failed" : m_error);
        return result.load() > 0;
    }
    // Driver thread: until the log says it or the limit.
    bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (m_stopDriver.load() || std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }
    bool WaitForLog(const std::string& text, std::chrono::seconds limit) {
        return WaitFor([&] { return m_log->Count(text) > 0; }, limit);
    }
    // Driver thread: from loading to the game, as the program tests log in.
    bool LogIn() {
        if (!WaitForLog("Switching to STATE_TITLESCREEN from state: 5", 180s)) {
            m_error = "the client did not reach the title screen";
            return false;
        }
        std::this_thread::sleep_for(2500ms);
        if (!m_input->FindWindow("Quellmark")) {
            m_error = "the client's window was not found";
            return false;
        }
        // The title frame keeps its shape in a window of another size,
        // scaled and placed: its edges are the first and the last column of
        // its sky, which is never black.
        int w = 4096, h = kSkyRow + 1, left = -1, right = -1;
        std::vector<uint32_t> top;
        if (m_input->Grab(w, h, top) && h > kSkyRow) {
            for (int c = 0; c < w; ++c) {
                const uint32_t p = top[size_t(kSkyRow) * size_t(w) + size_t(c)];
                if ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) <= 30) continue;
                if (left < 0) left = c;
                right = c;
            }
        }
        if (left < 0) {
            m_error = "the title screen was not seen";
            return false;
        }
        const double scale = double(right - left + 1) / kTitleWidth;
        const auto at = [&](int x, int y) {
            m_input->Click(left + int(scale * x + 0.5), int(scale * y + 0.5));
        };
        at(kBoxX + 260, kBoxY + 120);  // "Existing User"
        at(kBoxX + 100, kBoxY + 140);  // the terms' "Accept"
        m_input->Type("tester");
        m_input->Key(XK_Return);
        m_input->Type("quellmark");
        m_input->Key(XK_Return);
        if (!WaitForLog("Switching to STATE_GAME", 60s)) {
            m_error = "the login did not reach the game";
            return false;
        }
        // The follow camera trails the player in.
        std::this_thread::sleep_for(4s);
        return true;
    }
    // Driver thread: a line typed into the developer console, then closed
    // once done says so.
    bool Console(const std::string& line, const std::function<bool()>& done, std::chrono::seconds limit) {
        const size_t opened = m_log->Count("Developer console opened");
        const size_t closed = m_log->Count("Developer console closed");
        m_input->Chord(XK_Alt_L, XK_grave);
        if (!WaitFor([&] { return m_log->Count("Developer console opened") > opened; }, 30s)) {
            m_error = "the developer console did not open";
            return false;
        }
        m_input->Type(line);
        m_input->Key(XK_Return);
        if (!WaitFor(done, limit)) {
            m_error = "\"" + line + "\" did not take effect";
            return false;
        }
        m_input->Chord(XK_Alt_L, XK_grave);
        if (!WaitFor([&] { return m_log->Count("Developer console closed") > closed; }, 30s)) {
            m_error = "the developer console did not close";
            return false;
        }
        return true;
    }
    void Stop() {
        tvk::quellmark::SetFrameProbe(nullptr);
        if (m_app) {
            if (m_started) {
                m_app->MainShutdown();
                m_app->MainWindowShutdown();
            }
            tvk::BaseApp::SetAppInstance(nullptr);
            m_app.reset();
        }
        if (m_log) tvk::logger::default_logger().RemoveSink(m_log);
        m_log.reset();
        tvk::quellmark::TitleScreen::m_loginUser.clear();
        m_world.reset();
    }

    // The model builders' switch comes back as it was: the switch to the
    // version-7 engine sets it for the whole process, and the benchmarks
    // after this one build classic models.
    const tvk::quellmark::vd2lib::TempSetUsingHeptar m_modelKind {tvk::quellmark::dash3d::g_usingHeptar};
    tvk::test::TempFolder m_folder;
    std::unique_ptr<tvk::test::TestWorld> m_world;
    std::unique_ptr<tvk::test::XInput> m_input;
    tvk::shared_ptr<CapturedLog> m_log;
    std::unique_ptr<tvk::QuellClient> m_app;
    FrameClock m_clock;
    std::atomic<bool> m_stopDriver {false};
    std::string m_error;
    double m_lastPump = 0;
    double m_frameEnd = 0;
    bool m_started = false;
};

// The mean of n frames, or a negative value if one was not drawn.
double MeanFrame(LiveVillage& village, int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        double ms = 0;
        if (!village.NextFrame(false, ms)) return -1;
        sum += ms;
    }
    return sum / n;
}

void BM_Version7VillageFrameAt(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    LiveVillage village;
    if (!village.Start(width, height)) {
        tvk::bench::SkipRun(state, village.Error().c_str());
        return;
    }
    // The classic frames of the view, first settled.
    if (MeanFrame(village, 10) < 0) {
        tvk::bench::SkipRun(state, "the classic path drew no frame");
        return;
    }
    const double classicMs = MeanFrame(village, kClassicFrames);
    if (classicMs < 0 || village.Clock().Seen(FrameMark::PAINT_BEGUN)) {
        tvk::bench::SkipRun(state, "the classic frames were not drawn by the classic path");
        return;
    }
    if (!village.SwitchToTheVersion7Engine()) {
        tvk::bench::SkipRun(state, village.Error().c_str());
        return;
    }
    double frameSum = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        double ms = 0;
        if (!village.NextFrame(false, ms) || !village.Clock().Seen(FrameMark::VIEW_DRAWN)) {
            state.SkipWithError("the version-7 path drew no view");
            break;
        }
        state.SetIterationTime(ms * 1e-3);
        frameSum += ms;
        ++frames;
    }
    if (frames == 0) return;
    const double frameMs = frameSum / double(frames);

    // The profile: each part of the frame with the device finished at its
    // end, the present's part from the last mark to the finish after it.
    std::array<double, std::size(kParts)> parts {};
    double present = 0, profiled = 0;
    for (int i = 0; i < kProfiledFrames; ++i) {
        double ms = 0;
        if (!village.NextFrame(true, ms)) break;
        const FrameClock& clock = village.Clock();
        double from = clock.At(FrameMark::FRAME_BEGUN);
        for (size_t p = 0; p < std::size(kParts); ++p) {
            if (!clock.Seen(kParts[p].end)) continue;
            parts[p] += clock.At(kParts[p].end) - from;
            from = clock.At(kParts[p].end);
        }
        present += village.FrameEnd() - from;
        profiled += ms;
    }
    size_t largest = 0;
    for (size_t p = 0; p < std::size(kParts); ++p) {
        state.counters[kParts[p].counter] = parts[p] / kProfiledFrames;
        if (parts[p] > parts[largest]) largest = p;
    }
    state.counters["pass_present_ms"] = present / kProfiledFrames;
    state.counters["profiled_frame_ms"] = profiled / kProfiledFrames;
    state.SetLabel(std::string("largest: ") + kParts[largest].counter);

    // The developer tools over the same frame.
    const double toolsOffMs = MeanFrame(village, kToolsFrames);
    village.ShowTheTools();
    const double toolsOnMs = MeanFrame(village, kToolsFrames);

    state.counters["frame_ms"] = frameMs;
    state.counters["classic_ms"] = classicMs;
    state.counters["v7_over_classic"] = classicMs > 0 ? frameMs / classicMs : 0.0;
    state.counters["tools_off_ms"] = toolsOffMs;
    state.counters["tools_on_ms"] = toolsOnMs;
    state.counters["tools_cost_ms"] = toolsOnMs - toolsOffMs;
}
BENCHMARK(BM_Version7VillageFrameAt)
    ->Args({765, 503})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
