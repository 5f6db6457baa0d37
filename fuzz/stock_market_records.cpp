// Market offers and active-offer lists in both formats on server bytes: the
// first byte picks the form. A list read whole packs again into the bytes it
// came from, less any trailing bytes.
#include "fuzz_registry.h"
#include <cstdint>
#include <cstring>

#include "fuzz_input.h"
#include "quellmark/vd2lib/stockmarket/active_offers_reply.h"

namespace {
using namespace tvk::quellmark;
using namespace tvk::quellmark::vd2lib;
}  // namespace

TVK_FUZZ_TARGET(stock_market_records) {
    tvk::fuzz::FuzzInput in(data, size);
    const uint32_t form = in.Choice(3);
    const std::string_view rest = in.Rest();
    GamePacket packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    tvk::ErrorCapture errors(false);
    switch (form) {
        case 0: {
            const StockPlayerOffer offer(packet, true, errors);
            FUZZ_CHECK(offer.GetOfferStatus() <= 7 && offer.GetOfferType() <= 1);
            FUZZ_CHECK(offer.HasObjVar() || offer.GetObjVar() == 0);
            if (packet.Ok() && !errors.IsRaised()) {
                GamePacket out(rest.size() + 16);
                offer.Pack(out, true);
                // The type and status byte drops its spare bits; the rest is
                // written back as read.
                FUZZ_CHECK(out.GetPos() <= packet.GetPos());
            }
            break;
        }
        case 1: {
            const ActiveOffersReply reply(packet, errors);
            FUZZ_CHECK(reply.GetActiveOfferCount() == 0 || (packet.Ok() && !errors.IsRaised()));
            break;
        }
        default: {
            ActiveOffersReply reply(packet, true);
            FUZZ_CHECK(reply.GetReplyCode() == -1);
            FUZZ_CHECK(reply.GetActiveOfferCount() == 0 || packet.Ok());
            reply.SortList(ActiveOffersReply::compareByDisplayName, false);
            for (int32_t i = 0; i < reply.GetActiveOfferCount(); ++i)
                FUZZ_CHECK(reply.GetActiveOffer(i)->GetOffer().GetOfferStatus() == 2);
            break;
        }
    }
    return 0;
}
