#pragma once
// One compiled shader permutation: its type, the effect list it was asked
// for, the hash of its two texts (equal texts share one shader), and the
// device program built from them. Bound once the effect manager has bound
// its constant blocks to the program.
#include <cstdint>
#include <string>

#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/materials/shaders/shader_type.h"
#include "hal/render/shaders/shader_program.h"

namespace tvk::graphics {

class EffectManager;

enum ShaderReloadMode : int {
    // Rebuild with compile flags 0 until it compiles (within the limit).
    SHADER_RELOAD_UNTIL_COMPILED = 0,
    SHADER_RELOAD_UNTIL_COMPILED_NOW = 1,
    // One attempt with the shader's own compile flags.
    SHADER_RELOAD_ONCE = 2,
};

class Shader {
public:
    // Attempts of a rebuild that keeps failing before the shader is given up
    // (each attempt reads the library files again).
    static constexpr int MAX_REBUILD_ATTEMPTS = 3;

    Shader(ShaderType type, const std::string& vertexText, const std::string& pixelText, uint64_t sourceHash,
           const EffectList& effects, const render::VertexDeclaration* declaration, const EffectManager& effectManager,
           uint8_t compileFlags, int pass);
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // The request's effects against the type's two sources: logs and
    // asserts on an effect neither lists or a missing mandatory one; warns
    // of declaration elements the vertex text never names. False when the
    // request must not be built.
    static bool ValidateShader(ShaderType type, const ShaderSource& vertexSource, const ShaderSource& pixelSource,
                               const EffectList& requested, const render::VertexDeclaration* declaration,
                               const std::string& vertexText);
    // The same check on the effects alone, without logging.
    static bool IsValidRequest(ShaderType type, const EffectList& requested);
    static uint64_t SourceHash(const std::string& vertexText, const std::string& pixelText);

    bool ReloadProgramFromSource(const EffectManager& effectManager, ShaderReloadMode mode);
    void RebuildProgramFromInternalSource(const EffectManager& effectManager);
    void PostBuild(const EffectManager& effectManager);
    void PreRender(const EffectManager& effectManager);
    bool IsReady() const;
    void DestroyProgram();

    render::ShaderProgram& GetProgram() { return m_program; }
    const render::ShaderProgram& GetProgram() const { return m_program; }
    ShaderType GetType() const { return m_type; }
    const EffectList& GetEffects() const { return m_effects; }
    uint64_t GetSourceHash() const { return m_sourceHash; }
    uint32_t GetConstructionNumber() const { return m_constructionNumber; }
    int GetRenderPass() const { return m_pass; }
    uint8_t GetCompileFlags() const { return m_compileFlags; }
    bool IsBound() const { return m_bound; }

    static inline uint32_t m_constructedShaderCount = 0;

private:
    bool CreateProgram(const std::string& vertexText, const std::string& pixelText,
                       const render::VertexDeclaration* declaration, uint8_t flags);

    ShaderType m_type;
    EffectList m_effects;
    uint32_t m_constructionNumber = 0;
    int m_pass;
    uint64_t m_sourceHash;
    render::ShaderProgram m_program;
    uint8_t m_compileFlags;
    bool m_bound = false;
};

}  // namespace tvk::graphics
