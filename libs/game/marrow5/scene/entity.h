#pragma once
// The base of every object of the version-7 world scene. This part of it
// holds the entity's type and level, names it by its combined id, places
// its sounds (the second base keeps up to five of them) and turns the
// sound frames of its animations into sequence sounds of the sound manager.
// It belongs to a world (or none, as a camera target) and answers the
// height and level questions every kind shares from that world's link and
// height maps. The scene-graph node is not part of it yet: the entity keeps
// the translation its node would carry.
#include <cstdint>
#include <functional>

#include "game/marrow5/audio/mini_sound_manager.h"
#include "game/shared/coord.h"
#include "tvl/shared_ptr.h"
#include "game/marrow5/scene/entity_combined_id.h"
#include "hal/audio/audio_buss.h"
#include "math/vector/vector3.h"

namespace tvk::game {

class HeightMap;
class LinkMap;
class World;

class Entity : public MiniSoundManager {
public:
    // The audio trigger handed to animated models: six numbers of a sound
    // frame, passed through to the sound manager untouched.
    using AnimationSoundCallback = std::function<void(int, int, int, int, int, int)>;

    Entity(EntityType type, int level, const shared_ptr<World>& world = {});
    ~Entity() override;

    virtual EntityCombinedID GetCombinedID() const { return NO_ENTITY; }
    // How the camera finds the entity it follows: -1 is not trackable.
    virtual CameraTrackableType GetTrackableType() const { return CAMERA_TRACKABLE_NONE; }
    virtual int GetTrackableID() const { return 0; }
    virtual void SetTranslation(const math::Vector3T<float>& translation) { m_translation = translation; }
    const math::Vector3T<float>& GetTranslation() const { return m_translation; }
    // Where its sounds are placed: its world position.
    const math::Vector3T<float>& GetSoundPosition() const override { return m_translation; }
    virtual hal::audio::BussType GetAnimationAudioBussType() const;
    virtual SoundType GetAnimationAudioSoundType() const;
    // "{ <type> }" in one buffer shared by every entity: valid until the next
    // entity's ToString, and for the scene thread only.
    virtual const char* ToString() const;

    EntityType GetEntityType() const { return m_type; }
    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    // Levels of detail 0 (finest) to 6 (not built): the one built now and
    // the one the world wants.
    uint8_t GetCurrentLOD() const { return m_currentLOD; }
    void SetCurrentLOD(uint8_t lod) { m_currentLOD = lod; }
    uint8_t GetTargetLOD() const { return m_targetLOD; }
    void SetTargetLOD(uint8_t lod) { m_targetLOD = lod; }
    bool IsAtTargetLOD() const { return m_currentLOD == m_targetLOD; }
    // The highest level whose roofs are removed over this entity; -1 none.
    int GetMaximumRemoveRoofLevel() const { return m_maximumRemoveRoofLevel; }
    void SetMaximumRemoveRoofLevel(int level) { m_maximumRemoveRoofLevel = level; }
    const AnimationSoundCallback& GetAnimationSoundCallback() const { return m_animationSoundCallback; }

    const shared_ptr<World>& GetWorld() const { return m_world; }
    void ResetWorld() { m_world.reset(); }
    // How much the world wants this entity loaded first; 0 without a world.
    virtual float GetLoadImportance() const;
    virtual float GetLoadProgress() const { return 1.0f; }

    // The level whose ground shows at a fine position: one up on a bridge
    // tile, whose ground belongs to the level above.
    int GetHeightMapLevel(int fineX, int fineZ) const;
    int GetHeightMapLevel() const;
    // From the coordinate's own level; a bridge counts only up to level 2.
    static int GetHeightMapLevelAtCoord(const CoordFine& coord, const LinkMap* linkMap);
    // -1.0 without a world.
    float GetFloorHeight(const math::Vector3T<float>& position) const;
    float GetAbsoluteFloorHeight(int dx, int dz) const;
    float GetRelativeFloorHeight(int dx, int dz) const;
    // -1.0 without a world or above level 2.
    float GetCeilingHeight(const math::Vector3T<float>& position) const;
    float GetAbsoluteCeilingHeight(int dx, int dz) const;
    float GetRelativeCeilingHeight(int dx, int dz) const;
    static int GetFloorHeightAtCoord(const CoordFine& coord, const HeightMap& heightMap, const LinkMap* linkMap,
                                     bool water);

private:
    void PlayAnimationSound(int id, int loops, int volume, int percent, int radius, int rate);

    EntityType m_type;
    uint8_t m_currentLOD = 6;
    uint8_t m_targetLOD = 6;
    int m_level;
    int m_maximumRemoveRoofLevel = -1;
    math::Vector3T<float> m_translation;
    AnimationSoundCallback m_animationSoundCallback;
    shared_ptr<World> m_world;
};

}  // namespace tvk::game
