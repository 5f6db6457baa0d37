#pragma once
// The six device buffer kinds. Each fixes its OpenGL target, its usages and
// its type name (used in messages, pool statistics and memory accounting)
// and adds its own few rules; the store itself is BufferInterface's.
// Every destructor releases the store.
#include <cstdint>

#include "hal/render/buffers/buffer_interface.h"

namespace tvk::render {

class BufferKind : public BufferInterface {
public:
    // A size of 0 in a map means from the offset to the end of the logical size.
    bool Create(uint32_t sizeInBytes, uint32_t creationFlags, const void* initialData);
    void Destroy();
    void Update(uint32_t byteOffset, uint32_t dataSize, const void* data, UpdateType updateType);
    // LOCK_TYPE_READ and LOCK_TYPE_READ_PERSISTENT only.
    ResourceDataT<unsigned char> MapRead(LockType lockType, uint32_t offset, uint32_t size, uint32_t extraFlags);
    // Every other lock type.
    ResourceDataT<unsigned char> MapWrite(LockType lockType, uint32_t offset, uint32_t size, uint32_t extraFlags);
    bool Unmap();
    // Every kind but 8-bit and 32-bit index buffers can go back to a pool.
    bool IsRecyclable() const { return true; }

    const char* GetTypeName() const { return m_typeName; }
    uint32_t GetTarget() const { return m_target; }

protected:
    BufferKind(const char* typeName, uint32_t target, uint32_t staticUsage, uint32_t dynamicUsage,
               uint32_t updateUsage);
    ~BufferKind();
    BufferKind(BufferKind&&) noexcept = default;
    BufferKind& operator=(BufferKind&&) noexcept = default;

    const char* m_typeName;
    uint32_t m_target;
    uint32_t m_staticUsage;
    uint32_t m_dynamicUsage;
    uint32_t m_updateUsage;
};

class VertexBuffer : public BufferKind {
public:
    static constexpr const char* BUFFER_TYPE_NAME = "VertexBuffer";
    VertexBuffer();
    ~VertexBuffer();
    VertexBuffer(VertexBuffer&&) noexcept = default;
    VertexBuffer& operator=(VertexBuffer&&) noexcept = default;
    // Drops the vertex-array objects that use the store first.
    void Destroy();
};

class IndexBuffer : public BufferKind {
public:
    static constexpr const char* BUFFER_TYPE_NAME = "IndexBuffer";
    IndexBuffer();
    ~IndexBuffer();
    IndexBuffer(IndexBuffer&&) noexcept = default;
    IndexBuffer& operator=(IndexBuffer&&) noexcept = default;

    bool Create(uint32_t sizeInBytes, uint32_t creationFlags, const void* data, IndexType indexType);
    // 16-bit indices: the only kind a pool takes.
    bool Create(uint32_t sizeInBytes, uint32_t creationFlags, const void* data) {
        return Create(sizeInBytes, creationFlags, data, INDEX_TYPE_USHORT);
    }
    void Update(uint32_t byteOffset, uint32_t dataSize, const void* data, UpdateType updateType);
    bool Unmap();
    void UpdateMaxIndex(const void* = nullptr, bool = false);
    void Destroy();
    bool IsRecyclable() const { return m_IndexType == INDEX_TYPE_USHORT; }

    IndexType GetIndexType() const { return m_IndexType; }
    IndexType GetDataType() const { return m_IndexType; }
    // The number of indices the logical size holds.
    uint32_t GetMaxIndex() const { return m_MaxIndex; }

private:
    IndexType m_IndexType = INDEX_TYPE_NONE;
    uint32_t m_MaxIndex = 0;
};

// Main thread only. Without uniform buffers Create succeeds with no store
// and updates do nothing.
class ShaderConstBuffer : public BufferKind {
public:
    static constexpr const char* BUFFER_TYPE_NAME = "ShaderConstBuffer";
    ShaderConstBuffer();
    ~ShaderConstBuffer();
    ShaderConstBuffer(ShaderConstBuffer&&) noexcept = default;
    ShaderConstBuffer& operator=(ShaderConstBuffer&&) noexcept = default;
    bool Create(uint32_t sizeInBytes, uint32_t creationFlags, const void* data);
    void Update(uint32_t byteOffset, uint32_t dataSize, const void* data, UpdateType updateType);
};

class ShaderStorageBuffer : public BufferKind {
public:
    static constexpr const char* BUFFER_TYPE_NAME = "ShaderStorageBuffer";
    ShaderStorageBuffer();
    ~ShaderStorageBuffer();
    bool Create(uint32_t sizeInBytes, uint32_t creationFlags, const void* data);
};

// Read-back through the pixel-pack target.
class PixelBuffer : public BufferKind {
public:
    static constexpr const char* BUFFER_TYPE_NAME = "PixelBuffer";
    PixelBuffer();
    ~PixelBuffer();
    bool Create(uint32_t sizeInBytes, uint32_t creationFlags, const void* pInitData);
    void Bind();
    void Unbind();
};

class PixelUnpackBuffer : public BufferKind {
public:
    static constexpr const char* BUFFER_TYPE_NAME = "PixelUnpackBuffer";
    PixelUnpackBuffer();
    ~PixelUnpackBuffer();
    PixelUnpackBuffer(PixelUnpackBuffer&&) noexcept = default;
    PixelUnpackBuffer& operator=(PixelUnpackBuffer&&) noexcept = default;
    bool Create(uint32_t sizeInBytes, uint32_t creationFlags, const void* data);
    // False, with a warning, when another buffer ends up bound.
    bool Bind();
    void Unbind();
};

}  // namespace tvk::render
