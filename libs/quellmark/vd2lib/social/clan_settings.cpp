/*
 * Holds a clan's settings record: its members, its banned users, its rank rules and a keyed map of
 * extra settings. Members are stored as parallel arrays in which one slot number picks the same
 * person; the arrays may be longer than the count, so the count decides what is real. Decode and
 * Encode move the record through a packet, with older versions filled in by defaults. The methods
 * that take a user hash look up the slot and pass it to a BySlot or Do method, which makes the
 * change. Member removals, rank changes and decoding end in SetCurrentAndReplacementOwners, so
 * that a non-empty clan has an owner.
 */
#include "quellmark/vd2lib/social/clan_settings.h"

#include <algorithm>

#include "core/assert.h"
#include "game/shared/time_tools.h"
#include "hal/time/system_timer.h"
#include "logger/logger.h"

namespace tvk::quellmark::vd2lib::social {

namespace {

// Bits startBit to endBit (inclusive) of a 32-bit word.
uint32_t FieldMask(uint32_t startBit, uint32_t endBit) {
    // Bit 31 gets its own case because shifting a 32-bit word by 32 is undefined. For bits 4 to 7,
    // upTo is 0xFF and below is 0x0F, which gives 0xF0. A start above the end gives an empty mask.
    const uint32_t upTo = endBit >= 31 ? 0xFFFFFFFFu : (1u << (endBit + 1)) - 1;
    const uint32_t below = startBit >= 32 ? 0xFFFFFFFFu : (1u << startBit) - 1;
    return upTo & ~below;
}

uint32_t BitsUpTo(uint32_t endBit) { return endBit >= 31 ? 0xFFFFFFFFu : (1u << (endBit + 1)) - 1; }

// A shift of 32 or more is undefined in C++, so it is answered with 0 here.
uint32_t ShiftLeft(int32_t value, uint32_t bits) { return bits >= 32 ? 0 : static_cast<uint32_t>(value) << bits; }

// Arrays for hashes or names stay empty when the record does not keep them, so a slot past the end
// is passed over. A negative slot turns into a huge size_t and is passed over too.
template <class T>
void Erase(std::vector<T>& v, int32_t slot) {
    if (static_cast<size_t>(slot) < v.size()) v.erase(v.begin() + slot);
}

}  // namespace

namespace {

// Added to the minute stamps of records up to version 3, which count from a day 11745 days later
// than the newer ones do.
constexpr int32_t OLD_TIME_STAMP_OFFSET = 16912800;  // 11745 days of 1440 minutes

// Measures the text as Encode will write it, not by its UTF-8 size, which can differ.
int32_t EncodedLength(const std::string& text) {
    return static_cast<int32_t>(BucketPacket::predictLengthPStringUTF8ToCP1252(text.data(), text.size(), false));
}

// Only ever grows, so entries left from a longer record may remain past the current count.
template <class T>
void GrowTo(std::vector<T>& v, size_t n) {
    if (v.size() < n) v.resize(n);
}

// The result tells the setters' callers whether anything changed; storing the same value again
// gives false.
template <class T>
bool Store(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

std::string TrimSpacesAndTabs(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpaceOrTab(text[begin])) ++begin;
    while (end > begin && IsSpaceOrTab(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool IsAsciiAlphaNumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsRegexSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool ClanSettings::m_verbose = false;
bool ClanSettings::m_fluttered = false;

// The first member becomes the owner inside DoAddMember. The record keeps hashes from the start,
// which that call needs in order to store ownerHash. The stamp is in whole minutes.
ClanSettings::ClanSettings(const std::string& name, int64_t ownerHash) : m_useUserHashes(true), m_clanName(name) {
    DoAddMember(ownerHash, std::string(), game::TimeTools::VoskDay());
    m_timeStamp = static_cast<int32_t>(SystemTimer::GetTimeSecs() / 60);
}

// The copy carries no clan hash, and it builds its own sorted index when asked for one.
std::shared_ptr<ClanSettings> ClanSettings::Copy() const {
    auto copy = std::make_shared<ClanSettings>(*this);
    copy->m_clanHash = 0;
    copy->m_sortedMemberIndex.clear();
    return copy;
}

// "  The--Red_Fox! " is trimmed, becomes "The  Red Fox " as other characters turn into spaces, and
// ends as "The Red Fox". A name with no ASCII letter or digit ends up empty.
std::string ClanSettings::ValidateClanName(const std::string& name) {
    if (name.empty()) return std::string();
    const std::string trimmed = TrimSpacesAndTabs(name);
    std::string kept;
    for (const char c : trimmed) {
        // The limit of 20 counts characters before runs of spaces are merged, so the result can be
        // shorter than 20 even when the input had more letters to give.
        if (kept.size() >= 20) break;
        if (IsAsciiAlphaNumeric(c))
            kept += c;
        else if (!kept.empty())
            kept += ' ';
    }
    // Runs of two or more white-space characters become one space.
    std::string collapsed;
    for (size_t i = 0; i < kept.size();) {
        size_t run = i;
        while (run < kept.size() && IsRegexSpace(kept[run])) ++run;
        // A run of one falls through to the branch below and is copied as it stands.
        if (run - i >= 2) {
            collapsed += ' ';
            i = run;
        } else {
            collapsed += kept[i++];
        }
    }
    return TrimSpacesAndTabs(collapsed);
}

// Returns the slot that changed, or -1 both when the hash is not found and when the member already
// had that state.
int32_t ClanSettings::SetMemberMuted(int64_t userHash, bool muted) {
    const int32_t slot = FindMember(userHash);
    return slot == -1 ? -1 : SetMemberMutedBySlot(slot, muted);
}

int32_t ClanSettings::SetMemberExtraInfo(int64_t userHash, int32_t value, uint32_t startBit, uint32_t endBit) {
    const int32_t slot = FindMember(userHash);
    return slot == -1 ? -1 : SetMemberExtraInfoBySlot(slot, value, startBit, endBit);
}

bool ClanSettings::SetAllowNonMembers(bool allow) { return Store(m_allowNonMembers, allow); }
bool ClanSettings::SetRankTalk(int8_t rank) { return Store(m_rankTalk, rank); }
bool ClanSettings::SetRankKick(int8_t rank) { return Store(m_rankKick, rank); }
bool ClanSettings::SetRankLootShare(int8_t rank) { return Store(m_rankLootShare, rank); }
bool ClanSettings::SetCoinShare(int8_t share) { return Store(m_coinShare, share); }

bool ClanSettings::Decode(BucketPacket& packet) {
    const int32_t version = packet.g1();
    // The version is only logged; reading goes on, and the version tests below choose which fields
    // are expected.
    if (packet.Ok() && (version < 1 || version > RECORD_VERSION))
        LOG_WARN("%s %i", m_fluttered ? "" : "Unsupported ClanSettings version: ", version);
    const uint8_t flags = packet.g1();
    m_useUserHashes = (flags & 1) != 0;
    m_useDisplayNames = (flags & 2) != 0;
    // Arrays the record does not carry are emptied, so that names or hashes from an earlier decode
    // do not stay beside the new members.
    if (!m_useUserHashes) {
        m_memberUserHashes.clear();
        m_bannedUserHashes.clear();
    }
    if (!m_useDisplayNames) {
        m_memberDisplayNames.clear();
        m_bannedDisplayNames.clear();
    }
    m_updateNum = packet.g4s();
    m_timeStamp = packet.g4s();
    // Wraps like the 32-bit minutes it is: the stamp comes from the server.
    if (version <= 3 && m_timeStamp != 0)
        m_timeStamp = static_cast<int32_t>(static_cast<uint32_t>(m_timeStamp) + OLD_TIME_STAMP_OFFSET);
    m_memberCount = packet.g2();
    m_bannedCount = packet.g1();
    m_clanName = packet.gStringCP1252ToUTF8(false);
    // Fields added by a later version are read only from that version on; reading them from an
    // older record would shift what follows.
    if (version >= 4) m_nameStamp = packet.g4s();
    m_allowNonMembers = packet.g1() == 1;
    m_rankTalk = packet.g1s();
    m_rankKick = packet.g1s();
    m_rankLootShare = packet.g1s();
    m_coinShare = packet.g1s();
    // A header cut short leaves no members or banned users, so the counts cannot point at entries
    // that were not read.
    if (!packet.Ok()) {
        m_memberCount = 0;
        m_bannedCount = 0;
        return false;
    }
    m_sortedMemberIndex.clear();
    const size_t members = static_cast<size_t>(m_memberCount);
    // Room for no more members than the rest of the record can hold: each
    // takes its fixed-size fields at least (a name may be empty), so one cut
    // short stops within it, and a count of 65,535 in a short record sizes
    // nothing for members that are not there.
    const uint64_t left = packet.GetSize() > packet.GetPos() ? packet.GetSize() - packet.GetPos() : 0;
    // The smallest size of one member: with hashes in version 6 it is 1 + 8 + 4 + 2 + 1 = 16
    // bytes. Name bytes are left out, which can only make the room larger.
    const uint64_t perMember =
        1 + (m_useUserHashes ? 8 : 0) + (version >= 2 ? 4 : 0) + (version >= 5 ? 2 : 0) + (version >= 6 ? 1 : 0);
    // The extra one is for the member at which the packet runs out, as its fields are stored
    // before Ok() is tested. With 40 bytes left and 16 per member, 40 / 16 + 1 = 3 entries are
    // enough for any count.
    const size_t room = static_cast<size_t>(std::min<uint64_t>(members, left / perMember + 1));
    if (room > 0) {
        if (m_useUserHashes) GrowTo(m_memberUserHashes, room);
        if (m_useDisplayNames) GrowTo(m_memberDisplayNames, room);
        GrowTo(m_memberRanks, room);
        GrowTo(m_memberExtraInfo, room);
        GrowTo(m_memberJoinDays, room);
        // The four arrays without a flag are sized together, because later code indexes them by
        // member slot without asking whether they exist.
        GrowTo(m_memberMuted, room);
    }
    for (size_t i = 0; i < members; ++i) {
        // Holds because the loop returns at the first member that does not fit, and that one is
        // still within the room.
        TVK_ASSERT(i < room);
        if (m_useUserHashes) m_memberUserHashes[i] = packet.g8s();
        if (m_useDisplayNames) m_memberDisplayNames[i] = packet.gStringCP1252ToUTF8(false);
        m_memberRanks[i] = packet.g1s();
        // Fields the version lacks are set to 0 and not skipped, since the arrays may still hold
        // values from an earlier decode.
        m_memberExtraInfo[i] = version >= 2 ? packet.g4s() : 0;
        m_memberJoinDays[i] = version >= 5 ? packet.g2() : 0;
        m_memberMuted[i] = version >= 6 ? (packet.g1() == 1 ? 1 : 0) : 0;
        if (!packet.Ok()) {
            // Cut short: the members read whole are the record's.
            m_memberCount = static_cast<int32_t>(i);
            // The banned list comes after the members, so none of it was read.
            m_bannedCount = 0;
            SetCurrentAndReplacementOwners();
            return false;
        }
    }
    // Needs the final member count and ranks, so it runs after the loop. The early return above
    // calls it too, so that the members kept have an owner as well.
    SetCurrentAndReplacementOwners();
    const size_t banned = static_cast<size_t>(m_bannedCount);
    if (banned > 0) {
        // The count was read from one byte, so at most 255 entries are made and no check against
        // the remaining bytes is needed.
        if (m_useUserHashes) GrowTo(m_bannedUserHashes, banned);
        if (m_useDisplayNames) GrowTo(m_bannedDisplayNames, banned);
    }
    for (size_t i = 0; i < banned; ++i) {
        if (m_useUserHashes) m_bannedUserHashes[i] = packet.g8s();
        if (m_useDisplayNames) m_bannedDisplayNames[i] = packet.gStringCP1252ToUTF8(false);
        if (!packet.Ok()) {
            m_bannedCount = static_cast<int32_t>(i);
            return false;
        }
    }
    if (version >= 3) {
        const uint32_t count = packet.g2();
        // The old settings are dropped only when the record brings new ones, so a count of 0
        // leaves the map as it was.
        if (count > 0 && packet.Ok()) {
            m_extraSettings.clear();
            for (uint32_t i = 0; i < count && packet.Ok(); ++i) {
                // The top two bits are the type and the lower 30 the key. Header 0x40000005 is
                // type 1 with key 5.
                const uint32_t header = packet.g4();
                const int32_t type = static_cast<int32_t>(header >> 30);
                const int64_t key = header & 0x3FFFFFFF;
                if (type == ExtraSettingsParam::INT) {
                    const int32_t value = packet.g4s();
                    // The value is stored only if it was read whole, so a cut-off setting does not
                    // enter the map.
                    if (packet.Ok()) m_extraSettings[key] = ExtraSettingsParam(type, value, std::string());
                } else if (type == ExtraSettingsParam::LONG) {
                    const int64_t value = packet.g8s();
                    if (packet.Ok()) m_extraSettings[key] = ExtraSettingsParam(type, value, std::string());
                } else if (type == ExtraSettingsParam::STRING) {
                    std::string text = packet.gStringCP1252ToUTF8(false);
                    if (packet.Ok()) m_extraSettings[key] = ExtraSettingsParam(type, 0, std::move(text));
                }
            }
        }
    }
    return packet.Ok();
}

// Writes the newest version whatever version was decoded. The arguments, not the record's own
// flags, decide whether hashes and names go out. A mismatch is logged and the write continues.
void ClanSettings::Encode(BucketPacket& packet, bool storeUserHashes, bool storeDisplayNames,
                          bool includeExtraSettings) const {
    if (!storeUserHashes && !storeDisplayNames) LOG_DEBUG("Must encode with at least one of UserHashes or DisplayNames!");
    if (storeUserHashes && !m_useUserHashes) LOG_DEBUG("Asked to store UserHashes when not present");
    if (storeDisplayNames && !m_useDisplayNames) LOG_DEBUG("Asked to store DisplayNames when not present");
    // What the record does not keep goes out as 0 and empty names.
    const auto at = [](const auto& v, int32_t i, auto fallback) {
        // The fallback also fixes the type that is returned, which is why the calls below spell
        // out int64_t(0) or int8_t(0).
        return static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : fallback;
    };
    packet.p1(RECORD_VERSION);
    packet.p1((storeUserHashes ? 1 : 0) | (storeDisplayNames ? 2 : 0));
    packet.p4(m_updateNum);
    packet.p4(m_timeStamp);
    packet.p2(m_memberCount);
    packet.p1(m_bannedCount);
    packet.pStringUTF8ToCP1252(m_clanName, false);
    packet.p4(m_nameStamp);
    packet.p1(m_allowNonMembers ? 1 : 0);
    packet.p1(m_rankTalk);
    packet.p1(m_rankKick);
    packet.p1(m_rankLootShare);
    packet.p1(m_coinShare);
    for (int32_t i = 0; i < m_memberCount; ++i) {
        if (storeUserHashes) packet.p8(at(m_memberUserHashes, i, int64_t(0)));
        if (storeDisplayNames) packet.pStringUTF8ToCP1252(at(m_memberDisplayNames, i, std::string()), false);
        packet.p1(at(m_memberRanks, i, int8_t(0)));
        packet.p4(at(m_memberExtraInfo, i, int32_t(0)));
        packet.p2(at(m_memberJoinDays, i, int32_t(0)));
        packet.p1(at(m_memberMuted, i, int32_t(0)) ? 1 : 0);
    }
    for (int32_t i = 0; i < m_bannedCount; ++i) {
        if (storeUserHashes) packet.p8(at(m_bannedUserHashes, i, int64_t(0)));
        if (storeDisplayNames) packet.pStringUTF8ToCP1252(at(m_bannedDisplayNames, i, std::string()), false);
    }
    if (!includeExtraSettings || m_extraSettings.empty()) {
        // The count is written even when it is 0, because Decode expects it from version 3 on.
        packet.p2(0);
        return;
    }
    packet.p2(static_cast<int32_t>(m_extraSettings.size()));
    for (const auto& [key, param] : m_extraSettings) {
        // Key and type share one word, as Decode splits it: key 5 goes out as 0x00000005 for an
        // INT, 0x40000005 for a LONG and 0x80000005 for text. Decode gets back just the lower 30
        // bits as the key.
        const uint32_t k = static_cast<uint32_t>(key);
        if (param.m_type == ExtraSettingsParam::INT) {
            packet.p4(k);
            packet.p4(static_cast<int32_t>(param.m_value));
        } else if (param.m_type == ExtraSettingsParam::LONG) {
            packet.p4(k + 0x40000000u);
            packet.p8(param.m_value);
        } else {
            packet.p4(k + 0x80000000u);
            packet.pStringUTF8ToCP1252(param.m_text, false);
        }
    }
}

// Must follow Encode field by field; a field added there has to be counted here. It counts the
// extra settings, so for an Encode without them the result is too long, not too short.
int32_t ClanSettings::GetEncodeLength(bool storeUserHashes, bool storeDisplayNames) const {
    // The header up to the coin share takes 22 bytes without the clan name, and the count of extra
    // settings takes 2.
    int32_t length = 24 + EncodedLength(m_clanName);
    for (int32_t i = 0; i < m_memberCount; ++i) {
        // Rank 1, extra info 4, join day 2 and muted 1 make 8; a hash adds 8 more.
        length += storeUserHashes ? 16 : 8;
        if (storeDisplayNames && static_cast<size_t>(i) < m_memberDisplayNames.size())
            length += EncodedLength(m_memberDisplayNames[static_cast<size_t>(i)]);
        else if (storeDisplayNames)
            length += 1;
    }
    for (int32_t i = 0; i < m_bannedCount; ++i) {
        if (storeUserHashes) length += 8;
        if (storeDisplayNames && static_cast<size_t>(i) < m_bannedDisplayNames.size())
            length += EncodedLength(m_bannedDisplayNames[static_cast<size_t>(i)]);
        else if (storeDisplayNames)
            length += 1;
    }
    for (const auto& [key, param] : m_extraSettings) {
        if (param.m_type == ExtraSettingsParam::INT)
            length += 8;
        else if (param.m_type == ExtraSettingsParam::LONG)
            length += 12;
        else if (param.m_type == ExtraSettingsParam::STRING)
            length += 4 + EncodedLength(param.m_text);
        else
            length += 4;
    }
    return length;
}

int32_t ClanSettings::GetMaximumSize(bool storeUserHashes, bool storeDisplayNames, int32_t memberCount,
                                     int32_t bannedCount, int32_t extraCount) {
    return 8 * memberCount + 12 * bannedCount + 85 * extraCount + 2545 + (storeUserHashes ? 4800 : 0) +
           (storeDisplayNames ? 7800 : 0);
}

// Hash 0 means no user and also fills unused entries, so it is turned away before the search. The
// count bounds the search because entries past it may be old or padding.
int32_t ClanSettings::FindBanned(int64_t userHash) const {
    if (userHash == 0 || !m_useUserHashes) return -1;
    for (int32_t i = 0; i < m_bannedCount && static_cast<size_t>(i) < m_bannedUserHashes.size(); ++i)
        if (m_bannedUserHashes[static_cast<size_t>(i)] == userHash) return i;
    return -1;
}

// Names are compared exactly, case included, and the first match wins.
int32_t ClanSettings::FindMember(const std::string& name) const {
    if (name.empty() || !m_useDisplayNames) return -1;
    for (int32_t i = 0; i < m_memberCount && static_cast<size_t>(i) < m_memberDisplayNames.size(); ++i)
        if (m_memberDisplayNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

// The rank array covers the counted members, so a slot that was found can index it directly. The
// name getters test the size, since a record may keep no names.
int8_t ClanSettings::GetMemberRank(int64_t userHash) const {
    const int32_t slot = FindMember(userHash);
    return slot == -1 ? int8_t(-1) : m_memberRanks[static_cast<size_t>(slot)];
}

int32_t ClanSettings::GetMemberJoinVoskday(int64_t userHash) const {
    const int32_t slot = FindMember(userHash);
    return slot == -1 ? -1 : m_memberJoinDays[static_cast<size_t>(slot)];
}

bool ClanSettings::GetMemberMuted(int64_t userHash) const {
    const int32_t slot = FindMember(userHash);
    return slot != -1 && m_memberMuted[static_cast<size_t>(slot)] != 0;
}

int32_t ClanSettings::GetMemberExtraInfo(int64_t userHash, uint32_t startBit, uint32_t endBit) const {
    const int32_t slot = FindMember(userHash);
    return slot == -1 ? 0 : GetMemberExtraInfoBySlot(slot, startBit, endBit);
}

std::string ClanSettings::GetMemberDisplayName(int64_t userHash) const {
    const int32_t slot = FindMember(userHash);
    return slot != -1 && static_cast<size_t>(slot) < m_memberDisplayNames.size()
               ? m_memberDisplayNames[static_cast<size_t>(slot)]
               : std::string();
}

std::string ClanSettings::GetBannedDisplayName(int64_t userHash) const {
    const int32_t slot = FindBanned(userHash);
    return slot != -1 && static_cast<size_t>(slot) < m_bannedDisplayNames.size()
               ? m_bannedDisplayNames[static_cast<size_t>(slot)]
               : std::string();
}

// Slots ordered by name with ASCII capitals folded: "bob" in slot 0 and "Alice" in slot 1 give 1,
// 0. Equal names fall back to slot order, as do members without names. The result is kept until
// the member list changes.
std::vector<int32_t> ClanSettings::GetMemberSortedIndex() {
    // Empty means not built yet, so code that adds, removes or reloads members has to clear the
    // index.
    if (m_sortedMemberIndex.empty() && m_memberCount > 0) {
        std::vector<std::pair<std::string, int32_t>> order;
        for (int32_t i = 0; i < m_memberCount; ++i) {
            std::string name =
                static_cast<size_t>(i) < m_memberDisplayNames.size() ? m_memberDisplayNames[static_cast<size_t>(i)] : "";
            for (char& c : name)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            order.emplace_back(std::move(name), i);
        }
        std::sort(order.begin(), order.end());
        for (const auto& entry : order) m_sortedMemberIndex.push_back(entry.second);
    }
    return m_sortedMemberIndex;
}

// The checks here and in AddBanned mirror each other, so that one hash is not put on both lists.
// DoAddMember itself does none of them.
bool ClanSettings::AddMember(int64_t userHash, int32_t joinDay) {
    if (m_memberCount >= MEMBER_LIMIT || IsAffined(userHash) || IsBanned(userHash)) return false;
    DoAddMember(userHash, std::string(), joinDay);
    return true;
}

// Returns the slot the member had. After the call that number belongs to the next member, if there
// is one.
int32_t ClanSettings::DeleteMember(int64_t userHash) {
    const int32_t slot = FindMember(userHash);
    if (slot != -1) DoDeleteMember(slot);
    return slot;
}

bool ClanSettings::AddBanned(int64_t userHash) {
    if (m_bannedCount >= BANNED_LIMIT || IsBanned(userHash) || IsAffined(userHash)) return false;
    DoAddBanned(userHash, std::string());
    return true;
}

int32_t ClanSettings::DeleteBanned(int64_t userHash) {
    const int32_t slot = FindBanned(userHash);
    if (slot != -1) DoDeleteBanned(slot);
    return slot;
}

int32_t ClanSettings::SetMemberRank(int64_t userHash, int8_t rank) {
    const int32_t slot = FindMember(userHash);
    return slot == -1 ? -1 : SetMemberRankBySlot(slot, rank);
}

int32_t ClanSettings::FindMember(int64_t userHash) const {
    if (userHash == 0 || !m_useUserHashes) return -1;
    for (int32_t i = 0; i < m_memberCount && static_cast<size_t>(i) < m_memberUserHashes.size(); ++i)
        if (m_memberUserHashes[static_cast<size_t>(i)] == userHash) return i;
    return -1;
}

// An absent key and a key stored with another type both give no value; a LONG is not narrowed.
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

// The upper bits are cut first and the rest is shifted down. For word 0x1234 and bits 4 to 11,
// 0x1234 & 0xFFF = 0x234, and shifted by 4 that is 0x23.
std::optional<int32_t> ClanSettings::GetExtraSettingAsIntVarbit(int32_t key, uint32_t startBit, uint32_t endBit) const {
    const std::optional<int32_t> word = GetExtraSettingAsInt(key);
    if (!word || startBit >= 32) return std::nullopt;
    return static_cast<int32_t>((static_cast<uint32_t>(*word) & BitsUpTo(endBit)) >> startBit);
}

int32_t ClanSettings::GetMemberExtraInfoBySlot(int32_t slot, uint32_t startBit, uint32_t endBit) const {
    if (!IsMemberSlot(slot) || static_cast<size_t>(slot) >= m_memberExtraInfo.size() || startBit >= 32) return 0;
    const int32_t word = m_memberExtraInfo[static_cast<size_t>(slot)];
    // The shift is done on a signed value, so a field that includes bit 31 keeps its sign: bits 28
    // to 31 of 0xF0000000 give -1, where GetExtraSettingAsIntVarbit gives 15.
    return static_cast<int32_t>(static_cast<uint32_t>(word) & BitsUpTo(endBit)) >> startBit;
}

// Brings the arrays to one size together so that a slot is valid in all that are kept. An array
// that was longer is cut, which loses nothing while size is above the member count.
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
    // Only presence is compared: a hash counts as given when it is above 0, a name when it is not
    // empty.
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
    // Growth is by a few spare slots: with 3 members and full arrays the size becomes 8, so the
    // next four additions need no resize.
    if (slot >= m_memberRanks.size() || (m_useUserHashes && slot >= m_memberUserHashes.size()) ||
        (m_useDisplayNames && slot >= m_memberDisplayNames.size()))
        ExtendMemberList(slot + 5);
    if (m_useUserHashes) m_memberUserHashes[slot] = userHash;
    if (m_useDisplayNames) m_memberDisplayNames[slot] = name;
    // A clan without an owner makes the newcomer its owner; with one, the newcomer starts at rank
    // 0.
    if (m_currentOwnerSlot == -1) {
        m_currentOwnerSlot = m_memberCount;
        m_memberRanks[slot] = RANK_OWNER;
    } else {
        m_memberRanks[slot] = 0;
    }
    // The slot may hold values of an earlier member, so the remaining fields are written out too.
    m_memberExtraInfo[slot] = 0;
    m_memberJoinDays[slot] = joinDay;
    m_memberMuted[slot] = 0;
    ++m_memberCount;
    m_sortedMemberIndex.clear();
}

// Later members move down by one: removing slot 1 of 4 turns slots 2 and 3 into 1 and 2. Slots a
// caller noted before are stale after that.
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
        // The owner slots may have shifted or lost their member, so they are worked out again.
        // This must follow both the lower count and the erased ranks, as it reads the two.
        SetCurrentAndReplacementOwners();
    } else {
        // The last member is gone, so spare entries are dropped as well and no owner is left. The
        // next member added then becomes the owner.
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
    // Unlike DoDeleteMember it returns without a log line.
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

// The highest rank wins and the lowest slot wins a tie. The winner is then raised to RANK_OWNER,
// whatever rank it held, so this changes ranks as well as finding slots.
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
            // A leader with the replacement rank that is overtaken becomes the replacement. With
            // the replacement rank in slot 0 and the owner in slot 1, slot 0 ends as replacement
            // and slot 1 as owner.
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

// Owner rank cannot be given here; SetOwnerBySlot does that. An unchanged rank gives -1, like a
// refusal.
int32_t ClanSettings::SetMemberRankBySlot(int32_t slot, int8_t rank) {
    if (!IsMemberSlot(slot) || rank >= RANK_OWNER) return -1;
    // The owner's rank can be changed only while a replacement exists, since the rescan would
    // otherwise just pick from ordinary ranks.
    if (slot == m_currentOwnerSlot &&
        !(m_replacementOwnerSlot >= 0 && m_memberRanks[static_cast<size_t>(m_replacementOwnerSlot)] >= RANK_REPLACEMENT_OWNER))
        return -1;
    int8_t& stored = m_memberRanks[static_cast<size_t>(slot)];
    if (stored == rank) return -1;
    stored = rank;
    // A changed rank can affect both owner slots, so they are found again at once.
    SetCurrentAndReplacementOwners();
    return slot;
}

bool ClanSettings::SetOwnerBySlot(int32_t slot) {
    if (!IsMemberSlot(slot) || slot == m_currentOwnerSlot || m_memberRanks[static_cast<size_t>(slot)] == RANK_OWNER)
        return false;
    // The old owner steps down to the replacement rank and takes the replacement slot. Doing this
    // before the new owner is stored matters, because m_currentOwnerSlot is overwritten below.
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

// Replaces only bits startBit to endBit. Writing 3 to bits 4 to 7 of 0x12 uses mask 0xF0 and bits
// 0x30; 0x10 differs from 0x30, so the word becomes 0x02 | 0x30 = 0x32. Value bits too high for
// the field are cut off.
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
    // try_emplace adds the setting only if the key is new, so one lookup serves both cases.
    auto [it, added] = m_extraSettings.try_emplace(key, type, value, std::string());
    if (!added) {
        // The type counts as part of the value: the same number stored as LONG over INT is a
        // change and replaces the entry.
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
    // The text is cut before the comparison, so a longer text whose kept part equals the stored
    // one counts as unchanged. The limit counts bytes.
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
    // With no INT under the key there are no bits to keep, so the word starts with zeros outside
    // the field. This returns true even when the field itself is 0, because an entry was made or
    // replaced.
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
