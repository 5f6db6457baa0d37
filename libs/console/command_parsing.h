#pragma once
// How a console line is cut into a command name and its arguments. Execution,
// completion and the masking of hidden arguments all read a line through
// these, so they always agree on which text is which argument.
#include <cstddef>
#include <cstdint>

#include "tvl/fixed_vector.h"
#include "tvl/string/string_view.h"

namespace tvk::console {

// Arguments are views into the line they came from.
using CommandArgs = fixed_vector<StringView, 4>;

static constexpr size_t MAX_COMMAND_NAME_LENGTH = 127;

// Cuts text into arguments: white space separates; an argument opened by ' or "
// runs to the same quote (quotes excluded), or to the end of the text with its
// opening quote kept when the quote is never closed.
void SplitArguments(StringView text, CommandArgs& args);

// Trims the line; the name runs to the first space or tab, the rest is split
// into arguments. False when the name is longer than 127 characters.
bool GetCommandAndArguments(StringView line, StringView& name, CommandArgs& args);

// True for "$name = command ..." (a variable name of at least two characters,
// "=" and a command): args[1] is then the command and its own arguments start
// at args[2].
bool IsVariableAssignment(StringView name, const CommandArgs& args);

// Glob match of the whole name: "*" any run of characters, "?" one character,
// everything else itself.
bool MatchGlob(StringView name, StringView pattern);

}  // namespace tvk::console
