// Client scripts written with labels and in their readable text form: the
// offsets and switch tables the labels become, the text's errors, and the
// disassembler, whose text parses back to the same bytes.
#include "cachegen/client_script_text.h"

#include <gtest/gtest.h>

#include "cachegen/client_script_encoder.h"

namespace {

using namespace tvk::cachegen;

// Resolves the labels for a test that expects success. A failure is recorded with its message but
// does not stop the caller, which goes on with whatever is in the result.
ScriptRecord Resolved(const ScriptRecord& labelled) {
    ScriptRecord out;
    std::string error;
    EXPECT_TRUE(ResolveScriptLabels(labelled, out, error)) << error;
    return out;
}

TEST(ClientScriptLabels, BranchesAndSwitchCasesBecomeOffsetsFromTheNextInstruction) {
    ScriptRecord r;
    r.switches = {{{9, 1}}};  // the record's own table stays first
    // Labels take up no instruction slot, so these ten entries leave seven instructions, with top
    // at 0, mid at 3 and end at 5.
    r.code = {Label("top"),       Op(0, 1),  Jump(7, "end"),  Switch({{1, "top"}, {2, "end"}, {3, "mid"}}),
              Label("mid"),       Op(21),    Jump(6, "top"),  Label("end"),
              Op(60, 0),          Op(21)};
    const ScriptRecord out = Resolved(r);
    ASSERT_EQ(out.code.size(), 7u);
    EXPECT_EQ(out.code[1].operand, 5 - 2);   // branch at 1 to end (5)
    EXPECT_EQ(out.code[2].operand, 1);       // the switch's own table
    EXPECT_EQ(out.code[4].operand, 0 - 5);   // jump at 4 back to top (0)
    EXPECT_EQ(out.code[5].operand, 0);       // a plain switch keeps its index
    ASSERT_EQ(out.switches.size(), 2u);
    // The switch is instruction 2, so its cases count from 3: top is 0 - 3 = -3, end is 5 - 3 = 2
    // and mid is 3 - 3 = 0. Its table is appended after the one the record already had, which is
    // why its operand is 1.
    EXPECT_EQ(out.switches[1], (std::vector<std::pair<int32_t, int32_t>> {{1, -3}, {2, 2}, {3, 0}}));
    // No trace of the labelled form may remain: neither markers nor target names nor named cases.
    for (const ScriptInstruction& in : out.code) {
        EXPECT_FALSE(in.marker);
        EXPECT_TRUE(in.target.empty());
        EXPECT_TRUE(in.cases.empty());
    }
}

TEST(ClientScriptLabels, UnmarkedOrTwiceMarkedLabelsAreRefused) {
    struct Case {
        std::vector<ScriptInstruction> code;
        const char* error;
    };
    // The last case has no jump at all, so a label marked twice is refused even when nothing
    // refers to it.
    const Case cases[] = {
        {{Jump(6, "nowhere")}, "label \"nowhere\" is never marked"},
        {{Switch({{1, "gone"}})}, "label \"gone\" is never marked"},
        {{Label("a"), Op(21), Label("a")}, "label \"a\" is marked twice"},
    };
    for (const Case& c : cases) {
        ScriptRecord r;
        r.name = "bad";
        r.code = c.code;
        ScriptRecord out;
        std::string error;
        EXPECT_FALSE(ResolveScriptLabels(r, out, error));
        EXPECT_EQ(error, c.error);
        // The encoder is handed the labelled record directly and signals the same failure with an
        // empty result, since it has no error text to return.
        EXPECT_TRUE(EncodeClientScript(r).empty());
    }
}

TEST(ClientScriptText, TheTextFormEncodesAsTheInstructionListDoes) {
    // The raw string passes its backslashes to the parser untouched. Between them the lines cover
    // opcode names in either case, opcodes given as numbers, an operand left out, a comment after
    // an instruction, and a # inside quotes that must stay part of the string.
    const std::string text = R"(
        # counts to ten
        .name "count \"up\""
        .locals 2 1
        .args 1 0
        loop:
          PUSH_INT_LOCAL 0
          push_constant_int 10
          branch_greater_than_or_equals done   # leave at ten
          push_int_local 0
          0 1
          4000
          pop_int_local 0
          branch loop
        done:
          push_constant_string "a#b\t\x41"
          switch 1:loop 2:done
          4205 1
          return
    )";
    ScriptRecord parsed;
    std::string error;
    ASSERT_TRUE(ParseScriptText(text, parsed, error)) << error;

    ScriptRecord built;
    built.name = "count \"up\"";
    built.intLocals = 2;
    built.stringLocals = 1;
    built.intArgs = 1;
    // Here the names appear as opcode numbers, such as 33 for push_int_local, and \x41 as the
    // letter A. A mistake in the parser's name table therefore shows up as a difference in the
    // bytes.
    built.code = {Label("loop"), Op(33, 0), Op(0, 10), Jump(32, "done"), Op(33, 0), Op(0, 1), Op(4000), Op(34, 0),
                  Jump(6, "loop"), Label("done"), Text("a#b\tA"), Switch({{1, "loop"}, {2, "done"}}), Op(4205, 1),
                  Op(21)};
    EXPECT_EQ(EncodeClientScript(parsed), EncodeClientScript(built));
}

TEST(ClientScriptText, LinesThatAreNoScriptAreNamedWithTheReason) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The second case puts a good line before the bad one, which shows that lines are counted from
    // 1 and that the number is the failing line's. Messages are compared whole, so a change of
    // wording in the parser must be repeated here.
    const Case cases[] = {
        {"  jump_somewhere 3", "line 1: \"jump_somewhere\" is no opcode"},
        {"return\n4000 256", "line 2: \"256\" is no operand of this opcode"},
        {"push_constant_int ten", "line 1: \"ten\" is no operand of this opcode"},
        {"push_constant_string \"open", "line 1: the string is not closed"},
        {"push_constant_string \"a\" b", "line 1: text after the string"},
        {"switch 1:a x", "line 1: \"x\" is no key:label case"},
        {".locals 1", "line 1: .locals takes an int and a string count"},
        {".table 1:x", "line 1: \"1:x\" is no key:offset entry"},
        {".stack 3", "line 1: \".stack\" is no directive"},
        {"push_constant_int 1 2", "line 1: one operand is expected"},
    };
    for (const Case& c : cases) {
        ScriptRecord out;
        std::string error;
        EXPECT_FALSE(ParseScriptText(c.text, out, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(ClientScriptText, TheDisassemblyParsesBackToTheSameBytes) {
    ScriptRecord r;
    r.name = "mixed";
    r.intLocals = 3;
    r.stringLocals = 2;
    r.intArgs = 1;
    r.stringArgs = 2;
    r.switches = {{{5, 2}, {7, -40}}};  // one case far outside the script
    // Mixes operands that can be shown as labels with ones that cannot. Label b is instruction 6
    // and c lies just past the last instruction, while the branch by 100 points beyond the end and
    // the switch on table 4 has no such table in the record.
    r.code = {Label("a"), Op(0, int32_t(0x80000001u)), Op(60, 0), Op(60, 4), Jump(8, "b"), Text("\"quoted\"\n"),
              Op(6, 100), Label("b"), Op(200, 1), Op(150), Op(21), Label("c")};
    const std::vector<uint8_t> file = EncodeClientScript(r);
    const std::string text = DisassembleClientScript(file);
    EXPECT_NE(text.find("push_constant_int -2147483647"), std::string::npos) << text;
    EXPECT_NE(text.find("cc_find 1"), std::string::npos) << text;
    EXPECT_NE(text.find("  150\n"), std::string::npos) << text;
    // Labels in the disassembly are named after the instruction index they mark, so the script's
    // own name b comes back as L6.
    EXPECT_NE(text.find("branch_equals L6"), std::string::npos) << text;
    EXPECT_NE(text.find("branch 100"), std::string::npos) << text;
    // The switch is instruction 1, so offset 2 leads to 1 + 1 + 2 = 4 and is shown as L4. Offset
    // -40 would land at -38, where no label can stand, and stays a number.
    EXPECT_NE(text.find("switch 0  # 5:L4 7:-40"), std::string::npos) << text;
    ScriptRecord parsed;
    std::string error;
    ASSERT_TRUE(ParseScriptText(text, parsed, error)) << error << "\n" << text;
    EXPECT_EQ(EncodeClientScript(parsed), file) << text;

    // A declared count that is not the real one survives too.
    r.declaredCount = 2;
    // The script has nine instructions but now claims two, and the text has to carry that claim
    // for the bytes to match.
    const std::vector<uint8_t> declared = EncodeClientScript(r);
    ASSERT_TRUE(ParseScriptText(DisassembleClientScript(declared), parsed, error)) << error;
    EXPECT_EQ(EncodeClientScript(parsed), declared);
}

TEST(ClientScriptText, ABrokenFileIsDisassembledAsTheReasonOnly) {
    ScriptRecord r;
    r.name = "cut";
    r.code = {Op(0, 5), Op(21)};
    const std::vector<uint8_t> whole = EncodeClientScript(r);
    struct Case {
        std::vector<uint8_t> file;
        const char* reason;
    };
    std::vector<uint8_t> longSwitch = whole;
    // The second last byte belongs to the switch block length; 0x40 there makes the length greater
    // than the whole file.
    longSwitch[longSwitch.size() - 2] = 0x40;
    ScriptRecord nameOnly;
    nameOnly.name = "cut";
    std::vector<uint8_t> unendedName = EncodeClientScript(nameOnly);
    // The name "cut" fills bytes 0 to 2, so its terminating zero is byte 3.
    unendedName[3] = 'x';  // the name's 0 gone: it runs into the header
    std::vector<uint8_t> lostName = whole;
    lostName[3] = 'x';  // the code starts a byte late and its last operand lies in the header
    std::vector<uint8_t> lostCode = whole;
    lostCode.erase(lostCode.begin() + 4, lostCode.begin() + 6);  // an opcode lost: the last one meets the header
    const Case cases[] = {
        {{0x01}, "it is shorter than its switch block length"},
        {longSwitch, "its header would start before the file"},
        {unendedName, "a text runs into the header"},
        {lostName, "an operand runs into the header"},
        {lostCode, "an instruction runs into the header"},
    };
    for (const Case& c : cases) {
        const std::string text = DisassembleClientScript(c.file);
        // The whole output is compared, so no instructions read before the fault may appear ahead
        // of the reason.
        EXPECT_EQ(text, "# not a whole client script of " + std::to_string(c.file.size()) + " bytes: " + c.reason +
                            "\n");
    }
}

}  // namespace
