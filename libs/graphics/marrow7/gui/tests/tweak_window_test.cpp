// The floating tweak window over a real core on Mesa with an interface
// far wider than the test's window: where a new window goes, its size from the tree it holds, a
// press on its outer edge, moves by the title strip stopping at the edges,
// resizing by the borders within their limits, the tree getting the presses
// inside, input ignored while the root is attached, and its registration
// with the input service.
#include "graphics/marrow7/gui/tweak_window.h"

#include <gtest/gtest.h>

#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/fontmanager/tests/sans_sprite_font.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/gui/tweaky_gui_host.h"
#include "hal/input/input.h"
#include "hal/render/context/render_context.h"
#include "tweaky/button.h"
#include "tweaky/label.h"
#include "tweaky/tweaky.h"

namespace tvk::tweak {
namespace {

constexpr int BORDER = 10;

class TweakWindowTest : public test::SansSpriteFontFixture {
protected:
    void SetUp() override {
        test::SansSpriteFontFixture::SetUp();
        if (IsSkipped()) return;
        Tweaky::SetControlMinHeight(15);
        ASSERT_TRUE(LoadFont());
        // An interface sixteen times the test window's size, so that the
        // pointer's conversions between them are exact.
        const render::RenderContext& context = graphics::MW7Core::GetRenderContext();
        m_core->GetScaleManager().SetInterfaceResolutionOverride(int(context.GetBackBufferWidth()) * 16,
                                                                 int(context.GetBackBufferHeight()) * 16);
        m_interfaceWidth = int(m_core->GetInterfaceWidth());
        ASSERT_EQ(m_interfaceWidth, int(context.GetBackBufferWidth()) * 16);
        ASSERT_GT(m_interfaceWidth, 600);
        m_root = tvk::make_shared<Tweaky>(m_core.get(), &m_helpers, nullptr);
        m_root->SetFont(m_font);
        m_root->SetAttached(false);
        // Wider than two borders and fifty pixels, so the left border can
        // take fifty away.
        m_root->Add(tvk::make_shared<Label>("A label of the floating window's tree"));
        m_root->AddButton("Press", Handler());
        m_window = std::make_unique<Window>(&m_input, m_core.get(), 0x202020FF, m_root, BORDER);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            m_window.reset();
            m_root.reset();
            m_core->GetScaleManager().ResetInterfaceResolutionOverride();
        }
        test::SansSpriteFontFixture::TearDown();
    }
    // One frame of the window, which measures its tree.
    void DrawFrame() {
        m_core->BeginFrame();
        m_helpers.Initialise(&m_core->GetGUIManager());
        m_window->Draw();
        m_helpers.Shutdown();
        m_core->OnEndFrame();
    }
    // Screen coordinates of an interface point, as the input service gives
    // them.
    void ToScreen(float& x, float& y) const { m_core->GetScaleManager().InterfaceToScreenPosition(x, y, false); }
    bool Down(float x, float y) {
        ToScreen(x, y);
        return m_window->HandleMouseDown(x, y, m_core->GetScaleManager());
    }
    bool Move(float x, float y) {
        ToScreen(x, y);
        return m_window->HandleMouseMove(x, y, m_core->GetScaleManager());
    }
    bool Up(float x, float y) {
        ToScreen(x, y);
        return m_window->HandleMouseUp(x, y, m_core->GetScaleManager());
    }
    // A drag from one interface point by (dx, dy).
    void Drag(float x, float y, float dx, float dy) {
        EXPECT_TRUE(Down(x, y));
        EXPECT_TRUE(m_window->IsDragging());
        EXPECT_TRUE(Move(x + dx, y + dy));
        Up(x + dx, y + dy);
        EXPECT_FALSE(m_window->IsDragging());
        DrawFrame();
    }
    int ContentWidth() {
        int w = 0, h = 0;
        m_root->GetSize(w, h);
        return w;
    }

    int m_interfaceWidth = 0;
    input::Input m_input;
    graphics::FontHelpers m_helpers;
    shared_ptr<Tweaky> m_root;
    std::unique_ptr<Window> m_window;
};

TEST_F(TweakWindowTest, ANewWindowSitsNearTheTopRightCornerSizedByItsTree) {
    if (IsSkipped()) return;
    // On a 1280-pixel interface that is 950.
    EXPECT_EQ(m_window->GetPosX(), m_interfaceWidth - 3 * BORDER - 300);
    EXPECT_EQ(m_window->GetPosY(), BORDER);
    DrawFrame();
    int w = 0, h = 0;
    ASSERT_TRUE(m_root->GetSize(w, h));
    EXPECT_EQ(m_window->GetWidth(), w + 2 * BORDER);
    EXPECT_EQ(m_window->GetHeight(), h) << "no extra height: the tree scrolls until the bottom is dragged";
    // Dragging the bottom border down by two borders shows it all.
    Drag(float(m_window->GetPosX() + 50), float(m_window->GetPosY() + m_window->GetHeight() - BORDER / 2), 0,
         2 * BORDER + 40);
    EXPECT_EQ(m_window->GetExtraHeight(), 2 * BORDER);
    EXPECT_EQ(m_window->GetHeight(), h + 2 * BORDER);
}

// The bounds exclude the edges: a press on the outer edge is outside.
TEST_F(TweakWindowTest, APressOnTheOuterEdgeDoesNothing) {
    if (IsSkipped()) return;
    DrawFrame();
    const float left = float(m_window->GetPosX()), top = float(m_window->GetPosY());
    EXPECT_FALSE(Down(left, top + 30));
    EXPECT_FALSE(m_window->IsDragging());
    EXPECT_FALSE(Down(left + 40, top));
    EXPECT_TRUE(Down(left + 0.5f, top + 30)) << "just inside is the left border";
    EXPECT_TRUE(m_window->IsDragging());
    Up(left + 0.5f, top + 30);
}

// The left border: fifty pixels right shrinks the window by fifty and moves
// its left edge fifty right; left again past the full width changes
// nothing more.
TEST_F(TweakWindowTest, TheLeftBorderShrinksTheWindowWithItsRightEdgeKept) {
    if (IsSkipped()) return;
    DrawFrame();
    ASSERT_GT(ContentWidth(), 2 * BORDER + 50);
    const int x = m_window->GetPosX(), width = m_window->GetWidth();
    Drag(float(x + BORDER / 2), float(m_window->GetPosY() + 40), 50, 0);
    EXPECT_EQ(m_window->GetPosX(), x + 50);
    EXPECT_EQ(m_window->GetWidth(), width - 50);
    EXPECT_EQ(m_window->GetExtraWidth(), 2 * BORDER - 50);
    Drag(float(m_window->GetPosX() + BORDER / 2), float(m_window->GetPosY() + 40), -120, 0);
    EXPECT_EQ(m_window->GetPosX(), x);
    EXPECT_EQ(m_window->GetWidth(), width) << "never wider than the tree and two borders";
    // The right border the same way, down to four borders.
    Drag(float(m_window->GetPosX() + m_window->GetWidth() - BORDER / 2), float(m_window->GetPosY() + 40), -2000, 0);
    EXPECT_EQ(m_window->GetWidth(), 4 * BORDER);
    EXPECT_EQ(m_window->GetPosX(), x);
}

// The title strip moves the window; it stops a border short of the right
// edge and at the left edge.
TEST_F(TweakWindowTest, TheTitleMovesTheWindowUpToTheEdges) {
    if (IsSkipped()) return;
    DrawFrame();
    const float y = float(m_window->GetPosY() + BORDER / 2);
    Drag(float(m_window->GetPosX() + 40), y, 2000, 0);
    EXPECT_EQ(m_window->GetPosX(), m_interfaceWidth - BORDER);
    Drag(float(m_window->GetPosX() + 2), float(m_window->GetPosY() + BORDER / 2), -5000, -30);
    EXPECT_EQ(m_window->GetPosX(), 0);
    EXPECT_EQ(m_window->GetPosY(), 0);
}

// Presses inside the tree area go to the tree; with the root attached the
// window takes nothing.
TEST_F(TweakWindowTest, TheTreeGetsPressesInsideAndAnAttachedRootNone) {
    if (IsSkipped()) return;
    DrawFrame();
    const float x = float(m_window->GetPosX() + BORDER + 5), y = float(m_window->GetPosY() + BORDER + 5);
    Down(x, y);
    EXPECT_FALSE(m_window->IsDragging());
    Up(x, y);
    m_root->SetAttached(true);
    EXPECT_FALSE(Down(float(m_window->GetPosX() + BORDER / 2), float(m_window->GetPosY() + 40)));
    float sx = x, sy = y;
    ToScreen(sx, sy);
    EXPECT_FALSE(m_window->HandleMouseWheel(sx, sy, 1.0f, m_core->GetScaleManager()));
}

// The window's handler is the input service's "1tweaky" while it lives:
// a press through the service reaches it.
TEST_F(TweakWindowTest, TheInputServiceReachesTheWindowUntilItGoes) {
    if (IsSkipped()) return;
    DrawFrame();
    m_input.SelectInputHandler(Window::INPUT_HANDLER_NAME);
    float x = float(m_window->GetPosX() + BORDER / 2), y = float(m_window->GetPosY() + 40);
    ToScreen(x, y);
    m_input.OnLMouseDown(x, y);
    EXPECT_TRUE(m_window->IsDragging());
    m_input.OnLMouseUp(x, y);
    EXPECT_FALSE(m_window->IsDragging());
    m_input.DeselectInputHandler(Window::INPUT_HANDLER_NAME);
    m_window.reset();
    m_input.OnLMouseDown(x, y);  // no window: nothing to reach
}

}  // namespace
}  // namespace tvk::tweak
