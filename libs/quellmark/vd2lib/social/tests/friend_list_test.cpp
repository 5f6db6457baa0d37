// Friend and ignore list updates decoded from the server's bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellmark/vd2lib/social/friend_list.h"
#include "quellmark/vd2lib/social/ignore_list.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark::social {
namespace {

// Builds update bytes entry by entry.
class Update {
public:
    // The cast keeps the low eight bits, and Short and Int rely on that: Short(301), which is
    // 0x012D, pushes 0x01 and then 0x2D.
    Update& Byte(int value) {
        m_bytes.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    Update& Short(int value) { return Byte(value >> 8).Byte(value); }
    Update& Int(int32_t value) { return Short(value >> 16).Short(value); }
    Update& Text(const std::string& text) {
        for (char c : text) Byte(static_cast<uint8_t>(c));
        return Byte(0);
    }
    // rename flag, name, previous, world, rank, flags, [online], trailing
    Update& Friend(int rename, const std::string& name, const std::string& previous, int world, int flags = 0) {
        // The rank is fixed at 1, so tests that compare friends differ in world, flags or arrival
        // order instead. The online fields must be left out for world 0, or the bytes after them
        // would be read at the wrong place.
        Byte(rename).Text(name).Text(previous).Short(world).Byte(1).Byte(flags);
        if (world != 0) Text("w").Byte(2).Int(3);
        return Text("");
    }
    Update& Ignore(int type, const std::string& name, const std::string& previous = "") {
        // Type 4 is a removal and ends after the name. Other types also carry the previous name
        // and a text.
        Byte(type).Text(name);
        if (type != 4) Text(previous).Text("t");
        return *this;
    }
    BucketPacket Packet() const { return BucketPacket(m_bytes.data(), m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

// The whole packet size is passed as the length of the update, so a list keeps taking entries
// until the bytes run out or an entry stops it.
void Apply(FriendList& list, const Update& update, ErrorCapture& errors) {
    BucketPacket packet = update.Packet();
    list.ProcessUpdate(packet, packet.GetSize(), errors);
}

DisplayName Name(const char* text) { return DisplayName(text, 0); }

TEST(FriendList, RenameTakesOverTheExistingRecordInItsSlot) {
    FriendList list(0);
    ErrorCapture errors(true);
    Apply(list, Update().Friend(0, "Alice", "", 0).Friend(0, "Robert", "", 0), errors);
    FriendData* robert = list.GetPlayerByCurrentDisplayName(Name("Robert"));
    const int32_t slot = list.FindSlotFromPlayer(robert);
    // Rename flag 1 makes the previous name the key: the record held as "Robert" becomes "Bob".
    // The pointer and the slot must both survive, since callers may hold either one.
    Apply(list, Update().Friend(1, "Bob", "Robert", 0), errors);
    EXPECT_EQ(list.GetNumEntries(), 2);
    EXPECT_EQ(list.GetPlayerByCurrentDisplayName(Name("Bob")), robert);
    EXPECT_EQ(list.GetPlayerByOldDisplayName(Name("Robert")), robert);
    EXPECT_EQ(list.FindSlotFromPlayer(robert), slot);
    EXPECT_FALSE(errors.IsRaised());
}

TEST(FriendList, RenameOntoAHeldNameRemovesTheDuplicate) {
    FriendList list(0);
    ErrorCapture errors(true);
    Apply(list, Update().Friend(0, "Robert", "", 0).Friend(0, "Bob", "", 0), errors);
    FriendData* bob = list.GetPlayerByCurrentDisplayName(Name("Bob"));
    // Both names are held here. The record already called "Bob" survives and takes the new world
    // 5, while the one called "Robert" is removed, so a pointer to the old "Robert" record must
    // not be used after this.
    Apply(list, Update().Friend(1, "Bob", "Robert", 5), errors);
    EXPECT_EQ(list.GetNumEntries(), 1);
    EXPECT_EQ(list.GetPlayerBySlot(0), bob);
    EXPECT_EQ(bob->m_world, 5);
}

TEST(FriendList, GoingOfflineAndBackCancelsTheEventWithoutANewOne) {
    FriendList list(0);
    ErrorCapture errors(true);
    // A friend seen for the first time raises no event even when online, because there is no
    // earlier world to compare with.
    Apply(list, Update().Friend(0, "Pat", "", 301), errors);
    EXPECT_TRUE(list.GetEvents().empty());
    Apply(list, Update().Friend(0, "Pat", "", 0), errors);
    ASSERT_EQ(list.GetEvents().size(), 1u);
    EXPECT_EQ(list.GetEvents()[0].m_world, 0);
    // Coming back marks the waiting offline event as suppressed instead of erasing it, and adds no
    // online event. The size therefore stays 1, and readers of the events have to look at the
    // flag.
    Apply(list, Update().Friend(0, "Pat", "", 301), errors);
    ASSERT_EQ(list.GetEvents().size(), 1u);
    EXPECT_TRUE(list.GetEvents()[0].m_suppressed);
}

TEST(FriendList, WorldChangeNumbersAndTheFriendOrder) {
    FriendList list(0);
    list.SetMyWorld(301);
    ErrorCapture errors(true);
    // The entries are sent in the reverse of the expected order, so the slots checked below can
    // only come from sorting. An offline friend keeps order number -1, while "Far", the first one
    // online, gets 2.
    Apply(list, Update().Friend(0, "Off", "", 0).Friend(0, "Far", "", 302).Friend(0, "Near", "", 301), errors);
    EXPECT_EQ(list.GetPlayerByCurrentDisplayName(Name("Off"))->m_orderNumber, -1);
    EXPECT_EQ(list.GetPlayerByCurrentDisplayName(Name("Far"))->m_orderNumber, 2);
    EXPECT_EQ(list.GetOrderCounter(), 4);
    // The own world 301 comes first, then other worlds, then offline friends.
    EXPECT_EQ(list.GetPlayerBySlot(0)->GetDisplayName().GetDisplayName(), "Near");
    EXPECT_EQ(list.GetPlayerBySlot(1)->GetDisplayName().GetDisplayName(), "Far");
    EXPECT_EQ(list.GetPlayerBySlot(2)->GetDisplayName().GetDisplayName(), "Off");
    EXPECT_EQ(list.GetPlayerBySlot(0)->m_worldText, "w");
    EXPECT_EQ(list.GetPlayerBySlot(0)->m_onlineWord, 3);
    // Slot 2 holds "Off", whose entry had no online fields, so the byte stays at -1 and is not the
    // 2 that online entries carry.
    EXPECT_EQ(list.GetPlayerBySlot(2)->m_onlineByte, -1);
}

TEST(FriendList, FlagBitsOrderFriendsOfTheSameStanding) {
    FriendList list(0);
    ErrorCapture errors(true);
    // World and rank are equal, which leaves the flags to decide: 2 goes before 1, and 1 before 0.
    // Arrival order alone would give the opposite result.
    Apply(list, Update().Friend(0, "None", "", 7, 0).Friend(0, "Low", "", 7, 1).Friend(0, "High", "", 7, 2), errors);
    EXPECT_EQ(list.GetPlayerBySlot(0)->GetDisplayName().GetDisplayName(), "High");
    EXPECT_EQ(list.GetPlayerBySlot(1)->GetDisplayName().GetDisplayName(), "Low");
    EXPECT_EQ(list.GetPlayerBySlot(2)->GetDisplayName().GetDisplayName(), "None");
}

TEST(FriendList, The401stFriendIsSkippedAndTheOthersStillUpdate) {
    FriendList list(0);
    ErrorCapture errors(true);
    Update update;
    // The names run from f0 to f400, so the last one meets a list that already holds its 400
    // entries.
    for (int i = 0; i < 401; ++i) update.Friend(0, "f" + std::to_string(i), "", 0);
    Apply(list, update, errors);
    EXPECT_EQ(list.GetNumEntries(), 400);
    EXPECT_EQ(list.GetPlayer(Name("f400")), nullptr);
    // A full list refuses new names only. An entry for a held name still finds its record and
    // changes it.
    Apply(list, Update().Friend(0, "f7", "", 9), errors);
    EXPECT_EQ(list.GetPlayer(Name("f7"))->m_world, 9);
}

TEST(FriendList, InvalidNameAbandonsTheRestButKeepsWhatCameBefore) {
    FriendList list(0);
    ErrorCapture errors(true);
    // The empty name in the middle raises the error. Entries are applied as they are read, so
    // "Kept" is already in the list and is not rolled back, while "Lost" is never reached.
    Apply(list, Update().Friend(0, "Kept", "", 0).Friend(0, "", "", 0).Friend(0, "Lost", "", 0), errors);
    EXPECT_TRUE(errors.IsRaised());
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_EQ(errors.Messages()[0], "Name is invalid");
    EXPECT_NE(list.GetPlayer(Name("Kept")), nullptr);
    EXPECT_EQ(list.GetPlayer(Name("Lost")), nullptr);
}

TEST(FriendList, CutShortEntryIsNotApplied) {
    FriendList list(0);
    ErrorCapture errors(true);
    Update update;
    // The last entry stops after its flag and name. Unlike an invalid name, running out of bytes
    // raises no error, and the half-read friend is not added.
    update.Friend(0, "Whole", "", 0).Byte(0).Text("Half");
    Apply(list, update, errors);
    EXPECT_EQ(list.GetNumEntries(), 1);
    EXPECT_FALSE(errors.IsRaised());
}

TEST(IgnoreList, AddsKeepTheirOrderAndRemovalsGoThroughTheHook) {
    IgnoreList list(0);
    ErrorCapture errors(true);
    std::vector<std::string> removed;
    // With a hook set, a removal is handed to the hook and the list itself leaves the record in
    // place. That is why two entries remain although "Zed" was removed.
    list.SetRemoveHook([&](const std::string& name) { removed.push_back(name); });
    BucketPacket packet = Update().Ignore(0, "Zed").Ignore(0, "Amy").Ignore(4, "Zed").Packet();
    list.ProcessUpdate(packet, packet.GetSize(), errors);
    ASSERT_EQ(list.GetNumEntries(), 2);
    EXPECT_EQ(list.GetPlayerBySlot(0)->m_orderNumber, 0);
    EXPECT_EQ(list.GetPlayerBySlot(1)->m_orderNumber, 1);
    // Ignored players compare by order number, so "Zed" with 0 stays ahead of "Amy" with 1 despite
    // the names.
    EXPECT_LT(list.GetPlayerBySlot(0)->CompareTo(*list.GetPlayerBySlot(1)), 0);
    EXPECT_EQ(list.GetPlayerBySlot(1)->m_text, "t");
    EXPECT_EQ(removed, std::vector<std::string> {"Zed"});
}

TEST(IgnoreList, RemovalWithoutANameStopsTheUpdate) {
    IgnoreList list(0);
    ErrorCapture errors(true);
    // The nameless removal raises an error and ends the update, so the valid entry behind it is
    // not added.
    BucketPacket packet = Update().Ignore(4, "").Ignore(0, "Later").Packet();
    list.ProcessUpdate(packet, packet.GetSize(), errors);
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_EQ(errors.Messages()[0], "Name is not valid");
    EXPECT_EQ(list.GetNumEntries(), 0);
}

TEST(IgnoreList, RemovalWithoutAHookLeavesTheList) {
    IgnoreList list(0);
    ErrorCapture errors(true);
    // Without a hook the list drops the record itself. The lower-case "gone" also shows that
    // removal ignores case.
    BucketPacket packet = Update().Ignore(0, "Gone").Ignore(4, "gone").Packet();
    list.ProcessUpdate(packet, packet.GetSize(), errors);
    EXPECT_EQ(list.GetNumEntries(), 0);
}

}  // namespace
}  // namespace tvk::quellmark::social
