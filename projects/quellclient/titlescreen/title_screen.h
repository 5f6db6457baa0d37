#pragma once
// The title and login screen: the loading caption and bar drawn while the
// client loads, the sprite groups the loading stages wait for, opening and
// closing, and the per-tick loop that turns the player's input on the
// current login screen into moves between screens and into logins, which
// run in main state 20 (50 during a logout transfer). Class-wide state, used
// on the logic thread.
#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "hal/system/auth/auth_types.h"
#include "math/geometry/rect.h"
#include "quellmark/torvik3/jstring/grid_rect.h"
#include "tvl/shared_ptr.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "tvl/containers/array.h"
#include "quellclient/titlescreen/title_flames.h"

namespace tvk {
class QmrkLoadingScript;
}

namespace tvk::quellmark {

namespace torvik3 {
class Cask;
}
namespace graphics {
class Pix2D;
class Pix32;
}
namespace jstring {
class PixfontGeneric;
}
namespace javapal {
class RadiZeved;
}
namespace auth {
class AuthLibWrapper;
}
class TitlescreenInputHandler;
class GameWorld;
class Client;

// The left of the 765-pixel title frame in interface coordinates: centred
// in the interface width, its right edge kept inside the safe area (both in
// interface coordinates), never negative.
int32_t SafeFrameOffset(int32_t uiWidth, const math::Rect<int>& uiSafeArea);
// The same for the running client's interface.
void ComputeSafeOffset(int& offset, Client* client);

// The world switcher's grid: boxes of 88 x 19 in columns and rows, with the
// gaps and edges that centre it in the 765 x 480 frame.
struct WorldSwitcherStructure {
    int32_t boxWidth = 88;
    int32_t boxHeight = 19;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t columnGap = 0;
    int32_t rowGap = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    bool calculated = false;
};

// The login screens (`TitleScreen::m_loginscreen`).
enum LoginScreen : int32_t {
    LOGINSCREEN_NEW_EXISTING_USER = 0,
    LOGINSCREEN_WORLD_WARNING = 1,
    LOGINSCREEN_USERNAME_PASSWORD = 2,
    LOGINSCREEN_INVALID_USERNAME = 3,
    LOGINSCREEN_AUTHENTICATOR = 4,
    LOGINSCREEN_ACCOUNT_RECOVERY = 5,
    LOGINSCREEN_MESSAGE_BACK = 6,
    LOGINSCREEN_DATE_OF_BIRTH = 7,
    LOGINSCREEN_NOT_ELIGIBLE = 8,
    LOGINSCREEN_ERROR_TRY_AGAIN = 9,
    LOGINSCREEN_PLAY_NOW = 10,
    LOGINSCREEN_SIGN_OUT_CONFIRM = 11,
    LOGINSCREEN_TERMS_AND_PRIVACY = 12,
    LOGINSCREEN_TERMS_DECLINED = 13,
    LOGINSCREEN_LOGIN_SUPPORT = 14,
    LOGINSCREEN_GAME_CENTER = 15,
    LOGINSCREEN_PENDING_TRANSACTIONS = 16,
    LOGINSCREEN_APPLYING_TRANSACTIONS = 17,
    LOGINSCREEN_TRANSACTIONS_APPLIED = 18,
    LOGINSCREEN_TRANSACTIONS_FAILED = 19,
    LOGINSCREEN_CONNECTING = 20,
    LOGINSCREEN_DATA_DOWNLOAD = 21,
    LOGINSCREEN_UPDATE_APP = 22,
    LOGINSCREEN_GOOGLE = 23,
    LOGINSCREEN_MESSAGE_OK = 24,
    LOGINSCREEN_STEAM_ACCOUNT_CHECK = 25,
    LOGINSCREEN_STEAM_LINK = 26,
    LOGINSCREEN_STEAM_LOGIN = 27,
    LOGINSCREEN_STEAM_LINK_CONFIRM = 28,
    LOGINSCREEN_STEAM_REQUIRED = 29,
    LOGINSCREEN_WEB_LOGIN = 30,
    LOGINSCREEN_WAIT_FOR_FOCUS = 31,
    LOGINSCREEN_DOB_NOT_SET = 32,
    LOGINSCREEN_DOWNLOAD_LAUNCHER = 33,
};

// What to resume once an intermediate screen (terms, data download, world
// warning) is passed (`TitleScreen::m_postAction`).
enum PostAction : int32_t {
    POST_ACTION_NONE = -1,
    POST_ACTION_CREATE_ACCOUNT = 0,
    POST_ACTION_USERNAME_PASSWORD = 1,
    POST_ACTION_GAME_CENTER = 2,
    POST_ACTION_GOOGLE = 3,
    POST_ACTION_TOKEN_LOGIN = 4,
    POST_ACTION_STEAM = 5,
};

// The last login flow started, replayed in background mode
// (`TitleScreen::m_previousLoginFlow`).
enum LoginFlow : int32_t {
    FLOW_USERNAME_PASSWORD = 1,
    FLOW_STEAM = 2,
    FLOW_GOOGLE = 3,
    FLOW_GAME_CENTER = 4,
    FLOW_WEB = 5,
};

// One tick's input as the loop hands it to a screen; keys and clicks count
// only outside background mode.
struct TitleScreenInput {
    bool clicked = false;
    int32_t x = 0;
    int32_t y = 0;
    bool ret = false;
    bool escape = false;

    bool ClickIn(int32_t x0, int32_t x1, int32_t y0, int32_t y1) const {
        return clicked && x >= x0 && x <= x1 && y >= y0 && y <= y1;
    }
    bool ClickInRect(const dash3d::GridRect& r) const {
        return clicked && r.width > 0 && x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    }
};

class TitleScreen {
public:
    // Whole group names: a comma and the number after it belong to the name.
    static const std::vector<std::string> m_spriteNamesInBinary;
    static const std::vector<std::string> m_spriteNames;
    static const std::vector<std::string> m_spriteNamesOptional;

    // How many title-screen groups are downloaded (missing ones are
    // requested by asking).
    static int Ready(torvik3::Cask& binaryArchive, torvik3::Cask& spritesArchive);
    // How many there are to wait for: 22, or 23 when the optional group exists.
    static int ReadyMax(torvik3::Cask& spritesArchive);

    // The loading box at frame offset xOf: the title line, the 304 x 34 bar
    // outline, the bar at m_loadPos and the caption, in the bold font.
    static void DrawLoading(graphics::Pix2D& target, const jstring::PixfontGeneric& b12, int xOf);

    // Opens the title screen for the client's main state (loading, title or
    // login): the input handler in slot 2, the sprites the loop measures
    // with, and the screen given (0: the one the stored account decides).
    static void Open(torvik3::Cask* titleArchive, torvik3::Cask* spriteArchive, bool resetFields, int screen);
    // A logout transfer: the last login flow is replayed without the player.
    static void OpenInBackgroundMode();
    // Open's part while the client loads or has failed: the loading screen
    // made on first use, and its error trigger.
    static void RunLoadingScreen(int32_t mainState);
    // Closes an open title screen: clears its flags and displayed name.
    static void Close();
    static bool IsOpen() { return m_open; }
    static void SetDisplayName(const std::string& name);

    // One tick of input on the current screen. The fonts measure the links
    // inside message lines; without them those links cannot be hit.
    static void Loop(javapal::RadiZeved& shell, graphics::Pix2D* target, const jstring::PixfontGeneric* large,
                     const jstring::PixfontGeneric* small);

    // ---- Moves between screens and into logins ----
    static void MoveToInitialScreen(bool resetFields, bool forgetAccount);
    static int32_t DetermineInitialScreen(bool forgetAccount);
    static void MoveToUserPassEntryScreen(bool clearPassword);
    static void LaunchAccountCreationFlow();
    static void ApplyPostAction();
    // Each true when it put up its screen (the caller then stops).
    static bool OpenTermsAndPrivacyScreen(int32_t postAction);
    static bool OpenDataDownloadPrompt(int32_t postAction);
    static bool ShowWorldWarningScreen(int32_t postAction);
    static void DirectLogin();
    static void PreparePasswordLogin(const std::string& password, bool requestTokens);
    static void InitiateGameTokenLogin(bool refresh, bool pinEntered);
    static void Start3rdPartyLoginFlow(auth::AuthLibWrapper* library);
    static void ApplyPendingTransactions();
    static void ResumeInForeground();
    static void LoadDevCredentialsFromFile();
    // The login state machine takes over: main state 50 during a logout
    // transfer (45), else 20.
    static void EnterLoginState();

    // ---- Partner sign-ins (only where the auth library offers them) ----
    // The library offers Game Center, Google or the store's sign-in: screen 0
    // shows the partner layout.
    static bool OffersPartnerSignIn();
    // Screen 0's partner button: Game Center, Google or the store, the first
    // offered, after the terms, data-download and world-warning screens.
    static void StartPartnerSignIn();
    static void MoveToGameCenterFlow();
    static void MoveToGoogleLoginFlow();
    static void MoveToSteamLoginFlow(tvk::auth::AuthAccountHint hint);
    static void MoveToTorvikWebFlow();
    // The middle line: n dots, the text and n dots, n = (ms / 500) % 4.
    static void ThrobMessage(const std::string& text);
    // One tick of the screens that wait on a partner sign-in (15, 23, 25,
    // 27, 29, 30, 31) and of the store's link choice (26, 28).
    static void PartnerScreenTick(const TitleScreenInput& in);
    // A web sign-in still running this long after it started is given up.
    static constexpr int64_t WEB_SIGN_IN_LIMIT_MS = 300000;
    static int32_t m_steamLinkHint;
    static dash3d::GridRect m_steamLinkYesBtn;
    static dash3d::GridRect m_steamLinkNoBtn;
    static int64_t m_lastTorvikWebFlowRequest;
    // The milliseconds the throbbing message and the web sign-in's limit go
    // by; null restores the title screen's own clock.
    using MillisClock = int64_t (*)();
    static void SetMillisClock(MillisClock clock);
    static int64_t NowMillis();

    // ---- Account recovery (screen 5) ----
    static void MoveToAccountAppealScreen();
    // Starts the appeal for the trimmed username; its outcome shows on a
    // later tick.
    static void AccountAppealLogin();
    static void AccountRecoveryTick(const TitleScreenInput& in);
    // The services' base the appeal talks to: the secure "services" address
    // unless set (tests set a loopback one).
    static void SetAccountAppealBaseUrl(const std::string& baseUrl) { m_accountAppealBaseUrl = baseUrl; }
    // The lines and screen for an appeal's result.
    static void ShowAccountAppealResult(int32_t result);
    static bool IsAccountAppealRunning();
    static std::string m_accountAppealBaseUrl;

    // The username from the device options when none is typed.
    static void RestoreLoginUserFromRememberedUsername();
    // The password field when a remembered username is filled in, else the
    // username field.
    static void SetDefaultLoginSelect();
    // To both the attribution and the analytics service.
    static void ReportEvent(const char* event);
    // A page in the player's browser, through the application context.
    static void OpenPage(const std::string& url);

    // The flow replayed by a logout transfer: 1 username and password,
    // 2 Steam, 3 Google, 4 Game Center, 5 the account web sign-in.
    static int32_t m_previousLoginFlow;
    static std::string m_loginTitle;
    // The authenticator screen's trust-this-computer tick.
    static bool m_loginTotpRememberUser;
    static bool m_worldSwitcherOpen;
    static bool m_traceBackgroundModeLoginFlow;
    // Layout: the title frame's left, the login box's left and centre, and
    // the login box's top easing toward its target.
    static int32_t m_xOf;
    static int32_t m_sXOf;
    static int32_t m_sXOfCentre;
    static int32_t m_sy;
    static int32_t m_targetSY;
    static float m_preciseSY;
    static int64_t m_pendingTransactionLoginDelayStart;
    // Sizes the loop hit-tests with, taken from the sprites when they load.
    static int32_t m_titleBoxWidth;
    static int32_t m_titleBoxHeight;
    static int32_t m_loginCheckboxWidth;
    static int32_t m_loginCheckboxHeight;
    static int32_t m_wideButtonWidth;
    static int32_t m_wideButtonHeight;
    static int32_t m_backgroundHeight;
    static bool m_defaultWorldCheckboxTicked;
    static bool m_toggleFullscreenCheckboxTicked;
    static bool m_loginRememberUserCheckboxHighlighted;
    static bool m_loginHideUserCheckboxHighlighted;
    // Click rectangles the draw measures (x is the centre column for the
    // help lines); empty until it has.
    static bool m_loginDimsInit;
    static dash3d::GridRect m_loginHelpTextDimensions;
    static dash3d::GridRect m_termsAndConditionsLinkDimensions;
    static dash3d::GridRect m_privacyPolicyLinkDimensions;
    static shared_ptr<graphics::Pix32> m_titleBack;
    static shared_ptr<graphics::Pix32> m_titleBox;
    static shared_ptr<graphics::Pix32> m_titleButWide;
    static shared_ptr<graphics::Pix32> m_optionsRadioButtonNone;

    static std::string m_loadString;
    static int32_t m_loadPos;
    // The animated loading screen while the client loads (main states below
    // 5) or after a fatal error; the draw shows it at the frame's left.
    // Opening in main state 1000 sends it "Error", once.
    static std::unique_ptr<QmrkLoadingScript> m_loading;
    static bool m_loadingErrorSent;
    static bool m_open;
    static bool m_backgroundMode;
    static bool m_worldWarningAccepted;
    static int32_t m_postAction;
    static std::string m_displayName;
    // The login name and password fields of the login screen.
    static std::string m_loginUser;
    static std::string m_loginPass;
    // Top of the login box, in which the loading box is drawn.
    static constexpr int SY = 171;
    // The bottom strip's check boxes stand in one column, this far left of
    // the login box's centre.
    static constexpr int CHECKBOX_COLUMN = 270;

    // ---- Drawing ----
    // One frame of the title screen into the client's 2-D target: the
    // opening animation, background and logo, the loading box, the login
    // box with the current screen, the flames' place and the bottom strip.
    static void Draw(const shared_ptr<jstring::PixfontGeneric>& b12, const shared_ptr<jstring::PixfontGeneric>& p11,
                     const shared_ptr<jstring::PixfontGeneric>& p12, bool, graphics::Pix2D& target);
    // The mirrored background halves meeting at column 382, then the logo.
    static void PlotTitle(graphics::Pix2D& target);
    // The logo for the world's flags: Lastlight, seasonal, speed-running or
    // the ordinary one.
    static void SetLogo(torvik3::Cask& sprites, int worldFlags);
    static const graphics::Pix32* GetRadioButton(bool ticked, bool highlighted);
    // A click on the bottom strip's sound controls; true for the mute button.
    static bool HandleAudioButtons(int x, int y);
    // The title music ("vale main" of the music archive) at the title
    // volume, or silent when muted; and the option handlers that follow
    // the mute and volume settings while the title screen is open.
    static void StartTitleMusic();
    static void OnMuteTitleScreenChanged();
    static void OnMidiVolumeChanged();
    // The "Fullscreen?" box shows the Fullscreen option, whatever set it
    // (the box, Escape, the full-screen key, the manager).
    static void OnFullscreenChanged();
    // The sprites the draw needs beyond those Open measures with.
    static void LoadDrawSprites(torvik3::Cask* spriteArchive);
    static void ReleaseDrawSprites();
    // The bottom of the strip: the background's height within the safe area.
    static int32_t StripBottom();

    // The opening animation's times in ms, -1 until the first draw.
    static int64_t m_initialOpenAnimStartTime;
    static int64_t m_initialOpenAnimFinishTime;
    static shared_ptr<graphics::Pix32> m_titleBack2;
    static shared_ptr<graphics::Pix32> m_logo;
    static shared_ptr<graphics::Pix32> m_titleBut;
    static shared_ptr<graphics::Pix32> m_optionsRadioButtonNoneHighlight;
    static shared_ptr<graphics::Pix32> m_optionsRadioButtonYes;
    static shared_ptr<graphics::Pix32> m_optionsRadioButtonYesHighlight;
    static shared_ptr<graphics::Pix32> m_slButton;
    static shared_ptr<graphics::Pix32> m_titleButLarge;
    static shared_ptr<graphics::Pix32> m_textPlayNow;
    // The partners' icons: 0 email, 1 Game Center, 2 Google, 3 the store.
    static Array<graphics::Pix32> m_loginIcon;
    static Array<graphics::Pix32> m_titleMute;
    // The fire on both sides of the title, its glyphs from the "vosks" group.
    static std::unique_ptr<TitleFlames> m_flames;
    static Array<graphics::Pix32> m_volumeOptionsBobbleSlider;
    static std::vector<dash3d::GridRect> m_volumeSliderPositions;
    static dash3d::GridRect m_cantLoginOtherTextDimensions;
    static std::string m_loginHelpText;
    static bool m_defaultWorldCheckboxHighlighted;
    static bool m_toggleFullscreenCheckboxHighlighted;

    // ---- What a login attempt shows and reads ----
    // The three message lines of the login box, set together.
    static void LoginMes(const std::string& line1, const std::string& line2, const std::string& line3);
    // True when any of the three lines is not empty.
    static bool HasLoginMessage();
    // The account a login or its one-time token named: the display name is
    // shown; both go to the device's preferences (the desktop keeps none).
    static void SetLoginCredentials(int32_t authenticatorUserHash, const std::string& displayName);
    // Main state 10 and the pending-transactions screen (16), asking whether
    // to apply them to the display name's account.
    static void SwitchToPendingTransactions();
    // The account-support screen (14) for the reason the login gave: 0 a
    // banned account, 1 a locked one, 2 an unpaid balance.
    static void SwitchToLoginSupport(int32_t reason);
    // Screen 24 after the server ended the game: its update, or its logout.
    static void ShowServerRebootedScreen();
    static void ShowServerLogoffScreen();

    static std::string m_loginMes1;
    static std::string m_loginMes2;
    static std::string m_loginMes3;
    static int32_t m_loginscreen;
    static int32_t m_currentSupportReason;
    // Where the login form's help line leads: 1 the can't-log-in article,
    // 2 the support site's home page.
    static int32_t m_loginHelp;
    // The six-digit authenticator code typed, as a number.
    static int32_t m_loginTotpPin;
    // A date of birth was submitted: the next login block carries it once.
    static bool m_dobSubmitted;
    static int32_t m_dobInput;

    // ---- Input and text fields (code-page-1252 text, one byte a character) ----
    static TitlescreenInputHandler m_inputHandler;
    // Usernames take these characters: letters, digits, punctuation, blank.
    static const std::string m_charList;
    static const std::string m_pinCharList;
    static std::string m_loginTotpPinString;
    static std::array<std::string, 8> m_dobCharacters;
    static int32_t m_currentDobCharacter;
    // Focused field of the login form: 0 username, 1 password.
    static int32_t m_loginSelect;

    // A typed character into the current screen's field, within its limit
    // and character rules; Backspace's deletion likewise.
    static void TypeCharacter(char16_t c);
    // The text without the blanks (spaces, tabs) at either end.
    static std::string TrimBlanks(const std::string& value);
    static void DeleteCharacter();
    static bool IsValidUsernameChar(char16_t c);
    // Only the login form has fields to focus.
    static void SetLoginSelect(int32_t field);
    static void SelectUsernameField();
    static void SelectPasswordField();
    static void SelectLoginFormField(int32_t field);
    static void ShowKeyboard(int32_t field);
    // The on-screen input forms of the login form, the authenticator, the
    // account appeal and the date of birth, made the active one.
    static void SetupUserPassInputForm();
    static void SetupAuthenticatorInputForm();
    static void SetupAccountAppealInputForm();
    static void SetupDobInputForm();

    // ---- Date of birth ----
    // The box (0-7) whose column holds x, the first box starting at start.
    static int32_t GetCurrentDobInputBoxFromCoordinates(int32_t start, int32_t x);
    // A digit typed on the date-of-birth screen into the current box.
    static void TypeDobDigit(char digit);
    static void ClearDobCharacters();
    // Local noon of the boxes' date in seconds; -2 a box is empty, -1 no
    // such date.
    static int64_t GetDobFromUserInput();
    static bool DateOfBirthIsValid(int32_t day, int32_t month, int32_t year, time_t& time);
    // Local midnight of tomorrow's date 13 years ago.
    static time_t GetDate13YearsAgo();
    static bool CheckPlayerIsOver13(time_t time);
    // On submit: the day number for the login, or the error on screen 7.
    static bool CheckAndSetDobInput();
    static void SendToDobScreenWithErrorMessage(const std::string& line1, const std::string& line2,
                                                const std::string& line3);
    // The input handler into the game shell's slot 2 (replacing what held it),
    // clicks from then on registering on release; and out again.
    static void AttachInputHandler();
    static void DetachInputHandler();
    // The wall clock of the age rule; null restores the system's.
    using Clock = time_t (*)();
    static void SetClock(Clock clock);

    // ---- World switcher ----
    // Copies the world's membership, host, id, flags, cache suffix and ports
    // into the client; clears the world warning's acceptance.
    static void SwitchToWorld(const GameWorld& world);
    // Opens the switcher once the list fetch installs a list.
    static void WorldSwitchEnter();
    // The world button's second line: "Click to switch", "Loading..." while
    // the list is on its way, "Unable to connect." while the requests since
    // the last list have failed (the fetch asks again after its wait).
    static const std::string& WorldButtonCaption();
    // The frame target (null when there is none) is cleared for the title.
    static void WorldSwitchExit(graphics::Pix2D* target);
    static void WorldSwitchLoop(javapal::RadiZeved& app, graphics::Pix2D* target);
    static void WorldSwitchRender(const jstring::PixfontGeneric& large, const jstring::PixfontGeneric& small,
                                  graphics::Pix2D& target);
    // The grid for the current list's world count; an empty list gets a
    // single empty cell.
    static void CalculateWorldSwitcherStructure(WorldSwitcherStructure& structure);
    static void CalculateWorldSwitcherStructure(WorldSwitcherStructure& structure, int32_t worldCount);
    // Index of the world whose box holds the last pointer position, or -1.
    static int32_t WorldSwitchWorldUnderPointer();
    static void SaveDefaultWorld();
    static void SetDefaultWorldCheckboxState();
    // The background sprite of a world's box, by its flags.
    static int32_t WorldBackgroundIndex(const GameWorld& world);
    // What the box shows for the players: the count, "OFF" or "FULL".
    static std::string WorldPlayerText(const GameWorld& world);
    // A choice between worlds with different flags reloads the configs when
    // exactly one of them is a beta world (its configs differ).
    static bool SwitchNeedsConfigReload(uint32_t oldFlags, uint32_t newFlags);

    static WorldSwitcherStructure m_worldSwitcherStructure;
    static int32_t m_slStartColumn;
    static int32_t m_slMaxScroll;
    static int32_t m_slLastWorld;
    static Array<graphics::Pix32> m_slBack;
    static Array<graphics::Pix32> m_slFlags;
    static Array<graphics::Pix32> m_slArrows;
    static Array<graphics::Pix32> m_slStars;
    static shared_ptr<graphics::Pix32> m_slLeftArrow;
    static shared_ptr<graphics::Pix32> m_slRightArrow;
    static bool m_slSpritesRequested;
};

}  // namespace tvk::quellmark
