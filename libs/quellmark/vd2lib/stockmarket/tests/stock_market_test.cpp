/*
 * Pins the byte formats of single offers and of offer lists, the sorting of those lists and the
 * rows of the mode table. Most format tests take bytes from the cachegen encoders, decode them,
 * check the fields, and in the round trips pack the object again and compare the bytes. The
 * failure cases check that refused or shortened input leaves no half-read offer or list behind.
 */
#include <gtest/gtest.h>

#include "cachegen/market_record_encoder.h"
#include "log_capture.h"
#include "quellmark/vd2lib/stockmarket/active_offers_reply.h"
#include "quellmark/vd2lib/stockmarket/stock_market_mode.h"

namespace tvk::quellmark::vd2lib {
namespace {


GamePacket Read(const std::vector<uint8_t>& bytes) { return GamePacket(bytes); }

// The position marks how far packing got. The output packets are created larger than needed, 64
// bytes for a single offer, so only the bytes before the position are compared.
std::vector<uint8_t> Written(const GamePacket& packet) {
    return std::vector<uint8_t>(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetPos());
}

TEST(StockPlayerOffer, TypeAndStatusShareOneByte) {
    struct Case {
        uint8_t byte;
        uint8_t status;
        uint8_t type;
    };
    // 0xF5 is 1111 0101: the low three bits give status 5, bit 3 is clear so the type is 0, and
    // encoding returns 0x05 because the upper four bits are dropped. 0x0F is the largest value
    // that survives the trip unchanged.
    for (const Case c : {Case{0x0A, 2, 1}, Case{0x02, 2, 0}, Case{0xF5, 5, 0}, Case{0x0F, 7, 1}}) {
        StockPlayerOffer offer;
        offer.DecodeTypeStatus(c.byte);
        EXPECT_EQ(offer.GetOfferStatus(), c.status) << int(c.byte);
        EXPECT_EQ(offer.GetOfferType(), c.type) << int(c.byte);
        EXPECT_EQ(offer.EncodeTypeStatus(), c.byte & 0x0F) << int(c.byte);
    }
    // A default offer has type 1, so the type has to be cleared explicitly before the byte can
    // come out as 0x02.
    StockPlayerOffer fresh;
    EXPECT_EQ(fresh.GetOfferType(), 1);
    fresh.SetOfferType(0);
    fresh.SetOfferStatus(2);
    EXPECT_EQ(fresh.EncodeTypeStatus(), 0x02);
}

TEST(StockPlayerOffer, DecodesTheWrittenOfferAndPacksTheSameBytes) {
    cachegen::MarketOfferRecord record;
    // 0x0B is binary 1011, which is status 3 with the type bit set.
    record.typeStatus = 0x0B;
    record.item = 4151;
    record.price = 2000000;
    record.added = 10;
    record.completed = 4;
    // A negative amount shows that the four-byte fields are read as signed.
    record.gold = -7;
    record.objVar = 99;
    const std::vector<uint8_t> bytes = cachegen::EncodeMarketOffer(record, true);
    GamePacket in = Read(bytes);
    ErrorCapture errors(true);
    const StockPlayerOffer offer(in, true, errors);
    ASSERT_TRUE(in.Ok());
    EXPECT_FALSE(errors.IsRaised());
    // The position reaches the end only if both closing markers were consumed: 19 bytes of head
    // and 9 of variables, 28 in all.
    EXPECT_EQ(in.GetPos(), bytes.size());
    EXPECT_EQ(offer.GetOfferStatus(), 3);
    EXPECT_EQ(offer.GetOfferType(), 1);
    EXPECT_EQ(offer.GetItem(), 4151);
    EXPECT_EQ(offer.GetPrice(), 2000000);
    EXPECT_EQ(offer.GetAddedCount(), 10);
    EXPECT_EQ(offer.GetCompletedCount(), 4);
    EXPECT_EQ(offer.GetCompletedGold(), -7);
    EXPECT_TRUE(offer.HasObjVar());
    EXPECT_EQ(offer.GetObjVar(), 99);
    GamePacket out(64);
    offer.Pack(out, true);
    EXPECT_EQ(Written(out), bytes);
}

TEST(StockPlayerOffer, VariablesBlocks) {
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        bool has;
        int32_t value;
        const char* error;  // null: none
    };
    // The object variable case reads as base type 0, id 0 0, value 0 0 1 2 (258), then 255 for the
    // list and 255 for the block. In the repeated case the first value, 1, is read in full, yet
    // the offer stays without a variable because values are stored only once the whole block has
    // been accepted.
    const Case cases[] = {
        {"end only", {255}, false, 0, nullptr},
        {"object variable", {0, 0, 0, 0, 0, 1, 2, 255, 255}, true, 0x102, nullptr},
        {"empty integer list", {0, 255, 255}, false, 0, nullptr},
        {"long base type", {1, 255, 255}, false, 0, "Only vars of base type integer are supported in quellmark!"},
        {"other id", {0, 0, 5, 0, 0, 0, 1, 255, 255}, false, 0, "Only the legacty objvar, id=0, is supported in quellmark!"},
        {"twice", {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 255, 255}, false, 0,
         "Received the same objvar twice when unpacking stockmarket offer!"},
    };
    for (const Case& c : cases) {
        GamePacket in = Read(c.block);
        ErrorCapture errors(true);
        StockPlayerOffer offer;
        offer.UnpackVariables(in, errors);
        EXPECT_EQ(offer.HasObjVar(), c.has) << c.name;
        EXPECT_EQ(offer.GetObjVar(), c.value) << c.name;
        EXPECT_EQ(errors.IsRaised(), c.error != nullptr) << c.name;
        if (c.error) {
            ASSERT_EQ(errors.Messages().size(), 1u) << c.name;
            EXPECT_EQ(errors.Messages()[0], c.error) << c.name;
        } else {
            // Only accepted blocks are read to their end; a refused one stops at the offending
            // byte or id, so its position is not checked.
            EXPECT_EQ(in.GetPos(), c.block.size()) << c.name;
        }
    }
    // Packing writes only the closing 255 without an object variable.
    StockPlayerOffer none;
    GamePacket out(8);
    none.PackVariables(out);
    EXPECT_EQ(Written(out), (std::vector<uint8_t>{255}));
}

TEST(StockPlayerOffer, ABlockCutShortFailsThePacketAndSetsNothing) {
    // One complete variable, id 0 with value 7, but neither closing marker. The value has been
    // read when the data runs out, and still must not reach the offer.
    GamePacket in = Read({0, 0, 0, 0, 0, 0, 7});
    ErrorCapture errors(true);
    StockPlayerOffer offer;
    offer.UnpackVariables(in, errors);
    EXPECT_FALSE(in.Ok());
    EXPECT_FALSE(offer.HasObjVar());
}

TEST(ActiveOffersReply, ServerFormatRoundTrip) {
    cachegen::ServerActiveOffer first;
    // The id needs more than 32 bits, so a reader or writer that kept only four bytes would fail
    // here.
    first.offerId = 0x123456789ALL;
    first.nodeId = 302;
    first.offerMade = -5;
    first.offer.typeStatus = 0x0A;
    first.offer.item = 11;
    first.offer.price = 500;
    first.offer.objVar = 3;
    cachegen::ServerActiveOffer second = first;
    second.offerId = 2;
    // Without a variable the second offer's block is just the closing 255, so both shapes of the
    // block occur in one list.
    second.offer.objVar.reset();
    const std::vector<uint8_t> bytes = cachegen::EncodeActiveOffersServer(1, 0, {first, second});
    GamePacket in = Read(bytes);
    ErrorCapture errors(true);
    const ActiveOffersReply reply(in, errors);
    ASSERT_EQ(reply.GetActiveOfferCount(), 2);
    EXPECT_EQ(reply.GetReplyCode(), 0);
    EXPECT_EQ(reply.GetActiveOffer(0)->GetOfferId(), 0x123456789ALL);
    EXPECT_EQ(reply.GetActiveOffer(0)->GetNodeId(), 302);
    EXPECT_EQ(reply.GetActiveOffer(0)->GetOfferMade(), -5);
    EXPECT_EQ(reply.GetActiveOffer(0)->GetOffer().GetObjVar(), 3);
    EXPECT_FALSE(reply.GetActiveOffer(1)->GetOffer().HasObjVar());
    // An index past the end and a negative one both give null instead of reading outside the list.
    EXPECT_EQ(reply.GetActiveOffer(2), nullptr);
    EXPECT_EQ(reply.GetActiveOffer(-1), nullptr);
    GamePacket out(256);
    reply.Pack(out);
    EXPECT_EQ(Written(out), bytes);
}

TEST(ActiveOffersReply, ServerFormatFailures) {
    cachegen::ServerActiveOffer good;
    good.offer.objVar = 1;
    {
        tvk::test::LogCapture log;
        // The first argument is the format version. Version 2 leaves the list empty and is
        // reported through the log, once, which is why the log is captured before the reply is
        // read.
        GamePacket in = Read(cachegen::EncodeActiveOffersServer(2, 0, {good}));
        ErrorCapture errors(true);
        const ActiveOffersReply reply(in, errors);
        EXPECT_EQ(reply.GetActiveOfferCount(), 0);
        EXPECT_EQ(log.Count("Unsupported version 2 (support up to 1)"), 1u);
    }
    {
        // The reply code 4 is kept, but the reply holds no offers even though one was handed to
        // the encoder.
        GamePacket in = Read(cachegen::EncodeActiveOffersServer(1, 4, {good}));
        ErrorCapture errors(true);
        const ActiveOffersReply reply(in, errors);
        EXPECT_EQ(reply.GetReplyCode(), 4);
        EXPECT_EQ(reply.GetActiveOfferCount(), 0);
    }
    {
        // The second offer's variables are refused: the whole list goes.
        std::vector<uint8_t> bytes = cachegen::EncodeActiveOffersServer(1, 0, {good, good});
        // Counted back from the end: two closing markers, four value bytes and two id bytes. The
        // index lands on the high byte of the id, which then reads as 0x0900, and an id other than
        // 0 is refused.
        bytes[bytes.size() - 2 - 4 - 2] = 9;  // the second offer's variable id 0 -> 9
        GamePacket in = Read(bytes);
        ErrorCapture errors(true);
        const ActiveOffersReply reply(in, errors);
        EXPECT_TRUE(errors.IsRaised());
        EXPECT_EQ(reply.GetActiveOfferCount(), 0);
    }
    {
        std::vector<uint8_t> bytes = cachegen::EncodeActiveOffersServer(1, 0, {good, good});
        // Removes both closing markers and the last byte of the second offer's value. The first
        // offer is still complete in the data, but the list is dropped as a whole.
        bytes.resize(bytes.size() - 3);
        GamePacket in = Read(bytes);
        ErrorCapture errors(true);
        const ActiveOffersReply reply(in, errors);
        EXPECT_EQ(reply.GetActiveOfferCount(), 0);
    }
}

TEST(ActiveOffersReply, ClientFormat) {
    {
        GamePacket in = Read(cachegen::EncodeActiveOffersClient(44, 1, {}));
        const ActiveOffersReply reply(in, true);
        EXPECT_EQ(reply.GetActiveOfferCount(), 0);
        // A reply read through the client constructor reports -1 as its reply code.
        EXPECT_EQ(reply.GetReplyCode(), -1);
    }
    const std::vector<uint8_t> bytes = cachegen::EncodeActiveOffersClient(
        44, 7, {{"Zed", "", 1, 100, 5, 9}, {std::string("\xC9lan"), "Old", 2, 200, 6, 3}});
    GamePacket in = Read(bytes);
    const ActiveOffersReply reply(in, true);
    ASSERT_EQ(reply.GetActiveOfferCount(), 2);
    const ActiveOffersReply::ActiveOffer& second = *reply.GetActiveOffer(1);
    EXPECT_EQ(second.getDisplayName(), "\xC3\x89lan");  // code page 1252 read into UTF-8
    EXPECT_EQ(second.getOldDisplayName(), "Old");
    EXPECT_EQ(second.GetNodeId(), 2);
    EXPECT_EQ(second.GetOfferMade(), 200);
    EXPECT_EQ(second.GetOffer().GetOfferStatus(), 2);
    EXPECT_EQ(second.GetOffer().GetOfferType(), 0);  // type byte other than 1
    EXPECT_EQ(second.GetOffer().GetItem(), 44);
    EXPECT_EQ(second.GetOffer().GetPrice(), 6);
    EXPECT_EQ(second.GetOffer().GetAddedCount(), 3);
    EXPECT_EQ(second.GetOffer().GetCompletedCount(), 0);
    GamePacket out(256);
    reply.PackClient(out, 44, false);
    std::vector<uint8_t> expected = bytes;
    // The encoder was given 7 as type, while PackClient was called with false and writes 0. Both
    // read back as type 0, so this is the one byte that differs.
    expected[2] = 0;  // the type flag as packed
    EXPECT_EQ(Written(out), expected);

    std::vector<uint8_t> cut = bytes;
    // As in the server format, a short packet empties the whole list, including the first offer,
    // which was not cut.
    cut.resize(cut.size() - 2);
    GamePacket shortIn = Read(cut);
    EXPECT_EQ(ActiveOffersReply(shortIn, true).GetActiveOfferCount(), 0);
}

TEST(ActiveOffersReply, SortingIsStableAndReversible) {
    // The numbers in each entry are node id, offer made, price and count. They are chosen so that
    // the orders by node, amount and count differ, and b and a tie on price.
    GamePacket in = Read(cachegen::EncodeActiveOffersClient(
        1, 1, {{"b", "", 3, 30, 50, 1}, {"a", "", 1, 10, 50, 2}, {"c", "", 2, 20, 70, 3}, {"d", "", 4, 40, 10, 4}}));
    ActiveOffersReply reply(in, true);
    auto names = [&] {
        std::string s;
        for (int i = 0; i < reply.GetActiveOfferCount(); ++i) s += reply.GetActiveOffer(i)->getDisplayName();
        return s;
    };
    reply.SortList(ActiveOffersReply::compareByPrice, true);
    EXPECT_EQ(names(), "dbac");  // b and a share a price and keep their order
    // Descending order keeps b before a as well. Merely reversing the ascending result would give
    // cabd.
    reply.SortList(ActiveOffersReply::compareByPrice, false);
    EXPECT_EQ(names(), "cbad");
    reply.SortList(ActiveOffersReply::compareByNodeId, true);
    EXPECT_EQ(names(), "acbd");
    reply.SortList(ActiveOffersReply::compareByOfferMade, false);
    EXPECT_EQ(names(), "dbca");
    reply.SortList(ActiveOffersReply::compareByDisplayName, true);
    EXPECT_EQ(names(), "abcd");
    reply.SortList(ActiveOffersReply::compareByCount, false);
    EXPECT_EQ(names(), "dcab");
}

TEST(StockMarketMode, TableRows) {
    EXPECT_EQ(StockMarketMode::NONE.game, nullptr);
    EXPECT_EQ(StockMarketMode::NONE.variant, -1);
    EXPECT_EQ(StockMarketMode::VELDMOOR_BETA0.game, &ModeGame::VELDMOOR);
    EXPECT_STREQ(StockMarketMode::VELDMOOR_BETA0.name, "beta-stockmarket0");
    // This row shares its name with the seasonal row before it, so the variant is what shows that
    // the reference is bound to the right one.
    EXPECT_EQ(StockMarketMode::QUELLMARK_ALTSEASONAL.variant, constants::MODE_VARIANT_ALTSEASONAL);
    EXPECT_TRUE(StockMarketMode::QUELLMARK_PVPARENA.flag1);
    EXPECT_FALSE(StockMarketMode::QUELLMARK_PVPARENA.flag2);
    EXPECT_FALSE(StockMarketMode::QUELLMARK_SPEEDRUN.flag1);
    // The named references are bound by index, so a row added or moved without its id shows up
    // here.
    for (unsigned i = 0; i < StockMarketMode::ENUM_SIZE; ++i) EXPECT_EQ(StockMarketMode::enumArray[i].id, int32_t(i));
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib
