#include "quellmark/vd2lib/social/clan_channel_delta.h"

#include <cstdio>
#include <utility>

#include "logger/logger.h"

namespace tvk::quellmark::vd2lib::social {

namespace {

// A user hash, or the single byte 0xFF when the sender stored none.
int64_t GetOptionalUserHash(BucketPacket& packet) {
    if (packet.GetPos() < packet.GetSize() && packet.GetDataPtr()[packet.GetPos()] == 0xFF) {
        packet.g1();
        return -1;
    }
    return static_cast<int64_t>(packet.g8());
}

std::unique_ptr<ClanChannelDelta::ClanChannelDeltaEntry> MakeEntry(int32_t type) {
    switch (type) {
        case 1: return std::make_unique<ClanChannelDelta::AddUser>();
        case 2: return std::make_unique<ClanChannelDelta::UpdateUserDetails>();
        case 3: return std::make_unique<ClanChannelDelta::DeleteUser>();
        case 4: return std::make_unique<ClanChannelDelta::UpdateClanChannelBaseSettings>();
        case 5: return std::make_unique<ClanChannelDelta::UpdateUserDetailsV2>();
        default: return nullptr;
    }
}

}  // namespace

void ClanChannelDelta::AddUser::Decode(BucketPacket& packet) {
    m_userHash = GetOptionalUserHash(packet);
    m_name = packet.gStringCP1252ToUTF8(false);
    m_world = packet.g2();
    m_rank = packet.g1s();
    m_detailValue = static_cast<int64_t>(packet.g8());
}

void ClanChannelDelta::AddUser::Apply(ClanChannel& channel) const {
    auto user = std::make_shared<ClanChannelUser>();
    user->m_userHash = m_userHash;
    user->m_rank = m_rank;
    user->m_world = m_world;
    user->m_displayName = DisplayName(m_name, 0);
    user->m_detailValue = m_detailValue;
    channel.DoAddUser(std::move(user));
}

void ClanChannelDelta::UpdateUserDetails::Decode(BucketPacket& packet) {
    m_slot = packet.g2();
    m_rank = packet.g1s();
    m_world = packet.g2();
    m_detailValue = static_cast<int64_t>(packet.g8());
    m_name = packet.gStringCP1252ToUTF8(false);
}

void ClanChannelDelta::UpdateUserDetails::Apply(ClanChannel& channel) const {
    // A slot the channel does not have names nobody: the entry is dropped.
    ClanChannelUser* user = channel.GetUser(m_slot);
    if (user == nullptr) return;
    user->m_rank = m_rank;
    user->m_world = m_world;
    user->m_detailValue = m_detailValue;
    user->m_displayName = DisplayName(m_name, 0);
}

void ClanChannelDelta::DeleteUser::Decode(BucketPacket& packet) {
    m_slot = packet.g2();
    m_byteValue = packet.g1();
    m_userHash = GetOptionalUserHash(packet);
}

void ClanChannelDelta::DeleteUser::Apply(ClanChannel& channel) const { channel.DoDeleteUser(m_slot); }

void ClanChannelDelta::UpdateClanChannelBaseSettings::Decode(BucketPacket& packet) {
    m_name = packet.gStringCP1252ToUTF8(false);
    if (m_name.empty()) return;
    m_allowNonMembers = packet.g1() == 1;
    m_rankTalk = packet.g1s();
    m_rankKick = packet.g1s();
}

void ClanChannelDelta::UpdateClanChannelBaseSettings::Apply(ClanChannel& channel) const {
    channel.m_name = m_name;
    if (m_name.empty()) return;
    channel.m_allowNonMembers = m_allowNonMembers;
    channel.m_rankTalk = m_rankTalk;
    channel.m_rankKick = m_rankKick;
}

void ClanChannelDelta::UpdateUserDetailsV2::Decode(BucketPacket& packet) {
    packet.g1();  // always 1
    UpdateUserDetails::Decode(packet);
    m_userFlag = packet.g1() == 1;
}

void ClanChannelDelta::UpdateUserDetailsV2::Apply(ClanChannel& channel) const {
    UpdateUserDetails::Apply(channel);
    if (ClanChannelUser* user = channel.GetUser(m_slot)) user->m_userFlag = m_userFlag;
}

bool ClanChannelDelta::Decode(BucketPacket& packet) {
    m_clanHash = static_cast<int64_t>(packet.g8());
    m_updateNum = static_cast<int64_t>(packet.g8());
    m_entries.clear();
    while (packet.Ok()) {
        const int32_t type = packet.g1();
        if (!packet.Ok() || type == 0) break;
        std::unique_ptr<ClanChannelDeltaEntry> entry = MakeEntry(type);
        if (!entry) {
            LOG_DEBUG("Unrecognised ClanChannelDelta type in decode()");
            m_entries.clear();
            return false;
        }
        entry->Decode(packet);
        m_entries.push_back(std::move(entry));
    }
    if (!packet.Ok()) {
        LOG_WARN("Clan channel delta cut short: %s", packet.ErrorText());
        m_entries.clear();
        return false;
    }
    return true;
}

bool ClanChannelDelta::ApplyToClanChannel(ClanChannel& channel) const {
    if (channel.m_clanHash != m_clanHash || channel.m_updateNum != m_updateNum) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "ClanChannelDelta.applyToClanChannel(): Credentials do not match! "
                      " cc.clanHash:%lld cc.updateNum:%lld clanHash:%lld updateNum:%lld",
                      static_cast<long long>(channel.m_clanHash), static_cast<long long>(channel.m_updateNum),
                      static_cast<long long>(m_clanHash), static_cast<long long>(m_updateNum));
        LOG_WARN("%s", text);
        return false;
    }
    for (const std::shared_ptr<ClanChannelDeltaEntry>& entry : m_entries) entry->Apply(channel);
    ++channel.m_updateNum;
    return true;
}

}  // namespace tvk::quellmark::vd2lib::social
