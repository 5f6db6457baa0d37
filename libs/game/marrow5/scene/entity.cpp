#include "game/marrow5/scene/entity.h"

#include <cstdio>

#include "game/marrow5/audio/sound_manager.h"

namespace tvk::game {

const char* GetEntityTypeString(EntityType type) {
    static const char* const kNames[] = {
        "LOCATION",     "NPC",        "PLAYER",      "OBJECT",          "SPOTANIM",
        "PROJANIM",     "TERRAIN",    "WATER",       "COMBINEDLOCATION", "LOCATIONCONTAINER",
        "MAPSQUARE",    "LIGHTSOURCE", "COMBINEDLOCATIONSECTION", "HINTARROW", "HINTTRAIL",
        "WATERCONTAINER", "TERRAINIMPOSTOR", "HINTTRAILPOINT", "HINTARROWPOINTER",
    };
    return type < sizeof(kNames) / sizeof(kNames[0]) ? kNames[type] : "UNKNOWN";
}

Entity::Entity(EntityType type, int level) : m_type(type), m_level(level) {
    m_animationSoundCallback = [this](int a, int b, int c, int d, int e, int f) { PlayAnimationSound(a, b, c, d, e, f); };
}

Entity::~Entity() { CleanUpAudio(); }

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

SoundType Entity::GetAnimationAudioSoundType() const {
    switch (m_type) {
        case ENTITY_TYPE_LOCATION: return audio::SOUND_TYPE_LOCATION_ANIMATION;
        case ENTITY_TYPE_SPOTANIM: return audio::SOUND_TYPE_SPOTANIM_ANIMATION;
        default: return audio::SOUND_TYPE_GENERAL_ANIMATION;
    }
}

void Entity::PlayAnimationSound(int id, int loops, int volume, int percent, int radius, int rate) {
    SoundManager* manager = SoundManager::InstancePtr();
    if (manager == nullptr) return;
    manager->PlaySEQSound(this, id, loops, volume, percent, GetAnimationAudioBussType(), radius, m_translation,
                          GetAnimationAudioSoundType(), unsigned(rate));
}

}  // namespace tvk::game
