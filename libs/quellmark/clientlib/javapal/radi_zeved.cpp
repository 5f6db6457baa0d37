#include "quellmark/clientlib/javapal/radi_zeved.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "cask/config/jav_config_reader.h"
#include "framework/base_app.h"
#include "hal/http/http_request.h"
#include "hal/render/device/render_device.h"
#include "hal/window/window.h"
#include "core/assert.h"
#include "logger/logger.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/sound/vyr_pcm_player.h"

namespace tvk::quellmark::javapal {

namespace {

// "192.168.1." followed by one to three digits and nothing else.
bool IsLocalNetworkHost(const std::string& host) {
    static const std::string PREFIX = "192.168.1.";
    if (host.compare(0, PREFIX.size(), PREFIX) != 0) return false;
    const std::string last = host.substr(PREFIX.size());
    return !last.empty() && last.size() <= 3 &&
           std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsHostInDomain(const std::string& host, std::string domain) {
    for (char& c : domain) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!domain.empty() && domain.back() == '.') domain.pop_back();
    if (domain.empty() || host.size() < domain.size()) return false;
    if (host == domain) return true;
    return host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
}

}  // namespace

RadiZeved::RadiZeved() {
    // The loop's times are statics, read without the shell, but they belong
    // to the shell that runs: a new shell starts without the stop time and
    // the tick time a previous one left behind. (The redraw rate is kept: it
    // is measured afresh only after slow work.)
    m_killTime = 0;
    m_updateCount = 0;
    m_lastGameLoopTimeMillis = 0;
    // Classic sound leaves through the engine's audio output.
    sound::PCMPlayer::SetPCMPlayerFactory(std::make_unique<sound::VYRPCMPlayerFactory>());
}
RadiZeved::~RadiZeved() = default;

// ---- Configuration document and parameters ---------------------------------

void RadiZeved::SetJavConfigReader(const std::string& url) {
    m_javConfigReader = std::make_unique<JavConfigReader>(url);
    m_javConfigState = JAVCONFIG_NOT_STARTED;
    (void)CheckHost();
}

void RadiZeved::RefuseJavConfig() {
    m_javConfigReader.reset();
    m_javConfigState = JAVCONFIG_NOT_STARTED;
}

int RadiZeved::LoadJavConfigFromUrl() {
    if (m_javConfigState == JAVCONFIG_NOT_STARTED) {
        if (!m_javConfigReader) return JAVCONFIG_FAILED;
        m_javConfigState = JAVCONFIG_FETCHING;
    }
    if (m_javConfigState != JAVCONFIG_FETCHING) return m_javConfigState;
    if (!m_javConfigReader->Process(0)) return m_javConfigState;

    const AppletConfig& universal = m_javConfigReader->GetUniversalConfig();
    for (const auto& [key, value] : universal.m_parameters) {
        // Read as strtol does: "007" is 7, "12abc" is 12, no digits is 0.
        SetParameter(static_cast<int>(std::strtol(key.c_str(), nullptr, 10)), value);
    }
    const auto codeBase = universal.m_configs.find("codebase");
    if (codeBase == universal.m_configs.end()) {
        m_javConfigState = JAVCONFIG_FAILED;
    } else {
        SetCodeBase(codeBase->second);
        m_javConfigState = JAVCONFIG_LOADED;
    }
    return m_javConfigState;
}

void RadiZeved::SetParameter(int number, const std::string& value) {
    char key[16];
    snprintf(key, sizeof key, "%i", number);
    m_parameters[key] = value;
}

const std::string& RadiZeved::GetParameter(const std::string& key) const {
    static const std::string EMPTY;
    const auto it = m_parameters.find(key);
    return it != m_parameters.end() ? it->second : EMPTY;
}

bool RadiZeved::GetAppletConfigString(std::string& out, const std::string& key) const {
    if (!m_javConfigReader) return false;
    const AppletConfig::Map& configs = m_javConfigReader->GetUniversalConfig().m_configs;
    const auto it = configs.find(key);
    if (it == configs.end()) return false;
    out = it->second;
    return true;
}

bool RadiZeved::SetCodeBase(const std::string& value) {
    m_codeBase = value;
    return true;
}

std::string RadiZeved::GetCodeBaseHost() const {
    std::string host = m_codeBase;
    const size_t scheme = host.find("://");
    if (scheme != std::string::npos) host.erase(0, scheme + 3);
    host = host.substr(0, host.find('/'));
    return host.substr(0, host.find(':'));
}

std::string RadiZeved::ParseUrlHost(const std::string& url) {
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    std::string authority = url.substr(start, url.find_first_of("/?#\\", start) - start);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);
    std::string host;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        host = close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!host.empty() && host.back() == '.') host.pop_back();
    return host;
}

void RadiZeved::SetTrustedDomains(const std::string& first, const std::string& second) {
    m_trustedDomains = {first, second};
}

bool RadiZeved::IsOnTrustedDomain(const std::string& host) {
    for (const std::string& domain : m_trustedDomains) {
        if (IsHostInDomain(host, domain)) return true;
    }
    return false;
}

bool RadiZeved::IsTrustedHost(const std::string& url) {
    // The host is compared as a whole (or as a dot-bounded suffix): a trusted
    // name that merely appears in the path, query or user part proves nothing.
    const std::string host = ParseUrlHost(url);
    return IsOnTrustedDomain(host) || host == "127.0.0.1" || IsLocalNetworkHost(host);
}

bool RadiZeved::CheckHost() {
    const std::string url = m_javConfigReader ? m_javConfigReader->GetUrl() : std::string();
    const std::string host = ParseUrlHost(url);
    for (const std::string& domain : m_trustedDomains) {
        if (IsHostInDomain(host, domain)) {
            QuellmarkClientError::Get().SetBaseURL(url);
            return true;
        }
    }
    if (IsTrustedHost(url)) return true;
    LOG_WARN("host %s was rejected! startup will fail.", http::UrlForLog(url.c_str()).c_str());
    return false;
}

// ---- Platform and sizes ------------------------------------------------------

std::string RadiZeved::GetOSName() {
    switch (GetClientType()) {
        case 0: return "JavaDesktop";
        case 4: return "Windows";
        case 5: return "OSX";
        case 7: return "Android";
        case 8: return "IOS";
        case 10: return "Linux";
        default: return "Unknown_Platform";
    }
}

void RadiZeved::StartApp(int canvasWidth, int canvasHeight, int minWidth, int minHeight) {
    m_sWid = canvasWidth;
    m_sHei = canvasHeight;
    SetMinimumCanvasSize(minWidth, minHeight);
    ResizeSafeArea();
}

void RadiZeved::SetMinimumCanvasSize(int width, int height) {
    TVK_ASSERT_MSG(width >= MIN_FIXED_WIDTH, "Minimum canvas width cannot be smaller than: %d, it is set to %d",
                   MIN_FIXED_WIDTH, width);
    TVK_ASSERT_MSG(height >= MIN_FIXED_HEIGHT, "Minimum canvas height cannot be smaller than: %d, it is set to %d",
                   MIN_FIXED_HEIGHT, height);
    if (width != m_minimumCanvasWidth || height != m_minimumCanvasHeight) m_resizePending = true;
    m_minimumCanvasWidth = width;
    m_minimumCanvasHeight = height;
}

void RadiZeved::SetDesiredCanvasSize(int width, int height) {
    if (width != m_desiredCanvasWidth || height != m_desiredCanvasHeight) m_resizePending = true;
    m_desiredCanvasWidth = width;
    m_desiredCanvasHeight = height;
}

void RadiZeved::CheckResize() {
    const math::Rect<int> top = GetTopSize();
    if (top.width != m_frameWidth || top.height != m_frameHeight || m_resizePending.load()) {
        m_resizePending = false;
        QuickResize();
    }
}

void RadiZeved::SetFixedCanvasSize(int width, int height) {
    m_fixedCanvasWidth = width;
    m_fixedCanvasHeight = height;
}

math::Rect<int> RadiZeved::GetTopSize() const {
    int width = 0;
    int height = 0;
    if (const render::RenderDevice* device = render::RenderDevice::InstancePtr()) {
        if (const render::RenderContext* context = device->GetPrimaryRenderContext()) {
            width = static_cast<int>(context->GetBackBufferWidth());
            height = static_cast<int>(context->GetBackBufferHeight());
        }
    }
    return math::Rect<int>(0, 0, std::max(width, m_minimumCanvasWidth), std::max(height, m_minimumCanvasHeight));
}

bool RadiZeved::ResizeSafeArea() {
    const BaseApp* app = BaseApp::GetAppInstance();
    const Window* window = app != nullptr ? app->GetWindow() : nullptr;
    if (window == nullptr) return false;
    // The window's insets are (left, top, right, bottom).
    const math::Rect<unsigned> insets = window->GetSafeAreaInsets();
    const auto inset = [](unsigned v) { return v > static_cast<unsigned>(INT32_MAX) ? -1 : static_cast<int>(v); };
    return SetSafeArea(inset(insets.y), inset(insets.width), inset(insets.height), inset(insets.x));
}

bool RadiZeved::SetSafeArea(int top, int right, int bottom, int left) {
    if (top < 0 || right < 0 || bottom < 0 || left < 0) return false;
    const math::Rect<int> area(left, top, m_sWid - right - left, m_sHei - top - bottom);
    if (area.x == m_safeArea.x && area.y == m_safeArea.y && area.width == m_safeArea.width &&
        area.height == m_safeArea.height) {
        return false;
    }
    m_safeArea = area;
    return true;
}

int RadiZeved::GetUIWidth() const {
    return m_pixToolkit != nullptr ? m_pixToolkit->GetScreen().GetUIWidth() : m_sWid;
}

math::Rect<int> RadiZeved::GetUISafeArea() const {
    float zoom = m_pixToolkit != nullptr ? m_pixToolkit->GetScreen().GetClampedZoomValue() : 1.0f;
    if (zoom <= 0.0f) zoom = 1.0f;
    return math::Rect<int>(int(float(m_safeArea.x) / zoom), int(float(m_safeArea.y) / zoom),
                           int(float(m_safeArea.width) / zoom), int(float(m_safeArea.height) / zoom));
}

void RadiZeved::SetFrameRate(int fps) {
    if (m_pixToolkit != nullptr) m_pixToolkit->SetFrameRate(fps);
}

graphics::VYRPixToolkit* RadiZeved::GetOrCreatePixToolkit(int toolkitID) {
    if (toolkitID == TOOLKIT_SOFTWARE) {
        TVK_ASSERT_MSG(toolkitID != TOOLKIT_SOFTWARE, "Somebody asked for Software PixToolkit, which we don't have.");
        TVK_FATAL("Somebody asked for Software PixToolkit, which we don't have.");
    }
    if (!m_ownedPixToolkit) {
        m_ownedPixToolkit = std::make_unique<graphics::VYRPixToolkit>(m_frameWidth, m_frameHeight,
                                                                      m_minimumCanvasWidth, m_minimumCanvasHeight);
        // The safe area is the canvas less the window's insets; an empty one
        // is left out.
        if (m_safeArea.width > 0 && m_safeArea.height > 0) m_ownedPixToolkit->SetSafeArea(m_safeArea);
        m_pixToolkit = m_ownedPixToolkit.get();
    }
    return m_ownedPixToolkit.get();
}

void RadiZeved::QuickResize() {
    const math::Rect<int> top = GetTopSize();
    m_frameWidth = std::max(1, std::max(top.width, m_minimumCanvasWidth));
    m_frameHeight = std::max(1, std::max(top.height, m_minimumCanvasHeight));

    // The canvas keeps its aspect ratio and never grows past its design size.
    m_sWid = m_fixedCanvasWidth;
    m_sHei = m_fixedCanvasHeight;
    if (m_frameWidth < m_fixedCanvasWidth) {
        m_sHei = m_fixedCanvasHeight * m_frameWidth / m_fixedCanvasWidth;
        m_sWid = m_frameWidth;
    }
    if (m_frameHeight < m_sHei) {
        m_sWid = m_fixedCanvasWidth * m_frameHeight / m_fixedCanvasHeight;
        m_sHei = m_frameHeight;
    }
    UpdatePixToolKitViewport();

    m_resized = 1;
    m_fullRedrawPending = true;
    NotifyResize(ResizeSafeArea());
}

void RadiZeved::UpdatePixToolKitViewport() {
    if (m_pixToolkit == nullptr) return;
    m_pixToolkit->SetMinSize(m_minimumCanvasWidth, m_minimumCanvasHeight);
    m_pixToolkit->SetScreenSize(m_frameWidth, m_frameHeight);
    m_pixToolkit->SetViewportRect((m_frameWidth - m_sWid) / 2, 0, m_sWid, m_sHei);
}

// ---- Input -------------------------------------------------------------------

void RadiZeved::SetupKeyboard(tvk::input::InputHandler* handler) {
    m_keyboardListener.Init(handler);
    m_keyboardListener.SetDispatchHandler(&m_inputEventQueue);
}

void RadiZeved::SetupMouse(tvk::input::InputHandler* handler) {
    m_mouseListener.Init(handler, &m_keyboardListener);
    m_mouseListener.SetDispatchHandler(&m_inputEventQueue);
}

void RadiZeved::RegisterInputHandler(input::InputHandler* handler, uint8_t slot) {
    m_inputEventQueue.RegisterDispatchHandler(handler, slot);
}

bool RadiZeved::UnregisterInputHandler(uint8_t slot) { return m_inputEventQueue.UnregisterDispatchHandler(slot); }

void RadiZeved::Destroy() {
    m_mouseListener.Destroy();
    m_keyboardListener.Destroy();
}

}  // namespace tvk::quellmark::javapal
