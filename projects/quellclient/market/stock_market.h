#pragma once
// The market as the server last described it to the player: the active
// offers (none after a clear), the player's own offer in each of the eight
// slots, the server clock's offset from ours, and the interface loop cycles
// the offers and a slot last changed on, for the scripts' transmit hooks;
// and the market price digest.
#include <array>
#include <cstdint>
#include <memory>

#include "quellmark/vd2lib/stockmarket/active_offers_reply.h"
#include "quellmark/vd2lib/stockmarket/stock_player_offer.h"
#include "quellclient/market/stock_price_cache.h"

namespace tvk::quellmark {

class StockMarket {
public:
    static constexpr int32_t SLOTS = 8;

    bool HasActiveOffers() const { return m_activeOffers != nullptr; }
    const vd2lib::ActiveOffersReply* GetActiveOffers() const { return m_activeOffers.get(); }
    // Null clears the offers; either way the offers count as changed at cycle.
    void SetActiveOffers(std::unique_ptr<vd2lib::ActiveOffersReply> offers, int32_t cycle) {
        m_activeOffers = std::move(offers);
        m_offersTransmit = cycle;
    }
    // Slots 0 to 7 (asserted by the caller's check).
    const vd2lib::StockPlayerOffer& GetSlot(int32_t slot) const { return m_slots[size_t(slot)]; }
    void SetSlot(int32_t slot, vd2lib::StockPlayerOffer offer, int32_t cycle) {
        m_slots[size_t(slot)] = std::move(offer);
        m_slotTransmit = cycle;
    }
    int32_t GetOffersTransmit() const { return m_offersTransmit; }
    int32_t GetSlotTransmit() const { return m_slotTransmit; }
    int64_t GetServerTimeOffset() const { return m_serverTimeOffset; }
    void SetServerTimeOffset(int64_t offset) { m_serverTimeOffset = offset; }

    // The price digest, set up from the configuration document's address.
    StockPriceCache& GetPriceCache() { return m_priceCache; }

private:
    std::unique_ptr<vd2lib::ActiveOffersReply> m_activeOffers;
    std::array<vd2lib::StockPlayerOffer, size_t(SLOTS)> m_slots {};
    int32_t m_offersTransmit = 0;
    int32_t m_slotTransmit = 0;
    StockPriceCache m_priceCache;
    int64_t m_serverTimeOffset = 0;
};

}  // namespace tvk::quellmark
