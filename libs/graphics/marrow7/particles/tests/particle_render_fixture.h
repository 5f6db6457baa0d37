#pragma once
// For tests that draw particles: the core with its renderers over local
// packs, a square colour and depth target set, and frames drawn in one
// forward view along +z until the particle shader of a material type has
// compiled on the pool, then one more that is measured and read back.
#include <chrono>
#include <vector>

#include "cachegen/vfx_encoder.h"
#include "graphics/marrow7/particles/particle.h"
#include "graphics/marrow7/particles/particle_system_renderer.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/targets/render_targets.h"
#include "wait_for.h"

namespace tvk::test {

// A modular effect of one emitter in the material: ten particles in its
// first second rising from the attachment point at 150 a second, orange by
// their colour module, living ten seconds.
inline cachegen::VfxTemplate RisingColumnEffect(uint16_t material) {
    cachegen::VfxEmitter column;
    column.lifetime = 10.0f;
    column.materialID = material;
    cachegen::VfxFlow flow;
    flow.spawnCount = 10.0f;
    flow.spawnDuration = 1.0f;
    flow.lifetimeMin = flow.lifetimeMax = 10.0f;
    flow.speedMin = flow.speedMax = 1.0f;
    flow.velocity.offset = {0.0f, 150.0f, 0.0f};
    column.modules.push_back(cachegen::VfxFlowModule(flow));
    column.modules.push_back(cachegen::VfxModule{
        1, {cachegen::VfxConstant(1.0f, 0.5f, 0.0f), cachegen::VfxConstant(1.0f), cachegen::VfxConstant(1.0f, 1.0f, 1.0f),
            cachegen::VfxConstant(1.0f)}});
    return cachegen::VfxTemplate{2, "column", 0, {column}};
}

class ParticleRenderFixture : public MW7CoreFixture {
protected:
    static constexpr int SIDE = 64;
    void SetUp() override {
        SetUpRendering({graphics::VIEW_TRANSFORMS});
        if (IsSkipped() || HasFatalFailure()) return;
        m_targets = SquareTargets("Particles", SIDE);
        ASSERT_TRUE(m_targets);
    }
    void TearDown() override {
        render::RenderTargets::SafeReset(m_targets);
        graphics::ParticleSystemRenderer::m_maxParticlesPerBatch = 10000;
        graphics::Particle::m_showOverdraw = false;
        MW7CoreFixture::TearDown();
    }
    void DrawDrawables(const std::vector<graphics::Drawable*>& drawables, const math::Vector4T<float>& clear) {
        DrawForwardAlongZ(m_targets.get(), SIDE, clear, drawables, m_pixels);
    }
    void DrawDrawablesWhenReady(const std::vector<graphics::Drawable*>& drawables, const math::Vector4T<float>& clear,
                                unsigned material = graphics::ParticleMaterial::MW5) {
        graphics::ParticleSystemRenderer& particles = m_core->GetParticleRenderer();
        EXPECT_TRUE(tvk::test::WaitFor(
            [&] {
                particles.OnEndFrame();
                DrawDrawables(drawables, clear);
                const shared_ptr<graphics::Shader>& shader =
                    particles.GetCommonMaterial(material)
                        .GetRenderPassEffect(graphics::RenderPassType::FORWARD_LIGHTING)
                        .GetShaderPtr();
                return shader && shader->IsReady();
            },
            std::chrono::seconds(60), std::chrono::milliseconds(5)));
        particles.OnEndFrame();
        DrawDrawables(drawables, clear);
    }
    // 0xRRGGBB of (x, y), y from the bottom row.
    uint32_t At(int x, int y) const {
        const uint8_t* p = &m_pixels[size_t(y * SIDE + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    const graphics::ParticleSystemRenderer::Metrics& Metrics() { return m_core->GetParticleRenderer().GetMetrics(); }
    const graphics::ParticleSystemRenderer::PassDrawInfo& Forward() {
        return Metrics().m_passes[size_t(graphics::RenderPassType::FORWARD_LIGHTING)];
    }

    shared_ptr<render::RenderTargets> m_targets;
    std::vector<uint8_t> m_pixels;
};

}  // namespace tvk::test
