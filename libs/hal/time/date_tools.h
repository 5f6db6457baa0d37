#pragma once
// Small date helpers over the wall clock: the build's date and time, a local
// time stamp safe for file names, and the current month.
#include <ctime>
#include <string>

namespace tvk::datetools {

// The build's date and time (local time), from the compiler's date texts.
time_t GetCompilationDate();
// Local time as "YYYY-MM-DD_hh-mm-ss".
std::string GetLocalDateAndTimeWithDashes();
// Month of the current UTC time, 0 to 11; 0 when the time cannot be broken down.
int GetCurrentMonth();

// Parses a compiler date text ("Jan 31 2024") and time text ("23:59:07") as
// local time; false when either does not parse.
bool ParseCompilationDate(const char* dateText, const char* timeText, time_t& out);

}  // namespace tvk::datetools
