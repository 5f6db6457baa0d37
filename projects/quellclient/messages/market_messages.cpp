/*
 * Turns the two market messages into records and applies them to the client's StockMarket, stamped
 * with the interface loop cycle. Each handler calls its Decode first and touches the market only
 * when that succeeds. The offer types read from a GamePacket, so Decode lays one over the unread
 * bytes and afterwards moves the outer packet itself.
 */
#include "quellclient/messages/market_messages.h"

#include <utility>

#include "quellclient/client/client.h"
#include "quellclient/market/stock_market.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark::messages {

using core::SuperPacket;

namespace {
constexpr int32_t EMPTY_SLOT_BYTES = 18;
}

bool Decode(SuperPacket& p, MarketOffers& out) {
    const int32_t present = p.g1();
    if (!p.Ok()) return false;
    if (present != 1) return true;
    out.serverTime = p.g8s();
    if (!p.Ok()) return false;
    const uint64_t start = p.GetPos();
    GamePacket offers(p.GetDataPtr() + start, size_t(p.GetSize() - start));
    out.offers = std::make_unique<vd2lib::ActiveOffersReply>(offers, true);
    // The inner reader has its own position, so the outer packet is moved to the end by hand.
    p.SetPos(p.GetSize());
    return true;
}

bool Decode(SuperPacket& p, MarketSlot& out) {
    out.slot = p.g1();
    const int32_t status = p.g1();
    if (!p.Ok()) return false;
    if (out.slot >= StockMarket::SLOTS) return true;
    if (status == 0) {
        p.SetPos(p.GetPos() + EMPTY_SLOT_BYTES);
        return true;
    }
    // Steps back over the status byte, because the offer reads it again as its own first byte.
    p.SetPos(p.GetPos() - 1);
    ErrorCapture errors(true);
    const uint64_t start = p.GetPos();
    GamePacket bytes(p.GetDataPtr() + start, size_t(p.GetSize() - start));
    vd2lib::StockPlayerOffer offer(bytes, false, errors);
    if (!bytes.Ok()) return false;
    // Advances the outer packet by exactly what the offer consumed.
    p.SetPos(start + bytes.GetPos());
    out.offer = std::move(offer);
    return true;
}

bool OnStockMarketOffers(Client& client, SuperPacket& p) {
    MarketOffers m;
    if (!Decode(p, m)) return false;
    StockMarket& market = client.GetStockMarket();
    // Local time minus server time: 10500 against 10000 gives 500. A clear carries no time and
    // leaves the offset alone.
    if (m.offers) market.SetServerTimeOffset(core::SafeTime::CurrentTimeMillis() - m.serverTime);
    market.SetActiveOffers(std::move(m.offers), client.GetInterfaceTree().GetInterfaceLoopCycle());
    return true;
}

bool OnStockMarketSlot(Client& client, SuperPacket& p) {
    MarketSlot m;
    if (!Decode(p, m)) return false;
    if (m.slot >= StockMarket::SLOTS) return true;
    client.GetStockMarket().SetSlot(m.slot, std::move(m.offer), client.GetInterfaceTree().GetInterfaceLoopCycle());
    return true;
}

}  // namespace tvk::quellmark::messages
