#pragma once
// Test fixture for what draws through the primitive programs: the frame of
// the program-draw fixture open and the primitive family made from SetUp to
// TearDown. A derived SetUp returns when this one skipped or failed.
#include <gtest/gtest.h>

#include "graphics/graphicutils/primitive_shader_family.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"

namespace tvk::test {

class PrimitiveDrawFixture : public ProgramDrawFixture {
protected:
    void SetUp() override {
        ProgramDrawFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
        ASSERT_TRUE(PrimitiveShaderFamily::Create());
    }
    void TearDown() override {
        PrimitiveShaderFamily::Destroy();
        ProgramDrawFixture::TearDown();
    }
    bool Unready() const { return IsSkipped() || HasFatalFailure(); }
};

}  // namespace tvk::test
