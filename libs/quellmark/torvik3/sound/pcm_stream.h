#pragma once
// The classic stream tree: every sound plays through a PCMStream, which adds
// its samples into the player's mix buffer (24-bit-scaled ints, interleaved
// when stereo) or, when the player's mixing budget leaves it out, only
// advances as if it had. A stream sits in at most one mixer's list, which
// owns it.
#include <cstdint>

#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::sound {

// A sound that streams play; the player's re-prioritisation counts the cost
// its streams have claimed in the current pass.
class PCMStreamable {
public:
    virtual ~PCMStreamable() = default;
    int m_claimedCost = 0;
};

class PCMStreamList;

class PCMStream {
public:
    virtual ~PCMStream() = default;
    PCMStream() = default;
    PCMStream(const PCMStream&) = delete;
    PCMStream& operator=(const PCMStream&) = delete;

    // Children for the re-prioritisation walk; none by default.
    virtual shared_ptr<PCMStream> SubstreamStart() { return {}; }
    virtual shared_ptr<PCMStream> SubstreamNext() { return {}; }
    virtual int SelfMixCost() = 0;
    // Adds frames [offset, offset + frames) into the buffer; never overwrites.
    virtual void DoMix(int* buffer, int offset, int frames) = 0;
    // Changes the state exactly as DoMix would, without a buffer.
    virtual void PretendToMix(int frames) = 0;

    int Priority() const { return 255; }
    void MaybeMix(int* buffer, int offset, int frames) {
        if (m_wantMix) {
            DoMix(buffer, offset, frames);
        } else {
            PretendToMix(frames);
        }
    }
    // Leaves the list that holds it (which drops its reference).
    void RemoveFromMixer();
    bool IsLinked() const { return m_list != nullptr; }

    shared_ptr<PCMStream> m_bandNext;
    int m_bandPriority = 0;
    bool m_wantMix = true;
    shared_ptr<PCMStreamable> m_sound;

private:
    friend class PCMStreamList;
    shared_ptr<PCMStream> m_next;
    PCMStream* m_prev = nullptr;
    PCMStreamList* m_list = nullptr;
};

// The intrusive list of a mixer's children, newest first: each element is
// owned by the one before it (the head by the list).
class PCMStreamList {
public:
    PCMStreamList() = default;
    ~PCMStreamList() { Clear(); }
    PCMStreamList(const PCMStreamList&) = delete;
    PCMStreamList& operator=(const PCMStreamList&) = delete;

    // Unlinks the stream from any list first.
    void PushFront(const shared_ptr<PCMStream>& stream);
    static void Unlink(PCMStream& stream);
    // The replacement takes the stream's place in the list that holds it
    // (leaving any list of its own first); nothing when the stream is in
    // none. The list's reference to the stream goes last.
    static void Replace(PCMStream& stream, const shared_ptr<PCMStream>& replacement);
    void Clear();

    const shared_ptr<PCMStream>& Front() const { return m_head; }
    static const shared_ptr<PCMStream>& Next(const PCMStream& stream) { return stream.m_next; }
    bool Empty() const { return !m_head; }

private:
    // Detaches the stream; the reference its owner held goes to successor.
    static void HandOverPlace(PCMStream& stream, shared_ptr<PCMStream> successor);

    shared_ptr<PCMStream> m_head;
};

}  // namespace tvk::quellmark::sound
