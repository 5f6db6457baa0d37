#pragma once
// The render core on the test window, the calling thread named its render
// thread; its rendering resources, when a test made them, go before the
// window does.
#include <memory>

#include "core_test_app.h"
#include "quellmark/quellrendercore/quell_render_core.h"

namespace tvk::test {

class RenderCoreFixture : public CoreAppFixture {
protected:
    void SetUp() override {
        CoreAppFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_core = std::make_unique<quellmark::QuellRenderCore_Impl>(*m_app);
        quellmark::QuellRenderCore_RenderThread_Common& render = *m_core;
        render.SetThreadID();
    }
    void BeforeShutdown() override {
        if (m_core && m_core->TexturesUploaded()) m_core->DestroyRenderingResources();
        m_core.reset();
    }

    std::unique_ptr<quellmark::QuellRenderCore_Impl> m_core;
};

}  // namespace tvk::test
