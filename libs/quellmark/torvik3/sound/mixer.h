#pragma once
// A stream whose output is the sum of its children. Other threads add and
// remove children only through the queued operations, which the audio worker
// applies in arrival order at the start of each mix; everything else belongs
// to the worker.
#include <cstdint>

#include "quellmark/torvik3/cask/lock_free_stack.h"
#include "quellmark/torvik3/sound/mixer_controller.h"
#include "quellmark/torvik3/sound/pcm_stream.h"
#include "quellmark/torvik3/sound/wave.h"
#include "tvl/containers/shared_ptr_list.h"

namespace tvk {
class ErrorCapture;
}

namespace tvk::quellmark::sound {

class MixerMainThread {
public:
    virtual void QueueStopStream(shared_ptr<PCMStream> stream) = 0;
    virtual void QueuePlayStream(shared_ptr<PCMStream> stream) = 0;

protected:
    ~MixerMainThread() = default;
};

class Mixer : public PCMStream, public MixerMainThread {
public:
    // Above this many children a mix reports them, at most once a second.
    static constexpr int STREAM_WARNING_COUNT = 500;

    Mixer() = default;
    ~Mixer() override;

    // Any thread.
    void QueueStopStream(shared_ptr<PCMStream> stream) override;
    void QueuePlayStream(shared_ptr<PCMStream> stream) override;

    // Audio worker.
    void PlayStream(const shared_ptr<PCMStream>& stream);
    void StopStream(const shared_ptr<PCMStream>& stream);
    // A positive delay wraps the stream (the argument then names the
    // wrapper) before it is played.
    void PlaystreamDelayedMillis(shared_ptr<PCMStream>& stream, int millis);
    void SyncWithMainThread();

    // Audio worker: wave streams built by the wave stream factories and
    // played at once or after a delay. The wave must have samples.
    void PlayWaveRatePercent(const shared_ptr<Wave>& wave, int ratePercent, int volume);
    void PlayWaveRatePercent(const shared_ptr<Wave>& wave, int ratePercent, int volume, int pan);
    void PlayWaveRatePercentFineVolPan(const shared_ptr<Wave>& wave, int ratePercent, int volumeFine, int panFine);
    void PlayWaveRateRaw(const shared_ptr<Wave>& wave, int rate, int volume);
    void PlayWaveRateRaw(const shared_ptr<Wave>& wave, int rate, int volume, int pan);
    void PlayWaveRatePercentDelayedMillis(const shared_ptr<Wave>& wave, int ratePercent, int volume, int millis);
    void PlayWaveRatePercentDelayedMillis(const shared_ptr<Wave>& wave, int ratePercent, int volume, int pan,
                                          int millis);
    void PlayWaveRateRawDelayedMillis(const shared_ptr<Wave>& wave, int rate, int volume, int millis);
    void PlayWaveRateRawDelayedMillis(const shared_ptr<Wave>& wave, int rate, int volume, int pan, int millis);

    // Audio worker: controllers in wait order. Misuse is raised on errors.
    void AddController(const shared_ptr<MixerController>& controller, ErrorCapture& errors);
    void RemoveController(const shared_ptr<MixerController>& controller, ErrorCapture& errors);
    // Takes the frames mixed since the last change off every wait.
    void FixMixerWait();
    const SharedPtrList<MixerController>& GetControllers() const { return m_controllers; }
    int GetControllerElapsed() const { return m_controllerElapsed; }
    int GetControllerNextWait() const { return m_controllerNextWait; }

    shared_ptr<PCMStream> SubstreamStart() override;
    shared_ptr<PCMStream> SubstreamNext() override;
    int SelfMixCost() override { return 0; }
    void DoMix(int* buffer, int offset, int frames) override;
    void PretendToMix(int frames) override;

    int GetStreamCountLastMix() const { return m_streamCountLastMix; }
    const PCMStreamList& GetStreams() const { return m_streams; }

    static bool m_repriAlreadyWarned;

private:
    struct QueuedOp {
        enum Type : int { STOP = 0, PLAY = 1 };
        QueuedOp* m_next = nullptr;
        Type m_type = STOP;
        shared_ptr<PCMStream> m_stream;
    };

    void Queue(QueuedOp::Type type, shared_ptr<PCMStream> stream);
    template <class Fn>
    int ForEachChild(Fn&& fn);
    void CountAndWarn(int count);
    // Moves the controller behind every one whose wait is not greater.
    void SortController(const shared_ptr<MixerController>& controller);
    void PassControllerGate(int frames);

    int64_t m_lastWarningTime = 0;
    int m_streamCountLastMix = 0;
    PCMStreamList m_streams;
    shared_ptr<PCMStream> m_substreamCursor;
    SharedPtrList<MixerController> m_controllers;
    int m_controllerElapsed = 0;
    int m_controllerNextWait = -1;
    torvik3::LockFreeStack<QueuedOp> m_queue;
};

}  // namespace tvk::quellmark::sound
