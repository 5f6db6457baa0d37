/*
 * Defines the shared null pointer that GetResource can return by reference.
 */
#include "audio/sound_resource.h"

namespace tvk::audio {

const std::shared_ptr<SoundResource::SoundData> SoundResource::NullSoundResourceData;

}  // namespace tvk::audio
