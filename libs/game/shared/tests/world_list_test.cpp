/*
 * Builds world-list messages byte by byte and checks how GWCClient decodes them. A message holds a
 * version, a flag for the static part, that part if present, and then player counts. The client
 * keeps its list between calls, so the later tests first decode a good message and then check what
 * a second one changes.
 */
#include "game/shared/world_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"

namespace {

using tvk::game::GWCClient;

// Builds world-list messages the way a server writes them.
class Message {
public:
    Message& u1(int v) { m_b.push_back(static_cast<unsigned char>(v)); return *this; }
    Message& u2(int v) { return u1(v >> 8).u1(v); }
    Message& u4(uint32_t v) { return u1(v >> 24).u1(v >> 16).u1(v >> 8).u1(v); }
    // Values below 128 take one byte, larger ones two with the top bit set: 300 becomes 0x812C,
    // sent as 81 2C.
    Message& smart(int v) { return v < 128 ? u1(v) : u2(v + 32768); }
    Message& text(const std::string& s) {
        u1(0);
        for (char c : s) u1(c);
        return u1(0);
    }
    tvk::Packet Packet() const { return tvk::Packet(m_b.data(), m_b.size()); }
    size_t Size() const { return m_b.size(); }

private:
    std::vector<unsigned char> m_b;
};

Message TwoWorlds() {
    Message m;
    m.u1(2).u1(1);
    m.smart(2).smart(1).text("North").smart(300).text("South");
    // Lowest id, highest id and number of worlds. Each world then starts with its offset from the
    // lowest id, so 40 means world 140, and an index into the locations above. Its extra text is
    // present only when the number before it is not 0.
    m.smart(100).smart(140).smart(2);
    m.smart(0).u1(0).u4(0x11).smart(0).text("First").text("a");
    m.smart(40).u1(1).u4(0x22).smart(5).text("Extra").text("Second").text("b");
    m.u4(77);
    // Player counts use the same offsets. 0xFFFF is read as a signed value and becomes -1.
    m.smart(0).u2(120).smart(40).u2(0xFFFF);
    return m;
}

TEST(GWCClient, DecodesStaticAndStatusParts) {
    GWCClient client;
    tvk::Packet p = TwoWorlds().Packet();
    ASSERT_TRUE(client.Decode(p));
    EXPECT_TRUE(client.IsLoaded());
    EXPECT_EQ(client.GetLowestWorldId(), 100);
    EXPECT_EQ(client.GetHighestWorldId(), 140);
    EXPECT_EQ(client.GetTrailingValue(), 77);
    ASSERT_EQ(client.GetLocations().size(), 2u);
    EXPECT_EQ(client.GetLocations()[1].id, 300);

    const auto* first = client.GetWorld(100);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->location.name, "North");
    EXPECT_EQ(first->flags, 0x11u);
    EXPECT_EQ(first->extraText, "");
    EXPECT_EQ(first->firstText, "First");
    EXPECT_EQ(first->players, 120);

    const auto* second = client.GetWorld(140);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->location.name, "South");
    EXPECT_EQ(second->extraNumber, 5u);
    EXPECT_EQ(second->extraText, "Extra");
    EXPECT_EQ(second->secondText, "b");
    EXPECT_EQ(second->players, -1);

    EXPECT_EQ(client.GetWorld(99), nullptr);
    EXPECT_EQ(client.GetWorld(141), nullptr);
    EXPECT_EQ(client.GetWorld(120), nullptr);  // in range, not listed
}

TEST(GWCClient, OtherVersionsAreIgnored) {
    GWCClient client;
    tvk::Packet p = TwoWorlds().Packet();
    ASSERT_TRUE(client.Decode(p));
    Message v3;
    v3.u1(3).u1(1).smart(0).smart(1).smart(1).smart(0);
    tvk::Packet q = v3.Packet();
    EXPECT_FALSE(client.Decode(q));
    // Only the version byte has been read when the message is turned down.
    EXPECT_EQ(q.GetPos(), 1u);
    EXPECT_NE(client.GetWorld(100), nullptr);
}

TEST(GWCClient, StatusWithoutStaticUpdatesKnownWorldsOnly) {
    GWCClient client;
    tvk::Packet p = TwoWorlds().Packet();
    ASSERT_TRUE(client.Decode(p));
    Message status;
    // Offset 40 updates world 140. Offset 7 would be world 107, which is not in the list: its
    // count is read and dropped, and no world is created.
    status.u1(2).u1(0).smart(40).u2(55).smart(7).u2(9);
    tvk::Packet q = status.Packet();
    EXPECT_TRUE(client.Decode(q));
    EXPECT_EQ(client.GetWorld(140)->players, 55);
    EXPECT_EQ(client.GetWorld(100)->players, 120);
    EXPECT_EQ(client.GetWorld(107), nullptr);
}

TEST(GWCClient, CutOffMessageKeepsThePreviousList) {
    GWCClient client;
    tvk::Packet p = TwoWorlds().Packet();
    ASSERT_TRUE(client.Decode(p));
    tvk::test::LogCapture log;
    const Message whole = TwoWorlds();
    tvk::Packet full = whole.Packet();
    // The static part ends at byte 70 of 76, so the cuts at 3, 10 and on to 59 all fall inside it.
    // The old list must survive each one whole, which means it cannot be overwritten while
    // decoding is still under way.
    for (size_t cut = 3; cut < 60; cut += 7) {
        tvk::Packet part(full.GetDataPtr(), cut);
        EXPECT_FALSE(client.Decode(part)) << cut;
        ASSERT_NE(client.GetWorld(140), nullptr) << cut;
        EXPECT_EQ(client.GetWorld(140)->secondText, "b");
    }
    EXPECT_TRUE(log.Contains("dropping world list"));
}

}  // namespace
