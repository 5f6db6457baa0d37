#pragma once
// The readable form of a compiled client script, one instruction a line,
// for writing fixtures and for reading a script a failing test ran:
//
//   .name "login_submit"         the header: name (quoted), locals and
//   .locals 2 1                  arguments (int, then string), and the
//   .args 1 1                    declared count when it is not the real one
//   .table 1:2 5:-3              a switch table by key:offset
//   loop:                        a label names the next instruction
//     push_int_local 0           mnemonic (any case) or opcode number,
//     branch_greater_than end    then the operand: a branch names a label
//     push_constant_string "a\"b"  or gives its offset; a string is quoted
//     switch 1:one 2:two         with \" \\ \n \t \xHH; a switch names its
//     4000 1                     cases (a table of its own) or a table
//   end:                         index; a command takes its flag byte
//     return                     # and a comment runs to the line's end
//
// The disassembler writes this form from a file's bytes with its own
// reader, labels "L<n>" at every branch target and switch case inside the
// script, and its tables as ".table" lines, so that parsing its text and
// encoding it again gives the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "cachegen/client_script_encoder.h"

namespace tvk::cachegen {

// False, with the line and the reason, for text that is not a script.
bool ParseScriptText(const std::string& text, ScriptRecord& out, std::string& error);

// The file's fields with offsets as stored; false, with the reason, for
// bytes that do not hold a whole script.
bool DecodeClientScriptFile(const std::vector<uint8_t>& file, ScriptRecord& out, std::string& error);

// The readable form of a record whose code holds offsets.
std::string ScriptText(const ScriptRecord& record);

// The readable form of a file; for a broken one a comment saying why.
std::string DisassembleClientScript(const std::vector<uint8_t>& file);

// The lower-case mnemonic of a named opcode, or empty.
std::string ScriptMnemonic(uint16_t op);

}  // namespace tvk::cachegen
