#pragma once
// Holds another stream back for a number of frames: while the delay runs the
// block stays silent for it; inside the block where the delay runs out the
// wrapped stream takes this stream's place in its mixer's list and mixes the
// rest of that block, so the delay costs nothing once it has elapsed.
#include "quellmark/torvik3/sound/pcm_stream.h"

namespace tvk::quellmark::sound {

class DelayedStream final : public PCMStream {
public:
    DelayedStream(shared_ptr<PCMStream> stream, int frames);

    static shared_ptr<DelayedStream> BySamples(shared_ptr<PCMStream> stream, int frames);
    // At the player's frequency.
    static shared_ptr<DelayedStream> ByMillis(shared_ptr<PCMStream> stream, int millis);

    int SelfMixCost() override { return 0; }
    // The caller holds a reference to this stream for the call, as a mixer
    // does: the hand-over drops the list's.
    void DoMix(int* buffer, int offset, int frames) override;
    void PretendToMix(int frames) override;

    const shared_ptr<PCMStream>& GetInner() const { return m_inner; }
    int GetDelayRemaining() const { return m_delayRemaining; }

private:
    // Returns the frames of the block that were still part of the delay.
    int HandOver();

    shared_ptr<PCMStream> m_inner;
    int m_delayRemaining;
};

}  // namespace tvk::quellmark::sound
