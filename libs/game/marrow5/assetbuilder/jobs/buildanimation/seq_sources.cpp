/*
 * Lookups by id go through one template, LoadSource, which finds or makes the cached source, lets
 * it load when its retry wait is over, and hands back the shared null source until loading is
 * done. The archives are resolved once, in the constructor, and an unserved one turns its lookups
 * into null answers. The Find methods and IsKeyFramesetFailed read the caches without starting a
 * load, so a caller can tell waiting from failure.
 */
#include "game/marrow5/assetbuilder/jobs/buildanimation/seq_sources.h"

#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "hal/time/frame_time.h"

namespace tvk::game {

namespace {

const CaskArchiveSettings* Served(const CaskResourceProvider& provider, const CaskArchiveSettings* engine) {
    return engine != nullptr ? provider.FindArchive(engine->GetArchiveID()) : nullptr;
}

// Whether a source last tried at lastAttempt (0: never) may be tried again
// in this frame. The first attempt is never held back.
bool Due(int64_t lastAttempt) {
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    // The comparison is strict: a source tried at 1000 is held back at 1005 and due again from
    // 1006.
    return lastAttempt == 0 || uint64_t(lastAttempt) + SeqSources::RETRY_MS < now;
}

// Ids are signed; the caches key them sign-extended.
uint64_t KeyOf(int id) { return uint64_t(int64_t(id)); }

// The cached source of the id, made and cached when absent; loaded (or
// stepped on) when due. Empty until it is loaded.
template <class Source, class Cache>
const shared_ptr<Source>& LoadSource(Cache& cache, int id, const shared_ptr<Source>& none,
                                     CaskResourceProvider& provider, const CaskArchiveSettings* bases,
                                     const CaskArchiveSettings* archive, int64_t (Source::*lastAttempt)() const) {
    if (id < 0 || bases == nullptr || archive == nullptr) return none;
    // A pointer to the cache's own slot, not a copy, so that the function can return a reference
    // to it. Callers that keep the source should copy the shared_ptr.
    const shared_ptr<Source>* found = &cache.Find(KeyOf(id));
    if (*found == nullptr) {
        found = &cache.Put(Source::Pool::MakeShared(uint32_t(id), provider, *bases, *archive), 1, KeyOf(id));
    } else if ((**found).IsLoaded()) {
        return *found;
    }
    if (*found == nullptr) return none;
    // Due is tested first, so a source still in its wait gets no Load call. A source made just
    // above comes through here too and can have its first attempt in the same lookup.
    if (Due(((**found).*lastAttempt)()) && (**found).Load()) return *found;
    return none;
}

}  // namespace

SeqSources::SeqSources(CaskResourceProvider& provider)
    : m_provider(provider),
      m_bases(Served(provider, CaskArchive::CASK_BASES)),
      m_frames(Served(provider, CaskArchive::CASK_ANIMSMW7)),
      m_keyFrames(Served(provider, CaskArchive::CASK_KEYFRAMES)),
      m_keyFrameSetCache(CACHE_SIZE, "KeyFrameSeqTypeList"),
      m_frameSetCache(CACHE_SIZE, "SeqTypeList") {}

std::unique_ptr<SeqTypeList::SourceCache> SeqSources::Make(CaskResourceProvider& provider) {
    return std::make_unique<SeqSources>(provider);
}

const shared_ptr<graphics::AnimKeyFrameSet>& SeqSources::GetKeyFrameset(int id) {
    return LoadSource(m_keyFrameSetCache, id, graphics::AnimKeyFrameSet::NullAnimKeyFrameset, m_provider, m_bases,
                      m_keyFrames, &graphics::AnimKeyFrameSet::GetLastLoadAttempt);
}

const shared_ptr<graphics::AnimFrameset>& SeqSources::GetFrameset(int id) {
    return LoadSource(m_frameSetCache, id, graphics::AnimFrameset::NullAnimFrameset, m_provider, m_bases, m_frames,
                      &graphics::AnimFrameset::GetLastUseTime);
}

const shared_ptr<graphics::AnimationFrameMW5>& SeqSources::GetFrame(uint32_t frameId) {
    // The high 16 bits name the set and the low 16 the frame in it: 0x00120003 is frame 3 of set
    // 18.
    const shared_ptr<graphics::AnimFrameset>& set = GetFrameset(int(frameId >> 16));
    if (set == nullptr) return graphics::AnimationFrameMW5::NullAnimFrame;
    const Array<shared_ptr<graphics::AnimationFrameMW5>>& frames = set->GetFrames();
    const uint32_t index = frameId & 0xFFFF;
    return index < frames.size() ? frames[index] : graphics::AnimationFrameMW5::NullAnimFrame;
}

const shared_ptr<graphics::AnimKeyFrameSet>& SeqSources::FindKeyFrameset(int id) {
    return m_keyFrameSetCache.Find(KeyOf(id));
}

const shared_ptr<graphics::AnimFrameset>& SeqSources::FindFrameset(int id) { return m_frameSetCache.Find(KeyOf(id)); }

bool SeqSources::IsKeyFramesetFailed(int id) {
    // The same conditions make LoadSource refuse, so such a set would never arrive; calling it
    // failed lets ListedSources stop waiting. A set that is not cached yet counts as not failed.
    if (id < 0 || m_bases == nullptr || m_keyFrames == nullptr) return true;
    const shared_ptr<graphics::AnimKeyFrameSet>& set = FindKeyFrameset(id);
    return set != nullptr && set->IsFailed();
}

void SeqSources::Reset() {
    m_frameSetCache.Reset();
    m_keyFrameSetCache.Reset();
}

void SeqSources::Clean(uint64_t age) {
    m_frameSetCache.Clean(age);
    m_keyFrameSetCache.Clean(age);
}

}  // namespace tvk::game
