// The run loop, the core instructions and the error report of the script
// runner.
#include <algorithm>
#include <array>
#include <cstdio>

#include "core/assert.h"
#include "game/marrow5/config/var_value.h"
#include "game/marrow5/vars/base_var_type.h"
#include "game/marrow5/vars/var_domain_type.h"
#include "logger/logger.h"
#include "quellclient/clientvars/client_var_values.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/torvik3/core/utils/string_tools.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/social/clan_settings.h"

namespace tvk::quellmark {

namespace {

// The families the runner has of its own; the later ones are installed by
// their rows.
constexpr std::array<CommandHandler, ScriptRunnerImpl::COMMAND_ROWS> BUILT_IN_HANDLERS = [] {
    // The empty braces start each entry as null, and ExecuteOtherCommand answers 2 for a null
    // entry. The indexes below are positions in COMMAND_TABLE, so inserting a row there shifts the
    // ones after it here as well.
    std::array<CommandHandler, ScriptRunnerImpl::COMMAND_ROWS> rows {};
    // A handler that drops its last parameter sits in a row whose m_takesFromStack is false, so
    // the flag would reach it as false anyway. Rows 1 to 5 and row 10 pass it on, because their
    // commands have two forms.
    rows[0] = [](ScriptRunnerImpl& runner, ScriptOp op, const ClientScript& script, bool secondary, bool) {
        return runner.ExecuteCommand100To999(op, script, secondary);
    };
    rows[1] = [](ScriptRunnerImpl& runner, ScriptOp op, const ClientScript& script, bool secondary, bool stack) {
        return runner.ExecuteCommand1000To1099Or2000To2099(op, script, secondary, stack);
    };
    rows[2] = [](ScriptRunnerImpl& runner, ScriptOp op, const ClientScript& script, bool secondary, bool stack) {
        return runner.ExecuteCommand1100To1199Or2100To2199(op, script, secondary, stack);
    };
    rows[3] = [](ScriptRunnerImpl& runner, ScriptOp op, const ClientScript& script, bool secondary, bool stack) {
        return runner.ExecuteCommand1200To1299Or2200To2299(op, script, secondary, stack);
    };
    rows[4] = [](ScriptRunnerImpl& runner, ScriptOp op, const ClientScript& script, bool secondary, bool stack) {
        return runner.ExecuteCommand1300To1399Or2300To2399(op, script, secondary, stack);
    };
    rows[5] = [](ScriptRunnerImpl& runner, ScriptOp op, const ClientScript& script, bool secondary, bool stack) {
        return runner.ExecuteCommand1400To1499Or2400To2499(op, script, secondary, stack);
    };
    // 7000 to 8099: highlights and tags, database tables, the loot tracker,
    // high scores, array sorting.
    rows[37] = [](ScriptRunnerImpl& runner, ScriptOp op, const ClientScript& script, bool secondary, bool) {
        return runner.ExecuteCommand7000To7099(op, script, secondary);
    };
    rows[41] = [](ScriptRunnerImpl& runner, ScriptOp op, const ClientScript& script, bool secondary, bool) {
        return runner.ExecuteCommand7500To7599(op, script, secondary);
    };
    rows[42] = [](ScriptRunnerImpl& runner, ScriptOp op, const ClientScript& script, bool secondary, bool) {
        return runner.ExecuteCommand7600To7699(op, script, secondary);
    };
    rows[43] = [](ScriptRunnerImpl& runner, ScriptOp op, const ClientScript& script, bool secondary, bool) {
        return runner.ExecuteCommand7800To7899(op, script, secondary);
    };
    rows[44] = [](ScriptRunnerImpl& runner, ScriptOp op, const ClientScript& script, bool secondary, bool) {
        return runner.ExecuteCommand8000To8099(op, script, secondary);
    };
    // Component queries, session commands, maths and strings, chat.
#define TVK_PLAIN_ROW(index, member)                                                                     \
    rows[index] = [](ScriptRunnerImpl& runner, ScriptOp op, const ClientScript& script, bool secondary, bool) { \
        return runner.member(op, script, secondary);                                                   \
    }
    TVK_PLAIN_ROW(6, ExecuteCommand1500To1599);
    TVK_PLAIN_ROW(7, ExecuteCommand1600To1699);
    TVK_PLAIN_ROW(8, ExecuteCommand1700To1799);
    TVK_PLAIN_ROW(9, ExecuteCommand1800To1899);
    // Written out instead of using the macro because this row needs the stack flag: 2900 to 2999
    // fold onto 1900 to 1999.
    rows[10] = [](ScriptRunnerImpl& runner, ScriptOp op, const ClientScript& script, bool secondary, bool stack) {
        return runner.ExecuteCommand1900To1999Or2900To2999(op, script, secondary, stack);
    };
    TVK_PLAIN_ROW(11, ExecuteCommand2500To2599);
    TVK_PLAIN_ROW(12, ExecuteCommand2600To2699);
    TVK_PLAIN_ROW(13, ExecuteCommand2700To2799);
    TVK_PLAIN_ROW(14, ExecuteCommand2800To2899);
    TVK_PLAIN_ROW(15, ExecuteCommand3100To3199);
    TVK_PLAIN_ROW(16, ExecuteCommand3200To3299);
    TVK_PLAIN_ROW(17, ExecuteCommand3300To3399);
    TVK_PLAIN_ROW(18, ExecuteCommand3400To3499);
    TVK_PLAIN_ROW(19, ExecuteCommand3500To3599);
    TVK_PLAIN_ROW(20, ExecuteCommand3600To3699);
    TVK_PLAIN_ROW(24, ExecuteCommand4000To4099);
    TVK_PLAIN_ROW(25, ExecuteCommand4100To4199);
    TVK_PLAIN_ROW(26, ExecuteCommand4200To4299);
    TVK_PLAIN_ROW(27, ExecuteCommand5000To5099);
    // 6700 to 7499: NPCs, locations and ground objects, players, minimenu
    // entry queries, string-list variables.
    TVK_PLAIN_ROW(34, ExecuteCommand6700To6799);
    TVK_PLAIN_ROW(35, ExecuteCommand6800To6899);
    TVK_PLAIN_ROW(36, ExecuteCommand6900To6999);
    TVK_PLAIN_ROW(38, ExecuteCommand7100To7199);
    TVK_PLAIN_ROW(40, ExecuteCommand7400To7499);
    // Achievements, clans and the market.
    TVK_PLAIN_ROW(21, ExecuteCommand3700To3799);
    TVK_PLAIN_ROW(22, ExecuteCommand3800To3899);
    TVK_PLAIN_ROW(23, ExecuteCommand3900To3999);
    // Window, screenshots, camera and view.
    TVK_PLAIN_ROW(28, ExecuteCommand5300To5399);
    TVK_PLAIN_ROW(29, ExecuteCommand5500To5599);
    TVK_PLAIN_ROW(31, ExecuteCommand6200To6299);
    // Account, world list, parameters and device facts.
    TVK_PLAIN_ROW(30, ExecuteCommand5600To5699);
    TVK_PLAIN_ROW(32, ExecuteCommand6500To6599);
    // The world map.
    TVK_PLAIN_ROW(33, ExecuteCommand6600To6699);
    // Entity overlays and minimap settings.
    TVK_PLAIN_ROW(39, ExecuteCommand7200To7299);
#undef TVK_PLAIN_ROW
    return rows;
}();

}  // namespace

// One table is shared by every runner, so a handler set through one call holds for them all. The
// initial value is a constant expression, so the table is filled before any initializer that runs
// code; a handler installed by such an initializer is not overwritten later.
std::array<CommandHandler, ScriptRunnerImpl::COMMAND_ROWS> ScriptRunnerImpl::m_commandHandlers = BUILT_IN_HANDLERS;

namespace {

// Some hundreds have no handler of their own: their numbers fall to the next
// row up, whose handler answers 2 for what it does not know.
constexpr std::array<CommandRow, ScriptRunnerImpl::COMMAND_ROWS> COMMAND_TABLE {{
    {999, false},  {1099, true},  {1199, true},  {1299, true},  {1399, true},  {1499, true},  {1599, false},
    {1699, false}, {1799, false}, {1899, false}, {1999, true},  {2599, false}, {2699, false}, {2799, false},
    {2899, false}, {3199, false}, {3299, false}, {3399, false}, {3499, false}, {3599, false}, {3699, false},
    {3799, false}, {3899, false}, {3999, false}, {4099, false}, {4199, false}, {4299, false}, {5099, false},
    {5399, false}, {5599, false}, {5699, false}, {6299, false}, {6599, false}, {6699, false}, {6799, false},
    {6899, false}, {6999, false}, {7099, false}, {7199, false}, {7299, false}, {7499, false}, {7599, false},
    {7699, false}, {7899, false}, {8099, false},
}};
// The loop that builds ROW_OF_HUNDRED has no end check of its own. It stays inside the table
// because the last bound covers the last hundred.
static_assert(COMMAND_TABLE.back().m_upperBound == ScriptRunnerImpl::LAST_COMMAND);
// These two assertions tie the bare row numbers in BUILT_IN_HANDLERS to their command ranges: a
// row added or removed in the middle of the table stops the build instead of sending commands to a
// neighbour's handler.
static_assert(COMMAND_TABLE[37].m_upperBound == 7099 && COMMAND_TABLE[41].m_upperBound == 7599 &&
              COMMAND_TABLE[42].m_upperBound == 7699 && COMMAND_TABLE[43].m_upperBound == 7899 &&
              COMMAND_TABLE[44].m_upperBound == 8099);
static_assert(COMMAND_TABLE[34].m_upperBound == 6799 && COMMAND_TABLE[35].m_upperBound == 6899 &&
              COMMAND_TABLE[36].m_upperBound == 6999 && COMMAND_TABLE[38].m_upperBound == 7199 &&
              COMMAND_TABLE[40].m_upperBound == 7499);

// The code raised for faults the runner finds itself, mostly with a message. An unknown command is
// raised with the next code and no message.
constexpr int32_t FAULT = 1;
constexpr int32_t UNKNOWN_COMMAND = 2;
// Compared with the low 16 bits of the DEFINE_ARRAY operand. It only decides the fill: 0 for this
// type, -1 for the others.
constexpr int32_t ARRAY_TYPE_INT = 'i';

// A script without a name is named by its key: an id, or a trigger key.
std::string ScriptLabel(const ClientScript& script) {
    // Keys below 65536 are plain ids. For the others the label shows the trigger type and the part
    // of the key above its low 16 bits: key 196613 is 3 * 65536 + 5, so with trigger type 10 it
    // reads trig_10_3.
    if (!script.m_name.empty()) return script.m_name;
    char text[48];
    if (script.m_key < 65536)
        std::snprintf(text, sizeof(text), "script_%d", static_cast<int32_t>(script.m_key));
    else
        std::snprintf(text, sizeof(text), "trig_%d_%d", script.m_triggerType,
                      static_cast<int32_t>(static_cast<int64_t>(script.m_key) >> 16));
    return text;
}

// Arguments go into the report as ints and as the lengths of the strings:
// a string argument may be text typed into an input field, a password
// among them, and the report leaves the machine.
void AppendArguments(std::string& out, const ClientScript& script, const std::vector<int32_t>& ints,
                     const std::vector<std::string>& strings) {
    // Large enough for the longest piece, a comma, the word length, a space and a 20-digit size.
    char text[32];
    if (script.m_intArgumentCount > 0) {
        out += " ints";
        // Arguments are the first locals, so this prints them as they stand at the time of the
        // report: one that the script has since overwritten shows its new value. The second test
        // covers a locals vector shorter than the argument count.
        for (int32_t i = 0; i < script.m_intArgumentCount && i < static_cast<int32_t>(ints.size()); ++i) {
            const int32_t v = ints[size_t(i)];
            const char lead = i == 0 ? '(' : ',';
            // Small values print in decimal and the rest as eight hex digits: 32766 stays 32766,
            // while 65536 becomes 0x00010000 and -32767 becomes 0xFFFF8001.
            if (v >= -32766 && v <= 32766)
                std::snprintf(text, sizeof(text), "%c%d", lead, v);
            else
                std::snprintf(text, sizeof(text), "%c0x%08X", lead, static_cast<uint32_t>(v));
            out += text;
        }
        out += ')';
    }
    if (script.m_stringArgumentCount > 0) {
        out += " strings";
        for (int32_t i = 0; i < script.m_stringArgumentCount && i < static_cast<int32_t>(strings.size()); ++i) {
            std::snprintf(text, sizeof(text), "%clength %zu", i == 0 ? '(' : ',', strings[size_t(i)].size());
            out += text;
        }
        out += ')';
    }
}

}  // namespace

ScriptRunnerImpl::ScriptRunnerImpl() = default;

const std::array<CommandRow, ScriptRunnerImpl::COMMAND_ROWS>& ScriptRunnerImpl::GetCommandRows() {
    return COMMAND_TABLE;
}

namespace {

// Every bound ends a hundred, so the row of a command is the row of its
// hundred: one look-up instead of a search through the bounds.
constexpr int32_t HUNDREDS = ScriptRunnerImpl::LAST_COMMAND / 100 + 1;
constexpr std::array<int8_t, HUNDREDS> ROW_OF_HUNDRED = [] {
    std::array<int8_t, HUNDREDS> rows {};
    size_t row = 0;
    // The row only moves forward, which needs the bounds in ascending order. A hundred without its
    // own row takes the next one up: for 2100 the walk passes 1999 and stops at 2599, row 11, and
    // for 3000 it stops at 3199, row 15.
    for (int32_t h = 0; h < HUNDREDS; ++h) {
        while (COMMAND_TABLE[row].m_upperBound < h * 100) ++row;
        rows[size_t(h)] = static_cast<int8_t>(row);
    }
    return rows;
}();
// A bound such as 1549 would split a hundred between two rows, and a look-up by hundred could then
// find only one of them.
static_assert(std::all_of(COMMAND_TABLE.begin(), COMMAND_TABLE.end(),
                          [](const CommandRow& r) { return r.m_upperBound % 100 == 99; }));

}  // namespace

// Takes the number after ExecuteOtherCommand has folded it. Numbers past the last command give -1,
// and negative ones are raised to 0 and land in row 0, so the index always lies inside the array.
int32_t ScriptRunnerImpl::FindCommandRow(int32_t foldedOp) {
    if (foldedOp > LAST_COMMAND) return -1;
    return ROW_OF_HUNDRED[static_cast<size_t>(std::max(foldedOp, 0) / 100)];
}

// The bound must be exactly that of a row: 1599 replaces the handler of row 6, while 1550 finds
// the same row but is refused. A null handler is accepted and makes the whole family answer 2. The
// change reaches all runners and lasts until ResetCommandHandlers.
bool ScriptRunnerImpl::SetCommandHandler(int32_t upperBound, CommandHandler handler) {
    const int32_t row = FindCommandRow(upperBound);
    if (row < 0 || COMMAND_TABLE[size_t(row)].m_upperBound != upperBound) return false;
    m_commandHandlers[size_t(row)] = handler;
    return true;
}

void ScriptRunnerImpl::ResetCommandHandlers() { m_commandHandlers = BUILT_IN_HANDLERS; }

// Raising only records the error; it does not leave the calling function, so each caller must
// break or return by itself. Run looks at the record after the instruction and ends there. The
// fixed format keeps a percent sign in the text from being read as a conversion.
void ScriptRunnerImpl::Fault(const char* what) { m_errorCapture.Raise(FAULT, "%s", what); }

// On a full stack the value is dropped and the fault recorded, so the pointer never goes past
// STACK_SIZE.
void ScriptRunnerImpl::PushInt(int32_t v) {
    if (m_intStackPointer >= STACK_SIZE) {
        Fault("Int stack overflow");
        return;
    }
    m_intStack[size_t(m_intStackPointer++)] = v;
}

// The 0 returned on underflow is only a filler that lets the instruction finish; the recorded
// fault then ends the run.
int32_t ScriptRunnerImpl::PopInt() {
    if (m_intStackPointer <= 0) {
        Fault("Int stack underflow");
        return 0;
    }
    return m_intStack[size_t(--m_intStackPointer)];
}

void ScriptRunnerImpl::PushString(std::string s) {
    if (m_stringStackPointer >= STACK_SIZE) {
        Fault("String stack overflow");
        return;
    }
    m_stringStack[size_t(m_stringStackPointer++)] = std::move(s);
}

// The string is moved out, so its slot holds an unspecified value afterwards. Slots at or above
// the pointer must be written before they are read again.
std::string ScriptRunnerImpl::PopString() {
    if (m_stringStackPointer <= 0) {
        Fault("String stack underflow");
        return {};
    }
    return std::move(m_stringStack[size_t(--m_stringStackPointer)]);
}

// Types are told apart by address, against the INTEGER and STRING objects. A null or other type
// pops nothing, leaves out untouched and raises no fault, so the caller has to act on false. With
// an empty stack the answer is still true, with 0 or an empty string, and the recorded fault stops
// the run.
bool ScriptRunnerImpl::PopValueOfType(const game::BaseVarType* type, game::VarValue& out) {
    if (type == nullptr) {
        LOG_ERROR("Could not pop value - no BaseVarType provided.");
        return false;
    }
    if (type == game::BaseVarType::INTEGER) {
        out = game::VarValue(PopInt());
        return true;
    }
    if (type == game::BaseVarType::STRING) {
        out = game::VarValue(PopString());
        return true;
    }
    LOG_ERROR("Could not pop value - unsupported or unknown BaseVarType provided: %u", type->GetSerialID());
    return false;
}

// After an error the frames stay filled so that WriteErrorReport can walk them, and this is what
// releases their scripts and locals. Depth goes to 0 last because it bounds the loop. String slots
// keep their old contents; only the pointer makes them unreachable.
void ScriptRunnerImpl::ResetStackFrame() {
    m_intStackPointer = 0;
    m_stringStackPointer = 0;
    for (int32_t d = 0; d < m_gosubDepth; ++d) {
        ClientGosubFrame& frame = m_frames[size_t(d)];
        frame.m_script.reset();
        frame.m_intLocals.clear();
        frame.m_stringLocals.clear();
    }
    m_gosubDepth = 0;
    m_closeRequested = false;
}

// Drops whatever earlier commands had chosen, so that no later run acts on it by accident. With
// the clan settings gone, for instance, PUSH_VARCLANSETTING pushes -1 until new ones are chosen.
void ScriptRunnerImpl::ResetActiveSubjects() {
    m_activeComponent = {};
    m_activeMapElement = vd2lib::worldmap::MapElementPosition();
    m_activeNpc = -1;
    m_activePlayer = -1;
    m_activeLoc = LocInfo();
    m_activeTile.Unset();
    m_activeObjTile.Unset();
    m_activeObj.reset();
    m_activeClanSettings.reset();
    m_activeClanSettingsSlot = -1;
    m_activeClanChannel.reset();
    m_activeClanChannelSlot = -1;
    m_triggerOps.clear();
}

// Overwrites every local, so arguments have to be stored after this call. Sizes come from the
// script's own counts, which must not be smaller than its argument counts.
void ScriptRunnerImpl::PrepareLocals(const ClientScript& script) {
    m_intLocals.assign(size_t(script.m_intLocalCount), 0);
    m_stringLocals.assign(size_t(script.m_stringLocalCount), std::string());
}

int32_t ScriptRunnerImpl::ExecuteOtherCommand(ScriptOp op, const ClientScript& script, bool secondary) {
    int32_t number = static_cast<int32_t>(op);
    // The 2000-range forms of the component commands name their component
    // on the stack and share the handlers of their plain numbers; 2500 to
    // 2899 are commands of their own.
    const bool fromStack = number >= 2000 && number <= 2999 && !(number >= 2500 && number <= 2899);
    // 2105 becomes 1105 and goes to row 2 with the stack flag set, and 2950 becomes 1950 and goes
    // to row 10. 2600 is left alone and finds row 12. The handler sees the folded number, so the
    // flag is its only sign of which form was called.
    if (fromStack) number -= 1000;
    const int32_t row = FindCommandRow(number);
    if (row < 0) return 2;
    const CommandHandler handler = m_commandHandlers[size_t(row)];
    if (handler == nullptr) return 2;
    // The flag is passed only when the number was folded and the row has a stack form.
    return handler(*this, static_cast<ScriptOp>(number), script, secondary,
                   fromStack && COMMAND_TABLE[size_t(row)].m_takesFromStack);
}

// Moves the caller into a frame and starts the callee at its first instruction. Failures also
// answer RUNNING: the recorded error is what Run turns into End::ERROR.
ScriptRunnerImpl::End ScriptRunnerImpl::Gosub(int32_t id) {
    if (m_gosubDepth >= MAX_FRAMES) {
        m_errorCapture.Raise(FAULT, "gosub depth exceeds %d calling script-num: %d", MAX_FRAMES, id);
        return End::RUNNING;
    }
    ClientGosubFrame& frame = m_frames[size_t(m_gosubDepth)];
    // The caller is moved away before the callee is known, so each failure below must move it
    // back. Run reloads from m_script before it looks at the error and would otherwise follow a
    // null pointer, and the report could not name the script.
    frame.m_script = std::move(m_script);
    shared_ptr<ClientScript> callee = ClientScript::Get(id);
    if (!callee) {
        m_script = std::move(frame.m_script);
        m_errorCapture.Raise(FAULT, "non-existant gosub script-num: %d", id);
        return End::RUNNING;
    }
    const int32_t ints = callee->m_intArgumentCount;
    const int32_t strings = callee->m_stringArgumentCount;
    // The callee's counts are tested against both the stack and its own locals. Without the first
    // test the copies below would start at a negative index, and without the second they would
    // write past the locals.
    if (ints > m_intStackPointer || strings > m_stringStackPointer || ints > callee->m_intLocalCount ||
        strings > callee->m_stringLocalCount) {
        m_script = std::move(frame.m_script);
        m_errorCapture.Raise(FAULT, "gosub script-num: %d takes more arguments than given", id);
        return End::RUNNING;
    }
    // The callee's locals are built in the frame's vectors first. Arguments keep the order they
    // were pushed in: with a stack pointer of 5 and two arguments, slots 3 and 4 become locals 0
    // and 1 and the pointer drops to 3.
    frame.m_intLocals.assign(size_t(callee->m_intLocalCount), 0);
    for (int32_t i = 0; i < ints; ++i)
        frame.m_intLocals[size_t(i)] = m_intStack[size_t(m_intStackPointer - ints + i)];
    frame.m_stringLocals.assign(size_t(callee->m_stringLocalCount), std::string());
    for (int32_t i = 0; i < strings; ++i)
        frame.m_stringLocals[size_t(i)] = std::move(m_stringStack[size_t(m_stringStackPointer - strings + i)]);
    m_intStackPointer -= ints;
    m_stringStackPointer -= strings;
    // A gosub runs at an index inside its script.
    frame.m_pc = static_cast<int32_t>(m_pc);
    // After the swap the runner holds the callee's locals and the frame holds the caller's.
    // ReturnFromGosub makes the same swap to undo it.
    frame.SwapLocals(m_intLocals, m_stringLocals);
    ++m_gosubDepth;
    m_script = std::move(callee);
    // The loop adds one before each fetch, so -1 makes index 0 the next instruction.
    m_pc = -1;
    return End::RUNNING;
}

// The saved counter is that of the gosub instruction itself; the loop's increment then moves on to
// the one after it. What the callee left on the stacks stays there as its result. Needs a depth
// above 0, which the RETURN case tests.
void ScriptRunnerImpl::ReturnFromGosub() {
    ClientGosubFrame& frame = m_frames[size_t(--m_gosubDepth)];
    m_script = std::move(frame.m_script);
    m_pc = frame.m_pc;
    frame.SwapLocals(m_intLocals, m_stringLocals);
    frame.m_intLocals.clear();
    frame.m_stringLocals.clear();
}

// Runs one instruction with full checks, working on the members. Run must have written its local
// copies back before the call and must read them again after it, since a gosub or a return changes
// script, counter and locals.
ScriptRunnerImpl::End ScriptRunnerImpl::Step(int32_t op, int32_t operand, const std::string& text) {
    ClientScript& script = *m_script;
    // Offsets count from the instruction after the branch: a taken branch at index 10 with operand
    // 3 sets the counter to 13, and the next fetch reads 14. An operand of -1 would repeat the
    // branch.
    auto branch = [&](bool taken) {
        if (taken) m_pc += operand;
    };
    // The right-hand side is on top of the stack: pushing 3, then 5, makes BRANCH_LESS_THAN test 3
    // < 5.
    auto compare = [&](auto test) {
        const int32_t b = PopInt();
        const int32_t a = PopInt();
        branch(test(a, b));
    };
    // Asked only by the instructions that use them.
    auto varcs = [this]() { return m_host != nullptr ? m_host->GetClientVarValues() : nullptr; };
    switch (op) {
        case PUSH_CONSTANT_INT: PushInt(operand); break;
        case PUSH_VAR: PushInt(ClientVarCache::m_var.Get(operand)); break;
        case POP_VAR: {
            const int32_t v = PopInt();
            // The host is told only when Set answers true.
            if (ClientVarCache::m_var.Set(operand, v) && m_host != nullptr) m_host->ClientVar(operand);
            break;
        }
        case PUSH_CONSTANT_STRING: PushString(text); break;
        case BRANCH: branch(true); break;
        case BRANCH_NOT: compare([](int32_t a, int32_t b) { return a != b; }); break;
        case BRANCH_EQUALS: compare([](int32_t a, int32_t b) { return a == b; }); break;
        case BRANCH_LESS_THAN: compare([](int32_t a, int32_t b) { return a < b; }); break;
        case BRANCH_GREATER_THAN: compare([](int32_t a, int32_t b) { return a > b; }); break;
        case BRANCH_LESS_THAN_OR_EQUALS: compare([](int32_t a, int32_t b) { return a <= b; }); break;
        case BRANCH_GREATER_THAN_OR_EQUALS: compare([](int32_t a, int32_t b) { return a >= b; }); break;
        case RETURN:
            // At depth 0 there is no caller left and the run ends; otherwise the caller goes on.
            if (m_gosubDepth == 0) return End::NORMAL;
            ReturnFromGosub();
            break;
        case PUSH_VARBIT: PushInt(ClientVarCache::GetVarbit(operand)); break;
        case POP_VARBIT: ClientVarCache::SetVarbit(operand, PopInt()); break;
        case PUSH_INT_LOCAL:
            if (operand < 0 || operand >= static_cast<int32_t>(m_intLocals.size())) {
                Fault("Invalid int local");
                break;
            }
            PushInt(m_intLocals[size_t(operand)]);
            break;
        case POP_INT_LOCAL: {
            const int32_t v = PopInt();
            if (operand < 0 || operand >= static_cast<int32_t>(m_intLocals.size())) {
                Fault("Invalid int local");
                break;
            }
            m_intLocals[size_t(operand)] = v;
            break;
        }
        case PUSH_STRING_LOCAL:
            if (operand < 0 || operand >= static_cast<int32_t>(m_stringLocals.size()))
                {
                Fault("Invalid string local");
                break;
            }
            PushString(m_stringLocals[size_t(operand)]);
            break;
        case POP_STRING_LOCAL: {
            std::string s = PopString();
            if (operand < 0 || operand >= static_cast<int32_t>(m_stringLocals.size()))
                {
                Fault("Invalid string local");
                break;
            }
            m_stringLocals[size_t(operand)] = std::move(s);
            break;
        }
        case JOIN_STRING: {
            if (operand < 0 || operand > m_stringStackPointer) {
                Fault("String stack underflow");
                break;
            }
            // Lowering the pointer leaves the strings in their slots, so Join can still read them
            // there. With the pointer at 7 and an operand of 3, slots 4 to 6 are joined, the
            // result goes into slot 4 and the pointer ends at 5.
            m_stringStackPointer -= operand;
            PushString(core::stringtools::general::StringTools::Join(m_stringStack.data(), m_stringStackPointer, operand));
            break;
        }
        case POP_INT_DISCARD: PopInt(); break;
        case POP_STRING_DISCARD: PopString(); break;
        case GOSUB_WITH_PARAMS: return Gosub(operand);
        case PUSH_VARC_INT: {
            ClientVarValues* values = varcs();
            PushInt(values != nullptr ? values->GetVarValueInt(operand) : -1);
            break;
        }
        case POP_VARC_INT: {
            // The value is popped even when there is no host, so the stack stays in step with the
            // script. The string forms below do the same.
            const int32_t v = PopInt();
            if (ClientVarValues* values = varcs()) values->SetVarValueInt(operand, v);
            break;
        }
        case DEFINE_ARRAY: {
            // The operand packs two numbers: 131177 is 2 * 65536 + 105, which defines array 2 with
            // type 105, the letter i. Arrays belong to the runner and Gosub does not save them, so
            // a callee sees its caller's arrays and can redefine them.
            const int32_t array = operand >> 16;
            const int32_t type = operand & 0xFFFF;
            const int32_t size = PopInt();
            if (array < 0 || array >= ARRAY_COUNT) {
                m_errorCapture.Raise(FAULT, "Invalid local array: %d", array);
                break;
            }
            // The unsigned comparison refuses negative sizes too, as -1 turns into 4294967295. A
            // size of exactly MAX_ARRAY_SIZE is allowed.
            if (static_cast<uint32_t>(size) > static_cast<uint32_t>(MAX_ARRAY_SIZE)) {
                m_errorCapture.Raise(FAULT, "Invalid array size: %d Local array: %d", size, array);
                break;
            }
            m_arraySizes[size_t(array)] = size;
            const int32_t fill = type == ARRAY_TYPE_INT ? 0 : -1;
            for (int32_t i = 0; i < size; ++i) m_arrays[size_t(array)][size_t(i)] = fill;
            break;
        }
        case PUSH_ARRAY_INT:
        case POP_ARRAY_INT: {
            // A store has the value on top and the index below it, while a load has only the
            // index. Both are popped in that order before anything is checked.
            const int32_t value = op == POP_ARRAY_INT ? PopInt() : 0;
            const int32_t index = PopInt();
            if (operand < 0 || operand >= ARRAY_COUNT) {
                m_errorCapture.Raise(FAULT, "Invalid local array: %d", operand);
                break;
            }
            // The limit is the size last defined, not the room the array has, so values left over
            // from a larger definition cannot be reached here.
            if (index < 0 || index >= m_arraySizes[size_t(operand)]) {
                m_errorCapture.Raise(FAULT, "Invalid array index: %d Local array: %d", index, operand);
                break;
            }
            if (op == PUSH_ARRAY_INT)
                PushInt(m_arrays[size_t(operand)][size_t(index)]);
            else
                m_arrays[size_t(operand)][size_t(index)] = value;
            break;
        }
        case PUSH_VARC_STRING_OLD:
            if (ClientVarValues* values = varcs())
                PushString(values->GetLegacyVarString(operand));
            else
                PushString(std::string());
            break;
        case POP_VARC_STRING_OLD: {
            std::string s = PopString();
            if (ClientVarValues* values = varcs()) values->SetLegacyVarString(operand, s);
            break;
        }
        case PUSH_VARC_STRING: {
            ClientVarValues* values = varcs();
            PushString(values != nullptr ? values->getVarValueString(operand) : std::string());
            break;
        }
        case POP_VARC_STRING: {
            std::string s = PopString();
            if (ClientVarValues* values = varcs()) values->SetVarValueString(operand, std::move(s));
            break;
        }
        case SWITCH: {
            const int32_t v = PopInt();
            if (operand < 0 || operand >= static_cast<int32_t>(script.m_switchTables.size()))
                {
                Fault("Invalid switch table");
                break;
            }
            const auto& table = script.m_switchTables[size_t(operand)];
            const auto found = table.find(v);
            // The table gives an offset that works like a branch: 4 found at index 20 leads to 25.
            // A value that is not in the table goes on with the next instruction, which is where
            // the script's default case belongs.
            if (found != table.end()) m_pc += found->second;
            break;
        }
        case PUSH_VARCLANSETTING: {
            // Without chosen clan settings the setting reads as not set.
            std::optional<int32_t> value;
            if (m_activeClanSettings) value = m_activeClanSettings->GetExtraSettingAsInt(operand);
            PushInt(value.value_or(-1));
            break;
        }
        case PUSH_VARCLAN: {
            const game::VarContainerSparse* vars = m_host != nullptr ? m_host->GetVarContainer() : nullptr;
            const game::VarValue value = vars != nullptr ? vars->GetVarValueByID(operand) : game::VarValue();
            // Without a host or a container the value is a default one; whatever does not hold an
            // int reads as -1.
            PushInt(value.IsInt() ? value.GetInt() : -1);
            break;
        }
        // An opcode below the commands that no case names has no effect, and the run goes on.
        default: break;
    }
    return End::RUNNING;
}

// Runs one script from its first instruction, reports an error and then runs the deferred events.
// It clears the last error but neither the stacks nor the locals, so those must be prepared before
// the call.
void ScriptRunnerImpl::ExecuteScriptInner(shared_ptr<ClientScript>& script, int32_t maxOps, int32_t warnAt) {
    if (m_executingScript) {
        // The return refuses a nested run even where the assertion does not stop the program; a
        // second run would overwrite the script, counter and stacks of the first.
        TVK_ASSERT_MSG(m_executingScript == false, "Cannot execute a script while another is already running!");
        return;
    }
    m_executingScript = true;
    // An error left from an earlier run would end this one after its first command or Step
    // instruction.
    m_errorCapture.Reset();
    m_lastErrorReport.clear();
    m_script = script;
    m_pc = -1;
    const End end = Run(maxOps, warnAt);
    // Cleared before the deferred events, so that a script started by one of them gets past the
    // test above. The report comes before m_script is released because it names that script.
    m_executingScript = false;
    if (end == End::ERROR) WriteErrorReport();
    m_script.reset();
    RunDeferredEvents();
}

namespace {

// The instructions the run loop takes itself (their plain case); commands
// go through their family and everything else through Step.
#define TVK_SCRIPT_LOOP_OPS(X)                                                                          \
    X(PUSH_CONSTANT_INT) X(PUSH_INT_LOCAL) X(POP_INT_LOCAL) X(POP_INT_DISCARD) X(BRANCH) X(BRANCH_NOT) \
    X(BRANCH_EQUALS) X(BRANCH_LESS_THAN) X(BRANCH_GREATER_THAN) X(BRANCH_LESS_THAN_OR_EQUALS)          \
    X(BRANCH_GREATER_THAN_OR_EQUALS)

// The order matters twice. H_STEP must be 0, because the entries that kHandlers does not set are 0
// and have to lead to Step. The rest must follow the order of the labels array in Run, which is
// indexed by these values.
enum Handler : uint8_t {
    H_STEP,
    H_COMMAND,
#define TVK_SCRIPT_HANDLER(op) H_##op,
    TVK_SCRIPT_LOOP_OPS(TVK_SCRIPT_HANDLER)
#undef TVK_SCRIPT_HANDLER
};

// Indexed by the opcode, every command sharing the last entry.
constexpr std::array<uint8_t, FIRST_COMMAND + 1> kHandlers = [] {
    std::array<uint8_t, FIRST_COMMAND + 1> t {};
#define TVK_SCRIPT_HANDLER(op) t[op] = H_##op;
    TVK_SCRIPT_LOOP_OPS(TVK_SCRIPT_HANDLER)
#undef TVK_SCRIPT_HANDLER
    t[FIRST_COMMAND] = H_COMMAND;
    return t;
}();

}  // namespace

#if defined(__GNUC__) || defined(__clang__)
// Jumping to a label held in a table is an extension of these compilers; others get the same
// handlers through a switch.
#define TVK_SCRIPT_THREADED 1
#else
#define TVK_SCRIPT_THREADED 0
#endif

// The program counter, the int stack pointer and the running script's arrays
// live in locals between instructions, so the common instructions touch no
// member. They go back to the members before Step or a command (which read
// and change them) and are read again after. The loop's own instructions
// take only their plain case (room on the stack, a local that exists); any
// other goes to Step, which faults as it always does.
ScriptRunnerImpl::End ScriptRunnerImpl::Run(int32_t maxOps, int32_t warnAt) {
    shared_ptr<ClientScript> running;  // holds the arrays below alive
    const ScriptOp* code = nullptr;
    const int32_t* operands = nullptr;
    // With a null script the load below changes nothing and this stays 0, so the first fetch ends
    // in the fault for a counter outside the script.
    uint64_t count = 0;
    int32_t* locals = nullptr;
    uint64_t localCount = 0;
    int32_t* const stack = m_intStack.data();
    int32_t sp = 0;
    int64_t pc = 0;
    int32_t ops = 0;
    // The limit is checked, and the warning written, only once the count
    // reaches the first of the two.
    const int32_t checkAt = warnAt > 0 ? std::min(warnAt, maxOps) : maxOps;
    ScriptOp op {};
    int32_t operand = 0;
    End end = End::RUNNING;

#define TVK_SCRIPT_SPILL() \
    do {                   \
        m_intStackPointer = sp; \
        m_pc = pc;         \
    } while (0)
// The code arrays are fetched again only when a gosub or return has changed the script. The locals
// are fetched every time, because SwapLocals may have put other vectors in their place.
#define TVK_SCRIPT_LOAD()                                       \
    do {                                                        \
        if (m_script.get() != running.get()) {                  \
            running = m_script;                                 \
            code = running->m_instructions.data();              \
            operands = running->m_intOperands.data();           \
            count = running->m_instructions.size();             \
        }                                                       \
        locals = m_intLocals.data();                            \
        localCount = m_intLocals.size();                        \
        sp = m_intStackPointer;                                 \
        pc = m_pc;                                              \
    } while (0)
// The cast to unsigned catches both ends: a branch to before the first instruction gives a huge
// number and leaves through outside like one past the end. Negative opcodes likewise fall into the
// command entry. Operands are read at the same index without a test, so a script needs as many of
// them as instructions.
#define TVK_SCRIPT_DECODE()                                                                        \
    do {                                                                                           \
        ++ops;                                                                                     \
        ++pc;                                                                                      \
        if (static_cast<uint64_t>(pc) >= count) goto outside;                                      \
        op = code[pc];                                                                             \
        operand = operands[pc];                                                                    \
        handler = kHandlers[static_cast<uint32_t>(op) < FIRST_COMMAND ? static_cast<uint32_t>(op)  \
                                                                       : uint32_t(FIRST_COMMAND)]; \
    } while (0)
// The test comes before the count goes up, so a limit of 1000 lets 1000 instructions run and stops
// at the fetch of the next. A script that returns on its 1000th ends normally.
#define TVK_SCRIPT_FETCH()                   \
    do {                                     \
        if (ops >= checkAt) goto checkpoint; \
        TVK_SCRIPT_DECODE();                 \
    } while (0)
#if TVK_SCRIPT_THREADED
#define TVK_SCRIPT_LABEL(op) &&op_##op,
    // Must list its targets in the order of the Handler enum.
    static const void* const labels[] = {&&step, &&command, TVK_SCRIPT_LOOP_OPS(TVK_SCRIPT_LABEL)};
#undef TVK_SCRIPT_LABEL
    // Each instruction ends with its own jump to the next one's handler.
#define TVK_SCRIPT_NEXT()           \
    do {                            \
        TVK_SCRIPT_FETCH();         \
        goto* labels[handler];      \
    } while (0)
#define TVK_SCRIPT_CASE(op) op_##op:
#else
#define TVK_SCRIPT_NEXT() goto dispatch
#define TVK_SCRIPT_CASE(op) case H_##op:
#endif
// Nothing is changed before the test for two values. If it fails, Step gets the instruction
// untouched and does the whole of it, including the fault. The other plain cases below keep to the
// same rule.
#define TVK_SCRIPT_COMPARE(test)                   \
    if (sp >= 2) {                                 \
        const int32_t b = stack[sp - 1];           \
        const int32_t a = stack[sp - 2];           \
        sp -= 2;                                   \
        if (test) pc += operand;                   \
        TVK_SCRIPT_NEXT();                         \
    }                                              \
    goto step;

    uint8_t handler = H_STEP;
    TVK_SCRIPT_LOAD();
#if TVK_SCRIPT_THREADED
    TVK_SCRIPT_NEXT();
#else
dispatch:
    TVK_SCRIPT_FETCH();
dispatch_decoded:
    switch (handler) {
        case H_STEP: goto step;
        case H_COMMAND: goto command;
#endif
    // With a full stack this goes to Step, whose PushInt raises the overflow.
    TVK_SCRIPT_CASE(PUSH_CONSTANT_INT)
        if (sp < STACK_SIZE) {
            stack[sp++] = operand;
            TVK_SCRIPT_NEXT();
        }
        goto step;
    // The unsigned comparison refuses negative operands as well as those past the last local.
    TVK_SCRIPT_CASE(PUSH_INT_LOCAL)
        if (sp < STACK_SIZE && static_cast<uint32_t>(operand) < localCount) {
            stack[sp++] = locals[operand];
            TVK_SCRIPT_NEXT();
        }
        goto step;
    TVK_SCRIPT_CASE(POP_INT_LOCAL)
        if (sp > 0 && static_cast<uint32_t>(operand) < localCount) {
            locals[operand] = stack[--sp];
            TVK_SCRIPT_NEXT();
        }
        goto step;
    TVK_SCRIPT_CASE(POP_INT_DISCARD)
        if (sp > 0) {
            --sp;
            TVK_SCRIPT_NEXT();
        }
        goto step;
    TVK_SCRIPT_CASE(BRANCH)
        pc += operand;
        TVK_SCRIPT_NEXT();
    TVK_SCRIPT_CASE(BRANCH_NOT)
        TVK_SCRIPT_COMPARE(a != b)
    TVK_SCRIPT_CASE(BRANCH_EQUALS)
        TVK_SCRIPT_COMPARE(a == b)
    TVK_SCRIPT_CASE(BRANCH_LESS_THAN)
        TVK_SCRIPT_COMPARE(a < b)
    TVK_SCRIPT_CASE(BRANCH_GREATER_THAN)
        TVK_SCRIPT_COMPARE(a > b)
    TVK_SCRIPT_CASE(BRANCH_LESS_THAN_OR_EQUALS)
        TVK_SCRIPT_COMPARE(a <= b)
    TVK_SCRIPT_CASE(BRANCH_GREATER_THAN_OR_EQUALS)
        TVK_SCRIPT_COMPARE(a >= b)
#if !TVK_SCRIPT_THREADED
    }
#endif

// The braces limit the scope of result: jumps to the labels further down would otherwise cross its
// initialization, which C++ does not allow.
command : {
    TVK_SCRIPT_SPILL();
    // For commands the operand is a flag, and 1 selects the secondary subject.
    const int32_t result = ExecuteOtherCommand(op, *running, operand == 1);
    if (result == 2) m_errorCapture.Raise(UNKNOWN_COMMAND);
    // An answer of 0 ends the run at once. The stack pointer needs no writing back here, since the
    // member already holds what the command left.
    if (result == 0) return End::STOP;
    TVK_SCRIPT_LOAD();
    if (m_errorCapture.IsRaised()) {
        end = End::ERROR;
        goto finished;
    }
    TVK_SCRIPT_NEXT();
}

step:
    TVK_SCRIPT_SPILL();
    // Only Step uses the string operand, so the plain instructions never read that array.
    end = Step(op, operand, running->m_stringOperands[static_cast<uint64_t>(pc)]);
    // Needed even when the run is about to end: finished writes sp back to the member, and the old
    // value would undo the pops and pushes Step has just made.
    TVK_SCRIPT_LOAD();
    // An error outranks whatever Step answered, since faulting cases still say RUNNING.
    if (m_errorCapture.IsRaised()) end = End::ERROR;
    if (end != End::RUNNING) goto finished;
    TVK_SCRIPT_NEXT();

checkpoint:
    if (warnAt > 0 && ops >= warnAt) WarnAtOpCount(ops, maxOps);
    if (ops >= maxOps) {
        // The plain instructions moved only the local copy, so the member is brought up to date
        // before leaving.
        m_intStackPointer = sp;
        m_errorCapture.Raise(FAULT);
        return End::ERROR;
    }
    // Decodes directly instead of fetching: the count is still at or above checkAt, and a fetch
    // would come straight back here without end. The jump after it skips the test for the same
    // reason.
    TVK_SCRIPT_DECODE();
#if TVK_SCRIPT_THREADED
    goto* labels[handler];
#else
    goto dispatch_decoded;
#endif

// Also reached when a script runs off its end without a RETURN: with 12 instructions the message
// names counter 12.
outside:
    m_intStackPointer = sp;
    m_errorCapture.Raise(FAULT, "Program counter %lld outside the script's %lld instructions",
                         static_cast<long long>(pc), static_cast<long long>(count));
    return End::ERROR;

finished:
    m_intStackPointer = sp;
    if (warnAt > 0 && ops >= warnAt) WarnAtOpCount(ops, maxOps);
    return end;

#undef TVK_SCRIPT_SPILL
#undef TVK_SCRIPT_LOAD
#undef TVK_SCRIPT_DECODE
#undef TVK_SCRIPT_FETCH
#undef TVK_SCRIPT_NEXT
#undef TVK_SCRIPT_CASE
#undef TVK_SCRIPT_COMPARE
}

#undef TVK_SCRIPT_THREADED
#undef TVK_SCRIPT_LOOP_OPS

// Names the script that is current at the call, so it must run before ExecuteScriptInner releases
// m_script.
void ScriptRunnerImpl::WarnAtOpCount(int32_t ops, int32_t maxOps) const {
    LOG_DEBUG("Warning: Script %s finished at op count %i of max %i", m_script->m_name.c_str(), ops, maxOps);
}

// Lists the innermost script first and then its callers outwards, each with its arguments,
// followed by the message. It relies on m_script, the locals and the frames being just as the
// failed run left them.
void ScriptRunnerImpl::WriteErrorReport() {
    std::string report;
    report.reserve(200);
    std::string innermost;
    if (m_script) {
        innermost = ScriptLabel(*m_script);
        report += "\n  " + innermost;
        // The innermost script's locals are in the runner, while each caller's are in the frame
        // that Gosub swapped them into.
        AppendArguments(report, *m_script, m_intLocals, m_stringLocals);
    }
    // Fifty callers with their arguments would outgrow any report: the
    // trace stops at the cap, which leaves room for the message.
    for (int32_t d = m_gosubDepth - 1; d >= 0 && report.size() < MAX_ERROR_TRACE; --d) {
        const ClientGosubFrame& frame = m_frames[size_t(d)];
        if (!frame.m_script) continue;
        report += "\n  " + ScriptLabel(*frame.m_script);
        AppendArguments(report, *frame.m_script, frame.m_intLocals, frame.m_stringLocals);
    }
    // The loop tests the size only before it adds a caller, so the last one can overshoot; the cut
    // may fall in the middle of its line.
    if (report.size() > MAX_ERROR_TRACE) report.resize(MAX_ERROR_TRACE);
    report += "\n    message: ";
    // The subtraction is unsigned, so MAX_ERROR_REPORT has to exceed MAX_ERROR_TRACE by at least
    // the 14 characters of the message heading. Otherwise it would wrap to a huge number and the
    // message would not be shortened.
    report += m_errorCapture.GetMessage().substr(0, MAX_ERROR_REPORT - report.size());
    m_lastErrorReport = report;
    LOG_DEBUG("Clientscript error:%s", report.c_str());
    // The chat gets only the name of the innermost script, without arguments or message.
    if (m_host != nullptr && !m_host->IsLive()) m_host->AddChat(0, "", "Clientscript error in: " + innermost);
    QuellmarkClientError::ReportError(report.c_str(), &m_errorCapture.GetCallstack());
}

}  // namespace tvk::quellmark
