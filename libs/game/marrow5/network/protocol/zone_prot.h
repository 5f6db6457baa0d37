#pragma once
// The engine protocol's zone sub-messages (the updates a zone message
// carries), one static descriptor each (id, payload size, name and a handler
// slot), found by id through the lookup they register in when they are built.
#include <cstddef>
#include <cstdint>

#include "game/marrow5/network/protocol/prot_descriptor.h"
#include "tvl/fixed_vector.h"

// X(id, name, payload size) in id order; -1 is a one-byte length prefix.
#define TVK_ZONE_PROT_LIST(X)          \
    X(0, TEXT_COORD, -1)               \
    X(1, LOC_DEL, 2)                   \
    X(2, MAP_PROJANIM_HALFSQ, 21)      \
    X(3, SOUND_VORBIS_AREA, 11)        \
    X(4, LOC_ANIM, 7)                  \
    X(5, LOC_PREFETCH, 5)              \
    X(6, OBJ_REVEAL, 7)                \
    X(7, LOC_ADD_CHANGE, -1)           \
    X(8, LOC_CUSTOMISE, -1)            \
    X(9, OBJ_COUNT, 7)                 \
    X(10, OBJ_ADD, 5)                  \
    X(11, MAP_PROJANIM, 20)            \
    X(12, OBJ_DEL, 3)                  \
    X(13, SOUND_AREA, 10)              \
    X(14, MAP_ANIM, 11)

namespace tvk {

class ZoneProt : public detail::ProtTable<ZoneProt, detail::HandledProt, 16> {
public:
    ZoneProt(int32_t id, int32_t size, const char* name) : ProtTable(this, id, size, name, "ZoneProt creation error") {}

    TVK_ZONE_PROT_LIST(TVK_DECLARE_PROT)

    TVK_DECLARE_PROT_LOOKUP
};

}  // namespace tvk
