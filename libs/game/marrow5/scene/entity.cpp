/*
 * Gives scene entities their shared behaviour on top of the graph node they own. Position and box
 * calls go to that node, and without one they fall back to a zero vector, an empty box or no
 * action. Height queries turn a fine position into a tile, let the link map raise the level by one
 * there, and then read the height map. Sound frames of animations arrive through a callback made
 * in the constructor and go on to the sound manager, with buss and sound type chosen by entity
 * type.
 */
#include "game/marrow5/scene/entity.h"

#include <cstdio>

#include "game/marrow5/audio/sound_manager.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "game/marrow5/scene/world_base.h"

namespace tvk::game {

// The names are indexed by the enum's value, so their order must follow the enum and a new type
// needs its name in the same place. There are 19 names: 18 gives HINTARROWPOINTER, and 19 or 127
// gives UNKNOWN.
const char* GetEntityTypeString(EntityType type) {
    static const char* const kNames[] = {
        "LOCATION",     "NPC",        "PLAYER",      "OBJECT",          "SPOTANIM",
        "PROJANIM",     "TERRAIN",    "WATER",       "COMBINEDLOCATION", "LOCATIONCONTAINER",
        "MAPSQUARE",    "LIGHTSOURCE", "COMBINEDLOCATIONSECTION", "HINTARROW", "HINTTRAIL",
        "WATERCONTAINER", "TERRAINIMPOSTOR", "HINTTRAILPOINT", "HINTARROWPOINTER",
    };
    return type < sizeof(kNames) / sizeof(kNames[0]) ? kNames[type] : "UNKNOWN";
}

namespace {
// What the node pass-throughs answer for an entity whose node could not be
// had (a full pool).
const math::AABB& EmptyBox() {
    // The box getters return references, so the fallback has to be an object that lasts; a local
    // box would be gone by the time the caller read it.
    static const math::AABB s_box;
    return s_box;
}
}  // namespace

const shared_ptr<Entity> Entity::NullEntity;

Entity::Entity(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, EntityType type, int level)
    : m_node(node), m_type(type), m_level(level), m_world(world) {
    // The callback holds a bare pointer to this entity, so a model that keeps a copy must not call
    // it after the entity is destroyed. Buss and sound type are looked up at each call, so the
    // overrides of a derived kind apply.
    m_animationSoundCallback = [this](int a, int b, int c, int d, int e, int f) { PlayAnimationSound(a, b, c, d, e, f); };
}

Entity::~Entity() {
    if (m_node != nullptr) {
        // The node is taken out of the tree before the members are destroyed, so its parent no
        // longer leads to it. The entity link is cleared only if it still names this object; one
        // set to another entity stays.
        m_node->Detach();
        // The node outlives nothing of ours, but a walk that still holds it
        // must not reach a destroyed entity.
        if (m_node->GetEntity() == this) m_node->SetEntity(nullptr);
    }
    CleanUpAudio();
}

// A larger number is a coarser level. With current and target both 2, current becomes 3 and the
// parent's entity is told the same; a second call finds 3 against 2 and returns at once. The climb
// therefore ends at the first ancestor already off its target, or at a parent without an entity.
void Entity::MarkAsNoLongerAtTargetLOD() {
    if (m_currentLOD != m_targetLOD) return;
    m_currentLOD = m_currentLOD + 1;
    graphics::GraphNode* parent = m_node != nullptr ? m_node->GetParent() : nullptr;
    if (parent != nullptr && parent->GetEntity() != nullptr) parent->GetEntity()->MarkAsNoLongerAtTargetLOD();
}

void Entity::SetTranslation(const math::Vector3T<float>& translation) {
    if (m_node != nullptr) m_node->SetTranslation(translation);
}

// Zero is also a valid position, so a caller that must tell a missing node from the origin has to
// check GetNode.
const math::Vector3T<float>& Entity::GetTranslation() {
    return m_node != nullptr ? m_node->GetTranslation() : math::Vector3T<float>::ZERO;
}

const math::Vector3T<float>& Entity::GetTranslation() const {
    return m_node != nullptr ? m_node->GetTranslation() : math::Vector3T<float>::ZERO;
}

void Entity::SetTranslationY(float y) {
    if (m_node != nullptr) m_node->SetTranslationY(y);
}

const math::Vector3T<float>& Entity::GetSoundPosition() const { return GetWorldPosition(); }

// The base step only keeps the sounds going. A kind that overrides it must call it, or update the
// audio itself, to keep them running.
void Entity::MainLogic(graphics::MW7Core& /*core*/, unsigned /*time*/, const math::Matrix44T<float>& /*world*/) {
    UpdateAudio();
}

// The cast drops the fraction, so a top of 191.9 gives 191. HasAABB also covers a missing node,
// which makes the dereference valid.
int Entity::GetOverlayHeight() const { return HasAABB() ? static_cast<int>(m_node->GetAABB().GetMax().y) : 0; }

const math::Vector3T<float>& Entity::GetWorldPosition() const {
    return m_node != nullptr ? m_node->GetWorldTranslation() : math::Vector3T<float>::ZERO;
}

// This and the world box below answer even when HasAABB is false, so a caller that needs a current
// box asks that first.
const math::AABB& Entity::GetAABB() const { return m_node != nullptr ? m_node->GetAABB() : EmptyBox(); }

const math::AABB& Entity::GetWorldAABB() const { return m_node != nullptr ? m_node->GetWorldAABB() : EmptyBox(); }

bool Entity::PickTestDebugCursor() const {
    const SceneManagerBase* scene = m_world != nullptr ? m_world->GetSceneManager() : nullptr;
    if (scene == nullptr) return false;
    const math::Vector2T<int>& cursor = scene->GetDebugCursorPosition();
    // Works on a copy: a circle projected below serves this one test and never replaces the one
    // that picking filled.
    math::Sphere2D circle = m_boundingSphere;
    if (!circle.IsValid()) {
        // A node keeps its last world box after losing its box: only a box
        // it has is projected.
        if (!HasAABB()) return false;
        const math::Rect<int>& rect = scene->GetGameSceneRect();
        circle.Set(m_world->GetLastCameraViewMatrix(), m_world->GetLastCameraProjectionMatrix(),
                   m_world->GetLastViewProjectionMatrix(), rect.width, rect.height, GetWorldAABB());
        // Projecting can still leave no usable circle, and then there is nothing for the cursor to
        // be over.
        if (!circle.IsValid()) return false;
    }
    return circle.PointInside(cursor.x, cursor.y, 0);
}

void Entity::SetAABB(const math::AABB& box) {
    if (m_node != nullptr) m_node->SetAABB(box);
}

void Entity::RemoveAABB() {
    if (m_node != nullptr) m_node->RemoveAABB();
}

void Entity::SetNDCProjectionTestEnabled(bool on) {
    if (m_node != nullptr) m_node->SetNDCProjectionTestEnabled(on);
}

const char* Entity::ToString() const {
    static char s_text[256];
    snprintf(s_text, sizeof s_text, "{ %s }", GetEntityTypeString(m_type));
    return s_text;
}

hal::audio::BussType Entity::GetAnimationAudioBussType() const {
    switch (m_type) {
        case ENTITY_TYPE_LOCATION: return hal::audio::BUSS_LOCATION_ANIMATION_SUB;
        case ENTITY_TYPE_NPC: return hal::audio::BUSS_NPC_ANIMATION_SUB;
        case ENTITY_TYPE_PLAYER: return hal::audio::BUSS_PLAYER_ANIMATION_SUB;
        default: return hal::audio::BUSS_GENERAL_ANIMATION_SUB;
    }
}

// The split differs from that of the busses: a SPOTANIM has its own sound type but the general
// buss, while NPC and PLAYER have their own busses but the general sound type.
SoundType Entity::GetAnimationAudioSoundType() const {
    switch (m_type) {
        case ENTITY_TYPE_LOCATION: return audio::SOUND_TYPE_LOCATION_ANIMATION;
        case ENTITY_TYPE_SPOTANIM: return audio::SOUND_TYPE_SPOTANIM_ANIMATION;
        default: return audio::SOUND_TYPE_GENERAL_ANIMATION;
    }
}

// Without a sound manager the frame is dropped, not kept for later. The position handed over is
// the node's world position at this moment, not GetSoundPosition, so overriding that function does
// not change it.
void Entity::PlayAnimationSound(int id, int loops, int volume, int percent, int radius, int rate) {
    SoundManager* manager = SoundManager::InstancePtr();
    if (manager == nullptr) return;
    manager->PlaySEQSound(this, id, loops, volume, percent, GetAnimationAudioBussType(), radius, GetWorldPosition(),
                          GetAnimationAudioSoundType(), unsigned(rate));
}

float Entity::GetLoadImportance() const { return m_world ? m_world->GetEntityLoadImportance(m_type) : 0.0f; }

// Starts from the entity's own level, even when the position asked about is elsewhere. Negative
// tiles are turned away before the casts, since as unsigned numbers they would become huge tile
// indexes.
int Entity::GetHeightMapLevel(int fineX, int fineZ) const {
    if (!m_world) return m_level;
    const int tileX = fineX / MapSquareGround::FINE_PER_TILE;
    const int tileZ = fineZ / MapSquareGround::FINE_PER_TILE;
    if (tileX < 0 || tileZ < 0) return m_level;
    return m_world->GetLinkMap().IsLinkBelow(uint32_t(tileX), uint32_t(tileZ)) ? m_level + 1 : m_level;
}

int Entity::GetHeightMapLevel() const {
    const math::Vector3T<float>& at = GetWorldPosition();
    return GetHeightMapLevel(static_cast<int>(at.x), static_cast<int>(at.z));
}

// Needs no entity or world. Without a link map the coordinate's level stands; level 2 on a linked
// tile becomes 3, while level 3 stays 3 whatever the map says.
int Entity::GetHeightMapLevelAtCoord(const CoordFine& coord, const LinkMap* linkMap) {
    if (linkMap == nullptr || coord.level > 2) return coord.level;
    const int tileX = static_cast<int>(coord.position.x) / MapSquareGround::FINE_PER_TILE;
    const int tileZ = static_cast<int>(coord.position.z) / MapSquareGround::FINE_PER_TILE;
    if (tileX < 0 || tileZ < 0) return coord.level;
    return linkMap->IsLinkBelow(uint32_t(tileX), uint32_t(tileZ)) ? coord.level + 1 : coord.level;
}

float Entity::GetFloorHeight(const math::Vector3T<float>& position, HeightOffsetType offsetType) const {
    if (!m_world) return -1.0f;
    const int x = static_cast<int>(position.x);
    const int z = static_cast<int>(position.z);
    // The result of the height look-up is not checked, so this start value is the answer whenever
    // the look-up writes nothing.
    int height = 0;
    m_world->GetHeightMap().GetFineHeight(height, GetHeightMapLevel(x, z), x, z, true, offsetType);
    return static_cast<float>(height);
}

float Entity::GetAbsoluteFloorHeight(int dx, int dz, HeightOffsetType offsetType) const {
    // Only x and z are shifted, and only they are read by the query; the height of the entity
    // itself plays no part in the result.
    return GetFloorHeight(GetWorldPosition() + math::Vector3T<float>(float(dx), 0.0f, float(dz)), offsetType);
}

float Entity::GetRelativeFloorHeight(int dx, int dz, HeightOffsetType offsetType) const {
    return GetAbsoluteFloorHeight(dx, dz, offsetType) - GetWorldPosition().y;
}

float Entity::GetCeilingHeight(const math::Vector3T<float>& position) const {
    if (!m_world) return -1.0f;
    const int x = static_cast<int>(position.x);
    const int z = static_cast<int>(position.z);
    const int level = GetHeightMapLevel(x, z);
    if (level > 2) return -1.0f;
    int height = 0;
    m_world->GetHeightMap().GetFineHeight(height, level, x, z, true);
    return static_cast<float>(height);
}

float Entity::GetAbsoluteCeilingHeight(int dx, int dz) const {
    return GetCeilingHeight(GetWorldPosition() + math::Vector3T<float>(float(dx), 0.0f, float(dz)));
}

float Entity::GetRelativeCeilingHeight(int dx, int dz) const {
    const float height = GetAbsoluteCeilingHeight(dx, dz);
    // The -1 that stands for no answer is passed on as it is. Subtracting from it would hide it:
    // at a height of 500 it would turn into -501 and look like a real distance.
    return height == -1.0f ? height : height - GetWorldPosition().y;
}

// The caller supplies the maps and chooses the water flag, which the member query fixes at true.
// The position is cut to whole units for the look-up, and 0 comes back if that writes nothing.
int Entity::GetFloorHeightAtCoord(const CoordFine& coord, const HeightMap& heightMap, const LinkMap* linkMap,
                                  bool water, HeightOffsetType offsetType) {
    int height = 0;
    heightMap.GetFineHeight(height, GetHeightMapLevelAtCoord(coord, linkMap), static_cast<int>(coord.position.x),
                            static_cast<int>(coord.position.z), water, offsetType);
    return height;
}

}  // namespace tvk::game
