/*
 * Applies channel updates from a packet to the member list, for the whole channel or for one
 * member. Both paths read a member's fields in wire order, check the packet, and only then store
 * them through SetUser, which also picks up the local player's rank.
 */
#include "quellmark/vd2lib/social/friend_chat_channel.h"

#include "logger/logger.h"

namespace tvk::quellmark::social {

void FriendChatChannel::SetUser(FriendChatUser& user, int32_t world, int32_t rank, std::string worldName) {
    user.m_world = world;
    // A known member who is updated gets a new number too.
    user.m_orderNumber = m_nextOrderNumber++;
    user.m_rank = rank;
    user.m_worldText = std::move(worldName);
    if (m_localName && DisplayName(m_localName(), m_nameSpace) == user.GetDisplayName()) m_localPlayerRank = rank;
}

bool FriendChatChannel::ProcessFullUpdate(BucketPacket& packet, uint32_t version) {
    const std::string owner = packet.gStringCP1252ToUTF8(false);
    const int64_t channelHash = static_cast<int64_t>(packet.g8());
    const int8_t kickRank = packet.g1s();
    int32_t count;
    if (version == 2) {
        count = packet.gSmart1Or2Minus1();
    } else if (version == 1) {
        count = packet.g1();
        // 255 means no list, so this version carries at most 254 members.
        if (count == 255) count = -1;
    } else {
        LOG_ERROR("Unrecognized process full update version: %d", version);
        Reset();
        return false;
    }
    // Everything read so far sits in locals, so a header cut short leaves the names and kick rank
    // as they were.
    if (!packet.Ok()) {
        LOG_WARN("Friend chat update cut short: %s", packet.ErrorText());
        return false;
    }
    SetOwnerName(owner);
    SetChannelName(core::stringtools::general::UserhashTools::ToRawUsername(channelHash));
    m_fullUpdateByte = kickRank;
    // Without a list the present members stay; a count of 0 goes on to Reset instead.
    if (count < 0) return true;

    Reset();
    for (int32_t i = 0; i < count; ++i) {
        DisplayName name(packet.gStringCP1252ToUTF8(false), m_nameSpace);
        const int32_t world = packet.g2();
        const int32_t rank = packet.g1s();
        std::string worldName = packet.gStringCP1252ToUTF8(false);
        if (!packet.Ok()) {
            LOG_WARN("Friend chat update cut short after %d of %d members", i, count);
            return false;
        }
        // The entry's bytes are already read, so skipping a refused player keeps the next entry
        // aligned.
        if (FriendChatUser* user = AddPlayer(name)) SetUser(*user, world, rank, std::move(worldName));
    }
    return true;
}

void FriendChatChannel::ProcessSingleUserUpdate(BucketPacket& packet) {
    const DisplayName name(packet.gStringCP1252ToUTF8(false), m_nameSpace);
    const int32_t world = packet.g2();
    const int32_t rank = packet.g1s();
    // -128 marks a leave, which carries no world name.
    if (rank != -128) {
        std::string worldName = packet.gStringCP1252ToUTF8(false);
        if (!packet.Ok()) return;
        FriendChatUser* user = GetPlayerByCurrentDisplayName(name);
        if (user == nullptr) {
            // Only a new member needs room; a known one is updated even in a full channel.
            if (IsFull()) return;
            user = AddPlayer(name);
            if (user == nullptr) return;
        }
        SetUser(*user, world, rank, std::move(worldName));
        return;
    }
    if (!packet.Ok() || GetNumEntries() == 0) return;
    FriendChatUser* user = GetPlayerByCurrentDisplayName(name);
    // The world must match: when a member has moved from world 5 to 7, a late leave for 5 keeps
    // the entry.
    if (user != nullptr && user->m_world == world) RemovePlayer(user);
}

}  // namespace tvk::quellmark::social
