// The sequence type's caches: its record lives in the shared library, where
// the players that step sequences see it; what the caches hold is linked here.
#include "quellmark/torvik3/dash3d/anim/anim_frame_set.h"
#include "quellmark/torvik3/graphics/animation/quellmark_anim_key_frame_set.h"
#include "quellmark/vd2lib/shared/seq_type.h"

namespace tvk::quellmark::configdecoder {

LRUHashCache<SeqType, SeqType::RECORD_CACHE_SIZE> SeqType::m_recentUse(RECORD_CACHE_SIZE, "LRUHashCache");
LRUHashCache<dash3d::AnimFrameSet, SeqType::FRAME_SET_CACHE_SIZE> SeqType::m_framesetCache(FRAME_SET_CACHE_SIZE,
                                                                                          "LRUHashCache");
LRUHashCache<graphics::animation::QuellmarkAnimKeyFrameSet, SeqType::FRAME_SET_CACHE_SIZE> SeqType::m_keyFrameSetCache(
    FRAME_SET_CACHE_SIZE, "LRUHashCache");

void SeqType::ResetCache() {
    m_recentUse.Reset();
    m_framesetCache.Reset();
    m_keyFrameSetCache.Reset();
}

}  // namespace tvk::quellmark::configdecoder
