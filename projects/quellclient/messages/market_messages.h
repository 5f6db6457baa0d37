#pragma once
// The server's market messages: the player's active offers (or their
// clear) and one of the player's own slots. Each decodes into a record
// with the packet's fail-soft readers, then the record is applied to the
// client's market. Logic thread only.
#include <cstdint>
#include <memory>

#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/vd2lib/stockmarket/active_offers_reply.h"
#include "quellmark/vd2lib/stockmarket/stock_player_offer.h"

namespace tvk::quellmark {

class Client;

namespace messages {

// The offers fill the rest of the payload in the client's own format; no
// offers (a clear) when the first byte is not 1.
struct MarketOffers {
    int64_t serverTime = 0;
    std::unique_ptr<vd2lib::ActiveOffersReply> offers;
};
bool Decode(core::SuperPacket& p, MarketOffers& out);

// An empty status is an empty slot (its 18 bytes skipped); otherwise the
// status byte is the offer's first.
struct MarketSlot {
    int32_t slot = 0;
    vd2lib::StockPlayerOffer offer;
};
bool Decode(core::SuperPacket& p, MarketSlot& out);

bool OnStockMarketOffers(Client& client, core::SuperPacket& p);
// Slots past the eight are not the player's: read and ignored.
bool OnStockMarketSlot(Client& client, core::SuperPacket& p);

}  // namespace messages
}  // namespace tvk::quellmark
