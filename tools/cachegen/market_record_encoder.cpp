/*
 * Serialises market offers and two kinds of active-offer list, with one ConfigRecordWriter per
 * call. EncodeMarketOffer and the server list share the body written by Offer, so a change there
 * reaches both. The client list has a layout of its own and does not use Offer.
 */
#include "cachegen/market_record_encoder.h"

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {

namespace {

// High half first. The shift runs on the unsigned value, so -1 gives two words of 0xFFFFFFFF.
void P8(ConfigRecordWriter& w, int64_t v) { w.P4(uint32_t(uint64_t(v) >> 32)).P4(uint32_t(uint64_t(v))); }

// The zero ends the text, so a zero byte inside s would cut it short for a reader.
void Text(ConfigRecordWriter& w, const std::string& s) {
    for (char ch : s) w.P1(uint8_t(ch));
    w.P1(0);
}

void Offer(ConfigRecordWriter& w, const MarketOfferRecord& o, bool withVariables) {
    w.P1(o.typeStatus).P2(o.item).P4(uint32_t(o.price)).P4(uint32_t(o.added)).P4(uint32_t(o.completed)).P4(uint32_t(o.gold));
    if (!withVariables) return;
    if (o.objVar) w.P1(0).P2(0).P4(uint32_t(*o.objVar)).P1(255);
    // Written even when objVar is empty, so the end of the variables is marked either way.
    w.P1(255);
}

}  // namespace

std::vector<uint8_t> EncodeMarketOffer(const MarketOfferRecord& offer, bool withVariables) {
    ConfigRecordWriter w;
    Offer(w, offer, withVariables);
    return w.Finish(false);
}

std::vector<uint8_t> EncodeActiveOffersServer(uint8_t version, uint8_t code, const std::vector<ServerActiveOffer>& offers) {
    ConfigRecordWriter w;
    w.P1(version).P1(code);
    // With a code other than 0 the record is just version and code, and offers is ignored.
    if (code == 0) {
        w.P2(uint32_t(offers.size()));
        for (const ServerActiveOffer& o : offers) {
            P8(w, o.offerId);
            w.P2(o.nodeId);
            P8(w, o.offerMade);
            Offer(w, o.offer, true);
        }
    }
    return w.Finish(false);
}

std::vector<uint8_t> EncodeActiveOffersClient(uint16_t item, uint8_t type, const std::vector<ClientActiveOffer>& offers) {
    ConfigRecordWriter w;
    w.P2(item).P1(type).P2(uint32_t(offers.size()));
    for (const ClientActiveOffer& o : offers) {
        Text(w, o.name);
        Text(w, o.oldName);
        w.P2(o.nodeId);
        P8(w, o.offerMade);
        w.P4(uint32_t(o.price)).P4(uint32_t(o.count));
    }
    return w.Finish(false);
}

}  // namespace tvk::cachegen
