/*
 * Chooses one of four atlas resolutions to suit the GPU, then finds square regions in a slot grid
 * by scanning a bitmap row by row. A pixel size becomes a side in slots, AllocSlot2D looks for a
 * free square of that side, and AddAtlasSlotData marks it used and records it. The size-only
 * AllocSlot2D marks nothing, so its caller must record the slot before asking for the next.
 * Records and bitmap describe the same regions and have to change together. A remembered position
 * lets repeated requests of one size continue from the last find.
 */
#include "graphics/graphicutils/texture_atlas_slot_packer.h"

#include <algorithm>
#include <limits>

#include "core/assert.h"
#include "hal/render/device/render_device.h"
#include "logger/logger.h"

namespace tvk::graphicutils {

const char* const TextureAtlasSettings::m_atlasQualityOverrideNames[5] = {"1K", "2K", "4K", "8K", "DEFAULT"};
// The default, 4, lies outside the quality indices 0 to 3, so Initialise ignores it. A change made
// after Initialise does not alter a quality already selected.
int32_t TextureAtlasSettings::m_atlasQualityOverride = TextureAtlasSettings::DEFAULT_OVERRIDE;

void TextureAtlasSettings::Initialise() {
    const render::RenderDevice& device = render::RenderDevice::Instance();
    Initialise(device.GetGpuMemoryProfile().m_Profile < render::GpuMemoryProfile::MEDIUM,
               device.GetDeviceCaps().GetCompressedTextures(), device.GetDeviceCaps().m_MaxTextureSize);
}

// Picks a start index, then steps down until the resolution fits the device. Index 0 is accepted
// even when it does not fit, so some quality is selected in every case.
void TextureAtlasSettings::Initialise(bool lowestGpuProfile, bool compressedTextures, int32_t maxTextureSize) {
    for (int32_t i = 0; i < QUALITY_COUNT; ++i) {
        m_qualities[i] = TextureAtlasQuality();
        // With 16-pixel slots, 256 slots make 4096 pixels, which the mip shifts of 2, 1 and 0 turn
        // into 1024, 2048 and 4096; 512 slots make 8192.
        m_qualities[i].m_slotsPerSide = i == 3 ? 512 : 256;
        m_qualities[i].m_topLevelMip = i < 3 ? 2 - i : 0;
    }
    int32_t start = 2;
    bool reduced = false;
    if (lowestGpuProfile) {
        start = compressedTextures ? 1 : 0;
        reduced = true;
    }
    if (m_atlasQualityOverride >= 0 && m_atlasQualityOverride < QUALITY_COUNT) {
        LOG_DEBUG("Requested texture atlas quality overridden from %s to %s", m_atlasQualityOverrideNames[start],
                  m_atlasQualityOverrideNames[m_atlasQualityOverride]);
        start = m_atlasQualityOverride;
        // A requested quality is not an automatic reduction, so the warning below appears only if
        // the size limit lowers it further.
        reduced = false;
    }
    int32_t index = start;
    for (;; --index) {
        m_selected = m_qualities[index];
        // With index 3 requested and a limit of 4096, 8192 fails and 4096 passes, so index 2 is
        // selected.
        if (m_selected.GetResolution() <= maxTextureSize || index == 0) break;
    }
    m_selectedIndex = index;
    if (reduced || index != start) {
        LOG_WARN("Texture atlas quality automatically reduced due to GPU limitations. Selected texture resolution: %d",
                 m_selected.GetResolution());
    }
    if (m_selected.GetResolution() > maxTextureSize) {
        LOG_ERROR("No texture atlas quality setting is low enough to fit within GPU max texture size.");
    }
}

namespace {

// Each entry sits at the index equal to its ID, which GetByID relies on.
const TextureAtlasUsage g_usages[TextureAtlasUsage::ENUM_SIZE] = {{0, "compressed"}, {1, "uncompressed"}};

uint32_t NextPowerOfTwo(uint32_t v) {
    uint32_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

// The builtin is undefined for zero, so TestRegion returns early when its word has no bit left.
int FirstSetBit(uint64_t word) { return __builtin_ctzll(word); }

}  // namespace

const TextureAtlasUsage& TextureAtlasUsage::COMPRESSED = g_usages[0];
const TextureAtlasUsage& TextureAtlasUsage::UNCOMPRESSED = g_usages[1];

const TextureAtlasUsage* TextureAtlasUsage::GetByID(int32_t id) {
    TVK_ASSERT_MSG(id >= 0 && id < TextureAtlasUsage::ENUM_SIZE,
                   "TextureAtlasUsage: Invalid TextureAtlasUsage ID requested");
    return id >= 0 && id < ENUM_SIZE ? &g_usages[id] : nullptr;
}

// All bits start free, even those past the usable side; the comparisons with m_numSlots keep those
// from being handed out. m_wordsPerRow must stay declared before m_words, whose size depends on
// it.
SlotUsageBitmap::SlotUsageBitmap(uint32_t slotsPerSide, uint32_t usable)
    : m_numSlots(usable),
      m_wordsPerRow(std::max(64u, slotsPerSide) / 64),
      m_words(size_t(slotsPerSide) * m_wordsPerRow, ~0ull) {}

// Splits a run of slots into a part of its first word, whole middle words and a last word. For
// firstBit 60 and size 10, m_first covers bits 60 to 63, m_extraWords is 1 and m_last covers bits
// 0 to 5. firstBit must be below 64.
SlotUsageBitmap::Masks SlotUsageBitmap::GetSlotMasks(uint32_t firstBit, uint32_t size) {
    Masks masks;
    const uint32_t k = std::min(64 - firstBit, size);
    const uint32_t rest = size - k;
    masks.m_extraWords = (rest + 63) / 64;
    // Shifting a 64-bit value by 64 is undefined, so a full word gets its mask directly.
    masks.m_first = k == 64 ? ~0ull : ((1ull << k) - 1) << firstBit;
    if (masks.m_extraWords == 0) {
        masks.m_last = 0;
    } else if (rest % 64 == 0) {
        masks.m_last = ~0ull;
    } else {
        masks.m_last = (1ull << (rest % 64)) - 1;
    }
    return masks;
}

// A failure names the word where the search can resume. A blocked middle or last word is itself
// returned, since a free run may begin after the used slot in it.
SlotUsageBitmap::Result SlotUsageBitmap::TestRow(uint32_t word, uint32_t y, const Masks& masks) const {
    const uint32_t e = masks.m_extraWords;
    if (word + e >= m_wordsPerRow) return {false, word + 1};
    const uint64_t* row = &m_words[size_t(y) * m_wordsPerRow];
    if ((row[word] & masks.m_first) != masks.m_first) return {false, word + 1};
    for (uint32_t w = word + 1; w < word + e; ++w) {
        if (row[w] != ~0ull) return {false, w};
    }
    if (e > 0 && (row[word + e] & masks.m_last) != masks.m_last) return {false, word + e};
    return {true, word + e};
}

// Tries one candidate, the first free slot at or after x within x's word of row y, and checks
// every row of the square from there. Any failure returns an m_next greater than x, which keeps
// the caller's loop moving.
SlotUsageBitmap::Result SlotUsageBitmap::TestRegion(uint32_t x, uint32_t y, uint32_t size) const {
    if (x + size >= m_numSlots || y + size >= m_numSlots) return {false, x + 64};
    const uint32_t nextWordStart = ((x + 64) / 64) * 64;
    // Hides the slots left of x, so a search resumed in mid-word cannot return one of them.
    const uint64_t word = m_words[size_t(y) * m_wordsPerRow + x / 64] & (~0ull << (x % 64));
    if (word == 0) return {false, nextWordStart};
    const uint32_t candidate = (x / 64) * 64 + uint32_t(FirstSetBit(word));
    // The same bound as for x above: a region never ends on the last column.
    if (candidate + size >= m_numSlots) return {false, nextWordStart};
    const Masks masks = GetSlotMasks(candidate % 64, size);
    for (uint32_t row = y; row < y + size; ++row) {
        const Result result = TestRow(candidate / 64, row, masks);
        if (!result.m_success) return {false, 64 * result.m_next};
    }
    return {true, candidate};
}

// Uses the same masks as the search, so neighbours that share the first or last word keep their
// state.
void SlotUsageBitmap::SetBits(uint32_t x, uint32_t y, uint32_t slotSize, bool free) {
    TVK_ASSERT((x + slotSize) <= m_numSlots);
    TVK_ASSERT((y + slotSize) <= m_numSlots);
    if (x + slotSize > m_numSlots || y + slotSize > m_numSlots) return;
    const Masks masks = GetSlotMasks(x % 64, slotSize);
    const uint32_t first = x / 64;
    auto apply = [free](uint64_t& word, uint64_t mask) { word = free ? (word | mask) : (word & ~mask); };
    for (uint32_t row = y; row < y + slotSize; ++row) {
        uint64_t* words = &m_words[size_t(row) * m_wordsPerRow];
        apply(words[first], masks.m_first);
        for (uint32_t w = first + 1; w < first + masks.m_extraWords; ++w) words[w] = free ? ~0ull : 0;
        if (masks.m_extraWords > 0) apply(words[first + masks.m_extraWords], masks.m_last);
    }
}

// Members initialise in declaration order, so m_slotsPerSide must stay ahead of those computed
// from it, m_bitmap included.
TextureAtlasSlotPacker::TextureAtlasSlotPacker(const TextureAtlasQuality& quality, const TextureAtlasUsage* usage,
                                               bool compressed, bool lastRowAndColumnUnusable)
    : m_quality(quality),
      m_topLevelMip(quality.m_topLevelMip),
      m_slotsPerSide(uint32_t(quality.m_slotsPerSide)),
      m_totalSlots(m_slotsPerSide * m_slotsPerSide),
      m_textureResolution(NextPowerOfTwo(uint32_t(quality.m_slotPixels) * m_slotsPerSide)),
      m_usage(usage),
      m_compressed(compressed),
      m_bitmap(m_slotsPerSide, lastRowAndColumnUnusable ? m_slotsPerSide - 1 : m_slotsPerSide) {
    m_textureSlots.reserve(512);
}

uint32_t TextureAtlasSlotPacker::GetGutteringSlotCount() const {
    return uint32_t(m_compressed ? m_quality.m_gutteringCompressed : m_quality.m_gutteringUncompressed);
}

// The gutter counts on both sides: with 16-pixel slots and a gutter of 2, a 256-pixel texture
// takes 4 + 16 = 20 slots.
uint32_t TextureAtlasSlotPacker::GetTextureSlotSize(uint32_t textureSize) const {
    return 2 * GetGutteringSlotCount() + textureSize / uint32_t(m_quality.m_slotPixels);
}

TextureAtlasSlot2D TextureAtlasSlotPacker::AllocSlot2D(uint32_t textureSize) {
    TVK_ASSERT(textureSize <= std::numeric_limits<uint16_t>::max());
    uint32_t x = 0;
    uint32_t y = 0;
    if (m_lastCheckedSize == textureSize) {
        x = m_lastCheckedX;
        y = m_lastCheckedY;
    }
    const uint32_t n = GetTextureSlotSize(textureSize);
    // Returning here also keeps m_slotsPerSide - n from wrapping round below.
    if (n >= m_slotsPerSide || textureSize > std::numeric_limits<uint16_t>::max()) return TextureAtlasSlot2D();
    // x returns to 0 after each row, so a remembered x affects only the row it belongs to.
    for (; y < m_slotsPerSide - n; ++y, x = 0) {
        while (x < m_slotsPerSide) {
            const SlotUsageBitmap::Result result = m_bitmap.TestRegion(x, y, n);
            if (result.m_success) {
                m_lastCheckedSize = textureSize;
                m_lastCheckedX = result.m_next;
                m_lastCheckedY = y;
                return TextureAtlasSlot2D{uint16_t(result.m_next), uint16_t(y), uint16_t(textureSize)};
            }
            TVK_ASSERT(result.m_next > x);
            if (result.m_next <= x) return TextureAtlasSlot2D();
            x = result.m_next;
        }
    }
    return TextureAtlasSlot2D();
}

TextureAtlasSlot2D TextureAtlasSlotPacker::AllocSlot2D(uint32_t textureSize, uint32_t textureID) {
    const TextureAtlasSlot2D slot = AllocSlot2D(textureSize);
    if (slot.IsValid()) AddAtlasSlotData(true, textureID, textureSize, slot);
    return slot;
}

// Adds a record, or updates the one starting at the same slot. Calling again with provisional
// false confirms a slot, after which FlushProvisionalSlots keeps it.
void TextureAtlasSlotPacker::AddAtlasSlotData(bool provisional, uint32_t textureID, uint32_t textureSize,
                                              const TextureAtlasSlot2D& slot) {
    TVK_ASSERT(textureSize <= std::numeric_limits<uint16_t>::max());
    auto existing = GetAtlasSlot(slot.m_slotX, slot.m_slotY, false);
    if (existing == m_textureSlots.end()) {
        m_bitmap.MarkBitsUsed(slot.m_slotX, slot.m_slotY, GetTextureSlotSize(textureSize));
        m_textureSlots.push_back(
            TextureAtlasSlot{textureID, uint16_t(textureSize), uint8_t(provisional ? 1 : 0), slot.m_slotX, slot.m_slotY});
        return;
    }
    TVK_ASSERT(textureID == (uint32_t)existing->m_textureID);
    if (existing->m_sizePixels != textureSize) {
        TVK_ASSERT(existing->m_sizePixels > textureSize);
        // A record can shrink in place but not grow, since the slots around it may belong to other
        // textures.
        if (existing->m_sizePixels < textureSize) return;
        // The old region is freed before the smaller one inside it is claimed; the reverse order
        // would leave the smaller one marked free.
        m_bitmap.MarkBitsUnused(existing->m_slotX, existing->m_slotY, GetTextureSlotSize(existing->m_sizePixels));
        m_bitmap.MarkBitsUsed(existing->m_slotX, existing->m_slotY, GetTextureSlotSize(textureSize));
        existing->m_sizePixels = uint16_t(textureSize);
    }
    existing->m_provisional = provisional ? 1 : 0;
}

void TextureAtlasSlotPacker::FreeSlot2D(const TextureAtlasSlot2D& slot) {
    auto slotIt = GetAtlasSlot(slot.m_slotX, slot.m_slotY, false);
    TVK_ASSERT(slotIt != m_textureSlots.end());
    if (slotIt == m_textureSlots.end()) return;
    TVK_ASSERT(slotIt->m_sizePixels == slot.m_sizeInPixels);
    // Copied because erase invalidates the iterator, while the position and size are still needed.
    const TextureAtlasSlot freed = *slotIt;
    m_textureSlots.erase(slotIt);
    m_bitmap.MarkBitsUnused(freed.m_slotX, freed.m_slotY, GetTextureSlotSize(freed.m_sizePixels));
    // Positions compare in row order: in a 256-slot grid, (12, 2) is 524. If the last find of that
    // size was (24, 2), at 536, the search moves back to reuse the hole. Otherwise it restarts
    // from the origin.
    const uint32_t freedOrder = uint32_t(freed.m_slotY) * m_slotsPerSide + freed.m_slotX;
    if (freed.m_sizePixels == m_lastCheckedSize && freedOrder < m_lastCheckedY * m_slotsPerSide + m_lastCheckedX) {
        m_lastCheckedX = freed.m_slotX;
        m_lastCheckedY = freed.m_slotY;
    } else {
        ClearLastCheckedValues();
    }
}

TextureAtlasSlotPacker::SlotList::const_iterator TextureAtlasSlotPacker::GetAtlasSlot(uint32_t x, uint32_t y,
                                                                                      bool occupying) const {
    return const_cast<TextureAtlasSlotPacker*>(this)->GetAtlasSlot(x, y, occupying);
}

// With occupying false, only a record's first slot matches. With it true and 16-pixel slots, a
// 128-pixel texture at x 10 matches x from 10 to 17, as the gutter is not counted. Testing >=
// first keeps the unsigned subtraction from wrapping.
TextureAtlasSlotPacker::SlotList::iterator TextureAtlasSlotPacker::GetAtlasSlot(uint32_t slotX, uint32_t slotY,
                                                                                bool occupying) {
    TVK_ASSERT(slotX <= 0xFFFFu);
    TVK_ASSERT(slotY <= 0xFFFFu);
    const uint32_t pixels = uint32_t(m_quality.m_slotPixels);
    return std::find_if(m_textureSlots.begin(), m_textureSlots.end(), [&](const TextureAtlasSlot& s) {
        if (!occupying) return s.m_slotX == slotX && s.m_slotY == slotY;
        return slotX >= s.m_slotX && slotY >= s.m_slotY && (slotX - s.m_slotX) * pixels < s.m_sizePixels &&
               (slotY - s.m_slotY) * pixels < s.m_sizePixels;
    });
}

// The predicate runs once per record, so each dropped slot is freed and reported once. The
// callback runs while the list is being compacted, so it must not search or change the list.
void TextureAtlasSlotPacker::FlushProvisionalSlots(const SlotCallback& callback) {
    auto kept = std::remove_if(m_textureSlots.begin(), m_textureSlots.end(), [&](const TextureAtlasSlot& s) {
        if (s.m_textureID == 0xFFFFFFFFu || s.m_provisional == 0) return false;
        m_bitmap.MarkBitsUnused(s.m_slotX, s.m_slotY, GetTextureSlotSize(s.m_sizePixels));
        if (callback) callback(s);
        return true;
    });
    m_textureSlots.erase(kept, m_textureSlots.end());
}

void TextureAtlasSlotPacker::ClearTextureSlots() {
    for (const TextureAtlasSlot& s : m_textureSlots) {
        m_bitmap.MarkBitsUnused(s.m_slotX, s.m_slotY, GetTextureSlotSize(s.m_sizePixels));
    }
    m_textureSlots.clear();
    ClearLastCheckedValues();
}

void TextureAtlasSlotPacker::ClearLastCheckedValues() {
    // Size 0 matches no real request, so the next search starts at (0, 0).
    m_lastCheckedSize = 0;
    m_lastCheckedX = 0;
    m_lastCheckedY = 0;
}

}  // namespace tvk::graphicutils
