// Compiled scripts from the client-script archive: the stored format, the
// trigger keys and their fallbacks, the cache, and files still downloading.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include "cachegen/client_script_fixture.h"
#include "quellclient/script/tests/script_fixture.h"

namespace tvk::quellmark::test {
namespace {

using vd2lib::ClientTriggerType;

// Runs the decoder directly on bytes, past the archive and the cache. A refused file comes back as
// a null pointer, which the format tests check for.
shared_ptr<ClientScript> Decode(const cachegen::Bytes& bytes) {
    GamePacket packet(bytes);
    return ClientScript::DecodeScript(packet);
}

// The default code is a single RETURN, enough for tests that care only about the name or the
// lookup. Passing an empty list gives a script with no instructions at all.
ScriptRecord Named(std::string name, std::vector<ScriptInstruction> code = {Op(RETURN)}) {
    ScriptRecord r;
    r.name = std::move(name);
    r.code = std::move(code);
    return r;
}

TEST(ClientScriptFormat, AnEmptySwitchBlockIsOneByteLongAndTheHeaderStartsFifteenBytesBeforeTheEnd) {
    ScriptRecord r = Named("s", {Op(PUSH_CONSTANT_INT, 9), Op(RETURN)});
    // The int and string counts differ within each pair, so a decoder that swapped them would fail
    // below.
    r.intLocals = 2;
    r.stringLocals = 3;
    r.intArgs = 1;
    r.stringArgs = 2;
    const cachegen::Bytes bytes = cachegen::EncodeClientScript(r);
    // The checks below index back from the end, so a shorter file must stop the test here.
    ASSERT_GE(bytes.size(), 15u);
    // The last two bytes hold the length of the switch block, high byte first, so 0 and 1 mean one
    // byte. That byte and the two length bytes leave 12 of the 15 for the header, which opens with
    // a four-byte count whose low byte is at offset 3.
    EXPECT_EQ(bytes[bytes.size() - 2], 0);
    EXPECT_EQ(bytes[bytes.size() - 1], 1);
    // The instruction count begins the header.
    EXPECT_EQ(bytes[bytes.size() - 15 + 3], 2);
    const auto script = Decode(bytes);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->m_name, "s");
    EXPECT_EQ(script->GetInstructionCount(), 2);
    EXPECT_EQ(script->m_intLocalCount, 2);
    EXPECT_EQ(script->m_stringLocalCount, 3);
    EXPECT_EQ(script->m_intArgumentCount, 1);
    EXPECT_EQ(script->m_stringArgumentCount, 2);
    EXPECT_TRUE(script->m_switchTables.empty());
}

TEST(ClientScriptFormat, EachOpcodeTakesTheOperandWidthOfItsNumber) {
    struct Case {
        uint16_t op;
        size_t width;
    };
    // The opcodes sit on both sides of each change of width: 20, 21 and 22, then 37 to 40, then 99
    // and 100. From 100 upward the cases expect one byte.
    const Case cases[] = {{0, 4},  {1, 4},  {2, 4},  {4, 4},   {20, 4},  {21, 1},  {22, 4},   {37, 4},
                          {38, 1}, {39, 1}, {40, 4}, {99, 4},  {100, 1}, {255, 1}, {1205, 1}, {8099, 1}};
    for (const Case& c : cases) {
        // A negative number shows that all four bytes and the sign survive. 255 is the largest
        // one-byte value and would turn into -1 if it were read as signed.
        const int32_t operand = c.width == 4 ? -123456 : 255;
        const cachegen::Bytes one = cachegen::EncodeClientScript(Named("", {Op(c.op, operand)}));
        const cachegen::Bytes none = cachegen::EncodeClientScript(Named("", {}));
        // Subtracting the script without instructions cancels the name, header and switch block.
        // What is left is a two-byte opcode and its operand, so 6 or 3 bytes.
        EXPECT_EQ(one.size() - none.size(), 2 + c.width) << c.op;
        const auto script = Decode(one);
        ASSERT_TRUE(script) << c.op;
        EXPECT_EQ(script->m_instructions[0], c.op);
        // A one-byte 255 stays 255.
        EXPECT_EQ(script->m_intOperands[0], operand) << c.op;
    }
    // Text is stored one byte per character and decoded to UTF-8, so E9 in the file becomes the
    // two bytes C3 A9. The operand lists run in parallel by instruction, and the kind an
    // instruction does not use stays 0 or empty.
    const auto text = Decode(cachegen::EncodeClientScript(Named("", {Text("caf\xE9"), Op(RETURN)})));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->m_stringOperands[0], "caf\xC3\xA9");
    EXPECT_EQ(text->m_intOperands[0], 0);
    EXPECT_TRUE(text->m_stringOperands[1].empty());
}

TEST(ClientScriptFormat, ARepeatedSwitchKeyKeepsTheLastOffset) {
    ScriptRecord r = Named("");
    // The second table lists three entries but only two keys. Key 5 comes first with 2 and then
    // with 4, and 4 must win. The first table shows that tables keep their order and do not mix.
    r.switches = {{{1, 10}}, {{5, 2}, {7, 3}, {5, 4}}};
    const auto script = Decode(cachegen::EncodeClientScript(r));
    ASSERT_TRUE(script);
    ASSERT_EQ(script->m_switchTables.size(), 2u);
    EXPECT_EQ(script->m_switchTables[0].at(1), 10);
    EXPECT_EQ(script->m_switchTables[1].size(), 2u);
    EXPECT_EQ(script->m_switchTables[1].at(5), 4);
}

// Each file in the list has a single fault, and the decoder must answer null and not a partly
// filled script.
TEST(ClientScriptFormat, FilesThatDoNotHoldAWholeScriptAreRefused) {
    const cachegen::Bytes good = cachegen::EncodeClientScript(Named("abc", {Text("x"), Op(RETURN)}));
    std::vector<std::pair<const char*, cachegen::Bytes>> cases;
    cases.push_back({"empty", {}});
    // Fourteen bytes is one short of the smallest possible tail, the 15 bytes checked in the first
    // test.
    cases.push_back({"shorter than a header", cachegen::Bytes(good.end() - 14, good.end())});
    cachegen::Bytes longSwitch = good;
    // The length now reads 0xF0, or 240 bytes, far more than this small file holds.
    longSwitch[longSwitch.size() - 1] = 0xF0;
    cases.push_back({"switch block longer than the file", longSwitch});
    ScriptRecord negative = Named("", {Op(RETURN)});
    // The largest signed 32-bit count, with one instruction present. It must be refused, although
    // the small shortfall at the end of this test is accepted.
    negative.declaredCount = 0x7FFFFFFF;
    cases.push_back({"huge instruction count", cachegen::EncodeClientScript(negative)});
    ScriptRecord fewer = Named("", {Op(RETURN), Op(RETURN)});
    fewer.declaredCount = 1;
    cases.push_back({"more instructions than declared", cachegen::EncodeClientScript(fewer)});
    // The string of the last instruction runs into the header.
    cachegen::Bytes unterminated = cachegen::EncodeClientScript(Named("", {Text("xyz")}));
    // The empty name takes one byte, the opcode two and the letters three, so index 6 is the byte
    // that ends the string. Overwriting it leaves the string with no end inside the instruction
    // stream.
    unterminated[1 + 2 + 3] = 'w';
    cases.push_back({"string past the stream", unterminated});
    // A switch table whose entries run into the length field.
    ScriptRecord sw = Named("");
    sw.switches = {{{1, 2}}};
    cachegen::Bytes cut = cachegen::EncodeClientScript(sw);
    // Counted from the end there are two length bytes and eight bytes for the one entry, key and
    // offset. The byte before them, 11 from the end, is the low byte of the entry count.
    cut[cut.size() - 11] = 3;  // three entries claimed, one present
    cases.push_back({"switch entries past their block", cut});
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(Decode(bytes)) << what;
    // Fewer instructions than declared is allowed: the rest stay opcode 0.
    ScriptRecord more = Named("", {Op(RETURN)});
    more.declaredCount = 3;
    const auto padded = Decode(cachegen::EncodeClientScript(more));
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->GetInstructionCount(), 3);
    EXPECT_EQ(padded->m_instructions[2], PUSH_CONSTANT_INT);
}

// The trigger fills the low byte and the subject the bits above it: 5 * 256 + 35 = 1315.
// Categories count downward from -3, so category 2 gives 35 - 1280 = -1245 and stays clear of the
// keys of subjects from 0 up. Category -1 gives 76 - 512 = -436, the same key as the global
// script.
TEST(ScriptTriggerHelpers, KeysAndGroupNames) {
    EXPECT_EQ(ScriptTriggerHelpers::GetScriptHash(5, 35), (5 << 8) + 35);
    EXPECT_EQ(ScriptTriggerHelpers::GetScriptHash(-1, 35), 35 - 256);
    EXPECT_EQ(ScriptTriggerHelpers::GetCategoryScriptHash(2, 35), 35 + ((-3 - 2) << 8));
    EXPECT_EQ(ScriptTriggerHelpers::GetCategoryScriptHash(-1, 76), 76 - 512);
    EXPECT_EQ(ScriptTriggerHelpers::GetGlobalScriptHash(76), -436);
    EXPECT_EQ(ScriptTriggerHelpers::HashToCaskGroupString(-436), "-436");
    EXPECT_EQ(ScriptTriggerHelpers::HashToCaskGroupString(1315), "1315");
}

// The tests first add records to m_archive, then call Build, and only after that look scripts up.
class ClientScriptLookup : public ScriptTest {};

TEST_F(ClientScriptLookup, ById) {
    m_archive.AddById(1000, Named("by_id"));
    Build();
    const shared_ptr<ClientScript> script = ClientScript::Get(1000);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->m_name, "by_id");
    // A script fetched by id has the plain id as its key and no trigger type. Trigger lookups
    // build a different key, checked in the next test.
    EXPECT_EQ(script->m_key, 1000u);
    EXPECT_EQ(script->m_triggerType, 0);
    // The second lookup must return the same object, which shows that it was not decoded again.
    EXPECT_EQ(ClientScript::Get(1000).get(), script.get());
    EXPECT_FALSE(ClientScript::Get(999));
    EXPECT_FALSE(ClientScript::Get(-5));
}

TEST_F(ClientScriptLookup, SubjectThenCategoryThenEveryone) {
    const auto trigger = ClientTriggerType::NPC_ADDED;
    m_archive.AddByHash(ScriptTriggerHelpers::GetScriptHash(5, trigger), Named("npc5"));
    m_archive.AddByHash(ScriptTriggerHelpers::GetCategoryScriptHash(2, trigger), Named("cat2"));
    m_archive.AddByHash(ScriptTriggerHelpers::GetGlobalScriptHash(trigger), Named("all"));
    Build();
    struct Case {
        int32_t subject, category;
        const char* name;
    };
    // Subject 5 wins whatever its category is. Subject 6 has no script of its own and falls to
    // category 2, or to the global script when category 9 has none either. The pair -1, -1 also
    // reaches the global script.
    const Case cases[] = {{5, 2, "npc5"}, {5, 9, "npc5"}, {6, 2, "cat2"}, {6, 9, "all"}, {-1, -1, "all"}};
    for (const Case& c : cases) {
        const shared_ptr<ClientScript> script = ClientScript::Get(trigger, c.subject, c.category);
        ASSERT_TRUE(script) << c.name;
        EXPECT_EQ(script->m_name, c.name);
        EXPECT_EQ(script->m_triggerType, int32_t(trigger));
    }
    const int32_t hash = ScriptTriggerHelpers::GetCategoryScriptHash(2, trigger);
    // The key belongs to the record that answered, here the category's, and not to subject 6. The
    // hash is widened with its sign before the shift, and the shift leaves the low 16 bits clear.
    EXPECT_EQ(ClientScript::Get(trigger, 6, 2)->m_key, uint64_t(int64_t(hash)) << 16);
    // The fallback stays within one trigger: the scripts for NPC_ADDED do not answer for
    // NPC_REMOVED.
    EXPECT_FALSE(ClientScript::Get(ClientTriggerType::NPC_REMOVED, 5, 2));
}

TEST_F(ClientScriptLookup, TheCacheKeepsTheMostRecentlyLookedUp128) {
    // Ids 0 to 128 make 129 scripts, one more than the cache holds.
    for (int32_t id = 0; id <= 128; ++id) m_archive.AddById(id, Named("s" + std::to_string(id)));
    Build();
    for (int32_t id = 0; id < 128; ++id) ASSERT_TRUE(ClientScript::Get(id));
    // Script 0 looked up again is the most recent; 1 is now the oldest.
    const ClientScript* first = ClientScript::Get(0).get();
    // After these lookups the order from the oldest is 1, 0, 2 and on to 127, so loading 128 must
    // drop 1. A cache that dropped by age of insertion would lose 0 instead.
    ClientScript::Get(1);
    ClientScript::Get(0);
    for (int32_t id = 2; id < 128; ++id) ClientScript::Get(id);
    ASSERT_TRUE(ClientScript::Get(128));
    EXPECT_EQ(ClientScript::m_cache.size(), 128u);
    EXPECT_TRUE(ClientScript::m_cache.Find(0));
    EXPECT_FALSE(ClientScript::m_cache.Find(1));
    EXPECT_EQ(ClientScript::Get(0).get(), first);
    // Script 1 has to be decoded again and needs a place. The oldest entry is now 2, because 0 was
    // looked up just above.
    EXPECT_TRUE(ClientScript::Get(1));
    EXPECT_FALSE(ClientScript::m_cache.Find(2));
}

TEST_F(ClientScriptLookup, AFileStillDownloadingIsNoScriptUntilItArrives) {
    m_archive.AddById(7, Named("late"), false);
    Build();
    EXPECT_FALSE(ClientScript::Get(7));
    // The failed lookup must leave nothing in the cache. A remembered null would hide the script
    // after Deliver.
    EXPECT_FALSE(ClientScript::m_cache.Find(7));
    m_archive.Deliver(7);
    const shared_ptr<ClientScript> script = ClientScript::Get(7);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->m_name, "late");
}

TEST_F(ClientScriptLookup, ABrokenFileIsNoScript) {
    // The file exists but its three bytes are shorter than any header, so the lookup answers null
    // just as for an id that is absent.
    m_archive.AddFile(3, {1, 2, 3});
    Build();
    EXPECT_FALSE(ClientScript::Get(3));
}

// A fixture's "clientscript" file, as text or as lines, decodes as the
// text says: header counts, operands in their widths, strings, branch
// offsets resolved from labels.
TEST(ClientScriptFixture, TextAndLinesDecodeAsWritten) {
    const char* const kLines = R"([".name \"chatbox_key\"", ".locals 2 1", ".args 2 0",
        "  push_int_local 0", "  push_constant_int 84", "  branch_equals say",
        "  push_constant_string \"a\"", "  pop_string_local 0",
        "say:", "  2112 0", "  return"])";
    Json::Value lines, text;
    ASSERT_TRUE(Json::Reader().parse(kLines, lines));
    std::string joined;
    // Joining the lines with newlines gives the single-text form of the same script. Both forms
    // then go through the same checks and must decode alike.
    for (const Json::Value& line : lines) joined += line.asString() + "\n";
    text = joined;
    for (const Json::Value* v : {&lines, &text}) {
        cachegen::Bytes bytes;
        std::string error;
        ASSERT_TRUE(cachegen::ReadClientScriptFile(*v, "file", bytes, error)) << error;
        const auto script = Decode(bytes);
        ASSERT_TRUE(script);
        EXPECT_EQ(script->m_name, "chatbox_key");
        EXPECT_EQ(script->m_intLocalCount, 2);
        EXPECT_EQ(script->m_stringLocalCount, 1);
        EXPECT_EQ(script->m_intArgumentCount, 2);
        EXPECT_EQ(script->m_stringArgumentCount, 0);
        // Directives and labels produce no instructions, so only the seven lines with an opcode
        // count.
        ASSERT_EQ(script->GetInstructionCount(), 7);
        EXPECT_EQ(script->m_instructions[2], BRANCH_EQUALS);
        // Offsets count from the instruction after the branch. The branch is at index 2 and "say"
        // at index 5, so the offset is 5 - 3 = 2.
        EXPECT_EQ(script->m_intOperands[2], 2) << "over the two instructions to \"say\"";
        EXPECT_EQ(script->m_stringOperands[3], "a");
        // An opcode can be written as a bare number in place of a mnemonic.
        EXPECT_EQ(int32_t(script->m_instructions[5]), 2112);
        EXPECT_EQ(script->m_intOperands[5], 0);
    }
}

TEST(ClientScriptFixture, TextThatIsNoScriptIsNamed) {
    // The first three have the wrong shape: a number, an empty list, and a list with an entry that
    // is not text. The last two have the right shape but do not assemble, so only the start of
    // their message is fixed here.
    const std::pair<const char*, const char*> cases[] = {
        {R"(3)", "file: \"clientscript\" must be a text or a list of lines"},
        {R"([])", "file: \"clientscript\" must be a text or a list of lines"},
        {R"(["return", 4])", "file: \"clientscript\" must be a text or a list of lines"},
        {R"(["branch nowhere", "return"])", "file: \"clientscript\": "},
        {R"(["no_such_mnemonic"])", "file: \"clientscript\": "},
    };
    for (const auto& [json, expected] : cases) {
        Json::Value v;
        ASSERT_TRUE(Json::Reader().parse(json, v)) << json;
        cachegen::Bytes bytes;
        std::string error;
        EXPECT_FALSE(cachegen::ReadClientScriptFile(v, "file", bytes, error)) << json;
        // Searching backward from position 0 can match only at the start, so this tests that the
        // error begins with the expected text.
        EXPECT_EQ(error.rfind(expected, 0), 0u) << json << ": " << error;
    }
}

}  // namespace
}  // namespace tvk::quellmark::test
