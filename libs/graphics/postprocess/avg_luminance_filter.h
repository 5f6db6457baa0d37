#pragma once
// How bright the rendered scene is and how far the eye has adapted to it.
// The pixel variant reduces the quarter-resolution scene in passes: the log
// of the luminance of the mean of 3 x 3 source texels into 64 x 64, then
// 4 x 4 averages of those logs down to 1 x 1, whose exponent is the
// scene's geometric mean luminance; a last pass moves
// the adapted luminance towards it over the frame's time, ping-ponging
// between two 1 x 1 targets that live across frames.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "hal/render/context/render_context_state_cache.h"
#include "hal/render/shaders/shader_source.h"
#include "tvl/shared_ptr.h"
#include "tvl/string/hashed_string.h"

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
namespace tvk::graphics {
class ViewRenderTargets;
}

namespace tvk::postprocess {

// How a luminance value is stored in its target.
enum class LuminanceShaderOutputFormat : int32_t { RED_FLOAT = 0, DEPTH = 1, PACKED_RGBA8 = 2 };

namespace luminance {
// The decoders of a luminance texture, UnpackLuminanceLogFloat and
// UnpackLuminanceExpFloat.
std::string BuildUnpackFragment(LuminanceShaderOutputFormat format);
// The decoders and the encoders OutputLuminanceLogFloat and
// OutputLuminanceExpFloat, with the library's luminance functions.
std::string BuildFragment(LuminanceShaderOutputFormat format);
bool IsPowerOfTwo(unsigned x);
// A set of one colour target, the first format the device makes: 16-bit,
// then 32-bit float, then (for pixel stages only) 16-bit RGB and RGBA8
// packing. `format` tells the stages how to write it. Sides must be powers
// of two. Empty when none could be made.
shared_ptr<render::RenderTargets> TryCreateRenderTarget(LuminanceShaderOutputFormat& format,
                                                        render::RenderTargetsManager& targets, const char* name,
                                                        unsigned width, unsigned height, render::ShaderType type);
// Fills elements 1 and on with sets named "<base><index>" like element 0,
// each side divided by `sizeDivider` (at least 1); false at the first
// set that could not be made.
bool CreateDownsampleChain(shared_ptr<render::RenderTargets>* chain, size_t count,
                           render::RenderTargetsManager& targets, const char* baseName, unsigned sizeDivider);
// The centre texel of a luminance target as a value: a packed log value is
// unpacked to its logarithm unless `exponent`; -1 when nothing was read.
float DebugGetLuminance(render::RenderContext& context, LuminanceShaderOutputFormat format,
                        const render::RenderTargets& set, bool exponent);
}  // namespace luminance

// Measures the scene's average luminance (the geometric mean) into a 1 x 1
// target and eases the eye's adapted luminance towards it over time. Two
// forms: pixel passes down a chain of targets, or two compute passes.
class AvgLuminanceFilter {
public:
    // Names of the targets a view keeps for its own measurement.
    static inline const HashedString VIEWRT_LUMINANCE_AVERAGE{"VIEWRT_LUMINANCE_AVERAGE"};
    static inline const HashedString VIEWRT_LUMINANCE_ADAPTED{"LUMINANCE_ADAPTED"};
    static inline const HashedString VIEWRT_LUMINANCE_ADAPTED_PREVIOUS{"LUMINANCE_ADAPTED_PREVIOUS"};

    virtual ~AvgLuminanceFilter() = default;
    // Targets and programs; false (with a warning) when no float target
    // format is available or a program does not build.
    virtual bool Init() = 0;
    virtual void Destroy() = 0;
    virtual void DestroyRenderTargets() = 0;
    // `timeDelta` in seconds; `exposureSpeedMul` scales how fast the
    // adapted value follows. With `view` the measurement goes to the view's
    // own targets (made on first use) and the view's eye adapts.
    virtual void CalcAvgAndAdaptedLuminance(render::RenderContext& context, const render::Texture* source,
                                            float timeDelta, float exposureSpeedMul,
                                            graphics::ViewRenderTargets* view) = 0;
    // The view's average and two adapted 1 x 1 targets; false when they
    // cannot be made.
    bool EnsureRenderTargetsAvailable(graphics::ViewRenderTargets& view);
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
    struct FrameTargets {
        render::RenderTargets* m_average = nullptr;
        render::RenderTargets* m_currAdapted = nullptr;
        render::RenderTargets* m_prevAdapted = nullptr;
    };
    // The targets of this frame, the view's or the filter's: this frame's
    // adapted target becomes last frame's, both cleared to 1 the first
    // time after they were made. False when the view's cannot be made.
    bool BeginFrame(render::RenderContext& context, graphics::ViewRenderTargets* view, FrameTargets& out);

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
    void DestroyRenderTargets() override;
    void CalcAvgAndAdaptedLuminance(render::RenderContext& context, const render::Texture* source, float timeDelta,
                                    float exposureSpeedMul, graphics::ViewRenderTargets* view) override;
    const shared_ptr<render::RenderTargets>& GetAvgLuminanceRT() const override {
        return m_intermediateRTs[LEVELS - 1];
    }

private:
    bool CreateRenderTargets();

    std::array<shared_ptr<render::RenderTargets>, LEVELS> m_intermediateRTs;
    std::unique_ptr<render::ShaderProgram> m_firstLevel;
    // Built with the others for sources of other shapes; the chain's first
    // level is the 3 x 3 one.
    std::unique_ptr<render::ShaderProgram> m_firstLevel2x2;
    std::unique_ptr<render::ShaderProgram> m_firstLevel1;
    std::unique_ptr<render::ShaderProgram> m_reduceLog;
    std::unique_ptr<render::ShaderProgram> m_reduceExp;
    std::unique_ptr<render::ShaderProgram> m_adapt;
    std::unique_ptr<graphicutils::RenderToTextureHelper> m_quad;
};

}  // namespace tvk::postprocess
