#pragma once
// The title screen as far as loading uses it: the loading caption and bar
// position it draws while the client loads, the title-screen sprite groups
// whose download the loading stages wait for, the loading bar drawing, and
// closing. Class-wide state, used on the logic thread.
#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace tvk::quellmark {

namespace torvik3 {
class Cask;
}
namespace graphics {
class Pix2D;
}
namespace jstring {
class PixfontGeneric;
}
class TitlescreenInputHandler;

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

    // Closes an open title screen: clears its flags and displayed name.
    static void Close();
    static void SetDisplayName(const std::string& name) { m_displayName = name; }

    static std::string m_loadString;
    static int32_t m_loadPos;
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

    // ---- What a login attempt shows and reads ----
    // The three message lines of the login box, set together.
    static void LoginMes(const std::string& line1, const std::string& line2, const std::string& line3);
    // True when any of the three lines is not empty.
    static bool HasLoginMessage();
    // The account a login or its one-time token named: the display name is
    // shown; the desktop keeps neither in a key store.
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
    static int32_t m_loginSupportReason;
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
};

}  // namespace tvk::quellmark
