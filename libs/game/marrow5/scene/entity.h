#pragma once
// The base of every object of the version-7 world scene. It owns the
// scene-graph node that places it (and carries it as the node's entity),
// knows its world (none for a camera target), its type, level and levels of
// detail, the screen shapes it offers for picking and up to five sounds (the
// second base), and turns the sound frames of its animations into sequence
// sounds of the sound manager. The virtual operations below are how the
// world, picking, the renderer and the camera treat every kind alike; the
// base answers each with the neutral reply a kind without that feature gives.
#include <cstdint>
#include <functional>

#include "game/marrow5/audio/mini_sound_manager.h"
#include "game/marrow5/scene/entity_combined_id.h"
#include "game/marrow5/scene/height_offset_type.h"
#include "game/marrow5/scene/lod_level.h"
#include "game/shared/coord.h"
#include "graphics/marrow7/scenegraph/graph_entity.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "hal/audio/audio_buss.h"
#include "math/frustum/screen_shapes.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "math/volumes/aabb.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {
// The engine's frame types reach the entity only by reference: the kinds
// that draw live beside the engine and fill these in.
class DrawableQueue;
class EffectManager;
class MW7Core;
class PickingHelper;
class SceneViewData;
enum class RenderPassType : int32_t;
}  // namespace tvk::graphics

namespace tvk::game {

class HeightMap;
class LinkMap;
class VarDomainType;
class WorldBase;

class Entity : public graphics::GraphEntity, public MiniSoundManager {
public:
    // The audio trigger handed to animated models: six numbers of a sound
    // frame, passed through to the sound manager untouched.
    using AnimationSoundCallback = std::function<void(int, int, int, int, int, int)>;

    // Takes the node over (it goes back to its pool with the entity); the
    // world may be empty.
    Entity(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, EntityType type, int level);
    ~Entity() override;

    // What look-ups that find nothing hand out.
    static const shared_ptr<Entity> NullEntity;

    // Of the graph entity.
    bool OccludesView() const override { return m_occludesView; }
    // Marks this entity one step coarser than wanted when it was at its
    // target, and passes the mark up to the parent node's entity.
    void MarkAsNoLongerAtTargetLOD() override;
    // How much the world wants this entity loaded first; 0 without a world.
    float GetLoadImportance() const override;

    virtual void SetTranslation(const math::Vector3T<float>& translation);
    virtual const math::Vector3T<float>& GetTranslation();
    virtual const math::Vector3T<float>& GetTranslation() const;
    virtual void SetTranslationY(float y);
    virtual bool UsesTrianglePicking() const { return false; }
    virtual bool UsesFastPickingTests() const { return true; }
    virtual bool PickTest(graphics::PickingHelper& /*helper*/) { return false; }
    virtual math::Vector3T<float> GetSmoothPosition() const { return GetTranslation(); }
    // Where its sounds are placed: its node's world position.
    const math::Vector3T<float>& GetSoundPosition() const override;
    virtual void MainLogic(graphics::MW7Core& core, unsigned time, const math::Matrix44T<float>& world);
    // Releases what it holds on the graphics device (a lost device, a
    // shut-down); it is made again when next built or drawn.
    void DestroyRenderingResources() override {}
    virtual void GatherDrawableElements(graphics::DrawableQueue& /*queue*/, graphics::MW7Core& /*core*/,
                                        const math::Matrix44T<float>& /*world*/,
                                        const graphics::SceneViewData& /*view*/,
                                        const graphics::EffectManager& /*effects*/) {}
    virtual void AddPickableEntity(WorldBase& /*world*/, const math::Matrix44T<float>& /*worldMatrix*/) {}
    // The top of the node's local box in whole units; 0 without a box.
    virtual int GetOverlayHeight() const;
    virtual const VarDomainType* GetVarDomainType() const { return nullptr; }
    // Where a kind releases what it built, before it leaves its world.
    virtual void Destruct() {}
    virtual void RenderDebug(graphics::RenderPassType /*pass*/) const {}
    virtual int GetWorldPriority() const { return 0; }
    // How the camera finds the entity it follows: -1 is not trackable.
    virtual CameraTrackableType GetTrackableType() const { return CAMERA_TRACKABLE_NONE; }
    virtual int GetTrackableID() const { return 0; }
    virtual EntityCombinedID GetCombinedID() const { return NO_ENTITY; }
    // "{ <type> }" in one buffer shared by every entity: valid until the next
    // entity's ToString, and for the scene thread only.
    virtual const char* ToString() const;
    virtual void NotifyInteracted(unsigned /*time*/) {}
    virtual void NotifyMouseover(unsigned /*time*/) {}
    virtual void NotifyPickable(unsigned /*time*/, bool /*pickable*/, float /*distanceSquared*/) {}
    virtual bool CanRender() const { return true; }
    virtual hal::audio::BussType GetAnimationAudioBussType() const;
    virtual SoundType GetAnimationAudioSoundType() const;

    graphics::GraphNode* GetNode() const { return m_node.get(); }
    const shared_ptr<WorldBase>& GetWorld() const { return m_world; }
    void SetWorld(const shared_ptr<WorldBase>& world) { m_world = world; }
    void ResetWorld() { m_world.reset(); }

    EntityType GetEntityType() const { return m_type; }
    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    // The highest level whose roofs are removed over this entity; -1 none.
    int GetMaximumRemoveRoofLevel() const { return m_maximumRemoveRoofLevel; }
    void SetMaximumRemoveRoofLevel(int level) { m_maximumRemoveRoofLevel = level; }
    void SetOccludesView(bool occludes) { m_occludesView = occludes; }
    // 0: picking tests the bounding sphere; otherwise the bounding capsule.
    int GetPickingPrepassType() const { return m_pickingPrepassType; }

    // The level of detail built now and the one the world wants.
    LODLevel GetCurrentLOD() const { return m_currentLOD; }
    void SetCurrentLOD(LODLevel lod) { m_currentLOD = lod; }
    LODLevel GetTargetLOD() const { return m_targetLOD; }
    void SetTargetLOD(LODLevel lod) { m_targetLOD = lod; }
    bool IsAtTargetLOD() const { return m_currentLOD == m_targetLOD; }

    // The node's translation, world translation and boxes.
    const math::Vector3T<float>& GetPosition() const { return GetTranslation(); }
    const math::Vector3T<float>& GetWorldPosition() const;
    const math::AABB& GetAABB() const;
    const math::AABB& GetWorldAABB() const;
    bool HasAABB() const { return m_node != nullptr && m_node->HasAABB(); }
    void SetAABB(const math::AABB& box);
    void RemoveAABB();
    void SetNDCProjectionTestEnabled(bool on);

    // The screen shapes picking tests, filled by the kinds each pass.
    math::Capsule2D& GetBoundingCapsule() { return m_boundingCapsule; }
    const math::Capsule2D& GetBoundingCapsule() const { return m_boundingCapsule; }
    math::Sphere2D& GetBoundingSphere() { return m_boundingSphere; }
    const math::Sphere2D& GetBoundingSphere() const { return m_boundingSphere; }
    // Whether the debug cursor of the world's scene manager is over this
    // entity: its picking circle when filled, else one projected now from
    // the world's last camera over the scene's size. False without a world,
    // a scene manager or anything on screen.
    bool PickTestDebugCursor() const;

    const AnimationSoundCallback& GetAnimationSoundCallback() const { return m_animationSoundCallback; }

    // The level whose ground shows at a fine position: one up on a bridge
    // tile, whose ground belongs to the level above.
    int GetHeightMapLevel(int fineX, int fineZ) const;
    int GetHeightMapLevel() const;
    // From the coordinate's own level; a bridge counts only up to level 2.
    static int GetHeightMapLevelAtCoord(const CoordFine& coord, const LinkMap* linkMap);
    // -1.0 without a world. The offset type says what the locations on the
    // tile add; the ceiling queries add nothing.
    float GetFloorHeight(const math::Vector3T<float>& position,
                         HeightOffsetType offsetType = HEIGHT_OFFSET_NONE) const;
    float GetAbsoluteFloorHeight(int dx, int dz, HeightOffsetType offsetType = HEIGHT_OFFSET_NONE) const;
    float GetRelativeFloorHeight(int dx, int dz, HeightOffsetType offsetType = HEIGHT_OFFSET_NONE) const;
    // -1.0 without a world or above level 2.
    float GetCeilingHeight(const math::Vector3T<float>& position) const;
    float GetAbsoluteCeilingHeight(int dx, int dz) const;
    float GetRelativeCeilingHeight(int dx, int dz) const;
    static int GetFloorHeightAtCoord(const CoordFine& coord, const HeightMap& heightMap, const LinkMap* linkMap,
                                     bool water, HeightOffsetType offsetType = HEIGHT_OFFSET_NONE);

protected:
    void SetPickingPrepassType(int type) { m_pickingPrepassType = type; }

private:
    void PlayAnimationSound(int id, int loops, int volume, int percent, int radius, int rate);

    graphics::GraphNodePtr m_node;
    EntityType m_type;
    LODLevel m_currentLOD = LOD_LEVEL_NONE_UNLOADED;
    LODLevel m_targetLOD = LOD_LEVEL_NONE_UNLOADED;
    bool m_occludesView = false;
    int32_t m_level;
    int32_t m_maximumRemoveRoofLevel = -1;
    math::Capsule2D m_boundingCapsule;
    math::Sphere2D m_boundingSphere;
    int32_t m_pickingPrepassType = 0;
    AnimationSoundCallback m_animationSoundCallback;
    shared_ptr<WorldBase> m_world;
};

}  // namespace tvk::game
