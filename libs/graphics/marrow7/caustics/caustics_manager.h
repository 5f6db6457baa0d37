#pragma once
// The targets the scene renders the water's caustics into: an integer map
// and a float map of the map size and a compute map, with the caustics
// view they were rendered from and the water height it was rendered for.
#include <memory>

#include "graphics/view/view_transforms.h"
#include "hal/render/context/render_context_state_cache.h"
#include "math/frustum/frustum.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderTargets;
class RenderTargetsManager;
class Texture;
}  // namespace tvk::render

namespace tvk::graphics {

struct RenderTargetData;

class CausticsManager {
public:
    struct Config {
        int m_causticsMapSize = 1024;
        int m_computeMapSize = 2048;
    };

    explicit CausticsManager(render::RenderTargetsManager& renderTargetsManager);
    ~CausticsManager();
    CausticsManager(const CausticsManager&) = delete;
    CausticsManager& operator=(const CausticsManager&) = delete;

    // The configuration is kept only when all three targets were made.
    bool Initialise(const Config& config);
    bool CreateRenderingResources(const Config& config) { return CreateRenderTargets(config); }
    bool CreateRenderTargets(const Config& config);
    void DestroyRenderingResources();
    void Destroy() { DestroyRenderingResources(); }

    // Before the scene renders the caustics view.
    void Update(const ViewTransforms& transforms, float planeHeight);

    const Config& GetConfig() const { return m_config; }
    const math::Frustum& GetFrustum() const { return m_frustum; }
    const ViewTransforms& GetViewTransforms() const { return m_viewTransforms; }
    float GetCausticsPlaneHeight() const { return m_causticsPlaneHeight; }
    render::Viewport GetCausticsMapViewport() const;
    render::Viewport GetCausticsComputeMapViewport() const;
    void GetCausticsIntegerMapRenderTargets(RenderTargetData& out) const;
    void GetCausticsFloatMapRenderTargets(RenderTargetData& out) const;
    void GetCausticsComputeMapRenderTargets(RenderTargetData& out) const;
    // Colour texture 0 of each set, or none.
    render::Texture* GetCausticsIntegerMapAtlas() const;
    render::Texture* GetCausticsFloatMapAtlas() const;
    render::Texture* GetCausticsComputeMapAtlas() const;

private:
    Config m_config;
    math::Frustum m_frustum;
    ViewTransforms m_viewTransforms;
    float m_causticsPlaneHeight = 0.0f;
    shared_ptr<render::RenderTargets> m_integerMapRT;
    shared_ptr<render::RenderTargets> m_floatMapRT;
    shared_ptr<render::RenderTargets> m_computeMapRT;
    render::RenderTargetsManager& m_renderTargetsManager;
};

}  // namespace tvk::graphics
