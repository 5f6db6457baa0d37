#pragma once
// A module whose constants reach the shaders as one uniform block where the
// device binds uniform buffers (where it does not, the module sets plain
// uniforms at each draw). Each upload takes a new buffer of the frame, so a
// draw already recorded keeps the contents it was given; the frame's end
// rotates the buffers. The block's bytes are what PackBlock returns.
#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "hal/render/buffers/history_cached_dynamic_buffer.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

template <class Block>
class UniformBlockEffect : public ShaderEffect {
public:
    // The buffer of the current contents (an empty one before the first);
    // earlier contents of the frame keep theirs.
    const render::ShaderConstBuffer& GetConstBuffer() const {
        static const render::ShaderConstBuffer s_none;
        return m_buffer.HasCurrentBuffer() ? m_buffer.CurrentBuffer() : s_none;
    }
    const render::TypedShaderConstBuffer<Block>& GetBufferHistory() const { return m_buffer; }
    int GetSlot() const { return m_slot; }

    // The buffer made, then the module's contents uploaded.
    bool Initialise() override {
        const bool created = CreateRenderingResources();
        UploadBlock();
        return created;
    }
    bool CreateRenderingResources() override {
        if (!EffectUniformBuffersSupported() || m_buffer.IsCreated()) return true;
        const Block block = PackBlock();
        return m_buffer.Create(1, &block);
    }
    void DestroyRenderingResources() override { m_buffer.Destroy(); }
    void BindConstBufferToShader(render::ShaderProgram& program) const override {
        if (!EffectUniformBuffersSupported()) return;
        program.BindConstBufferSlot(unsigned(m_slot), m_blockName, unsigned(sizeof(Block)));
    }
    void OnEndFrame() override { m_buffer.RotateBuffers(); }

protected:
    UniformBlockEffect(int slot, const char* blockName) : m_blockName(blockName), m_slot(slot) {}

    virtual Block PackBlock() const = 0;
    // The contents into a new buffer; nothing without uniform buffers.
    void UploadBlock() {
        if (!EffectUniformBuffersSupported() || !m_buffer.IsCreated()) return;
        m_buffer.Update(0, PackBlock());
    }
    // With uniform buffers, the current block bound to the pixel stage (and
    // the vertex stage when asked) and true; false when the draw is to set
    // plain uniforms instead.
    bool BindBlock(render::DrawCallState& state, bool vertexStage) const {
        if (!EffectUniformBuffersSupported()) return false;
        if (!m_buffer.HasCurrentBuffer()) return true;
        render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
        if (vertexStage) pipeline.SetVSShaderConstBuffer(uint32_t(m_slot), &m_buffer.CurrentBuffer());
        pipeline.SetPSShaderConstBuffer(uint32_t(m_slot), &m_buffer.CurrentBuffer());
        return true;
    }

private:
    HashedString m_blockName;
    render::TypedShaderConstBuffer<Block> m_buffer;
    int m_slot;
};

}  // namespace tvk::graphics
