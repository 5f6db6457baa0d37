#pragma once
// The other players' active offers for one item, as the market lists them:
// the server's own format (with offer ids and the offers' variables) and the
// shorter client format that the client receives (names, world, time, price
// and the count left). Scripts count, read and sort the list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/vd2lib/stockmarket/stock_player_offer.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark::vd2lib {

class ActiveOffersReply {
public:
    using ActiveOfferReplyCode = int32_t;  // 0: success

    class ActiveOffer {
    public:
        ActiveOffer() = default;
        ActiveOffer(int64_t offerId, int32_t nodeId, int64_t offerMade, const StockPlayerOffer& offer)
            : m_offerId(offerId), m_nodeId(nodeId), m_offerMade(offerMade), m_offer(offer) {}

        const StockPlayerOffer& GetOffer() const { return m_offer; }
        StockPlayerOffer& GetOffer() { return m_offer; }
        int64_t GetOfferId() const { return m_offerId; }
        int32_t GetNodeId() const { return m_nodeId; }
        int64_t GetOfferMade() const { return m_offerMade; }
        const std::string& getDisplayName() const { return m_displayName; }
        const std::string& getOldDisplayName() const { return m_oldDisplayName; }
        void SetDisplayName(std::string name, std::string oldName) {
            m_displayName = std::move(name);
            m_oldDisplayName = std::move(oldName);
        }

    private:
        int64_t m_offerId = 0;  // server format only
        int32_t m_nodeId = 0;
        int64_t m_offerMade = 0;
        StockPlayerOffer m_offer;
        std::string m_displayName;
        std::string m_oldDisplayName;
    };

    using Comparator = bool (*)(const ActiveOffer&, const ActiveOffer&);

    ActiveOffersReply() = default;
    // Server format. An unsupported version or a non-zero code leaves the
    // list empty; so does an error raised while reading an offer, or a
    // packet cut short (which also fails the packet).
    ActiveOffersReply(GamePacket& packet, ErrorCapture& errors);
    void Pack(GamePacket& packet) const;
    // Client format: reply code -1, every offer of status 2 with the
    // header's item and type. A packet cut short leaves the list empty.
    ActiveOffersReply(GamePacket& packet, bool clientFormat);
    void PackClient(GamePacket& packet, int item, bool offerType) const;

    ActiveOfferReplyCode GetReplyCode() const { return m_replyCode; }
    void SetReplyCode(ActiveOfferReplyCode code) { m_replyCode = code; }
    int32_t GetActiveOfferCount() const { return static_cast<int32_t>(m_offers.size()); }
    // Null outside 0 to count - 1.
    const ActiveOffer* GetActiveOffer(int32_t index) const;
    void AddActiveOffer(std::unique_ptr<ActiveOffer> offer) { m_offers.push_back(std::move(offer)); }

    // A stable sort, so equal keys keep their order; descending reverses
    // the comparator.
    void SortList(Comparator comparator, bool ascending);
    static bool compareByOfferMade(const ActiveOffer& a, const ActiveOffer& b) { return a.GetOfferMade() < b.GetOfferMade(); }
    static bool compareByNodeId(const ActiveOffer& a, const ActiveOffer& b) { return a.GetNodeId() < b.GetNodeId(); }
    static bool compareByPrice(const ActiveOffer& a, const ActiveOffer& b) {
        return a.GetOffer().GetPrice() < b.GetOffer().GetPrice();
    }
    // Byte-wise, as unsigned bytes.
    static bool compareByDisplayName(const ActiveOffer& a, const ActiveOffer& b) {
        return a.getDisplayName().compare(b.getDisplayName()) < 0;
    }
    static bool compareByCount(const ActiveOffer& a, const ActiveOffer& b) {
        return a.GetOffer().GetAddedCount() < b.GetOffer().GetAddedCount();
    }

    static constexpr uint8_t SUPPORTED_VERSION = 1;

private:
    ActiveOfferReplyCode m_replyCode = 0;
    std::vector<std::unique_ptr<ActiveOffer>> m_offers;
};

}  // namespace tvk::quellmark::vd2lib
