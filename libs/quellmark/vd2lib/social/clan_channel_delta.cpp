/*
 * Turns a clan channel update between its packet form and a list of entry objects, and applies
 * that list to a channel. Decode reads the clan hash and update number and hands MakeEntry to
 * DecodeDeltaEntries, so that entries are built by type number; Encode writes the same layout
 * back. ApplyToClanChannel first compares the stored hash and number with the channel's, then runs
 * the entries in list order on a copy. The builder methods at the end append entries in call
 * order, and that order matters because slots shift. An entry's Decode and Encode must keep their
 * fields in the same order.
 */
#include "quellmark/vd2lib/social/clan_channel_delta.h"

#include <cstdio>
#include <utility>

#include "logger/logger.h"
#include "quellmark/vd2lib/social/clan_update_fields.h"

namespace tvk::quellmark::vd2lib::social {

using Delta = ClanChannelDelta;

namespace {

// Both flags are static members of ClanChannel, so they switch entry tracing for all deltas at
// once.
bool Traced() { return ClanChannel::m_verbose && !ClanChannel::m_fluttered; }

// The case numbers must agree with what GetID returns in the classes. A number that is not listed
// gives an empty pointer instead of an entry.
shared_ptr<Delta::ClanChannelDeltaEntry> MakeEntry(int type) {
    switch (type) {
        case 1: return tvk::make_shared<Delta::AddUser>();
        case 2: return tvk::make_shared<Delta::UpdateUserDetails>();
        case 3: return tvk::make_shared<Delta::DeleteUser>();
        case 4: return tvk::make_shared<Delta::UpdateClanChannelBaseSettings>();
        case 5: return tvk::make_shared<Delta::UpdateUserDetailsV2>();
        default: return {};
    }
}

}  // namespace

// The reads run on without a check in between, so the fields can be relied on only when the final
// Ok() is true.
bool Delta::AddUser::Decode(BucketPacket& packet) {
    m_userHash = ReadOptionalUserHash(packet);
    m_name = packet.gStringCP1252ToUTF8(false);
    m_world = packet.g2();
    m_rank = packet.g1s();
    m_detailValue = packet.g8s();
    TraceUserEntry(Traced(), m_userHash, m_name);
    return packet.Ok();
}

// An absent hash asked to be stored goes out as absent: its eight 0xFF
// bytes would read back as absent after the first and leave seven to be
// read as the name.
void Delta::AddUser::Encode(BucketPacket& packet, bool storeUserHashes, bool) const {
    // This is a log line and not a refusal: the entry is still written.
    if (storeUserHashes && m_userHash == -1)
        LOG_DEBUG("addMember.encode() was asked to storeUserHashes but userhash not present!");
    WriteOptionalUserHash(packet, storeUserHashes && m_userHash != -1, m_userHash);
    TraceUserEntry(Traced(), m_userHash, m_name);
    packet.pStringUTF8ToCP1252(m_name, false);
    packet.p2(m_world);
    packet.p1(m_rank);
    packet.p8(m_detailValue);
}

// The entry names no existing slot, so there is nothing to mismatch and it returns true.
bool Delta::AddUser::Apply(ClanChannel& channel) const {
    auto user = std::make_shared<ClanChannelUser>();
    user->m_userHash = m_userHash;
    user->m_rank = m_rank;
    user->m_world = m_world;
    user->m_displayName = DisplayName(m_name, 0);
    user->m_detailValue = m_detailValue;
    channel.DoAddUser(std::move(user));
    return true;
}

// The order differs from AddUser: the slot leads and the name comes last. UpdateUserDetailsV2
// embeds this body, so a change here alters two entry types.
bool Delta::UpdateUserDetails::Decode(BucketPacket& packet) {
    m_slot = packet.g2();
    m_rank = packet.g1s();
    m_world = packet.g2();
    m_detailValue = packet.g8s();
    m_name = packet.gStringCP1252ToUTF8(false);
    return packet.Ok();
}

void Delta::UpdateUserDetails::Encode(BucketPacket& packet, bool, bool) const {
    packet.p2(m_slot);
    packet.p1(m_rank);
    packet.p2(m_world);
    packet.p8(m_detailValue);
    packet.pStringUTF8ToCP1252(m_name, false);
}

bool Delta::UpdateUserDetails::Apply(ClanChannel& channel) const {
    // The slot is looked up in the channel as the earlier entries left it. The null test comes
    // before the first write, so a refused update changes no user.
    ClanChannelUser* user = channel.GetUser(m_slot);
    if (user == nullptr) return false;
    user->m_rank = m_rank;
    user->m_world = m_world;
    user->m_detailValue = m_detailValue;
    user->m_displayName = DisplayName(m_name, 0);
    return true;
}

bool Delta::DeleteUser::Decode(BucketPacket& packet) {
    m_slot = packet.g2();
    m_byteValue = packet.g1();
    m_userHash = ReadOptionalUserHash(packet);
    return packet.Ok();
}

void Delta::DeleteUser::Encode(BucketPacket& packet, bool storeUserHashes, bool) const {
    packet.p2(m_slot);
    packet.p1(m_byteValue);
    WriteOptionalUserHash(packet, storeUserHashes && m_userHash != -1, m_userHash);
}

// The slot alone picks the user to remove.
bool Delta::DeleteUser::Apply(ClanChannel& channel) const {
    if (channel.GetUser(m_slot) == nullptr) return false;
    channel.DoDeleteUser(m_slot);
    return true;
}

bool Delta::UpdateClanChannelBaseSettings::Decode(BucketPacket& packet) {
    m_name = packet.gStringCP1252ToUTF8(false);
    // An empty name ends the body: no settings follow it, and reading on would eat the bytes of
    // the next entry. Encode stops at the same point.
    if (m_name.empty()) return packet.Ok();
    m_allowNonMembers = packet.g1() == 1;
    m_rankTalk = packet.g1s();
    m_rankKick = packet.g1s();
    return packet.Ok();
}

void Delta::UpdateClanChannelBaseSettings::Encode(BucketPacket& packet, bool, bool) const {
    packet.pStringUTF8ToCP1252(m_name, false);
    if (m_name.empty()) return;
    packet.p1(m_allowNonMembers ? 1 : 0);
    packet.p1(m_rankTalk);
    packet.p1(m_rankKick);
}

bool Delta::UpdateClanChannelBaseSettings::Apply(ClanChannel& channel) const {
    channel.m_name = m_name;
    // With an empty name the entry carried no settings, so the channel loses its name but keeps
    // its talk, kick and non-member rules.
    if (m_name.empty()) return true;
    channel.m_allowNonMembers = m_allowNonMembers;
    channel.m_rankTalk = m_rankTalk;
    channel.m_rankKick = m_rankKick;
    return true;
}

bool Delta::UpdateUserDetailsV2::Decode(BucketPacket& packet) {
    packet.g1();  // always 1
    // The class name in front makes this a direct call; a plain Decode would call this override
    // again without end. A body cut short returns here, before the flag is read.
    if (!UpdateUserDetails::Decode(packet)) return false;
    m_userFlag = packet.g1() == 1;
    return packet.Ok();
}

void Delta::UpdateUserDetailsV2::Encode(BucketPacket& packet, bool storeUserHashes, bool storeDisplayNames) const {
    // Decode skips one byte before the slot, so leaving this out would shift the fields after it
    // by a byte.
    packet.p1(1);
    UpdateUserDetails::Encode(packet, storeUserHashes, storeDisplayNames);
    packet.p1(m_userFlag ? 1 : 0);
}

bool Delta::UpdateUserDetailsV2::Apply(ClanChannel& channel) const {
    if (!UpdateUserDetails::Apply(channel)) return false;
    // The base Apply has just found this slot, so GetUser is used here without a null test.
    channel.GetUser(m_slot)->m_userFlag = m_userFlag;
    return true;
}

bool Delta::Decode(BucketPacket& packet) {
    m_clanHash = packet.g8s();
    m_updateNum = packet.g8s();
    const char* unknown = ClanChannel::m_fluttered ? "" : "Unrecognised ClanChannelDelta type in decode()";
    if (DecodeDeltaEntries(packet, m_entries, MakeEntry, unknown)) return true;
    // DecodeDeltaEntries can fail with the packet still intact, as for an unknown type, so this
    // warning is kept for a packet that has really run out.
    if (!packet.Ok()) LOG_WARN("Clan channel delta cut short: %s", packet.ErrorText());
    return false;
}

void Delta::Encode(BucketPacket& packet, bool storeUserHashes, bool storeDisplayNames) const {
    packet.p8(m_clanHash);
    packet.p8(m_updateNum);
    EncodeDeltaEntries(packet, m_entries, storeUserHashes, storeDisplayNames);
}

bool Delta::ApplyToClanChannel(ClanChannel& channel) const {
    // Both values must match. A delta made at update 7 applies to that clan's channel at 7 and
    // leaves it at 8, so applying it a second time is refused.
    if (channel.m_clanHash != m_clanHash || channel.m_updateNum != m_updateNum) {
        char text[256];
        // The casts give %lld the type it expects on platforms where int64_t is a plain long.
        std::snprintf(text, sizeof text,
                      "ClanChannelDelta.applyToClanChannel(): Credentials do not match! "
                      " cc.clanHash:%lld cc.updateNum:%lld clanHash:%lld updateNum:%lld",
                      static_cast<long long>(channel.m_clanHash), static_cast<long long>(channel.m_updateNum),
                      static_cast<long long>(m_clanHash), static_cast<long long>(m_updateNum));
        LOG_WARN("%s", ClanChannel::m_fluttered ? "" : text);
        return false;
    }
    // Entries build on the ones before them (a removal moves the later
    // slots), so each is tried on a copy; the channel takes the copy only
    // when every entry fitted.
    ClanChannel next = channel.DeepCopy();
    // Counts entries from 0, for the warning only.
    int32_t position = 0;
    for (const ClanChannelDeltaEntry* e = m_entries.front(); e; e = m_entries.next(*e), ++position) {
        if (!e->Apply(next)) {
            LOG_WARN("Clan channel delta refused: entry %d (type %d) does not fit the channel", position, e->GetID());
            return false;
        }
    }
    // One step for the whole delta, however many entries it holds; an empty list still advances
    // the number.
    ++next.m_updateNum;
    channel = std::move(next);
    return true;
}

void Delta::AddUserToEntryList(int64_t userHash, const std::string& name, int32_t world, int8_t rank,
                               int64_t detailValue) {
    Append<AddUser>(userHash, name, world, rank, detailValue);
}
// Slots count from the state after the entries already in the list. To remove the users at slots 2
// and 5, append 2 and then 4, or 5 and then 2.
void Delta::DeleteUserInEntryList(int32_t slot, int32_t byteValue, int64_t userHash) {
    Append<DeleteUser>(slot, byteValue, userHash);
}
void Delta::UpdateUserDetailsInEntryList(int32_t slot, int8_t rank, int32_t world, int64_t detailValue,
                                         const std::string& name, bool userFlag) {
    Append<UpdateUserDetailsV2>(slot, rank, world, detailValue, name, userFlag);
}
// With an empty name the other three values are neither encoded nor applied.
void Delta::UpdateBaseSettingsInEntryList(const std::string& name, bool allowNonMembers, int8_t rankTalk,
                                          int8_t rankKick) {
    Append<UpdateClanChannelBaseSettings>(name, allowNonMembers, rankTalk, rankKick);
}

}  // namespace tvk::quellmark::vd2lib::social
