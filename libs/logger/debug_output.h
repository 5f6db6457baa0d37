#pragma once
// The platform's debug output channel: here standard output, one line per call.
namespace tvk {

// Severity hint for platforms whose debug channel has one; ignored here.
enum DEBUG_OUTPUT_LEVEL : int {};

namespace DebugOutput {
// Writes text and a newline as one unit, so lines from several threads do not mix.
void WriteDebugString(const char* text, DEBUG_OUTPUT_LEVEL level);
}  // namespace DebugOutput

}  // namespace tvk
