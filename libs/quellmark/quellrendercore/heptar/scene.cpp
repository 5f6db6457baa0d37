/*
 * Mirrors the frame's submitted terrain, models and lights in a scene graph and draws it through a
 * scene render manager. A rebuild replaces the terrain and drops the models; model updates are
 * incremental, while each light update replaces the whole set and refills the nine square lists.
 * Nodes hang directly under one root, whose translation turns submitted coordinates into world
 * coordinates. Light positions are worked out through that root, so a light update belongs after a
 * rebuild, and rendering after both.
 */
#include "quellmark/quellrendercore/heptar/scene.h"

#include <limits>
#include <utility>

#include "core/assert.h"
#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/engineworld/lights/map_square_point_lights.h"
#include "game/marrow5/scene/static_point_light.h"
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/lighting/point_light.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "quellmark/quellrendercore/heptar/dynamic_geometry.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_results.h"
#include "quellmark/quellrendercore/heptar/model_submission_reader.h"
#include "quellmark/quellrendercore/heptar/scene_render_manager.h"
#include "quellmark/quellrendercore/heptar/terrain.h"

namespace tvk::quellmark::heptar {

namespace {
constexpr size_t DRAWABLES_TO_RESERVE = 16;
constexpr size_t DRAWABLE_LISTS_TO_RESERVE = 1;
// A map square is 64 tiles of 128 units, so 8192 units, which has to agree with SQUARE_UNITS.
constexpr int32_t TILE_UNITS = 128;
constexpr int32_t SQUARE_TILES = 64;
// Submitted lights never flicker by script: their colour is the frame's.
constexpr int32_t SUBMITTED_FLICKER_TYPE = 1;
}  // namespace

Scene::Scene(::tvk::graphics::MW7Core& core)
    : m_mw7Core(core),
      m_sceneRenderManager(
          std::make_unique<SceneRenderManager>(core, DRAWABLES_TO_RESERVE, DRAWABLE_LISTS_TO_RESERVE)) {
    GenerateMapSquarePointLightLists();
}

Scene::~Scene() {
    // Detach everything before the entities that own the nodes go.
    m_sceneGraphRoot.Reset();
}

// Fills the lists with x running fastest, because GetMapSquarePointLights finds list (x, z) at z *
// 3 + x: (2, 1) is entry 5, with its origin at x 16384, z 8192. The fixed_vector holds nine, so
// its capacity and SQUARE_LIST_SIDE have to change together.
void Scene::GenerateMapSquarePointLightLists() {
    for (int z = 0; z < SQUARE_LIST_SIDE; ++z) {
        for (int x = 0; x < SQUARE_LIST_SIDE; ++x) {
            auto square = std::make_unique<game::MapSquarePointLights>(&m_mw7Core, uint32_t(x), uint32_t(z));
            square->SetLocalOrigin(
                ::tvk::math::Vector3T<float>(float(x * SQUARE_UNITS), 0.0f, float(z * SQUARE_UNITS)));
            m_mapSquarePointLights.push_back(std::move(square));
        }
    }
}

// Detaches a node only when it hangs directly under the current root; a null node, or one with
// another parent or none, is left as it is.
void Scene::RemoveFromRoot(::tvk::graphics::GraphNode* node) {
    if (node == nullptr) return;
    if (::tvk::graphics::GraphNode* root = m_sceneGraphRoot.GetRoot(); root != nullptr && node->GetParent() == root) {
        root->RemoveChild(node);
    }
}

// The root is reset before models and terrains are released, so that nodes are detached before
// their entities go. Every model key has to be submitted again with a model afterwards. The
// lights' nodes are attached again here, but the world positions in their configurations and the
// square lists are renewed only by the next ProcessLightUpdates.
void Scene::HandleRebuild(MapRebuildResults& results) {
    m_sceneGraphRoot.Reset();
    m_dynamicGeometry.clear();
    m_terrains.clear();
    m_terrains.reserve(results.m_squares.size());
    SetSceneGraphRootPosition(results);
    ::tvk::graphics::GraphNode* root = m_sceneGraphRoot.GetRoot();
    // Lights outlive a rebuild; their nodes hang under the new root again so
    // that their world positions keep the root's offset.
    for (const auto& [typeCode, light] : m_lightSources) {
        if (light != nullptr && light->GetNode() != nullptr && root != nullptr) root->AddChild(light->GetNode());
    }
    for (MapRebuildSquare& square : results.m_squares) {
        ::tvk::graphics::GraphNode* node = ::tvk::graphics::GraphNode::Create();
        shared_ptr<Terrain> terrain = Terrain::Pool::MakeShared(node, square.m_mapSquareX, square.m_mapSquareZ);
        // Stored even when no node could be created, so there is one entry per rebuilt square; a
        // terrain without a node is neither placed nor built.
        m_terrains.push_back(terrain);
        if (node == nullptr) continue;
        node->SetEntity(terrain.get());
        // The square's corner minus the base tile, in tiles, then in units. With base tile 3210,
        // square 50 lies at (3200 - 3210) * 128 = -1280. The root stands at +1280 for the same
        // base, so the terrain's world x is 0, and square 51 comes to 8192.
        const int32_t x = ((square.m_mapSquareX << 6) - square.m_root.GetX()) << 7;
        const int32_t z = ((square.m_mapSquareZ << 6) - square.m_root.GetZ()) << 7;
        node->SetTranslation(::tvk::math::Vector3T<float>(float(x), 0.0f, float(z)));
        if (root != nullptr) root->AddChild(node);
        terrain->RenderThread_Build(square);
    }
}

// Puts the south-west corner of the base tile's own square at the world origin, where the nine
// light lists begin. Base tile 3210 lies in square 50: 3210 * 128 - 50 * 8192 = 1280. For
// non-negative tiles the offset runs from 0 to 8064.
void Scene::SetSceneGraphRootPosition(const MapRebuildResults& results) {
    ::tvk::graphics::GraphNode* root = m_sceneGraphRoot.GetRoot();
    if (root == nullptr) return;
    const int32_t baseX = results.m_root.GetX();
    const int32_t baseZ = results.m_root.GetZ();
    // The base tile's offset inside its map square.
    const int32_t x = baseX * TILE_UNITS - (baseX / SQUARE_TILES) * SQUARE_UNITS;
    const int32_t z = baseZ * TILE_UNITS - (baseZ / SQUARE_TILES) * SQUARE_UNITS;
    root->SetTranslation(::tvk::math::Vector3T<float>(float(x), 0.0f, float(z)));
}

// Works in submission order, so a second submission of a key in the same range already finds the
// first one's geometry. A null pointer or a key of -1 is skipped, and removing an unknown key does
// nothing.
void Scene::ProcessModelUpdates(const ModelSubmissionPtr* first, const ModelSubmissionPtr* last) {
    const ModelSubmissionReader& reader = ModelSubmissionReader::Get();
    for (const ModelSubmissionPtr* it = first; it != last; ++it) {
        if (*it == nullptr) continue;
        const ModelSubmissionFields fields = reader.Read(**it);
        if (fields.m_key == -1) continue;
        auto found = m_dynamicGeometry.find(fields.m_key);
        if (found != m_dynamicGeometry.end()) {
            if (fields.m_model != nullptr) {
                found->second->UpdateModel(fields, m_mw7Core);
            } else {
                // Out of the graph first, so that the root no longer reaches the geometry when it
                // is destructed and its entry released.
                RemoveFromRoot(found->second->GetNode());
                found->second->Destruct();
                m_dynamicGeometry.erase(found);
            }
            continue;
        }
        if (fields.m_model == nullptr) continue;
        ::tvk::graphics::GraphNode* node = ::tvk::graphics::GraphNode::Create();
        if (node == nullptr) continue;
        shared_ptr<DynamicGeometry> geometry = make_shared<DynamicGeometry>(node);
        // The node gets a bare pointer; the entry in m_dynamicGeometry holds the ownership.
        node->SetEntity(geometry.get());
        if (::tvk::graphics::GraphNode* root = m_sceneGraphRoot.GetRoot()) root->AddChild(node);
        geometry->UpdateModel(fields, m_mw7Core);
        m_dynamicGeometry.emplace(fields.m_key, std::move(geometry));
    }
}

// Empties the map and moves back the lights whose type code comes again, so a persisting light
// keeps its node and LightSource from frame to frame. What is left in previous was not submitted
// and is removed. The square lists come last, because they need the final set with its new
// positions.
void Scene::ProcessLightUpdates(const LightSubmission* first, const LightSubmission* last) {
    std::unordered_map<long long, shared_ptr<game::LightSource>> previous;
    previous.swap(m_lightSources);
    LightSourceList lights;
    lights.reserve(size_t(last - first));
    ::tvk::graphics::GraphNode* root = m_sceneGraphRoot.GetRoot();
    for (const LightSubmission* it = first; it != last; ++it) {
        shared_ptr<game::LightSource> light;
        auto found = previous.find(it->m_typeCode);
        if (found != previous.end()) {
            light = std::move(found->second);
            previous.erase(found);
        } else {
            ::tvk::graphics::GraphNode* node = ::tvk::graphics::GraphNode::Create();
            // The light is left out of this frame only; its code is not in the map, so the next
            // submission tries again.
            if (node == nullptr) continue;
            if (root != nullptr) root->AddChild(node);
            shared_ptr<game::StaticPointLight> configuration = game::StaticPointLight::Pool::MakeShared();
            light =
                game::LightSource::Pool::MakeShared(node, nullptr, nullptr, configuration, uint32_t(it->m_typeCode));
            node->SetEntity(light.get());
        }
        UpdatePointLight(*light, it->m_light);
        m_lightSources[it->m_typeCode] = light;
        lights.push_back(std::move(light));
    }
    for (auto& [typeCode, light] : previous) {
        RemoveFromRoot(light->GetNode());
        light->Destruct();
    }
    UpdateMapSquareLightSources(lights);
}

// The submitted position is relative to the root. The configuration gets it in world space, while
// the light, whose node is a child of the root, gets it unchanged; the world position there would
// add the root's offset twice. The sync comes last, once all the values are set.
void Scene::UpdatePointLight(game::LightSource& light, const ::tvk::graphics::PointLight& pointLight) {
    game::StaticPointLight& configuration = *light.GetConfigurationSource();
    configuration.SetShadowsEnabled(pointLight.CastsShadows());
    configuration.SetLevel(0);
    configuration.SetAttenuation(pointLight.GetAttenuationFalloff());
    configuration.SetBacklightRatio(pointLight.GetBackLightRatio());
    ::tvk::graphics::GraphNode* root = m_sceneGraphRoot.GetRoot();
    const ::tvk::math::Vector3T<float> world =
        root != nullptr ? pointLight.GetPosition() * root->GetWorldTransformationMatrix() : pointLight.GetPosition();
    configuration.SetPosition(world);
    configuration.SetRadius(pointLight.GetRadius(), true);
    // Components are scaled and truncated, so 0.5 gives 127. The mask keeps a value above 1 from
    // spilling into the neighbouring channel: 2.0 gives 510, which becomes 254.
    const uint32_t r = uint32_t(pointLight.GetColour().x * 255.0f) & 0xFF;
    const uint32_t g = uint32_t(pointLight.GetColour().y * 255.0f) & 0xFF;
    const uint32_t b = uint32_t(pointLight.GetColour().z * 255.0f) & 0xFF;
    // Opaque alpha on top, then red, green and blue: (1, 0.5, 0) packs to 0xFFFF7F00.
    configuration.SetRGB(0xFF000000u | r << 16 | g << 8 | b);
    configuration.SetFlickerType(SUBMITTED_FLICKER_TYPE);
    light.SetTranslation(pointLight.GetPosition());
    light.RecalculateAABB();
    light.SyncWithConfigurationSource();
}

// A light can be in several lists: at world x 8000, z 4000 with radius 1000 it spans x 7000 to
// 9000 and goes into squares (0, 0) and (1, 0). An empty set empties all nine.
void Scene::UpdateMapSquareLightSources(const LightSourceList& lights) {
    for (const std::unique_ptr<game::MapSquarePointLights>& square : m_mapSquarePointLights) {
        square->SetLocalLightSources(GatherLightsForSquare(*square, lights));
    }
}

::tvk::math::AABB Scene::CreateAABBForSquare(const game::MapSquarePointLights& square) {
    const ::tvk::math::Vector3T<float>& origin = square.GetLocalOrigin();
    // Every height counts: a light wholly below the ground plane still
    // lights the square it stands in.
    return ::tvk::math::AABB(
        ::tvk::math::Vector3T<float>(origin.x, -std::numeric_limits<float>::max(), origin.z),
        ::tvk::math::Vector3T<float>(origin.x + float(SQUARE_UNITS), std::numeric_limits<float>::max(),
                                     origin.z + float(SQUARE_UNITS)));
}

// Tests a cube around the light rather than its sphere, so a square may also get a light that just
// misses its corner. The position is read from the node's world matrix, so the light's translation
// must be set before.
Scene::LightSourceList Scene::GatherLightsForSquare(const game::MapSquarePointLights& square,
                                                    const LightSourceList& lights) const {
    const ::tvk::math::AABB squareBox = CreateAABBForSquare(square);
    LightSourceList found;
    for (const shared_ptr<game::LightSource>& light : lights) {
        ::tvk::graphics::GraphNode* node = light->GetNode();
        if (node == nullptr) continue;
        const ::tvk::math::Vector3T<float> position = node->GetWorldTransformationMatrix().GetPos();
        const float r = float(light->GetConfigurationSource()->GetRadius());
        const ::tvk::math::Vector3T<float> reach(r, r, r);
        if (::tvk::math::AABB(position - reach, position + reach).TestIntersection(squareBox)) found.push_back(light);
    }
    return found;
}

// Also rewrites the visible spheres of each point-light effect that exists; if none does, the
// returned list is empty. The reference is to a member that the next call overwrites.
std::vector<game::VisibleShadowCastingLightInfo>& Scene::GetShadowCastingLights(
    const ::tvk::graphics::SceneViewData& view) {
    m_shadowCastingLights.clear();
    const ::tvk::graphics::ViewTransforms& transforms = view.GetViewTransforms();
    const ::tvk::math::Frustum& frustum = view.GetViewFrustum();
    // The point-light effects this scene can have are those of its nine
    // square lists.
    for (int z = 0; z < SQUARE_LIST_SIDE; ++z) {
        for (int x = 0; x < SQUARE_LIST_SIDE; ++x) {
            const shared_ptr<::tvk::graphics::PointLightIndicesEffect>& effect =
                ::tvk::graphics::PointLightIndicesEffect::GetEffect(x, z);
            if (effect == nullptr) continue;
            std::vector<::tvk::math::Sphere>& visible = effect->GetVisiblePointLights();
            visible.clear();
            for (const auto& [typeCode, light] : m_lightSources) {
                if (!light->GetConfigurationSource()->GetShadowsEnabled()) continue;
                const ::tvk::math::Sphere sphere = light->GetWorldSphere();
                light->SetVisibleLastFrame(false);
                // Only a sphere wholly outside is dropped, since one that cuts the frustum's edge
                // still reaches into the view. The flag was cleared just before, so it ends true
                // only for a light that passes.
                if (frustum.TestIntersection(sphere) == ::tvk::math::OUTSIDE) continue;
                visible.push_back(sphere);
                light->SetVisibleLastFrame(true);
                // Camera and light both in world units: the view's camera
                // already has the root's offset taken out.
                const ::tvk::math::Vector3T<float> toLight = light->GetWorldPosition() - transforms.GetCameraPos();
                const uint64_t key = m_shadowKeyGenerator.CalculateShadowCastingImportanceKey(
                    transforms, toLight, sphere, light->GetCurrentIntensity());
                m_shadowCastingLights.push_back(game::VisibleShadowCastingLightInfo{light, key});
            }
        }
    }
    return m_shadowCastingLights;
}

// Lights run their logic before the square lists that refer to them; with point lighting off,
// neither runs.
void Scene::UpdateLightingLogic(uint32_t frame) {
    if (!m_mw7Core.GetEffectManager().IsEnabled(::tvk::graphics::POINT_LIGHTING)) return;
    const ::tvk::math::Matrix44T<float> identity;
    for (const auto& [typeCode, light] : m_lightSources) light->MainLogic(m_mw7Core, frame, identity);
    for (const std::unique_ptr<game::MapSquarePointLights>& square : m_mapSquarePointLights) {
        square->MainLogic(nullptr, nullptr, frame);
        square->MainDraw();
    }
}

void Scene::ProcessOverlayUpdates(const OverlaySubmission* first, const OverlaySubmission* last) {
    m_sceneRenderManager->ProcessOverlayUpdates(first, last);
}

void Scene::RenderThread_Render(render::RenderTargets* targets, uint32_t frame,
                                const ::tvk::graphics::ViewTransforms& view, const render::Viewport& viewport) {
    UpdateLightingLogic(frame);
    // The scene passes itself along because the manager calls back GetShadowCastingLights with the
    // world-space view it builds.
    m_sceneRenderManager->RenderView(this, targets, m_mw7Core.GetGBufferRT(), frame, view, viewport,
                                     m_mw7Core.GetEffectManager());
}

}  // namespace tvk::quellmark::heptar
