#pragma once
// The game client: one object per process, embedded in the application
// object and reachable through Client::Instance(). It is the game shell's
// client (Init and Main on the app thread, MainInit, the ticks and MainQuit
// on the logic thread, Destroy on the app thread after the logic thread has
// ended) and holds the state the main states work on.
#include <cstdint>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "constants/constants.h"
#include "game/shared/host_platform_stats.h"
#include "hal/file/filename.h"
#include "hal/input/input_handler.h"
#include "hal/settings/system_settings.h"
#include "quellclient/client/discord_main.h"
#include "quellclient/fonts/font_loader.h"
#include "quellclient/input/client_input_handler.h"
#include "quellclient/loading/graphics_defaults.h"
#include "quellmark/torvik3/cask/cask_types.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/pix8.h"
#include "tvl/containers/array.h"
#include "quellclient/client/main_state.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "quellmark/vd2lib/constants/content_mode.h"
#include "quellmark/vd2lib/constants/engine_mode.h"

namespace tvk {
class QuellClient;
}

namespace tvk::console {
class Console;
}

namespace tvk::quellmark {

class LogFileSink;
namespace torvik3 {
class Cask;
class CaskLoader;
}
namespace sound {
class Decimator;
class Mixer;
class PCMPlayer;
}
namespace midi2 {
class MidiPlayerMainThread;
}

class Client : public javapal::RadiZeved {
public:
    static constexpr const char* LOG_FILE_DIR = "logs";
    static constexpr const char* BETA_CACHE_DIR_SUFFIX = "beta";
    static constexpr double VIEWPORT_FOV_EXPONENT_BASE_LOG = 0.6931471805599453;
    static constexpr int CLIENT_VERSION_MAJOR = 216;
    static constexpr int CLIENT_VERSION_MINOR = 1;
    static constexpr const char* BUILD_TYPE = "RELEASE";
    static constexpr int32_t ARCHIVE_COUNT = 22;
    static constexpr int32_t IDLE_PERIOD_MS = 300000;
    static const char* const m_gitBranchName;
    static const char* const m_gitCommitHash;
    static const char* const USAGE_TEXT;

    struct ScheduledFunction {
        std::function<bool()> function;
        int64_t nextTime = 0;
        int64_t interval = 0;
    };

    explicit Client(QuellClient& app);
    ~Client() override;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    static Client* Instance() { return m_pMyThis; }

    // ---- Start-up and shut-down ----
    // App thread, first: client folders, error-report client type, log file.
    void Init() override;
    // App thread: reads the assembled arguments; ends the process through
    // Usage() when they are not acceptable, so it only returns true.
    bool Main(const std::vector<std::string>& args);
    // Logs the usage text and ends the process with exit code 1.
    [[noreturn]] static void Usage();
    // Logic thread, once, from the game shell's Run.
    void MainInit(tvk::input::Input* input, tvk::input::InputHandler* handler) override;
    // App thread, after the logic thread has ended.
    void Destroy();
    shared_ptr<ApplicationContext> GetApplicationContext() override;
    // The host facts sent with reports; needs the render device.
    void InitHostPlatformStats() { m_hostPlatformStats.Init(); }
    const game::HostPlatformStats& GetHostPlatformStats() const { return m_hostPlatformStats; }

    // ---- Main states and the per-tick loop ----
    void SetMainState(MainState state);
    MainState GetMainState() const { return m_mainState; }
    void MainLoop() override;
    void MainRedraw(bool fullRedraw, float tickFraction) override;
    void MainQuit() override;
    bool NotifyResize(bool safeAreaChanged) override;
    // id -1 asks for a new identifier; a function already under the id is
    // replaced. Due interval ms from now; returns the identifier.
    int64_t AddScheduledFunction(const std::function<bool()>& function, uint64_t intervalMs, int64_t id);
    bool RemoveScheduledFunction(int64_t id);
    void ExecuteScheduledFunctions();
    size_t GetScheduledFunctionCount() const { return m_scheduledFunctions.size(); }
    void ServiceNetClient();
    void DispatchInput();
    void ResetIdleTimeRemaining();
    // Milliseconds left of the five-minute idle period, never below 0.
    int32_t GetIdleTimeRemaining() const;
    void SaveAndClosePerAccountData();
    void ClientGameInit();
    void DeriveTOTPMode(bool afterCodeEntry);
    int32_t GetTOTPMode() const { return m_totpMode; }
    void PcmPlayerService() {}
    int32_t GetLoopCycle() const { return m_loopCycle; }
    bool Frozen() const { return m_frozen; }
    void SetFrozen(bool frozen) { m_frozen = frozen; }
    void SetVerboseLogging(bool verbose) { m_verboseLogging = verbose; }
    int64_t GetLoginStartTime() const { return m_loginStartTime; }
    int32_t GetWheelRotation() const { return m_wheelRotation; }
    // The developer console's switch that lets the force-crash key
    // combination (shift, ctrl, alt and C) crash a loading client; off
    // unless a developer turns it on.
    void SetForceCrashKeyAllowed(bool allowed) { m_forceCrashKeyAllowed = allowed; }
    void SetForceCrash(bool crash) { m_forceCrash = crash; }

    // ---- Chat ----
    void AddChat(const std::string& text) { AddChat(0, "", text, ""); }
    void AddChat(int32_t type, const std::string& text) { AddChat(type, "", text, ""); }
    void AddChat(int32_t type, const std::string& name, const std::string& text) { AddChat(type, name, text, ""); }
    // Type 99 is echoed to the developer console as well.
    void AddChat(int32_t type, const std::string& name, const std::string& text, const std::string& channel);
    // The name without one leading crown image tag.
    static std::string RemoveChatCrownTags(const std::string& name);
    // The interface layers run the chat-transmit hooks on their next pass.
    void TriggerOnChatTransmitHook() { m_chatTransmitCycle = m_interfaceLoopCycle; }
    int32_t GetChatTransmitCycle() const { return m_chatTransmitCycle; }
    int32_t GetInterfaceLoopCycle() const { return m_interfaceLoopCycle; }
    // The developer console, installed by whoever owns it; none by default.
    void SetConsole(console::Console* console) { m_console = console; }
    console::Console* GetConsole() const { return m_console; }

    // ---- Input ----
    ClientInputHandler& GetInputHandler() { return m_inputHandler; }
    // Puts the chat history's copy text on the system clipboard; false when
    // the system did not take it.
    bool CopyToClipboard();
    bool IsPlayerAdmin() const { return m_playerAdmin; }
    void SetPlayerAdmin(bool admin) { m_playerAdmin = admin; }
    // The script-set switch that lets the middle button drag the camera.
    bool GetMiddleButtonCamera() const { return m_middleButtonCamera; }
    void SetMiddleButtonCamera(bool on) { m_middleButtonCamera = on; }
    // Where the last press and release of the first pointer landed, in
    // interface coordinates, and where a game-screen drag started.
    void SetPressPosition(int32_t x, int32_t y) { m_pressPosition = {x, y}; }
    void SetReleasePosition(int32_t x, int32_t y) { m_releasePosition = {x, y}; }
    void SetGameScreenDragAnchor(int32_t x, int32_t y) { m_gameScreenDragAnchor = {x, y}; }
    ClientInputHandler::Position GetPressPosition() const { return m_pressPosition; }
    ClientInputHandler::Position GetReleasePosition() const { return m_releasePosition; }
    ClientInputHandler::Position GetGameScreenDragAnchor() const { return m_gameScreenDragAnchor; }
    // Marks the pending minimenu build as asked for by a right press.
    void SetMinimenuRightPress(bool right) { m_minimenuRightPress = right; }
    bool GetMinimenuRightPress() const { return m_minimenuRightPress; }

    // ---- Configuration document and endpoints ----
    // Main state 0, one tick: choose the document's address, poll its
    // download, then read it and finish initialising (main state 2), or stop
    // in main state 1000.
    void MainFetchConfig();
    // Copies parameters 0 to 28 into the members; false when the document
    // names the live environment but its host is not trusted.
    bool ReadJavConfigParameters();
    // Asset ports, the classic loader and the client's services; ends the
    // process when the loader cannot be set up.
    void FinishInitialization();
    bool InitCaskRemoteLoader();
    std::string GetBaseUrl(const std::string& subdomain, bool secure) const;
    std::string ConstructRentalJavConfigUrl(const char* scheme, uint16_t portBase) const;
    // Starts the download when url's host is trusted; otherwise the fetch is
    // refused and reads as failed. Either way the host is checked before
    // anything is fetched, whichever way the address was chosen.
    void StartJavConfigDownload(const std::string& url);
    int64_t GetConfigAttempt() const { return m_configAttempt; }
    int32_t GetServerMajorVersion() const { return m_serverMajorVersion; }
    int32_t GetServerMinorVersion() const { return m_serverMinorVersion; }
    const std::string& GetServerVersion() const { return m_serverVersion; }
    const ModeGame* GetModeGame() const { return m_modeGame; }
    int32_t GetNameSpace() const { return m_nameSpace; }
    int32_t GetWorldFlags() const { return m_worldFlags; }
    const std::string& GetCacheDirSuffix() const { return m_cacheDirSuffix; }
    const std::string& GetPriceDigestUrl() const { return m_priceDigestUrl; }
    int32_t GetAssetPortPrimary() const { return m_assetPortPrimary; }
    int32_t GetAssetPortSecondary() const { return m_assetPortSecondary; }
    int32_t GetParam8() const { return m_param8; }
    constants::EngineMode GetEngineMode() const { return m_engineMode; }
    int32_t GetTermsAndPrivacyVersion() const { return m_termsAndPrivacyVersion; }
    const std::string& GetAuthServiceUrl() const { return m_authServiceUrl; }
    int32_t GetLoadStage() const { return m_loadStage; }
    torvik3::CaskLoader* GetCaskLoader() const { return m_caskLoader.get(); }
    void SetModeWhereForTesting(int32_t id) { m_modeWhere = id; }

    // ---- Loading stages, fonts and title-screen assets ----
    // One stage of loading; stage 15 switches to main state 10.
    void MainLoad();
    // The archive from the loader's table (null when it could not be made);
    // an open error is logged.
    torvik3::Cask* OpenCask(torvik3::CaskArchiveId id, bool discardPacked, bool discardUnpacked, bool prefetchAll,
                            bool optional);
    void AddPrecacheCASK(torvik3::Cask* archive, const std::string& label);
    // The weighted sum of the archives' index percentages (100 when all are in).
    int GetIndexProgress();
    // A font by its group in the fonts archive, kept once built; font 1
    // ("p12_full") while the group is not downloaded.
    jstring::PixfontGeneric& GetFontFromGroupId(int groupId);
    torvik3::Cask* GetArchive(int id) const { return id >= 0 && id < ARCHIVE_COUNT ? m_archives[size_t(id)] : nullptr; }
    const FontMap& GetFontMap() const { return m_fontMap; }
    const shared_ptr<jstring::PixfontGeneric>& GetFontB12() const { return m_fontB12; }
    const defaults::GraphicsDefaults& GetGraphicsDefaults() const { return m_graphicsDefaults; }
    int32_t GetScriptVersion() const { return m_scriptVersion; }
    int GetSpriteSetsPresent() const { return m_spriteSetsPresent; }
    sound::PCMPlayer* GetPcmPlayer() const { return m_pcmPlayer.get(); }
    const shared_ptr<sound::Mixer>& GetMasterMixer() const { return m_masterMixer; }
    const shared_ptr<sound::Mixer>& GetSoundEffectMixer() const { return m_soundEffectMixer; }
    const sound::Decimator* GetDecimator() const { return m_decimator.get(); }
    const std::array<shared_ptr<midi2::MidiPlayerMainThread>, 3>& GetMidiPlayers() const { return m_pMidi; }

    // ---- Log file, crash dump and build information ----
    // App thread, once before the logic thread exists: this run's log file.
    static void ResetAndStoreLogFile();
    static Filename GetLogFileDirectory();
    std::string GetBuildInfoPrettyPrint() const;

    // ---- Arguments and settings ----
    void SetLowMem();
    void SetHighMem();
    bool GetLowMem() const { return m_lowMem; }
    int32_t GetWorldId() const { return m_worldId; }
    void SetWorldId(int32_t id) { m_worldId = id; }
    constants::ContentMode GetContentMode() const { return m_contentMode; }
    const std::vector<int>& GetDeepLinkingIDs() const { return m_deepLinkingIDs; }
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
    DiscordMain* GetDiscord() const { return m_discord.get(); }
    QuellClient& GetQuellClient() const { return m_quellClient; }

private:
    static Client* m_pMyThis;
    static shared_ptr<LogFileSink> m_logFileSink;

    std::unique_ptr<DiscordMain> m_discord;
    bool m_membersWorld = false;
    bool m_mobileClientType = false;
    const Language* m_language = &Language::EN;
    const ModeGame* m_modeGame = &ModeGame::QUELLMARK;
    MainState m_mainState = STATE_LOADING;
    int32_t m_loopCycle = 0;
    int32_t m_interfaceLoopCycle = 0;
    int32_t m_chatTransmitCycle = 0;
    console::Console* m_console = nullptr;
    int32_t m_wheelRotation = 0;
    int32_t m_modeWhere = 0;
    bool m_gameHostGiven = false;
    std::string m_gameHost;
    std::string m_worldListUrl;
    std::string m_configUri;
    int64_t m_configAttempt = 0;
    std::string m_liveConfigUrl;
    std::string m_serverBranch = "unknown";
    std::string m_serverCommitHash = "unknown";
    std::string m_serverVersion = "unknown";
    std::string m_serverContentDir = "unknown";
    constants::EngineMode m_engineMode = constants::ENGINE_MODE_ERROR;
    int32_t m_serverMajorVersion = 216;
    int32_t m_serverMinorVersion = 1;
    bool m_forceCrash = false;
    bool m_forceCrashKeyAllowed = false;
    QuellClient& m_quellClient;
    bool m_verboseLogging = false;
    std::string m_cacheName = "quellmark";
    constants::ContentMode m_contentMode = constants::CONTENT_MODE_ERROR;
    int32_t m_worldId = 1;
    bool m_lowMem = false;
    bool m_renderDeviceNotReady = false;
    int64_t m_lastInputTimeMillis = 0;
    int64_t m_loginStartTime = 0;
    std::vector<int> m_deepLinkingIDs;
    SystemSettings m_systemSettings;
    game::HostPlatformStats m_hostPlatformStats;
    bool m_frozen = false;
    ClientInputHandler m_inputHandler {*this};
    bool m_playerAdmin = false;
    bool m_middleButtonCamera = false;
    bool m_minimenuRightPress = false;
    ClientInputHandler::Position m_pressPosition;
    ClientInputHandler::Position m_releasePosition;
    ClientInputHandler::Position m_gameScreenDragAnchor;
    std::map<int64_t, ScheduledFunction> m_scheduledFunctions;
    int64_t m_nextScheduledFunctionId = 0;
    int32_t m_totpMode = 2;
    int32_t m_frameSizeWidth = 765;
    int32_t m_frameSizeHeight = 503;
    // Per axis: active, random part, amplitude, rate, current cycle.
    struct CameraShake {
        bool active = false;
        int32_t random = 0;
        int32_t amplitude = 0;
        int32_t rate = 0;
        int32_t cycle = 0;
    };
    CameraShake m_cameraShake[5];
    // The map build's progress: its stage and two counters (done of total).
    int32_t m_mapBuildStage = 0;
    int32_t m_mapBuildProgress[2] = {0, 0};
    int32_t m_mapBuildTotal[2] = {1, 1};

    // Configuration document and endpoints.
    int32_t m_nameSpace = 0;
    int32_t m_worldFlags = 0;
    std::string m_webPathValueP;
    int32_t m_webPathValueA = 0;
    std::string m_authServiceUrl;
    std::string m_steamAuthServiceUrl;
    std::string m_authExtraText;
    std::string m_storeUrl;
    int32_t m_termsAndPrivacyVersion = 0;
    int32_t m_param8 = 0;
    std::string m_param19;
    std::string m_cacheDirSuffix;
    std::string m_priceDigestUrl;
    int32_t m_assetPortPrimary = 0;
    int32_t m_assetPortSecondary = 0;
    int32_t m_loadStage = 0;
    std::unique_ptr<torvik3::CaskLoader> m_caskLoader;

    // Loading stages.
    bool LoadSpriteSets();
    void InitSoundEngine();
    std::unique_ptr<sound::PCMPlayer> m_pcmPlayer;
    shared_ptr<sound::Mixer> m_soundEffectMixer;
    shared_ptr<sound::Mixer> m_masterMixer;
    std::unique_ptr<sound::Decimator> m_decimator;
    std::array<shared_ptr<midi2::MidiPlayerMainThread>, 3> m_pMidi {};
    std::array<torvik3::Cask*, ARCHIVE_COUNT> m_archives {};
    defaults::GraphicsDefaults m_graphicsDefaults;
    std::unique_ptr<FontLoader> m_fontLoader;
    FontMap m_fontMap;
    shared_ptr<jstring::PixfontGeneric> m_fontP11;
    shared_ptr<jstring::PixfontGeneric> m_fontP12;
    shared_ptr<jstring::PixfontGeneric> m_fontB12;
    shared_ptr<jstring::PixfontGeneric> m_fontVerdana11;
    std::unordered_map<int64_t, jstring::PixfontGeneric> m_groupIdFonts;
    Array<graphics::Pix8> m_spriteSetA;
    Array<graphics::Pix32> m_spriteSetB;
    Array<graphics::Pix32> m_spriteSetC;
    Array<graphics::Pix32> m_spriteSetD;
    Array<graphics::Pix32> m_spriteSetE;
    Array<graphics::Pix8> m_spriteSetF;
    Array<graphics::Pix8> m_spriteSetG;
    shared_ptr<graphics::Pix32> m_minimapSprite1;
    shared_ptr<graphics::Pix32> m_minimapSprite2;
    Array<graphics::Pix32> m_minimapSprites7;
    Array<graphics::Pix32> m_minimapSprites9;
    int m_spriteSetsPresent = 0;
    int32_t m_scriptVersion = 0;
};

}  // namespace tvk::quellmark
