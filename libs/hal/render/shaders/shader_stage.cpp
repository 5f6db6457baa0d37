/*
 * Compiles GLSL text into GL shader objects and shares each one among the callers that register
 * the same text. The manager finds or adds an entry by hash, compiles when the entry is new, and
 * otherwise waits for whoever is compiling it. A shader's compile state carries this between
 * threads: it goes from uninitialised through compiling to ready or failed, and back to
 * uninitialised on release. A shader entered from a program binary holds only a marker, and is
 * compiled for real when someone later registers its source.
 */
#include "hal/render/shaders/shader_stage.h"

#include <GL/glew.h>

#include <vector>

#include "core/assert.h"
#include "hal/render/context/context_lost.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "hal/thread/this_thread.h"
#include "logger/logger.h"

namespace tvk::render {

namespace {

// "Line n: text\n" for each line of the text, counted from 1.
std::string NumberedListing(const char* text) {
    std::string listing;
    int line = 1;
    const char* start = text;
    for (const char* p = text;; ++p) {
        if (*p == '\n' || *p == '\0') {
            listing += "Line " + std::to_string(line++) + ": ";
            listing.append(start, p);
            listing += "\n";
            if (*p == '\0') break;
            start = p + 1;
        }
    }
    return listing;
}

}  // namespace

std::string ShaderSourceListing(const char* text) { return NumberedListing(text); }

// Returns a shader name the caller must delete, or 0 on any failure, with the GL object already
// deleted. Needs a current GL context.
uint32_t CreateShaderFromSourceString(const char* pShaderSourceStr, ShaderType type, uint8_t flags) {
    TVK_ASSERT(pShaderSourceStr);
    if (pShaderSourceStr == nullptr) return 0;
    const GLuint shader = glCreateShader(type);
    TVK_CHECK_GL_ERROR("glCreateShader");
    if (shader == 0) {
        TVK_LOG(logger::LOGLEVEL_ERROR, "Failed to create shader program!");
        return 0;
    }
    // The null length array tells GL that the string is null-terminated.
    glShaderSource(shader, 1, &pShaderSourceStr, nullptr);
    TVK_CHECK_GL_ERROR("glShaderSource");
    glCompileShader(shader);
    TVK_CHECK_GL_ERROR("glCompileShader");
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    TVK_CHECK_GL_ERROR("glGetShaderiv");
    if (status != 0) return shader;

    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    TVK_CHECK_GL_ERROR("glGetShaderiv");
    // The length counts the terminating null, so 1 means an empty log.
    if (logLength >= 2) {
        const std::string listing = NumberedListing(pShaderSourceStr);
        std::string log(size_t(logLength) + 1, '\0');
        glGetShaderInfoLog(shader, logLength, nullptr, log.data());
        TVK_CHECK_GL_ERROR("glGetShaderInfoLog");
        TVK_LOG(logger::LOGLEVEL_ERROR, "Error compiling shader:\n%s\n%s\n\n%s\n", log.c_str(), listing.c_str(),
                log.c_str());
        // Both bits must be set to skip this message: flags 1 or 2 still log it, while 3 or 7 do
        // not.
        if ((flags & SHADER_COMPILE_THREADED_ASYNC) != SHADER_COMPILE_THREADED_ASYNC) {
            // The callers that assemble text from library files reload them and
            // try again; the run goes on at once with the failure.
            TVK_LOG(logger::LOGLEVEL_ERROR, "Continue execution to try again with the latest shader file source");
        }
    }
    glDeleteShader(shader);
    TVK_CHECK_GL_ERROR("glDeleteShader");
    return 0;
}

// The destructor does not release the GL object; Destroy or ReleaseNativeResources must have run
// first.
Shader::~Shader() { TVK_ASSERT(m_GLShader == 0); }

bool Shader::CreateFromSourceString(const char* typeName, const char* pShaderSourceStr, uint8_t flags) {
    TVK_ASSERT(pShaderSourceStr);
    if (pShaderSourceStr == nullptr) return false;
    // Marks the shader as compiling before the slow work starts, so that other threads in
    // WaitForAsyncCompile keep waiting.
    const ShaderCompileState compileState = m_compileState.exchange(ShaderCompileState::COMPILING);
    TVK_ASSERT(compileState == ShaderCompileState::UNINITIALISED);
    TVK_ASSERT_MSG(m_GLShader == 0, "Call destroy before calling create again");
    m_compileFlags = flags;
    m_GLShader = CreateShaderFromSourceString(pShaderSourceStr, GetShaderType(), flags);
    m_memoryEntry.Register(typeName, uint32_t(std::char_traits<char>::length(pShaderSourceStr)));
    const bool created = m_GLShader != 0;
    // Stored last, so a thread that sees READY also finds m_GLShader set.
    m_compileState.store(created ? ShaderCompileState::READY : ShaderCompileState::FAILED);
    return created;
}

bool Shader::CreateFromBinary(const char* typeName, uint32_t binarySize) {
    TVK_ASSERT_MSG(m_GLShader == 0, "Call destroy before calling create again");
    m_memoryEntry.Register(typeName, binarySize);
    // No GL object exists behind this marker; PrepareForReuse replaces it with a compiled shader
    // when source text arrives.
    m_GLShader = BINARY_SHADER;
    const ShaderCompileState compileState = m_compileState.exchange(ShaderCompileState::READY);
    TVK_ASSERT(compileState != ShaderCompileState::READY);
    return true;
}

// Uninitialised counts as not finished, so this covers the gap between adding an entry and
// starting its compile, but it returns only once some thread has created the shader.
void Shader::WaitForAsyncCompile() const {
    for (;;) {
        const ShaderCompileState state = m_compileState.load();
        if (state == ShaderCompileState::FAILED || state == ShaderCompileState::READY) return;
        this_thread::Sleep(1);
    }
}

bool Shader::PrepareForReuse(const char* typeName, const char* pShaderSourceStr, uint8_t flags) {
    // Keeps two sharers from both replacing the marker: the second one finds a compiled shader and
    // skips the rebuild.
    std::lock_guard<std::mutex> lock(m_reuseMutex);
    WaitForAsyncCompile();
    if (IsCreatedFromBinary()) {
        // Creating again requires a zero handle and the uninitialised state, both of which Destroy
        // restores.
        Destroy();
        CreateFromSourceString(typeName, pShaderSourceStr, flags);
    }
    return IsCreated() && IsReady();
}

void Shader::ReleaseNativeResources() {
    // A shader that was never created would make the wait endless, hence the check.
    if (m_compileState.load() != ShaderCompileState::UNINITIALISED) WaitForAsyncCompile();
    // The marker is not a GL name, and after a context loss the old names mean nothing; in both
    // cases only the fields are reset.
    if (m_GLShader != 0 && m_GLShader != BINARY_SHADER && !IsGLContextLost() && glIsShader(m_GLShader)) {
        glDeleteShader(m_GLShader);
        TVK_CHECK_GL_ERROR("glDeleteShader");
    }
    m_GLShader = 0;
    m_compileState.store(ShaderCompileState::UNINITIALISED);
}

void Shader::Destroy() {
    ReleaseNativeResources();
    m_memoryEntry.Unregister();
}

void Shader::SetRegistryEntry(uint64_t key, const std::string& text) {
    m_registryKey = key;
    m_registryText = text;
}

// Resolves hash collisions by trying the next key. If key 100 holds text A, a text B with the same
// hash goes in at 101, and a later lookup of B passes 100 and matches at 101. The lock covers both
// adding an entry and giving it its text, since an entry still without text would match anything.
template <class T>
typename ResourceList<uint64_t, T>::AddResult ShaderManager<T>::AddEntry(uint64_t key, const std::string& text) {
    std::lock_guard<std::mutex> lock(m_addMutex);
    for (uint64_t probe = key;; ++probe) {
        auto entry = m_shaders.AddResource(probe);
        if (entry.m_newResource) {
            entry.m_resource->SetRegistryEntry(probe, text);
            return entry;
        }
        // A binary marker carries no text: its hash is all there is to match.
        const std::string& held = entry.m_resource->GetRegistryText();
        if (held == text || held.empty() || text.empty()) return entry;
    }
}

template <class T>
shared_ptr<T> ShaderManager<T>::RegisterFromSourceString(uint64_t key, const char* text, uint8_t flags) {
    const std::string source(text != nullptr ? text : "");
    auto entry = AddEntry(key, source);
    shared_ptr<T> shader = entry.m_resource;
    if (entry.m_newResource) {
        // Compiling happens after AddEntry has let go of its lock. A failed shader leaves the
        // registry, so the next registration compiles afresh, but it is still returned and callers
        // must check it.
        if (!shader->CreateFromSourceString(source.c_str(), flags)) {
            m_shaders.EraseResource(shader->GetRegistryKey());
        }
    } else if (!shader->PrepareForReuse(source.c_str(), flags)) {
        TVK_LOG(logger::LOGLEVEL_ERROR, "Failed to prepare shader for sharing/re-use");
        TVK_ASSERT_ALWAYS("Failed to prepare shader for sharing/re-use");
    } else if (shader->GetRegistryText().empty()) {
        // The former marker now has text, so later lookups compare that instead of trusting the
        // hash.
        shader->SetRegistryEntry(shader->GetRegistryKey(), source);
    }
    return shader;
}

template <class T>
shared_ptr<T> ShaderManager<T>::RegisterFromBinary(const ShaderSource& source, uint32_t binarySize) {
    auto entry = AddEntry(source.GetHash(), source.GetSource());
    if (entry.m_newResource) {
        if constexpr (!std::is_same_v<T, ComputeShader>) entry.m_resource->CreateFromBinary(binarySize);
    } else {
        // Another thread may still be compiling this entry from source.
        entry.m_resource->WaitForAsyncCompile();
    }
    return entry.m_resource;
}

template <class T>
void ShaderManager<T>::Unregister(uint64_t key, shared_ptr<T>& shader) {
    if (!shader) return;
    // The key the shader was entered under (it differs from the text's hash
    // only after a collision).
    const uint64_t entryKey = shader->GetRegistryKey();
    (void)key;
    // After a collision the entry may sit at 101 while the text hashes to 100; releasing by the
    // hash would hit another shader's entry.
    m_shaders.ReleaseResource(entryKey, shader);
    shader.reset();
}

// The template bodies are in this source file, so a further stage type needs its own instantiation
// here to link.
template class ShaderManager<VertexShader>;
template class ShaderManager<PixelShader>;
template class ShaderManager<ComputeShader>;

}  // namespace tvk::render
