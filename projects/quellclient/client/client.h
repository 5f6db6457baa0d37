#pragma once
// The game client: one object per process, embedded in the application object and reachable through
// Client::Instance(). It is the game shell's client (Init and Main on the app thread, MainInit, the ticks and
// MainQuit on the logic thread, Destroy on the app thread after the logic thread has ended) and holds the state
// the main states work on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quellclient/actions/action_state.h"
#include "quellclient/minimap/minimap.h"
#include "quellclient/scene/scene_draw.h"
#include "quellclient/script/client_switches.h"
#include "quellclient/camera/camera_state.h"
#include "quellclient/chat/chat_state.h"
#include "quellclient/client/client_settings.h"
#include "quellclient/client/discord_main.h"
#include "quellclient/client/main_states.h"
#include "quellclient/clientvars/account_data.h"
#include "quellclient/clientvars/client_var_settings.h"
#include "quellclient/clientvars/server_values.h"
#include "quellclient/config/config_document.h"
#include "quellclient/connection/game_session.h"
#include "quellclient/input/client_input_state.h"
#include "quellclient/interfaces/interface_animation.h"
#include "quellclient/interfaces/interface_buttons.h"
#include "quellclient/interfaces/interface_draw.h"
#include "quellclient/interfaces/interface_tree.h"
#include "quellclient/loading/asset_loader.h"
#include "quellclient/login/login_attempt.h"
#include "quellclient/market/stock_market.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/objsearch/obj_type_records.h"
#include "quellclient/objsearch/object_search.h"
#include "quellclient/objsearch/packed_uid.h"
#include "quellclient/options/computer_settings.h"
#include "quellclient/options/device_feedback.h"
#include "quellclient/options/game_options.h"
#include "quellclient/overlays/entity_overlays.h"
#include "quellclient/redraw/frame_composer.h"
#include "quellclient/redraw/screen_areas.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/scene/entity_moves.h"
#include "quellclient/scene/npc_table.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/scene/world_effects.h"
#include "quellclient/sidebars/window_layout.h"
#include "quellclient/social/social_lists.h"
#include "quellclient/sound/sound_system.h"
#include "quellclient/telemetry/endpoint_url_provider.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "quellmark/vd2lib/shared/route_destination.h"

namespace tvk {
class QuellClient;
}

namespace tvk::console {
class Console;
}

namespace tvk::quellmark {

// The types a forward hands to its subject come with that subject's header.
class QuellClientConsole;
namespace worldmap {
class Worldmap;
}
class ScriptHost;
class LogFileSink;

class Client : public javapal::RadiZeved {
public:
    static constexpr const char* LOG_FILE_DIR = "logs";
    // The developer console's slot in the input event queue: first.
    static constexpr uint8_t CONSOLE_INPUT_SLOT = 0;
    // The staff level from which the staff keys and console commands apply.
    static constexpr int32_t ADMIN_STAFF_LEVEL = 2;
    static constexpr const char* BETA_CACHE_DIR_SUFFIX = "beta";
    static constexpr double VIEWPORT_FOV_EXPONENT_BASE_LOG = 0.6931471805599453;
    static const char* const m_gitBranchName;
    static const char* const m_gitCommitHash;
    static const char* const USAGE_TEXT;

    explicit Client(QuellClient& app);
    ~Client() override;

    static Client* Instance() { return m_pMyThis; }

    // ---- Start-up and shut-down, arguments and settings, the log file and build information ----
    // App thread, first: client folders, error-report client type, log file.
    void Init() override;
    // App thread: takes the assembled arguments or ends the process through Usage(), so it only returns true.
    bool Main(const std::vector<std::string>& args);
    // Logs the usage text and ends the process with exit code 1: on the
    // process thread, the calling thread waiting for it (process_end.h).
    [[noreturn]] static void Usage();
    // Logic thread, once, from the game shell's Run.
    void MainInit(tvk::input::Input* input, tvk::input::InputHandler* handler) override;
    // App thread, after the logic thread has ended.
    void Destroy();
    shared_ptr<ApplicationContext> GetApplicationContext() override;
    // Replaces the platform context (a test's own). The context is the
    // process's, but one given here is this client's and goes with it.
    void SetApplicationContext(shared_ptr<ApplicationContext> context) {
        m_pApplicationContext = std::move(context);
        m_ownApplicationContext = m_pApplicationContext.get();
    }
    // App thread, once before the logic thread exists: this run's log file.
    static void ResetAndStoreLogFile();
    static Filename GetLogFileDirectory();
    std::string GetBuildInfoPrettyPrint() const;
    // Writes below the client's own folder of public storage; a path that would leave it is refused.
    bool WriteToPublicStorage(const Filename& relativePath, Filename& writtenPath, const std::string& contents,
                              Error& error);
    void SetLowMem();
    void SetHighMem();
    ClientSettings& GetSettings() { return m_settings; }
    const ClientSettings& GetSettings() const { return m_settings; }
    // The world id, remembered as the last world in the device options too.
    void SetWorldId(int32_t id);
    DiscordMain* GetDiscord() const { return m_discord.get(); }

    // ---- Main states and the per-tick loop: the main states do the work ----
    MainStates& GetMainStates() { return m_mainStates; }
    void MainLoop() override { m_mainStates.Tick(); }
    void MainRedraw(bool fullRedraw, float tickFraction) override;
    // After each redraw: closes the debug UI's frame (handed to the render
    // thread) and opens the next; nothing before the client opened the first.
    void DrawDebugUI();
    void MainQuit() override;
    bool NotifyResize(bool) override { return m_windowLayout.NotifyResize(); }
    void ServiceNetClient();
    void DispatchInput();
    void ResetIdleTimeRemaining();
    // Milliseconds left of the five-minute idle period, never below 0.
    int32_t GetIdleTimeRemaining() const;
    // The readings a performance capture samples on this thread: the frame
    // rate and the triangles of the default context's last frame (0 before
    // one), as the render thread last read them, and the NPCs in the scene.
    float GetFPS();
    uint32_t GetTriangleCount();
    int32_t GetNPCCount() const;
    // Any thread: the app's frame-rate counter starts its best, worst and
    // mean rates again at the app thread's next pass (at once when called
    // there), so that they are figures of what is drawn from then on.
    void ResetFPSCounter();
    void SaveAndClosePerAccountData();
    void ClientGameInit();
    void DeriveTOTPMode(bool afterCodeEntry);

    // ---- Chat ----
    void AddChat(const std::string& text) { AddChat(0, "", text, ""); }
    void AddChat(int32_t type, const std::string& text) { AddChat(type, "", text, ""); }
    void AddChat(int32_t type, const std::string& name, const std::string& text) { AddChat(type, name, text, ""); }
    // Type 99 is echoed to the developer console as well.
    void AddChat(int32_t type, const std::string& name, const std::string& text, const std::string& channel);
    // The name without one leading crown image tag.
    static std::string RemoveChatCrownTags(const std::string& name);
    // The developer console, installed by whoever owns it; none by default.
    void SetConsole(console::Console* console) { m_console = console; }
    console::Console* GetConsole() const { return m_console; }
    // Server message 118; a reply that cannot be read is logged.
    void UnpackHiscoresPacket(core::SuperPacket& packet);
    ChatState& GetChatState() { return m_chatState; }

    // ---- Configuration document and endpoints ----
    ConfigDocument& GetConfigDocument() { return m_configDocument; }
    const ConfigDocument& GetConfigDocument() const { return m_configDocument; }
    const EndpointURLProvider& GetEndpointURLProvider() const { return m_endpointURLProvider; }

    // ---- Loading stages and configuration reload: the asset loader does the work ----
    AssetLoader& GetAssetLoader() { return m_assetLoader; }
    torvik3::Cask* OpenCask(torvik3::CaskArchiveId id, bool discardPacked, bool discardUnpacked, bool prefetchAll,
                            bool optional);
    void AddPrecacheCASK(torvik3::Cask* archive, const std::string& label);
    static void ResetCache() { AssetLoader::ResetCache(); }
    // The sprite archive; asked for only once loading has opened it.
    torvik3::Cask* GetSprites() const;

    // ---- Game loop (main state 30) and the game connection: the game session does the work ----
    GameSession& GetGameSession() { return m_gameSession; }
    const GameSession& GetGameSession() const { return m_gameSession; }
    void GameLoop() { m_gameSession.GameLoop(m_mainStates.IsRenderDeviceReady()); }
    // The services' resets once a login (its account, membership and telemetry
    // recorded) or a reconnection completed; a reconnection returns to the game.
    void LoginDone();
    void ReconnectDone();

    // ---- Login attempt (main states 20, 50 and 40): the attempt does the work ----
    LoginAttempt& GetLoginAttempt() { return m_loginAttempt; }
    const LoginAttempt& GetLoginAttempt() const { return m_loginAttempt; }

    // ---- Redraw and frame composition: the frame composer decides what the frame shows ----
    FrameComposer& GetFrameComposer() { return m_frameComposer; }
    // ---- Interface drawing: the interface draw does the work ----
    InterfaceDraw& GetInterfaceDraw() { return m_interfaceDraw; }
    void DrawLineWithStrokeWidth(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t width) {
        m_interfaceDraw.DrawLineWithStrokeWidth(x1, y1, x2, y2, uint32_t(colour), width);
    }
    shared_ptr<configdecoder::ObjSprite> GetObjSprite(int32_t object, int32_t count, int32_t outline,
                                                      int32_t shadowColour, int32_t numberMode);
    void DrawDebugString(const std::string& text, int32_t x, int32_t y) { m_interfaceDraw.DrawDebugString(text, x, y); }
    // printf rules.
    void DrawDebugString(int32_t x, int32_t y, const char* format, ...);
    // Only while the interface scripts leave the message box switched on.
    void MessageBox(const std::string& text, bool flush);
    void DirtyArea(int32_t x, int32_t y, int32_t width, int32_t height);
    ScreenAreas& GetScreenAreas() { return m_screenAreas; }
    // The interface area: the toolkit's interface size, else the canvas.
    void GetInterfaceSize(int32_t& width, int32_t& height);

    // ---- Per-account data and the logged-in player ----
    // Records the account (as decimal digits: it becomes a folder name) and loads its client variables.
    void InitAndLoadPerAccountData(int64_t accountId);
    void SavePermClientVars();
    AccountData& GetAccountData() { return m_accountData; }
    const AccountData& GetAccountData() const { return m_accountData; }

    // ---- Object search and packed identifier ----
    int32_t FindObjects(const std::string& query, bool tradeableOnly);
    ObjectSearch& GetObjectSearch() { return m_objectSearch; }
    PackedUID& GetPackedUID() { return m_packedUID; }

    // ---- Side bars, window mode and entity overlays: the window layout does the work ----
    // The interface zoom a desktop client starts with.
    static float GetDefaultUIZoom() { return 1.0f; }
    WindowLayout& GetWindowLayout() { return m_windowLayout; }
    static bool ShouldExpandWindowForSideBars(const RenderState::WindowProperties& properties,
                                              const RenderState::WindowSetOptions& options);
    // Side-bar requests first, then the game shell's own check.
    void CheckResize() override;
    // The render core gets the minimum canvas size first, so the window keeps to it.
    void QuickResize() override;
    EntityOverlays& GetEntityOverlays() { return m_entityOverlays; }

    // ---- The scene draw pass, its sky and fog and its game-loop services: the scene draw does the work ----
    SceneDraw& GetSceneDraw() { return m_sceneDraw; }
    void GameDrawMain(int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags);
    void GdmCalcWindowSize(int32_t x, int32_t y, int32_t width, int32_t height, bool drawBars);
    // A developer command for the server, in game only; a text too long for its length byte is not sent.
    bool SendCheatToServer(const std::string& text);
    // A script's cheat: a console command in developer builds only; otherwise only forwarded to the server.
    bool DoCheat(const std::string& text);

    // ---- World effects: the hint arrow and the map flag ----
    WorldEffects& GetWorldEffects() { return m_worldEffects; }
    bool HighlightRoute(int32_t level, int32_t sourceX, int32_t sourceZ, int32_t destX, int32_t destZ, int32_t size) {
        return m_worldEffects.HighlightRoute(level, sourceX, sourceZ, destX, destZ, size);
    }
    // The chat-restricted area flag recomputed from the local player's world tile.
    // Whether the location of the type code stands at the tile on the local player's level.
    bool IsLocOnPlayersLevel(int32_t x, int32_t z, int64_t typeCode);
    // The destination flag's tile (local coordinates) on the local player's level.
    vd2lib::CoordGrid GetMinimapFlagCoord();
    bool GdmGetSpecialArea() { return m_playerTable.UpdateSpecialArea(m_buildArea.GetOriginX(), m_buildArea.GetOriginZ()); }

    // ---- Build area (map build in main state 25, ground, objects, location changes, zone messages) ----
    BuildArea& GetBuildArea() { return m_buildArea; }
    // The rebuild message (the login's first message carries one too).
    bool RebuildPacket(bool regionMode, core::SuperPacket& packet);
    // Which engine draws the scene. The choice switches the model builders
    // to the version-7 kind and asks for a map rebuild so the scene is built
    // again with them.
    bool GetUsingHeptar() const;
    void SetUsingHeptar(bool use, bool rebuild);
    // The ground height at fine coordinates of a level, the level above on a bridge tile; 0 off the build area.
    int32_t GetAvH(int32_t x, int32_t z, int32_t level) const;
    // One zone message of an id sent on its own (0-11; any other is ignored).
    bool ZonePacket(int32_t id, core::SuperPacket& packet);
    LocChange& LocChangeCreate(int32_t level, int32_t x, int32_t z, int32_t layer, int32_t id, int32_t shape,
                               int32_t rotation, uint8_t options, int32_t startDelay, int32_t endDelay);
    bool LocChangeAnim(int32_t level, int32_t x, int32_t z, int32_t layer, int32_t sequence);
    LocChange FindLocChange(int32_t level, int32_t x, int32_t z, int32_t newId) const;
    void LocChangeUnchecked(int32_t level, int32_t layer, int32_t x, int32_t z, int32_t id, int32_t rotation,
                            int32_t shape, int32_t sequence);
    bool RunUpdateObjStackTrigger(int32_t level, int32_t x, int32_t z);

    // ---- Sound and music: the sound system plays them ----
    SoundSystem& GetSoundSystem() { return m_soundSystem; }
    void PlaySongs(const std::vector<int32_t>& songs, int32_t fadeOutDelay, int32_t fadeOutDuration,
                   int32_t fadeInDelay, int32_t fadeInDuration);
    void TriggerSeqSound(const configdecoder::SeqType& seq, int32_t frame, int32_t x, int32_t z);
    void TriggerSeqSoundKeyFramed(const configdecoder::SeqType& seq, int32_t frame, int32_t x, int32_t z);
    void TriggerSeqSound(int32_t packed, int32_t x, int32_t z) { m_soundSystem.TriggerSeqSound(packed, x, z); }
    option::GameOptions& GetGameOptions() { return *m_gameOptions; }
    minimenu::Minimenu& GetMinimenu() { return m_minimenu; }
    // Carries out a chosen minimenu entry (R may carry the deprioritised offset) through the action dispatch.
    void DoAction(int32_t x, int32_t z, int32_t r, int32_t t, const std::string& verb,
                  const minimenu::MinimenuSubject& subject, int32_t mouseX, int32_t mouseY,
                  const std::shared_ptr<vd2lib::IfType>& component);
    // The item selection and the ground op waiting for its tile; the action dispatch does the work.
    actions::ActionState& GetActionState() { return m_actionState; }
    void SetDeferredGroundOp(int32_t op, int32_t argument, int32_t x, int32_t y);
    void RequestGroundCoordsForDeferredMove(int32_t x, int32_t y);
    void SendExamineObj(int32_t objectId);
    void SendExamineObjV2(const vd2lib::CoordGrid& tile, int32_t objectId);
    // The build-area coordinate of a world tile.
    vd2lib::CoordGrid BuildCoordFromWorldCoord(int32_t level, int32_t x, int32_t z) const {
        return vd2lib::CoordGrid(level, x - m_buildArea.GetOriginX(), z - m_buildArea.GetOriginZ());
    }

    // ---- Friends, ignores and channels: the social lists (the friend chat and the clan records too) ----
    SocialLists& GetSocialLists() { return m_socialLists; }
    void NotifyFriendSystemUpdate() { m_socialLists.StampFriendList(m_interfaceTree.m_interfaceLoopCycle); }
    void NotifyFriendChatUpdate() { m_socialLists.StampFriendChat(m_interfaceTree.m_interfaceLoopCycle); }
    void NotifyClanSettingsUpdate() { m_socialLists.StampClanSettings(m_interfaceTree.m_interfaceLoopCycle); }

    // ---- The open interface tree and its layout: the tree does the work ----
    InterfaceTree& GetInterfaceTree() { return m_interfaceTree; }
    const InterfaceTree& GetInterfaceTree() const { return m_interfaceTree; }
    SubInterface& OpenSubinterface(int32_t layer, int32_t group, int32_t type);
    void CloseSubinterface(int32_t layer, int32_t group, bool unload);
    void ComponentUpdated(const std::shared_ptr<vd2lib::IfType>& component);
    void ComponentUpdated(const vd2lib::IfType* component) { m_interfaceTree.ComponentUpdated(component); }
    void InterfaceCalculateSizeAndPosAll(bool runResizeHooks, bool forceResizeHooks);
    std::shared_ptr<vd2lib::IfType> GetParentInterface(const std::shared_ptr<vd2lib::IfType>& component);

    // ---- Support operations of the server messages, the world switch and the services ----
    // The store's master volume then scales the music at once.
    void SetDeviceOptions(std::unique_ptr<option::DeviceOptions> options);
    ComputerSettings& GetComputerSettings() { return m_computerSettings; }
    const ComputerSettings& GetComputerSettings() const { return m_computerSettings; }
    // The accepted terms version is at least the one the configuration asks.
    bool HasAcceptedTermsAndPrivacy() const;
    void AcceptTermsAndPrivacy();
    // The title screen's tick with the title fonts (main states 5 to 50).
    void TitleScreenTick();
    // The device options' world preselected at start-up; -1 for none.
    int32_t GetDefaultWorldId() const;
    StockMarket& GetStockMarket() { return m_stockMarket; }
    DeviceFeedback& GetDeviceFeedback() { return m_deviceFeedback; }
    ClientSwitches& GetClientSwitches() { return m_clientSwitches; }

    // ---- NPCs: the NPC updates and every entity's per-tick moves ----
    NpcTable& GetNpcTable() { return m_npcTable; }
    const NpcTable& GetNpcTable() const { return m_npcTable; }
    // Counts down the players' and the NPCs' overhead text.
    void GlTimeoutChat();
    EntityMoves& GetEntityMoves() { return m_entityMoves; }

    // ---- Input, the interface walk, input-field keys and player options: the subject objects do the work ----
    ClientInputHandler& GetInputHandler() { return m_inputHandler; }
    InputState& GetInputState() { return m_inputState; }
    const InputState& GetInputState() const { return m_inputState; }
    // The chat history's copy text to the system clipboard; false when refused.
    bool CopyToClipboard();
    // Both made on first use; the keyboard handler then takes its input slot.
    InterfaceLoop& GetInterfaceLoop();
    InputFieldKeyboardHandler& GetInputFieldKeyboardHandler();
    bool Hide(const std::shared_ptr<vd2lib::IfType>& component);
    void DragTryPickup(const std::shared_ptr<vd2lib::IfType>& component, int32_t dx, int32_t dy);
    void TryStartDragContents(const std::shared_ptr<vd2lib::IfType>& component);
    void ClearHookQueueMouseEvents(bool scrollOnly);
    void IfButtonX(int32_t op, const std::shared_ptr<vd2lib::IfType>& component, const std::string& text, int32_t item);
    InterfaceButtons& GetInterfaceButtons() { return m_interfaceButtons; }
    std::string TargetVerb(const vd2lib::IfType& component);
    void DoStashed(int32_t x, int32_t y);
    // The classic scrollbar of an older layer (the scripts' scroll setter is ClassicScrollbar's).
    void DoScrollbar(const std::shared_ptr<vd2lib::IfType>& component, int32_t x, int32_t y, int32_t height,
                     int32_t scrollHeight, int32_t mouseX, int32_t mouseY);
    // Dragging: the layer a component is dragged within, the one the
    // server's drag depth gives, and the drag's state.
    std::shared_ptr<vd2lib::IfType> GetDragLayer(const vd2lib::IfType& component);
    std::shared_ptr<vd2lib::IfType> ServerDraggable(const vd2lib::IfType& component);
    void CancelDrag();
    bool DraggingInterface();
    void ResetDragScrollLayer();
    void ClearHardcodedMouseEvents();
    // The key went down this tick.
    bool KeyPressed(int32_t keyCode) const;
    // Model animations and turning models, by the cycles counted since the last animation.
    InterfaceAnimation& GetInterfaceAnimation() { return m_interfaceAnimation; }
    // The held-object overlay of an object graphic; declined once, never tried again.
    void CreateObjOverlay(const std::shared_ptr<vd2lib::IfType>& component);

    // ---- Players: the table the player update keeps ----
    PlayerTable& GetPlayerTable() { return m_playerTable; }
    const PlayerTable& GetPlayerTable() const { return m_playerTable; }
    void TriggerPlayerAnim(ClientPlayer& player, int32_t sequence, int32_t delay);
    void InjectRoutePoints(ClientPlayer& player, int32_t x, int32_t z, uint8_t speed);

    // ---- Older components' value programs and the number formats of texts ----
    int32_t GetIfVar(const vd2lib::IfType& component, int32_t programIndex);
    bool GetIfActive(const vd2lib::IfType& component);
    std::string SubstituteVars(const std::string& text, const vd2lib::IfType& component);
    static std::string Inf(int32_t value);
    static std::string NiceNumber(int32_t value);

    // ---- Variables, stats and the single values the server sets ----
    ClientVarSettings& GetClientVarSettings() { return m_clientVarSettings; }
    ServerValues& GetServerValues() { return m_serverValues; }

    // ---- Camera (follow, cinematic and free) and route destination ----
    CameraState& GetCameraState() { return m_cameraState; }
    movement::ExactTileDestination CreateExactTileDestination(int32_t x, int32_t z);
    void CamFollow(int32_t x, int32_t y, int32_t z, int32_t pitch, int32_t yaw, int32_t zoomA, int32_t zoomB);
    void TelePlayer(int32_t x, int32_t z, int32_t level, bool withFreecamKey);
    void RecalcCameraFrustumTileVisibility(int32_t width, int32_t height) const;

    // ---- The minimap, the world map and the developer console the client owns ----
    minimap::Minimap& GetMinimap() { return m_minimap; }
    // Made once the world map's area records are downloaded; null before.
    worldmap::Worldmap* GetWorldmap() const { return m_worldmap.get(); }
    void SetWorldmap(std::unique_ptr<worldmap::Worldmap> map);
    // Per tick: the minimap rebuilt for a new level; the world map follows the local player and goes on loading.
    void GlCheckMinimap() { minimap::GlCheckMinimap(*this, m_minimap); }
    void GlWorldMap();
    void SetMinimapZoom(int32_t zoom);
    // Staff of level 2 or more, as the last login's success block gave it.
    bool IsPlayerAdmin() const { return m_loginAttempt.GetStaffModLevel() >= ADMIN_STAFF_LEVEL; }
    // The console the client made (tests may install another with SetConsole).
    QuellClientConsole& GetOwnConsole() { return *m_ownConsole; }
    // Developer toggles and reports of the console.
    void ClientDrop();
    void SetClanTransit();
    void ShowCoord();
    void ToggleMouseOverText() { m_minimenu.SetMouseOverText(!m_minimenu.GetMouseOverText()); }
    void ToggleAntiDrag() { m_inputState.SetAntiDrag(!m_inputState.GetAntiDrag()); }
    void PrintDrawDistance();
    // A local notification at once, to see the device's notifications work;
    // where the system has none to offer nothing is shown.
    void SendTestNotification();
    // The launcher's deep-link identifiers, in the order they came; a
    // cleared entry stays in place as -1.
    void AddDeepLinkingID(int32_t id) { m_deepLinkingIDs.push_back(id); }
    const std::vector<int32_t>& GetDeepLinkingIDs() const { return m_deepLinkingIDs; }
    // False, changing nothing, for an index outside the list.
    bool ClearDeepLinkingIndex(int32_t index) {
        if (index < 0 || static_cast<size_t>(index) >= m_deepLinkingIDs.size()) return false;
        m_deepLinkingIDs[static_cast<size_t>(index)] = -1;
        return true;
    }
    void GetLootSourceCount();
    void ResetLootTracker();

private:
    // The script runner's view of this client, installed while it lives.
    std::unique_ptr<ScriptHost> m_scriptHost;
    actions::ActionState m_actionState;
    GameSession m_gameSession{*this};
    AccountData m_accountData;
    ChatState m_chatState;
    InterfaceTree m_interfaceTree{*this};
    LoginAttempt m_loginAttempt {*this};
    ComputerSettings m_computerSettings;
    SoundSystem m_soundSystem {*this};
    // Before the game options, whose handlers reach it.
    minimenu::Minimenu m_minimenu;
    std::unique_ptr<option::GameOptions> m_gameOptions = std::make_unique<option::GameOptions>();
    std::vector<int32_t> m_deepLinkingIDs;
    BuildArea m_buildArea {*this};
    FrameComposer m_frameComposer {*this};
    ScreenAreas m_screenAreas;
    WindowLayout m_windowLayout{*this};
    EntityOverlays m_entityOverlays;
    WorldEffects m_worldEffects{*this};
    SceneDraw m_sceneDraw{*this};
    // The search reads the loaded object records.
    ObjTypeRecords m_objTypeRecords;
    ObjectSearch m_objectSearch;
    PackedUID m_packedUID;
    movement::ExactTileDestination m_exactTileDestination;
    EndpointURLProvider m_endpointURLProvider {*this};
    SocialLists m_socialLists {*this};
    NpcTable m_npcTable {*this};
    EntityMoves m_entityMoves {*this};

    static Client* m_pMyThis;
    static shared_ptr<LogFileSink> m_logFileSink;

    std::unique_ptr<DiscordMain> m_discord;
    ClientSettings m_settings;
    MainStates m_mainStates{*this};
    console::Console* m_console = nullptr;
    QuellClient& m_quellClient;
    ClientInputHandler m_inputHandler {*this};
    InputState m_inputState;
    ConfigDocument m_configDocument {*this};
    // The application context this client made or was given: it refers to
    // this client's store integration, so goes with it.
    ApplicationContext* m_ownApplicationContext = nullptr;
    AssetLoader m_assetLoader{*this};
    StockMarket m_stockMarket;
    DeviceFeedback m_deviceFeedback;
    ClientSwitches m_clientSwitches;
    PlayerTable m_playerTable{*this};
    ServerValues m_serverValues;
    ClientVarSettings m_clientVarSettings {*this};
    InterfaceButtons m_interfaceButtons {*this};
    InterfaceAnimation m_interfaceAnimation {*this};
    InterfaceDraw m_interfaceDraw {*this};
    CameraState m_cameraState {*this};

    // Last, so they go first: the developer console's commands reach everything above.
    minimap::Minimap m_minimap;
    std::unique_ptr<worldmap::Worldmap> m_worldmap;
    std::unique_ptr<QuellClientConsole> m_ownConsole;
};

}  // namespace tvk::quellmark
