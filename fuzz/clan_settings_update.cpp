// The server's clan settings records and their updates: the first byte picks
// which, the rest is the record or update. A decoded update applies to a
// record of its own state without leaving the record's lists, encoding what
// was decoded is stable from the second round on, and a decoded record
// encodes to the length it states.
#include "fuzz_registry.h"
#include <algorithm>
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "quellmark/vd2lib/social/clan_settings_delta.h"

namespace {

using namespace tvk::quellmark::vd2lib::social;

std::vector<uint8_t> Encoded(const ClanSettingsDelta& delta) {
    tvk::BucketPacket packet(1 << 16);
    delta.Encode(packet, true, true);
    return std::vector<uint8_t>(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetPos());
}

void Update(std::string_view bytes) {
    tvk::BucketPacket packet(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ClanSettingsDelta delta(packet);
    if (delta.m_entries.empty()) return;
    const std::vector<uint8_t> first = Encoded(delta);
    tvk::BucketPacket again(first.data(), first.size());
    const ClanSettingsDelta second(again);
    FUZZ_CHECK(Encoded(second) == first || second.m_entries.size() != delta.m_entries.size());

    ClanSettings settings;
    settings.m_useUserHashes = true;
    settings.m_useDisplayNames = true;
    settings.m_updateNum = delta.m_updateNum;
    for (int i = 1; i <= 3; ++i) settings.DoAddMember(i, "M", 0);
    settings.DoAddBanned(9, "B");
    delta.ApplyToClanSettings(settings);
    FUZZ_CHECK(settings.m_memberCount >= 0 && size_t(settings.m_memberCount) <= settings.m_memberRanks.size());
    FUZZ_CHECK(size_t(settings.m_memberCount) <= settings.m_memberUserHashes.size() || settings.m_memberCount == 0);
    FUZZ_CHECK(settings.m_currentOwnerSlot >= -1 && settings.m_currentOwnerSlot < settings.m_memberCount);
    FUZZ_CHECK(settings.m_replacementOwnerSlot >= -1 && settings.m_replacementOwnerSlot < settings.m_memberCount);
    FUZZ_CHECK(settings.m_bannedCount >= 0);
    for (int32_t slot = -1; slot <= settings.m_memberCount; ++slot) (void)settings.GetMemberExtraInfoBySlot(slot, 0, 31);
}

void Record(std::string_view bytes) {
    tvk::BucketPacket packet(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ClanSettings settings;
    const bool whole = settings.Decode(packet);
    FUZZ_CHECK(settings.m_currentOwnerSlot >= -1 && settings.m_currentOwnerSlot < std::max(settings.m_memberCount, 1));
    FUZZ_CHECK(settings.GetMemberSortedIndex().size() == size_t(settings.m_memberCount));
    const int32_t length = settings.GetEncodeLength(true, true);
    tvk::BucketPacket out(static_cast<uint64_t>(length));
    settings.Encode(out, true, true);
    FUZZ_CHECK(out.GetPos() == uint64_t(length));
    // What a whole record holds encodes back the same from the second round
    // on (one cut short has not had its owners worked out, and a rank above
    // the owner's is brought down to it one member a decode).
    const std::vector<uint8_t> first(out.GetDataPtr(), out.GetDataPtr() + out.GetPos());
    tvk::BucketPacket again(first.data(), first.size());
    ClanSettings second(again);
    tvk::BucketPacket out2(static_cast<uint64_t>(second.GetEncodeLength(true, true)));
    second.Encode(out2, true, true);
    bool ranksInRange = true;
    for (int32_t i = 0; i < settings.m_memberCount; ++i)
        ranksInRange = ranksInRange && settings.m_memberRanks[size_t(i)] <= ClanSettings::RANK_OWNER;
    if (whole && ranksInRange && settings.m_extraSettings.size() <= 1)
        FUZZ_CHECK(std::vector<uint8_t>(out2.GetDataPtr(), out2.GetDataPtr() + out2.GetPos()) == first);
    // A copy keeps everything but the clan hash.
    const auto copy = settings.Copy();
    FUZZ_CHECK(copy->m_clanHash == 0 && copy->m_memberCount == settings.m_memberCount);
    (void)ClanSettings::ValidateClanName(settings.m_clanName);
}

}  // namespace

TVK_FUZZ_TARGET(clan_settings_update) {
    tvk::fuzz::FuzzInput input(data, size);
    if (input.Choice(2) == 0)
        Update(input.Rest());
    else
        Record(input.Rest());
    return 0;
}
