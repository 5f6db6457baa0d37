#pragma once
// Where textures go in a square atlas: the atlas quality table and its
// choice at start-up, a bit map of free slots tested 64 at a time, and the
// packer that finds a free square region for a texture (with its gutter),
// records placed textures (provisionally until confirmed) and frees them.
// Running out of room is not an error: the invalid slot comes back.
#include <cstdint>
#include <vector>

#include "graphics/graphicutils/named_id.h"
#include "tvl/functional/fixed_function.h"

namespace tvk::graphicutils {

struct TextureAtlasQuality {
    int32_t m_slotPixels = 16;
    int32_t m_slotsPerSide = 256;
    int32_t m_gutteringUncompressed = 2;
    int32_t m_gutteringCompressed = 2;
    int32_t m_gradientMipsUncompressed = 5;
    int32_t m_gradientMipsCompressed = 5;
    int32_t m_maxMipsUncompressed = 4;
    int32_t m_maxMipsCompressed = 4;
    int32_t m_topLevelMip = 0;
    int32_t GetResolution() const { return (m_slotPixels * m_slotsPerSide) >> m_topLevelMip; }
};

class TextureAtlasSettings {
public:
    static constexpr int32_t QUALITY_COUNT = 4;
    static constexpr int32_t DEFAULT_OVERRIDE = 4;
    // 0 "1K", 1 "2K", 2 "4K", 3 "8K", 4 "DEFAULT".
    static const char* const m_atlasQualityOverrideNames[5];
    static int32_t m_atlasQualityOverride;

    // From the render device's memory profile and capabilities.
    void Initialise();
    void Initialise(bool lowestGpuProfile, bool compressedTextures, int32_t maxTextureSize);
    const TextureAtlasQuality& GetQuality(int32_t index) const { return m_qualities[index]; }
    const TextureAtlasQuality& GetSelectedQuality() const { return m_selected; }
    int32_t GetSelectedIndex() const { return m_selectedIndex; }

private:
    TextureAtlasQuality m_qualities[QUALITY_COUNT];
    TextureAtlasQuality m_selected;
    int32_t m_selectedIndex = 2;
};

class TextureAtlasUsage : public NamedId {
public:
    static constexpr int32_t ENUM_SIZE = 2;
    static const TextureAtlasUsage& COMPRESSED;
    static const TextureAtlasUsage& UNCOMPRESSED;
    static const TextureAtlasUsage* GetByID(int32_t id);

    using NamedId::NamedId;
};

struct TextureAtlasSlot {
    uint32_t m_textureID = 0xFFFFFFFFu;
    uint16_t m_sizePixels = 0;
    uint8_t m_provisional = 0;
    uint16_t m_slotX = 0;
    uint16_t m_slotY = 0;
};

struct TextureAtlasSlot2D {
    uint16_t m_slotX = 0xFFFF;
    uint16_t m_slotY = 0xFFFF;
    uint16_t m_sizeInPixels = 0;
    bool IsValid() const { return m_slotX != 0xFFFF && m_slotY != 0xFFFF && m_sizeInPixels != 0; }
};

// A set bit is a free slot; bit b of word w of row y is slot (64w + b, y).
class SlotUsageBitmap {
public:
    struct Masks {
        uint64_t m_first = 0;
        uint64_t m_last = 0;
        uint32_t m_extraWords = 0;
    };
    struct Result {
        bool m_success = false;
        uint32_t m_next = 0;
    };

    // `usable` slots per side of `slotsPerSide` (one fewer on devices that
    // cannot use an atlas's last row and column).
    SlotUsageBitmap(uint32_t slotsPerSide, uint32_t usable);
    static Masks GetSlotMasks(uint32_t firstBit, uint32_t size);
    // On failure m_next is the next word to try (TestRow) or slot x (TestRegion).
    Result TestRow(uint32_t word, uint32_t y, const Masks& masks) const;
    Result TestRegion(uint32_t x, uint32_t y, uint32_t size) const;
    void SetBits(uint32_t x, uint32_t y, uint32_t size, bool free);
    void MarkBitsUsed(uint32_t x, uint32_t y, uint32_t size) { SetBits(x, y, size, false); }
    void MarkBitsUnused(uint32_t x, uint32_t y, uint32_t size) { SetBits(x, y, size, true); }
    uint32_t GetNumSlots() const { return m_numSlots; }
    bool IsFree(uint32_t x, uint32_t y) const { return (m_words[y * m_wordsPerRow + x / 64] >> (x % 64)) & 1; }

private:
    uint32_t m_numSlots;
    uint32_t m_wordsPerRow;
    std::vector<uint64_t> m_words;
};

class TextureAtlasSlotPacker {
public:
    using SlotCallback = fixedfunction::function<void(const TextureAtlasSlot&), 64>;
    using SlotList = std::vector<TextureAtlasSlot>;

    TextureAtlasSlotPacker(const TextureAtlasQuality& quality, const TextureAtlasUsage* usage, bool compressed,
                           bool lastRowAndColumnUnusable = false);

    uint32_t GetGutteringSlotCount() const;
    // The side, in slots, of the region a texture of that side takes.
    uint32_t GetTextureSlotSize(uint32_t textureSize) const;
    TextureAtlasSlot2D AllocSlot2D(uint32_t textureSize);
    // As above, and records a found slot provisionally.
    TextureAtlasSlot2D AllocSlot2D(uint32_t textureSize, uint32_t textureID);
    void AddAtlasSlotData(bool provisional, uint32_t textureID, uint32_t textureSize, const TextureAtlasSlot2D& slot);
    void FreeSlot2D(const TextureAtlasSlot2D& slot);
    SlotList::const_iterator GetAtlasSlot(uint32_t x, uint32_t y, bool occupying) const;
    SlotList::iterator GetAtlasSlot(uint32_t x, uint32_t y, bool occupying);
    void FlushProvisionalSlots(const SlotCallback& callback);
    void ClearLastCheckedValues();
    // Frees every slot, provisional or not.
    void ClearTextureSlots();

    const SlotList& GetTextureSlots() const { return m_textureSlots; }
    const SlotUsageBitmap& GetBitmap() const { return m_bitmap; }
    uint32_t GetSlotsPerSide() const { return m_slotsPerSide; }
    uint32_t GetTextureResolution() const { return m_textureResolution; }
    uint32_t GetTotalSlots() const { return m_totalSlots; }
    uint32_t GetSlotPixels() const { return uint32_t(m_quality.m_slotPixels); }

private:
    TextureAtlasQuality m_quality;
    int32_t m_topLevelMip;
    uint32_t m_slotsPerSide;
    uint32_t m_totalSlots;
    uint32_t m_textureResolution;
    const TextureAtlasUsage* m_usage;
    bool m_compressed;
    SlotList m_textureSlots;
    SlotUsageBitmap m_bitmap;
    uint32_t m_lastCheckedSize = 0;
    uint32_t m_lastCheckedX = 0;
    uint32_t m_lastCheckedY = 0;
};

}  // namespace tvk::graphicutils
