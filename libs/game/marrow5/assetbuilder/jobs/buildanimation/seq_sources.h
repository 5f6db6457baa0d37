#pragma once
// The sequence list's caches of animation sources: up to 256 frame sets and
// 256 key-frame sets by id, each made on first ask from its pool over the
// engine's bases archive and its own archive, and loaded step by step. A
// source that is not here yet is asked for at once, then at most once every
// RETRY_MS of frame time however often it is looked up: a character whose
// animation waits on the network would otherwise ask every frame. The
// builder installs this as the lists' source-cache hook.
#include <cstdint>
#include <memory>

#include "cask/store/cask_archive_settings.h"
#include "game/marrow5/types/seq_type.h"
#include "graphics/marrow5/anim_frameset.h"
#include "graphics/marrow7/animation/anim_key_frame_set.h"
#include "tvl/containers/lru_hash_cache.h"

namespace tvk::game {

class SeqSources final : public SeqTypeList::SourceCache {
public:
    static constexpr uint32_t CACHE_SIZE = 256;
    static constexpr uint64_t RETRY_MS = 5;

    // Without the animation archives served nothing ever loads.
    explicit SeqSources(CaskResourceProvider& provider);
    static std::unique_ptr<SeqTypeList::SourceCache> Make(CaskResourceProvider& provider);

    const shared_ptr<graphics::AnimKeyFrameSet>& GetKeyFrameset(int id) override;
    const shared_ptr<graphics::AnimFrameset>& GetFrameset(int id) override;
    const shared_ptr<graphics::AnimationFrameMW5>& GetFrame(uint32_t frameId) override;
    bool IsKeyFramesetFailed(int id) override;
    void Reset() override;
    void Clean(uint64_t age) override;

    // The cached source, loaded or not, without asking for it; empty when
    // it is not cached.
    const shared_ptr<graphics::AnimKeyFrameSet>& FindKeyFrameset(int id);
    const shared_ptr<graphics::AnimFrameset>& FindFrameset(int id);
    size_t GetFramesetCount() const { return m_frameSetCache.size(); }
    size_t GetKeyFramesetCount() const { return m_keyFrameSetCache.size(); }

private:
    CaskResourceProvider& m_provider;
    const CaskArchiveSettings* m_bases;
    const CaskArchiveSettings* m_frames;
    const CaskArchiveSettings* m_keyFrames;
    LRUHashCache<graphics::AnimKeyFrameSet, CACHE_SIZE> m_keyFrameSetCache;
    LRUHashCache<graphics::AnimFrameset, CACHE_SIZE> m_frameSetCache;
};

}  // namespace tvk::game
