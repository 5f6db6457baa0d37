/*
 * Packs sprite images into one square texture and evicts those that nobody outside the atlas still
 * holds. A sprite is added in steps: GetSpritePackMapping reserves a rectangle and a slot index
 * for a hash, AddSpriteData uploads pixels and stores the UV mapping, and AddSpriteReference
 * attaches the shared handle. The slot index ties together the parallel arrays of mappings,
 * references and timers, while m_hashes pairs hashes with indices. Repeated calls to MainLogic
 * drive the eviction timers. Atlas and handles own each other through shared pointers, a cycle
 * that eviction or Destroy breaks.
 */
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"

#include <algorithm>
#include <cinttypes>

#include "core/assert.h"
#include "graphics/graphicutils/texture_creation.h"
#include "image/rgba_image.h"
#include "logger/logger.h"

namespace tvk::graphics {
namespace {

// The array has no null terminator, so a caller walking it must know that it holds three entries.
const char* const g_spriteLoadModeNames[] = {"SYNC", "ASYNC", "DONT_CARE"};
// Fallback for failed lookups. It has static lifetime because the lookups return it by const
// reference.
const SpriteAtlasMapping g_noMapping;

}  // namespace

const char* const* GetSpriteLoadModeNiceNames() { return g_spriteLoadModeNames; }

const shared_ptr<SpriteAtlasReference> SpriteAtlasReference::NullSpriteAtlasReference;

// With a null atlas the body is skipped, so m_atlasID and m_changed keep their default member
// values.
SpriteAtlasReference::SpriteAtlasReference(int64_t hash, const shared_ptr<SpriteAtlas>& atlas, int32_t index)
    : m_hash(hash), m_atlas(atlas), m_index(index) {
    if (atlas) {
        m_atlasID = int32_t(atlas->GetID());
        m_changed = true;
    }
}

void SpriteAtlasReference::SetAtlas(const shared_ptr<SpriteAtlas>& atlas, int32_t index) {
    m_atlas = atlas;
    m_index = index;
    m_atlasID = atlas ? int32_t(atlas->GetID()) : -1;
    m_changed = true;
}

// Detaches the handle but keeps its hash, so the sprite can still be identified and SetAtlas can
// attach it again later. Resetting m_atlas also gives up this handle's ownership of the atlas.
void SpriteAtlasReference::SetLoading() {
    m_atlasID = -1;
    m_atlas.reset();
    m_index = -1;
    m_changed = true;
}

const SpriteAtlasMapping& SpriteAtlasReference::GetRenderMapping() const {
    return IsReady() ? m_atlas->GetSpriteRenderMapping(m_index) : g_noMapping;
}

void SpriteAtlasReference::DecrementAlwaysLoaded() {
    TVK_ASSERT(m_alwaysLoadedReferenceCount > 0);
    if (m_alwaysLoadedReferenceCount > 0) --m_alwaysLoadedReferenceCount;
}

SpriteAtlas::SpriteAtlas(TextureManager*, uint32_t id, uint32_t pixelWidth, SpriteAtlasUsageType usage,
                         int32_t evictionDelayMs)
    : m_packer(int32_t(pixelWidth), int32_t(pixelWidth)),
      m_id(id),
      m_pixelWidth(pixelWidth),
      m_usage(usage),
      m_freeIndices(INITIAL_INDICES, 0),
      m_evictionDelayMs(evictionDelayMs) {
    // Mappings, references and timers are indexed by the same slot number, so they must be resized
    // together, here and in TakeIndex.
    m_mappings.resize(INITIAL_INDICES);
    m_references.resize(INITIAL_INDICES);
    m_timers.resize(INITIAL_INDICES);
    m_texture = graphicutils::CreateHALTexture2D(pixelWidth, pixelWidth, nullptr, 1, 0, false, true, false,
                                                 render::TextureFormatType::RGBA8, 0);
}

// Pops a slot index from a stack whose top is m_freeIndexCount. Entry 0 of the stack is never
// handed out: a count of 0 means empty and triggers a refill. The caller must record the index in
// m_hashes before the next call, because a refill numbers new slots from the size of that list.
int32_t SpriteAtlas::TakeIndex() {
    if (m_freeIndexCount == 0) {
        const int32_t m = int32_t(m_hashes.size());
        // With 4 entries and no hashes, the stack becomes 0,1,2,3 and hands out 3, 2, 1. The next
        // refill sees 3 hashes and writes 3,4,5,6. Index 3 is still in use, but it sits in entry 0
        // and so is not issued twice.
        for (size_t p = 0; p < m_freeIndices.size(); ++p) m_freeIndices[p] = m + int32_t(p);
        m_freeIndexCount = int32_t(m_freeIndices.size()) - 1;
        const size_t needed = size_t(m) + m_freeIndices.size();
        if (m_mappings.size() < needed) {
            m_mappings.resize(needed);
            m_references.resize(needed);
            m_timers.resize(needed);
        }
    }
    return m_freeIndices[size_t(m_freeIndexCount--)];
}

// Pushes the index for reuse. The count is raised before the write, which keeps entry 0 unused as
// TakeIndex expects, and the stack grows by 32 when the top would pass its end.
void SpriteAtlas::FreeIndex(int32_t index) {
    ++m_freeIndexCount;
    if (size_t(m_freeIndexCount) >= m_freeIndices.size()) m_freeIndices.resize(m_freeIndices.size() + 32);
    m_freeIndices[size_t(m_freeIndexCount)] = index;
}

// Returns false with index -1 when the size is out of range, the hash already has a slot, or the
// packer finds no room. On success the hash is registered at once, although its mapping and
// reference are still to be filled in.
bool SpriteAtlas::GetSpritePackMapping(int32_t& index, uint64_t& rectID, int64_t hash, math::Rect<int>& rect,
                                       int32_t width, int32_t height) {
    index = -1;
    // A sprite larger than the atlas is outside data: it is refused, not fatal.
    if (!(width > 0 && height > 0 && uint32_t(width) <= m_pixelWidth && uint32_t(height) <= m_pixelWidth)) {
        LOG_ERROR("%s: cannot get an atlas mapping slot, width or height is out of range 0>value<=%i (%i,%i)",
                  "SpriteAtlas::GetSpritePackMapping", int(m_pixelWidth), width, height);
        return false;
    }
    if (FindSpriteIndexFromHash(hash) != -1) return false;
    // Packing comes before TakeIndex so that a full atlas does not use up a slot index.
    if (!m_packer.addRectangle(rectID, rect, width, height)) return false;
    index = TakeIndex();
    m_hashes.emplace_back(hash, index);
    return true;
}

void SpriteAtlas::AddSpriteData(uint64_t rectID, const math::Rect<int>& rect, int32_t index, const RGBAImage& image,
                                int32_t padding, int32_t width, int32_t height) {
    TVK_ASSERT_MSG(index != -1, "%s: unable to %s, sprite index is undefined", "SpriteAtlas::AddSpriteData",
                   "add sprite to atlas");
    TVK_ASSERT_MSG(image.IsValid(), "%s: Cannot add sprite to atlas, provided sprite data is undefined or empty",
                   "SpriteAtlas::AddSpriteData");
    if (index == -1 || !image.IsValid()) return;
    // The image is written at the corner of the packed rectangle, with no padding offset, so any
    // border pixels must already be part of the image. After Destroy there is no texture, and only
    // the mapping is stored.
    if (m_texture) {
        m_texture->Update(0, uint32_t(rect.x), uint32_t(rect.y), uint32_t(image.GetWidth()),
                          uint32_t(image.GetHeight()), m_texture->GetDesc().m_Format, image.GetData());
    }
    const int32_t margins[4] = {image.GetMargins()[0], image.GetMargins()[1], image.GetMargins()[2],
                                image.GetMargins()[3]};
    AddSpriteMapping(rectID, rect, index, margins, padding, width, height);
}

void SpriteAtlas::AddSpriteMapping(uint64_t rectID, const math::Rect<int>& rect, int32_t index,
                                   const int32_t margins[4], int32_t padding, int32_t width, int32_t height) {
    SpriteAtlasMapping mapping;
    mapping.m_rect = rect;
    for (int i = 0; i < 4; ++i) mapping.m_margins[i] = margins[i];
    mapping.m_padding = padding;
    mapping.m_rectID = rectID;
    mapping.m_spriteWidth = width;
    mapping.m_spriteHeight = height;
    const float w = float(m_pixelWidth);
    // UVs cover the rectangle without its padding, as fractions of the atlas width. In a 256 pixel
    // atlas, x 62, width 68 and padding 2 give left 64/256 = 0.25 and right 128/256 = 0.5, so a UV
    // width of 0.25.
    const float left = float(rect.x + padding) / w;
    const float right = float(rect.x + rect.width - padding) / w;
    const float top = float(rect.y + padding) / w;
    const float bottom = float(rect.y + rect.height - padding) / w;
    mapping.m_uvRect = math::Rect<float>(left, top, right - left, bottom - top);
    m_mappings[size_t(index)] = mapping;
}

// GetSpritePackMapping must have registered the hash under this same index first. The stored copy
// counts as one owner, which MainLogic relies on when it looks for a use count of 1.
void SpriteAtlas::AddSpriteReference(const Reference& reference) {
    const int64_t spriteHash = reference->GetSpriteHash();
    const int32_t spriteIndex = reference->GetSpriteIndex();
    TVK_ASSERT_MSG(spriteHash != -1, "%s: unable to add reference, sprite hash is invalid -1",
                   "SpriteAtlas::AddSpriteReference");
    TVK_ASSERT_MSG(spriteIndex != -1, "%s: unable to add reference, sprite index is invalid -1",
                   "SpriteAtlas::AddSpriteReference");
    TVK_ASSERT_MSG(FindSpriteIndexFromHash(spriteHash) == spriteIndex,
                   "%s: unable to add reference, sprite hash is %" PRId64 " does not exist on this already",
                   "SpriteAtlas::AddSpriteReference", spriteHash);
    if (spriteIndex < 0 || size_t(spriteIndex) >= m_references.size()) return;
    m_references[size_t(spriteIndex)] = reference;
}

void SpriteAtlas::RemoveSpriteByIndex(int32_t spriteIndex) {
    TVK_ASSERT_MSG(spriteIndex > -1 && spriteIndex < (int)m_mappings.size(),
                   "%s: unable to remove sprite, sprite index %d is out of range", "SpriteAtlas::RemoveSpriteByIndex",
                   spriteIndex);
    if (spriteIndex < 0 || size_t(spriteIndex) >= m_mappings.size()) return;
    // The rectangle is released through the ID kept in the mapping, so this must happen before the
    // slot can be reused and its mapping overwritten.
    m_packer.removeRectangle(m_mappings[size_t(spriteIndex)].m_rectID);
    m_references[size_t(spriteIndex)].reset();
    FreeIndex(spriteIndex);
    auto it = std::find_if(m_hashes.begin(), m_hashes.end(), [&](const auto& p) { return p.second == spriteIndex; });
    if (it != m_hashes.end()) m_hashes.erase(it);
}

// Linear search over an unsorted list. The value -1 is reserved to mean no sprite, so it is
// rejected before the search.
int32_t SpriteAtlas::FindSpriteIndexFromHash(int64_t hash) const {
    if (hash == -1) return -1;
    for (const auto& [h, index] : m_hashes) {
        if (h == hash) return index;
    }
    return -1;
}

int64_t SpriteAtlas::FindSpriteHashFromIndex(int32_t index) const {
    if (index < 0) return -1;
    for (const auto& [h, i] : m_hashes) {
        if (i == index) return h;
    }
    return -1;
}

// True means the hash has a slot. The returned reference can still be null if AddSpriteReference
// has not yet run for it.
bool SpriteAtlas::CheckHasSprite(Reference& out, int64_t hash) const {
    TVK_ASSERT_MSG(hash != -1, "%s: Cannot check for sprite, invalid sprite hash -1", "SpriteAtlas::CheckHasSprite");
    const int32_t index = FindSpriteIndexFromHash(hash);
    if (index == -1) return false;
    out = m_references[size_t(index)];
    return true;
}

SpriteAtlas::Reference SpriteAtlas::GetSpriteReferenceFromIndex(int32_t index) const {
    TVK_ASSERT_MSG(index != -1, "%s: unable to get sprite reference, sprite index is undefined",
                   "SpriteAtlas::GetSpriteReferenceFromIndex");
    return index >= 0 && size_t(index) < m_references.size() ? m_references[size_t(index)] : Reference();
}

// The result points into m_mappings, which TakeIndex may reallocate, so do not hold it while
// sprites are being added.
const SpriteAtlasMapping& SpriteAtlas::GetSpriteRenderMapping(int32_t index) const {
    TVK_ASSERT_MSG(index != -1, "%s: Unable to get mapping, undefined sprite index provided",
                   "SpriteAtlas::GetSpriteRenderMapping");
    return index >= 0 && size_t(index) < m_mappings.size() ? m_mappings[size_t(index)] : g_noMapping;
}

void SpriteAtlas::IncrementAlwaysLoaded(int64_t hash) {
    for (const auto& [h, index] : m_hashes) {
        if (h == hash && m_references[size_t(index)]) m_references[size_t(index)]->IncrementAlwaysLoaded();
    }
}

void SpriteAtlas::DecrementAlwaysLoaded(int64_t hash) {
    for (const auto& [h, index] : m_hashes) {
        if (h == hash && m_references[size_t(index)]) m_references[size_t(index)]->DecrementAlwaysLoaded();
    }
}

void SpriteAtlas::GetUsageMap(SpriteAtlasUsageMap& map) const {
    map = SpriteAtlasUsageMap();
    for (size_t i = 0; i < m_references.size(); ++i) {
        if (!m_references[i]) continue;
        const uint64_t id = m_mappings[i].m_rectID;
        // Always-loaded sprites are sorted out first, whatever their timer says. Of the rest, a
        // disabled timer means filled and a running one means waiting for eviction.
        if (m_references[i]->ShouldAlwaysBeLoaded()) {
            map.m_permanentIDs.push_back(id);
        } else if (m_timers[i].IsDisabled()) {
            map.m_filledIDs.push_back(id);
        } else {
            map.m_pendingIDs.push_back(id);
        }
    }
    m_packer.getAvailableUsageRectangles(map.m_available);
    m_packer.getFilledUsageRectanglesByID(map.m_filled, map.m_filledIDs);
    m_packer.getFilledUsageRectanglesByID(map.m_permanent, map.m_permanentIDs);
    m_packer.getFilledUsageRectanglesByID(map.m_pending, map.m_pendingIDs);
}

bool SpriteAtlas::GetDetailsAtPosition(int32_t& spriteID, SpriteAtlasUsageType& usage, math::Rect<int>& rect,
                                       int32_t x, int32_t y) const {
    for (size_t i = 0; i < m_mappings.size(); ++i) {
        const math::Rect<int>& r = m_mappings[i].m_rect;
        // The right and bottom edges are exclusive: a rectangle at x 10 with width 5 matches x
        // from 10 to 14. Zero width marks a mapping that was never filled.
        if (r.width <= 0 || x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height) continue;
        const Reference& reference = m_references[i];
        if (!reference) return false;
        // Only the low 16 bits of the hash are reported, so 0x12345 gives 0x2345.
        spriteID = int32_t(reference->GetSpriteHash() & 0xFFFF);
        usage = m_usage;
        const SpriteAtlasMapping& m = m_mappings[i];
        rect = math::Rect<int>(r.x + m.m_padding, r.y + m.m_padding, m.m_spriteWidth, m.m_spriteHeight);
        return true;
    }
    return false;
}

// Eviction takes at least two passes: one starts the timer and a later one finds it expired, even
// with a delay of 0. A sprite that gains another owner or becomes always loaded in between has its
// timer cancelled.
void SpriteAtlas::MainLogic(CountdownTimerT::Clock::time_point now) {
    for (size_t i = 0; i < m_references.size(); ++i) {
        // This must stay a reference. A copy would raise the use count to 2, and no sprite would
        // ever look unused.
        const Reference& reference = m_references[i];
        CountdownTimerT& timer = m_timers[i];
        if (timer.IsDisabled()) {
            if (reference && !reference->ShouldAlwaysBeLoaded() && reference.use_count() == 1) {
                timer.ResetToMillisecond(reference->GetDisableCache() ? 0 : m_evictionDelayMs, now);
            }
        } else if (!reference || reference.use_count() > 1 || reference->ShouldAlwaysBeLoaded()) {
            timer.SetDisabled();
        } else if (timer.IsExpired(now)) {
            // The timer is disabled before removal so that the next sprite given this slot does
            // not inherit a running countdown.
            timer.SetDisabled();
            RemoveSpriteByIndex(int32_t(i));
        }
    }
}

// Releases the texture and detaches the handles. If reload is given, it receives the handles whose
// hash is not negative and has the HASH_OBJSPRITE bit clear, each with its area in pixels.
void SpriteAtlas::Destroy(std::vector<std::pair<Reference, int64_t>>* reload) {
    m_texture.reset();
    for (CountdownTimerT& timer : m_timers) timer.SetDisabled();
    for (Reference& reference : m_references) {
        if (!reference) continue;
        const int64_t hash = reference->GetSpriteHash();
        if (reload != nullptr && hash >= 0 && ((hash >> HASH_OBJSPRITE) & 1) == 0) {
            // Widening the first factor makes the multiplication run in 64 bits. Sizes are read
            // here, before the next loop detaches any handle.
            reload->emplace_back(reference, int64_t(reference->GetTotalWidth()) * reference->GetTotalHeight());
        }
    }
    for (Reference& reference : m_references) {
        if (reference) reference->SetLoading();
    }
    // Drops the atlas's ownership but keeps the slot count, so the array still matches the
    // mappings and timers.
    m_references.assign(m_references.size(), Reference());
}

}  // namespace tvk::graphics
