#pragma once
// The shared passes bloom is made of: the bright pass, which keeps the
// scene's colour above a luminance threshold, and the three blurs that
// widen it: Kawase (a handful of four-tap passes ping-ponging between the
// destination and a pooled temporary target), the separable 13-tap
// Gaussian, and dual filtering down and up a pyramid.
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/postprocess/avg_luminance_filter.h"
#include "graphics/postprocess/screeneffects/colour_grading_bloom_effect.h"
#include "hal/render/state/draw_call_state.h"
#include "math/vector/vector4.h"

namespace tvk::postprocess {

struct PostProcessParams;

// 0 "7x7" to 5 "127x127"; any other value is 7x7.
using KawaseKernelSize = int;

// The iteration value of each pass of a kernel.
std::vector<float> KawaseKernel(KawaseKernelSize kernel);

// Pass `pass` of `parity` passes between source S and sets A and B: the
// input and the set to write, invalidated. With the pass count as parity
// the last pass writes A.
std::pair<const render::Texture*, const render::RenderTargets*> SelectPingPongSrcDstPair(
    const render::Texture* source, const render::RenderTargets* a, const render::RenderTargets* b, int pass,
    int parity);

// Weights of a Gaussian at `x` pixels; 1 for a sigma of 0.
float GaussianWeight(float x, float sigma);
// Thirteen taps along one axis (width 0 for vertical, height 0 for
// horizontal): offset in xy, weight in z normalised to a sum of 1, w 1.
std::array<math::Vector4, 13> CalcGaussianOffsetsWeights13Tap(int width, int height, float sigma);
// The normal density at `x` for a mean and sigma (0.3989423 is 1 / sqrt(2pi)),
// and its radial form at (x, y) about the origin; the blurs above use
// GaussianWeight only.
float ComputeGaussianWeight(float x, float mean, float sigma);
float GaussianDistribution(float x, float y, float sigma);

// 0 "7x7" to 4 "140x140"; kernel k uses k + 1 levels.
enum DualFilteringBlurKernelSize : int { DUAL_7X7 = 0, DUAL_21X21, DUAL_46X46, DUAL_97X97, DUAL_140X140, MAX_KERNEL };

class BrightPassFilter {
public:
    BrightPassFilter();
    ~BrightPassFilter();
    bool Init() { return true; }
    void Destroy();
    // Rebuilds its program when the operator differs from the last one.
    void Filter(render::RenderContext& context, const render::RenderTargets* destination,
                const render::Texture* scene, const render::Texture* avgLuminance, ToneMapOperator op,
                const PostProcessParams& params, float threshold, LuminanceShaderOutputFormat format);

private:
    std::unique_ptr<render::ShaderProgram> m_program;
    std::unique_ptr<graphicutils::RenderToTextureHelper> m_quad;
    int m_operator = -1;
};

class KawaseBlurFilter {
public:
    explicit KawaseBlurFilter(render::RenderTargetsManager& targets);
    ~KawaseBlurFilter();
    bool Init();
    void Destroy();
    // The last pass writes the destination; the passes drawn are counted.
    void BlurMultiPass(render::RenderContext& context, const render::RenderTargets* destination,
                       const render::Texture* source, KawaseKernelSize kernel, int srcTextureArraySlice) const;
    // The same passes with the caller's program, which reads the pass input
    // as "sSourceTex" and the pass values as "uSamplePixelSizeAndIteration".
    // Every pass starts from `base`, so textures it binds in other slots stay
    // bound for all of them.
    void BlurMultiPass(render::RenderContext& context, const render::DrawCallState& base,
                       const render::RenderTargets* destination, const render::Texture* source,
                       KawaseKernelSize kernel, render::ShaderProgram& program, int srcTextureArraySlice) const;
    unsigned GetPassesDrawn() const { return m_passesDrawn; }

private:
    render::RenderTargetsManager& m_targets;
    std::unique_ptr<render::ShaderProgram> m_program;
    std::unique_ptr<graphicutils::RenderToTextureHelper> m_quad;
    mutable unsigned m_passesDrawn = 0;
};

// Separable: each pass blurs across into a pooled temporary, then down into
// the destination. A layer of a 2-D array source (slice 0 and up) is read
// through a second program, where the device has texture arrays; the
// temporary and the destination are then arrays too, written at layer 0.
class GaussianBlurFilter {
public:
    explicit GaussianBlurFilter(render::RenderTargetsManager& targets);
    ~GaussianBlurFilter();
    bool Init();
    void Destroy();
    void BlurMultiPass13Tap(render::RenderContext& context, const render::RenderTargets* destination,
                            const render::Texture* source, float blurAmount, int passes,
                            int srcTextureArraySlice) const;
    bool HasTextureArrayProgram() const { return m_arrayProgram != nullptr; }

private:
    render::RenderTargetsManager& m_targets;
    std::unique_ptr<render::ShaderProgram> m_program;
    std::unique_ptr<render::ShaderProgram> m_arrayProgram;
    std::unique_ptr<graphicutils::RenderToTextureHelper> m_quad;
};

// Down a pyramid of pooled levels and back up into the destination.
class DualFilteringBlurFilter {
public:
    explicit DualFilteringBlurFilter(render::RenderTargetsManager& targets);
    ~DualFilteringBlurFilter();
    bool Init();
    void Destroy();
    void BlurMultiPass(render::RenderContext& context, const render::RenderTargets* destination,
                       const render::Texture* source, DualFilteringBlurKernelSize kernel,
                       int srcTextureArraySlice) const;
    unsigned GetPassesDrawn() const { return m_passesDrawn; }

private:
    render::RenderTargetsManager& m_targets;
    std::unique_ptr<render::ShaderProgram> m_down;
    std::unique_ptr<render::ShaderProgram> m_up;
    std::unique_ptr<graphicutils::RenderToTextureHelper> m_quad;
    mutable unsigned m_passesDrawn = 0;
};

}  // namespace tvk::postprocess
