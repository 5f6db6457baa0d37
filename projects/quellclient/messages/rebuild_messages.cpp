/*
 * Turns both rebuild messages into one RebuildArea through a shared routine whose flag picks the
 * decoder, then hands the finished area to the client's build area. The area is a local filled
 * before anything is applied, so a decode that fails leaves the build area as it was.
 */
#include "quellclient/messages/rebuild_messages.h"

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/scene/build_area.h"
#include "quellmark/torvik3/shared/rebuild_message.h"

namespace tvk::quellmark::messages {

using core::SuperPacket;

bool OnRebuild(Client& client, bool regionMode, SuperPacket& p) {
    shared::RebuildArea area;
    const shared::RebuildDecode result =
        regionMode ? shared::DecodeRegionRebuildMessage(p, area) : shared::DecodeRebuildMessage(p, area);
    if (result == shared::RebuildDecode::CUT_SHORT) {
        LOG_WARN("Ignoring rebuild message: it ends inside its fields");
        return false;
    }
    if (result == shared::RebuildDecode::TOO_FEW_KEYS) {
        // A square without its key cannot be deciphered: the session cannot
        // go on.
        LOG_ERROR("Rebuild message names %d map squares but carries fewer keys: dropping the connection",
                  int(area.squares.size()));
        client.GetGameSession().DropConnectionAsLost();
        // True though nothing was applied: false would make the dispatcher log a second line for a
        // message already dealt with.
        return true;
    }
    client.GetBuildArea().ApplyRebuild(area);
    return true;
}

bool OnRebuildNormal(Client& client, SuperPacket& p) { return OnRebuild(client, false, p); }
bool OnRebuildRegion(Client& client, SuperPacket& p) { return OnRebuild(client, true, p); }

}  // namespace tvk::quellmark::messages
