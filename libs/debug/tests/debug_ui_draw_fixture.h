#pragma once
// Test fixture for pictures of the debug UI: the drawing fixture's primary
// context with the debug UI's rendering resources made and its program
// compiled, a frame of the UI at the fixture's window size, its hand-over
// drawn over a cleared back buffer, and the back buffer read top row first.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "debug/debug_ui_manager.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"
#include "wait_for.h"

namespace tvk::test {

class DebugUIDrawFixture : public ProgramDrawFixture {
protected:
    void SetUp() override {
        ProgramDrawFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
        ASSERT_TRUE(manager().CreateRenderingResources());
        // The program may compile on a pool thread.
        ASSERT_TRUE(tvk::test::WaitFor([&] { return manager().GetShader()->IsReady(); }, std::chrono::seconds(60),
                                       std::chrono::milliseconds(20)));
    }
    void TearDown() override {
        debug::DebugUIManager::Destroy();
        ProgramDrawFixture::TearDown();
    }
    static debug::DebugUIManager& manager() { return debug::DebugUIManager::Instance(); }
    int Width() const { return int(m_windowWidth); }
    int Height() const { return int(m_windowHeight); }
    void Frame() {
        manager().NotifyFrameStart(1.0f / 60.0f, Width(), Height(), math::Rect<int>());
        manager().MainDraw(nullptr, Width(), Height());
    }
    void RenderFrame() {
        Clear();
        manager().Render(&Primary(), Width(), Height());
    }
    // The back buffer, top row first.
    std::vector<uint8_t> Picture() {
        std::vector<uint8_t> rows(size_t(m_windowWidth) * m_windowHeight * 4);
        Primary().ReadColourTargetData(nullptr, rows.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0,
                                       m_windowWidth, m_windowHeight);
        std::vector<uint8_t> flipped(rows.size());
        const size_t stride = size_t(m_windowWidth) * 4;
        for (size_t y = 0; y < m_windowHeight; ++y)
            std::copy_n(&rows[(m_windowHeight - 1 - y) * stride], stride, &flipped[y * stride]);
        return flipped;
    }
};

}  // namespace tvk::test
