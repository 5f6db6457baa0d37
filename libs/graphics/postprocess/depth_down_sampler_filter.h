#pragma once
// Down-samples a depth texture 2x2 at a time into a chain of depth-only
// targets, each level keeping the minimum (nearest) or the maximum
// (farthest) depth of the four texels under it. It needs the pixel stage to
// write depth; on a device without that it builds nothing and is not
// ready.
#include <memory>
#include <vector>

#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderContext;
class RenderTargets;
class ShaderProgram;
class Texture;
}  // namespace tvk::render
namespace tvk::graphicutils {
class RenderToTextureHelper;
}

namespace tvk::postprocess {

class DepthDownSamplerFilter {
public:
    explicit DepthDownSamplerFilter(const graphicutils::RenderToTextureHelper* quad = nullptr);
    ~DepthDownSamplerFilter();
    DepthDownSamplerFilter(const DepthDownSamplerFilter&) = delete;
    DepthDownSamplerFilter& operator=(const DepthDownSamplerFilter&) = delete;

    // `msaa`: the source is multisampled (sample 0 is read). True also when
    // the device cannot write depth from the pixel stage, as there is then
    // nothing to build.
    bool Init(bool msaa);
    bool IsReady() const { return m_quad != nullptr && m_min && m_max; }
    void Destroy();
    // The quad the passes draw; the owner's helper.
    void SetQuad(const graphicutils::RenderToTextureHelper* quad) { m_quad = quad; }

    // Level 0 from `source`, each later level from the one before; every
    // level's depth must be half the size of its source (integer halves).
    // Missing levels are skipped.
    void DownSample2x2(render::RenderContext& context, const std::vector<shared_ptr<render::RenderTargets>>& destinations,
                       const render::Texture* source, unsigned numDownSamples, bool max) const;

private:
    const graphicutils::RenderToTextureHelper* m_quad;
    std::unique_ptr<render::ShaderProgram> m_min;
    std::unique_ptr<render::ShaderProgram> m_max;
};

}  // namespace tvk::postprocess
