// Where the title frame stands: its offset in the interface's coordinates,
// and with the game shell's real resize (the canvas fitted and centred in
// the window by its viewport) where that puts it in the window.
#include <gtest/gtest.h>

#include <string>

#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark {
namespace {

constexpr int kFrame = 765;

// The game shell with a window of the test's size and nothing else.
class SizedShell : public javapal::RadiZeved {
public:
    shared_ptr<ApplicationContext> GetApplicationContext() override { return {}; }
    void Init() override {}
    void MainInit(tvk::input::Input*, tvk::input::InputHandler*) override {}
    void MainLoop() override {}
    void MainRedraw(bool, float) override {}
    void MainQuit() override {}
    bool NotifyResize(bool) override { return true; }
    math::Rect<int> GetTopSize() const override { return m_top; }
    math::Rect<int> m_top;
};

struct Placed {
    int left = 0, right = 0;  // window columns of the frame, right exclusive
    int canvasLeft = 0, canvasRight = 0;
};

// The client's start: the minimum and the fixed canvas as the client sets
// them for a frame of fixedWidth x fixedHeight, then a window of w x h.
Placed PlaceInWindow(int fixedWidth, int fixedHeight, int w, int h) {
    dash3d::VYRRenderer renderer;
    graphics::VYRPixToolkit toolkit(1, 1, 0, 0, &renderer);
    SizedShell shell;
    shell.SetPixToolkit(&toolkit);
    shell.StartApp(fixedWidth, fixedHeight, kFrame, 503);
    shell.SetFixedCanvasSize(fixedWidth, fixedHeight);
    shell.m_top = math::Rect<int>(0, 0, w, h);
    shell.QuickResize();
    const graphics::VYRPixScreen& screen = toolkit.GetScreen();
    const int offset = SafeFrameOffset(shell.GetUIWidth(), shell.GetUISafeArea());
    // Interface columns to window columns: the canvas's scale, then its place.
    int left = 0, right = 0, unused = 0;
    screen.CalculateCanvasCoords(offset, 0, left, unused);
    screen.CalculateCanvasCoords(offset + kFrame, 0, right, unused);
    const int vx = screen.GetViewportX();
    return {vx + left, vx + right, vx, vx + screen.GetWidth()};
}

TEST(TitleScreenOffset, TheFrameIsCentredInTheWindowAndWholeAtEveryWidth) {
    // The minimum width, the widths measured with the fault, and the widest.
    const int widths[] = {765, 800, 801, 1000, 1280, 1920, 2295, 2296, 2400, 4096};
    const int heights[] = {503, 600, 983, 1080, 2160};
    for (int w : widths) {
        for (int h : heights) {
            const std::string at = std::to_string(w) + "x" + std::to_string(h);
            const Placed p = PlaceInWindow(765, 503, w, h);
            EXPECT_EQ(p.left, (w - kFrame) / 2) << at;
            EXPECT_EQ(p.right - p.left, kFrame) << at;
            EXPECT_GE(p.left, p.canvasLeft) << at << ": left of the canvas, cut off";
            EXPECT_LE(p.right, p.canvasRight) << at << ": right of the canvas, cut off";
        }
    }
}

TEST(TitleScreenOffset, AStartWithALargerFrameCentresItInThatCanvas) {
    // "--frame 0,0,1024,768": the canvas is 1024 wide where the window has
    // room, and narrower (the interface scaled into it) where it has not.
    struct Case {
        int w, h;
    };
    const Case cases[] = {{1024, 768}, {1280, 983}, {1920, 1080}, {4096, 2160}, {1000, 700}, {765, 503}};
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        const Placed p = PlaceInWindow(1024, 768, c.w, c.h);
        EXPECT_GE(p.left, p.canvasLeft) << at;
        EXPECT_LE(p.right, p.canvasRight) << at;
        // Centred in the window within a pixel of the scale's rounding.
        EXPECT_NEAR(p.left + p.right, c.w, 2) << at;
    }
}

TEST(TitleScreenOffset, TheSafeAreaHoldsTheFrameWhereItCan) {
    struct Case {
        int uiWidth;
        math::Rect<int> safe;
        int offset;
    };
    const Case cases[] = {
        {765, {0, 0, 765, 503}, 0},
        {1024, {0, 0, 1024, 768}, 129},        // centred
        {1024, {200, 0, 824, 768}, 200},       // a left inset pushes it right
        {1024, {0, 0, 800, 768}, 35},          // a right inset pulls it back inside
        {1024, {100, 0, 700, 768}, 35},        // too narrow: its right edge inside, then not below 0
        {1024, {0, 0, 600, 768}, 0},           // never negative
        {1024, {0, 0, 0, 0}, 129},             // no safe area: the interface width alone
        {700, {0, 0, 700, 503}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeFrameOffset(c.uiWidth, c.safe), c.offset)
            << c.uiWidth << " in (" << c.safe.x << ", " << c.safe.width << ")";
    }
}

}  // namespace
}  // namespace tvk::quellmark
