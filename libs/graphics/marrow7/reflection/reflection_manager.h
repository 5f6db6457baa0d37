#pragma once
// The planar reflection of water: its render target (registered with the
// render-targets manager), the reflection camera's transforms, the view that
// pairs them with the main camera's projection, and the scissor box that the
// water patches on screen grow in reflection-texture space.
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/targets/render_targets.h"
#include "math/frustum/frustum.h"
#include "math/geometry/rect.h"
#include "math/volumes/aabb.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderTargetsManager;
}

namespace tvk::graphics {

class ReflectionManager {
public:
    struct Config {
        int32_t m_width = 2048;
        int32_t m_height = 2048;
        int32_t m_depthBits = 16;
        int32_t m_stencilBits = 0;
    };

    explicit ReflectionManager(render::RenderTargetsManager& renderTargetsManager)
        : m_renderTargetsManager(renderTargetsManager) {}
    ~ReflectionManager();
    ReflectionManager(const ReflectionManager&) = delete;
    ReflectionManager& operator=(const ReflectionManager&) = delete;

    bool Initialise(const Config& config);
    bool CreateRenderingResources(const Config& config);
    void DestroyRenderingResources();
    void Destroy() { DestroyRenderingResources(); }

    void Update(const ViewTransforms& reflection, const ViewTransforms& main);
    void AddWaterPatchAABB(const math::AABB& box);
    void ResetScissorRect();
    const math::AABB& GetScissorBox() const { return m_scissorBox; }
    // Pixels of the reflection texture covered by the scissor box's vertical
    // extent, the full width.
    math::Rect<int> GetScissorRect() const;

    render::Texture* GetReflectionMapAtlas() const;
    render::Texture* GetReflectionMapAtlasDT() const;
    render::Viewport GetReflectionMapViewport() const;
    void GetReflectionMapRenderTargets(RenderTargetData& out) const;
    const math::Frustum& GetCullFrustum() const { return m_frustum; }
    const ViewTransforms& GetReflectionTransforms() const { return m_reflectionTransforms; }
    const ViewTransforms& GetReflectionViewWithMainProjection() const { return m_reflectionMainProjection; }
    const Config& GetConfig() const { return m_config; }

    // The texture size a graphics quality asks for (others keep the default).
    static Config ConfigForQuality(int quality, unsigned backBufferWidth, unsigned backBufferHeight,
                                   int maxTextureSize);

private:
    Config m_config;
    math::Frustum m_frustum;
    ViewTransforms m_reflectionTransforms;
    shared_ptr<render::RenderTargets> m_reflectionRT;
    ViewTransforms m_reflectionMainProjection;
    math::AABB m_scissorBox;
    render::RenderTargetsManager& m_renderTargetsManager;
};

}  // namespace tvk::graphics
