#pragma once
// Test fixture for drawing through the device: the primary context locked
// inside a frame, the global render managers, a program that paints its
// colour constant, and pixel read-back from any render-target set. The
// buffer pools are emptied and dropped with the device at the end.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "hal/render/buffers/pooled_buffer.h"
#include "hal/render/resources/global_resources.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/device/tests/render_test_fixture.h"

namespace tvk::test {

class DrawFixture : public RenderDeviceFixture {
protected:
    void SetUp() override {
        RenderDeviceFixture::SetUp();
        if (IsSkipped()) return;
        // As the application does: the managers first, so the context's
        // rendering resources can make their programs.
        render::CreateGlobalResources(render::ResourceConfig());
        ASSERT_TRUE(CreateContexts());
        Primary().LockContext();
        ASSERT_TRUE(Primary().Begin());
    }

    void TearDown() override {
        if (render::RenderDevice* device = render::RenderDevice::InstancePtr();
            device && device->GetPrimaryRenderContext()) {
            m_programs.clear();
            if (Primary().IsInsideBeginEnd()) Primary().End();
            // Device loss empties the pools; they go before the device.
            if (Primary().GetReadyState() == render::RenderContextReadyState::STATE_READY) Primary().Shutdown();
            DestroyPools();
            Primary().UnlockContext();
        }
        render::DestroyGlobalResources();
        RenderDeviceFixture::TearDown();
    }

    static void DestroyPools() {
        render::internal::BufferPool<render::VertexBuffer>::Destroy();
        render::internal::BufferPool<render::IndexBuffer>::Destroy();
        render::internal::BufferPool<render::ShaderConstBuffer>::Destroy();
        render::internal::BufferPool<render::PixelUnpackBuffer>::Destroy();
    }

    const render::RenderDeviceCaps& Caps() { return Device().GetDeviceCaps(); }

    // Positions in attribute 0; the pixel stage paints uColour.
    render::ShaderProgram& ColourProgram(float r, float g, float b) {
        static const char* const kVertexBody =
            "attribute vec2 aPos;\n"
            "void main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n";
        static const char* const kPixelBody =
            "uniform vec4 uColour;\n"
            "void main() { gl_FragColor = uColour; }\n";
        m_programs.emplace_back(std::make_unique<render::ShaderProgram>("colour"));
        render::ShaderProgram& program = *m_programs.back();
        const std::string vertexText = WithHeader<render::VertexShaderSourceStream>(kVertexBody);
        const std::string pixelText = WithHeader<render::PixelShaderSourceStream>(kPixelBody);
        EXPECT_TRUE(program.CreateFromSourceString(vertexText.c_str(), pixelText.c_str(), PositionElements(), 1, 0));
        program.SetProgramActive();
        program.SetShaderConstFloat4(program.GetConstIndex(HashedString("uColour")), r, g, b, 1.0f);
        return program;
    }

    static const render::VertexElementDesc* PositionElements() {
        static const render::VertexElementDesc kPos[] = {
            {0, "aPos", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_POSITION, 0}};
        return kPos;
    }

    template <class Stream>
    static std::string WithHeader(const char* body) {
        Stream stream(render::RenderDevice::Instance().GetDeviceCaps().m_ShaderPrecision[0]);
        stream << body;
        return stream.str();
    }

    // RGBA8 pixel of a set (null: the back buffer).
    std::array<uint8_t, 4> Pixel(const render::RenderTargets* rt, unsigned x, unsigned y) {
        std::array<uint8_t, 4> pixel{};
        Primary().ReadColourTargetData(rt, pixel.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, x, y, 1, 1);
        return pixel;
    }

    std::vector<std::unique_ptr<render::ShaderProgram>> m_programs;
};

}  // namespace tvk::test
