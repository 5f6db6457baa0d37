/*
 * Checks how typed variable values are encoded, given defaults and decoded from config records,
 * and how a variable bit reads and writes its slice of an integer. The fixture builds the shared
 * type tables for the tests that look up types or domains; the variable-bit arithmetic needs no
 * tables and runs without it. Record bytes are fed either whole through Decode, opcodes included,
 * or as bare operands through DecodeType with the opcode as an argument. Logs and asserts are
 * captured, so that a reported bad id can be told from a trapped one.
 */
#include <gtest/gtest.h>

#include "assert_capture.h"
#include "game/marrow5/vars/base_var_type.h"
#include "game/marrow5/vars/script_var_type.h"
#include "game/marrow5/vars/var_domain_type.h"
#include "game/marrow5/vars/var_type.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

// The shared tables exist while a test runs, as under a config provider.
class VarTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The storage kinds come first, because each script type keeps a pointer to one of them.
        BaseVarType::Initialise();
        ScriptVarType::Initialise();
        VarDomainType::Initialise();
    }
    void TearDown() override {
        BaseVarType::Destroy();
        ScriptVarType::Destroy();
        VarDomainType::Destroy();
    }
};

Packet Bytes(std::initializer_list<uint8_t> b) { return Packet(std::vector<uint8_t>(b)); }

// The packet carries no type tags, so the values must be read in the order they were written. 1 <<
// 40 does not fit in 32 bits and would come back as 0 if it were cut to an int.
TEST_F(VarTypesTest, StorageKindsReadWhatTheyWrite) {
    Packet out(64);
    BaseVarType::INTEGER->Encode(VarValue(int32_t(-5)), out);
    BaseVarType::LONG->Encode(VarValue(int64_t(1) << 40), out);
    BaseVarType::COORDFINE->Encode(VarValue(CoordFine(2, 128.0f, 0.0f, 256.0f)), out);
    // Limited to the bytes written, so that Ok at the end also shows that no reader took more than
    // its writer put out.
    Packet in(out.GetDataPtr(), out.GetPos());
    VarValue v;
    BaseVarType::INTEGER->Decode(v, in);
    EXPECT_EQ(v.GetInt(), -5);
    BaseVarType::LONG->Decode(v, in);
    EXPECT_EQ(v.GetInt64(), int64_t(1) << 40);
    BaseVarType::COORDFINE->Decode(v, in);
    EXPECT_EQ(v.GetCoordFine().level, 2);
    EXPECT_EQ(v.GetCoordFine().position.z, 256.0f);
    EXPECT_TRUE(in.Ok());
}

TEST_F(VarTypesTest, StringsAreWrittenAndReadWithoutAVersionByte) {
    Packet out(16);
    BaseVarType::STRING->Encode(VarValue(std::string("ab")), out);
    // Two characters and the terminating zero; a version byte in front would make it 4.
    ASSERT_EQ(out.GetPos(), 3u);
    EXPECT_EQ(out.GetDataPtr()[0], 'a');
    out.SetPos(0);
    VarValue back;
    BaseVarType::STRING->Decode(back, out);
    EXPECT_EQ(back.GetString(), "ab");
    // Text in a packet has one byte per character, while the value holds UTF-8: 0xE9 becomes the
    // two bytes C3 A9.
    Packet in = Bytes({0xE9, 'x', 0});
    VarValue v;
    BaseVarType::STRING->Decode(v, in);
    EXPECT_EQ(v.GetString(), "\xC3\xA9x");
}

TEST_F(VarTypesTest, AShortPacketLeavesTheValueAlone) {
    // An integer takes four bytes and only two are there, so the packet turns bad and the 7 must
    // survive.
    Packet in = Bytes({1, 2});
    VarValue v(int32_t(7));
    BaseVarType::INTEGER->Decode(v, in);
    EXPECT_FALSE(in.Ok());
    EXPECT_EQ(v.GetInt(), 7);
}

TEST_F(VarTypesTest, ScriptVarTypesByIdAndKey) {
    EXPECT_EQ(ScriptVarType::GetByChar(105), ScriptVarType::INT);
    // Two types share key 63; the first made keeps it.
    EXPECT_EQ(ScriptVarType::GetByChar(63), ScriptVarType::TELEMETRY_INTERVAL);
    EXPECT_EQ(ScriptVarType::GetByID(127), ScriptVarType::WORLD_AREA);
    // The ids have gaps: 1 and 3 exist, 2 does not. An id without an entry gives null, so callers
    // have to check.
    EXPECT_EQ(ScriptVarType::GetByID(2), nullptr);
    EXPECT_EQ(ScriptVarType::GetByID(212), nullptr);
    // Counted by id, so types that share a key are still counted separately.
    EXPECT_EQ(ScriptVarType::LOOKUP_MAP.size(), 109u);
}

TEST_F(VarTypesTest, ScriptVarTypeDefaults) {
    struct Case { uint32_t id; size_t kind; int64_t number; };
    // kind: 0 int, 1 long
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {126, 0, 0}, {110, 1, 0}, {49, 1, -1}, {56, 1, -1},
                          {71, 1, -1}, {118, 1, -1}, {3, 0, -1}, {211, 0, -1}};
    for (const Case& c : cases) {
        const VarValue& d = ScriptVarType::GetByID(c.id)->GetDefaultValue();
        // Index tells which alternative the value holds. It is asserted first, so that a wrong
        // kind ends the test before the number is read through the wrong getter.
        ASSERT_EQ(d.Index(), c.kind) << c.id;
        EXPECT_EQ(c.kind == 0 ? int64_t(d.GetInt()) : d.GetInt64(), c.number) << c.id;
    }
    EXPECT_EQ(ScriptVarType::STRING->GetDefaultValue().GetString(), "");
    EXPECT_EQ(ScriptVarType::STRING->GetBaseVarType(), BaseVarType::STRING);
    EXPECT_EQ(ScriptVarType::COORDFINE->GetDefaultValue().GetCoordFine().level, -1);
}

TEST_F(VarTypesTest, DomainsByIdAndLifetimes) {
    EXPECT_EQ(VarDomainType::GetByID(9), VarDomainType::PLAYER_GROUP);
    EXPECT_EQ(VarDomainType::GetByID(3), nullptr);
    EXPECT_EQ(VarDomainType::CLAN->GetConfigGroup(), CaskConfigGroup::VAR_CLAN);
    EXPECT_STREQ(VarLifetime::GetByID(2)->name, "serverpermanent");
    // Unlike the domain lookup above, which just returns null, the lifetime lookup also asserts on
    // an unknown id. The capture lets the test run on to see both the message and the null.
    test::AssertCapture asserts;
    EXPECT_EQ(VarLifetime::GetByID(3), nullptr);
    EXPECT_EQ(asserts.LastMessage(), "VarLifetime: Invalid VarLifetime ID requested");
}

// A list stand-in is not needed: records take their domain from the list
// that made them, and none here, so the domain rule is tried directly.
class DomainVar final : public VarType {
public:
    // Made without a list, so it has no domain until SetDomain gives it one; the 1 is its variable
    // id.
    DomainVar() : VarType(nullptr, 1) {}
    void SetDomain(const VarDomainType* d) { m_domain = d; }
};

TEST_F(VarTypesTest, LegacyDefaultsFollowTheDomain) {
    // The domain is held as the address of the static pointer and read only when the case runs.
    struct Case { const VarDomainType* const* domain; uint8_t type; bool legacyOff; int32_t expected; };
    const Case cases[] = {
        {&VarDomainType::PLAYER, 1, false, -1},  // boolean, legacy default
        {&VarDomainType::PLAYER, 1, true, 0},    // opcode 7: the type's own default
        {&VarDomainType::PLAYER, 0, false, 0},   // int: no legacy rule for players
        {&VarDomainType::CLIENT, 0, false, -1},  // client ints use the legacy default
        {&VarDomainType::OBJECT, 0, false, 0},
    };
    for (const Case& c : cases) {
        DomainVar var;
        var.SetDomain(*c.domain);
        Packet p = c.legacyOff ? Bytes({c.type, 0}) : Bytes({c.type});
        var.DecodeType(p, 3);
        // Opcode 7 switches the legacy default off. The default is worked out when asked for, from
        // domain, type and this flag, so a player boolean goes from -1 to 0.
        if (c.legacyOff) var.DecodeType(p, 7);
        EXPECT_EQ(var.GetDefaultValue().GetInt(), c.expected) << (*c.domain)->GetID() << " " << int(c.type);
    }
}

TEST_F(VarTypesTest, VarRecordOpcodes) {
    DomainVar var;
    EXPECT_EQ(var.GetDataType(), nullptr);
    EXPECT_EQ(var.GetLifetime(), &VarLifetime::TEMPORARY);
    EXPECT_TRUE(var.LegacyDefaultValue());
    // In order: type 36, lifetime 1, transmit level 2, opcode 7 without operand, opcode 110 with
    // two bytes, the unknown opcode 99, and 0 to end. Were 110 to take any other number of bytes,
    // 99 would not be met as an opcode.
    Packet p = Bytes({3, 36, 4, 1, 5, 2, 7, 110, 0x12, 0x34, 99, 0});
    test::LogCapture log;
    EXPECT_EQ(var.Decode(p), &DataStatus::READY);
    EXPECT_EQ(var.GetDataType(), ScriptVarType::STRING);
    EXPECT_EQ(var.GetLifetime(), &VarLifetime::PERMANENT);
    EXPECT_EQ(var.GetTransmitLevel(), &VarTransmitLevel::ON_SET_ALWAYS);
    EXPECT_FALSE(var.LegacyDefaultValue());
    EXPECT_TRUE(log.Contains("Unrecognised .var config code: 99"));
}

// Records are outside data: ids the tables lack are reported, not trapped.
TEST_F(VarTypesTest, UnknownIdsInARecordAreReportedAndIgnored) {
    DomainVar var;
    test::AssertCapture asserts;
    test::LogCapture log;
    // Type 2, lifetime 9 and transmit level 3 are all unknown. Their operand bytes must still be
    // consumed, or the next operand would be taken for an opcode.
    Packet p = Bytes({3, 2, 4, 9, 5, 3, 0});
    EXPECT_EQ(var.Decode(p), &DataStatus::READY);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(log.Contains("VarType: Decoder received unknown ScriptVarType: 2"));
    EXPECT_TRUE(log.Contains("names unknown lifetime 9"));
    EXPECT_TRUE(log.Contains("names unknown transmit level 3"));
    EXPECT_EQ(var.GetDataType(), nullptr);
    EXPECT_EQ(var.GetLifetime(), &VarLifetime::TEMPORARY);
    EXPECT_EQ(var.GetTransmitLevel(), &VarTransmitLevel::NEVER);

    VarBitType bit(nullptr, 0);
    // Domain 4 followed by a two-byte variable id. With no such domain there is no list to find
    // the base variable in, and it stays null.
    Packet b = Bytes({4, 0, 1});
    EXPECT_EQ(bit.DecodeType(b, 1), &DataStatus::READY);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(log.Contains("VarBitType: Unknown var domain type: 4"));
    EXPECT_FALSE(bit.GetBaseVar());
}

// A store of many records naming the same unknown type says so once.
TEST_F(VarTypesTest, AnUnknownTypeIsReportedOnceForManyRecords) {
    test::LogCapture log;
    for (int i = 0; i < 50; ++i) {
        DomainVar var;
        // No other test here names type 13, so its single report cannot already have been used up.
        Packet p = Bytes({3, 13, 0});
        EXPECT_EQ(var.Decode(p), &DataStatus::READY);
        EXPECT_EQ(var.GetDataType(), nullptr);
    }
    EXPECT_EQ(log.Count("unknown ScriptVarType: 13"), 1u);
}

TEST(VarBitTypeTest, FieldsOfAVariable) {
    struct Case { uint8_t low, high; uint32_t mask; int32_t value, read; };
    const Case cases[] = {
        {0, 0, 1u, 0b110, 0},
        {0, 0, 1u, 0b111, 1},
        {4, 7, 15u, 0x1A5, 0xA},
        {0, 31, 0xFFFFFFFFu, -1, -1},         // a full-width field is the whole value
        {31, 31, 1u, int32_t(0x80000000), 1},  // the arithmetic shift's ones are masked off
    };
    // For bits 4 to 7 the mask is 15 and the value is shifted down before masking: 0x1A5 >> 4 is
    // 0x1A, and 0x1A & 15 is 0xA. Bits 0 to 31 are the edge case, since shifting a 32-bit 1 by 32
    // is undefined in C++.
    for (const Case& c : cases) {
        VarBitType bit(nullptr, 0);
        Packet p = Bytes({c.low, c.high});
        bit.DecodeType(p, 2);
        EXPECT_EQ(bit.GetVarBitMask(), c.mask) << int(c.low) << "-" << int(c.high);
        EXPECT_EQ(bit.GetVarBitValue(c.value), c.read) << int(c.low) << "-" << int(c.high);
    }
}

TEST(VarBitTypeTest, WritesReplaceOnlyTheFieldAndRefuseOverflow) {
    VarBitType bit(nullptr, 0);
    Packet p = Bytes({4, 7});
    bit.DecodeType(p, 2);
    bool ok = false;
    // Bits 4 to 7 become 0xA, and the bits on both sides, the sign bit included, stay as they
    // were.
    EXPECT_EQ(bit.SetVarBitValue(int32_t(0xFFFF0F0F), 0xA, &ok), int32_t(0xFFFF0FAF));
    EXPECT_TRUE(ok);
    test::LogCapture log;
    EXPECT_EQ(bit.SetVarBitValue(0x1234, 16, &ok), 0x1234);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Contains("VarBitType: Varbit setting overflow! 16, 15"));
    // A negative value does not fit a narrow field and is refused too. The success flag is
    // optional, so null must be accepted.
    EXPECT_EQ(bit.SetVarBitValue(0x1234, -1, nullptr), 0x1234);

    // A full-width field takes any value, negative ones too.
    VarBitType whole(nullptr, 0);
    Packet w = Bytes({0, 31});
    whole.DecodeType(w, 2);
    EXPECT_EQ(whole.SetVarBitValue(5, -7, &ok), -7);
    EXPECT_TRUE(ok);
}

}  // namespace
}  // namespace tvk::game
