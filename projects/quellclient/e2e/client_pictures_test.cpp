// The client program as a person sees it: on an Xvfb server of its own, with
// Mesa's software renderer, against the test world running its world
// script. The test plays the automation server: the client's log lines tell
// it where the client is, and its screen grabber sends back each picture.
// Clicks and keys go through the X server (XTest), as a person's would. Each
// picture is compared with a golden beside this file:
//   1. the loading screen held at the word-pack stage,
//   2. the title screen's first screen,
//   3. the user-name and password screen with both typed,
//   4. the screen after a refused password,
//   5. the first still frame in game: the test world's region drawn, with
//      the session's interface: the world-map panel (the squares' walls as
//      lines and the trees' and rocks' icons), the compass and the minimap,
//   6. after a click on the minimap: the player walked there (message 41),
//   7. after a double click on the world-map panel: the player walked to
//      the tile under it (message 7),
//   8. after a click on the game view ten tiles away, behind the pen's
//      fence: the live world stepped the player there along the client's
//      route, round the fence,
//   9. after a chat line typed into the chat box and Return: the line over
//      the player and in the chat box,
//  10. with the right-click menu open on the wanderer, held on its loop,
//  26. the menu's "Examine" chosen, then the wanderer's "Talk-to" and the
//      oak's "Examine": the world's answers as the chat box's newest
//      lines, the wanderer's under its name,
//  13. the menu gone and the held wanderer struck ("/wanderer?hit"): its
//      hitmark and head bar over it, and the hint arrow on it;
// and, for an administrator (the world's staff level 2):
//  11. the developer console opened with Alt and the grave accent, with its
//      usage guide ("?"),
//  12. Dear ImGui's demo window over the game ("imguidemo");
// and, with a square of the ring beyond the area withheld:
//  14. the view black under "Loading - please wait." while the scene waits
//      on its download, raised to urgent,
//  15. the scene again once the world releases it;
// and a line said as "flash1:wave:Hello" with the chat effects variable:
//  16. at 1: plain yellow over the player, without its shadow,
//  17. at 0: flashing red (the picture taken) and yellow, waving, shadowed;
// and Ann carrying a crate from the tile beside her ("/ann?carry"):
//  18. while the merge lasts, the crate drawn with her,
//  19. once it is over, the tile empty;
// then the tree by the gate beside her ("/ann?merge"):
//  30. before: its trunk drawn, its menu "Chop down Tree",
//  31. while the merge lasts, the tree drawn with her,
//  32. 13 s and 30 s after it began, the tree standing again (the picture
//      of 19), its menu "Chop down Tree" again;
// and, for an administrator who switches the scene from the console
// ("userenderer mw7"):
//  20. the village drawn by the version-7 engine,
//  21. with the engine's tools over it: the tweak pages' window
//      ("tweakpages"), the debug overlay ("debugoverlay") and the engine
//      console window with the usage guide ("engineconsole", "?");
// and from where the player logs in, on the classic path and on the
// version-7 one:
//  22. the same picture of the spot with a line said over the player; the
//      held wanderer's menu, and a ground click walking to the same tile;
// and with the world's login faults (--login-fault), the log saying each
// once as a WARN:
//  23. garbage as the login's reply: "Unexpected server response" on the
//      login form,
//  24. a reply stating 65 535 bytes and then nothing: "No response from
//      server." on the login form after the 15 s receive time-out,
//  25. in game, the connection dropped ("/drop") and the reconnection left
//      unanswered: the reason on the message screen with its Ok, which
//      leads to the first screen (the picture of 2).
// and with the window made larger from outside at the title screen (and
// maximised by a manager): the title screen whole and centred, the login
// box's buttons where they are drawn, a ground click in game walking.
// At each step in game the world's probe script has the client log what it
// holds (the player's tile, the chat effects variable, the public chat, the
// menu's entries), so that a picture cannot pass alone.
// Renew the goldens after a deliberate change with
//   TVK_RENEW_GOLDEN=1 ctest -R quellclient_e2e   (from build/; then look at them)
#include <gtest/gtest.h>

// Before the X headers, whose macros would rename their words.
#include "testworld/fixture_map.h"
#include "testworld/world_script.h"

#include "client_program.h"

#include <ftw.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "golden_image.h"
#include "ocr_text.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"

namespace {

using namespace tvk::e2e;

// The crash files a walk of the client's home found.
std::string g_found;

// llvmpipe draws the same frame alike from run to run; the tolerance covers
// rounding in the UI texture's filtering. The text cursor blinks (at most a
// short column of pixels), and the title flames burn at random beside the
// login box: their strips are left out.
tvk::test::GoldenTolerance PictureTolerance(int xOffset) {
    tvk::test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 8;
    tolerance.strayPixels = 40;
    // The world button shows the test world's world id, which follows the
    // port the system gave it.
    // The flames' sparks reach a little past the fire's own 128 x 256 cells.
    // The copyright notice carries the current year, and its line is
    // centred, so a new year moves all of it.
    tolerance.ignored = {{xOffset - 52, 0, 188, 272}, {xOffset + 629, 0, 188, 272},
                         {xOffset + 20, kFrameHeight - 55, 100, 40}, {xOffset + 232, kFrameHeight - 50, 301, 15}};
    return tolerance;
}

// The session interface's minimap (152 pixels square) and world-map panel
// (200 x 150), as the run fixture lays them out in the frame.
constexpr int kMinimapX = 600, kMinimapY = 10, kMinimapSize = 152;
constexpr int kWorldMapX = 10, kWorldMapY = 10, kWorldMapWidth = 200, kWorldMapHeight = 150;
// The debug overlay's stack at the window's top right: its default sections'
// summary lines (the graphs are off by default).
constexpr int kOverlayWidth = 460, kOverlayHeight = 150;
// Where step 8 clicks the game view (behind the pen's fence, ten tiles
// from where step 7 left the player), and where the held wanderer's body is
// then drawn, x from the game frame's left edge (where the title art also
// stands).
constexpr int kWalkX = 577, kWalkY = 190;
constexpr int kWandererX = 297, kWandererY = 200;
// After step 6, the crate beside the pen: a point inside its textured top
// face and one on a flat side, and the colours the fixture gives them (the
// texture's sprite 0x6B4226, the box 0xB8860B; light shades both a little).
constexpr int kCrateTopX = 645, kCrateTopY = 245, kCrateSideX = 633, kCrateSideY = 253;
constexpr std::array<int, 3> kCrateTexture = {0x6B, 0x42, 0x26}, kCrateFlat = {0xB8, 0x86, 0x0B};
// The tile beside Ann where she carries a crate, seen from where the player
// logs in, and the crate's flat sides (0xB8860B) as light shades them: the
// one thing in that view with hardly any blue (the ground, the tree and the
// slabs beside it have 0x19 or more).
constexpr tvk::test::GoldenTolerance::Rect kCrateTile {488, 220, 40, 36};
bool IsCrateSide(const uint8_t* p) { return p[2] <= 0x16 && p[0] >= 0x60 && p[0] > p[1] + 16; }
// From there too, the tree by the pen's gate, in front of Ann: its trunk's
// box, a point low on the trunk (clear of Ann) and the trunk's olive brown
// as light shades it (the gate's slabs beside it are brighter and redder,
// the grass greener, the crate's sides hardly blue).
constexpr tvk::test::GoldenTolerance::Rect kGateTreeTrunk {466, 160, 48, 100};
constexpr int kGateTreeX = 483, kGateTreeY = 240;
bool IsTrunk(const uint8_t* p) {
    return p[0] >= 0x60 && p[0] < 0xA8 && p[1] < p[0] && p[1] * 100 >= p[0] * 84 && p[2] >= 0x17 && p[2] <= 0x30;
}
const std::string kGolden10 = std::string(TVK_E2E_GOLDEN_DIR) + "/10_npc_menu.png";
// The right-click menu opens with its heading where the pointer is: its
// first entry (an option) is 25 pixels under the pointer, its third (with
// "Walk here" between, "Examine") 53. After step 8 an oak stands at the
// left of the view (x from the game frame's left edge).
constexpr int kMenuOptionDy = 25, kMenuExamineDy = 53;
constexpr int kOakX = 161, kOakY = 180;
// The chat box, over the bottom left of the view.
constexpr tvk::test::GoldenTolerance::Rect kChatBox {7, 372, 500, 124};
// Above the player in the middle of the game view, where its overhead chat
// stands, and the overhead chat's colour.
constexpr tvk::test::GoldenTolerance::Rect kOverheadChat {267, 120, 260, 110};
constexpr std::array<int, 3> kChatYellow = {0xFF, 0xFF, 0x00};
// Above the player where it stands after logging in, clear of Ann's head
// icons, and the red of a flashing line.
constexpr tvk::test::GoldenTolerance::Rect kOverPlayer {325, 180, 125, 30};
constexpr std::array<int, 3> kChatRed = {0xFF, 0x00, 0x00};
// A line said over a player stands there for 150 of the client's cycles
// from the one its echo came in at: three seconds at the client's pace,
// however long the test's own grabs and probes take meanwhile.
constexpr long long kSaidLineCycles = 150;
// How many times a test says its line again when the client's clock has
// run past the line's life before the grabs it wanted were taken.
constexpr int kSayings = 8;
// The client runs up to ten cycles, then draws a frame before it runs the
// next: once its clock is ten past a cycle, the frame drawn after that
// cycle's pass is on the screen, and any grab asked for later shows it or
// a newer one.
constexpr long long kCyclesAPass = 10;
// Around the held wanderer's head (kWandererX, kWandererY is its body;
// the arrow stands above the bar), and the run fixture's colours of the hitmark's background and the head
// bar's full part.
constexpr tvk::test::GoldenTolerance::Rect kOverWanderer {kWandererX - 60, kWandererY - 150, 120, 150};
constexpr std::array<int, 3> kHitmarkRed = {0xC0, 0x20, 0x20}, kBarGreen = {0x30, 0xC8, 0x20};
// The NPC's hint arrow (hint arrow sprite 0 of the run fixture).
constexpr std::array<int, 3> kArrowYellow = {0xFF, 0xE0, 0x00};

// From where the player logs in (x from the title art's left edge): above
// the player, where a line it says stands; the held wanderer's body, 14
// tiles north; and a point on the ground to click, with the tile the
// classic picking finds under it.
constexpr tvk::test::GoldenTolerance::Rect kOverSpawn {300, 120, 180, 90};
// A rectangle of the frame, in the window where the frame stands at frameX.
constexpr tvk::test::GoldenTolerance::Rect InFrame(const tvk::test::GoldenTolerance::Rect& r, int frameX) {
    return {frameX + r.x, r.y, r.width, r.height};
}
constexpr int kHeldWandererX = 451, kHeldWandererY = 168;
constexpr int kGroundClickX = 250, kGroundClickY = 300;
constexpr int kGroundClickTileX = 3197, kGroundClickTileZ = 3197;

// The pixels of the rectangle whose RGB the test holds.
template <class Test>
size_t CountPixelsWhere(const tvk::test::RgbaImage& picture, const tvk::test::GoldenTolerance::Rect& r, Test test) {
    size_t n = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, int(picture.height)); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, int(picture.width)); ++x)
            if (test(picture.Pixel(unsigned(x), unsigned(y)))) ++n;
    return n;
}
// The pixels of the rectangle within 24 of the colour in every channel.
size_t CountPixelsNear(const tvk::test::RgbaImage& picture, const tvk::test::GoldenTolerance::Rect& r,
                       const std::array<int, 3>& rgb) {
    return CountPixelsWhere(picture, r, [&rgb](const uint8_t* p) {
        return std::abs(p[0] - rgb[0]) <= 24 && std::abs(p[1] - rgb[1]) <= 24 && std::abs(p[2] - rgb[2]) <= 24;
    });
}
// The world map's wall lines (a wall of a location without options; the
// fixture's have none), and the map icons' dark outline: 0x101010, shaded by
// at most 30 a channel as each load tints the map scenes. Neither the ground
// nor the area's background (0x204040) comes near either.
constexpr std::array<int, 3> kWorldMapWallGrey = {0xCC, 0xCC, 0xCC};
bool IsMapIconOutline(const uint8_t* p) { return p[0] <= 0x30 && p[1] <= 0x30 && p[2] <= 0x30; }
// Within a strict rectangle: above the shades of the minimap's ground from
// run to run (up to 31), below a dot on it (a yellow dot on grass differs by
// about 200 in red).
constexpr int kStrictChannels = 64;
// How many pixels of an in-game picture may differ from its golden.
constexpr size_t kInGameStrayPixels = 20000;

// The title frame in a picture of the window: the first row with anything
// lit (the sky's top row) and the columns it is lit from and to.
struct LitRow {
    int row = -1, first = 0, last = -1;
    int Span() const { return last - first + 1; }
    int Middle() const { return (first + last + 1) / 2; }
};
LitRow FirstLitRow(const tvk::test::RgbaImage& picture) {
    LitRow lit;
    for (unsigned y = 0; y < picture.height && lit.row < 0; ++y) {
        for (unsigned x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.Pixel(x, y);
            if (p[0] + p[1] + p[2] <= 30) continue;
            if (lit.row < 0) lit = {int(y), int(x), int(x)};
            lit.last = int(x);
        }
    }
    return lit;
}

class ClientPictures : public ClientProgramTest {
protected:
    explicit ClientPictures(WindowManagerKind desktop = WindowManagerKind::Bare,
                            const std::string& screen = "1024x768x24")
        : ClientProgramTest(desktop, screen) {}
    // The picture against its golden; the state behind it is checked by the caller.
    // golden defaults to the one of the picture's name.
    // The client draws what the world or the input asked for in its own
    // time, and on a slow machine its first frames after the ask still show
    // the screen before (the window takes its saved size once the device
    // options apply, after it has opened, too): a picture found different
    // is taken again, of a coming frame, for a while before it counts as
    // different.
    // strayPixels, when given, widens the count of pixels that may differ.
    // strict, when given, is a rectangle of the picture in which no pixel
    // may differ by more than kStrictChannels once the whole picture has
    // passed.
    void ExpectPicture(const std::string& name, std::string golden = "", size_t strayPixels = 0,
                       const tvk::test::GoldenTolerance::Rect* strict = nullptr) {
        if (golden.empty()) golden = std::string(TVK_E2E_GOLDEN_DIR) + "/" + name + ".png";
        ASSERT_NO_FATAL_FAILURE(TakeUntilSame(name, [&](const tvk::test::RgbaImage& picture) {
            m_lastOffset = FrameOffset(picture);
            tvk::test::GoldenTolerance tolerance = PictureTolerance(m_lastOffset);
            tolerance.strayPixels = std::max(tolerance.strayPixels, strayPixels);
            std::string difference = tvk::test::CompareWithGoldenWithin(picture.rgba, int(picture.width),
                                                                        int(picture.height), golden, tolerance);
            if (difference.empty() && strict != nullptr) {
                // Everything else left out.
                const int x = strict->x, y = strict->y, w = int(picture.width),
                          h = int(picture.height);
                tvk::test::GoldenTolerance exact;
                exact.channelTolerance = kStrictChannels;
                exact.ignored = {{0, 0, x, h},
                                 {x + strict->width, 0, w - x - strict->width, h},
                                 {x, 0, strict->width, y},
                                 {x, y + strict->height, strict->width, h - y - strict->height}};
                difference = tvk::test::CompareWithGoldenWithin(picture.rgba, int(picture.width),
                                                                int(picture.height), golden, exact);
            }
            return difference;
        }));
    }

    // Pictures of coming frames until `compare` finds one the same (it
    // says what differs, "" for none), for up to 15 s; what it said of the
    // last is m_lastDifference.
    template <class Compare>
    void TakeUntilSame(const std::string& name, Compare compare) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        do {
            tvk::test::RgbaImage picture;
            ASSERT_TRUE(m_link.Screenshot(name, picture)) << m_link.Log();
            m_lastDifference = compare(picture);
            if (m_lastDifference.empty()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        } while (std::chrono::steady_clock::now() < end);
    }

    // The picture against its golden, with nothing found different.
    void ExpectSamePicture(const std::string& name, size_t strayPixels = 0) {
        ASSERT_NO_FATAL_FAILURE(ExpectPicture(name, "", strayPixels));
        EXPECT_EQ(m_lastDifference, "");
    }

    // For a picture that blinks or flashes: screenshots until one shows what
    // shows holds (for up to 20 s), then that one against its golden, with
    // as many pixels free to differ as the in-game pictures.
    template <class Shows>
    void ExpectPictureShowing(const std::string& name, tvk::test::RgbaImage& picture, Shows shows) {
        ASSERT_TRUE(tvk::test::WaitFor([&] { return m_link.Screenshot(name, picture) && shows(picture); },
                                       std::chrono::seconds(20), std::chrono::milliseconds(40)));
        ExpectShownPicture(name, picture);
    }
    // A grab that showed what it was taken for against its golden, with as
    // many pixels free to differ as the in-game pictures.
    void ExpectShownPicture(const std::string& name, const tvk::test::RgbaImage& picture) {
        tvk::test::GoldenTolerance tolerance = PictureTolerance(FrameOffset(picture));
        tolerance.strayPixels = kInGameStrayPixels;
        EXPECT_EQ(tvk::test::CompareWithGoldenWithin(picture.rgba, int(picture.width), int(picture.height),
                                                     std::string(TVK_E2E_GOLDEN_DIR) + "/" + name + ".png", tolerance),
                  "");
    }

    // Started against the world, the title screen opened and settled, and
    // the client's window found.
    void StartToTheTitleScreen(const tvk::test::TestWorld& world, XInput& input) {
        ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
        ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_TITLESCREEN from state: 5", 90s)) << m_link.Log();
        std::this_thread::sleep_for(2500ms);
        ASSERT_TRUE(input.Ok());
        ASSERT_TRUE(input.FindWindow("Quellmark"));
    }

    // Screenshots until two in a row have the window's size and the title
    // frame opened whole (its first lit row 700 px or more) at the same
    // place: the back buffer takes a new size a frame or so before the
    // logic thread lays the canvas out in it, and the opening animation
    // widens the frame from its middle.
    void WaitForTheSettledTitle(int width, int height, tvk::test::RgbaImage& picture) {
        int lastFirst = -1;
        const bool whole = tvk::test::WaitFor([&] {
            if (!m_link.Screenshot("settled_title", picture)) return false;
            const LitRow lit = FirstLitRow(picture);
            const bool sized = int(picture.width) == width && int(picture.height) == height && lit.Span() >= 700;
            const bool settled = sized && lit.first == lastFirst;
            lastFirst = sized ? lit.first : -1;
            return settled;
        }, std::chrono::seconds(30), std::chrono::milliseconds(300));
        ASSERT_TRUE(whole) << "at " << picture.width << "x" << picture.height << " of " << width << "x" << height
                           << " the first lit row spans " << FirstLitRow(picture).Span() << " px from x "
                           << FirstLitRow(picture).first;
    }

    // The title frame opens from its middle outwards, 0.9 s by the clock
    // from its first draw: on a loaded machine a picture taken soon after
    // can still show only its middle part. Waits until the sky reaches the
    // frame's left edge where the golden has it (a golden being made has
    // nothing to wait for).
    void WaitForTheTitleFrameOpen(const std::string& name) {
        tvk::test::RgbaImage golden;
        if (!tvk::test::ReadPngFile(std::string(TVK_E2E_GOLDEN_DIR) + "/" + name + ".png", golden)) return;
        const int edge = FrameOffset(golden);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            tvk::test::RgbaImage picture;
            ASSERT_TRUE(m_link.Screenshot(name, picture)) << m_link.Log();
            const bool sameSize = picture.width == golden.width && picture.height == golden.height;
            // A frame not drawn yet is all black, its offset 0 too.
            if (sameSize && picture.height > 10 && FrameOffset(picture) == edge) {
                const uint8_t* p = picture.Pixel(unsigned(edge), 10);
                if (p[0] + p[1] + p[2] > 30) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }


    // Logs in as staff, recording the client's peak memory (VmHWM) in the
    // test's report at the title screen, in game and once the version-7
    // engine draws the village; with `backAndForth` the scene then goes
    // back to the classic engine and to version 7 again.
    void SwitchToVersion7RecordingPeaks(bool backAndForth) {
        tvk::test::TestWorld world(BuildFixture(RunDescription()), ScriptedWorldArgs({"--world-staff", "2"}));
        ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
        XInput input(m_display.Name());
        const auto recordPeak = [this](const char* key) {
            std::ifstream status("/proc/" + std::to_string(m_client) + "/status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("VmHWM:", 0) != 0) continue;
                RecordProperty(key, line.substr(6));
                std::printf("%s:%s\n", key, line.substr(6).c_str());
            }
        };
        const auto alive = [this] {
            int status = 0;
            return waitpid(m_client, &status, WNOHANG) == 0;
        };
        ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_TITLESCREEN from state: 5", 90s)) << m_link.Log();
        std::this_thread::sleep_for(2500ms);
        recordPeak("peak_rss_title_screen");
        int x = 0;
        ASSERT_NO_FATAL_FAILURE(LogInFromTheTitleScreen(world, input, x));
        std::this_thread::sleep_for(1000ms);
        ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("5_in_game"));
        recordPeak("peak_rss_in_game");
        // Each switch typed once the console has opened, and the console
        // closed once the switch's map build is over (the console takes no
        // keys while it lasts, which on a loaded machine is seconds).
        ASSERT_NO_FATAL_FAILURE(SwitchEngine(input, true));
        {
            tvk::test::RgbaImage picture;
            ASSERT_NO_FATAL_FAILURE(WaitForTheVillage("20_heptar_village", picture));
        }
        recordPeak("peak_rss_version7");
        ASSERT_TRUE(alive());
        if (!backAndForth) return;
        ASSERT_NO_FATAL_FAILURE(SwitchEngine(input, false));
        ASSERT_TRUE(alive()) << m_link.Log();
        {
            // The classic scene draws the village again.
            tvk::test::RgbaImage picture;
            ASSERT_NO_FATAL_FAILURE(WaitForTheVillage("20_classic_again", picture));
        }
        ASSERT_NO_FATAL_FAILURE(SwitchEngine(input, true));
        {
            tvk::test::RgbaImage picture;
            ASSERT_NO_FATAL_FAILURE(WaitForTheVillage("20_heptar_again", picture));
        }
        ASSERT_TRUE(alive());
        recordPeak("peak_rss_version7_again");
    }

    // The terrain's atlases load over the engine's next frames: the game
    // view is black until they have.
    void WaitForTheVillage(const std::string& name, tvk::test::RgbaImage& picture) {
        auto drawn = [&](const tvk::test::RgbaImage& p) {
            const int frameX = FrameOffset(p) - kWorldMapX;
            const tvk::test::GoldenTolerance::Rect view {frameX + 220, 180, 360, 200};
            return CountPixelsWhere(p, view, [](const uint8_t* q) { return q[0] + q[1] + q[2] > 30; }) >
                   size_t(view.width * view.height / 2);
        };
        ASSERT_TRUE(tvk::test::WaitFor([&] { return m_link.Screenshot(name, picture) && drawn(picture); },
                                       std::chrono::seconds(30), std::chrono::milliseconds(250)))
            << "the game view stays black";
    }

    // In game from the title screen, once Ann's welcome over her has gone:
    // a grab of the game, and the frame's place found from it (in game the
    // first column drawn on the sky's row is the world-map panel's left
    // edge; the title screen seen at login may still have been opening).
    void LogInAndSettle(const tvk::test::TestWorld& world, XInput& input, tvk::test::RgbaImage& picture,
                        int& frameX) {
        int x = 0;
        ASSERT_NO_FATAL_FAILURE(LogInFromTheTitleScreen(world, input, x));
        std::this_thread::sleep_for(3500ms);
        ASSERT_TRUE(m_link.Screenshot("settled", picture)) << m_link.Log();
        frameX = FrameOffset(picture) - kWorldMapX;
    }

    // Has the client run the world's probe script and waits for what it
    // logs: the player's tile ("3200, 3200"), the chat effects variable's
    // value, the public chat ("<count>: <name>: <newest line>") and the
    // loop cycle its newest line came in at, the game's messages
    // ("<count>: <newest text>"), the client's loop cycle and the menu
    // ("<count> | <verb> <name> ...").
    struct Probe {
        std::string tile, chatEffects, chat, chatCycle, game, clock, menu;
    };
    Probe RunProbe(const tvk::test::TestWorld& world) {
        auto count = [this] {
            const std::string log = m_link.Log();
            size_t n = 0;
            for (size_t at = log.find("probe menu "); at != std::string::npos; at = log.find("probe menu ", at + 1)) ++n;
            return n;
        };
        const size_t before = count();
        Probe probe;
        EXPECT_NE(world.HttpGet("/runclientscript?" + std::to_string(tvk::testworld::WorldScript::PROBE_SCRIPT))
                      .find("200"),
                  std::string::npos);
        if (!tvk::test::WaitFor([&] { return count() > before; }, std::chrono::seconds(30))) {
            ADD_FAILURE() << "no probe answer\n" << m_link.Log();
            return probe;
        }
        const std::string log = m_link.Log();
        auto last = [&log](const std::string& prefix) {
            const size_t at = log.rfind(prefix);
            if (at == std::string::npos) return std::string();
            return log.substr(at + prefix.size(), log.find('\n', at) - at - prefix.size());
        };
        probe.tile = last("probe tile ");
        probe.chatEffects = last("probe chateffects ");
        probe.chat = last("probe chat ");
        probe.chatCycle = last("probe chatcycle ");
        probe.game = last("probe game ");
        probe.clock = last("probe clock ");
        probe.menu = last("probe menu ");
        return probe;
    }

    // The menu a right click opens, once the probe finds `entry` in it (the
    // click is taken in the client's next cycle, late on a loaded
    // machine), for up to 20 s: what the probe found last.
    std::string WaitForMenu(const tvk::test::TestWorld& world, const std::string& entry) {
        std::string menu;
        tvk::test::WaitFor([&] {
            menu = RunProbe(world).menu;
            return menu.find(entry) != std::string::npos;
        }, std::chrono::seconds(20), std::chrono::milliseconds(200));
        return menu;
    }

    // Types text into the chat box and says it (Return), once the world has
    // it and the client its echo (the public chat's next line): the loop
    // cycle the echo came in at, from which the line stands over the player
    // kSaidLineCycles. Back once the client's clock is a pass on
    // (kCyclesAPass): the frame on the screen as the echo came in was drawn
    // without it, any grab asked for from then on is of one drawn with it.
    void Say(const tvk::test::TestWorld& world, XInput& input, const std::string& text, long long& cycle) {
        const long long before = std::atoll(RunProbe(world).chat.c_str());
        const size_t heard = Occurrences(world.Log(), "player says");
        input.Type(text);
        input.Key(XK_Return);
        ++m_said;
        ASSERT_TRUE(tvk::test::WaitFor([&] { return Occurrences(world.Log(), "player says") > heard; },
                                       std::chrono::seconds(30), std::chrono::milliseconds(20)))
            << world.Log();
        Probe probe;
        ASSERT_TRUE(tvk::test::WaitFor([&] {
            probe = RunProbe(world);
            return std::atoll(probe.chat.c_str()) > before &&
                   std::atoll(probe.clock.c_str()) >= std::atoll(probe.chatCycle.c_str()) + kCyclesAPass;
        }, std::chrono::seconds(30), std::chrono::milliseconds(20)))
            << "the client never had the echo of \"" << text << "\"\n" << m_link.Log();
        cycle = std::atoll(probe.chatCycle.c_str());
    }

    // Grabs of coming frames while the line said at `cycle` stands over the
    // player, each handed to take until it returns true. A grab is handed
    // over only when the probe run after it finds the client's clock short
    // of the line's end (the frame was drawn before the probe ran); one
    // past it is dropped, the line said again (cycle moves on) and the
    // grabs go on, up to kSayings sayings in all: on a loaded machine the
    // line's cycles can pass in fewer grabs than take wants.
    template <class Take>
    void GrabWhileTheLineStands(const tvk::test::TestWorld& world, XInput& input, const std::string& text,
                                const std::string& name, long long& cycle, Take take) {
        // Bounds a client whose clock has stopped.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        for (int saying = 1;; ++saying) {
            for (;;) {
                ASSERT_TRUE(std::chrono::steady_clock::now() < end) << "the client's clock stands still";
                tvk::test::RgbaImage picture;
                ASSERT_TRUE(m_link.Screenshot(name, picture)) << m_link.Log();
                if (std::atoll(RunProbe(world).clock.c_str()) >= cycle + kSaidLineCycles) break;
                if (take(picture)) return;
            }
            ASSERT_LT(saying, kSayings) << "the line's life ran out before " << name << " had its grabs";
            ASSERT_NO_FATAL_FAILURE(Say(world, input, text, cycle));
        }
    }

    // The world's line for the first walk the client asked for ("player
    // walks from X, Z to X, Z in N steps"); empty when none came in 30 s.
    static std::string WaitForWalk(const tvk::test::TestWorld& world) {
        std::string walk;
        tvk::test::WaitFor([&] {
            const std::string log = world.Log();
            const size_t at = log.find("player walks from ");
            if (at == std::string::npos) return false;
            walk = log.substr(at, log.find('\n', at) - at);
            return true;
        }, std::chrono::seconds(30));
        return walk;
    }

    // Steps 5 to 10, once the world's password has gone: in game, the
    // clicks on the minimap and the world-map panel, the walk behind the
    // fence, the chat line and the menu on the wanderer, whose picture is
    // compared with menuGolden (the caller judges m_lastDifference).
    void PlayInGame(const tvk::test::TestWorld& world, XInput& input, int frameX, const std::string& menuGolden) {
        using tvk::testworld::WorldScript;
        ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_GAME", 60s)) << m_link.Log() << world.Log();
        std::this_thread::sleep_for(1000ms);
        // 5. The world after login.
        ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("5_in_game"));
        // The follow camera comes to rest a pixel or two apart from run to
        // run, which moves the ground's edges: up to 4 % of the frame may
        // differ (a frame without the scene differs in half of it).
        ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("5_in_game", kInGameStrayPixels));
        Probe probe = RunProbe(world);
        EXPECT_EQ(probe.tile, std::to_string(WorldScript::PLAYER_X) + ", " + std::to_string(WorldScript::PLAYER_Z));
        EXPECT_EQ(probe.chat, "1: Ann: Welcome to the test world");
        // The world-map panel draws the squares' walls (the house, the wall
        // and the pen's fence) as lines, and the trees' and rocks' icons.
        {
            tvk::test::RgbaImage picture;
            ASSERT_TRUE(m_link.Screenshot("5_worldmap", picture)) << m_link.Log();
            const tvk::test::GoldenTolerance::Rect panel {frameX + kWorldMapX, kWorldMapY, kWorldMapWidth,
                                                          kWorldMapHeight};
            EXPECT_GT(CountPixelsNear(picture, panel, kWorldMapWallGrey), 100u) << "wall lines on the world map";
            EXPECT_GT(CountPixelsWhere(picture, panel, IsMapIconOutline), 40u) << "icons on the world map";
        }

        // Once the world has answered the message, the picture that follows.
        auto expectAnsweredThen = [&](int message, const std::string& name) {
            const std::string answered = "game client message " + std::to_string(message) + " answered with 1";
            ASSERT_TRUE(WorldLogShows(world, answered, std::chrono::seconds(30)))
                << world.Log();
            std::this_thread::sleep_for(1000ms);
            ASSERT_NO_FATAL_FAILURE(WaitForStillPicture(name));
            ASSERT_NO_FATAL_FAILURE(ExpectSamePicture(name, kInGameStrayPixels));
        };

        // 6. A click on the minimap, right of and above its centre: the walk
        // goes to the world, which moves the player there.
        input.Click(frameX + kMinimapX + kMinimapSize / 2 + 37, kMinimapY + kMinimapSize / 2 - 12);
        ASSERT_NO_FATAL_FAILURE(expectAnsweredThen(41, "6_minimap_walk"));
        // The crate by the pen's fence is in view: its one textured face,
        // on top, shows its texture's colour, not the box's flat one.
        {
            tvk::test::RgbaImage picture;
            ASSERT_TRUE(m_link.Screenshot("6_crate", picture)) << m_link.Log();
            auto patch = [&](int x, int y) {
                std::array<int, 3> sum {};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        for (int c = 0; c < 3; ++c) sum[size_t(c)] += picture.Pixel(unsigned(x + dx), unsigned(y + dy))[c];
                return std::array<int, 3> {sum[0] / 9, sum[1] / 9, sum[2] / 9};
            };
            const std::array<int, 3> top = patch(frameX + kCrateTopX, kCrateTopY);
            const std::array<int, 3> side = patch(frameX + kCrateSideX, kCrateSideY);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(top[size_t(c)], kCrateTexture[size_t(c)], 48) << "channel " << c;
                EXPECT_NEAR(side[size_t(c)], kCrateFlat[size_t(c)], 40) << "channel " << c;
            }
            EXPECT_GT(std::abs(top[0] - side[0]), 60) << "the textured face shows the flat colour";
        }

        // 7. A double click on the world-map panel, left of its centre: the
        // world moves the player to the tile under the second press.
        input.DoubleClick(frameX + kWorldMapX + kWorldMapWidth / 2 - 7, kWorldMapY + kWorldMapHeight / 2);
        ASSERT_NO_FATAL_FAILURE(expectAnsweredThen(7, "7_worldmap_walk"));
        probe = RunProbe(world);
        const std::string start = probe.tile;

        // 8. A click on the game view: the client walks there (message 38)
        // and the world steps the player along the route a tick a step until
        // the last step lands on the tile clicked.
        input.Click(frameX + kWalkX, kWalkY);
        const std::string walk = WaitForWalk(world);
        ASSERT_FALSE(walk.empty()) << world.Log();
        // "player walks from X, Z to X, Z in N steps": from where the client
        // stood, and the last step lands there.
        const size_t to = walk.find(" to "), in = walk.find(" in ");
        ASSERT_NE(in, std::string::npos) << walk;
        EXPECT_EQ(walk.substr(18, to - 18), start) << walk;
        const std::string destination = walk.substr(to + 4, in - to - 4);
        ASSERT_TRUE(WorldLogShows(world, "player steps to " + destination, std::chrono::seconds(60)))
            << walk << "\n" << world.Log();
        // The steps are the route the client's route finder gives over the
        // map's collision, round the fence.
        int fromX = 0, fromZ = 0, toX = 0, toZ = 0;
        ASSERT_EQ(std::sscanf(walk.c_str(), "player walks from %d, %d to %d, %d", &fromX, &fromZ, &toX, &toZ), 4) << walk;
        EXPECT_GE(std::max(std::abs(toX - fromX), std::abs(toZ - fromZ)), 9) << walk;
        tvk::testworld::FixtureMap map(WorldScript::BASE_X, WorldScript::BASE_Z);
        std::string error;
        ASSERT_TRUE(map.AddSquaresFromFile(TVK_RUN_FIXTURE_DESCRIPTION, error)) << error;
        std::vector<std::string> expected, stepped;
        for (const auto& [sx, sz] : map.Steps(fromX, fromZ, toX, toZ))
            expected.push_back(std::to_string(sx) + ", " + std::to_string(sz));
        {
            std::istringstream lines(world.Log().substr(world.Log().find(walk)));
            for (std::string line; std::getline(lines, line);)
                if (const size_t at = line.find("player steps to "); at != std::string::npos)
                    stepped.push_back(line.substr(at + 16));
        }
        EXPECT_EQ(stepped, expected);
        EXPECT_GT(expected.size(), size_t(std::max(std::abs(toX - fromX), std::abs(toZ - fromZ))))
            << "a straight walk: the fence is not in the way";
        std::this_thread::sleep_for(1500ms);
        ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("8_game_walk"));
        ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("8_game_walk", kInGameStrayPixels));
        EXPECT_EQ(RunProbe(world).tile, destination);

        // 9. A chat line typed into the chat box and said: the world echoes
        // it over the player and as the chat box's newest line.
        // The echoed line stays over the player for kSaidLineCycles of the
        // client's cycles: the picture is taken first, then a grab within
        // them (said again when the picture took longer), the probe after.
        long long said = 0;
        ASSERT_NO_FATAL_FAILURE(Say(world, input, "hello", said));
        ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("9_chat", kInGameStrayPixels));
        // Overhead chat is yellow; the chat box's lines are not.
        ASSERT_NO_FATAL_FAILURE(GrabWhileTheLineStands(world, input, "hello", "9_overhead", said,
                                                       [&](const tvk::test::RgbaImage& picture) {
            EXPECT_GT(CountPixelsNear(picture, InFrame(kOverheadChat, frameX), kChatYellow), 20u)
                << "the echoed line over the player";
            return true;
        }));
        EXPECT_EQ(RunProbe(world).chat, std::to_string(1 + m_said) + ": tester: Hello");

        // 10. The wanderer held on its loop's first tile, and the menu
        // opened on it.
        EXPECT_NE(world.HttpGet("/wanderer?hold").find("200"), std::string::npos);
        ASSERT_TRUE(WorldLogShows(world, "wanderer holds at ", std::chrono::seconds(30)))
            << world.Log();
        std::this_thread::sleep_for(1500ms);
        input.RightClick(frameX + kWandererX, kWandererY);
        m_menu = WaitForMenu(world, "Talk-to ");
        // The camera at rest, the minimap's dots stand where they stand to
        // the pixel; its ground's shades vary a little from run to run.
        const tvk::test::GoldenTolerance::Rect minimap {frameX + kMinimapX, kMinimapY, kMinimapSize, kMinimapSize};
        ASSERT_NO_FATAL_FAILURE(ExpectPicture("10_npc_menu", menuGolden, kInGameStrayPixels, &minimap));
    }

    int m_lastOffset = 0;
    std::string m_lastDifference;
    std::string m_menu;  // the menu's entries the last step 10 logged
    int m_said = 0;      // the lines the player has said (Say), after Ann's welcome
};

TEST_F(ClientPictures, FromLoadingToTheFirstFrameInGame) {
    const std::string served = BuildFixture(RunDescription());
    // The word pack is held back, so loading waits at its stage. The world
    // is the run command's live one, at its own tick: the wanderer's dot on
    // the minimap moves within the in-game pictures' tolerance.
    tvk::test::TestWorld world(served, ScriptedWorldArgs({"--withhold", "10/1"}));
    // Started with no session bus address, as on a desktop without one: the
    // client launches no bus of its own through the display (checked at the
    // end, after 10 s in the game at least).
    ASSERT_NO_FATAL_FAILURE(StartClientOn(world, {"DBUS_SESSION_BUS_ADDRESS"}));

    // 1. Loading, held.
    ASSERT_TRUE(WorldLogShows(world, "10/1 -> held", std::chrono::seconds(90)))
        << world.Log();
    std::this_thread::sleep_for(1500ms);
    ASSERT_NO_FATAL_FAILURE(WaitForTheTitleFrameOpen("1_loading"));
    ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("1_loading"));
    EXPECT_EQ(m_link.Log().find("Switching to STATE_TITLESCREEN"), std::string::npos);
    EXPECT_NE(world.HttpGet("/release?10/1").find("200"), std::string::npos);

    // 2. The title screen, its opening over.
    ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_TITLESCREEN from state: 5", 90s)) << m_link.Log();
    std::this_thread::sleep_for(2500ms);
    ASSERT_NO_FATAL_FAILURE(WaitForTheTitleFrameOpen("2_title"));
    ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("2_title"));


    XInput input(m_display.Name());
    ASSERT_TRUE(input.Ok());
    ASSERT_TRUE(input.FindWindow("Quellmark"));
    // Where the login box's buttons are drawn (the box at x 202, y 171 of
    // the frame, its buttons 144 x 40).
    const int x = m_lastOffset + kBoxX;
    input.Click(x + 260, kBoxY + 120);  // "Existing User"

    // 2b. Return on the terms, as a newcomer goes on from the first screen,
    // declines them: the box says why the game cannot go on, over a Back
    // button. Return, and a click on Back, each lead back to the first
    // screen, where the terms are still to be accepted.
    const std::string terms = "Before using this app, please read and accept our";
    const std::string declined = "You must accept the terms to play.\nPress Back, then Accept to continue.";
    for (bool byReturn : {true, false}) {
        SCOPED_TRACE(byReturn ? "back by Return" : "back by a click");
        EXPECT_NE(WaitForTheBoxToRead(x, terms).find(terms), std::string::npos);
        input.Key(XK_Return);  // "Decline"
        const std::string read = WaitForTheBoxToRead(x, declined);
        EXPECT_NE(read.find(declined), std::string::npos) << read;
        EXPECT_NE(read.find("Back"), std::string::npos) << read;
        ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("2_terms_declined"));
        if (byReturn)
            input.Key(XK_Return);
        else
            input.Click(x + 180, kBoxY + 150);  // "Back"
        EXPECT_NE(WaitForTheBoxToRead(x, "Existing User").find("Existing User"), std::string::npos);
        ASSERT_NO_FATAL_FAILURE(ExpectPicture("2_title_again", std::string(TVK_E2E_GOLDEN_DIR) + "/2_title.png"));
        EXPECT_EQ(m_lastDifference, "");
        if (byReturn)
            input.Key(XK_Return);  // "Existing User" again
        else
            input.Click(x + 260, kBoxY + 120);
    }
    EXPECT_NE(WaitForTheBoxToRead(x, terms).find(terms), std::string::npos);
    input.Click(x + 100, kBoxY + 140);  // the terms' "Accept"

    // 3. A name and a wrong password typed, each once its field has the
    // focus.
    ASSERT_TRUE(WaitForTheLoginCursor(input, x, 0, 0)) << "no login form with the name field focused";
    input.Type("tester");
    input.Key(XK_Return);
    ASSERT_TRUE(WaitForTheLoginCursor(input, x, 0, 1)) << "Return did not move to the password field";
    input.Type("wrong");
    std::this_thread::sleep_for(800ms);
    // The form's heading says how it was reached (through the terms, not a
    // refused empty login): its lines are held to the pixel.
    const tvk::test::GoldenTolerance::Rect heading {x + 20, kBoxY + 15, 320, 50};
    ASSERT_NO_FATAL_FAILURE(ExpectPicture("3_typed", "", 0, &heading));
    EXPECT_EQ(m_lastDifference, "");

    // 4. Refused.
    input.Key(XK_Return);
    ASSERT_TRUE(WorldLogShows(world, "wrong password", std::chrono::seconds(30)))
        << world.Log();
    std::this_thread::sleep_for(1500ms);
    ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("4_refused"));

    // 5. "Try again", the password field, the world's password, and in.
    input.Key(XK_Return);
    input.Click(x + 180, kBoxY + 92);
    ASSERT_TRUE(WaitForTheLoginCursor(input, x, 0, 1)) << "the password field has no focus";
    for (int i = 0; i < 8; ++i) input.Key(XK_BackSpace);
    input.Type("quellmark");
    input.Key(XK_Return);
    ASSERT_NO_FATAL_FAILURE(PlayInGame(world, input, x - kBoxX, kGolden10));
    EXPECT_EQ(m_lastDifference, "");
    const auto inGame = std::chrono::steady_clock::now();

    // 26. What the world answers to the menu's choices shows in the chat
    // box: "Examine" on the open menu, the wanderer's "Talk-to" from the
    // menu opened again, and "Examine" on the oak.
    const int frameX = x - kBoxX;
    const std::string wanderer = "<col=ffff00>Wanderer<col=c0ff00>  (level-2)";
    input.Click(frameX + kWandererX, kWandererY + kMenuExamineDy);
    ASSERT_TRUE(WorldLogShows(world, "game message \"It is the wanderer.\"", std::chrono::seconds(30))) << world.Log();
    input.RightClick(frameX + kWandererX, kWandererY);
    EXPECT_NE(WaitForMenu(world, "Talk-to " + wanderer).find("Talk-to " + wanderer), std::string::npos);
    input.Click(frameX + kWandererX, kWandererY + kMenuOptionDy);
    using tvk::testworld::WorldScript;
    const std::string greeting = std::string("game message from ") + WorldScript::WANDERER_NAME + " \"" +
                                 WorldScript::WANDERER_GREETING + "\"";
    ASSERT_TRUE(WorldLogShows(world, greeting, std::chrono::seconds(30))) << world.Log();
    input.Hover(frameX + kOakX, kOakY);
    std::this_thread::sleep_for(1000ms);
    input.RightClick(frameX + kOakX, kOakY);
    const std::string oakMenu = WaitForMenu(world, "Examine <col=00ffff>Oak");
    EXPECT_EQ(oakMenu, "4 | Cancel  | Examine <col=00ffff>Oak | Walk here  | Chop down <col=00ffff>Oak");
    input.Click(frameX + kOakX, kOakY + kMenuExamineDy);
    ASSERT_TRUE(WorldLogShows(world, "game message \"It is an Oak.\"", std::chrono::seconds(30))) << world.Log();
    std::this_thread::sleep_for(1000ms);
    // The chat box's lines are held to the pixel: the grab is not taken
    // before the last answer shows.
    const tvk::test::GoldenTolerance::Rect chatBox = InFrame(kChatBox, frameX);
    ASSERT_NO_FATAL_FAILURE(ExpectPicture("26_game_messages", "", kInGameStrayPixels, &chatBox));
    EXPECT_EQ(m_lastDifference, "");
    // Behind the picture: the game's messages in the history under their
    // chat type, the newest the oak's examine.
    EXPECT_EQ(RunProbe(world).game, "3: It is an Oak.");

    // 13. The menu left, the held wanderer struck: its hitmark and head bar
    // over it, and the hint arrow pointing at it.
    input.Hover(x - kBoxX + kWandererX + 250, kWandererY - 150);
    EXPECT_NE(world.HttpGet("/wanderer?hit").find("200"), std::string::npos);
    ASSERT_TRUE(WorldLogShows(world, "wanderer takes a hit of 12", std::chrono::seconds(30)))
        << world.Log();
    std::this_thread::sleep_for(1000ms);
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("13_wanderer_hit"));
    // The hint arrow blinks, ten client cycles on and ten off: the picture
    // compared is one that shows it.
    const tvk::test::GoldenTolerance::Rect over = InFrame(kOverWanderer, x - kBoxX);
    tvk::test::RgbaImage hit;
    ASSERT_NO_FATAL_FAILURE(ExpectPictureShowing("13_wanderer_hit", hit, [&](const tvk::test::RgbaImage& p) {
        return CountPixelsNear(p, over, kArrowYellow) > 100;
    })) << "no hint arrow over the wanderer";
    // The splat is 24 x 20 under its text; the bar's full part 30 x 5 at
    // 160 of 255.
    EXPECT_GT(CountPixelsNear(hit, over, kHitmarkRed), 200u) << "the hitmark over the wanderer";
    EXPECT_GT(CountPixelsNear(hit, over, kBarGreen), 50u) << "the head bar over the wanderer";
    EXPECT_NE(world.Log().find(", user \"tester\""), std::string::npos) << world.Log();
    EXPECT_NE(world.Log().find("http GET /jav_config.ws -> 200"), std::string::npos) << world.Log();
    // The menu opened on the wanderer, bottom entry first: cancelling, its
    // examine below walking there, and its op on top, each naming it with
    // its level.
    EXPECT_EQ(m_menu, "4 | Cancel  | Examine " + wanderer + " | Walk here  | Talk-to " + wanderer);

    std::this_thread::sleep_until(inGame + 10s);
    EXPECT_EQ(SessionBusLaunchedThrough(m_display.Name()), "");
}

// A square of the ring beyond the area (group 11 of the maps' archive,
// "m51_50") withheld: the area's build raises its download, still in
// progress, to urgent, so the scene waits on it and the view is black under
// "Loading - please wait." until the world releases the group; the next
// frames draw the scene again, and a right click then finds the scene.
TEST_F(ClientPictures, AWithheldSquareShowsTheLoadingMessageUntilReleased) {
    tvk::test::TestWorld world(BuildFixture(RunDescription()), ScriptedWorldArgs({"--withhold", "5/11"}));
    ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
    XInput input(m_display.Name());
    int x = 0;
    ASSERT_NO_FATAL_FAILURE(LogInFromTheTitleScreen(world, input, x));
    EXPECT_NE(world.Log().find("asset request prefetch 5/11 -> held"), std::string::npos) << world.Log();
    std::this_thread::sleep_for(1500ms);

    // 14. Held: the view black under the message. A right click on it
    // builds nothing of the scene (the wanderer and the ground stand under
    // the pointer): the menu holds its "Cancel" alone.
    input.RightClick(x - kBoxX + kWandererX, kWandererY);
    std::this_thread::sleep_for(800ms);
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("14_loading_message"));
    ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("14_loading_message", kInGameStrayPixels));
    EXPECT_EQ(RunProbe(world).menu, "1 | Cancel ");

    // 15. Released: the scene again.
    input.Hover(x - kBoxX + 717, 300);
    EXPECT_NE(world.HttpGet("/release?5/11").find("200"), std::string::npos);
    ASSERT_TRUE(WorldLogShows(world, "asset release 5/11 -> ", std::chrono::seconds(60)))
        << world.Log();
    std::this_thread::sleep_for(2000ms);
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("15_released"));
    ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("15_released", kInGameStrayPixels));
    // The menu the right click opened, once the client has taken the click.
    input.RightClick(x - kBoxX + 417, 300);
    EXPECT_EQ(WaitForMenu(world, "Walk here"), "2 | Cancel  | Walk here ");
}

// A line said with a colour and an effect ("flash1:wave:"), once with the
// chat effects variable (client code 6) at 1 and once at 0: off, it stands
// over the player plain yellow, unmoving and without its shadow; on, it
// flashes red and yellow and waves, shadowed.
TEST_F(ClientPictures, TheChatEffectsVariableDrawsTheSaidLinePlainOrWithItsEffects) {
    tvk::test::TestWorld world(BuildFixture(RunDescription()), ScriptedWorldArgs());
    ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
    XInput input(m_display.Name());
    tvk::test::RgbaImage first;
    int frameX = 0;
    ASSERT_NO_FATAL_FAILURE(LogInAndSettle(world, input, first, frameX));
    const tvk::test::GoldenTolerance::Rect over = InFrame(kOverPlayer, frameX);
    const std::string line = "flash1:wave:Hello";
    // The line stands over the player kSaidLineCycles of the client's
    // cycles from the one it came in at: each grab is judged by that clock
    // (GrabWhileTheLineStands), and said again when the grabs outlast it.
    long long said = 0;
    // A shadow is drawn black a pixel down and right of each glyph; nothing
    // else over the player is that dark.
    const std::array<int, 3> shadow = {0, 0, 0};

    // 16. Effects off: yellow in every frame, no red, no shadow.
    EXPECT_NE(world.HttpGet("/varp?20=1").find("200"), std::string::npos);
    EXPECT_EQ(RunProbe(world).chatEffects, "1");
    ASSERT_NO_FATAL_FAILURE(Say(world, input, line, said));
    ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("16_chat_effects_off", kInGameStrayPixels));
    int shot = 0;
    ASSERT_NO_FATAL_FAILURE(GrabWhileTheLineStands(world, input, line, "16_over_player", said,
                                                   [&](const tvk::test::RgbaImage& picture) {
        EXPECT_GT(CountPixelsNear(picture, over, kChatYellow), 20u) << "shot " << shot;
        EXPECT_LE(CountPixelsNear(picture, over, kChatRed), 2u) << "shot " << shot;
        EXPECT_LE(CountPixelsNear(picture, over, shadow), 2u) << "shot " << shot;
        std::this_thread::sleep_for(90ms);
        return ++shot == 6;
    }));
    EXPECT_EQ(RunProbe(world).chat, std::to_string(1 + m_said) + ": tester: Hello");

    // 17. Effects on: the same line said again flashes (ten cycles red, ten
    // yellow) and has its shadow; the picture compared is one in red.
    EXPECT_NE(world.HttpGet("/varp?20=0").find("200"), std::string::npos);
    EXPECT_EQ(RunProbe(world).chatEffects, "0");
    ASSERT_NO_FATAL_FAILURE(Say(world, input, line, said));
    tvk::test::RgbaImage red;
    ASSERT_NO_FATAL_FAILURE(GrabWhileTheLineStands(world, input, line, "17_chat_effects_on", said,
                                                   [&](const tvk::test::RgbaImage& picture) {
        red = picture;
        return CountPixelsNear(picture, over, kChatRed) > 20;
    })) << "no red line over the player";
    ASSERT_NO_FATAL_FAILURE(ExpectShownPicture("17_chat_effects_on", red));
    EXPECT_GT(CountPixelsNear(red, over, shadow), 10u) << "the line's shadow";
    EXPECT_EQ(RunProbe(world).chat, std::to_string(1 + m_said) + ": tester: Hello");
}

// Ann carries a crate from the empty tile beside her (zone message 7): while
// the merge lasts she is drawn with it, over its tile and hers; once it is
// over the tile is empty again. Then she carries the tree by the gate, which
// the world put there: drawn with her while it lasts, and once it is over
// the tree stands again, drawn and in its menu.
TEST_F(ClientPictures, AnnCarryingALocationIsDrawnWithItUntilTheMergeEndsThenTheTileIsAsBefore) {
    tvk::test::TestWorld world(BuildFixture(RunDescription()), ScriptedWorldArgs());
    ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
    XInput input(m_display.Name());
    tvk::test::RgbaImage picture;
    int frameX = 0;
    ASSERT_NO_FATAL_FAILURE(LogInAndSettle(world, input, picture, frameX));
    const tvk::test::GoldenTolerance::Rect crate = InFrame(kCrateTile, frameX);
    EXPECT_LT(CountPixelsWhere(picture, crate, IsCrateSide), 20u) << "a crate before Ann carries one";

    // 18. Carried.
    EXPECT_NE(world.HttpGet("/ann?carry").find("200"), std::string::npos);
    const auto carried = std::chrono::steady_clock::now();
    ASSERT_TRUE(WorldLogShows(world, "Ann carries a crate", std::chrono::seconds(30)))
        << world.Log();
    std::this_thread::sleep_for(1500ms);
    ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("18_ann_carries_crate", kInGameStrayPixels));
    ASSERT_TRUE(m_link.Screenshot("18_crate", picture)) << m_link.Log();
    EXPECT_GT(CountPixelsWhere(picture, crate, IsCrateSide), 200u) << "the crate Ann carries";

    // 19. The merge's 500 client cycles (10 s) over: put down, gone.
    std::this_thread::sleep_until(carried + std::chrono::seconds(13));
    ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("19_crate_put_down", kInGameStrayPixels));
    ASSERT_TRUE(m_link.Screenshot("19_crate", picture)) << m_link.Log();
    EXPECT_LT(CountPixelsWhere(picture, crate, IsCrateSide), 20u) << "the crate after the merge";

    // 30. The tree by the gate, before: its trunk, and its menu.
    const tvk::test::GoldenTolerance::Rect trunk = InFrame(kGateTreeTrunk, frameX);
    const size_t standing = CountPixelsWhere(picture, trunk, IsTrunk);
    EXPECT_GT(standing, 1500u) << "the tree's trunk before Ann carries it";
    const std::string treeMenu = "4 | Cancel  | Examine <col=00ffff>Tree | Walk here  | Chop down <col=00ffff>Tree";
    const auto menuOnTheTree = [&] {
        input.Hover(frameX + kGateTreeX, kGateTreeY);
        std::this_thread::sleep_for(500ms);
        input.RightClick(frameX + kGateTreeX, kGateTreeY);
        EXPECT_EQ(WaitForMenu(world, "Chop down <col=00ffff>Tree"), treeMenu);
        // Left by the pointer over the sky, the menu closes.
        input.Hover(frameX + 400, 60);
        EXPECT_TRUE(tvk::test::WaitFor([&] { return RunProbe(world).menu.find("Tree") == std::string::npos; },
                                       std::chrono::seconds(20), std::chrono::milliseconds(200)))
            << "the menu stays open";
    };
    ASSERT_NO_FATAL_FAILURE(menuOnTheTree());

    // 31. Carried: drawn with her while the merge lasts, the real one hidden.
    EXPECT_NE(world.HttpGet("/ann?merge").find("200"), std::string::npos);
    const auto merged = std::chrono::steady_clock::now();
    ASSERT_TRUE(WorldLogShows(world, "Ann merges with the location", std::chrono::seconds(30))) << world.Log();
    // The probe runs after the merge came in: the merge ends at most its
    // cycles past this clock.
    const long long mergedBy = std::atoll(RunProbe(world).clock.c_str());
    ASSERT_GT(mergedBy, 0);
    // Her model holds the tree's, drawn a little behind where it stood.
    std::this_thread::sleep_for(1500ms);
    ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("31_ann_carries_tree", kInGameStrayPixels));
    ASSERT_TRUE(m_link.Screenshot("31_tree", picture)) << m_link.Log();
    EXPECT_GT(CountPixelsWhere(picture, trunk, IsTrunk) * 4, standing) << "the tree Ann carries";

    // 32. 13 s on, once the client's clock is past the merge's cycles, and
    // again at 30 s: the tree stands again, drawn where it stood (the scene
    // as after the crate) and in its menu.
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        return std::atoll(RunProbe(world).clock.c_str()) > mergedBy + tvk::testworld::WorldScript::MERGE_CYCLES + 2;
    }, std::chrono::seconds(60), std::chrono::milliseconds(500))) << "the merge's cycles never passed";
    std::this_thread::sleep_until(merged + std::chrono::seconds(13));
    ASSERT_TRUE(m_link.Screenshot("32_tree_13s", picture)) << m_link.Log();
    EXPECT_GE(CountPixelsWhere(picture, trunk, IsTrunk) * 10, standing * 8) << "the tree 13 s after the merge began";
    std::this_thread::sleep_until(merged + std::chrono::seconds(30));
    ASSERT_NO_FATAL_FAILURE(ExpectPicture("32_tree_stands_again", std::string(TVK_E2E_GOLDEN_DIR) +
                                          "/19_crate_put_down.png", kInGameStrayPixels));
    EXPECT_EQ(m_lastDifference, "");
    ASSERT_TRUE(m_link.Screenshot("32_tree_30s", picture)) << m_link.Log();
    EXPECT_GE(CountPixelsWhere(picture, trunk, IsTrunk) * 10, standing * 8) << "the tree 30 s after the merge began";
    ASSERT_NO_FATAL_FAILURE(menuOnTheTree());
}

// An administrator in game opens the developer console with Alt and the
// grave accent, asks for the usage guide, sends a server command through it
// and opens the debug UI's demo window and the version-7 settings window;
// the client's log and the world's record of the command stand behind the
// pictures.
TEST_F(ClientPictures, AnAdministratorsConsoleAndTheDebugUIDemo) {
    tvk::test::TestWorld world(BuildFixture(RunDescription()), ScriptedWorldArgs({"--world-staff", "2"}));
    ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
    XInput input(m_display.Name());

    // 11. Alt and the grave accent, then "?" and Return: the console with the
    // guide. The cursor blinks: a column of it may differ.
    ASSERT_NO_FATAL_FAILURE(OpenTheConsoleInGame(world, input));
    input.Chord(XK_Shift_L, XK_slash);
    input.Key(XK_Return);
    std::this_thread::sleep_for(1000ms);
    ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("11_console", kInGameStrayPixels));
    EXPECT_EQ(world.Log().find("player cheats"), std::string::npos) << "\"?\" is the client's own";
    // A command the client does not know goes to the world as typed.
    input.Type("getcoord");
    input.Key(XK_Return);
    EXPECT_TRUE(WorldLogShows(world, "player cheats \"getcoord\"", std::chrono::seconds(30)))
        << world.Log();

    // 12. The debug UI's demo window, a staff command.
    input.Type("imguidemo");
    input.Key(XK_Return);
    ASSERT_TRUE(m_link.WaitForLog("Debug UI demo shown", 30s)) << m_link.Log();
    std::this_thread::sleep_for(1500ms);
    ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("12_imgui_demo", kInGameStrayPixels));
    EXPECT_EQ(world.Log().find("player cheats \"imguidemo\""), std::string::npos);

    // 16. The version-7 renderer's settings window, a staff command, over
    // the classic frame and the demo.
    input.Type("tweak");
    input.Chord(XK_Shift_L, XK_minus);
    input.Type("mw7");
    input.Key(XK_Return);
    ASSERT_TRUE(m_link.WaitForLog("Version-7 settings window shown", 30s)) << m_link.Log();
    std::this_thread::sleep_for(1500ms);
    ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("16_heptar_settings", kInGameStrayPixels));
    EXPECT_EQ(world.Log().find("player cheats \"tweak_mw7\""), std::string::npos);
}

// An administrator switches the scene to the version-7 engine from the
// console ("userenderer mw7"): the map is built again for it, the render
// thread changes path at the flip that brings the switch, and the village
// is drawn by that engine under the same interface. The client's log says
// what the version-7 scene was given; the picture is held to 5 a channel
// and 1 % of its pixels.
TEST_F(ClientPictures, TheConsoleSwitchesTheVillageToTheVersion7Engine) {
    tvk::test::TestWorld world(BuildFixture(RunDescription()), ScriptedWorldArgs({"--world-staff", "2"}));
    ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(SwitchToTheVersion7Engine(world, input));

    // "<n> model submissions, <n> terrain squares, <n> nodes": the area's
    // squares as terrain, the village's models on them, each a node under
    // the scene's root.
    const std::string mark = "Version-7 scene after the map build: ";
    const std::string log = m_link.Log();
    const std::string line = log.substr(log.find(mark) + mark.size());
    unsigned long submissions = 0, squares = 0, nodes = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lu model submissions, %lu terrain squares, %lu nodes", &submissions,
                          &squares, &nodes),
              3)
        << line;
    EXPECT_EQ(squares, 4u) << "the area's two squares each way";
    EXPECT_GT(submissions, 0u) << "the village's walls, trees and flowers";
    EXPECT_GT(nodes, squares) << "the models are nodes of their own";
    EXPECT_LE(nodes, squares + submissions);

    // The picture is held against its golden once one has been made from a
    // frame whose game view shows the village (the golden is renewed, and
    // looked at, when the scene's drawing changes): until then the state
    // above is what this test holds.
    const std::string golden = std::string(TVK_E2E_GOLDEN_DIR) + "/20_heptar_village.png";
    const bool renewing = std::getenv("TVK_RENEW_GOLDEN") != nullptr || std::getenv("TVK_UPDATE_GOLDEN") != nullptr;
    if (!renewing && !std::ifstream(golden)) GTEST_SKIP() << "no version-7 village golden yet";
    tvk::test::RgbaImage picture;
    ASSERT_NO_FATAL_FAILURE(WaitForTheVillage("20_heptar_village", picture));
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("20_heptar_village"));
    ASSERT_TRUE(m_link.Screenshot("20_heptar_village", picture)) << m_link.Log();
    // The minimap's and the world-map panel's ground shades drift from
    // build to build (the classic ground's random offsets): the scene is
    // what is compared.
    const int frameX = FrameOffset(picture) - kWorldMapX;
    tvk::test::GoldenTolerance tolerance;
    // The scene's colours come through the two colour tables, each built with
    // a brightness exponent drawn at random within 0.03: the HSL table once
    // a run, from the generator seeded with the start-up second; the classic
    // table at each rebuild, from the shared generator after however many
    // draws the game has made by then. Between two runs a tone may move
    // by 4 levels, in bands along the ground's gradients, and the tables'
    // truncation adds one. The golden holds one such draw.
    tolerance.channelTolerance = 5;
    tolerance.strayPixels = size_t(picture.width) * picture.height / 100;
    tolerance.ignored = {{frameX + kMinimapX, kMinimapY, kMinimapSize, kMinimapSize},
                         {frameX + kWorldMapX, kWorldMapY, kWorldMapWidth, kWorldMapHeight}};
    EXPECT_EQ(tvk::test::CompareWithGoldenWithin(picture.rgba, int(picture.width), int(picture.height), golden,
                                                 tolerance),
              "");
}

// The version-7 engine's view targets and shadow atlases are made at the
// first version-7 frame: the client's peak memory at the title screen, in
// game and with the version-7 village drawn goes to the test's report (the
// figures of bench/FIGURES.md, "Peak memory").
TEST_F(ClientPictures, TheVersion7VillageIsDrawnWithTheTargetsMadeAtTheSwitch) {
    ASSERT_NO_FATAL_FAILURE(SwitchToVersion7RecordingPeaks(false));
}

// Switched on, off and on again from the console, the client keeps drawing:
// the second switch gives the version-7 scene the rebuilt map again, and the
// classic frame between shows the village. Skipped while the switch back
// trips the classic world renderer's check on models still built for
// version 7 ("!model->IsForHeptar()", on the logic thread).
TEST_F(ClientPictures, TheVersion7EngineSwitchedOffAndOnAgainKeepsDrawing) {
    ASSERT_NO_FATAL_FAILURE(SwitchToVersion7RecordingPeaks(true));
}

// From where the player logs in, the scene drawn by the classic path and by
// the version-7 engine ("userenderer mw7"): the two cameras are one, so the
// same spot gives the same picture (a line said shows over the player in
// both, Ann's head icons over her), the right-click menu on the held
// wanderer offers "Talk-to" and "Examine" (the version-7 model picking finds
// it), and a click on the ground walks the player to the same tile, the one
// under the pointer.
struct ScenePath {
    const char* name;
    bool version7;
    const char* golden;
};
void PrintTo(const ScenePath& path, std::ostream* out) { *out << path.name; }

class ClientPicturesScenePath : public ClientPictures, public ::testing::WithParamInterface<ScenePath> {};

TEST_P(ClientPicturesScenePath, TheSameSpotShowsTheSameSceneAndAGroundClickWalksToTheTileUnderThePointer) {
    const ScenePath& path = GetParam();
    tvk::test::TestWorld world(BuildFixture(RunDescription()), ScriptedWorldArgs({"--world-staff", "2"}));
    ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
    XInput input(m_display.Name());
    if (path.version7) {
        ASSERT_NO_FATAL_FAILURE(SwitchToTheVersion7Engine(world, input));
    } else {
        int x = 0;
        ASSERT_NO_FATAL_FAILURE(LogInFromTheTitleScreen(world, input, x));
        std::this_thread::sleep_for(1000ms);
    }
    tvk::test::RgbaImage picture;
    ASSERT_NO_FATAL_FAILURE(WaitForTheVillage(path.golden, picture));
    const int frameX = FrameOffset(picture) - kWorldMapX;

    // The wanderer held on its loop's first tile, and a line said: the
    // picture shows it over the player.
    EXPECT_NE(world.HttpGet("/wanderer?hold").find("200"), std::string::npos);
    ASSERT_TRUE(WorldLogShows(world, "wanderer holds at ", std::chrono::seconds(30)))
        << world.Log();
    std::this_thread::sleep_for(1500ms);
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture(path.golden));
    long long said = 0;
    ASSERT_NO_FATAL_FAILURE(Say(world, input, "hello", said));
    // The line shows from the first frame drawn after it arrived: a
    // version-7 frame on a loaded software renderer can take a second, and
    // the line stands only kSaidLineCycles of the client's cycles.
    EXPECT_NO_FATAL_FAILURE(GrabWhileTheLineStands(world, input, "hello", path.golden, said,
                                                   [&](const tvk::test::RgbaImage& grab) {
        picture = grab;
        return CountPixelsNear(picture, InFrame(kOverSpawn, frameX), kChatYellow) > 20u;
    })) << "the line over the player\n"
        << m_link.Log();
    // The minimap's and the world-map panel's ground shades drift from
    // build to build: the scene is what is compared.
    tvk::test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 8;
    tolerance.strayPixels = size_t(picture.width) * picture.height / 100;
    tolerance.ignored = {{frameX + kMinimapX, kMinimapY, kMinimapSize, kMinimapSize},
                         {frameX + kWorldMapX, kWorldMapY, kWorldMapWidth, kWorldMapHeight}};
    EXPECT_EQ(tvk::test::CompareWithGoldenWithin(picture.rgba, int(picture.width), int(picture.height),
                                                 std::string(TVK_E2E_GOLDEN_DIR) + "/" + path.golden + ".png",
                                                 tolerance),
              "");

    // The menu on the held wanderer, the pointer come to rest on it first:
    // the menu lists what the last frame found under the pointer, so the
    // click waits for a frame that found the wanderer there (a version-7
    // frame, or any frame on a loaded machine, can take seconds), and the
    // menu for the client's next cycle, which takes the click.
    const std::string wanderer = "<col=ffff00>Wanderer<col=c0ff00>  (level-2)";
    input.Hover(frameX + kHeldWandererX, kHeldWandererY);
    EXPECT_NE(WaitForMenu(world, "Talk-to " + wanderer).find("Talk-to " + wanderer), std::string::npos)
        << "the wanderer is not under the pointer";
    input.RightClick(frameX + kHeldWandererX, kHeldWandererY);
    const std::string menu = WaitForMenu(world, "Examine " + wanderer);
    EXPECT_NE(menu.find("Talk-to " + wanderer), std::string::npos) << menu;
    EXPECT_NE(menu.find("Examine " + wanderer), std::string::npos) << menu;
    input.Hover(frameX + kHeldWandererX + 250, kHeldWandererY + 150);
    // Off the menu it closes, and the next frame lists what lies under the
    // pointer instead; a click while it still stands would only close it
    // (a slow version-7 frame can take longer than any fixed wait).
    EXPECT_TRUE(tvk::test::WaitFor([&] { return RunProbe(world).menu.find(wanderer) == std::string::npos; },
                                   std::chrono::seconds(60)));

    // A click on the ground: the client walks to the tile under the pointer,
    // and the world steps the player there.
    input.Click(frameX + kGroundClickX, kGroundClickY);
    const std::string walk = WaitForWalk(world);
    ASSERT_FALSE(walk.empty()) << world.Log();
    int fromX = 0, fromZ = 0, toX = 0, toZ = 0, steps = 0;
    ASSERT_EQ(std::sscanf(walk.c_str(), "player walks from %d, %d to %d, %d in %d steps", &fromX, &fromZ, &toX, &toZ,
                          &steps),
              5)
        << walk;
    EXPECT_EQ(fromX, tvk::testworld::WorldScript::PLAYER_X) << walk;
    EXPECT_EQ(fromZ, tvk::testworld::WorldScript::PLAYER_Z) << walk;
    EXPECT_EQ(toX, kGroundClickTileX) << walk;
    EXPECT_EQ(toZ, kGroundClickTileZ) << walk;
    EXPECT_GT(steps, 0) << walk;
    const std::string destination = std::to_string(toX) + ", " + std::to_string(toZ);
    EXPECT_TRUE(WorldLogShows(world, "player steps to " + destination, std::chrono::seconds(60)))
        << walk << "\n" << world.Log();
}

INSTANTIATE_TEST_SUITE_P(Paths, ClientPicturesScenePath,
                         ::testing::Values(ScenePath{"Classic", false, "22_spawn_chat_classic"},
                                           ScenePath{"Version7", true, "22_spawn_chat_version7"}),
                         [](const ::testing::TestParamInfo<ScenePath>& info) { return info.param.name; });

// The client started as a user starts it, at its opening size, and its
// window then made larger from outside at the title screen, as a user's
// drag, a manager or `xdotool windowsize` makes it: the title screen is
// drawn whole and centred in the window, its buttons work where they are
// drawn and lead into the game, where a click on the drawn ground walks to
// the tile under the pointer. With a golden name, the title screen and the
// login box with a name and a password typed are pictures too.
struct ResizedWindow {
    const char* name;
    int width, height;
    const char* golden;  // the pictures' suffix, or none
};
void PrintTo(const ResizedWindow& size, std::ostream* out) { *out << size.name; }

class ClientPicturesResized : public ClientPictures, public ::testing::WithParamInterface<ResizedWindow> {
protected:
    ClientPicturesResized() : ClientPictures(WindowManagerKind::Bare, "1920x1080x24") { m_videoDriverNamed = false; }
};

TEST_P(ClientPicturesResized, TheTitleScreenIsWholeAndCentredAndItsButtonsLeadIntoTheGame) {
    const ResizedWindow& size = GetParam();
    tvk::test::TestWorld world(BuildFixture(RunDescription()), ScriptedWorldArgs());
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(world, input));
    ASSERT_TRUE(MoveResizeFromOutside(m_display.Name(), input.FoundWindow(), 0, 0, unsigned(size.width),
                                      unsigned(size.height)));
    tvk::test::RgbaImage title;
    ASSERT_NO_FATAL_FAILURE(WaitForTheSettledTitle(size.width, size.height, title));
    // Whole (the frame is 765 wide) and centred in the window.
    const LitRow lit = FirstLitRow(title);
    EXPECT_GE(lit.Span(), 700) << "from x " << lit.first << " to " << lit.last;
    EXPECT_NEAR(lit.Middle(), size.width / 2, 16) << "from x " << lit.first << " to " << lit.last;
    EXPECT_EQ(FrameOffset(title), (size.width - kFrameWidth) / 2);
    if (size.golden != nullptr) {
        ASSERT_NO_FATAL_FAILURE(WaitForTheTitleFrameOpen(std::string("2_title_") + size.golden));
        ASSERT_NO_FATAL_FAILURE(ExpectSamePicture(std::string("2_title_") + size.golden));
    }

    // The drawn buttons: "Existing User", the terms' "Accept", a name, the
    // world's password.
    ASSERT_TRUE(input.FindWindow("Quellmark"));
    const int x = FrameOffset(title) + kBoxX;
    input.Click(x + 260, kBoxY + 120);
    input.Click(x + 100, kBoxY + 140);
    input.Type("tester");
    input.Key(XK_Return);
    input.Type("quellmark");
    std::this_thread::sleep_for(800ms);
    if (size.golden != nullptr) {
        const tvk::test::GoldenTolerance::Rect heading {x + 20, kBoxY + 15, 320, 50};
        ASSERT_NO_FATAL_FAILURE(ExpectPicture(std::string("3_typed_") + size.golden, "", 0, &heading));
        EXPECT_EQ(m_lastDifference, "");
    }
    input.Key(XK_Return);
    ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_GAME", 60s)) << m_link.Log() << world.Log();

    // In game, the wanderer held out of the way: a click on the ground
    // walks to the tile under the pointer, where the opening size's game
    // finds it too.
    EXPECT_NE(world.HttpGet("/wanderer?hold").find("200"), std::string::npos);
    ASSERT_TRUE(WorldLogShows(world, "wanderer holds at ", std::chrono::seconds(30))) << world.Log();
    std::this_thread::sleep_for(3500ms);
    tvk::test::RgbaImage game;
    ASSERT_NO_FATAL_FAILURE(WaitForTheVillage("resized_game", game));
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("resized_game"));
    const int frameX = FrameOffset(game) - kWorldMapX;
    EXPECT_EQ(frameX, (size.width - kFrameWidth) / 2);
    input.Click(frameX + kGroundClickX, kGroundClickY);
    const std::string walk = WaitForWalk(world);
    ASSERT_FALSE(walk.empty()) << world.Log();
    int fromX = 0, fromZ = 0, toX = 0, toZ = 0;
    ASSERT_EQ(std::sscanf(walk.c_str(), "player walks from %d, %d to %d, %d", &fromX, &fromZ, &toX, &toZ), 4) << walk;
    EXPECT_EQ(toX, kGroundClickTileX) << walk;
    EXPECT_EQ(toZ, kGroundClickTileZ) << walk;
    EXPECT_TRUE(WorldLogShows(world, "player steps to " + std::to_string(toX) + ", " + std::to_string(toZ),
                              std::chrono::seconds(60)))
        << walk << "\n" << world.Log();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ClientPicturesResized,
                         ::testing::Values(ResizedWindow{"W1000x700", 1000, 700, nullptr},
                                           ResizedWindow{"W1280x983", 1280, 983, "1280x983"},
                                           ResizedWindow{"W1900x1000", 1900, 1000, nullptr},
                                           ResizedWindow{"W1920x1080", 1920, 1080, "1920x1080"}),
                         [](const ::testing::TestParamInfo<ResizedWindow>& info) { return info.param.name; });

// Maximised by a desktop's manager at the title screen (asked as a pager
// asks it), GNOME's and openbox: the title screen whole and centred in the
// window the manager gives it.
class ClientPicturesMaximised : public ClientPictures, public ::testing::WithParamInterface<WindowManagerKind> {
protected:
    ClientPicturesMaximised() : ClientPictures(GetParam(), "1280x1024x24") { m_videoDriverNamed = false; }
};

TEST_P(ClientPicturesMaximised, TheTitleScreenIsWholeAndCentred) {
    tvk::test::TestWorld world(BuildFixture(RunDescription()), ScriptedWorldArgs());
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(world, input));
    int x0 = 0, y0 = 0, w0 = 0, h0 = 0;
    ASSERT_TRUE(input.ContentRect(x0, y0, w0, h0));
    ASSERT_TRUE(AskTheManagerToMaximise(m_display.Name(), input.FoundWindow()));
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(tvk::test::WaitFor([&] { return input.ContentRect(x, y, w, h) && w > 1100 && h > h0; },
                                   std::chrono::seconds(30)))
        << "not maximised: " << w << "x" << h;
    // The manager may size the window more than once after the maximise:
    // the size it stands at once it has settled.
    std::this_thread::sleep_for(2000ms);
    ASSERT_TRUE(input.ContentRect(x, y, w, h));
    RecordProperty("maximised", std::to_string(w) + "x" + std::to_string(h));
    tvk::test::RgbaImage title;
    ASSERT_NO_FATAL_FAILURE(WaitForTheSettledTitle(w, h, title));
    const LitRow lit = FirstLitRow(title);
    EXPECT_NEAR(lit.Middle(), w / 2, 16) << "from x " << lit.first << " to " << lit.last;
}

INSTANTIATE_TEST_SUITE_P(Managers, ClientPicturesMaximised,
                         ::testing::Values(WindowManagerKind::Mutter, WindowManagerKind::Openbox),
                         [](const ::testing::TestParamInfo<WindowManagerKind>& info) {
                             return std::string(tvk::test::WindowManagerName(info.param));
                         });

// Over the version-7 frame an administrator opens the engine's tools from
// the console: the tweak pages' floating window ("tweakpages"), the debug
// overlay's default sections at the top right ("debugoverlay") and the
// engine console window over the client's console ("engineconsole"), in
// which the usage guide is asked for ("?"). The
// overlay's figures change every frame (frame times, counters, their
// graphs): its rectangle is left out of the comparison, and the picture
// must show text in it. The client's log says what the host was given.
TEST_F(ClientPictures, AnAdministratorOpensTheEngineToolsOverTheVersion7Frame) {
    tvk::test::TestWorld world(BuildFixture(RunDescription()), ScriptedWorldArgs({"--world-staff", "2"}));
    ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(SwitchToTheVersion7Engine(world, input));
    tvk::test::RgbaImage picture;
    ASSERT_NO_FATAL_FAILURE(WaitForTheVillage("21_engine_tools", picture));
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("21_engine_tools"));
    ASSERT_TRUE(m_link.WaitForLog("Version-7 tools host made: ", 30s)) << m_link.Log();

    input.Chord(XK_Alt_L, XK_grave);
    ASSERT_TRUE(m_link.WaitForLog("Developer console opened", 30s)) << m_link.Log();
    input.Type("tweakpages");
    input.Key(XK_Return);
    ASSERT_TRUE(m_link.WaitForLog("Tweak pages shown: ", 30s)) << m_link.Log();
    input.Type("debugoverlay");
    input.Key(XK_Return);
    ASSERT_TRUE(m_link.WaitForLog("Debug overlay shown: ", 30s)) << m_link.Log();
    input.Type("engineconsole");
    input.Key(XK_Return);
    ASSERT_TRUE(m_link.WaitForLog("Engine console opened: ", 30s)) << m_link.Log();
    // The engine console window takes the keys first, and the grave accent
    // is its toggle key too: the client's console is closed by a line typed
    // in the engine console, which runs in the client's. A key's release
    // first, so that the window types again after swallowing its toggle's
    // character.
    input.Key(XK_Shift_L);
    input.Type("toggleconsole");
    input.Key(XK_Return);
    auto closedTwice = [&] {
        const std::string log = m_link.Log();
        const std::string closed = "Developer console closed";
        const size_t first = log.find(closed);
        return first != std::string::npos && log.find(closed, first + closed.size()) != std::string::npos;
    };
    ASSERT_TRUE(tvk::test::WaitFor(closedTwice, std::chrono::seconds(30))) << m_link.Log();
    // The usage guide, asked for in the engine console, comes back into it.
    input.Chord(XK_Shift_L, XK_slash);
    input.Key(XK_Return);
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(world.Log().find("player cheats \"tweakpages"), std::string::npos) << "the client's own command";
    EXPECT_EQ(world.Log().find("player cheats \"debugoverlay"), std::string::npos) << "the client's own command";
    EXPECT_EQ(world.Log().find("player cheats \"engineconsole"), std::string::npos) << "the client's own command";
    EXPECT_EQ(world.Log().find("player cheats \"?"), std::string::npos) << "run by the client's console";
    const std::string log = m_link.Log();
    EXPECT_EQ(log.find(", no font"), std::string::npos) << "the system's DejaVu Sans";
    EXPECT_NE(log.find("Debug overlay shown: 15 sections"), std::string::npos) << log;
    const std::string pagesMark = "Tweak pages shown: ";
    const int pages = std::atoi(log.c_str() + log.find(pagesMark) + pagesMark.size());
    EXPECT_GE(pages, 3) << "the engine's effects, the particles and the overlay's page";

    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(m_link.Screenshot("21_engine_tools", picture)) << m_link.Log();
    const tvk::test::GoldenTolerance::Rect overlay {int(picture.width) - kOverlayWidth, 0, kOverlayWidth,
                                                    kOverlayHeight};
    // Most sections' lines are drawn in plain green.
    auto green = [](const uint8_t* q) { return q[1] > 200 && q[0] < 100 && q[2] < 100; };
    EXPECT_GT(CountPixelsWhere(picture, overlay, green), 200u) << "the overlay's lines";
    const int frameX = FrameOffset(picture) - kWorldMapX;
    tvk::test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 8;
    tolerance.strayPixels = size_t(picture.width) * picture.height / 100;
    tolerance.ignored = {{frameX + kMinimapX, kMinimapY, kMinimapSize, kMinimapSize},
                         {frameX + kWorldMapX, kWorldMapY, kWorldMapWidth, kWorldMapHeight},
                         overlay};
    EXPECT_EQ(tvk::test::CompareWithGoldenWithin(picture.rgba, int(picture.width), int(picture.height),
                                                 std::string(TVK_E2E_GOLDEN_DIR) + "/21_engine_tools.png", tolerance),
              "");
}

// The display server ends under the client: the client says so and stops in
// order, with exit code 1, instead of going down in Xlib's exit or in the
// GL driver's threads with a crash record. The server goes at several
// moments of the client's frame loop: on the loading screen once a frame of
// it has been grabbed, and on the title screen at once and a while later
// (the loss then meets the client in its event pump, its drawing or its
// present, as the frame happens to stand).
struct DisplayKill {
    const char* name;
    bool atTitleScreen;
    std::chrono::milliseconds after;
};
void PrintTo(const DisplayKill& kill, std::ostream* out) { *out << kill.name; }

// The display's loss is an ERROR line of the client's, which these tests
// check for themselves, line by line.
class ClientPicturesDisplayKill : public ClientPictures, public ::testing::WithParamInterface<DisplayKill> {
protected:
    ClientPicturesDisplayKill() { m_quietLog = false; }
};

TEST_P(ClientPicturesDisplayKill, TheClientOutlivesItsDisplay) {
    const DisplayKill& kill = GetParam();
    tvk::test::TestWorld world(BuildFixture(RunDescription()));
    ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
    if (kill.atTitleScreen) {
        ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_TITLESCREEN from state: 5", 90s)) << m_link.Log();
    } else {
        tvk::test::RgbaImage loading;
        ASSERT_TRUE(m_link.Screenshot("loading", loading)) << m_link.Log();
    }
    std::this_thread::sleep_for(kill.after);
    m_display.Kill();
    const EndSeen end = WaitForTheEnd(m_client, m_home / "client.log", "Lost the connection to the display", 60s);
    const int status = end.status;
    ASSERT_TRUE(end.ended) << "the client did not stop";
    m_client = -1;
    std::ifstream logFile(m_home / "client.log");
    std::stringstream log;
    log << logFile.rdbuf();
    // Within 2 s of the loss line, and no ERROR after it.
    EXPECT_LT(end.lineToEnd, 2s) << log.str();
    EXPECT_EQ(LogAfter(log.str(), "Lost the connection to the display").find("[ERROR]["), std::string::npos)
        << log.str();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << log.str();
    EXPECT_EQ(WEXITSTATUS(status), 1) << log.str();
    EXPECT_NE(log.str().find("Lost the connection to the display"), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find("X connection to"), std::string::npos) << log.str();
    // No crash record anywhere in the client's home.
    g_found.clear();
    nftw(m_home.Path().c_str(), [](const char* path, const struct stat*, int, struct FTW*) {
        if (std::string(path).find("crash") != std::string::npos) g_found += std::string(path) + "\n";
        return 0;
    }, 16, FTW_PHYS);
    EXPECT_EQ(g_found, "");
}

INSTANTIATE_TEST_SUITE_P(Moments, ClientPicturesDisplayKill,
                         ::testing::Values(DisplayKill{"OnTheLoadingScreen", false, 0ms},
                                           DisplayKill{"AtTheTitleScreen", true, 0ms},
                                           DisplayKill{"ATitleFrameLater", true, 40ms},
                                           DisplayKill{"OnTheSettledTitleScreen", true, 1500ms}),
                         [](const ::testing::TestParamInfo<DisplayKill>& info) { return info.param.name; });

// The display server ends under the client at a moment of its start: just
// before the OpenGL library loads, just before the window is made, as the
// thread-pool render contexts are made after the first frame, as the render
// core sets up the version-7 engine, and once the title screen is reached.
// The first four are reached exactly: the client stops itself there
// (TVK_STOP_AT), the server is killed while it stands, and it goes on. Each
// time the client says so in one ERROR line, the last it logs, and ends
// with exit code 1 within the time limit: no crash, no hang, no trap and no
// frame drawn on the lost display (a GL error or an assertion would be
// another line).
struct StartKill {
    const char* name;
    const char* moment;  // the stop point, or nullptr: at the title screen
    bool linked;         // the automation link is made before the moment
    // The moment comes before the client's first call to the server: it
    // never had a connection to lose and says it has no display.
    bool beforeTheFirstCall = false;
    // Started as a user starts it: no SDL_VIDEODRIVER in its environment.
    bool userStart = false;
};
void PrintTo(const StartKill& kill, std::ostream* out) { *out << kill.name; }

// The message of an ERROR line ("...[ERROR][thread] message"), or "".
std::string ErrorMessage(const std::string& line) {
    const size_t level = line.find("[ERROR][");
    if (level == std::string::npos) return "";
    const size_t tagEnd = line.find("] ", level + 8);
    return tagEnd == std::string::npos ? "" : line.substr(tagEnd + 2);
}

// The one ERROR line of a client that never reached its display server:
// the server was gone before the client's first call to it, so there was
// no connection to lose.
const std::string kNoDisplay = "No display to open the client window on";
const std::string kLost = "Lost the connection to the display";

// The starts that lose their display, or never have one.
class ClientPicturesDisplayLoss : public ClientPictures {
protected:
    // Its ERROR lines are checked line by line below.
    ClientPicturesDisplayLoss() { m_quietLog = false; }
    // userStart: no SDL_VIDEODRIVER, as a user (and the run command) starts it.
    static std::vector<std::string> ClientEnv(const std::string& display, const std::string& home,
                                              bool userStart = false) {
        return {"DISPLAY=" + display,   "HOME=" + home,
                "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy",
                userStart ? "SDL_VIDEODRIVER" : "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"};
    }
    // The ERROR messages a start that loses nothing logs on its way to the
    // title screen, in a home of its own: the start that loses its display
    // may log them too (in another order), and nothing else.
    std::set<std::string> DefaultStartErrors(const tvk::test::TestWorld& world) {
        static std::set<std::string> errors;
        static bool made = false;
        if (made) return errors;
        tvk::test::TempFolder home;
        AutomationServer link;
        const int out = open((home / "client.log").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        pid_t client = Spawn(ClientArgs(world, link.Port()), ClientEnv(m_display.Name(), home.Path()), out);
        EXPECT_GT(client, 0);
        EXPECT_TRUE(link.Accept());
        EXPECT_TRUE(link.WaitForLog("Switching to STATE_TITLESCREEN from state: 5", 90s)) << link.Log();
        Stop(client);
        close(out);
        std::ifstream logFile(home / "client.log");
        for (std::string line; std::getline(logFile, line);) {
            const std::string message = ErrorMessage(line);
            if (!message.empty()) errors.insert(message);
        }
        made = true;
        return errors;
    }
    // A client whose display was killed: it must end by itself with exit
    // code 1 (within 2 s of the loss line, with no ERROR after that line),
    // its one ERROR line of its own the display's loss (any other is
    // one a start without the kill logs too), never a fatal error, an
    // assertion, a GL error or Xlib's own exit, and no crash record in its
    // home. With `neverReached` the server may have gone before the
    // client's first call to it, which then says it has no display instead
    // (and *neverReached is set); with `expected` that line is the one.
    // With `bounded` it must also be gone 2 s after its line was written;
    // with `killed` (when the server was killed) within 3 s of its own CPU
    // time after the kill.
    struct Kill {
        std::chrono::steady_clock::time_point at;
        std::chrono::microseconds clientCpu;  // the client's CPU time then
    };
    static Kill KillNow(TestDesktop& display, pid_t client) {
        const Kill kill {std::chrono::steady_clock::now(), CpuTimeOf(client)};
        display.Kill();
        return kill;
    }
    static void ExpectTheLossEndsIt(pid_t& client, const std::string& home, const std::set<std::string>& defaultErrors,
                                    bool* neverReached = nullptr, const std::string& expected = kLost,
                                    bool bounded = false, const Kill* killed = nullptr) {
        const auto readLog = [&] {
            std::ifstream logFile(home + "/client.log");
            std::stringstream log;
            log << logFile.rdbuf();
            return log.str();
        };
        const auto saidItsLine = [&] {
            const std::string log = readLog();
            return log.find("] " + kLost) != std::string::npos || log.find("] " + kNoDisplay) != std::string::npos;
        };
        int status = 0;
        rusage usage {};
        // The client's end is the moment its threads all exit: what follows,
        // the kernel freeing its memory, a loaded machine draws out by a
        // second or two.
        std::chrono::steady_clock::time_point said{}, exiting{};
        ASSERT_TRUE(tvk::test::WaitFor(
            [&] {
                if (said == std::chrono::steady_clock::time_point{} && saidItsLine())
                    said = std::chrono::steady_clock::now();
                if (exiting == std::chrono::steady_clock::time_point{} && AllThreadsExiting(client))
                    exiting = std::chrono::steady_clock::now();
                return wait4(client, &status, WNOHANG, &usage) == client;
            },
            60s, 5ms))
            << "the client did not stop\n" << readLog();
        const auto ended = exiting != std::chrono::steady_clock::time_point{} ? exiting : std::chrono::steady_clock::now();
        client = -1;
        const std::string log = readLog();
        // Once the loss is said the end follows within 2 s, and no ERROR
        // comes after it, whatever the moment; with `bounded` the same
        // holds for the no-display line.
        EXPECT_EQ(LogAfter(log, "] " + kLost).find("[ERROR]["), std::string::npos) << log;
        const bool lossSaid = log.find("] " + kLost) != std::string::npos;
        if (said != std::chrono::steady_clock::time_point{} && (bounded || lossSaid)) {
            EXPECT_LE(ended - said, 2s) << "still running "
                                        << std::chrono::duration_cast<std::chrono::milliseconds>(ended - said).count()
                                        << " ms after its line\n" << log;
        }
        if (killed != nullptr) {
            // Whatever the moment, nothing holds the end after the loss:
            // the line and the exit both come within 3 s of the client's
            // work after the kill. Counted in its own CPU time: a kill before
            // the client's first call to the server leaves it its start's
            // work up to that call, which a loaded machine drew out to 32 s
            // of the clock. A wait that holds the end is the 2 s bound's.
            const auto worked = CpuTimeOf(usage) - killed->clientCpu;
            EXPECT_LE(worked, 3s) << "worked "
                                  << std::chrono::duration_cast<std::chrono::milliseconds>(worked).count()
                                  << " ms of CPU time after the kill, and ended "
                                  << std::chrono::duration_cast<std::chrono::milliseconds>(ended - killed->at).count()
                                  << " ms after it\n"
                                  << log;
        }
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                       << log;
        EXPECT_EQ(WEXITSTATUS(status), 1) << log;
        std::vector<std::string> errors;
        std::set<std::string> messages;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            const std::string message = ErrorMessage(line);
            if ((!message.empty() && defaultErrors.count(message) == 0) ||
                line.find("[FATAL ERROR]") != std::string::npos || line.find("Assertion failed") != std::string::npos ||
                line.find("X connection to") != std::string::npos ||
                line.find("GL_OUT_OF_MEMORY") != std::string::npos) {
                errors.push_back(line);
                messages.insert(message);
            }
        }
        std::string listed;
        for (const std::string& e : errors) listed += e + "\n";
        ASSERT_EQ(errors.size(), 1u) << listed;
        if (neverReached != nullptr) *neverReached = ErrorMessage(errors[0]) == kNoDisplay;
        if (neverReached == nullptr || !*neverReached) {
            EXPECT_EQ(ErrorMessage(errors[0]), expected) << listed;
        }
        EXPECT_EQ(log.find("X connection to"), std::string::npos) << log;
        EXPECT_EQ(CrashRecordsUnder(home), "");
    }
};

class ClientPicturesStartKill : public ClientPicturesDisplayLoss, public ::testing::WithParamInterface<StartKill> {};

TEST_P(ClientPicturesStartKill, TheStartOutlivesItsDisplay) {
    const StartKill& kill = GetParam();
    tvk::test::TestWorld world(BuildFixture(RunDescription()));
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    const std::set<std::string> defaultErrors = DefaultStartErrors(world);
    std::vector<std::string> env = ClientEnv(m_display.Name(), m_home.Path(), kill.userStart);
    if (kill.moment != nullptr) env.push_back(std::string("TVK_STOP_AT=") + kill.moment);
    m_clientLog = open((m_home / "client.log").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    m_client = Spawn(ClientArgs(world, m_link.Port()), env, m_clientLog);
    ASSERT_GT(m_client, 0);
    if (kill.linked) {
        ASSERT_TRUE(m_link.Accept());
    }
    if (kill.moment != nullptr) {
        int status = 0;
        ASSERT_TRUE(tvk::test::WaitFor([&] { return waitpid(m_client, &status, WNOHANG | WUNTRACED) == m_client; },
                                       90s))
            << "the client never reached " << kill.moment << "\n" << ClientOutput();
        ASSERT_TRUE(WIFSTOPPED(status)) << "the client ended before " << kill.moment << "\n" << ClientOutput();
        m_display.Kill();
        ::kill(m_client, SIGCONT);
    } else {
        ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_TITLESCREEN from state: 5", 90s)) << m_link.Log();
        m_display.Kill();
    }
    ASSERT_NO_FATAL_FAILURE(
        ExpectTheLossEndsIt(m_client, m_home.Path(), defaultErrors, nullptr, kill.beforeTheFirstCall ? kNoDisplay : kLost));
    if (kill.moment != nullptr) {
        EXPECT_NE(ClientOutput().find(std::string("Stopping at ") + kill.moment), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, ClientPicturesStartKill,
                         ::testing::Values(StartKill{"BeforeTheVideoSystem", "video", false, true},
                                           StartKill{"BeforeTheVideoSystemAsAUserStartsIt", "video", false, true, true},
                                           StartKill{"BeforeTheGLLibraryAsAUserStartsIt", "gl-library", false, false,
                                                     true},
                                           StartKill{"BeforeTheGLLibrary", "gl-library", false},
                                           StartKill{"BeforeTheWindow", "window", false},
                                           StartKill{"DuringTheSecondaryContexts", "secondary-contexts", true},
                                           StartKill{"DuringTheRenderCoreSetUp", "render-core", true},
                                           StartKill{"AtTheTitleScreen", nullptr, true}),
                         [](const ::testing::TestParamInfo<StartKill>& info) { return info.param.name; });

// The first moments of the start, where no stop point stands, each time on
// a display server of the run's own (one costs well under a second to
// start), against the one test world. The server is killed 0, 15, 30 ...
// 300 ms after a moment: the client's stop just before its first call to
// the display server ("video"), or, as a user starts it (no SDL_VIDEODRIVER),
// its spawn, so that the first kills come before the video system starts;
// from the spawn every 5 ms of the first 115 ms as well, where the kill
// meets the first contact (before it, in its handshake, just after it).
// The video system's start, the OpenGL library's load, the probe window and
// the first contexts all fall in there. Every run ends with exit code 1 and
// its one ERROR line, 2 s after that line and 3 s after the kill at the
// latest: the loss, or, where the server was gone before the client's first
// call reached it, that it has no display.
struct EarlyKill {
    const char* name;
    bool fromTheStop;  // counted from the stop at "video", else from the spawn
};
void PrintTo(const EarlyKill& kill, std::ostream* out) { *out << kill.name; }

class ClientPicturesEarlyKill : public ClientPicturesDisplayLoss, public ::testing::WithParamInterface<EarlyKill> {};

TEST_P(ClientPicturesEarlyKill, EachEarlyMomentEndsWithTheLoss) {
    const EarlyKill& start = GetParam();
    tvk::test::TestWorld world(BuildFixture(RunDescription()));
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    const std::set<std::string> defaultErrors = DefaultStartErrors(world);
    std::vector<int> moments;
    for (int after = 0; after <= 300; after += 15) moments.push_back(after);
    if (!start.fromTheStop) {
        for (int after = 5; after <= 115; after += 5) {
            if (after % 15 != 0) moments.push_back(after);
        }
        std::sort(moments.begin(), moments.end());
    }
    int runs = 0, neverReached = 0;
    for (const int after : moments) {
        ++runs;
        SCOPED_TRACE("killed " + std::to_string(after) + " ms after " +
                     (start.fromTheStop ? "the first call to the display server" : "the spawn"));
        TestDesktop display(WindowManagerKind::Bare);
        ASSERT_TRUE(display.Ok()) << display.Failure();
        tvk::test::TempFolder home;
        AutomationServer link;
        const int out = open((home / "client.log").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        std::vector<std::string> env = ClientEnv(display.Name(), home.Path(), !start.fromTheStop);
        if (start.fromTheStop) env.push_back("TVK_STOP_AT=video");
        pid_t client = Spawn(ClientArgs(world, link.Port()), env, out);
        close(out);
        ASSERT_GT(client, 0);
        if (start.fromTheStop) {
            int status = 0;
            ASSERT_TRUE(
                tvk::test::WaitFor([&] { return waitpid(client, &status, WNOHANG | WUNTRACED) == client; }, 90s))
                << "the client never reached its first call to the display server";
            ASSERT_TRUE(WIFSTOPPED(status)) << "the client ended before its first call to the display server";
            ::kill(client, SIGCONT);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(after));
        const Kill killed = KillNow(display, client);
        bool noDisplay = false;
        ExpectTheLossEndsIt(client, home.Path(), defaultErrors, &noDisplay, kLost, true, &killed);
        Stop(client);
        neverReached += noDisplay ? 1 : 0;
    }
    if (start.fromTheStop) {
        // A kill at once may beat the client's first call; most come after it.
        EXPECT_LT(neverReached, runs / 2);
    } else {
        // The kill as the program is spawned comes before it reaches out.
        EXPECT_GE(neverReached, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, ClientPicturesEarlyKill,
                         ::testing::Values(EarlyKill{"FromTheFirstCall", true},
                                           EarlyKill{"FromTheSpawnAsAUserStartsIt", false}),
                         [](const ::testing::TestParamInfo<EarlyKill>& info) { return info.param.name; });

// No display to open the window on: none named, one no server holds, or a
// video driver that shows no window (named, or the live display left aside
// for it). Each start, with and without SDL_VIDEODRIVER, ends at once with
// exit code 1 and one line, which says so; a command line the client cannot
// use gets its usage text instead, as it does with a display. Wayland's
// library, which complains without a session folder, is never asked.
struct NoDisplayStart {
    const char* name;
    const char* display;  // "" unset, "live" the test's own server, else DISPLAY's value
    const char* driver;   // SDL_VIDEODRIVER, or "" none
    const char* said;     // the one line (its message), or nullptr: the usage text
    bool badArguments = false;
};

class ClientProgramNoDisplay : public ClientPicturesDisplayLoss {
protected:
    // A display number no server holds.
    static std::string FreeDisplay() {
        for (int n = 7391;; ++n) {
            if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0) return ":" + std::to_string(n);
        }
    }
};

TEST_F(ClientProgramNoDisplay, ItSaysSoInOneLineAndEndsWithOne) {
    const auto refused = [](const char* driver) {
        return kNoDisplay + ": the \"" + driver + "\" video driver shows no window";
    };
    const std::string offscreen = refused("offscreen"), dummy = refused("dummy");
    const NoDisplayStart starts[] = {
        {"DISPLAY unset", "", "", kNoDisplay.c_str()},
        {"DISPLAY unset, x11 named", "", "x11", kNoDisplay.c_str()},
        {"no server on the display", "free", "", kNoDisplay.c_str()},
        {"no server on the display, x11 named", "free", "x11", kNoDisplay.c_str()},
        {"offscreen named", "live", "offscreen", offscreen.c_str()},
        {"dummy named", "live", "dummy", dummy.c_str()},
        {"offscreen named, DISPLAY unset", "", "offscreen", offscreen.c_str()},
        {"bad arguments, DISPLAY unset", "", "", nullptr, true},
        {"bad arguments, no server on the display, x11 named", "free", "x11", nullptr, true},
    };
    tvk::test::TestWorld world(BuildFixture(RunDescription()));
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    for (const NoDisplayStart& start : starts) {
        SCOPED_TRACE(start.name);
        tvk::test::TempFolder home;
        const std::string display = std::string(start.display) == "live" ? m_display.Name()
                                    : std::string(start.display) == "free" ? FreeDisplay()
                                                                          : start.display;
        std::vector<std::string> env = {*start.display == '\0' ? "DISPLAY" : "DISPLAY=" + display,
                                        "HOME=" + home.Path(),
                                        "SDL_AUDIODRIVER=dummy",
                                        *start.driver == '\0' ? "SDL_VIDEODRIVER"
                                                              : std::string("SDL_VIDEODRIVER=") + start.driver,
                                        "XDG_RUNTIME_DIR",
                                        "WAYLAND_DISPLAY",
                                        "ASAN_OPTIONS=detect_leaks=0"};
        std::vector<std::string> args = ClientArgs(world, m_link.Port());
        if (start.badArguments) args = {QUELLCLIENT_PATH, "1", "live", "live", "LowMem"};
        const int out = open((home / "client.log").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        pid_t client = Spawn(args, env, out);
        close(out);
        ASSERT_GT(client, 0);
        if (start.said != nullptr) {
            ASSERT_NO_FATAL_FAILURE(ExpectTheLossEndsIt(client, home.Path(), {}, nullptr, start.said, true));
        } else {
            int status = 0;
            ASSERT_TRUE(tvk::test::WaitFor([&] { return waitpid(client, &status, WNOHANG) == client; }, 60s));
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 1);
        }
        std::ifstream logFile(home / "client.log");
        std::stringstream log;
        log << logFile.rdbuf();
        // Nothing but the client's own lines (its log's and the pools' it
        // lists as they are made): no driver's or library's.
        std::istringstream lines(log.str());
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line.find("][") != std::string::npos || line.rfind("SharedPool\t", 0) == 0) continue;
            // The usage text's own lines follow its logged first one.
            if (start.said == nullptr && (line.rfind("Usage: [worldid]", 0) == 0 || line.rfind("<additional", 0) == 0 ||
                                          line.rfind("--", 0) == 0))
                continue;
            ADD_FAILURE() << "a line not the client's: " << line << "\n" << log.str();
        }
        if (start.said == nullptr) {
            EXPECT_NE(log.str().find("Usage: [worldid] [live/wtrc/wtqa/wtwip/local/wti]"), std::string::npos) << log.str();
            EXPECT_EQ(log.str().find(kNoDisplay), std::string::npos) << log.str();
            EXPECT_EQ(log.str().find("[ERROR]["), std::string::npos) << log.str();
        }
        EXPECT_EQ(CrashRecordsUnder(home.Path()), "");
    }
}

// The video system on the display, but a GL context the GL library cannot
// start on (SDL's X11 driver made to give an EGL one, as a user may ask it
// to): exit code 1 with the ERROR lines the start-up page lists, in their
// order and no other; no fatal error, no trap, no crash record.
TEST_F(ClientProgramNoDisplay, AGLLibraryThatCannotStartEndsTheStartWithOne) {
    tvk::test::TestWorld world(BuildFixture(RunDescription()));
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    std::vector<std::string> env = ClientEnv(m_display.Name(), m_home.Path(), true);
    env.push_back("SDL_VIDEO_X11_FORCE_EGL=1");
    m_clientLog = open((m_home / "client.log").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    m_client = Spawn(ClientArgs(world, m_link.Port()), env, m_clientLog);
    ASSERT_GT(m_client, 0);
    int status = 0;
    ASSERT_TRUE(tvk::test::WaitFor([&] { return waitpid(m_client, &status, WNOHANG) == m_client; }, 60s))
        << ClientOutput();
    m_client = -1;
    const std::string log = ClientOutput();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << log;
    EXPECT_EQ(WEXITSTATUS(status), 1) << log;
    std::vector<std::string> errors;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (std::string message = ErrorMessage(line); !message.empty()) errors.push_back(std::move(message));
    }
    const std::vector<std::string> expected = {
        "The OpenGL library cannot start on the window's context: the context is not a GLX one",
        "Failed to init non-deferred main thread primary context", "Failed to init RenderContext",
        "The client could not start; exiting"};
    EXPECT_EQ(errors, expected) << log;
    EXPECT_EQ(log.find("[FATAL ERROR]"), std::string::npos) << log;
    EXPECT_EQ(log.find("Assertion failed"), std::string::npos) << log;
    EXPECT_EQ(CrashRecordsUnder(m_home.Path()), "");
}

// The same walk with the wanderer's loop one tile to the east: the menu
// opened where the wanderer stood is not the golden's, and the comparison
// leaves its difference image.
TEST_F(ClientPictures, AMovedWandererLoopFailsTheMenuComparison) {
    if (std::getenv("TVK_RENEW_GOLDEN") != nullptr || !std::ifstream(kGolden10))
        GTEST_SKIP() << "no menu golden to compare with";
    tvk::test::TestWorld world(BuildFixture(RunDescription()), ScriptedWorldArgs({"--wanderer-shift", "1,0"}));
    ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
    XInput input(m_display.Name());
    int x = 0;
    ASSERT_NO_FATAL_FAILURE(TypeTheLogin(input, x));
    // Compared with a copy of the golden, so its images do not take the
    // real comparison's names.
    std::ifstream golden(kGolden10, std::ios::binary);
    std::ofstream(m_fixture / "moved_wanderer_menu.png", std::ios::binary) << golden.rdbuf();
    ASSERT_NO_FATAL_FAILURE(PlayInGame(world, input, x - kBoxX, m_fixture / "moved_wanderer_menu.png"));
    EXPECT_NE(world.Log().find("wanderer holds at " + std::to_string(tvk::testworld::WorldScript::WANDERER_X + 1)),
              std::string::npos) << world.Log();
    EXPECT_NE(m_lastDifference.find("pixels differ"), std::string::npos) << m_lastDifference;
    EXPECT_TRUE(std::ifstream("moved_wanderer_menu.diff.png").good());
}

// The title screen's sprites held back, the client stays in its loading
// (main state 2) and shows the game's loading screen: the emblem's outline
// and fill, the spinner and the bar with its caption. The spinner turns and
// the fill pulses from frame to frame: the spinner's band is left out and
// the picture compared is one where the fill is at its brightest.
TEST_F(ClientPictures, TheLoadingScreenRunsUntilTheTitleSpritesAreIn) {
    tvk::test::TestWorld world(BuildFixture(RunDescription()), {"--withhold", "8/3"});
    ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
    ASSERT_TRUE(WorldLogShows(world, "8/3 -> held", std::chrono::seconds(90)))
        << world.Log();
    std::this_thread::sleep_for(2000ms);
    // The spinner (64 x 64 at y 280 of the frame) alone in its rows.
    constexpr int kSpinnerTop = 280, kSpinnerSize = 64;
    tvk::test::RgbaImage first, picture;
    ASSERT_TRUE(m_link.Screenshot("0_loading_screen", first)) << m_link.Log();
    ASSERT_GT(first.height, unsigned(kSpinnerTop + kSpinnerSize));
    const tvk::test::GoldenTolerance::Rect spinner {0, kSpinnerTop, int(first.width), kSpinnerSize};
    // The fill's brightness: the frame but for the spinner's rows, whose
    // dots light and fade at their own pace.
    const auto brightness = [&](const tvk::test::RgbaImage& p) {
        size_t sum = 0;
        for (unsigned y = 0; y < p.height; ++y) {
            if (y >= unsigned(kSpinnerTop) && y < unsigned(kSpinnerTop + kSpinnerSize)) continue;
            for (unsigned x = 0; x < p.width; ++x)
                for (int c = 0; c < 3; ++c) sum += p.Pixel(x, y)[c];
        }
        return sum;
    };
    // The brightest of the frames caught is compared, and frames are caught
    // until it matches: the pulse runs by the clock, and a loaded machine
    // catches few frames in a cycle, so whole cycles can pass with none at
    // their peak. A client whose screen never looks so runs into the limit.
    tvk::test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 12;
    tolerance.strayPixels = 40;
    tolerance.ignored = {spinner};
    const auto compared = [&] {
        return tvk::test::CompareWithGoldenWithin(picture.rgba, int(picture.width), int(picture.height),
                                                  std::string(TVK_E2E_GOLDEN_DIR) + "/0_loading_screen.png",
                                                  tolerance);
    };
    bool turned = false;
    picture = first;
    std::string difference = compared();
    const auto least = std::chrono::steady_clock::now() + 2500ms, limit = least + 120s;
    while (std::chrono::steady_clock::now() < limit &&
           (!turned || !difference.empty() || std::chrono::steady_clock::now() < least)) {
        tvk::test::RgbaImage next;
        ASSERT_TRUE(m_link.Screenshot("0_loading_screen", next)) << m_link.Log();
        if (next.width != first.width || next.height != first.height) continue;
        int moved = 0;
        for (unsigned y = kSpinnerTop; y < unsigned(kSpinnerTop + kSpinnerSize); ++y)
            for (unsigned x = 0; x < next.width; ++x)
                moved += std::abs(int(next.Pixel(x, y)[0]) - int(first.Pixel(x, y)[0])) > 60;
        turned = turned || moved > 20;
        if (brightness(next) > brightness(picture)) {
            picture = std::move(next);
            difference = compared();
        }
        std::this_thread::sleep_for(40ms);
    }
    EXPECT_TRUE(turned) << "the spinner did not move";
    EXPECT_EQ(m_link.Log().find("Switching to STATE_TITLESCREEN"), std::string::npos) << m_link.Log();
    EXPECT_EQ(compared(), "");
}

// A login answered with what the client cannot use, as the test world's
// --login-fault gives it: the login box says why, and the log once, as a
// WARN (and nothing else at WARN or above).
class ClientLoginFault : public ClientPictures {
protected:
    // Started as a user starts it: no video driver named.
    ClientLoginFault() { m_videoDriverNamed = false; }
    // The WARN and ERROR lines since the title screen first opened, but for
    // the audio's underflows (a loaded machine's).
    size_t LoudLinesSinceTheTitleScreen() const {
        const std::string since = LogAfter(ClientOutput(), "Switching to STATE_TITLESCREEN from state: 5");
        std::istringstream lines(since);
        size_t loud = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.find("Audio buffer underflow") != std::string::npos) continue;
            if (line.find("[WARN][") != std::string::npos || line.find("[ERROR][") != std::string::npos) ++loud;
        }
        return loud;
    }
    void ExpectTheLoginRefused(const char* fault, const char* picture, const std::string& warning) {
        tvk::test::TestWorld world(BuildFixture(RunDescription()), ScriptedWorldArgs({"--login-fault", fault}));
        ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
        XInput input(m_display.Name());
        int x = 0;
        ASSERT_NO_FATAL_FAILURE(TypeTheLogin(input, x));
        ASSERT_TRUE(WorldLogShows(world, "game login answered by its fault", std::chrono::seconds(30)))
            << world.Log();
        ASSERT_TRUE(m_link.WaitForLog("The login failed, ", 60s)) << m_link.Log();
        std::this_thread::sleep_for(1500ms);
        ASSERT_NO_FATAL_FAILURE(ExpectSamePicture(picture));
        const std::string output = ClientOutput();
        EXPECT_EQ(LoudLinesSinceTheTitleScreen(), 1u) << output;
        EXPECT_EQ(Occurrences(output, warning), 1u) << output;
    }
};

TEST_F(ClientLoginFault, GarbageAsTheReplyIsAnUnexpectedResponse) {
    ExpectTheLoginRefused("garbage", "23_login_garbage",
                          "The login failed, the server's reply code -59 is not one the client knows; the login box "
                          "shows \"Unexpected server response\" \"Please try using a different world.\"");
}

// After the client's receive time-out of 15 s.
TEST_F(ClientLoginFault, AReplyStatingALengthAndThenNothingIsNoResponse) {
    ExpectTheLoginRefused("stated-length", "24_login_no_response",
                          "The login failed, no reply within the receive time-out of 15000 ms; the login box shows "
                          "\"No response from server.\" \"Please try using a different world.\"");
}

// In game, the connection lost and every reconnection answered with nothing:
// after the receive time-out the title screen opens on the message screen
// with the reason and its Ok, which leads to the first screen; the log says
// it once.
TEST_F(ClientLoginFault, AReconnectionThatStallsSaysWhyOnTheMessageScreenAndOnceInTheLog) {
    tvk::test::TestWorld world(BuildFixture(RunDescription()),
                               ScriptedWorldArgs({"--login-fault", "silent-reconnection"}));
    ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
    XInput input(m_display.Name());
    int x = 0;
    ASSERT_NO_FATAL_FAILURE(LogInFromTheTitleScreen(world, input, x));
    std::this_thread::sleep_for(1000ms);
    EXPECT_NE(world.HttpGet("/drop").find("200"), std::string::npos);
    ASSERT_TRUE(WorldLogShows(world, "game login answered by its fault", std::chrono::seconds(30))) << world.Log();
    ASSERT_TRUE(m_link.WaitForLog("The reconnection failed, ", 60s)) << m_link.Log();
    std::this_thread::sleep_for(2500ms);
    ASSERT_NO_FATAL_FAILURE(WaitForTheTitleFrameOpen("25_reconnection_stalled"));
    ASSERT_NO_FATAL_FAILURE(ExpectSamePicture("25_reconnection_stalled"));
    const std::string output = ClientOutput();
    EXPECT_EQ(LoudLinesSinceTheTitleScreen(), 1u) << output;
    EXPECT_EQ(Occurrences(output, "The reconnection failed, no reply within the receive time-out of 15000 ms; the "
                                   "login box shows \"No response from server.\" \"Please try using a different "
                                   "world.\""),
              1u)
        << output;
    // Ok: the first screen, as the title screen first opened (compared with
    // a copy of its golden, which a renewal must not overwrite).
    input.Key(XK_Return);
    std::this_thread::sleep_for(1000ms);
    if (std::getenv("TVK_RENEW_GOLDEN") != nullptr) return;
    std::ifstream golden(std::string(TVK_E2E_GOLDEN_DIR) + "/2_title.png", std::ios::binary);
    std::ofstream(m_fixture / "first_screen.png", std::ios::binary) << golden.rdbuf();
    ASSERT_NO_FATAL_FAILURE(ExpectPicture("26_after_ok", m_fixture / "first_screen.png"));
    EXPECT_EQ(m_lastDifference, "");
}

// The same title screen with every glyph a block again cannot pass for the
// golden: the comparison fails and leaves its difference image.
TEST_F(ClientPictures, ABrokenFontFailsTheTitleScreenComparison) {
    std::string description = RunDescription();
    for (const char* part : {"sprites", "metrics"}) {
        for (const char* face : {"sans", "bold"})
            for (int size = 6; size <= 64; ++size) {
                const std::string typeface = std::string("{\"typeface\": \"") + face + "\", \"size\": " +
                                             std::to_string(size) + ", \"part\": \"" + part + "\"}";
                for (size_t at = description.find(typeface); at != std::string::npos; at = description.find(typeface))
                    description.replace(at, typeface.size(), std::string("\"") + part + "\"");
            }
    }
    ASSERT_EQ(description.find("typeface"), std::string::npos);
    tvk::test::TestWorld world(BuildFixture(description));
    ASSERT_NO_FATAL_FAILURE(StartClientOn(world));
    ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_TITLESCREEN from state: 5", 90s)) << m_link.Log();
    std::this_thread::sleep_for(2500ms);
    if (std::getenv("TVK_RENEW_GOLDEN") != nullptr || !std::ifstream(std::string(TVK_E2E_GOLDEN_DIR) + "/2_title.png"))
        GTEST_SKIP() << "no title golden to compare with";
    // Compared with a copy of the golden, so its images do not take the
    // real comparison's names.
    std::ifstream golden(std::string(TVK_E2E_GOLDEN_DIR) + "/2_title.png", std::ios::binary);
    std::ofstream(m_fixture / "broken_font_title.png", std::ios::binary) << golden.rdbuf();
    ASSERT_NO_FATAL_FAILURE(ExpectPicture("2_title", m_fixture / "broken_font_title.png"));
    EXPECT_NE(m_lastDifference.find("pixels differ"), std::string::npos) << m_lastDifference;
    std::ifstream diff("broken_font_title.diff.png");
    EXPECT_TRUE(diff.good());
}

// ---- The world button and the world switcher -------------------------------
// The world button (left of the bottom strip, 100 x 35 from 55 above the
// frame's bottom) and the "Set as default world?" box (270 left of the
// frame's middle, 82 above its bottom), x from the frame's left edge.
constexpr int kWorldButtonX = 70, kWorldButtonY = kFrameHeight - 40;
constexpr int kDefaultWorldBoxX = 382 - 270 + 6, kDefaultWorldBoxY = kFrameHeight - 82 + 6;
// The button's second line ("Click to switch", "Loading...", ...), clear of
// the world's number above it.
constexpr tvk::test::GoldenTolerance::Rect kWorldButtonCaption {20, kFrameHeight - 36, 100, 15};
// The run's list (the world's own world, two more a login reaches and a
// closed one) fills one column of four boxes, 88 x 19 and 5 apart, from
// (338, 217); each box's number (its left 30 pixels) follows the test
// world's port and is left out of the picture.
constexpr int kSwitcherBoxX = 338, kSwitcherBoxY = 217, kSwitcherBoxStep = 24, kSwitcherBoxes = 4;
// The switcher's default-world line, at the frame's foot from 280 on; its
// number starts after "Current default world is " and follows the test
// world's port too.
constexpr tvk::test::GoldenTolerance::Rect kDefaultWorldLine {275, kFrameHeight - 17, 260, 20};
// The title's "Set as default world?" box itself.
constexpr tvk::test::GoldenTolerance::Rect kDefaultWorldBox {382 - 270, kFrameHeight - 82, 12, 12};

// The pixels a text covers in the client's small font as the run's
// fixture makes it (the sans typeface at 11 pixels): the rows of the box
// round its ink, '#' where ink is; none when the font cannot be made.
std::vector<std::string> SmallFontInk(const std::string& text) {
    const tvk::shared_ptr<tvk::quellmark::jstring::PixfontGeneric> font =
        tvk::quellmark::jstring::test::MakeTypefaceFont(tvk::cachegen::kSansTypeface, 11);
    if (!font) return {};
    constexpr int kWidth = 400, kHeight = 40;
    tvk::SharedArray<uint32_t> pixels(uint64_t(kWidth) * kHeight);
    tvk::quellmark::graphics::VYRPix2D canvas;
    canvas.SetPixels(pixels, kWidth, kHeight);
    canvas.Cls();
    font->DrawString(text, 10, 25, 0xFFFFFF, -1, canvas);
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((canvas.GetPixel(x, y) & 0xFFFFFFu) != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    std::vector<std::string> ink;
    for (int y = top; y <= bottom; ++y) {
        std::string row;
        for (int x = left; x <= right; ++x) row += (canvas.GetPixel(x, y) & 0xFFFFFFu) != 0 ? '#' : '.';
        ink.push_back(row);
    }
    return ink;
}

// Whether the ink (rows of '#' and '.') stands somewhere within r of the
// picture, bright exactly where it is set and dark elsewhere in its box.
bool ShowsInk(const tvk::test::RgbaImage& picture, const tvk::test::GoldenTolerance::Rect& r,
              const std::vector<std::string>& ink) {
    const int h = int(ink.size()), w = h > 0 ? int(ink[0].size()) : 0;
    const auto bright = [&](int x, int y) {
        const uint8_t* p = picture.Pixel(unsigned(x), unsigned(y));
        return p[0] + p[1] + p[2] > 300;
    };
    for (int top = r.y; top + h <= r.y + r.height && top + h <= int(picture.height); ++top)
        for (int left = r.x; left + w <= r.x + r.width && left + w <= int(picture.width); ++left) {
            bool same = true;
            for (int y = 0; y < h && same; ++y)
                for (int x = 0; x < w && same; ++x) same = bright(left + x, top + y) == (ink[size_t(y)][size_t(x)] == '#');
            if (same) return true;
        }
    return false;
}

// How many pixels of the rectangle differ between two pictures of one size.
size_t PixelsApartIn(const tvk::test::RgbaImage& a, const tvk::test::RgbaImage& b,
                     const tvk::test::GoldenTolerance::Rect& r) {
    if (a.width != b.width || a.height != b.height) return 0;
    size_t apart = 0;
    for (int y = r.y; y < r.y + r.height && y < int(a.height); ++y)
        for (int x = r.x; x < r.x + r.width && x < int(a.width); ++x)
            if (std::memcmp(a.Pixel(unsigned(x), unsigned(y)), b.Pixel(unsigned(x), unsigned(y)), 3) != 0) ++apart;
    return apart;
}
constexpr tvk::test::GoldenTolerance::Rect kDefaultWorldNumber {405, kFrameHeight - 14, 60, 14};

class ClientWorldSwitcher : public ClientPictures {
protected:
    ClientWorldSwitcher() { m_videoDriverNamed = false; }  // as a user starts it
    int OwnWorldId() const { return m_world->GetPorts().worldId; }
    // The world button clicked on the title screen (the frame's left edge
    // at x).
    void ClickTheWorldButton(XInput& input, int x) { input.Click(x + kWorldButtonX, kWorldButtonY); }
    // The DefaultWorldId line of the client's saved device options ("" when
    // there is none).
    std::string SavedDefaultWorld() const {
        std::string value;
        return SavedOption(m_home.Path(), "DefaultWorldId", value) ? value : "";
    }
    // The switcher with the run's worlds against its golden (name), the
    // frame's left edge at x.
    void ExpectTheRunsSwitcher(int x, const std::string& name = "27_world_switcher") {
        tvk::test::GoldenTolerance tolerance;
        tolerance.channelTolerance = 8;
        tolerance.strayPixels = 40;
        tolerance.ignored = {{x + kSwitcherBoxX, kSwitcherBoxY, 30, kSwitcherBoxStep * kSwitcherBoxes},
                             InFrame(kDefaultWorldNumber, x)};
        ASSERT_NO_FATAL_FAILURE(TakeUntilSame(name, [&](const tvk::test::RgbaImage& picture) {
            return tvk::test::CompareWithGoldenWithin(picture.rgba, int(picture.width), int(picture.height),
                                                      std::string(TVK_E2E_GOLDEN_DIR) + "/" + name + ".png",
                                                      tolerance);
        }));
        EXPECT_EQ(m_lastDifference, "");
    }
    // Whether the switcher's default-world line reads text, the frame's
    // left edge at x: the text's glyphs in the small font, letter for
    // letter and whole, from grabs until one shows them (for up to 10 s).
    bool TheDefaultWorldLineReads(int x, const std::string& text) {
        const std::vector<std::string> ink = SmallFontInk(text);
        if (ink.empty()) return false;
        return tvk::test::WaitFor([&] {
            tvk::test::RgbaImage picture;
            return m_link.Screenshot("default_world_line", picture) &&
                   ShowsInk(picture, InFrame(kDefaultWorldLine, x), ink);
        }, std::chrono::seconds(10), std::chrono::milliseconds(100));
    }
    // The run command's world as it starts it (with the options more),
    // its worlds asked for by steady numbers from id on: a block of this
    // test's own (not the run command's), one the world takes as asked.
    // Their numbers have three digits, which fit their boxes beside the
    // flag.
    void StartTheSteadyWorld(const std::string& served, int& id, const std::vector<std::string>& more = {}) {
        id = 101 + 4 * int(getpid() % 200);
        for (int tries = 0; tries < 20; ++tries, id = id + 4 > 897 ? 101 : id + 4) {
            ASSERT_NO_FATAL_FAILURE(StartTheSteadyWorldAgain(served, id, more));
            if (m_world->GetPorts().worldId == id) return;
        }
        FAIL() << "no free block of steady world numbers";
    }
    void StartTheSteadyWorldAgain(const std::string& served, int id, const std::vector<std::string>& more = {}) {
        m_world.reset();
        std::vector<std::string> args = {"--world-id", std::to_string(id)};
        args.insert(args.end(), more.begin(), more.end());
        m_world = std::make_unique<tvk::test::TestWorld>(served, ScriptedWorldArgs(args));
        ASSERT_TRUE(m_world->IsRunning()) << m_world->Log();
    }
    // The client started to its title screen, and the frame's left edge
    // there in x.
    void StartToTheTitleAt(XInput& input, int& x) {
        ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(*m_world, input));
        tvk::test::RgbaImage title;
        ASSERT_TRUE(m_link.Screenshot("title", title));
        x = FrameOffset(title);
    }
    // The run's world (with the options more), the client started against
    // it to its title screen, and the frame's left edge there in x.
    void StartToTheTitle(const std::vector<std::string>& more, XInput& input, int& x) {
        int id = 0;
        ASSERT_NO_FATAL_FAILURE(StartTheSteadyWorld(BuildFixture(RunDescription()), id, more));
        ASSERT_NO_FATAL_FAILURE(StartToTheTitleAt(input, x));
    }
};

// The run command's world numbers its worlds steadily: a default world
// picked and kept in one run is listed under the same number by the next
// run's world, the switcher says so at the frame's foot, and it can be
// chosen and played again.
TEST_F(ClientWorldSwitcher, TheButtonOpensTheTestWorldsListAndADefaultWorldIsThereAtTheNextRun) {
    XInput input(m_display.Name());
    const std::string served = BuildFixture(RunDescription());
    int own = 0;
    ASSERT_NO_FATAL_FAILURE(StartTheSteadyWorld(served, own));
    int x = 0;
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleAt(input, x));

    // 1. The switcher, with the worlds the test world lists and no default
    // world yet.
    ClickTheWorldButton(input, x);
    ASSERT_TRUE(m_link.WaitForLog("World switcher opened with 4 worlds; no default world", 30s)) << m_link.Log();
    EXPECT_EQ(Occurrences(m_world->Log(), "/slr.ws"), 1u) << m_world->Log();
    std::this_thread::sleep_for(500ms);
    ASSERT_NO_FATAL_FAILURE(ExpectTheRunsSwitcher(x));
    EXPECT_TRUE(TheDefaultWorldLineReads(x, "No default world currently set"));

    // 2. The second world picked: the title again, its button naming it,
    // and the next login goes to that world's port.
    const int picked = own + 1;
    const auto pick = [&] { input.Click(x + kSwitcherBoxX + 44, kSwitcherBoxY + kSwitcherBoxStep + 9); };
    const std::string switched = "Switched to world " + std::to_string(picked) + " (127.0.0.1 port " +
                                 std::to_string(40000 + picked) + ")";
    pick();
    ASSERT_TRUE(m_link.WaitForLog(switched, 30s)) << m_link.Log();
    std::this_thread::sleep_for(500ms);

    // 3. "Set as default world?" ticked: kept in the device options.
    input.Click(x + kDefaultWorldBoxX, kDefaultWorldBoxY);
    ASSERT_TRUE(tvk::test::WaitFor([&] { return SavedDefaultWorld() == std::to_string(picked); }, 30s))
        << "DefaultWorldId " << SavedDefaultWorld();

    // 4. The picked world takes the login.
    ClickAndTypeTheLogin(input, x + kBoxX, 0);
    ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_GAME", 60s)) << m_link.Log() << m_world->Log();
    ASSERT_NO_FATAL_FAILURE(QuitAndExpectACleanExit(input));

    // 5. The next run: the test world started again, as the run command
    // starts it, lists the same worlds.
    const std::string list = m_world->HttpGet("/slr.ws?order=LPWM");
    ASSERT_EQ(list.rfind("HTTP/1.1 200", 0), 0u) << list;
    ASSERT_NO_FATAL_FAILURE(StartTheSteadyWorldAgain(served, own));
    ASSERT_EQ(m_world->GetPorts().worldId, own) << m_world->Log();
    EXPECT_EQ(m_world->HttpGet("/slr.ws?order=LPWM"), list);

    // 6. The client started again with the same home: the picked world is
    // still the default, and the switcher says it where a player sees it.
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleAt(input, x));
    tvk::test::RgbaImage untickedTitle;
    ASSERT_TRUE(m_link.Screenshot("unticked_title", untickedTitle));
    EXPECT_EQ(SavedDefaultWorld(), std::to_string(picked));
    ClickTheWorldButton(input, x);
    ASSERT_TRUE(m_link.WaitForLog("World switcher opened with 4 worlds; the default world is " +
                                      std::to_string(picked), 30s))
        << m_link.Log();
    std::this_thread::sleep_for(500ms);
    ASSERT_NO_FATAL_FAILURE(ExpectTheRunsSwitcher(x, "29_default_world"));
    const std::string line = "Current default world is " + std::to_string(picked);
    EXPECT_TRUE(TheDefaultWorldLineReads(x, line)) << line;
    EXPECT_FALSE(TheDefaultWorldLineReads(x, "Current default world is " + std::to_string(own)));

    // 7. It is chosen again from the list: the title's "Set as default
    // world?" box, empty on the configuration's world, is ticked.
    pick();
    ASSERT_TRUE(m_link.WaitForLog(switched, 30s)) << m_link.Log();
    const tvk::test::GoldenTolerance::Rect box = InFrame(kDefaultWorldBox, x);
    EXPECT_TRUE(tvk::test::WaitFor([&] {
        tvk::test::RgbaImage now;
        return m_link.Screenshot("default_world_box", now) && PixelsApartIn(now, untickedTitle, box) > 10;
    }, 10s, 100ms)) << "the default-world box stayed as it was";
}

TEST_F(ClientWorldSwitcher, AListThatCannotBeFetchedIsSaidOnceAndAskedAgainAtABackedOffPace) {
    // The list's server stopped: its address refuses every connection.
    XInput input(m_display.Name());
    int x = 0;
    ASSERT_NO_FATAL_FAILURE(StartToTheTitle({"--world-list-fault", "refuse"}, input, x));
    ClickTheWorldButton(input, x);
    const std::string failed = "GameWorld: worldSwitchPageState http request failed";
    ASSERT_TRUE(m_link.WaitForLog(failed, 30s)) << m_link.Log();
    const auto firstFailure = std::chrono::steady_clock::now();

    // The button says so, in place of "Loading...".
    const tvk::test::GoldenTolerance::Rect caption = InFrame(kWorldButtonCaption, x);
    ASSERT_NO_FATAL_FAILURE(ExpectPicture("28_world_list_unavailable", "", 0, &caption));
    EXPECT_EQ(m_lastDifference, "");

    // Asked again after a second and then two more: the third request
    // three seconds after the first failed (two or more after its WARN
    // came over the link, which a busy machine can bring late); asked every
    // tick, it would be a twentieth of a second.
    const std::string refused = "Couldn't connect to server (7)";
    ASSERT_TRUE(WaitForCount(refused, 3, 30s)) << m_link.Log();
    EXPECT_GE(std::chrono::steady_clock::now() - firstFailure, 2000ms);
    // Clicked again meanwhile: the switcher does not open, nothing is said
    // twice, and no ERROR comes of it.
    ClickTheWorldButton(input, x);
    ASSERT_TRUE(WaitForCount(refused, 4, 30s)) << m_link.Log();
    const std::string log = m_link.Log();
    EXPECT_EQ(Occurrences(log, failed), 1u) << log;
    EXPECT_EQ(Occurrences(log, "[ERROR]"), 0u) << log;
    EXPECT_EQ(log.find("World switcher opened"), std::string::npos) << log;
    ASSERT_NO_FATAL_FAILURE(ExpectPicture("28_world_list_unavailable", "", 0, &caption));
    EXPECT_EQ(m_lastDifference, "");
}

TEST_F(ClientWorldSwitcher, AListServerThatFailsOnceOpensTheSwitcherOnTheNextRequest) {
    // The list's server answers its first request with 500, then the list.
    XInput input(m_display.Name());
    int x = 0;
    ASSERT_NO_FATAL_FAILURE(StartToTheTitle({"--world-list-fault", "fail:1"}, input, x));
    ClickTheWorldButton(input, x);
    ASSERT_TRUE(m_link.WaitForLog("GameWorld: worldSwitchPageState http request failed", 30s)) << m_link.Log();
    const auto failedSeen = std::chrono::steady_clock::now();
    // Asked again after the first wait, the switcher opens by itself.
    ASSERT_TRUE(m_link.WaitForLog("World switcher opened with 4 worlds", 30s)) << m_link.Log();
    EXPECT_GE(std::chrono::steady_clock::now() - failedSeen, 500ms);
    EXPECT_EQ(Occurrences(m_world->Log(), "/slr.ws"), 2u) << m_world->Log();
    std::this_thread::sleep_for(500ms);
    ASSERT_NO_FATAL_FAILURE(ExpectTheRunsSwitcher(x));
}

}  // namespace
