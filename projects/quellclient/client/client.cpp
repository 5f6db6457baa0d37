// The client object's composition, start-up (Init, Main, MainInit) and
// tear-down (Destroy, destructor).
#include "quellclient/client/client.h"
#include "quellclient/scene/client_player.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "core/assert.h"
#include "debug/debug_ui_manager.h"
#include "hal/platform/process_end.h"
#include "hal/platform/system_details.h"
#include "logger/logger.h"
#include "quellclient/client/client_args.h"
#include "quellclient/clientvars/client_var_values.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/titlescreen/titlescreen_input_handler.h"
#include "quellclient/hiscores/hiscores_manager.h"
#include "quellclient/script/client_script_host.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/social/friend_system.h"
#include "quellclient/worldmap/worldmap.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "quellmark/vd2lib/social/clan_settings.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"
#include "quellclient/quell_client.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/clientlib/log/log_file_sink.h"
#include "quellmark/torvik3/cask/cask_loader.h"
#include "quellmark/torvik3/sound/decimator.h"
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_player.h"

#ifndef TVK_WEB_SERVICE_BASE
#define TVK_WEB_SERVICE_BASE "http://127.0.0.1"
#endif
#ifndef TVK_GIT_BRANCH
#define TVK_GIT_BRANCH "unknown"
#endif
#ifndef TVK_GIT_COMMIT
#define TVK_GIT_COMMIT "0000000000000000000000000000000000000000"
#endif

namespace tvk::quellmark {

Client* Client::m_pMyThis = nullptr;
shared_ptr<LogFileSink> Client::m_logFileSink;
const char* const Client::m_gitBranchName = TVK_GIT_BRANCH;
const char* const Client::m_gitCommitHash = TVK_GIT_COMMIT;
const char* const Client::USAGE_TEXT =
    "\nUsage: [worldid] [live/wtrc/wtqa/wtwip/local/wti] [live/rc/wip] [lowmem/highmem] [free/members] "
    "[english/german] [game] [<additionl args>]\n<additional args>:\n"
    "--gameaddress <server>               Specify a game server to connect to\n"
    "--frame <x>,<y>,<width>,<height>     Specfiy the frame size with four numbers\n"
    "--configURI <server>                 Specify a URL to use when fetch the JavConfig\n";

Client::Client(QuellClient& app) : m_quellClient(app), m_deviceFeedback(*this, app) {
    TVK_ASSERT_MSG(m_pMyThis == nullptr, "a second client object");
    m_pMyThis = this;
    m_settings.m_liveConfigUrl = std::string(TVK_WEB_SERVICE_BASE) + "/jav_config.ws?m=0";
    m_settings.m_mobileClientType = GetClientType() == 7 || GetClientType() == 8;
    logger::default_logger().GetLogStreams()["Render"]["Spike"] = logger::LOGLEVEL_NONE;
    m_socialLists.SetFriendSystem(std::make_unique<FriendSystem>(*this, 0));
    // Scripts run through the interpreter unless a test installed its own
    // engine or host first.
    m_scriptHost = std::make_unique<ClientScriptHost>(*this);
    if (g_SRStatics.GetHost() == nullptr) g_SRStatics.SetHost(m_scriptHost.get());
    if (g_SRStatics.GetEngine() == nullptr) g_SRStatics.SetEngine(&g_interpreterEngine);
    // The entity logic finds players (face targets, the local player) here.
    m_gameOptions->BindHandlers();
    m_objectSearch.SetSource(&m_objTypeRecords);
    m_ownConsole = std::make_unique<QuellClientConsole>(*this);
    m_console = m_ownConsole.get();
}

Client::~Client() {
    if (m_pMyThis == this) m_pMyThis = nullptr;
    // The title screen's input handler outlives every client; the screen it
    // was given belongs to this client's toolkit.
    TitleScreen::m_inputHandler.SetPixScreen(nullptr);
    if (g_SRStatics.GetHost() == m_scriptHost.get()) {
        // What this client's scripts were pointed at goes with it: a later
        // client would find another session's NPC, location or components.
        g_SRStatics.ResetActiveSubjects();
        g_SRStatics.SetHost(nullptr);
    }
    if (g_SRStatics.GetEngine() == &g_interpreterEngine) g_SRStatics.SetEngine(nullptr);
    if (ClientScript::GetArchive() == m_assetLoader.GetClientScripts()) {
        ClientScript::SetArchive(nullptr);
        ClientScript::ResetCache();
    }
    // Without MainQuit the archives go with the loader below: the records
    // read from them and the types' pointers to them go first.
    if (std::any_of(m_assetLoader.GetAssets().m_archives.begin(), m_assetLoader.GetAssets().m_archives.end(),
                    [](const torvik3::Cask* archive) { return archive != nullptr; })) {
        ResetCache();
        m_assetLoader.DropArchives();
    }
    if (m_ownApplicationContext != nullptr && m_pApplicationContext.get() == m_ownApplicationContext) {
        m_pApplicationContext.reset();
    }
}

shared_ptr<ApplicationContext> Client::GetApplicationContext() {
    if (!m_pApplicationContext) {
        m_pApplicationContext = tvk::make_shared<DesktopApplicationContext>(m_quellClient.GetSteamSDK());
        m_ownApplicationContext = m_pApplicationContext.get();
    }
    return m_pApplicationContext;
}

bool Client::WriteToPublicStorage(const Filename& relativePath, Filename& writtenPath, const std::string& contents,
                                  Error& error) {
    // Joined to the client's folder, an absolute path would turn relative: it is refused before.
    const std::string relative = relativePath.c_str();
    if (relative.empty() || relative.front() == '/') {
        error.SetCode(EINVAL);
        return false;
    }
    const std::string name = std::string(VovoVodur3Cache::GetQMRKCacheFolderName()) + "/" + relative;
    return GetApplicationContext()->WriteToPublicStorage(name, writtenPath, contents, &error);
}

void Client::Init() {
    VovoVodur3Cache::StartCommon(*GetApplicationContext(), m_settings.m_cacheName,
                                 constants::ContentModeInternalName(m_settings.m_contentMode), 0,
                                 LoadedAssets::ARCHIVE_COUNT);
    // The client's storage folders; a failure shows later, where a file
    // in them cannot be opened.
    (VovoVodur3Cache::GetRootStorage()).CreateDirectories();
    (VovoVodur3Cache::GetDataDirectory()).CreateDirectories();
    (VovoVodur3Cache::GetRootStorage() / "users").CreateDirectories();
    QuellmarkClientError::Get().SetClientType(GetClientType());
    ResetAndStoreLogFile();
}

void Client::SetDeviceOptions(std::unique_ptr<option::DeviceOptions> options) {
    m_computerSettings.m_deviceOptions = std::move(options);
    if (m_computerSettings.m_deviceOptions) m_computerSettings.m_deviceOptions->BindMasterVolumeHandler([this](const int32_t&) { m_soundSystem.OnMidiVolumeChanged(); });
}

void Client::Usage() {
    LOG_INFO("%s", USAGE_TEXT);
    process_end::End(1);
}

bool Client::Main(const std::vector<std::string>& args) {
    LOG_INFO("Evaluating Command-line args: %s", ArgsForLog(args).c_str());
    ClientArgs parsed;
    if (!ParseClientArgs(args, m_settings.m_mobileClientType, parsed)) Usage();
    m_settings.m_worldId = parsed.worldId;
    m_settings.m_modeWhere = static_cast<int32_t>(parsed.modeWhere->id);
    m_settings.m_contentMode = parsed.contentMode;
    if (parsed.lowMem) {
        SetLowMem();
    } else {
        SetHighMem();
    }
    m_settings.m_membersWorld = parsed.members;
    m_settings.m_language = &Language::EN;
    m_configDocument.m_modeGame = &ModeGame::QUELLMARK;
    m_settings.m_gameHostGiven = parsed.gameHostGiven;
    m_settings.m_gameHost = parsed.gameHost;
    m_settings.m_configUri = parsed.configUri;
    m_settings.m_frameSizeWidth = parsed.frameWidth;
    m_settings.m_frameSizeHeight = parsed.frameHeight;

    SystemDetails::GetDeepLinkingValuesForKey(SystemDetails::GetDeepLink(), "quell_ids", m_settings.m_deepLinkingIDs);

    VovoVodur3Cache::StartCommon(*GetApplicationContext(), m_settings.m_cacheName,
                                 constants::ContentModeInternalName(m_settings.m_contentMode), 0,
                                 LoadedAssets::ARCHIVE_COUNT);

    m_discord = std::make_unique<DiscordMain>();
    m_discord->Init(DiscordMain::DISCORD_APP_ID_QMRK_LIVE);

    // The start-up instance of the device options: the placement the window
    // had in the last run, and the size the client asks for as soon as its
    // options apply.
    const option::DeviceOptions startupOptions(true);
    WindowInitParams window = m_quellClient.GetWindowInitParams();
    if (!m_settings.m_mobileClientType) {
        // Made at the size it keeps: a window made larger and shrunk a
        // moment after its map is read by a manager as the user's (kwin
        // takes one as wide as its screen for a horizontal maximise), and
        // shrinks from under a pointer that gave it the focus (twm).
        window.width = uint32_t(startupOptions.GetWindowWidth());
        window.height = uint32_t(startupOptions.GetWindowHeight());
    }
    window.minClientWidth = m_settings.m_frameSizeWidth;
    window.minClientHeight = m_settings.m_frameSizeHeight;
    window.systemFlag = true;
    window.savedPosition = Packet(startupOptions.GetWindowSavedPosition().bytes);
    m_quellClient.SetWindowInitParams(window);

    m_settings.m_worldListUrl = std::string(TVK_WEB_SERVICE_BASE) + "/slr.ws?order=LPWM";
    m_configDocument.m_configAttempt = 0;

    if (!HasConfigSource(parsed)) Usage();
    return true;
}

void Client::MainInit(tvk::input::Input* input, tvk::input::InputHandler* handler) {
    SetupKeyboard(handler);
    SetupMouse(handler);
    m_inputHandler.Init();
    // The pass codes are read here, on the logic thread that uses them, not
    // with the window: the credential store may ask the desktop's secret
    // service, which may take its bound to answer.
    if (!m_computerSettings.m_totpPassCodes) m_computerSettings.m_totpPassCodes = std::make_unique<TotpPassCodes>();
    // The developer console's history, and its keys ahead of the game's.
    m_ownConsole->SetOutputDirectory(VovoVodur3Cache::GetRootStorage());
    m_ownConsole->SetCommandHistoryFilename(Filename("commandhistory.txt"));
    m_ownConsole->LoadCommandHistoryAndVars();
    RegisterInputHandler(&m_ownConsole->GetInputHandler(), CONSOLE_INPUT_SLOT);
    RegisterInputHandler(&m_inputHandler, ClientInputHandler::INPUT_SLOT);
    GetInputFieldKeyboardHandler();
    const int minWidth = m_settings.m_mobileClientType ? 894 : MIN_FIXED_WIDTH;
    StartApp(m_settings.m_frameSizeWidth, m_settings.m_frameSizeHeight, minWidth, MIN_FIXED_HEIGHT);
    SetFixedCanvasSize(m_settings.m_frameSizeWidth, m_settings.m_frameSizeHeight);
    SetPixToolkit(TOOLKIT_GPU);
    m_mainStates.SetMainState(STATE_FETCH_CONFIG);
    // The device options are made once the render device exists, which
    // bounds their anti-aliasing level; with the window and the first main
    // state there, the loaded values apply.
    if (!m_computerSettings.m_deviceOptions) SetDeviceOptions(std::make_unique<option::DeviceOptions>());
    m_computerSettings.m_deviceOptions->BindHandlers();
    // The debug UI takes the input service's events before the game's
    // handlers, and its first frame opens at the window's size.
    debug::DebugUIManager& debugUI = debug::DebugUIManager::Instance();
    if (input != nullptr) debugUI.RegisterInputHandler(input);
    if (!debugUI.IsFrameStarted()) {
        debugUI.NotifyFrameStart(0.0f, m_computerSettings.m_deviceOptions->GetWindowWidth(),
                                 m_computerSettings.m_deviceOptions->GetWindowHeight(), math::Rect<int>());
    }
}

void Client::Destroy() {
    m_discord.reset();
    m_loginAttempt.GetHostPlatformStats().Reset();
    m_mainStates.GetScheduledFunctions().Clear();
    m_pMyThis = nullptr;
    RadiZeved::Destroy();
}

void Client::SetLowMem() { m_settings.m_lowMem = true; }
void Client::SetHighMem() { m_settings.m_lowMem = false; }

}  // namespace tvk::quellmark
