#include "quellmark/vd2lib/social/clan_settings.h"

#include <algorithm>

#include "logger/logger.h"

namespace tvk::quellmark::vd2lib::social {

namespace {

// Bits startBit to endBit (inclusive) of a 32-bit word.
uint32_t FieldMask(uint32_t startBit, uint32_t endBit) {
    const uint32_t upTo = endBit >= 31 ? 0xFFFFFFFFu : (1u << (endBit + 1)) - 1;
    const uint32_t below = startBit >= 32 ? 0xFFFFFFFFu : (1u << startBit) - 1;
    return upTo & ~below;
}

uint32_t BitsUpTo(uint32_t endBit) { return endBit >= 31 ? 0xFFFFFFFFu : (1u << (endBit + 1)) - 1; }

uint32_t ShiftLeft(int32_t value, uint32_t bits) { return bits >= 32 ? 0 : static_cast<uint32_t>(value) << bits; }

template <class T>
void Erase(std::vector<T>& v, int32_t slot) {
    if (static_cast<size_t>(slot) < v.size()) v.erase(v.begin() + slot);
}

}  // namespace

int32_t ClanSettings::FindMember(int64_t userHash) const {
    if (userHash == 0 || !m_useUserHashes) return -1;
    for (int32_t i = 0; i < m_memberCount && static_cast<size_t>(i) < m_memberUserHashes.size(); ++i)
        if (m_memberUserHashes[static_cast<size_t>(i)] == userHash) return i;
    return -1;
}

std::optional<int32_t> ClanSettings::GetExtraSettingAsInt(int32_t key) const {
    const auto it = m_extraSettings.find(key);
    if (it == m_extraSettings.end() || it->second.m_type != ExtraSettingsParam::INT) return std::nullopt;
    return static_cast<int32_t>(it->second.m_value);
}

std::optional<int64_t> ClanSettings::GetExtraSettingAsLong(int32_t key) const {
    const auto it = m_extraSettings.find(key);
    if (it == m_extraSettings.end() || it->second.m_type != ExtraSettingsParam::LONG) return std::nullopt;
    return it->second.m_value;
}

std::optional<std::string> ClanSettings::GetExtraSettingAsString(int32_t key) const {
    const auto it = m_extraSettings.find(key);
    if (it == m_extraSettings.end() || it->second.m_type != ExtraSettingsParam::STRING) return std::nullopt;
    return it->second.m_text;
}

std::optional<int32_t> ClanSettings::GetExtraSettingAsIntVarbit(int32_t key, uint32_t startBit, uint32_t endBit) const {
    const std::optional<int32_t> word = GetExtraSettingAsInt(key);
    if (!word || startBit >= 32) return std::nullopt;
    return static_cast<int32_t>((static_cast<uint32_t>(*word) & BitsUpTo(endBit)) >> startBit);
}

int32_t ClanSettings::GetMemberExtraInfoBySlot(int32_t slot, uint32_t startBit, uint32_t endBit) const {
    if (!IsMemberSlot(slot) || static_cast<size_t>(slot) >= m_memberExtraInfo.size() || startBit >= 32) return 0;
    const int32_t word = m_memberExtraInfo[static_cast<size_t>(slot)];
    return static_cast<int32_t>(static_cast<uint32_t>(word) & BitsUpTo(endBit)) >> startBit;
}

void ClanSettings::ExtendMemberList(size_t size) {
    if (m_useUserHashes) m_memberUserHashes.resize(size, 0);
    if (m_useDisplayNames) m_memberDisplayNames.resize(size);
    m_memberRanks.resize(size, 0);
    m_memberExtraInfo.resize(size, 0);
    m_memberJoinDays.resize(size, 0);
    m_memberMuted.resize(size, 0);
}

void ClanSettings::ExtendBannedList(size_t size) {
    if (m_useUserHashes) m_bannedUserHashes.resize(size, 0);
    if (m_useDisplayNames) m_bannedDisplayNames.resize(size);
}

// Arguments that do not match what the record keeps are logged, not refused.
void ClanSettings::WarnAdditionArgs(int64_t userHash, const std::string& name) const {
    if (m_useUserHashes != (userHash > 0))
        LOG_DEBUG("Invalid UserHash arg to this method - useUserHashes: %i but userhash: %i", int(m_useUserHashes),
                  static_cast<int>(userHash));
    if (m_useDisplayNames != !name.empty())
        LOG_DEBUG("Invalid DisplayName arg to this method - useDisplayNames: %i but displayname: %s",
                  int(m_useDisplayNames), name.c_str());
}

void ClanSettings::DoAddMember(int64_t userHash, const std::string& name, int32_t joinDay) {
    WarnAdditionArgs(userHash, name);
    const size_t slot = static_cast<size_t>(m_memberCount);
    if (slot >= m_memberRanks.size() || (m_useUserHashes && slot >= m_memberUserHashes.size()) ||
        (m_useDisplayNames && slot >= m_memberDisplayNames.size()))
        ExtendMemberList(slot + 5);
    if (m_useUserHashes) m_memberUserHashes[slot] = userHash;
    if (m_useDisplayNames) m_memberDisplayNames[slot] = name;
    if (m_currentOwnerSlot == -1) {
        m_currentOwnerSlot = m_memberCount;
        m_memberRanks[slot] = RANK_OWNER;
    } else {
        m_memberRanks[slot] = 0;
    }
    m_memberExtraInfo[slot] = 0;
    m_memberJoinDays[slot] = joinDay;
    m_memberMuted[slot] = 0;
    ++m_memberCount;
    m_sortedMemberIndex.clear();
}

void ClanSettings::DoDeleteMember(int32_t slot) {
    if (!IsMemberSlot(slot)) {
        LOG_DEBUG("Invalid pos in doDeleteMember - pos: %i memberCount: %i", slot, m_memberCount);
        return;
    }
    --m_memberCount;
    m_sortedMemberIndex.clear();
    if (m_memberCount > 0) {
        Erase(m_memberUserHashes, slot);
        Erase(m_memberDisplayNames, slot);
        Erase(m_memberRanks, slot);
        Erase(m_memberExtraInfo, slot);
        Erase(m_memberJoinDays, slot);
        Erase(m_memberMuted, slot);
        SetCurrentAndReplacementOwners();
    } else {
        m_memberUserHashes.clear();
        m_memberDisplayNames.clear();
        m_memberRanks.clear();
        m_memberExtraInfo.clear();
        m_memberJoinDays.clear();
        m_memberMuted.clear();
        m_currentOwnerSlot = -1;
        m_replacementOwnerSlot = -1;
    }
}

void ClanSettings::DoAddBanned(int64_t userHash, const std::string& name) {
    WarnAdditionArgs(userHash, name);
    const size_t slot = static_cast<size_t>(m_bannedCount);
    if ((m_useUserHashes && slot >= m_bannedUserHashes.size()) ||
        (m_useDisplayNames && slot >= m_bannedDisplayNames.size()))
        ExtendBannedList(slot + 5);
    if (m_useUserHashes) m_bannedUserHashes[slot] = userHash;
    if (m_useDisplayNames) m_bannedDisplayNames[slot] = name;
    ++m_bannedCount;
}

// A slot outside the banned list changes nothing: slots come from outside.
void ClanSettings::DoDeleteBanned(int32_t slot) {
    if (slot < 0 || slot >= m_bannedCount) return;
    --m_bannedCount;
    if (m_bannedCount == 0) {
        m_bannedUserHashes.clear();
        m_bannedDisplayNames.clear();
        return;
    }
    Erase(m_bannedUserHashes, slot);
    Erase(m_bannedDisplayNames, slot);
}

void ClanSettings::SetCurrentAndReplacementOwners() {
    m_currentOwnerSlot = -1;
    m_replacementOwnerSlot = -1;
    if (m_memberCount <= 0 || m_memberRanks.empty()) return;
    const int32_t count = std::min<int32_t>(m_memberCount, static_cast<int32_t>(m_memberRanks.size()));
    int32_t best = 0;
    int8_t bestRank = m_memberRanks[0];
    for (int32_t i = 1; i < count; ++i) {
        const int8_t rank = m_memberRanks[static_cast<size_t>(i)];
        if (rank > bestRank) {
            if (bestRank == RANK_REPLACEMENT_OWNER) m_replacementOwnerSlot = best;
            best = i;
            bestRank = rank;
        } else if (m_replacementOwnerSlot == -1 && rank == RANK_REPLACEMENT_OWNER) {
            m_replacementOwnerSlot = i;
        }
    }
    m_currentOwnerSlot = best;
    m_memberRanks[static_cast<size_t>(best)] = RANK_OWNER;
}

int32_t ClanSettings::SetMemberRankBySlot(int32_t slot, int8_t rank) {
    if (!IsMemberSlot(slot) || rank >= RANK_OWNER) return -1;
    if (slot == m_currentOwnerSlot &&
        !(m_replacementOwnerSlot >= 0 && m_memberRanks[static_cast<size_t>(m_replacementOwnerSlot)] >= RANK_REPLACEMENT_OWNER))
        return -1;
    int8_t& stored = m_memberRanks[static_cast<size_t>(slot)];
    if (stored == rank) return -1;
    stored = rank;
    SetCurrentAndReplacementOwners();
    return slot;
}

bool ClanSettings::SetOwnerBySlot(int32_t slot) {
    if (!IsMemberSlot(slot) || slot == m_currentOwnerSlot || m_memberRanks[static_cast<size_t>(slot)] == RANK_OWNER)
        return false;
    if (IsMemberSlot(m_currentOwnerSlot)) {
        m_memberRanks[static_cast<size_t>(m_currentOwnerSlot)] = RANK_REPLACEMENT_OWNER;
        m_replacementOwnerSlot = m_currentOwnerSlot;
    }
    m_memberRanks[static_cast<size_t>(slot)] = RANK_OWNER;
    m_currentOwnerSlot = slot;
    return true;
}

int32_t ClanSettings::SetMemberMutedBySlot(int32_t slot, bool muted) {
    if (!IsMemberSlot(slot)) return -1;
    int32_t& stored = m_memberMuted[static_cast<size_t>(slot)];
    if (stored == (muted ? 1 : 0)) return -1;
    stored = muted ? 1 : 0;
    return slot;
}

int32_t ClanSettings::SetMemberExtraInfoBySlot(int32_t slot, int32_t value, uint32_t startBit, uint32_t endBit) {
    if (!IsMemberSlot(slot)) return -1;
    const uint32_t mask = FieldMask(startBit, endBit);
    const uint32_t bits = ShiftLeft(value, startBit) & mask;
    uint32_t word = static_cast<uint32_t>(m_memberExtraInfo[static_cast<size_t>(slot)]);
    if ((word & mask) == bits) return -1;
    word = (word & ~mask) | bits;
    m_memberExtraInfo[static_cast<size_t>(slot)] = static_cast<int32_t>(word);
    return slot;
}

bool ClanSettings::SetExtraSettingNumber(int32_t key, int32_t type, int64_t value) {
    auto [it, added] = m_extraSettings.try_emplace(key, type, value, std::string());
    if (!added) {
        if (it->second.m_type == type && it->second.m_value == value) return false;
        it->second = ExtraSettingsParam(type, value, std::string());
    }
    return true;
}

bool ClanSettings::SetExtraSettingInt(int32_t key, int32_t value) {
    return SetExtraSettingNumber(key, ExtraSettingsParam::INT, value);
}

bool ClanSettings::SetExtraSettingLong(int32_t key, int64_t value) {
    return SetExtraSettingNumber(key, ExtraSettingsParam::LONG, value);
}

bool ClanSettings::SetExtraSettingString(int32_t key, std::string text) {
    if (text.size() > EXTRA_TEXT_LIMIT) text.resize(EXTRA_TEXT_LIMIT);
    const auto it = m_extraSettings.find(key);
    if (it != m_extraSettings.end() && it->second.m_type == ExtraSettingsParam::STRING && it->second.m_text == text)
        return false;
    m_extraSettings[key] = ExtraSettingsParam(ExtraSettingsParam::STRING, 0, std::move(text));
    return true;
}

bool ClanSettings::SetExtraSettingIntVarbit(int32_t key, int32_t value, uint32_t startBit, uint32_t endBit) {
    const uint32_t mask = FieldMask(startBit, endBit);
    const uint32_t bits = ShiftLeft(value, startBit) & mask;
    const auto it = m_extraSettings.find(key);
    if (it == m_extraSettings.end() || it->second.m_type != ExtraSettingsParam::INT) {
        m_extraSettings[key] = ExtraSettingsParam(ExtraSettingsParam::INT, static_cast<int32_t>(bits), std::string());
        return true;
    }
    uint32_t word = static_cast<uint32_t>(static_cast<int32_t>(it->second.m_value));
    if ((word & mask) == bits) return false;
    word = (word & ~mask) | bits;
    it->second.m_value = static_cast<int32_t>(word);
    return true;
}

}  // namespace tvk::quellmark::vd2lib::social
