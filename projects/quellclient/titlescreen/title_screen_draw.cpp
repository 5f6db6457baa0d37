// The title screen's frame: the opening animation, the mirrored background
// and logo, the loading box, the login box with the current screen's
// content, the place of the flames, and the bottom strip with the sound
// controls, the world button, the check boxes and the legal links.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "hal/time/system_timer.h"
#include "quellclient/loading/qmrk_loading_script.h"
#include "quellclient/login/login_manager.h"
#include "logger/logger.h"
#include "quellclient/options/device_options.h"
#include "quellclient/titlescreen/game_world.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/titlescreen/title_screen_services.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"
#include "quellmark/torvik3/midi2/miditask/midi_request.h"

namespace tvk::quellmark {

// A negative start time means the opening has not begun. Draw sets both times together on the
// first frame that has the background, and LoadDrawSprites puts them back to -1.
int64_t TitleScreen::m_initialOpenAnimStartTime = -1;
int64_t TitleScreen::m_initialOpenAnimFinishTime = -1;
shared_ptr<graphics::Pix32> TitleScreen::m_titleBack2;
shared_ptr<graphics::Pix32> TitleScreen::m_logo;
shared_ptr<graphics::Pix32> TitleScreen::m_titleBut;
shared_ptr<graphics::Pix32> TitleScreen::m_optionsRadioButtonNoneHighlight;
shared_ptr<graphics::Pix32> TitleScreen::m_optionsRadioButtonYes;
shared_ptr<graphics::Pix32> TitleScreen::m_optionsRadioButtonYesHighlight;
// Loaded by DrawLegalStrip when first needed, not by LoadDrawSprites, and ReleaseDrawSprites
// doesn't drop it.
shared_ptr<graphics::Pix32> TitleScreen::m_slButton;
shared_ptr<graphics::Pix32> TitleScreen::m_titleButLarge;
shared_ptr<graphics::Pix32> TitleScreen::m_textPlayNow;
// Used by index: 0 for the email sign-in, 1 for Game Center, 2 for Google and 3 for Steam.
Array<graphics::Pix32> TitleScreen::m_loginIcon;
Array<graphics::Pix32> TitleScreen::m_titleMute;
// Made in LoadDrawSprites and closed and dropped in ReleaseDrawSprites; DrawFlames does nothing
// while it is empty.
std::unique_ptr<TitleFlames> TitleScreen::m_flames;
// Sprite 0 is the knob and the sprites from 1 on are the pieces of the track, so a track piece and
// its rectangle in m_volumeSliderPositions differ by one in index.
Array<graphics::Pix32> TitleScreen::m_volumeOptionsBobbleSlider;
// Rebuilt by Draw from the current offset and strip bottom; HandleAudioButtons tests clicks
// against what the last frame stored.
std::vector<dash3d::GridRect> TitleScreen::m_volumeSliderPositions;
dash3d::GridRect TitleScreen::m_cantLoginOtherTextDimensions;
std::string TitleScreen::m_loginHelpText;
bool TitleScreen::m_defaultWorldCheckboxHighlighted = false;
bool TitleScreen::m_toggleFullscreenCheckboxHighlighted = false;

namespace {

using titlescreen::Options;
using titlescreen::TheClient;
using Font = jstring::PixfontGeneric;

constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t YELLOW = 0xFFFF00;
// The title stays blank for 300 ms and then opens over the next 600 ms.
constexpr int32_t OPEN_DELAY_MS = 300;
constexpr int32_t OPEN_DURATION_MS = 600;
constexpr int32_t SLIDER_STEP = 26;
// The least space between a check box's label and its box.
constexpr int32_t CHECKBOX_LABEL_GAP = 4;
// Values wider than this lose characters on screen (not in their field).
constexpr int32_t MAX_VALUE_WIDTH = 201;

// Short names for the login box's origin and centre line. Draw sets m_sXOf to m_xOf + 202 and
// m_sXOfCentre to m_xOf + 382, so C() equals X() + 180 and both spellings below name the same
// column.
int X() { return TitleScreen::m_sXOf; }
int Y() { return TitleScreen::m_sy; }
int C() { return TitleScreen::m_sXOfCentre; }

// The opening animation's easing.
float CubicAcceleration(float t) { return t * t * t; }

// Without options the title counts as not muted, but TitleVolume then gives 0, so it is silent all
// the same.
bool Muted() {
    const option::DeviceOptions* options = Options();
    return options != nullptr && options->GetMuteTitleScreen();
}

int32_t TitleVolume() {
    const option::DeviceOptions* options = Options();
    return options != nullptr ? options->GetTitleVolume() : 0;
}

// A null archive gives an empty pointer. The drawing code tests its sprites before plotting them,
// so a missing picture leaves a gap and the rest of the frame still appears.
shared_ptr<graphics::Pix32> LoadSprite(torvik3::Cask* archive, const char* name) {
    if (archive == nullptr) return {};
    return graphics::pixloader::Makepix32(*archive, name, "");
}

// The value cut from its end, one character at a time, until it is
// narrower than the limit.
std::string ShortenFromEnd(const Font& font, std::string value) {
    while (!value.empty() && font.StringWid(value) >= MAX_VALUE_WIDTH) value.pop_back();
    return value;
}

// One star per byte of the string, so the typed text itself is not handed to the font.
std::string Masked(const std::string& password) { return std::string(password.size(), '*'); }

// The blinking cursor after a focused field's value.
std::string Cursor() {
    // The blink follows the client's loop cycle: 20 cycles shown, 20 hidden. Cycle 50 gives 10 and
    // shows the bar, cycle 70 gives 30 and hides it. Without a client the cycle is 0 and the bar
    // stays on.
    const Client* client = TheClient();
    const int32_t cycle = client != nullptr ? client->GetGameSession().GetLoopCycle() : 0;
    return cycle % 40 < 20 ? "<col=ffff00>|</col>" : "";
}

// The caption's centre is passed apart from the button's left edge, and the caption is drawn even
// when the sprite is missing. The 25 pixels bring the text line down into the button.
void Button(graphics::Pix2D& target, const Font& b12, int x, int y, int captionX, const std::string& caption) {
    if (TitleScreen::m_titleBut) target.PlotSprite(*TitleScreen::m_titleBut, x, y);
    b12.CentreString(caption, captionX, y + 25, WHITE, 0, target);
}
// The three helpers fix the usual button columns. In each of them the caption's centre lies 73
// pixels right of the button's edge, as in 27 + 73 = 100, so a change to one number needs the same
// change to the other.
void LeftButton(graphics::Pix2D& t, const Font& f, int y, const std::string& s) { Button(t, f, X() + 27, y, X() + 100, s); }
void RightButton(graphics::Pix2D& t, const Font& f, int y, const std::string& s) { Button(t, f, X() + 187, y, X() + 260, s); }
void MiddleButton(graphics::Pix2D& t, const Font& f, int y, const std::string& s) { Button(t, f, X() + 107, y, X() + 180, s); }

// The three message lines centred on the box, from top, step apart.
void Lines(graphics::Pix2D& target, const Font& font, int top, int step, uint32_t colour) {
    // With top 30 and step 15 the lines stand at 30, 45 and 60. An empty message keeps its row, so
    // the others don't move up.
    font.CentreString(TitleScreen::m_loginMes1, C(), top, colour, 0, target);
    font.CentreString(TitleScreen::m_loginMes2, C(), top + step, colour, 0, target);
    font.CentreString(TitleScreen::m_loginMes3, C(), top + 2 * step, colour, 0, target);
}

// Shown while the client is in state 20 or the screen is LOGINSCREEN_CONNECTING. Besides painting,
// it starts the password login, so calling it has an effect beyond the picture.
void DrawConnecting(graphics::Pix2D& target, const Font& b12) {
    if (TitleScreen::m_titleBox)
        target.PlotSprite(*TitleScreen::m_titleBox, C() - TitleScreen::m_titleBox->m_width / 2,
                          Y() + 100 - TitleScreen::m_titleBox->m_height / 2);
    Lines(target, b12, Y() + 30, 15, YELLOW);
    // Screens with these numbers get the three messages alone. The others also show the name and
    // the masked password, so a new screen without those fields has to be added here.
    static constexpr int32_t NO_FIELDS[] = {0, 1, 4, 7, 10, 16, 18, 20, 24};
    if (std::find(std::begin(NO_FIELDS), std::end(NO_FIELDS), TitleScreen::m_loginscreen) == std::end(NO_FIELDS)) {
        b12.DrawString("Login: ", X() + 70, Y() + 82, WHITE, 0, target);
        // The font reads tags such as the <col=ffff00> that Cursor returns, so the typed name goes
        // through Escape before it is measured and drawn.
        b12.DrawString(ShortenFromEnd(b12, Font::Escape(TitleScreen::m_loginUser)), X() + 110, Y() + 82, WHITE, 0, target);
        b12.DrawString("Password: " + ShortenFromEnd(b12, Masked(TitleScreen::m_loginPass)), X() + 72, Y() + 97, WHITE, 0,
                       target);
    }
    // Comes last, after the messages and fields of this frame are painted. It is called again on
    // each frame drawn here while the screen is still LOGINSCREEN_CONNECTING.
    if (TitleScreen::m_loginscreen == LOGINSCREEN_CONNECTING) TitleScreen::PreparePasswordLogin(TitleScreen::m_loginPass, false);
}

void DrawUsernamePassword(graphics::Pix2D& target, const Font& b12, const Font& p11) {
    Lines(target, b12, Y() + 30, 15, YELLOW);
    // Field 0 is the name; with any other value the password has the cursor, so exactly one of the
    // two shows it.
    const bool userFocused = TitleScreen::m_loginSelect == 0;
    b12.DrawString("Login: ", C() - 110, Y() + 82, WHITE, 0, target);
    // The cursor is added after the cutting, so its tag is neither measured nor shortened and it
    // stays visible behind a long name.
    b12.DrawString(ShortenFromEnd(b12, Font::Escape(TitleScreen::m_loginUser)) + (userFocused ? Cursor() : ""), C() - 70,
                   Y() + 82, WHITE, 0, target);
    b12.DrawString("Password: " + ShortenFromEnd(b12, Masked(TitleScreen::m_loginPass)) + (userFocused ? "" : Cursor()),
                   C() - 108, Y() + 97, WHITE, 0, target);
    const Client* client = TheClient();
    const option::DeviceOptions* options = Options();
    // Without a client or options the matching box is drawn unticked.
    const bool remember = client != nullptr && client->GetComputerSettings().GetRememberUsername();
    const bool hide = options != nullptr && options->GetHideUserName();
    // The labels start 5 pixels after the box, so they move along if the check box sprite has
    // another width.
    const int w = TitleScreen::m_loginCheckboxWidth;
    if (const graphics::Pix32* box = TitleScreen::GetRadioButton(remember, TitleScreen::m_loginRememberUserCheckboxHighlighted))
        target.PlotSprite(*box, C() - 117, Y() + 106);
    p11.DrawString("Remember username", C() - 117 + w + 5, Y() + 119, YELLOW, 0, target);
    if (const graphics::Pix32* box = TitleScreen::GetRadioButton(hide, TitleScreen::m_loginHideUserCheckboxHighlighted))
        target.PlotSprite(*box, C() + 24, Y() + 106);
    p11.DrawString("Hide username", C() + 24 + w + 5, Y() + 119, YELLOW, 0, target);
    Button(target, b12, C() - 153, Y() + 130, C() - 80, "Login");
    Button(target, b12, C() + 7, Y() + 130, C() + 80, "Cancel");
    // The text depends on m_loginHelp and is stored before the measuring below, which reads it
    // back.
    TitleScreen::m_loginHelpText =
        TitleScreen::m_loginHelp == 2 ? "Having trouble logging in?" : "<col=ffffff>Can't login? Click Here.";
    p11.CentreString(TitleScreen::m_loginHelpText, C(), Y() + 186, WHITE, 0, target);
    // Measured once: the loop hit-tests the first text's rectangle.
    if (!TitleScreen::m_loginDimsInit) {
        // The first number is the centre column given to CentreString, not the text's left edge.
        TitleScreen::m_loginHelpTextDimensions = {C(), Y() + 186, p11.StringWid(TitleScreen::m_loginHelpText), 11};
        TitleScreen::m_cantLoginOtherTextDimensions = {C(), Y() + 186, p11.StringWid("Still having trouble logging in?"), 11};
        TitleScreen::m_loginDimsInit = true;
    }
}

// An index past the end is ignored, so a short or empty icon set costs the icon and not the
// screen.
void PlotIcon(graphics::Pix2D& target, size_t icon, int x, int y) {
    if (icon < TitleScreen::m_loginIcon.size()) target.PlotSprite(TitleScreen::m_loginIcon[icon], x, y);
}

// Screen 0 where the auth library offers a partner: its sign-in above the
// email one, each on a wide button with its icon.
void DrawPartnerChoice(graphics::Pix2D& target, const Font& b12) {
    namespace text = constants::text;
    const auth::AuthLibWrapper* library = titlescreen::AuthLibrary();
    // Steam is the fallback, also when there is no auth library. If a library supports both of the
    // others, Game Center wins because it is asked first.
    size_t icon = 3;
    const char* caption = "Sign in with Steam";
    if (library != nullptr && library->SupportsGameCenter()) {
        icon = 1;
        caption = "Sign in with Game Center";
    } else if (library != nullptr && library->SupportsGoogleLogin()) {
        icon = 2;
        caption = "Sign in with Google";
    }
    b12.CentreString(text::welcometoveldmoor, X() + 180, Y() + 44, YELLOW, 0, target);
    const int w = TitleScreen::m_wideButtonWidth;
    const int h = TitleScreen::m_wideButtonHeight;
    if (TitleScreen::m_titleButWide) {
        // The second button's top lies h + 6 below the first one's: with a height of 40 they stand
        // at 58 and 104, which leaves a gap of 6. The icon and caption rows below use the same h
        // offset.
        target.PlotSprite(*TitleScreen::m_titleButWide, C() - w / 2, Y() + 58);
        target.PlotSprite(*TitleScreen::m_titleButWide, C() - w / 2, Y() + h + 64);
    }
    // Half the icon's width shifts both captions right, so they are centred in the room beside the
    // icon. Without the icon the width is 0 and just the fixed 3 pixels remain.
    const int iconWidth = icon < TitleScreen::m_loginIcon.size() ? TitleScreen::m_loginIcon[icon].m_width : 0;
    PlotIcon(target, icon, C() - w / 2 + 4, Y() + 62);
    b12.CentreString(caption, C() + iconWidth / 2 + 3, Y() + 84, WHITE, 0, target);
    PlotIcon(target, 0, C() - w / 2 + 5, Y() + h + 68);
    b12.CentreString("Sign in with Email / Username", C() + iconWidth / 2 + 3, Y() + h + 90, WHITE, 0, target);
}

// The store's link choice; the draw places the two buttons the loop tests.
void DrawSteamLinkChoice(graphics::Pix2D& target, const Font& b12) {
    namespace text = constants::text;
    b12.CentreString(text::welcometoveldmoor, X() + 180, Y() + 50, YELLOW, 0, target);
    if (TitleScreen::m_titleButWide) {
        target.PlotSprite(*TitleScreen::m_titleButWide, X() + 35, Y() + 60);
        target.PlotSprite(*TitleScreen::m_titleButWide, X() + 35, Y() + 105);
    }
    PlotIcon(target, 0, X() + 42, Y() + 64);
    b12.CentreString("Log-in with existing account", X() + 183, Y() + 87, WHITE, 0, target);
    PlotIcon(target, 3, X() + 42, Y() + 111);
    b12.CentreString("Create new account via Steam", X() + 183, Y() + 132, WHITE, 0, target);
    // The confirm screen writes the same two rectangles with other sizes, so they fit whichever of
    // the two screens was drawn last. Keep them equal to the button positions above.
    TitleScreen::m_steamLinkYesBtn = {X() + 35, Y() + 60, 286, 40};
    TitleScreen::m_steamLinkNoBtn = {X() + 35, Y() + 105, 286, 40};
}

// Paints the content for m_loginscreen into the box that Draw has already plotted. Most cases only
// read state; the Steam cases also store the rectangles of their buttons, and the login form
// stores its help text and that text's size.
void DrawScreen(graphics::Pix2D& target, const Font& b12, const Font& p11, const Font& p12) {
    namespace text = constants::text;
    // The date-of-birth screen looks like "date of birth not set" where the
    // date may only be set on the web.
    int32_t screen = TitleScreen::m_loginscreen;
    // Only the local copy is changed, so m_loginscreen stays at the date-of-birth screen and other
    // code still sees that value.
    const Client* client = TheClient();
    if (screen == LOGINSCREEN_DATE_OF_BIRTH && client != nullptr && !client->GetLoginAttempt().IsDobEntryInClient())
        screen = LOGINSCREEN_DOB_NOT_SET;
    switch (screen) {
    case LOGINSCREEN_NEW_EXISTING_USER:
        // With a partner on offer the whole New User and Existing User layout is replaced, so the
        // two button sets never appear together.
        if (TitleScreen::OffersPartnerSignIn()) {
            DrawPartnerChoice(target, b12);
            break;
        }
        b12.CentreString(text::welcometoveldmoor, X() + 180, Y() + 80, YELLOW, 0, target);
        if (TitleScreen::m_titleBut) {
            target.PlotSprite(*TitleScreen::m_titleBut, X() + 27, Y() + 100);
            target.PlotSprite(*TitleScreen::m_titleBut, X() + 187, Y() + 100);
        }
        // The text area of 144 by 40 starts at the button's own corner, so the caption moves with
        // the button when both are changed alike.
        b12.DrawStringMultiline("New User", X() + 27, Y() + 100, 144, 40, WHITE, 0, 1, 1, 0, target);
        b12.DrawStringMultiline("Existing User", X() + 187, Y() + 100, 144, 40, WHITE, 0, 1, 1, 0, target);
        break;
    case LOGINSCREEN_WORLD_WARNING:
        b12.CentreString(TitleScreen::m_loginTitle, X() + 180, Y() + 30, YELLOW, 0, target);
        Lines(target, b12, Y() + 65, 15, WHITE);
        LeftButton(target, b12, Y() + 130, "Continue");
        RightButton(target, b12, Y() + 130, "Cancel");
        break;
    case LOGINSCREEN_USERNAME_PASSWORD: DrawUsernamePassword(target, b12, p11); break;
    case LOGINSCREEN_INVALID_USERNAME:
        b12.CentreString(text::invalidusername_a, X() + 180, Y() + 30, YELLOW, 0, target);
        p11.CentreString(text::invalidusername_b, X() + 180, Y() + 50, YELLOW, 0, target);
        p11.CentreString(text::invalidusername_c, X() + 180, Y() + 70, YELLOW, 0, target);
        MiddleButton(target, b12, Y() + 85, "Try again");
        MiddleButton(target, b12, Y() + 135, "Forgotten password?");
        break;
    case LOGINSCREEN_MESSAGE_BACK:
        Lines(target, b12, Y() + 30, 15, YELLOW);
        MiddleButton(target, b12, Y() + 130, "Back");
        break;
    case LOGINSCREEN_ERROR_TRY_AGAIN:
        Lines(target, b12, Y() + 50, 25, YELLOW);
        MiddleButton(target, b12, Y() + 120, "Try again");
        break;
    case LOGINSCREEN_SIGN_OUT_CONFIRM:
        b12.CentreString("Are you sure you want to sign out?", X() + 180, Y() + 80, YELLOW, 0, target);
        LeftButton(target, b12, Y() + 100, "Yes");
        RightButton(target, b12, Y() + 100, "No");
        break;
    case LOGINSCREEN_TERMS_AND_PRIVACY:
        p12.CentreString(text::termsAndPrivacy1, C(), Y() + 45, WHITE, 0, target);
        p12.CentreString(text::termsAndPrivacy2, C(), Y() + 62, WHITE, 0, target);
        p12.CentreString(text::termsAndPrivacy3, C(), Y() + 79, WHITE, 0, target);
        p12.CentreString(text::termsAndPrivacy4, C(), Y() + 96, WHITE, 0, target);
        Button(target, b12, C() - 153, Y() + 120, C() - 80, "Accept");
        Button(target, b12, C() + 7, Y() + 120, C() + 80, "Decline");
        break;
    case LOGINSCREEN_TERMS_DECLINED:
        // Why the game stops here, and the one way on: the Back button the
        // loop takes, where Return and Escape lead too.
        b12.CentreString(text::termsAndPrivacyDeclined1, C(), Y() + 50, YELLOW, 0, target);
        b12.CentreString(text::termsAndPrivacyDeclined2, C(), Y() + 75, YELLOW, 0, target);
        MiddleButton(target, b12, Y() + 130, text::back);
        break;
    case LOGINSCREEN_AUTHENTICATOR: {
        b12.CentreString("Authenticator", X() + 180, Y() + 30, YELLOW, 0, target);
        Lines(target, b12, Y() + 65, 15, WHITE);
        // The PIN is masked like the password, one star per character typed, and the cursor is
        // always here since this screen has a single field.
        b12.DrawString("PIN: " + Masked(TitleScreen::m_loginTotpPinString) + Cursor(), X() + 72, Y() + 110, WHITE, 0, target);
        b12.DrawString("Trust this device", X() + 171, Y() + 102, YELLOW, 0, target);
        b12.DrawString("for 30 days: ", X() + 171, Y() + 117, YELLOW, 0, target);
        // The box stands 15 pixels after the measured end of "for 30 days: ", as 171 + 15 makes
        // 186. Taking off the font's baseline lifts it from the text line to the top of the
        // letters.
        if (const graphics::Pix32* box = TitleScreen::GetRadioButton(TitleScreen::m_loginTotpRememberUser, false))
            target.PlotSprite(*box, X() + 186 + b12.StringWid("for 30 days: "), Y() + 117 - b12.m_baseline);
        LeftButton(target, b12, Y() + 130, "Continue");
        RightButton(target, b12, Y() + 130, "Cancel");
        p11.CentreString("<col=ffffff>Can't login? Click Here.", X() + 180, Y() + 186, WHITE, 0, target);
        break;
    }
    case LOGINSCREEN_ACCOUNT_RECOVERY: {
        b12.CentreString("Forgotten your Quellmark password?", X() + 180, Y() + 30, YELLOW, 0, target);
        Lines(target, p12, Y() + 50, 15, YELLOW);
        b12.DrawString("Username/email: ", X() + 35, Y() + 109, WHITE, 0, target);
        // Long names lose characters from their start, so the end shows.
        std::string name = Font::Escape(TitleScreen::m_loginUser);
        while (!name.empty() && b12.StringWid(name) >= 175) name.erase(0, 1);
        // The cut works on the escaped name and leaves out the cursor, so the field can be wider
        // than its 175 limit by the cursor bar.
        b12.DrawString(name + Cursor(), X() + 146, Y() + 109, WHITE, 0, target);
        LeftButton(target, b12, Y() + 130, "Recover");
        RightButton(target, b12, Y() + 130, "Back");
        p11.CentreString("Still having trouble logging in?", C(), Y() + 185, WHITE, 0, target);
        break;
    }
    case LOGINSCREEN_DATE_OF_BIRTH: {
        Lines(target, b12, Y() + 30, 15, YELLOW);
        // The row must keep the steps that GetCurrentDobInputBoxFromCoordinates uses, 35 and 50
        // after boxes 1 and 3. The boxes start at 0, 35, 85, 120, 170, 205, 240 and 275 from here,
        // so the last ends 305 pixels on.
        int x = C() - 150;
        for (int i = 0; i < 8; ++i) {
            // The ordinary button picture is squeezed to 30 by 40 to serve as a digit box.
            if (TitleScreen::m_titleBut) target.ScalePlotSprite(*TitleScreen::m_titleBut, x, Y() + 70, 30, 40);
            const std::string digit = TitleScreen::m_dobCharacters[size_t(i)];
            // An empty box draws nothing but the cursor, and that only if it is the current one.
            b12.DrawString(digit + (i == TitleScreen::m_currentDobCharacter ? Cursor() : ""), x + 10, Y() + 97, WHITE, 0,
                           target);
            if (i == 1 || i == 3) {
                b12.DrawString("/", x + 37, Y() + 97, WHITE, 0, target);
                x += 50;
            } else {
                x += 35;
            }
        }
        Button(target, b12, C() - 153, Y() + 130, C() - 80, "Submit");
        Button(target, b12, C() + 7, Y() + 130, C() + 80, "Cancel");
        break;
    }
    case LOGINSCREEN_DOB_NOT_SET:
        b12.CentreString("Your date of birth isn't set.", X() + 180, Y() + 45, YELLOW, 0, target);
        p12.CentreString("Please verify your account status by", X() + 180, Y() + 60, YELLOW, 0, target);
        p12.CentreString("setting your date of birth.", X() + 180, Y() + 75, YELLOW, 0, target);
        LeftButton(target, b12, Y() + 130, "Set Date of Birth");
        RightButton(target, b12, Y() + 130, "Back");
        break;
    case LOGINSCREEN_NOT_ELIGIBLE:
        b12.CentreString(TitleScreen::m_loginMes1, X() + 180, Y() + 45, YELLOW, 0, target);
        p12.CentreString(TitleScreen::m_loginMes2, X() + 180, Y() + 60, YELLOW, 0, target);
        p12.CentreString(TitleScreen::m_loginMes3, X() + 180, Y() + 75, YELLOW, 0, target);
        LeftButton(target, b12, Y() + 130, "Terms & Conditions");
        RightButton(target, b12, Y() + 130, "Back");
        break;
    case LOGINSCREEN_PLAY_NOW: {
        b12.CentreString(text::welcometoveldmoor, X() + 180, Y() + 38, YELLOW, 0, target);
        if (TitleScreen::m_titleButLarge) target.PlotSprite(*TitleScreen::m_titleButLarge, X() + 71, Y() + 58);
        const bool named = !TitleScreen::m_displayName.empty();
        // With a display name the picture moves up by 13 pixels, from 76 to 63, to make room for
        // the name at 111.
        if (TitleScreen::m_textPlayNow) target.PlotSprite(*TitleScreen::m_textPlayNow, X() + 132, Y() + (named ? 63 : 76));
        if (named) b12.CentreString(TitleScreen::m_displayName, X() + 180, Y() + 111, YELLOW, 0, target);
        const LoginManager* manager = titlescreen::Manager();
        // The Sign out button is left out when the game runs under the launcher; without a manager
        // it is shown.
        if (manager == nullptr || !manager->IsUsingTorvikLauncher()) MiddleButton(target, b12, Y() + 140, "Sign out");
        break;
    }
    // Both screens share one layout and differ in the left caption: Apply for pending
    // transactions, Retry for failed ones.
    case LOGINSCREEN_PENDING_TRANSACTIONS:
    case LOGINSCREEN_TRANSACTIONS_FAILED: {
        Lines(target, b12, Y() + 30, 15, YELLOW);
        if (TitleScreen::m_titleBut) {
            target.PlotSprite(*TitleScreen::m_titleBut, X() + 27, Y() + 100);
            target.PlotSprite(*TitleScreen::m_titleBut, X() + 187, Y() + 100);
        }
        const char* apply = TitleScreen::m_loginscreen == LOGINSCREEN_PENDING_TRANSACTIONS ? "Apply" : "Retry";
        b12.DrawStringMultiline(apply, X() + 27, Y() + 100, 144, 40, WHITE, 0, 1, 1, 0, target);
        b12.DrawStringMultiline("Later", X() + 187, Y() + 100, 144, 40, WHITE, 0, 1, 1, 0, target);
        break;
    }
    case LOGINSCREEN_DATA_DOWNLOAD:
        p12.CentreString(text::iosDataDownloadPrompt1, C(), Y() + 45, WHITE, 0, target);
        p12.CentreString(text::iosDataDownloadPrompt2, C(), Y() + 62, WHITE, 0, target);
        p12.CentreString(text::iosDataDownloadPrompt3, C(), Y() + 79, WHITE, 0, target);
        p12.CentreString(text::iosDataDownloadPrompt4, C(), Y() + 96, WHITE, 0, target);
        Button(target, b12, C() - 153, Y() + 120, C() - 80, "Accept");
        Button(target, b12, C() + 7, Y() + 120, C() + 80, "Cancel");
        break;
    case LOGINSCREEN_DOWNLOAD_LAUNCHER:
        b12.CentreString(TitleScreen::m_loginMes1, X() + 180, Y() + 30, YELLOW, 0, target);
        p11.CentreString(TitleScreen::m_loginMes2, X() + 180, Y() + 50, YELLOW, 0, target);
        p11.CentreString(TitleScreen::m_loginMes3, X() + 180, Y() + 70, YELLOW, 0, target);
        MiddleButton(target, b12, Y() + 85, "Download Launcher");
        MiddleButton(target, b12, Y() + 135, "Back");
        break;
    case LOGINSCREEN_LOGIN_SUPPORT: {
        const int32_t reason = TitleScreen::m_currentSupportReason;
        // The pointers stay null unless a reason from 0 to 2 fills all three. Any other reason
        // leaves the switch before the loop below reads them.
        const std::string* lines[3] = {};
        if (reason == 2) {
            lines[0] = &text::login32_a, lines[1] = &text::login32_b, lines[2] = &text::login32_c;
        } else if (reason == 1) {
            lines[0] = &text::login18_a, lines[1] = &text::login18_b, lines[2] = &text::login18_c;
        } else if (reason == 0) {
            lines[0] = &text::login4_a, lines[1] = &text::login4_b, lines[2] = &text::login4_c;
        } else {
            break;  // the loop sends any other reason back to the start
        }
        // The three lines stand at 30, 50 and 70, above the first button at 85.
        for (int i = 0; i < 3; ++i) b12.CentreString(*lines[i], X() + 180, Y() + 30 + 20 * i, YELLOW, 0, target);
        // Reason 1 leads to account recovery; reasons 0 and 2 both get the appeal caption.
        MiddleButton(target, b12, Y() + 85, reason == 1 ? "Recover Account" : "View Appeal Options");
        MiddleButton(target, b12, Y() + 135, "Back");
        break;
    }
    case LOGINSCREEN_UPDATE_APP:
        Lines(target, b12, Y() + 50, 25, YELLOW);
        MiddleButton(target, b12, Y() + 110, "Update App");
        break;
    case LOGINSCREEN_MESSAGE_OK:
        Lines(target, b12, Y() + 50, 25, YELLOW);
        MiddleButton(target, b12, Y() + 120, "Ok");
        break;
    case LOGINSCREEN_STEAM_LINK: DrawSteamLinkChoice(target, b12); break;
    case LOGINSCREEN_STEAM_LINK_CONFIRM:
        p12.DrawStringMultiline(
            "Only one account can currently be associated with Steam. If you proceed, you will not be able to log-in "
            "via Steam with any other existing accounts.",
            X() + 70, Y() + 35, 220, 100, WHITE, 0, 1, 0, 16, target);
        if (TitleScreen::m_titleBut) {
            target.PlotSprite(*TitleScreen::m_titleBut, X() + 29, Y() + 120);
            target.PlotSprite(*TitleScreen::m_titleBut, X() + 191, Y() + 120);
        }
        b12.CentreString("Continue", X() + 102, Y() + 145, WHITE, 0, target);
        b12.CentreString("Cancel", X() + 264, Y() + 145, WHITE, 0, target);
        // Here the buttons are 147 by 41, side by side. Moving a sprite above without its
        // rectangle would leave the click area behind.
        TitleScreen::m_steamLinkYesBtn = {X() + 29, Y() + 120, 147, 41};
        TitleScreen::m_steamLinkNoBtn = {X() + 191, Y() + 120, 147, 41};
        break;
    // These screens have no buttons of their own and just show the current messages. An unlisted
    // number falls in here too, so a new screen shows its text until it gets a case.
    case LOGINSCREEN_APPLYING_TRANSACTIONS:
    case LOGINSCREEN_TRANSACTIONS_APPLIED:
    case LOGINSCREEN_GAME_CENTER:
    case LOGINSCREEN_GOOGLE:
    case LOGINSCREEN_STEAM_ACCOUNT_CHECK:
    case LOGINSCREEN_STEAM_LOGIN:
    case LOGINSCREEN_STEAM_REQUIRED:
    case LOGINSCREEN_WEB_LOGIN:
    case LOGINSCREEN_WAIT_FOR_FOCUS:
    default: Lines(target, b12, Y() + 30, 15, YELLOW); break;
    }
}

// The flames beside the title belong to their own animation; they are
// drawn here, at m_xOf - 22 and m_xOf + 659, once the title has opened.
// Both fires advance by the client's logic ticks; the second call at the same
// time only draws.
void DrawFlames(graphics::Pix2D& target) {
    TitleFlames* flames = TitleScreen::m_flames.get();
    if (flames == nullptr) return;
    const Client* client = TheClient();
    // Time comes from the logic ticks and not from the frame count, so a faster display doesn't
    // speed the fire up. Without a client it stays 0.
    const int32_t time = client != nullptr ? client->GetGameSession().GetLoopCycle() : 0;
    flames->RenderFlames(TitleScreen::m_xOf - 22, time, target);
    flames->RenderFlames(TitleScreen::m_xOf + 659, time, target);
}

void DrawSoundControls(graphics::Pix2D& target, int bottom) {
    const int xOf = TitleScreen::m_xOf;
    const bool muted = Muted();
    const Array<graphics::Pix32>& mute = TitleScreen::m_titleMute;
    // Picture 1 is for muted and 0 for sound on; if the set lacks that picture the button is not
    // drawn.
    const size_t muteIndex = muted ? 1 : 0;
    if (muteIndex < mute.size()) target.PlotSprite(mute[muteIndex], xOf + 710, bottom - 55);
    const Array<graphics::Pix32>& slider = TitleScreen::m_volumeOptionsBobbleSlider;
    // Piece i is drawn at 26 * (i - 1) from the slider's left. Draw stores the click rectangles
    // with the same sum, so the two have to change together.
    for (size_t i = 1; i < slider.size(); ++i)
        target.PlotSprite(slider[i], xOf + 616 + SLIDER_STEP * int(i - 1), bottom - 82);
    // The knob moves one step per 25 of volume: 75 gives step 3, which is 78 pixels right. The
    // division rounds down, so 60 stands at step 2, and muting puts it at 0 whatever the volume
    // is.
    const int level = muted ? 0 : TitleVolume() / 25;
    // Drawn after the track, so that the knob lies on top of it.
    if (slider.size() > 0) target.PlotSprite(slider[0], xOf + 616 + SLIDER_STEP * level, bottom - 82);
}

void DrawLegalStrip(graphics::Pix2D& target, const Font& b12, const Font& p11, int bottom) {
    namespace text = constants::text;
    Client* client = TheClient();
    const int xOf = TitleScreen::m_xOf;
    // The frame that loads the sprite doesn't plot it; it appears from the next frame on. If
    // loading gives nothing, the pointer stays empty and the next frame tries again.
    const bool firstPass = !TitleScreen::m_slButton;
    if (firstPass && client != nullptr)
        TitleScreen::m_slButton = LoadSprite(client->GetAssetLoader().GetAssets().GetArchive(8), "sl_button");
    else if (TitleScreen::m_slButton) target.PlotSprite(*TitleScreen::m_slButton, xOf + 20, bottom - 55);
    // Without a client the button reads "World 0".
    const int32_t worldId = client != nullptr ? client->GetSettings().GetWorldId() : 0;
    b12.CentreString("World " + std::to_string(worldId), xOf + 70, bottom - 40, WHITE, 0, target);
    p11.CentreString(TitleScreen::WorldButtonCaption(), xOf + 70, bottom - 26, WHITE, 0, target);
    const int w = TitleScreen::m_loginCheckboxWidth;
    // Both boxes share a column, where the loop tests their clicks; each
    // label stands left of its box, in the login form's label font, and
    // ends short of the box even in a font wider than the layout allows.
    const int boxX = C() - TitleScreen::CHECKBOX_COLUMN;
    const auto label = [&](const auto& caption, int x, int y) {
        // The label starts at x unless it would then end too near the box. With the box at 300 and
        // a label 100 wide, the latest start is 300 - 4 - 100 = 196, so an x of 200 becomes 196
        // and an x of 150 stays.
        p11.DrawString(caption, std::min(x, boxX - CHECKBOX_LABEL_GAP - p11.StringWid(caption)), y, YELLOW, 0, target);
    };
    if (const graphics::Pix32* box =
            TitleScreen::GetRadioButton(TitleScreen::m_defaultWorldCheckboxTicked, TitleScreen::m_defaultWorldCheckboxHighlighted))
        target.PlotSprite(*box, boxX, bottom - 82);
    label(text::setDefaultWorld, C() + w - 398, bottom - 69);
    if (const graphics::Pix32* box = TitleScreen::GetRadioButton(TitleScreen::m_toggleFullscreenCheckboxTicked,
                                                                 TitleScreen::m_toggleFullscreenCheckboxHighlighted))
        target.PlotSprite(*box, boxX, bottom - 107);
    label(std::string("Fullscreen?"), C() + w - 347, bottom - 95);
    // The year in the notice is the current one in UTC, so it doesn't depend on the player's time
    // zone. tm_year counts from 1900: 124 prints 2024.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char notice[96];
    std::snprintf(notice, sizeof(notice), "Copyright (c) Quellmark %d. All rights reserved.", utc.tm_year + 1900);
    p11.CentreString(notice, C(), bottom - 38, WHITE, 0, target);
    const std::string& line = text::gameSubjectToDesktop;
    p11.CentreString(line, C(), bottom - 26, WHITE, 0, target);
    // The links' rectangles follow the line's measured layout.
    const int left = C() - p11.StringWid(line) / 2;
    auto link = [&](const std::string& name) {
        // The width of the text before the name gives the link's left edge: with the line starting
        // at 250 and 80 pixels of text in front, the link begins at 330. A name that isn't in the
        // line gets a rectangle at the line's start.
        const size_t at = line.find(name);
        const int before = at == std::string::npos ? 0 : p11.StringWid(line.substr(0, at));
        return dash3d::GridRect(left + before, bottom - 26, p11.StringWid(name), 11);
    };
    // Both are stored anew on each frame that draws the strip, so they follow the window as it
    // moves the centre.
    TitleScreen::m_termsAndConditionsLinkDimensions = link(text::termsAndConditions);
    TitleScreen::m_privacyPolicyLinkDimensions = link(text::privacyPolicy);
}

}  // namespace

int32_t TitleScreen::StripBottom() {
    // The strip hangs from the background's lower edge, or from the safe area's height if that is
    // smaller. With 503 and 480 it is 480; a safe height of 0 is ignored. Drawing and click tests
    // both use this result, which keeps them aligned.
    int32_t bottom = m_backgroundHeight;
    if (const Client* client = TheClient(); client != nullptr && client->GetUISafeArea().height > 0)
        bottom = std::min(bottom, client->GetUISafeArea().height);
    return bottom;
}

void TitleScreen::LoadDrawSprites(torvik3::Cask* spriteArchive) {
    // The mirrored half is made from m_titleBack, so that picture has to be loaded before this
    // call; without it the copy stays empty.
    m_titleBack2 = m_titleBack ? m_titleBack->CopyHFlip() : shared_ptr<graphics::Pix32>();
    m_titleBut = LoadSprite(spriteArchive, "titlebutton");
    m_titleButLarge = LoadSprite(spriteArchive, "titlebutton_large");
    m_textPlayNow = LoadSprite(spriteArchive, "play_now_text");
    m_optionsRadioButtonNoneHighlight = LoadSprite(spriteArchive, "options_radio_buttons,4");
    m_optionsRadioButtonYes = LoadSprite(spriteArchive, "options_radio_buttons,2");
    m_optionsRadioButtonYesHighlight = LoadSprite(spriteArchive, "options_radio_buttons,6");
    m_titleMute = spriteArchive != nullptr ? graphics::pixloader::Makepix32Array(*spriteArchive, "title_mute", "")
                                           : Array<graphics::Pix32>();
    m_loginIcon = spriteArchive != nullptr ? graphics::pixloader::Makepix32Array(*spriteArchive, "login_icons", "")
                                           : Array<graphics::Pix32>();
    // The object is made even without an archive, then with an empty sprite array.
    m_flames = std::make_unique<TitleFlames>(spriteArchive != nullptr
                                                 ? graphics::pixloader::Makepix8Array(*spriteArchive, "vosks", "")
                                                 : Array<graphics::Pix8>());
    const Client* client = TheClient();
    // Without a client the flags count as 0, which selects the plain logo.
    if (spriteArchive != nullptr) SetLogo(*spriteArchive, client != nullptr ? int(client->GetConfigDocument().GetWorldFlags()) : 0);
    // Clearing the times makes the opening play again after each load of the sprites.
    m_initialOpenAnimStartTime = -1;
    m_initialOpenAnimFinishTime = -1;
}

// Does nothing until the client exists and the MIDI manager is initialised, so a call made too
// early has to be repeated later.
void TitleScreen::StartTitleMusic() {
    Client* client = TheClient();
    if (client == nullptr || !midi2::MidiManager::IsInitialised()) return;
    // A muted title still starts its song, at volume 0. Unmuting therefore needs just SetVolume,
    // as OnMuteTitleScreenChanged does, and no new request.
    const int32_t volume = Muted() ? 0 : TitleVolume();
    midi2::MidiRequestList requests;
    requests.push_back(
        tvk::make_shared<midi2::MidiRequest>(client->GetAssetLoader().GetAssets().GetArchive(6), "vale main", "", volume, true));
    midi2::MidiManager::Play(requests, 0, 0, 0, 100, false);
    midi2::MidiManager::ResetPreviousSongs();
}

void TitleScreen::OnMuteTitleScreenChanged() {
    if (midi2::MidiManager::IsInitialised()) midi2::MidiManager::SetVolume(Muted() ? 0 : TitleVolume());
}

void TitleScreen::OnMidiVolumeChanged() {
    // The mute setting is asked here as well, so a changed volume can't make a muted title
    // audible.
    if (midi2::MidiManager::IsInitialised()) midi2::MidiManager::SetVolume(Muted() ? 0 : TitleVolume());
}

void TitleScreen::OnFullscreenChanged() {
    // Copies the option into the check box's tick, so the box follows a change made elsewhere.
    // Without options the tick stays as it was.
    if (const option::DeviceOptions* options = Options()) m_toggleFullscreenCheckboxTicked = options->GetFullscreen();
}

void TitleScreen::ReleaseDrawSprites() {
    m_titleBack2.reset();
    m_logo.reset();
    m_titleBut.reset();
    m_titleButLarge.reset();
    m_textPlayNow.reset();
    m_optionsRadioButtonNoneHighlight.reset();
    m_optionsRadioButtonYes.reset();
    m_optionsRadioButtonYesHighlight.reset();
    m_titleMute = Array<graphics::Pix32>();
    m_loginIcon = Array<graphics::Pix32>();
    // The flames are closed while the object still exists, and only then released.
    if (m_flames) m_flames->Close();
    m_flames.reset();
}

void TitleScreen::SetLogo(torvik3::Cask& sprites, int worldFlags) {
    const char* name = "logo_qmrk";
    // The first matching flag wins. Flags of 0x60000000 hold both high bits and give the lastlight
    // logo; with none of the three set the default name stays.
    if ((uint32_t(worldFlags) & 0x20000000u) != 0)
        name = "logo_lastlight_mode";
    else if ((uint32_t(worldFlags) & 0x40000000u) != 0)
        name = "logo_seasonal_mode";
    else if ((worldFlags & 0x100) != 0)
        name = "logo_speedrunning";
    // If the archive has no such sprite the pointer can be empty, and PlotTitle then leaves the
    // logo out.
    m_logo = LoadSprite(&sprites, name);
}

const graphics::Pix32* TitleScreen::GetRadioButton(bool ticked, bool highlighted) {
    // The four pictures cover ticked or not, each highlighted or not. The result is null while the
    // picture isn't loaded, which is why callers test it before plotting.
    const shared_ptr<graphics::Pix32>& sprite = ticked ? (highlighted ? m_optionsRadioButtonYesHighlight : m_optionsRadioButtonYes)
                                                       : (highlighted ? m_optionsRadioButtonNoneHighlight : m_optionsRadioButtonNone);
    return sprite.get();
}

void TitleScreen::PlotTitle(graphics::Pix2D& target) {
    // The left half's last column is m_xOf + 382, where the mirrored half begins, so the two share
    // one column and no seam shows. A picture 383 wide starts exactly at m_xOf.
    if (m_titleBack) target.PlotSprite(*m_titleBack, m_xOf + 383 - m_titleBack->m_width, 0);
    if (m_titleBack2) target.PlotSprite(*m_titleBack2, m_xOf + 382, 0);
    if (m_logo)
        target.PlotSprite(*m_logo, m_xOf + 382 - m_logo->m_width / 2 - m_logo->m_offsetY, 89 - m_logo->m_height / 2);
}

bool TitleScreen::HandleAudioButtons(int x, int y) {
    option::DeviceOptions* options = Options();
    if (options == nullptr) return false;
    // The same bottom and offsets as in DrawSoundControls, so the 35-pixel mute area lies on the
    // plotted button.
    const int bottom = StripBottom();
    if (x >= m_xOf + 710 && x <= m_xOf + 745 && y >= bottom - 55 && y <= bottom - 20) {
        options->ToggleMuteTitleScreen();
        return true;
    }
    for (size_t i = 0; i < m_volumeSliderPositions.size(); ++i) {
        // The bounds are inclusive and the loop goes on after a hit. If two volume pieces share a
        // column, the later one's volume is what stays.
        const dash3d::GridRect& r = m_volumeSliderPositions[i];
        if (x < r.x || x > r.x + r.width || y < r.y || y > r.y + r.height) continue;
        // The first piece switches the mute, while piece i sets the volume to 25 * i, so piece 3
        // gives 75. DrawSoundControls divides by 25 again and puts the knob on the piece that was
        // clicked.
        if (i == 0) {
            options->ToggleMuteTitleScreen();
        } else {
            // Choosing a volume also ends the mute, or the click would change a number and nothing
            // could be heard.
            if (options->GetMuteTitleScreen()) options->SetMuteTitleScreen(false);
            options->SetTitleVolume(int32_t(25 * i));
        }
    }
    return false;
}

// Paints one frame from back to front: background and logo, loading screen, the box for the
// client's state, flames, sound controls and legal strip. It also prepares what the click handling
// reads, namely the offsets and the slider's rectangles, so those are as fresh as the last frame.
void TitleScreen::Draw(const shared_ptr<jstring::PixfontGeneric>& b12, const shared_ptr<jstring::PixfontGeneric>& p11,
                       const shared_ptr<jstring::PixfontGeneric>& p12, bool, graphics::Pix2D& target) {
    if (!TVK_VERIFY_MSG(!m_backgroundMode, "TitleScreen is in background mode. Don't call TitleScreen::Draw()")) return;
    Client* client = TheClient();
    target.Cls();
    // Must come before the two sums below, which the box's drawing helpers read through X() and
    // C().
    ComputeSafeOffset(m_xOf, client);
    m_sXOf = m_xOf + 202;
    m_sXOfCentre = m_xOf + 382;
    const int bottom = StripBottom();
    bool opened = false;
    if (m_titleBack) {
        // Tried on each frame until the sprites are there, since the archive may arrive after the
        // title is first shown.
        if (m_volumeOptionsBobbleSlider.size() == 0 && client != nullptr &&
            client->GetAssetLoader().GetAssets().GetArchive(8) != nullptr)
            m_volumeOptionsBobbleSlider = graphics::pixloader::Makepix32Array(*client->GetAssetLoader().GetAssets().GetArchive(8),
                                                                              "volume_options_bobble_slider", "");
        // The size is unsigned, so taking 1 from an empty set would wrap to a huge count; hence
        // the test.
        const size_t pieces = m_volumeOptionsBobbleSlider.size() > 0 ? m_volumeOptionsBobbleSlider.size() - 1 : 0;
        m_volumeSliderPositions.resize(pieces);
        for (size_t i = 0; i < pieces; ++i) {
            const graphics::Pix32& piece = m_volumeOptionsBobbleSlider[i + 1];
            m_volumeSliderPositions[i] = {m_xOf + 616 + SLIDER_STEP * int(i), bottom - 82, piece.m_width, piece.m_height};
        }
        // The world list replaces the whole title. No clipping has been set yet, so this return
        // needs no reset, and an opening that has not begun waits until the list is closed.
        if (m_worldSwitcherOpen) {
            if (b12 && p11) WorldSwitchRender(*b12, *p11, target);
            return;
        }
        const int64_t now = int64_t(SystemTimer::GetTimeMS());
        if (m_initialOpenAnimStartTime < 0) {
            // First frame at 10000 ms: the opening starts at 10300 and is finished at 10900.
            m_initialOpenAnimStartTime = now + OPEN_DELAY_MS;
            m_initialOpenAnimFinishTime = now + OPEN_DELAY_MS + OPEN_DURATION_MS;
        }
        // During the delay the frame stays as Cls left it, without even the loading screen.
        if (now < m_initialOpenAnimStartTime) return;
        if (now < m_initialOpenAnimFinishTime) {
            // t runs from 0 to 1. With 300 ms left it is 0.5, cubed 0.125; for a target 765 wide
            // that gives int(0.125 * 382) = 47 pixels to either side of the centre. The cube makes
            // the gap open slowly at first and fast at the end.
            const float t = 1.0f - float(m_initialOpenAnimFinishTime - now) / float(OPEN_DURATION_MS);
            const int half = int(CubicAcceleration(t) * float(target.GetWidth() / 2));
            // The clipping holds for everything drawn after it in this frame, so the exits below
            // have to reset it.
            target.SetClipping(m_sXOfCentre - half, 0, m_sXOfCentre + half, 503);
        } else {
            opened = true;
        }
        PlotTitle(target);
    }
    // The loading screen brings its own pictures and font: it runs before
    // the game's fonts are in.
    if (m_loading) {
        m_loading->SetLoadingText(m_loadString);
        // The clamp comes before the cast, because a negative position would turn into a huge
        // unsigned number.
        m_loading->Advance(unsigned(std::clamp(m_loadPos, 0, 100)));
        m_loading->Render(target, m_xOf, 0);
    }
    // From here on the fonts are dereferenced. Until all three and the background are in, the
    // frame ends with the loading screen, and the clipping is taken off.
    if (!m_titleBack || !b12 || !p11 || !p12) {
        target.ResetClipping();
        return;
    }
    // Without a client the state counts as 10, so the login box is still drawn.
    const int32_t state = client != nullptr ? int32_t(client->GetMainStates().GetMainState()) : 10;
    // The order matters: the loading states come first, and LOGINSCREEN_CONNECTING is tested
    // before 10 and 11, so in those states it replaces the normal box. Any state not named here
    // gets no box.
    if (state == 5 || state == 2) {
        DrawLoading(target, *b12, m_xOf);
    } else if (state == 20 || m_loginscreen == LOGINSCREEN_CONNECTING) {
        DrawConnecting(target, *b12);
    } else if (state == 10 || state == 11) {
        if (m_titleBox) target.PlotSprite(*m_titleBox, X(), Y());
        DrawScreen(target, *b12, *p11, *p12);
    }
    // Drawn once the opening is over, when no clipping was set in this frame, so the fires at the
    // sides are not cut off.
    if (opened) DrawFlames(target);
    DrawSoundControls(target, bottom);
    // The language is compared by address, so it has to be the shared Language::EN object itself.
    // A missing client counts as English.
    const bool english = client == nullptr || client->GetSettings().GetLanguage() == &Language::EN;
    // In the other languages the strip is skipped as a whole, so its link rectangles are not
    // renewed either.
    if (state >= 6 && english) DrawLegalStrip(target, *b12, *p11, bottom);
    target.ResetClipping();
}

}  // namespace tvk::quellmark
