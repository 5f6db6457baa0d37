#include "hal/render/shaders/shader_program.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <mutex>

#include "core/assert.h"
#include "hal/render/context/context_lost.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "hal/thread/this_thread.h"
#include "hal/thread/thread_pool.h"
#include "logger/logger.h"

namespace tvk::render {
namespace {

// The GLSL type OpenGL reports for an attribute of the element's format.
GLenum AttributeTypeOf(ShaderInputFormat format) {
    const char* type = GLVertexElementFormat(format).m_glslType;
    static const struct {
        const char* name;
        GLenum type;
    } kTypes[] = {{"float", GL_FLOAT},        {"vec2", GL_FLOAT_VEC2},        {"vec3", GL_FLOAT_VEC3},
                  {"vec4", GL_FLOAT_VEC4},    {"mat2", GL_FLOAT_MAT2},        {"mat3", GL_FLOAT_MAT3},
                  {"mat4", GL_FLOAT_MAT4},    {"uint", GL_UNSIGNED_INT},      {"uvec2", GL_UNSIGNED_INT_VEC2},
                  {"uvec3", GL_UNSIGNED_INT_VEC3}, {"uvec4", GL_UNSIGNED_INT_VEC4}, {"int", GL_INT},
                  {"ivec2", GL_INT_VEC2},     {"ivec3", GL_INT_VEC3},         {"ivec4", GL_INT_VEC4}};
    for (const auto& entry : kTypes) {
        if (std::strcmp(entry.name, type) == 0) return entry.type;
    }
    return 0;
}

bool IsThreadedAsync(uint8_t flags) {
    return (flags & SHADER_COMPILE_THREADED_ASYNC) == SHADER_COMPILE_THREADED_ASYNC;
}

const RenderDeviceCaps& Caps() { return RenderDevice::Instance().GetDeviceCaps(); }

}  // namespace

ShaderProgram::ShaderProgram(const char* name) : RenderDeviceOnEndFrame(false), m_name(name != nullptr ? name : "") {
    m_VertexDecl.DisableMarkAsDead(RenderResourceLivenessMethod::KEEP_ALIVE_EXTERNAL);
}

ShaderProgram::~ShaderProgram() { Destroy(); }

void ShaderProgram::StoreFlags(uint8_t flags) {
    // Asynchronous work needs a context on every pool thread: without them a
    // creation runs on the caller's thread.
    RenderDevice* device = RenderDevice::InstancePtr();
    const bool poolContexts = device != nullptr && device->GetDeviceCaps().m_MultithreadedShaderCompilation &&
                              device->HasThreadPoolRenderContexts();
    if (!poolContexts) flags &= uint8_t(~SHADER_COMPILE_THREADED_ASYNC);
    m_compileFlags = flags;
}

bool ShaderProgram::CreateFromSourceString(const char* vertexText, const char* pixelText,
                                           const VertexElementDesc* elements, unsigned count, uint8_t flags) {
    StoreFlags(flags);
    if (elements != nullptr && count > 0) m_VertexDecl.Create(elements, count);
    m_VertexShaderSource.SetSource(vertexText);
    m_PixelShaderSource.SetSource(pixelText);
    return CreateFromSourceString();
}

bool ShaderProgram::CreateFromSourceString(const char* vertexText, const char* pixelText,
                                           const VertexDeclaration* declaration, uint8_t flags) {
    TVK_ASSERT(declaration);
    const Array<VertexElementDesc>& elements = declaration->GetVertexElemDescs();
    return CreateFromSourceString(vertexText, pixelText, elements.size() ? elements.data() : nullptr,
                                  unsigned(elements.size()), flags);
}

bool ShaderProgram::CreateFromSourceString(const char* computeText, uint8_t flags) {
    StoreFlags(flags);
    m_ComputeShaderSource.SetSource(computeText);
    return CreateFromSourceString();
}

bool ShaderProgram::CreateFromSourceString() {
    TVK_ASSERT(m_linkState.load() == ShaderProgramLinkState::UNINITIALISED);
    m_linkState.store(ShaderProgramLinkState::COMPILING);
    UndoMarkAsDead();
    if ((m_compileFlags & SHADER_COMPILE_ASYNC) == 0) return CreateShaderInternal(false);

    RegisterOnEndFrame();
    std::future<void> task = ThreadPoolSingleton::Instance().AddTask("CreateFromSourceString", [this] {
        RenderContext* context = RenderDevice::Instance().GetCurrentThreadRenderContext();
        TVK_ASSERT(context);
        if (context == nullptr) {
            m_linkState.store(ShaderProgramLinkState::FAILED);
            return;
        }
        std::lock_guard<RenderContext> lock(*context);
        CreateShaderInternal(true);
    });
    m_compileTask = task.share();
    return true;
}

bool ShaderProgram::RebuildFromInternalSource() {
    return m_BinaryFormat != 0 ? CreateFromBinary() : CreateFromSourceString();
}

namespace {

// One stage of a program through its manager (shared by source text); a
// stage without source is left out. False, logged, when it does not compile.
template <class Manager, class Stage>
bool CompileStage(const ShaderSource& source, uint8_t flags, const char* stageName, shared_ptr<Stage>& stage) {
    if (source.GetSource().empty()) return true;
    stage = Manager::Instance().RegisterFromSourceString(source.GetHash(), source.GetSource().c_str(), flags);
    if (stage->IsReady()) return true;
    TVK_LOG(logger::LOGLEVEL_ERROR, "Failed to compile %s shader!", stageName);
    return false;
}

// glCreateProgram into `object`; a refusal is logged and fails the link.
bool CreateProgramObject(uint32_t& object, std::atomic<ShaderProgramLinkState>& linkState) {
    object = glCreateProgram();
    TVK_CHECK_GL_ERROR("glCreateProgram");
    if (object != 0) return true;
    TVK_LOG(logger::LOGLEVEL_ERROR, "Failed to create program object!");
    linkState.store(ShaderProgramLinkState::FAILED);
    return false;
}

}  // namespace

bool ShaderProgram::CreateShaderInternal(bool insideCompileTask) {
    TVK_ASSERT(m_compileFlags != 0 || this_thread::IsMainThread() || RenderDevice::Instance().IsRenderThread());
    TVK_ASSERT(m_linkState.load() == ShaderProgramLinkState::COMPILING);
    TVK_ASSERT_MSG(m_GLProgramObject == 0, "Call Destroy() before calling Create() again (program %u)",
                   m_GLProgramObject);
    TVK_ASSERT(!m_ComputeShaderSource.GetSource().empty() || !m_VertexShaderSource.GetSource().empty() ||
               !(m_VertexShaderSource.GetSource().empty() || m_PixelShaderSource.GetSource().empty()));

    if (!CompileStage<VertexShaderManager>(m_VertexShaderSource, m_compileFlags, "vertex", m_VertexShader) ||
        !CompileStage<PixelShaderManager>(m_PixelShaderSource, m_compileFlags, "pixel", m_PixelShader) ||
        !CompileStage<ComputeShaderManager>(m_ComputeShaderSource, m_compileFlags, "compute", m_ComputeShader)) {
        m_linkState.store(ShaderProgramLinkState::FAILED);
        return false;
    }

    if (!CreateProgramObject(m_GLProgramObject, m_linkState)) return false;
    if (!IsThreadedAsync(m_compileFlags)) {
        LinkShader();
        PostLink(insideCompileTask);
        return m_linkState.load() == ShaderProgramLinkState::READY;
    }
    LinkShaderAsync();
    return true;
}

void ShaderProgram::BindAttributeLocations() {
    const Array<VertexElementDesc>& elements = m_VertexDecl.GetVertexElemDescs();
    for (size_t i = 0; i < elements.size(); ++i) {
        TVK_ASSERT(m_GLProgramObject);
        glBindAttribLocation(m_GLProgramObject, GLuint(i), elements[i].m_Name);
        TVK_CHECK_GL_ERROR("glBindAttribLocation");
    }
}

void ShaderProgram::LinkShader() {
    const ShaderProgramLinkState prevLinkState = m_linkState.exchange(ShaderProgramLinkState::LINKING);
    TVK_ASSERT(prevLinkState == ShaderProgramLinkState::COMPILING);
    if (Caps().m_ShaderBinary) {
        glProgramParameteri(m_GLProgramObject, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
        TVK_CHECK_GL_ERROR("glProgramParameteri");
    }
    if (m_VertexShader) {
        TVK_ASSERT(m_VertexShader->GetNativeShader());
        glAttachShader(m_GLProgramObject, m_VertexShader->GetNativeShader());
        TVK_CHECK_GL_ERROR("glAttachShader");
    }
    if (m_PixelShader) {
        TVK_ASSERT(m_PixelShader->GetNativeShader());
        glAttachShader(m_GLProgramObject, m_PixelShader->GetNativeShader());
        TVK_CHECK_GL_ERROR("glAttachShader");
    }
    if (m_ComputeShader) {
        TVK_ASSERT(m_ComputeShader->GetNativeShader());
        glAttachShader(m_GLProgramObject, m_ComputeShader->GetNativeShader());
        TVK_CHECK_GL_ERROR("glAttachShader");
    }
    BindAttributeLocations();
    {
        // The stages' link locks, taken in one order (by address) so that two
        // programs sharing two stages cannot each hold one.
        std::array<std::mutex*, 3> locks = {
            m_VertexShader ? &m_VertexShader->GetLinkMutex() : nullptr,
            m_PixelShader ? &m_PixelShader->GetLinkMutex() : nullptr,
            m_ComputeShader ? &m_ComputeShader->GetLinkMutex() : nullptr};
        std::sort(locks.begin(), locks.end(), std::greater<>());
        for (std::mutex* lock : locks) {
            if (lock != nullptr) lock->lock();
        }
        glLinkProgram(m_GLProgramObject);
        TVK_CHECK_GL_ERROR("glLinkProgram");
        for (std::mutex* lock : locks) {
            if (lock != nullptr) lock->unlock();
        }
    }
    if (!Caps().m_GLParallelShaderCompile) {
        GLint linked = 0;
        glGetProgramiv(m_GLProgramObject, GL_LINK_STATUS, &linked);
        TVK_CHECK_GL_ERROR("glGetProgramiv");
    }
}

void ShaderProgram::LinkShaderAsync() {
    LinkShader();
    if (!Caps().m_GLParallelShaderCompile || IsReadyGL()) {
        PostLink(true);
    } else {
        m_linkState.store(ShaderProgramLinkState::LINK_PENDING);
    }
}

bool ShaderProgram::IsReadyGL() const {
    TVK_ASSERT(RenderDevice::Instance().GetDeviceCaps().m_GLParallelShaderCompile);
    GLint done = 0;
    glGetProgramiv(m_GLProgramObject, GL_COMPLETION_STATUS_KHR, &done);
    TVK_CHECK_GL_ERROR("glGetProgramiv");
    return done != 0;
}

void ShaderProgram::PreRender() {
    if (m_linkState.load() != ShaderProgramLinkState::LINK_PENDING) return;
    TVK_ASSERT((m_compileFlags & SHADER_COMPILE_THREADED_ASYNC) == SHADER_COMPILE_THREADED_ASYNC);
    if (!IsReadyGL()) return;
    m_linkState.store(ShaderProgramLinkState::POST_LINK);
    std::future<void> task =
        ThreadPoolSingleton::Instance().AddTask("PreRender", [this] { PostLink(true); });
    m_compileTask = task.share();
}

void ShaderProgram::PostLink(bool insideCompileTask) {
    if (CheckLinkStatus(insideCompileTask)) {
        if (Caps().m_ShaderBinary) RetrieveShaderBinary();
        m_syncFence.Create();
        m_VertexShaderSource.ClearSourceString();
        m_PixelShaderSource.ClearSourceString();
        m_ComputeShaderSource.ClearSourceString();
        m_linkState.store(ShaderProgramLinkState::READY);
    } else {
        m_linkState.store(ShaderProgramLinkState::FAILED);
    }
}

bool ShaderProgram::CheckLinkStatus(bool insideCompileTask) {
    GLint linked = 0;
    glGetProgramiv(m_GLProgramObject, GL_LINK_STATUS, &linked);
    TVK_CHECK_GL_ERROR("glGetProgramiv");
    if (linked != 0) {
        glGetProgramiv(m_GLProgramObject, GL_ATTACHED_SHADERS, &m_numAttachedShaders);
        glGetProgramiv(m_GLProgramObject, GL_ACTIVE_UNIFORMS, &m_numActiveUniforms);
        glGetProgramiv(m_GLProgramObject, GL_ACTIVE_ATTRIBUTES, &m_numActiveAttributes);
        TVK_CHECK_GL_ERROR("glGetProgramiv");
        const Array<VertexElementDesc>& elements = m_VertexDecl.GetVertexElemDescs();
        for (GLint i = 0; i < m_numActiveAttributes; ++i) {
            char name[255] = {};
            GLint attribSize = 0;
            GLenum attribType = 0;
            glGetActiveAttrib(m_GLProgramObject, GLuint(i), sizeof(name), nullptr, &attribSize, &attribType, name);
            TVK_CHECK_GL_ERROR("glGetActiveAttrib");
            if (std::strncmp(name, "gl_", 3) == 0) continue;
            bool existsInVertexDecl = false;
            for (size_t j = 0; j < elements.size(); ++j) {
                if (elements[j].m_Name == nullptr || std::strcmp(elements[j].m_Name, name) != 0) continue;
                existsInVertexDecl = true;
                const GLint attribLocation = glGetAttribLocation(m_GLProgramObject, name);
                TVK_CHECK_GL_ERROR("glGetAttribLocation");
                TVK_ASSERT(attribSize == 1);
                const GLenum declared = AttributeTypeOf(elements[j].m_Format);
                TVK_ASSERT_MSG(attribType == declared, "Type mismatch on vertex attribute '%s' (%i != %i)", name,
                               int(attribType), int(declared));
                TVK_ASSERT_MSG(attribLocation == GLint(j), "Vertex attribute '%s' at wrong index (C++: %i, Shader: %i)",
                               name, int(j), int(attribLocation));
                break;
            }
            TVK_ASSERT_MSG(existsInVertexDecl,
                           "Vertex attribute '%s' (%i) present and active in shader but not found in C++-side "
                           "vertex declaration, this will result in undefined behaviour!",
                           name, int(i));
        }
        m_stateCache.Initialise(*this);
        m_samplerStateCache.clear();
        return true;
    }

    std::string listing = "\n-----VS-----\n\n";
    listing += ShaderSourceListing(m_VertexShaderSource.GetSource().c_str());
    listing += "\n\n-----FS-----\n\n";
    listing += ShaderSourceListing(m_PixelShaderSource.GetSource().c_str());
    listing += "\n\n-----CS-----\n\n";
    listing += ShaderSourceListing(m_ComputeShaderSource.GetSource().c_str());
    GLint logLength = 0;
    glGetProgramiv(m_GLProgramObject, GL_INFO_LOG_LENGTH, &logLength);
    TVK_CHECK_GL_ERROR("glGetProgramiv");
    if (logLength < 2) {
        TVK_LOG(logger::LOGLEVEL_ERROR, "Error linking shader program %u (no info log):\n%s\n", m_GLProgramObject,
                listing.c_str());
    } else {
        std::string log(size_t(logLength) + 1, '\0');
        glGetProgramInfoLog(m_GLProgramObject, logLength, nullptr, log.data());
        TVK_CHECK_GL_ERROR("glGetProgramInfoLog");
        TVK_LOG(logger::LOGLEVEL_ERROR, "Error linking shader program %u:\n%s\n\n%s\n", m_GLProgramObject,
                log.c_str(), listing.c_str());
    }
    TVK_LOG(logger::LOGLEVEL_ERROR, "Error linking shader program %u!", m_GLProgramObject);
    if (!IsThreadedAsync(m_compileFlags)) TVK_ASSERT_ALWAYS("Error linking shader program");
    DestroyInternal(insideCompileTask);
    return false;
}

void ShaderProgram::RetrieveShaderBinary() {
    TVK_ASSERT(RenderDevice::Instance().GetDeviceCaps().m_ShaderBinary);
    TVK_ASSERT(m_GLProgramObject);
    GLint length = 0;
    glGetProgramiv(m_GLProgramObject, GL_PROGRAM_BINARY_LENGTH, &length);
    TVK_CHECK_GL_ERROR("glGetProgramiv");
    const size_t textLength = m_VertexShaderSource.GetSource().size() + m_PixelShaderSource.GetSource().size();
    if (length <= 0 || size_t(length) >= textLength) return;
    m_Binary.resize(size_t(length));
    GLint written = 0;
    GLenum format = 0;
    glGetProgramBinary(m_GLProgramObject, GLsizei(m_Binary.capacity()), &written, &format, m_Binary.data());
    TVK_CHECK_GL_ERROR("glGetProgramBinary");
    m_BinaryFormat = written > 0 ? format : 0;
}

bool ShaderProgram::CreateFromBinary() {
    TVK_ASSERT_MSG(m_GLProgramObject == 0, "Call Destroy() before calling Create() again");
    TVK_ASSERT(m_BinaryFormat);
    TVK_ASSERT(!m_Binary.empty());
    UndoMarkAsDead();
    m_VertexShader = VertexShaderManager::Instance().RegisterFromBinary(m_VertexShaderSource, uint32_t(m_Binary.size()));
    if (!m_PixelShaderSource.GetSource().empty()) {
        m_PixelShader = PixelShaderManager::Instance().RegisterFromBinary(m_PixelShaderSource, uint32_t(m_Binary.size()));
    }
    if (!CreateProgramObject(m_GLProgramObject, m_linkState)) return false;
    glProgramBinary(m_GLProgramObject, m_BinaryFormat, m_Binary.data(), GLsizei(m_Binary.size()));
    TVK_CHECK_GL_ERROR("glProgramBinary");
    BindAttributeLocations();
    const bool linked = CheckLinkStatus(false);
    m_linkState.store(linked ? ShaderProgramLinkState::READY : ShaderProgramLinkState::FAILED);
    return linked;
}

void ShaderProgram::WaitForAsyncCompile() {
    TVK_ASSERT(RenderDevice::InstancePtr() && RenderDevice::Instance().GetCurrentThreadRenderContext());
    const ShaderProgramLinkState state = m_linkState.load();
    if ((m_compileFlags & SHADER_COMPILE_ASYNC) != 0 &&
        (state == ShaderProgramLinkState::COMPILING || state == ShaderProgramLinkState::LINKING ||
         state == ShaderProgramLinkState::LINK_PENDING || state == ShaderProgramLinkState::POST_LINK) &&
        m_compileTask.valid()) {
        m_compileTask.wait();
    }
    if (m_syncFence.IsCreated()) {
        m_syncFence.WaitServer();
        m_syncFence.Destroy();
    }
}

bool ShaderProgram::IsReady() const {
    const ShaderProgramLinkState state = m_linkState.load();
    if (state == ShaderProgramLinkState::UNINITIALISED) {
        TVK_LOG(logger::LOGLEVEL_WARN, "%s called on uninitialised shader", "IsReady");
    }
    return state == ShaderProgramLinkState::READY;
}

uint32_t ShaderProgram::GetNativeShaderProgram() {
    WaitForAsyncCompile();
    return m_GLProgramObject;
}

void ShaderProgram::OnEndFrame() {
    RenderDevice* device = RenderDevice::InstancePtr();
    if (device == nullptr || device->GetPrimaryRenderContext() == nullptr) return;
    device->RunOnRenderThread([this](RenderContext& context) {
        if (context.IsObjectAlive(this) && m_syncFence.IsCreated()) {
            m_syncFence.WaitServer();
            m_syncFence.Destroy();
        }
    });
}

void ShaderProgram::Destroy() { DestroyInternal(false); }

void ShaderProgram::DestroyInternal(bool insideCompileTask) {
    if (m_linkState.load() == ShaderProgramLinkState::UNINITIALISED) {
        MarkAsDead();
        TVK_ASSERT(m_GLProgramObject == 0);
        return;
    }
    if (!insideCompileTask && RenderDevice::InstancePtr() &&
        RenderDevice::Instance().GetCurrentThreadRenderContext()) {
        WaitForAsyncCompile();
    }
    const uint32_t program = m_GLProgramObject;
    ReleaseNativeResourcesInternal(insideCompileTask);
    m_numAttachedShaders = m_numActiveUniforms = m_numActiveAttributes = 0;
    if (program != 0) {
        m_stateCache.Clear();
        m_samplerStateCache.clear();
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        m_nameIndexCache.clear();
    }
}

void ShaderProgram::ReleaseNativeResources() { ReleaseNativeResourcesInternal(false); }

void ShaderProgram::ReleaseNativeResourcesInternal(bool insideCompileTask) {
    if (!insideCompileTask && RenderDevice::InstancePtr() &&
        RenderDevice::Instance().GetCurrentThreadRenderContext()) {
        WaitForAsyncCompile();
    }
    MarkAsDead();
    if (ComputeShaderManager* manager = ComputeShaderManager::InstancePtr()) {
        manager->Unregister(m_ComputeShaderSource.GetHash(), m_ComputeShader);
    }
    if (PixelShaderManager* manager = PixelShaderManager::InstancePtr()) {
        manager->Unregister(m_PixelShaderSource.GetHash(), m_PixelShader);
    }
    if (VertexShaderManager* manager = VertexShaderManager::InstancePtr()) {
        manager->Unregister(m_VertexShaderSource.GetHash(), m_VertexShader);
    }
    TVK_ASSERT(m_PixelShader.get() == nullptr && m_VertexShader.get() == nullptr && m_ComputeShader.get() == nullptr);
    // A fence nobody consumed (no context waited yet) goes with the program.
    m_syncFence.Destroy();
    if (m_GLProgramObject != 0) {
        if (!IsGLContextLost() && glIsProgram(m_GLProgramObject)) {
            glDeleteProgram(m_GLProgramObject);
            TVK_CHECK_GL_ERROR("glDeleteProgram");
        }
        m_GLProgramObject = 0;
    }
    TVK_ASSERT(!RenderDevice::InstancePtr() || !RenderDevice::Instance().GetDeviceCaps().m_SyncFenceObjectsSync ||
               !m_syncFence.IsCreated());
    m_linkState.store(ShaderProgramLinkState::UNINITIALISED);
}

uint32_t ShaderProgram::LookupIndex(LookupKind kind, const HashedString& name) {
    TVK_ASSERT((m_compileFlags & SHADER_THREAD_SAFE_CACHE) || this_thread::IsMainThread());
    const bool threadSafe = (m_compileFlags & SHADER_THREAD_SAFE_CACHE) != 0;
    // The kind goes into the key's top bits: the name hash is 32 bits wide.
    const uint64_t key = (uint64_t(kind) << 32) | (name.GetHash() & 0xFFFFFFFFull);
    {
        std::unique_lock<std::mutex> lock = threadSafe ? std::unique_lock<std::mutex>(m_cacheMutex)
                                                       : std::unique_lock<std::mutex>();
        auto it = m_nameIndexCache.find(key);
        if (it != m_nameIndexCache.end()) return it->second;
    }
    WaitForAsyncCompile();
    TVK_ASSERT(m_GLProgramObject);
    uint32_t index = INVALID_INDEX;
    switch (kind) {
        case LOOKUP_UNIFORM:
            index = uint32_t(glGetUniformLocation(m_GLProgramObject, name.c_str()));
            TVK_CHECK_GL_ERROR("glGetUniformLocation");
            break;
        case LOOKUP_BLOCK:
            index = glGetUniformBlockIndex(m_GLProgramObject, name.c_str());
            TVK_CHECK_GL_ERROR("glGetUniformBlockIndex");
            break;
        case LOOKUP_STORAGE:
            index = glGetProgramResourceIndex(m_GLProgramObject, GL_SHADER_STORAGE_BLOCK, name.c_str());
            TVK_CHECK_GL_ERROR("glGetProgramResourceIndex");
            break;
    }
    std::unique_lock<std::mutex> lock = threadSafe ? std::unique_lock<std::mutex>(m_cacheMutex)
                                                   : std::unique_lock<std::mutex>();
    m_nameIndexCache[key] = index;
    return index;
}

int ShaderProgram::GetUniformLocationIndex(const HashedString& constName) {
    TVK_ASSERT(constName.c_str() != nullptr);
    return int(LookupIndex(LOOKUP_UNIFORM, constName));
}

uint32_t ShaderProgram::GetConstBlockIndex(const HashedString& constBlockName) {
    TVK_ASSERT(constBlockName.c_str() != nullptr);
    return LookupIndex(LOOKUP_BLOCK, constBlockName);
}

uint32_t ShaderProgram::GetStorageBufferIndex(const HashedString& storageBufferName) {
    TVK_ASSERT(storageBufferName.c_str() != nullptr);
    return LookupIndex(LOOKUP_STORAGE, storageBufferName);
}

int ShaderProgram::GetConstBlockSize(const HashedString& constBlockName) {
    const uint32_t index = GetConstBlockIndex(constBlockName);
    if (index == INVALID_INDEX) return -1;
    GLint size = -1;
    glGetActiveUniformBlockiv(m_GLProgramObject, index, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    TVK_CHECK_GL_ERROR("glGetActiveUniformBlockiv");
    return size;
}

int ShaderProgram::GetUniformBindingIndex(const HashedString& name) {
    TVK_ASSERT(name.c_str() != nullptr);
    TVK_ASSERT((m_compileFlags & SHADER_THREAD_SAFE_CACHE) || this_thread::IsMainThread());
    const bool threadSafe = (m_compileFlags & SHADER_THREAD_SAFE_CACHE) != 0;
    {
        std::unique_lock<std::mutex> lock = threadSafe ? std::unique_lock<std::mutex>(m_cacheMutex)
                                                       : std::unique_lock<std::mutex>();
        auto it = m_bindingCache.find(name.GetHash());
        if (it != m_bindingCache.end()) return it->second;
    }
    WaitForAsyncCompile();
    TVK_ASSERT(m_GLProgramObject);
    const int location = GetUniformLocationIndex(name);
    if (location == -1) return -1;
    GLint value = -1;
    glGetUniformiv(m_GLProgramObject, location, &value);
    TVK_CHECK_GL_ERROR("glGetUniformiv");
    std::unique_lock<std::mutex> lock = threadSafe ? std::unique_lock<std::mutex>(m_cacheMutex)
                                                   : std::unique_lock<std::mutex>();
    m_bindingCache[name.GetHash()] = value;
    return value;
}

void ShaderProgram::BindConstBufferSlot(unsigned slot, const HashedString& constBlockName,
                                        unsigned constBufferSizeBytes) {
    const uint32_t index = GetConstBlockIndex(constBlockName);
    if (index != INVALID_INDEX) {
        glUniformBlockBinding(m_GLProgramObject, index, slot);
        TVK_CHECK_GL_ERROR("glUniformBlockBinding");
    }
    TVK_ASSERT(GetConstBlockSize(constBlockName) == (int)constBufferSizeBytes ||
               GetConstBlockSize(constBlockName) == -1);
}

void ShaderProgram::SetProgramActive(RenderContext& renderContext) const { renderContext.SetShaders(this); }

void ShaderProgram::SetProgramActive() const {
    TVK_ASSERT((RenderDevice::InstancePtr()) != nullptr &&
               (RenderDevice::Instance().GetCurrentThreadRenderContext() != nullptr));
    if (RenderDevice::InstancePtr() == nullptr) return;
    if (RenderContext* context = RenderDevice::Instance().GetCurrentThreadRenderContext()) SetProgramActive(*context);
}

void ShaderProgram::SetShaderConstSampler(int location, int textureUnit) {
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    if (location < 0) return;
    auto it = m_samplerStateCache.find(location);
    if (it != m_samplerStateCache.end() && it->second == textureUnit) return;
    m_samplerStateCache[location] = textureUnit;
    SetProgramActive();
    glUniform1i(location, textureUnit);
    TVK_CHECK_GL_ERROR("glUniform1i");
}

template <class Upload>
void ShaderProgram::SendUpload(const Upload& upload) {
    RenderDevice::Instance().RunOnRenderThread([this, upload](RenderContext& context) {
        if (!context.IsObjectAlive(this) || !IsReady()) return;
        SetProgramActive(context);
        upload();
    });
}

const void* ShaderProgram::CommandData(const void* data, size_t /*bytes*/) {
    // The device's contexts run commands at once, before the setter returns,
    // so the caller's array outlives the command.
    TVK_ASSERT(!RenderDevice::Instance().ShouldDefer());
    return data;
}

template <class Upload, class... V>
void ShaderProgram::SetScalarConst(int location, const char* label, Upload upload, V... values) {
    if (location < 0 || !m_stateCache.SetShaderConstScalars(unsigned(location), values...)) return;
    SendUpload([=] {
        upload(location, values...);
        TVK_CHECK_GL_ERROR(label);
    });
}

void ShaderProgram::SetShaderConstFloat1(int location, float x) {
    SetScalarConst(location, "__glewUniform1f", glUniform1f, x);
}
void ShaderProgram::SetShaderConstInt1(int location, int x) {
    TVK_ASSERT(location < 0 || m_samplerStateCache.find(location) == m_samplerStateCache.end());
    SetScalarConst(location, "__glewUniform1i", glUniform1i, x);
}
void ShaderProgram::SetShaderConstFloat2(int location, float x, float y) {
    SetScalarConst(location, "__glewUniform2f", glUniform2f, x, y);
}
void ShaderProgram::SetShaderConstInt2(int location, int x, int y) {
    SetScalarConst(location, "__glewUniform2i", glUniform2i, x, y);
}
void ShaderProgram::SetShaderConstFloat3(int location, float x, float y, float z) {
    SetScalarConst(location, "__glewUniform3f", glUniform3f, x, y, z);
}
void ShaderProgram::SetShaderConstInt3(int location, int x, int y, int z) {
    SetScalarConst(location, "__glewUniform3i", glUniform3i, x, y, z);
}
void ShaderProgram::SetShaderConstFloat4(int location, float x, float y, float z, float w) {
    SetScalarConst(location, "__glewUniform4f", glUniform4f, x, y, z, w);
}
void ShaderProgram::SetShaderConstInt4(int location, int x, int y, int z, int w) {
    SetScalarConst(location, "__glewUniform4i", glUniform4i, x, y, z, w);
}
void ShaderProgram::SetShaderConstVector3(int location, const math::Vector3T<float>* pVectors) {
    TVK_ASSERT(pVectors);
    if (pVectors == nullptr) return;
    SetScalarConst(location, "__glewUniform3f", glUniform3f, pVectors->x, pVectors->y, pVectors->z);
}
void ShaderProgram::SetShaderConstVector4(int location, const math::Vector4T<float>* pVectors) {
    TVK_ASSERT(pVectors);
    if (pVectors == nullptr) return;
    const math::Vector4T<float>& v = *pVectors;
    SetScalarConst(location, "__glewUniform4f", glUniform4f, v.x, v.y, v.z, v.w);
}

namespace {

// Uploads elements of `T` as the floats they are made of, through a
// glUniform*fv entry point...
template <class T>
auto AsFloats(void(GLAPIENTRY* upload)(GLint, GLsizei, const GLfloat*)) {
    return [upload](int l, GLsizei c, const T* d) { upload(l, c, reinterpret_cast<const float*>(d)); };
}
// ... or untransposed, through a glUniformMatrix*fv entry point.
template <class T>
auto AsFloats(void(GLAPIENTRY* upload)(GLint, GLsizei, GLboolean, const GLfloat*)) {
    return [upload](int l, GLsizei c, const T* d) { upload(l, c, GL_FALSE, reinterpret_cast<const float*>(d)); };
}

}  // namespace

// The array setters: each is one element type and width of SetConstArray.
template <class T, unsigned N, class CacheSet, class Upload>
void ShaderProgram::SetConstArray(int location, unsigned count, const T* values, unsigned cacheMode,
                                  const CacheSet& cacheSet, const char* label, const Upload& upload) {
    TVK_ASSERT_MSG(count >= 1 && values, "count >= 1 && values");
    if (location < 0 || count < 1 || values == nullptr) return;
    if ((cacheMode & 1u) != 0) {
        if (!cacheSet()) return;
    } else if ((cacheMode & 2u) != 0) {
        m_stateCache.ClearShaderConst(unsigned(location), count * N);
    }
    const auto* data = static_cast<const T*>(CommandData(values, count * N * 4));
    SendUpload([=] {
        upload(location, GLsizei(count), data);
        TVK_CHECK_GL_ERROR(label);
    });
}

void ShaderProgram::SetShaderConstFloat1Array(int location, unsigned count, const float* pFloatArray,
                                              unsigned cacheMode) {
    SetConstArray<float, 1>(
        location, count, pFloatArray, cacheMode,
        [&] { return m_stateCache.SetShaderConstFloat1Array(unsigned(location), count, pFloatArray); },
        "__glewUniform1fv", [](int l, GLsizei c, const float* d) { glUniform1fv(l, c, d); });
}
void ShaderProgram::SetShaderConstFloat2Array(int location, unsigned count, const float* pFloatArray) {
    SetConstArray<float, 2>(
        location, count, pFloatArray, 1,
        [&] { return m_stateCache.SetShaderConstFloat2Array(unsigned(location), count, pFloatArray); },
        "__glewUniform2fv", [](int l, GLsizei c, const float* d) { glUniform2fv(l, c, d); });
}
void ShaderProgram::SetShaderConstFloat3Array(int location, unsigned count, const float* pFloatArray) {
    SetConstArray<float, 3>(
        location, count, pFloatArray, 1,
        [&] { return m_stateCache.SetShaderConstFloat3Array(unsigned(location), count, pFloatArray); },
        "__glewUniform3fv", [](int l, GLsizei c, const float* d) { glUniform3fv(l, c, d); });
}
void ShaderProgram::SetShaderConstFloat4Array(int location, unsigned count, const float* pFloatArray,
                                              unsigned cacheMode) {
    SetConstArray<float, 4>(
        location, count, pFloatArray, cacheMode,
        [&] { return m_stateCache.SetShaderConstFloat4Array(unsigned(location), count, pFloatArray); },
        "__glewUniform4fv", [](int l, GLsizei c, const float* d) { glUniform4fv(l, c, d); });
}
void ShaderProgram::SetShaderConstInt1Array(int location, unsigned count, const int* pIntArray) {
    SetConstArray<int, 1>(
        location, count, pIntArray, 1,
        [&] { return m_stateCache.SetShaderConstInt1Array(unsigned(location), count, pIntArray); }, "__glewUniform1iv",
        [](int l, GLsizei c, const int* d) { glUniform1iv(l, c, d); });
}
void ShaderProgram::SetShaderConstInt2Array(int location, unsigned count, const int* pIntArray) {
    SetConstArray<int, 2>(
        location, count, pIntArray, 1,
        [&] { return m_stateCache.SetShaderConstInt2Array(unsigned(location), count, pIntArray); }, "__glewUniform2iv",
        [](int l, GLsizei c, const int* d) { glUniform2iv(l, c, d); });
}
void ShaderProgram::SetShaderConstInt3Array(int location, unsigned count, const int* pIntArray) {
    SetConstArray<int, 3>(
        location, count, pIntArray, 1,
        [&] { return m_stateCache.SetShaderConstInt3Array(unsigned(location), count, pIntArray); }, "__glewUniform3iv",
        [](int l, GLsizei c, const int* d) { glUniform3iv(l, c, d); });
}
void ShaderProgram::SetShaderConstInt4Array(int location, unsigned count, const int* pIntArray) {
    SetConstArray<int, 4>(
        location, count, pIntArray, 1,
        [&] { return m_stateCache.SetShaderConstInt4Array(unsigned(location), count, pIntArray); }, "__glewUniform4iv",
        [](int l, GLsizei c, const int* d) { glUniform4iv(l, c, d); });
}
void ShaderProgram::SetShaderConstUInt1Array(int location, unsigned count, const unsigned* pUIntArray,
                                             unsigned cacheMode) {
    SetConstArray<unsigned, 1>(
        location, count, pUIntArray, cacheMode,
        [&] { return m_stateCache.SetShaderConstUInt1Array(unsigned(location), count, pUIntArray); },
        "__glewUniform1uiv", [](int l, GLsizei c, const unsigned* d) { glUniform1uiv(l, c, d); });
}
void ShaderProgram::SetShaderConstUint4Array(int location, unsigned count, const unsigned* pUintArray,
                                             unsigned cacheMode) {
    // The cache keeps four-wide values as floats: it compares their bits.
    SetConstArray<unsigned, 4>(
        location, count, pUintArray, cacheMode,
        [&] {
            return m_stateCache.SetShaderConstFloat4Array(unsigned(location), count,
                                                          reinterpret_cast<const float*>(pUintArray));
        },
        "__glewUniform4uiv", [](int l, GLsizei c, const unsigned* d) { glUniform4uiv(l, c, d); });
}
void ShaderProgram::SetShaderConstVector2(int location, unsigned count, const math::Vector2T<float>* pVectors) {
    SetConstArray<math::Vector2T<float>, 2>(
        location, count, pVectors, 1,
        [&] { return m_stateCache.SetShaderConstVector2(unsigned(location), count, pVectors); }, "__glewUniform2fv",
        AsFloats<math::Vector2T<float>>(glUniform2fv));
}
void ShaderProgram::SetShaderConstVector3(int location, unsigned count, const math::Vector3T<float>* pVectors) {
    SetConstArray<math::Vector3T<float>, 3>(
        location, count, pVectors, 1,
        [&] { return m_stateCache.SetShaderConstVector3(unsigned(location), count, pVectors); }, "__glewUniform3fv",
        AsFloats<math::Vector3T<float>>(glUniform3fv));
}
void ShaderProgram::SetShaderConstVector4(int location, unsigned count, const math::Vector4T<float>* pVectors,
                                          unsigned cacheMode) {
    SetConstArray<math::Vector4T<float>, 4>(
        location, count, pVectors, cacheMode,
        [&] { return m_stateCache.SetShaderConstVector4(unsigned(location), count, pVectors); }, "__glewUniform4fv",
        AsFloats<math::Vector4T<float>>(glUniform4fv));
}
void ShaderProgram::SetShaderConstMatrix2(int location, unsigned count, const math::Matrix22T<float>* pMatrices,
                                          unsigned cacheMode) {
    SetConstArray<math::Matrix22T<float>, 4>(
        location, count, pMatrices, cacheMode,
        [&] { return m_stateCache.SetShaderConstMatrix2(unsigned(location), count, pMatrices); },
        "glUniformMatrix2fvNoTranspose", AsFloats<math::Matrix22T<float>>(glUniformMatrix2fv));
}
void ShaderProgram::SetShaderConstMatrix3(int location, unsigned count, const math::Matrix33T<float>* pMatrices,
                                          unsigned cacheMode) {
    SetConstArray<math::Matrix33T<float>, 9>(
        location, count, pMatrices, cacheMode,
        [&] { return m_stateCache.SetShaderConstMatrix3(unsigned(location), count, pMatrices); },
        "glUniformMatrix3fvNoTranspose", AsFloats<math::Matrix33T<float>>(glUniformMatrix3fv));
}
void ShaderProgram::SetShaderConstMatrix4(int location, unsigned count, const math::Matrix44T<float>* pMatrices,
                                          unsigned cacheMode) {
    SetConstArray<math::Matrix44T<float>, 16>(
        location, count, pMatrices, cacheMode,
        [&] { return m_stateCache.SetShaderConstMatrix4(unsigned(location), count, pMatrices); },
        "glUniformMatrix4fvNoTranspose", AsFloats<math::Matrix44T<float>>(glUniformMatrix4fv));
}

}  // namespace tvk::render
