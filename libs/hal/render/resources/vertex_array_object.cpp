/*
 * Creates vertex-array objects, fills in their attributes and keeps them in a cache keyed by input
 * configuration. Register() adds a new entry and leaves its object bound; BindVertexAttributes()
 * then writes into whichever object is bound when it is called. Bind() stamps the time that
 * GarbageCollect() uses for ageing, while buffers about to be destroyed are queued under a mutex
 * and matched against the keys in the same collection. The context's state cache mirrors the
 * OpenGL binding, so code that binds or deletes an object has to keep the two in step.
 */
#include "hal/render/resources/vertex_array_object.h"

#include <GL/glew.h>

#include <algorithm>
#include <vector>

#include "core/assert.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/context/context_lost.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "hal/time/frame_time.h"
#include "logger/logger.h"

namespace tvk::render {

void SafeGLBindVertexArray(uint32_t name) {
    if (name != 0) {
        const bool isValidVAO = glIsVertexArray(name) == GL_TRUE;
        TVK_CHECK_GL_ERROR("glIsVertexArray");
        TVK_ASSERT(isValidVAO);
    }
    glBindVertexArray(name);
    TVK_CHECK_GL_ERROR("glBindVertexArray");
}

void BindVertexAttributes(const VertexDeclaration& decl, const uint32_t* glVertexBuffers) {
    const Array<VertexElementDesc>& elements = decl.GetVertexElemDescs();
    const Array<unsigned int>& offsets = decl.GetVertexElementByteOffsets();
    const bool singleStream = decl.GetNumVertexStreams() == 1;
    auto bindStream = [glVertexBuffers](uint32_t stream) {
        const uint32_t vertexBuffer = glVertexBuffers[stream];
        // Each stream the declaration uses needs a live buffer, because the attribute pointers set
        // below refer to it.
        TVK_ASSERT(vertexBuffer > 0);
        TVK_ASSERT(glIsBuffer(vertexBuffer));
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        TVK_CHECK_GL_ERROR("glBindBuffer GL_ARRAY_BUFFER");
    };
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so the buffer has to be bound first. With a single stream one bind serves every element.
    if (singleStream && !elements.empty()) bindStream(elements[0].m_Stream);
    // ~0u matches no stream, so with several streams the first element that is not a dummy binds
    // its buffer.
    uint32_t boundStream = singleStream && !elements.empty() ? elements[0].m_Stream : ~0u;
    for (size_t i = 0; i < elements.size(); ++i) {
        const VertexElementDesc& elemDesc = elements[i];
        // Padding takes up bytes and an attribute index but is not read. Later elements keep their
        // own index i, so the index matches the position in the declaration.
        if (elemDesc.m_UsageSemantic == VERTEX_USAGE_DUMMY) {
            glDisableVertexAttribArray(GLuint(i));
            TVK_CHECK_GL_ERROR("glDisableVertexAttribArray");
            continue;
        }
        if (!singleStream && elemDesc.m_Stream != boundStream) {
            bindStream(elemDesc.m_Stream);
            boundStream = elemDesc.m_Stream;
        }
        const uint32_t stride = decl.GetVertexStride(elemDesc.m_Stream);
        // For float texture coordinates at offset 12 with stride 20, the sum 32 is a multiple of
        // the 4-byte component, so the check passes.
        TVK_ASSERT_MSG((stride + offsets[i]) % GetShaderInputElementComponentSize(elemDesc.m_Format) == 0,
                       "Attribute %s not aligned to multiple of its size", elemDesc.m_Name);
        const GLVertexElementFormat format(elemDesc.m_Format);
        glEnableVertexAttribArray(GLuint(i));
        TVK_CHECK_GL_ERROR("glEnableVertexAttribArray");
        // With a buffer bound, the last argument is a byte offset into it and not an address,
        // hence the cast.
        glVertexAttribPointer(GLuint(i), GLint(format.m_componentCount), format.m_componentType,
                              elemDesc.m_Normalised ? GL_TRUE : GL_FALSE, GLsizei(stride),
                              reinterpret_cast<const void*>(uintptr_t(offsets[i])));
        TVK_CHECK_GL_ERROR("glVertexAttribPointer");
    }
    const int maxAttribs = RenderDevice::Instance().GetDeviceCaps().m_MaxVertexAttribs;
    // Enabled attributes stay enabled in the bound object, so those past the declaration are
    // turned off. With 2 elements and a limit of 16 these are indices 2 to 15.
    for (int i = int(elements.size()); i < maxAttribs; ++i) {
        glDisableVertexAttribArray(GLuint(i));
        TVK_CHECK_GL_ERROR("glDisableVertexAttribArray");
    }
}

void VertexArrayObject::Create(ImmediateRenderContext& immediateContext) {
    TVK_ASSERT(immediateContext.IsContextThread());
    glGenVertexArrays(1, &m_GLVAO);
    TVK_CHECK_GL_ERROR("glGenVertexArrays");
    // Binds directly and not through SafeGLBindVertexArray(): a generated name becomes an object
    // only at its first bind, so the glIsVertexArray check there would fail.
    glBindVertexArray(m_GLVAO);
    TVK_CHECK_GL_ERROR("glBindVertexArray");
    // Brings the state cache up to date with the new name and sets the first bind time.
    Bind(immediateContext);
}

void VertexArrayObject::Bind(ImmediateRenderContext& immediateContext) {
    TVK_ASSERT(immediateContext.IsContextThread());
    TVK_ASSERT(IsValid());
    // Stamped before the check for an existing binding, so an object bound again each frame stays
    // fresh even when no OpenGL call follows.
    m_lastBindTime = VAOManager::Now();
    RenderContextStateCache& cache = immediateContext.GetStateCache();
    if (cache.m_VAO != m_GLVAO) {
        SafeGLBindVertexArray(m_GLVAO);
        cache.m_VAO = m_GLVAO;
    }
}

void VertexArrayObject::Destroy() {
    // Comes before the thread check, so an object whose name is already gone can be destroyed on
    // any thread. The destructor relies on this after Destroy() or Abandon().
    if (m_GLVAO == 0) return;
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    if (!IsGLContextLost()) UnbindBeforeDeleting();
    Release();
}

void VertexArrayObject::UnbindBeforeDeleting() {
    const bool known = glIsVertexArray(m_GLVAO) == GL_TRUE;
    TVK_CHECK_GL_ERROR("glIsVertexArray");
    RenderContext* context = RenderDevice::Instance().GetCurrentThreadRenderContext();
    // Name 1 is the default object and cannot be replaced by itself. A thread without a context
    // has no state cache to correct.
    if (!known || context == nullptr || m_GLVAO == 1) return;
    ImmediateRenderContext& immediate = context->GetImmediateContext();
    // OpenGL falls back to binding 0 when the bound object is deleted. The state cache would then
    // still hold the deleted name, and a later Bind() of a reused name would be skipped.
    if (immediate.GetStateCache().m_VAO == m_GLVAO) {
        LOG_WARN("Deleting VAO %u while bound!", m_GLVAO);
        immediate.SetDefaultVAO();
    }
}

void VertexArrayObject::Release() {
    if (m_GLVAO == 0) return;
    // The name died with its context, so it is only forgotten and no OpenGL call is made.
    if (IsGLContextLost()) {
        m_GLVAO = 0;
        return;
    }
    glDeleteVertexArrays(1, &m_GLVAO);
    TVK_CHECK_GL_ERROR("glDeleteVertexArrays");
    m_GLVAO = 0;
}

bool VAOManager::Key::operator==(const Key& other) const {
    return m_pIndexBuffer == other.m_pIndexBuffer && m_indexBuffer == other.m_indexBuffer &&
           m_declarationHash == other.m_declarationHash && m_vertexBufferPtrs == other.m_vertexBufferPtrs &&
           m_vertexBuffers == other.m_vertexBuffers;
}

// Compares the same fields as operator==, so two keys are equivalent exactly when they are equal.
// A field added to one must be added to the other. Buffers count by pointer and by name, as a
// rebuilt buffer can keep its address and get another name.
bool VAOManager::Key::operator<(const Key& other) const {
    if (m_pIndexBuffer != other.m_pIndexBuffer) return m_pIndexBuffer < other.m_pIndexBuffer;
    if (m_indexBuffer != other.m_indexBuffer) return m_indexBuffer < other.m_indexBuffer;
    if (m_declarationHash != other.m_declarationHash) return m_declarationHash < other.m_declarationHash;
    if (!(m_vertexBufferPtrs == other.m_vertexBufferPtrs)) {
        return std::lexicographical_compare(m_vertexBufferPtrs.begin(), m_vertexBufferPtrs.end(),
                                            other.m_vertexBufferPtrs.begin(), other.m_vertexBufferPtrs.end());
    }
    return std::lexicographical_compare(m_vertexBuffers.begin(), m_vertexBuffers.end(), other.m_vertexBuffers.begin(),
                                        other.m_vertexBuffers.end());
}

float VAOManager::DefaultClock() { return FrameTime::GetSecondsSinceProgramStart(); }

VAOManager::VAOManager() : RenderDeviceOnEndFrame(true) {}

VAOManager::~VAOManager() {
    // The destructor frees nothing itself: DestroyRenderingResources() or
    // AbandonRenderingResources() must have cleared every name before.
    m_cache.CallOnElements([](const Key&, const shared_ptr<VertexArrayObject>& vao) {
        TVK_ASSERT(!vao->IsValid());
    });
}

VAOManager::Key VAOManager::MakeKey(const InputAssemblerState& state) {
    Key key;
    key.m_pIndexBuffer = state.GetIndexBuffer();
    key.m_indexBuffer = state.GetGLIndexBuffer();
    for (size_t i = 0; i < state.GetVertexBuffers().size(); ++i) {
        const uint32_t name = state.GetGLVertexBuffers()[i];
        // The key ends at the first stream without a buffer: names 5, 7, 0 give two entries in
        // both vectors.
        if (name == 0) break;
        key.m_vertexBufferPtrs.push_back(state.GetVertexBuffers()[i]);
        key.m_vertexBuffers.push_back(name);
    }
    TVK_ASSERT(key.m_vertexBufferPtrs.size() == key.m_vertexBuffers.size());
    key.m_declarationHash = state.GetVertexDeclaration() != nullptr ? state.GetVertexDeclaration()->hash() : 0;
    return key;
}

shared_ptr<VertexArrayObject> VAOManager::Register(const InputAssemblerState& state,
                                                   ImmediateRenderContext& immediateContext) {
    auto vao = m_cache.AddResource(MakeKey(state));
    // Create() overwrites the name, so an object that was already cached would lose its old one.
    // Call this only when no entry exists for the state.
    TVK_ASSERT(vao.m_newResource);
    vao.m_resource->Create(immediateContext);
    return vao.m_resource;
}

shared_ptr<VertexArrayObject> VAOManager::Get(const InputAssemblerState& state) const {
    return m_cache.FindResource(MakeKey(state));
}

void VAOManager::InvalidateIndexBuffer(const IndexBuffer& indexBuffer) {
    // The buffer must still have its name, because the name is recorded below. Call this before
    // the buffer is freed.
    TVK_ASSERT(indexBuffer.IsCreated());
    std::lock_guard<std::mutex> lock(m_mutex);
    m_invalidatedIndexBufferNames.insert(indexBuffer.GetNativeBuffer());
    m_invalidatedIndexBuffers.insert(&indexBuffer);
}

void VAOManager::InvalidateVertexBuffer(const VertexBuffer& vertexBuffer) {
    TVK_ASSERT(vertexBuffer.IsCreated());
    std::lock_guard<std::mutex> lock(m_mutex);
    m_invalidatedVertexBufferNames.insert(vertexBuffer.GetNativeBuffer());
    // The stored address is only compared with those in the keys and not followed, since the
    // buffer may be gone by the time of the collection.
    m_invalidatedVertexBuffers.insert(&vertexBuffer);
}

void VAOManager::GarbageCollect() {
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    const float now = Now();
    m_cache.GarbageCollect(
        [now](const Key&, const shared_ptr<VertexArrayObject>& vao) {
            // An object bound at 100 is kept up to and including 110 and becomes a candidate after
            // that.
            return vao->GetLastBindTime() + MAX_IDLE_SECONDS < now;
        },
        nullptr);
    // Held through matching and clearing, so an invalidation from another thread waits and is
    // handled next time instead of being wiped by the clear.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_invalidatedIndexBufferNames.empty() && m_invalidatedVertexBufferNames.empty() &&
        m_invalidatedIndexBuffers.empty() && m_invalidatedVertexBuffers.empty()) {
        return;
    }
    m_cache.CallOnElements([this](const Key& key, const shared_ptr<VertexArrayObject>& vao) {
        // Only addresses of real buffers are queued, so a configuration without an index buffer
        // does not match through its null pointer.
        bool stale = m_invalidatedIndexBufferNames.count(key.m_indexBuffer) != 0 ||
                     m_invalidatedIndexBuffers.count(key.m_pIndexBuffer) != 0;
        for (uint32_t name : key.m_vertexBuffers) stale = stale || m_invalidatedVertexBufferNames.count(name) != 0;
        for (const VertexBuffer* buffer : key.m_vertexBufferPtrs) {
            stale = stale || m_invalidatedVertexBuffers.count(buffer) != 0;
        }
        // The entry stays in the cache without a name, so states that hold the object keep a valid
        // pointer.
        if (stale) vao->Destroy();
    });
    m_invalidatedIndexBufferNames.clear();
    m_invalidatedVertexBufferNames.clear();
    m_invalidatedIndexBuffers.clear();
    m_invalidatedVertexBuffers.clear();
}

void VAOManager::OnEndFrame() {
    // Deleting objects needs the render thread, so the collection is sent there from whichever
    // thread ends the frame.
    RenderDevice::Instance().RunOnRenderThread([this](RenderContext&) { GarbageCollect(); });
}

void VAOManager::DestroyRenderingResources() {
    RenderDevice::Instance().RunOnRenderThread([this](RenderContext&) {
        // Names go first. An object that a state still holds survives the collection below, but
        // without an OpenGL object behind it.
        m_cache.CallOnElements([](const Key&, const shared_ptr<VertexArrayObject>& vao) { vao->Destroy(); });
        m_cache.GarbageCollect();
    });
}

void VAOManager::AbandonRenderingResources() {
    // Clearing the names first means that destructors run by the collection return at once, with
    // no OpenGL call and no thread check.
    m_cache.CallOnElements([](const Key&, const shared_ptr<VertexArrayObject>& vao) { vao->Abandon(); });
    m_cache.GarbageCollect();
}

}  // namespace tvk::render
