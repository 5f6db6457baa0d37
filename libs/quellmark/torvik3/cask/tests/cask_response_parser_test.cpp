#include "quellmark/torvik3/cask/cask_response_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cachegen/group_encoder.h"
#include "pattern_bytes.h"
#include "testworld/assets/asset_server.h"
#include "tvl/string/crc32.h"

namespace {

using namespace tvk::quellmark::torvik3;
using namespace tvk::cachegen;
using tvk::quellmark::torvik3::test::Pattern;
using tvk::testworld::AssetServer;
using Event = CaskResponseParser::Event;

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// What a stream fed in pieces of at most `chunk` bytes gave: one line per
// event, the containers of the completed responses, and the bytes taken.
struct Feeding {
    std::vector<std::string> events;
    std::vector<Bytes> containers;
    size_t taken = 0;
};

Feeding Drive(const Bytes& stream, size_t chunk, bool keep = true) {
    CaskResponseParser parser;
    Feeding run;
    CaskPacket container;
    size_t at = 0;
    for (;;) {
        const size_t n = std::min(chunk, stream.size() - at);
        Event event;
        const size_t took = parser.Feed(stream.data() + at, n, &event);
        EXPECT_LE(took, n);
        at += took;
        const CaskRequestKey key = parser.GetKey();
        const std::string where = std::to_string(key.m_archive) + "/" + std::to_string(key.m_group);
        switch (event) {
            case Event::NONE:
                if (took == 0 && n == 0) {
                    run.taken = at;
                    return run;
                }
                break;
            case Event::HEADER:
                run.events.push_back("header " + where + " " + std::to_string(parser.GetExpected()));
                container = CaskPacket();
                parser.SetDestination(keep ? &container : nullptr);
                break;
            case Event::COMPLETE:
                run.events.push_back("complete " + where);
                run.containers.push_back(Bytes(container.GetDataPtr(), container.GetDataPtr() + container.GetSize()));
                break;
            case Event::PREEMPTED: run.events.push_back("preempted " + where); break;
            case Event::TOO_LONG: run.events.push_back("too long " + where); break;
            case Event::TOO_DEEP: run.events.push_back("too deep " + where); break;
        }
        if (event == Event::TOO_LONG || event == Event::TOO_DEEP) {
            // A broken stream takes nothing more.
            Event after;
            EXPECT_EQ(parser.Feed(stream.data() + at, stream.size() - at, &after), 0u);
            EXPECT_EQ(parser.Needed(), 0u);
            run.taken = at;
            return run;
        }
    }
}

// Sizes around the block boundaries: empty, the first block full (504 with
// the 5 header bytes of the container kept in it), one over, two blocks
// exactly, a compressed group of several blocks, and at the bound of the
// destination's first size and one over.
TEST(CaskResponseParser, AssemblesEveryContainerSizeInAnyPieces) {
    const std::vector<Bytes> containers = {
        EncodeContainer(Compression::NONE, {}),
        EncodeContainer(Compression::NONE, Pattern(499, 1)),
        EncodeContainer(Compression::NONE, Pattern(500, 2)),
        EncodeContainer(Compression::NONE, Pattern(499 + 511, 3)),
        EncodeContainer(Compression::NONE, Pattern(499 + 512, 4)),
        EncodeContainer(Compression::GZIP, Pattern(5000, 5)),
        EncodeContainer(Compression::NONE, Pattern(CaskResponseParser::FIRST_CAPACITY - 5, 6)),
        EncodeContainer(Compression::NONE, Pattern(CaskResponseParser::FIRST_CAPACITY - 4, 7)),
        EncodeContainer(Compression::NONE, Pattern(300000, 8)),
    };
    for (const Bytes& container : containers) {
        const Bytes stream = AssetServer::EncodeResponse(7, 0x1234, container);
        for (const size_t chunk : {size_t(1), size_t(7), size_t(512), stream.size()}) {
            SCOPED_TRACE("size " + std::to_string(container.size()) + " chunk " + std::to_string(chunk));
            const Feeding run = Drive(stream, chunk);
            const std::vector<std::string> want = {"header 7/4660 " + std::to_string(container.size()),
                                                   "complete 7/4660"};
            EXPECT_EQ(run.events, want);
            ASSERT_EQ(run.containers.size(), 1u);
            EXPECT_EQ(run.containers[0], container);
            EXPECT_EQ(run.taken, stream.size());
        }
    }
}

TEST(CaskResponseParser, StopsAtEachResponsesEndAndDropsUnwantedOnes) {
    const Bytes a = EncodeContainer(Compression::NONE, Pattern(900, 1));
    const Bytes b = EncodeContainer(Compression::NONE, Pattern(30, 2));
    const Bytes stream = Cat({AssetServer::EncodeResponse(1, 2, a), AssetServer::EncodeResponse(3, 4, b)});
    const Feeding run = Drive(stream, stream.size());
    EXPECT_EQ(run.events, (std::vector<std::string>{"header 1/2 905", "complete 1/2", "header 3/4 35",
                                                    "complete 3/4"}));
    EXPECT_EQ(run.containers, (std::vector<Bytes>{a, b}));
    // Without a destination the same bytes are taken and nothing is kept.
    const Feeding dropped = Drive(stream, 100, false);
    EXPECT_EQ(dropped.events, run.events);
    EXPECT_EQ(dropped.taken, stream.size());
    EXPECT_EQ(dropped.containers, (std::vector<Bytes>{Bytes(), Bytes()}));
}

TEST(CaskResponseParser, PreemptingResponseReplacesTheCurrentOne) {
    const Bytes a = EncodeContainer(Compression::NONE, Pattern(2000, 1));
    const Bytes b = EncodeContainer(Compression::NONE, Pattern(10, 2));
    const Bytes stream = Cat({AssetServer::FirstBlock(1, 1, a), AssetServer::EncodeResponse(2, 2, b),
                              AssetServer::EncodeResponse(1, 1, a)});
    const Feeding run = Drive(stream, 3);
    EXPECT_EQ(run.events, (std::vector<std::string>{"header 1/1 2005", "preempted 1/1", "header 2/2 15",
                                                    "complete 2/2", "header 1/1 2005", "complete 1/1"}));
    EXPECT_EQ(run.containers, (std::vector<Bytes>{b, a}));
}

// Ten responses may nest; the eleventh breaks the stream. A completed
// response ends the chain, so the next one may nest ten again.
TEST(CaskResponseParser, ChainOfTenIsTheDeepestAccepted) {
    const Bytes big = EncodeContainer(Compression::NONE, Pattern(600, 1));
    const Bytes small = EncodeContainer(Compression::NONE, {});
    auto chain = [&](int firstBlocks) {
        Bytes s;
        for (int i = 0; i < firstBlocks; ++i) s = Cat({s, AssetServer::FirstBlock(1, uint16_t(i), big)});
        return s;
    };
    const Bytes ten = Cat({chain(9), AssetServer::EncodeResponse(2, 0, small)});
    Feeding run = Drive(Cat({ten, ten}), 1000);
    ASSERT_EQ(run.containers.size(), 2u);
    EXPECT_EQ(run.events.back(), "complete 2/0");
    EXPECT_EQ(run.taken, 2 * ten.size());

    const Bytes eleven = Cat({chain(10), AssetServer::EncodeResponse(2, 0, small)});
    run = Drive(eleven, 1000);
    EXPECT_EQ(run.events.back(), "too deep 1/9");
    EXPECT_TRUE(run.containers.empty());
}

TEST(CaskResponseParser, LengthBeyondAnyGroupBreaksTheStream) {
    const Bytes header = {5, 0, 9, 0, 0x04, 0x00, 0x00, 0x01};  // 64 MiB + 1
    const Feeding run = Drive(Cat({header, Bytes(100, 0xFF)}), 3);
    EXPECT_EQ(run.events, (std::vector<std::string>{"too long 5/9"}));
    EXPECT_EQ(run.taken, header.size());
    // The largest accepted length is a response like any other.
    CaskResponseParser parser;
    Event event;
    const Bytes most = {5, 0, 9, 2, 0x04, 0x00, 0x00, 0x00};
    EXPECT_EQ(parser.Feed(most.data(), most.size(), &event), most.size());
    EXPECT_EQ(event, Event::HEADER);
    EXPECT_EQ(parser.GetExpected(), (64u << 20) + 9);
}

// A container up to the bound gets its stated size at the header and is
// written into that one block; a longer one starts at the bound and doubles,
// never past its stated size, and every size completes byte-exact.
TEST(CaskResponseParser, TheDestinationIsTheStatedSizeUpToTheBoundThenDoubles) {
    const uint32_t bound = CaskResponseParser::FIRST_CAPACITY;
    const uint32_t sizes[] = {5, 1000, bound - 1, bound, bound + 1, 2 * bound, 2 * bound + 1, 3 * bound + 100};
    for (const uint32_t size : sizes) {
        SCOPED_TRACE("container " + std::to_string(size));
        const Bytes container = EncodeContainer(Compression::NONE, Pattern(size - 5, uint8_t(size)));
        ASSERT_EQ(container.size(), size);
        const Bytes stream = AssetServer::EncodeResponse(3, 9, container);
        CaskResponseParser parser;
        Event event;
        size_t at = parser.Feed(stream.data(), stream.size(), &event);
        ASSERT_EQ(event, Event::HEADER);
        CaskPacket packet;
        parser.SetDestination(&packet);
        ASSERT_EQ(packet.GetSize(), std::min(size, bound));
        std::vector<uint64_t> sizesHeld = {packet.GetSize()};
        std::vector<const uint8_t*> blocks = {packet.GetDataPtr()};
        while (event != Event::COMPLETE) {
            at += parser.Feed(stream.data() + at, std::min<size_t>(4093, stream.size() - at), &event);
            ASSERT_TRUE(event == Event::NONE || event == Event::COMPLETE);
            if (packet.GetDataPtr() != blocks.back()) {
                blocks.push_back(packet.GetDataPtr());
                sizesHeld.push_back(packet.GetSize());
            }
        }
        EXPECT_EQ(at, stream.size());
        // Each growth doubles what was held, the last one capped at the size.
        for (size_t i = 1; i < sizesHeld.size(); ++i) {
            EXPECT_EQ(sizesHeld[i], std::min<uint64_t>(size, 2 * sizesHeld[i - 1])) << i;
        }
        const size_t growths = size <= bound ? 0 : size <= 2 * bound ? 1 : size <= 4 * bound ? 2 : 3;
        EXPECT_EQ(blocks.size(), 1 + growths);
        ASSERT_EQ(packet.GetSize(), size);
        EXPECT_TRUE(std::equal(container.begin(), container.end(), packet.GetDataPtr()));
    }
}

// A header's length is only the peer's word: a response stating the most a
// group may hold and sending little holds the bound, one that sends more
// holds at most twice what arrived, and neither costs what it stated.
TEST(CaskResponseParser, AStatedLengthThatDoesNotComeCostsTheBoundThenTwiceWhatArrived) {
    const Bytes container = EncodeContainer(Compression::NONE, Pattern(2500000, 3));
    Bytes stated = container;
    stated[1] = 0x04, stated[2] = stated[3] = stated[4] = 0;  // exactly the longest allowed
    const Bytes stream = AssetServer::EncodeResponse(4, 2, stated);
    CaskResponseParser parser;
    Event event;
    size_t at = parser.Feed(stream.data(), stream.size(), &event);
    ASSERT_EQ(event, Event::HEADER);
    ASSERT_EQ(parser.GetLength(), CaskResponseParser::MAX_CONTAINER_LENGTH);
    CaskPacket packet;
    parser.SetDestination(&packet);
    EXPECT_EQ(packet.GetSize(), CaskResponseParser::FIRST_CAPACITY);
    while (at < stream.size()) {
        at += parser.Feed(stream.data() + at, std::min<size_t>(700, stream.size() - at), &event);
        ASSERT_EQ(event, Event::NONE);
        const uint64_t received = parser.GetReceived();
        ASSERT_GE(packet.GetSize(), received);
        if (received <= CaskResponseParser::FIRST_CAPACITY) {
            ASSERT_EQ(packet.GetSize(), CaskResponseParser::FIRST_CAPACITY) << received;
        } else {
            ASSERT_LE(packet.GetSize(), 2 * received);
        }
    }
    EXPECT_EQ(parser.GetReceived(), container.size());
    uint64_t doubled = CaskResponseParser::FIRST_CAPACITY;
    while (doubled < container.size()) doubled *= 2;
    EXPECT_EQ(packet.GetSize(), doubled);
    EXPECT_TRUE(std::equal(stated.begin(), stated.end(), packet.GetDataPtr()));
}

TEST(CaskResponseParser, CrcIsCheckedOnlyWhenTheRequestCarriesOne) {
    const Bytes c = EncodeContainer(Compression::NONE, Pattern(40, 1));
    const uint32_t crc = tvk::CRC32(c.data(), c.size());
    struct Case {
        uint32_t crc;
        int32_t version;
        bool matches;
    };
    for (const Case& k : {Case{crc, 3, true}, Case{crc, 0, true}, Case{crc + 1, 3, false}, Case{0, 3, false},
                          Case{0, 0, true}}) {
        EXPECT_EQ(CaskResponseMatchesRequest(c.data(), c.size(), k.crc, k.version), k.matches)
            << k.crc << " " << k.version;
    }
}

}  // namespace
