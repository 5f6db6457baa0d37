#pragma once
// What the combined-location job hands to the entities it makes: the sound
// a merged location keeps playing, and the record each merged location
// leaves in its combined location (where its faces are, where it stands,
// how it raises the ground, which type it is).
#include <cstdint>

#include "game/marrow5/scene/loc_data.h"
#include "math/random/random.h"
#include "math/vector/vector4.h"
#include "math/volumes/aabb.h"
#include "tvl/containers/array.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class CombinedLocationSection;
class LocType;

struct LocationAudioProperties {
    // The rate of one start of the background sound, from the range.
    int32_t GenerateBackgroundSoundRandomRate() const {
        return rateMin + (rateMax > rateMin ? math::Rand(rateMax - rateMin) : 0);
    }

    int32_t backgroundSoundId = -1;
    int16_t volume = 255;
    int16_t range = 0;
    int16_t dropoffRange = 0;
    int32_t rateMin = 256;
    int32_t rateMax = 256;
    int8_t shape = 0;
    Array<int32_t> randomSoundIds;
    int32_t randomMin = 0;
    int32_t randomMax = 0;
    int8_t randomShape = 0;
    math::Vector4T<float> position{0.0f, 0.0f, 0.0f, 0.0f};  // fine x, 0, fine z
    int32_t level = -1;
};

struct BuildCombinedLocationResult_GroupSection {
    int32_t externalId = -1;  // the section's face group in the merged model
    int32_t level = 0;
    int32_t renderLevel = 0;  // the height map's level: one up over a bridge
    int32_t maxRemoveRoofLevel = 0;
    int16_t height = 0;  // the model's top, for types that raise entities
    int16_t raise = 0;   // the ground decoration's raise
    int32_t tileX = 0;
    int32_t tileZ = 0;
    math::Vector3T<float> position{0.0f, 0.0f, 0.0f};  // the translation baked into its faces
    int32_t width = 0;                                // tiles, rotation applied
    int32_t length = 0;
    math::AABB bounds;
    bool interactive = false;  // gets a section entity of its own
    int32_t typeId = -1;
    LocData locData;
    bool notFlagB = false;  // secondary: from the square's second file
    bool hasParticles = false;  // set by the combined location
    shared_ptr<LocType> locType;
    shared_ptr<CombinedLocationSection> sectionEntity;  // active sections only
    int32_t roofState = 0;  // 1 its own roof removed, 2 a centre piece's footprint elsewhere
    bool marrow5Only = false;  // merged for its sounds alone
    int32_t attachedWallWidth = -1;
    bool groundDecoration = false;
};

}  // namespace tvk::game
