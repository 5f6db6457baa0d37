#pragma once
// The render thread's mirror of the classic world for the version-7 engine:
// a scene graph whose root is placed so that classic scene coordinates
// become engine world coordinates, one terrain per rebuilt map square, one
// dynamic geometry per submitted model key, one light source per submitted
// point light, the nine map-square light lists that feed the point-light
// grid and the shadow-casting lights of the current view. Render thread
// only.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/marrow5/engineworld/render/scene_render_manager.h"
#include "graphics/marrow7/scenegraph/graph_root.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/context/render_context_state_cache.h"
#include "math/volumes/aabb.h"
#include "quellmark/quellrendercore/render_state.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {
class MW7Core;
class SceneViewData;
struct PointLight;
}  // namespace tvk::graphics

namespace tvk::render {
class RenderTargets;
}

namespace tvk::game {
class LightSource;
class MapSquarePointLights;
}  // namespace tvk::game

namespace tvk::quellmark::heptar {

class DynamicGeometry;
class SceneRenderManager;
class Terrain;
struct MapRebuildResults;

class Scene {
public:
    using ModelSubmissionPtr = shared_ptr<RenderState::ModelSubmissionHeptar>;
    using LightSubmission = RenderState::LightSubmissionHeptar;
    using OverlaySubmission = RenderState::OverlayHeptar;
    using LightSourceList = std::vector<shared_ptr<game::LightSource>>;
    // The nine square lists cover the 3 x 3 map squares from the world origin.
    static constexpr int SQUARE_LIST_SIDE = 3;
    static constexpr int SQUARE_UNITS = 8192;

    explicit Scene(::tvk::graphics::MW7Core& core);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    ::tvk::graphics::GraphRoot& GetSceneGraphRoot() { return m_sceneGraphRoot; }

    // New terrain for every rebuilt square and no models; lights stay.
    void HandleRebuild(MapRebuildResults& results);
    // Incremental: a key stays until a submission without a model removes it.
    void ProcessModelUpdates(const ModelSubmissionPtr* first, const ModelSubmissionPtr* last);
    // The complete set of this frame's lights (an empty range removes all).
    void ProcessLightUpdates(const LightSubmission* first, const LightSubmission* last);
    void ProcessOverlayUpdates(const OverlaySubmission* first, const OverlaySubmission* last);
    void RenderThread_Render(render::RenderTargets* targets, uint32_t frame,
                             const ::tvk::graphics::ViewTransforms& view, const render::Viewport& viewport);
    // Rebuilt for every view: the shadow-enabled lights the view's frustum
    // meets, each with its importance key.
    std::vector<game::VisibleShadowCastingLightInfo>& GetShadowCastingLights(
        const ::tvk::graphics::SceneViewData& view);
    void UpdateLightingLogic(uint32_t frame);

    // What the scene holds, for the render thread's statistics and tests.
    const std::vector<shared_ptr<Terrain>>& GetTerrains() const { return m_terrains; }
    const std::unordered_map<int64_t, shared_ptr<DynamicGeometry>>& GetDynamicGeometry() const {
        return m_dynamicGeometry;
    }
    const std::unordered_map<long long, shared_ptr<game::LightSource>>& GetLightSources() const {
        return m_lightSources;
    }
    game::MapSquarePointLights& GetMapSquarePointLights(int x, int z) const {
        return *m_mapSquarePointLights[size_t(z * SQUARE_LIST_SIDE + x)];
    }
    SceneRenderManager& GetSceneRenderManager() { return *m_sceneRenderManager; }
    const game::LightShadowImportanceKeyGenerator& GetShadowKeyGenerator() const { return m_shadowKeyGenerator; }

    // The world box of square list (x, z): every height from the lowest float.
    static ::tvk::math::AABB CreateAABBForSquare(const game::MapSquarePointLights& square);

private:
    void GenerateMapSquarePointLightLists();
    void SetSceneGraphRootPosition(const MapRebuildResults& results);
    void UpdatePointLight(game::LightSource& light, const ::tvk::graphics::PointLight& pointLight);
    void UpdateMapSquareLightSources(const LightSourceList& lights);
    LightSourceList GatherLightsForSquare(const game::MapSquarePointLights& square,
                                          const LightSourceList& lights) const;
    void RemoveFromRoot(::tvk::graphics::GraphNode* node);

    ::tvk::graphics::MW7Core& m_mw7Core;
    std::unique_ptr<SceneRenderManager> m_sceneRenderManager;
    ::tvk::graphics::GraphRoot m_sceneGraphRoot;
    std::vector<shared_ptr<Terrain>> m_terrains;
    std::unordered_map<int64_t, shared_ptr<DynamicGeometry>> m_dynamicGeometry;
    std::unordered_map<long long, shared_ptr<game::LightSource>> m_lightSources;
    game::LightShadowImportanceKeyGenerator m_shadowKeyGenerator{0.6f, 0.1f, 0.3f};
    std::vector<game::VisibleShadowCastingLightInfo> m_shadowCastingLights;
    fixed_vector<std::unique_ptr<game::MapSquarePointLights>, 9> m_mapSquarePointLights;
};

}  // namespace tvk::quellmark::heptar
