#pragma once
// The game client: one object per process, embedded in the application
// object and reachable through Client::Instance(). It is the game shell's
// client (Init and Main on the app thread, MainInit, the ticks and MainQuit
// on the logic thread, Destroy on the app thread after the logic thread has
// ended) and holds the state the main states work on.
#include <cstdint>
#include <array>
#include <initializer_list>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "constants/constants.h"
#include "game/shared/chat/word_pack.h"
#include "game/shared/host_platform_stats.h"
#include "hal/file/filename.h"
#include "hal/input/input_handler.h"
#include "hal/settings/system_settings.h"
#include "quellclient/client/discord_main.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/fonts/font_loader.h"
#include "quellclient/input/client_input_handler.h"
#include "quellclient/login/login_manager.h"
#include "quellclient/loading/graphics_defaults.h"
#include "quellclient/objsearch/object_search.h"
#include "quellclient/options/device_options.h"
#include "quellclient/options/game_options.h"
#include "quellclient/objsearch/packed_uid.h"
#include "quellclient/overlays/entity_overlays.h"
#include "quellclient/messages/transmit_ring.h"
#include "quellclient/chat/recent_message_ids.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/passcodes/totp_pass_codes.h"
#include "quellclient/scene/entity_moves.h"
#include "quellclient/scene/npc_table.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/scene/scene_draw.h"
#include "quellclient/scene/world_effects.h"
#include "quellclient/sidebars/side_bars.h"
#include "quellclient/market/stock_market.h"
#include "quellclient/social/social_lists.h"
#include "quellmark/quellrendercore/render_state.h"
#include "quellclient/telemetry/connection_telemetry.h"
#include "quellclient/telemetry/endpoint_url_provider.h"
#include "quellmark/torvik3/cask/cask_types.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/pix8.h"
#include "quellmark/torvik3/shared/client_message.h"
#include "quellmark/torvik3/shared/follow_camera_mode.h"
#include "quellmark/torvik3/shared/player_facing_logout_reason.h"
#include "quellmark/torvik3/shared/server_message.h"
#include "tvl/containers/array.h"
#include "quellclient/client/main_state.h"
#include "quellclient/camera/camera_state.h"
#include "quellclient/options/computer_settings.h"
#include "quellclient/loading/classic_store.h"
#include "quellclient/clientvars/account_data.h"
#include "quellclient/connection/game_session.h"
#include "quellclient/chat/chat_state.h"
#include "quellclient/interfaces/input_field_keyboard_handler.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellclient/interfaces/interface_tree.h"
#include "quellclient/loading/loaded_assets.h"
#include "quellclient/sound/sound_system.h"
#include "quellclient/client/client_settings.h"
#include "quellclient/config/config_document.h"
#include "quellclient/input/input_state.h"
#include "quellclient/sidebars/window_layout.h"
#include "quellclient/clientvars/server_values.h"
#include "quellclient/client/scheduled_functions.h"
#include "quellclient/redraw/frame_composer.h"
#include "quellclient/redraw/screen_areas.h"
#include "quellclient/login/login_attempt.h"
#include "quellclient/client/sub_interface.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "quellmark/vd2lib/constants/client_trigger_type.h"
#include "quellmark/vd2lib/constants/content_mode.h"
#include "quellmark/vd2lib/constants/engine_mode.h"
#include "quellmark/vd2lib/shared/route_destination.h"
#include "quellmark/vd2lib/configdecoder/db_table_index_cache.h"
#include "quellmark/vd2lib/vartypes/quellmark_var_type.h"

namespace tvk {
class QuellClient;
}

namespace tvk::console {
class Console;
}

namespace tvk::game {
class VarContainerSparse;
}

namespace tvk::quellmark {

class ClientMessageSink;
class ClientPlayer;
struct HookReq;
struct AppearanceRules;
class ClientVarValues;
class ScriptHost;
class FriendSystem;
class HiscoresManager;
class LogFileSink;
namespace social {
class FriendChatChannel;
}
namespace vd2lib {
class IfType;
}
namespace vd2lib::social {
class ClanChannel;
class ClanSettings;
}
namespace torvik3 {
class Cask;
class CaskLoader;
}
namespace configdecoder {
class SeqType;
}
namespace sound {
class TvkFX;
class Decimator;
class Mixer;
class PCMPlayer;
}
namespace midi2 {
class MidiPlayerMainThread;
}
namespace graphics {
class Pix2D;
}
namespace core {
class SuperPacket;
}
class LocInfo;

class Client : public javapal::RadiZeved {
public:
    static constexpr const char* LOG_FILE_DIR = "logs";
    static constexpr const char* BETA_CACHE_DIR_SUFFIX = "beta";
    static constexpr double VIEWPORT_FOV_EXPONENT_BASE_LOG = 0.6931471805599453;
    static constexpr int CLIENT_VERSION_MAJOR = 216;
    static constexpr int CLIENT_VERSION_MINOR = 1;
    static constexpr const char* BUILD_TYPE = "RELEASE";
    // The archives the title screen takes its background and sprites from.
    static constexpr int32_t TITLE_ARCHIVE = 10;
    static constexpr int32_t SPRITE_ARCHIVE = 8;
    static constexpr int32_t IDLE_PERIOD_MS = 300000;
    // The game port of the live worlds, and the base other worlds add their
    // id to.
    static constexpr int32_t LIVE_GAME_PORT = 43594;
    static constexpr int32_t GAME_PORT_BASE = 40000;
    static const char* const m_gitBranchName;
    static const char* const m_gitCommitHash;
    static const char* const USAGE_TEXT;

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
    // Replaces the platform context (a test's own, for what the platform
    // would show).
    void SetApplicationContext(shared_ptr<ApplicationContext> context) { m_pApplicationContext = std::move(context); }
    // The host facts sent with reports; needs the render device.
    void InitHostPlatformStats() { m_loginAttempt.GetHostPlatformStats().Init(); }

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
    bool RemoveScheduledFunction(int64_t id) { return m_scheduledFunctions.Remove(id); }
    void ExecuteScheduledFunctions();
    size_t GetScheduledFunctionCount() const { return m_scheduledFunctions.GetCount(); }
    void ServiceNetClient();
    void DispatchInput();
    void ResetIdleTimeRemaining();
    // Milliseconds left of the five-minute idle period, never below 0.
    int32_t GetIdleTimeRemaining() const;
    void SaveAndClosePerAccountData();
    void ClientGameInit();
    void DeriveTOTPMode(bool afterCodeEntry);
    void PcmPlayerService() {}
    int32_t GetLoopCycle() const { return m_gameSession.GetLoopCycle(); }
    bool Frozen() const { return m_frozen; }
    void SetFrozen(bool frozen) { m_frozen = frozen; }

    // ---- Chat ----
    void AddChat(const std::string& text) { AddChat(0, "", text, ""); }
    void AddChat(int32_t type, const std::string& text) { AddChat(type, "", text, ""); }
    void AddChat(int32_t type, const std::string& name, const std::string& text) { AddChat(type, name, text, ""); }
    // Type 99 is echoed to the developer console as well.
    void AddChat(int32_t type, const std::string& name, const std::string& text, const std::string& channel);
    // The name without one leading crown image tag.
    static std::string RemoveChatCrownTags(const std::string& name);
    // The interface layers run the chat-transmit hooks on their next pass.
    void TriggerOnChatTransmitHook() { m_interfaceTree.m_chatTransmitCycle = m_interfaceTree.m_interfaceLoopCycle; }
    // The developer console, installed by whoever owns it; none by default.
    void SetConsole(console::Console* console) { m_console = console; }
    console::Console* GetConsole() const { return m_console; }

    // ---- Input ----
    ClientInputHandler& GetInputHandler() { return m_inputHandler; }
    InputState& GetInputState() { return m_inputState; }
    const InputState& GetInputState() const { return m_inputState; }
    bool IsPlayerAdmin() const { return m_inputState.IsPlayerAdmin(); }
    // Puts the chat history's copy text on the system clipboard; false when
    // the system did not take it.
    bool CopyToClipboard();

    // ---- Configuration document and endpoints ----
    void MainFetchConfig() { m_configDocument.MainFetchConfig(); }
    bool ReadJavConfigParameters() { return m_configDocument.ReadJavConfigParameters(); }
    void FinishInitialization() { m_configDocument.FinishInitialization(); }
    // The account-service wrapper (from configuration parameters 11, 28, 20
    // and 2 and the secure base address) and the login manager over it; the
    // developer quick-login file only in developer builds.
    void InitLogin();
    // Made by FinishInitialization; null before.
    LoginManager* GetLoginManager() const { return m_loginManager.get(); }
    bool InitCaskRemoteLoader();
    std::string GetBaseUrl(const std::string& subdomain, bool secure) const {
        return m_configDocument.GetBaseUrl(subdomain, secure);
    }
    ConfigDocument& GetConfigDocument() { return m_configDocument; }
    const ConfigDocument& GetConfigDocument() const { return m_configDocument; }
    int32_t GetServerMajorVersion() const { return m_configDocument.GetServerMajorVersion(); }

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
    LoadedAssets& GetLoadedAssets() { return m_assets; }
    const LoadedAssets& GetLoadedAssets() const { return m_assets; }

    // ---- Configuration reload ----
    // Throws away everything loaded from the classic store, sets up a new
    // classic loader and resource provider and loads again from stage 0 (main
    // state 2). Ends the process with exit code -1 when the new loader cannot
    // be set up. Logic thread.
    void ReloadConfigs();
    // Empties the classic config caches the client resets (the list in the config decoder library).
    void ResetCache();
    // Drops the unpacked bytes of every file of every open archive.
    void DiscardCASKData();
    void ResetSprites();
    ClassicStore& GetClassicStore() { return m_classicStore; }
    const ClassicStore& GetClassicStore() const { return m_classicStore; }

    // ---- Log file, crash dump and build information ----
    // App thread, once before the logic thread exists: this run's log file.
    static void ResetAndStoreLogFile();
    static Filename GetLogFileDirectory();
    std::string GetBuildInfoPrettyPrint() const;

    // ---- Arguments and settings ----
    void SetLowMem();
    void SetHighMem();
    ClientSettings& GetSettings() { return m_settings; }
    const ClientSettings& GetSettings() const { return m_settings; }
    bool GetLowMem() const { return m_settings.GetLowMem(); }
    int32_t GetWorldId() const { return m_settings.GetWorldId(); }
    const std::vector<int>& GetDeepLinkingIDs() const { return m_settings.GetDeepLinkingIDs(); }
    // The world id, remembered as the last world in the device options too.
    void SetWorldId(int32_t id);
    DiscordMain* GetDiscord() const { return m_discord.get(); }

    // ---- Game loop (main state 30) ----
    // One in-game tick: up to 100 server messages, the input reports, the
    // idle notice and the keep-alive.
    void GameLoop();
    GameSession& GetGameSession() { return m_gameSession; }
    const GameSession& GetGameSession() const { return m_gameSession; }
    // The next tick stops the program.
    void HardError() { m_gameSession.m_hardErrorPending = true; }
    // One server message; false when none was waiting (a connection that
    // has ended is then handled as lost) or the handler ends the read.
    bool TcpIn();
    // Reconnect (main state 40) when the loss was not expected, else log out.
    void LostCon();
    // Ends the session and returns to the title screen: the connection
    // closed and drained until its reader has ended, the per-account data
    // saved and closed, the music stopped.
    void Logout();
    // Logout, then the screen for the server's reason (its update, its
    // logout); any other reason only logs out.
    void LogoutWithReason(shared::PlayerFacingLogoutReason::ID reason);
    // The services' resets once the login code has completed a login (the
    // account, membership and telemetry already recorded) or a reconnection;
    // a reconnection returns to the game.
    void LoginDone();
    void ReconnectDone();

    // ---- Login attempt (main states 20, 50 and 40): the attempt does the work ----
    void LoginPoll() { m_loginAttempt.LoginPoll(); }
    void LoginError(int32_t code) { m_loginAttempt.LoginError(code); }
    LoginAttempt& GetLoginAttempt() { return m_loginAttempt; }
    const LoginAttempt& GetLoginAttempt() const { return m_loginAttempt; }
    // The game's input handler consumes every event, so its slot of the
    // input queue comes after the title screen's (2): while the title
    // screen is open its handler sees the clicks and keys first.
    static constexpr uint8_t GAME_INPUT_SLOT = 3;
    // Replaces the login manager InitLogin made.
    void SetLoginManager(std::unique_ptr<LoginManager> manager) { m_loginManager = std::move(manager); }
    // Counts a map-build tick; every 50, or when forced, message 40 goes out.
    void PreventTimeout(bool force);
    ServerConnection& GetOrCreateGameConnection();
    ServerConnection* GetGameConnection() const { return m_gameCon.get(); }
    bool IsGameConnected() const;

    // ---- Map build (main state 25) ----
    // The build area holds the build; these are its entry points.
    BuildArea& GetBuildArea() { return m_buildArea; }
    const BuildArea& GetBuildArea() const { return m_buildArea; }
    // The rebuild message (the login's first message carries one too).
    bool RebuildPacket(bool regionMode, core::SuperPacket& packet);
    void MapBuildLoop() { m_buildArea.MapBuildLoop(); }
    void RebuildMap() { m_buildArea.RebuildMap(); }
    void RequestMapRebuild() { m_buildArea.RequestMapRebuild(); }
    // What the build area needs of the client: the connection dropped as
    // lost, the build's end announced (message 17), and the move of what
    // is held in build-area tiles outside the area (entities, effects,
    // queued area sounds and the camera) when the area shifts by (dx, dz).
    void DropConnectionAsLost();
    void SendMapBuilt();
    // After a build, a client whose window is not full-screen says so with
    // message 88, holding a fixed mark.
    void SendWindowedAfterBuild();
    void OnBuildAreaMoved(int32_t dx, int32_t dz);

    // ---- Redraw and frame composition ----
    // The frame composer decides what the frame shows.
    void ComposeFrame(bool fullRedraw) { m_frameComposer.ComposeFrame(fullRedraw); }
    void GameDraw();
    // The map build's box text; keeps the largest pending counts seen.
    std::string GetMapBuildLoadingText();
    void MessageBox(const std::string& text, bool flush) { m_frameComposer.MessageBox(text, flush); }
    const std::string& GetLastMessageBoxText() const { return m_frameComposer.GetLastMessageBoxText(); }
    void SetFrameTarget(graphics::Pix2D* target) { m_frameComposer.SetFrameTarget(target); }
    // Mark every registered area that overlaps the rectangle.
    void DirtyArea(int32_t x, int32_t y, int32_t width, int32_t height) {
        m_screenAreas.MarkRedraw(x, y, width, height);
    }
    void BlitArea(int32_t x, int32_t y, int32_t width, int32_t height) { m_screenAreas.MarkBlit(x, y, width, height); }
    // Interface drawing registers the area of each top-level component.
    ScreenAreas& GetScreenAreas() { return m_screenAreas; }
    graphics::Pix2D* GetFrameTarget() const { return m_frameComposer.GetFrameTarget(); }

    // ---- Messages to the game server ----
    // The game connection installs itself; null while there is none.
    // Where the social, window-mode and telemetry messages go: the installed
    // sink, else the game connection (null before there is one).
    void SetClientMessageSink(ClientMessageSink* sink) { m_clientMessageSink = sink; }
    ClientMessageSink* GetClientMessageSink() const;
    // A message of a one-byte-length type: the prefix bytes, then the name
    // as a zero-terminated CP-1252 string when given. False (nothing sent)
    // without a connection or when it would not fit its length byte.
    bool SendNameMessage(int32_t type, std::initializer_list<uint8_t> prefix, const std::string* name);

    // ---- Per-account data and the logged-in player ----
    // Records the account (as decimal digits: it becomes a folder name) and
    // loads its client variables.
    void InitAndLoadPerAccountData(int64_t accountId);
    void SavePermClientVars();
    AccountData& GetAccountData() { return m_accountData; }
    const AccountData& GetAccountData() const { return m_accountData; }

    // ---- Connection report and web-content addresses ----
    shared::ConnectionTelemetry& GetConnectionTelemetry() { return m_connectionTelemetry; }
    // Message 15 with the pending report, then the report counts as sent;
    // nothing without a pending report or a connection. The game loop's call.
    bool SendConnectionTelemetry();
    int64_t GetAccountID() const { return m_accountData.GetAccountId(); }
    const EndpointURLProvider& GetEndpointURLProvider() const { return m_endpointURLProvider; }

    // ---- Object search and packed identifier ----
    // The object types the search reads; none installed finds nothing.
    void SetObjTypeSearchSource(const ObjTypeSearchSource* source) { m_objTypeSearchSource = source; }
    // Returns the count the search command pushes (-1: more than 250).
    int32_t FindObjects(const std::string& query, bool tradeableOnly);
    ObjectSearch& GetObjectSearch() { return m_objectSearch; }
    PackedUID& GetPackedUID() { return m_packedUID; }

    // ---- Side bars and entity overlays ----
    // Queued for the next frame; a full queue is refused in the chat.
    void RequestOpenPopoutSideBar(sidebars::SideBarData data);
    void RequestClosePopoutSideBar(int32_t id);
    WindowLayout& GetWindowLayout() { return m_windowLayout; }
    // The canvas size for the window mode (the resizable layout follows the
    // window, up to 7680 x 2160; a fixed layout is the minimum width by 503
    // times the screen's zoom), reported to the server once connected.
    void OnWindowModeChanged();
    // Message 90: the window mode, then the canvas width and height.
    bool SendWindowMode();
    // The redraw's call: the mode change once the resize deadline has passed,
    // in main states below 11, 20 and 30. True when it was applied.
    bool ApplyWindowModeWhenDue(int64_t nowMs);
    // Store the option and run its change handler, as the option store does.
    void SetWindowMode(int32_t mode);
    void SetWindowTopmost(bool topmost);
    // With notify the window mode is applied again (the size options'
    // handler); a size the frame reports is recorded without it.
    void SetWindowWidth(int32_t width, bool notify);
    void SetWindowHeight(int32_t height, bool notify);
    void OnWindowTopmostChanged();
    // Carries out the queued side-bar requests against the window as the
    // render thread last reported it, with its pending changes folded in.
    void ProcessSideBarRequests();
    // Closes every side bar at once (the title screen opening).
    void ClearSideBars();
    // Not when the window is maximized or (about to be) full screen, nor
    // before the render thread has reported a window.
    static bool ShouldExpandWindowForSideBars(const RenderState::WindowProperties& properties,
                                              const RenderState::WindowSetOptions& options);
    // Side-bar requests first, then the game shell's own check.
    void CheckResize() override;
    // The interface quality option (always notifying) and its handler, which
    // gives it to the pixel toolkit.
    void SetUIQuality(ScaledUIQuality quality);
    void OnScaledUIQualityChanged();
    EntityOverlays& GetEntityOverlays() { return m_entityOverlays; }

    // ---- Short-lived scene objects ----
    // ---- The scene draw pass, its sky and fog, and the game-loop services
    // that go with it (the scene draw object does the work) ----
    SceneDraw& GetSceneDraw() { return m_sceneDraw; }
    void GameDrawMain(int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags) {
        m_sceneDraw.GameDrawMain(x, y, width, height, flags);
    }
    void GdmCalcWindowSize(int32_t x, int32_t y, int32_t width, int32_t height, bool drawBars) {
        m_sceneDraw.GdmCalcWindowSize(x, y, width, height, drawBars);
    }
    void GlUpdateMouseOverTile() { m_sceneDraw.GlUpdateMouseOverTile(); }
    void ToggleSkybox() { m_sceneDraw.ToggleSkybox(); }
    void ToggleFog() { m_sceneDraw.ToggleFog(); }
    Fog& GetFog() { return m_sceneDraw.GetFog(); }
    float GetTickFraction() const { return m_tickFraction; }
    // Pending key-frame downloads: dropped once their set is no longer missing.
    void AddPendingKeyFrameSet(int32_t seq) { m_pendingKeyFrameSets.push_back(seq); }
    const std::vector<int32_t>& GetPendingKeyFrameSets() const { return m_pendingKeyFrameSets; }
    void ServicePendingKeyFrameSets();
    // Client message 11 with a developer command for the server, in game only;
    // a text too long for its length byte is not sent.
    bool SendCheatToServer(const std::string& text);
    // A script's cheat: only forwarded to the server, never run here.
    bool DoCheat(const std::string& text) { return SendCheatToServer(text); }

    // ---- World effects: the hint arrow and the map flag ----
    WorldEffects& GetWorldEffects() { return m_worldEffects; }
    void SetPlayerDestination(int32_t x, int32_t z) { m_worldEffects.SetPlayerDestination(x, z); }
    highlight::HighlightManager& GetHighlightManager() { return m_worldEffects.GetHighlightManager(); }

    // ---- Ground under entities ----
    // The ground height at fine coordinates of a level, the level above on
    // a bridge tile; 0 off the build area (ClientBuild::GetAvH).
    int32_t GetAvH(int32_t x, int32_t z, int32_t level) const;

    // ---- Build area: zone sources, ground objects, location changes, zone messages ----
    bool IsMapBuildRegionMode() const { return m_buildArea.IsRegionMode(); }
    const vd2lib::CoordZoneSource& GetMapBuildRegionZoneSource(int32_t level, int32_t zoneX, int32_t zoneZ) const {
        return m_buildArea.GetRegionZoneSource(level, zoneX, zoneZ);
    }
    // One zone message of an id sent on its own (0-11; any other is ignored).
    bool ZonePacket(int32_t id, core::SuperPacket& packet);
    LocChange& LocChangeCreate(int32_t level, int32_t x, int32_t z, int32_t layer, int32_t id, int32_t shape,
                               int32_t rotation, uint8_t options, int32_t startDelay, int32_t endDelay) {
        return m_buildArea.LocChangeCreate(level, x, z, layer, id, shape, rotation, options, startDelay, endDelay);
    }
    bool LocChangeAnim(int32_t level, int32_t x, int32_t z, int32_t layer, int32_t sequence) {
        return m_buildArea.LocChangeAnim(level, x, z, layer, sequence);
    }
    void OnLoadLocation(const LocInfo& info) { m_buildArea.OnLoadLocation(info); }
    void OnLoadLocations(const std::vector<LocInfo>& placed) { m_buildArea.OnLoadLocations(placed); }
    void LocChangePostBuildCorrect() { m_buildArea.LocChangePostBuildCorrect(); }
    void LocChangeSetOld(LocChange& change) { m_buildArea.LocChangeSetOld(change); }
    LocChange FindLocChange(int32_t level, int32_t x, int32_t z, int32_t newId) const {
        return m_buildArea.FindLocChange(level, x, z, newId);
    }
    void LocChangeUnchecked(int32_t level, int32_t layer, int32_t x, int32_t z, int32_t id, int32_t rotation,
                            int32_t shape, int32_t sequence) {
        m_buildArea.LocChangeUnchecked(level, layer, x, z, id, rotation, shape, sequence);
    }
    void LocChangeDoQueue() { m_buildArea.LocChangeDoQueue(); }
    void ShowObject(int32_t x, int32_t z) { m_buildArea.ShowObject(x, z); }
    bool RunUpdateObjStackTrigger(int32_t level, int32_t x, int32_t z) {
        return m_buildArea.RunUpdateObjStackTrigger(level, x, z);
    }

    // ---- Sound and music: the sound system plays them ----
    SoundSystem& GetSoundSystem() { return m_soundSystem; }
    int32_t GetFinalWaveVolume() const { return m_soundSystem.GetFinalWaveVolume(); }
    int32_t GetFinalMidiVolume() const { return m_soundSystem.GetFinalMidiVolume(); }
    int32_t GetFinalAmbientVolume() const { return m_soundSystem.GetFinalAmbientVolume(); }
    torvik3::Cask* GetMidi() const { return m_soundSystem.GetMidi(); }
    void PlaySong(int32_t song) { m_soundSystem.PlaySong(song); }
    void PlayJingle(int32_t jingle, int32_t lengthMs) { m_soundSystem.PlayJingle(jingle, lengthMs); }
    void PlaySynth(int32_t sound, int32_t loops, int32_t delay) { m_soundSystem.PlaySynth(sound, loops, delay); }
    void PlaySongs(const std::vector<int32_t>& songs, int32_t fadeOutDelay, int32_t fadeOutDuration,
                   int32_t fadeInDelay, int32_t fadeInDuration) {
        m_soundSystem.PlaySongs(songs, fadeOutDelay, fadeOutDuration, fadeInDelay, fadeInDuration);
    }
    void TriggerSeqSound(const configdecoder::SeqType& seq, int32_t frame, int32_t x, int32_t z) {
        m_soundSystem.TriggerSeqSound(seq, frame, x, z);
    }
    void TriggerSeqSoundKeyFramed(const configdecoder::SeqType& seq, int32_t frame, int32_t x, int32_t z) {
        m_soundSystem.TriggerSeqSoundKeyFramed(seq, frame, x, z);
    }
    void TriggerSeqSound(int32_t packed, int32_t x, int32_t z) { m_soundSystem.TriggerSeqSound(packed, x, z); }
    void GlDoSoundsQueue() { m_soundSystem.GlDoSoundsQueue(); }
    void OnMidiVolumeChanged() { m_soundSystem.OnMidiVolumeChanged(); }
    SoundSystem::TvkFxArray* GetTvkFx() const { return m_soundSystem.GetTvkFx(); }
    option::GameOptions& GetGameOptions() { return *m_gameOptions; }
    // The right-click menu.
    minimenu::Minimenu& GetMinimenu() { return m_minimenu; }
    // Carries out a chosen minimenu entry; R may carry the deprioritised
    // offset. The action dispatch does the work.
    void DoAction(int32_t x, int32_t z, int32_t r, int32_t t, const std::string& verb,
                  const minimenu::MinimenuSubject& subject, int32_t mouseX, int32_t mouseY,
                  const std::shared_ptr<vd2lib::IfType>& component);

    // The level the area is shown and changed on.
    int32_t GetCurrentLevel() const { return m_currentLevel; }
    void SetCurrentLevel(int32_t level) { m_currentLevel = level & 3; }

    // Places the follow camera orbiting the point (x, y, z) at the zoomed
    // distance, or only the return record while the cinematic camera runs;
    // a staff member in free-camera mode is moved to where it looks.
    void CamFollow(int32_t x, int32_t y, int32_t z, int32_t pitch, int32_t yaw, int32_t zoomA, int32_t zoomB);
    // Client message 27: the move of a staff member to a world tile.
    void TelePlayer(int32_t x, int32_t z, int32_t level, bool withFreecamKey);

    // ---- Camera and route destination ----
    CameraState& GetCameraState() { return m_cameraState; }
    const CameraState& GetCameraState() const { return m_cameraState; }
    void ForcePlayerCameraPosition(int32_t pitch, int32_t yaw) { m_cameraState.ForcePlayerCameraPosition(pitch, yaw); }
    int32_t GetAdjustedCameraZoom(int32_t zoom, int32_t viewportHeight) const {
        return m_cameraState.GetAdjustedCameraZoom(zoom, viewportHeight);
    }
    movement::ExactTileDestination CreateExactTileDestination(int32_t x, int32_t z);
    // NPCs in the last NPC update's list.
    int32_t GetNPCCount() const { return m_npcTable.GetCount(); }

    // ---- Friends, ignores and channels ----
    // The friend and ignore lists, the friend chat and the clan records.
    SocialLists& GetSocialLists() { return m_socialLists; }
    void ResetPlayerFriendIndicators() { m_socialLists.ResetPlayerFriendIndicators(); }
    void ResetPlayerIgnoreIndicators() { m_socialLists.ResetPlayerIgnoreIndicators(); }
    void ResetPlayerFriendChatIndicators() { m_socialLists.ResetPlayerFriendChatIndicators(); }
    void ResetPlayerClanIndicators() { m_socialLists.ResetPlayerClanIndicators(); }
    void NotifyFriendSystemUpdate() { m_socialLists.StampFriendList(m_interfaceTree.m_interfaceLoopCycle); }
    void NotifyFriendChatUpdate() { m_socialLists.StampFriendChat(m_interfaceTree.m_interfaceLoopCycle); }
    void NotifyClanSettingsUpdate() { m_socialLists.StampClanSettings(m_interfaceTree.m_interfaceLoopCycle); }
    void GlCheckFriendChatState() { m_socialLists.GlCheckFriendChatState(); }
    void GlCheckClanState() { m_socialLists.GlCheckClanState(); }
    void FriendsChatKickUser(const std::string& name) { m_socialLists.FriendsChatKickUser(name); }
    void FriendsChatJoinChat(const std::string& name) { m_socialLists.FriendsChatJoinChat(name); }
    void FriendsChatLeaveChat() { m_socialLists.FriendsChatLeaveChat(); }
    bool RequestClanChannelFull(int32_t slot) { return m_socialLists.RequestClanChannelFull(slot); }
    bool RequestClanSettingsFull(int32_t slot) { return m_socialLists.RequestClanSettingsFull(slot); }

    // ---- Chat and social messages ----
    // Server message 118; a reply that cannot be read is logged.
    void UnpackHiscoresPacket(core::SuperPacket& packet);
    ChatState& GetChatState() { return m_chatState; }

    // ---- The open interface tree ----
    // The top-level interface becomes group; it is laid out, its animations
    // reset, its load hooks run and a full redraw asked for.
    void SetToplevelInterface(int32_t group);
    InterfaceTree& GetInterfaceTree() { return m_interfaceTree; }
    const InterfaceTree& GetInterfaceTree() const { return m_interfaceTree; }
    // The components of a loaded interface group; empty for one not loaded.
    static const std::vector<std::shared_ptr<vd2lib::IfType>>& LoadedInterfaceGroup(int32_t group);
    // Redraws the pause-continue component, if any, and forgets it.
    void ClearPauseContinueComponent();
    SubInterface& OpenSubinterface(int32_t layer, int32_t group, int32_t type);
    void CloseSubinterface(int32_t layer, int32_t group, bool unload);
    // Tells the server (message 8), then closes the modal sub-interfaces
    // (types 0 and 3) with scripts kept from closing interfaces meanwhile.
    void CloseModal();
    // Every sub-interface closed and its group unloaded (a new login).
    void CloseAllSubinterfaces();
    // Drops the server flags of every component of the group (sub-component
    // 0 or more, and -1 for components 1 and up).
    void PurgeServerActive(int32_t group);
    // The server flags of the component, or its own default events.
    int32_t GetActive(const vd2lib::IfType& component) const;
    // False when the group is not available yet (nothing runs).
    bool RunHookImmediate(int32_t group, int32_t hookKind);
    // Runs the hooks of that kind (23 group event, 24 sub change, 26
    // rebuild) of every component of the list, descending into created
    // components and open sub-interfaces.
    bool RunHookLayer(const std::vector<std::shared_ptr<vd2lib::IfType>>& list, int32_t hookKind);
    // Frame and frame time 0 on every component of an open group.
    void IfAnimReset(int32_t group);
    // Flags the component's redraw area when it was drawn in the last
    // redraw; null is ignored.
    void ComponentUpdated(const std::shared_ptr<vd2lib::IfType>& component);
    void ComponentUpdated(const vd2lib::IfType* component);
    // The layer components of open sub-interfaces in the older format.
    void LegacyUpdated();

    // ---- Interface layout ----
    // The top-level interface in the interface size. With runResizeHooks a
    // component whose size changed (or any, with forceResizeHooks, at the
    // top of the call) queues its resize hook on the hook queue.
    void InterfaceCalculateSizeAndPosAll(bool runResizeHooks, bool forceResizeHooks);
    bool InterfaceCalculateSizeAndPosInterface(int32_t group, int32_t parentWidth, int32_t parentHeight,
                                               bool runResizeHooks, bool forceResizeHooks);
    void InterfaceCalculateSizeAndPosComponent(const std::shared_ptr<vd2lib::IfType>& component);
    void InterfaceCalculateSizeAndPosArray(const std::vector<std::shared_ptr<vd2lib::IfType>>& list, int32_t layerId,
                                           int32_t parentWidth, int32_t parentHeight, bool runResizeHooks,
                                           bool forceResizeHooks);
    void InterfaceCalculateSizeAndPosSubcomponents(const std::vector<std::shared_ptr<vd2lib::IfType>>& list,
                                                   const std::shared_ptr<vd2lib::IfType>& layer, bool runResizeHooks);
    void InterfaceCalculateSize(const std::shared_ptr<vd2lib::IfType>& component, int32_t parentWidth, int32_t parentHeight,
                                bool runResizeHooks, bool forceResizeHooks);
    static void InterfaceCalculatePosition(vd2lib::IfType& component, int32_t parentWidth, int32_t parentHeight);
    void InterfacePositionOverlay(const std::shared_ptr<vd2lib::IfType>& root, const vd2lib::IfType& host,
                                  bool runResizeHooks);
    // The component's parent: the root of its entity overlay, or its layer.
    std::shared_ptr<const vd2lib::IfType> GetInterfaceLayer(const vd2lib::IfType& component);
    // The component registered under the component's id: for a dynamic
    // child the layer that holds it, from the entity overlays for an overlay
    // component. Empty for none.
    std::shared_ptr<vd2lib::IfType> GetParentInterface(const std::shared_ptr<vd2lib::IfType>& component);
    // Hook requests waiting for the tick's hook run (resize hooks that
    // layout queued); RunHookQueue runs them in order.
    std::vector<HookReq>& GetHookQueue() { return m_interfaceTree.m_hookQueue; }
    void RunHookQueue();

    // ---- Support operations of the server messages ----
    void SetCameraMode(shared::FollowCameraMode mode) { m_cameraState.SetFollowCameraMode(mode); }
    // The yaw target the drawn camera reaches the short way from its yaw;
    // it may lie outside 0..2047.
    int32_t WrapYawAngle(int32_t yaw) const;
    void EnableClanVarValues() { m_serverValues.EnableClanVarValues(); }
    // The music manager cleared its requests: the server hears of the song
    // that ended (message 92) while music is audible and no jingle plays.
    void OnMidiEnd(int32_t song);
    // The music manager's listener: OnMidiEnd of the client, when there is one.
    static void SongEnded(int group);
    // The store's master volume then scales the music at once.
    void SetDeviceOptions(std::unique_ptr<option::DeviceOptions> options);
    // App thread: the window's new placement, handed to the device options
    // on the logic thread's next tick.
    void SaveWindowPosition(const WindowSavedPosition& record) { m_computerSettings.PostWindowSavedPosition(record); }
    ComputerSettings& GetComputerSettings() { return m_computerSettings; }
    const ComputerSettings& GetComputerSettings() const { return m_computerSettings; }
    // The accepted terms version is at least the one the configuration asks.
    bool HasAcceptedTermsAndPrivacy() const;
    void AcceptTermsAndPrivacy();
    // The title screen's tick with the title fonts (main states 5 to 50).
    void TitleScreenTick();

    // ---- World switch and service messages ----
    // The device options' world preselected at start-up (-1 none, and
    // without device options).
    int32_t GetDefaultWorldId() const;
    // The server's move to another world: the highlights and permanent
    // variables saved, main state 45, the connection closed and destroyed,
    // and the title screen's switch to the world.
    void LogoutTransfer(const std::string& host, int32_t worldId, uint32_t flags);
    // Opens an address the server sent in the system browser, only when it is
    // http or https on a trusted host; anything else is logged and dropped.
    // False when it was dropped or the browser could not be started.
    bool OpenServerURL(const std::string& address);
    // The market's offers and the player's slots as the server last sent them.
    StockMarket& GetStockMarket() { return m_stockMarket; }
    // Haptic feedback: presets 4 to 6 are raised to 4 + the strength option;
    // the call is handed to the application thread. Returns the preset used.
    int32_t Vibrate(int32_t preset);
    static int32_t HapticPresetFor(int32_t preset, int32_t strength);
    // The brightness option changed to gamma: the toolkit, the colour table,
    // the texture cache, the object sprites and a built map follow. Nothing
    // happens when the toolkit already has that gamma. False then.
    bool OnBrightnessChanged(float gamma);
    int32_t GetBrightnessChanges() const { return m_brightnessChanges; }

    // ---- NPCs: the NPC updates and every entity's per-tick moves ----
    NpcTable& GetNpcTable() { return m_npcTable; }
    const NpcTable& GetNpcTable() const { return m_npcTable; }
    bool GetNPCPos(bool largeView, core::SuperPacket& packet) { return m_npcTable.ApplyUpdate(largeView, packet); }
    void DestroyNpc(int32_t index) { m_npcTable.DestroyNpc(index); }
    int32_t GetLastNpcNum() const { return m_npcTable.GetCount(); }
    int32_t GetLastNpcId(int32_t position) const { return m_npcTable.GetLastNpcId(position); }
    void GlMoveNpcs() { m_npcTable.GlMoveNpcs(); }
    // Counts down the players' and the NPCs' overhead text.
    void GlTimeoutChat() {
        m_playerTable.GlTimeoutPlayerChat();
        m_npcTable.GlTimeoutChat();
    }
    void GlMoveEntity(ClientEntity& entity) { m_entityMoves.GlMoveEntity(entity); }
    void GlRouteMove(ClientEntity& entity) { m_entityMoves.GlRouteMove(entity); }
    int32_t GlEntityFace(ClientEntity& entity) { return m_entityMoves.GlEntityFace(entity); }
    void GlEntityAnim(ClientEntity& entity) { m_entityMoves.GlEntityAnim(entity); }

    // ---- Interface walk, input-field keys and player options: the subject objects do the work ----
    // Both made on first use; the keyboard handler then takes its input slot.
    InterfaceLoop& GetInterfaceLoop();
    InputFieldKeyboardHandler& GetInputFieldKeyboardHandler();
    static constexpr uint8_t INPUT_FIELD_INPUT_SLOT = 1;
    bool Hide(const std::shared_ptr<vd2lib::IfType>& component) { return GetInterfaceLoop().Hide(component); }
    void DragTryPickup(const std::shared_ptr<vd2lib::IfType>& component, int32_t dx, int32_t dy) {
        GetInterfaceLoop().DragTryPickup(component, dx, dy);
    }
    void TryStartDragContents(const std::shared_ptr<vd2lib::IfType>& component) {
        GetInterfaceLoop().TryStartDragContents(component);
    }
    void ClearHookQueueMouseEvents(bool scrollOnly) { GetInterfaceLoop().ClearHookQueueMouseEvents(scrollOnly); }
    void IfButtonX(int32_t op, const std::shared_ptr<vd2lib::IfType>& component, const std::string& text, int32_t item) {
        GetInterfaceLoop().IfButtonX(op, component, text, item);
    }
    std::string TargetVerb(const vd2lib::IfType& component) { return GetInterfaceLoop().TargetVerb(component); }
    void DoStashed(int32_t x, int32_t y) { GetInterfaceLoop().DoStashed(x, y); }
    // Player option op (1 to 7) on the player of that name, or a chat line
    // when none is near.
    void OpPlayer(int32_t op, const std::string& name) { m_playerTable.OpPlayer(op, name); }

    // ---- Client scripts ----
    // The client-script archive (null before the archives are opened).
    torvik3::Cask* GetClientScripts() const { return m_assets.m_archives[CLIENT_SCRIPT_ARCHIVE]; }
    static constexpr int32_t CLIENT_SCRIPT_ARCHIVE = 12;

private:
    // The script runner's view of this client, installed while it lives.
    std::unique_ptr<ScriptHost> m_scriptHost;

    // Game loop.
    shared::ClientMessage MakeMessage(int32_t type);
    void Send(shared::ClientMessage&& message);
    void GetInterfaceSize(int32_t& width, int32_t& height);
    void ReportMouseMovement();
    void ReportClick(int32_t uiWidth, int32_t uiHeight);
    void ReportKeys();
    void ReportCamera();
    std::unique_ptr<ServerConnection> m_gameCon;
    GameSession m_gameSession;
    std::unique_ptr<LoginManager> m_loginManager;

    // Login attempt.
    AccountData m_accountData;
    ChatState m_chatState;
    InterfaceTree m_interfaceTree;
    LoginAttempt m_loginAttempt {*this};
    ComputerSettings m_computerSettings;

    SoundSystem m_soundSystem {*this};
    // Before the game options, whose handlers reach it.
    minimenu::Minimenu m_minimenu;
    std::unique_ptr<option::GameOptions> m_gameOptions = std::make_unique<option::GameOptions>();
    int32_t m_currentLevel = 0;
    BuildArea m_buildArea {*this};

    // Redraw.
    FrameComposer m_frameComposer {*this};
    float m_tickFraction = 0.0f;
    ScreenAreas m_screenAreas;
    int32_t m_viewportDrawX = -1;
    int32_t m_viewportDrawY = -1;

    ClientMessageSink* m_clientMessageSink = nullptr;
    WindowLayout m_windowLayout;
    EntityOverlays m_entityOverlays;
    WorldEffects m_worldEffects {*this};
    SceneDraw m_sceneDraw {*this};
    std::vector<int32_t> m_pendingKeyFrameSets;
    const ObjTypeSearchSource* m_objTypeSearchSource = nullptr;
    ObjectSearch m_objectSearch;
    PackedUID m_packedUID;
    movement::ExactTileDestination m_exactTileDestination;
    shared::ConnectionTelemetry m_connectionTelemetry;
    EndpointURLProvider m_endpointURLProvider {*this};
    SocialLists m_socialLists {*this};

    NpcTable m_npcTable {*this};
    EntityMoves m_entityMoves {*this};

    static Client* m_pMyThis;
    static shared_ptr<LogFileSink> m_logFileSink;

    std::unique_ptr<DiscordMain> m_discord;
    ClientSettings m_settings;
    MainState m_mainState = STATE_LOADING;
    console::Console* m_console = nullptr;
    QuellClient& m_quellClient;
    bool m_renderDeviceNotReady = false;
    SystemSettings m_systemSettings;
    bool m_frozen = false;
    ClientInputHandler m_inputHandler {*this};
    InputState m_inputState;
    ScheduledFunctions m_scheduledFunctions;

    // Configuration document and endpoints.
    ConfigDocument m_configDocument {*this};
    // The process-wide application context this client made: it refers to this
    // client's store integration, so it goes when the client does.
    ApplicationContext* m_madeApplicationContext = nullptr;
    // Lists first: they read through the provider and the config archive.
    void ReleaseVarTypes();
    ClassicStore m_classicStore;
    // The archives go; the config types, which hold them class-wide, are
    // told there are none.
    void DropArchives();

    // Loading stages.
    bool LoadSpriteSets();
    void InitConfigTypes();
    void InitLateConfigTypes();
    LoadedAssets m_assets;
    StockMarket m_stockMarket;
    int32_t m_brightnessChanges = 0;
    float m_appliedGamma = -1.0f;  // without a toolkit: the last gamma applied

    // ---- Players: the table the player update keeps ----
public:
    PlayerTable& GetPlayerTable() { return m_playerTable; }
    const PlayerTable& GetPlayerTable() const { return m_playerTable; }
    ClientPlayer& CreatePlayer(int32_t index) { return m_playerTable.CreatePlayer(index); }
    void DestroyPlayer(int32_t index) { m_playerTable.DestroyPlayer(index); }
    AppearanceRules GetAppearanceRules() const;
    // Starts a sequence on a player unless the running one has priority.
    void TriggerPlayerAnim(ClientPlayer& player, int32_t sequence, int32_t delay);
    // The path tiles of a run from the player's tile to (x, z), all but the
    // last, as route points.
    void InjectRoutePoints(ClientPlayer& player, int32_t x, int32_t z, uint8_t speed);
    void GlMovePlayers() { m_playerTable.GlMovePlayers(); }
    bool GdmGetSpecialArea() const { return m_playerTable.IsSpecialArea(); }
    bool IsVerboseLogging() const { return m_settings.IsVerboseLogging(); }

private:
    PlayerTable m_playerTable {*this};

    // ---- Variables, stats and the single values the server sets ----
public:
    // A player variable changed: older interfaces are marked for redraw.
    void ClientVar(int32_t id);
    // How often the older-format sub-interfaces were marked for redraw.
    int32_t GetLegacyUpdates() const { return m_legacyUpdates; }
    // The stats, run energy and weight, minimap toggle and server tick count.
    ServerValues& GetServerValues() { return m_serverValues; }
    void StampMiscTransmit() { m_serverValues.StampMiscTransmit(m_interfaceTree.m_interfaceLoopCycle); }

private:
    ServerValues m_serverValues;
    int32_t m_legacyUpdates = 0;

    // ---- Cinematic camera and free camera ----
public:
    static int32_t GetFollowCameraDistance(int32_t angle) { return CameraState::GetFollowCameraDistance(angle); }
    void RecalcCameraFrustumTileVisibility(int32_t width, int32_t height) const {
        m_cameraState.RecalcCameraFrustumTileVisibility(width, height);
    }
    void GlCinemaCamera() { m_cameraState.GlCinemaCamera(); }
    void SmoothResetCamera() { m_cameraState.SmoothResetCamera(); }
    void CinemaCameraMovePosition(int32_t x, int32_t z, int32_t y) { m_cameraState.CinemaCameraMovePosition(x, z, y); }
    void CinemaCameraMoveAngle(int32_t pitch, int32_t yaw) { m_cameraState.CinemaCameraMoveAngle(pitch, yaw); }
    void ForceRecentreFreecam() { m_cameraState.ForceRecentreFreecam(); }
    void CheckRecentreFreecam() { m_cameraState.CheckRecentreFreecam(); }
    void GlFollowCamera() { m_cameraState.GlFollowCamera(); }
    // Client message 75 and the follow camera back.
    void ExitFreecamMode();

private:
    CameraState m_cameraState {*this};
};

}  // namespace tvk::quellmark
