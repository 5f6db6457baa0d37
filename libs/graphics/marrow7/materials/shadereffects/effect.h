#pragma once
// An effect: a switch of the shader permutations and, for the types that
// have one, a module that owns the effect's resources and shader constants.
// A plain Effect is a switch alone; modules derive from ShaderEffect, whose
// resources follow the graphics quality.
namespace tvk::render {
class DrawCallState;
class RenderContext;
class ShaderProgram;
struct Viewport;
}  // namespace tvk::render

namespace tvk::tweak {
class ContainerGroup;
}  // namespace tvk::tweak

namespace tvk::graphics {

class EffectManager;
class Shader;

// Whether the device binds constant blocks as uniform buffers; without, the
// modules set plain uniforms.
bool EffectUniformBuffersSupported();
// The modules update their constant buffers on the calling thread.
constexpr int EFFECT_BUFFER_UPDATE_NOW = 1;

enum GraphicsQuality : int {
    GRAPHICS_QUALITY_NONE = -1,
    GRAPHICS_QUALITY_LOW = 0,
    GRAPHICS_QUALITY_MEDIUM = 1,
    GRAPHICS_QUALITY_HIGH = 2,
    GRAPHICS_QUALITY_ULTRA = 3,
};

class Effect {
public:
    virtual ~Effect() = default;
    virtual bool Initialise() { return CreateRenderingResources(); }
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual bool IsSupported() const { return true; }
    virtual void RenderDebug(const render::Viewport& viewport) const { (void)viewport; }
    // A plain effect has no constants: the manager never asks it.
    virtual void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                                    Shader& shader) const;
    virtual void BindConstBufferToShader(render::ShaderProgram& program) const { (void)program; }
    virtual bool CreateRenderingResources() { return true; }
    virtual void DestroyRenderingResources() {}
    virtual void OnEndFrame() {}
    // The core let its large targets be made (MW7Core::ReleaseLargeTargets):
    // a module that held back its own makes them now; false when it cannot.
    virtual bool OnLargeTargetsReleased() { return true; }
    // The module's developer controls, on pages of the group.
    virtual void InitialiseTweakVars(tweak::ContainerGroup& group, EffectManager& effects) {
        (void)group;
        (void)effects;
    }
};

class ShaderEffect : public Effect {
public:
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override = 0;
    bool CreateRenderingResources() override { return OnQualityChange(m_quality); }
    void DestroyRenderingResources() override { OnQualityChange(GRAPHICS_QUALITY_NONE); }
    virtual bool OnQualityChange(GraphicsQuality quality) {
        (void)quality;
        return true;
    }
    bool SetQuality(GraphicsQuality quality);
    GraphicsQuality GetQuality() const { return m_quality; }

private:
    GraphicsQuality m_quality = GRAPHICS_QUALITY_NONE;
};

}  // namespace tvk::graphics
