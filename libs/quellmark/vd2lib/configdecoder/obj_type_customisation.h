#pragma once
// A player's overrides of a worn object's colours and textures: copies of
// the object's destination arrays that the appearance block may change
// entry by entry.
#include <cstdint>

#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "tvl/array.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class ObjType;

class ObjTypeCustomisation {
public:
    // The object's destination arrays, where it has any.
    explicit ObjTypeCustomisation(int objId);
    explicit ObjTypeCustomisation(const shared_ptr<ObjType>& obj);

    // A flags byte (bit 0 colours, bit 1 textures), then per set bit a byte
    // of two 4-bit slots, each but 15 followed by its 16-bit value. Only an
    // object with exactly two destinations of that kind takes them.
    static shared_ptr<ObjTypeCustomisation> Unpack(int objId, GamePacket& packet);

    Array<int16_t> m_recolDest;
    Array<int16_t> m_retexDest;
};

}  // namespace tvk::quellmark::configdecoder
