#pragma once
// Writers of the market's offer records and active-offer lists in both
// formats, so decoders are checked against bytes written independently.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvk::cachegen {

struct MarketOfferRecord {
    uint8_t typeStatus = 0x08;  // bit 3 the type, bits 0-2 the status
    uint16_t item = 0;
    int32_t price = 0;
    int32_t added = 0;
    int32_t completed = 0;
    int32_t gold = 0;
    std::optional<int32_t> objVar;  // the variables block, when written
};

// The offer; with variables, its block (object variable 0 when set) and the
// closing 255.
std::vector<uint8_t> EncodeMarketOffer(const MarketOfferRecord& offer, bool withVariables);

struct ServerActiveOffer {
    int64_t offerId = 0;
    uint16_t nodeId = 0;
    int64_t offerMade = 0;
    MarketOfferRecord offer;
};
std::vector<uint8_t> EncodeActiveOffersServer(uint8_t version, uint8_t code, const std::vector<ServerActiveOffer>& offers);

struct ClientActiveOffer {
    std::string name;  // code page 1252 bytes
    std::string oldName;
    uint16_t nodeId = 0;
    int64_t offerMade = 0;
    int32_t price = 0;
    int32_t count = 0;
};
std::vector<uint8_t> EncodeActiveOffersClient(uint16_t item, uint8_t type, const std::vector<ClientActiveOffer>& offers);

}  // namespace tvk::cachegen
