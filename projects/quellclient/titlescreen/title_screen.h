#pragma once
// The title screen as far as loading uses it: the loading caption and bar
// position it draws while the client loads, the title-screen sprite groups
// whose download the loading stages wait for, the loading bar drawing, and
// closing. Class-wide state, used on the logic thread.
#include <cstdint>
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

    static std::string m_loginMes1;
    static std::string m_loginMes2;
    static std::string m_loginMes3;
    static int32_t m_loginscreen;
    // The six-digit authenticator code typed, as a number.
    static int32_t m_loginTotpPin;
    // A date of birth was submitted: the next login block carries it once.
    static bool m_dobSubmitted;
    static int32_t m_dobInput;
};

}  // namespace tvk::quellmark
