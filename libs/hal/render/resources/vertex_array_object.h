#pragma once
// Vertex array objects cached per input configuration (index buffer,
// vertex buffers, declaration), so a configuration seen again reuses its
// object instead of rebuilding every attribute. Objects nobody has bound
// for 10 seconds and only the cache holds are dropped once a frame; objects
// whose buffers were destroyed lose their OpenGL name at the same time and
// are rebuilt in place by the state that next binds them. OpenGL work on
// them happens on the render thread.
#include <cstdint>
#include <mutex>
#include <set>

#include "hal/render/device/render_device_callback.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/containers/resource_list.h"
#include "tvl/functional/singleton.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {

class ImmediateRenderContext;
class IndexBuffer;
class InputAssemblerState;
class VertexBuffer;

class VertexDeclaration;

// Binds `name` (0 unbinds); OpenGL must know a non-zero name.
void SafeGLBindVertexArray(uint32_t name);
// Points attribute i at element i of the declaration in its stream's buffer
// (eight names by stream) and disables every other attribute, into the
// vertex-array object bound now.
void BindVertexAttributes(const VertexDeclaration& decl, const uint32_t* glVertexBuffers);

class VertexArrayObject {
public:
    VertexArrayObject() = default;
    ~VertexArrayObject() { Destroy(); }
    VertexArrayObject(const VertexArrayObject&) = delete;
    VertexArrayObject& operator=(const VertexArrayObject&) = delete;

    // Context thread: a new OpenGL object, bound.
    void Create(ImmediateRenderContext& immediateContext);
    // Context thread: records the bind time; skips OpenGL when bound already.
    void Bind(ImmediateRenderContext& immediateContext);
    // Render thread. Deleting the bound object first binds the default one.
    void Destroy();
    // The owning context releasing its own object (no thread or bind checks).
    void Release();
    // The context that owned the object is gone, and the object with it.
    void Abandon() { m_GLVAO = 0; }
    bool IsValid() const { return m_GLVAO != 0; }
    uint32_t GetNativeVAO() const { return m_GLVAO; }
    float GetLastBindTime() const { return m_lastBindTime; }

private:
    // Binds the default object in place of this one where the current
    // thread's context has it bound.
    void UnbindBeforeDeleting();

    uint32_t m_GLVAO = 0;
    float m_lastBindTime = 0.0f;
};

class VAOManager : public Singleton<VAOManager>, public RenderDeviceOnEndFrame {
public:
    static constexpr float MAX_IDLE_SECONDS = 10.0f;
    static constexpr size_t MAX_STREAMS = 8;

    struct Key {
        bool operator==(const Key& other) const;
        bool operator<(const Key& other) const;

        const IndexBuffer* m_pIndexBuffer = nullptr;
        fixed_vector<const VertexBuffer*, MAX_STREAMS> m_vertexBufferPtrs;
        uint32_t m_indexBuffer = 0;
        fixed_vector<uint32_t, MAX_STREAMS> m_vertexBuffers;
        uint32_t m_declarationHash = 0;
    };
    // Seconds since program start; tests install their own clock.
    using Clock = float (*)();

    VAOManager();
    ~VAOManager() override;

    static Key MakeKey(const InputAssemblerState& state);
    // Render thread: a new cached object for the state, created and bound.
    shared_ptr<VertexArrayObject> Register(const InputAssemblerState& state, ImmediateRenderContext& immediateContext);
    // Any thread: the cached object or an empty pointer.
    shared_ptr<VertexArrayObject> Get(const InputAssemblerState& state) const;
    // Any thread: objects using the store lose their name at the next collection.
    void InvalidateIndexBuffer(const IndexBuffer& indexBuffer);
    void InvalidateVertexBuffer(const VertexBuffer& vertexBuffer);
    // Render thread.
    void GarbageCollect();
    void OnEndFrame() override;
    // Main thread: destroys every cached OpenGL object (on the render
    // thread) and drops the entries only the cache holds.
    void DestroyRenderingResources();
    // After the device was lost: the objects went with their context.
    void AbandonRenderingResources();

    size_t GetCacheSize() const { return m_cache.Size(); }
    // Null restores the program clock.
    static void SetClock(Clock clock) { s_clock = clock != nullptr ? clock : &DefaultClock; }
    static float Now() { return s_clock(); }

private:
    static float DefaultClock();
    static inline Clock s_clock = &DefaultClock;

    mutable ResourceList<Key, VertexArrayObject> m_cache{4096};
    std::set<uint32_t> m_invalidatedIndexBufferNames;
    std::set<uint32_t> m_invalidatedVertexBufferNames;
    std::set<const IndexBuffer*> m_invalidatedIndexBuffers;
    std::set<const VertexBuffer*> m_invalidatedVertexBuffers;
    std::mutex m_mutex;
};

}  // namespace tvk::render
