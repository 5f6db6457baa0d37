#pragma once
// Test fixture for tests that talk to the primary context directly: the
// contexts made on the view and the primary one locked to this thread,
// inside an open frame unless the test asks for none. The frame is closed
// and the lock given back before the device goes.
#include <gtest/gtest.h>

#include <cstdint>

#include "hal/render/context/immediate_render_context.h"
#include "hal/render/device/tests/render_test_fixture.h"
#include "hal/render/textures/texture.h"

namespace tvk::test {

class LockedContextFixture : public RenderDeviceFixture {
protected:
    // A test that works outside a frame clears this in its constructor.
    bool m_openFrame = true;

    void SetUp() override {
        RenderDeviceFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(CreateContexts());
        Primary().LockContext();
        if (m_openFrame) {
            ASSERT_TRUE(Primary().Begin());
        }
    }
    void TearDown() override {
        if (render::RenderDevice* device = render::RenderDevice::InstancePtr();
            device && device->GetPrimaryRenderContext()) {
            if (Primary().IsInsideBeginEnd()) Primary().End();
            Primary().UnlockContext();
        }
        RenderDeviceFixture::TearDown();
    }
    render::ImmediateRenderContext& Immediate() { return Primary().GetImmediateContext(); }

    // A one-level texture or target of that size and format.
    static render::Texture::Desc SizedDesc(uint32_t width, uint32_t height,
                                           render::Format format = render::FORMAT_R8G8B8A8_UNORM) {
        render::Texture::Desc desc;
        desc.m_Width = width;
        desc.m_Height = height;
        desc.m_Format = format;
        return desc;
    }
};

}  // namespace tvk::test
