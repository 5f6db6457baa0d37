#pragma once
// The four effects switched off by default: FXAA (identifier 2, priority 0),
// outline and shadow (3, 0), equirectangular capture (4, 10) and depth of
// field (6, 5, in its own header), with the configurations the controller
// hands them.
#include <cstdint>
#include <memory>

#include "graphics/postprocess/screeneffects/depth_of_field_effect.h"
#include "graphics/postprocess/post_process_effect.h"

namespace tvk::render {
class ShaderProgram;
}
namespace tvk::graphicutils {
class RenderToTextureHelper;
}

namespace tvk::postprocess {

// Fast approximate anti-aliasing in one pass over the final image. The
// program is rebuilt only when the quality changes, so the controller may
// set it on every configuration it applies.
class FXAAEffect final : public PostProcessEffect {
public:
    static constexpr int32_t ID = 2;
    static constexpr float SUBPIX_AMOUNT = 0.75f;
    static constexpr float EDGE_THRESHOLD_VALUE = 0.166f;
    static constexpr float EDGE_THRESHOLD_MIN_VALUE = 0.0833f;

    FXAAEffect();
    ~FXAAEffect() override;
    // Builds quality 1.
    bool Init() override;
    void Destroy() override;
    bool IsReady() const override { return m_program && GetEnabled(); }
    void Render(render::RenderContext& context, const render::RenderTargets* destination,
                const render::Texture* source, const render::Texture* depth, const render::Viewport& viewport,
                graphics::ViewRenderTargets* viewTargets, PostProcessManager& manager) override;

    // 0 to 3 (any other value builds the highest preset); -1 before the first.
    void SetQuality(int quality);
    int GetQuality() const { return m_quality; }
    // Programs built since construction.
    unsigned GetBuildCount() const { return m_builds; }
    bool HasProgram() const { return m_program != nullptr; }

private:
    int m_quality = -1;
    unsigned m_builds = 0;
    std::unique_ptr<render::ShaderProgram> m_program;
    std::unique_ptr<graphicutils::RenderToTextureHelper> m_quad;
};

struct OutlineAndShadowEffectConfig {
    // 0 none, 1 a dark outline, 2 a dark and then a white one.
    int32_t m_outline = 0;
    // Passes a step: outlines and shadow this many pixels wide, for icons
    // rendered at a multiple of their final size.
    int32_t m_scale = 1;
    uint32_t m_shadowColour = 0;  // 0xAARRGGBB; 0 casts no shadow
    bool operator==(const OutlineAndShadowEffectConfig&) const = default;
};
static_assert(sizeof(OutlineAndShadowEffectConfig) == 12);

// Finishes a rendered object icon: outlines grown around its opaque pixels,
// a drop shadow towards the bottom right, then every pixel made fully
// opaque or fully transparent. Its passes alternate between a pooled
// intermediate ("OutlineAndShadowRT") and the destination, which the last
// one writes.
class OutlineAndShadowEffect final : public PostProcessEffect {
public:
    static constexpr int32_t ID = 3;
    static constexpr uint32_t DARK_OUTLINE_COLOUR = 0xFF000002u;
    static constexpr uint32_t WHITE_OUTLINE_COLOUR = 0xFFFFFFFFu;

    OutlineAndShadowEffect();
    ~OutlineAndShadowEffect() override;
    void SetConfig(const OutlineAndShadowEffectConfig& config) { m_config = config; }
    const OutlineAndShadowEffectConfig& GetConfig() const { return m_config; }

    // Builds the program; whether it exists.
    bool Init() override;
    void Destroy() override;
    void Render(render::RenderContext& context, const render::RenderTargets* destination,
                const render::Texture* source, const render::Texture* depth, const render::Viewport& viewport,
                graphics::ViewRenderTargets* viewTargets, PostProcessManager& manager) override;
    // The passes a render draws: (outline + shadow + clamp) x scale.
    unsigned GetPassCount() const;

private:
    OutlineAndShadowEffectConfig m_config;
    std::unique_ptr<render::ShaderProgram> m_program;
    std::unique_ptr<graphicutils::RenderToTextureHelper> m_quad;
};

// Turns the spherical camera's cube map into one longitude-by-latitude
// image; the source is not read, so the effects after it process the
// panorama.
class EquirectangularEffect final : public PostProcessEffect {
public:
    static constexpr int32_t ID = 4;
    EquirectangularEffect();
    ~EquirectangularEffect() override;
    bool Init() override;
    void Destroy() override;
    void Render(render::RenderContext& context, const render::RenderTargets* destination,
                const render::Texture* source, const render::Texture* depth, const render::Viewport& viewport,
                graphics::ViewRenderTargets* viewTargets, PostProcessManager& manager) override;
    // The set whose colour target 0 is the cube map; an empty pointer clears
    // it, and the effect draws nothing until it has one.
    void SetEnvMapRT(const shared_ptr<render::RenderTargets>& cubeMap) { m_envMapRT = cubeMap; }
    const shared_ptr<render::RenderTargets>& GetEnvMapRT() const { return m_envMapRT; }
    bool HasProgram() const { return m_program != nullptr; }

private:
    shared_ptr<render::RenderTargets> m_envMapRT;
    std::unique_ptr<render::ShaderProgram> m_program;
    std::unique_ptr<graphicutils::RenderToTextureHelper> m_quad;
};

}  // namespace tvk::postprocess
