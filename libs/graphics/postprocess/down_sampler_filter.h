#pragma once
// Halves a colour texture level by level: each texel of a half-size level
// lies between four texels of the one above, so one bilinear tap of a
// plain copy averages them.
#include <memory>
#include <vector>

#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderContext;
class ShaderProgram;
class RenderTargets;
class Texture;
}  // namespace tvk::render
namespace tvk::graphicutils {
class RenderToTextureHelper;
}

namespace tvk::postprocess {

class DownSamplerFilter {
public:
    explicit DownSamplerFilter(const graphicutils::RenderToTextureHelper* quad = nullptr);
    ~DownSamplerFilter();
    DownSamplerFilter(const DownSamplerFilter&) = delete;
    DownSamplerFilter& operator=(const DownSamplerFilter&) = delete;
    // The copy program, built on first use.
    void Destroy();
    // The quad the passes draw; the owner's helper.
    void SetQuad(const graphicutils::RenderToTextureHelper* quad) { m_quad = quad; }

    // Level 0 from `source`, each later level from the one before. Every
    // level must be the integer half of its source in both directions; a
    // level that is not stops the walk (a caller error, asserted). Missing
    // levels are skipped.
    void DownSample2x2(render::RenderContext& context, const std::vector<shared_ptr<render::RenderTargets>>& destinations,
                       const render::Texture* source, unsigned numDownSamples) const;

private:
    const graphicutils::RenderToTextureHelper* m_quad;
    mutable std::unique_ptr<render::ShaderProgram> m_program;
};

}  // namespace tvk::postprocess
