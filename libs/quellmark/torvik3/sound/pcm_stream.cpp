#include "quellmark/torvik3/sound/pcm_stream.h"

namespace tvk::quellmark::sound {

void PCMStream::RemoveFromMixer() {
    PCMStreamList::Unlink(*this);
}

void PCMStreamList::PushFront(const shared_ptr<PCMStream>& stream) {
    shared_ptr<PCMStream> keep = stream;  // unlinking may drop the last other owner
    Unlink(*keep);
    keep->m_next = m_head;
    if (m_head) m_head->m_prev = keep.get();
    keep->m_prev = nullptr;
    keep->m_list = this;
    m_head = keep;
}

void PCMStreamList::Unlink(PCMStream& stream) {
    if (stream.m_list == nullptr) return;
    shared_ptr<PCMStream> next = std::move(stream.m_next);
    if (next) next->m_prev = stream.m_prev;
    HandOverPlace(stream, std::move(next));
}

void PCMStreamList::Replace(PCMStream& stream, const shared_ptr<PCMStream>& replacement) {
    if (stream.m_list == nullptr || replacement.get() == &stream) return;
    shared_ptr<PCMStream> keep = replacement;
    Unlink(*keep);  // may be the stream's neighbour, so before reading them
    keep->m_next = std::move(stream.m_next);
    if (keep->m_next) keep->m_next->m_prev = keep.get();
    keep->m_prev = stream.m_prev;
    keep->m_list = stream.m_list;
    HandOverPlace(stream, std::move(keep));
}

void PCMStreamList::HandOverPlace(PCMStream& stream, shared_ptr<PCMStream> successor) {
    PCMStreamList* list = stream.m_list;
    PCMStream* prev = stream.m_prev;
    stream.m_prev = nullptr;
    stream.m_list = nullptr;
    // The owner's reference goes last: it may be the stream's final one.
    if (prev != nullptr) {
        prev->m_next = std::move(successor);
    } else {
        list->m_head = std::move(successor);
    }
}

void PCMStreamList::Clear() {
    // Front to back, so releasing one element never recurses down the chain.
    while (m_head) Unlink(*m_head);
}

}  // namespace tvk::quellmark::sound
