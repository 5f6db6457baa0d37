/*
 * Reads and writes a list of market offers in two wire formats and gives indexed and sorted access
 * to the result. Each reading constructor has a packing method that writes the same fields in the
 * same order, so a change to one side has to be made on the other. Reading is all or nothing:
 * offers gathered before a failure are dropped. The entries are held through owning pointers, so
 * sorting moves the pointers and not the offers.
 */
#include "quellmark/vd2lib/stockmarket/active_offers_reply.h"

#include <algorithm>

#include "logger/logger.h"

namespace tvk::quellmark::vd2lib {

ActiveOffersReply::ActiveOffersReply(GamePacket& packet, ErrorCapture& errors) {
    const uint8_t version = packet.g1();
    if (!packet.Ok()) return;
    if (version != SUPPORTED_VERSION) {
        LOG_ERROR("Unsupported version %i (support up to %i)", int(version), int(SUPPORTED_VERSION));
        return;
    }
    m_replyCode = packet.g1();
    // A non-zero code ends the record, and Pack likewise writes nothing after it.
    if (!packet.Ok() || m_replyCode != 0) return;
    const uint16_t count = packet.g2();
    // Testing the packet in the loop condition stops a large count from running on after the bytes
    // have ended.
    for (uint32_t i = 0; i < count && packet.Ok(); ++i) {
        const int64_t offerId = packet.g8s();
        const int32_t nodeId = packet.g2();
        const int64_t offerMade = packet.g8s();
        // The offer reads its own fields from the packet, so it must be built after the three
        // values above. The flag true has to match the one that Pack passes.
        const StockPlayerOffer offer(packet, true, errors);
        // The capture belongs to the caller, so an error raised before this call also empties the
        // list at the first offer.
        if (errors.IsRaised() || !packet.Ok()) {
            m_offers.clear();
            return;
        }
        m_offers.push_back(std::make_unique<ActiveOffer>(offerId, nodeId, offerMade, offer));
    }
    if (!packet.Ok()) m_offers.clear();
}

void ActiveOffersReply::Pack(GamePacket& packet) const {
    packet.p1(SUPPORTED_VERSION);
    packet.p1(m_replyCode);
    if (m_replyCode != 0) return;
    packet.p2(m_offers.size());
    for (const auto& offer : m_offers) {
        packet.p8(offer->GetOfferId());
        packet.p2(offer->GetNodeId());
        packet.p8(offer->GetOfferMade());
        offer->GetOffer().Pack(packet, true);
    }
}

// The unnamed bool is not read and only selects this overload. Item and type stand once in the
// header and are copied into each offer.
ActiveOffersReply::ActiveOffersReply(GamePacket& packet, bool) : m_replyCode(-1) {
    const int32_t item = packet.g2();
    // A type byte other than 1 is taken as 0.
    const StockPlayerOffer::OFFER_TYPE type = packet.g1() == 1 ? 1 : 0;
    const uint16_t count = packet.g2();
    for (uint32_t i = 0; i < count && packet.Ok(); ++i) {
        std::string name = packet.gStringCP1252ToUTF8(false);
        std::string oldName = packet.gStringCP1252ToUTF8(false);
        const int32_t nodeId = packet.g2();
        const int64_t offerMade = packet.g8s();
        StockPlayerOffer offer;
        offer.SetOfferStatus(2);
        offer.SetOfferType(type);
        offer.SetItem(item);
        // Price and then count are read inside these calls, so the order of the two statements is
        // the wire order.
        offer.SetPrice(packet.g4s());
        offer.SetAddedCount(packet.g4s());
        // Leaves before a half-read offer is stored, and the check after the loop then drops the
        // earlier ones.
        if (!packet.Ok()) break;
        auto entry = std::make_unique<ActiveOffer>(0, nodeId, offerMade, offer);
        entry->SetDisplayName(std::move(name), std::move(oldName));
        m_offers.push_back(std::move(entry));
    }
    if (!packet.Ok()) m_offers.clear();
}

void ActiveOffersReply::PackClient(GamePacket& packet, int item, bool offerType) const {
    packet.p2(item);
    packet.p1(offerType ? 1 : 0);
    packet.p2(m_offers.size());
    for (const auto& offer : m_offers) {
        packet.pStringUTF8ToCP1252(offer->getDisplayName(), false);
        packet.pStringUTF8ToCP1252(offer->getOldDisplayName(), false);
        packet.p2(offer->GetNodeId());
        packet.p8(offer->GetOfferMade());
        packet.p4(offer->GetOffer().GetPrice());
        // Sends what is left: 10 added and 4 completed goes out as 6, which the client constructor
        // stores as the added count.
        packet.p4(offer->GetOffer().GetAddedCount() - offer->GetOffer().GetCompletedCount());
    }
}

// The list keeps ownership. SortList changes which offer an index means, but a pointer obtained
// here still refers to the same offer.
const ActiveOffersReply::ActiveOffer* ActiveOffersReply::GetActiveOffer(int32_t index) const {
    return index >= 0 && index < GetActiveOfferCount() ? m_offers[size_t(index)].get() : nullptr;
}

void ActiveOffersReply::SortList(Comparator comparator, bool ascending) {
    std::stable_sort(m_offers.begin(), m_offers.end(),
                     [&](const std::unique_ptr<ActiveOffer>& a, const std::unique_ptr<ActiveOffer>& b) {
                         // Descending swaps the arguments instead of negating the result. Negation
                         // would call equal offers smaller in both directions, which
                         // std::stable_sort does not allow.
                         return ascending ? comparator(*a, *b) : comparator(*b, *a);
                     });
}

}  // namespace tvk::quellmark::vd2lib
