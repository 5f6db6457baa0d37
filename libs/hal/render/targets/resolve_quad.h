#pragma once
// The full-viewport quad that the resolver and the read-back copies draw: a
// vertex buffer of four texture coordinates drawn as a triangle strip, the
// input-assembler state that binds it with a program's declaration, and the
// one vertex stage every such program shares (it maps [0,1] onto clip space
// and passes vTexCoord on). Render thread, inside a frame.
#include <cstdint>
#include <string>

#include "hal/render/buffers/device_buffers.h"
#include "hal/render/state/draw_call_state.h"

namespace tvk::render {

class ImmediateRenderContext;
class ShaderProgram;
struct VertexElementDesc;

class ResolveQuad {
public:
    bool Create(uint32_t bufferFlags);
    void Destroy();
    // Binds the parts (borrowed, so no pool is touched off the main thread),
    // runs the output merger's one-shot clears, then draws the strip.
    void Draw(ImmediateRenderContext& context, const ShaderProgram& program, RenderPipelineState& pipeline,
              OutputMergerState& output);

    // Stage texts behind the device's headers.
    static std::string VertexText();
    static std::string PixelText(const char* body);
    // "aTexCoord": two floats at offset 0 of stream 0.
    static const VertexElementDesc* Elements();

private:
    VertexBuffer m_vertexBuffer;
    InputAssemblerState m_inputAssemblerState;
};

}  // namespace tvk::render
