#pragma once
// One linked GL program: a vertex and a pixel stage with the vertex layout
// that feeds them, or a compute stage. It compiles its stages through the
// shared shader objects, links, checks its vertex inputs against its
// declaration, may keep a binary for a cheap rebuild, answers lookups by
// hashed name (cached) and sets constants: the state cache is updated at
// once and the GL upload goes to the render thread.
#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "hal/render/device/render_device_callback.h"
#include "hal/render/resources/render_resource.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_stage.h"
#include "hal/render/shaders/shader_program_state_cache.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/synchronisation/sync_fence.h"
#include "tvl/string/hashed_string.h"

namespace tvk::render {

class RenderContext;

enum class ShaderProgramLinkState : uint8_t {
    UNINITIALISED = 0,
    COMPILING = 1,
    LINKING = 2,
    LINK_PENDING = 3,
    POST_LINK = 4,
    FAILED = 5,
    READY = 6,
};

class ShaderProgram : public RenderResource, public RenderDeviceOnEndFrame {
public:
    static constexpr uint32_t INVALID_INDEX = 0xFFFFFFFFu;

    explicit ShaderProgram(const char* name = "");
    ~ShaderProgram() override;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
    const std::string& GetName() const { return m_name; }

    bool CreateFromSourceString(const char* vertexText, const char* pixelText, const VertexElementDesc* elements,
                                unsigned count, uint8_t flags);
    bool CreateFromSourceString(const char* vertexText, const char* pixelText,
                                const VertexDeclaration* declaration, uint8_t flags);
    bool CreateFromSourceString(const char* computeText, uint8_t flags);
    // From the stored sources: the result of a synchronous creation, or true
    // once an asynchronous one is queued.
    bool CreateFromSourceString();
    bool RebuildFromInternalSource();
    bool CreateFromBinary();
    void DestroyBinary() { m_BinaryFormat = 0; }
    bool HasBinary() const { return m_BinaryFormat != 0; }
    const std::vector<uint8_t>& GetBinary() const { return m_Binary; }

    void WaitForAsyncCompile();
    void PreRender();
    bool IsReady() const;
    bool IsReadyGL() const;
    ShaderProgramLinkState GetLinkState() const { return m_linkState.load(); }
    uint32_t GetNativeShaderProgram();
    // The GL name without waiting (the back end binding an already made program).
    uint32_t GetNativeShaderProgramNoWait() const { return m_GLProgramObject; }

    bool HasVertexShader() const { return bool(m_VertexShader); }
    bool HasPixelShader() const { return bool(m_PixelShader); }
    bool HasComputeShader() const { return bool(m_ComputeShader); }
    const ShaderSource& GetVertexShaderSource() const { return m_VertexShaderSource; }
    const ShaderSource& GetPixelShaderSource() const { return m_PixelShaderSource; }
    const ShaderSource& GetComputeShaderSource() const { return m_ComputeShaderSource; }
    const VertexDeclaration& GetVertexDecl() const { return m_VertexDecl; }
    uint8_t GetCompileFlags() const { return m_compileFlags; }
    float GetLastUsedTimeSeconds() const { return m_lastUsedTime; }
    void SetLastUsedTimeSeconds(float seconds) { m_lastUsedTime = seconds; }
    int GetNumAttachedShaders() const { return m_numAttachedShaders; }
    int GetNumActiveUniforms() const { return m_numActiveUniforms; }
    int GetNumActiveAttributes() const { return m_numActiveAttributes; }
    ShaderProgramStateCache& GetStateCache() { return m_stateCache; }

    void Destroy();
    void ReleaseNativeResources();
    void OnEndFrame() override;

    // Lookups by hashed name, cached (absent names included).
    int GetUniformLocationIndex(const HashedString& constName);
    int GetConstIndex(const HashedString& constName) { return GetUniformLocationIndex(constName); }
    uint32_t GetConstBlockIndex(const HashedString& constBlockName);
    int GetConstBlockSize(const HashedString& constBlockName);
    uint32_t GetStorageBufferIndex(const HashedString& storageBufferName);
    int GetUniformBindingIndex(const HashedString& name);
    void BindConstBufferSlot(unsigned slot, const HashedString& constBlockName, unsigned constBufferSizeBytes);

    void SetProgramActive(RenderContext& renderContext) const;
    void SetProgramActive() const;
    // Render thread: points a sampler uniform at a texture unit.
    void SetShaderConstSampler(int location, int textureUnit);

    // Constants: name forms look the location up; a negative location does
    // nothing. Cache mode bit 0: compare with the state cache; clear, always
    // send, and with bit 1 also forget what the cache held.
    void SetShaderConstFloat1(int location, float x);
    void SetShaderConstFloat2(int location, float x, float y);
    void SetShaderConstFloat3(int location, float x, float y, float z);
    void SetShaderConstFloat4(int location, float x, float y, float z, float w);
    void SetShaderConstInt1(int location, int x);
    void SetShaderConstInt2(int location, int x, int y);
    void SetShaderConstInt3(int location, int x, int y, int z);
    void SetShaderConstInt4(int location, int x, int y, int z, int w);
    void SetShaderConstVector3(int location, const math::Vector3T<float>* pVectors);
    void SetShaderConstVector4(int location, const math::Vector4T<float>* pVectors);
    void SetShaderConstFloat1Array(int location, unsigned count, const float* pFloatArray, unsigned cacheMode = 1);
    void SetShaderConstFloat2Array(int location, unsigned count, const float* pFloatArray);
    void SetShaderConstFloat3Array(int location, unsigned count, const float* pFloatArray);
    void SetShaderConstFloat4Array(int location, unsigned count, const float* pFloatArray, unsigned cacheMode = 1);
    void SetShaderConstInt1Array(int location, unsigned count, const int* pIntArray);
    void SetShaderConstInt2Array(int location, unsigned count, const int* pIntArray);
    void SetShaderConstInt3Array(int location, unsigned count, const int* pIntArray);
    void SetShaderConstInt4Array(int location, unsigned count, const int* pIntArray);
    void SetShaderConstUInt1Array(int location, unsigned count, const unsigned* pUIntArray, unsigned cacheMode = 1);
    void SetShaderConstUint4Array(int location, unsigned count, const unsigned* pUintArray, unsigned cacheMode = 1);
    void SetShaderConstVector2(int location, unsigned count, const math::Vector2T<float>* pVectors);
    void SetShaderConstVector3(int location, unsigned count, const math::Vector3T<float>* pVectors);
    void SetShaderConstVector4(int location, unsigned count, const math::Vector4T<float>* pVectors,
                               unsigned cacheMode = 1);
    void SetShaderConstMatrix2(int location, unsigned count, const math::Matrix22T<float>* pMatrices,
                               unsigned cacheMode = 1);
    void SetShaderConstMatrix3(int location, unsigned count, const math::Matrix33T<float>* pMatrices,
                               unsigned cacheMode = 1);
    void SetShaderConstMatrix4(int location, unsigned count, const math::Matrix44T<float>* pMatrices,
                               unsigned cacheMode = 1);

    // The name forms of every setter: the location is looked up, and a
    // negative one does nothing.
#define TVK_SHADER_CONST_BY_NAME(Setter)                                  \
    template <class... Args>                                              \
    void Setter(const HashedString& name, Args&&... args) {              \
        const int location = GetUniformLocationIndex(name);               \
        if (location >= 0) Setter(location, std::forward<Args>(args)...); \
    }
    TVK_SHADER_CONST_BY_NAME(SetShaderConstFloat1)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstFloat2)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstFloat3)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstFloat4)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstInt1)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstInt2)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstInt3)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstInt4)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstVector2)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstVector3)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstVector4)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstFloat1Array)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstFloat2Array)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstFloat3Array)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstFloat4Array)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstInt1Array)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstInt2Array)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstInt3Array)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstInt4Array)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstUInt1Array)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstUint4Array)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstMatrix2)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstMatrix3)
    TVK_SHADER_CONST_BY_NAME(SetShaderConstMatrix4)
#undef TVK_SHADER_CONST_BY_NAME
    // One vector by name.
    void SetShaderConstVector2(const HashedString& name, const math::Vector2T<float>* pVectors) {
        SetShaderConstVector2(name, 1u, pVectors);
    }

    // The registry key and texts of a program shared by the program manager.
    void SetSharedEntry(uint64_t key, std::string texts) {
        m_sharedKey = key;
        m_sharedTexts = std::move(texts);
    }
    uint64_t GetSharedKey() const { return m_sharedKey; }
    const std::string& GetSharedTexts() const { return m_sharedTexts; }

private:
    // A name-index cache key: the kind of object and the name's hash, so a
    // uniform and a block of one name never share an answer.
    enum LookupKind : uint64_t { LOOKUP_UNIFORM = 0, LOOKUP_BLOCK = 1, LOOKUP_STORAGE = 2 };

    void StoreFlags(uint8_t flags);
    bool CreateShaderInternal(bool insideCompileTask);
    void LinkShader();
    void LinkShaderAsync();
    void PostLink(bool insideCompileTask);
    bool CheckLinkStatus(bool insideCompileTask);
    void RetrieveShaderBinary();
    void BindAttributeLocations();
    void ReleaseNativeResourcesInternal(bool insideCompileTask);
    void DestroyInternal(bool insideCompileTask);
    uint32_t LookupIndex(LookupKind kind, const HashedString& name);
    // Hands an upload to the render thread; the command checks liveness and readiness.
    template <class Upload>
    void SendUpload(const Upload& upload);
    // Array data for a command: the caller's array when run at once, a copy
    // in the frame's scratch memory when recorded.
    const void* CommandData(const void* data, size_t bytes);
    // One scalar setter: one to four values of one type, uploaded through
    // `upload` (a glUniform* entry point) when the state cache says they
    // changed.
    template <class Upload, class... V>
    void SetScalarConst(int location, const char* label, Upload upload, V... values);
    // One array setter: `N` values a element of type `T`. Bit 0 of
    // `cacheMode` lets the state cache decide (`cacheSet` answers whether
    // the values changed); without it bit 1 forgets what the cache held.
    // `upload(location, count, data)` makes the GL call on the render thread.
    template <class T, unsigned N, class CacheSet, class Upload>
    void SetConstArray(int location, unsigned count, const T* values, unsigned cacheMode, const CacheSet& cacheSet,
                       const char* label, const Upload& upload);

    VertexDeclaration m_VertexDecl;
    ShaderSource m_VertexShaderSource;
    shared_ptr<VertexShader> m_VertexShader;
    ShaderSource m_PixelShaderSource;
    shared_ptr<PixelShader> m_PixelShader;
    ShaderSource m_ComputeShaderSource;
    shared_ptr<ComputeShader> m_ComputeShader;
    std::vector<uint8_t> m_Binary;
    int32_t m_numAttachedShaders = 0;
    int32_t m_numActiveUniforms = 0;
    int32_t m_numActiveAttributes = 0;
    float m_lastUsedTime = 0.0f;
    std::string m_name;
    uint8_t m_compileFlags = 0;
    std::atomic<ShaderProgramLinkState> m_linkState{ShaderProgramLinkState::UNINITIALISED};
    ShaderProgramStateCache m_stateCache;
    std::unordered_map<int32_t, int32_t> m_samplerStateCache;
    std::unordered_map<uint64_t, uint32_t> m_nameIndexCache;
    SortedVectorMap<uint64_t, int32_t> m_bindingCache;
    std::mutex m_cacheMutex;
    uint32_t m_GLProgramObject = 0;
    uint32_t m_BinaryFormat = 0;
    std::shared_future<void> m_compileTask;
    // Made after a link: the first context that uses the program waits on it.
    SyncFence m_syncFence;
    uint64_t m_sharedKey = 0;
    std::string m_sharedTexts;
};

}  // namespace tvk::render
