#include "quellmark/torvik3/sound/mixer.h"

#include "logger/logger.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/sound/sound_threads.h"

namespace tvk::quellmark::sound {

bool Mixer::m_repriAlreadyWarned = false;

Mixer::~Mixer() {
    QueuedOp* op = m_queue.TakeStack();
    while (op != nullptr) {
        QueuedOp* next = op->m_next;
        delete op;
        op = next;
    }
}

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
    if (stream->IsLinked() && !m_repriAlreadyWarned) {
        LOG_TRACE("Warning: if you were calling playstream in an attempt to get the stream reprioritised, it "
                  "doesn't work that way any more - you should set wantmix instead");
        m_repriAlreadyWarned = true;
    }
    m_streams.PushFront(stream);
}

void Mixer::StopStream(const shared_ptr<PCMStream>& stream) {
    ASSERT_SOUND_WORKER_THREAD();
    if (stream) PCMStreamList::Unlink(*stream);
}

void Mixer::SyncWithMainThread() {
    QueuedOp* newest = m_queue.TakeStack();
    QueuedOp* oldest = nullptr;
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

shared_ptr<PCMStream> Mixer::SubstreamStart() {
    const shared_ptr<PCMStream>& first = m_streams.Front();
    if (!first) return {};
    m_substreamCursor = PCMStreamList::Next(*first);
    return first;
}

shared_ptr<PCMStream> Mixer::SubstreamNext() {
    shared_ptr<PCMStream> current = std::move(m_substreamCursor);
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
    SyncWithMainThread();
    CountAndWarn(ForEachChild([&](PCMStream& child) { child.MaybeMix(buffer, offset, frames); }));
}

void Mixer::PretendToMix(int frames) {
    SyncWithMainThread();
    m_streamCountLastMix = ForEachChild([&](PCMStream& child) { child.PretendToMix(frames); });
}

void Mixer::CountAndWarn(int count) {
    m_streamCountLastMix = count;
    const int64_t now = core::SafeTime::CurrentTimeMillis();
    if (now - m_lastWarningTime < 1000) return;
    m_lastWarningTime = now;
    if (count > STREAM_WARNING_COUNT) {
        LOG_WARN("MIXER: streams=%d - if this is growing uncontrollably, you are leaking streams!", count);
    }
}

}  // namespace tvk::quellmark::sound
