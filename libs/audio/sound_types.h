#pragma once
// The kinds and shapes of engine sounds. Types are plain numbers chosen by
// the callers; the few the audio code itself tells apart are named here.
namespace tvk::audio {

enum SoundType : int {
    // A location's looping background sound and its random sounds.
    SOUND_TYPE_LOCATION_BACKGROUND = 1,
    SOUND_TYPE_LOCATION_RANDOM = 2,
    SOUND_TYPE_LOCATION_ANIMATION = 4,
    SOUND_TYPE_GENERAL_ANIMATION = 5,
    SOUND_TYPE_SPOTANIM_ANIMATION = 7,
    // Persistent: the mixer never makes their voices virtual.
    SOUND_TYPE_SONG = 10,
    SOUND_TYPE_JINGLE = 11,
    SOUND_TYPE_NEUTRAL = 12,
    SOUND_TYPE_CUTSCENE = 14,
};

// Every shape but NONE is positional; the spheres fade with distance, the
// second one without panning.
enum SoundShape : int {
    SOUND_SHAPE_SPHERE = 0,
    SOUND_SHAPE_ATTENUATED = 1,
    SOUND_SHAPE_SPHERE_NO_PAN = 2,
    SOUND_SHAPE_NONE = 4,
};

}  // namespace tvk::audio
