// The atlas slot packer: region sizes with the gutter, first-fit placement
// in row order from the search hint, confirming and flushing provisional
// slots, freeing, the bit map's masks and marks, and the choice of quality.
#include "graphics/graphicutils/texture_atlas_slot_packer.h"

#include <gtest/gtest.h>

#include <vector>

#include "assert_capture.h"
#include "log_capture.h"

namespace tvk::graphicutils {
namespace {

// Gives the quality with a 4096 texture. It depends on the static quality override, which the
// settings test changes and therefore has to put back.
TextureAtlasQuality FourK() {
    TextureAtlasSettings settings;
    settings.Initialise(false, true, 16384);
    return settings.GetSelectedQuality();
}

TEST(TextureAtlasSlotPackerTest, RegionsIncludeTheGutter) {
    TextureAtlasSlotPacker packer(FourK(), &TextureAtlasUsage::UNCOMPRESSED, false);
    // A slot is 16 pixels wide, as 4096 pixels make 256 slots. The 64 pixels fill 4 slots and the
    // gutter brings the region to 8.
    EXPECT_EQ(packer.GetTextureSlotSize(64), 8u);
    EXPECT_EQ(packer.GetTextureSlotSize(10), 4u);
    EXPECT_EQ(packer.GetTextureResolution(), 4096u);
}

TEST(TextureAtlasSlotPackerTest, PlacesInRowOrderAndConfirmsOrFlushesProvisionalSlots) {
    TextureAtlasSlotPacker packer(FourK(), &TextureAtlasUsage::UNCOMPRESSED, false);
    const TextureAtlasSlot2D first = packer.AllocSlot2D(64);
    EXPECT_EQ(first.m_slotX, 0);
    EXPECT_EQ(first.m_slotY, 0);
    EXPECT_EQ(first.m_sizeInPixels, 64);
    // Without a texture id the call just searches and marks nothing. The place is taken once
    // AddAtlasSlotData records it or an id is passed to AllocSlot2D.
    EXPECT_EQ(packer.AllocSlot2D(64).m_slotX, 0);  // not marked: the same place again
    packer.AddAtlasSlotData(false, 10, 64, first);
    const TextureAtlasSlot2D second = packer.AllocSlot2D(64, 11);  // recorded provisionally
    EXPECT_EQ(second.m_slotX, 8);
    // Slot (9, 3) lies inside the second region, which covers columns 8 to 15. The last argument
    // decides whether provisional records count; without them the lookup gives the end iterator.
    EXPECT_EQ(packer.GetAtlasSlot(9, 3, true)->m_textureID, 11u);
    EXPECT_EQ(packer.GetAtlasSlot(9, 3, false), packer.GetTextureSlots().end());
    // A region running into the first word's end and on into the next word.
    const TextureAtlasSlot2D third = packer.AllocSlot2D(64 * 16, 12);
    // 1024 pixels are 64 slots, 68 with the gutter, so the region covers columns 16 to 83 and
    // passes the 64-bit word border at column 64. Column 83 must be taken and column 84 free.
    EXPECT_EQ(third.m_slotX, 16);
    EXPECT_FALSE(packer.GetBitmap().IsFree(16 + 67, 67));
    EXPECT_TRUE(packer.GetBitmap().IsFree(16 + 68, 0));

    std::vector<uint32_t> flushed;
    // The flush hands over the two provisional slots in the order they were recorded and frees
    // their bits. Texture 10 was confirmed, so its record and its region up to (7, 7) stay.
    packer.FlushProvisionalSlots([&](const TextureAtlasSlot& slot) { flushed.push_back(slot.m_textureID); });
    EXPECT_EQ(flushed, (std::vector<uint32_t>{11, 12}));
    ASSERT_EQ(packer.GetTextureSlots().size(), 1u);
    EXPECT_TRUE(packer.GetBitmap().IsFree(8, 0));
    EXPECT_FALSE(packer.GetBitmap().IsFree(7, 7));
}

TEST(TextureAtlasSlotPackerTest, NeverEndsARegionOnTheLastColumn) {
    TextureAtlasSlotPacker packer(FourK(), &TextureAtlasUsage::UNCOMPRESSED, false);
    // 31 regions of 8 fill x 0..247; a 32nd would end on column 256.
    for (uint32_t i = 0; i < 31; ++i) {
        const TextureAtlasSlot2D slot = packer.AllocSlot2D(64, i);
        ASSERT_EQ(slot.m_slotX, i * 8);
        ASSERT_EQ(slot.m_slotY, 0);
    }
    const TextureAtlasSlot2D next = packer.AllocSlot2D(64, 99);
    EXPECT_EQ(next.m_slotX, 0);
    EXPECT_EQ(next.m_slotY, 8);
    // 255 slots and the gutter of 4 come to 259, more than the 256 of a row.
    EXPECT_FALSE(packer.AllocSlot2D(16 * 255).IsValid());  // larger than the atlas
}

TEST(TextureAtlasSlotPackerTest, FreeingBeforeTheHintMovesTheSearchThere) {
    TextureAtlasSlotPacker packer(FourK(), &TextureAtlasUsage::UNCOMPRESSED, false);
    const TextureAtlasSlot2D a = packer.AllocSlot2D(64, 1);
    packer.AllocSlot2D(64, 2);
    packer.FreeSlot2D(a);
    // The search hint had moved on with the allocations. Freeing the region at column 0 has to
    // pull it back, or this search would start behind the free place.
    EXPECT_EQ(packer.AllocSlot2D(64).m_slotX, 0);

    // From the hint the search does not wrap to earlier rows.
    TextureAtlasSlotPacker tall(FourK(), &TextureAtlasUsage::UNCOMPRESSED, false);
    // Two such regions fit side by side, at 0 to 123 and 124 to 247, so the atlas holds four of
    // them.
    const uint32_t big = 16 * 120;  // 124 slots a side
    const TextureAtlasSlot2D top = tall.AllocSlot2D(big, 1);
    EXPECT_TRUE(top.IsValid());
    EXPECT_EQ(tall.AllocSlot2D(big, 2).m_slotX, 124);
    const TextureAtlasSlot2D low = tall.AllocSlot2D(big, 3);
    EXPECT_EQ(low.m_slotY, 124);
    const TextureAtlasSlot2D last = tall.AllocSlot2D(big, 4);
    EXPECT_EQ(last.m_slotX, 124);
    EXPECT_EQ(last.m_slotY, 124);
    // Confirms all but texture 2, which leaves the region at (124, 0) as the one provisional slot
    // for the flush.
    for (uint32_t id : {1u, 3u, 4u}) {
        const TextureAtlasSlot2D& s = id == 1 ? top : id == 3 ? low : last;
        tall.AddAtlasSlotData(false, id, big, s);
    }
    tall.FlushProvisionalSlots(nullptr);  // frees (124, 0); the hint stays at row 124
    EXPECT_FALSE(tall.AllocSlot2D(big).IsValid());
    // Resetting the hint makes the search start at the first row again, where the flushed region
    // is found.
    tall.ClearLastCheckedValues();
    EXPECT_EQ(tall.AllocSlot2D(big).m_slotX, 124);
}

TEST(TextureAtlasSlotPackerTest, ARecordMayOnlyShrink) {
    TextureAtlasSlotPacker packer(FourK(), &TextureAtlasUsage::UNCOMPRESSED, false);
    // 128 pixels take 8 + 4 = 12 slots, columns 0 to 11. Confirming at 64 pixels cuts the region
    // to 8, which frees column 10.
    const TextureAtlasSlot2D slot = packer.AllocSlot2D(128, 5);
    packer.AddAtlasSlotData(false, 5, 64, slot);
    EXPECT_EQ(packer.GetTextureSlots()[0].m_sizePixels, 64);
    EXPECT_EQ(packer.GetTextureSlots()[0].m_provisional, 0);
    EXPECT_TRUE(packer.GetBitmap().IsFree(10, 0));
    test::AssertCapture asserts;
    // Growing could run into neighbouring regions, so it is answered with an assert and the record
    // keeps its 64 pixels.
    packer.AddAtlasSlotData(false, 5, 256, slot);
    EXPECT_GE(asserts.Count(), 1u);
    EXPECT_EQ(packer.GetTextureSlots()[0].m_sizePixels, 64);
}

TEST(SlotUsageBitmapTest, MasksOfRunsAcrossWords) {
    struct Case {
        uint32_t bit, size;
        uint64_t first, last;
        uint32_t extra;
    };
    // For bit 60 and size 8, four bits close the first word (0xF shifted by 60) and four open the
    // next (0xF), with one extra word. For bit 32 and size 100 it is 32 + 64 + 4: the full word
    // between is not in the masks and shows only in the count of 2. A run inside one word has a
    // last mask of 0. Size 64 is an edge, as shifting a 64-bit value by 64 is undefined.
    const Case kCases[] = {
        {0, 8, 0xFFull, 0, 0},
        {60, 8, 0xFull << 60, 0xF, 1},
        {0, 64, ~0ull, 0, 0},
        {0, 128, ~0ull, ~0ull, 1},
        {32, 160, 0xFFFFFFFFull << 32, ~0ull, 2},
        {32, 100, 0xFFFFFFFFull << 32, 0xFull, 2},
    };
    for (const Case& c : kCases) {
        const SlotUsageBitmap::Masks masks = SlotUsageBitmap::GetSlotMasks(c.bit, c.size);
        EXPECT_EQ(masks.m_first, c.first) << c.bit << "+" << c.size;
        EXPECT_EQ(masks.m_last, c.last) << c.bit << "+" << c.size;
        EXPECT_EQ(masks.m_extraWords, c.extra) << c.bit << "+" << c.size;
    }
}

TEST(TextureAtlasSettingsTest, QualityFollowsTheDeviceAndTheOverride) {
    struct Case {
        bool lowest, compressed;
        int32_t maxSize, override;
        int32_t index, resolution;
        const char* log;
    };
    // The lowest setting gives 1K, or 2K with compression. Otherwise 4K is the start and is
    // lowered until it fits the device: a limit of 2048 gives index 1. An override of 3 picks 8K,
    // while 4 leaves the choice alone. When nothing fits, as at 512, the smallest quality is still
    // used and a message logged.
    const Case kCases[] = {
        {true, false, 8192, 4, 0, 1024, "Selected texture resolution: 1024"},
        {true, true, 8192, 4, 1, 2048, "Selected texture resolution: 2048"},
        {false, true, 4096, 4, 2, 4096, nullptr},
        {false, true, 2048, 4, 1, 2048, "Selected texture resolution: 2048"},
        {false, true, 16384, 3, 3, 8192, "overridden from 4K to 8K"},
        {false, true, 512, 4, 0, 1024, "No texture atlas quality setting is low enough"},
    };
    for (const Case& c : kCases) {
        // The override is static and must be set before Initialise for the row to take effect.
        TextureAtlasSettings::m_atlasQualityOverride = c.override;
        test::LogCapture log;
        TextureAtlasSettings settings;
        settings.Initialise(c.lowest, c.compressed, c.maxSize);
        EXPECT_EQ(settings.GetSelectedIndex(), c.index) << c.maxSize;
        EXPECT_EQ(settings.GetSelectedQuality().GetResolution(), c.resolution) << c.maxSize;
        if (c.log != nullptr) {
            EXPECT_TRUE(log.Contains(c.log)) << c.log;
        } else {
            EXPECT_FALSE(log.Contains("reduced")) << c.maxSize;
        }
    }
    // Other tests pick their quality through the same static value, so it must not keep the last
    // row's override.
    TextureAtlasSettings::m_atlasQualityOverride = TextureAtlasSettings::DEFAULT_OVERRIDE;
}

}  // namespace
}  // namespace tvk::graphicutils
