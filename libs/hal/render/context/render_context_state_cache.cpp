/*
 * Keeps a CPU-side record of OpenGL bindings and fixed-function state, sized to the device by Init
 * and put to defaults by Clear. Those two change only the record, while SetTextures and
 * RemoveTexture also call OpenGL and keep both sides in step. The scope at the end counts its
 * nesting per thread, and the outermost one on the render thread puts the invalid texture back on
 * unit 0.
 */
#include "hal/render/context/render_context_state_cache.h"

#include <GL/glew.h>

#include <algorithm>

#include "core/assert.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/utils/OGL/gl_utils.h"

namespace tvk::render {

namespace {
// Per thread, so a scope open on one thread does not make another thread's scope look nested.
thread_local int32_t m_nestedCounter = 0;
}  // namespace

bool Viewport::operator==(const Viewport& o) const {
    return m_X == o.m_X && m_Y == o.m_Y && m_Width == o.m_Width && m_Height == o.m_Height &&
           detail::FloatEqual(m_MinDepth, o.m_MinDepth) && detail::FloatEqual(m_MaxDepth, o.m_MaxDepth);
}

RenderContextStateCache::RenderContextStateCache()
    : m_GLUniformBuffers(UNIFORM_BUFFER_SLOTS, 0),
      m_GLTextures(INITIAL_TEXTURE_UNITS, 0),
      m_GLTextureTypes(INITIAL_TEXTURE_UNITS, GL_TEXTURE_2D),
      m_GLImageTextures(INITIAL_TEXTURE_UNITS, 0) {
    Clear(nullptr, true);
}

void RenderContextStateCache::Init(const RenderDeviceCaps& caps) {
    // A negative count becomes 0 before the cast, since -1 cast to size_t would ask for an
    // enormous list. Entries that already exist keep their values: growing from 32 to 48 units
    // fills only the 16 new ones.
    m_GLTextures.resize(static_cast<size_t>(std::max(0, caps.m_MaxCombinedTextureUnits)), 0);
    m_GLTextureTypes.resize(static_cast<size_t>(std::max(0, caps.m_MaxCombinedTextureUnits)), GL_TEXTURE_2D);
    m_GLImageTextures.resize(static_cast<size_t>(std::max(0, caps.m_MaxShaderImageUnits)), 0);
}

void RenderContextStateCache::Clear(const RenderTargets* rt, bool full) {
    m_DepthStencilStateDesc.SetToDefault();
    m_DepthStencilStateDesc.m_FrontFace.SetToDefault();
    m_DepthStencilStateDesc.m_BackFace.SetToDefault();
    m_RasteriserStateDesc.SetToDefault();
    m_BlendStateDesc.SetToDefault();
    for (Viewport& viewport : m_Viewports) viewport = Viewport();
    m_ScissorEnabled = false;
    m_ScissorRect = ScissorRect();
    // A partial clear ends here, so program, texture and buffer bindings stay on record as they
    // were.
    if (!full) {
        return;
    }
    m_pRenderTargets = rt;
    m_RenderTargetsFBO = rt != nullptr ? rt->GetNativeFBOIdUnchecked() : 0;
    m_GLProgram = 0;
    std::fill(std::begin(m_GLVertexBuffers), std::end(m_GLVertexBuffers), 0u);
    m_GLIndexBuffer = 0;
    std::fill(m_GLUniformBuffers.begin(), m_GLUniformBuffers.end(), 0u);
    m_ActiveTextureSlot = 0;
    std::fill(m_GLTextures.begin(), m_GLTextures.end(), 0u);
    std::fill(m_GLTextureTypes.begin(), m_GLTextureTypes.end(), static_cast<uint32_t>(GL_TEXTURE_2D));
    std::fill(m_GLImageTextures.begin(), m_GLImageTextures.end(), 0u);
    m_VAO = 0;
}

void RenderContextStateCache::SetTextures() {
    for (size_t i = 0; i < m_GLTextures.size(); ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        TVK_CHECK_GL_ERROR("glActiveTexture");
        glBindTexture(m_GLTextureTypes[i], m_GLTextures[i]);
        TVK_CHECK_GL_ERROR("glBindTexture");
    }
    // The loop leaves the last unit active, so the recorded one is selected again.
    glActiveTexture(GL_TEXTURE0 + m_ActiveTextureSlot);
    TVK_CHECK_GL_ERROR("glActiveTexture");
}

void RenderContextStateCache::RemoveTexture(uint32_t glTextureId) {
    TVK_ASSERT(glTextureId);
    // Unit 0 belongs to the invalid texture and temporary bindings.
    for (size_t unit = 1; unit < m_GLTextures.size(); ++unit) {
        if (m_GLTextures[unit] != glTextureId) {
            continue;
        }
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        TVK_CHECK_GL_ERROR("glActiveTexture");
        // The former unit is not selected again, so the record follows: a texture held by units 2
        // and 5 leaves unit 5 active.
        m_ActiveTextureSlot = static_cast<uint32_t>(unit);
        glBindTexture(m_GLTextureTypes[unit], 0);
        TVK_CHECK_GL_ERROR("glBindTexture");
        m_GLTextures[unit] = 0;
        m_GLTextureTypes[unit] = GL_TEXTURE_2D;
    }
}

ActiveTextureSaveRestore::ActiveTextureSaveRestore(ImmediateRenderContext& renderContext)
    : m_renderContext(renderContext) {
    TVK_ASSERT(renderContext.IsContextThread());
    // On the render thread an outermost scope must find the invalid texture on unit 0; an inner
    // one may find the outer scope's texture there.
    TVK_ASSERT(!RenderDevice::Instance().IsRenderThread() || m_nestedCounter > 0 ||
               renderContext.IsInvalidTextureBound());
    m_renderContext.SetActiveTextureSlot(0);
    ++m_nestedCounter;
}

ActiveTextureSaveRestore::~ActiveTextureSaveRestore() {
    TVK_ASSERT(m_renderContext.IsContextThread());
    // Holds the count before this scope closed, so 1 means it was the outermost.
    const int32_t before = m_nestedCounter--;
    if (before == 1 && RenderDevice::Instance().IsRenderThread()) {
        m_renderContext.BindInvalidTexture();
    }
    TVK_ASSERT(m_nestedCounter >= 0);
}

int32_t ActiveTextureSaveRestore::GetNestedCount() { return m_nestedCounter; }

}  // namespace tvk::render
