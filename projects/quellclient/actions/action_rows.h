#pragma once
// The world ops of the action dispatch as one table: for each op code, what
// it acts on, whether the local player walks there first, the message it
// sends and the fields of that message in order with the byte transform each
// is written with. The dispatcher writes messages from it; tests and the
// test world read them back through the same table.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "bytepacking/packet.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark::actions {

// What a message field carries.
enum class ActionField : uint8_t {
    SEL1,              // the item selection's first value
    SELC,              // the selected component's identifier
    SEL2,              // the item selection's second value
    ID,                // the entry's identifier: location type, NPC or player slot, object type
    WORLD_X,           // the target's world tile
    WORLD_Z,
    CTRL,              // 1 while the force-run key is held
    TARGET_COMPONENT,  // the minimenu's target mode
    TARGET_SUB,
    TARGET_LINK,
    COUNT
};

// How a value goes on the wire: plain big-endian, or one of the three
// shuffled byte orders (see bytepacking/shuffled_packet.h).
enum class Wire : uint8_t { P1, P2, P4, S2_P1, S2_P2, S2_P4, S3_P1, S3_P2, S3_P4, S4_P1, S4_P2, S4_P4 };

enum class ActionTarget : uint8_t { LOC, NPC, PLAYER, OBJ };

struct ActionFieldSpec {
    Wire wire;
    ActionField field;
};

struct ActionRow {
    static constexpr size_t MAX_FIELDS = 7;
    int32_t op;
    ActionTarget target;
    // Locations and objects walk whatever stands there; NPC and player rows
    // act only while their slot holds someone, and then walk.
    bool walks;
    shared::ClientProt::ID message;
    uint8_t fieldCount;
    std::array<ActionFieldSpec, MAX_FIELDS> fields;
};

// Every row, in op order.
std::span<const ActionRow> GetActionRows();
// The row of an op code (the priority offset already removed); null for an
// op without one.
const ActionRow* FindActionRow(int32_t op);

// The values a row's fields take from, by ActionField.
using ActionValues = std::array<int32_t, size_t(ActionField::COUNT)>;
void WriteWire(BucketPacket& packet, Wire wire, int32_t value);
// The value as written (unsigned, of the wire's width).
uint32_t ReadWire(BucketPacket& packet, Wire wire);
void WriteActionFields(BucketPacket& packet, const ActionRow& row, const ActionValues& values);
// A message's payload read back in the row's field order.
std::vector<uint32_t> ReadActionFields(BucketPacket& packet, const ActionRow& row);

}  // namespace tvk::quellmark::actions
