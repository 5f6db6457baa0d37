/*
 * Decodes animation sequences and poses lit models with them. List builds and caches a record per
 * id: Decode fills it opcode by opcode, then PostDecode settles the movement fields. The pose
 * methods turn a frame number into a key frame of the sequence's key-frame set, or into a packed
 * id whose high half picks a frame set and whose low half the frame in it. Sets are loaded on
 * first use into shared caches from the casks given to Init, and the posing is done on a copy from
 * CopyForAnim.
 */
#include "quellmark/vd2lib/configdecoder/seq_type.h"

#include <algorithm>
#include <utility>

#include "logger/logger.h"
#include "quellmark/torvik3/dash3d/anim/anim_frame_set.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/graphics/animation/quellmark_anim_key_frame_set.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"

namespace tvk::quellmark::configdecoder {

using dash3d::AnimFrameSet;
using dash3d::ModelLit;
using graphics::animation::QuellmarkAnimKeyFrameSet;

// The casks are null until Init, and nothing here frees them. Without them the set loaders return
// nothing.
torvik3::Cask* SeqType::m_pConfigClient = nullptr;
torvik3::Cask* SeqType::m_pAnims = nullptr;
torvik3::Cask* SeqType::m_pBases = nullptr;
LRUHashCache<SeqType, SeqType::RECORD_CACHE_SIZE> SeqType::m_recentUse(RECORD_CACHE_SIZE, "LRUHashCache");
LRUHashCache<AnimFrameSet, SeqType::FRAME_SET_CACHE_SIZE> SeqType::m_framesetCache(FRAME_SET_CACHE_SIZE,
                                                                                  "LRUHashCache");
LRUHashCache<QuellmarkAnimKeyFrameSet, SeqType::FRAME_SET_CACHE_SIZE> SeqType::m_keyFrameSetCache(FRAME_SET_CACHE_SIZE,
                                                                                                 "LRUHashCache");

namespace {

uint64_t Key(int id) { return static_cast<uint64_t>(static_cast<int64_t>(id)); }

// A count, then that many 16-bit frame indices and as many frame-set groups.
// All or nothing: frames half read would name other frames.
bool ReadFrameIds(GamePacket& packet, uint32_t n, Array<int32_t>& frames) {
    // All indices come first, then all groups, hence two passes. Index 5 with group 3 gives 3 <<
    // 16 | 5 = 196613, which the pose methods take apart with >> 16 and & 0xFFFF.
    Array<int32_t> ids(n);
    for (uint32_t i = 0; i < n; ++i) ids[i] = static_cast<int32_t>(packet.g2());
    // Groups from 0x8000 make negative ids, which name no frame set.
    for (uint32_t i = 0; i < n; ++i)
        ids[i] = static_cast<int32_t>(static_cast<uint32_t>(ids[i]) | static_cast<uint32_t>(packet.g2()) << 16);
    if (!packet.Ok()) return false;
    frames = std::move(ids);
    return true;
}

}  // namespace

void SeqType::Init(torvik3::Cask* config, torvik3::Cask* anims, torvik3::Cask* bases) {
    m_pConfigClient = config;
    m_pAnims = anims;
    m_pBases = bases;
}

// A missing file, or a call before Init, gives a record of defaults that is cached like any other,
// so the cask is not asked again until the entry leaves the cache.
shared_ptr<SeqType> SeqType::List(int id) {
    const uint64_t key = Key(id);
    if (const shared_ptr<SeqType>& hit = m_recentUse.Find(key)) return hit;
    shared_ptr<SeqType> record = make_shared<SeqType>();
    torvik3::CaskPacketPtr packet;
    if (m_pConfigClient) m_pConfigClient->GetFile(packet, CONFIG_GROUP, id, nullptr);
    if (packet) record->Decode(*packet);
    record->PostDecode();
    return m_recentUse.Put(record, 1, key);
}

void SeqType::ResetCache() {
    m_recentUse.Reset();
    m_framesetCache.Reset();
    m_keyFrameSetCache.Reset();
}

void SeqType::Decode(GamePacket& packet) { DecodeOpcodes(*this, packet); }

void SeqType::Decode(GamePacket& packet, int opcode) {
    // A value cut off by the end of the bytes leaves its field as it was.
    switch (opcode) {
        case 1: {
            const uint32_t n = packet.g2();
            if (!packet.Ok()) return;
            Array<int32_t> delays(n);
            for (uint32_t i = 0; i < n; ++i) delays[i] = static_cast<int32_t>(packet.g2());
            // m_frames is replaced only when both lists are whole, and m_delays right after, so
            // the two keep the same length.
            if (!packet.Ok() || !ReadFrameIds(packet, n, m_frames)) return;
            m_delays = std::move(delays);
            return;
        }
        case 2: SetIfRead(packet, m_loopOffset, packet.g2()); return;
        case 3: {
            const uint32_t n = packet.g1();
            if (!packet.Ok()) return;
            Array<int32_t> labels(n + 1);
            for (uint32_t i = 0; i < n; ++i) labels[i] = packet.g1();
            // The end mark makes the array n + 1 long, so even n = 0 gives a non-empty list.
            // SplitAnimateModelNoKeyFrameSet passes the labels as a bare pointer with no length
            // beside it.
            labels[n] = LABEL_END;
            if (packet.Ok()) m_labels = std::move(labels);
            return;
        }
        case 4: m_entityAnimFlag = true; return;
        case 5: SetIfRead(packet, m_priority, packet.g1()); return;
        case 6: SetIfRead(packet, m_replaceHeldLeft, packet.g2()); return;
        case 7: SetIfRead(packet, m_replaceHeldRight, packet.g2()); return;
        case 8: {
            const int32_t loops = packet.g1();
            if (!packet.Ok()) return;
            m_maxLoops = loops;
            m_maxLoopsSet = true;
            return;
        }
        case 9: SetIfRead(packet, m_preanimMove, packet.g1()); return;
        case 10: SetIfRead(packet, m_postanimMove, packet.g1()); return;
        case 11: SetIfRead(packet, m_duplicateBehaviour, packet.g1()); return;
        case 12: {
            const uint32_t n = packet.g1();
            if (packet.Ok()) ReadFrameIds(packet, n, m_extraFrames);
            return;
        }
        case 13: {
            const uint32_t n = packet.g1();
            if (!packet.Ok()) return;
            Array<int32_t> sounds(n);
            for (uint32_t i = 0; i < n; ++i) sounds[i] = static_cast<int32_t>(packet.g3());
            if (packet.Ok()) m_sounds = std::move(sounds);
            return;
        }
        case 14: SetIfRead(packet, m_keyFrameSet, packet.g4s()); return;
        case 15: {
            // A second list replaces the first.
            const uint32_t n = packet.g2();
            if (!packet.Ok()) return;
            // Built aside, so a list cut short leaves the old one whole. A key frame named twice
            // keeps its last sound.
            std::unordered_map<int32_t, int32_t> sounds;
            for (uint32_t i = 0; i < n; ++i) {
                const int32_t keyFrame = packet.g2();
                const int32_t sound = static_cast<int32_t>(packet.g3());
                if (!packet.Ok()) return;
                sounds[keyFrame] = sound;
            }
            m_keyFrameSounds = std::move(sounds);
            return;
        }
        case 16: {
            const int32_t start = packet.g2();
            const int32_t end = packet.g2();
            if (!packet.Ok()) return;
            m_start = start;
            m_end = end;
            return;
        }
        case 17: {
            const uint32_t n = packet.g1();
            if (!packet.Ok()) return;
            Array<bool> mask(LABEL_MASK_SIZE, false);
            for (uint32_t i = 0; i < n; ++i) mask[packet.g1()] = true;
            if (packet.Ok()) m_labelMask = std::move(mask);
            return;
        }
        default: LOG_DEBUG("Error unrecognised .seq config code: %i", opcode); return;
    }
}

// A field still at -1 is derived: 2 for a sequence with labels or a label mask, else 0. Opcodes 9
// and 10 read a byte, so a decoded value is never -1. This must run after the whole record is
// read, since the labels may come later than those opcodes.
void SeqType::PostDecode() {
    const int32_t derived = (m_labels.size() != 0 || m_labelMask.size() != 0) ? 2 : 0;
    if (m_preanimMove == -1) m_preanimMove = derived;
    if (m_postanimMove == -1) m_postanimMove = derived;
}

shared_ptr<AnimFrameSet> SeqType::Get(int group) {
    const uint64_t key = Key(group);
    if (const shared_ptr<AnimFrameSet>& hit = m_framesetCache.Find(key)) return hit;
    if (!m_pAnims || !m_pBases || group < 0) return {};
    shared_ptr<AnimFrameSet> set = AnimFrameSet::Load(*m_pAnims, *m_pBases, group, false);
    // A failed load is not cached, so a later call tries again.
    if (!set) return {};
    return m_framesetCache.Put(set, 1, key);
}

// The set may not be ready yet: it is cached in whatever state Load gave it, and GetKeyFrameSet
// does the check.
SeqType::KeyFrameSetPtr SeqType::GetKeyFrameSetInner(int id) {
    const uint64_t key = Key(id);
    if (const KeyFrameSetPtr& hit = m_keyFrameSetCache.Find(key)) return hit;
    if (!m_pAnims || !m_pBases || id < 0) return {};
    KeyFrameSetPtr set = QuellmarkAnimKeyFrameSet::Load(*m_pAnims, *m_pBases, id, false);
    if (!set) return {};
    return m_keyFrameSetCache.Put(set, 1, key);
}

SeqType::KeyFrameSetPtr SeqType::GetKeyFrameSet(int id) {
    KeyFrameSetPtr set = GetKeyFrameSetInner(id);
    if (set && set->GetStatus() == &DataStatus::READY) return set;
    return {};
}

const DataStatus& SeqType::GetKeyFrameSetStatus(int id) {
    const KeyFrameSetPtr set = GetKeyFrameSetInner(id);
    return set ? *set->GetStatus() : DataStatus::MISSING;
}

// -1 stands for no frame. The sign is tested before the cast, which would turn -1 into a huge
// index.
int32_t SeqType::FrameId(const Array<int32_t>& frames, int frame) const {
    if (frame < 0 || static_cast<uint64_t>(frame) >= frames.size()) return -1;
    return frames[static_cast<uint64_t>(frame)];
}

SeqType::ModelPtr SeqType::AnimateModel(ModelLit& model, int frame, int tempSlot) const {
    return AnimateModel90(model, frame, 0, tempSlot);
}

// `rotation` counts the quarter turns the model already has; only its low two bits matter, so 5
// acts as 1. A key-framed sequence hands `frame` straight to its set, the others look up a packed
// id. Without a loaded set the copy is returned unanimated.
SeqType::ModelPtr SeqType::AnimateModel90(ModelLit& model, int frame, int rotation, int tempSlot) const {
    const int r = rotation & 3;
    ModelPtr copy;
    KeyFrameSetPtr kfs;
    shared_ptr<AnimFrameSet> set;
    int index = 0;
    if (IsKeyFramed()) {
        kfs = GetKeyFrameSet(m_keyFrameSet);
        if (!kfs) return model.CopyForAnim(true, tempSlot);
        copy = model.CopyForAnim(!kfs->GetTransAnim(), tempSlot);
    } else {
        const int32_t id = FrameId(m_frames, frame);
        if (id >= 0) set = Get(id >> 16);
        if (!set) return model.CopyForAnim(true, tempSlot);
        index = id & 0xFFFF;
        // The first argument is false when this frame animates transparencies, and true when it
        // does not or when nothing is animated.
        copy = model.CopyForAnim(!set->GetAnimateTransparencies(index), tempSlot);
    }
    // Into the model's own frame of reference, animated, and back.
    if (r == 1) copy->Rotate270();
    if (r == 2) copy->Rotate180();
    if (r == 3) copy->Rotate90();
    if (kfs)
        copy->Animate(kfs, frame);
    else
        copy->Animate(set, index);
    if (r == 1) copy->Rotate90();
    if (r == 2) copy->Rotate180();
    if (r == 3) copy->Rotate270();
    return copy;
}

// Plays a frame and then the extra frame of the same number on top of it, if there is one.
// Key-framed sequences ignore the extra list.
SeqType::ModelPtr SeqType::AnimateModelWithExtra(ModelLit& model, int frame) const {
    if (IsKeyFramed()) return AnimateModel(model, frame, 1);
    const int32_t id = FrameId(m_frames, frame);
    const shared_ptr<AnimFrameSet> set = id >= 0 ? Get(id >> 16) : shared_ptr<AnimFrameSet>();
    if (!set) return model.CopyForAnim(true, 1);
    const int index = id & 0xFFFF;
    shared_ptr<AnimFrameSet> extra;
    int extraIndex = 0;
    // The frame is not negative here: FrameId found an id for it, or the method would have
    // returned.
    if (frame < static_cast<int>(m_extraFrames.size())) {
        const int32_t extraId = m_extraFrames[static_cast<uint64_t>(frame)];
        extra = Get(extraId >> 16);
        extraIndex = extraId & 0xFFFF;
    }
    // An extra index of 65535 means no extra for this frame, and a set that cannot be loaded
    // counts the same.
    if (!extra || extraIndex == 0xFFFF) {
        ModelPtr copy = model.CopyForAnim(!set->GetAnimateTransparencies(index), 1);
        copy->Animate(set, index);
        return copy;
    }
    ModelPtr copy =
        model.CopyForAnim(!(set->GetAnimateTransparencies(index) || extra->GetAnimateTransparencies(extraIndex)), 1);
    copy->Animate(set, index);
    copy->Animate(extra, extraIndex);
    return copy;
}

// Joins two sequences in one pose, each moving its own share of the labels; the flag after the
// labels is false for this sequence's pass and true for the other's. If a frame set is missing,
// the other sequence poses the whole model; if a key-frame set is missing, the copy is returned as
// it stands.
SeqType::ModelPtr SeqType::SplitAnimateModel(ModelLit& model, int frame, const SeqType& secondary,
                                             int secondaryFrame) const {
    ModelPtr copy = model.CopyForAnim(false, 1);
    shared_ptr<graphics::animation::AnimBase> primaryBase;
    shared_ptr<AnimFrameSet> set;
    int index = 0;
    bool deferred = false;
    if (IsKeyFramed()) {
        const KeyFrameSetPtr kfs = GetKeyFrameSet();
        if (!kfs) return copy;
        if (secondary.IsKeyFramed() && m_labelMask.size() == 0) {
            copy->Animate(kfs, frame);
            return copy;
        }
        primaryBase = kfs->GetBase();
        // The last argument is true only on the final key-frame pass: it is false here when a
        // key-framed secondary follows.
        copy->MaskAnimate(primaryBase, kfs, frame, m_labelMask, false, !secondary.IsKeyFramed());
    } else {
        const int32_t id = FrameId(m_frames, frame);
        if (id >= 0) set = Get(id >> 16);
        if (!set) return secondary.AnimateModel(model, secondaryFrame, 1);
        index = id & 0xFFFF;
        // Without labels there is nothing to divide by, and a secondary frame of -1 means no
        // second frame; this sequence then moves everything.
        if (m_labels.size() == 0 || secondaryFrame == -1) {
            copy->Animate(set, index);
            return copy;
        }
        // A key-framed secondary is applied first, and this sequence's frame goes over it at the
        // end.
        if (secondary.IsKeyFramed())
            deferred = true;
        else
            copy->MaskAnimate(set, index, m_labels, false);
    }
    if (secondary.IsKeyFramed()) {
        const KeyFrameSetPtr kfs2 = secondary.GetKeyFrameSet();
        if (!kfs2) return copy;
        const shared_ptr<graphics::animation::AnimBase>& base = primaryBase ? primaryBase : kfs2->GetBase();
        copy->MaskAnimate(base, kfs2, secondaryFrame, m_labelMask, true, true);
    } else {
        const int32_t id2 = secondary.FrameId(secondary.m_frames, secondaryFrame);
        const shared_ptr<AnimFrameSet> set2 = id2 >= 0 ? Get(id2 >> 16) : shared_ptr<AnimFrameSet>();
        // Starts over from `model`, dropping the masked pose already made.
        if (!set2) return AnimateModel(model, frame, 1);
        copy->MaskAnimate(set2, id2 & 0xFFFF, m_labels, true);
    }
    if (deferred) copy->MaskAnimate(set, index, m_labels, false);
    return copy;
}

// Both sequences are read through the packed ids in m_frames, key-framed or not, and joined in a
// single SplitAnimate call. A missing set on one side leaves the other sequence to pose the whole
// model.
SeqType::ModelPtr SeqType::SplitAnimateModelNoKeyFrameSet(ModelLit& model, int frame, const SeqType& secondary,
                                                          int secondaryFrame) const {
    const int32_t id = FrameId(m_frames, frame);
    const shared_ptr<AnimFrameSet> set = id >= 0 ? Get(id >> 16) : shared_ptr<AnimFrameSet>();
    if (!set) return secondary.AnimateModel(model, secondaryFrame, 1);
    const int index = id & 0xFFFF;
    const int32_t id2 = secondary.FrameId(secondary.m_frames, secondaryFrame);
    const shared_ptr<AnimFrameSet> set2 = id2 >= 0 ? Get(id2 >> 16) : shared_ptr<AnimFrameSet>();
    if (!set2) {
        ModelPtr copy = model.CopyForAnim(!set->GetAnimateTransparencies(index), 1);
        copy->Animate(set, index);
        return copy;
    }
    const int index2 = id2 & 0xFFFF;
    ModelPtr copy =
        model.CopyForAnim(!(set->GetAnimateTransparencies(index) || set2->GetAnimateTransparencies(index2)), 1);
    copy->SplitAnimate(set, index, set2, index2, m_labels.data());
    return copy;
}

bool SeqType::Compare(const Array<int32_t>& a, const Array<int32_t>& b, int countA, int countB) {
    // Two empty lists match whatever the counts; one empty list never matches a filled one.
    if (a.size() == 0 && b.size() == 0) return true;
    if (a.size() == 0 || b.size() == 0 || countA != countB) return false;
    if (countA <= 0) return true;
    const uint64_t count = static_cast<uint64_t>(countA);
    // Counts past the arrays compare what both have.
    const uint64_t limit = std::min({count, a.size(), b.size()});
    // Counts of 5 with lists of 3 and 4 entries compare the first 3 only, so a match then says
    // nothing of the rest.
    for (uint64_t i = 0; i < limit; ++i) {
        if (a[i] != b[i]) {
            LOG_WARN("FAILED AT %i", static_cast<int>(i));
            return false;
        }
    }
    return true;
}

}  // namespace tvk::quellmark::configdecoder
