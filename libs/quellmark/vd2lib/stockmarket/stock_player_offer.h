#pragma once
// One player's offer on the in-game market: what is bought or sold, at what
// price, how much of it has traded, and the object variable that a server
// may attach. Read from and written to big-endian byte packets.
#include <cstdint>

#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark::vd2lib {

class StockPlayerOffer {
public:
    using OFFER_STATUS = uint8_t;  // 0 to 7
    using OFFER_TYPE = uint8_t;    // 0 or 1

    StockPlayerOffer() = default;
    // A short packet leaves the packet failed; errors of the variables block
    // are raised on errors.
    StockPlayerOffer(GamePacket& packet, bool withVariables, ErrorCapture& errors);
    void Pack(GamePacket& packet, bool withVariables) const;

    // Bits 0-2 the status, bit 3 the type; the other bits are ignored.
    void DecodeTypeStatus(uint8_t value);
    uint8_t EncodeTypeStatus() const;
    // Typed lists ending with 255; only object variable 0 of the integer
    // base type is taken, anything else is raised on errors and stops.
    void UnpackVariables(GamePacket& packet, ErrorCapture& errors);
    void PackVariables(GamePacket& packet) const;

    OFFER_STATUS GetOfferStatus() const { return m_offerStatus; }
    void SetOfferStatus(OFFER_STATUS status) { m_offerStatus = status; }
    OFFER_TYPE GetOfferType() const { return m_offerType; }
    void SetOfferType(OFFER_TYPE type) { m_offerType = type; }
    int32_t GetItem() const { return m_item; }
    void SetItem(int32_t item) { m_item = item; }
    int32_t GetPrice() const { return m_price; }
    void SetPrice(int32_t price) { m_price = price; }
    int32_t GetAddedCount() const { return m_addedCount; }
    void SetAddedCount(int32_t count) { m_addedCount = count; }
    int32_t GetCompletedCount() const { return m_completedCount; }
    void SetCompletedCount(int32_t count) { m_completedCount = count; }
    int32_t GetCompletedGold() const { return m_completedGold; }
    void SetCompletedGold(int32_t gold) { m_completedGold = gold; }
    bool HasObjVar() const { return m_hasObjVar; }
    int32_t GetObjVar() const { return m_objVar; }
    void SetObjVar(int32_t value) {
        m_objVar = value;
        m_hasObjVar = true;
    }

private:
    OFFER_STATUS m_offerStatus = 0;
    OFFER_TYPE m_offerType = 1;
    int32_t m_item = 0;
    int32_t m_price = 0;
    int32_t m_addedCount = 0;
    int32_t m_completedCount = 0;
    int32_t m_completedGold = 0;
    bool m_hasObjVar = false;
    int32_t m_objVar = 0;
};

}  // namespace tvk::quellmark::vd2lib
