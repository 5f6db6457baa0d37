// The world ops' messages: each row writes its fields in order with their
// byte transforms, and the shared reader gives them back.
#include "quellclient/actions/action_rows.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace tvk::quellmark::actions {
namespace {

using Bytes = std::vector<uint8_t>;

// Returns just the bytes up to the packet's position, so a wire that writes too many or too few
// fails the comparison too.
Bytes Written(Wire wire, int32_t value) {
    const Bytes zeros(8, 0);
    BucketPacket p(zeros.data(), zeros.size());
    WriteWire(p, wire, value);
    return Bytes(p.GetDataPtr(), p.GetDataPtr() + p.GetPos());
}

TEST(ActionRows, EachWireWritesItsByteOrder) {
    struct Case {
        Wire wire;
        int32_t value;
        Bytes bytes;
    };
    // The single-byte cases show the transforms for value 1: 1 + 128 = 0x81, 0 - 1 = 0xFF and 128
    // - 1 = 0x7F. The wider cases use a different value in every byte, so their order can be seen.
    const Case cases[] = {
        {Wire::P1, 5, {0x05}},
        {Wire::P2, 0x1234, {0x12, 0x34}},
        {Wire::P4, 0x0B0005, {0x00, 0x0B, 0x00, 0x05}},
        {Wire::S2_P1, 1, {0x81}},
        {Wire::S2_P2, 0x1234, {0x34, 0x12}},
        {Wire::S2_P4, 0x01020304, {0x04, 0x03, 0x02, 0x01}},
        {Wire::S3_P1, 1, {0xFF}},
        {Wire::S3_P2, 1234, {0x04, 0x52}},
        {Wire::S3_P4, 0x01020304, {0x03, 0x04, 0x01, 0x02}},
        {Wire::S4_P1, 1, {0x7F}},
        {Wire::S4_P2, 0x1234, {0xB4, 0x12}},
        {Wire::S4_P4, 0x01020304, {0x02, 0x01, 0x04, 0x03}},
    };
    for (const Case& c : cases) {
        const Bytes bytes = Written(c.wire, c.value);
        EXPECT_EQ(bytes, c.bytes) << int(c.wire);
        Bytes copy = bytes;
        BucketPacket p(copy.data(), copy.size());
        // Four bytes are handled apart because shifting a 32-bit value by 32 is undefined. Two
        // bytes give (1 << 16) - 1 = 0xFFFF.
        const uint32_t mask = bytes.size() == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes.size())) - 1;
        EXPECT_EQ(ReadWire(p, c.wire), uint32_t(c.value) & mask) << int(c.wire);
    }
}

TEST(ActionRows, TheTableIsOrderedAndEveryRowsMessageHasItsFixedSize) {
    int32_t last = -1;
    std::set<int32_t> messages;
    for (const ActionRow& row : GetActionRows()) {
        // Strictly rising ops also rule out duplicates.
        EXPECT_LT(last, row.op);
        last = row.op;
        // Compares addresses: the lookup must return the table's own row, not an equal copy.
        EXPECT_EQ(FindActionRow(row.op), &row);
        EXPECT_TRUE(messages.insert(row.message).second) << "message " << row.message << " twice";
        size_t bytes = 0;
        for (uint8_t i = 0; i < row.fieldCount; ++i) {
            const Wire w = row.fields[i].wire;
            bytes += (w == Wire::P1 || w == Wire::S2_P1 || w == Wire::S3_P1 || w == Wire::S4_P1) ? 1
                     : (w == Wire::P4 || w == Wire::S2_P4 || w == Wire::S3_P4 || w == Wire::S4_P4) ? 4
                                                                                                    : 2;
        }
        // A row whose fields add up to another length would disagree with the size declared for
        // its message.
        EXPECT_EQ(int32_t(bytes), shared::ClientProt::SIZES[row.message]) << "op " << row.op;
    }
    // Ops without a row, among them 23, 24, 25 and 1004, must give null rather than a neighbouring
    // row.
    for (int32_t op : {0, 23, 24, 25, 1003, 1004, 1999}) EXPECT_EQ(FindActionRow(op), nullptr) << op;
}

}  // namespace
}  // namespace tvk::quellmark::actions
