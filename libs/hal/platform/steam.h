#pragma once
// The game-store layer. This build talks to no store client: the API is
// never found, no module exists and every operation answers "nothing here".
#include <cstdint>
#include <memory>
#include <string>

#include "tvl/fixed_function.h"

namespace tvk {

// The store's overlay and its session tickets. This build's answer "none";
// a store integration (or a test's) derives and installs its own into the
// store's module pointers.
class SteamOverlay {
public:
    using OnChanged = tvk::fixedfunction::function<void(bool), 64>;

    virtual ~SteamOverlay() = default;
    virtual void OpenBrowser(const std::string& url) { (void)url; }
    void SetNotificationPosition(int32_t position) { (void)position; }
    virtual bool IsOverlayEnabled() const { return false; }
    virtual bool IsOverlayActive() const { return false; }
    virtual bool IsOverlayRequested() const { return false; }
    // Kept, never called: no overlay ever changes.
    void SetOnChanged(const OnChanged& callback) { m_onChanged = callback; }

private:
    OnChanged m_onChanged;
};

class SteamAuth {
public:
    // Ticket states: none requested, ready, failed.
    enum TicketStatus : int32_t { TICKET_NONE = 0, TICKET_READY = 1, TICKET_FAILED = 2 };

    virtual ~SteamAuth() = default;
    virtual void OpenTicket() {}
    virtual void CancelTicket() {}
    virtual bool IsTwoFactorAuthEnabled() const { return false; }
    virtual TicketStatus GetTicketStatus() const { return TICKET_NONE; }
    // The session ticket as hexadecimal text, once ready.
    virtual std::string GetTicketHexString() const { return {}; }
};

class SteamApp {
public:
    explicit SteamApp(int32_t appID) : m_appID(appID) {}

    const std::string& GetCommandLineArgs() const { return m_commandLine; }
    const std::string& GetAppInstallDirectory() const { return m_installDirectory; }
    std::string GetLanguageCode() const { return {}; }
    int32_t GetAppID() const { return m_appID; }

private:
    std::string m_commandLine;
    std::string m_installDirectory;
    int32_t m_appID;
};

class SteamRichPresence {
public:
    bool SetRichPresenceStatus(const std::string& status) { return (void)status, true; }
    bool SetRichPresenceStatusCustom(const std::string& key, const std::string& value) {
        return (void)key, (void)value, true;
    }
    void ClearRichPresenceStatus() {}
};

class SteamAchievements {
public:
    bool SetAchievementLockState(const std::string& name, bool unlocked, bool store) {
        return (void)name, (void)unlocked, (void)store, false;
    }
    bool SetAchievementStatProgress(const std::string& name, int32_t progress, bool store) {
        return (void)name, (void)progress, (void)store, false;
    }
    bool UploadAchivements() { return false; }
    // False, with the output 0.
    bool GetAchievementLockState(const std::string& name, bool& unlocked) const;
    bool GetAchievementStatProgress(const std::string& name, int32_t& progress) const;
};

class Steam {
public:
    Steam() = default;
    ~Steam();

    static bool ValidateSteamAPIExists() { return false; }
    bool Init(int32_t appID, bool flags) { return (void)appID, (void)flags, true; }
    bool IsSteamClient() const { return false; }
    void MainLogic() {}
    int32_t GetAppID() const { return m_appID; }

    // References to the module pointers, which stay null here.
    std::unique_ptr<SteamOverlay>& GetSteamOverlayModule() { return m_overlay; }
    std::unique_ptr<SteamAuth>& GetSteamAuthModule() { return m_auth; }
    std::unique_ptr<SteamApp>& GetSteamAppModule() { return m_app; }
    std::unique_ptr<SteamRichPresence>& GetSteamRichPresenceModule() { return m_richPresence; }
    std::unique_ptr<SteamAchievements>& GetSteamAchievementsModule() { return m_achievements; }

private:
    int32_t m_appID = 0;
    [[maybe_unused]] int32_t m_flags = 0;
    std::unique_ptr<SteamOverlay> m_overlay;
    std::unique_ptr<SteamAuth> m_auth;
    std::unique_ptr<SteamApp> m_app;
    std::unique_ptr<SteamRichPresence> m_richPresence;
    std::unique_ptr<SteamAchievements> m_achievements;
};

}  // namespace tvk
