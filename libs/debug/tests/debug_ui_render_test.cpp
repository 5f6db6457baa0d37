// The debug UI's render back end on Mesa: its resources, the hand-over of
// frames to the render thread, the draws with their scissor rectangles and
// the font texture bound to the program's sampler, and a window drawn over
// the back buffer compared with a golden picture.
#include <gtest/gtest.h>

#include <imgui.h>

#include <chrono>
#include <string>
#include <vector>

#include "debug/debug_ui_element.h"
#include "debug/debug_ui_manager.h"
#include "debug/tests/debug_ui_draw_fixture.h"
#include "golden_image.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_program_manager.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"
#include "tvl/string/hashed_string.h"
#include "wait_for.h"

namespace tvk::debug {
namespace {

class Panel : public DebugUIElement {
public:
    void DrawDebug() override {
        ImGui::SetNextWindowPos(ImVec2(4, 4));
        ImGui::SetNextWindowSize(ImVec2(88, 56));
        ImGui::Begin("Debug", nullptr, ImGuiWindowFlags_NoSavedSettings);
        ImGui::Text("Hi");
        ImGui::Button("OK");
        ImGui::End();
    }
};

using DebugUIRenderTest = test::DebugUIDrawFixture;

TEST_F(DebugUIRenderTest, ResourcesAreTheNamedFontTextureAndAProgram) {
    ASSERT_NE(manager().GetFontTexture(), nullptr);
    EXPECT_STREQ(manager().GetFontTexture()->GetName(), "IMGUI Font");
    EXPECT_EQ(ImGui::GetIO().Fonts->TexID, static_cast<ImTextureID>(const_cast<render::Texture2D*>(
                                               manager().GetFontTexture())));
    ASSERT_NE(manager().GetShader(), nullptr);
}

TEST_F(DebugUIRenderTest, AWindowIsDrawnWithTheFontBoundToTheDiffuseMap) {
    Panel panel;
    Frame();
    RenderFrame();
    const DebugUIManager::RenderRecord& record = manager().GetRenderRecord();
    EXPECT_GT(record.drawCalls, 0u);
    EXPECT_EQ(record.lastTexture, manager().GetFontTexture());
    render::ShaderProgram& program = const_cast<render::ShaderProgram&>(*manager().GetShader());
    EXPECT_EQ(record.lastSamplerIndex, program.GetConstIndex(HashedString("uDiffuseMap")));
    EXPECT_GE(record.lastSamplerIndex, 0);
    // Scissors inside the back buffer, origin at the bottom left.
    EXPECT_LE(record.lastScissor.x + record.lastScissor.width, WINDOW_WIDTH);
    EXPECT_LE(record.lastScissor.y + record.lastScissor.height, WINDOW_HEIGHT);
    const std::vector<uint8_t> picture = Picture();
    test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    EXPECT_EQ(test::CompareWithGoldenWithin(picture, int(WINDOW_WIDTH), int(WINDOW_HEIGHT),
                                            std::string(TVK_DEBUG_GOLDEN_DIR) + "/debug_ui_window.png", tolerance),
              "");
    // The frame stays and is drawn again when no newer one came.
    RenderFrame();
    EXPECT_GT(manager().GetRenderRecord().drawCalls, 0u);
    EXPECT_EQ(test::CompareWithGoldenWithin(Picture(), int(WINDOW_WIDTH), int(WINDOW_HEIGHT),
                                            std::string(TVK_DEBUG_GOLDEN_DIR) + "/debug_ui_window.png", tolerance),
              "");
}

TEST_F(DebugUIRenderTest, WithoutItsProgramAWindowIsDrawnByOneMadeAtItsFirstDraw) {
    // As the client starts: the font and layout alone, the program later.
    DebugUIManager::Destroy();
    ASSERT_TRUE(manager().CreateFontAndLayout());
    ASSERT_NE(manager().GetFontTexture(), nullptr);
    EXPECT_EQ(manager().GetShader(), nullptr);
    // A frame with no window makes nothing.
    Frame();
    RenderFrame();
    EXPECT_EQ(manager().GetShader(), nullptr);
    EXPECT_EQ(manager().GetRenderRecord().drawCalls, 0u);
    Panel panel;
    Frame();
    // The program may compile on a pool thread: until it is ready the frame
    // draws nothing, and it is drawn again until then.
    EXPECT_TRUE(tvk::test::WaitFor(
        [&] {
            RenderFrame();
            return manager().GetRenderRecord().drawCalls > 0;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(20)));
    ASSERT_NE(manager().GetShader(), nullptr);
    EXPECT_GT(manager().GetRenderRecord().drawCalls, 0u);
    test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    EXPECT_EQ(test::CompareWithGoldenWithin(Picture(), int(WINDOW_WIDTH), int(WINDOW_HEIGHT),
                                            std::string(TVK_DEBUG_GOLDEN_DIR) + "/debug_ui_window.png", tolerance),
              "");
    // Made once: asking again keeps it.
    const render::ShaderProgram* made = manager().GetShader();
    EXPECT_TRUE(manager().CreateShader());
    EXPECT_EQ(manager().GetShader(), made);
}

TEST_F(DebugUIRenderTest, TwoHandOversWithoutARenderFrameDrawOnlyTheSecond) {
    Panel panel;
    Frame();
    RenderFrame();
    EXPECT_GT(manager().GetRenderRecord().drawCalls, 0u);
    Frame();
    const int first = manager().GetPendingListCount();
    panel.UnregisterDebug();
    Frame();  // no window: the first copy is freed, an empty one waits
    EXPECT_GT(first, 0);
    EXPECT_EQ(manager().GetPendingListCount(), 0);
    RenderFrame();
    EXPECT_EQ(manager().GetRenderRecord().drawCalls, 0u);
    EXPECT_EQ(manager().GetRenderListCount(), 0);
    EXPECT_EQ(manager().GetPendingListCount(), -1);
    // The frame drawn before waits, retired, for the next hand-over to free it.
    EXPECT_TRUE(manager().HasRetiredFrame());
    Frame();
    EXPECT_FALSE(manager().HasRetiredFrame());
}

TEST_F(DebugUIRenderTest, ACommandWithAnEmptyClipIsNotDrawnAndOneOffScreenIsClamped) {
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    list.PushClipRect(ImVec2(10, 10), ImVec2(10, 40));  // no width
    list.AddRectFilled(ImVec2(0, 0), ImVec2(20, 20), 0xFFFFFFFF);
    list.PopClipRect();
    list.PushClipRect(ImVec2(-50, 30), ImVec2(500, 500));  // past every edge
    list.AddRectFilled(ImVec2(0, 0), ImVec2(20, 20), 0xFFFFFFFF);
    list.PopClipRect();
    ImDrawList* lists[] = {&list};
    ImDrawData data;
    data.Clear();
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    Clear();
    manager().RenderImDrawData(&Primary(), int(WINDOW_WIDTH), int(WINDOW_HEIGHT), &data);
    const DebugUIManager::RenderRecord& record = manager().GetRenderRecord();
    EXPECT_EQ(record.skippedCommands, 1u);
    EXPECT_EQ(record.drawCalls, 1u);
    EXPECT_EQ(record.lastScissor.x, 0u);
    EXPECT_EQ(record.lastScissor.y, 0u);
    EXPECT_EQ(record.lastScissor.width, WINDOW_WIDTH);
    EXPECT_EQ(record.lastScissor.height, WINDOW_HEIGHT);
}

}  // namespace
}  // namespace tvk::debug
