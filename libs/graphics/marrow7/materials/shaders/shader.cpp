/*
 * Builds one shader permutation and carries it from the request check to its first draw. The
 * constructor compiles the texts it is given and, if that fails, rebuilds them from the type's
 * sources with library files read from disk. PostBuild then binds the effect manager's constant
 * blocks if the program is ready; otherwise PreRender tries again at each use. These steps share
 * m_bound, which is set after a bind and cleared when the program is destroyed or rebuilt. The
 * constructor doesn't check the request, so callers validate first.
 */
#include "graphics/marrow7/materials/shaders/shader.h"

#include <vector>

#include "core/assert.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shader_sources.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/device/render_device.h"
#include "logger/logger.h"
#include "tvl/string/hash_combine.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

namespace {

// Null while no render device exists. The constructor and PostBuild both treat that as a device
// without the capability they ask about.
const render::RenderDeviceCaps* DeviceCaps() {
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    return device != nullptr ? &device->GetDeviceCaps() : nullptr;
}

void LogEffects(const EffectList& effects) {
    LOG_DEBUG("Missing effects:");
    for (int type = 0; type < EFFECT_TYPE_COUNT; ++type) {
        if (effects.Contains(EffectType(type))) LOG_DEBUG("EffectID: %s (%u)", EffectTypeStrings[type], unsigned(type));
    }
}

// The effects outside a list: a request's words with the list's cleared.
EffectList Outside(const EffectList& requested, const EffectList& allowed) {
    EffectList outside;
    for (int type = 0; type < EFFECT_TYPE_COUNT; ++type) {
        if (requested.Contains(EffectType(type)) && !allowed.Contains(EffectType(type))) outside.Add(EffectType(type));
    }
    return outside;
}

}  // namespace

// The vertex text is mixed in first, then the pixel text, and a hash passed to the constructor has
// to be made the same way to compare with one from a reload. Each text counts up to its first null
// character, as it does when handed to the program.
uint64_t Shader::SourceHash(const std::string& vertexText, const std::string& pixelText) {
    uint64_t hash = 0;
    hash_combine(hash, HashStringFNV1(vertexText.c_str()));
    hash_combine(hash, HashStringFNV1(pixelText.c_str()));
    return hash;
}

// The range test comes first because the type is then used to look up its sources. The lists of
// both stages are joined: for GUIVS with GUIFS, VERTEX_TRANSFORMS2D plus GUI_MASK passes although
// each stage lists only one of them, while GUI_MASK alone fails for want of the mandatory effect.
bool Shader::IsValidRequest(ShaderType type, const EffectList& requested) {
    if (type < 0 || type >= SHADER_TYPE_COUNT) return false;
    // Bits 121 to 127 name no effect.
    if ((requested.GetWord(1) >> (EFFECT_TYPE_COUNT - 64)) != 0) return false;
    const ShaderTypeValue& pair = *type;
    const EffectList mandatory = pair.m_vertexSource->GetMandatoryEffects() | pair.m_pixelSource->GetMandatoryEffects();
    const EffectList allowed = mandatory | pair.m_vertexSource->GetOptionalEffects() | pair.m_pixelSource->GetOptionalEffects();
    return allowed.Contains(requested) && requested.Contains(mandatory);
}

bool Shader::ValidateShader(ShaderType type, const ShaderSource& vertexSource, const ShaderSource& pixelSource,
                            const EffectList& requested, const render::VertexDeclaration* declaration,
                            const std::string& vertexText) {
    const EffectList mandatory = vertexSource.GetMandatoryEffects() | pixelSource.GetMandatoryEffects();
    const EffectList allowed = mandatory | vertexSource.GetOptionalEffects() | pixelSource.GetOptionalEffects();
    bool valid = true;
    const EffectList unlisted = Outside(requested, allowed);
    // Outside() walks the named types only, so a stray high bit would leave its result empty. With
    // 121 types the shift is 57, which leaves just bits 121 to 127 of the second word.
    const bool beyondLastType = (requested.GetWord(1) >> (EFFECT_TYPE_COUNT - 64)) != 0;
    if (!unlisted.IsEmpty() || beyondLastType) {
        LOG_ERROR("Requested effects not available in provided shader. Shader type: %i", int(type));
        LogEffects(unlisted);
        TVK_ASSERT(unlisted.IsEmpty() && !beyondLastType);
        valid = false;
    }
    // Runs even after the first check has failed, so one call can report both kinds of error.
    const EffectList missing = Outside(mandatory, requested);
    if (!missing.IsEmpty()) {
        LOG_ERROR("Missing mandatory effects for requested shader. Shader type: %i", int(type));
        LogEffects(missing);
        TVK_ASSERT(missing.IsEmpty());
        valid = false;
    }
    if (declaration != nullptr) {
        const auto& elements = declaration->GetVertexElemDescs();
        for (size_t i = 0; i < elements.size(); ++i) {
            const char* name = elements[i].m_Name;
            TVK_ASSERT_MSG(name != nullptr && *name != '\0', "elementDescs[i].m_Name");
            if (name == nullptr || *name == '\0') continue;
            // A plain text search, so a name contained in a longer one also counts as found. Names
            // containing aDummy are exempt, and a miss is only logged: it doesn't change the
            // result.
            if (vertexText.find(name) == std::string::npos && std::string(name).find("aDummy") == std::string::npos) {
                LOG_DEBUG("Shader: Warning, referenced vertex attribute %s not found in vertex shader source!", name);
            }
        }
    }
    return valid;
}

Shader::Shader(ShaderType type, const std::string& vertexText, const std::string& pixelText, uint64_t sourceHash,
               const EffectList& effects, const render::VertexDeclaration* declaration,
               const EffectManager& effectManager, uint8_t compileFlags, int pass)
    : m_type(type), m_effects(effects), m_pass(pass), m_sourceHash(sourceHash), m_program(""),
      m_compileFlags(compileFlags) {
    const render::RenderDeviceCaps* caps = DeviceCaps();
    if (caps == nullptr || !caps->m_MultithreadedShaderCompilation) {
        // Cleared before the program is created, because the compile and the later decisions in
        // PostBuild and PreRender must work from the same flags.
        m_compileFlags &= uint8_t(~render::SHADER_COMPILE_THREADED_ASYNC);
    }
    const bool created = CreateProgram(vertexText, pixelText, declaration, m_compileFlags);
    // Taken before the failure is handled, so a shader that never compiles uses up a number too.
    m_constructionNumber = m_constructedShaderCount++;
    if (!created) {
        // A failed compile switches the library to the files on disk for good,
        // so that a corrected file is picked up by the rebuild.
        shadersourceprovider::ClearResourceCache();
        shadersourceprovider::ForceFileLoading();
        // A successful reload runs PostBuild itself, hence the return that follows. After a failed
        // one the object exists without a program and m_bound stays false.
        ReloadProgramFromSource(effectManager, SHADER_RELOAD_UNTIL_COMPILED_NOW);
        return;
    }
    PostBuild(effectManager);
}

bool Shader::CreateProgram(const std::string& vertexText, const std::string& pixelText,
                           const render::VertexDeclaration* declaration, uint8_t flags) {
    // A request without a layout builds with no bound attribute locations.
    const bool created = declaration != nullptr
                             ? m_program.CreateFromSourceString(vertexText.c_str(), pixelText.c_str(), declaration, flags)
                             : m_program.CreateFromSourceString(vertexText.c_str(), pixelText.c_str(), nullptr, 0u, flags);
    m_program.SetName(ShaderTypeStrings[m_type]);
    return created;
}

bool Shader::ReloadProgramFromSource(const EffectManager& effectManager, ShaderReloadMode mode) {
    // The program's own layout, kept across the destruction of the program.
    const auto& held = m_program.GetVertexDecl().GetVertexElemDescs();
    const std::vector<render::VertexElementDesc> elements(held.data(), held.data() + held.size());
    // Both UNTIL_COMPILED modes behave alike here: flags 0 and up to three attempts.
    // SHADER_RELOAD_ONCE makes one attempt with the shader's own flags.
    const uint8_t flags = mode == SHADER_RELOAD_ONCE ? m_compileFlags : uint8_t(0);
    const int attempts = mode == SHADER_RELOAD_ONCE ? 1 : MAX_REBUILD_ATTEMPTS;
    const ShaderTypeValue& pair = *m_type;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        DestroyProgram();
        const std::string vertexText = pair.m_vertexSource->GetSource(effectManager, m_effects);
        const std::string pixelText = pair.m_pixelSource->GetSource(effectManager, m_effects);
        // The texts are generated anew on each attempt and may differ from those the shader was
        // made with, so the hash is renewed with them. Anything that files shaders by hash has to
        // read it again after a reload.
        m_sourceHash = SourceHash(vertexText, pixelText);
        const bool created = m_program.CreateFromSourceString(vertexText.c_str(), pixelText.c_str(),
                                                              elements.empty() ? nullptr : elements.data(),
                                                              unsigned(elements.size()), flags);
        m_program.SetName(ShaderTypeStrings[m_type]);
        // SHADER_RELOAD_ONCE leaves here even on failure; PostBuild then binds nothing unless the
        // program reports ready.
        if (created || mode == SHADER_RELOAD_ONCE) {
            PostBuild(effectManager);
            return created;
        }
        // Without this the next attempt could be served the same cached library text and fail the
        // same way.
        shadersourceprovider::ClearResourceCache();
    }
    // The render thread is not held for a source that cannot be fixed: the
    // shader stays without a program and is skipped until the next reload.
    LOG_ERROR("Shader %s could not be built after %d attempts and is skipped", ShaderTypeStrings[m_type], attempts);
    return false;
}

void Shader::RebuildProgramFromInternalSource(const EffectManager& effectManager) {
    // The old bind doesn't carry over to the rebuilt program, so the flag drops first and
    // PostBuild or a later PreRender sets it again.
    m_bound = false;
    // The program keeps its texts only until it links; without a driver
    // binary the texts are made again from the sources.
    if (!m_program.HasBinary()) {
        ReloadProgramFromSource(effectManager, SHADER_RELOAD_ONCE);
        return;
    }
    m_program.RebuildFromInternalSource();
    PostBuild(effectManager);
}

void Shader::PostBuild(const EffectManager& effectManager) {
    const render::RenderDeviceCaps* caps = DeviceCaps();
    // For an asynchronous compile on a multi-context device the bind is left to PreRender, even if
    // the program is already finished.
    if ((m_compileFlags & render::SHADER_COMPILE_ASYNC) != 0 && caps != nullptr && caps->m_MultiContext) return;
    if (!m_program.IsReady()) return;
    effectManager.BindConstBufferToShader(m_program, m_effects);
    m_bound = true;
}

void Shader::PreRender(const EffectManager& effectManager) {
    m_program.PreRender();
    if (m_bound) return;
    // Asynchronous but not threaded: the draw waits here for the compile to end. With the full
    // threaded flags it doesn't wait; the shader stays unbound and the next PreRender looks again.
    if ((m_compileFlags & render::SHADER_COMPILE_THREADED_ASYNC) == render::SHADER_COMPILE_ASYNC) {
        m_program.WaitForAsyncCompile();
        TVK_ASSERT_MSG(m_program.IsReady(), "m_program.IsReady()");
    }
    if (m_program.IsReady()) {
        effectManager.BindConstBufferToShader(m_program, m_effects);
        m_bound = true;
    }
}

// Ready means bound, not merely linked: a finished program still waiting for its constant blocks
// gives false.
bool Shader::IsReady() const {
    if (m_bound) TVK_ASSERT_MSG(m_program.IsReady(), "m_program.IsReady()");
    return m_bound;
}

void Shader::DestroyProgram() {
    m_program.Destroy();
    // Must drop with the program, or IsReady() would assert on a destroyed one and PreRender would
    // skip the bind after a rebuild.
    m_bound = false;
}

}  // namespace tvk::graphics
