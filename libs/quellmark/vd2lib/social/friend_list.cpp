/*
 * Applies the server's friend entries to the registry and ranks friends against each other.
 * ProcessUpdate reads an entry's fields, finds or adds the friend, notes an event when a known
 * friend changes world, copies the values over and sorts once after the loop. That sort uses
 * CompareTo unless a sort comparator is set. CompareTo settles its last tie with the numbers
 * ProcessUpdate deals from m_orderCounter, so the two must change together.
 */
#include "quellmark/vd2lib/social/friend_list.h"

#include "logger/logger.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark::social {

int32_t FriendData::CompareTo(const FriendData& other) const {
    const int32_t myWorld = m_list != nullptr ? m_list->GetMyWorld() : 0;
    // On world 0 the offline friends are the ones on the client's world.
    const bool mine = m_world == myWorld;
    const bool otherMine = other.m_world == myWorld;
    if (mine != otherMine) return mine ? -1 : 1;
    const bool online = m_world != 0;
    const bool otherOnline = other.m_world != 0;
    if (online != otherOnline) return online ? -1 : 1;
    if (m_flagBit1 != other.m_flagBit1) return m_flagBit1 ? -1 : 1;
    if (m_flagBit0 != other.m_flagBit0) return m_flagBit0 ? -1 : 1;
    // Online, the lower number leads: 3 against 8 gives -5. Offline, the higher leads: 8 against 3
    // gives -5 too.
    return online ? m_orderNumber - other.m_orderNumber : other.m_orderNumber - m_orderNumber;
}

std::unique_ptr<FriendData> FriendList::CreatePlayerData() {
    auto data = std::make_unique<FriendData>();
    // CompareTo asks the list for the client's world; without this pointer it would assume world
    // 0.
    data->m_list = this;
    return data;
}

bool FriendList::IsFriend(const DisplayName& name, bool onlineOnly) const {
    const FriendData* data = GetPlayer(name);
    if (data == nullptr) return false;
    return !onlineOnly || data->m_world != 0;
}

void FriendList::Reset() {
    PlayerRegistry::Reset();
    // The order counter, the client's world and any sort comparator survive a reset.
    m_events.clear();
}

void FriendList::ProcessUpdate(BucketPacket& packet, uint64_t end, ErrorCapture& errors) {
    while (packet.GetPos() < end && packet.Ok()) {
        const bool renamed = packet.g1() == 1;
        const DisplayName name(packet.gStringCP1252ToUTF8(false), m_nameSpace);
        const DisplayName previous(packet.gStringCP1252ToUTF8(false), m_nameSpace);
        const int32_t world = packet.g2();
        const int32_t rank = packet.g1();
        const int32_t flags = packet.g1();
        std::string onlineText;
        int32_t onlineByte = -1;
        int32_t onlineWord = 0;
        // These three fields are sent only for an online friend; reading them for world 0 would
        // eat into the next entry.
        if (world != 0) {
            onlineText = packet.gStringCP1252ToUTF8(false);
            onlineByte = packet.g1();
            onlineWord = packet.g4s();
        }
        std::string trailing = packet.gStringCP1252ToUTF8(false);
        // A cut-short entry is not applied: the update is damaged from there.
        if (!packet.Ok()) {
            LOG_WARN("Friend list update cut short: %s", packet.ErrorText());
            break;
        }
        if (!name.IsValid()) {
            errors.Raise("Name is invalid");
            return;
        }

        FriendData* player = FindPlayerForUpdate(name, previous, renamed);
        if (player != nullptr) {
            UpdatePlayerNames(player, name, previous);
            // Only friends already listed get here, so the first filling of the list creates no
            // events.
            if (player->m_world != world) {
                bool cancelled = false;
                for (FriendEvent& event : m_events) {
                    if (event.m_suppressed || !event.m_name.Equals(name)) continue;
                    // A waiting logout (0) and a login to 301 cancel out; a hop from 301 to 302
                    // does not and adds an event.
                    if ((event.m_world > 0) != (world > 0)) {
                        event.m_suppressed = true;
                        cancelled = true;
                    }
                }
                if (!cancelled) {
                    const auto seconds = static_cast<int32_t>(core::SafeTime::CurrentTimeMillis() / 1000);
                    m_events.push_back({name, seconds, static_cast<int16_t>(world), false});
                }
            }
        } else {
            // The entry has been read whole by now, so skipping it leaves the packet at the next
            // one.
            if (GetNumEntries() > CAPACITY - 1) continue;
            player = AddPlayer(name, previous);
            if (player == nullptr) continue;
        }
        if (player->m_world != world) {
            // A new friend starts at -1. First seen offline at counter 5 it gets -5, so it sorts
            // behind a friend who logs out later with 6.
            player->m_orderNumber = player->m_world == -1 && world == 0 ? -m_orderCounter : m_orderCounter;
            ++m_orderCounter;
            player->m_world = world;
        }
        player->m_worldText = std::move(onlineText);
        player->m_rank = rank;
        player->m_onlineByte = onlineByte;
        player->m_flagBit1 = (flags & 2) != 0;
        player->m_flagBit0 = (flags & 1) != 0;
        player->m_trailingText = std::move(trailing);
        player->m_onlineWord = onlineWord;
    }
    Sort();
}

}  // namespace tvk::quellmark::social
