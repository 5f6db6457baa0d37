#pragma once
// The player's social lists as the server keeps them in step: the friend and
// ignore lists (the friend system), the friend chat channel, and the clan
// channels and clan settings of the four slots plus the one record kept
// apart (a negative slot). Each change is stamped with the interface loop
// cycle it came on, for the scripts' transmit hooks; the friend chat and
// clan changes also raise a flag the in-game tick follows up and clears.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace tvk::quellmark {

class Client;
class FriendSystem;
namespace core {
class SuperPacket;
}
namespace social {
class FriendChatChannel;
}
namespace vd2lib::social {
class ClanChannel;
class ClanChannelDelta;
class ClanSettings;
class ClanSettingsDelta;
}

class SocialLists {
public:
    static constexpr int32_t CLAN_SLOTS = 4;

    explicit SocialLists(Client& client);
    ~SocialLists();
    SocialLists(const SocialLists&) = delete;
    SocialLists& operator=(const SocialLists&) = delete;

    // Drop the cached relations so that they are looked up again: of the
    // chat lines and the friend chat's members, and of the players of the
    // last player update.
    void ResetPlayerFriendIndicators();
    void ResetPlayerIgnoreIndicators();
    void ResetPlayerFriendChatIndicators();
    void ResetPlayerClanIndicators();
    // The in-game tick's follow-ups of the changes: the channel's members
    // sorted and the cached relations dropped, then the flag cleared.
    void GlCheckFriendChatState();
    void GlCheckClanState();
    void FriendsChatKickUser(const std::string& name);
    void FriendsChatJoinChat(const std::string& name);
    void FriendsChatLeaveChat();
    void ClanChannelKickUser(int32_t slot, int32_t userIndex);
    void AffinedClanSettingsAddBannedFromChannel(int32_t slot, int32_t userIndex);
    void AffinedClanSettingsSetMutedFromChannel(int32_t slot, int32_t userIndex, bool muted);
    // The whole clan channel (message 96) or clan settings record (97) of
    // a slot, asked for when a delta cannot be applied; servers before
    // major version 216 get none.
    bool RequestClanChannelFull(int32_t slot);
    bool RequestClanSettingsFull(int32_t slot);
    // The friend chat's whole channel (version 1 or 2; an empty payload is
    // leaving it) and one member's change. False for another version: the
    // members are emptied and the tick's message handling ends.
    bool HandleUpdateFriendChatChannelFullServerProt(core::SuperPacket& packet, unsigned version);
    bool HandleUpdateFriendChatChannelSingleUserServerProt(core::SuperPacket& packet);

    // Made again when the configuration names the players' name space.
    void SetFriendSystem(std::unique_ptr<FriendSystem> friends);
    FriendSystem& GetFriendSystem() { return *m_friendSystem; }

    social::FriendChatChannel* GetFriendChatChannel() const { return m_friendChatChannel.get(); }
    void SetFriendChatChannel(std::unique_ptr<social::FriendChatChannel> channel);

    // Slots 0 to 3, a negative slot the record kept apart; null when none
    // (and for a slot above 3).
    vd2lib::social::ClanChannel* GetClanChannel(int32_t slot) const;
    vd2lib::social::ClanSettings* GetClanSettings(int32_t slot) const;
    // The held record of slot 0 to 3 or of a negative slot, to replace.
    std::shared_ptr<vd2lib::social::ClanChannel>& HeldClanChannel(int32_t slot);
    std::shared_ptr<vd2lib::social::ClanSettings>& HeldClanSettings(int32_t slot);
    // Slots above 3 are ignored.
    void SetClanChannel(int32_t slot, std::shared_ptr<vd2lib::social::ClanChannel> channel);
    // A delta continues the held record only when it was made against the
    // record's update number: an older one is already in and is ignored. A
    // newer one means updates were missed: false then, as with no record or
    // when the record refuses a delta of its number (another clan, an entry
    // that does not fit), and the whole record is to be asked for. Slot as
    // for HeldClanChannel.
    bool ApplyClanChannelDelta(int32_t slot, const vd2lib::social::ClanChannelDelta& delta);
    bool ApplyClanSettingsDelta(int32_t slot, const vd2lib::social::ClanSettingsDelta& delta);
    // Every clan channel dropped (a configuration reload).
    void ClearClanChannels();

    void StampFriendList(int32_t cycle) { m_friendListTransmitCycle = cycle; }
    void StampFriendChat(int32_t cycle) {
        m_friendChatTransmitCycle = cycle;
        m_friendChatChanged = true;
    }
    void StampClanSettings(int32_t cycle) {
        m_clanTransmitCycle = cycle;
        m_clanChanged = true;
    }
    void StampClanChannel(int32_t cycle) { m_clanChannelTransmitCycle = cycle; }
    int32_t GetFriendListTransmitCycle() const { return m_friendListTransmitCycle; }
    int32_t GetFriendChatTransmitCycle() const { return m_friendChatTransmitCycle; }
    int32_t GetClanTransmitCycle() const { return m_clanTransmitCycle; }
    int32_t GetClanChannelTransmitCycle() const { return m_clanChannelTransmitCycle; }
    bool IsFriendChatChanged() const { return m_friendChatChanged; }
    bool IsClanChanged() const { return m_clanChanged; }
    // The flag as it was; cleared for the next change.
    bool TakeFriendChatChanged() { return std::exchange(m_friendChatChanged, false); }
    bool TakeClanChanged() { return std::exchange(m_clanChanged, false); }

private:
    Client& m_client;
    std::unique_ptr<FriendSystem> m_friendSystem;
    std::unique_ptr<social::FriendChatChannel> m_friendChatChannel;
    std::array<std::shared_ptr<vd2lib::social::ClanChannel>, CLAN_SLOTS> m_clanChannels {};
    std::shared_ptr<vd2lib::social::ClanChannel> m_negativeSlotClanChannel;
    std::array<std::shared_ptr<vd2lib::social::ClanSettings>, CLAN_SLOTS> m_clanSettings {};
    std::shared_ptr<vd2lib::social::ClanSettings> m_negativeSlotClanSettings;
    int32_t m_friendListTransmitCycle = 0;
    int32_t m_friendChatTransmitCycle = 0;
    int32_t m_clanTransmitCycle = 0;
    int32_t m_clanChannelTransmitCycle = 0;
    bool m_friendChatChanged = false;
    bool m_clanChanged = false;
};

}  // namespace tvk::quellmark
