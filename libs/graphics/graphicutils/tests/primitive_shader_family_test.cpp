// The primitive shader family's lifetime: one instance, a device callback
// while it lives.
#include <gtest/gtest.h>

#include "assert_capture.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "hal/render/device/render_device.h"
#include "hal/thread/this_thread.h"

namespace tvk {
namespace {

class PrimitiveShaderFamilyTest : public ::testing::Test {
protected:
    void SetUp() override {
        this_thread::SetMainThread(true);
        new render::RenderDevice();
    }
    void TearDown() override {
        PrimitiveShaderFamily::Destroy();
        render::RenderDevice::Destroy();
    }
};

TEST_F(PrimitiveShaderFamilyTest, LivesFromCreationToDestroy) {
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), nullptr);
    PrimitiveShaderFamily* family = new PrimitiveShaderFamily();
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), family);
    EXPECT_TRUE(family->IsRegistered());
    EXPECT_EQ(family->GetPriority(), 1);
    PrimitiveShaderFamily::Destroy();
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), nullptr);
}

TEST_F(PrimitiveShaderFamilyTest, SecondCreationIsRefused) {
    PrimitiveShaderFamily* family = new PrimitiveShaderFamily();
    test::AssertCapture capture;
    PrimitiveShaderFamily* second = new PrimitiveShaderFamily();
    EXPECT_EQ(capture.LastMessage(), "Trying to create singleton twice");
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), family);
    delete second;
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), family);
}

}  // namespace
}  // namespace tvk
