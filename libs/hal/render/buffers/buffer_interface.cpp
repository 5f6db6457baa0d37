/*
 * Creates, maps, updates and frees one OpenGL buffer object, with the target, usage and a name for
 * messages passed in by the caller on each call. CreateStore picks immutable or mutable storage
 * from the device caps and the creation flags, and that choice decides which kinds of map and
 * update work later. UpdateBuffer checks the request, then either queues it for the render thread
 * with a copy of the data or runs UpdateBufferNow, which copies through MapBuffer and UnmapBuffer
 * and falls back to glBufferSubData. A persistent mapping is made once and stays until release, so
 * for it unmapping means flushing the written range. The GL work expects a locked context on the
 * calling thread, and a store must be released or abandoned before the object is destroyed or
 * created again.
 */
#include "hal/render/buffers/buffer_interface.h"

#include <GL/glew.h>

#include <cstring>
#include <vector>

#include "core/assert.h"
#include "hal/render/context/context_lost.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "hal/thread/this_thread.h"
#include "logger/logger.h"

namespace tvk::render {
namespace {

bool IsReadUsage(uint32_t usage) {
    return usage == GL_STREAM_READ || usage == GL_STATIC_READ || usage == GL_DYNAMIC_READ;
}

// MapBuffer serves these two from one long-lived mapping of the whole store; the other lock types
// map and unmap through GL each time unless that mapping already exists.
bool IsPersistentLockType(LockType lockType) {
    return lockType == LOCK_TYPE_READ_PERSISTENT || lockType == LOCK_TYPE_WRITE_PERSISTENT;
}

// A thread without a render context counts as not locked.
bool IsCurrentContextLocked() {
    RenderContext* context = RenderDevice::Instance().GetCurrentThreadRenderContext();
    return context != nullptr && context->IsLocked();
}

// An element array binding is recorded in the vertex array object bound at the time, so the
// default one is put in place first; otherwise the binds and unbinds below would change the index
// buffer of whatever object was current.
void BindDefaultVAOFor(uint32_t target) {
    if (UseDefaultVAO(target)) {
        RenderDevice::Instance().GetCurrentThreadRenderContext()->SetDefaultVAO();
    }
}

// The types come in pairs that differ in nothing here: 0 and 1 discard the written range, 2 and 3
// the whole store, 4 and 5 promise not to touch bytes still in use. UpdateBufferNow tests for 2
// and 3 again on its glBufferSubData path, so both places must agree.
LockType LockTypeForUpdate(UpdateType updateType) {
    switch (updateType) {
        case 0:
        case 1:
            return LOCK_TYPE_WRITE_DISCARD_RANGE;
        case 2:
        case 3:
            return LOCK_TYPE_WRITE_DISCARD;
        case 4:
        case 5:
            return LOCK_TYPE_WRITE_NO_OVERWRITE;
        default:
            TVK_ASSERT_ALWAYS("Unknown buffer update type %d", updateType);
            return LOCK_TYPE_WRITE_DISCARD_RANGE;
    }
}

}  // namespace

// For the three vendors named, CreateStore and UpdateBufferNow keep to glBufferData and
// glBufferSubData unless the buffer is persistently mapped. MapBuffer does not ask: an explicit
// map uses glMapBufferRange wherever the caps offer it.
bool IsRangeBufferMappingFast() {
    const int32_t vendor = RenderDevice::Instance().GetGPUVendor();
    return vendor != hardware::GPU_VENDOR_AMD && vendor != hardware::GPU_VENDOR_INTEL &&
           vendor != hardware::GPU_VENDOR_ARM;
}

// False for other targets, off the render thread, and while the device is absent or not ready, in
// which case the caller binds its buffer without switching the vertex array object.
bool UseDefaultVAO(uint32_t target) {
    if (target != GL_ARRAY_BUFFER && target != GL_ELEMENT_ARRAY_BUFFER) return false;
    RenderDevice* device = RenderDevice::InstancePtr();
    return device != nullptr && device->GetPrimaryRenderContext() != nullptr && device->IsRenderThread() &&
           device->GetReadyState() == RenderContextReadyState::STATE_READY;
}

// The target and the name are arguments, not members, so the base has nothing to release the store
// with. A derived destructor has to leave m_GLBuffer at 0 before this runs.
BufferInterface::~BufferInterface() {
    TVK_ASSERT_MSG(m_GLBuffer == 0, "A buffer kind must release its store in its own destructor");
}

BufferInterface::BufferInterface(BufferInterface&& other) noexcept : RenderResource(other) { MoveFrom(other); }

// The object assigned to must already have given up its store: MoveFrom overwrites m_GLBuffer, and
// a live name there would be lost without being deleted. Self-assignment is skipped because
// MoveFrom would clear the very fields it had just copied.
BufferInterface& BufferInterface::operator=(BufferInterface&& other) noexcept {
    if (this != &other) {
        RenderResource::operator=(other);
        MoveFrom(other);
    }
    return *this;
}

// Passes the store, its mapping and its memory entry on, then empties the source, so that one
// object owns the GL name and the source's destructor finds 0. Queued flushes and updates hold the
// address of the object that queued them and do not follow the store to its new owner.
void BufferInterface::MoveFrom(BufferInterface& other) {
    TVK_ASSERT(m_GLBuffer == 0);
    m_GLBuffer = other.m_GLBuffer;
    m_persistentMappedPointer = other.m_persistentMappedPointer;
    m_persistentMappedLockType = other.m_persistentMappedLockType;
    m_lastMapOffset = other.m_lastMapOffset;
    m_lastMapSize = other.m_lastMapSize;
    m_sizeInBytes = other.m_sizeInBytes;
    m_physicalSizeInBytes = other.m_physicalSizeInBytes;
    m_creationFlags = other.m_creationFlags;
    m_mapped.store(other.m_mapped.load());
    m_memoryEntry = std::move(other.m_memoryEntry);
    other.m_GLBuffer = 0;
    other.m_persistentMappedPointer = nullptr;
    other.m_persistentMappedLockType = LOCK_TYPE_INVALID;
    other.m_sizeInBytes = other.m_physicalSizeInBytes = 0;
    other.m_lastMapOffset = other.m_lastMapSize = 0;
    other.m_mapped.store(false);
    other.MarkAsDead();
}

// Returns false for size 0, for an object that still has a store, and when GL gives no name.
// Sizes, flags and the memory entry are set only after the store exists, so a failed call leaves
// those as they were.
bool BufferInterface::CreateBuffer(const char* name, uint32_t target, uint32_t staticUsage, uint32_t dynamicUsage,
                                   uint32_t sizeInBytes, uint32_t creationFlags, const void* data) {
    TVK_ASSERT_MSG(sizeInBytes > 0, "Attempting to create a %s of size 0 bytes", name);
    TVK_ASSERT_MSG(m_GLBuffer == 0, "Call Destroy() before calling Create() again");
    if (sizeInBytes == 0 || m_GLBuffer != 0) return false;
    if ((creationFlags & DISABLE_MARK_AS_DEAD) != 0) {
        DisableMarkAsDead(RenderResourceLivenessMethod::KEEP_ALIVE_EXTERNAL);
    } else {
        EnableMarkAsDead();
    }
    const uint32_t usage = (creationFlags & DYNAMIC_BUFFER) != 0 ? dynamicUsage : staticUsage;
    m_GLBuffer = CreateStore(name, target, usage, sizeInBytes, creationFlags, data);
    if (m_GLBuffer == 0) return false;
    // Both sizes start equal, but they guard different things: MapBuffer checks the offset and
    // works out a default size against m_sizeInBytes, while the end of a range is checked against
    // m_physicalSizeInBytes.
    m_sizeInBytes = m_physicalSizeInBytes = sizeInBytes;
    m_creationFlags = creationFlags;
    m_memoryEntry.Register(name, sizeInBytes);
    // ReleaseNativeResources marks the object dead, so creating it again has to take that back.
    UndoMarkAsDead();
    return true;
}

// Returns the new GL name, or 0 when none could be generated, and sets no member itself;
// CreateBuffer records the result. The target is left unbound.
uint32_t BufferInterface::CreateStore(const char* name, uint32_t target, uint32_t usage, uint32_t sizeInBytes,
                                      uint32_t creationFlags, const void* data) {
    TVK_ASSERT(IsCurrentContextLocked());
    BindDefaultVAOFor(target);
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    const int permanent = (creationFlags & PERMANENT_BUFFER) != 0;
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glGenBuffers", name, sizeInBytes, permanent);
    if (buffer == 0) {
        LOG_WARN("\nUnable to create %s!", name);
        return 0;
    }
    glBindBuffer(target, buffer);
    TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glBindBuffer", name, sizeInBytes, permanent);
    const bool persistent = (creationFlags & MAP_PERSISTENT_BUFFER) != 0 && caps.m_PersistentBufferMapping;
    // Immutable storage is needed for a persistent mapping and is otherwise used where range
    // mapping is fast. For example, on a vendor ruled out by IsRangeBufferMappingFast, a plain
    // dynamic buffer gets glBufferData, and the same buffer with MAP_PERSISTENT_BUFFER gets
    // glBufferStorage if the caps allow it.
    if (caps.m_GLBufferStorage && caps.m_RangeBufferMapping && (IsRangeBufferMappingFast() || persistent)) {
        // A static store that is not for reading keeps flags 0, so the client cannot write to it
        // after creation and its contents must come from data. MapBuffer and UpdateBuffer refuse
        // writes to static buffers to match.
        GLbitfield flags = 0;
        if (IsReadUsage(usage)) {
            flags = GL_MAP_READ_BIT | GL_CLIENT_STORAGE_BIT;
        } else if ((creationFlags & DYNAMIC_BUFFER) != 0) {
            flags = GL_MAP_WRITE_BIT | GL_DYNAMIC_STORAGE_BIT;
        }
        // GL accepts a persistent map only if the store was created with this bit. Read stores are
        // also coherent; write stores are not, which is why UnmapBuffer has to flush what was
        // written.
        if (persistent) {
            TVK_ASSERT((creationFlags & DYNAMIC_BUFFER));
            flags |= GL_MAP_PERSISTENT_BIT;
            if (IsReadUsage(usage)) flags |= GL_MAP_COHERENT_BIT;
        }
        glBufferStorage(target, sizeInBytes, data, flags);
        TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glBufferStorage", name, sizeInBytes,
                           permanent);
    } else {
        glBufferData(target, sizeInBytes, data, usage);
        TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glBufferData", name, sizeInBytes, permanent);
    }
    // The allocation calls return nothing, so the size is read back to confirm that the store is
    // at least as large as requested.
    GLint actualSize = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &actualSize);
    TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glGetBufferParameteriv", name, sizeInBytes,
                       permanent);
    TVK_ASSERT_MSG(actualSize >= (int)sizeInBytes, "Requested %s size %u but got %i", name, sizeInBytes,
                   actualSize);
    glBindBuffer(target, 0);
    TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glBindBuffer", name, sizeInBytes, permanent);
    return buffer;
}

// Returns a null pointer both when the request is refused and when GL fails to map. A refusal
// leaves m_mapped as it was; after a GL failure it is set, and UnmapBuffer must still be called to
// clear it.
ResourceDataT<unsigned char> BufferInterface::MapBuffer(const char* name, uint32_t target, uint32_t staticUsage,
                                                        uint32_t dynamicUsage, LockType lockType, uint32_t offset,
                                                        uint32_t size, uint32_t extraFlags) {
    ResourceDataT<unsigned char> result;
    // A plain read is the one lock a static buffer accepts; a persistent read needs a dynamic
    // buffer too.
    if (lockType != LOCK_TYPE_READ) {
        TVK_ASSERT(lockType != LOCK_TYPE_INVALID);
        TVK_ASSERT_MSG(lockType == LOCK_TYPE_READ || IsDynamic(),
                       "Attempting to write to or persistently map a static buffer");
        if (lockType == LOCK_TYPE_INVALID || !IsDynamic()) return result;
    }
    TVK_ASSERT(m_mapped == false);
    TVK_ASSERT(offset <= m_sizeInBytes);
    TVK_ASSERT(IsCreated());
    TVK_ASSERT(RenderDevice::Instance().GetReadyState() == RenderContextReadyState::STATE_READY);
    TVK_ASSERT(IsCurrentContextLocked());
    if (m_mapped || offset > m_sizeInBytes || !IsCreated()) return result;
    BindDefaultVAOFor(target);
    // Size 0 means the rest of the buffer: with 1024 bytes and offset 256 it becomes 768. With
    // offset 1024 it stays 0 and the request is refused below.
    if (size == 0) size = m_sizeInBytes - offset;
    TVK_ASSERT(offset + size <= m_physicalSizeInBytes);
    // Discarding gives up the whole store, including the bytes before the offset, so only a map
    // from the start is accepted.
    if (lockType == LOCK_TYPE_WRITE_DISCARD) {
        TVK_ASSERT_MSG(offset == 0, "Orphaning a buffer but not mapping it from offset 0 - this will likely result in corruption");
        if (offset != 0) return result;
    }
    if (offset + size > m_physicalSizeInBytes || size == 0) return result;

    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    // Without persistent mapping support the lock becomes its ordinary counterpart, mapped and
    // unmapped on each use. This has to come before persistentLock is computed, or the check and
    // the branch below would still treat it as persistent.
    if (!caps.m_PersistentBufferMapping) {
        if (lockType == LOCK_TYPE_WRITE_PERSISTENT) lockType = LOCK_TYPE_WRITE_NO_OVERWRITE;
        if (lockType == LOCK_TYPE_READ_PERSISTENT) lockType = LOCK_TYPE_READ;
    }
    const bool persistentLock = IsPersistentLockType(lockType);
    TVK_ASSERT(!persistentLock || (m_creationFlags & MAP_PERSISTENT_BUFFER));
    if (persistentLock && (m_creationFlags & MAP_PERSISTENT_BUFFER) == 0) return result;
    // From here on there is no early return. The range is kept because UnmapBuffer takes no range
    // and needs it for the flush.
    m_mapped = true;
    m_lastMapOffset = offset;
    m_lastMapSize = size;
    const int permanent = IsPermanent();

    // Once a persistent mapping exists, no GL call is made here: later maps of any range go
    // straight to the stored pointer.
    if (m_persistentMappedPointer == nullptr) {
        glBindBuffer(target, m_GLBuffer);
        TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glBindBuffer", name, m_sizeInBytes, permanent);
        if (caps.m_RangeBufferMapping && persistentLock) {
            TVK_ASSERT(caps.m_PersistentBufferMapping);
            // The whole store is mapped, whatever range was asked for, because later maps reach
            // other ranges through the same pointer. The lock type is kept so that UnmapBuffer
            // knows whether there are writes to flush.
            m_persistentMappedLockType = lockType;
            m_persistentMappedPointer = static_cast<uint8_t*>(
                glMapBufferRange(target, 0, m_physicalSizeInBytes, extraFlags | GetGLMapLockFlags(lockType)));
            TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glMapBufferRange", name, m_sizeInBytes,
                               permanent);
            TVK_ASSERT(m_persistentMappedPointer);
        } else if (caps.m_RangeBufferMapping) {
            result.m_pData =
                static_cast<unsigned char*>(glMapBufferRange(target, offset, size, extraFlags | GetGLMapLockFlags(lockType)));
            TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glMapBufferRange", name, m_sizeInBytes,
                               permanent);
        } else {
            TVK_ASSERT(!persistentLock);
            TVK_ASSERT(caps.m_BufferMapping);
            // New storage of the same size lets the driver leave the old contents to draws still
            // reading them. This branch runs without range mapping, which CreateStore requires for
            // immutable storage, so glBufferData does not meet a store it cannot reallocate.
            if (lockType == LOCK_TYPE_WRITE_DISCARD) {
                glBufferData(target, m_physicalSizeInBytes, nullptr, IsDynamic() ? dynamicUsage : staticUsage);
                TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glBufferData", name, m_sizeInBytes,
                                   permanent);
            }
            auto* base = static_cast<unsigned char*>(glMapBuffer(target, GetGLMapAccessFlags(lockType)));
            TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glMapBuffer", name, m_sizeInBytes,
                               permanent);
            // glMapBuffer maps from the start of the store, so the offset is added by hand, and
            // only to a valid base; a failed map must stay null for the caller's test.
            result.m_pData = base != nullptr ? base + offset : nullptr;
        }
        glBindBuffer(target, 0);
        TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glBindBuffer", name, m_sizeInBytes, permanent);
    }
    if (m_persistentMappedPointer != nullptr) {
        // A mapping made for reading serves reads only, while one made for writing is accepted for
        // every lock type.
        TVK_ASSERT(((lockType == LOCK_TYPE_READ || lockType == LOCK_TYPE_READ_PERSISTENT) &&
                    m_persistentMappedLockType == LOCK_TYPE_READ_PERSISTENT) ||
                   m_persistentMappedLockType == LOCK_TYPE_WRITE_PERSISTENT);
        result.m_pData = m_persistentMappedPointer + offset;
    }
    return result;
}

// For a persistent mapping this ends the caller's use of the range but keeps the pointer, and
// returns true even if the flush is only queued. Otherwise it returns what glUnmapBuffer reports.
bool BufferInterface::UnmapBuffer(const char* name, uint32_t target) {
    TVK_ASSERT(m_mapped == true);
    TVK_ASSERT(m_lastMapSize);
    TVK_ASSERT(IsCreated());
    if (!m_mapped || !IsCreated()) return false;
    m_mapped = false;
    BindDefaultVAOFor(target);
    if (m_persistentMappedPointer != nullptr) {
        if (m_persistentMappedLockType == LOCK_TYPE_WRITE_PERSISTENT) {
            // The range is taken now: a later map would otherwise move it
            // before the flush runs and the earlier writes would never reach
            // the GPU.
            const uint32_t offset = m_lastMapOffset;
            const uint32_t size = m_lastMapSize;
            // Only the main thread of a deferring device records for the
            // render thread. Any other thread wrote through its own locked
            // context and flushes there: an immediate device would run the
            // command here anyway, and a pool thread's write must be in the
            // store when its task ends.
            RenderDevice& device = RenderDevice::Instance();
            if (device.ShouldDefer() && this_thread::IsMainThread()) {
                BufferInterface* self = this;
                // The name is captured as a pointer, so its text must outlive the command, as a
                // string literal does. Liveness is checked by address first, because self may be
                // gone by then and must not be dereferenced before that.
                device.RunOnRenderThread([self, name, target, offset, size](RenderContext& context) {
                    if (!context.IsObjectAlive(self) || !self->IsCreated()) return;
                    self->FlushMappedRange(name, target, offset, size);
                });
            } else {
                FlushMappedRange(name, target, offset, size);
            }
        }
        return true;
    }
    const int permanent = IsPermanent();
    glBindBuffer(target, m_GLBuffer);
    TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glBindBuffer", name, m_sizeInBytes, permanent);
    // MapBuffer left the target unbound, hence the bind above. GL_FALSE means the contents became
    // undefined while mapped, so the data has to be written again.
    const bool ok = glUnmapBuffer(target) == GL_TRUE;
    TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glUnmapBuffer", name, m_sizeInBytes, permanent);
    if (!ok) {
        LOG_WARN("%s store corrupted on Unmap (size: %u, permanent: %i)", name, m_sizeInBytes, permanent);
    }
    glBindBuffer(target, 0);
    TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glBindBuffer", name, m_sizeInBytes, permanent);
    return ok;
}

// GL counts the flush offset from the start of the mapping, not of the buffer. The persistent
// mapping starts at 0, so the two are the same and the offset needs no adjustment.
void BufferInterface::FlushMappedRange(const char* name, uint32_t target, uint32_t offset, uint32_t size) {
    const int permanent = IsPermanent();
    glBindBuffer(target, m_GLBuffer);
    TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glBindBuffer", name, m_sizeInBytes, permanent);
    glFlushMappedBufferRange(target, offset, size);
    TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glFlushMappedBufferRange", name, m_sizeInBytes,
                       permanent);
    glBindBuffer(target, 0);
    TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glBindBuffer", name, m_sizeInBytes, permanent);
}

void BufferInterface::UpdateBuffer(const char* name, uint32_t target, uint32_t usage, uint32_t byteOffset,
                                   uint32_t dataSize, const void* data, UpdateType updateType) {
    TVK_ASSERT(m_GLBuffer);
    TVK_ASSERT(data);
    TVK_ASSERT(byteOffset + dataSize <= m_physicalSizeInBytes);
    TVK_ASSERT(IsDynamic());
    TVK_ASSERT(RenderDevice::Instance().GetReadyState() == RenderContextReadyState::STATE_READY);
    TVK_ASSERT(IsCurrentContextLocked());
    // The end of the range may equal the physical size: with 1024 bytes, offset 768 takes 256
    // bytes but not 257. A refused update returns without writing or reporting to the caller.
    if (m_GLBuffer == 0 || data == nullptr || byteOffset + dataSize > m_physicalSizeInBytes || !IsDynamic()) return;
    if (!IsUpdateTypeCurrentThread(updateType) && RenderDevice::Instance().ShouldDefer()) {
        // The caller may reuse its data at once: the command owns a copy.
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The command holds a shared pointer, so copying the command does not copy the bytes, and
        // they are freed with its last copy.
        shared_ptr<std::vector<uint8_t>> copy = make_shared<std::vector<uint8_t>>(bytes, bytes + dataSize);
        BufferInterface* self = this;
        RenderDevice::Instance().RunOnRenderThread(
            [self, name, target, usage, byteOffset, dataSize, copy, updateType](RenderContext& context) {
                if (!context.IsObjectAlive(self) || !self->IsCreated()) return;
                self->UpdateBufferNow(name, target, usage, byteOffset, dataSize, copy->data(), updateType);
            });
        return;
    }
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread() || IsUpdateTypeCurrentThread(updateType));
    UpdateBufferNow(name, target, usage, byteOffset, dataSize, data, updateType);
}

// Tries a mapped copy first where mapping is fast or the buffer is persistent, and falls through
// to glBufferSubData if that fails, so the data still gets a second way in.
void BufferInterface::UpdateBufferNow(const char* name, uint32_t target, uint32_t usage, uint32_t byteOffset,
                                      uint32_t dataSize, const void* data, UpdateType updateType) {
    BindDefaultVAOFor(target);
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    const bool persistent = caps.m_PersistentBufferMapping &&
                            (m_persistentMappedPointer != nullptr || (m_creationFlags & MAP_PERSISTENT_BUFFER) != 0);
    if (caps.m_RangeBufferMapping && (IsRangeBufferMappingFast() || persistent)) {
        // A persistent buffer ignores the update type: nothing is orphaned, and the bytes are
        // written in place in the mapped store. The caller must keep away from ranges the GPU is
        // still reading.
        const LockType lockType = persistent ? LOCK_TYPE_WRITE_PERSISTENT : LockTypeForUpdate(updateType);
        ResourceDataT<unsigned char> mapped = MapBuffer(name, target, usage, usage, lockType, byteOffset, dataSize, 0);
        bool ok = false;
        if (mapped.m_pData != nullptr) {
            std::memcpy(mapped.m_pData, data, dataSize);
        }
        // UnmapBuffer stands first in the condition so that it runs even when the pointer is null;
        // otherwise m_mapped would stay set after a failed GL map and block the next one.
        if (m_mapped) ok = UnmapBuffer(name, target) && mapped.m_pData != nullptr;
        if (ok) return;
        LOG_ERROR("Failed to map buffer (%s)", name);
        m_creationFlags |= FORCE_NO_RECYCLING;
    }
    const int permanent = IsPermanent();
    glBindBuffer(target, m_GLBuffer);
    TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glBindBuffer", name, m_sizeInBytes, permanent);
    // The whole store is replaced, not just the part being updated, so bytes outside dataSize are
    // undefined afterwards.
    if (updateType == 2 || updateType == 3) {
        TVK_ASSERT_MSG(byteOffset == 0, "Orphaning a buffer but not updating it from offset 0 - this will likely result in corruption");
        glBufferData(target, m_physicalSizeInBytes, nullptr, usage);
        TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glBufferData", name, m_sizeInBytes, permanent);
    }
    glBufferSubData(target, byteOffset, dataSize, data);
    TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glBufferSubData", name, m_sizeInBytes, permanent);
    glBindBuffer(target, 0);
    TVK_CHECK_GL_ERROR("%s (type: %s, size: %u, permanent: %i)", "glBindBuffer", name, m_sizeInBytes, permanent);
}

// Permanent buffers may be released only during a device reset, and a mapped buffer must be
// unmapped first. A call without a store only zeroes the sizes and makes no GL call.
void BufferInterface::ReleaseNativeResources(const char* name, uint32_t target) {
    RenderDevice* device = RenderDevice::InstancePtr();
    TVK_ASSERT_MSG(!IsPermanent() || !IsCreated() ||
                       (device && device->GetPrimaryRenderContext() &&
                        device->GetPrimaryRenderContext()->IsDeviceResetInProgress()),
                   "Attempting to destroy permanent buffer, check that buffer is seen as PooledBuffer type at call to Create() and Destroy()");
    TVK_ASSERT_MSG(!IsMapped(), "Destroying %s while mapped", name);
    if (m_GLBuffer != 0) {
        m_memoryEntry.Unregister();
        MarkAsDead();
        // The name and the mapping state are copied out and the members cleared before any GL
        // work, so each way out leaves the object empty and ready for CreateBuffer.
        const GLuint buffer = m_GLBuffer;
        const bool wasPersistent = m_persistentMappedPointer != nullptr;
        m_GLBuffer = 0;
        m_persistentMappedPointer = nullptr;
        m_persistentMappedLockType = LOCK_TYPE_INVALID;
        m_mapped = false;
        // The store went with the context, so there is nothing left to delete and no GL call is
        // made.
        if (IsGLContextLost()) {
            m_sizeInBytes = m_physicalSizeInBytes = 0;
            return;
        }
        BindDefaultVAOFor(target);
        const bool isBuffer = glIsBuffer(buffer) == GL_TRUE;
        TVK_CHECK_GL_ERROR("glIsBuffer %s", name);
        if (isBuffer) {
            // UnmapBuffer leaves a persistent mapping in place, so this is where it is finally
            // undone.
            if (wasPersistent) {
                glBindBuffer(target, buffer);
                TVK_CHECK_GL_ERROR("%s (type: %s)", "glBindBuffer", name);
                glUnmapBuffer(target);
                TVK_CHECK_GL_ERROR("%s (type: %s)", "glUnmapBuffer", name);
                glBindBuffer(target, 0);
                TVK_CHECK_GL_ERROR("%s (type: %s)", "glBindBuffer", name);
            }
            glDeleteBuffers(1, &buffer);
            TVK_CHECK_GL_ERROR("%s (type: %s)", "glDeleteBuffers", name);
        }
    }
    m_sizeInBytes = m_physicalSizeInBytes = 0;
}

// Forgets the store without any GL call, so the GL name is not deleted here. Unlike
// ReleaseNativeResources it does not mark the object dead.
void BufferInterface::AbandonNativeResources() {
    m_memoryEntry.Unregister();
    m_GLBuffer = 0;
    m_persistentMappedPointer = nullptr;
    m_persistentMappedLockType = LOCK_TYPE_INVALID;
    m_mapped = false;
    m_sizeInBytes = m_physicalSizeInBytes = 0;
}

}  // namespace tvk::render
