#pragma once
// The average luminance in two compute passes straight from the scene into
// an 8 x 8 and then a 1 x 1 float target, with the adaptation in the
// second pass; for devices with compute shaders and image load/store.
#include <memory>

#include "graphics/postprocess/avg_luminance_filter.h"
#include "hal/render/utils/format.h"

namespace tvk::postprocess {

class AvgLuminanceFilterCompute final : public AvgLuminanceFilter {
public:
    explicit AvgLuminanceFilterCompute(render::RenderTargetsManager& targets);
    ~AvgLuminanceFilterCompute() override;
    AvgLuminanceFilterCompute(const AvgLuminanceFilterCompute&) = delete;
    AvgLuminanceFilterCompute& operator=(const AvgLuminanceFilterCompute&) = delete;

    bool Init() override;
    void Destroy() override;
    void DestroyRenderTargets() override;
    void CalcAvgAndAdaptedLuminance(render::RenderContext& context, const render::Texture* source, float timeDelta,
                                    float exposureSpeedMul, graphics::ViewRenderTargets* view) override;
    const shared_ptr<render::RenderTargets>& GetAvgLuminanceRT() const override { return m_avgLuminanceRT1x1; }
    const shared_ptr<render::RenderTargets>& GetAvgLuminanceRT8x8() const { return m_avgLuminanceRT8x8; }

    // The text of a pass for the target format, debug images off.
    static std::string BuildPassText(bool firstPass, render::Format format, bool logEncode, bool linearAttenApprox);

private:
    bool CreateRenderTargets();

    shared_ptr<render::RenderTargets> m_avgLuminanceRT1x1;
    shared_ptr<render::RenderTargets> m_avgLuminanceRT8x8;
    std::unique_ptr<render::ShaderProgram> m_firstPass;
    std::unique_ptr<render::ShaderProgram> m_secondPass;
};

}  // namespace tvk::postprocess
