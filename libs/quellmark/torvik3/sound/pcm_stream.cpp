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
    PCMStreamList* list = stream.m_list;
    if (list == nullptr) return;
    shared_ptr<PCMStream> next = std::move(stream.m_next);
    if (next) next->m_prev = stream.m_prev;
    PCMStream* prev = stream.m_prev;
    stream.m_prev = nullptr;
    stream.m_list = nullptr;
    // The owner's reference goes last: it may be the stream's final one.
    if (prev != nullptr) {
        prev->m_next = std::move(next);
    } else {
        list->m_head = std::move(next);
    }
}

void PCMStreamList::Clear() {
    // Front to back, so releasing one element never recurses down the chain.
    while (m_head) Unlink(*m_head);
}

}  // namespace tvk::quellmark::sound
