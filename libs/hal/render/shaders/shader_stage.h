#pragma once
// One compiled OpenGL shader of one stage, and the per-stage registries that
// share one shader object among all programs whose stage text is the same.
// OpenGL work needs the calling thread's context current.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "hal/render/renderstats/gpu_memory_tracking_entry.h"
#include "hal/render/shaders/shader_source.h"
#include "tvl/containers/resource_list.h"
#include "tvl/singleton.h"

namespace tvk::render {

enum class ShaderCompileState : uint8_t { UNINITIALISED = 0, COMPILING = 1, FAILED = 2, READY = 3 };

// Compiles one GL shader of `type` from `text`; 0 on failure, with the
// driver's log and a numbered listing logged.
uint32_t CreateShaderFromSourceString(const char* pShaderSourceStr, ShaderType type, uint8_t flags);
// "Line n: " and the line, for each line of `text` counted from 1.
std::string ShaderSourceListing(const char* text);

class Shader {
public:
    // The GL name of a shader supplied by a program binary (no GL object).
    static constexpr uint32_t BINARY_SHADER = 0xFFFFFFFFu;

    Shader() = default;
    virtual ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    virtual ShaderType GetShaderType() const = 0;

    bool CreateFromSourceString(const char* typeName, const char* pShaderSourceStr, uint8_t flags);
    bool CreateFromBinary(const char* typeName, uint32_t binarySize);
    // Makes a shared shader usable by one more program: waits for a compile
    // under way and compiles a binary marker for real. Whether it is ready.
    bool PrepareForReuse(const char* typeName, const char* pShaderSourceStr, uint8_t flags);
    // Until the compile state is FAILED or READY (also through UNINITIALISED:
    // a shader just entered in its registry by another thread).
    void WaitForAsyncCompile() const;

    bool IsReady() const { return m_compileState.load() == ShaderCompileState::READY; }
    bool IsCreated() const { return m_GLShader != 0; }
    bool IsCreatedFromBinary() const { return m_GLShader == BINARY_SHADER; }
    uint32_t GetNativeShader() const { return m_GLShader; }
    ShaderCompileState GetCompileState() const { return m_compileState.load(); }
    uint8_t GetCompileFlags() const { return m_compileFlags; }

    void ReleaseNativeResources();
    void Destroy();

    // What the registry knows of the shader: its key and the text it was
    // entered for, so that two texts of one hash never share an object.
    void SetRegistryEntry(uint64_t key, const std::string& text);
    uint64_t GetRegistryKey() const { return m_registryKey; }
    const std::string& GetRegistryText() const { return m_registryText; }

    // Held while a program that uses the shader links. Programs sharing a
    // shader object must not link on two contexts at once: when Mesa's shader
    // cache skipped the compile and then misses the program, the link
    // compiles the shared object itself, and two such links race on it.
    std::mutex& GetLinkMutex() { return m_linkMutex; }

private:
    std::atomic<ShaderCompileState> m_compileState{ShaderCompileState::UNINITIALISED};
    uint8_t m_compileFlags = 0;
    GPUMemoryTrackingEntry m_memoryEntry;
    uint32_t m_GLShader = 0;
    std::mutex m_reuseMutex;
    std::mutex m_linkMutex;
    uint64_t m_registryKey = 0;
    std::string m_registryText;
};

class VertexShader final : public Shader {
public:
    static constexpr const char* TYPE_NAME = "VertexShader";
    static constexpr ShaderType TYPE = SHADER_TYPE_VERTEX;
    ~VertexShader() override { Destroy(); }
    ShaderType GetShaderType() const override { return TYPE; }
    bool CreateFromSourceString(const char* text, uint8_t flags) {
        return Shader::CreateFromSourceString(TYPE_NAME, text, flags);
    }
    bool CreateFromBinary(uint32_t binarySize) { return Shader::CreateFromBinary(TYPE_NAME, binarySize); }
    bool PrepareForReuse(const char* text, uint8_t flags) { return Shader::PrepareForReuse(TYPE_NAME, text, flags); }
};

class PixelShader final : public Shader {
public:
    static constexpr const char* TYPE_NAME = "PixelShader";
    static constexpr ShaderType TYPE = SHADER_TYPE_PIXEL;
    ~PixelShader() override { Destroy(); }
    ShaderType GetShaderType() const override { return TYPE; }
    bool CreateFromSourceString(const char* text, uint8_t flags) {
        return Shader::CreateFromSourceString(TYPE_NAME, text, flags);
    }
    bool CreateFromBinary(uint32_t binarySize) { return Shader::CreateFromBinary(TYPE_NAME, binarySize); }
    bool PrepareForReuse(const char* text, uint8_t flags) { return Shader::PrepareForReuse(TYPE_NAME, text, flags); }
};

class ComputeShader final : public Shader {
public:
    static constexpr const char* TYPE_NAME = "ComputeShader";
    static constexpr ShaderType TYPE = SHADER_TYPE_COMPUTE;
    ~ComputeShader() override { Destroy(); }
    ShaderType GetShaderType() const override { return TYPE; }
    bool CreateFromSourceString(const char* text, uint8_t flags) {
        return Shader::CreateFromSourceString(TYPE_NAME, text, flags);
    }
    bool PrepareForReuse(const char* text, uint8_t flags) { return Shader::PrepareForReuse(TYPE_NAME, text, flags); }
};

// One registry per stage, keyed by the hash of the stage text. A key whose
// entry holds another text (a hash collision) moves on to the next key, so
// the key a shader is entered under is the one it keeps (GetRegistryKey).
template <class T>
class ShaderManager : public Singleton<ShaderManager<T>> {
public:
    explicit ShaderManager(size_t reserveCount) : m_shaders(reserveCount) {}

    // The shared shader for `text`: compiled when new, prepared for reuse when
    // found. A failed compile is not kept; the caller still gets the shader.
    shared_ptr<T> RegisterFromSourceString(uint64_t key, const char* text, uint8_t flags);
    // The shared shader for the source, a binary marker when new.
    shared_ptr<T> RegisterFromBinary(const ShaderSource& source, uint32_t binarySize);
    // Drops the caller's share; `shader` is empty afterwards in every case.
    void Unregister(uint64_t key, shared_ptr<T>& shader);
    size_t GetShaderCount() const { return m_shaders.Size(); }
    size_t GetCapacity() const { return m_shaders.Capacity(); }

private:
    // The entry for the text under `key` or a following key.
    typename ResourceList<uint64_t, T>::AddResult AddEntry(uint64_t key, const std::string& text);

    ResourceList<uint64_t, T> m_shaders;
    // Serialises the probing of AddEntry, so that an entry is never seen
    // before it knows its text. Compiles run outside it.
    std::mutex m_addMutex;
};

using VertexShaderManager = ShaderManager<VertexShader>;
using PixelShaderManager = ShaderManager<PixelShader>;
using ComputeShaderManager = ShaderManager<ComputeShader>;

extern template class ShaderManager<VertexShader>;
extern template class ShaderManager<PixelShader>;
extern template class ShaderManager<ComputeShader>;

}  // namespace tvk::render
