/*
 * Finds world ops in a constant table sorted by op code and uses its rows to turn values into
 * message bytes and back. WriteActionFields and ReadActionFields walk the same field list of a
 * row, handing each entry to WriteWire or ReadWire, so an edit to a row changes both directions at
 * once. Those two switches have to stay mirror images: a wire form handled differently in one
 * would make every message using it read back wrong. Nothing here changes at run time.
 */
#include "quellclient/actions/action_rows.h"

#include <algorithm>

#include "bytepacking/shuffled_packet.h"

namespace tvk::quellmark::actions {

namespace {

using shared::ClientProt;
using F = ActionField;
using W = Wire;
using T = ActionTarget;

// Shorthand that keeps the rows below readable; it is constexpr because the table is. In each row
// the number after the message is the field count, and it must equal the number of S entries. Op 9
// lists 2 of the 7 possible; the other five are zero-filled, which reads as wire P1 and field
// SEL1, so a count set too high would send extra bytes of SEL1 and one too low would drop fields
// from the end.
constexpr ActionFieldSpec S(W wire, F field) { return {wire, field}; }

// The rows as the server reads them; op codes ascending.
constexpr ActionRow ROWS[] = {
    {1, T::LOC, true, ClientProt::OPLOCU, 7,
     {S(W::S4_P2, F::SEL2), S(W::P4, F::SELC), S(W::P2, F::SEL1), S(W::S3_P2, F::ID), S(W::S4_P2, F::WORLD_Z),
      S(W::S4_P2, F::WORLD_X), S(W::P1, F::CTRL)}},
    {2, T::LOC, true, ClientProt::OPLOCT, 7,
     {S(W::S3_P2, F::ID), S(W::S4_P2, F::WORLD_X), S(W::P2, F::WORLD_Z), S(W::S3_P2, F::TARGET_SUB),
      S(W::S4_P1, F::CTRL), S(W::S3_P2, F::TARGET_LINK), S(W::S2_P4, F::TARGET_COMPONENT)}},
    {3, T::LOC, true, ClientProt::OPLOC1, 4,
     {S(W::P2, F::WORLD_X), S(W::S2_P2, F::WORLD_Z), S(W::P1, F::CTRL), S(W::S3_P2, F::ID)}},
    {4, T::LOC, true, ClientProt::OPLOC2, 4,
     {S(W::P2, F::WORLD_X), S(W::P2, F::WORLD_Z), S(W::S2_P2, F::ID), S(W::S3_P1, F::CTRL)}},
    {5, T::LOC, true, ClientProt::OPLOC3, 4,
     {S(W::P2, F::ID), S(W::S3_P2, F::WORLD_X), S(W::S2_P1, F::CTRL), S(W::P2, F::WORLD_Z)}},
    {6, T::LOC, true, ClientProt::OPLOC4, 4,
     {S(W::P1, F::CTRL), S(W::S4_P2, F::WORLD_Z), S(W::P2, F::ID), S(W::S2_P2, F::WORLD_X)}},
    {7, T::NPC, true, ClientProt::OPNPCU, 5,
     {S(W::S2_P2, F::SEL1), S(W::S2_P2, F::SEL2), S(W::S2_P4, F::SELC), S(W::S2_P2, F::ID), S(W::S2_P1, F::CTRL)}},
    {8, T::NPC, true, ClientProt::OPNPCT, 5,
     {S(W::S4_P1, F::CTRL), S(W::S4_P2, F::ID), S(W::S2_P2, F::TARGET_LINK), S(W::S4_P4, F::TARGET_COMPONENT),
      S(W::S3_P2, F::TARGET_SUB)}},
    {9, T::NPC, true, ClientProt::OPNPC1, 2, {S(W::S2_P1, F::CTRL), S(W::S4_P2, F::ID)}},
    {10, T::NPC, true, ClientProt::OPNPC2, 2, {S(W::P1, F::CTRL), S(W::S2_P2, F::ID)}},
    {11, T::NPC, true, ClientProt::OPNPC3, 2, {S(W::S3_P2, F::ID), S(W::P1, F::CTRL)}},
    {12, T::NPC, true, ClientProt::OPNPC4, 2, {S(W::S2_P1, F::CTRL), S(W::P2, F::ID)}},
    {13, T::NPC, true, ClientProt::OPNPC5, 2, {S(W::S4_P1, F::CTRL), S(W::S2_P2, F::ID)}},
    {14, T::PLAYER, true, ClientProt::OPPLAYERU, 5,
     {S(W::S2_P4, F::SELC), S(W::S4_P2, F::SEL2), S(W::S4_P2, F::SEL1), S(W::S4_P2, F::ID), S(W::P1, F::CTRL)}},
    {15, T::PLAYER, true, ClientProt::OPPLAYERT, 5,
     {S(W::S3_P2, F::TARGET_SUB), S(W::S2_P2, F::TARGET_LINK), S(W::S4_P4, F::TARGET_COMPONENT), S(W::S2_P2, F::ID),
      S(W::S2_P1, F::CTRL)}},
    {16, T::OBJ, true, ClientProt::OPOBJU, 7,
     {S(W::S3_P2, F::SEL2), S(W::S2_P2, F::ID), S(W::P1, F::CTRL), S(W::S4_P2, F::SEL1), S(W::S2_P2, F::WORLD_X),
      S(W::S4_P2, F::WORLD_Z), S(W::S3_P4, F::SELC)}},
    {17, T::OBJ, true, ClientProt::OPOBJT, 7,
     {S(W::S2_P2, F::WORLD_X), S(W::S2_P1, F::CTRL), S(W::S4_P2, F::TARGET_LINK), S(W::S3_P2, F::TARGET_SUB),
      S(W::S4_P4, F::TARGET_COMPONENT), S(W::S4_P2, F::WORLD_Z), S(W::S4_P2, F::ID)}},
    {18, T::OBJ, true, ClientProt::OPOBJ1, 4,
     {S(W::S4_P2, F::ID), S(W::S3_P2, F::WORLD_X), S(W::S2_P1, F::CTRL), S(W::P2, F::WORLD_Z)}},
    {19, T::OBJ, true, ClientProt::OPOBJ2, 4,
     {S(W::P2, F::WORLD_Z), S(W::S3_P2, F::WORLD_X), S(W::S2_P1, F::CTRL), S(W::S2_P2, F::ID)}},
    {20, T::OBJ, true, ClientProt::OPOBJ3, 4,
     {S(W::S2_P2, F::WORLD_Z), S(W::S2_P1, F::CTRL), S(W::S3_P2, F::ID), S(W::S2_P2, F::WORLD_X)}},
    {21, T::OBJ, true, ClientProt::OPOBJ4, 4,
     {S(W::P1, F::CTRL), S(W::S2_P2, F::WORLD_X), S(W::S4_P2, F::WORLD_Z), S(W::S2_P2, F::ID)}},
    {22, T::OBJ, true, ClientProt::OPOBJ5, 4,
     {S(W::S3_P2, F::WORLD_X), S(W::P2, F::WORLD_Z), S(W::S2_P1, F::CTRL), S(W::P2, F::ID)}},
    {44, T::PLAYER, true, ClientProt::OPPLAYER1, 2, {S(W::S3_P2, F::ID), S(W::S4_P1, F::CTRL)}},
    {45, T::PLAYER, true, ClientProt::OPPLAYER2, 2, {S(W::S3_P2, F::ID), S(W::P1, F::CTRL)}},
    {46, T::PLAYER, true, ClientProt::OPPLAYER3, 2, {S(W::S2_P2, F::ID), S(W::P1, F::CTRL)}},
    {47, T::PLAYER, true, ClientProt::OPPLAYER4, 2, {S(W::S4_P2, F::ID), S(W::S3_P1, F::CTRL)}},
    {48, T::PLAYER, true, ClientProt::OPPLAYER5, 2, {S(W::S4_P2, F::ID), S(W::S4_P1, F::CTRL)}},
    {49, T::PLAYER, true, ClientProt::OPPLAYER6, 2, {S(W::S4_P2, F::ID), S(W::S4_P1, F::CTRL)}},
    {50, T::PLAYER, true, ClientProt::OPPLAYER7, 2, {S(W::S2_P2, F::ID), S(W::P1, F::CTRL)}},
    {51, T::PLAYER, true, ClientProt::OPPLAYER8, 2, {S(W::P1, F::CTRL), S(W::S4_P2, F::ID)}},
    {1001, T::LOC, true, ClientProt::OPLOC5, 4,
     {S(W::S3_P2, F::WORLD_Z), S(W::S2_P2, F::WORLD_X), S(W::P1, F::CTRL), S(W::S4_P2, F::ID)}},
    {1002, T::LOC, false, ClientProt::OPLOC6, 1, {S(W::S3_P2, F::ID)}},
};

}  // namespace

// The span points into the constant table itself, so it stays valid for the whole run and nothing
// is copied.
std::span<const ActionRow> GetActionRows() { return ROWS; }

const ActionRow* FindActionRow(int32_t op) {
    // The binary search needs the rows in ascending op order; a row added out of place could make
    // itself or others impossible to find.
    const auto found = std::lower_bound(std::begin(ROWS), std::end(ROWS), op,
                                        [](const ActionRow& row, int32_t code) { return row.op < code; });
    // The search yields the first row whose op is not below the code, so equality still has to be
    // tested. Op 23 lands on the row of 44 and gives null; op 1003 runs off the end, which is
    // tested first because the end can't be dereferenced. Null is an ordinary answer: Dispatch
    // then tries its other ops.
    return found != std::end(ROWS) && found->op == op ? &*found : nullptr;
}

// The shuffled forms wrap the caller's packet in a temporary for one write, so a single message
// can mix plain and shuffled fields one after another. The wire decides the width, so a value too
// large for it can't be recovered on reading.
void WriteWire(BucketPacket& packet, Wire wire, int32_t value) {
    // There is no default, so a new Wire value needs its own case here and in ReadWire; without
    // one it would write nothing and shift nothing, leaving the message short.
    switch (wire) {
        case W::P1: packet.p1(value); break;
        case W::P2: packet.p2(value); break;
        case W::P4: packet.p4(value); break;
        case W::S2_P1: ShuffledPacket2(packet).p1(value); break;
        case W::S2_P2: ShuffledPacket2(packet).p2(value); break;
        case W::S2_P4: ShuffledPacket2(packet).p4(uint32_t(value)); break;
        case W::S3_P1: ShuffledPacket3(packet).p1(value); break;
        case W::S3_P2: ShuffledPacket3(packet).p2(value); break;
        case W::S3_P4: ShuffledPacket3(packet).p4(uint32_t(value)); break;
        case W::S4_P1: ShuffledPacket4(packet).p1(value); break;
        case W::S4_P2: ShuffledPacket4(packet).p2(value); break;
        case W::S4_P4: ShuffledPacket4(packet).p4(uint32_t(value)); break;
    }
}

// Reading moves through the packet, so calls must come in the order of the writes and with the
// same wires. The sign is not restored: a -1 written in two bytes comes back as 65535.
uint32_t ReadWire(BucketPacket& packet, Wire wire) {
    switch (wire) {
        case W::P1: return packet.g1();
        case W::P2: return packet.g2();
        case W::P4: return packet.g4();
        case W::S2_P1: return ShuffledPacket2(packet).g1();
        case W::S2_P2: return ShuffledPacket2(packet).g2();
        case W::S2_P4: return ShuffledPacket2(packet).g4();
        case W::S3_P1: return ShuffledPacket3(packet).g1();
        case W::S3_P2: return ShuffledPacket3(packet).g2();
        case W::S3_P4: return ShuffledPacket3(packet).g4();
        case W::S4_P1: return ShuffledPacket4(packet).g1();
        case W::S4_P2: return ShuffledPacket4(packet).g2();
        case W::S4_P4: return uint32_t(ShuffledPacket4(packet).g4());
    }
    // Reached only by a value outside the enumerators; it reads nothing from the packet.
    return 0;
}

void WriteActionFields(BucketPacket& packet, const ActionRow& row, const ActionValues& values) {
    // The row's order is the message's order, whatever the order of ActionField. For op 9 on NPC
    // slot 300 with the key held, the loop writes 1 as S2_P1 and then 300 as S4_P2, three bytes in
    // all. Entries past fieldCount are filler and must not be written.
    for (uint8_t i = 0; i < row.fieldCount; ++i)
        WriteWire(packet, row.fields[i].wire, values[size_t(row.fields[i].field)]);
}

// The packet has to stand at the first byte of the payload. Results are placed by position in the
// row, not by ActionField: op 9 returns the key flag and then the slot, op 11 the slot and then
// the flag. Op 1 consumes 2 + 4 + 2 + 2 + 2 + 2 + 1 = 15 bytes.
std::vector<uint32_t> ReadActionFields(BucketPacket& packet, const ActionRow& row) {
    std::vector<uint32_t> values;
    for (uint8_t i = 0; i < row.fieldCount; ++i) values.push_back(ReadWire(packet, row.fields[i].wire));
    return values;
}

}  // namespace tvk::quellmark::actions
