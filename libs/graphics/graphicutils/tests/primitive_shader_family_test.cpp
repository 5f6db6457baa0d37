// The primitive shader family on Mesa: one instance, a device callback while
// it lives, every program the device can run built and named after its
// type, and a failed build leaving no family.
#include "graphics/graphicutils/primitive_shader_family.h"

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "hal/render/tests/program_draw_fixture.h"
#include "log_capture.h"

namespace tvk {
namespace {

class PrimitiveShaderFamilyTest : public test::ProgramDrawFixture {
protected:
    void SetUp() override {
        ProgramDrawFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
    }
    void TearDown() override {
        PrimitiveShaderFamily::Destroy();
        ProgramDrawFixture::TearDown();
    }
};

TEST_F(PrimitiveShaderFamilyTest, LivesFromCreationToDestroy) {
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), nullptr);
    ASSERT_TRUE(PrimitiveShaderFamily::Create());
    PrimitiveShaderFamily* family = PrimitiveShaderFamily::InstancePtr();
    ASSERT_NE(family, nullptr);
    EXPECT_TRUE(family->IsRegistered());
    EXPECT_EQ(family->GetPriority(), 1);
    PrimitiveShaderFamily::Destroy();
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), nullptr);
}

TEST_F(PrimitiveShaderFamilyTest, EveryProgramTheDeviceCanRunIsBuiltUnderItsName) {
    ASSERT_TRUE(PrimitiveShaderFamily::Create());
    const PrimitiveShaderFamily& family = PrimitiveShaderFamily::Instance();
    const render::RenderDeviceCaps& caps = Device().GetDeviceCaps();
    struct Case {
        PRIM_SHADER_TYPE type;
        const char* name;
        bool wanted;
    };
    const Case cases[] = {
        {PRIM_SHADER_POS, "PRIM_SHADER_POS", true},
        {PRIM_SHADER_COLOUR, "PRIM_SHADER_COLOUR", true},
        {PRIM_SHADER_COLOUR_UNIFORM, "PRIM_SHADER_COLOUR_UNIFORM", true},
        {PRIM_SHADER_UV, "PRIM_SHADER_UV", true},
        {PRIM_SHADER_UV_EXPLICITDEPTH, "PRIM_SHADER_UV_EXPLICITDEPTH", true},
        {PRIM_SHADER_UV_EXPLICITDEPTH_MULTISAMPLE, "PRIM_SHADER_UV_EXPLICITDEPTH_MULTISAMPLE",
         caps.m_MultisampleTextures},
        {PRIM_SHADER_UV_COLOUR, "PRIM_SHADER_UV_COLOUR", true},
        {PRIM_SHADER_UV_COLOUR_ARRAY, "PRIM_SHADER_UV_COLOUR_ARRAY", caps.m_TextureArrays},
        {PRIM_SHADER_UV_COLOUR_MULTISAMPLE, "PRIM_SHADER_UV_COLOUR_MULTISAMPLE", caps.m_MultisampleTextures},
        {PRIM_SHADER_UV_COLOUR_UINT, "PRIM_SHADER_UV_COLOUR_UINT", caps.m_ImageLoadStore},
        {PRIM_SHADER_UV4_COLOUR, "PRIM_SHADER_UV4_COLOUR", true},
        {PRIM_SHADER_UV_DEPTH, "PRIM_SHADER_UV_DEPTH", caps.m_FragDepth},
        {PRIM_SHADER_IMAGECUBE, "PRIM_SHADER_IMAGECUBE", true},
        {PRIM_SHADER_IMAGE2D_DEPTH, "PRIM_SHADER_IMAGE2D_DEPTH", true},
        {PRIM_SHADER_IMAGE2D_DEPTH_MULTISAMPLE, "PRIM_SHADER_IMAGE2D_DEPTH_MULTISAMPLE", caps.m_MultisampleTextures},
        {PRIM_SHADER_IMAGE2D_SEPARATE_RGBA, "PRIM_SHADER_IMAGE2D_SEPARATE_RGBA", true},
        {PRIM_SHADER_IMAGECUBE_DEPTH, "PRIM_SHADER_IMAGECUBE_DEPTH", true},
        {PRIM_SHADER_IMAGE3D, "PRIM_SHADER_IMAGE3D", caps.m_3DTextures},
    };
    static_assert(std::size(cases) == PRIM_SHADER_COUNT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const render::ShaderProgram& program = family.GetShaderProgram(c.type);
        EXPECT_EQ(program.IsReady(), c.wanted);
        if (c.wanted) EXPECT_EQ(program.GetName(), c.name);
    }
}

TEST_F(PrimitiveShaderFamilyTest, SecondCreationIsRefused) {
    ASSERT_TRUE(PrimitiveShaderFamily::Create());
    PrimitiveShaderFamily* family = PrimitiveShaderFamily::InstancePtr();
    test::AssertCapture capture;
    PrimitiveShaderFamily* second = new PrimitiveShaderFamily();
    EXPECT_EQ(capture.LastMessage(), "Trying to create singleton twice");
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), family);
    delete second;
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), family);
}

TEST_F(PrimitiveShaderFamilyTest, AFailedBuildLeavesNoFamily) {
    // Without a locked context nothing compiles.
    Primary().End();
    Primary().UnlockContext();
    test::LogCapture log;
    test::AssertCapture asserts;
    EXPECT_FALSE(PrimitiveShaderFamily::Create());
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), nullptr);
    EXPECT_TRUE(log.Contains("Failed to initialise primitive shaders"));
    Primary().LockContext();
    ASSERT_TRUE(Primary().Begin());
}

}  // namespace
}  // namespace tvk
