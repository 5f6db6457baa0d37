#pragma once
// An animation sequence, decoded from config group 12: frame-based (frames
// of frame sets, each with a delay in ticks) or key-framed (one skeletal
// key-frame set played over a range of key frames), with how it loops, its
// priority and what it does with held items and movement. It also applies
// itself to lit models: plain, in 90-degree steps, split with a second
// sequence over the model's labels, or with extra frames on top. The
// animated model is one of the lit model's two scratch copies (tempSlot 1 the
// first, any other value the second) and stays valid until the next copy
// into that slot. Records (64), frame sets (100) and key-frame sets (100)
// are cached; the client's cache reset empties all three.
#include <cstdint>
#include <unordered_map>

#include "constants/constants.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "tvl/containers/array.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark {
namespace dash3d {
class AnimFrameSet;
class ModelLit;
}  // namespace dash3d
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
    // Ends a label list read from a record.
    static constexpr int32_t LABEL_END = 9999999;
    static constexpr size_t LABEL_MASK_SIZE = 256;

    using ModelPtr = shared_ptr<dash3d::ModelLit>;
    using KeyFrameSetPtr = shared_ptr<graphics::animation::QuellmarkAnimKeyFrameSet>;

    static void Init(torvik3::Cask* config, torvik3::Cask* anims, torvik3::Cask* bases);
    static bool IsInitComplete() { return m_pConfigClient && m_pAnims && m_pBases; }
    // Never empty: a missing file gives a record of defaults.
    static shared_ptr<SeqType> List(int id);
    // Empties the record, frame-set and key-frame-set caches.
    static void ResetCache();

    void Decode(GamePacket& packet);
    void Decode(GamePacket& packet, int opcode);
    // Movement rules not in the record: 2 for a sequence with labels, else 0.
    void PostDecode();

    bool IsKeyFramed() const { return m_keyFrameSet >= 0; }
    int32_t GetStart() const { return m_start; }
    int32_t GetEnd() const { return m_end; }
    // The key-framed length in ticks.
    int32_t GetDuration() const { return m_end - m_start; }
    int32_t GetNumFrames() const { return static_cast<int32_t>(m_frames.size()); }
    // 0 outside the frames.
    int32_t GetFrameDelay(int32_t frame) const {
        return frame >= 0 && frame < static_cast<int32_t>(m_delays.size()) ? m_delays[static_cast<size_t>(frame)] : 0;
    }

    // The frame set of a frame-set group; empty (and not cached) while its
    // files download.
    static shared_ptr<dash3d::AnimFrameSet> Get(int group);
    // The key-frame set as loaded, whatever its state; cached once made.
    static KeyFrameSetPtr GetKeyFrameSetInner(int id);
    // Only a key-frame set that has finished loading.
    static KeyFrameSetPtr GetKeyFrameSet(int id);
    KeyFrameSetPtr GetKeyFrameSet() const { return IsKeyFramed() ? GetKeyFrameSet(m_keyFrameSet) : KeyFrameSetPtr(); }
    static const DataStatus& GetKeyFrameSetStatus(int id);
    const DataStatus& GetKeyFrameSetStatus() const {
        return IsKeyFramed() ? GetKeyFrameSetStatus(m_keyFrameSet) : DataStatus::MISSING;
    }

    // frame indexes m_frames, or is a key frame of a key-framed sequence; a
    // set not loaded yet gives the model's unanimated copy.
    ModelPtr AnimateModel(dash3d::ModelLit& model, int frame, int tempSlot) const;
    // As AnimateModel for a model placed turned by rotation quarter turns:
    // the frame applies in the model's own frame of reference.
    ModelPtr AnimateModel90(dash3d::ModelLit& model, int frame, int rotation, int tempSlot) const;
    ModelPtr AnimateModelWithExtra(dash3d::ModelLit& model, int frame) const;
    // This sequence over the labels outside its label list (or mask), the
    // secondary over those in it.
    ModelPtr SplitAnimateModel(dash3d::ModelLit& model, int frame, const SeqType& secondary, int secondaryFrame) const;
    ModelPtr SplitAnimateModelNoKeyFrameSet(dash3d::ModelLit& model, int frame, const SeqType& secondary,
                                            int secondaryFrame) const;

    // Entry by entry over the first count entries; logs the first difference.
    static bool Compare(const Array<int32_t>& a, const Array<int32_t>& b, int countA, int countB);

    // Key-frame set id; 0 or more makes the sequence key-framed.
    int32_t m_keyFrameSet = -1;
    std::unordered_map<int32_t, int32_t> m_keyFrameSounds;
    int32_t m_start = 0;
    int32_t m_end = 0;
    // Frame-set group << 16 | frame index, per frame.
    Array<int32_t> m_frames;
    Array<int32_t> m_extraFrames;
    Array<int32_t> m_delays;
    Array<int32_t> m_sounds;
    // How far a looping player steps back from the end (below 1: it starts
    // again at the first frame).
    int32_t m_loopOffset = -1;
    // Ends with LABEL_END once read.
    Array<int32_t> m_labels;
    Array<bool> m_labelMask;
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

    static torvik3::Cask* m_pConfigClient;
    static torvik3::Cask* m_pAnims;
    static torvik3::Cask* m_pBases;
    static LRUHashCache<SeqType, RECORD_CACHE_SIZE> m_recentUse;
    static LRUHashCache<dash3d::AnimFrameSet, FRAME_SET_CACHE_SIZE> m_framesetCache;
    static LRUHashCache<graphics::animation::QuellmarkAnimKeyFrameSet, FRAME_SET_CACHE_SIZE> m_keyFrameSetCache;

private:
    // frames[frame], or -1 (no frame: the unanimated copy) past the frames.
    // Sequences without frames come from the records themselves, say a spot
    // animation naming a sequence file that is not there, so this is no
    // programming error to trap on.
    int32_t FrameId(const Array<int32_t>& frames, int frame) const;
};

}  // namespace tvk::quellmark::configdecoder
