// The title screen's world switcher: the grid for each world count (an
// empty list included), the boxes drawn with their backgrounds, flags and
// hover, what can be chosen, the switch to a world (ports, membership,
// default world) and the clicks that sort, close, choose or miss after a
// scroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/options/device_options.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/game_world.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/titlescreen/titlescreen_input_handler.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "testworld/world.h"
#include "testworld/world_messages/world_list_reply.h"
#include "wait_for.h"

namespace tvk::quellmark {
namespace {

using testworld::ListedWorld;

// The canvas is as wide as the layout assumes and taller than the title frame, so text that runs
// past the frame's foot can still be seen and counted.
constexpr int kWidth = 765;
constexpr int kHeight = 560;

// Each sprite gets a colour of its own, so one pixel read back from the canvas tells which
// background or flag was drawn there. None is white, which the default world test looks for.
uint32_t BackColour(int i) { return 0x102000u + uint32_t(i); }
uint32_t FlagColour(int i) { return 0x00C000u + uint32_t(i); }

graphics::Pix32 Solid(int w, int h, uint32_t colour) {
    graphics::Pix32 s(w, h);
    for (int i = 0; i < w * h; ++i) s.m_pixels[uint64_t(i)] = colour;
    return s;
}

// Sends the worlds through the wire format and the real parser, so the tests work on a list built
// as a downloaded one is. A failed parse ends this helper before anything is installed.
void InstallWorlds(const std::vector<ListedWorld>& worlds) {
    const std::vector<uint8_t> bytes = testworld::EncodeWorldList(worlds);
    GameWorld::List list;
    ASSERT_TRUE(GameWorld::ParseList(bytes.data(), bytes.size(), list));
    GameWorld::InstallList(std::move(list));
    // Sorts by world number, ascending, so that index 0 is the lowest id whatever order an earlier
    // test left.
    GameWorld::ListReorder(0, 1);
}

// Keeps what the client stores on the device; the desktop's own context
// stores nothing.
class PreferenceContext : public DesktopApplicationContext {
public:
    using DesktopApplicationContext::DesktopApplicationContext;
    // Appends without merging, so a value stored twice shows up as two entries.
    void StorePreferenceOnDevice(const std::string& key, int value) override { stored.emplace_back(key, value); }
    std::vector<std::pair<std::string, int>> stored;
};

class WorldSwitcherTest : public ::testing::Test {
protected:
    // The world list and the title screen's fields are static, so they are all put into a known
    // state here. The app is made before client() is used.
    void SetUp() override {
        GameWorld::Reset();
        m_app = std::make_unique<QuellClient>();
        // In the local mode a world's ports are worked out from its id, which the port checks
        // below rely on. A test that needs the live rules changes the mode itself.
        client().GetSettings().SetModeWhereForTesting(int32_t(ModeWhere::LOCAL.id));
        client().SetDeviceOptions(std::make_unique<option::DeviceOptions>());
        font = jstring::test::MakeTestFont();
        ASSERT_TRUE(font);
        pixels = SharedArray<uint32_t>(uint64_t(kWidth) * kHeight);
        canvas.SetPixels(pixels, kWidth, kHeight);
        // Sixteen backgrounds and three flags: loaded as the archive would.
        TitleScreen::m_slBack = Array<graphics::Pix32>(16);
        for (int i = 0; i < 16; ++i) TitleScreen::m_slBack[uint64_t(i)] = Solid(88, 19, BackColour(i));
        TitleScreen::m_slFlags = Array<graphics::Pix32>(3);
        for (int i = 0; i < 3; ++i) TitleScreen::m_slFlags[uint64_t(i)] = Solid(4, 4, FlagColour(i));
        TitleScreen::m_slLeftArrow = tvk::make_shared<graphics::Pix32>(Solid(10, 20, 0x0000FF));
        TitleScreen::m_slRightArrow = tvk::make_shared<graphics::Pix32>(Solid(10, 20, 0x0000FE));
        // The sprites were put in by hand, so they are marked as already asked for.
        TitleScreen::m_slSpritesRequested = true;
        TitleScreen::m_slStartColumn = 0;
        TitleScreen::m_xOf = 0;
        TitleScreen::m_worldSwitcherOpen = true;
        TitleScreen::m_inputHandler.ResetInteractionState();
        // Row 0 is in the header, above the world rows, so no box is hovered until a test moves
        // the pointer.
        Point(0, 0);
    }
    // Empties the static fields again, so that no sprite, open switcher, key press or list is
    // carried into another test. The app goes last.
    void TearDown() override {
        TitleScreen::m_slBack = Array<graphics::Pix32>();
        TitleScreen::m_slFlags = Array<graphics::Pix32>();
        TitleScreen::m_slLeftArrow = shared_ptr<graphics::Pix32>();
        TitleScreen::m_slRightArrow = shared_ptr<graphics::Pix32>();
        TitleScreen::m_slSpritesRequested = false;
        TitleScreen::m_worldSwitcherOpen = false;
        TitleScreen::m_inputHandler.ResetInteractionState();
        GameWorld::Reset();
        m_app.reset();
    }
    Client& client() { return m_app->GetClient(); }
    void Point(int x, int y) { TitleScreen::m_inputHandler.MouseMove(x, y, 0); }
    // Only registers the click. It has its effect in the next Loop(), so a test calls the two in
    // that order.
    void Click(int x, int y) { TitleScreen::m_inputHandler.RegisterPointerClick(0, x, y); }
    // Drawing also works out which world is under the pointer and how far the grid can scroll.
    // Tests must render before they read m_slLastWorld or m_slMaxScroll, or click on a box.
    void Render() { TitleScreen::WorldSwitchRender(*font, *font, canvas); }
    void Loop() { TitleScreen::WorldSwitchLoop(client(), &canvas); }
    uint32_t At(int x, int y) const { return canvas.GetPixel(x, y); }

    std::unique_ptr<QuellClient> m_app;
    shared_ptr<jstring::PixfontGeneric> font;
    SharedArray<uint32_t> pixels;
    graphics::VYRPix2D canvas;
};

TEST(WorldSwitcherLayout, GridForEachWorldCount) {
    struct Case {
        int32_t worlds, columns, rows, columnGap, rowGap, left, top;
    };
    // The grid is centred, rounding down, in 765 columns and the 480 rows under the header. For
    // 100 worlds, five boxes of 88 with four gaps of 5 are 460 wide, so left is (765 - 460) / 2 =
    // 152; 20 rows of 19 with 19 gaps of 4 are 456 high, so top is 12. A grid of 7 by 24 holds
    // 168, so world 169 leaves the size unchanged and has to be scrolled to.
    const Case cases[] = {
        {1, 1, 1, 5, 5, 338, 230},
        {24, 2, 12, 5, 5, 0, 0},
        {100, 5, 20, 5, 4, 152, 12},
        {168, 7, 24, 5, 0, 59, 12},
        {169, 7, 24, 5, 0, 59, 12},
        // No worlds: one empty cell, the loop settles.
        {0, 1, 1, 5, 5, 338, 230},
    };
    for (const Case& c : cases) {
        WorldSwitcherStructure s;
        TitleScreen::CalculateWorldSwitcherStructure(s, c.worlds);
        EXPECT_TRUE(s.calculated);
        EXPECT_EQ(s.columns, c.columns) << c.worlds;
        EXPECT_EQ(s.rows, c.rows) << c.worlds;
        // A left of 0 marks a row of the table that gives columns and rows alone, so its zeros are
        // not compared.
        if (c.left == 0) continue;
        EXPECT_EQ(s.columnGap, c.columnGap) << c.worlds;
        EXPECT_EQ(s.rowGap, c.rowGap) << c.worlds;
        EXPECT_EQ(s.left, c.left) << c.worlds;
        EXPECT_EQ(s.top, c.top) << c.worlds;
        // The last column has no gap after it, so one gap is taken off: for 7 columns, 7 * 93 - 5
        // + 59 = 705.
        EXPECT_EQ(s.right, s.columns * (s.columnGap + 88) - s.columnGap + s.left) << c.worlds;
    }
}

TEST(WorldSwitcherBoxes, PlayerTextAndWhatCanBeChosen) {
    struct Case {
        int32_t players;
        const char* text;
        bool selectable;
    };
    // 1980 players is the last count that can still be chosen, and 1981 is full. An empty world
    // shows 0 and can be chosen; it must not be taken for the -1 of a world that is off.
    const Case cases[] = {{1980, "1980", true}, {1981, "FULL", false}, {2000, "FULL", false},
                          {-1, "OFF", false},   {0, "0", true}};
    for (const Case& c : cases) {
        GameWorld w;
        w.m_players = c.players;
        EXPECT_EQ(TitleScreen::WorldPlayerText(w), c.text) << c.players;
        EXPECT_EQ(w.IsSelectable(), c.selectable) << c.players;
    }
}

// The answer depends on whether bit 0x10000 differs between the two worlds. From 0x10000 to
// 0x10004 another bit changes but this one doesn't, so no reload is needed.
TEST(WorldSwitcherBoxes, ConfigsReloadOnlyAcrossTheBetaLine) {
    EXPECT_TRUE(TitleScreen::SwitchNeedsConfigReload(0x0, 0x10000));
    EXPECT_TRUE(TitleScreen::SwitchNeedsConfigReload(0x10001, 0x1));
    EXPECT_FALSE(TitleScreen::SwitchNeedsConfigReload(0x1, 0x4));
    EXPECT_FALSE(TitleScreen::SwitchNeedsConfigReload(0x10000, 0x10004));
    EXPECT_FALSE(TitleScreen::SwitchNeedsConfigReload(0x5, 0x5));
}

TEST_F(WorldSwitcherTest, BackgroundByFlagsFallsBackToTheMembersBit) {
    struct Case {
        uint32_t flags;
        int32_t index;
    };
    // The index is an even number picked by the kind of world, plus 1 if bit 0 is set: 0x2000001
    // gives 6 + 1 = 7. Where two kinds are set, the order of the checks decides, as the last row
    // shows.
    const Case cases[] = {{0x0, 0},          {0x1, 1},          {0x2000001, 7}, {0x10000, 14}, {0x20000001, 5},
                          {0x40000000, 8},   {0x4, 2},          {0x101, 11},    {0x8000000, 12},
                          {0x2010000, 6}};  // no-save before beta
    for (const Case& c : cases) {
        GameWorld w;
        w.m_flags = c.flags;
        EXPECT_EQ(TitleScreen::WorldBackgroundIndex(w), c.index) << std::hex << c.flags;
    }
    // With the full set these flags would give 14 + 1 = 15. Only two sprites are loaded now, so
    // the index falls back to bit 0 alone, which is 1.
    TitleScreen::m_slBack = Array<graphics::Pix32>(2);
    GameWorld beta;
    beta.m_flags = 0x10001;
    EXPECT_EQ(TitleScreen::WorldBackgroundIndex(beta), 1);
}

TEST_F(WorldSwitcherTest, OneWorldIsDrawnLitUnderThePointerWithItsFlag) {
    // The fields are id, flags, host, activity, location and players. With 1980 players the world
    // can still be chosen, so it can also be lit.
    InstallWorlds({{7, 0x1, "h", "Trade", 1, 1980}});
    // Its box is at (338, 230 + 23); the pointer rests on it.
    Point(340, 260);
    Render();
    // This is the place in the list and not the world's id: world 7 is the only one and gives 0.
    EXPECT_EQ(TitleScreen::m_slLastWorld, 0);
    EXPECT_EQ(TitleScreen::m_slMaxScroll, 0);
    // Lit: no longer the plain background colour.
    EXPECT_NE(At(338 + 86, 253 + 1), BackColour(1));
    // The flag of a members world at location 1 is sprite 9: beyond the
    // three loaded, so none is drawn (and nothing fails).
    EXPECT_NE(At(338 + 29 + 1, 253 + 1), FlagColour(0));

    // Away from the box, so the second drawing shows the same pixel in its plain colour and proves
    // that the pointer made the difference.
    Point(10, 100);
    Render();
    EXPECT_EQ(TitleScreen::m_slLastWorld, -1);
    EXPECT_EQ(At(338 + 86, 253 + 1), BackColour(1));
}

TEST_F(WorldSwitcherTest, FlagInRangeIsDrawnBesideTheNumber) {
    InstallWorlds({{3, 0x0, "h", "-", 2, 10}});
    Render();
    // One pixel in from the flag's corner. Without the members bit, location 2 picks sprite 2, the
    // last of the three loaded.
    EXPECT_EQ(At(338 + 29 + 1, 253 + 1), FlagColour(2));
    EXPECT_EQ(At(338 + 86, 253 + 1), BackColour(0));
}

// The pointer rests where the box of a single world was hovered before; one player over the limit
// is enough to keep it from being picked.
TEST_F(WorldSwitcherTest, FullWorldIsNotHovered) {
    InstallWorlds({{7, 0x0, "h", "-", 0, 1981}});
    Point(340, 260);
    Render();
    EXPECT_EQ(TitleScreen::m_slLastWorld, -1);
}

TEST_F(WorldSwitcherTest, EmptyListDrawsAnEmptySwitcher) {
    InstallWorlds({});
    Render();
    EXPECT_EQ(TitleScreen::m_slLastWorld, -1);
    EXPECT_EQ(TitleScreen::m_slMaxScroll, 0);
    // This is where the box of a single world would be. The layout still has one cell, but no
    // background may be drawn in it. The mask leaves out the top byte.
    EXPECT_EQ(At(338 + 86, 253 + 1) & 0xFFFFFFu, 0u);
    // A click on the empty cell must choose nothing and leave the switcher open.
    Click(340, 260);
    Loop();
    EXPECT_TRUE(TitleScreen::m_worldSwitcherOpen);
}

// The default world's line, in the run's small font, lies under the world
// rows and inside the title frame's 503 rows in every layout from one world
// to a full grid: every pixel of it that a switcher without boxes shows is
// there beside the boxes too, none within the grid's rows, and nothing of
// it lies below the frame's foot, but for the last row of the "y" of "No
// default world currently set" under the 22-row layouts, whose boxes reach
// lowest.
TEST_F(WorldSwitcherTest, TheDefaultWorldLineStandsUnderTheWorldRowsInEveryLayout) {
    const shared_ptr<jstring::PixfontGeneric> small = jstring::test::MakeTypefaceFont(cachegen::kSansTypeface, 11);
    ASSERT_TRUE(small);
    constexpr int kFrameRows = 503;
    constexpr uint32_t kWhite = 0xFFFFFF;
    // The extremes start out of range, so the first pixel found sets both. With no pixel at all,
    // top stays at kHeight and bottom at -1.
    struct Ink {
        int pixels = 0, top = kHeight, bottom = -1, beyondFrame = 0;
    };
    // White pixels below the header and outside the rectangle (x, y, w, h):
    // only the line draws white there.
    const auto inkOutside = [&](int x, int y, int w, int h) {
        Ink ink;
        // Starts under the header, which has white text of its own that would be counted as part
        // of the line.
        for (int row = 23; row < kHeight; ++row)
            for (int column = 0; column < kWidth; ++column) {
                // The far edges are not part of the rectangle, so a width and height of 0 leave
                // out nothing. The call for the line alone uses that.
                if (column >= x && column < x + w && row >= y && row < y + h) continue;
                if ((At(column, row) & 0xFFFFFFu) != kWhite) continue;
                ++ink.pixels;
                ink.top = std::min(ink.top, row);
                ink.bottom = std::max(ink.bottom, row);
                if (row >= kFrameRows) ++ink.beyondFrame;
            }
        return ink;
    };
    // The counts cover a single world, part-filled grids of several shapes, a full grid of 168 and
    // one world more.
    for (const int n : {1, 4, 24, 100, 105, 106, 110, 130, 133, 150, 154, 168, 169}) {
        std::vector<ListedWorld> worlds;
        for (int i = 1; i <= n; ++i) worlds.push_back({uint16_t(i), 0, "h", "-", 0, 5});
        InstallWorlds(worlds);
        WorldSwitcherStructure s;
        TitleScreen::CalculateWorldSwitcherStructure(s, n);
        const int gridTop = 23 + s.top;
        // The row just below the last box. For 100 worlds it is 23 + 12 + 20 * 19 + 19 * 4 = 491,
        // which leaves rows 491 to 502 of the frame for the line.
        const int gridBottom = gridTop + s.rows * 19 + (s.rows - 1) * s.rowGap;
        // The two values give the two texts the line can have: one that names a world, and one
        // that says none is set.
        for (const int defaultWorld : {1234, -1}) {
            client().GetComputerSettings().GetDeviceOptions()->SetDefaultWorldId(defaultWorld);
            // With the boxes.
            TitleScreen::m_slBack = Array<graphics::Pix32>(16);
            // The boxes are made again on each pass, because the second drawing below removes
            // them.
            for (int i = 0; i < 16; ++i) TitleScreen::m_slBack[uint64_t(i)] = Solid(88, 19, BackColour(i));
            // Both drawings share one canvas, and white pixels left from the one before would be
            // counted again.
            canvas.Cls();
            TitleScreen::WorldSwitchRender(*font, *small, canvas);
            const Ink beside = inkOutside(s.left, gridTop, s.right - s.left, gridBottom - gridTop);
            // Without boxes: the line alone under the header (the test's
            // canvas is taller than the frame, so none of it is cut off).
            TitleScreen::m_slBack = Array<graphics::Pix32>();
            canvas.Cls();
            TitleScreen::WorldSwitchRender(*font, *small, canvas);
            const Ink alone = inkOutside(0, 0, 0, 0);
            const bool lowest = s.rows == 22;
            // Guards the comparisons that follow: if the line were not drawn at all, both counts
            // would be 0 and would agree.
            EXPECT_GT(alone.pixels, 100) << n << " worlds, default " << defaultWorld;
            EXPECT_EQ(alone.beyondFrame, 0) << n << " worlds, default " << defaultWorld;
            // With the boxes: all of it, none among the boxes.
            EXPECT_EQ(beside.pixels, alone.pixels) << n << " worlds, default " << defaultWorld;
            EXPECT_GE(beside.top, gridBottom) << n << " worlds, default " << defaultWorld;
            if (!lowest || defaultWorld >= 1) {
                EXPECT_EQ(beside.beyondFrame, 0) << n << " worlds, default " << defaultWorld;
            } else {
                // The frame's last row is 502, so a bottom of 503 means exactly one row beyond it.
                EXPECT_EQ(beside.bottom, kFrameRows) << n << " worlds: more than a row below the frame";
            }
        }
    }
}

TEST_F(WorldSwitcherTest, ManyWorldsScrollOneColumn) {
    std::vector<ListedWorld> worlds;
    for (int i = 1; i <= 169; ++i) worlds.push_back({uint16_t(i), 0, "h", "-", 0, 5});
    InstallWorlds(worlds);
    Render();
    // 168 worlds fill the seven columns, and the one left over needs an eighth, so the grid can
    // move by one column.
    EXPECT_EQ(TitleScreen::m_slMaxScroll, 1);
    // The key is held for a single Loop(), which makes one step.
    TitleScreen::m_inputHandler.KeyPressed(TitlescreenInputHandler::KEY_RIGHT, 0);
    Loop();
    TitleScreen::m_inputHandler.KeyReleased(TitlescreenInputHandler::KEY_RIGHT, 0);
    EXPECT_EQ(TitleScreen::m_slStartColumn, 1);
    TitleScreen::m_inputHandler.KeyPressed(TitlescreenInputHandler::KEY_RIGHT, 0);
    Loop();  // already at the last column
    TitleScreen::m_inputHandler.KeyReleased(TitlescreenInputHandler::KEY_RIGHT, 0);
    EXPECT_EQ(TitleScreen::m_slStartColumn, 1);
}

TEST_F(WorldSwitcherTest, ClickAfterAScrollMovedTheBoxDoesNothing) {
    // With this many worlds the first box has its corner at (59, 23 + 12), so (60, 36) is just
    // inside it.
    std::vector<ListedWorld> worlds;
    for (int i = 1; i <= 169; ++i) worlds.push_back({uint16_t(i), 0, "h", "-", 0, 5});
    InstallWorlds(worlds);
    const int32_t before = client().GetSettings().GetWorldId();
    Point(60, 36);  // the first box
    Render();
    ASSERT_EQ(TitleScreen::m_slLastWorld, 0);
    // Changed after the drawing, so the world noted as hovered is no longer the one shown under
    // the pointer when the click is handled.
    TitleScreen::m_slStartColumn = 1;
    Click(60, 36);
    Loop();
    EXPECT_EQ(client().GetSettings().GetWorldId(), before);
    EXPECT_TRUE(TitleScreen::m_worldSwitcherOpen);
}

TEST_F(WorldSwitcherTest, ClickingAWorldSwitchesToItAndCloses) {
    // The flags before and after the switch differ, but neither has the beta bit, so the switch
    // needs no new configs.
    client().GetConfigDocument().SetWorldFlags(0x4);
    InstallWorlds({{7, 0x0, "w7.example", "-", 0, 100}});
    Point(340, 260);
    // The drawing has to come before the click, since it finds the world that the click will
    // choose.
    Render();
    Click(340, 260);
    Loop();
    EXPECT_FALSE(TitleScreen::m_worldSwitcherOpen);
    EXPECT_EQ(client().GetSettings().GetWorldId(), 7);
    EXPECT_EQ(client().GetSettings().GetGameHost(), "w7.example");
    // In the local mode the port is 40000 plus the world's id.
    EXPECT_EQ(client().GetLoginAttempt().GetWorldAddress(), "w7.example:40007");
}

TEST_F(WorldSwitcherTest, HeaderClicksSortAndCancelCloses) {
    InstallWorlds({{1, 0, "h", "-", 0, 5}, {2, 0, "h", "-", 0, 9}});
    Render();
    // Row 10 is in the header, where a click sorts. Most players first puts world 2, with 9, ahead
    // of world 1, with 5.
    Click(400, 10);  // players, descending
    Loop();
    EXPECT_EQ(GameWorld::GetOrdering()[0], 1);
    EXPECT_EQ(GameWorld::GetDirs()[0], 0);
    EXPECT_EQ(GameWorld::GetAt(0)->m_id, 2);
    Click(300, 10);  // world, ascending
    Loop();
    EXPECT_EQ(GameWorld::GetOrdering()[0], 0);
    EXPECT_EQ(GameWorld::GetDirs()[0], 1);
    // Sorting twice must not have closed the switcher; the click at its right end below does.
    EXPECT_TRUE(TitleScreen::m_worldSwitcherOpen);
    Click(730, 12);
    Loop();
    EXPECT_FALSE(TitleScreen::m_worldSwitcherOpen);
}

TEST_F(WorldSwitcherTest, EscapeCloses) {
    InstallWorlds({{1, 0, "h", "-", 0, 5}});
    TitleScreen::m_inputHandler.KeyPressed(TitlescreenInputHandler::KEY_ESCAPE, 0);
    Loop();
    TitleScreen::m_inputHandler.KeyReleased(TitlescreenInputHandler::KEY_ESCAPE, 0);
    EXPECT_FALSE(TitleScreen::m_worldSwitcherOpen);
}

TEST_F(WorldSwitcherTest, SwitchSetsPortsByModeAndMembership) {
    GameWorld w;
    w.m_id = 12;
    w.m_host = "w12.example";
    w.m_flags = 0x1;
    w.m_cacheSuffix = Client::BETA_CACHE_DIR_SUFFIX;
    // Starts as a free world with an accepted warning, the opposite of what is expected
    // afterwards, so both changes can be seen.
    client().GetSettings().SetMembersWorld(false);
    TitleScreen::m_worldWarningAccepted = true;
    TitleScreen::SwitchToWorld(w);
    EXPECT_TRUE(client().GetSettings().IsMembersWorld());
    EXPECT_EQ(client().GetSettings().GetWorldId(), 12);
    EXPECT_EQ(client().GetComputerSettings().GetDeviceOptions()->GetLastWorldId(), 12);
    EXPECT_EQ(client().GetConfigDocument().GetWorldFlags(), 0x1);
    EXPECT_EQ(client().GetConfigDocument().GetCacheDirSuffix(), "beta");
    // Local ports follow the id, 40000 + 12 and 50000 + 12, and the third repeats the first. In
    // the live mode below they are fixed numbers, whatever the world.
    EXPECT_EQ(client().GetSettings().GetGamePort(), 40012);
    EXPECT_EQ(client().GetSettings().GetGamePortSecond(), 50012);
    EXPECT_EQ(client().GetSettings().GetGamePortThird(), 40012);
    // A warning accepted for one world doesn't count for the next, so the switch takes it back.
    EXPECT_FALSE(TitleScreen::m_worldWarningAccepted);

    client().GetSettings().SetModeWhereForTesting(int32_t(ModeWhere::LIVE.id));
    TitleScreen::SwitchToWorld(w);
    EXPECT_EQ(client().GetSettings().GetGamePort(), 43594);
    EXPECT_EQ(client().GetSettings().GetGamePortSecond(), 443);
    EXPECT_EQ(client().GetSettings().GetGamePortThird(), 43594);
    EXPECT_EQ(client().GetLoginAttempt().GetWorldAddress(), "w12.example:43594");
}

TEST_F(WorldSwitcherTest, DefaultWorldCheckbox) {
    GameWorld w;
    w.m_id = 30;
    // No default is set yet, so arriving on world 30 leaves the box unticked.
    TitleScreen::SwitchToWorld(w);
    EXPECT_FALSE(TitleScreen::m_defaultWorldCheckboxTicked);
    TitleScreen::m_defaultWorldCheckboxTicked = true;
    TitleScreen::SaveDefaultWorld();
    EXPECT_EQ(client().GetDefaultWorldId(), 30);
    // Works the tick out again from the saved default, which now matches the current world.
    TitleScreen::SetDefaultWorldCheckboxState();
    EXPECT_TRUE(TitleScreen::m_defaultWorldCheckboxTicked);
    // Unticked on another world: the default stays.
    w.m_id = 31;
    TitleScreen::SwitchToWorld(w);
    EXPECT_FALSE(TitleScreen::m_defaultWorldCheckboxTicked);
    // An unticked box clears the default only if the current world is that default; otherwise a
    // visit to another world would lose the player's choice.
    TitleScreen::SaveDefaultWorld();
    EXPECT_EQ(client().GetDefaultWorldId(), 30);
    // Unticked on the default world: no default any more.
    w.m_id = 30;
    TitleScreen::SwitchToWorld(w);
    TitleScreen::m_defaultWorldCheckboxTicked = false;
    TitleScreen::SaveDefaultWorld();
    // -1 stands for no default world.
    EXPECT_EQ(client().GetDefaultWorldId(), -1);
}

TEST_F(WorldSwitcherTest, EnterOpensOnceTheDownloadInstallsAList) {
    testworld::World world({}, nullptr);
    ASSERT_TRUE(world.IsRunning());
    world.SetWorldList({});
    GameWorld::SetListUrl(world.WorldListUrl());
    // Closed and scrolled to column 3, so that both the opening and the return to column 0 can be
    // seen.
    TitleScreen::m_worldSwitcherOpen = false;
    TitleScreen::m_slStartColumn = 3;
    // Only asks for the list. The switcher stays closed until a later tick finds that the download
    // has come in.
    TitleScreen::WorldSwitchEnter();
    EXPECT_FALSE(TitleScreen::m_worldSwitcherOpen);
    // The title screen's tick polls the download and opens the switcher.
    ASSERT_TRUE(test::WaitFor([&] {
        TitleScreen::Loop(client(), &canvas, font.get(), font.get());
        return TitleScreen::m_worldSwitcherOpen;
    }));
    EXPECT_EQ(TitleScreen::m_slStartColumn, 0);
    // The old grid is dropped, so the new list is laid out for its own number of worlds when it is
    // drawn.
    EXPECT_FALSE(TitleScreen::m_worldSwitcherStructure.calculated);
    EXPECT_EQ(GameWorld::GetCount(), 0);
    Render();  // the empty switcher
    EXPECT_EQ(TitleScreen::m_slLastWorld, -1);
}

// The client starts as a free player. The first switch stores 1, the second finds membership
// unchanged and stores nothing, and the third stores 0, which makes two entries.
TEST_F(WorldSwitcherTest, MembershipIsRememberedOnTheDeviceOnlyWhenItChanges) {
    auto context = tvk::make_shared<PreferenceContext>(m_app->GetSteamSDK());
    client().SetApplicationContext(context);
    client().GetSettings().SetMembersWorld(false);
    GameWorld w;
    w.m_id = 7;
    w.m_flags = 0x1;
    TitleScreen::SwitchToWorld(w);
    TitleScreen::SwitchToWorld(w);  // no change the second time
    w.m_flags = 0;
    TitleScreen::SwitchToWorld(w);
    const std::vector<std::pair<std::string, int>> expected = {{ApplicationContext::MEMBERS_PREFERENCE_KEY, 1},
                                                               {ApplicationContext::MEMBERS_PREFERENCE_KEY, 0}};
    EXPECT_EQ(context->stored, expected);
}

// The loading stage that returns a player to the world they chose: the
// default world first, else the last one, and only in the live environment.
struct RememberedWorldCase {
    int32_t where;
    int32_t lastWorld;
    // -1 means that no default world has been chosen.
    int32_t defaultWorld;
    int32_t expectedWorld;  // -1: the client's world is left alone
    // Whether the stage downloads the world list at all; the test reads this from the number of
    // worlds installed.
    bool fetches;
};

TEST_F(WorldSwitcherTest, LoadingReturnsToTheRememberedWorldInTheLiveEnvironment) {
    const RememberedWorldCase cases[] = {
        {int32_t(ModeWhere::LIVE.id), 5, -1, 5, true},
        {int32_t(ModeWhere::LIVE.id), 5, 9, 9, true},
        {int32_t(ModeWhere::LIVE.id), 5, 44, 5, true},  // a default world no longer listed
        {int32_t(ModeWhere::LIVE.id), 77, -1, -1, true},  // nothing listed to return to
        {int32_t(ModeWhere::LIVE.id), 0, 9, -1, false},  // never logged in
        {int32_t(ModeWhere::LOCAL.id), 5, 9, -1, false},
    };
    testworld::World world({}, nullptr);
    ASSERT_TRUE(world.IsRunning());
    // Two worlds are listed, 5 and 9, so the ids 44 and 77 in the table are remembered but can't
    // be found.
    ListedWorld five, nine;
    five.id = 5;
    five.host = "w5.example";
    nine.id = 9;
    nine.host = "w9.example";
    world.SetWorldList({five, nine});
    for (const RememberedWorldCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "last " << c.lastWorld << " default " << c.defaultWorld);
        // Drops the list the case before installed; its count would otherwise hide a download that
        // was not made. The address is set after this.
        GameWorld::Reset();
        GameWorld::SetListUrl(world.WorldListUrl());
        client().GetSettings().SetModeWhereForTesting(c.where);
        // Gives the client a world that no list contains, so a result of -1 shows that the stage
        // left it alone.
        client().SetWorldId(-1);
        client().GetComputerSettings().GetDeviceOptions()->SetLastWorldId(c.lastWorld);
        client().GetComputerSettings().GetDeviceOptions()->SetDefaultWorldId(c.defaultWorld);
        // Goes straight to the stage under test. The download takes several calls of MainLoad(),
        // so the test repeats them until the loader reaches 15.
        client().GetAssetLoader().GetAssets().SetLoadStageForTesting(14);
        ASSERT_TRUE(test::WaitFor([&] {
            client().GetAssetLoader().MainLoad();
            return client().GetAssetLoader().GetAssets().GetLoadStage() == 15;
        }));
        EXPECT_EQ(GameWorld::GetCount(), c.fetches ? 2 : 0);
        EXPECT_EQ(client().GetSettings().GetWorldId(), c.expectedWorld);
        if (c.expectedWorld > 0) {
            // Checks that the address starts with the host of the chosen world, such as "w5"; the
            // port after it is not compared.
            EXPECT_EQ(client().GetLoginAttempt().GetWorldAddress().rfind("w" + std::to_string(c.expectedWorld), 0), 0u);
        }
    }
}

}  // namespace
}  // namespace tvk::quellmark
