#include "quellclient/titlescreen/title_screen.h"

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"

namespace tvk::quellmark {

const std::vector<std::string> TitleScreen::m_spriteNamesInBinary = {"titlewide.png"};
const std::vector<std::string> TitleScreen::m_spriteNames = {
    "logo_qmrk",   "logo_lastlight_mode",    "logo_seasonal_mode",
    "titlebox",    "titlebutton",            "titlebutton_large",
    "play_now_text", "titlebutton_wide42,1", "vosks",
    "title_mute",  "volume_options_bobble_slider", "options_radio_buttons,0",
    "options_radio_buttons,2", "options_radio_buttons,4", "options_radio_buttons,6",
    "login_icons", "sl_back",                "sl_flags",
    "sl_arrows",   "sl_stars",               "sl_button"};
const std::vector<std::string> TitleScreen::m_spriteNamesOptional = {"logo_speedrunning"};

std::string TitleScreen::m_loadString;
int32_t TitleScreen::m_loadPos = 10;
bool TitleScreen::m_open = false;
bool TitleScreen::m_backgroundMode = false;
bool TitleScreen::m_worldWarningAccepted = false;
int32_t TitleScreen::m_postAction = -1;
std::string TitleScreen::m_displayName;
std::string TitleScreen::m_loginUser;
std::string TitleScreen::m_loginPass;

int TitleScreen::Ready(torvik3::Cask& binaryArchive, torvik3::Cask& spritesArchive) {
    int ready = 0;
    for (const std::string& name : m_spriteNamesInBinary) ready += binaryArchive.RequestDownload(name.c_str(), "");
    for (const std::string& name : m_spriteNames) ready += spritesArchive.RequestDownload(name.c_str(), "");
    for (const std::string& name : m_spriteNamesOptional) ready += spritesArchive.RequestDownload(name.c_str(), "");
    return ready;
}

int TitleScreen::ReadyMax(torvik3::Cask& spritesArchive) {
    int count = int(m_spriteNamesInBinary.size() + m_spriteNames.size());
    for (const std::string& name : m_spriteNamesOptional) count += spritesArchive.GetGroupId(name.c_str()) != -1;
    return count;
}

void TitleScreen::DrawLoading(graphics::Pix2D& target, const jstring::PixfontGeneric& b12, int xOf) {
    constexpr uint32_t RED = 0x8C1111;
    constexpr uint32_t WHITE = 0xFFFFFF;
    const int x = xOf + 202;
    const int y = SY;
    const int progress = m_loadPos < 0 ? 0 : (m_loadPos > 100 ? 100 : m_loadPos);
    b12.CentreString("Quellmark is loading - please wait...", x + 180, y + 54, WHITE, 0, target);
    target.DrawRect(x + 28, y + 62, 304, 34, RED);
    target.DrawRect(x + 29, y + 63, 302, 32, 0);
    target.FillRect(x + 30, y + 64, progress * 3, 30, RED);
    target.FillRect(x + 30 + progress * 3, y + 64, 300 - progress * 3, 30, 0);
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
    m_backgroundMode = false;
}

}  // namespace tvk::quellmark
