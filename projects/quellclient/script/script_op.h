#pragma once
// The opcode of one client-script instruction. Below 100 the interpreter runs
// the instruction itself (the core set named here; the other numbers below
// 100 do nothing); from 100 up it is an engine command, grouped by hundreds.
#include <cstdint>

namespace tvk::quellmark {

// The named opcodes, once: the enumeration below and the name table that
// tools write and read scripts by.
#define TVK_SCRIPT_NAMED_OPS(X) \
    X(PUSH_CONSTANT_INT, 0) \
    X(PUSH_VAR, 1) \
    X(POP_VAR, 2) \
    X(PUSH_CONSTANT_STRING, 3) \
    X(BRANCH, 6) \
    X(BRANCH_NOT, 7) \
    X(BRANCH_EQUALS, 8) \
    X(BRANCH_LESS_THAN, 9) \
    X(BRANCH_GREATER_THAN, 10) \
    X(RETURN, 21) \
    X(PUSH_VARBIT, 25) \
    X(POP_VARBIT, 27) \
    X(BRANCH_LESS_THAN_OR_EQUALS, 31) \
    X(BRANCH_GREATER_THAN_OR_EQUALS, 32) \
    X(PUSH_INT_LOCAL, 33) \
    X(POP_INT_LOCAL, 34) \
    X(PUSH_STRING_LOCAL, 35) \
    X(POP_STRING_LOCAL, 36) \
    X(JOIN_STRING, 37) \
    X(POP_INT_DISCARD, 38) \
    X(POP_STRING_DISCARD, 39) \
    X(GOSUB_WITH_PARAMS, 40) \
    X(PUSH_VARC_INT, 42) \
    X(POP_VARC_INT, 43) \
    X(DEFINE_ARRAY, 44) \
    X(PUSH_ARRAY_INT, 45) \
    X(POP_ARRAY_INT, 46) \
    X(PUSH_VARC_STRING_OLD, 47) \
    X(POP_VARC_STRING_OLD, 48) \
    X(PUSH_VARC_STRING, 49) \
    X(POP_VARC_STRING, 50) \
    X(SWITCH, 60) \
    X(PUSH_VARCLANSETTING, 74) \
    X(PUSH_VARCLAN, 76) \
    X(CC_CREATE, 100) \
    X(CC_DELETE, 101) \
    X(CC_DELETEALL, 102) \
    X(CC_CREATE_OVERLAY, 103) \
    X(CC_DELETEALL_OVERLAY, 104) \
    X(CC_FIND, 200) \
    X(IF_FIND, 201) \
    X(OVERLAY_FIND, 202) \
    X(OVERLAY_CC_FIND, 203) \
    X(SET_OBJECT_NO_NUM, 1205)

enum ScriptOp : int32_t {
#define TVK_SCRIPT_OP_ENUMERATOR(name, value) name = value,
    TVK_SCRIPT_NAMED_OPS(TVK_SCRIPT_OP_ENUMERATOR)
#undef TVK_SCRIPT_OP_ENUMERATOR
    FIRST_COMMAND = 100,
};

// Opcodes whose stored operand is one unsigned byte rather than four; 3
// carries a string instead.
constexpr bool ScriptOpHasByteOperand(int32_t op) {
    return op >= FIRST_COMMAND || op == RETURN || op == POP_INT_DISCARD || op == POP_STRING_DISCARD;
}

}  // namespace tvk::quellmark
