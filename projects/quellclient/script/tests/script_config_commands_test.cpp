// Enum look-ups and object-type queries run by the interpreter over scripts
// in the fixture encoder's text form, the records encoded by cachegen into
// a config archive: typed look-ups and their fallbacks, repeated keys, the
// links between object forms, options, the variant forms of locations and
// NPCs, and the object search walk without a client.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "quellclient/script/tests/script_text_test.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/enum_type.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark::test {
namespace {

using cachegen::EnumRecord;
using cachegen::ObjRecord;
using configdecoder::EnumType;
using configdecoder::LocType;
using configdecoder::NpcType;
using configdecoder::ObjType;

std::vector<cachegen::Bytes> Enums() {
    EnumRecord ints;  // 0: int keys to int values, a repeated key
    ints.inputType = 'i';
    ints.outputType = 'i';
    ints.defaultInt = -7;
    ints.intValues = std::vector<std::pair<int32_t, int32_t>> {{3, 10}, {1, 20}, {3, 30}};
    EnumRecord strings;  // 1: int keys to strings
    strings.inputType = 'i';
    strings.outputType = 's';
    strings.defaultString = "none";
    strings.stringValues = std::vector<std::pair<int32_t, std::string>> {{5, "five"}, {5, "again"}, {6, "six"}};
    return {cachegen::EncodeEnum(ints), cachegen::EncodeEnum(strings)};
}

std::vector<cachegen::Bytes> Objs() {
    ObjRecord plain;  // 0
    plain.name = "Bronze bar";
    plain.ops[0] = "Pick";
    plain.iops[0] = "Use";
    plain.iops[4] = "Drop";
    plain.cost = 12;
    plain.members = true;
    plain.weight = -3;
    plain.shiftClickIop = 0;
    plain.certLink = 1;
    plain.placeholderLink = 2;
    ObjRecord cert;  // 1: the certificate form of 0
    cert.name = "Bronze bar";
    cert.certLink = 0;
    cert.certTemplate = 3;
    ObjRecord placeholder;  // 2: the placeholder of 0
    placeholder.placeholderLink = 0;
    placeholder.placeholderTemplate = 4;
    ObjRecord coins;  // 3: stackable, so weightless; the template of the notes
    coins.name = "Coins";
    coins.stackable = true;
    coins.weight = 5;
    return {cachegen::EncodeObj(plain), cachegen::EncodeObj(cert), cachegen::EncodeObj(placeholder),
            cachegen::EncodeObj(coins)};
}

// Location 0 and NPC 0 switch by variable 5 between forms 1 and 2; the
// location's last entry is its fallback form 3, the NPC's is none.
constexpr int32_t SWITCH_VAR = 5;

cachegen::NpcRecord::Variants Switch(std::optional<uint16_t> fallback) {
    cachegen::NpcRecord::Variants v;
    v.varp = SWITCH_VAR;
    v.ids = {1, 2};
    v.fallback = fallback;
    return v;
}

std::vector<cachegen::Bytes> Locs() {
    std::vector<cachegen::LocRecord> r(4);
    r[0].name = "Lever";
    r[0].variants = Switch(3);
    r[1].name = "Lever (up)";
    r[2].name = "Lever (down)";
    r[3].name = "Lever (broken)";
    std::vector<cachegen::Bytes> files;
    for (const cachegen::LocRecord& l : r) files.push_back(cachegen::EncodeLoc(l));
    return files;
}

std::vector<cachegen::Bytes> Npcs() {
    std::vector<cachegen::NpcRecord> r(3);
    r[0].name = "Guard";
    r[0].variants = Switch(std::nullopt);
    r[1].name = "Guard (day)";
    r[2].name = "Guard (night)";
    std::vector<cachegen::Bytes> files;
    for (const cachegen::NpcRecord& n : r) files.push_back(cachegen::EncodeNpc(n));
    return files;
}

struct Case {
    std::string code;
    std::vector<int32_t> ints;
    std::vector<std::string> strings;
};

class ConfigCommands : public ScriptTextTest {
protected:
    ConfigCommands()
        : m_config({{EnumType::CONFIG_GROUP, Enums()},
                    {ObjType::CONFIG_GROUP, Objs()},
                    {LocType::CONFIG_GROUP, Locs()},
                    {NpcType::CONFIG_GROUP, Npcs()}}) {}
    void SetUp() override {
        ScriptTextTest::SetUp();
        ASSERT_TRUE(m_config.ok);
        EnumType::ResetCache();
        EnumType::Init(m_config.archive);
        ObjType::ResetCache();
        ObjType::Init(m_config.archive, nullptr, true, nullptr);
        LocType::ResetCache();
        LocType::Init(m_config.archive, nullptr, false);
        NpcType::ResetCache();
        NpcType::Init(m_config.archive, nullptr);
    }
    void TearDown() override {
        EnumType::ResetCache();
        EnumType::Init(nullptr);
        ObjType::ResetCache();
        ObjType::Init(nullptr, nullptr, false, nullptr);
        LocType::ResetCache();
        LocType::Init(nullptr, nullptr, false);
        NpcType::ResetCache();
        NpcType::Init(nullptr, nullptr);
        ClientVarCache::m_var.Clear();
        ScriptTextTest::TearDown();
    }
    static std::string Int(int32_t v) { return "push_constant_int " + std::to_string(v); }

    configdecoder::test::ConfigArchive m_config;
};

TEST_F(ConfigCommands, EnumLookUpsTakeTheFirstEntryAndFallBackByTheAskedType) {
    ExpectStacks(std::vector<Case>{
        {Int('i') + "; " + Int('i') + "; " + Int(0) + "; " + Int(3) + "; 3408 0", {10}, {}},
        {Int('i') + "; " + Int('i') + "; " + Int(0) + "; " + Int(2) + "; 3408 0", {-7}, {}},
        // Types unlike the record's: the asked type's fallback, even for a key it holds.
        {Int('s') + "; " + Int('i') + "; " + Int(0) + "; " + Int(3) + "; 3408 0", {0}, {}},
        {Int('o') + "; " + Int('s') + "; " + Int(1) + "; " + Int(5) + "; 3408 0", {}, {"null"}},
        {Int('i') + "; " + Int('s') + "; " + Int(1) + "; " + Int(5) + "; 3408 0", {}, {"five"}},
        {Int('i') + "; " + Int('s') + "; " + Int(1) + "; " + Int(9) + "; 3408 0", {}, {"none"}},
        {Int(1) + "; " + Int(5) + "; 3400 0", {}, {"five"}},
        {Int(1) + "; " + Int(8) + "; 3400 0", {}, {"none"}},
        {Int(0) + "; 3411 0", {3}, {}},
        {Int(77) + "; 3411 0", {0}, {}},
        {Int('i') + "; " + Int('i') + "; " + Int(77) + "; " + Int(3) + "; 3408 0", {0}, {}},
    });
}

TEST_F(ConfigCommands, ObjectFieldsLinksAndOptions) {
    ExpectStacks(std::vector<Case>{
        {Int(0) + "; 4200 0", {}, {"Bronze bar"}},
        {Int(0) + "; " + Int(1) + "; 4201 0", {}, {"Pick"}},
        {Int(0) + "; " + Int(0) + "; 4201 0", {}, {""}},
        {Int(0) + "; " + Int(6) + "; 4202 0", {}, {""}},
        {Int(0) + "; " + Int(2) + "; 4201 0", {}, {""}},
        {Int(0) + "; " + Int(5) + "; 4202 0", {}, {"Drop"}},
        {Int(0) + "; 4203 0", {12}, {}},
        {Int(0) + "; 4204 0", {0}, {}},
        {Int(3) + "; 4204 0", {1}, {}},
        {Int(3) + "; 4217 0", {0}, {}},
        {Int(0) + "; 4207 0", {1}, {}},
        {Int(0) + "; 4217 0", {-3}, {}},
        {Int(0) + "; 4213 0", {1}, {}},
        // The certificate link forward from the plain form, back from the note.
        {Int(0) + "; 4205 0", {1}, {}},
        {Int(0) + "; 4206 0", {0}, {}},
        {Int(1) + "; 4205 0", {1}, {}},
        {Int(1) + "; 4206 0", {0}, {}},
        {Int(0) + "; 4208 0", {2}, {}},
        {Int(2) + "; 4209 0", {0}, {}},
        {Int(2) + "; 4208 0", {2}, {}},
        // An object without a link answers its own id.
        {Int(2) + "; 4205 0", {2}, {}},
        {Int(99) + "; 4205 0", {99}, {}},
        {Int(99) + "; 4200 0", {}, {""}},
    });
}

// 6808 and 6763 give the form a location or an NPC type shows: with index
// -1 the one its variable chooses, else the form at that index; an index
// past the forms takes the last entry, and where that is no form (the NPC
// has no fallback) the type itself.
TEST_F(ConfigCommands, VariantFormsChosenByTheirVariableOrByIndex) {
    struct Step {
        int32_t value;
        std::vector<Case> cases;
    };
    const auto ask = [](int32_t command, int32_t id, int32_t index) {
        return Int(id) + "; " + Int(index) + "; " + std::to_string(command) + " 0";
    };
    const Step steps[] = {
        {1,
         {{ask(6808, 0, -1), {2}, {}},
          {ask(6808, 0, 0), {1}, {}},
          {ask(6808, 0, 7), {3}, {}},
          {ask(6808, 1, -1), {1}, {}},
          {ask(6763, 0, -1), {2}, {}},
          {ask(6763, 0, 0), {1}, {}},
          {ask(6763, 0, 7), {0}, {}},
          {ask(6763, 2, 0), {2}, {}}}},
        // Out of the forms' range: the last entry.
        {9, {{ask(6808, 0, -1), {3}, {}}, {ask(6763, 0, -1), {0}, {}}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.value);
        ClientVarCache::m_var.Set(SWITCH_VAR, step.value);
        ExpectStacks(step.cases);
    }
}

TEST_F(ConfigCommands, NumbersWithoutACommandAreUnknown) {
    for (const char* code : {"push_constant_int 0; 3401 0", "push_constant_int 0; 3503 0", "push_constant_int 0; 4218 0"}) {
        SCOPED_TRACE(code);
        RunText(code);
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 2);
    }
}

}  // namespace
}  // namespace tvk::quellmark::test
