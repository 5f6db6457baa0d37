#pragma once
// The chat-presence integration. This platform has none: nothing starts,
// every question answers no, and the activity calls do nothing, so callers
// that check GetIsDiscordInitialized() never reach the module.
#include <cstdint>
#include <memory>
#include <string>

namespace tvk {

class DiscordRichPresence {
public:
    void SetDiscordActivityDetails(const std::string& details, const std::string& state) {
        (void)details, (void)state;
    }
    void UnsetDiscordActivityDetails() {}
};

class DiscordMain {
public:
    // The integration's own identifiers; with no integration there are none.
    static constexpr int64_t DISCORD_APP_ID_QMRK_LIVE = 0;
    static constexpr int64_t DISCORD_APP_ID_QMRK_BETA = 0;

    bool Init(int64_t applicationId) { return (void)applicationId, false; }
    void MainLogic(int32_t loopCycle) { (void)loopCycle; }
    bool IsDiscordRunning() const { return false; }
    bool GetIsDiscordInitialized() const { return false; }
    bool InitDiscordCore(int64_t applicationId) { return (void)applicationId, false; }
    std::unique_ptr<DiscordRichPresence>& GetDiscordRichPresenceModule() { return m_richPresence; }

private:
    std::unique_ptr<DiscordRichPresence> m_richPresence;
};

}  // namespace tvk
