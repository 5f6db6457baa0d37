/*
 * Mixes a list of child streams into one buffer. Other threads push play and stop requests on a
 * lock-free stack; DoMix and PretendToMix first apply them, then pass the controller gate and
 * visit the children. Controllers are sorted by wait, and the frames mixed since their waits were
 * last brought up to date are counted apart in m_controllerElapsed, so a block need not touch
 * every controller.
 */
#include "quellmark/torvik3/sound/mixer.h"

#include <vector>

#include "logger/logger.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/sound/delayed_stream.h"
#include "quellmark/torvik3/sound/sound_threads.h"
#include "quellmark/torvik3/sound/wave_stream.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark::sound {

bool Mixer::m_repriAlreadyWarned = false;

Mixer::~Mixer() {
    // Controllers outlive their mixer only detached.
    while (MixerController* controller = m_controllers.front()) {
        controller->m_mixer = nullptr;
        m_controllers.pop();
    }
    // Requests never applied still own their streams, and deleting them releases those references.
    QueuedOp* op = m_queue.TakeStack();
    while (op != nullptr) {
        QueuedOp* next = op->m_next;
        delete op;
        op = next;
    }
}

// The stack owns the new operation until SyncWithMainThread or the destructor deletes it. An empty
// stream is accepted here and ignored when the operation is applied.
void Mixer::Queue(QueuedOp::Type type, shared_ptr<PCMStream> stream) {
    auto* op = new QueuedOp;
    op->m_type = type;
    op->m_stream = std::move(stream);
    m_queue.PushHead(op);
}

void Mixer::QueueStopStream(shared_ptr<PCMStream> stream) {
    Queue(QueuedOp::STOP, std::move(stream));
}

void Mixer::QueuePlayStream(shared_ptr<PCMStream> stream) {
    Queue(QueuedOp::PLAY, std::move(stream));
}

void Mixer::PlayStream(const shared_ptr<PCMStream>& stream) {
    ASSERT_SOUND_WORKER_THREAD();
    TVK_FATAL_IF(!stream, "PlayStream needs a stream");
    // The flag is static, so the warning appears once for the whole process, not once per mixer.
    if (stream->IsLinked() && !m_repriAlreadyWarned) {
        LOG_TRACE("Warning: if you were calling playstream in an attempt to get the stream reprioritised, it "
                  "doesn't work that way any more - you should set wantmix instead");
        m_repriAlreadyWarned = true;
    }
    // New children go to the front, so the latest one is visited first.
    m_streams.PushFront(stream);
}

void Mixer::StopStream(const shared_ptr<PCMStream>& stream) {
    ASSERT_SOUND_WORKER_THREAD();
    // Only the stream is passed, not this mixer's list, so nothing here checks that it is a child
    // of this mixer.
    if (stream) PCMStreamList::Unlink(*stream);
}

void Mixer::PlaystreamDelayedMillis(shared_ptr<PCMStream>& stream, int millis) {
    ASSERT_SOUND_WORKER_THREAD();
    // While the delay runs only the wrapper is in the list, so a caller who wants to stop the
    // sound then needs the pointer written back here.
    if (millis > 0) stream = DelayedStream::ByMillis(stream, millis);
    PlayStream(stream);
}

void Mixer::PlayWaveRatePercent(const shared_ptr<Wave>& wave, int ratePercent, int volume) {
    PlayStream(WaveStream::NewRatePercent(wave, ratePercent, volume));
}

void Mixer::PlayWaveRatePercent(const shared_ptr<Wave>& wave, int ratePercent, int volume, int pan) {
    PlayStream(WaveStream::NewRatePercent(wave, ratePercent, volume, pan));
}

void Mixer::PlayWaveRatePercentFineVolPan(const shared_ptr<Wave>& wave, int ratePercent, int volumeFine, int panFine) {
    PlayStream(WaveStream::NewRatePercentFineVolPan(wave, ratePercent, volumeFine, panFine));
}

void Mixer::PlayWaveRateRaw(const shared_ptr<Wave>& wave, int rate, int volume) {
    PlayStream(WaveStream::NewRateRaw(wave, rate, volume));
}

void Mixer::PlayWaveRateRaw(const shared_ptr<Wave>& wave, int rate, int volume, int pan) {
    PlayStream(WaveStream::NewRateRaw(wave, rate, volume, pan));
}

// The delayed variants keep the wrapper in a local variable and return nothing, so the caller gets
// no pointer with which to stop the sound.
void Mixer::PlayWaveRatePercentDelayedMillis(const shared_ptr<Wave>& wave, int ratePercent, int volume, int millis) {
    shared_ptr<PCMStream> stream = WaveStream::NewRatePercent(wave, ratePercent, volume);
    PlaystreamDelayedMillis(stream, millis);
}

void Mixer::PlayWaveRatePercentDelayedMillis(const shared_ptr<Wave>& wave, int ratePercent, int volume, int pan,
                                             int millis) {
    shared_ptr<PCMStream> stream = WaveStream::NewRatePercent(wave, ratePercent, volume, pan);
    PlaystreamDelayedMillis(stream, millis);
}

void Mixer::PlayWaveRateRawDelayedMillis(const shared_ptr<Wave>& wave, int rate, int volume, int millis) {
    shared_ptr<PCMStream> stream = WaveStream::NewRateRaw(wave, rate, volume);
    PlaystreamDelayedMillis(stream, millis);
}

void Mixer::PlayWaveRateRawDelayedMillis(const shared_ptr<Wave>& wave, int rate, int volume, int pan, int millis) {
    shared_ptr<PCMStream> stream = WaveStream::NewRateRaw(wave, rate, volume, pan);
    PlaystreamDelayedMillis(stream, millis);
}

void Mixer::AddController(const shared_ptr<MixerController>& controller, ErrorCapture& errors) {
    ASSERT_SOUND_WORKER_THREAD();
    TVK_FATAL_IF(!controller, "AddController needs a controller");
    if (controller->m_mixer != nullptr) {
        errors.Raise("mixercontroller already attached");
        return;
    }
    // Waits must count from the present before a new one is compared with them: after 200 frames,
    // waits of 300 and 500 become 100 and 300.
    FixMixerWait();
    controller->m_mixer = this;
    // Called before sorting, so a wait set in OnAttach decides the controller's place.
    controller->OnAttach(*this);
    // SortController begins by removing the controller from the list, so it must already be in it.
    m_controllers.push_back(controller);
    SortController(controller);
}

void Mixer::RemoveController(const shared_ptr<MixerController>& controller, ErrorCapture& errors) {
    ASSERT_SOUND_WORKER_THREAD();
    if (!controller || controller->m_mixer == nullptr) return;
    if (controller->m_mixer != this) {
        errors.Raise("mixercontroller attached to a different mixer");
        return;
    }
    FixMixerWait();
    controller->OnDetach(*this);
    controller->m_mixer = nullptr;
    m_controllers.remove(*controller);
    // The removed controller may have been the front one; -1 marks an empty list and switches the
    // gate off.
    m_controllerNextWait = m_controllers.empty() ? -1 : m_controllers.front()->m_wait;
}

void Mixer::FixMixerWait() {
    for (MixerController* c = m_controllers.front(); c != nullptr; c = SharedPtrList<MixerController>::next(*c))
        c->m_wait -= m_controllerElapsed;
    // With no controllers the elapsed count is 0, so the -1 marker survives this subtraction.
    m_controllerNextWait -= m_controllerElapsed;
    m_controllerElapsed = 0;
}

void Mixer::SortController(const shared_ptr<MixerController>& controller) {
    // The list only grows at its ends: the controllers with greater waits
    // step off the back and return behind this one, keeping their order.
    m_controllers.remove(*controller);
    std::vector<shared_ptr<MixerController>> greater;
    // Equal waits stay in front: adding 20 to 10, 20, 30 takes off only the 30 and puts the new
    // controller behind the old 20.
    while (!m_controllers.empty() && m_controllers.back()->m_wait > controller->m_wait)
        greater.push_back(m_controllers.takeBackAndPop());
    m_controllers.push_back(controller);
    // They were taken from the back, so going through them in reverse restores ascending order.
    for (auto it = greater.rbegin(); it != greater.rend(); ++it) m_controllers.push_back(*it);
    m_controllerNextWait = m_controllers.front()->m_wait;
}

// No controller is ever attached in this system, so none may come due
// inside a block; the elapsed frames count only while one waits.
void Mixer::PassControllerGate(int frames) {
    if (m_controllerNextWait < 0) return;
    // A block that ends exactly on the wait is fatal too: 744 elapsed plus 256 frames reaches a
    // wait of 1000.
    TVK_FATAL_IF(m_controllerElapsed + frames >= m_controllerNextWait, "didn't think this was used");
    m_controllerElapsed += frames;
}

void Mixer::SyncWithMainThread() {
    // Takes the whole stack at once; requests pushed after this wait for the next mix.
    QueuedOp* newest = m_queue.TakeStack();
    QueuedOp* oldest = nullptr;
    // The stack yields the newest first. Applied that way, a play followed by a stop of the same
    // stream would end with it playing.
    while (newest != nullptr) {  // reverse into arrival order
        QueuedOp* next = newest->m_next;
        newest->m_next = oldest;
        oldest = newest;
        newest = next;
    }
    while (oldest != nullptr) {
        QueuedOp* next = oldest->m_next;
        if (oldest->m_stream) {
            if (oldest->m_type == QueuedOp::PLAY) {
                PlayStream(oldest->m_stream);
            } else if (oldest->m_type == QueuedOp::STOP) {
                StopStream(oldest->m_stream);
            }
        }
        delete oldest;
        oldest = next;
    }
}

// The mixer has a single cursor, so two walks over its substreams cannot overlap.
shared_ptr<PCMStream> Mixer::SubstreamStart() {
    const shared_ptr<PCMStream>& first = m_streams.Front();
    if (!first) return {};
    m_substreamCursor = PCMStreamList::Next(*first);
    return first;
}

shared_ptr<PCMStream> Mixer::SubstreamNext() {
    shared_ptr<PCMStream> current = std::move(m_substreamCursor);
    // The successor is fetched before the current stream is handed out, so the caller may unlink
    // that stream without losing the walk.
    if (current) m_substreamCursor = PCMStreamList::Next(*current);
    return current;
}

// Each child's successor is taken first: a child may leave the list while it
// mixes. Returns the number of children visited.
template <class Fn>
int Mixer::ForEachChild(Fn&& fn) {
    int count = 0;
    shared_ptr<PCMStream> child = m_streams.Front();
    while (child) {
        shared_ptr<PCMStream> next = PCMStreamList::Next(*child);
        ++count;
        fn(*child);
        child = std::move(next);
    }
    return count;
}

void Mixer::DoMix(int* buffer, int offset, int frames) {
    // Requests are applied before any child is visited, so a stream queued before this point takes
    // part in this block.
    SyncWithMainThread();
    PassControllerGate(frames);
    CountAndWarn(ForEachChild([&](PCMStream& child) { child.MaybeMix(buffer, offset, frames); }));
}

void Mixer::PretendToMix(int frames) {
    SyncWithMainThread();
    PassControllerGate(frames);
    // Stores the count without CountAndWarn, so a skipped block neither reads the clock nor logs.
    m_streamCountLastMix = ForEachChild([&](PCMStream& child) { child.PretendToMix(frames); });
}

void Mixer::CountAndWarn(int count) {
    m_streamCountLastMix = count;
    const int64_t now = core::SafeTime::CurrentTimeMillis();
    if (now - m_lastWarningTime < 1000) return;
    // Set even when the count is low, so the count is tested at most once a second and a short
    // peak in between can go unreported.
    m_lastWarningTime = now;
    if (count > STREAM_WARNING_COUNT) {
        LOG_WARN("MIXER: streams=%d - if this is growing uncontrollably, you are leaking streams!", count);
    }
}

}  // namespace tvk::quellmark::sound
