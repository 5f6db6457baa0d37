#pragma once
// Test fixture for the post-processing chain on the device: the primary
// context inside an open frame, a render-targets manager and a manager of
// the chain over it (initialised), dropped before the device.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

#include "graphics/postprocess/post_process_manager.h"
#include "hal/render/context/render_context.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/render/tests/program_draw_fixture.h"

namespace tvk::postprocess::test {

class PostProcessFixture : public tvk::test::ProgramDrawFixture {
protected:
    void SetUp() override {
        ProgramDrawFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
        m_targets = std::make_unique<render::RenderTargetsManager>("GlobalRTManager", 128, -1);
        m_manager = std::make_unique<PostProcessManager>(m_targets.get(), 8);
        ASSERT_TRUE(m_manager->Init());
    }
    // Derived fixtures drop what they hold first.
    void TearDown() override {
        m_manager.reset();
        m_targets.reset();
        ProgramDrawFixture::TearDown();
    }

    // Colour target 0's texel (x, y) as RGBA8.
    std::array<uint8_t, 4> PixelOf(const render::RenderTargets* set, unsigned x, unsigned y) {
        std::array<uint8_t, 4> c{};
        Primary().ReadColourTargetData(set, c.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, x, y, 1, 1);
        return c;
    }

    std::unique_ptr<render::RenderTargetsManager> m_targets;
    std::unique_ptr<PostProcessManager> m_manager;
};

}  // namespace tvk::postprocess::test
