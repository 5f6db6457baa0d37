/*
 * Binds the shared store operations to fixed OpenGL targets and usage hints, and adds the checks
 * and bookkeeping that single kinds need. Each constructor passes its constants down to the common
 * base, whose thin wrappers hand them to the store code with every request. Methods are hidden by
 * name rather than virtual, so the static type of the object decides which version runs. Vertex
 * and index buffers must be dropped from the vertex-array manager before their store goes. The
 * pixel kinds also bind themselves, and each such bind needs a matching unbind.
 */
#include "hal/render/buffers/device_buffers.h"

#include <GL/glew.h>

#include "core/assert.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/vertex_array_object.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "hal/thread/this_thread.h"
#include "logger/logger.h"

namespace tvk::render {

// The type name is kept as a pointer, not copied, so it must outlive the object; the kinds pass
// their constexpr literals.
BufferKind::BufferKind(const char* typeName, uint32_t target, uint32_t staticUsage, uint32_t dynamicUsage,
                       uint32_t updateUsage)
    : m_typeName(typeName),
      m_target(target),
      m_staticUsage(staticUsage),
      m_dynamicUsage(dynamicUsage),
      m_updateUsage(updateUsage) {}

// Runs after the derived destructor has already released the store, so the release must accept an
// object that has none.
BufferKind::~BufferKind() { BufferKind::Destroy(); }

bool BufferKind::Create(uint32_t sizeInBytes, uint32_t creationFlags, const void* initialData) {
    return CreateBuffer(m_typeName, m_target, m_staticUsage, m_dynamicUsage, sizeInBytes, creationFlags,
                        initialData);
}

void BufferKind::Destroy() { ReleaseNativeResources(m_typeName, m_target); }

// Passes the separate update usage, not the static or dynamic usage that Create and the map calls
// supply.
void BufferKind::Update(uint32_t byteOffset, uint32_t dataSize, const void* data, UpdateType updateType) {
    UpdateBuffer(m_typeName, m_target, m_updateUsage, byteOffset, dataSize, data, updateType);
}

ResourceDataT<unsigned char> BufferKind::MapRead(LockType lockType, uint32_t offset, uint32_t size,
                                                 uint32_t extraFlags) {
    TVK_ASSERT(lockType == LockType::LOCK_TYPE_READ || lockType == LockType::LOCK_TYPE_READ_PERSISTENT);
    // Repeats the asserted condition, so a write lock yields an empty mapping where the assert
    // does not stop execution.
    if (lockType != LOCK_TYPE_READ && lockType != LOCK_TYPE_READ_PERSISTENT) return {};
    return MapBuffer(m_typeName, m_target, m_staticUsage, m_dynamicUsage, lockType, offset, size, extraFlags);
}

ResourceDataT<unsigned char> BufferKind::MapWrite(LockType lockType, uint32_t offset, uint32_t size,
                                                  uint32_t extraFlags) {
    TVK_ASSERT(lockType != LockType::LOCK_TYPE_READ && lockType != LockType::LOCK_TYPE_READ_PERSISTENT);
    // The mirror of the check in MapRead: a read lock gets an empty mapping and never reaches the
    // store.
    if (lockType == LOCK_TYPE_READ || lockType == LOCK_TYPE_READ_PERSISTENT) return {};
    return MapBuffer(m_typeName, m_target, m_staticUsage, m_dynamicUsage, lockType, offset, size, extraFlags);
}

bool BufferKind::Unmap() { return UnmapBuffer(m_typeName, m_target); }

VertexBuffer::VertexBuffer()
    : BufferKind(BUFFER_TYPE_NAME, GL_ARRAY_BUFFER, GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW) {}

VertexBuffer::~VertexBuffer() { VertexBuffer::Destroy(); }

void VertexBuffer::Destroy() {
    // The manager is told while the buffer still has its OpenGL name. After the release that name
    // could be handed out again, and vertex-array objects kept under it would refer to the wrong
    // store.
    if (IsCreated()) {
        if (VAOManager* manager = VAOManager::InstancePtr()) manager->InvalidateVertexBuffer(*this);
    }
    BufferKind::Destroy();
}

IndexBuffer::IndexBuffer()
    : BufferKind(BUFFER_TYPE_NAME, GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW) {}

IndexBuffer::~IndexBuffer() { IndexBuffer::Destroy(); }

bool IndexBuffer::Create(uint32_t sizeInBytes, uint32_t creationFlags, const void* data, IndexType indexType) {
    // Type and index count change only on success; a failed creation leaves both as they were.
    if (!BufferKind::Create(sizeInBytes, creationFlags, data)) return false;
    m_IndexType = indexType;
    UpdateMaxIndex();
    return true;
}

void IndexBuffer::Update(uint32_t byteOffset, uint32_t dataSize, const void* data, UpdateType updateType) {
    BufferKind::Update(byteOffset, dataSize, data, updateType);
    UpdateMaxIndex();
}

bool IndexBuffer::Unmap() {
    // The index count is refreshed whatever the outcome, and the caller still gets the result of
    // the unmap itself.
    const bool result = BufferKind::Unmap();
    UpdateMaxIndex();
    return result;
}

// Ignores both arguments and never looks at the index values: the count comes from the logical
// size alone. With 16-bit indices, 600 bytes give 300, and 601 also give 300 because the division
// drops the remainder. A type of size 0 gives 0 instead of a division by zero.
void IndexBuffer::UpdateMaxIndex(const void*, bool) {
    const uint32_t indexSize = GetIndexTypeSize(m_IndexType);
    m_MaxIndex = indexSize != 0 ? GetSizeInBytes() / indexSize : 0;
}

void IndexBuffer::Destroy() {
    if (IsCreated()) {
        if (VAOManager* manager = VAOManager::InstancePtr()) manager->InvalidateIndexBuffer(*this);
    }
    BufferKind::Destroy();
    // With the type cleared, IsRecyclable answers false until the next Create, so it has to be
    // asked before this call.
    m_IndexType = INDEX_TYPE_NONE;
    m_MaxIndex = 0;
}

ShaderConstBuffer::ShaderConstBuffer()
    : BufferKind(BUFFER_TYPE_NAME, GL_UNIFORM_BUFFER, GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW) {}

ShaderConstBuffer::~ShaderConstBuffer() { BufferKind::Destroy(); }

bool ShaderConstBuffer::Create(uint32_t sizeInBytes, uint32_t creationFlags, const void* data) {
    TVK_ASSERT(this_thread::IsMainThread());
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    // True here does not prove that a store exists; code that needs one must ask IsCreated.
    if (!caps.m_UniformBuffers) return true;
    TVK_ASSERT(sizeInBytes <= uint32_t(caps.m_MaxUniformBlockSize));
    // Tighter than the device limit where that is 65536 or more: together with the multiple-of-4
    // rule, the largest size accepted is 65532 bytes.
    TVK_ASSERT(sizeInBytes < 65536);
    TVK_ASSERT(sizeInBytes % 4 == 0);
    return BufferKind::Create(sizeInBytes, creationFlags, data);
}

void ShaderConstBuffer::Update(uint32_t byteOffset, uint32_t dataSize, const void* data, UpdateType updateType) {
    TVK_ASSERT(this_thread::IsMainThread());
    // Covers the device without uniform buffers, where Create reported success but made nothing to
    // write to.
    if (!IsCreated()) return;
    TVK_ASSERT(byteOffset % 4 == 0);
    TVK_ASSERT(dataSize % 4 == 0);
    BufferKind::Update(byteOffset, dataSize, data, updateType);
}

// The target is chosen once, at construction, and kept for every later call. The vendor counts
// only if the render device already exists; before that the choice is GL_SHADER_STORAGE_BUFFER.
ShaderStorageBuffer::ShaderStorageBuffer()
    : BufferKind(BUFFER_TYPE_NAME,
                 RenderDevice::InstancePtr() &&
                         RenderDevice::Instance().GetGPUVendor() == hardware::GPU_VENDOR_ARM_MALI
                     ? GL_ARRAY_BUFFER
                     : GL_SHADER_STORAGE_BUFFER,
                 GL_STREAM_READ, GL_DYNAMIC_READ, GL_DYNAMIC_READ) {}

ShaderStorageBuffer::~ShaderStorageBuffer() { BufferKind::Destroy(); }

bool ShaderStorageBuffer::Create(uint32_t sizeInBytes, uint32_t creationFlags, const void* data) {
    TVK_ASSERT(RenderDevice::Instance().GetDeviceCaps().m_ShaderStorageBuffers);
    return BufferKind::Create(sizeInBytes, creationFlags, data);
}

PixelBuffer::PixelBuffer()
    : BufferKind(BUFFER_TYPE_NAME, GL_PIXEL_PACK_BUFFER, GL_STREAM_READ, GL_DYNAMIC_READ, GL_DYNAMIC_READ) {}

PixelBuffer::~PixelBuffer() { BufferKind::Destroy(); }

bool PixelBuffer::Create(uint32_t sizeInBytes, uint32_t creationFlags, const void* pInitData) {
    TVK_ASSERT(RenderDevice::Instance().GetDeviceCaps().m_GLPixelBufferObjects);
    // The contents come from OpenGL writing pixels into the store, so there is nothing to upload,
    // and null is passed on regardless.
    TVK_ASSERT(pInitData == nullptr);
    return BufferKind::Create(sizeInBytes, creationFlags, nullptr);
}

// While this is bound, glReadPixels writes into the store and takes its pointer argument as a byte
// offset. The store must be unmapped first, since OpenGL refuses pixel transfers into a buffer
// with an ordinary mapping.
void PixelBuffer::Bind() {
    TVK_ASSERT(GetNativeBuffer());
    TVK_ASSERT(!IsMapped());
    glBindBuffer(GL_PIXEL_PACK_BUFFER, GetNativeBuffer());
    TVK_CHECK_GL_ERROR("glBindBuffer GL_PIXEL_PACK_BUFFER");
}

void PixelBuffer::Unbind() {
    TVK_ASSERT(GetNativeBuffer());
    TVK_ASSERT(!IsMapped());
    // Binding 0 sends later read-backs to client memory again.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    TVK_CHECK_GL_ERROR("glBindBuffer GL_PIXEL_PACK_BUFFER");
}

PixelUnpackBuffer::PixelUnpackBuffer()
    : BufferKind(BUFFER_TYPE_NAME, GL_PIXEL_UNPACK_BUFFER, GL_STATIC_DRAW, GL_STREAM_DRAW, GL_STREAM_DRAW) {}

PixelUnpackBuffer::~PixelUnpackBuffer() { BufferKind::Destroy(); }

bool PixelUnpackBuffer::Create(uint32_t sizeInBytes, uint32_t creationFlags, const void* data) {
    TVK_ASSERT(RenderDevice::Instance().GetDeviceCaps().m_GLPixelUnpackBufferObjects);
    return BufferKind::Create(sizeInBytes, creationFlags, data);
}

bool PixelUnpackBuffer::Bind() {
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GetNativeBuffer());
    TVK_CHECK_GL_ERROR("glBindBuffer GL_PIXEL_UNPACK_BUFFER");
    GLint bound = 0;
    // Asks OpenGL what is really bound, so that a caller can skip an upload that would read from
    // the wrong source.
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &bound);
    TVK_CHECK_GL_ERROR("glGetIntegerv GL_PIXEL_UNPACK_BUFFER_BINDING");
    if (GLuint(bound) != GetNativeBuffer()) {
        LOG_WARN("Failed to bind %s: %i was bound instead of %i", BUFFER_TYPE_NAME, bound, int(GetNativeBuffer()));
        return false;
    }
    return true;
}

// Must follow the uploads: while an unpack buffer stays bound, texture uploads treat client
// pointers as offsets into it.
void PixelUnpackBuffer::Unbind() {
    TVK_ASSERT(GetNativeBuffer());
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    TVK_CHECK_GL_ERROR("glBindBuffer GL_PIXEL_UNPACK_BUFFER");
}

}  // namespace tvk::render
