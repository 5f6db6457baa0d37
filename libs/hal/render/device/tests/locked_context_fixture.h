#pragma once
// Test fixture for tests that talk to the primary context directly: the
// contexts made on the view and the primary one locked to this thread,
// inside an open frame unless the test asks for none. The frame is closed
// and the lock given back before the device goes.
#include <gtest/gtest.h>

#include "hal/render/context/immediate_render_context.h"
#include "hal/render/device/tests/render_test_fixture.h"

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
};

}  // namespace tvk::test
