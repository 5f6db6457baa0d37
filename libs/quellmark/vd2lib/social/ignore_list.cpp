/*
 * Applies the server's ignore entries to the registry: type 4 removes a name, and other types add
 * a player or update the one found. Nothing is sorted here, so additions simply go to the end.
 */
#include "quellmark/vd2lib/social/ignore_list.h"

#include "logger/logger.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark::social {

void IgnoreList::ProcessUpdate(BucketPacket& packet, uint64_t end, ErrorCapture& errors) {
    while (packet.GetPos() < end && packet.Ok()) {
        const int32_t type = packet.g1();
        std::string nameText = packet.gStringCP1252ToUTF8(false);
        if (type == 4) {
            // Checked before the empty name, so a removal cut short ends the loop without raising
            // an error.
            if (!packet.Ok()) break;
            if (nameText.empty()) {
                errors.Raise("Name is not valid");
                return;
            }
            // With a hook set the list is not touched here; taking the player out is left to the
            // hook.
            if (m_removeHook)
                m_removeHook(nameText);
            else
                RemovePlayer(DisplayName(nameText, m_nameSpace));
            continue;
        }
        const DisplayName name(std::move(nameText), m_nameSpace);
        const DisplayName previous(packet.gStringCP1252ToUTF8(false), m_nameSpace);
        std::string text = packet.gStringCP1252ToUTF8(false);
        if (!packet.Ok()) {
            LOG_WARN("Ignore list update cut short: %s", packet.ErrorText());
            break;
        }
        if (!name.IsValid()) {
            errors.Raise("Name is not valid");
            return;
        }
        // Bit 0 of the type marks a rename, which may match the player under the previous name.
        IgnoreData* player = FindPlayerForUpdate(name, previous, (type & 1) != 0);
        if (player != nullptr) {
            UpdatePlayerNames(player, name, previous);
            player->m_text = std::move(text);
            continue;
        }
        if (GetNumEntries() > CAPACITY - 1) continue;
        // Counted before the add, so the first player gets 0.
        const int32_t order = GetNumEntries();
        player = AddPlayer(name, previous);
        if (player == nullptr) continue;
        player->m_orderNumber = order;
        player->m_text = std::move(text);
    }
}

}  // namespace tvk::quellmark::social
