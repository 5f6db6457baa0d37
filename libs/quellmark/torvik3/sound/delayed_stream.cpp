/*
 * Counts a delay down block by block without touching the buffer, then puts the wrapped stream in
 * its own list place and lets it fill the rest of the block. DoMix and PretendToMix run the same
 * countdown on the sound worker thread, so mixed and skipped blocks use up the delay alike.
 */
#include "quellmark/torvik3/sound/delayed_stream.h"

#include <cstdint>

#include "core/assert.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/sound_threads.h"

namespace tvk::quellmark::sound {

DelayedStream::DelayedStream(shared_ptr<PCMStream> stream, int frames)
    : m_inner(std::move(stream)), m_delayRemaining(frames) {
    TVK_FATAL_IF(!m_inner, "DelayedStream needs a stream");
    // The player's claimed-cost rule then treats the delay like the sound.
    m_sound = m_inner->m_sound;
}

shared_ptr<DelayedStream> DelayedStream::BySamples(shared_ptr<PCMStream> stream, int frames) {
    return make_shared<DelayedStream>(std::move(stream), frames);
}

shared_ptr<DelayedStream> DelayedStream::ByMillis(shared_ptr<PCMStream> stream, int millis) {
    // Widened so that a delay of minutes cannot overflow the product.
    return BySamples(std::move(stream), int(int64_t(millis) * PCMPlayer::m_frequency / 1000));
}

// The remaining delay is saved before it is zeroed, because the callers need it to find where the
// inner stream starts.
int DelayedStream::HandOver() {
    const int delay = m_delayRemaining;
    m_delayRemaining = 0;
    PCMStreamList::Replace(*this, m_inner);
    return delay;
}

void DelayedStream::DoMix(int* buffer, int offset, int frames) {
    ASSERT_SOUND_WORKER_THREAD();
    // A delay equal to the block falls through: the hand-over happens now and the inner stream
    // first sounds in the next block.
    if (m_delayRemaining > frames) {
        m_delayRemaining -= frames;
        return;
    }
    const shared_ptr<PCMStream> inner = m_inner;  // mixing may unlink it again
    const int delay = HandOver();
    // With 100 frames left in a block of 256, the inner stream mixes 156 frames from offset + 100.
    if (frames - delay > 0) inner->DoMix(buffer, offset + delay, frames - delay);
}

void DelayedStream::PretendToMix(int frames) {
    ASSERT_SOUND_WORKER_THREAD();
    if (m_delayRemaining > frames) {
        m_delayRemaining -= frames;
        return;
    }
    const shared_ptr<PCMStream> inner = m_inner;
    const int delay = HandOver();
    if (frames - delay > 0) inner->PretendToMix(frames - delay);
}

}  // namespace tvk::quellmark::sound
