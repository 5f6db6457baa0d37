/*
 * Encodes chat, friend chat, clan and hiscores messages, each function building one payload from
 * its arguments alone. Values carry no tags, so the order of the chained writer calls is the
 * message format, as is the choice between plain and Alt writes.
 */
#include "testworld/world_messages/social_messages.h"

#include "testworld/world_messages/message_writer.h"

namespace tvk::testworld::social {

namespace {
// An id takes five bytes, two for the high part and three for the low. The writer is passed by
// non-const reference, so callers need a named one; a temporary would not bind.
MessageWriter& PutId(MessageWriter& w, MessageId id) { return w.P2(int32_t(id.high)).P3(int32_t(id.low)); }
}  // namespace

Bytes MessageGame(int32_t chatType, const std::optional<std::string>& sender, const std::string& text) {
    MessageWriter w;
    // The byte after the chat type says whether a sender follows. A sender that is set but empty
    // is still written.
    w.PSmart1or2(chatType).P1(sender ? 1 : 0);
    if (sender) w.PString(*sender);
    return w.PString(text).GetBytes();
}

Bytes MessagePrivate(const std::string& sender, MessageId id, int32_t crown, const Bytes& packedText) {
    MessageWriter w;
    w.PString(sender);
    // The packed text goes last, and no length is written for it here.
    return PutId(w, id).P1(crown).PBytes(packedText).GetBytes();
}

Bytes MessagePrivateEcho(const std::string& recipient, const Bytes& packedText) {
    return MessageWriter().PString(recipient).PBytes(packedText).GetBytes();
}

Bytes MessageFriendChannel(const std::string& sender, uint64_t channelHash, MessageId id, int32_t crown,
                           const Bytes& packedText) {
    MessageWriter w;
    w.PString(sender).P8(channelHash);
    return PutId(w, id).P1(crown).PBytes(packedText).GetBytes();
}

Bytes MessageClanChannel(int32_t slot, const std::string& sender, MessageId id, int32_t crown,
                         const Bytes& packedText) {
    MessageWriter w;
    w.P1(slot).PString(sender);
    return PutId(w, id).P1(crown).PBytes(packedText).GetBytes();
}

// A system message has neither sender nor crown, so the id directly follows the slot.
Bytes MessageClanChannelSystem(int32_t slot, MessageId id, const Bytes& packedText) {
    MessageWriter w;
    w.P1(slot);
    return PutId(w, id).PBytes(packedText).GetBytes();
}

Bytes ChatFilterSettings(int32_t publicFilter, int32_t thirdFilter) {
    // The third filter goes out first, the reverse of the parameters.
    return MessageWriter().P1(thirdFilter).P1Alt1(publicFilter).GetBytes();
}

Bytes ChatFilterSettingsPrivateChat(int32_t privateFilter) { return MessageWriter().P1(privateFilter).GetBytes(); }

Bytes SetPlayerOp(int32_t option, const std::string& text, int32_t flag) {
    // The order sent is text, flag, option, again not that of the parameters.
    return MessageWriter().PString(text).P1Alt1(flag).P1Alt3(option).GetBytes();
}

Bytes FriendChatFullUpdate(const FriendChatFull& full, int32_t version) {
    MessageWriter w;
    w.PString(full.owner).P8(full.channelHash).P1(full.kickRank);
    // A missing list is -1 and differs from an empty one, which is 0. Version 1 sends the missing
    // list as 255 in its single count byte, leaving 0 to 254 for real counts.
    const int32_t count = full.users ? int32_t(full.users->size()) : -1;
    if (version == 1)
        w.P1(count < 0 ? 255 : count);
    else
        w.PSmart1Or2Minus1(count);
    if (full.users) {
        for (const FriendChatUser& user : *full.users)
            w.PString(user.name).P2(user.world).P1(user.rank).PString(user.worldName);
    }
    return w.GetBytes();
}

Bytes FriendChatUserUpdate(const FriendChatUser& user) {
    return MessageWriter().PString(user.name).P2(user.world).P1(user.rank).PString(user.worldName).GetBytes();
}

Bytes FriendChatLeave(const std::string& name, int32_t world) {
    // This begins like a user update, with -128 in the place of the rank to mark the leaving. An
    // update should therefore not carry that rank.
    return MessageWriter().PString(name).P2(world).P1(-128).GetBytes();
}

// The flags add up to 7 and announce what each user record holds, so the hash and the name below
// must both be written for every user.
Bytes ClanChannelFull(int32_t slot, const ClanChannelRecord& record) {
    MessageWriter w;
    // Flags: user hashes, display names and a version byte; version 3.
    w.P1(slot).P1(1 | 2 | 4).P1(3).P8(uint64_t(record.clanHash)).P8(uint64_t(record.updateNum));
    w.PString(record.name).P1(record.allowNonMembers ? 1 : 0).P1(record.rankKick).P1(record.rankTalk);
    w.P2(int32_t(record.users.size()));
    for (const ClanChannelUser& user : record.users)
        w.P8(uint64_t(user.userHash)).PString(user.name).P1(user.rank).P2(user.world).P1(user.flag ? 1 : 0);
    return w.GetBytes();
}

Bytes ClanReset(int32_t slot) { return MessageWriter().P1(slot).GetBytes(); }

Bytes ClanChannelDeltaAddUser(int32_t slot, int64_t clanHash, int64_t updateNum, const std::string& name,
                              int32_t world, int32_t rank) {
    MessageWriter w;
    w.P1(slot).P8(uint64_t(clanHash)).P8(uint64_t(updateNum));
    // Entry 1, without a user hash (the single byte 0xFF); detail value 0.
    w.P1(1).P1(0xFF).PString(name).P2(world).P1(rank).P8(0);
    // The closing 0 stands where the number of a further entry would be; the clan settings deltas
    // end the same way.
    return w.P1(0).GetBytes();
}

// The update number has four bytes in the settings messages but eight in the channel ones.
Bytes ClanSettingsFull(int32_t slot, const ClanSettingsRecord& record) {
    MessageWriter w;
    // Version 6, display names only; time stamp 0, no banned users.
    w.P1(slot).P1(6).P1(2).P4(uint32_t(record.updateNum)).P4(0).P2(int32_t(record.members.size())).P1(0);
    w.PString(record.name).P4(0);
    // Allow non-members, rank talk, kick, loot share, coin share.
    w.P1(record.allowNonMembers ? 1 : 0).P1(record.rankTalk).P1(record.rankKick).P1(record.rankLootShare);
    w.P1(record.coinShare);
    // Each member: name, rank, extra information, join day, muted.
    for (const ClanSettingsMember& member : record.members)
        w.PString(member.name).P1(member.rank).P4(uint32_t(member.extraInfo)).P2(member.joinDay).P1(member.muted ? 1 : 0);
    // No extra settings.
    return w.P2(0).GetBytes();
}

Bytes ClanSettingsDeltaSetName(int32_t slot, int64_t clanHash, int32_t updateNum, const std::string& name,
                               int32_t nameStamp) {
    MessageWriter w;
    w.P1(slot).P8(uint64_t(clanHash)).P4(uint32_t(updateNum));
    // Entry 12 carries the new name and its stamp.
    w.P1(12).PString(name).P4(uint32_t(nameStamp));
    return w.P1(0).GetBytes();
}

Bytes ClanSettingsDeltaSetOwner(int32_t slot, int64_t clanHash, int32_t updateNum, int32_t memberSlot) {
    MessageWriter w;
    w.P1(slot).P8(uint64_t(clanHash)).P4(uint32_t(updateNum));
    // Entry 15 names the new owner by member slot, in two bytes, not by name.
    w.P1(15).P2(memberSlot);
    return w.P1(0).GetBytes();
}

Bytes HiscoresReply(int32_t counter, const HiscoresData& data) {
    MessageWriter w;
    // The 0 after the counter marks a result, where HiscoresError sends 1 and a text. Skills are
    // counted in one byte, so at most 255 fit, while the activities below have a two-byte count.
    w.P1(counter).P1(0).P1(1).P1(int32_t(data.skills.size()));
    for (const HiscoresEntry& e : data.skills) w.P2(e.key).P4(uint32_t(e.rank)).P4(e.value);
    w.P4(uint32_t(data.overallRank)).P8(uint64_t(data.overallValue)).P2(int32_t(data.activities.size()));
    for (const HiscoresEntry& e : data.activities) w.P2(e.key).P4(uint32_t(e.rank)).P4(e.value);
    return w.GetBytes();
}

Bytes HiscoresError(int32_t counter, const std::string& text) {
    return MessageWriter().P1(counter).P1(1).PString(text).GetBytes();
}

}  // namespace tvk::testworld::social
