#pragma once
// The storage kinds of typed game values: how a value of each kind is read
// from and written to a byte packet. Four singletons (integer, long, string,
// fine coordinate), built by Initialise and freed by Destroy; the script
// variable types refer to them, so they are built first.
#include <cstdint>

#include "bytepacking/packet.h"
#include "game/marrow5/config/var_value.h"

namespace tvk::game {

using BucketPacket = PacketT<BucketPacketBytes>;

class BaseVarType {
public:
    virtual ~BaseVarType() = default;
    virtual uint32_t GetSerialID() const = 0;
    // A short packet leaves the packet failed and the value as it was.
    virtual void Decode(VarValue& value, Packet& packet) const = 0;
    virtual void Decode(VarValue& value, BucketPacket& packet) const = 0;
    // The value must hold this kind.
    virtual void Encode(const VarValue& value, Packet& packet) const = 0;
    virtual void Encode(const VarValue& value, BucketPacket& packet) const = 0;

    static void Initialise();
    static void Destroy();
    // 0 to 3; any other id is a programming error (null).
    static const BaseVarType* GetByID(uint32_t id);

    static const BaseVarType* INTEGER;
    static const BaseVarType* LONG;
    static const BaseVarType* STRING;
    static const BaseVarType* COORDFINE;
};

}  // namespace tvk::game
