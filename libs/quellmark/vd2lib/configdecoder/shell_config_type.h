#pragma once
// Config types that exist only as empty records: every opcode of their files
// is reported as unrecognised and taken as a single byte, so the bytes after
// it read as further opcodes until a 0 ends the record. Each derived type
// names its config group and file extension; the cache is its own.
#include "logger/logger.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"

namespace tvk::quellmark::configdecoder {

template <class Derived>
class ShellConfigType : public CachedConfigType<Derived> {
public:
    using CachedConfigType<Derived>::Decode;
    void Decode(GamePacket&, int opcode) {
        LOG_DEBUG("Error unrecognised .%s config code: %i", Derived::EXTENSION, opcode);
    }
    void PostDecode() {}
};

class AreaType : public ShellConfigType<AreaType> {
public:
    static constexpr int CONFIG_GROUP = 18;
    static constexpr const char* EXTENSION = "area";
};

class BugTemplateType : public ShellConfigType<BugTemplateType> {
public:
    static constexpr int CONFIG_GROUP = 31;
    static constexpr const char* EXTENSION = "bugtemplate";
};

class ControllerType : public ShellConfigType<ControllerType> {
public:
    static constexpr int CONFIG_GROUP = 28;
    static constexpr const char* EXTENSION = "controller";
};

class HuntType : public ShellConfigType<HuntType> {
public:
    static constexpr int CONFIG_GROUP = 2;
    static constexpr const char* EXTENSION = "hunt";
};

class MesAnimType : public ShellConfigType<MesAnimType> {
public:
    static constexpr int CONFIG_GROUP = 7;
    static constexpr const char* EXTENSION = "mesanim";
};

// The variable types the client never reads: object, NPC, NPC-bit, global,
// controller and controller-bit variables.
class VarObjType : public ShellConfigType<VarObjType> {
public:
    static constexpr int CONFIG_GROUP = 20;
    static constexpr const char* EXTENSION = "varobj";
};

class VarnType : public ShellConfigType<VarnType> {
public:
    static constexpr int CONFIG_GROUP = 24;
    static constexpr const char* EXTENSION = "varn";
};

// Its files report themselves as varbits.
class VarnBitType : public ShellConfigType<VarnBitType> {
public:
    static constexpr int CONFIG_GROUP = 25;
    static constexpr const char* EXTENSION = "varbit";
};

class VarGlobalType : public ShellConfigType<VarGlobalType> {
public:
    static constexpr int CONFIG_GROUP = 27;
    static constexpr const char* EXTENSION = "varglobal";
};

class VarConType : public ShellConfigType<VarConType> {
public:
    static constexpr int CONFIG_GROUP = 29;
    static constexpr const char* EXTENSION = "varcon";
};

class VarConBitType : public ShellConfigType<VarConBitType> {
public:
    static constexpr int CONFIG_GROUP = 30;
    static constexpr const char* EXTENSION = "varconbit";
};

// A decoder only: no fields, no group, archive or cache, and nothing in the
// client calls it.
class ItemCodeType {
public:
    void Decode(GamePacket& packet) { DecodeOpcodes(*this, packet); }
    void Decode(GamePacket&, int opcode) { LOG_DEBUG("Error unrecognised .itemcode config code: %i", opcode); }
};

// A bare record that knows only its id; it has no group and no cache.
class GameLogEventType {
public:
    explicit GameLogEventType(int id) : m_id(id) {}
    int GetID() const { return m_id; }

    void Decode(GamePacket& packet) { DecodeOpcodes(*this, packet); }
    void Decode(GamePacket&, int opcode) { LOG_DEBUG("Error unrecognised .gamelogevent config code: %i", opcode); }

private:
    int32_t m_id;
};

}  // namespace tvk::quellmark::configdecoder
