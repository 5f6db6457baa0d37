#pragma once
// The opcode of one client-script instruction. Below 100 the interpreter runs
// the instruction itself (the core set named here; the other numbers below
// 100 do nothing); from 100 up it is an engine command, grouped by hundreds.
#include <cstdint>

namespace tvk::quellmark {

enum ScriptOp : int32_t {
    PUSH_CONSTANT_INT = 0,
    PUSH_VAR = 1,
    POP_VAR = 2,
    PUSH_CONSTANT_STRING = 3,
    BRANCH = 6,
    BRANCH_NOT = 7,
    BRANCH_EQUALS = 8,
    BRANCH_LESS_THAN = 9,
    BRANCH_GREATER_THAN = 10,
    RETURN = 21,
    PUSH_VARBIT = 25,
    POP_VARBIT = 27,
    BRANCH_LESS_THAN_OR_EQUALS = 31,
    BRANCH_GREATER_THAN_OR_EQUALS = 32,
    PUSH_INT_LOCAL = 33,
    POP_INT_LOCAL = 34,
    PUSH_STRING_LOCAL = 35,
    POP_STRING_LOCAL = 36,
    JOIN_STRING = 37,
    POP_INT_DISCARD = 38,
    POP_STRING_DISCARD = 39,
    GOSUB_WITH_PARAMS = 40,
    PUSH_VARC_INT = 42,
    POP_VARC_INT = 43,
    DEFINE_ARRAY = 44,
    PUSH_ARRAY_INT = 45,
    POP_ARRAY_INT = 46,
    PUSH_VARC_STRING_OLD = 47,
    POP_VARC_STRING_OLD = 48,
    PUSH_VARC_STRING = 49,
    POP_VARC_STRING = 50,
    SWITCH = 60,
    PUSH_VARCLANSETTING = 74,
    PUSH_VARCLAN = 76,
    FIRST_COMMAND = 100,
    SET_OBJECT_NO_NUM = 1205,
};

// Opcodes whose stored operand is one unsigned byte rather than four; 3
// carries a string instead.
constexpr bool ScriptOpHasByteOperand(int32_t op) {
    return op >= FIRST_COMMAND || op == RETURN || op == POP_INT_DISCARD || op == POP_STRING_DISCARD;
}

}  // namespace tvk::quellmark
