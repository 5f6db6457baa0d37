#pragma once
// How bright the rendered scene is and how far the eye has adapted to it.
// The pixel variant reduces the quarter-resolution scene in passes: the log
// luminance of 3 x 3 taps into 64 x 64, then 4 x 4 averages down to 1 x 1,
// whose exponent is the scene's geometric mean luminance; a last pass moves
// the adapted luminance towards it over the frame's time, ping-ponging
// between two 1 x 1 targets that live across frames.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "hal/render/context/render_context_state_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderContext;
class RenderTargets;
class RenderTargetsManager;
class ShaderProgram;
class Texture;
}  // namespace tvk::render
namespace tvk::graphicutils {
class RenderToTextureHelper;
}

namespace tvk::postprocess {

// How a luminance value is stored in its target.
enum class LuminanceShaderOutputFormat : int32_t { RED_FLOAT = 0, DEPTH = 1, PACKED_RGBA8 = 2 };

namespace luminance {
// The decoders of a luminance texture, UnpackLuminanceLogFloat and
// UnpackLuminanceExpFloat.
std::string BuildUnpackFragment(LuminanceShaderOutputFormat format);
bool IsPowerOfTwo(unsigned x);
}  // namespace luminance

// Measures the scene's average luminance (the geometric mean) into a 1 x 1
// target and eases the eye's adapted luminance towards it over time. Two
// forms: pixel passes down a chain of targets, or two compute passes.
class AvgLuminanceFilter {
public:
    virtual ~AvgLuminanceFilter() = default;
    // Targets and programs; false (with a warning) when no float target
    // format is available or a program does not build.
    virtual bool Init() = 0;
    virtual void Destroy() = 0;
    // `timeDelta` in seconds; `exposureSpeedMul` scales how fast the
    // adapted value follows.
    virtual void CalcAvgAndAdaptedLuminance(render::RenderContext& context, const render::Texture* source,
                                            float timeDelta, float exposureSpeedMul) = 0;
    // The average, adapted and previous adapted textures side by side as
    // 128-pixel squares at the top left, through the debug-primitive
    // collector when there is one.
    void RenderDebug(const render::Viewport& viewport) const;
    const render::Texture* GetAvgLuminanceTex() const;
    const render::Texture* GetAdaptedLuminanceTex() const;
    LuminanceShaderOutputFormat GetShaderOutputFormat() const { return m_shaderOutputFormat; }
    // The sets of the two textures above (empty before Init).
    virtual const shared_ptr<render::RenderTargets>& GetAvgLuminanceRT() const = 0;
    const shared_ptr<render::RenderTargets>& GetAdaptedLuminanceRT() const { return m_currAdaptedRT; }

protected:
    explicit AvgLuminanceFilter(render::RenderTargetsManager& targets) : m_targets(targets) {}
    // This frame's adapted target becomes last frame's; cleared to 1 the
    // first time after the targets were made.
    void SwapAndClearAdaptedTargets(render::RenderContext& context);

    render::RenderTargetsManager& m_targets;
    LuminanceShaderOutputFormat m_shaderOutputFormat = LuminanceShaderOutputFormat::RED_FLOAT;
    bool m_clearAdaptedTargets = false;
    shared_ptr<render::RenderTargets> m_currAdaptedRT;
    shared_ptr<render::RenderTargets> m_prevAdaptedRT;
};

class AvgLuminanceFilterDownsample final : public AvgLuminanceFilter {
public:
    static constexpr unsigned FIRST_LEVEL_SIZE = 64;
    static constexpr unsigned LEVELS = 4;  // 64, 16, 4, 1

    explicit AvgLuminanceFilterDownsample(render::RenderTargetsManager& targets);
    ~AvgLuminanceFilterDownsample();
    AvgLuminanceFilterDownsample(const AvgLuminanceFilterDownsample&) = delete;
    AvgLuminanceFilterDownsample& operator=(const AvgLuminanceFilterDownsample&) = delete;

    bool Init() override;
    void Destroy() override;
    void CalcAvgAndAdaptedLuminance(render::RenderContext& context, const render::Texture* source, float timeDelta,
                                    float exposureSpeedMul) override;
    const shared_ptr<render::RenderTargets>& GetAvgLuminanceRT() const override {
        return m_intermediateRTs[LEVELS - 1];
    }

private:
    bool CreateRenderTargets();
    void DestroyRenderTargets();

    std::array<shared_ptr<render::RenderTargets>, LEVELS> m_intermediateRTs;
    std::unique_ptr<render::ShaderProgram> m_firstLevel;
    std::unique_ptr<render::ShaderProgram> m_reduceLog;
    std::unique_ptr<render::ShaderProgram> m_reduceExp;
    std::unique_ptr<render::ShaderProgram> m_adapt;
    std::unique_ptr<graphicutils::RenderToTextureHelper> m_quad;
};

}  // namespace tvk::postprocess
