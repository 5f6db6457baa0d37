#pragma once
// The game shell, base of the client object and driver of the logic thread:
// Run initialises the client, then advances it in fixed 20 ms ticks (at most
// 10 caught up per pass) with one redraw per pass, until a stop time is set.
// Around that loop: the start-up parameters from the configuration document
// (numbered parameters, code base, host check), the canvas sizes and the
// quick resize that fits the fixed-size game canvas into the window, and the
// input plumbing from the input system to the logic thread. Logic thread
// throughout, except SetShouldStopRunning and the focus flag.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "math/geometry/rect.h"
#include "quellmark/torvik3/core/datastructure/rolling_average_counter.h"
#include "quellmark/clientlib/input/client_keyboard_listener.h"
#include "quellmark/clientlib/input/client_mouse_listener.h"
#include "quellmark/clientlib/input/input_event_queue.h"
#include "tvl/shared_ptr.h"

namespace tvk::input {
class Input;
class InputHandler;
}

namespace tvk::quellmark {
class ApplicationContext;
class JavConfigReader;
namespace graphics {
class VYRPixToolkit;
}
}  // namespace tvk::quellmark

namespace tvk::quellmark::javapal {

enum JavConfigState : int32_t {
    JAVCONFIG_NOT_STARTED = 0,
    JAVCONFIG_FETCHING = 1,
    JAVCONFIG_LOADED = 2,
    JAVCONFIG_FAILED = 3,
};

class RadiZeved {
public:
    static constexpr int CLIENT_TYPE = 5;
    static constexpr int MIN_FIXED_WIDTH = 765;
    static constexpr int MIN_FIXED_HEIGHT = 503;
    static constexpr int64_t TICK_MS = 20;
    static constexpr int32_t MAX_TICKS_PER_PASS = 10;
    static constexpr int DRAW_TIME_RING = 32;
    static constexpr int TOOLKIT_SOFTWARE = 0;
    static constexpr int TOOLKIT_GPU = 1;

    RadiZeved();
    virtual ~RadiZeved();
    RadiZeved(const RadiZeved&) = delete;
    RadiZeved& operator=(const RadiZeved&) = delete;

    // ---- The client's side of the shell ----
    virtual shared_ptr<ApplicationContext> GetApplicationContext() = 0;
    virtual void Init() = 0;
    virtual void MainInit(tvk::input::Input* input, tvk::input::InputHandler* handler) = 0;
    // One logic tick.
    virtual void MainLoop() = 0;
    virtual void MainRedraw(bool fullRedraw, float tickFraction) = 0;
    virtual void MainQuit() = 0;

    // ---- The logic thread's life ----
    // MainInit, then ticks and redraws until the stop time, then Shutdown.
    void Run(tvk::input::Input* input, tvk::input::InputHandler* handler);
    // Any thread: the stop time becomes now; the pass in progress finishes.
    static void SetShouldStopRunning();
    static bool IsStopTimeSet() { return m_killTime.load() != 0; }
    void MainLoopWrapper();
    void MainRedrawWrapper(float tickFraction);
    void Shutdown() { MainQuit(); }
    // After slow work: the ticks still due in this pass are dropped and the
    // redraw rate is measured afresh.
    static void DoneSlowUpdate();
    static bool IsForceCrashQueued() { return m_forceCrashQueued; }
    // The redraw fraction of a time: the part of its 20 ms tick elapsed.
    static float TickFraction(int64_t timeMillis);
    static int32_t GetFPS() { return m_fps; }
    static int64_t GetLastGameLoopTimeMillis() { return m_lastGameLoopTimeMillis; }
    static void SetFocusIn(bool focus) { m_focusIn = focus; }
    static bool HasFocus() { return m_focus; }
    const datastructure::RollingAverageCounter& GetRedrawTimeAverage() const { return m_redrawTimeAverage; }
    const datastructure::RollingAverageCounter& GetLogicTimeAverage() const { return m_logicTimeAverage; }

    // ---- Configuration document and parameters ----
    // A new reader for url (state back to 0), then the host check.
    void SetJavConfigReader(const std::string& url);
    // No reader and state 0: the next step reports the fetch failed. For an
    // address that must not be fetched at all.
    void RefuseJavConfig();
    // One step of the fetch; the state after it (JavConfigState).
    int LoadJavConfigFromUrl();
    int GetJavConfigState() const { return m_javConfigState; }
    void SetParameter(int number, const std::string& value);
    // The stored value, or a shared empty text.
    const std::string& GetParameter(const std::string& key) const;
    // A plain entry of the document's universal section (not a parameter).
    bool GetAppletConfigString(std::string& out, const std::string& key) const;
    bool SetCodeBase(const std::string& value);
    const std::string& GetCodeBase() const { return m_codeBase; }
    std::string GetCodeBaseHost() const;
    // Whether the reader's URL names a trusted host: a trusted web domain
    // (which also becomes the error-report address) or the loopback or local
    // network address. Logs the rejection otherwise.
    bool CheckHost();
    // The same rule on any address, without logging or side effects.
    static bool IsTrustedHost(const std::string& url);

    // The deployment's two production web domains. A host is trusted when it
    // is one of them or ends in "." and one of them; empty entries trust
    // nothing.
    static void SetTrustedDomains(const std::string& first, const std::string& second);
    static const std::array<std::string, 2>& GetTrustedDomains() { return m_trustedDomains; }
    // The host (as ParseUrlHost gives it) is one of the two domains or under
    // one of them; loopback and local hosts are not.
    static bool IsOnTrustedDomain(const std::string& host);
    // The host of a URL: lower case, without user information, port or a
    // final "."; the text up to the first "/" when there is no "://".
    static std::string ParseUrlHost(const std::string& url);

    // ---- Platform and sizes ----
    static int GetClientType() { return CLIENT_TYPE; }
    static std::string GetOSName();

    // Canvas size, minimum size, then the safe area from the window.
    void StartApp(int canvasWidth, int canvasHeight, int minWidth, int minHeight);
    // Never below MIN_FIXED_WIDTH x MIN_FIXED_HEIGHT (asserted).
    void SetMinimumCanvasSize(int width, int height);
    void SetDesiredCanvasSize(int width, int height);
    int GetDesiredCanvasWidth() const { return m_desiredCanvasWidth; }
    int GetDesiredCanvasHeight() const { return m_desiredCanvasHeight; }
    bool IsResizePending() const { return m_resizePending.load(); }
    // A quick resize when the top size differs from the frame or a resize
    // is pending.
    virtual void CheckResize();
    static int GetCanvasWidth() { return m_sWid; }
    static int GetCanvasHeight() { return m_sHei; }
    void SetFixedCanvasSize(int width, int height);
    int GetMinimumCanvasWidth() const { return m_minimumCanvasWidth; }
    int GetMinimumCanvasHeight() const { return m_minimumCanvasHeight; }
    int GetFixedCanvasWidth() const { return m_fixedCanvasWidth; }
    int GetFixedCanvasHeight() const { return m_fixedCanvasHeight; }
    int GetFrameWidth() const { return m_frameWidth; }
    int GetFrameHeight() const { return m_frameHeight; }
    bool IsResized() const { return m_resized != 0; }
    void ClearResized() { m_resized = 0; }

    // (0, 0, back-buffer size of the primary render context, each at least
    // the minimum canvas size).
    virtual math::Rect<int> GetTopSize() const;
    // Takes the window's safe-area insets; true when the area changed.
    bool ResizeSafeArea();
    // The part of the canvas the insets leave: (left, top, canvas width -
    // right - left, canvas height - top - bottom). A negative inset changes
    // nothing and answers false; otherwise true when the area changed.
    bool SetSafeArea(int top, int right, int bottom, int left);
    const math::Rect<int>& GetSafeArea() const { return m_safeArea; }
    // The 2-D drawing's coordinates: the pixel toolkit's interface width
    // (the canvas width before a toolkit exists), and the safe area scaled
    // from canvas pixels into it. The canvas is centred in the frame by its
    // viewport, so a place in these coordinates needs no frame offset.
    int GetUIWidth() const;
    math::Rect<int> GetUISafeArea() const;

    // Fits the fixed canvas into the frame (keeping its aspect ratio, never
    // larger than designed), centred at the top, and tells the client.
    virtual void QuickResize();
    void UpdatePixToolKitViewport();
    // The client's reaction to a resize; the argument says whether the safe
    // area changed.
    virtual bool NotifyResize(bool safeAreaChanged) = 0;

    // The GPU pixel toolkit, made on the first request with the frame size and
    // the minimum canvas size and given the safe area; owned for the whole
    // run. There is no software toolkit: asking for one is fatal.
    void SetPixToolkit(int toolkitId);
    graphics::VYRPixToolkit* GetOrCreatePixToolkit(int toolkitId);
    int GetPixToolkitId() const { return m_pixToolkitId; }
    // Switches to the toolkit not in use. The other one is the software
    // toolkit, which this shell does not have: asking for it would end the
    // program, so the GPU toolkit stays, a warning is logged and the answer
    // is false.
    bool SwapRenderer();
    // A toolkit owned elsewhere (tests).
    void SetPixToolkit(graphics::VYRPixToolkit* toolkit) { m_pixToolkit = toolkit; }
    graphics::VYRPixToolkit* GetPixToolkit() const { return m_pixToolkit; }
    // Hands the frame-rate cap to the toolkit, when there is one.
    void SetFrameRate(int fps);

    void SetPublishingPlatformType(int type) { m_publishingPlatformType = type; }
    int GetPublishingPlatformType() const { return m_publishingPlatformType; }
    // No system keyboard covers the canvas on the desktop.
    static int GetVisibleAppHeight() { return -1; }

    // ---- Input ----
    // The listeners take their events from the input system's handler and
    // record them in the shell's queue.
    void SetupKeyboard(tvk::input::InputHandler* handler);
    void SetupMouse(tvk::input::InputHandler* handler);
    void RegisterInputHandler(input::InputHandler* handler, uint8_t slot);
    // The listeners: mouse first, then keyboard.
    void Destroy();
    bool UnregisterInputHandler(uint8_t slot);
    input::InputEventQueue& GetInputEventQueue() { return m_inputEventQueue; }
    input::ClientKeyboardListener& GetKeyboardListener() { return m_keyboardListener; }
    input::ClientMouseListener& GetMouseListener() { return m_mouseListener; }

    static int32_t m_sWid;
    static int32_t m_sHei;
    static std::string m_osName;
    static shared_ptr<ApplicationContext> m_pApplicationContext;

private:
    static std::array<std::string, 2> m_trustedDomains;

    static std::atomic<int64_t> m_killTime;
    static int32_t m_updateCount;
    static int64_t m_lastGameLoopTimeMillis;
    static std::array<int64_t, DRAW_TIME_RING> m_drawTime;
    static int32_t m_drawPos;
    static int32_t m_fps;
    static std::atomic<bool> m_focusIn;
    static bool m_focus;
    static bool m_forceCrashQueued;

    datastructure::RollingAverageCounter m_redrawTimeAverage {15};
    datastructure::RollingAverageCounter m_logicTimeAverage {15};
    bool m_fullRedrawPending = false;
    int32_t m_pixToolkitId = -1;
    std::unique_ptr<graphics::VYRPixToolkit> m_ownedPixToolkit;
    int32_t m_desiredCanvasWidth = 0;
    int32_t m_desiredCanvasHeight = 0;
    // Also set by the window's safe-area callback, on the window thread.
    std::atomic<bool> m_resizePending {false};
    int32_t m_publishingPlatformType = -1;

    std::unique_ptr<JavConfigReader> m_javConfigReader;
    int32_t m_javConfigState = JAVCONFIG_NOT_STARTED;
    std::unordered_map<std::string, std::string> m_parameters;
    std::string m_codeBase;

    int32_t m_minimumCanvasWidth = 0;
    int32_t m_minimumCanvasHeight = 0;
    int32_t m_fixedCanvasWidth = 0;
    int32_t m_fixedCanvasHeight = 0;
    int32_t m_frameWidth = 0;
    int32_t m_frameHeight = 0;
    int32_t m_resized = 0;
    math::Rect<int> m_safeArea{0, 0, 0, 0};
    graphics::VYRPixToolkit* m_pixToolkit = nullptr;

    input::InputEventQueue m_inputEventQueue;
    input::ClientKeyboardListener m_keyboardListener;
    input::ClientMouseListener m_mouseListener;
};

}  // namespace tvk::quellmark::javapal
