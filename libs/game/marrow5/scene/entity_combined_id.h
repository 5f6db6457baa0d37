#pragma once
// The kinds of scene entity and the identifier that names one entity of a
// kind in one 32-bit word: the id in bits 0-15, the type in bits 16-23.
#include <cstdint>

namespace tvk::game {

enum EntityType : uint8_t {
    ENTITY_TYPE_LOCATION = 0,
    ENTITY_TYPE_NPC = 1,
    ENTITY_TYPE_PLAYER = 2,
    ENTITY_TYPE_OBJECT = 3,
    ENTITY_TYPE_SPOTANIM = 4,
    ENTITY_TYPE_PROJANIM = 5,
    ENTITY_TYPE_TERRAIN = 6,
    ENTITY_TYPE_WATER = 7,
    ENTITY_TYPE_COMBINEDLOCATION = 8,
    ENTITY_TYPE_LOCATIONCONTAINER = 9,
    ENTITY_TYPE_MAPSQUARE = 10,
    ENTITY_TYPE_LIGHTSOURCE = 11,
    ENTITY_TYPE_COMBINEDLOCATIONSECTION = 12,
    ENTITY_TYPE_HINTARROW = 13,
    ENTITY_TYPE_HINTTRAIL = 14,
    ENTITY_TYPE_WATERCONTAINER = 15,
    ENTITY_TYPE_TERRAINIMPOSTOR = 16,
    ENTITY_TYPE_HINTTRAILPOINT = 17,
    ENTITY_TYPE_HINTARROWPOINTER = 18,
    // Marks the absence of an entity.
    ENTITY_TYPE_NO_ENTITY = 127,
    // No type at all (a camera target).
    ENTITY_TYPE_NONE = 255,
};

// What the camera follows or looks at, with a trackable id beside it.
enum CameraTrackableType : int32_t {
    CAMERA_TRACKABLE_NONE = -1,
    CAMERA_TRACKABLE_NPC = 1,
};

// "LOCATION" ... "HINTARROWPOINTER"; "UNKNOWN" above 18.
const char* GetEntityTypeString(EntityType type);

class EntityCombinedID {
public:
    constexpr EntityCombinedID(EntityType type, uint32_t id) : m_value(GenerateCombinedID(type, id)) {}
    // Takes all 32 bits.
    constexpr explicit EntityCombinedID(uint32_t value) : m_value(value) {}

    static constexpr uint32_t GenerateCombinedID(EntityType type, uint32_t id) {
        return uint32_t(type) << 16 | (id & 0xFFFFu);
    }

    constexpr EntityType GetEntityType() const { return EntityType((m_value >> 16) & 0xFFu); }
    constexpr uint32_t GetEntityID() const { return m_value & 0xFFFFu; }
    constexpr uint32_t GetValue() const { return m_value; }
    // Type and id only; bits 24-31 do not count.
    constexpr bool operator==(const EntityCombinedID& other) const {
        return (m_value & 0xFFFFFFu) == (other.m_value & 0xFFFFFFu);
    }

private:
    uint32_t m_value;
};

inline constexpr EntityCombinedID NO_ENTITY{ENTITY_TYPE_NO_ENTITY, 0};
inline constexpr uint32_t NO_ENTITY_COMBINED_ID = EntityCombinedID::GenerateCombinedID(ENTITY_TYPE_NO_ENTITY, 0);
inline constexpr uint32_t MAP_COMBINED_ID = EntityCombinedID::GenerateCombinedID(ENTITY_TYPE_MAPSQUARE, 0);

}  // namespace tvk::game
