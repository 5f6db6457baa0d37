// The title screen's frame drawn into a classic 2-D target in memory, with
// sprites and a font made by the fixture encoders: the opening animation,
// the loading box of main state 5, long usernames shortened on screen only,
// the sound controls and their clicks, and where the bottom strip shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client_home.h"
#include "cachegen/sprite_encoder.h"
#include "file_test_folder.h"
#include "hal/time/system_timer.h"
#include "math/random/random.h"
#include "quellclient/client/client.h"
#include "quellclient/loading/qmrk_loading_script.h"
#include "quellclient/options/device_options.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/auth/steam_auth_lib_wrapper.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "recording_context.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark {
namespace {

constexpr int W = 765;
constexpr int H = 503;
constexpr uint32_t BACK = 0x304050;
constexpr uint32_t KNOB = 0xFF0000;
constexpr uint32_t TRACK = 0x00FF00;
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t YELLOW_INK = 0xFFFF00;

// A solid sprite through the sprite file encoder and decoder.
shared_ptr<graphics::Pix32> Solid(int width, int height, uint32_t colour) {
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0xFF000000u | colour);
    std::vector<uint8_t> bytes = cachegen::EncodeSpriteFile(cachegen::SpriteFileFromPixels(pixels, width, height));
    GamePacket packet(bytes.data(), bytes.size());
    return graphics::pixloader::Makepix32(packet);
}

class TitleScreenDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        VovoVodur3Cache::GetRootStorage().CreateDirectories();
        TitleScreen::Close();
        m_app = std::make_unique<QuellClient>();
        client().SetDeviceOptions(std::make_unique<option::DeviceOptions>());
        client().GetMainStates().SetMainState(static_cast<MainState>(10));
        m_font = jstring::test::MakeTestFont();
        TitleScreen::m_titleBack = Solid(383, H, BACK);
        TitleScreen::m_titleBack2 = TitleScreen::m_titleBack->CopyHFlip();
        TitleScreen::m_backgroundHeight = H;
        TitleScreen::m_titleBox = Solid(360, 200, 0x101010);
        TitleScreen::m_titleBut = Solid(144, 40, 0x202020);
        // Knob, then four track pieces of 20 x 10.
        cachegen::SpriteFile slider{20, 10, {KNOB, TRACK}, {}};
        slider.sprites.push_back({10, 10, 0, 0, 0, std::vector<uint8_t>(100, 1)});
        for (int i = 0; i < 4; ++i) slider.sprites.push_back({20, 10, 0, 0, 0, std::vector<uint8_t>(200, 2)});
        std::vector<uint8_t> bytes = cachegen::EncodeSpriteFile(slider);
        GamePacket packet(bytes.data(), bytes.size());
        TitleScreen::m_volumeOptionsBobbleSlider = graphics::pixloader::Makepix32Array(packet);
        TitleScreen::m_loginscreen = LOGINSCREEN_USERNAME_PASSWORD;
        TitleScreen::LoginMes("", "", "");
        TitleScreen::m_loginUser.clear();
        TitleScreen::m_loginPass.clear();
        Opened();
        m_pixels = SharedArray<uint32_t>(uint64_t(W) * H);
        m_canvas.SetPixels(m_pixels, W, H);
    }
    void TearDown() override {
        TitleScreen::Close();
        TitleScreen::m_volumeOptionsBobbleSlider = Array<graphics::Pix32>();
        TitleScreen::m_titleBut.reset();
        TitleScreen::m_titleBack2.reset();
        TitleScreen::m_loginUser.clear();
        m_app.reset();
    }
    Client& client() { return m_app->GetClient(); }
    option::DeviceOptions& options() { return *client().GetComputerSettings().GetDeviceOptions(); }

    static int64_t Now() { return int64_t(SystemTimer::GetTimeMS()); }
    // The opening animation long over.
    static void Opened() {
        TitleScreen::m_initialOpenAnimStartTime = Now() - 2000;
        TitleScreen::m_initialOpenAnimFinishTime = Now() - 1000;
    }
    void Draw() {
        for (uint64_t i = 0; i < m_pixels.size(); ++i) m_pixels[i] = 0xFFABCDEF;
        TitleScreen::Draw(m_font, m_font, m_font, false, m_canvas);
    }
    uint32_t Rgb(int x, int y) const { return m_canvas.GetPixel(x, y) & 0xFFFFFF; }
    // Columns [first, last] holding the colour within the rows; -1 when none.
    std::pair<int, int> InkColumns(uint32_t colour, int top, int bottom) const {
        int first = -1, last = -1;
        for (int x = 0; x < W; ++x)
            for (int y = top; y < bottom; ++y)
                if (Rgb(x, y) == colour) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }

    tvk::test::ClientHome m_folder;
    std::unique_ptr<QuellClient> m_app;
    shared_ptr<jstring::PixfontGeneric> m_font;
    SharedArray<uint32_t> m_pixels;
    graphics::VYRPix2D m_canvas;
};

TEST_F(TitleScreenDrawTest, TheOpeningShowsTheClearedTargetThenWidensFromTheCentre) {
    TitleScreen::m_initialOpenAnimStartTime = -1;
    Draw();
    EXPECT_GT(TitleScreen::m_initialOpenAnimStartTime, 0);
    EXPECT_EQ(TitleScreen::m_initialOpenAnimFinishTime - TitleScreen::m_initialOpenAnimStartTime, 600);
    for (int y = 0; y < H; y += 7)
        for (int x = 0; x < W; x += 5) ASSERT_EQ(Rgb(x, y), 0u) << x << "," << y;

    // Half-way through: o = 0.5^3, so the title shows within 382 +- 47.
    TitleScreen::m_initialOpenAnimStartTime = Now() - 300;
    TitleScreen::m_initialOpenAnimFinishTime = Now() + 300;
    Draw();
    const int c = TitleScreen::m_sXOfCentre;
    EXPECT_EQ(Rgb(c, 10), BACK);
    EXPECT_EQ(Rgb(c - 40, 10), BACK);
    EXPECT_EQ(Rgb(c + 40, 10), BACK);
    EXPECT_EQ(Rgb(c - 70, 10), 0u);
    EXPECT_EQ(Rgb(c + 70, 10), 0u);
    EXPECT_EQ(Rgb(5, 10), 0u);

    Opened();
    Draw();
    EXPECT_EQ(Rgb(5, 10), BACK);
    EXPECT_EQ(Rgb(W - 5, 10), BACK);
}

// Counts the pixels of the rows the fire covers, in the columns of one side,
// that no longer hold the background.
int FirePixels(const graphics::VYRPix2D& canvas, int left, uint32_t background) {
    int count = 0;
    for (int y = 9; y < 263 && y < canvas.GetHeight(); ++y)
        for (int x = std::max(0, left); x < left + 128 && x < canvas.GetWidth(); ++x)
            if ((canvas.GetPixel(x, y) & 0xFFFFFF) != background) ++count;
    return count;
}

TEST_F(TitleScreenDrawTest, TheFlamesBurnOnBothSidesOnceTheOpeningIsOver) {
    math::g_Rand.SetSeed(7);
    TitleScreen::m_flames = std::make_unique<TitleFlames>(Array<graphics::Pix8>());
    client().GetGameSession().SetLoopCycleForTesting(100);
    // The first frame draws the blank fire.
    Draw();
    const int left = TitleScreen::m_xOf - 22;
    const int right = TitleScreen::m_xOf + 659;
    EXPECT_EQ(FirePixels(m_canvas, left + 30, BACK), 0);
    // Later ticks advance it: both sides burn alike.
    for (int tick = 110; tick <= 300; tick += 10) {
        client().GetGameSession().SetLoopCycleForTesting(tick);
        Draw();
    }
    const int burning = FirePixels(m_canvas, left + 30, BACK);
    EXPECT_GT(burning, 0);
    int same = 0;
    for (int y = 9; y < 263 && y < H; ++y)
        for (int x = 30; x < 98; ++x)
            if (left + x >= 0 && right + x < W && Rgb(left + x, y) != BACK && Rgb(left + x, y) == Rgb(right + x, y))
                ++same;
    EXPECT_GT(same, 0);

    // During the opening there are no flames.
    TitleScreen::m_initialOpenAnimStartTime = Now() - 100;
    TitleScreen::m_initialOpenAnimFinishTime = Now() + 500;
    client().GetGameSession().SetLoopCycleForTesting(310);
    Draw();
    EXPECT_EQ(FirePixels(m_canvas, left + 30, 0), 0);
    TitleScreen::m_flames.reset();
}

// Below main state 5 the title screen runs only the loading screen, which
// brings its own pictures and font: its bar follows the progress before the
// game's fonts are in. A fatal error turns it to the error mark and the
// loading text; the title screen's own loading state drops it.
TEST_F(TitleScreenDrawTest, WhileTheClientLoadsOnlyTheLoadingScreenRuns) {
    constexpr uint32_t BAR = 0x800000;
    TitleScreen::Close();
    client().GetMainStates().SetMainState(static_cast<MainState>(2));
    ASSERT_NE(TitleScreen::m_loading, nullptr);
    EXPECT_FALSE(TitleScreen::m_titleBack);
    TitleScreen::m_loadPos = 40;
    TitleScreen::m_loadString = "Loading title screen - 40%";
    const auto draw = [&] {
        for (uint64_t i = 0; i < m_pixels.size(); ++i) m_pixels[i] = 0xFFABCDEF;
        TitleScreen::Draw(nullptr, nullptr, nullptr, false, m_canvas);
    };
    // The first frame starts the animations' clocks; the next one moves them.
    draw();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    draw();
    EXPECT_EQ(TitleScreen::m_loading->GetLoadingText(), "Loading title screen - 40%");
    // The bar at (134, 360) of the frame, its fill 10 + 490 * 40 / 100 wide.
    const int bar = TitleScreen::m_xOf + 136, fill = 10 + 490 * 40 / 100;
    EXPECT_EQ(Rgb(bar, 380), BAR);
    EXPECT_EQ(Rgb(bar + fill - 1, 380), BAR);
    EXPECT_NE(Rgb(bar + fill + 1, 380), BAR);
    // Nothing else: the target is cleared around it.
    EXPECT_EQ(Rgb(5, 5), 0u);
    TitleScreen::m_loadPos = 100;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    draw();
    EXPECT_EQ(Rgb(bar + 490, 380), BAR);

    // A fatal error: the bar goes and the error mark shows where the
    // spinner is, at (354, 280).
    client().GetMainStates().SetMainState(static_cast<MainState>(1000));
    ASSERT_NE(TitleScreen::m_loading, nullptr);
    draw();
    EXPECT_NE(Rgb(bar + 100, 380), BAR);
    int mark = 0;
    for (int y = 280; y < 350; ++y)
        for (int x = 354; x < 424; ++x) mark += Rgb(TitleScreen::m_xOf + x, y) != 0;
    EXPECT_GT(mark, 200);

    client().GetMainStates().SetMainState(static_cast<MainState>(5));
    EXPECT_EQ(TitleScreen::m_loading, nullptr);
    client().GetMainStates().SetMainState(static_cast<MainState>(2));
    ASSERT_NE(TitleScreen::m_loading, nullptr);
    TitleScreen::Close();
    EXPECT_EQ(TitleScreen::m_loading, nullptr);
}

TEST_F(TitleScreenDrawTest, LoadingStateCentresItsTitleOverTheBar) {
    client().GetMainStates().SetMainState(static_cast<MainState>(5));
    TitleScreen::m_loadPos = 50;
    TitleScreen::m_loadString = "";
    Draw();
    const int x = TitleScreen::m_sXOf, y = TitleScreen::m_sy;
    const std::string& title = constants::text::loading_title;
    EXPECT_EQ(title, "Quellmark is loading - please wait...");
    const auto [first, last] = InkColumns(WHITE, y + 40, y + 58);
    ASSERT_GE(first, 0);
    // The text's ink spans its measured width around X + 180.
    const int width = m_font->StringWid(title);
    EXPECT_NEAR(first, x + 180 - width / 2, 2);
    EXPECT_NEAR(last, x + 180 + width / 2, 3);
    EXPECT_EQ(Rgb(x + 30 + 149, y + 70), 0x8C1111u);
    EXPECT_EQ(Rgb(x + 30 + 150, y + 70), 0u);
}

TEST_F(TitleScreenDrawTest, LongUsernamesLoseCharactersOnScreenOnly) {
    struct Case {
        int state;
        int screen;
        int valueX;
    };
    const int x = TitleScreen::m_sXOf;
    const Case cases[] = {{10, LOGINSCREEN_USERNAME_PASSWORD, TitleScreen::m_sXOfCentre - 70},
                          {20, LOGINSCREEN_CONNECTING + 100, x + 110}};
    for (const Case& c : cases) {
        client().GetMainStates().SetMainState(static_cast<MainState>(c.state));
        TitleScreen::m_loginscreen = c.screen;
        TitleScreen::m_loginSelect = 1;  // no cursor after the name
        const std::string name(60, 'H');  // 5 pixels each: 300 wide
        TitleScreen::m_loginUser = name;
        Draw();
        const int y = TitleScreen::m_sy;
        const auto [first, last] = InkColumns(WHITE, y + 72, y + 83);
        ASSERT_GE(first, 0) << c.state;
        EXPECT_LT(last, c.valueX + 201) << c.state;
        EXPECT_GT(last, c.valueX + 190) << c.state;
        EXPECT_EQ(TitleScreen::m_loginUser, name);

        TitleScreen::m_loginUser = "HHHH";
        Draw();
        EXPECT_EQ(InkColumns(WHITE, y + 72, y + 83).second, c.valueX + m_font->StringWid("HHHH") - 2) << c.state;
    }
}

TEST_F(TitleScreenDrawTest, MutedKnobSitsOnTheFirstStepAndStepThreeUnmutes) {
    options().SetMuteTitleScreen(true);
    options().SetTitleVolume(50);
    Draw();
    const int xOf = TitleScreen::m_xOf, b = H;
    ASSERT_EQ(TitleScreen::m_volumeSliderPositions.size(), 4u);
    EXPECT_EQ(TitleScreen::m_volumeSliderPositions[3], dash3d::GridRect(xOf + 616 + 78, b - 82, 20, 10));
    EXPECT_EQ(Rgb(xOf + 616 + 2, b - 80), KNOB);
    EXPECT_EQ(Rgb(xOf + 616 + 52 + 2, b - 80), TRACK);

    // Step 3: unmuted at 75, the knob moves there.
    EXPECT_FALSE(TitleScreen::HandleAudioButtons(xOf + 616 + 78 + 5, b - 82 + 5));
    EXPECT_FALSE(options().GetMuteTitleScreen());
    EXPECT_EQ(options().GetTitleVolume(), 75);
    Draw();
    EXPECT_EQ(Rgb(xOf + 616 + 78 + 2, b - 80), KNOB);
    EXPECT_EQ(Rgb(xOf + 616 + 2, b - 80), TRACK);

    // Step 0 and the mute button toggle mute; only the button says so.
    EXPECT_FALSE(TitleScreen::HandleAudioButtons(xOf + 616, b - 82));
    EXPECT_TRUE(options().GetMuteTitleScreen());
    EXPECT_TRUE(TitleScreen::HandleAudioButtons(xOf + 720, b - 40));
    EXPECT_FALSE(options().GetMuteTitleScreen());
    EXPECT_FALSE(TitleScreen::HandleAudioButtons(xOf + 300, b - 40));
    EXPECT_EQ(options().GetTitleVolume(), 75);
}

TEST_F(TitleScreenDrawTest, TheLegalLineShowsFromStateSixAndMeasuresItsLinks) {
    const int c = TitleScreen::m_sXOfCentre, b = H;
    TitleScreen::m_termsAndConditionsLinkDimensions = {};
    client().GetMainStates().SetMainState(static_cast<MainState>(5));
    Draw();
    EXPECT_EQ(InkColumns(WHITE, b - 36, b - 14).first, -1);
    EXPECT_EQ(TitleScreen::m_termsAndConditionsLinkDimensions, dash3d::GridRect());

    client().GetMainStates().SetMainState(static_cast<MainState>(10));
    Draw();
    const std::string& line = constants::text::gameSubjectToDesktop;
    const int left = c - m_font->StringWid(line) / 2;
    const std::string& terms = constants::text::termsAndConditions;
    const std::string& privacy = constants::text::privacyPolicy;
    EXPECT_EQ(TitleScreen::m_termsAndConditionsLinkDimensions,
              dash3d::GridRect(left + m_font->StringWid(line.substr(0, line.find(terms))), b - 26,
                               m_font->StringWid(terms), 11));
    EXPECT_EQ(TitleScreen::m_privacyPolicyLinkDimensions,
              dash3d::GridRect(left + m_font->StringWid(line.substr(0, line.find(privacy))), b - 26,
                               m_font->StringWid(privacy), 11));
    EXPECT_GE(InkColumns(WHITE, b - 36, b - 14).first, 0);
}

// The strip's two check boxes share one column; each label stands where the
// layout puts it while it ends short of its box, and is moved left to end
// before the box when a wider box leaves it too little room.
TEST_F(TitleScreenDrawTest, TheStripsCheckBoxesStandRightOfTheirLabels) {
    constexpr uint32_t YELLOW = 0xFFFF00, BOX = 0x00FFFF;
    const int c = TitleScreen::m_sXOfCentre, b = H, boxX = c - 270;
    struct Case {
        int boxWidth;
        bool roomy;  // both labels fit where the layout puts them
    };
    for (const Case k : {Case {16, true}, Case {60, false}}) {
        SCOPED_TRACE(k.boxWidth);
        TitleScreen::m_optionsRadioButtonNone = Solid(k.boxWidth, 16, BOX);
        TitleScreen::m_loginCheckboxWidth = k.boxWidth;
        Draw();
        const std::pair<int, int> box = InkColumns(BOX, b - 82, b - 66);
        EXPECT_EQ(box, std::make_pair(boxX, boxX + k.boxWidth - 1));
        EXPECT_EQ(InkColumns(BOX, b - 107, b - 91), box);
        struct Label {
            std::string text;
            int x;  // the layout's
            int top;
        };
        for (const Label& l : {Label {constants::text::setDefaultWorld.c_str(), c + k.boxWidth - 398, b - 82},
                               Label {"Fullscreen?", c + k.boxWidth - 347, b - 107}}) {
            SCOPED_TRACE(l.text);
            const std::pair<int, int> ink = InkColumns(YELLOW, l.top, l.top + 16);
            const int width = m_font->StringWid(l.text);
            ASSERT_GE(ink.first, 0);
            EXPECT_LT(ink.second, boxX);
            if (k.roomy) {
                EXPECT_EQ(ink.first, l.x);
            } else {
                EXPECT_GT(l.x + width, boxX);
                EXPECT_EQ(ink.first, boxX - 4 - width);
            }
        }
    }
}

TEST_F(TitleScreenDrawTest, TheHelpLineIsMeasuredOnTheFirstDrawOnly) {
    TitleScreen::m_loginDimsInit = false;
    TitleScreen::m_loginHelp = 1;
    Draw();
    ASSERT_TRUE(TitleScreen::m_loginDimsInit);
    const dash3d::GridRect first = TitleScreen::m_loginHelpTextDimensions;
    EXPECT_EQ(first.width, m_font->StringWid("<col=ffffff>Can't login? Click Here."));
    TitleScreen::m_loginHelp = 2;
    Draw();
    EXPECT_EQ(TitleScreen::m_loginHelpTextDimensions, first);
    EXPECT_EQ(TitleScreen::m_loginHelpText, "Having trouble logging in?");
}

TEST_F(TitleScreenDrawTest, RecoveryKeepsTheEndOfALongName) {
    TitleScreen::m_loginscreen = LOGINSCREEN_ACCOUNT_RECOVERY;
    TitleScreen::m_loginUser = std::string(60, 'H') + "AX";
    Draw();
    const int x = TitleScreen::m_sXOf, y = TitleScreen::m_sy;
    // "Username/email: " stands left of X + 146; the value from there on.
    int last = -1, first = -1;
    for (int px = x + 146; px < W; ++px)
        for (int py = y + 99; py < y + 110; ++py)
            if (Rgb(px, py) == WHITE) {
                if (first < 0) first = px;
                last = px;
                break;
            }
    ASSERT_GE(first, 0);
    EXPECT_LT(last - (x + 146), 175);
    // Characters went from the start: what shows is the name's tail.
    std::string tail = TitleScreen::m_loginUser;
    while (m_font->StringWid(tail) >= 175) tail.erase(0, 1);
    EXPECT_EQ(last, x + 146 + m_font->StringWid(tail) - 2);
    EXPECT_EQ(TitleScreen::m_loginUser.size(), 62u);
}

TEST_F(TitleScreenDrawTest, EveryLoginScreenDrawsInsideTheLoginBox) {
    for (int state : {10, 11, 20}) {
        client().GetMainStates().SetMainState(static_cast<MainState>(state));
        for (int screen = 0; screen <= LOGINSCREEN_DOWNLOAD_LAUNCHER; ++screen) {
            TitleScreen::m_loginscreen = screen;
            TitleScreen::LoginMes("AAA", "VVV", "XXX");
            Draw();
            // The background frames the box; the box's own colour is there.
            EXPECT_EQ(Rgb(5, 10), BACK) << state << "/" << screen;
            EXPECT_GE(InkColumns(0x101010, TitleScreen::m_sy + 2, TitleScreen::m_sy + 3).first, 0)
                << state << "/" << screen;
        }
    }
}

// Each screen's buttons, found by the button sprite's top edge where the loop
// takes clicks (the left, middle and right columns, each button row's top),
// and something drawn besides on every screen that has more than the
// message lines: no screen leaves an empty box or a button the loop cannot
// take, and none takes a click on a button it does not draw.
TEST_F(TitleScreenDrawTest, EveryScreenDrawsTheButtonsTheLoopTakes) {
    constexpr uint32_t BOX = 0x101010, BUTTON = 0x202020;
    enum Column { L, M, R };
    struct Button {
        Column column;
        int top;
        bool operator<(const Button& o) const { return column != o.column ? column < o.column : top < o.top; }
        bool operator==(const Button& o) const { return column == o.column && top == o.top; }
    };
    struct Case {
        int screen;
        std::vector<Button> buttons;
        bool linesOnly;  // nothing of its own but the three message lines
    };
    const Case cases[] = {
        {0, {{L, 100}, {R, 100}}, false},   {1, {{L, 130}, {R, 130}}, false},  {2, {{L, 130}, {R, 130}}, false},
        {3, {{M, 85}, {M, 135}}, false},    {4, {{L, 130}, {R, 130}}, false},  {5, {{L, 130}, {R, 130}}, false},
        {6, {{M, 130}}, false},             {7, {{L, 130}, {R, 130}}, false},  {8, {{L, 130}, {R, 130}}, false},
        {9, {{M, 120}}, false},             {10, {{M, 140}}, false},           {11, {{L, 100}, {R, 100}}, false},
        {12, {{L, 120}, {R, 120}}, false},  {13, {{M, 130}}, false},           {14, {{M, 85}, {M, 135}}, false},
        {15, {}, true},                     {16, {{L, 100}, {R, 100}}, false}, {17, {}, true},
        {18, {}, true},                     {19, {{L, 100}, {R, 100}}, false}, {20, {}, true},
        {21, {{L, 120}, {R, 120}}, false},  {22, {{M, 110}}, false},           {23, {}, true},
        {24, {{M, 120}}, false},            {25, {}, true},                    {26, {}, false},
        {27, {}, true},                     {28, {{L, 120}, {R, 120}}, false}, {29, {}, true},
        {30, {}, true},                     {31, {}, true},                    {32, {{L, 130}, {R, 130}}, false},
        {33, {{M, 85}, {M, 135}}, false},
    };
    ASSERT_EQ(std::size(cases), size_t(LOGINSCREEN_DOWNLOAD_LAUNCHER + 1));
    TitleScreen::m_currentSupportReason = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // Screen 20's draw starts a login, which leaves the title states.
        client().GetMainStates().SetMainState(static_cast<MainState>(10));
        TitleScreen::m_loginscreen = c.screen;
        TitleScreen::LoginMes("", "", "");
        Draw();
        const int x = TitleScreen::m_sXOf, y = TitleScreen::m_sy;
        // One column of each button that no other button covers.
        const int columnX[] = {x + 30, x + 178, x + 300};
        std::vector<Button> found;
        for (Column column : {L, M, R})
            for (int top : {85, 100, 110, 120, 130, 135, 140})
                if (Rgb(columnX[column], y + top) == BUTTON && Rgb(columnX[column], y + top - 1) != BUTTON)
                    found.push_back({column, top});
        EXPECT_EQ(found, c.buttons);
        int ink = 0;
        for (int py = y; py < y + 200; ++py)
            for (int px = x; px < x + 360; ++px)
                if (const uint32_t rgb = Rgb(px, py); rgb != BOX && rgb != BUTTON) ++ink;
        if (c.linesOnly)
            EXPECT_EQ(ink, 0);
        else
            EXPECT_GT(ink, 0);
    }
}

// The declined terms say why the game cannot go on and offer Back, the one
// way on, where the loop takes the click.
TEST_F(TitleScreenDrawTest, TheDeclinedTermsShowTheirLinesAndBack) {
    namespace text = constants::text;
    TitleScreen::m_loginscreen = LOGINSCREEN_TERMS_DECLINED;
    TitleScreen::LoginMes("", "", "");
    Draw();
    const int x = TitleScreen::m_sXOf, y = TitleScreen::m_sy, c = TitleScreen::m_sXOfCentre;
    EXPECT_EQ(text::termsAndPrivacyDeclined1, "You must accept the terms to play.");
    EXPECT_EQ(text::termsAndPrivacyDeclined2, "Press Back, then Accept to continue.");
    struct Line {
        const std::string& text;
        int baseline;
    };
    for (const Line& line : {Line{text::termsAndPrivacyDeclined1, y + 50}, Line{text::termsAndPrivacyDeclined2, y + 75}}) {
        SCOPED_TRACE(line.text);
        const auto [first, last] = InkColumns(YELLOW_INK, line.baseline - 12, line.baseline + 3);
        ASSERT_GE(first, 0);
        const int width = m_font->StringWid(line.text);
        EXPECT_NEAR(first, c - width / 2, 2);
        EXPECT_NEAR(last, c + width / 2, 3);
    }
    // "Back" in white on its button, centred on the box.
    EXPECT_EQ(Rgb(x + 108, y + 131), 0x202020u);
    const auto [first, last] = InkColumns(WHITE, y + 131, y + 169);
    ASSERT_GE(first, 0);
    EXPECT_NEAR((first + last) / 2, x + 180, 2);
    EXPECT_NEAR(last - first + 1, m_font->StringWid(text::back), 3);
}

TEST_F(TitleScreenDrawTest, PartnerScreensPlaceTheButtonsTheLoopTests) {
    constexpr uint32_t WIDE = 0x404040;
    TitleScreen::m_titleButWide = Solid(286, 40, WIDE);
    TitleScreen::m_wideButtonWidth = 286;
    TitleScreen::m_wideButtonHeight = 40;
    const int x = TitleScreen::m_sXOf;
    const int y = TitleScreen::m_sy;
    const int c = TitleScreen::m_sXOfCentre;

    TitleScreen::m_loginscreen = LOGINSCREEN_STEAM_LINK;
    Draw();
    EXPECT_EQ(TitleScreen::m_steamLinkYesBtn, dash3d::GridRect(x + 35, y + 60, 286, 40));
    EXPECT_EQ(TitleScreen::m_steamLinkNoBtn, dash3d::GridRect(x + 35, y + 105, 286, 40));
    EXPECT_EQ(Rgb(x + 36, y + 61), WIDE);
    EXPECT_EQ(Rgb(x + 36, y + 106), WIDE);
    TitleScreen::m_loginscreen = LOGINSCREEN_STEAM_LINK_CONFIRM;
    Draw();
    EXPECT_EQ(TitleScreen::m_steamLinkYesBtn, dash3d::GridRect(x + 29, y + 120, 147, 41));
    EXPECT_EQ(TitleScreen::m_steamLinkNoBtn, dash3d::GridRect(x + 191, y + 120, 147, 41));
    EXPECT_EQ(Rgb(x + 30, y + 121), 0x202020u);

    // Where the library offers the store's sign-in, screen 0 shows the two
    // wide buttons instead of New User and Existing User.
    std::unique_ptr<Steam> steam;
    auto context = tvk::make_shared<test::RecordingContext>(steam);
    context->SetAuthLibWrapper(std::make_unique<auth::SteamAuthLibWrapper>(context.get(), "", "", "", "", steam));
    client().SetApplicationContext(context);
    TitleScreen::m_loginscreen = LOGINSCREEN_NEW_EXISTING_USER;
    Draw();
    EXPECT_EQ(Rgb(c - 142, y + 59), WIDE);
    EXPECT_EQ(Rgb(c - 142, y + 40 + 65), WIDE);
    EXPECT_NE(Rgb(x + 28, y + 139), 0x202020u);
    context->SetAuthLibWrapper(nullptr);
    Draw();
    EXPECT_EQ(Rgb(x + 28, y + 139), 0x202020u);
    TitleScreen::m_titleButWide.reset();
}

}  // namespace
}  // namespace tvk::quellmark
