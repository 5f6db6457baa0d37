/*
 * Keeps the social records themselves and decides which one a slot number means. Getters hand out
 * plain pointers that may be null, while the Held functions return the owning pointer so that a
 * caller can replace the record in place. Deltas pass through one shared check of update numbers
 * before they touch a record, and a false result tells the caller to ask for the whole record.
 */
#include "quellclient/social/social_lists.h"

#include "core/assert.h"

#include "quellclient/social/friend_system.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "quellmark/vd2lib/social/clan_channel_delta.h"
#include "quellmark/vd2lib/social/clan_settings.h"
#include "quellmark/vd2lib/social/clan_settings_delta.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"

namespace tvk::quellmark {

namespace {
// With a record at update 7, a delta numbered 6 returns true untouched, 7 is applied, and 8
// returns false. The null test has to come first because both later comparisons read the record.
template <class Record, class Delta, class Apply>
bool FollowDelta(Record* record, const Delta& delta, Apply apply) {
    if (record == nullptr || delta.m_updateNum > record->m_updateNum) return false;
    // A delta of the record's number that it still refuses (another clan, a
    // slot the record does not have) leaves the record to be asked for anew.
    return delta.m_updateNum < record->m_updateNum || apply(*record);
}
}  // namespace

SocialLists::SocialLists(Client& client) : m_client(client) {}
// Defined here because the header only forward-declares the friend system and chat channel, and
// unique_ptr needs the complete types to delete them.
SocialLists::~SocialLists() = default;

void SocialLists::SetFriendSystem(std::unique_ptr<FriendSystem> friends) { m_friendSystem = std::move(friends); }

void SocialLists::SetFriendChatChannel(std::unique_ptr<social::FriendChatChannel> channel) {
    m_friendChatChannel = std::move(channel);
}

vd2lib::social::ClanChannel* SocialLists::GetClanChannel(int32_t slot) const {
    if (slot < 0) return m_negativeSlotClanChannel.get();
    // Slots past the four the server fills name no channel.
    if (slot >= CLAN_SLOTS) return nullptr;
    return m_clanChannels[size_t(slot)].get();
}

vd2lib::social::ClanSettings* SocialLists::GetClanSettings(int32_t slot) const {
    if (slot < 0) return m_negativeSlotClanSettings.get();
    if (slot >= CLAN_SLOTS) return nullptr;
    return m_clanSettings[size_t(slot)].get();
}

std::shared_ptr<vd2lib::social::ClanChannel>& SocialLists::HeldClanChannel(int32_t slot) {
    TVK_ASSERT_MSG(slot < CLAN_SLOTS, "clan channel slot %d holds no record", slot);
    return slot < 0 ? m_negativeSlotClanChannel : m_clanChannels[size_t(slot)];
}

std::shared_ptr<vd2lib::social::ClanSettings>& SocialLists::HeldClanSettings(int32_t slot) {
    TVK_ASSERT_MSG(slot < CLAN_SLOTS, "clan settings slot %d holds no record", slot);
    return slot < 0 ? m_negativeSlotClanSettings : m_clanSettings[size_t(slot)];
}

void SocialLists::SetClanChannel(int32_t slot, std::shared_ptr<vd2lib::social::ClanChannel> channel) {
    // Tested before the call because HeldClanChannel asserts on slots above 3.
    if (slot < CLAN_SLOTS) HeldClanChannel(slot) = std::move(channel);
}

bool SocialLists::ApplyClanChannelDelta(int32_t slot, const vd2lib::social::ClanChannelDelta& delta) {
    return FollowDelta(HeldClanChannel(slot).get(), delta,
                       [&](vd2lib::social::ClanChannel& held) { return delta.ApplyToClanChannel(held); });
}

bool SocialLists::ApplyClanSettingsDelta(int32_t slot, const vd2lib::social::ClanSettingsDelta& delta) {
    return FollowDelta(HeldClanSettings(slot).get(), delta,
                       [&](vd2lib::social::ClanSettings& held) { return delta.ApplyToClanSettings(held); });
}

// Clan settings stay held; only the channels go.
void SocialLists::ClearClanChannels() {
    m_clanChannels = {};
    m_negativeSlotClanChannel.reset();
}

}  // namespace tvk::quellmark
