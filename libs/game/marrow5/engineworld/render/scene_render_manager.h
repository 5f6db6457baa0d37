#pragma once
// Renders one view of a world (or of a bare list of lights and a sky box)
// into a set of render targets: the geometry pre-pass and ambient-occlusion
// decisions, the cull into the visible list, the point lights the view sees
// and those that get cube shadow maps (each with the key that ranks it,
// larger keys first), the auxiliary passes, the forward pass, then the
// highlight and query passes. Between views it keeps the last view's
// transforms and frustum. Each world owns one; the drawing thread alone
// uses it.
#include <array>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/assert.h"
#include "game/marrow5/engineworld/render/scene_graph_renderer.h"
#include "graphics/marrow7/scenegraph/graph_entity_transform_data.h"
#include "graphics/marrow7/scenegraph/vis_test_functors.h"
#include "graphics/view/view_transforms.h"
#include "math/frustum/frustum.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "math/volumes/aabb.h"
#include "math/volumes/plane.h"
#include "math/volumes/sphere.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {
class Drawable;
class DrawableList;
class EffectManager;
class GraphRoot;
class MW7Core;
class OcclusionManager;
class SceneViewData;
class SkyBox;
struct RenderTargetData;
}  // namespace tvk::graphics
namespace tvk::render {
class RenderContext;
class RenderTargets;
struct Viewport;
}  // namespace tvk::render

namespace tvk::game {

class LightSource;
class World;

// One shadow-casting light of the view and its importance key. The light
// is held weakly: one that leaves the world between the ranking and the
// shadow drawing is passed over.
struct VisibleShadowCastingLightInfo {
    weak_ptr<LightSource> m_lightSource;
    uint64_t m_importanceKey = 0;
};
using VisibleShadowCastingLightInfos = std::vector<VisibleShadowCastingLightInfo>;

// Ranks shadow-casting lights: nearer, larger and brighter lights get larger
// keys. The distance term counts down from the largest 32-bit value; the
// weighted sum is taken in single precision, so keys come in steps of 256
// and lights at about the same distance tie. The key is the low 32 bits.
class LightShadowImportanceKeyGenerator {
public:
    LightShadowImportanceKeyGenerator(float distanceWeight, float radiusWeight, float intensityWeight)
        : m_distanceWeight(distanceWeight), m_radiusWeight(radiusWeight), m_intensityWeight(intensityWeight) {
        TVK_ASSERT_MSG((distanceWeight + radiusWeight + intensityWeight) <= 1.0f,
                       "(dstWeight + radiusWeight + intensityWeight) <= 1.0f");
    }

    // Distance from a fixed reference position to the light's centre.
    uint64_t CalculateShadowCastingImportanceKey(const math::Vector3T<float>& referencePosition,
                                                 const math::Sphere& sphere, float intensity) const;
    // Distance from the camera to the light's far side along the view.
    uint64_t CalculateShadowCastingImportanceKey(const graphics::ViewTransforms& view,
                                                 const math::Vector3T<float>& cameraToLight,
                                                 const math::Sphere& sphere, float intensity) const;

    float GetDistanceWeight() const { return m_distanceWeight; }
    float GetRadiusWeight() const { return m_radiusWeight; }
    float GetIntensityWeight() const { return m_intensityWeight; }

private:
    uint64_t Combine(float distance, float radius, float intensity) const;

    float m_distanceWeight;
    float m_radiusWeight;
    float m_intensityWeight;
};

// Clears the sun's shadow atlas as its target data asks, within its
// viewport; the translucency map too when translucent shadows are on (the
// flag is then added to the data).
void ClearSunShadowAtlas(render::RenderContext& context, graphics::RenderTargetData& atlas,
                         const render::Viewport& viewport, bool translucent);

// Which visible water patch sets the reflection plane: the one whose box
// is nearest the focus. A patch box with no extent is only a marker of
// where water is and never chooses.
class WaterReflectionChoice {
public:
    // True when the patch becomes the choice.
    bool Offer(const math::AABB& patchBox, const math::Vector3T<float>& focus);
    bool HasChoice() const { return m_hasChoice; }
    const math::AABB& GetChosenBox() const { return m_chosenBox; }

private:
    float m_bestDistanceSq = FLT_MAX;
    math::AABB m_chosenBox;
    bool m_hasChoice = false;
};

class SceneRenderManager {
public:
    using DrawableGroupConfigs = graphics::DrawableQueue::ConfigList;
    using LightList = std::vector<shared_ptr<LightSource>>;

    // What a world reserves for its visible lists.
    static constexpr size_t WORLD_VISIBLE_CAPACITY = 2048;
    static constexpr float MIN_OCCLUSION_DRAWABLE_RADIUS = 100.0f;
    static constexpr float MIN_OCCLUSION_DRAWABLE_AXIS_LENGTH = 200.0f;
    // A view's flags; they are also the view data's render flags.
    enum ViewFlags : unsigned {
        VIEW_NO_OCCLUSION = 1u << 0,
        VIEW_DEBUG_RENDER = 1u << 1,
        // No shadow, reflection, caustics or sky-box work, no highlight or
        // query pass (a capture or a secondary view).
        VIEW_MAIN_PASSES_ONLY = 1u << 3,
        VIEW_NO_QUERY = 1u << 6,
        VIEW_NO_HIGHLIGHT = 1u << 7,
    };
    // The camera's map square may lie this many squares outside the grid
    // and still look for lights in the squares within reach.
    static constexpr int32_t POINT_LIGHT_SQUARE_REACH = 2;
    // Squares at a coarser level of detail show no point lights.
    static constexpr int POINT_LIGHT_MAX_TARGET_LOD = 3;

    // The main and auxiliary renderers' pass configurations.
    static DrawableGroupConfigs DefaultMainConfigs();
    static DrawableGroupConfigs DefaultAuxConfigs();

    // Without a core there are no renderers: such a manager keeps view
    // state only and renders nothing (the empty world's).
    SceneRenderManager() : SceneRenderManager(nullptr, 0, 0) {}
    SceneRenderManager(graphics::MW7Core* core, size_t visibleCapacity, size_t drawableListReserve);
    SceneRenderManager(graphics::MW7Core* core, size_t visibleCapacity, size_t drawableListReserve,
                       const DrawableGroupConfigs& mainConfigs, const DrawableGroupConfigs& auxConfigs);
    virtual ~SceneRenderManager();
    SceneRenderManager(const SceneRenderManager&) = delete;
    SceneRenderManager& operator=(const SceneRenderManager&) = delete;

    // Both renderers' queues and both visible lists emptied.
    void Clear();

    // The world's view, with its sky box and clear colour.
    void RenderView(render::RenderTargets* dst, const shared_ptr<render::RenderTargets>& gbuffer, World& world,
                    unsigned tick, int32_t viewSlot, graphics::EffectManager& effects,
                    const graphics::ViewTransforms& transforms, const render::Viewport& viewport, unsigned flags);
    // A view without a world: the given lights and sky box (either may be
    // absent), no G-buffer, white behind everything.
    void RenderView(render::RenderTargets* dst, unsigned tick, graphics::EffectManager& effects,
                    graphics::SkyBox* skyBox, const LightList* lights, const graphics::ViewTransforms& transforms,
                    const render::Viewport& viewport, unsigned flags);
    void RenderView(render::RenderTargets* dst, const shared_ptr<render::RenderTargets>& gbuffer, unsigned tick,
                    graphics::EffectManager& effects, graphics::SkyBox* skyBox, const LightList* lights,
                    bool prePass, const graphics::ViewTransforms& transforms, const render::Viewport& viewport,
                    const math::Vector4T<float>& clearColour, unsigned clearFlags, unsigned flags);
    // The world and the light list may each be null. A world must have its
    // centre square and `dst` must be given.
    void RenderViewImpl(render::RenderTargets* dst, const shared_ptr<render::RenderTargets>& gbuffer, World* world,
                        unsigned tick, int32_t viewSlot, graphics::EffectManager& effects, graphics::SkyBox* skyBox,
                        const LightList* lights, bool prePass, const graphics::ViewTransforms& transforms,
                        const render::Viewport& viewport, const math::Vector4T<float>& clearColour,
                        unsigned clearFlags, unsigned flags);

    // The lights of the 5 x 5 squares around the camera's square, into each
    // square's light-index effect; the shadow-casting list afresh.
    void GetVisiblePointLights(graphics::EffectManager& effects, const graphics::SceneViewData& view,
                               const World& world);
    // Every given light into every registered light-index effect.
    void GetVisiblePointLights(graphics::EffectManager& effects, const graphics::SceneViewData& view,
                               const LightList& lights);
    // The refraction targets at the viewport's size; refraction and its
    // blur are switched off when they cannot be made.
    void UpdateRefraction(graphics::EffectManager& effects, const render::Viewport& viewport);
    void RenderSkyBoxes(unsigned tick, int32_t slot, graphics::EffectManager& effects,
                        const graphics::SceneViewData& view, graphics::GraphRoot* root);
    void RenderPointLightShadows(unsigned tick, int32_t slot, graphics::EffectManager& effects,
                                 const graphics::SceneViewData& view, graphics::GraphRoot* root);
    // The sky boxes give their targets back and the refraction targets go;
    // both are made again by the next view that needs them.
    void UnregisterRenderTargets(graphics::EffectManager& effects);

    // On both renderers.
    void AddDrawable(graphics::Drawable* drawable);
    void RemoveDrawable(graphics::Drawable* drawable);
    void AddDrawableList(graphics::DrawableList* list);
    void RemoveDrawableList(graphics::DrawableList* list);

    bool HasRenderers() const { return m_mainRenderer != nullptr; }
    SceneGraphRenderer& GetMainSceneRenderer() { return *m_mainRenderer; }
    SceneGraphRenderer& GetAuxSceneRenderer() { return *m_auxRenderer; }
    // What the main view's cull kept.
    const graphics::GraphEntityList& GetVisibleEntities() const { return m_visibleEntities; }
    const math::Matrix44T<float>& GetInvPrevViewMatrix() const { return m_invPrevViewMatrix; }
    const math::Frustum& GetCullingFrustum() const { return m_cullingFrustum; }

    // Developer switches of the view (the "Scene" tweak page). The stipple
    // parameters fade what comes too close to or too far from the camera.
    static inline float m_stencilTransparencyNearClipThreshold = 0.0f;
    static inline float m_stencilTransparencyNearClipRange = 50.0f;
    static inline float m_stencilTransparencyFarClipThreshold = 1750.0f;
    static inline float m_stencilTransparencyFarClipRange = 1250.0f;
    // Runs the passes' final step for the main, highlight and query renders.
    static inline bool m_debugRender = false;
    // Culls with the frustum of the last view rendered before it was set.
    static inline bool m_freezeCulling = false;
    // The geometry pass runs as a depth pre-pass for the forward pass.
    static inline bool m_enableZPrePass = false;
    // Sun shadows resolved in a pass of their own after the geometry pass.
    static inline bool m_enableDeferredShadows = false;

    // The view just rendered becomes the previous one.
    void SetPrevView(const graphics::ViewTransforms& transforms, const math::Frustum& frustum) {
        m_prevViewTransforms = transforms;
        m_prevViewFrustum = frustum;
    }
    const graphics::ViewTransforms& GetPrevViewTransforms() const { return m_prevViewTransforms; }
    const math::Frustum& GetPrevViewFrustum() const { return m_prevViewFrustum; }

    // Lights are ranked from here instead of the camera while it is not
    // (nearly) zero.
    void SetShadowReferencePosition(const math::Vector3T<float>& position) { m_shadowReferencePosition = position; }
    const math::Vector3T<float>& GetShadowReferencePosition() const { return m_shadowReferencePosition; }

    // One light of the visible-light pass. `occluded` is the occlusion
    // test's answer for the light's box (false when nothing can occlude).
    // A light in the view frustum that is not occluded adds its sphere to
    // `visibleSpheres`; when its core (0.8 of the radius) is in view too it
    // is marked seen and offered as a shadow caster.
    void AddVisiblePointLight(const graphics::SceneViewData& view, float minRadius, float maxDistance,
                              const shared_ptr<LightSource>& light, bool occluded,
                              std::vector<math::Sphere>& visibleSpheres);
    // Keeps the light when its record and its shadow settings cast shadows,
    // its near surface is closer than `maxDistance` to the camera and its
    // radius is at least `minRadius`. Offering a light twice in one view
    // is a programming error.
    void AddShadowCastingPointLight(const graphics::SceneViewData& view, float minRadius, float maxDistance,
                                    const shared_ptr<LightSource>& light, const math::Sphere& sphere);
    // In the order found.
    const VisibleShadowCastingLightInfos& GetVisibleShadowCastingLights() const { return m_shadowCastingLightInfos; }
    bool IsVisibleShadowCastingLight(const LightSource* light) const {
        return m_visibleShadowCastingLights.count(light) != 0;
    }
    // Before the visible-light pass of each view.
    void ClearVisibleShadowCastingLights() {
        m_shadowCastingLightInfos.clear();
        m_visibleShadowCastingLights.clear();
    }

    const LightShadowImportanceKeyGenerator& GetImportanceKeyGenerator() const { return m_importanceKeyGenerator; }

    // The view being drawn: its frustum, the frustum it is culled with
    // (another view's while a developer freezes culling) and its two clip
    // planes, for the camera-frustum display.
    using ClipPlanes = std::array<math::PlaneT<float>, 2>;
    void SetCurrentView(const math::Frustum& frustum, const math::Frustum& cullingFrustum, const ClipPlanes& clipPlanes) {
        m_currentViewFrustum = frustum;
        m_cullingFrustum = cullingFrustum;
        m_clipPlanes = clipPlanes;
    }
    // With m_showCameraFrustum, the current and culling frustums with their
    // near corners, and the clip planes at the near plane's centre, through
    // the default debug collector.
    void RenderDebug(const render::Viewport& viewport) const;
    static inline bool m_showCameraFrustum = false;

    // ---- Sun shadows, water reflection and caustics of a view
    // (scene_render_sun_water.cpp). The view calls the three updates before
    // its geometry pass and the three renders after its sky boxes, the
    // water ones only with a world.

    // The sun's cascades follow the camera; the split weight steps with the
    // camera's offset scale in fifths. Whether last view's shadow maps may
    // be kept is decided here.
    void UpdateSunlightShadows(graphics::EffectManager& effects, const graphics::SceneViewData& view,
                               float cameraOffsetScale);
    void RenderSunlightShadows(unsigned tick, int32_t slot, graphics::EffectManager& effects,
                               const graphics::SceneViewData& view, graphics::GraphRoot* root);
    // The nearest visible water patch of the squares the view reaches sets
    // the reflection plane and camera.
    void UpdateWaterReflection(graphics::EffectManager& effects, const graphics::SceneViewData& view, World& world);
    void RenderWaterReflection(unsigned tick, int32_t slot, graphics::EffectManager& effects,
                               const graphics::SceneViewData& view, graphics::GraphRoot* root,
                               const math::Vector4T<float>& clearColour);
    // A camera straight down on the last reflecting water, ahead of the
    // viewer.
    void UpdateWaterCaustics(graphics::EffectManager& effects, const graphics::SceneViewData& view);
    void RenderWaterCaustics(unsigned tick, int32_t slot, graphics::EffectManager& effects,
                             const graphics::SceneViewData& view, graphics::GraphRoot* root);

    // What the cascades were last given.
    const math::Vector3T<float>& GetSunDirection() const { return m_sunDirection; }
    const math::Vector3T<float>& GetPreviousSunDirection() const { return m_previousSunDirection; }
    bool GetReuseSunShadows() const { return m_reuseSunShadows; }
    const std::array<uint32_t, 4>& GetCascadeCache() const { return m_cascadeCache; }
    // The reflection of the last view that looked for water.
    bool HasWaterReflection() const { return m_hasWaterReflection; }
    int32_t GetWaterHeight() const { return m_waterHeight; }
    const math::Matrix44T<float>& GetReflectionMatrix() const { return m_reflectionMatrix; }
    const math::Matrix44T<float>& GetReflectionViewMatrix() const { return m_reflectionViewMatrix; }
    const graphics::ViewTransforms& GetReflectionTransforms() const { return m_reflectionTransforms; }
    const math::Vector3T<float>& GetReflectedCameraPosition() const { return m_reflectedCameraPosition; }
    const math::Vector3T<float>& GetReflectedCameraTarget() const { return m_reflectedCameraTarget; }
    const math::PlaneT<float>& GetReflectionClipPlane() const { return m_reflectionClipPlane; }
    const math::Frustum& GetReflectionSourceFrustum() const { return m_reflectionSourceFrustum; }
    const math::Frustum& GetReflectionFrustum() const { return m_reflectionFrustum; }
    const math::Matrix44T<float>& GetReflectionProjection() const { return m_debugReflectionProjection; }
    const math::Vector3T<float>& GetCausticsCameraPosition() const { return m_causticsCameraPosition; }
    const graphics::ViewTransforms& GetCausticsTransforms() const { return m_causticsTransforms; }
    // What the last auxiliary pass drew.
    const graphics::GraphEntityList& GetAuxVisibleEntities() const { return m_auxVisibleEntities; }

    // Past these the sun's shadow maps are drawn again: camera movement,
    // and one less the cosine between the last and this view axis.
    static constexpr float SUN_SHADOW_MOVE_LIMIT = 12.5f;
    static constexpr float SUN_SHADOW_TURN_LIMIT = 1e-6f;
    // The reflecting plane sits this far above the water surface.
    static constexpr float REFLECTION_PLANE_RAISE = 25.0f;
    static inline bool m_skipObliqueReflectionFrustum = true;

private:
    // Whether a geometry pass runs before the forward pass and whether it
    // feeds ambient occlusion; both false unless the targets allow a G-buffer.
    void SetupGeometryPass(bool& useGeometryPass, bool& useSSAO, render::RenderTargets* dst,
                           const shared_ptr<render::RenderTargets>& gbuffer, graphics::EffectManager& effects);
    // The per-light step over one list of a square.
    void AddVisiblePointLights(const graphics::SceneViewData& view, float minRadius, float maxDistance,
                               const LightList& lights, graphics::OcclusionManager* occlusion,
                               const graphics::SceneViewData* occlusionView, std::vector<math::Sphere>& spheres);

    graphics::MW7Core* m_core = nullptr;
    graphics::GraphEntityList m_visibleEntities;
    graphics::GraphEntityList m_auxVisibleEntities;
    std::unique_ptr<SceneGraphRenderer> m_auxRenderer;
    std::unique_ptr<SceneGraphRenderer> m_mainRenderer;
    graphics::PointLightShadowPassVisTestFunctor m_pointLightShadowFunctor{math::Sphere(), math::Frustum()};
    graphics::VisTestFunctor m_pointLightShadowVisTest;
    graphics::ShadowCascadeRef m_sunShadowCascade;
    graphics::SunShadowPassVisTestFunctor m_sunShadowFunctor{math::Frustum(), math::Vector3T<float>(0.0f, -1.0f, 0.0f),
                                                             &m_sunShadowCascade};
    graphics::VisTestFunctor m_sunShadowVisTest;
    graphics::VisTestFunctor m_defaultVisTest;
    math::Matrix44T<float> m_invPrevViewMatrix;
    graphics::ViewTransforms m_prevViewTransforms;
    math::Frustum m_prevViewFrustum;
    math::Vector3T<float> m_shadowReferencePosition{0.0f, 0.0f, 0.0f};
    VisibleShadowCastingLightInfos m_shadowCastingLightInfos;
    std::set<const LightSource*> m_visibleShadowCastingLights;
    LightShadowImportanceKeyGenerator m_importanceKeyGenerator{0.6f, 0.1f, 0.3f};
    math::Frustum m_currentViewFrustum;
    math::Frustum m_cullingFrustum;
    ClipPlanes m_clipPlanes{};
    // ---- Sun shadows, water reflection and caustics of a view
    math::Vector3T<float> m_sunDirection{0.0f, -1.0f, 0.0f};
    math::Vector3T<float> m_previousSunDirection{0.0f, -1.0f, 0.0f};
    std::array<uint32_t, 4> m_cascadeCache{};
    bool m_reuseSunShadows = false;
    bool m_hasWaterReflection = true;
    int32_t m_waterHeight = 0;
    math::Vector3T<float> m_reflectedCameraPosition{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> m_reflectedCameraTarget{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> m_causticsCameraPosition{0.0f, 0.0f, 0.0f};
    math::Matrix44T<float> m_reflectionViewMatrix;
    math::Matrix44T<float> m_reflectionMatrix;
    graphics::ViewTransforms m_reflectionTransforms;
    math::Matrix44T<float> m_causticsViewMatrix;
    graphics::ViewTransforms m_causticsTransforms;
    math::Frustum m_reflectionSourceFrustum;
    math::Frustum m_reflectionFrustum;
    math::PlaneT<float> m_reflectionClipPlane{math::Vector3T<float>(0.0f, 1.0f, 0.0f), 0.0f};
    // For the camera-frustum display: the reflection projection, and the
    // inverses of the view's view-projection and of the reflection view
    // with the main and with the reflection projection.
    math::Matrix44T<float> m_debugReflectionProjection;
    math::Matrix44T<float> m_debugInvViewProjection;
    math::Matrix44T<float> m_debugInvReflectionMainProjection;
    math::Matrix44T<float> m_debugInvReflectionProjection;
    // ---- end of sun shadows, water reflection and caustics
};

}  // namespace tvk::game
