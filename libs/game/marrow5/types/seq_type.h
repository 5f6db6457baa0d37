#pragma once
// An animation sequence: its frames (from frame sets, or one skeletal
// key-frame set) and their lengths, how it loops, its priority against other
// sequences, how it treats the entity's movement and held items, and the
// sounds it plays on given frames.
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/asset_lru_hash_cache.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "game/marrow5/types/seq_group_type.h"
#include "tvl/containers/array.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {
class AnimFrameset;
class AnimKeyFrameSet;
class Animation;
class AnimationFrameMW5;
class Model;
}  // namespace tvk::graphics

namespace tvk::game {

class SeqTypeList;
// The engine's asset builder and its animation job live in a library above
// this one; a sequence reaches them through the hook that library installs.
class AssetBuilder;
class BuildAnimationMain;
template <class T, class Job>
class BuildRequest;
using AnimationBuildRequest = BuildRequest<graphics::Animation, BuildAnimationMain>;

// A sequence's sounds, by frame.
struct SeqTypeSounds {
    // Per frame: a 24-bit first entry (sound id in bits 8-23 and two small
    // fields), then 16-bit alternative sound ids.
    std::vector<std::vector<uint32_t>> frameSounds;
    std::vector<uint8_t> volumes;
    std::vector<uint16_t> minRates;
    std::vector<uint16_t> maxRates;
    int32_t tertiaryVolumeFactor = -1;
};

class SeqType final : public ConfigType<SeqType> {
public:
    using Pool = MakeSharedPool<SeqType, 96>;
    using List = SeqTypeList;
    static constexpr unsigned int LRU_SIZE = 256;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::SEQTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG_SEQ; }

    SeqType(BaseConfigTypeList* list, int32_t id) : ConfigType<SeqType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    // Resolves the movement markers by the group and ends the range after
    // the frames.
    void PostDecode() override;

    SeqTypeSounds& GetSeqSounds();
    bool HasSounds() const { return bool(m_sounds); }
    const SeqTypeSounds& GetSounds() const;
    // 255 for a frame without a volume.
    uint8_t GetVolume(int frame) const;
    int32_t GetTertiaryVolumeFactor() const;
    // A rate in the frame's range, or 256 without one.
    int32_t GetRandomRateForSound(uint32_t frame) const;
    bool IsKeyFramed() const { return m_keyFrameSetId != -1; }
    // when > 0: before the animation, else after it.
    bool IsBlockingMovement(int when) const { return (when > 0 ? m_preanimMove : m_postanimMove) == 0; }

    const std::vector<uint32_t>& GetFrames() const { return m_frames; }
    const std::vector<uint32_t>& GetSecondaryFrames() const { return m_secondaryFrames; }
    const std::vector<uint32_t>& GetFrameLengths() const { return m_frameLengths; }
    int32_t GetKeyFrameSetID() const { return m_keyFrameSetId; }
    int32_t GetLoops() const { return m_loops; }
    int32_t GetMaxLoops() const { return m_maxLoops; }
    int32_t GetPriority() const { return m_priority; }
    int32_t GetReplaceHeldLeft() const { return m_replaceHeldLeft; }
    int32_t GetReplaceHeldRight() const { return m_replaceHeldRight; }
    int32_t GetPreanimMove() const { return m_preanimMove; }
    int32_t GetPostanimMove() const { return m_postanimMove; }
    int32_t GetDuplicateBehaviour() const { return m_duplicateBehaviour; }
    int32_t GetRangeStart() const { return m_rangeStart; }
    int32_t GetRangeEnd() const { return m_rangeEnd; }
    const shared_ptr<SeqGroupType>& GetSeqGroup() const { return m_seqGroup; }

    // The sequence's animation for one model: a built one from the cache by
    // model key, else its frames (or the frames sampled from its key-frame
    // set on the shared pool) go to one builder job. NOTLOADED while sources
    // load, samples run or the key's job builds; MISSING when the data cannot
    // make an animation; READY when the request holds the animation or a job
    // (the request then tells when it is done).
    using GetAnimationHook = const DataStatus* (*)(const SeqType& seq, AssetBuilder& builder,
                                                   AnimationBuildRequest& request, uint32_t modelKey,
                                                   const shared_ptr<graphics::Model>& model);
    static void SetGetAnimationHook(GetAnimationHook hook) { s_getAnimation = hook; }
    const DataStatus* GetAnimation(AssetBuilder& builder, AnimationBuildRequest& request, uint32_t modelKey,
                                   const shared_ptr<graphics::Model>& model) const;
    // True once every source the sequence plays from is loaded through its
    // list: each frame's frame set (all asked for, so that every missing one
    // is requested at once), or for a key-framed one its key-frame set. A sequence of neither
    // needs nothing; a record made without a list has no sources.
    bool CheckFramesets() const;
    // The list the record was decoded for, or null.
    SeqTypeList* GetSeqTypeList() const;

    // Drops built animations that no one has used for CLEAN_AGE calls.
    void CleanCache() const { m_animationBuild.m_animationCache.m_cache.Clean(AnimationBuild::CLEAN_AGE); }

    // What building the animations keeps between calls: the built ones by
    // model key with the jobs still building, and the frames gathered or
    // being sampled for the next job. The builder's hook works on it.
    struct AnimationBuild {
        static constexpr uint32_t CACHE_SIZE = 16;
        static constexpr uint64_t CLEAN_AGE = 1000;
        AnimationBuild() : m_animationCache(CACHE_SIZE, "SeqType") {}
        // Waits for samples still running: they write into m_frameObjects.
        ~AnimationBuild();
        AnimationBuild(const AnimationBuild&) = delete;
        AnimationBuild& operator=(const AnimationBuild&) = delete;

        AssetLRUHashCache<graphics::Animation, BuildAnimationMain, CACHE_SIZE> m_animationCache;
        std::vector<std::future<void>> m_animationSampleTasks;
        Array<shared_ptr<graphics::AnimationFrameMW5>> m_frameObjects;
        shared_ptr<graphics::AnimKeyFrameSet> m_keyFrameSet;  // the set being sampled
        // The frames' lengths as the next job gets them (all 1 when sampled).
        Array<uint32_t> m_frameLengths;
    };
    AnimationBuild& GetAnimationBuild() const { return m_animationBuild; }

private:
    std::vector<uint32_t> ReadFrameIds(Packet& packet, uint32_t count);
    // The per-frame table sized to the sound frames on first use; false for
    // a frame outside it.
    template <class T>
    bool FrameEntry(std::vector<T>& table, uint32_t frame, T fill);

    shared_ptr<SeqGroupType> m_seqGroup;
    std::vector<uint32_t> m_frames;
    std::vector<uint32_t> m_secondaryFrames;
    std::vector<uint32_t> m_frameLengths;
    int32_t m_keyFrameSetId = -1;
    int32_t m_loops = -1;
    int32_t m_priority = 5;
    int32_t m_replaceHeldLeft = -1;
    int32_t m_replaceHeldRight = -1;
    int32_t m_maxLoops = 99;
    int32_t m_rangeStart = 0;
    int32_t m_rangeEnd = 0;
    int32_t m_preanimMove = 4;
    int32_t m_postanimMove = 3;
    int32_t m_duplicateBehaviour = 2;
    shared_ptr<SeqTypeSounds> m_sounds;
    mutable AnimationBuild m_animationBuild;

    static inline GetAnimationHook s_getAnimation = nullptr;
};

// The sequence list reads sequence groups through the group list, and keeps
// the sources sequences animate from: frame sets of the older format and
// skeletal key-frame sets, cached by id.
class SeqTypeList final : public BaseTemplateConfigTypeList<SeqType> {
public:
    // The source caches. Their classes belong to the engine's libraries above
    // this one, so the asset builder's library makes the caches through the
    // hook it installs; a list asks for them on first use.
    class SourceCache {
    public:
        virtual ~SourceCache() = default;
        // A loaded source, or empty while it is not loaded; a missing one is
        // asked for again at most every few milliseconds of frame time.
        virtual const shared_ptr<graphics::AnimKeyFrameSet>& GetKeyFrameset(int id) = 0;
        virtual const shared_ptr<graphics::AnimFrameset>& GetFrameset(int id) = 0;
        // Frame (id & 0xFFFF) of frame set (id >> 16), or empty.
        virtual const shared_ptr<graphics::AnimationFrameMW5>& GetFrame(uint32_t frameId) = 0;
        // A key-frame set whose record did not read: it never loads.
        virtual bool IsKeyFramesetFailed(int id) = 0;
        // Frame sets first, then key-frame sets.
        virtual void Reset() = 0;
        virtual void Clean(uint64_t age) = 0;
    };
    using MakeSourceCacheHook = std::unique_ptr<SourceCache> (*)(CaskResourceProvider& provider);
    static void SetSourceCacheHook(MakeSourceCacheHook hook) { s_makeSourceCache = hook; }

    SeqTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                const Language* language, CaskResourceProvider& provider, SeqGroupTypeList* seqGroups)
        : BaseTemplateConfigTypeList<SeqType>(strategy, modeGame, language, provider, *SeqType::GetArchive(),
                                              SeqType::GetConfigGroup(), SeqType::LRU_SIZE),
          m_seqGroups(seqGroups),
          m_provider(provider) {}
    SeqGroupTypeList* GetSeqGroupTypeList() const { return m_seqGroups; }

    const shared_ptr<graphics::AnimKeyFrameSet>& GetKeyFrameset(int id);
    const shared_ptr<graphics::AnimFrameset>& GetFrameset(int id);
    const shared_ptr<graphics::AnimationFrameMW5>& GetFrame(uint32_t frameId);
    // Null while no builder has installed how the caches are made.
    SourceCache* GetSourceCache();

    // The records first, then the frame sets, then the key-frame sets.
    void CacheReset() override;
    void CacheClean(unsigned int age) override;

private:
    SeqGroupTypeList* m_seqGroups;
    CaskResourceProvider& m_provider;
    std::unique_ptr<SourceCache> m_sources;

    static inline MakeSourceCacheHook s_makeSourceCache = nullptr;
};

}  // namespace tvk::game
