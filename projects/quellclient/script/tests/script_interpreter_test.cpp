// The interpreter running scripts from the archive: branches, locals and
// gosub, local arrays, variables, the operation limit, commands and the
// error report.
#include <gtest/gtest.h>

#include "game/marrow5/config/var_value.h"
#include "game/marrow5/vars/var_domain_type.h"
#include "log_capture.h"
#include "quellclient/script/tests/script_fixture.h"

namespace tvk::quellmark::test {
namespace {

// Counts the calls of CountingFamily. It is shared by the whole file and keeps its value between
// runs, so a test sets it to 0 before each run it measures.
int g_counted = 0;
// Touches neither stack, so a script can call it in a loop for as long as the operation limit
// allows.
int CountingFamily(ScriptRunnerImpl&, ScriptOp, const ClientScript&, bool, bool) {
    ++g_counted;
    return 1;
}
// Raises type 1, unlike the type 2 the runner raises itself for an unknown command. The tests
// below rely on that difference: this one ends a run without a report or a chat line.
int RaisingFamily(ScriptRunnerImpl& runner, ScriptOp, const ClientScript&, bool, bool) {
    runner.GetErrorCapture().Raise(1, "command fault");
    return 0;
}
// Pushes its secondary flag and the opcode.
int EchoFamily(ScriptRunnerImpl& runner, ScriptOp op, const ClientScript&, bool secondary, bool) {
    // The flag goes below the opcode, so each call reads as a pair in push order: 4205 with
    // operand 1 gives 1, 4205.
    runner.PushInt(secondary ? 1 : 0);
    runner.PushInt(op);
    return 1;
}

class ScriptInterpreter : public ScriptTest {};

TEST_F(ScriptInterpreter, ASingleReturnEndsNormallyAndRunsTheDeferredEvents) {
    m_archive.AddById(1, Script("ret", {Op(RETURN)}));
    Build();
    const auto component = m_host.Component(10, 0, 55);
    // Queued before the run. The script holds nothing but a return, so an entry in m_host.m_ops
    // can only come from the end of the run working off this queue.
    g_SRStatics.m_triggerOps.push_back({2, 10, 0, 55});
    RunHook(1);
    EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised());
    EXPECT_EQ(m_host.m_ops, std::vector<std::string> {"2:10::55"});
    EXPECT_TRUE(m_host.m_chat.empty());
}

TEST_F(ScriptInterpreter, BranchesContinueAfterTheirOffset) {
    struct Case {
        // The pushed a is the left operand and b the right one: 1, 2 takes BRANCH_LESS_THAN and 3,
        // 2 takes BRANCH_GREATER_THAN.
        uint16_t op;
        int32_t a, b;
        bool taken;
    };
    // Each comparison has a pair that jumps and one that falls through. The equal pair 2, 2 tells
    // the strict comparisons from those that also accept equality.
    const Case cases[] = {{BRANCH_NOT, 1, 2, true},   {BRANCH_NOT, 2, 2, false},
                          {BRANCH_EQUALS, 2, 2, true}, {BRANCH_EQUALS, 1, 2, false},
                          {BRANCH_LESS_THAN, 1, 2, true}, {BRANCH_LESS_THAN, 2, 2, false},
                          {BRANCH_GREATER_THAN, 3, 2, true}, {BRANCH_GREATER_THAN, 2, 2, false},
                          {BRANCH_LESS_THAN_OR_EQUALS, 2, 2, true}, {BRANCH_LESS_THAN_OR_EQUALS, 3, 2, false},
                          {BRANCH_GREATER_THAN_OR_EQUALS, 2, 2, true}, {BRANCH_GREATER_THAN_OR_EQUALS, 1, 2, false}};
    int32_t id = 1;
    // In each script the branch is instruction 2 with offset 3, and the counter has already moved
    // on when the offset is added: 2 + 1 + 3 = 6, the push of 103. A branch not taken goes on at 3
    // and pushes all four numbers.
    for (const Case& c : cases)
        m_archive.AddById(id++, Script("b", {Op(PUSH_CONSTANT_INT, c.a), Op(PUSH_CONSTANT_INT, c.b), Op(c.op, 3),
                                             Op(PUSH_CONSTANT_INT, 100), Op(PUSH_CONSTANT_INT, 101),
                                             Op(PUSH_CONSTANT_INT, 102), Op(PUSH_CONSTANT_INT, 103), Op(RETURN)}));
    // The unconditional branch takes nothing from the stack. At instruction 0 with offset 1 it
    // continues at 2, so the push of 1 is skipped. Id 50 stays clear of the twelve ids used above.
    m_archive.AddById(50, Script("jump", {Op(BRANCH, 1), Op(PUSH_CONSTANT_INT, 1), Op(PUSH_CONSTANT_INT, 2),
                                          Op(RETURN)}));
    Build();
    // Scripts are found by position: this loop must walk the cases in the order they were added,
    // starting again from id 1.
    id = 1;
    for (const Case& c : cases) {
        RunHook(id++);
        // Taken: four instructions after the branch.
        const std::vector<int32_t> expected = c.taken ? std::vector<int32_t> {103} : std::vector<int32_t> {100, 101, 102, 103};
        EXPECT_EQ(TakeInts(), expected)
            << c.op << " " << c.a << " " << c.b;
    }
    RunHook(50);
    EXPECT_EQ(TakeInts(), std::vector<int32_t> {2});
}

// Traces one call. The caller pushes 9, 5, 7 and "s"; the callee takes two ints and a string, so 5
// becomes its local 0, 7 its local 1, and 9 stays below. The callee pushes local 1, then local 0,
// which leaves 9, 7, 5. Back in the caller, its own local 0 adds 42.
TEST_F(ScriptInterpreter, GosubPassesArgumentsAndReturnsWhatTheCalleeLeft) {
    ScriptRecord callee = Script("callee", {Op(PUSH_INT_LOCAL, 1), Op(PUSH_INT_LOCAL, 0), Op(PUSH_STRING_LOCAL, 0),
                                            Op(RETURN)},
                                 3, 1);
    // The argument counts are separate from the local counts. The callee has three int locals but
    // takes only two from the stack; taking a third would swallow the caller's 9.
    callee.intArgs = 2;
    callee.stringArgs = 1;
    m_archive.AddById(2, callee);
    m_archive.AddById(1, Script("caller", {Op(PUSH_CONSTANT_INT, 9), Op(PUSH_CONSTANT_INT, 5), Op(PUSH_CONSTANT_INT, 7),
                                           Text("s"), Op(GOSUB_WITH_PARAMS, 2), Op(PUSH_INT_LOCAL, 0), Op(RETURN)},
                                 1));
    Build();
    // The hook's int lands in the caller's int local 0, although that script declares only the
    // local and no argument count.
    RunHook(1, {HookArg(42)});
    EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised());
    // The caller's own local survives the call.
    EXPECT_EQ(TakeInts(), (std::vector<int32_t> {9, 7, 5, 42}));
    EXPECT_EQ(g_SRStatics.GetStringStackSize(), 1);
    EXPECT_EQ(g_SRStatics.PopString(), "s");
}

// The report's chain holds only scripts that were entered, so the missing one appears by number in
// the message and not as a line of its own.
TEST_F(ScriptInterpreter, AGosubToAMissingScriptEndsTheRunNamingTheCaller) {
    m_archive.AddById(1, Script("caller", {Op(GOSUB_WITH_PARAMS, 77), Op(PUSH_CONSTANT_INT, 1), Op(RETURN)}));
    Build();
    RunHook(1);
    EXPECT_TRUE(g_SRStatics.GetErrorCapture().IsRaised());
    // The push after the failed call must not run; a 1 left here would mean the caller went on.
    EXPECT_EQ(g_SRStatics.GetIntStackSize(), 0);
    EXPECT_EQ(g_SRStatics.GetLastErrorReport(), "\n  caller\n    message: non-existant gosub script-num: 77");
    EXPECT_EQ(m_host.m_chat, std::vector<std::string> {"0||Clientscript error in: caller"});
}

TEST_F(ScriptInterpreter, TheReportListsTheCallersAndTheirArguments) {
    // The empty name makes the report fall back to script_2. The fault is the read of index 3 in
    // local array 0, which no instruction here defines.
    ScriptRecord inner = Script("", {Op(PUSH_CONSTANT_INT, 3), Op(PUSH_ARRAY_INT, 0), Op(RETURN)}, 4);
    inner.intArgs = 4;
    m_archive.AddById(2, inner);
    // The four arguments straddle the point where the report changes its number format: 32766 and
    // -32766 print in decimal, 32767 and -32767 as eight hex digits, 0x00007FFF and 0xFFFF8001.
    ScriptRecord outer = Script("outer", {Op(PUSH_CONSTANT_INT, 32766), Op(PUSH_CONSTANT_INT, -32766),
                                          Op(PUSH_CONSTANT_INT, 32767), Op(PUSH_CONSTANT_INT, -32767),
                                          Op(GOSUB_WITH_PARAMS, 2), Op(RETURN)},
                                1, 1);
    outer.intArgs = 1;
    outer.stringArgs = 1;
    m_archive.AddById(1, outer);
    Build();
    // Ints and strings fill their own locals whatever their order in the list: "bank" becomes
    // string local 0 and 5 int local 0.
    RunHook(1, {HookArg(std::string("bank")), HookArg(5)});
    // The innermost script comes first, then its caller, then the message. A string argument shows
    // only its length, so "bank" appears as length 4.
    EXPECT_EQ(g_SRStatics.GetLastErrorReport(),
              "\n  script_2 ints(32766,-32766,0x00007FFF,0xFFFF8001)"
              "\n  outer ints(5) strings(length 4)"
              "\n    message: Invalid array index: 3 Local array: 0");
    // The chat line names the script that failed, not the one the hook started.
    EXPECT_EQ(m_host.m_chat, std::vector<std::string> {"0||Clientscript error in: script_2"});
}

TEST_F(ScriptInterpreter, TheReportOfADeepChainIsCapped) {
    // Calls itself with its three ints and its string until the depth runs out.
    ScriptRecord recursive = Script("recursive", {Op(PUSH_INT_LOCAL, 0), Op(PUSH_INT_LOCAL, 1), Op(PUSH_INT_LOCAL, 2),
                                                  Op(PUSH_STRING_LOCAL, 0), Op(GOSUB_WITH_PARAMS, 3), Op(RETURN)},
                                    3, 1);
    // Both counts must match what the script pushes before its own call, so that every level gets
    // the same arguments and prints the same line.
    recursive.intArgs = 3;
    recursive.stringArgs = 1;
    m_archive.AddById(3, recursive);
    Build();
    RunHook(3, {HookArg(-40000), HookArg(2), HookArg(3), HookArg(std::string("secret"))});
    const std::string& report = g_SRStatics.GetLastErrorReport();
    EXPECT_LE(report.size(), ScriptRunnerImpl::MAX_ERROR_REPORT);
    // A find anchored at position 0 tests how the report begins. -40000 is outside the decimal
    // range and prints as its 32-bit pattern, 0xFFFF63C0.
    EXPECT_EQ(report.rfind("\n  recursive ints(0xFFFF63C0,2,3) strings(length 6)\n  recursive", 0), 0u) << report;
    // The cap may cost lines of the chain but not the message, which comes last and says why the
    // run ended.
    EXPECT_NE(report.find("\n    message: gosub depth exceeds 50 calling script-num: 3"), std::string::npos);
    // The text of an argument must not get into a report; its length is all that may show.
    EXPECT_EQ(report.find("secret"), std::string::npos);
}

// Covers the text parser and the interpreter together. Local 0 counts up and local 1 collects 0 +
// 1 + 2 + 3 + 4 = 10. At 5 the loop leaves for the switch, where 10 goes to the label ten. A sum
// without a case would fall through to "other".
TEST_F(ScriptInterpreter, AScriptWrittenAsTextRunsItsLabelledBranchesAndCases) {
    // Sums 0 to 4 into local 1, then a switch on the sum picks the pushed word.
    const char* text = R"(
        .name "labelled"
        .locals 2 0
        loop:
          push_int_local 0
          push_constant_int 5
          branch_greater_than_or_equals done
          push_int_local 0
          push_int_local 1
          4000
          pop_int_local 1
          push_int_local 0
          push_constant_int 1
          4000
          pop_int_local 0
          branch loop
        done:
          push_int_local 1
          switch 9:nine 10:ten
          push_constant_string "other"
          return
        nine:
          push_constant_string "nine"
          return
        ten:
          push_constant_string "ten"
          return
    )";
    ScriptRecord record;
    std::string error;
    // Fatal on purpose: after a failed parse the record is not the script this test is about, and
    // running it would only hide the parser's message.
    ASSERT_TRUE(cachegen::ParseScriptText(text, record, error)) << error;
    m_archive.AddById(1, record);
    Build();
    // A handler is set under the last number of its block of a hundred, so 4099 also serves the
    // 4000 in the script. The right operand is on top of the stack and is popped first.
    ScriptRunnerImpl::SetCommandHandler(4099, [](ScriptRunnerImpl& runner, ScriptOp, const ClientScript&, bool, bool) {
        const int32_t b = runner.PopInt();
        runner.PushInt(runner.PopInt() + b);
        return 1;
    });
    RunHook(1);
    EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised());
    // The locals of the outermost script can still be read after its return. They show the loop's
    // end state: counter 5, sum 10.
    EXPECT_EQ(g_SRStatics.GetIntLocals(), (std::vector<int32_t> {5, 10}));
    ASSERT_EQ(g_SRStatics.GetStringStackSize(), 1);
    EXPECT_EQ(g_SRStatics.PopString(), "ten");
}

TEST_F(ScriptInterpreter, LocalArrays) {
    // The size comes from the stack; the operand packs the array number above bit 16 and the type
    // letter in the low byte. define(1, 'i', 3) gives 65536 + 105 = 65641. The cast keeps a letter
    // with its top bit set from spreading into the array number where char is signed.
    auto define = [](int32_t array, char type, int32_t size) {
        return std::vector<ScriptInstruction> {Op(PUSH_CONSTANT_INT, size),
                                               Op(DEFINE_ARRAY, (array << 16) | uint8_t(type))};
    };
    auto read = [](int32_t array, int32_t index) {
        return std::vector<ScriptInstruction> {Op(PUSH_CONSTANT_INT, index), Op(PUSH_ARRAY_INT, array)};
    };
    // Adds the closing return, so the parts need not carry one; a script that runs past its last
    // instruction ends in a fault.
    auto join = [](std::vector<std::vector<ScriptInstruction>> parts) {
        std::vector<ScriptInstruction> out;
        for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        out.push_back(Op(RETURN));
        return out;
    };
    // Scripts 1 and 2 differ only in the type letter, which decides the starting value of every
    // element: 0 for 'i' and -1 for 'o'.
    m_archive.AddById(1, Script("ints", join({define(1, 'i', 3), read(1, 0), read(1, 1), read(1, 2)})));
    m_archive.AddById(2, Script("objs", join({define(1, 'o', 3), read(1, 0), read(1, 1), read(1, 2)})));
    // The largest size accepted is 5000, with 4999 as its last index. Script 4 asks for one
    // element more and is refused.
    m_archive.AddById(3, Script("big", join({define(4, 'i', 5000), read(4, 4999)})));
    m_archive.AddById(4, Script("too big", join({define(1, 'i', 5001)})));
    m_archive.AddById(5, Script("negative", join({define(1, 'i', -1)})));
    // Indexes count from 0, so an array of three ends at 2 and index 3 is the first one outside.
    m_archive.AddById(6, Script("past end", join({define(1, 'i', 3), read(1, 3)})));
    // A write takes the index pushed first and the value pushed second: element 1 becomes 77.
    // Reading element 0 afterwards shows that its neighbour kept the starting 0.
    m_archive.AddById(7, Script("write", join({define(2, 'i', 2), {Op(PUSH_CONSTANT_INT, 1), Op(PUSH_CONSTANT_INT, 77),
                                                                 Op(POP_ARRAY_INT, 2)},
                                               read(2, 1), read(2, 0)})));
    // Arrays are numbered up to 4, the one script 3 uses; 5 is refused even with a valid size.
    m_archive.AddById(8, Script("no array 5", join({define(5, 'i', 1)})));
    Build();
    RunHook(1);
    EXPECT_EQ(TakeInts(), (std::vector<int32_t> {0, 0, 0}));
    RunHook(2);
    EXPECT_EQ(TakeInts(), (std::vector<int32_t> {-1, -1, -1}));
    RunHook(3);
    EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised());
    EXPECT_EQ(TakeInts(), std::vector<int32_t> {0});
    RunHook(4);
    EXPECT_EQ(g_SRStatics.GetErrorCapture().GetMessage(), "Invalid array size: 5001 Local array: 1");
    RunHook(5);
    EXPECT_EQ(g_SRStatics.GetErrorCapture().GetMessage(), "Invalid array size: -1 Local array: 1");
    RunHook(6);
    EXPECT_EQ(g_SRStatics.GetErrorCapture().GetMessage(), "Invalid array index: 3 Local array: 1");
    // The failed read has taken its index off the stack and put nothing back.
    EXPECT_EQ(g_SRStatics.GetIntStackSize(), 0);
    RunHook(7);
    EXPECT_EQ(TakeInts(), (std::vector<int32_t> {77, 0}));
    RunHook(8);
    EXPECT_TRUE(g_SRStatics.GetErrorCapture().IsRaised());
}

// Each turn of the loop is two instructions, the command and the branch back (1 + 1 - 2 = 0). So
// 250000 calls come to about 500000 instructions before the runner steps in.
TEST_F(ScriptInterpreter, AnEndlessLoopStopsAtTheOperationLimit) {
    ScriptRunnerImpl::SetCommandHandler(999, CountingFamily);
    m_archive.AddById(1, Script("spin", {Op(150), Op(BRANCH, -2)}));
    Build();
    g_counted = 0;
    RunHook(1);
    EXPECT_EQ(g_counted, 250000);
    EXPECT_TRUE(g_SRStatics.GetErrorCapture().IsRaised());
    // The limit raises an error with an empty message, so the report ends right after the label.
    EXPECT_EQ(g_SRStatics.GetLastErrorReport(), "\n  spin\n    message: ");
    g_counted = 0;
    // The third argument replaces the operation limit. Of 11 instructions the odd ones are the
    // command, numbers 1, 3, 5, 7, 9 and 11, which makes 6 calls.
    RunHook(1, {}, 11);
    EXPECT_EQ(g_counted, 6);
}

TEST_F(ScriptInterpreter, CommandsReachTheirFamilyWithTheSecondaryFlag) {
    ScriptRunnerImpl::SetCommandHandler(4299, EchoFamily);
    // The operand of a command carries its secondary flag, and only the 1 sets it here: 255
    // arrives as false just as 0 does. The three opcodes lie in one block of a hundred and all
    // reach the handler set under 4299.
    m_archive.AddById(1, Script("echo", {Op(4205, 1), Op(4299, 0), Op(4200, 255), Op(RETURN)}));
    Build();
    RunHook(1);
    EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised());
    EXPECT_EQ(TakeInts(), (std::vector<int32_t> {1, 4205, 0, 4299, 0, 4200}));
}

TEST_F(ScriptInterpreter, AnUnknownCommandEndsTheRunWithTheReport) {
    m_archive.AddById(1, Script("unknown", {Op(PUSH_CONSTANT_INT, 1), Op(3114), Op(PUSH_CONSTANT_INT, 2), Op(RETURN)}));
    Build();
    RunHook(1);
    // Type 2 marks an opcode that nothing handles.
    EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 2);
    // What was pushed before the fault stays on the stack, and the push after it never runs.
    EXPECT_EQ(TakeInts(), std::vector<int32_t> {1});
    EXPECT_EQ(m_host.m_chat, std::vector<std::string> {"0||Clientscript error in: unknown"});
    // The live environment keeps it out of the chat.
    m_host.m_chat.clear();
    // Only the chat line depends on this flag; the report is still written, as the last check of
    // the test shows.
    m_host.m_live = true;
    RunHook(1);
    EXPECT_TRUE(m_host.m_chat.empty());
    EXPECT_FALSE(g_SRStatics.GetLastErrorReport().empty());
}

TEST_F(ScriptInterpreter, ACommandThatRaisesStopsTheRunQuietly) {
    ScriptRunnerImpl::SetCommandHandler(999, RaisingFamily);
    m_archive.AddById(1, Script("stop", {Op(PUSH_CONSTANT_INT, 1), Op(100), Op(PUSH_CONSTANT_INT, 2), Op(RETURN)}));
    m_archive.AddById(2, Script("next", {Op(PUSH_CONSTANT_INT, 3), Op(RETURN)}));
    Build();
    const auto component = m_host.Component(10, 0, 1);
    // A raise by a command must not lose the deferred events: this one still reaches the host
    // although the script stopped halfway.
    g_SRStatics.m_triggerOps.push_back({1, 10, 0, 1});
    RunHook(1);
    EXPECT_TRUE(g_SRStatics.GetErrorCapture().IsRaised());
    EXPECT_EQ(TakeInts(), std::vector<int32_t> {1});
    EXPECT_TRUE(g_SRStatics.GetLastErrorReport().empty());
    EXPECT_TRUE(m_host.m_chat.empty());
    EXPECT_EQ(m_host.m_ops.size(), 1u);
    // The next run starts with the error cleared, so one failed script does not block those after
    // it.
    RunHook(2);
    EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised());
    EXPECT_EQ(TakeInts(), std::vector<int32_t> {3});
}

TEST_F(ScriptInterpreter, UnlistedCoreOpcodesDoNothing) {
    std::vector<ScriptInstruction> code;
    // None of these numbers below 100 has an instruction behind it. The interpreter steps over
    // them without a fault, ignores the operand 9, and leaves both stacks empty.
    for (int32_t op : {4, 5, 11, 20, 22, 24, 26, 28, 30, 41, 51, 59, 61, 73, 75, 77, 99}) code.push_back(Op(op, 9));
    code.push_back(Op(RETURN));
    m_archive.AddById(1, Script("quiet", code));
    Build();
    RunHook(1);
    EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised());
    EXPECT_EQ(g_SRStatics.GetIntStackSize(), 0);
    EXPECT_EQ(g_SRStatics.GetStringStackSize(), 0);
}

TEST_F(ScriptInterpreter, StringsJoinInPushOrder) {
    // Operand 3 joins the top three strings into "bcd" in the order they were pushed, and "a"
    // stays below. The discard then drops "bcd".
    m_archive.AddById(1, Script("join", {Text("a"), Text("b"), Text("c"), Text("d"), Op(JOIN_STRING, 3),
                                         Op(POP_STRING_DISCARD), Op(POP_INT_DISCARD), Op(RETURN)}));
    // Joining zero strings takes nothing and still pushes a result, the empty string.
    m_archive.AddById(2, Script("none", {Op(JOIN_STRING, 0), Op(RETURN)}));
    Build();
    RunHook(1);
    // The discard of an int on an empty stack is a fault; "bcd" was dropped.
    EXPECT_TRUE(g_SRStatics.GetErrorCapture().IsRaised());
    EXPECT_EQ(g_SRStatics.GetStringStackSize(), 1);
    EXPECT_EQ(g_SRStatics.PopString(), "a");
    RunHook(2);
    EXPECT_EQ(g_SRStatics.PopString(), "");
}

TEST_F(ScriptInterpreter, SwitchJumpsByTheTableOfItsOperand) {
    // A case's offset counts from the instruction after the switch, as with a branch. The switch
    // is instruction 1, so 10 goes to 1 + 1 + 2 = 4 and pushes 1, and 20 goes to 1 + 1 + 4 = 6 and
    // pushes 2. The value 30 has no case and goes on at 2, which pushes 0.
    ScriptRecord r = Script("switch", {Op(PUSH_INT_LOCAL, 0), Op(SWITCH, 0), Op(PUSH_CONSTANT_INT, 0), Op(RETURN),
                                       Op(PUSH_CONSTANT_INT, 1), Op(RETURN), Op(PUSH_CONSTANT_INT, 2), Op(RETURN)},
                           1);
    r.intArgs = 1;
    r.switches = {{{10, 2}, {20, 4}}};
    m_archive.AddById(1, r);
    // The operand names table 1, but the script has no tables, so the run must end in a fault
    // instead of reading past the list.
    m_archive.AddById(2, Script("bad table", {Op(PUSH_CONSTANT_INT, 1), Op(SWITCH, 1), Op(RETURN)}));
    Build();
    for (auto [value, result] : {std::pair {10, 1}, {20, 2}, {30, 0}}) {
        RunHook(1, {HookArg(value)});
        EXPECT_EQ(TakeInts(), std::vector<int32_t> {result}) << value;
    }
    RunHook(2);
    EXPECT_TRUE(g_SRStatics.GetErrorCapture().IsRaised());
}

TEST_F(ScriptInterpreter, VariablesOfTheClient) {
    // Variable 8 holds an int and 9 a string, so that reading 9 as an int can be told from reading
    // a missing one; both answer -1. The host only gets a pointer to this local, which therefore
    // has to outlive the run.
    game::VarContainerSparse sparse;
    sparse.SetVarValueByID(8, game::VarValue(int32_t(64)));
    sparse.SetVarValueByID(9, game::VarValue(std::string("text")));
    m_host.m_vars = &sparse;
    m_archive.AddById(1, Script("vars", {Op(PUSH_CONSTANT_INT, 5), Op(POP_VAR, 3), Op(PUSH_VAR, 3),
                                         Op(PUSH_CONSTANT_INT, 11), Op(POP_VARC_INT, 2), Op(PUSH_VARC_INT, 2),
                                         Op(PUSH_VARC_INT, 1), Text("v"), Op(POP_VARC_STRING, 1),
                                         Op(PUSH_VARC_STRING, 1), Text("old"), Op(POP_VARC_STRING_OLD, 2),
                                         Op(PUSH_VARC_STRING_OLD, 2), Op(PUSH_VARCLAN, 8), Op(PUSH_VARCLAN, 9),
                                         Op(PUSH_VARCLAN, 10), Op(PUSH_VARCLANSETTING, 1), Op(RETURN)}));
    Build();
    RunHook(1);
    EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised());
    // In order: var 3, varc 2, the unset varc 1, clan variable 8, then clan variables 9 and 10 and
    // the clan setting, which have no int to give.
    EXPECT_EQ(TakeInts(), (std::vector<int32_t> {5, 11, -1, 64, -1, -1, -1}));
    // Strings come off the top, so the one pushed last is checked first.
    EXPECT_EQ(g_SRStatics.PopString(), "old");
    EXPECT_EQ(g_SRStatics.PopString(), "v");
    EXPECT_EQ(ClientVarCache::m_var.Get(3), 5);
    // Only the write to var 3 is announced to the host; the varc writes are stored without an
    // entry here.
    EXPECT_EQ(m_host.m_changedVars, std::vector<int32_t> {3});
    EXPECT_EQ(m_host.m_varcs->GetVarValueInt(2), 11);
    EXPECT_EQ(m_host.m_varcs->getVarValueString(1), "v");
    // The old string instructions use a store of their own, read back through a different getter
    // than the string under id 1.
    EXPECT_EQ(m_host.m_varcs->GetLegacyVarString(2), "old");
}

TEST_F(ScriptInterpreter, FaultsAtTheLimitsOfTheRunnersStorage) {
    std::vector<ScriptInstruction> deep;
    m_archive.AddById(1, Script("recurse", {Op(GOSUB_WITH_PARAMS, 1), Op(RETURN)}));
    std::vector<ScriptInstruction> flood;
    // Pushes 0 to 1000, which is 1001 values and more than the int stack takes.
    for (int i = 0; i < 1001; ++i) flood.push_back(Op(PUSH_CONSTANT_INT, i));
    flood.push_back(Op(RETURN));
    m_archive.AddById(2, Script("flood", flood));
    // The script has two int locals, so number 4 lies outside them.
    m_archive.AddById(3, Script("local", {Op(PUSH_INT_LOCAL, 4), Op(RETURN)}, 2));
    // Without a return the counter moves to 1 in a script of one instruction.
    m_archive.AddById(4, Script("off the end", {Op(PUSH_CONSTANT_INT, 1)}));
    // The comparison needs two ints and finds none.
    m_archive.AddById(5, Script("underflow", {Op(BRANCH_EQUALS, 0), Op(RETURN)}));
    Build();
    for (int32_t id = 1; id <= 5; ++id) {
        RunHook(id);
        EXPECT_TRUE(g_SRStatics.GetErrorCapture().IsRaised()) << id;
        // A fault must also take the runner out of its executing state; the five runs follow each
        // other on the same runner.
        EXPECT_FALSE(g_SRStatics.IsExecuting());
    }
}

// A jump's offset is any int the file holds: the counter must not wrap back
// into the script, whichever instruction jumps.
TEST_F(ScriptInterpreter, JumpsPastTheCountersRangeEndOutsideTheScript) {
    constexpr int32_t kMax = 2147483647;
    // Written as a subtraction because 2147483648 alone does not fit an int, and the minus sign is
    // only applied afterwards.
    constexpr int32_t kMin = -2147483647 - 1;
    struct Case {
        ScriptRecord script;
        const char* message;
    };
    ScriptRecord switched = Script("switch", {Op(PUSH_CONSTANT_INT, 10), Op(SWITCH, 0), Op(RETURN)});
    switched.switches = {{{10, kMax}}};
    // Each message shows position + 1 + offset worked out wider than 32 bits. A branch at 0 with
    // the largest offset gives 2147483648, which an int would wrap to -2147483648. With the
    // smallest offset at 1 the sum is 1 + 1 - 2147483648 = -2147483646.
    const Case cases[] = {
        {Script("to the top", {Op(BRANCH, kMax), Op(RETURN)}),
         "Program counter 2147483648 outside the script's 2 instructions"},
        {Script("over the top", {Op(PUSH_CONSTANT_INT, 1), Op(POP_INT_DISCARD), Op(BRANCH, kMax), Op(RETURN)}),
         "Program counter 2147483650 outside the script's 4 instructions"},
        {Script("compared", {Op(PUSH_CONSTANT_INT, 1), Op(PUSH_CONSTANT_INT, 1), Op(BRANCH_EQUALS, kMax), Op(RETURN)}),
         "Program counter 2147483650 outside the script's 4 instructions"},
        {switched, "Program counter 2147483649 outside the script's 3 instructions"},
        {Script("below", {Op(PUSH_CONSTANT_INT, 1), Op(BRANCH, kMin), Op(RETURN)}),
         "Program counter -2147483646 outside the script's 3 instructions"},
    };
    int32_t id = 1;
    for (const Case& c : cases) m_archive.AddById(id++, c.script);
    Build();
    id = 1;
    for (const Case& c : cases) {
        RunHook(id++);
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetMessage(), c.message) << c.script.name;
        EXPECT_FALSE(g_SRStatics.IsExecuting());
        // Empties the int stack, so that values left by one case are not there for the next.
        TakeInts();
    }
}

TEST_F(ScriptInterpreter, HandlersPopValuesOfABaseVariableType) {
    // Has to exist before the call below, since it is what catches the logged line.
    tvk::test::LogCapture log;
    game::VarValue value;
    // Called on the runner directly, with no script. Without a type the pop reports failure by its
    // result and the log.
    EXPECT_FALSE(g_SRStatics.PopValueOfType(nullptr, value));
    EXPECT_TRUE(log.Contains("Could not pop value - no BaseVarType provided."));
}

}  // namespace
}  // namespace tvk::quellmark::test
