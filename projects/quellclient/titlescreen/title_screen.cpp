/*
 * Holds the title screen's shared state in static members and takes it through loading, opening
 * and closing. Ready and ReadyMax request the needed files and count them, while DrawLoading
 * paints the progress bar. Open either runs the loading script or, once the client's state allows
 * it, loads the sprites, prepares the login fields and starts the music. Close undoes this and
 * does nothing unless the screen is open. Background mode marks the screen as open without loading
 * any sprites, and a later Open turns it into the full screen.
 */
#include "quellclient/titlescreen/title_screen.h"

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/loading/qmrk_loading_script.h"
#include "quellclient/options/device_options.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/pix32_tools.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"
#include "quellmark/vd2lib/social/display_name_tools.h"
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"

namespace tvk::quellmark {

// Must match the name that LoadBackground reads.
const std::vector<std::string> TitleScreen::m_spriteNamesInBinary = {"titlewide.png"};
const std::vector<std::string> TitleScreen::m_spriteNames = {
    "logo_qmrk",   "logo_lastlight_mode",    "logo_seasonal_mode",
    "titlebox",    "titlebutton",            "titlebutton_large",
    "play_now_text", "titlebutton_wide42,1", "vosks",
    "title_mute",  "volume_options_bobble_slider", "options_radio_buttons,0",
    "options_radio_buttons,2", "options_radio_buttons,4", "options_radio_buttons,6",
    "login_icons", "sl_back",                "sl_flags",
    "sl_arrows",   "sl_stars",               "sl_button"};
// These count toward the total only when the sprite archive has a group of that name.
const std::vector<std::string> TitleScreen::m_spriteNamesOptional = {"logo_speedrunning"};

std::string TitleScreen::m_loadString;
// A percentage; DrawLoading clamps it to 0..100.
int32_t TitleScreen::m_loadPos = 10;
std::unique_ptr<QmrkLoadingScript> TitleScreen::m_loading;
// Belongs to the current loading script: it is cleared when a new script is made, so an error is
// broadcast once per script.
bool TitleScreen::m_loadingErrorSent = false;
bool TitleScreen::m_open = false;
bool TitleScreen::m_backgroundMode = false;
bool TitleScreen::m_worldWarningAccepted = false;
int32_t TitleScreen::m_postAction = -1;
std::string TitleScreen::m_displayName;
std::string TitleScreen::m_loginUser;
std::string TitleScreen::m_loginPass;
int32_t TitleScreen::m_previousLoginFlow = 1;
std::string TitleScreen::m_loginTitle;
bool TitleScreen::m_loginTotpRememberUser = true;
bool TitleScreen::m_worldSwitcherOpen = false;
bool TitleScreen::m_traceBackgroundModeLoginFlow = false;
// These three move together through ComputeOffsets; the starting values are those for a frame
// offset of 0.
int32_t TitleScreen::m_xOf = 0;
int32_t TitleScreen::m_sXOf = 202;
int32_t TitleScreen::m_sXOfCentre = 382;
int32_t TitleScreen::m_sy = SY;
int32_t TitleScreen::m_targetSY = SY;
float TitleScreen::m_preciseSY = float(SY);
int64_t TitleScreen::m_pendingTransactionLoginDelayStart = -1;
// Sizes are copied from the sprites in Open and are 0 where a sprite could not be loaded.
int32_t TitleScreen::m_titleBoxWidth = 0;
int32_t TitleScreen::m_titleBoxHeight = 0;
int32_t TitleScreen::m_loginCheckboxWidth = 0;
int32_t TitleScreen::m_loginCheckboxHeight = 0;
int32_t TitleScreen::m_wideButtonWidth = 0;
int32_t TitleScreen::m_wideButtonHeight = 0;
int32_t TitleScreen::m_backgroundHeight = 0;
bool TitleScreen::m_defaultWorldCheckboxTicked = false;
bool TitleScreen::m_toggleFullscreenCheckboxTicked = false;
bool TitleScreen::m_loginRememberUserCheckboxHighlighted = false;
bool TitleScreen::m_loginHideUserCheckboxHighlighted = false;
bool TitleScreen::m_loginDimsInit = false;
dash3d::GridRect TitleScreen::m_loginHelpTextDimensions;
dash3d::GridRect TitleScreen::m_termsAndConditionsLinkDimensions;
dash3d::GridRect TitleScreen::m_privacyPolicyLinkDimensions;
// Also tells Open whether the screen is complete: while it is null, an open screen loads its
// sprites again.
shared_ptr<graphics::Pix32> TitleScreen::m_titleBack;
shared_ptr<graphics::Pix32> TitleScreen::m_titleBox;
shared_ptr<graphics::Pix32> TitleScreen::m_titleButWide;
shared_ptr<graphics::Pix32> TitleScreen::m_optionsRadioButtonNone;

namespace {

constexpr int32_t TITLE_FRAME_WIDTH = 765;
constexpr int32_t TITLE_FRAME_HEIGHT = 503;

// The sprite of a whole group name (a comma and number belong to the name).
shared_ptr<graphics::Pix32> LoadSprite(torvik3::Cask* archive, const char* name) {
    if (archive == nullptr) return {};
    return graphics::pixloader::Makepix32(*archive, name, "");
}

shared_ptr<graphics::Pix32> LoadBackground(torvik3::Cask* archive) {
    if (archive == nullptr) return {};
    torvik3::CaskPacketPtr file;
    // A file that is not ready yet gives a null picture, and a later Open tries again.
    if (archive->GetFile(file, "titlewide.png") != torvik3::StatusReady() || !file) return {};
    // The background is drawn inside the title frame: a picture larger than
    // the frame is refused at its header.
    return javapal::Pix32Tools::createPix32FromPNGData(
        *file, PNGBound::Size(uint32_t(TITLE_FRAME_WIDTH), uint32_t(TITLE_FRAME_HEIGHT)));
}

}  // namespace

// Centres the frame, then pushes it right to the safe area's left edge, then pulls it left if it
// passes the right edge. With width 965 the centred offset is 100: a safe area starting at 150 and
// 815 wide gives 150, one starting at 0 and 800 wide gives 35. If the safe area is narrower than
// the frame, the right edge wins over the left, but the result is never negative. A safe width of
// 0 skips the right-edge step.
int32_t SafeFrameOffset(int32_t uiWidth, const math::Rect<int>& safe) {
    int32_t offset = std::max((uiWidth - TITLE_FRAME_WIDTH) / 2, safe.x);
    if (safe.width > 0 && offset + TITLE_FRAME_WIDTH > safe.x + safe.width)
        offset = safe.x + safe.width - TITLE_FRAME_WIDTH;
    return std::max(offset, 0);
}

// Counted in the interface's own coordinates, which the title is drawn and
// hit-tested in: the window's width would add the canvas's place in the
// window a second time.
void ComputeSafeOffset(int& offset, Client* client) {
    offset = 0;
    if (client == nullptr) return;
    offset = SafeFrameOffset(client->GetUIWidth(), client->GetUISafeArea());
}

namespace {

void ComputeOffsets(Client* client) {
    ComputeSafeOffset(TitleScreen::m_xOf, client);
    TitleScreen::m_sXOf = TitleScreen::m_xOf + 202;
    TitleScreen::m_sXOfCentre = TitleScreen::m_sXOf + 180;
}

}  // namespace

void TitleScreen::SetDisplayName(const std::string& name) {
    m_displayName = vd2lib::social::DisplayNameTools::SanitiseUnknownDisplayName(name);
}

// May be called repeatedly while the client changes state. A complete screen returns early, one
// without its background only reloads sprites, and a closed or background one gets the full setup.
// Without a client the state check is skipped and the setup runs directly. A screen of 0 means the
// initial screen is chosen by MoveToInitialScreen.
void TitleScreen::Open(torvik3::Cask* titleArchive, torvik3::Cask* spriteArchive, bool resetFields, int screen) {
    Client* client = Client::Instance();
    // Comes before the early return, so the authenticator form also appears on a title screen that
    // is already open.
    if (screen == LOGINSCREEN_AUTHENTICATOR) {
        SetupAuthenticatorInputForm();
        ShowKeyboard(0);
        m_loginscreen = LOGINSCREEN_AUTHENTICATOR;
    }
    if (m_open && !m_backgroundMode && m_titleBack) return;
    // Opened before without its background: only the sprites are tried
    // again, so a state change does not throw away the screen in progress.
    const bool reopening = m_open && !m_backgroundMode;
    if (client != nullptr) client->GetWindowLayout().ClearSideBars();
    // Cleared only after both tests above have read it; otherwise a background screen would pass
    // for one being reopened.
    m_backgroundMode = false;
    AttachInputHandler();
    if (client != nullptr) {
        if (shared_ptr<ApplicationContext> context = client->GetApplicationContext()) context->SetGameRunning(false);
        client->SetMinimumCanvasSize(TITLE_FRAME_WIDTH, TITLE_FRAME_HEIGHT);
        const MainState state = client->GetMainStates().GetMainState();
        // While loading (or after a fatal error) only the loading screen runs.
        if (state < STATE_TITLESCREEN_LOADING || state == STATE_ERROR) {
            // On a first open this return leaves m_open false, so the call made after loading
            // still does the full setup.
            RunLoadingScreen(state);
            return;
        }
    }
    // From here on the title itself is shown, so the loading script is dropped.
    m_loading.reset();
    if (!reopening) {
        if (screen != 0)
            m_loginscreen = screen;
        else
            MoveToInitialScreen(resetFields, false);
    }
    m_titleBack = LoadBackground(titleArchive);
    m_backgroundHeight = m_titleBack ? m_titleBack->m_height : 0;
    m_titleBox = LoadSprite(spriteArchive, "titlebox");
    m_titleBoxWidth = m_titleBox ? m_titleBox->m_width : 0;
    m_titleBoxHeight = m_titleBox ? m_titleBox->m_height : 0;
    m_titleButWide = LoadSprite(spriteArchive, "titlebutton_wide42,1");
    m_wideButtonWidth = m_titleButWide ? m_titleButWide->m_width : 0;
    m_wideButtonHeight = m_titleButWide ? m_titleButWide->m_height : 0;
    m_optionsRadioButtonNone = LoadSprite(spriteArchive, "options_radio_buttons,0");
    LoadDrawSprites(spriteArchive);
    m_loginCheckboxWidth = m_optionsRadioButtonNone ? m_optionsRadioButtonNone->m_width : 0;
    m_loginCheckboxHeight = m_optionsRadioButtonNone ? m_optionsRadioButtonNone->m_height : 0;
    // What follows would wipe typed fields, checkboxes and scroll position and start the music
    // again.
    if (reopening) return;
    if (client != nullptr && client->GetComputerSettings().GetDeviceOptions() != nullptr) {
        const option::DeviceOptions& options = *client->GetComputerSettings().GetDeviceOptions();
        // -1 stands for no default world and must not tick the box, even if the current world id
        // were -1 too.
        m_defaultWorldCheckboxTicked =
            options.GetDefaultWorldId() != -1 && options.GetDefaultWorldId() == client->GetSettings().GetWorldId();
        m_toggleFullscreenCheckboxTicked = options.GetFullscreen();
    }
    if (resetFields) {
        m_loginUser.clear();
        m_loginPass.clear();
        ClearDobCharacters();
        m_currentDobCharacter = 0;
    }
    // The PIN is dropped on every full open, also when resetFields is false and the name and
    // password are kept.
    m_loginTotpPinString.clear();
    m_loginTotpRememberUser = true;
    m_worldSwitcherOpen = false;
    // The position is held as an integer, a target and a float; all three are set together so that
    // no leftover movement remains.
    m_sy = SY;
    m_targetSY = SY;
    m_preciseSY = float(SY);
    m_open = true;
    ComputeOffsets(client);
    StartTitleMusic();
}

// Open can call this many times during loading: the script is created on the first call and reused
// until Open or Close drops it. The resources are created before the error trigger, so a client
// that starts in the error state still has a script to receive it.
void TitleScreen::RunLoadingScreen(MainState state) {
    if (!m_loading) {
        m_loading = std::make_unique<QmrkLoadingScript>();
        m_loading->CreateResources();
        m_loadingErrorSent = false;
    }
    if (state == STATE_ERROR && !m_loadingErrorSent) {
        m_loading->BroadcastTrigger("Error");
        m_loadingErrorSent = true;
    }
}

void TitleScreen::OpenInBackgroundMode() {
    LOG_INFO("Starting a logout transfer using the TitleScreen in background mode");
    // With this flag set, a later Open does not return early, and Close leaves the music alone.
    m_backgroundMode = true;
    m_open = true;
    MoveToInitialScreen(false, false);
}

// Adds up what the requests return, without stopping at a file that is not ready, so one call
// requests the whole list. ReadyMax gives the total to compare with.
int TitleScreen::Ready(torvik3::Cask& binaryArchive, torvik3::Cask& spritesArchive) {
    int ready = 0;
    for (const std::string& name : m_spriteNamesInBinary) ready += binaryArchive.RequestDownload(name.c_str(), "");
    for (const std::string& name : m_spriteNames) ready += spritesArchive.RequestDownload(name.c_str(), "");
    for (const std::string& name : m_spriteNamesOptional) ready += spritesArchive.RequestDownload(name.c_str(), "");
    return ready;
}

// One background and 21 sprites make 22, or 23 when the optional logo exists. Counting a logo the
// archive lacks would set a total that cannot be reached.
int TitleScreen::ReadyMax(torvik3::Cask& spritesArchive) {
    int count = int(m_spriteNamesInBinary.size() + m_spriteNames.size());
    for (const std::string& name : m_spriteNamesOptional) count += spritesArchive.GetGroupId(name.c_str()) != -1;
    return count;
}

void TitleScreen::DrawLoading(graphics::Pix2D& target, const jstring::PixfontGeneric& b12, int xOf) {
    constexpr uint32_t RED = 0x8C1111;
    constexpr uint32_t WHITE = 0xFFFFFF;
    // Uses the caller's offset and the fixed SY, so the bar does not follow the title's scroll
    // position.
    const int x = xOf + 202;
    const int y = SY;
    // Keeps both bar widths from going negative. The inside is 300 pixels, 3 per percent: at 10
    // the red part is 30 wide and the black part 270.
    const int progress = m_loadPos < 0 ? 0 : (m_loadPos > 100 ? 100 : m_loadPos);
    b12.CentreString("Quellmark is loading - please wait...", x + 180, y + 54, WHITE, 0, target);
    target.DrawRect(x + 28, y + 62, 304, 34, RED);
    target.DrawRect(x + 29, y + 63, 302, 32, 0);
    target.FillRect(x + 30, y + 64, progress * 3, 30, RED);
    target.FillRect(x + 30 + progress * 3, y + 64, 300 - progress * 3, 30, 0);
    // Drawn last, because the text lies on top of the bar.
    b12.CentreString(m_loadString, x + 180, y + 85, WHITE, 0, target);
}

void TitleScreen::Close() {
    if (!m_open) return;
    // Before the sound engine exists there is no music to stop.
    if (!m_backgroundMode && midi2::MidiManager::IsInitialised()) midi2::MidiManager::Stop(0, 100);
    DetachInputHandler();
    SetDisplayName("");
    m_postAction = -1;
    m_worldWarningAccepted = false;
    m_open = false;
    // Must come after the music test above, which reads it: a background screen never started the
    // music.
    m_backgroundMode = false;
    m_loading.reset();
    // With the background released and m_open false, the next Open does the full setup again.
    m_titleBack.reset();
    m_titleBox.reset();
    m_optionsRadioButtonNone.reset();
    ReleaseDrawSprites();
}

}  // namespace tvk::quellmark
