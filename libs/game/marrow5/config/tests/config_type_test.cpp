#include "game/marrow5/config/config_type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"

namespace tvk::game {
namespace {

// A record with two opcodes of its own: 1 reads a byte, 2 asks for a record
// that is not there yet; 249 is the parameter map; others are reported.
class TestRecord final : public ConfigType<TestRecord> {
public:
    TestRecord() : ConfigType<TestRecord>(nullptr, 7) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override {
        seen.push_back(opcode);
        if (opcode == 1) {
            value = packet.g1();
        } else if (opcode == 2) {
            return &DataStatus::NOTLOADED;
        } else if (opcode == 249) {
            DecodeParams(packet);
        } else {
            LOG_ERROR("Unrecognised .test config code: %u", opcode);
        }
        return &DataStatus::READY;
    }
    void PostDecode() override {}
    std::vector<unsigned> seen;
    int value = -1;
};

const DataStatus* DecodeBytes(TestRecord& r, std::vector<uint8_t> bytes) {
    Packet p(bytes.data(), bytes.size());
    return r.Decode(p);
}

TEST(ConfigType, DecodeLoopEndsAtZeroOrAtARecordNotYetHad) {
    struct Case {
        std::vector<uint8_t> bytes;
        const DataStatus* status;
        std::vector<unsigned> seen;
        int value;
    };
    const Case cases[] = {
        {{0}, &DataStatus::READY, {}, -1},
        {{1, 9, 0}, &DataStatus::READY, {1}, 9},
        {{2, 1, 9, 0}, &DataStatus::NOTLOADED, {2}, -1},  // the rest is not read
        {{5, 1, 4, 0}, &DataStatus::READY, {5, 1}, 4},     // unknown: next byte is an opcode
        {{1}, &DataStatus::READY, {1}, 0},                  // cut short: the operand read fails
    };
    for (const Case& c : cases) {
        TestRecord r;
        test::LogCapture log;
        EXPECT_EQ(DecodeBytes(r, c.bytes), c.status);
        EXPECT_EQ(r.seen, c.seen);
        EXPECT_EQ(r.value, c.value);
    }
}

TEST(ConfigType, ParameterMapKeepsTheFirstValueOfAKeyAcrossBlocks) {
    TestRecord r;
    // 249: two entries (int key 5 = 258, string key 3 = "ab"), then another
    // block with key 5 again (dropped) and key 9 with flag 2 (an integer).
    EXPECT_EQ(DecodeBytes(r, {249, 2, 0, 0, 0, 5, 0, 0, 1, 2, 1, 0, 0, 3, 'a', 'b', 0,
                              249, 2, 0, 0, 0, 5, 0, 0, 0, 1, 2, 0, 0, 9, 0, 0, 0, 7, 0}),
              &DataStatus::READY);
    ASSERT_TRUE(r.GetParams());
    ASSERT_EQ(r.GetParams()->size(), 3u);
    EXPECT_EQ((*r.GetParams())[0].first, 3);
    EXPECT_EQ((*r.GetParams())[0].second.GetString(), "ab");
    EXPECT_EQ(r.GetParam(5, -1), 258);
    EXPECT_EQ(r.GetParam(9, -1), 7);
    EXPECT_EQ(r.GetParam(4, -1), -1);

    TestRecord empty;
    EXPECT_EQ(DecodeBytes(empty, {249, 0, 0}), &DataStatus::READY);
    ASSERT_TRUE(empty.GetParams());
    EXPECT_TRUE(empty.GetParams()->empty());
    TestRecord none;
    EXPECT_EQ(none.GetParam(1, 42), 42);
    EXPECT_FALSE(none.GetParams());
}

}  // namespace
}  // namespace tvk::game
