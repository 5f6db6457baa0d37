// The records decoded with every component, and the dynamic id packing.
#include "ui/components/component_config.h"

#include <gtest/gtest.h>

#include "cachegen/group_encoder.h"

namespace tvk::ui {
namespace {

using cachegen::Bytes;

// Strings in these records end with a zero byte, which strlen leaves out and which is therefore
// added here.
Bytes Text(const char* s) {
    Bytes b(s, s + std::strlen(s));
    b.push_back(0);
    return b;
}
// Lays the parts end to end with no lengths or separators between them, so each part must mark its
// own end.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(ComponentOpConfig, FlagsSayHowManyNamesAndCursorsFollow) {
    struct Case {
        Bytes record;
        size_t names;
        std::vector<int32_t> cursors;
    };
    // The byte after the base name tells what follows. Low nibble 3 goes with three names; high
    // nibble 1 goes with one cursor entry and 3 with two. An entry is an index and a big-endian
    // 16-bit cursor, so {2, 0x01, 0x02} puts 0x102 at index 2 and leaves -1 below it. {5, 0, 9}
    // stretches the list to six.
    const Case cases[] = {
        {Join({Text("Base"), {0x00}, Text("second")}), 0, {}},
        {Join({Text("Base"), {0x13}, Text("Use"), Text("   "), Text(" Drop "), {2, 0x01, 0x02}, Text("second")}), 3,
         {-1, -1, 0x102}},
        {Join({Text("Base"), {0x33}, Text("Use"), Text(""), Text("Drop"), {2, 0x01, 0x02}, {5, 0, 9}, Text("second")}),
         3,
         {-1, -1, 0x102, -1, -1, 9}},
    };
    for (const Case& c : cases) {
        Packet packet(c.record);
        ComponentOpConfig ops;
        ops.Decode(packet, 9);
        ASSERT_TRUE(packet.Ok());
        // Ending exactly at the end shows that no name or cursor entry was read too short or too
        // long.
        EXPECT_EQ(packet.GetPos(), packet.GetSize());
        EXPECT_STREQ(ops.GetOpBaseName(), "Base");
        EXPECT_EQ(ops.GetSecondName(), "second");
        EXPECT_EQ(ops.GetOpCount(), c.names);
        ASSERT_EQ(ops.GetOpCursorCount(), c.cursors.size());
        for (size_t i = 0; i < c.cursors.size(); ++i) EXPECT_EQ(ops.GetOpCursor(int32_t(i)), c.cursors[i]) << i;
        if (c.names == 3) {
            EXPECT_STREQ(ops.GetOpName(0).c_str(), "Use");
            EXPECT_STREQ(ops.GetOpName(1).c_str(), "");  // spaces only: no op
            // One record stores this name with spaces around it and the other without; both must
            // read the same.
            EXPECT_STREQ(ops.GetOpName(2).c_str(), "Drop");
        }
    }
    ComponentOpConfig empty;
    // An index past the end gives an empty name, and below a cursor of -1, so callers need no
    // range check.
    EXPECT_STREQ(empty.GetOpName(4).c_str(), "");
    EXPECT_EQ(empty.GetOpCursor(4), -1);
    empty.SetOpBaseName("");
    // An empty base name is kept as null, so readers must test for null before using it as a
    // string.
    EXPECT_EQ(empty.GetOpBaseName(), nullptr);
}

TEST(ComponentServerConfig, KeyRecordsAreKeptOnlyWithAFirstValue) {
    ComponentServerConfig discarded;
    // An entry's top nibble is the slot plus one and the next 12 bits are the key code, followed
    // by the two values; a lone zero byte ends the list. Here the only first value is 0, so
    // nothing is kept despite the second value 5.
    Packet zeros(Bytes{0x1F, 0xFF, 0x00, 0x05, 0x00});
    discarded.DecodeServerKeys(zeros, 9);
    EXPECT_TRUE(zeros.Ok());
    EXPECT_EQ(discarded.GetServerKeyProperties(), nullptr);

    ComponentServerConfig kept;
    // The added entry has nibble 0xB, so slot 10, key 0x234 and first value 0xFE, read signed as
    // -2. That one nonzero first value keeps the whole record, slot 0 included.
    Packet keys(Bytes{0x1F, 0xFF, 0x00, 0x05, 0xB2, 0x34, 0xFE, 0x80, 0x00});
    kept.DecodeServerKeys(keys, 9);
    ASSERT_NE(kept.GetServerKeyProperties(), nullptr);
    const ServerKeyProperties& k = *kept.GetServerKeyProperties();
    EXPECT_TRUE(k.m_present);
    EXPECT_EQ(k.m_keyCodes[0], -1);
    EXPECT_EQ(k.m_secondValues[0], std::vector<uint32_t>{5});
    EXPECT_EQ(k.m_keyCodes[10], 0x234);
    EXPECT_EQ(k.m_firstValues[10], std::vector<int32_t>{-2});
    // The byte 0x80 is sign-extended before it is stored as unsigned.
    EXPECT_EQ(k.m_secondValues[10], std::vector<uint32_t>{0xFFFFFF80u});
    EXPECT_EQ(k.m_stateC[3], -1);
}

TEST(ComponentServerConfig, EntriesNamingNoSlotAreSkipped) {
    // Nibbles 0 and 12 to 15 name none of the eleven slots.
    for (uint8_t lead : {0x05, 0xC1, 0xF3}) {
        ComponentServerConfig config;
        // The skipped entry has the same four bytes as a valid one. 0x21, 0x02 then names slot 1
        // with key 0x102. Lead 0x05 also has nibble 0 but is not a zero byte, so it must not end
        // the list.
        Packet packet(Bytes{lead, 0x01, 0x07, 0x07, 0x21, 0x02, 0x03, 0x04, 0x00});
        config.DecodeServerKeys(packet, 9);
        EXPECT_TRUE(packet.Ok());
        // A skipped entry must still be read in full, or the one after it would be decoded from
        // the wrong byte.
        EXPECT_EQ(packet.GetPos(), packet.GetSize());
        ASSERT_NE(config.GetServerKeyProperties(), nullptr) << int(lead);
        const ServerKeyProperties& k = *config.GetServerKeyProperties();
        for (size_t slot = 0; slot < ServerKeyProperties::SLOTS; ++slot)
            EXPECT_EQ(k.m_firstValues[slot].size(), slot == 1 ? 1u : 0u) << int(lead) << " " << slot;
        EXPECT_EQ(k.m_keyCodes[1], 0x102);
    }
}

TEST(ComponentParams, DecodeSetAndTypedLookups) {
    ComponentParams params;
    Packet negative(Bytes{1, 0, 0, 1, 0, 0, 0, 9, 0});
    params.Decode(negative, -1);
    // With -1 nothing is read, although the packet holds a valid entry.
    EXPECT_EQ(negative.GetPos(), 0u);
    EXPECT_EQ(params.GetCount(), 0u);

    // A count, then a three-byte key and four-byte integer for each entry; after that a second
    // count with the text entries, whose key 0, 1, 0 is 256.
    Packet packet(Join({{2, 0, 0, 5, 0, 0, 0, 9, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFE}, {1, 0, 1, 0, 0}, Text("text")}));
    params.Decode(packet, 3);
    ASSERT_TRUE(packet.Ok());
    EXPECT_EQ(params.GetInt(5, 0), -2);  // the later entry of key 5 replaced the first
    EXPECT_EQ(params.GetString(256, ""), "text");
    // A value of the other type counts as missing, so the caller's default comes back.
    EXPECT_EQ(params.GetInt(256, 11), 11);
    EXPECT_EQ(params.GetString(5, "none"), "none");
    EXPECT_EQ(params.GetInt(99, 4), 4);
    params.Set(5, std::string("now text"));
    // Setting text under key 5 replaces its integer, so the integer lookup falls back to 1.
    EXPECT_EQ(params.GetInt(5, 1), 1);
    params.Remove(5);
    EXPECT_EQ(params.GetCount(), 1u);
}

TEST(ComponentHelpers, DynamicIdsPackCategoryAndIndex) {
    struct Case {
        int32_t category, index, encoded;
    };
    // Category 0 keeps its index unchanged. Others are packed as 0x1000 + (category - 1) * 256 +
    // index, so category 3 with index 0x34 becomes 0x1000 + 0x200 + 0x34 = 0x1234.
    const Case cases[] = {{0, 0, 0}, {0, 4095, 4095}, {1, 0, 0x1000}, {1, 255, 0x10FF}, {3, 0x34, 0x1234},
                          {234, 255, 0xF9FF}};
    for (const Case& c : cases) {
        EXPECT_TRUE(ComponentHelpers::EncodableDynamicID(c.category, c.index));
        EXPECT_EQ(ComponentHelpers::EncodeDynamicID(c.category, c.index), c.encoded);
        EXPECT_EQ(ComponentHelpers::GetCategoryID(uint32_t(c.encoded)), c.category);
        EXPECT_EQ(ComponentHelpers::GetDynamicID(uint32_t(c.encoded)), c.index);
    }
    // Index 256 would give 0x1100, which is already category 2 index 0. Likewise 4096 in category
    // 0 would run into category 1.
    EXPECT_FALSE(ComponentHelpers::EncodableDynamicID(1, 256));
    EXPECT_FALSE(ComponentHelpers::EncodableDynamicID(0, 4096));
    EXPECT_FALSE(ComponentHelpers::EncodableDynamicID(235, 0));
    EXPECT_FALSE(ComponentHelpers::EncodableDynamicID(-1, 0));
    EXPECT_FALSE(ComponentHelpers::EncodableDynamicID(2, -1));
    // This is a count, one more than the highest index, which suits it as a loop bound.
    EXPECT_EQ(ComponentHelpers::GetMaxDynamicID(0), 4096);
    EXPECT_EQ(ComponentHelpers::GetMaxDynamicID(7), 256);
}

}  // namespace
}  // namespace tvk::ui
