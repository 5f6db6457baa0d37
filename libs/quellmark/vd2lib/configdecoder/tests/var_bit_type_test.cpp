/*
 * Checks that a range of bits inside an integer variable can be read and replaced without touching
 * its neighbours. ClientVarCache does this by varbit id, taking the variable and the range from
 * the VarBitType record, so the records must be bound first; VarBitType does it on a plain value.
 * They treat a value that does not fit differently: the cache stores 0, while the type logs the
 * overflow, returns the old value and reports failure.
 */
#include "quellmark/vd2lib/configdecoder/var_bit_type.h"

#include <gtest/gtest.h>

#include "cachegen/config_record_encoder.h"
#include "log_capture.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::ConfigRecordWriter;
using graphics::test::NamedGroup;
using graphics::test::SpriteArchive;

// Both bounds are inclusive: low 4 and high 7 name four bits.
cachegen::Bytes Varbit(int base, int low, int high) {
    return ConfigRecordWriter().Op(1).P2(uint32_t(base)).P1(uint32_t(low)).P1(uint32_t(high)).Finish();
}

// Varbits in config group 14; groups 0 to 13 are spare.
struct VarbitStore {
    explicit VarbitStore(const std::vector<cachegen::Bytes>& varbits) : config(2, Groups(varbits)) {
        VarBitType::ResetCache();
        VarBitType::Init(config.archive);
        ClientVarCache::m_var.Clear();
    }
    // Records, archive and variables are shared by the whole test program, so they are cleared on
    // the way out as well as on the way in.
    ~VarbitStore() {
        VarBitType::ResetCache();
        VarBitType::Init(nullptr);
        ClientVarCache::m_var.Clear();
    }
    static std::vector<NamedGroup> Groups(const std::vector<cachegen::Bytes>& varbits) {
        std::vector<NamedGroup> groups;
        // The place in the vector is the group number, so fourteen fillers are needed to bring the
        // varbits to 14. With no varbits given, group 14 exists but has no files.
        for (int g = 0; g < 14; ++g) groups.push_back({"g" + std::to_string(g), {{"", {0}}}});
        groups.push_back({"varbit", {}});
        for (size_t i = 0; i < varbits.size(); ++i) groups[14].files.push_back({"v" + std::to_string(i), varbits[i]});
        return groups;
    }
    SpriteArchive config;
};

TEST(ClientVarCache, MasksGrowOneBitAnEntry) {
    // Entry n covers n + 1 bits, so the index is high minus low: bits 4 to 7 use entry 3, which is
    // 15.
    EXPECT_EQ(ClientVarCache::MASK_LOOKUP[0], 1u);
    EXPECT_EQ(ClientVarCache::MASK_LOOKUP[3], 15u);
    EXPECT_EQ(ClientVarCache::MASK_LOOKUP[30], 0x7FFFFFFFu);
    EXPECT_EQ(ClientVarCache::MASK_LOOKUP[31], 0xFFFFFFFFu);
}

TEST(ClientVarCache, VarbitsReadAndWriteTheirBitsOnly) {
    // 0: bits 4 to 7 of var 12; 1: all of var 13; 2: bit 31 of var 13;
    // 3: a base beyond the arrays; 4: a reversed range; 5: low bit 40.
    VarbitStore store({Varbit(12, 4, 7), Varbit(13, 0, 31), Varbit(13, 31, 31), Varbit(4000, 0, 3), Varbit(12, 7, 4),
                       Varbit(12, 40, 41)});
    ASSERT_TRUE(store.config.ok);
    ClientVarCache::m_var.Set(12, 0xAB);
    EXPECT_EQ(ClientVarCache::GetVarbit(0), 0xA);
    // 0xAB becomes 0x9B: the upper four bits are replaced and the lower four, 0xB, are kept.
    ClientVarCache::SetVarbit(0, 9);
    EXPECT_EQ(ClientVarCache::m_var.Get(12), 0x9B);
    ClientVarCache::SetVarbit(0, 16);  // too big for four bits: stored as 0
    EXPECT_EQ(ClientVarCache::m_var.Get(12), 0x0B);
    ClientVarCache::SetVarbit(0, -1);
    EXPECT_EQ(ClientVarCache::m_var.Get(12), 0x0B);

    ClientVarCache::SetVarbit(1, -5);  // negative: 0 even for the full width
    EXPECT_EQ(ClientVarCache::m_var.Get(13), 0);
    // Fills bits 0 to 30; varbit 2 then adds bit 31 of the same variable, which makes all 32 bits
    // ones, or -1.
    ClientVarCache::SetVarbit(1, 0x7FFFFFFF);
    ClientVarCache::SetVarbit(2, 1);
    EXPECT_EQ(ClientVarCache::m_var.Get(13), -1);
    EXPECT_EQ(ClientVarCache::GetVarbit(2), 1);  // the arithmetic shift is masked
    EXPECT_EQ(ClientVarCache::GetVarbit(1), -1);

    // Ranges the arrays cannot hold read 0 and change nothing.
    for (int id : {3, 4, 5}) {
        EXPECT_EQ(ClientVarCache::GetVarbit(id), 0) << id;
        ClientVarCache::SetVarbit(id, 1);
    }
    EXPECT_EQ(ClientVarCache::m_var.Get(12), 0x0B);
    EXPECT_EQ(ClientVarCache::m_var.Get(4000), 0);
    EXPECT_FALSE(ClientVarCache::m_var.Set(-1, 1));
}

TEST(VarBitType, MissingFileIsBitZeroOfVarZeroAndCached) {
    VarbitStore store({});
    const shared_ptr<VarBitType> bit = VarBitType::List(9);
    EXPECT_EQ(bit->m_baseVar, 0);
    EXPECT_EQ(bit->m_lowBit, 0);
    EXPECT_EQ(bit->m_highBit, 0);
    EXPECT_EQ(VarBitType::List(9), bit);
}

TEST(VarBitType, UnknownOpcodeIsLoggedAndSkipped) {
    // The unknown opcode is skipped alone, without operands, so the range that follows it is still
    // read correctly.
    GamePacket packet(ConfigRecordWriter().Op(2).Op(1).P2(7).P1(1).P1(3).Finish());
    tvk::test::LogCapture log;
    VarBitType bit;
    bit.Decode(packet);
    EXPECT_EQ(log.Count("Error unrecognised .varbit config code: 2"), 1u);
    EXPECT_EQ(bit.m_baseVar, 7);
    EXPECT_EQ(bit.m_highBit, 3);

    // The range needs four bytes and the packet has only three, so the fields keep their defaults,
    // even the base that was readable.
    GamePacket cut(ConfigRecordWriter().Op(1).P2(7).P1(1).Finish(false));
    VarBitType partial;
    partial.Decode(cut);
    EXPECT_EQ(partial.m_baseVar, 0);  // all of the range or none of it
    EXPECT_EQ(partial.m_lowBit, 0);
}

TEST(VarBitType, ReadsAndReplacesItsRange) {
    VarBitType bits4to7;
    bits4to7.m_lowBit = 4;
    bits4to7.m_highBit = 7;
    EXPECT_EQ(bits4to7.GetVarbitValue(0xAB), 0xA);
    bool ok = false;
    EXPECT_EQ(bits4to7.SetVarbitValue(0xAB, 3, &ok), 0x3B);
    EXPECT_TRUE(ok);

    tvk::test::LogCapture log;
    // Four bits hold at most 15. The line names the value and then the limit, and the returned
    // 0xAB lets a caller store the result without losing anything.
    EXPECT_EQ(bits4to7.SetVarbitValue(0xAB, 16, &ok), 0xAB);
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count("VarBitType: Varbit setting overflow! 16, 15"), 1u);

    // The low bit is left at 0, so the range covers all 32 bits and a negative variable reads back
    // with its sign.
    VarBitType all;
    all.m_highBit = 31;
    EXPECT_EQ(VarBitType::m_maskLookUp[31], 0xFFFFFFFFu);
    EXPECT_EQ(VarBitType::m_maskLookUp[0], 1u);
    EXPECT_EQ(all.GetVarbitValue(-2), -2);
    EXPECT_EQ(all.SetVarbitValue(5, -1, &ok), 5);  // negative is an overflow at any width
    EXPECT_FALSE(ok);
    EXPECT_EQ(all.SetVarbitValue(5, 0x7FFFFFFF), 0x7FFFFFFF);

    VarBitType reversed;  // outside data: names no bits
    reversed.m_lowBit = 7;
    reversed.m_highBit = 4;
    // High minus low would be 4 - 7 = -3, which is no index into the masks, so the range has to be
    // refused before the table is used.
    EXPECT_EQ(reversed.GetVarbitValue(0xAB), 0);
    EXPECT_EQ(reversed.SetVarbitValue(0xAB, 1, &ok), 0xAB);
    EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
