#pragma once
// An animation sequence as its players step it: frame-based (a delay in
// ticks per frame) or key-framed (a length in ticks), with how it loops,
// its priority and what it does with held items and movement. A record
// starts from the defaults below. Its caches (records, frame sets and
// key-frame sets, all emptied by the client's cache reset) are defined with
// the config decoder library, which links what they hold.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tvl/containers/lru_hash_cache.h"

namespace tvk::quellmark {
namespace dash3d {
class AnimFrameSet;
}
namespace graphics::animation {
class QuellmarkAnimKeyFrameSet;
}
}  // namespace tvk::quellmark

namespace tvk::quellmark::configdecoder {

class SeqType {
public:
    static constexpr int CONFIG_GROUP = 12;
    static constexpr uint32_t RECORD_CACHE_SIZE = 64;
    static constexpr uint32_t FRAME_SET_CACHE_SIZE = 100;

    // Empties the record, frame-set and key-frame-set caches.
    static void ResetCache();

    static LRUHashCache<SeqType, RECORD_CACHE_SIZE> m_recentUse;
    static LRUHashCache<dash3d::AnimFrameSet, FRAME_SET_CACHE_SIZE> m_framesetCache;
    static LRUHashCache<graphics::animation::QuellmarkAnimKeyFrameSet, FRAME_SET_CACHE_SIZE> m_keyFrameSetCache;

    bool IsKeyFramed() const { return m_keyFramed; }
    // The key-framed length in ticks.
    int32_t GetDuration() const { return m_duration; }
    int32_t GetFrameCount() const { return static_cast<int32_t>(m_frameDelays.size()); }
    // 0 outside the frames.
    int32_t GetFrameDelay(int32_t frame) const {
        return frame >= 0 && frame < GetFrameCount() ? m_frameDelays[static_cast<size_t>(frame)] : 0;
    }

    std::vector<int32_t> m_frameDelays;
    bool m_keyFramed = false;
    int32_t m_duration = 0;

    // Key-frame set id; 0 or more makes the sequence key-framed.
    int32_t m_keyFrameSet = -1;
    std::unordered_map<int32_t, int32_t> m_keyFrameSounds;
    int32_t m_start = 0;
    int32_t m_end = 0;
    // Frame-set group << 16 | frame index, per frame.
    std::vector<int32_t> m_frames;
    std::vector<int32_t> m_extraFrames;
    std::vector<int32_t> m_sounds;
    // How far a looping player steps back from the end (-1: none, so it
    // starts again at the first frame).
    int32_t m_loopOffset = -1;
    // Ends with the sentinel 9999999 once read.
    std::vector<int32_t> m_labels;
    std::vector<bool> m_labelMask;
    bool m_entityAnimFlag = false;
    int32_t m_priority = 5;
    int32_t m_replaceHeldLeft = -1;
    int32_t m_replaceHeldRight = -1;
    int32_t m_maxLoops = 99;
    bool m_maxLoopsSet = false;
    int32_t m_preanimMove = -1;
    int32_t m_postanimMove = -1;
    // 0 nothing, 1 restart, 2 reset the loop count.
    int32_t m_duplicateBehaviour = 2;
};

}  // namespace tvk::quellmark::configdecoder
