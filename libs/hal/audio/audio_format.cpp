/*
 * Builds the static format instances and derives each one's byte-to-sample shift from its sample
 * size.
 */
#include "hal/audio/audio_format.h"

namespace tvk::hal::audio {

namespace {
// Counts halvings until 1 is left: 4 goes to 2, then 1, giving 2. Sizes 0 and 1 both give 0, and a
// size that is no power of two would be rounded down.
unsigned Log2(unsigned size) {
    unsigned shift = 0;
    while (size > 1) {
        size >>= 1;
        ++shift;
    }
    return shift;
}
}  // namespace

AudioFormat::AudioFormat(int id, const char* name, unsigned sampleSizeInBytes, bool interleaved, bool encoded)
    : m_name(name),
      m_id(id),
      m_SampleSizeInBytes(sampleSizeInBytes),
      m_sampleSizeShift(Log2(sampleSizeInBytes)),
      m_interleaved(interleaved),
      m_encoded(encoded) {}

// Size 0 also gives shift 0, so the shift alone does not tell this format from a one-byte one.
const AudioFormat AudioFormat::INVALID(0, "INVALID", 0, false, false);
const AudioFormat AudioFormat::PCM8(1, "PCM SIGNED 8BIT", 1, false, false);
const AudioFormat AudioFormat::PCM8_INTERLEAVED(1, "PCM SIGNED 8BIT INTERLEAVED", 1, true, false);
const AudioFormat AudioFormat::UPCM8(2, "PCM UNSIGNED 8BIT", 1, false, false);
const AudioFormat AudioFormat::UPCM8_INTERLEAVED(2, "PCM UNSIGNED 8BIT INTERLEAVED", 1, true, false);
const AudioFormat AudioFormat::PCM16(3, "PCM SIGNED 16BIT", 2, false, false);
const AudioFormat AudioFormat::PCM16_INTERLEAVED(3, "PCM SIGNED 16BIT INTERLEAVED", 2, true, false);
const AudioFormat AudioFormat::UPCM16(4, "PCM UNSIGNED 16BIT", 2, false, false);
const AudioFormat AudioFormat::UPCM16_INTERLEAVED(4, "PCM UNSIGNED 16BIT INTERLEAVED", 2, true, false);
const AudioFormat AudioFormat::FLOAT(5, "FLOATING POINT 32BIT", 4, false, false);
const AudioFormat AudioFormat::FLOAT_INTERLEAVED(5, "FLOATING POINT 32BIT INTERLEAVED", 4, true, false);
// A size of 1 makes the shift 0, so counts for this encoded format stay in bytes.
const AudioFormat AudioFormat::VORBIS(6, "VORBIS", 1, false, true);

}  // namespace tvk::hal::audio
