#pragma once
// The classic GPU renderer presenting on a real window and Mesa through the
// render core, for picture tests: the fixture starts the core's rendering
// resources and the renderer's render side, keeps a folder for the frames
// it grabs, and stops the renderer, the test's logic thread and the core in
// that order.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "graphics/graphicutils/screengrabber.h"
#include "hal/render/context/render_context.h"
#include "png_read.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/quellrendercore/tests/core_test_app.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark::torvik3::test {

class VYRWindowFixture : public tvk::test::CoreAppFixture {
protected:
    // After CoreAppFixture::SetUp; the frames go to a fresh folder whose
    // name starts with `folder`. A failure here is fatal to the test.
    void StartCore(const std::string& folder) {
        m_core = std::make_unique<QuellRenderCore_Impl>(*m_app);
        QuellRenderCore_RenderThread_Common& render = *m_core;
        render.SetThreadID();
        m_core->Init();
        ASSERT_TRUE(m_core->CreateRenderingResources());
        m_renderer.RenderThread_Init();
        m_app->m_draw = [this] { m_renderer.RenderThead_Service(true); };
        m_dir = std::filesystem::temp_directory_path() /
                (folder + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(uintptr_t(this)));
        std::filesystem::create_directories(m_dir);
    }

    // From BeforeShutdown, before anything the logic thread may still use
    // goes.
    void StopCore() {
        if (!m_renderer.IsShutdown()) m_renderer.Shutdown();
        if (m_logic.joinable()) m_logic.join();
        if (m_core) {
            // After the first pass the frame has let go of the context lock.
            render::RenderContext& context = *m_app->GetDefaultRenderContext();
            std::lock_guard<render::RenderContext> lock(context);
            m_core->DestroyRenderingResources();
        }
        m_core.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // One app frame, grabbed as `name` in the folder and read back.
    tvk::test::RgbaImage GrabFrame(const char* name) {
        const std::filesystem::path path = m_dir / name;
        graphicutils::Screengrabber::Instance().RequestScreenshot(path.string());
        Pass();
        tvk::test::RgbaImage image;
        EXPECT_TRUE(tvk::test::ReadPngFile(path.string() + ".png", image)) << path;
        return image;
    }

    std::unique_ptr<QuellRenderCore_Impl> m_core;
    dash3d::VYRRenderer m_renderer;
    std::thread m_logic;
    std::filesystem::path m_dir;
};

}  // namespace tvk::quellmark::torvik3::test
