/*
 * Carries changes to a clan record as an ordered list of typed entries. The making side queues
 * entries, may fill in names for the hashes they add, and encodes them into a packet. The reading
 * side builds each entry from its type number, decodes it, and applies the list to a record whose
 * update number matches. An entry's decode and encode must keep the same field order. Applying
 * works on a copy, so a delta takes effect whole or not at all, and then moves the record's update
 * number on by one.
 */
#include "quellmark/vd2lib/social/clan_settings_delta.h"

#include "logger/logger.h"
#include "quellmark/torvik3/core/utils/userhash_tools.h"
#include "quellmark/vd2lib/social/clan_update_fields.h"

namespace tvk::quellmark::vd2lib::social {

using Delta = ClanSettingsDelta;

namespace {

// The second switch overrides the first: with both on, nothing is traced. Both are read again at
// each call, so a change shows from the next entry on.
bool Traced() { return ClanSettings::m_verbose && !ClanSettings::m_fluttered; }

// A bit field of a 32-bit word runs from its start to its end bit.
bool IsBitRange(uint32_t startBit, uint32_t endBit) { return startBit <= endBit && endBit <= 31; }

// The additions' hash and name: an absent hash or name that was asked to
// be stored is logged; the name is written anyway, the hash as absent (its
// eight 0xFF bytes would read back as absent after the first, leaving seven
// to be read as the next fields). A name not stored is written empty.
void EncodeAddition(BucketPacket& packet, const char* what, bool storeUserHashes, bool storeDisplayNames,
                    int64_t userHash, const std::string& name) {
    // A hash of -1 stands for absent. The message is only a diagnostic: encoding goes on, so the
    // entries that follow still land where a reader expects them.
    if (storeUserHashes && userHash == -1)
        LOG_DEBUG("%s.encode() was asked to storeUserHashes but userhash not present!", what);
    // The hash is written as present only when it was asked for and exists. Both other cases look
    // the same to a reader.
    WriteOptionalUserHash(packet, storeUserHashes && userHash != -1, userHash);
    if (Traced()) LOG_INFO(storeUserHashes && userHash != -1 ? "Pushed userhash" : "pushed 255");
    // The trace is handed the hash and name the entry holds, not what was written, so it may
    // differ from the packet when storing is switched off.
    TraceUserEntry(Traced(), userHash, name);
    if (storeDisplayNames && name.empty())
        LOG_DEBUG("%s.encode() was asked to storeDisplayNames but display name not present!", what);
    // The string is written even when names are not stored, because the decoders of the additions
    // read one unconditionally. Leaving it out would shift the fields behind it.
    packet.pStringUTF8ToCP1252(storeDisplayNames ? name : std::string(), false);
}

}  // namespace

// The older form of an addition: hash and name, with no join day. The packet is asked once, after
// the last read, so the fields are already assigned when this returns false.
bool Delta::AddMemberOldV1::Decode(BucketPacket& packet) {
    m_userHash = ReadOptionalUserHash(packet);
    m_name = packet.gStringCP1252ToUTF8(false);
    TraceUserEntry(Traced(), m_userHash, m_name);
    return packet.Ok();
}
void Delta::AddMemberOldV1::Encode(BucketPacket& packet, bool storeUserHashes, bool storeDisplayNames) const {
    EncodeAddition(packet, "addMember", storeUserHashes, storeDisplayNames, m_userHash, m_name);
}
bool Delta::AddMemberOldV1::Apply(ClanSettings& settings) const {
    // This form carries no join day, so the member gets day 0.
    settings.DoAddMember(m_userHash, m_name, 0);
    return true;
}

bool Delta::SetMemberRank::Decode(BucketPacket& packet) {
    m_slot = packet.g2();
    m_rank = packet.g1s();
    return packet.Ok();
}
void Delta::SetMemberRank::Encode(BucketPacket& packet, bool, bool) const {
    packet.p2(m_slot);
    packet.p1(m_rank);
}
bool Delta::SetMemberRank::Apply(ClanSettings& settings) const {
    // Slots count from 0, so in a clan of 3 the slots 0 to 2 pass and 3 refuses the whole delta.
    // The check must come first, because the setter answers -1 both for a wrong slot and for an
    // unchanged rank.
    if (!settings.IsMemberSlot(m_slot)) return false;
    // The result is ignored on purpose of the rule above: giving rank 100 to a member who already
    // has it changes nothing, yet the entry still fits.
    settings.SetMemberRankBySlot(m_slot, m_rank);
    return true;
}

bool Delta::AddBanned::Decode(BucketPacket& packet) {
    m_userHash = ReadOptionalUserHash(packet);
    m_name = packet.gStringCP1252ToUTF8(false);
    TraceUserEntry(Traced(), m_userHash, m_name);
    return packet.Ok();
}
void Delta::AddBanned::Encode(BucketPacket& packet, bool storeUserHashes, bool storeDisplayNames) const {
    EncodeAddition(packet, "addBanned", storeUserHashes, storeDisplayNames, m_userHash, m_name);
}
// Adding takes no slot, so there is nothing here to compare with the record and this entry never
// refuses a delta.
bool Delta::AddBanned::Apply(ClanSettings& settings) const {
    settings.DoAddBanned(m_userHash, m_name);
    return true;
}

bool Delta::UpdateClanSettingsBaseSettings::Decode(BucketPacket& packet) {
    // Only the value 1 means allowed; 0 and other values read as false.
    m_allowNonMembers = packet.g1() == 1;
    m_rankTalk = packet.g1s();
    m_rankKick = packet.g1s();
    m_rankLootShare = packet.g1s();
    m_coinShare = packet.g1s();
    return packet.Ok();
}
void Delta::UpdateClanSettingsBaseSettings::Encode(BucketPacket& packet, bool, bool) const {
    packet.p1(m_allowNonMembers ? 1 : 0);
    packet.p1(m_rankTalk);
    packet.p1(m_rankKick);
    packet.p1(m_rankLootShare);
    packet.p1(m_coinShare);
}
bool Delta::UpdateClanSettingsBaseSettings::Apply(ClanSettings& settings) const {
    // All five settings are replaced together. The entry cannot say that one of them is to stay as
    // it is, so it has to carry the old value for those that do not change.
    settings.m_allowNonMembers = m_allowNonMembers;
    settings.m_rankTalk = m_rankTalk;
    settings.m_rankKick = m_rankKick;
    settings.m_rankLootShare = m_rankLootShare;
    settings.m_coinShare = m_coinShare;
    return true;
}

bool Delta::DeleteMember::Decode(BucketPacket& packet) {
    m_slot = packet.g2();
    return packet.Ok();
}
void Delta::DeleteMember::Encode(BucketPacket& packet, bool, bool) const { packet.p2(m_slot); }
bool Delta::DeleteMember::Apply(ClanSettings& settings) const {
    // DoDeleteMember only logs a wrong slot and returns nothing, so this test is what turns it
    // into a refusal. In a clan of 3, deleting slot 2 twice in one delta fails at the second
    // entry, since slot 2 no longer exists by then.
    if (!settings.IsMemberSlot(m_slot)) return false;
    settings.DoDeleteMember(m_slot);
    return true;
}

bool Delta::DeleteBanned::Decode(BucketPacket& packet) {
    m_slot = packet.g2();
    return packet.Ok();
}
void Delta::DeleteBanned::Encode(BucketPacket& packet, bool, bool) const { packet.p2(m_slot); }
bool Delta::DeleteBanned::Apply(ClanSettings& settings) const {
    // Banned users have their own slot numbering, bounded by the banned count. A slot valid for a
    // member may be out of range here.
    if (!settings.IsBannedSlot(m_slot)) return false;
    settings.DoDeleteBanned(m_slot);
    return true;
}

bool Delta::SetMemberExtraInfo::Decode(BucketPacket& packet) {
    m_slot = packet.g2();
    m_value = packet.g4s();
    m_startBit = packet.g1();
    m_endBit = packet.g1();
    return packet.Ok();
}
void Delta::SetMemberExtraInfo::Encode(BucketPacket& packet, bool, bool) const {
    packet.p2(m_slot);
    packet.p4(m_value);
    packet.p1(m_startBit);
    packet.p1(m_endBit);
}
bool Delta::SetMemberExtraInfo::Apply(ClanSettings& settings) const {
    // Both bit numbers belong to the field: 4 to 7 names four bits, and 5 to 5 a single one. A
    // range of 7 to 4 or 0 to 32 refuses the delta. Being unsigned, the numbers need no lower
    // bound.
    if (!settings.IsMemberSlot(m_slot) || !IsBitRange(m_startBit, m_endBit)) return false;
    settings.SetMemberExtraInfoBySlot(m_slot, m_value, m_startBit, m_endBit);
    return true;
}

// The entry's type number, not a field in its body, tells an int setting from a long, a string or
// a bit field. That is why these four have separate entry kinds.
bool Delta::SetExtraSettingInt::Decode(BucketPacket& packet) {
    m_key = packet.g4s();
    m_value = packet.g4s();
    return packet.Ok();
}
void Delta::SetExtraSettingInt::Encode(BucketPacket& packet, bool, bool) const {
    packet.p4(m_key);
    packet.p4(m_value);
}
bool Delta::SetExtraSettingInt::Apply(ClanSettings& settings) const {
    settings.SetExtraSettingInt(m_key, m_value);
    return true;
}

bool Delta::SetExtraSettingLong::Decode(BucketPacket& packet) {
    m_key = packet.g4s();
    m_value = packet.g8s();
    return packet.Ok();
}
void Delta::SetExtraSettingLong::Encode(BucketPacket& packet, bool, bool) const {
    packet.p4(m_key);
    packet.p8(m_value);
}
bool Delta::SetExtraSettingLong::Apply(ClanSettings& settings) const {
    settings.SetExtraSettingLong(m_key, m_value);
    return true;
}

bool Delta::SetExtraSettingString::Decode(BucketPacket& packet) {
    m_key = packet.g4s();
    m_text = packet.gStringCP1252ToUTF8(false);
    return packet.Ok();
}
void Delta::SetExtraSettingString::Encode(BucketPacket& packet, bool, bool) const {
    packet.p4(m_key);
    packet.pStringUTF8ToCP1252(m_text, false);
}
bool Delta::SetExtraSettingString::Apply(ClanSettings& settings) const {
    settings.SetExtraSettingString(m_key, m_text);
    return true;
}

bool Delta::SetExtraSettingIntVarbit::Decode(BucketPacket& packet) {
    m_key = packet.g4s();
    m_value = packet.g4s();
    m_startBit = packet.g1();
    m_endBit = packet.g1();
    return packet.Ok();
}
void Delta::SetExtraSettingIntVarbit::Encode(BucketPacket& packet, bool, bool) const {
    packet.p4(m_key);
    packet.p4(m_value);
    packet.p1(m_startBit);
    packet.p1(m_endBit);
}
bool Delta::SetExtraSettingIntVarbit::Apply(ClanSettings& settings) const {
    // There is no slot to check for a keyed setting, so the bit range alone decides whether the
    // entry fits.
    if (!IsBitRange(m_startBit, m_endBit)) return false;
    settings.SetExtraSettingIntVarbit(m_key, m_value, m_startBit, m_endBit);
    return true;
}

bool Delta::SetClanName::Decode(BucketPacket& packet) {
    m_name = packet.gStringCP1252ToUTF8(false);
    m_nameStamp = packet.g4s();
    return packet.Ok();
}
void Delta::SetClanName::Encode(BucketPacket& packet, bool, bool) const {
    packet.pStringUTF8ToCP1252(m_name, false);
    packet.p4(m_nameStamp);
}
bool Delta::SetClanName::Apply(ClanSettings& settings) const {
    // The name and its stamp change together, which keeps the stamp tied to the name it was sent
    // with. The record's other stamp, m_timeStamp, is not touched.
    settings.m_clanName = m_name;
    settings.m_nameStamp = m_nameStamp;
    return true;
}

bool Delta::AddMember::Decode(BucketPacket& packet) {
    m_userHash = ReadOptionalUserHash(packet);
    m_name = packet.gStringCP1252ToUTF8(false);
    TraceUserEntry(Traced(), m_userHash, m_name);
    // The join day follows the two fields shared with the older addition. It is the sole
    // difference between the layouts, so the type number must be right for the next entry to be
    // read from its proper place.
    m_joinDay = packet.g2();
    return packet.Ok();
}
void Delta::AddMember::Encode(BucketPacket& packet, bool storeUserHashes, bool storeDisplayNames) const {
    EncodeAddition(packet, "addMember", storeUserHashes, storeDisplayNames, m_userHash, m_name);
    packet.p2(m_joinDay);
}
bool Delta::AddMember::Apply(ClanSettings& settings) const {
    settings.DoAddMember(m_userHash, m_name, m_joinDay);
    return true;
}

bool Delta::SetMemberMuted::Decode(BucketPacket& packet) {
    m_slot = packet.g2();
    m_muted = packet.g1() == 1;
    return packet.Ok();
}
void Delta::SetMemberMuted::Encode(BucketPacket& packet, bool, bool) const {
    packet.p2(m_slot);
    packet.p1(m_muted ? 1 : 0);
}
bool Delta::SetMemberMuted::Apply(ClanSettings& settings) const {
    // The slot is tested on its own because the setter's -1 also means that the flag already had
    // this value, which is no reason to refuse.
    if (!settings.IsMemberSlot(m_slot)) return false;
    settings.SetMemberMutedBySlot(m_slot, m_muted);
    return true;
}

bool Delta::SetOwner::Decode(BucketPacket& packet) {
    m_slot = packet.g2();
    return packet.Ok();
}
void Delta::SetOwner::Encode(BucketPacket& packet, bool, bool) const { packet.p2(m_slot); }
bool Delta::SetOwner::Apply(ClanSettings& settings) const {
    if (!settings.IsMemberSlot(m_slot)) return false;
    settings.SetOwnerBySlot(m_slot);
    return true;
}

namespace {
// Maps the type number in a packet to an empty entry that then decodes itself. These numbers are
// the message format: renumbering one breaks exchange with a party using the old number. Types 1,
// 3 and 13 must also agree with the casts in ForEachAddition.
shared_ptr<Delta::ClanSettingsDeltaEntry> MakeEntry(int type) {
    switch (type) {
        case 1: return tvk::make_shared<Delta::AddMemberOldV1>();
        case 2: return tvk::make_shared<Delta::SetMemberRank>();
        case 3: return tvk::make_shared<Delta::AddBanned>();
        case 4: return tvk::make_shared<Delta::UpdateClanSettingsBaseSettings>();
        case 5: return tvk::make_shared<Delta::DeleteMember>();
        case 6: return tvk::make_shared<Delta::DeleteBanned>();
        case 7: return tvk::make_shared<Delta::SetMemberExtraInfo>();
        case 8: return tvk::make_shared<Delta::SetExtraSettingInt>();
        case 9: return tvk::make_shared<Delta::SetExtraSettingLong>();
        case 10: return tvk::make_shared<Delta::SetExtraSettingString>();
        case 11: return tvk::make_shared<Delta::SetExtraSettingIntVarbit>();
        case 12: return tvk::make_shared<Delta::SetClanName>();
        case 13: return tvk::make_shared<Delta::AddMember>();
        case 14: return tvk::make_shared<Delta::SetMemberMuted>();
        case 15: return tvk::make_shared<Delta::SetOwner>();
        // An unknown type gives an empty pointer, as there is no class that would know how to read
        // its fields.
        default: return {};
    }
}

// The additions whose hash and name the party making deltas fills in.
template <class Fn>
void ForEachAddition(const SharedPtrList<Delta::ClanSettingsDeltaEntry>& entries, Fn fn) {
    // Visits in list order and passes hash and name by reference, so the callback may write to the
    // entry although the list itself is const. GetUserHashes and ApplyDisplayNames both rely on
    // this one order.
    for (Delta::ClanSettingsDeltaEntry* e = entries.front(); e; e = entries.next(*e)) {
        // The static casts check nothing at run time and trust the type number. A new kind of
        // addition needs a case here, or its name is never filled in.
        switch (e->GetID()) {
            case 1: {
                auto* a = static_cast<Delta::AddMemberOldV1*>(e);
                fn(a->m_userHash, a->m_name);
                break;
            }
            case 3: {
                auto* a = static_cast<Delta::AddBanned*>(e);
                fn(a->m_userHash, a->m_name);
                break;
            }
            case 13: {
                auto* a = static_cast<Delta::AddMember*>(e);
                fn(a->m_userHash, a->m_name);
                break;
            }
            default: break;
        }
    }
}
}  // namespace

bool Delta::Decode(BucketPacket& packet) {
    m_clanHash = packet.g8s();
    m_updateNum = packet.g4s();
    return DecodeDeltaEntries(packet, m_entries, MakeEntry,
                              ClanSettings::m_fluttered ? "" : "Unrecognised ClanSettingsDelta type in decode()", Traced());
}

void Delta::Encode(BucketPacket& packet, bool storeUserHashes, bool storeDisplayNames) const {
    // The clan hash follows the same switch as the users' hashes; a 0 is written in its place so
    // that the update number keeps its position.
    packet.p8(storeUserHashes ? m_clanHash : 0);
    packet.p4(m_updateNum);
    EncodeDeltaEntries(packet, m_entries, storeUserHashes, storeDisplayNames);
}

bool Delta::ApplyToClanSettings(ClanSettings& settings) const {
    // A record read from a message carries no clan hash (0), and neither does
    // a delta encoded without hashes: there the update number decides alone.
    const bool otherClan = settings.m_clanHash != 0 && settings.m_clanHash != m_clanHash;
    // A record at number 7 takes only a delta numbered 7, and neither 6 nor 8. Since it then
    // stands at 8, the same delta cannot be applied twice. The clan hash is left out of the
    // comparison only when the record's own is 0; otherwise the two must be equal.
    if (otherClan || settings.m_updateNum != m_updateNum) {
        using core::stringtools::general::UserhashTools;
        if (!ClanSettings::m_fluttered)
            LOG_INFO("ClanSettingsDelta.applyToClanSettings(): Credentials do not match! Settings.owner: %s updateNum: %i "
                     "delta.owner: %s updateNum: %i",
                     UserhashTools::ToRawUsername(settings.m_clanHash).c_str(), settings.m_updateNum,
                     UserhashTools::ToRawUsername(m_clanHash).c_str(), m_updateNum);
        return false;
    }
    // Entries build on the ones before them (a removal moves the later
    // slots), so each is tried on a copy; the record takes the copy only when
    // every entry fitted.
    ClanSettings next = settings;
    // Counts entries from 0, and serves only to name the refused one in the log.
    int32_t position = 0;
    for (const ClanSettingsDeltaEntry* e = m_entries.front(); e; e = m_entries.next(*e), ++position) {
        // The entry sees the copy as the earlier entries left it, so its slot is judged against
        // the member or banned count at that point and not against the original record.
        if (!e->Apply(next)) {
            LOG_WARN("Clan settings delta refused: entry %d (type %d) does not fit the record", position, e->GetID());
            // The copy is dropped here. The caller's record keeps its content and its update
            // number, even if several entries had already fitted.
            return false;
        }
    }
    // The number comes from the server: counting on from the highest wraps.
    next.m_updateNum = static_cast<int32_t>(static_cast<uint32_t>(next.m_updateNum) + 1u);
    // The plain copy kept the clan hash, which Copy() would have set to 0. References into the
    // record's lists taken before this call must not be used after it.
    settings = std::move(next);
    return true;
}

// Queues the form with a join day. Like the other makers below, it touches no record; whether a
// slot or bit range fits is decided when the delta is applied.
void Delta::AddMemberToEntryList(int64_t userHash, const std::string& name, int32_t joinDay) {
    Append<AddMember>(userHash, name, joinDay);
}
// The slot is the one valid when this entry's turn comes. To remove slots 2 and 5, queue 5 first:
// a removal moves the later slots, so 2 still names the same member.
void Delta::DeleteMemberToEntryList(int32_t slot) { Append<DeleteMember>(slot); }
void Delta::SetMemberRankToEntryList(int32_t slot, int8_t rank) { Append<SetMemberRank>(slot, rank); }
void Delta::SetOwnerToEntryList(int32_t slot) { Append<SetOwner>(slot); }
void Delta::SetMemberExtraInfoToEntryList(int32_t slot, int32_t value, uint32_t startBit, uint32_t endBit) {
    Append<SetMemberExtraInfo>(slot, value, startBit, endBit);
}
void Delta::SetMemberMutedToEntryList(int32_t slot, bool muted) { Append<SetMemberMuted>(slot, muted); }
void Delta::AddBannedToEntryList(int64_t userHash, const std::string& name) { Append<AddBanned>(userHash, name); }
void Delta::DeleteBannedToEntryList(int32_t slot) { Append<DeleteBanned>(slot); }
void Delta::SetClanNameToEntryList(const std::string& name, int32_t nameStamp) { Append<SetClanName>(name, nameStamp); }
void Delta::SetExtraSettingIntToEntryList(int32_t key, int32_t value) { Append<SetExtraSettingInt>(key, value); }
void Delta::SetExtraSettingIntVarbitToEntryList(int32_t key, int32_t value, uint32_t startBit, uint32_t endBit) {
    Append<SetExtraSettingIntVarbit>(key, value, startBit, endBit);
}
void Delta::SetExtraSettingLongToEntryList(int32_t key, int64_t value) { Append<SetExtraSettingLong>(key, value); }
void Delta::SetExtraSettingStringToEntryList(int32_t key, const std::string& text) {
    Append<SetExtraSettingString>(key, text);
}
// Takes a whole record, because applying the entry overwrites all five base settings. The record
// passed must hold the wanted value for each of them, including those meant to stay.
void Delta::UpdateBaseSettingsToEntryList(const ClanSettings& settings) {
    Append<UpdateClanSettingsBaseSettings>(settings);
}

std::vector<int64_t> Delta::GetUserHashes() const {
    std::vector<int64_t> hashes;
    // Absent hashes (-1) and duplicates are kept, one element per addition, so that positions
    // match those in ApplyDisplayNames. Adding a member, setting a rank and banning a user gives
    // two hashes.
    ForEachAddition(m_entries, [&](int64_t& hash, std::string&) { hashes.push_back(hash); });
    return hashes;
}

// Expects the names in the order of GetUserHashes, matched by position alone. Additions queued or
// removed between the two calls would shift names to the wrong users.
void Delta::ApplyDisplayNames(const std::vector<std::string>& names) {
    size_t next = 0;
    ForEachAddition(m_entries, [&](int64_t&, std::string& name) {
        // With three additions and two names, the third addition keeps the name it had; surplus
        // names are ignored. An empty name in the list still replaces the old one.
        if (next < names.size()) name = names[next];
        ++next;
    });
}

}  // namespace tvk::quellmark::vd2lib::social
