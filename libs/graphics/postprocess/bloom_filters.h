#pragma once
// The shared passes bloom is made of: the bright pass, which keeps the
// scene's colour above a luminance threshold, and the Kawase blur, which
// widens it over a handful of four-tap passes ping-ponging between the
// destination and a pooled temporary target.
#include <memory>
#include <utility>
#include <vector>

#include "graphics/postprocess/avg_luminance_filter.h"
#include "graphics/postprocess/effects/colour_grading_bloom_effect.h"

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
    unsigned GetPassesDrawn() const { return m_passesDrawn; }

private:
    render::RenderTargetsManager& m_targets;
    std::unique_ptr<render::ShaderProgram> m_program;
    std::unique_ptr<graphicutils::RenderToTextureHelper> m_quad;
    mutable unsigned m_passesDrawn = 0;
};

}  // namespace tvk::postprocess
