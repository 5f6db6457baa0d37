#pragma once
// The platform-facing half of the game shell: the start-up parameters from
// the configuration document (numbered parameters, code base, host check),
// the canvas sizes and the quick resize that fits the fixed-size game canvas
// into the window, and the input plumbing from the input system to the
// logic thread. The client core derives from it. Logic thread throughout.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "math/geometry/rect.h"
#include "quellmark/clientlib/input/client_keyboard_listener.h"
#include "quellmark/clientlib/input/client_mouse_listener.h"
#include "quellmark/clientlib/input/input_event_queue.h"
#include "tvl/shared_ptr.h"

namespace tvk::input {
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

    RadiZeved();
    virtual ~RadiZeved();
    RadiZeved(const RadiZeved&) = delete;
    RadiZeved& operator=(const RadiZeved&) = delete;

    // ---- Configuration document and parameters ----
    // A new reader for url (state back to 0), then the host check.
    void SetJavConfigReader(const std::string& url);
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

    // The deployment's two production web domains. A host is trusted when it
    // is one of them or ends in "." and one of them; empty entries trust
    // nothing.
    static void SetTrustedDomains(const std::string& first, const std::string& second);
    static const std::array<std::string, 2>& GetTrustedDomains() { return m_trustedDomains; }
    // The host of a URL: lower case, without user information, port or a
    // final "."; the text up to the first "/" when there is no "://".
    static std::string ParseUrlHost(const std::string& url);

    // ---- Platform and sizes ----
    static int GetClientType() { return CLIENT_TYPE; }
    static std::string GetOSName();

    void SetMinimumCanvasSize(int width, int height);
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
    // Takes the window's safe-area insets; true when they changed.
    bool ResizeSafeArea();
    bool SetSafeArea(const math::Rect<unsigned>& insets);
    const math::Rect<unsigned>& GetSafeArea() const { return m_safeArea; }

    // Fits the fixed canvas into the frame (keeping its aspect ratio, never
    // larger than designed), centred at the top, and tells the client.
    virtual void QuickResize();
    void UpdatePixToolKitViewport();
    // The client's reaction to a resize; the argument says whether the safe
    // area changed.
    virtual bool NotifyResize(bool safeAreaChanged) = 0;

    // The GPU pixel toolkit, made on the first request with the frame size and
    // the minimum canvas size and given the safe area; kept for the whole run.
    // There is no software toolkit: asking for one is fatal.
    static constexpr int TOOLKIT_SOFTWARE = 0;
    graphics::VYRPixToolkit* GetOrCreatePixToolkit(int toolkitID);
    void SetPixToolkit(int toolkitID) { GetOrCreatePixToolkit(toolkitID); }
    // A toolkit owned elsewhere (tests).
    void SetPixToolkit(graphics::VYRPixToolkit* toolkit) { m_pixToolkit = toolkit; }
    graphics::VYRPixToolkit* GetPixToolkit() const { return m_pixToolkit; }

    // ---- Input ----
    // The listeners take their events from the input system's handler and
    // record them in the shell's queue.
    void SetupKeyboard(tvk::input::InputHandler* handler);
    void SetupMouse(tvk::input::InputHandler* handler);
    void RegisterInputHandler(input::InputHandler* handler, uint8_t slot);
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
    math::Rect<unsigned> m_safeArea{0, 0, 0, 0};
    std::unique_ptr<graphics::VYRPixToolkit> m_ownedPixToolkit;
    graphics::VYRPixToolkit* m_pixToolkit = nullptr;

    input::InputEventQueue m_inputEventQueue;
    input::ClientKeyboardListener m_keyboardListener;
    input::ClientMouseListener m_mouseListener;
};

}  // namespace tvk::quellmark::javapal
