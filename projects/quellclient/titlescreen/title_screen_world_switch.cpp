// The title screen's world switcher: the grid of world boxes with its sort
// headers, scrolling and tooltips, and the switch to a chosen world.
#include <algorithm>
#include <string>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/options/device_options.h"
#include "quellclient/titlescreen/game_world.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/titlescreen/titlescreen_input_handler.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark {

// The layout of the last drawn grid. WorldSwitchRender fills it and WorldSwitchLoop reads it for
// the arrow strips, so its calculated flag also tells that boxes have been drawn since
// WorldSwitchEnter cleared it.
WorldSwitcherStructure TitleScreen::m_worldSwitcherStructure;
// Columns scrolled off to the left. WorldSwitchLoop moves it one step at a time and tests it
// against 0 and m_slMaxScroll before each step.
int32_t TitleScreen::m_slStartColumn = 0;
int32_t TitleScreen::m_slMaxScroll = 0;
// A position in the GameWorld list, not a world id: the selectable world under the pointer in the
// last drawn frame, or -1 for none.
int32_t TitleScreen::m_slLastWorld = -1;
Array<graphics::Pix32> TitleScreen::m_slBack;
// Indexed by members * 8 + location, so the free worlds' eight flags come before the members
// worlds' flags.
Array<graphics::Pix32> TitleScreen::m_slFlags;
// Entries 0 and 1 are the idle arrows for directions 0 and 1; 2 and 3 replace them on the column
// that leads the sort.
Array<graphics::Pix32> TitleScreen::m_slArrows;
Array<graphics::Pix32> TitleScreen::m_slStars;
shared_ptr<graphics::Pix32> TitleScreen::m_slLeftArrow;
shared_ptr<graphics::Pix32> TitleScreen::m_slRightArrow;
bool TitleScreen::m_slSpritesRequested = false;

namespace {

constexpr int32_t FRAME_WIDTH = 765;
constexpr int32_t FRAME_HEIGHT = 480;
constexpr int32_t HEADER_HEIGHT = 23;
// The title frame's rows: the header and the world grid's 480 under it.
constexpr int32_t FRAME_ROWS = HEADER_HEIGHT + FRAME_HEIGHT;
// The default world's line: its letters stand 9 rows tall on the small
// font's baseline, the tail of its "y" 2 rows under it.
constexpr int32_t LINE_LETTERS = 9;
constexpr int32_t LINE_DESCENT = 2;
constexpr uint32_t BLACK = 0x000000;
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t RED = 0xFF0000;

// The four sort headers: base x, sort key, label.
struct Header {
    int32_t x;
    int32_t key;
    const std::string& label;
};

Array<graphics::Pix32> LoadSet(torvik3::Cask& archive, const char* name) {
    return graphics::pixloader::Makepix32Array(archive, name, "");
}

// Box origin of the world at index, for a grid whose first visible column
// starts at index startColumn x rows.
void BoxOrigin(const WorldSwitcherStructure& s, int32_t index, int32_t& x, int32_t& y) {
    // Indexes count down a column first, then across. With 200 worlds (24 rows, left 59, top 12,
    // gaps 5 and 0) scrolled by one column, index 50 gives relative 26, so column 1, row 2, and
    // its box starts at x = 59 + 93 = 152, y = 12 + 23 + 38 = 73. Callers pass no index before the
    // first visible column, as relative would go negative.
    const int32_t relative = index - TitleScreen::m_slStartColumn * s.rows;
    const int32_t column = relative / s.rows;
    const int32_t row = relative % s.rows;
    x = s.left + column * (s.columnGap + s.boxWidth);
    // s.top is measured inside the grid area, so the header's height is added to get a row of the
    // frame.
    y = s.top + HEADER_HEIGHT + row * (s.rowGap + s.boxHeight);
}

void LoadSprites() {
    // Called on every drawn frame. Until the client and its sprite archive exist it returns
    // without setting the flag, so the next frame tries again; after that the sprites are not
    // loaded a second time.
    if (TitleScreen::m_slSpritesRequested) return;
    Client* client = Client::Instance();
    torvik3::Cask* sprites = client != nullptr ? client->GetAssetLoader().GetAssets().GetArchive(8) : nullptr;
    if (sprites == nullptr) return;
    TitleScreen::m_slSpritesRequested = true;
    TitleScreen::m_slBack = LoadSet(*sprites, "sl_back");
    TitleScreen::m_slFlags = LoadSet(*sprites, "sl_flags");
    TitleScreen::m_slArrows = LoadSet(*sprites, "sl_arrows");
    TitleScreen::m_slStars = LoadSet(*sprites, "sl_stars");
    TitleScreen::m_slLeftArrow = graphics::pixloader::Makepix32(*sprites, "leftarrow", "");
    TitleScreen::m_slRightArrow = graphics::pixloader::Makepix32(*sprites, "rightarrow", "");
}

// The first row under a layout's lowest boxes.
int32_t GridBottom(const WorldSwitcherStructure& s) {
    // There is one gap fewer than there are rows. For 22 rows: top 10, boxes 22 * 19 = 418, gaps
    // 21 * 2 = 42, so 23 + 10 + 418 + 42 = 493.
    return HEADER_HEIGHT + s.top + s.rows * s.boxHeight + (s.rows - 1) * s.rowGap;
}

// The default world's line stands under the world rows at the frame's
// foot, its descenders ending on the frame's last row. Only the 22-row
// layouts' boxes reach lower than its letters' top (to row 492): there it
// sits one row lower, its letters still clear of the boxes and a
// descender's last row outside the frame.
int32_t DefaultWorldBaseline(bool boxes, const WorldSwitcherStructure& s) {
    const int32_t foot = FRAME_ROWS - LINE_DESCENT;
    // The layout is read only when there are boxes, so a caller without backgrounds may pass one
    // that was never calculated. With 22 rows the result is max(501, 493 + 9) = 502; with 24 rows
    // the boxes end at 491 and the foot's 501 wins.
    return boxes ? std::max(foot, GridBottom(s) + LINE_LETTERS) : foot;
}

// Without an app the frame's own size stands in for the safe area, so centring still has a usable
// height.
int32_t SafeHeight(const javapal::RadiZeved* app) { return app != nullptr ? app->GetUISafeArea().height : FRAME_HEIGHT; }
int32_t SafeWidth(const javapal::RadiZeved* app) { return app != nullptr ? app->GetUISafeArea().width : FRAME_WIDTH; }

}  // namespace

void TitleScreen::CalculateWorldSwitcherStructure(WorldSwitcherStructure& s) {
    CalculateWorldSwitcherStructure(s, GameWorld::GetCount());
}

// Shrinks a 7 by 24 grid for as long as the worlds still fit, then centres it. Above 168 worlds
// nothing shrinks and the rest is reached by scrolling. It depends on the count alone, so
// WorldSwitchWorldUnderPointer can work out the same layout again by itself.
void TitleScreen::CalculateWorldSwitcherStructure(WorldSwitcherStructure& s, int32_t worldCount) {
    // With no worlds every shrinking step would hold for ever: an empty list
    // is laid out as one empty cell.
    const int32_t n = std::max(worldCount, 1);
    s.boxWidth = 88;
    s.boxHeight = 19;
    s.columns = 7;
    s.rows = 24;
    s.calculated = true;
    // Each pass takes off at most one column and two rows, which keeps the grid's shape balanced.
    // For 100 worlds: 7x24 becomes 6x22 (22 * 6 = 132), then 5x20 (20 * 5 = 100), and the third
    // pass changes nothing and ends the loop. Neither side can reach 0, because the product tested
    // would be 0 and n is at least 1.
    for (;;) {
        const int32_t columns = s.columns;
        const int32_t rows = s.rows;
        if ((s.columns - 1) * s.rows >= n) s.columns -= 1;
        if ((s.rows - 1) * s.columns >= n) s.rows -= 1;
        if ((s.rows - 1) * s.columns >= n) s.rows -= 1;
        if (columns == s.columns && rows == s.rows) break;
    }
    // The spare width is shared among the gaps and both margins, but a gap never exceeds 5. For 5
    // columns (765 - 440) / 6 = 54 is cut to 5; for 24 rows the spare 24 pixels over 25 gaps give
    // a row gap of 0.
    s.columnGap = std::min(5, (FRAME_WIDTH - s.boxWidth * s.columns) / (s.columns + 1));
    s.rowGap = std::min(5, (FRAME_HEIGHT - s.boxHeight * s.rows) / (s.rows + 1));
    // Half of what boxes and inner gaps leave over. For 5 columns: (-4 * 5 - 440 + 765) / 2 = 152,
    // and the right edge is then 5 * 93 - 5 + 152 = 612.
    s.left = ((1 - s.columns) * s.columnGap - s.boxWidth * s.columns + FRAME_WIDTH) / 2;
    s.right = s.columns * (s.columnGap + s.boxWidth) - s.columnGap + s.left;
    s.top = ((1 - s.rows) * s.rowGap - s.boxHeight * s.rows + FRAME_HEIGHT) / 2;
}

// The low bit of the index is the members flag and the even part selects the mode, so a members
// PVP world gets 2 | 1 = 3. The order of the tests is the precedence when a world has several
// modes: no-save wins over beta, and beta over the others.
int32_t TitleScreen::WorldBackgroundIndex(const GameWorld& world) {
    const int32_t members = world.IsMembers() ? 1 : 0;
    int32_t index = members;
    if (world.IsNoSave()) {
        index = members | 6;
    } else if (world.IsBeta()) {
        index = members | 14;
    } else if (world.IsLastlight()) {
        index = members | 4;
    } else if (world.IsSeasonal()) {
        index = members | 8;
    } else if (world.IsPVP()) {
        index = members | 2;
    } else if (world.IsSpeedrunWorld()) {
        index = members | 10;
    } else if (world.IsFreshStart()) {
        index = members | 12;
    }
    // When fewer backgrounds are loaded than the mode needs, the plain free or members one (0 or
    // 1) is used instead.
    return index < int32_t(m_slBack.size()) ? index : members;
}

std::string TitleScreen::WorldPlayerText(const GameWorld& world) {
    if (world.m_players == GameWorld::OFFLINE) return constants::text::offlineworld;
    if (world.m_players >= GameWorld::FULL_PLAYERS) return constants::text::fullworld;
    return std::to_string(world.m_players);
}

// Only a change of the beta bit counts. Two worlds that differ in other flags, such as the PVP
// one, need no reload.
bool TitleScreen::SwitchNeedsConfigReload(uint32_t oldFlags, uint32_t newFlags) {
    return oldFlags != newFlags && ((oldFlags ^ newFlags) & GameWorld::FLAG_BETA) != 0;
}

// Points the client at another world: settings first, then the login attempt. It does not reload
// the configs; WorldSwitchLoop does that afterwards, from the flags it read before the call.
void TitleScreen::SwitchToWorld(const GameWorld& world) {
    Client* client = Client::Instance();
    if (client == nullptr) return;
    if (world.IsMembers() != client->GetSettings().IsMembersWorld()) {
        client->GetSettings().SetMembersWorld(world.IsMembers());
        configdecoder::ObjType::SwitchMembers(world.IsMembers());
        if (shared_ptr<ApplicationContext> context = client->GetApplicationContext())
            context->StorePreferenceOnDevice(ApplicationContext::MEMBERS_PREFERENCE_KEY, world.IsMembers() ? 1 : 0);
    }
    // The logo follows the world's mode (seasonal, speed-running and the rest).
    if (int32_t(world.m_flags) != client->GetConfigDocument().GetWorldFlags()) {
        if (torvik3::Cask* sprites = client->GetAssetLoader().GetAssets().GetArchive(8)) SetLogo(*sprites, int32_t(world.m_flags));
    }
    client->GetSettings().SetGameHost(world.m_host);
    client->SetWorldId(world.m_id);
    client->GetConfigDocument().SetWorldFlags(static_cast<int32_t>(world.m_flags));
    client->GetConfigDocument().SetCacheDirSuffix(world.m_cacheSuffix);
    // In live mode the ports are the same for every world; otherwise the world id is added to a
    // base, so world 301 has 50301 as its second port. The ports must be set before SetWorld,
    // which is given GetGamePort.
    if (client->GetSettings().IsLiveMode()) {
        client->GetSettings().SetGamePorts(ClientSettings::LIVE_GAME_PORT, 443, ClientSettings::LIVE_GAME_PORT);
    } else {
        client->GetSettings().SetGamePorts(ClientSettings::GAME_PORT_BASE + world.m_id, 50000 + world.m_id,
                             ClientSettings::GAME_PORT_BASE + world.m_id);
    }
    // The next login goes to the chosen world's host and port.
    client->GetLoginAttempt().SetWorld(world.m_host, client->GetSettings().GetGamePort());
    // An acceptance given for the previous world does not carry over to the new one.
    m_worldWarningAccepted = false;
    SetDefaultWorldCheckboxState();
    LOG_INFO("Switched to world %d (%s port %d)", world.m_id, world.m_host.c_str(), client->GetSettings().GetGamePort());
}

void TitleScreen::SetDefaultWorldCheckboxState() {
    const Client* client = Client::Instance();
    m_defaultWorldCheckboxTicked =
        client != nullptr && client->GetDefaultWorldId() == client->GetSettings().GetWorldId();
}

// Unticking clears the stored default only if it is the current world; a default that names
// another world is kept. The -1 written here is shown by WorldSwitchRender as no default, as is
// any id below 1.
void TitleScreen::SaveDefaultWorld() {
    Client* client = Client::Instance();
    option::DeviceOptions* options = client != nullptr ? client->GetComputerSettings().GetDeviceOptions() : nullptr;
    if (options == nullptr) return;
    if (m_defaultWorldCheckboxTicked) {
        options->SetDefaultWorldId(client->GetSettings().GetWorldId());
    } else if (options->GetDefaultWorldId() == client->GetSettings().GetWorldId()) {
        options->SetDefaultWorldId(-1);
    }
}

const std::string& TitleScreen::WorldButtonCaption() {
    static const std::string clickToSwitch = "Click to switch";
    static const std::string loading = "Loading...";
    // The unavailable state is tested first, so it is shown even if a download has started. All
    // three results are strings that outlive the call, as a reference is returned.
    if (GameWorld::IsListUnavailable()) return constants::text::login8_a;
    return GameWorld::HasWorldListDownloadStarted() ? loading : clickToSwitch;
}

void TitleScreen::WorldSwitchEnter() {
    // While ListFetch returns false the switcher stays closed, so the caller has to call again to
    // open it.
    if (!GameWorld::ListFetch()) return;
    const Client* client = Client::Instance();
    const int32_t defaultWorld = client != nullptr ? client->GetDefaultWorldId() : -1;
    if (defaultWorld >= 1)
        LOG_INFO("World switcher opened with %d worlds; the default world is %d", GameWorld::GetCount(), defaultWorld);
    else
        LOG_INFO("World switcher opened with %d worlds; no default world", GameWorld::GetCount());
    m_worldSwitcherOpen = true;
    m_slStartColumn = 0;
    m_slMaxScroll = 0;
    // Makes WorldSwitchLoop ignore clicks on the arrow strips until WorldSwitchRender has stored a
    // layout for this opening.
    m_worldSwitcherStructure.calculated = false;
}

void TitleScreen::WorldSwitchExit(graphics::Pix2D* target) {
    m_worldSwitcherOpen = false;
    // The title background is drawn again by the title screen's own frame.
    if (target != nullptr) target->Cls();
}

int32_t TitleScreen::WorldSwitchWorldUnderPointer() {
    WorldSwitcherStructure s;
    CalculateWorldSwitcherStructure(s);
    // Boxes are laid out relative to the frame, which is shifted by m_xOf horizontally and not at
    // all vertically.
    const int32_t px = m_inputHandler.GetPointerX() - m_xOf;
    const int32_t py = m_inputHandler.GetPointerY();
    // The scan runs to the end of the list, past the last visible column, and does not ask whether
    // a world is selectable. WorldSwitchLoop therefore accepts the result only when it equals
    // m_slLastWorld.
    for (int32_t i = std::max(0, m_slStartColumn * s.rows); i < GameWorld::GetCount(); ++i) {
        int32_t x = 0;
        int32_t y = 0;
        BoxOrigin(s, i, x, y);
        if (px >= x && px < x + s.boxWidth && py >= y && py < y + s.boxHeight) return i;
    }
    return -1;
}

void TitleScreen::WorldSwitchRender(const jstring::PixfontGeneric& large, const jstring::PixfontGeneric& small,
                                    graphics::Pix2D& target) {
    using namespace constants::text;
    LoadSprites();
    const Client* client = Client::Instance();
    const int32_t xo = m_xOf;
    target.FillRect(xo, HEADER_HEIGHT, FRAME_WIDTH, FRAME_HEIGHT, BLACK);
    target.FillRectVGradTrans(xo, 0, 125, HEADER_HEIGHT, 0xBD9839, 0x8B6608, 255, 255);
    target.FillRectVGradTrans(xo + 125, 0, 640, HEADER_HEIGHT, 0x4F4F4F, 0x292929, 255, 255);
    large.CentreString(selectaworld, xo + 62, 15, int(BLACK), -1, target);
    if (m_slStars.size() >= 2) {
        target.PlotSprite(m_slStars[1], xo + 140, 1);
        small.DrawString("Members only world", xo + 152, 10, int(WHITE), -1, target);
        target.PlotSprite(m_slStars[0], xo + 140, 12);
        small.DrawString("Free world", xo + 152, 21, int(WHITE), -1, target);
    }
    if (m_slArrows.size() >= 4) {
        // Each header's first arrow stands at x, the second 15 further on and the label at 32. The
        // click zones in WorldSwitchLoop repeat these positions as numbers, so both must be
        // changed together.
        const Header headers[] = {{280, 0, sl_world}, {390, 1, sl_players}, {500, 2, sl_location}, {610, 3, sl_type}};
        const std::array<int32_t, 4>& ordering = GameWorld::GetOrdering();
        const std::array<int32_t, 4>& dirs = GameWorld::GetDirs();
        for (const Header& h : headers) {
            // Only the leading sort key is highlighted. If ordering[0] is 1 and dirs[0] is 0, the
            // players header shows arrows 2 and 1 while the other headers show 0 and 1.
            const bool first = ordering[0] == h.key;
            target.PlotSprite(m_slArrows[first && dirs[0] == 0 ? 2 : 0], xo + h.x, 4);
            target.PlotSprite(m_slArrows[first && dirs[0] == 1 ? 3 : 1], xo + h.x + 15, 4);
            large.DrawString(h.label, xo + h.x + 32, 17, int(WHITE), -1, target);
        }
    }
    // Under the world rows, inside the frame (its 503 rows hold no room
    // below the grid's 480). The layout is the boxes' below, worked out
    // once; without the backgrounds there are no boxes, and no layout.
    WorldSwitcherStructure layout;
    if (!m_slBack.empty()) CalculateWorldSwitcherStructure(layout);
    const int32_t defaultWorld = client != nullptr ? client->GetDefaultWorldId() : -1;
    small.DrawString(defaultWorld >= 1 ? "Current default world is " + std::to_string(defaultWorld)
                                       : std::string("No default world currently set"),
                     xo + 280, DefaultWorldBaseline(!m_slBack.empty(), layout), int(WHITE), -1, target);
    target.FillRect(xo + 708, 4, 50, 16, BLACK);
    small.CentreString("Cancel", xo + 733, 16, int(WHITE), -1, target);

    // Cleared before the early return, so that without backgrounds no world from an earlier frame
    // can be clicked.
    m_slLastWorld = -1;
    if (m_slBack.empty()) return;
    WorldSwitcherStructure& s = m_worldSwitcherStructure;
    // Hands the layout to WorldSwitchLoop, which handles input against what was drawn here.
    s = layout;
    const int32_t n = GameWorld::GetCount();
    // The columns needed, rounded up, less the visible ones. For 200 worlds in 7 columns of 24:
    // 223 / 24 = 9, so 2 steps of scrolling; a list that fits gives 0.
    m_slMaxScroll = std::max(0, (n + s.rows - 1) / s.rows - s.columns);

    const int32_t h = SafeHeight(client);
    if (m_slStartColumn > 0 && m_slLeftArrow) {
        target.PlotSprite(*m_slLeftArrow, s.left + xo - m_slLeftArrow->m_width - 2 * s.columnGap,
                          h / 2 - m_slLeftArrow->m_height / 2);
    }
    if (m_slStartColumn < m_slMaxScroll && m_slRightArrow) {
        target.PlotSprite(*m_slRightArrow, s.right + xo + 2 * s.columnGap, h / 2 - m_slRightArrow->m_height / 2);
    }

    const int32_t px = m_inputHandler.GetPointerX() - xo;
    const int32_t py = m_inputHandler.GetPointerY();
    const int32_t first = m_slStartColumn * s.rows;
    const int32_t end = std::min(n, first + s.columns * s.rows);
    for (int32_t i = std::max(0, first); i < end; ++i) {
        const GameWorld& world = *GameWorld::GetAt(i);
        int32_t x = 0;
        int32_t y = 0;
        BoxOrigin(s, i, x, y);
        const int32_t members = world.IsMembers() ? 1 : 0;
        // Follows the precedence of WorldBackgroundIndex, so a no-save or beta world with the
        // Lastlight flag keeps its black number.
        const bool lastlight = !world.IsNoSave() && !world.IsBeta() && world.IsLastlight();
        const graphics::Pix32& back = m_slBack[size_t(WorldBackgroundIndex(world))];
        // A world that is not selectable is neither lit nor remembered, so it has no tooltip and a
        // click on it does nothing.
        if (px >= x && px < x + s.boxWidth && py >= y && py < y + s.boxHeight && world.IsSelectable()) {
            m_slLastWorld = i;
            target.LitPlotSprite(back, xo + x, y, 128, WHITE);
        } else {
            target.PlotSprite(back, xo + x, y);
        }
        // A location code beyond the loaded flags has no flag to show.
        const int32_t flag = members * 8 + world.m_location;
        if (flag < int32_t(m_slFlags.size())) target.PlotSprite(m_slFlags[size_t(flag)], xo + x + 29, y);
        large.CentreString(std::to_string(world.m_id), xo + x + 15, y + s.boxHeight / 2 + 5,
                           int(lastlight ? RED : BLACK), -1, target);
        small.CentreString(WorldPlayerText(world), xo + x + 60, y + s.boxHeight / 2 + 5, int(WHITE), -1, target);
    }

    // Drawn after the loop so that later boxes cannot cover the tooltip.
    if (m_slLastWorld != -1) {
        const std::string& activity = GameWorld::GetAt(m_slLastWorld)->m_activity;
        const int32_t fontHeight = small.m_baseline;
        const int32_t width = small.StringWid(activity) + 6;
        const int32_t height = fontHeight + 8;
        const int32_t pointerX = m_inputHandler.GetPointerX();
        const int32_t pointerY = m_inputHandler.GetPointerY();
        // The tooltip opens 25 rows below the pointer unless its end would pass row 480; then it
        // ends 25 rows above. With a font height of 12, pointer row 435 gives y = 460 and an end
        // at 480, while row 436 gives 436 - 45 = 391 and an end at 411.
        const int32_t y = pointerY + fontHeight + 33 < 481 ? pointerY + 25 : pointerY - fontHeight - 33;
        const int32_t x = pointerX - width / 2;
        target.FillRect(x, y, width, height, 0xFFFFA0);
        target.HLine(x, y, width, BLACK);
        target.HLine(x, y + height - 1, width, BLACK);
        target.VLine(x, y, height, BLACK);
        target.VLine(x + width - 1, y, height, BLACK);
        small.CentreString(activity, pointerX, y + fontHeight + 4, int(BLACK), -1, target);
    }
}

// Handles at most one action per call, with escape before the arrow keys and those before a click.
// It relies on the scroll limit, hovered world and layout left by the last WorldSwitchRender.
void TitleScreen::WorldSwitchLoop(javapal::RadiZeved& app, graphics::Pix2D* target) {
    TitlescreenInputHandler& in = m_inputHandler;
    const WorldSwitcherStructure& s = m_worldSwitcherStructure;
    if (in.GetEscape()) {
        WorldSwitchExit(target);
    } else if (in.GetLeft() && m_slStartColumn >= 1 && m_slLeftArrow) {
        --m_slStartColumn;
    } else if (in.GetRight() && m_slStartColumn < m_slMaxScroll && m_slRightArrow) {
        ++m_slStartColumn;
    } else if (in.GetClicked()) {
        const int32_t x = in.GetPointerX() - m_xOf;
        const int32_t y = in.GetPointerY();
        struct SortZone {
            int32_t from, to, key, dir;
        };
        // Both ends are inclusive. A column's first zone covers its left arrow; the second covers
        // the right arrow and the label, so a click on the label sorts in direction 1. Between
        // zones, as at x 361 to 389, nothing is sorted.
        static constexpr SortZone zones[] = {{280, 294, 0, 0}, {295, 360, 0, 1}, {390, 404, 1, 0}, {405, 470, 1, 1},
                                             {500, 514, 2, 0}, {515, 580, 2, 1}, {610, 624, 3, 0}, {625, 690, 3, 1}};
        bool handled = false;
        if (y >= 4 && y <= 18) {
            for (const SortZone& z : zones) {
                if (x >= z.from && x <= z.to) {
                    GameWorld::ListReorder(z.key, z.dir);
                    handled = true;
                    break;
                }
            }
        }
        if (!handled && x >= 708 && x <= 758 && y >= 4 && y <= 20) {
            WorldSwitchExit(target);
            handled = true;
        }
        // The pointer may have moved since the frame was drawn, so the world must be under it now
        // as well as lit then.
        if (!handled && m_slLastWorld != -1 && WorldSwitchWorldUnderPointer() == m_slLastWorld) {
            // A copy, because the cache suffix is changed for beta worlds and the list's own entry
            // must stay as it is.
            GameWorld world = *GameWorld::GetAt(m_slLastWorld);
            if (world.IsBeta()) world.m_cacheSuffix = Client::BETA_CACHE_DIR_SUFFIX;
            Client* client = Client::Instance();
            // Read before SwitchToWorld overwrites the flags; afterwards old and new would be
            // equal and the configs would never be reloaded.
            const uint32_t oldFlags = client != nullptr ? uint32_t(client->GetConfigDocument().GetWorldFlags()) : 0;
            SwitchToWorld(world);
            WorldSwitchExit(target);
            SetDefaultWorldCheckboxState();
            if (client != nullptr && SwitchNeedsConfigReload(oldFlags, world.m_flags)) client->GetAssetLoader().ReloadConfigs();
            handled = true;
        }
        if (!handled && s.calculated) {
            const int32_t ax = in.GetPointerX();
            const int32_t w = SafeWidth(&app);
            const int32_t h = SafeHeight(&app);
            // The arrows react over a whole margin strip, not just their sprite. With a safe area
            // of 765 by 480, m_xOf 0, left 59 and gap 5, the left strip is x 0 to 49, the right
            // one 716 to 765, both for y 140 to 340.
            const bool inBand = y >= h / 2 - 100 && y <= h / 2 + 100;
            if (inBand && ax >= 0 && ax <= s.left + m_xOf - 2 * s.columnGap) {
                if (m_slStartColumn > 0 && m_slLeftArrow) --m_slStartColumn;
            } else if (inBand && ax >= w - (m_xOf + s.left) + 2 * s.columnGap && ax <= w) {
                if (m_slStartColumn < m_slMaxScroll && m_slRightArrow) ++m_slStartColumn;
            }
        }
    }
    // Needed on every path: until the click is cleared, the input handler ignores further clicks
    // and pointer moves.
    in.ResetInteractionState();
}

}  // namespace tvk::quellmark
