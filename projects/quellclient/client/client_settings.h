#pragma once
// The client's settings as its arguments gave them (world, environment,
// content, memory, membership, language, the game host and configuration
// addresses, deep links, the frame's size, the client type), and the ports
// of the world chosen since. The client's argument and world-switch code
// fills it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "constants/constants.h"
#include "quellmark/vd2lib/constants/content_mode.h"

namespace tvk::quellmark {

class ClientSettings {
public:
    bool GetLowMem() const { return m_lowMem; }
    int32_t GetWorldId() const { return m_worldId; }
    constants::ContentMode GetContentMode() const { return m_contentMode; }
    const std::vector<int>& GetDeepLinkingIDs() const { return m_deepLinkingIDs; }
    // The ids a deep link would carry (this platform hands the program none).
    void SetDeepLinkingIDsForTesting(std::vector<int> ids) { m_deepLinkingIDs = std::move(ids); }
    // A script has used the id: it reads -1 from then on.
    void ClearDeepLinkingID(size_t index) {
        if (index < m_deepLinkingIDs.size()) m_deepLinkingIDs[index] = -1;
    }
    const ModeWhere& GetModeWhere() const { return ModeWhere::GetByID(static_cast<unsigned>(m_modeWhere)); }
    bool IsMembersWorld() const { return m_membersWorld; }
    const Language* GetLanguage() const { return m_language; }
    const std::string& GetGameHost() const { return m_gameHost; }
    bool IsGameHostGiven() const { return m_gameHostGiven; }
    const std::string& GetConfigUri() const { return m_configUri; }
    const std::string& GetWorldListUrl() const { return m_worldListUrl; }
    const std::string& GetLiveConfigUrl() const { return m_liveConfigUrl; }
    int32_t GetFrameSizeWidth() const { return m_frameSizeWidth; }
    int32_t GetFrameSizeHeight() const { return m_frameSizeHeight; }
    bool IsMobileClientType() const { return m_mobileClientType; }
    void SetModeWhereForTesting(int32_t id) { m_modeWhere = id; }
    void SetMembersWorld(bool members) { m_membersWorld = members; }
    void SetGameHost(const std::string& host) { m_gameHost = host; }
    bool IsLiveMode() const { return m_modeWhere == int32_t(ModeWhere::LIVE.id); }
    // The game port of the live worlds, and the base other worlds add their
    // id to.
    static constexpr int32_t LIVE_GAME_PORT = 43594;
    static constexpr int32_t GAME_PORT_BASE = 40000;
    // The chosen world's game port, second port and third port.
    void SetGamePorts(int32_t game, int32_t second, int32_t third) {
        m_gamePort = game;
        m_gamePortSecond = second;
        m_gamePortThird = third;
    }
    int32_t GetGamePort() const { return m_gamePort; }
    int32_t GetGamePortSecond() const { return m_gamePortSecond; }
    int32_t GetGamePortThird() const { return m_gamePortThird; }
    // A line at INFO for each main state change and map build.
    bool IsVerboseLogging() const { return m_verboseLogging; }
    void SetVerboseLogging(bool verbose) { m_verboseLogging = verbose; }
    // The developer console's switch that lets the force-crash key
    // combination (shift, ctrl, alt and C) crash a loading client; off
    // unless a developer turns it on.
    void SetForceCrashKeyAllowed(bool allowed) { m_forceCrashKeyAllowed = allowed; }
    bool IsForceCrashKeyAllowed() const { return m_forceCrashKeyAllowed; }
    // The next main loop crashes the client on purpose.
    void SetForceCrash(bool crash) { m_forceCrash = crash; }
    bool IsForceCrash() const { return m_forceCrash; }

private:
    // The client's own code works on these fields directly.
    friend class Client;
    friend class LoginAttempt;
    friend class ConfigDocument;
    friend class WindowLayout;
    friend class AssetLoader;

    bool m_membersWorld = false;
    bool m_mobileClientType = false;
    const Language* m_language = &Language::EN;
    int32_t m_modeWhere = 0;
    bool m_gameHostGiven = false;
    std::string m_gameHost;
    std::string m_worldListUrl;
    std::string m_configUri;
    std::string m_liveConfigUrl;
    std::string m_cacheName = "quellmark";
    constants::ContentMode m_contentMode = constants::CONTENT_MODE_ERROR;
    int32_t m_worldId = 1;
    bool m_lowMem = false;
    std::vector<int> m_deepLinkingIDs;
    int32_t m_frameSizeWidth = 765;
    int32_t m_frameSizeHeight = 503;
    int32_t m_gamePort = 0;
    int32_t m_gamePortSecond = 0;
    int32_t m_gamePortThird = 0;
    bool m_verboseLogging = false;
    bool m_forceCrash = false;
    bool m_forceCrashKeyAllowed = false;
};

}  // namespace tvk::quellmark
